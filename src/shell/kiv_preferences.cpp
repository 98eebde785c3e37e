/*
 * Registers each setting under its id with a storage key and a default, then ties the checkable
 * action of SyncAtSend to its stored value in both directions. The constructor depends on its
 * order: register the setting, create the action from it, then give the action its text. User
 * toggles and resets both go through the base class's store, and restoreDefaults picks what to
 * reset by access level.
 */
#include "shell/kiv_preferences.h"

#include "talvik_core/core/software_version.h"
#include "talvik_core/archive/version_stamp.h"

#include <QTime>

KivPreferences &KivPreferences::instance()
{
    static KivPreferences *preferences = new KivPreferences;
    return *preferences;
}

KivPreferences::KivPreferences(QObject *parent) : Preferences(VersionStamp::current().softwareVersion, parent)
{
    addPreference(NumBackupsToKeep, QStringLiteral("Preference/System/NumBackupsToKeep"), 1);
    addPreference(WebServerAddress, QStringLiteral("Preference/Network/WebServerAddress"), QString());
    addPreference(WebServerPort, QStringLiteral("Preference/Network/WebServerPort"), 20080);
    addPreference(SimultaneousSyncNum, QStringLiteral("Preference/Network/SimultaneousSyncNum"), 4);
    addPreference(ScheduleColumnStart, QStringLiteral("Preference/Schedule/ColumnStart"), 4u);
    addPreference(ScheduleCreateOnClick, QStringLiteral("Preference/Schedule/CreateOnClick"), 0);
    addPreference(SyncAtTime, QStringLiteral("Preference/Sync/AtTime"), false);
    addPreference(SyncScheduleTime, QStringLiteral("Preference/Sync/ScheduleTime"), QTime(0, 0));
    // "Preferences/" unlike the others: settings already stored depend on it.
    addPreference(SyncAtSend, QStringLiteral("Preferences/Sync/AtSend"), false);
    // Must follow the registration of SyncAtSend, because createAction reads the current value to
    // set the first check.
    createAction(SyncAtSend);
    addPreference(Language, QStringLiteral("Preference/Language"), QString());
    retranslate();
}

void KivPreferences::createAction(quint32 id)
{
    auto *action = new QAction(this);
    action->setCheckable(true);
    action->setData(id);
    // Set before the connections exist, so loading the stored value does not write it back.
    action->setChecked(value(id).toBool());
    connect(action, &QAction::toggled, this, [this, action](bool checked) {
        const QVariant data = action->data();
        if (data.isValid())
            setValue(data.toUInt(), checked);
    });
    // Keeps the action's check in step when the value changes elsewhere (the
    // preferences dialog, restore defaults).
    connect(this, &Preferences::valueChanged, action, [action, id](unsigned int changed, const QVariant &newValue) {
        // A toggle by the user comes back here through setValue with the check already matching,
        // so the round trip ends.
        if (changed == id && action->isChecked() != newValue.toBool())
            action->setChecked(newValue.toBool());
    });
    if (QAction *previous = m_actions[id])
        delete previous;
    m_actions[id] = action;
}

QAction *KivPreferences::action(quint32 id) const
{
    // Uses find, since operator[] would add an empty entry for each id asked about.
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second.data();
}

void KivPreferences::retranslate()
{
    if (QAction *atSend = action(SyncAtSend))
        atSend->setText(tr("Start new programming when all data has been sent to the controllers"));
}

void KivPreferences::restoreDefaults(int accessLevel)
{
    const bool everything = accessLevel == 0 || accessLevel == 255;
    const bool schedule = everything || accessLevel == 1;
    for (quint32 id = 0; id < PreferenceCount; ++id) {
        const bool isSchedule = id == ScheduleColumnStart || id == ScheduleCreateOnClick;
        // Level 1 resets just the two schedule ids, level 2 resets nothing, and 0 or 255 resets
        // the whole table.
        if (isSchedule ? schedule : everything)
            resetToDefault(id);
    }
}
