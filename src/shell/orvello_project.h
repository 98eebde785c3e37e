#pragma once

#include "kiv/user.h"
#include "talvik_core/archive/archive_project.h"

#include <QByteArray>

#include <thread>

#include <utility>

class MessageHandler;

// The location document: a working folder under the application's local data
// folder holding the location database "archive.dreb", the imported-project
// store and the content cache, packed into the location file behind its
// identity header.
class OrvelloProject : public ArchiveProject
{
public:
    static constexpr int kCachedWorkingFolders = 6;

    // Who works in this location: set by its own login, or from its own user
    // table when it is activated, and gone with it. Opening or closing
    // another location never reaches it. Until then nobody has any rights.
    struct Session
    {
        qint32 userId = -1;
        int accessLevel = Kiv::noRightsLevel;
        // The account as the login read it: when the same open loads another
        // database of this location (the saved file instead of the work left),
        // an unchanged account needs no second login.
        QByteArray passwordHash;
    };

    explicit OrvelloProject(bool keepWorkingFolder);
    ~OrvelloProject() override;

    // Writable local data folder + "/locations/".
    static QString cacheRoot();

    QUuid uuid() const override;
    QString projectsFolder() const override;
    std::optional<QDateTime> folderTime(const QString &folder) const override;
    int prepareExisting(const QString &folder, QString &error) override;
    bool confirmBreakLock() override;
    // Recover or Discard, with the time of the last save and of the work.
    bool confirmRecover(const QString &path, const QDateTime &savedTime, const QDateTime &changedTime) override;
    void reportUnrecoverableWork(const QString &path, const QDateTime &changedTime,
                                 const QStringList &problems) override;
    // Open as Saved or Cancel (the default: nothing moves), naming the file,
    // the cause and where the working copy is set aside.
    bool confirmSetAside(const QString &path, const QString &folder, const QString &cause,
                         const QString &setAsideFolder) override;
    // Remove, Open as Copy (asking where to save the new location) or
    // Cancel (the default: it stays).
    OlderCopyChoice chooseOlderCopy(const QString &path, const QString &folder, const QDateTime &changedTime,
                                    QString &copyPath) override;
    bool writeFolderContents(QFileDevice *device, const QString &folder) override;
    void reportOlderCopyFailed(const QString &folder, const QString &copyPath, const QString &error) override;
    // The manifest that every save of the location database leaves in it.
    QString contentsManifest() const override;
    bool writeHeader(QIODevice *device) override;
    int readHeader(QIODevice *device, QString &error) override;
    bool writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress) override;
    // Holds the database's autosaves.
    void holdWhilePacking(bool held) override;
    // Lets the windows paint and the overlays' Cancel take its click.
    void whileUnpacking() override;
    // The removals of an earlier open's database and of the imported
    // projects' trees are waited for beside this thread, then the working
    // folder closed.
    void close() override;

    // Save as: the imported-project store and the content cache go with the
    // location into its new working folder, replacing what was there; the
    // copy runs beside the calling thread, which turns through the source's
    // whileUnpacking until it ends.
    void copyCachedFolders(ArchiveProject &source);
    // Re-roots the resource index on this working folder and writes the
    // database; false after telling the handler why.
    bool saveDatabase(MessageHandler &handler);

    const Session &session() const { return m_session; }
    // The level the location's session has now: what its own user table
    // says of the logged-in account (a change to it counts at once; an
    // account gone gives no rights), the session's own level in a location
    // opened without users.
    int accessLevel() const;
    void setSession(Session session) { m_session = std::move(session); }

private:
    Session m_session;
    // Removes the database of an earlier open, set aside by prepareExisting.
    std::thread m_asideRemoval;
};
