#pragma once

#include <QtGlobal>

#include <functional>

// The logged-in user of the open location. The application holds it; the
// users dialogs read it and the login sets it through the functions the
// application installs. Without them a value of this file stands in, which
// is what the dialogs' tests use.
namespace UserSession {

constexpr int noAccessLevel = 255;

struct LoggedInUser
{
    qint32 userId = -1;
    // 0 Admin, 1 Schedule, 2 Override, 255 nobody logged in.
    int accessLevel = noAccessLevel;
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
// nobody logged in, may edit every account; everyone else only their own.
bool canEditUser(const LoggedInUser &user, qint32 targetUserId);
// Whether the logged-in user may manage every account: an Admin, or nobody
// logged in (a location without users).
bool isAdministrator(const LoggedInUser &user);

} // namespace UserSession
