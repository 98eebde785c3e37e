/*
 * Orders playlists by name or by the user's positions and cuts the ordered, visible ones into
 * pages of buttons. The override properties in the archive drive both: their sort choice picks the
 * sort role, and rows times columns gives the page size. A rebuild walks the sorted rows with no
 * page filter, notes a page number for each visible playlist id, then sets the filter to one page.
 * Signals from the source merely mark that map as stale, so rebuildIfNeeded() has to follow before
 * the pages reflect them.
 */
#include "controllers_views/playlist_sort_model.h"

#include "controllers_views/playlist_archive_model.h"
#include "kiv/override_properties.h"
#include "talvik_core/archive/archive_api.h"

#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

Archive::ConstObjectPtr<Kiv::OverrideProperties> overrideProperties(const Archive::ObjectPtr &object)
{
    return Archive::ConstObjectPtr<Kiv::OverrideProperties>(object);
}

Archive::ConstObjectPtr<Kiv::OverrideProperties> committedOverrideProperties()
{
    return overrideProperties(Archive::getObject(Kiv::OverrideProperties::arrayId, Kiv::OverrideProperties::objectId));
}

// 4 rows by 5 columns give 20. A zero in either gives 0, which rebuild() turns into no pages.
quint32 pageSizeOf(const Kiv::OverrideProperties &properties)
{
    return quint32(properties.getRowCount()) * quint32(properties.getColumnCount());
}

} // namespace

// The drop flag is added for an invalid index too, which Qt views ask about when a drop lands
// between rows.
Qt::ItemFlags PlaylistSortModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = ArchiveObjectSortFilterModel::flags(index);
    // Only the user's order has places to drop a playlist into.
    if (sortRole() == PlaylistArchiveModel::OverridePositionRole)
        result |= Qt::ItemIsDropEnabled;
    return result;
}

// Without committed properties the order falls back to alphabetical.
bool PlaylistSortModel::applySortRole()
{
    const auto properties = committedOverrideProperties();
    return setSortRoleFor(properties ? properties->getPlaylistSort() : Kiv::OverrideProperties::Alphabetical);
}

// Needs both the old and the new properties, so their creation or deletion leaves the sort role as
// it was.
bool PlaylistSortModel::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    const auto oldProperties = overrideProperties(change.oldObject);
    const auto newProperties = overrideProperties(change.newObject);
    if (!oldProperties || !newProperties || oldProperties->getPlaylistSort() == newProperties->getPlaylistSort())
        return false;
    return setSortRoleFor(newProperties->getPlaylistSort());
}

bool PlaylistSortModel::setSortRoleFor(qint32 playlistSort)
{
    const int role =
        playlistSort == Kiv::OverrideProperties::User ? PlaylistArchiveModel::OverridePositionRole : Qt::DisplayRole;
    if (role == sortRole())
        return false;
    setSortRole(role);
    return true;
}

// Positions compare as numbers, so 9 comes before 10, where text would put 10 first. If either row
// has no numeric position, the base class decides for the pair.
bool PlaylistSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (sortRole() == PlaylistArchiveModel::OverridePositionRole) {
        bool leftIsNumber = false;
        bool rightIsNumber = false;
        const double leftPosition = left.data(PlaylistArchiveModel::OverridePositionRole).toDouble(&leftIsNumber);
        const double rightPosition = right.data(PlaylistArchiveModel::OverridePositionRole).toDouble(&rightIsNumber);
        if (leftIsNumber && rightIsNumber)
            return leftPosition < rightPosition;
    }
    return ArchiveObjectSortFilterModel::lessThan(left, right);
}

void PlaylistPageFilterModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    // The former source is let go first, or its later changes would still mark these pages stale.
    for (const QMetaObject::Connection &connection : m_sourceConnections)
        disconnect(connection);
    m_sourceConnections.clear();
    PlaylistSortModel::setSourceModel(sourceModel);
    if (sourceModel) {
        const auto mark = [this] { setNeedsRebuild(); };
        m_sourceConnections = {
            connect(sourceModel, &QAbstractItemModel::modelReset, this, mark),
            connect(sourceModel, &QAbstractItemModel::rowsInserted, this, mark),
            connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, mark),
            connect(sourceModel, &QAbstractItemModel::dataChanged, this, mark),
        };
    }
    rebuild();
}

void PlaylistPageFilterModel::rebuildIfNeeded()
{
    if (!m_needsRebuild)
        return;
    rebuild();
    m_needsRebuild = false;
}

void PlaylistPageFilterModel::activate()
{
    const auto properties = committedOverrideProperties();
    m_pageSize = properties ? pageSizeOf(*properties) : 0;
    // The pages follow the sort order, so it is settled before they are cut.
    applySortRole();
    rebuild();
}

void PlaylistPageFilterModel::clear()
{
    beginResetModel();
    m_pageSize = 0;
    m_pageCount = 0;
    // With the map empty, the next rebuild cannot match its size to a filled one and so starts at
    // page 0.
    m_pages.clear();
    endResetModel();
}

// The page size is stored before the base class may switch the sort role, so one rebuild covers
// both. The result reports the sort alone: a new page size rebuilds but still returns false.
bool PlaylistPageFilterModel::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    bool stale = false;
    if (const auto properties = overrideProperties(change.newObject)) {
        const quint32 pageSize = pageSizeOf(*properties);
        if (pageSize != m_pageSize) {
            m_pageSize = pageSize;
            stale = true;
        }
    }
    // A new order puts other playlists on each page.
    const bool sortChanged = PlaylistSortModel::onOverridePropertiesChanged(change);
    if (stale || sortChanged)
        rebuild();
    return sortChanged;
}

// -1 lifts the page filter by emptying the pattern. Other pages are anchored, since a bare 1 would
// also match pages 10 and 21.
void PlaylistPageFilterModel::setCurrentPage(qint32 page)
{
    m_currentPage = page;
    if (page == -1)
        setFilterRegularExpression(QString());
    else
        setFilterRegularExpression(QRegularExpression::anchoredPattern(QString::number(page)));
}

// A playlist that rebuild() left out has no entry in the map and is rejected. The base class's
// test is used only with no page set, because it would look for the page number in the row's own
// text.
bool PlaylistPageFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (filterRegularExpression().pattern().isEmpty())
        return PlaylistSortModel::filterAcceptsRow(sourceRow, sourceParent);
    const QModelIndex source = sourceModel()->index(sourceRow, 0, sourceParent);
    bool isId = false;
    const uint objectId = source.data(ArchiveObjectModel::ObjectIdRole).toUInt(&isId);
    const auto found = isId ? m_pages.find(objectId) : m_pages.end();
    if (found == m_pages.end())
        return false;
    return filterRegularExpression().match(QString::number(found->second)).hasMatch();
}

void PlaylistPageFilterModel::rebuild()
{
    beginResetModel();
    {
        // The views learn everything from the reset; the filter's own row
        // notifications in between would only be noise.
        const QSignalBlocker quiet(this);
        // Both are read before they are overwritten; they decide below whether the current page
        // survives.
        const std::size_t previousSize = m_pages.size();
        const qint32 previousPage = m_currentPage;
        m_pages.clear();
        // The page filter must be off before the walk, or rowCount() would cover only the page
        // shown last.
        setCurrentPage(-1);

        quint32 k = 0;
        quint32 page = 0;
        for (int row = 0; row < rowCount(); ++row) {
            const QModelIndex at = index(row, 0);
            const QVariant hidden = at.data(PlaylistArchiveModel::HiddenRole);
            // A row that gives no hidden flag is skipped like a hidden one and takes up no place
            // on a page.
            if (!hidden.isValid() || hidden.toBool())
                continue;
            // k counts the places used on the current page. With a page size of 20, the 21st
            // visible row finds k at 20, so it sets k to 1 and opens page 1.
            if (k < m_pageSize) {
                ++k;
            } else {
                k = 1;
                ++page;
            }
            bool isId = false;
            const uint objectId = at.data(ArchiveObjectModel::ObjectIdRole).toUInt(&isId);
            if (isId)
                m_pages[objectId] = page;
        }

        qint32 currentPage = 0;
        if (m_pageSize == 0) {
            m_pageCount = 0;
        } else {
            // Rounds up: 45 playlists at 20 a page give 64 / 20 = 3 pages, 40 give 59 / 20 = 2,
            // and none give 0. The sum is formed in 64 bits so that it cannot wrap.
            m_pageCount = quint32((quint64(m_pageSize) + m_pages.size() - 1) / m_pageSize);
            // The page is kept only if the number of paged playlists is unchanged and the page
            // still exists; otherwise the view returns to page 0.
            if (m_pages.size() == previousSize && previousPage >= 0 && quint32(previousPage) < m_pageCount)
                currentPage = previousPage;
        }
        // This comes last because filtering by page reads the finished map.
        setCurrentPage(currentPage);
    }
    // The blocker's scope has ended by now; inside it the views would never hear that the reset is
    // over.
    endResetModel();
}
