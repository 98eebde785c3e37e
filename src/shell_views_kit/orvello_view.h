#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/progress_tracker.h"

class ObjectCreatedEvent;
class ObjectEditRequestEvent;
class QWidget;

namespace Forvane {
class MediaClip;
class ObjectFolder;
} // namespace Forvane
namespace Kiv {
class Panorama;
class PanoramaContentInstance;
class Playlist;
class Project;
} // namespace Kiv
namespace KivOperations {
class MediaCommandEvent;
}

// A view of the main windows as the GUI singleton sees it: the location's
// lifecycle, the archive changes it forwards and the events it passes on.
// The singleton decides which view receives which change (by the arrays'
// and records' ids) and in which order; every call does nothing here, so a
// view overrides only what it listens to. A view is a widget of its own
// kind (most derive from Talvik::TranslatableWidget), so the interface is a
// mixin that hands its widget out rather than a widget itself.
class OrvelloView
{
public:
    virtual ~OrvelloView();

    // The widget that a main window shows; the view itself.
    virtual QWidget *widget() = 0;
    // The bar that goes into the top row of the window showing the view, or
    // none. The view owns it.
    virtual QWidget *toolbarWidget() const;

    // The first main window is on screen and the event loop idle: a view
    // builds here what its start could do without but its first show
    // should not make the user wait for. Called once; by then the view may
    // have been shown already.
    virtual void prepare();

    // A location became active or inactive. Views that load much report
    // through the progress receiver; the others ignore it.
    virtual void activate(ProgressHandler &progress);
    virtual void deactivate();
    // The logged-in user's level (0 Admin, 1 Schedule, 2 Override, 255 none),
    // after each activation.
    virtual void setAccessLevel(int level);
    // Whether the view only shows, for the current access level.
    virtual bool isReadOnly() const;

    // Changes of the location's arrays, decoded once by the application.
    virtual void onProjectsArrayChanged(const Archive::ArrayChange<Kiv::Project> &change);
    virtual void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    virtual void onPanoramaContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    virtual void onMediaClipArrayChanged(const Archive::ArrayChange<Forvane::MediaClip> &change);
    virtual void onObjectFolderArrayChanged(const Archive::ArrayChange<Forvane::ObjectFolder> &change);
    virtual void onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change);
    // The scheduled events arrive raw: the schedule model decodes them itself.
    virtual void onScheduleArrayChanged(const Archive::ArrayChangeSignal &change);

    // Changes of single records: the override page's properties and the
    // view's own remembered state.
    virtual void onOverridePropertiesChanged(const Archive::ObjectChangeSignal &change);
    virtual void onUiStateChanged(const Archive::ObjectChangeSignal &change);
    // Any edit of the location's archive.
    virtual void onArchiveEdit();

    // Events the application passes on: an object made by a command, a
    // request to open an object for editing, a media command.
    virtual void onObjectCreated(ObjectCreatedEvent &event);
    virtual void onObjectEditRequest(ObjectEditRequestEvent &event);
    virtual void onMediaCommand(KivOperations::MediaCommandEvent &event);

protected:
    OrvelloView() = default;
    OrvelloView(const OrvelloView &) = delete;
    OrvelloView &operator=(const OrvelloView &) = delete;
};
