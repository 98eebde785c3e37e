#include "playlist_views/override_view_widget.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"

OverrideViewWidget::OverrideViewWidget(NodeController *, PlaylistArchiveModel *playlistModel, QWidget *parent)
    : PlaceholderView(QStringLiteral("override"), QT_TRANSLATE_NOOP("QObject", "Override"), {}, parent),
      m_playlists(playlistModel)
{
    if (!m_playlists)
        return;
    m_pages = new PlaylistPageFilterModel(this);
    m_pages->setSourceModel(m_playlists);
    m_pages->setDynamicSortFilter(true);
    m_pages->sort(0);
}

void OverrideViewWidget::activate()
{
    setActive(true);
    if (m_pages)
        m_pages->activate();
}

void OverrideViewWidget::deactivate()
{
    PlaceholderView::deactivate();
    if (m_pages)
        m_pages->clear();
}

void OverrideViewWidget::activate(ProgressHandler &)
{
    activate();
}

void OverrideViewWidget::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change)
{
    record(objectText("onOverridePropertiesChanged", change));
    if (m_pages)
        m_pages->onOverridePropertiesChanged(change);
}

void OverrideViewWidget::onPlaylistArrayChanged()
{
    record(QStringLiteral("onPlaylistArrayChanged"));
}

void OverrideViewWidget::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &)
{
    onPlaylistArrayChanged();
}

void OverrideViewWidget::onArchiveEdit()
{
    record(QStringLiteral("onArchiveEdit"));
    if (m_pages)
        m_pages->rebuildIfNeeded();
}

void OverrideViewWidget::showEvent(QShowEvent *event)
{
    PlaceholderView::showEvent(event);
    if (m_playlists)
        m_playlists->startFeedback();
}

void OverrideViewWidget::hideEvent(QHideEvent *event)
{
    PlaceholderView::hideEvent(event);
    if (m_playlists)
        m_playlists->stopFeedback();
}
