#pragma once

#include "shell_views_kit/orvello_view.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_widgets/translatable_widget.h"

#include <QWidget>

class ActionGroupLabel;
class NodeController;
class OverrideButtonPropertiesWidget;
class OverridePropertiesWidget;
class PlaylistArchiveModel;
class PlaylistOverrideWidget;
class PlaylistPageFilterModel;
class QAction;
class QToolBar;
namespace Tamsel {
class TamselTabTitle;
}

// The Override view: the page of playlist buttons for manual control, and
// while the user edits it a side panel with the page's properties and the
// selected buttons' look. Its tool bar switches edit mode and unlocks the
// button positions for dragging (only with the user's sort).
//
// The view has no read-only state: every user, the Override level too, runs
// playlists and arranges the page here. The access level is kept for the
// shell's checks only.
class OverrideViewWidget : public Talvik::TranslatableWidget<QWidget, Ui::NoForm>, public OrvelloView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverrideViewWidget)

public:
    OverrideViewWidget(NodeController *nodeController, PlaylistArchiveModel *playlistModel, QWidget *parent = nullptr);
    ~OverrideViewWidget() override;

    QWidget *widget() override { return this; }
    QWidget *toolbarWidget() const override;
    // Loads the page of buttons.
    void prepare() override;
    void activate(ProgressHandler &progress) override;
    void deactivate() override;
    void setAccessLevel(int level) override;
    bool isReadOnly() const override { return false; }
    void onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change) override;
    void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change) override;
    void onArchiveEdit() override;
    void retranslate() override;

    // The page loads nothing that needs a progress report.
    void activateProject();
    void deactivateProject();
    // The page is only told that playlists changed; it reads them from the
    // shared playlist model.
    void onPlaylistArrayChanged();

    bool isActive() const { return m_active; }
    int accessLevel() const { return m_accessLevel; }

    PlaylistOverrideWidget *page() const { return m_page; }
    PlaylistPageFilterModel *pageModel() const;
    OverridePropertiesWidget *pageProperties() const { return m_pageProperties; }
    OverrideButtonPropertiesWidget *buttonProperties() const { return m_buttonProperties; }
    QWidget *sidePanel() const { return m_sidePanel; }
    QAction *editAction() const { return m_editAction; }
    QAction *lockAction() const { return m_lockAction; }

private:
    void onEditButtonProperties(const BitSet &selection);
    void onEditToggled(bool on);
    void onLockToggled(bool on);
    void updateEditState();
    void record(const QString &call);

    PlaylistOverrideWidget *m_page = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *m_sidePanel = nullptr;
    OverridePropertiesWidget *m_pageProperties = nullptr;
    OverrideButtonPropertiesWidget *m_buttonProperties = nullptr;
    ActionGroupLabel *m_caption = nullptr;
    Tamsel::TamselTabTitle *m_pageTitle = nullptr;
    Tamsel::TamselTabTitle *m_playlistTitle = nullptr;
    QAction *m_editAction = nullptr;
    QAction *m_lockAction = nullptr;
    bool m_active = false;
    int m_accessLevel = 255;
};
