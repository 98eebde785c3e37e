#include "controllers_views/login_dialog.h"

#include "talvik_core/core/log.h"
#include "talvik_core/core/prompt.h"

#include <QCoreApplication>

bool runLoginDialog(quint32 databaseId)
{
    logLine(LogLevel::Warning, "Location database %u has users; no login is available", databaseId);
    Talvik::showError(QCoreApplication::translate("OrvelloApp", "Login"),
                      QCoreApplication::translate("OrvelloApp", "This location is protected by user logins."),
                      QCoreApplication::translate("OrvelloApp",
                                                  "Logging in is not available in this version, so the location "
                                                  "cannot be opened."));
    return false;
}
