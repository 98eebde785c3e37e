#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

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
    // The accounts. Every logged-in user reaches them; which account may
    // change how is mayChangeAccounts's to say.
    UsersArea = 5,
};

// Who is logged in to the open location, as the gate asks it.
struct Login
{
    qint32 userId = -1;
    // As Kiv::User's levels; Kiv::noUsersLevel in a location without
    // users, anything negative (Kiv::noRightsLevel) for nobody.
    int accessLevel = -1;
};
using LoginSource = std::function<Login()>;

// The application installs who is logged in: every command's gate
// (ArchiveCommand::setAccessGate) then asks mayEdit with that login's level,
// and the account commands ask mayChangeAccounts with the login. An empty
// source takes both away (every edit may run, as without a gate).
void installLogin(LoginSource source);
// The installed login; false without one.
bool hasLogin();
Login currentLogin();

// One account before and after an edit; -1 where there is no account.
struct AccountChange
{
    qint32 userId = -1;
    int levelBefore = -1;
    int levelAfter = -1;
};

// Whether the login may make the changes to the accounts, as the users
// dialogs offer them: an Admin (and anyone in a location without users)
// changes every account; every other user adds accounts no higher than his
// own level and changes or deletes only his own, never above that level.
// Nobody may take the location's last Admin away while accounts remain
// (adminsBefore and usersBefore: the location's counts before the edit).
bool mayChangeAccounts(const Login &login, const std::vector<AccountChange> &changes, int adminsBefore,
                       int usersBefore);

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
