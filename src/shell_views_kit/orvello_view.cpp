/*
 * Gives the view interface its neutral behaviour: a notification is dropped, and the two queries
 * with a body here answer with fixed values.
 */
#include "shell_views_kit/orvello_view.h"

// Being virtual, the destructor lets a view be deleted through a pointer to this interface and
// still destroys its widget part.
OrvelloView::~OrvelloView() = default;

void OrvelloView::prepare()
{
}

QWidget *OrvelloView::toolbarWidget() const
{
    // Null means the view has no bar, so a caller tests the result before placing it.
    return nullptr;
}

void OrvelloView::activate(ProgressHandler &)
{
}

void OrvelloView::deactivate()
{
}

void OrvelloView::setAccessLevel(int)
{
}

bool OrvelloView::isReadOnly() const
{
    // setAccessLevel drops its level here, so a view overriding neither counts as editable at
    // whatever level is set.
    return false;
}

void OrvelloView::onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &)
{
}

void OrvelloView::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &)
{
}

void OrvelloView::onPanoramaContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &)
{
}

void OrvelloView::onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &)
{
}

void OrvelloView::onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &)
{
}

void OrvelloView::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &)
{
}

void OrvelloView::onScheduleArrayChanged(const Archive::ArrayChangeSignal &)
{
}

void OrvelloView::onOverridePropertiesChanged(const Archive::ObjectChangeSignal &)
{
}

void OrvelloView::onUiStateChanged(const Archive::ObjectChangeSignal &)
{
}

void OrvelloView::onArchiveEdit()
{
}

void OrvelloView::onObjectCreated(ObjectCreatedEvent &)
{
}

void OrvelloView::onObjectEditRequest(ObjectEditRequestEvent &)
{
}

void OrvelloView::onMediaCommand(KivOperations::MediaCommandEvent &)
{
}
