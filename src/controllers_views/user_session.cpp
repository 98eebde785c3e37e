/*
 * Answers who is logged in, and saves and closes the location, through installed functions with a
 * built-in fallback for each. The reader and the setter belong together: each is checked
 * separately, so a value kept by the fallback is not seen by an installed reader.
 */
#include "controllers_views/user_session.h"

#include "application_framework/gui/app/talvik_app.h"
#include "talvik_core/core/log.h"

namespace UserSession {
namespace {

struct Hooks
{
    CurrentFunction current;
    SetFunction set;
    SaveAndCloseFunction saveAndClose;
    LoggedInUser stored;
};

Hooks &hooks()
{
    // Built on the first call, so installing does not depend on the order in which static objects
    // are set up.
    static Hooks instance;
    return instance;
}

bool frameworkSaveAndClose()
{
    TalvikApp *app = TalvikApp::instance();
    if (!app) {
        logLine(LogLevel::Warning, "No application to save and close the location");
        return false;
    }
    if (!app->saveProject()) {
        logLine(LogLevel::Warning, "The location was not saved; it stays open");
        return false;
    }
    return app->closeProject();
}

} // namespace

void install(CurrentFunction current, SetFunction set)
{
    hooks().current = std::move(current);
    hooks().set = std::move(set);
}

void setSaveAndClose(SaveAndCloseFunction saveAndClose)
{
    hooks().saveAndClose = std::move(saveAndClose);
}

LoggedInUser current()
{
    if (hooks().current)
        return hooks().current();
    return hooks().stored;
}

void setCurrent(qint32 userId, int accessLevel)
{
    if (hooks().set)
        hooks().set(userId, accessLevel);
    else
        hooks().stored = LoggedInUser{userId, accessLevel};
}

bool saveAndCloseLocation()
{
    if (hooks().saveAndClose)
        return hooks().saveAndClose();
    return frameworkSaveAndClose();
}

bool isAdministrator(const LoggedInUser &user)
{
    return user.accessLevel == Kiv::User::Admin || user.accessLevel == Kiv::noUsersLevel;
}

bool canEditUser(const LoggedInUser &user, qint32 targetUserId)
{
    // The test for -1 matters because a default LoggedInUser has that id too: without it, nobody
    // logged in would match a target of -1.
    return isAdministrator(user) || (targetUserId != -1 && targetUserId == user.userId);
}

} // namespace UserSession
