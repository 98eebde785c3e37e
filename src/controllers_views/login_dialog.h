#pragma once

#include <QtGlobal>

// Stand-in for the users' login dialog, which comes with the users views.
// Until it exists nobody may get into a location that has users unchecked:
// it tells the user so and refuses. Sets the current user when it accepts.
bool runLoginDialog(quint32 databaseId);
