#pragma once

#include <QDateTime>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>

// Posted to the application object when watched project files were saved
// again; carries their paths as the loads were given them.
class ForvaneProjectChangeEvent : public QEvent
{
public:
    explicit ForvaneProjectChangeEvent(QStringList paths) : QEvent(type()), m_paths(std::move(paths)) {}

    // Registered once, on first use.
    static QEvent::Type type();

    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
};

// Follows the project files of the loaded projects and tells the application
// when one of them gets a later modification time. It watches each file's
// folder, which sees saves that replace the file under a new inode, and the
// file itself, because on Linux a folder watch misses a rewrite in place.
class ForvaneProjectWatcher : public QObject
{
    Q_OBJECT

public:
    struct WatchedFile
    {
        QString path;
        QDateTime modified;
    };

    ForvaneProjectWatcher();
    ~ForvaneProjectWatcher() override;

    // Connects the file-system watcher; until then changes post nothing.
    void start();
    bool isStarted() const { return m_started; }

    // An id already watched keeps its first record.
    void addProject(qint32 databaseId, const QString &projectFilePath);
    void removeProject(qint32 databaseId);

    // Compares every watched file in the folder with its recorded time and
    // posts one event naming those that got later.
    void onDirectoryChanged(const QString &folder);
    void onFileChanged(const QString &path);

    // The receiver of the change events; the application object unless a
    // test gives another (null: the application object).
    void setEventReceiver(QObject *receiver) { m_receiver = receiver; }

    const std::map<QString, int> &folderCounts() const { return m_folderCounts; }
    const std::map<qint32, WatchedFile> &watchedFiles() const { return m_files; }
    QStringList watchedPaths() const;

private:
    void watchFile(const QString &path);

    QFileSystemWatcher m_watcher;
    std::map<QString, int> m_folderCounts;
    std::map<qint32, WatchedFile> m_files;
    QObject *m_receiver = nullptr;
    bool m_started = false;
};
