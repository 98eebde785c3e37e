#include "edit_commands/edit_access.h"

namespace EditAccess {

bool mayEdit(int accessLevel, int area)
{
    if (area == OpenArea)
        return true;
    switch (accessLevel) {
    case 0:
    case 255: return true;
    case 1: return area == MediaLibraryArea || area == ScheduleArea;
    default: return false;
    }
}

Area areaOfArray(quint32 arrayId)
{
    // The location's arrays: 1 projects, 2 panoramas, 3 media clips, 4 object
    // folders, 6 scheduled events, 8 panorama contents. Playlists (5) stay
    // open: their own fields are the override page's too.
    switch (arrayId) {
    case 1: return ProjectArea;
    case 2:
    case 8: return PanoramaArea;
    case 3:
    case 4: return MediaLibraryArea;
    case 6: return ScheduleArea;
    default: return OpenArea;
    }
}

} // namespace EditAccess
