// The location's archive changes: what the application listens to, and how
// each change is decoded once and passed to the GUI, the models and the
// services in a fixed order.
#include "shell/orvello_app.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/media_resource.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/playlist_directory.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "kiv/view_states.h"
#include "media_library_views/media_clip_model.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/media/media_metadata_provider.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/gui/orvello_gui.h"
#include "controllers_views/user_model.h"
#include "talvik_core/archive/array_change.h"

namespace {

// Array 0 holds the location's singletons; its first record is listened to
// although no view takes it.
constexpr quint32 singletonArrayId = Kiv::OverrideProperties::arrayId;
// The value 0 names the record with object id 0 in that array. It has a listener of its own,
// beside the one for OverrideProperties::objectId.
constexpr quint32 firstSingletonId = 0;

} // namespace

// Builds the list afresh on each call and connects nothing itself. An entry with an array id and
// an object id is for one object and names a handler taking an ObjectChangeSignal. An entry with
// only an array id is for the whole array and names one taking an ArrayChangeSignal. A new entry
// has to keep id form and handler parameter in step.
QList<ArchiveListener> OrvelloApp::locationArchiveListeners()
{
    using namespace Kiv;
    // The strings have the form that Qt's SLOT() macro yields: a leading 1, then the slot's
    // signature. The compiler doesn't check them against the class, so renaming a handler below or
    // changing its parameter still builds, and the text here has to be changed by hand.
    return {
        ArchiveListener(singletonArrayId, firstSingletonId, "1onObjectChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(OverrideProperties::arrayId, OverrideProperties::objectId,
                        "1onObjectChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(playlistDirectoryArrayId, playlistDirectoryObjectId,
                        "1onPlaylistDirectoryChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(viewStateArrayId, PanoramaViewState::objectId,
                        "1onUiStateChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(viewStateArrayId, ProjectViewState::objectId,
                        "1onUiStateChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(viewStateArrayId, ScheduleViewState::objectId,
                        "1onUiStateChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(Project::arrayId, "1onProjectsArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(Panorama::arrayId, "1onPanoramaArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(Forvane::MediaClip::locationArrayId,
                        "1onMediaClipArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(Forvane::ObjectFolder::locationArrayId,
                        "1onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(Playlist::arrayId, "1onPlaylistArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(Scheduling::Event::arrayId, "1onScheduleArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(PanoramaContentInstance::arrayId,
                        "1onPanoramaContentsArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(MediaResource::arrayId, "1onMediaResourceArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(User::arrayId, "1onUserArrayChanged(const Archive::ArrayChangeSignal &)"),
    };
}

// Works in two steps: the GUI takes the change first if there is one, then the sync action is
// refreshed.
void OrvelloApp::onProjectsArrayChanged(const Archive::ArrayChangeSignal &change)
{
    // The typed ArrayChange is built inside the test, so without a GUI the signal isn't decoded.
    // Its type has to be that of the array listened to: Project::arrayId goes with Kiv::Project.
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onProjectsArrayChanged(Archive::ArrayChange<Kiv::Project>(change));
    // Stands outside the GUI test, so it runs for each change of the array, even with no GUI.
    updateSyncAction();
}

void OrvelloApp::onPanoramaArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onPanoramaArrayChanged(Archive::ArrayChange<Kiv::Panorama>(change));
}

// The records decoded here are PanoramaContentInstance, from an array separate from that of the
// panoramas, so a change to a panorama's own record comes through onPanoramaArrayChanged instead.
void OrvelloApp::onPanoramaContentsArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onPanoramaContentsArrayChanged(Archive::ArrayChange<Kiv::PanoramaContentInstance>(change));
}

// Hands the undecoded signal to up to four receivers, each skipped on its own if absent: issue
// tracker, metadata provider, clip model, then the GUI's own handler.
void OrvelloApp::onMediaClipArrayChanged(const Archive::ArrayChangeSignal &change)
{
    // Fetched once because the GUI is needed at both ends of the sequence, before and after the
    // provider and the model.
    OrvelloGui *gui = OrvelloGui::instance();
    if (gui)
        gui->notifyIssueTracker(change);
    if (m_metaDataProvider)
        m_metaDataProvider->onMediaClipArrayChanged(change);
    if (m_mediaClipModel)
        m_mediaClipModel->onMediaClipArrayChanged(change);
    // Comes last, so the clip model has already been given this same change when the GUI handles
    // it.
    if (gui)
        gui->onMediaClipArrayChanged(change);
}

void OrvelloApp::onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &change)
{
    // The model precedes the GUI here as it does for clips. It takes the raw signal, while the GUI
    // gets the decoded folders.
    if (m_mediaClipModel)
        m_mediaClipModel->onObjectFolderArrayChanged(change);
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onObjectFolderArrayChanged(Archive::ArrayChange<Forvane::ObjectFolder>(change));
}

void OrvelloApp::onPlaylistArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance()) {
        gui->onPlaylistArrayChanged(Archive::ArrayChange<Kiv::Playlist>(change));
        // The tracker gets the raw signal after the GUI has handled the playlists; for schedule
        // changes the order is the reverse.
        gui->issueTracker()->onArrayChanged(change);
    }
}

void OrvelloApp::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance()) {
        // The tracker is notified before the GUI's schedule handler runs. Both take the signal
        // undecoded.
        gui->notifyIssueTracker(change);
        gui->onScheduleArrayChanged(change);
    }
}

// Only the tracker depends on a GUI. The playlist builder is called through its class and gets the
// change either way, after the tracker.
void OrvelloApp::onMediaResourceArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->issueTracker()->onArrayChanged(change);
    // Without this a clip added or replaced while the location is open would
    // reach the controllers' outputs only after the location is reopened.
    PlaylistBuilder::onMediaResourcesChanged(change);
}

void OrvelloApp::onUserArrayChanged(const Archive::ArrayChangeSignal &change)
{
    // Decoded up front, outside both tests, because the user model and the GUI share this one
    // read-only result.
    const Archive::ArrayChange<Kiv::User> users(change);
    if (m_userModel)
        m_userModel->onUserArrayChanged(users);
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onUserArrayChanged(users);
    // A change to one's own account counts at once.
    followAccessLevel();
}

// Serves both singleton entries of the listener list. It doesn't look at which object changed, but
// leaves that to the GUI.
void OrvelloApp::onObjectChanged(const Archive::ObjectChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onObjectChanged(change);
}

// One handler for the panorama, project and schedule view states, which share an array and differ
// by object id. The signal is passed on whole, so that id isn't lost.
void OrvelloApp::onUiStateChanged(const Archive::ObjectChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onUiStateChanged(change);
}

void OrvelloApp::onPlaylistDirectoryChanged(const Archive::ObjectChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onPlaylistDirectoryChanged(change);
}
