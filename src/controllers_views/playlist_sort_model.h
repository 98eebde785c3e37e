#pragma once

#include "talvik_core/archive/archive_object_model.h"
#include "talvik_core/archive/transponder.h"

#include <QMetaObject>

#include <map>
#include <vector>

// The playlists by name or in the user's override order, as the location's
// override properties choose; the schedule editor's playlist list.
class PlaylistSortModel : public ArchiveObjectSortFilterModel
{
    Q_OBJECT
public:
    using ArchiveObjectSortFilterModel::ArchiveObjectSortFilterModel;

    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Both give whether the sort role changed.
    bool applySortRole();
    virtual bool onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool setSortRoleFor(qint32 playlistSort);
};

// The sorted, visible playlists cut into pages of rows x columns buttons for
// the override page. Source changes only mark the pages stale; the page
// asks for one rebuild per archive edit.
class PlaylistPageFilterModel : public PlaylistSortModel
{
    Q_OBJECT
public:
    using PlaylistSortModel::PlaylistSortModel;

    void setSourceModel(QAbstractItemModel *sourceModel) override;

    void setNeedsRebuild() { m_needsRebuild = true; }
    bool needsRebuild() const { return m_needsRebuild; }
    void rebuildIfNeeded();
    void activate();
    void clear();
    bool onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change) override;

    void setCurrentPage(qint32 page);
    quint32 getPageCount() const { return m_pageCount; }
    qint32 getCurrentPage() const { return m_currentPage; }
    quint32 getPageSize() const { return m_pageSize; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void rebuild();

    bool m_needsRebuild = false;
    quint32 m_pageSize = 0;
    quint32 m_pageCount = 0;
    qint32 m_currentPage = 0;
    std::map<quint32, quint32> m_pages;
    std::vector<QMetaObject::Connection> m_sourceConnections;
};
