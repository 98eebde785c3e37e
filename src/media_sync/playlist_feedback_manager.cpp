/*
 * Keeps the latest playlist state per playlist number and controller, fed by the node controller's
 * signals. requestFeedback() records which controller stands behind a node key, and reports from
 * keys without such an entry are ignored. When a node disconnects or is lost, its subscription and
 * its states go together, so feedback must be requested again afterwards.
 */
#include "media_sync/playlist_feedback_manager.h"

#include "controller_network/node_controller.h"
#include "talvik_core/core/clock.h"

namespace {

PlaylistFeedbackManager *theInstance = nullptr;

// A report entry at or above this number drops every state at once.
constexpr quint32 kClearAllPlaylist = 200;

} // namespace

PlaylistFeedbackManager::PlaylistFeedbackManager(NodeController *nodeController) : m_nodeController(nodeController)
{
    connect(nodeController, &NodeController::nodePlaylistStateChanged, this,
            &PlaylistFeedbackManager::onNodePlaylistStateChanged);
    connect(nodeController, &NodeController::nodeDisconnected, this, &PlaylistFeedbackManager::onReportsEnded);
    connect(nodeController, &NodeController::nodeLost, this, &PlaylistFeedbackManager::onReportsEnded);
}

void PlaylistFeedbackManager::create(NodeController *nodeController)
{
    if (!theInstance)
        theInstance = new PlaylistFeedbackManager(nodeController);
}

void PlaylistFeedbackManager::destroy()
{
    // The pointer is cleared before the destructor runs, so instance() already returns null during
    // destruction.
    delete std::exchange(theInstance, nullptr);
}

PlaylistFeedbackManager *PlaylistFeedbackManager::instance()
{
    return theInstance;
}

int PlaylistFeedbackManager::requestFeedback(const ControllerRef &controller, const Forvane::NodeKey &key,
                                             const QUuid &project, bool on)
{
    if (controller.replication != 0)
        return 0;
    if (on) {
        // Entered before the request is sent and kept whatever its result, so reports are matched
        // to this controller from here on.
        m_subscribedControllers[key] = controller;
    } else {
        m_subscribedControllers.erase(key);
        // Playlist numbers whose maps become empty stay.
        for (auto &[playlist, states] : m_playlistStates)
            states.erase(controller);
    }
    return m_nodeController->setPlaylistFeedback(key, project, on) ? 1 : 0;
}

const PlaylistState &PlaylistFeedbackManager::playlistState(quint32 playlist) const
{
    static const PlaylistState none;
    const auto found = m_playlistStates.find(playlist);
    // A playlist whose inner map was emptied counts as never reported.
    if (found == m_playlistStates.end() || found->second.empty())
        return none;
    // The map orders controllers by project, then controller, then replication: {1, 7, 0} comes
    // before {2, 3, 0}.
    return found->second.begin()->second;
}

void PlaylistFeedbackManager::onReportsEnded(const Forvane::NodeKey &key)
{
    // The controller's reports end with its session, and so does what they
    // said: a playlist it played may have stopped since, or run on.
    const auto subscribed = m_subscribedControllers.find(key);
    if (subscribed == m_subscribedControllers.end())
        return;
    // Copied, because erasing the entry destroys the original that the loop still needs.
    const ControllerRef controller = subscribed->second;
    m_subscribedControllers.erase(subscribed);
    for (auto &[playlist, states] : m_playlistStates)
        states.erase(controller);
}

void PlaylistFeedbackManager::onNodePlaylistStateChanged(const Forvane::NodeKey &key,
                                                         const std::vector<NetMessage::PlaylistChangeData> &entries)
{
    const auto subscribed = m_subscribedControllers.find(key);
    if (subscribed == m_subscribedControllers.end())
        return;
    const ControllerRef controller = subscribed->second;
    for (const NetMessage::PlaylistChangeData &entry : entries) {
        // Clears the states of all controllers, not just the sender's. Entries are handled in
        // order, so 5, 200, 6 leaves only playlist 6.
        if (entry.playlist >= kClearAllPlaylist) {
            m_playlistStates.clear();
            continue;
        }
        m_playlistStates[entry.playlist][controller] = {entry.state, entry.value, elapsedMilliseconds()};
    }
}
