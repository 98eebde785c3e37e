#pragma once

#include "kiv/user.h"

#include <QtGlobal>

#include <functional>

// The logged-in user of the open location. The location holds it (the
// application reaches it); the users dialogs read it and the login sets it
// through the functions the application installs. Without them a value of
// this file stands in, which is what the dialogs' tests use.
namespace UserSession {

struct LoggedInUser
{
    qint32 userId = -1;
    // 0 Admin, 1 Schedule, 2 Override, Kiv::noUsersLevel in a location
    // without users; Kiv::noRightsLevel until a login or the location's user
    // table says otherwise.
    int accessLevel = Kiv::noRightsLevel;
};

using CurrentFunction = std::function<LoggedInUser()>;
using SetFunction = std::function<void(qint32 userId, int accessLevel)>;
// Saves and closes the open location; false when either failed or was
// refused, in which case the location stays open.
using SaveAndCloseFunction = std::function<bool()>;

// Null functions bring back the built-in ones.
void install(CurrentFunction current, SetFunction set);
void setSaveAndClose(SaveAndCloseFunction saveAndClose);

LoggedInUser current();
void setCurrent(qint32 userId, int accessLevel);
// The built-in one runs the framework's save and then its close.
bool saveAndCloseLocation();

// Whether the logged-in user may edit or delete the account: an Admin, or
// anyone in a location without users, may edit every account; everyone
// else only their own.
bool canEditUser(const LoggedInUser &user, qint32 targetUserId);
// Whether the logged-in user may manage every account: an Admin, or anyone
// in a location without users.
bool isAdministrator(const LoggedInUser &user);

} // namespace UserSession
