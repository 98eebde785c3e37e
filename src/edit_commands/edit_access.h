#pragma once

#include <QtGlobal>

// Who may edit what. Each command names the part of the location it edits;
// the application installs the gate (ArchiveCommand::setAccessGate) that
// asks mayEdit with the logged-in user's access level before every run, so
// that an edit refused here cannot be made through any view, shortcut, drop,
// undo or redo.
namespace EditAccess {

// The parts of a location the access levels tell apart.
enum Area : int {
    // View states, the override page's arrangement, one's own account: every
    // user. Also the playlists' own fields, which the override page's
    // buttons show and edit.
    OpenArea = 0,
    // The imported projects and their controllers' addresses.
    ProjectArea = 1,
    // Panoramas and the content placed on them.
    PanoramaArea = 2,
    // The media library's clips and folders.
    MediaLibraryArea = 3,
    // The schedule: scheduled events, and making, removing and editing
    // playlists and their actions.
    ScheduleArea = 4,
};

// 0 Admin and 255 (a location without users, Kiv::noUsersLevel) may edit
// everything; 1 Schedule the media library and the schedule; 2 Override
// only what is open to everyone. A level the program does not know edits no
// more than Override; nobody logged in to a location with users
// (Kiv::noRightsLevel) edits nothing at all.
bool mayEdit(int accessLevel, int area);

// The part a generic command edits when all it knows is the array of its
// records.
Area areaOfArray(quint32 arrayId);

} // namespace EditAccess
