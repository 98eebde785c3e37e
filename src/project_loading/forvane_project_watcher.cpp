/*
 * Turns raw file-system signals into one posted event that names the project files whose
 * modification time moved forward. Both signals end in onDirectoryChanged, which compares each
 * file with the time recorded by addProject. Projects in one folder share its watch through a
 * count, while a file's own watch lasts until no other record names that file. Nothing is compared
 * on a signal until start has made the connections.
 */
#include "project_loading/forvane_project_watcher.h"

#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QFileInfo>

QEvent::Type ForvaneProjectChangeEvent::type()
{
    // registerEventType hands out a new number on each call, so the static keeps one number that
    // receivers can compare with.
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

ForvaneProjectWatcher::ForvaneProjectWatcher() = default;
ForvaneProjectWatcher::~ForvaneProjectWatcher() = default;

void ForvaneProjectWatcher::start()
{
    // A second pair of connections would run the handlers twice for each signal.
    if (m_started)
        return;
    m_started = true;
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ForvaneProjectWatcher::onDirectoryChanged);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ForvaneProjectWatcher::onFileChanged);
}

void ForvaneProjectWatcher::addProject(qint32 databaseId, const QString &projectFilePath)
{
    const QFileInfo info(projectFilePath);
    const QString folder = info.absolutePath();
    int &count = m_folderCounts[folder];
    // The first project in a folder takes the count from 0 to 1 and adds the watch; a second one
    // there only makes it 2.
    if (count == 0 && !m_watcher.addPath(folder))
        logString(LogLevel::Warning, QStringLiteral("Cannot watch the folder %1 for project changes").arg(folder));
    ++count;
    if (m_files.count(databaseId) != 0)
        return;
    m_files.emplace(databaseId, WatchedFile{projectFilePath, info.lastModified()});
    watchFile(info.absoluteFilePath());
}

void ForvaneProjectWatcher::removeProject(qint32 databaseId)
{
    const auto file = m_files.find(databaseId);
    if (file == m_files.end())
        return;
    const QFileInfo info(file->second.path);
    const auto folder = m_folderCounts.find(info.absolutePath());
    if (folder != m_folderCounts.end() && --folder->second <= 0) {
        m_watcher.removePath(folder->first);
        m_folderCounts.erase(folder);
    }
    const QString absolute = info.absoluteFilePath();
    m_files.erase(file);
    // Two loads may name the same file; the watch goes with the last of them.
    for (const auto &[id, other] : m_files) {
        // Records keep paths as they were given, so both sides are made absolute before they are
        // compared.
        if (QFileInfo(other.path).absoluteFilePath() == absolute)
            return;
    }
    m_watcher.removePath(absolute);
}

void ForvaneProjectWatcher::onDirectoryChanged(const QString &folder)
{
    QStringList changed;
    for (auto &[id, file] : m_files) {
        const QFileInfo info(file.path);
        if (info.absolutePath() != folder || !info.exists())
            continue;
        // A save that renames a new file over the old one ends the watch on
        // the old file; the folder change is where it is taken up again.
        watchFile(info.absoluteFilePath());
        const QDateTime modified = info.lastModified();
        // One save can raise both the folder and the file signal. The first stores the new time,
        // so the second finds it equal and posts nothing.
        if (modified > file.modified) {
            file.modified = modified;
            changed.append(file.path);
        }
    }
    if (changed.isEmpty())
        return;
    QObject *receiver = m_receiver ? m_receiver : QCoreApplication::instance();
    if (receiver)
        QCoreApplication::postEvent(receiver, new ForvaneProjectChangeEvent(changed));
}

void ForvaneProjectWatcher::onFileChanged(const QString &path)
{
    onDirectoryChanged(QFileInfo(path).absolutePath());
}

QStringList ForvaneProjectWatcher::watchedPaths() const
{
    return m_watcher.directories() + m_watcher.files();
}

void ForvaneProjectWatcher::watchFile(const QString &absolutePath)
{
    // After a replacing save the watcher has dropped the path from files(), which is what lets it
    // be added again here.
    if (!m_watcher.files().contains(absolutePath) && QFileInfo::exists(absolutePath))
        m_watcher.addPath(absolutePath);
}
