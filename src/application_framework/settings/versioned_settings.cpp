#include "application_framework/settings/versioned_settings.h"

#include "talvik_core/core/log.h"

#include <QCoreApplication>

#include <atomic>
#include <mutex>
#include <set>

namespace {

const QString kClearSettingsOnStartup = QStringLiteral("ClearSettingsOnStartup");
const QString kInheritsOlderVersions = QStringLiteral("InheritsOlderVersions");

std::atomic<VersionedSettings *> replacementStore{nullptr};

// Every store alive, for the last write at the application's end. Leaked, so
// that stores destroyed at exit still find it.
std::set<VersionedSettings *> &liveStores()
{
    static auto *stores = new std::set<VersionedSettings *>;
    return *stores;
}

std::mutex &liveStoresMutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

} // namespace

VersionedSettings::VersionedSettings(SoftwareVersion version, QObject *parent) : QObject(parent)
{
    start(version);
}

VersionedSettings::VersionedSettings(const QString &organisation, const QString &application, SoftwareVersion version,
                                     QObject *parent)
    : QObject(parent), m_settings(organisation, application)
{
    start(version);
}

VersionedSettings::~VersionedSettings()
{
    const std::lock_guard lock(liveStoresMutex());
    liveStores().erase(this);
}

VersionedSettings &VersionedSettings::instance()
{
    if (VersionedSettings *replacement = replacementStore.load(std::memory_order_acquire))
        return *replacement;
    static VersionedSettings *const store =
        new VersionedSettings(SoftwareVersion::fromString(QCoreApplication::applicationVersion()));
    return *store;
}

void VersionedSettings::syncAll()
{
    const std::lock_guard lock(liveStoresMutex());
    for (VersionedSettings *store : liveStores()) {
        store->sync();
        if (store->m_settings.status() != QSettings::NoError)
            logLine(LogLevel::Error, "The settings could not be written to %s", qPrintable(store->fileName()));
    }
}

VersionedSettings *VersionedSettings::setInstance(VersionedSettings *store)
{
    return replacementStore.exchange(store, std::memory_order_acq_rel);
}

QStringList VersionedSettings::olderVersionGroups() const
{
    QStringList groups;
    for (const auto &[version, older] : m_olderVersions)
        groups.append(older.group);
    return groups;
}

void VersionedSettings::start(SoftwareVersion version)
{
    {
        // Qt writes changes from the event loop only: what the windows store
        // while they close after the loop has ended (their places, a
        // preference set just before Quit) would never reach the file. The
        // application object writes every store out as it goes, after the
        // windows.
        static const bool routineAdded = [] {
            qAddPostRoutine(&VersionedSettings::syncAll);
            return true;
        }();
        Q_UNUSED(routineAdded);
        const std::lock_guard lock(liveStoresMutex());
        liveStores().insert(this);
    }
    m_version = version;
    if (!m_version.isNull())
        m_versionGroup = SoftwareVersion::toString(m_version, true);
    findOlderVersions();
    clearWhenAsked();
}

void VersionedSettings::findOlderVersions()
{
    m_olderVersions.clear();
    if (m_version.isNull())
        return;
    const QStringList groups = m_settings.childGroups();
    for (const QString &name : groups) {
        const SoftwareVersion found = SoftwareVersion::fromString(name);
        if (found.isNull() || !(found < m_version))
            continue;
        // A group named in another form than the version's own text ("2.16",
        // "2.16.4 RC1") counts as older but is read under the canonical text,
        // which is where this store and its predecessors write.
        const QVariant inherits = m_settings.value(name + QLatin1Char('/') + kInheritsOlderVersions);
        m_olderVersions.emplace(
            found, OlderGroup{SoftwareVersion::toString(found, true), inherits.isNull() || inherits.toBool()});
    }
}

void VersionedSettings::clearWhenAsked()
{
    const QVariant clear = m_settings.value(composedKey(kClearSettingsOnStartup));
    if (clear.isNull() || !clear.toBool())
        return;
    // QSettings::clear empties the whole store whatever group is open: a
    // version asking for a clean start gives up every version's settings.
    m_settings.clear();
    setValue(kClearSettingsOnStartup, false);
    setValue(kInheritsOlderVersions, false);
}

QString VersionedSettings::composedKey(const QString &key) const
{
    if (m_versionGroup.isEmpty())
        return key;
    return m_versionGroup + QLatin1Char('/') + key;
}

void VersionedSettings::walkOlderGroups(const std::function<bool(const QString &group)> &visit) const
{
    for (const auto &[version, older] : m_olderVersions) {
        if (!visit(older.group) || !older.inheritsOlder)
            return;
    }
}

QVariant VersionedSettings::value(const QString &key, const QVariant &defaultValue, bool inherit)
{
    const QString current = composedKey(key);
    QVariant result = m_settings.value(current);
    if (result.isNull() && inherit) {
        walkOlderGroups([&](const QString &group) {
            result = m_settings.value(group + QLatin1Char('/') + key);
            if (result.isNull())
                return true;
            m_settings.setValue(current, result);
            return false;
        });
    }
    return result.isNull() ? defaultValue : result;
}

void VersionedSettings::setValue(const QString &key, const QVariant &value)
{
    m_settings.setValue(composedKey(key), value);
}

void VersionedSettings::remove(const QString &key, bool allVersions)
{
    m_settings.remove(composedKey(key));
    if (!allVersions)
        return;
    for (const auto &[version, older] : m_olderVersions)
        m_settings.remove(older.group + QLatin1Char('/') + key);
}

void VersionedSettings::removeGroup(const QString &group, bool allVersions)
{
    m_settings.beginGroup(composedKey(group));
    m_settings.remove(QString());
    m_settings.endGroup();
    if (!allVersions)
        return;
    for (const auto &[version, older] : m_olderVersions) {
        m_settings.beginGroup(older.group + QLatin1Char('/') + group);
        m_settings.remove(QString());
        m_settings.endGroup();
    }
}

QList<QVariant> VersionedSettings::listValue(const QString &key, int maximum, bool inherit)
{
    QList<QVariant> list = m_settings.value(composedKey(key)).toList();
    if (!inherit || list.size() >= maximum)
        return list;
    walkOlderGroups([&](const QString &group) {
        const QList<QVariant> older = m_settings.value(group + QLatin1Char('/') + key).toList();
        for (const QVariant &item : older) {
            if (list.size() >= maximum)
                return false;
            if (!list.contains(item))
                list.append(item);
        }
        return list.size() < maximum;
    });
    return list;
}

void VersionedSettings::prependToList(const QString &key, const QVariant &value, int maximum)
{
    const QString current = composedKey(key);
    QList<QVariant> list = m_settings.value(current).toList();
    const qsizetype found = list.indexOf(value);
    if (found >= 0)
        list.removeAt(found);
    else if (!list.isEmpty() && list.size() >= maximum)
        list.removeLast();
    list.prepend(value);
    m_settings.setValue(current, list);
}

QStringList VersionedSettings::childKeys(const QString &group, ChildKeysMode mode)
{
    QStringList result;
    m_settings.beginGroup(composedKey(group));
    QStringList names = m_settings.childKeys();
    m_settings.endGroup();
    for (const QString &name : names)
        result.append(group + QLatin1Char('/') + name);

    if (mode == ChildKeysMode::CurrentOnly || (mode == ChildKeysMode::OlderWhileEmpty && !result.isEmpty()))
        return result;
    walkOlderGroups([&](const QString &olderGroup) {
        const QString olderPath = olderGroup + QLatin1Char('/') + group;
        m_settings.beginGroup(olderPath);
        const QStringList olderNames = m_settings.childKeys();
        m_settings.endGroup();
        for (const QString &name : olderNames) {
            if (names.contains(name))
                continue;
            const QVariant value = m_settings.value(olderPath + QLatin1Char('/') + name);
            if (value.isNull())
                continue;
            const QString key = group + QLatin1Char('/') + name;
            m_settings.setValue(composedKey(key), value);
            result.append(key);
            names.append(name);
        }
        return !(mode == ChildKeysMode::OlderWhileEmpty && !result.isEmpty());
    });
    return result;
}

QStringList VersionedSettings::childKeys(const QString &group, bool inherit)
{
    return childKeys(group, inherit ? ChildKeysMode::MergeOlder : ChildKeysMode::CurrentOnly);
}

QStringList VersionedSettings::unversionedChildKeys(const QString &group)
{
    m_settings.beginGroup(group);
    const QStringList names = m_settings.childKeys();
    m_settings.endGroup();
    QStringList result;
    for (const QString &name : names)
        result.append(group + QLatin1Char('/') + name);
    return result;
}

void VersionedSettings::clearOnNextStartup()
{
    setValue(kClearSettingsOnStartup, true);
}
