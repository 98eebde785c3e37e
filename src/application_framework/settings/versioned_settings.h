#pragma once

#include "talvik_core/core/software_version.h"

#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

// The settings store of the application. Each software version keeps its
// entries in a group named after the version ("2.16.4", "2.17.0.BETA3"), so
// that an older and a newer installation can run side by side without
// reading each other's changes; a newly installed version takes over what
// the newest older version stored, key by key, the first time it reads it.
//
// Two keys inside a version group steer the store: "ClearSettingsOnStartup"
// (the next start of that version empties the store) and
// "InheritsOlderVersions" (absent means true; false stops fall-back reads
// below that group). With a zero version the store is unversioned: keys are
// used as given and nothing is inherited.
//
// Neither the store nor Qt's settings under it report write failures.
//
// A change is written to the file beside the thread that made it, by the
// settings writer's own thread, at most once a second however many changes
// come (a crash loses at most the last second of them). Qt's own write, from
// the event loop, is held off: it rewrites and syncs the whole file on the
// window's thread for each turn that changed a key, holding the file's lock,
// which every read and change waits for, throughout. The writer works from
// a copy of the file's keys of its own that each change of a store updates;
// the file is always replaced whole (a synced new file that takes its
// name), and as the application object goes the stores write once more
// themselves (syncAll). Changes made to the file past the stores (another
// QSettings on it) reach it only then.
class VersionedSettings : public QObject
{
public:
    // How childKeys completes the current group from older ones.
    enum class ChildKeysMode {
        CurrentOnly = 0,
        OlderWhileEmpty = 1,
        MergeOlder = 2,
    };

    // The application's default settings (organisation and application names
    // of the application object, native format, user scope).
    explicit VersionedSettings(SoftwareVersion version, QObject *parent = nullptr);
    // The settings of the named organisation and application.
    VersionedSettings(const QString &organisation, const QString &application, SoftwareVersion version,
                      QObject *parent = nullptr);
    ~VersionedSettings() override;

    // The process-wide store, made on first use with the version that the
    // application object's version text names (zero, so unversioned, when it
    // names none). Never deleted.
    static VersionedSettings &instance();
    // Puts another store in the place of the process-wide one (tests point
    // it at a temporary folder); the caller keeps it alive while it is
    // installed. Null goes back to the process-wide store. Gives the store
    // installed before (null for the process-wide one).
    static VersionedSettings *setInstance(VersionedSettings *store);
    // Writes the pending changes of every store alive to disk; the
    // application object runs it as it is destroyed, after the settings
    // writer's thread has ended.
    static void syncAll();
    // Waits until the changes made so far have been written by the
    // settings writer (or were never handed to it).
    static void waitForWriter();

    SoftwareVersion version() const { return m_version; }
    // Empty while the version is zero.
    QString versionGroup() const { return m_versionGroup; }
    // The older version groups found at start-up, newest first.
    QStringList olderVersionGroups() const;

    // The key's value in the current version group; when it has none and
    // inherit is set, the newest older group's value, which is then copied
    // into the current group. The default when no group has one.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant(), bool inherit = true);
    void setValue(const QString &key, const QVariant &value);
    // From the current group and, with allVersions, from every older group.
    void remove(const QString &key, bool allVersions = false);
    void removeGroup(const QString &group, bool allVersions = false);

    // The stored list, completed (up to maximum items, without repeats) from
    // older groups when inherit is set. Nothing is written back.
    QList<QVariant> listValue(const QString &key, int maximum, bool inherit = true);
    // Most-recently-used update: the value moves or goes to the front, and a
    // full list loses its last item.
    void prependToList(const QString &key, const QVariant &value, int maximum);

    // Keys "group/name" of the group's children. Children taken from older
    // groups are copied into the current group.
    QStringList childKeys(const QString &group, ChildKeysMode mode);
    QStringList childKeys(const QString &group, bool inherit);
    // Children of a group at the top of the store, outside every version group.
    QStringList unversionedChildKeys(const QString &group);

    // The next start of this version begins with an empty store.
    void clearOnNextStartup();

    // Writes pending changes to disk now, on the calling thread, after a
    // write of the settings writer under way.
    void sync();
    QString fileName() const { return m_settings.fileName(); }

private:
    struct OlderGroup
    {
        QString group;
        bool inheritsOlder = true;
    };

    void start(SoftwareVersion version);
    // The changes of the underlying settings, each also handed to the
    // settings writer (handToWriter, which hands it the store's keys).
    void put(const QString &key, const QVariant &value);
    void drop(const QString &key);
    void dropChildren(const QString &group);
    void handToWriter();
    void findOlderVersions();
    void clearWhenAsked();
    QString composedKey(const QString &key) const;
    // Runs visit on the older groups, newest first, until it returns false or
    // a group that does not inherit has been visited.
    void walkOlderGroups(const std::function<bool(const QString &group)> &visit) const;

    QSettings m_settings;
    // Eats the settings' own write requests (see the class comment).
    std::unique_ptr<QObject> m_writeHold;
    SoftwareVersion m_version;
    QString m_versionGroup;
    std::map<SoftwareVersion, OlderGroup, std::greater<>> m_olderVersions;
};
