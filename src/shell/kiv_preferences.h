#pragma once

#include "application_framework/settings/preferences.h"
#include "shell_dialogs/preference_ids.h"

#include <QAction>
#include <QPointer>

#include <map>

// The application's preference table on the framework's store: ten typed
// settings with their keys and defaults, a checkable action for the boolean
// one the sync dialog shows, and the access-level rule of "Restore defaults".
class KivPreferences : public Preferences, public PreferenceIds
{
    Q_OBJECT

public:
    // Created with its table on first use; lives until the process ends.
    static KivPreferences &instance();

    // Null for a preference without an action.
    QAction *action(quint32 id) const;
    void retranslate();
    // What the current access level may reset: Admin and nobody logged in
    // everything, Schedule only the schedule settings, Override nothing.
    void restoreDefaults(int accessLevel);

    explicit KivPreferences(QObject *parent = nullptr);

private:
    void createAction(quint32 id);

    std::map<quint32, QPointer<QAction>> m_actions;
};
