// The location's archive changes: what the application listens to, and how
// each change is decoded once and passed to the GUI, the models and the
// services in a fixed order.
#include "shell/orvello_app.h"

#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/panorama.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "media_sync/media/media_metadata_provider.h"
#include "shell/gui/orvello_gui.h"
#include "shell/stand_ins/user_model.h"
#include "talvik_core/archive/array_change.h"

QList<ArchiveListener> OrvelloApp::locationArchiveListeners()
{
    return {
        ArchiveListener(0, 0, "1onObjectChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(0, 2, "1onObjectChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(0, 3, "1onPlaylistDirectoryChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(7, 0, "1onUiStateChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(7, 1, "1onUiStateChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(7, 2, "1onUiStateChanged(const Archive::ObjectChangeSignal &)"),
        ArchiveListener(1, "1onProjectsArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(2, "1onPanoramaArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(3, "1onMediaClipArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(4, "1onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(5, "1onPlaylistArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(6, "1onScheduleArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(8, "1onPanoramaContentsArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(9, "1onMediaResourceArrayChanged(const Archive::ArrayChangeSignal &)"),
        ArchiveListener(11, "1onUserArrayChanged(const Archive::ArrayChangeSignal &)"),
    };
}

void OrvelloApp::onProjectsArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onProjectsArrayChanged(Archive::ArrayChange<Kiv::Project>(change));
    updateSyncAction();
}

void OrvelloApp::onPanoramaArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onPanoramaArrayChanged(Archive::ArrayChange<Kiv::Panorama>(change));
}

void OrvelloApp::onPanoramaContentsArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onPanoramaContentsArrayChanged(Archive::ArrayChange<Kiv::PanoramaContentInstance>(change));
}

void OrvelloApp::onMediaClipArrayChanged(const Archive::ArrayChangeSignal &change)
{
    OrvelloGui *gui = OrvelloGui::instance();
    if (gui)
        gui->notifyIssueTracker(change);
    if (m_metaDataProvider)
        m_metaDataProvider->onMediaClipArrayChanged(change);
    if (gui)
        gui->onMediaClipArrayChanged(change);
}

void OrvelloApp::onObjectFolderArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onObjectFolderArrayChanged(Archive::ArrayChange<Forvane::ObjectFolder>(change));
}

void OrvelloApp::onPlaylistArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance()) {
        gui->onPlaylistArrayChanged(Archive::ArrayChange<Kiv::Playlist>(change));
        gui->issueTracker()->onArrayChanged(change);
    }
}

void OrvelloApp::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance()) {
        gui->notifyIssueTracker(change);
        gui->onScheduleArrayChanged(change);
    }
}

void OrvelloApp::onMediaResourceArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->issueTracker()->onArrayChanged(change);
}

void OrvelloApp::onUserArrayChanged(const Archive::ArrayChangeSignal &change)
{
    if (m_userModel)
        m_userModel->load();
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onUserArrayChanged(Archive::ArrayChange<Kiv::User>(change));
}

void OrvelloApp::onObjectChanged(const Archive::ObjectChangeSignal &change)
{
    if (OrvelloGui *gui = OrvelloGui::instance())
        gui->onObjectChanged(change);
}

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
