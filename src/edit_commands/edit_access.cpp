/*
 * Decides which edits a login may make. installLogin keeps a source function and sets a gate that
 * asks it for the login at each call, so a change of user needs no new installation. The gate
 * passes the access level and the command's area to mayEdit. Changes to accounts need
 * mayChangeAccounts as well, since mayEdit opens UsersArea to every level from 0 up.
 */
#include "edit_commands/edit_access.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_command.h"

#include <algorithm>
#include <utility>

namespace EditAccess {
namespace {

LoginSource &loginSource()
{
    static LoginSource source;
    return source;
}

bool isAdministrator(int level)
{
    return level == Kiv::User::Admin || level == Kiv::noUsersLevel;
}

} // namespace

void installLogin(LoginSource source)
{
    loginSource() = std::move(source);
    // Tests the stored source, because the argument has been moved from.
    if (!loginSource()) {
        ArchiveCommand::setAccessGate({});
        return;
    }
    ArchiveCommand::setAccessGate([](int area) { return mayEdit(currentLogin().accessLevel, area); });
}

bool hasLogin()
{
    return bool(loginSource());
}

Login currentLogin()
{
    return loginSource() ? loginSource()() : Login{};
}

bool mayChangeAccounts(const Login &login, const std::vector<AccountChange> &changes, int adminsBefore, int usersBefore)
{
    if (login.accessLevel < 0)
        return false;
    int admins = adminsBefore;
    int users = usersBefore;
    for (const AccountChange &change : changes) {
        // Comparisons count as 0 or 1: demoting an Admin adds 0 - 1 = -1, and promoting one adds
        // 1.
        admins += (change.levelAfter == Kiv::User::Admin) - (change.levelBefore == Kiv::User::Admin);
        users += (change.levelAfter != -1) - (change.levelBefore != -1);
        if (isAdministrator(login.accessLevel))
            continue;
        // A level the program does not know gives no more than Override.
        const int own = std::min(login.accessLevel, int(Kiv::User::Override));
        if (change.levelBefore == -1) {
            // Higher numbers mean fewer rights. An unknown level 7 becomes min(7, 2) = 2, so
            // adding an account of level 1 is refused.
            if (change.levelAfter < own)
                return false;
            continue;
        }
        if (change.userId != login.userId)
            return false;
        if (change.levelAfter != -1 && change.levelAfter < own)
            return false;
    }
    // Judged on the totals after all changes: replacing the one Admin by another gives 1 - 1 + 1 =
    // 1 and passes, as does deleting every account.
    return !(adminsBefore > 0 && admins == 0 && users > 0);
}

bool mayEdit(int accessLevel, int area)
{
    // No stored level is negative: Kiv::noRightsLevel and anything below.
    if (accessLevel < 0)
        return false;
    if (area == OpenArea || area == UsersArea)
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
