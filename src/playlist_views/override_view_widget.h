#pragma once

#include "controllers_views/playlist_archive_model.h"
#include "shell_views_kit/placeholder_view.h"

#include <QPointer>

class NodeController;
class PlaylistPageFilterModel;

// The Override view: the page of playlist buttons for manual control. It
// has no read-only state and takes no access level. A placeholder until the
// real view lands.
class OverrideViewWidget : public PlaceholderView
{
    Q_OBJECT
public:
    OverrideViewWidget(NodeController *nodeController, PlaylistArchiveModel *playlistModel, QWidget *parent = nullptr);

    // The page loads nothing that needs a progress report.
    void activate();
    void activate(ProgressHandler &progress) override;
    void deactivate() override;
    void onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change) override;
    // The page is only told that playlists changed; it reads them from the
    // shared playlist model.
    void onPlaylistArrayChanged();
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change) override;
    void onArchiveEdit() override;

    // The page's buttons: the shared playlists, sorted and cut into pages;
    // null without a playlist model.
    PlaylistPageFilterModel *pageModel() const { return m_pages; }

protected:
    // The controllers' reports are only followed while the page is seen.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The GUI owns the model and may drop it before its views.
    QPointer<PlaylistArchiveModel> m_playlists;
    PlaylistPageFilterModel *m_pages = nullptr;
};
