#pragma once

#include "shell_views_kit/placeholder_view.h"

class NodeController;
class PlaylistArchiveModel;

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
    void onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change) override;
    // The page is only told that playlists changed; it reads them from the
    // shared playlist model.
    void onPlaylistArrayChanged();
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change) override;
    void onArchiveEdit() override;
};
