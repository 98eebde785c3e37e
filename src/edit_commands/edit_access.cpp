#include "edit_commands/edit_access.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "scheduling/event/scheduled_event.h"

namespace EditAccess {

bool mayEdit(int accessLevel, int area)
{
    // No stored level is negative: Kiv::noRightsLevel and anything below.
    if (accessLevel < 0)
        return false;
    if (area == OpenArea)
        return true;
    switch (accessLevel) {
    case Kiv::User::Admin:
    case Kiv::noUsersLevel: return true;
    case Kiv::User::Schedule: return area == MediaLibraryArea || area == ScheduleArea;
    default: return false;
    }
}

Area areaOfArray(quint32 arrayId)
{
    // The playlists stay open: their own fields are the override page's too.
    switch (arrayId) {
    case Kiv::Project::arrayId: return ProjectArea;
    case Kiv::Panorama::arrayId:
    case Kiv::PanoramaContentInstance::arrayId: return PanoramaArea;
    case Forvane::MediaClip::locationArrayId:
    case Forvane::ObjectFolder::locationArrayId: return MediaLibraryArea;
    case Scheduling::Event::arrayId: return ScheduleArea;
    default: return OpenArea;
    }
}

} // namespace EditAccess
