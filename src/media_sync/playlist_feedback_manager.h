#pragma once

#include "controller_network/messages/catalogue_messages.h"
#include "forvane/output/node_key.h"

#include <QObject>
#include <QUuid>

#include <compare>
#include <map>
#include <vector>

class NodeController;

// One controller of an imported project within the location: the project
// record's object id, the controller record's object id in that project and
// the replication number.
struct ControllerRef
{
    quint32 projectId = 0;
    quint32 controllerId = 0;
    qint32 replication = 0;

    friend auto operator<=>(const ControllerRef &, const ControllerRef &) = default;
};

struct PlaylistState
{
    quint32 state = 0;
    quint32 value = 0;
    qint64 receivedAt = 0; // elapsed milliseconds when the report arrived

    friend bool operator==(const PlaylistState &, const PlaylistState &) = default;
};

// Follows the playlist states that controllers report once the application
// asked them to: the latest report per playlist number and controller, for
// the views that show playlists. One per process, GUI thread only.
class PlaylistFeedbackManager : public QObject
{
public:
    // A second call does nothing.
    static void create(NodeController *nodeController);
    static void destroy();
    // The name the application's shutdown uses.
    static void destroyInstance() { destroy(); }
    static PlaylistFeedbackManager *instance();

    // Only the first replication of a controller is asked; for any other
    // nothing is sent and the result is 0.
    int requestFeedback(const ControllerRef &controller, const Forvane::NodeKey &key, const QUuid &project, bool on);
    // The report of the smallest controller that reported the playlist; all
    // zero when none did. Valid until the next change of the states.
    const PlaylistState &playlistState(quint32 playlist) const;
    // Whether any controller with an open session was asked for its
    // reports: without one, no state of a playlist is known.
    bool hasReportingControllers() const { return !m_subscribedControllers.empty(); }

    void onNodePlaylistStateChanged(const Forvane::NodeKey &key,
                                    const std::vector<NetMessage::PlaylistChangeData> &entries);

private:
    explicit PlaylistFeedbackManager(NodeController *nodeController);
    void onReportsEnded(const Forvane::NodeKey &key);

    NodeController *m_nodeController;
    std::map<Forvane::NodeKey, ControllerRef> m_subscribedControllers;
    std::map<quint32, std::map<ControllerRef, PlaylistState>> m_playlistStates;
};
