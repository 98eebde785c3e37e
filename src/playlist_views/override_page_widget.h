#pragma once

#include "application_framework/gui/notifications/notification_controller.h"
#include "forvane/output/node_key.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/containers/bit_vector.h"

#include <QQuickWidget>
#include <QtGlobal>

#include <map>
#include <set>

class NodeController;
class PlaylistArchiveModel;
class PlaylistOverrideItem;
class PlaylistPageFilterModel;
class QItemSelectionModel;

// The declarative page of playlist buttons inside the Override view. It
// feeds the page the current page of playlists, a selection and the page's
// settings from the location's override properties, and turns the page's
// gestures into actions: a run-mode click starts or stops the playlist on
// the controller of every imported project, a drop in reorder mode moves the
// playlist in the override page order as one undo step, and a selection in
// edit mode is reported to the view.
class PlaylistOverrideWidget : public QQuickWidget
{
    Q_OBJECT
public:
    // Either may be null (a view built without a network or without
    // playlists): the page then has no buttons or sends nothing. The page
    // itself is not loaded yet.
    PlaylistOverrideWidget(NodeController *nodeController, PlaylistArchiveModel *model, QWidget *parent = nullptr);
    ~PlaylistOverrideWidget() override;

    // Loads the declarative page, once; the first show loads it when nobody
    // did before. Loading costs more than any show of the loaded page, so
    // the application does it while idle, neither in its start nor when the
    // user first asks for the page.
    void load();

    void activateProject();
    void deactivateProject();
    void setDragAllowed(bool allowed);
    void setEditMode(bool edit);
    void onObjectChanged(const Archive::ObjectChangeSignal &change);
    void onArchiveEdit();
    void retranslate();

    // The notification whose text the footer shows: the controllers view's
    // count of controllers online.
    void setMasterStatusNotification(const NotificationId &id);

    PlaylistOverrideItem *item() const { return m_item; }
    PlaylistPageFilterModel *pageModel() const { return m_pages; }
    QItemSelectionModel *selectionModel() const { return m_selection; }

    // 200 bits, one per playlist id.
    static constexpr int selectionBits = 200;

public slots:
    void buttonClicked(int playlistId);
    void moveButton(int from, int to);
    void previousPage();
    void nextPage();

signals:
    void editButtonProperties(const BitSet &selection);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateItemProperties();
    void updatePageButtons();
    // The page's signals to this widget's slots, once per page.
    void connectRoot();
    void reportSelection();
    // Puts the page's buttons back in the page model's order after a drag
    // that moved nothing.
    void restorePageOrder();
    void onNotification(const NotificationId &id);
    void onPlaylistStatesChanged();
    // A controller's session ended: the presses it took no longer run there.
    void onControllerGone(const Forvane::NodeKey &key);
    // The count beside a playlist's mark, from the controllers its last
    // press still reaches.
    void updateReach(quint32 playlistId);

    NodeController *m_nodeController;
    PlaylistArchiveModel *m_playlists;
    PlaylistOverrideItem *m_item = nullptr;
    PlaylistPageFilterModel *m_pages = nullptr;
    QItemSelectionModel *m_selection = nullptr;
    int m_observerKey = 0;
    NotificationId m_masterStatusId;
    // Playlists whose command is out, with the running state it asked for.
    std::map<quint32, bool> m_awaited;
    // Whether a controller reported the states at the last look, and the
    // playlists it reported running then: when the reports stop, those
    // buttons say that their state is no longer known.
    bool m_statesKnown = false;
    std::set<quint32> m_reportedRunning;
    // The last press of each playlist: the controllers it was for, and those
    // it reached whose session has lasted since (a controller named by two
    // projects counts twice, as it was sent two commands).
    struct Press
    {
        int meantFor = 0;
        std::multiset<Forvane::NodeKey> reached;
    };
    std::map<quint32, Press> m_presses;
};
