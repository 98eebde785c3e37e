/*
 * Presents a stored folder tree as one flat list of folder and media clip rows, in which a row
 * remembers the folder it lies in. The base model fills the list in reset() and then follows
 * changes to the folder array; a rename goes out as an undo command and comes back as such a
 * change. One proxy narrows the list to a folder, or to that folder and everything below it, sorts
 * it and works out the target of a drop. The other proxy can hide the folder rows. The proxies and
 * static helpers read rows through the item roles, so the helpers also work on proxy indexes.
 */
#include "media_library_views/object_folder_model.h"

#include "edit_commands/property_commands.h"
#include "forvane/object_folder.h"
#include "kiv/display_names.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"
#include "talvik_core/core/natural_compare.h"

#include <QCoreApplication>
#include <QDir>
#include <QMimeData>

#include <exception>
#include <map>
#include <set>

using Forvane::ObjectFolder;

// Resources compiled into a static library are registered only when
// something names their initialiser, which has to happen outside any
// namespace.
static void registerMediaLibraryIcons()
{
    Q_INIT_RESOURCE(media_library_views);
}

void initialiseMediaLibraryResources()
{
    // A function-local static runs the registration on the first call only; the comma expression
    // merely gives it a value to store.
    static const bool registered = (registerMediaLibraryIcons(), true);
    (void)registered;
    // Search paths already set for the prefix are kept. Otherwise it points at the resource root,
    // so "qnta:/icons/object_folder.svg" is found as ":/icons/object_folder.svg".
    if (QDir::searchPaths(QStringLiteral("qnta")).isEmpty())
        QDir::setSearchPaths(QStringLiteral("qnta"), {QStringLiteral(":/")});
}

namespace {

// Folder trees come from files; a parent chain that loops must not make a
// walk run for ever, and no real library nests this deep.
constexpr int maxFolderDepth = 256;

// A negative id means no folder and gives a null pointer. Without the test the cast would turn -1
// into 4294967295 and look that up.
Archive::ConstObjectPtr<ObjectFolder> storedFolder(qint32 folderId)
{
    if (folderId < 0)
        return {};
    return Archive::ConstObjectPtr<ObjectFolder>(Archive::getObject(ObjectFolder::locationArrayId, quint32(folderId)));
}

// Tells the rename command in setData() which array holds the object; the argument is ignored
// because folders share one array.
quint32 folderArrayOf(const ObjectFolder *)
{
    return ObjectFolder::locationArrayId;
}

} // namespace

// Reads no folders: the list stays empty until reset() fills it or a change adds a row.
ObjectFolderModel::ObjectFolderModel(qint32 rootFolderId, QObject *parent)
    : QAbstractListModel(parent), m_rootFolderId(rootFolderId)
{
    initialiseMediaLibraryResources();
    m_folderIcon.addFile(QStringLiteral("qnta:/icons/object_folder.svg"), QSize(32, 32), QIcon::Normal, QIcon::Off);
}

ObjectFolderModel::~ObjectFolderModel() = default;

int ObjectFolderModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children, not even a folder's; nesting exists only in the
    // rows' parentFolder.
    return parent.isValid() ? 0 : int(m_rows.size());
}

bool ObjectFolderModel::hasValidRow(const QModelIndex &index) const
{
    // The model comparison keeps out proxy indexes, whose row numbers count differently. The sign
    // test has to come before the cast, which would make a negative row huge.
    return index.row() >= 0 && index.column() >= 0 && index.model() == this && std::size_t(index.row()) < m_rows.size();
}

QVariant ObjectFolderModel::data(const QModelIndex &index, int role) const
{
    if (!hasValidRow(index))
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return row.name;
    case Qt::DecorationRole: return row.itemType == FolderItem ? QVariant(m_folderIcon) : QVariant();
    case ItemTypeRole: return row.itemType;
    case ObjectIdRole: return row.objectId;
    case ParentFolderRole: return row.parentFolder;
    default: return {};
    }
}

Qt::ItemFlags ObjectFolderModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty area of a view, which can be dropped on but not
    // selected or edited.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemIsEnabled;
}

// Only folders can be renamed. The row itself is left alone here: its name is rewritten by
// onObjectFolderArrayChanged() when the stored folder changes, which serves undo and redo as well.
bool ObjectFolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !hasValidRow(index))
        return false;
    const Row &row = m_rows[std::size_t(index.row())];
    if (row.itemType != FolderItem)
        return false;
    auto *command = new SetPropertyCommand<ObjectFolder, QString, const QString &, const QString &>(
        row.objectId, value.toString(), &ObjectFolder::getUserName,
        QCoreApplication::translate("QAbstractListModel", "Set Folder Name"), &ObjectFolder::setName, &folderArrayOf);
    // A command that fails its precheck never reaches the undo controller, so it is still owned
    // here and must be deleted.
    if (command->precheck())
        UndoController::instance()->push(command);
    else
        delete command;
    return true;
}

bool ObjectFolderModel::dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &)
{
    return false;
}

Qt::DropActions ObjectFolderModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ObjectFolderModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

void ObjectFolderModel::reset()
{
    beginResetModel();
    m_rows.clear();
    // Catching here guarantees that endResetModel() follows beginResetModel(). After a failure the
    // rows read so far stay in the list, and afterPopulate() still runs on them.
    try {
        populate(m_rootFolderId, 0);
    } catch (const std::exception &error) {
        logLine(LogLevel::Warning, "Media library: reading the folders failed: %s", error.what());
    }
    afterPopulate();
    endResetModel();
}

void ObjectFolderModel::clear()
{
    beginResetModel();
    m_rows.clear();
    clearItemCache();
    endResetModel();
}

// Walks depth first: a sub-folder's row, then everything below it, then the folder's own clips. A
// root holding folder A and clip 7, with clip 5 in A, gives the rows A, 5, 7. The starting folder
// gets no row from its own call.
void ObjectFolderModel::populate(qint32 folderId, int depth)
{
    const auto folder = storedFolder(folderId);
    if (!folder || depth > maxFolderDepth)
        return;
    for (quint32 subfolderId : folder->subfolders) {
        // A sub-folder listed twice (or a loop back up the tree) is shown once.
        if (rowOf(FolderItem, subfolderId) >= 0)
            continue;
        // The row must be added before the descent, since the duplicate test above finds a loop
        // only through rows already present.
        m_rows.push_back(Row{FolderItem, subfolderId, folderId, ::getObjectFolderName(qint32(subfolderId))});
        populate(qint32(subfolderId), depth + 1);
    }
    for (const Archive::ObjectTag &item : folder->items) {
        // A clip listed in several folders keeps the first one walked. Sub-folders come first, so
        // a clip in both a folder and its sub-folder is filed under the sub-folder.
        if (item.arrayId != MediaClipItem || rowOf(item.arrayId, item.objectId) >= 0)
            continue;
        m_rows.push_back(makeItemRow(item, folderId));
    }
}

const ObjectFolderModel::Row *ObjectFolderModel::rowAt(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return nullptr;
    return &m_rows[std::size_t(row)];
}

// Looks the row up by type and id together, because ids of different types may coincide, then
// projects the hit onto the sequence index, where the distance from the start is the row number.
// Gives -1 when nothing matches.
int ObjectFolderModel::rowOf(quint32 itemType, quint32 objectId) const
{
    const auto &byKey = m_rows.get<Key>();
    const auto found = byKey.find(std::make_tuple(itemType, objectId));
    if (found == byKey.end())
        return -1;
    return int(m_rows.project<0>(found) - m_rows.begin());
}

void ObjectFolderModel::appendRow(const Row &row)
{
    // Has to be tested before beginInsertRows(), which would otherwise announce a row that never
    // comes.
    if (rowOf(row.itemType, row.objectId) >= 0)
        return;
    const int position = int(m_rows.size());
    beginInsertRows(QModelIndex(), position, position);
    m_rows.push_back(row);
    endInsertRows();
}

void ObjectFolderModel::removeRowAt(int row)
{
    // Lets callers pass the result of rowOf() directly: -1 for a folder without a row does
    // nothing.
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

// Changes the row in place without any signal, so the caller must emit dataChanged() or wrap the
// call in layout signals. Type and id, the lookup key, are not touched, so the row keeps its
// position and can still be found.
void ObjectFolderModel::updateRow(int row, const QString &name, qint32 parentFolder)
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return;
    m_rows.modify(m_rows.begin() + row, [&](Row &r) {
        r.name = name;
        r.parentFolder = parentFolder;
    });
}

void ObjectFolderModel::onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &change)
{
    onObjectFolderArrayChanged(Archive::ArrayChange<ObjectFolder>(change));
}

// Handles removals, then additions, then modifications.
void ObjectFolderModel::onObjectFolderArrayChanged(const Archive::ArrayChange<ObjectFolder> &change)
{
    if (!change.removed().empty()) {
        quint32 largest = 0;
        for (const auto &folder : change.removed())
            largest = std::max(largest, folder->getObjectId());
        // One bit more than the largest id, so that this id is a valid position: removing folders
        // 3 and 7 takes 8 bits, with bits 3 and 7 set.
        boost::dynamic_bitset<> removed(std::size_t(largest) + 1);
        for (const auto &folder : change.removed())
            removed.set(folder->getObjectId());
        // Emitted while the rows still exist, so that receivers can look the folders up before
        // they go.
        emit aboutToRemoveFolders(removed);
        for (const auto &folder : change.removed())
            removeRowAt(rowOf(FolderItem, folder->getObjectId()));
    }
    for (const auto &folder : change.added()) {
        const quint32 id = folder->getObjectId();
        bool inside = false;
        try {
            // The change covers the whole folder array, so folders outside this model's root are
            // filtered out. If the check throws, inside stays false and only this one folder is
            // skipped.
            inside = ObjectFolder::isInside(ObjectFolder::locationArrayId, quint32(m_rootFolderId), id);
        } catch (const std::exception &error) {
            logLine(LogLevel::Warning, "Media library: folder %u: %s", id, error.what());
        }
        if (inside)
            appendRow(Row{FolderItem, id, qint32(folder->parentId), ::getObjectFolderName(qint32(id))});
    }
    for (const auto &[oldFolder, newFolder] : change.modified()) {
        const qint32 id = qint32(newFolder->getObjectId());
        if (oldFolder->items.size() != newFolder->items.size()) {
            // An item that moved is found in the list of the folder that gained it: a clip going
            // from folder 2 to 5 has its parentFolder set to 5 when folder 5 is handled. The
            // layout signals make a sort/filter proxy rebuild its mapping and so filter the rows
            // by their new parents.
            emit layoutAboutToBeChanged();
            for (const Archive::ObjectTag &item : newFolder->items) {
                const int row = rowOf(item.arrayId, item.objectId);
                if (row >= 0 && m_rows[std::size_t(row)].parentFolder != id)
                    updateRow(row, m_rows[std::size_t(row)].name, id);
            }
            emit layoutChanged();
        }
        const int row = rowOf(FolderItem, quint32(id));
        if (row < 0)
            continue;
        const Row &current = m_rows[std::size_t(row)];
        const bool renamed = oldFolder->getUserName() != newFolder->getUserName();
        // Compares with the parent held in the row, not with the old folder, so a row that is
        // already up to date causes no signal.
        const bool moved = current.parentFolder != qint32(newFolder->parentId);
        if (!renamed && !moved)
            continue;
        updateRow(row, renamed ? ::getObjectFolderName(id) : current.name, qint32(newFolder->parentId));
        const QModelIndex changed = index(row, 0);
        emit dataChanged(changed, changed);
    }
}

QModelIndex ObjectFolderModel::indexOfFolder(qint32 folderId, int column) const
{
    if (folderId < 0)
        return {};
    const int row = rowOf(FolderItem, quint32(folderId));
    return row < 0 ? QModelIndex() : index(row, column);
}

QModelIndex ObjectFolderModel::indexOfObject(const Archive::ObjectTag &tag, int column) const
{
    const int row = rowOf(tag.arrayId, tag.objectId);
    return row < 0 ? QModelIndex() : index(row, column);
}

// Reads only through roles, so the index may belong to any model. One that supplies no item type
// is accepted on its id alone; a type other than a clip, or an id that is not a number, gives no
// value.
std::optional<quint32> ObjectFolderModel::mediaClipIdAt(const QModelIndex &index)
{
    if (!index.isValid())
        return std::nullopt;
    const QVariant type = index.data(ItemTypeRole);
    if (type.isValid() && type.toUInt() != MediaClipItem)
        return std::nullopt;
    bool ok = false;
    const quint32 id = index.data(ObjectIdRole).toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

int ObjectFolderModel::rowOfMediaClip(const QAbstractItemModel &model, quint32 clipId)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        // An empty optional never equals an id, so folder rows are passed over even when their id
        // is the same number.
        if (mediaClipIdAt(model.index(row, 0)) == clipId)
            return row;
    }
    return -1;
}

// An invalid index gives {0, 0}, because an empty QVariant converts to 0.
std::pair<qint32, qint32> ObjectFolderModel::objectAt(const QModelIndex &index)
{
    return {index.data(ItemTypeRole).toInt(), index.data(ObjectIdRole).toInt()};
}

qint32 ObjectFolderModel::itemTypeAt(const QModelIndex &index)
{
    return index.data(ItemTypeRole).toInt();
}

bool ObjectFolderModel::dropIntoFolder(const QMimeData *, qint32, int, Qt::DropAction)
{
    return false;
}

// --- ObjectFolderFilterModel ------------------------------------------------

ObjectFolderFilterModel::ObjectFolderFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Dynamic sorting takes effect only once a sort column is chosen, hence the sort() call that
    // follows.
    setDynamicSortFilter(true);
    sort(0, Qt::AscendingOrder);
}

void ObjectFolderFilterModel::setFolder(qint32 folderId)
{
    if (folderId == m_folderId)
        return;
    m_folderId = folderId;
    m_folders.clear();
    try {
        // The set is collected even when the view is not recursive, so setRecursive() has only to
        // invalidate the filter. If reading fails midway, the folders gathered so far are used.
        collectFolders(folderId, 0);
    } catch (const std::exception &error) {
        logLine(LogLevel::Warning, "Media library: reading folder %d failed: %s", folderId, error.what());
    }
    invalidate();
}

void ObjectFolderFilterModel::collectFolders(qint32 folderId, int depth)
{
    if (m_folders.contains(folderId) || depth > maxFolderDepth)
        return;
    // Inserted before the descent, so a loop back to this folder stops at the test above. The
    // starting folder is in the set too, which lets its direct contents through in recursive mode.
    m_folders.insert(folderId);
    if (const auto folder = storedFolder(folderId)) {
        for (quint32 subfolderId : folder->subfolders)
            collectFolders(qint32(subfolderId), depth + 1);
    }
}

void ObjectFolderFilterModel::setRecursive(bool recursive)
{
    if (recursive == m_recursive)
        return;
    m_recursive = recursive;
    invalidate();
}

QModelIndex ObjectFolderFilterModel::indexOfObject(const Archive::ObjectTag &tag) const
{
    const auto *source = qobject_cast<const ObjectFolderModel *>(sourceModel());
    if (!source)
        return {};
    // Invalid as well when the source has the object but the filter hides it.
    return mapFromSource(source->indexOfObject(tag));
}

std::pair<qint32, qint32> ObjectFolderFilterModel::objectAt(const QModelIndex &index) const
{
    if (!qobject_cast<const ObjectFolderModel *>(sourceModel()))
        return {-1, -1};
    return ObjectFolderModel::objectAt(index);
}

Qt::ItemFlags ObjectFolderFilterModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QSortFilterProxyModel::flags(index);
    if (m_recursive)
        flags &= ~Qt::ItemIsDropEnabled;
    return flags;
}

bool ObjectFolderFilterModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                              const QModelIndex &parent) const
{
    if (m_recursive || action == Qt::IgnoreAction || column > 0)
        return false;
    return QSortFilterProxyModel::canDropMimeData(data, action, row, column, parent);
}

bool ObjectFolderFilterModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int, int column,
                                           const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction || column > 0)
        return false;
    auto *source = qobject_cast<ObjectFolderModel *>(sourceModel());
    if (!source)
        return false;
    // A drop on a folder row goes into that folder; a drop on a clip or on the empty area goes
    // into the folder being shown. With folder 12 shown, dropping on the row of folder 30 targets
    // 30. The drop row is ignored and -1 passed on, since the sorting decides positions here.
    qint32 target = m_folderId;
    if (parent.isValid() && ObjectFolderModel::itemTypeAt(parent) == qint32(ObjectFolderModel::FolderItem))
        target = parent.data(ObjectFolderModel::ObjectIdRole).toInt();
    return source->dropIntoFolder(data, target, -1, action);
}

bool ObjectFolderFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const qint32 parentFolder = index.data(ObjectFolderModel::ParentFolderRole).toInt();
    // With folder 1 shown and folder 2 inside it, a clip in 2 passes only in recursive mode, while
    // the row of folder 2, whose parent is 1, passes in both.
    return m_recursive ? m_folders.contains(parentFolder) : parentFolder == m_folderId;
}

bool ObjectFolderFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const qint32 leftType = ObjectFolderModel::itemTypeAt(left);
    const qint32 rightType = ObjectFolderModel::itemTypeAt(right);
    const qint32 folder = qint32(ObjectFolderModel::FolderItem);
    if (leftType != rightType)
        return m_recursive ? rightType == folder : leftType == folder;
    return naturalCompareCaseInsensitive(left.data(Qt::DisplayRole).toString(),
                                         right.data(Qt::DisplayRole).toString()) < 0;
}

// --- MediaClipFilterModel ---------------------------------------------------

MediaClipFilterModel::MediaClipFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
}

bool MediaClipFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return false;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // The type is read through its role, so the source may itself be a proxy over the folder
    // model.
    return m_foldersShown || ObjectFolderModel::itemTypeAt(index) != qint32(ObjectFolderModel::FolderItem);
}
