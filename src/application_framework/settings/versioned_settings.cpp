#include "application_framework/settings/versioned_settings.h"

#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// Qt's settings ask for their own write with an update request to
// themselves, which the event loop delivers on their thread.
class WriteHold : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::UpdateRequest; }
};

using SettingsKeys = std::map<QString, QVariant>;

// Writes the settings files that changed from a thread of its own, each at
// most once a second. It keeps a copy of each file's keys, taken whole from
// the store at every change (so that it holds what any settings object of
// this process put into the file too: Qt shares one view of a file between
// them), and writes the copy whole into a file beside the settings file,
// synced, which then takes the settings file's name. It never touches the
// stores' own settings objects, whose file lock Qt holds through a write and
// its sync: the stores' thread goes on reading and changing them meanwhile.
// Those objects keep every change in memory, and write the file once more
// themselves at the end (syncAll).
class SettingsWriter
{
public:
    static SettingsWriter &instance()
    {
        static auto *writer = new SettingsWriter;
        return *writer;
    }

    // snapshot gives every key of the file as the store now holds it, the
    // change included.
    void change(const QString &fileName, QSettings::Format format, const std::function<SettingsKeys()> &snapshot)
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        FileCopy &file = m_files[fileName];
        file.keys = snapshot();
        file.format = format;
        file.due = true;
        ++m_due;
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
                // A program that ends without the application object's end
                // still stops the thread before the libraries go.
                std::atexit([] { SettingsWriter::instance().stop(); });
            } catch (const std::system_error &failure) {
                // The changes stay with the stores, written at the end.
                logLine(LogLevel::Warning, "The settings are written only at the end: %s", failure.what());
                m_stopped = true;
                return;
            }
        }
        m_wake.notify_one();
    }

    void waitUntilWritten()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_stopped || (m_due == 0 && !m_writing); });
    }

    // A copy taken before the latest changes may be on its way to the file:
    // it lands before the stores write theirs.
    void waitWhileWriting()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [&] { return m_stopped || !m_writing; });
    }

    // What it had not written yet stays with the stores.
    void stop()
    {
        std::thread thread;
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
            thread = std::move(m_thread);
        }
        m_wake.notify_all();
        m_idle.notify_all();
        if (thread.joinable())
            thread.join();
    }

private:
    static constexpr std::chrono::milliseconds kInterval{1000};

    struct FileCopy
    {
        QSettings::Format format = QSettings::NativeFormat;
        SettingsKeys keys;
        bool due = false;
    };

    struct Due
    {
        QString fileName;
        QSettings::Format format;
        SettingsKeys keys;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopped || m_due > 0; });
            // Changes that come within a second of the last write wait for
            // the next one and go with it.
            m_wake.wait_until(lock, m_lastWrite + kInterval, [&] { return m_stopped; });
            if (m_stopped)
                break;
            std::vector<Due> due;
            for (auto &[fileName, file] : m_files) {
                if (!std::exchange(file.due, false))
                    continue;
                due.push_back({fileName, file.format, file.keys});
            }
            m_due = 0;
            m_writing = true;
            lock.unlock();
            for (const Due &file : due)
                write(file);
            lock.lock();
            m_writing = false;
            m_lastWrite = std::chrono::steady_clock::now();
            m_idle.notify_all();
        }
        m_idle.notify_all();
    }

    static void write(const Due &file)
    {
        // Qt's own writer makes the text (and replaces the file beside by a
        // synced one); only a whole file takes the settings file's name.
        const QString beside = file.fileName + QStringLiteral(".writing");
        {
            QSettings out(beside, file.format);
            out.clear();
            for (const auto &[key, value] : file.keys)
                out.setValue(key, value);
            out.sync();
            if (out.status() != QSettings::NoError) {
                logLine(LogLevel::Error, "The settings could not be written to %s", qPrintable(beside));
                return;
            }
        }
        if (::rename(QFile::encodeName(beside).constData(), QFile::encodeName(file.fileName).constData()) != 0) {
            logLine(LogLevel::Error, "The settings could not be written to %s: %s", qPrintable(file.fileName),
                    std::strerror(errno));
            return;
        }
        const QByteArray folder = QFile::encodeName(QFileInfo(file.fileName).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::map<QString, FileCopy> m_files;
    std::size_t m_due = 0;
    std::chrono::steady_clock::time_point m_lastWrite{};
    std::thread m_thread;
    bool m_writing = false;
    bool m_stopped = false;
};

// At the application object's end: the writer's thread goes first, then
// every store writes what is left, on this thread.
void writeAtTheEnd()
{
    SettingsWriter::instance().stop();
    VersionedSettings::syncAll();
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
    {
        const std::lock_guard lock(liveStoresMutex());
        liveStores().erase(this);
    }
    // Qt's settings object writes its file at its end as well.
    SettingsWriter::instance().waitWhileWriting();
}

void VersionedSettings::sync()
{
    // Qt's write keeps what the file holds, the keys of this process on top;
    // a copy the writer took earlier must not land after it and take back
    // what came since.
    SettingsWriter::instance().waitWhileWriting();
    m_settings.sync();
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

void VersionedSettings::waitForWriter()
{
    SettingsWriter::instance().waitUntilWritten();
}

void VersionedSettings::put(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    handToWriter();
}

void VersionedSettings::drop(const QString &key)
{
    m_settings.remove(key);
    handToWriter();
}

void VersionedSettings::dropChildren(const QString &group)
{
    m_settings.beginGroup(group);
    m_settings.remove(QString());
    m_settings.endGroup();
    handToWriter();
}

void VersionedSettings::handToWriter()
{
    // Without an application object Qt never wrote on its own either: the
    // changes wait for sync() or the store's end.
    if (!QCoreApplication::instance())
        return;
    SettingsWriter::instance().change(m_settings.fileName(), m_settings.format(), [this] {
        SettingsKeys keys;
        const QStringList all = m_settings.allKeys();
        for (const QString &name : all)
            keys.emplace(name, m_settings.value(name));
        return keys;
    });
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
            qAddPostRoutine(&writeAtTheEnd);
            return true;
        }();
        Q_UNUSED(routineAdded);
        const std::lock_guard lock(liveStoresMutex());
        liveStores().insert(this);
    }
    m_writeHold = std::make_unique<WriteHold>();
    m_settings.installEventFilter(m_writeHold.get());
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
    handToWriter();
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
            put(current, result);
            return false;
        });
    }
    return result.isNull() ? defaultValue : result;
}

void VersionedSettings::setValue(const QString &key, const QVariant &value)
{
    put(composedKey(key), value);
}

void VersionedSettings::remove(const QString &key, bool allVersions)
{
    drop(composedKey(key));
    if (!allVersions)
        return;
    for (const auto &[version, older] : m_olderVersions)
        drop(older.group + QLatin1Char('/') + key);
}

void VersionedSettings::removeGroup(const QString &group, bool allVersions)
{
    dropChildren(composedKey(group));
    if (!allVersions)
        return;
    for (const auto &[version, older] : m_olderVersions)
        dropChildren(older.group + QLatin1Char('/') + group);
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
    put(current, list);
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
            put(composedKey(key), value);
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
