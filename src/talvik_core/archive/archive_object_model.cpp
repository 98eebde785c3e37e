/*
 * Presents archive objects as a flat list of names and keeps it in step with changes to their
 * array. The rows sit in one container with two views: by position, which is the model's row
 * number, and by object id, which finds the row for a change. applyArrayChange() takes a whole
 * change list, refreshes modified rows at once, then removes and finally appends, announcing each
 * step to the attached views. The sort proxy at the end orders the rows through the model's roles
 * alone.
 */
#include "talvik_core/archive/archive_object_model.h"

#include "talvik_core/archive/item_model_helpers.h"
#include "talvik_core/core/debug.h"
#include "talvik_core/core/natural_compare.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>

#include <set>

// The set is made just large enough to have a bit at the id's index: size 6 for id 5.
ArchiveObjectEvent::ArchiveObjectEvent(QEvent::Type type, uint32_t arrayId, uint32_t objectId)
    : QEvent(type), arrayId(arrayId)
{
    // "No object" must not become a set of four billion bits.
    if (objectId != Archive::noObjectId)
        objectIds = BitVector::make(std::size_t(objectId) + 1, objectId);
}

// No object and several objects both give noObjectId; a caller that must tell them apart has to
// look at objectIds itself.
uint32_t ArchiveObjectEvent::singleObjectId() const
{
    if (objectIds.count() != 1)
        return Archive::noObjectId;
    return static_cast<uint32_t>(objectIds.find_first());
}

ArchiveObjectModel::ArchiveObjectModel(QObject *parent) : QAbstractListModel(parent)
{
}

ArchiveObjectModel::~ArchiveObjectModel() = default;

int ArchiveObjectModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this list, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ArchiveObjectModel::data(const QModelIndex &index, int role) const
{
    const Row *row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    // Stored as a uint, so that toUInt() in lessThan() reports success; a row without an id gives
    // an empty QVariant there, which reports failure.
    if (role == ObjectIdRole)
        return QVariant::fromValue<uint>(row->objectId);
    if (role == Qt::DisplayRole && index.column() == 0)
        return row->name;
    return {};
}

QVariant ArchiveObjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QCoreApplication::translate("QObject", "Name");
    return {};
}

QHash<int, QByteArray> ArchiveObjectModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ObjectIdRole, QByteArrayLiteral("objectId"));
    return names;
}

int ArchiveObjectModel::rowForObjectId(uint32_t objectId) const
{
    const auto &byId = m_rows.get<ById>();
    const auto found = byId.find(objectId);
    if (found == byId.end())
        return -1;
    // The iterator found by id is projected onto the positional view, where its distance from the
    // beginning is the row number.
    return static_cast<int>(m_rows.project<0>(found) - m_rows.begin());
}

const ArchiveObjectModel::Row *ArchiveObjectModel::rowAt(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return nullptr;
    return &m_rows[std::size_t(row)];
}

// Follows a chain of proxies down to the object model by recursion, then maps the index up again
// one proxy at a time. The result is invalid when the id has no row, when a proxy filters the row
// out, or when the chain ends in another model or in none.
QModelIndex ArchiveObjectModel::indexForObjectId(const QAbstractItemModel *model, uint32_t objectId)
{
    if (const auto *objectModel = dynamic_cast<const ArchiveObjectModel *>(model)) {
        const int row = objectModel->rowForObjectId(objectId);
        return row < 0 ? QModelIndex() : objectModel->index(row, 0);
    }
    if (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        const QModelIndex sourceIndex = indexForObjectId(proxy->sourceModel(), objectId);
        return sourceIndex.isValid() ? proxy->mapFromSource(sourceIndex) : QModelIndex();
    }
    return {};
}

// Looks through exactly one proxy, unlike indexForObjectId(). A row that the proxy filters out
// also gives -1, since that is the row() of an invalid index.
int ArchiveObjectModel::proxyRowForObjectId(const QAbstractProxyModel *proxy, uint32_t objectId)
{
    const auto *source = proxy ? dynamic_cast<const ArchiveObjectModel *>(proxy->sourceModel()) : nullptr;
    if (!source)
        return -1;
    const int row = source->rowForObjectId(objectId);
    if (row < 0)
        return -1;
    return proxy->mapFromSource(source->index(row, 0)).row();
}

void ArchiveObjectModel::applyArrayChange(const Archive::ArrayChangeSignal &change, const NameFunction &name,
                                          const ChangeFilter &filter)
{
    if (!change.changes)
        return;
    BitSet removed;
    std::vector<Row> added;
    // Removals are only marked and additions only collected in this loop, so no row moves and the
    // marked row numbers stay right until it ends.
    for (const Archive::ArrayObjectChange &objectChange : *change.changes) {
        if (objectChange.isAdded())
            added.push_back(Row{objectChange.objectId, name(objectChange.objectId), objectChange.newObject});
        else if (objectChange.isRemoved())
            markRow(removed, objectChange.objectId);
        else if (objectChange.isModified())
            refreshRow(objectChange.objectId, objectChange.oldObject, objectChange.newObject, name, filter);
    }
    // Removing comes first because appendObjects() leaves out ids that are still present: an
    // object removed and added again in one change list would otherwise be lost.
    removeRows(removed);
    appendObjects(added);
}

void ArchiveObjectModel::refreshRow(uint32_t objectId, const Archive::ObjectPtr &oldObject,
                                    const Archive::ObjectPtr &newObject, const NameFunction &name,
                                    const ChangeFilter &filter)
{
    const int row = rowForObjectId(objectId);
    if (row < 0)
        return;
    // The container allows changes to an element only through modify(), which keeps its views in
    // order.
    m_rows.modify(m_rows.begin() + row, [&](Row &entry) {
        entry.name = name(objectId);
        entry.object = newObject;
    });
    // The row already has its new name and object here; a filter that returns false only keeps the
    // views from being told.
    if (!filter || filter(oldObject, newObject))
        emit dataChanged(index(row, 0), index(row, 0));
}

void ArchiveObjectModel::markRow(BitSet &rows, uint32_t objectId) const
{
    const int row = rowForObjectId(objectId);
    if (row >= 0)
        BitVector::set(rows, static_cast<uint32_t>(row), true);
}

void ArchiveObjectModel::removeRows(const BitSet &rows)
{
    // Rows past the end are a caller's mistake; erasing them would run off
    // the container.
    BitSet inside = rows;
    // A larger set is acceptable as long as its excess bits are clear. With 5 rows and a set of 8,
    // find_next(4) looks for a set bit at 5 or above. An empty model needs find_first(), because
    // size() - 1 would wrap around.
    if (inside.size() > m_rows.size()) {
        const std::size_t beyond = m_rows.empty() ? inside.find_first() : inside.find_next(m_rows.size() - 1);
        TALVIK_LOGIC_ERROR_IF(beyond != BitSet::npos);
        inside.resize(m_rows.size());
    }
    Talvik::removeModelRows(inside, [this](int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        // first and last are both inclusive, as beginRemoveRows() wants them, while erase() stops
        // before its end: 2 and 4 erase rows 2, 3 and 4.
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
    });
}

void ArchiveObjectModel::appendObjects(const std::vector<Row> &rows)
{
    // Announce exactly the rows that go in: an id already present (or twice
    // in the list) is left out, and the views must not count it.
    std::vector<const Row *> fresh;
    std::set<uint32_t> taken;
    const auto &byId = m_rows.get<ById>();
    for (const Row &row : rows) {
        // The first test finds ids already in the model, the second repeats within the list, of
        // which the first one wins.
        if (byId.count(row.objectId) == 0 && taken.insert(row.objectId).second)
            fresh.push_back(&row);
    }
    // With nothing to add, the range announced below would end before it starts.
    if (fresh.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // With 4 rows including id 7, a list of 7, 9, 9 leaves one fresh row, announced as 4 to 4.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(fresh.size()) - 1);
    for (const Row *row : fresh)
        m_rows.push_back(*row);
    endInsertRows();
}

// Puts the row with noObjectId ahead of rows with a real id, whatever its name; all others are
// ordered by name. The id rule applies only when both sides deliver an id, otherwise the names
// decide.
bool ArchiveObjectSortFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    bool leftIsId = false;
    bool rightIsId = false;
    const uint leftId = left.data(ArchiveObjectModel::ObjectIdRole).toUInt(&leftIsId);
    const uint rightId = right.data(ArchiveObjectModel::ObjectIdRole).toUInt(&rightIsId);
    if (leftIsId && rightIsId) {
        if (leftId == Archive::noObjectId)
            return true;
        if (rightId == Archive::noObjectId)
            return false;
    }
    return naturalCompareCaseSensitive(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString()) <
           0;
}

// Adds no rule of its own, so the filter set on the base class decides alone.
bool ArchiveObjectSortFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
