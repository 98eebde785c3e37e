/*
 * Feeds list models with the names of imported project revisions and of the records inside them.
 * For the records, a virtual collectItems() reads one revision's database, and the shared base
 * turns the entries into rows, filling them on activation and updating them from project array
 * changes. Its store keeps row order and is also indexed by project id, so that a revision's rows
 * can be found without a scan. ProjectModel instead leaves its rows to the archive model base and
 * supplies the names.
 */
#include "controllers_views/project_item_models.h"

#include "forvane/timeline/timeline.h"
#include "forvane/triggers/trigger.h"
#include "kiv/imported_display_names.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/item_model_helpers.h"

#include <QSignalBlocker>

#include <memory>

namespace {

QString projectName(uint32_t objectId)
{
    return getProjectName(qint32(objectId));
}

// The imported records of one array of the revision's database, in array
// order; nothing when the revision is not loaded.
template<class T, class F>
void forEachImported(const Kiv::Project &project, F &&visit)
{
    const qint32 databaseId = Kiv::databaseIdForProject(project.getProjectUuid());
    // Tested before the cast below, which would turn -1 into a huge unsigned id.
    if (databaseId < 0)
        return;
    for (Archive::ArrayIterator<T> record(Archive::getArray(T::arrayId, quint32(databaseId))); record.advance();)
        visit(*record);
}

} // namespace

ProjectItemModel::ProjectItemModel(QObject *parent) : QAbstractListModel(parent), m_store(std::make_unique<Store>())
{
}

ProjectItemModel::~ProjectItemModel() = default;

// The entries are copied out, so callers can finish reading the archive before they announce any
// change to the views.
std::vector<ProjectItemModel::ItemEntry> ProjectItemModel::collect(const Kiv::Project &project) const
{
    std::vector<ItemEntry> entries;
    collectItems(project, [&entries](ItemEntry &entry) { entries.push_back(entry); });
    return entries;
}

// The archive is read in full before the reset begins, which keeps the reset down to swapping the
// rows. Clearing the store first means that a second activation does not double them.
void ProjectItemModel::activateProject(ProgressHandler &)
{
    std::vector<ItemEntry> entries;
    for (Archive::ArrayIterator<Kiv::Project> project(Archive::getArray(Kiv::Project::arrayId)); project.advance();) {
        std::vector<ItemEntry> more = collect(*project);
        entries.insert(entries.end(), more.begin(), more.end());
    }
    beginResetModel();
    m_store->clear();
    m_store->insert(m_store->end(), entries.begin(), entries.end());
    endResetModel();
}

void ProjectItemModel::deactivateProject()
{
    beginResetModel();
    m_store->clear();
    endResetModel();
}

// Turns project ids into row numbers and removes those rows. All rows are marked before the first
// one is erased, since erasing shifts the positions of the rows behind it. An id without rows
// marks nothing, and a repeated id marks the same bits again.
void ProjectItemModel::removeRevisions(const std::vector<quint32> &projectIds)
{
    if (projectIds.empty() || m_store->empty())
        return;
    BitSet rows(m_store->size());
    const auto &byProject = m_store->get<ByProjectId>();
    for (quint32 projectId : projectIds) {
        // The iterator walks the index by project id; projecting it onto index 0 gives the entry's
        // place in row order, and the distance from the start is its row.
        for (auto [it, end] = byProject.equal_range(projectId); it != end; ++it)
            rows.set(std::size_t(m_store->project<0>(it) - m_store->begin()));
    }
    Talvik::removeModelRows(rows, [this](int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        // The last row is inclusive while erase() takes an end: rows 3 to 5 erase from begin + 3
        // up to begin + 6.
        m_store->erase(m_store->begin() + first, m_store->begin() + last + 1);
        endRemoveRows();
    });
}

void ProjectItemModel::appendEntries(std::vector<ItemEntry> entries)
{
    // Without this, the last row announced would lie before the first, a range that
    // beginInsertRows() does not accept.
    if (entries.empty())
        return;
    const int first = int(m_store->size());
    // With 10 rows present, 3 new entries are announced as rows 10 to 12.
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    m_store->insert(m_store->end(), entries.begin(), entries.end());
    endInsertRows();
}

// Handles removals, then additions, then replacements, so replaced revisions end up behind newly
// added ones. With revisions 1, 2 and 3 listed, replacing 2 and adding 4 gives 1, 3, 4, 2.
void ProjectItemModel::onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    std::vector<quint32> removed;
    for (const auto &oldProject : change.removed())
        removed.push_back(oldProject->getObjectId());
    removeRevisions(removed);

    std::vector<ItemEntry> added;
    for (const auto &newProject : change.added()) {
        std::vector<ItemEntry> more = collect(*newProject);
        added.insert(added.end(), more.begin(), more.end());
    }
    appendEntries(std::move(added));

    std::vector<quint32> replaced;
    for (const auto &[oldProject, newProject] : change.modified())
        replaced.push_back(oldProject->getObjectId());
    // The old rows must go before the renewed ones are appended: removal works by project id and
    // would take the new rows as well.
    removeRevisions(replaced);
    std::vector<ItemEntry> renewed;
    for (const auto &[oldProject, newProject] : change.modified()) {
        std::vector<ItemEntry> more = collect(*newProject);
        renewed.insert(renewed.end(), more.begin(), more.end());
    }
    appendEntries(std::move(renewed));
}

int ProjectItemModel::rowCount(const QModelIndex &) const
{
    return int(m_store->size());
}

QVariant ProjectItemModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    return (*m_store)[std::size_t(index.row())].name;
}

QString ProjectItemModel::getItemName(int row) const
{
    return entryAt(row).name;
}

// The reference lasts only as long as the entry stays in the store; a reset or the removal of its
// revision ends it.
const ProjectItemModel::ItemEntry &ProjectItemModel::entryAt(int row) const
{
    Q_ASSERT(row >= 0 && row < rowCount());
    return (*m_store)[std::size_t(row)];
}

// The fallback label is translated when the row is collected, and the stored text stays as it is
// until the revision is collected again.
void TimelineModel::collectItems(const Kiv::Project &project, const ItemCallback &callback) const
{
    forEachImported<Forvane::Timeline>(project, [&](const Forvane::Timeline &timeline) {
        ItemEntry entry{project.getObjectId(), timeline.getObjectId(), timeline.getName()};
        if (entry.name.isEmpty())
            entry.name = QObject::tr("Timeline %1").arg(timeline.getNumber());
        callback(entry);
    });
}

void TriggerModel::collectItems(const Kiv::Project &project, const ItemCallback &callback) const
{
    forEachImported<Forvane::Trigger>(project, [&](const Forvane::Trigger &trigger) {
        // Unlisted triggers get no row, so a row number is not a position in the trigger array;
        // use the entry's object id to reach the record.
        if (!trigger.isListed())
            return;
        ItemEntry entry{project.getObjectId(), trigger.getObjectId(), getTriggerDisplayName(trigger)};
        callback(entry);
    });
}

void ProjectModel::activateProject()
{
    std::vector<Row> rows;
    for (Archive::ArrayHandle array = Archive::getArray(Kiv::Project::arrayId); array.next();) {
        const Archive::ObjectPtr &object = array.current();
        // An object that is not a project gives a null typed pointer and is skipped.
        if (!Archive::ConstObjectPtr<Kiv::Project>(object))
            continue;
        const quint32 id = object->getObjectId();
        rows.push_back(Row{id, projectName(id), object});
    }
    beginResetModel();
    {
        // The base announces its own row changes; inside the reset they
        // would only be noise to the views.
        const QSignalBlocker quiet(this);
        // One bit per present row, all set, empties the model before the new rows are appended, so
        // activating twice does not list a project twice.
        BitSet all(static_cast<std::size_t>(rowCount()));
        all.set();
        removeRows(all);
        appendObjects(rows);
    }
    endResetModel();
}

// Removes the rows in the same way as activateProject(), with the base's own notices muted and the
// reset left to inform the views.
void ProjectModel::deactivateProject()
{
    beginResetModel();
    {
        const QSignalBlocker quiet(this);
        BitSet all(static_cast<std::size_t>(rowCount()));
        all.set();
        removeRows(all);
    }
    endResetModel();
}

void ProjectModel::refreshNames()
{
    const int count = rowCount();
    // An empty list stops here, as the last index below would otherwise be asked for row -1.
    if (count == 0)
        return;
    // Each row goes through the base's quiet refresh (the filter turns the
    // per-row notice down) so that the names are announced once, for the
    // display role only.
    auto rows = std::make_shared<Archive::ArrayChangeSet>();
    for (int row = 0; row < count; ++row) {
        const Row *entry = rowAt(row);
        // The same object stands as both old and new: nothing in the archive has changed, and the
        // entry only makes the base ask projectName() for the label again.
        rows->insert(Archive::ArrayObjectChange{entry->objectId, entry->object, entry->object});
    }
    applyArrayChange(Archive::ArrayChangeSignal(0, Kiv::Project::arrayId, rows), projectName,
                     [](const Archive::ObjectPtr &, const Archive::ObjectPtr &) { return false; });
    // One notice spans the first to the last row, in place of one for each project.
    emit dataChanged(index(0), index(count - 1), {Qt::DisplayRole});
}

// Passes no filter, unlike refreshNames(), so the base announces these changes itself.
void ProjectModel::onProjectArrayChanged(const Archive::ArrayChange<Kiv::Project> &change)
{
    applyArrayChange(change, projectName);
}
