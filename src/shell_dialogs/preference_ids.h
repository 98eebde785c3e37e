#pragma once

#include <QtGlobal>

// The ids of the application's preferences, shared by the preference table
// of the shell and the Preferences dialog, which cannot link the shell.
struct PreferenceIds
{
    enum Id : quint32 {
        NumBackupsToKeep = 0,
        WebServerAddress = 1,
        WebServerPort = 2,
        SimultaneousSyncNum = 3,
        ScheduleColumnStart = 4,
        ScheduleCreateOnClick = 5,
        SyncAtTime = 6,
        SyncScheduleTime = 7,
        SyncAtSend = 8,
        Language = 9,
        PreferenceCount = 10,
    };
};
