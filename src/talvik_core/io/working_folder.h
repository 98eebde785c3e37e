#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QFileDevice;
class QIODevice;
class QLockFile;
class ProgressTracker;

namespace StagedWrite {
class StagedFile;
}

// A document is one packed file, but all editing happens in an expanded copy:
// the working folder. It lives in the document class's projects folder, is
// named from the document's UUID and file path, and is guarded against other
// running instances by the lock file ".lock" inside it. Saving packs it back
// through a save file, so the previous file is replaced only by a complete
// one.
//
// The document classes fill in what is theirs through the virtual hooks:
// where working folders live (projectsFolder), the identity header in front
// of the packed data (writeHeader, readHeader), what to pack (writeContents)
// and how to ask the user about a lock held elsewhere (confirmBreakLock) or
// about work that an instance which ended without closing the document left
// in its working folder (confirmRecover).
//
// The folder has the name that the next open of the document's file looks
// for from the save that gave the document that file on: while it stays
// open under the name it was made with, that name is a link to it, and the
// folder takes the name itself at the close.
//
// Whether a working folder holds such work is known, not guessed: the open
// that made the folder records that it completed (the record file, written
// and flushed after the unpack), the document's own saves into the folder
// record what they left (contentsManifest), and a save of the packed file
// records which of those saves the file holds. Only a save that completed
// after a completed open, that the file does not hold, and whose files are
// all still as it left them, is work.
//
// Failures are reported by results and lastError(); nothing is thrown. The
// calls come from one thread at a time. On the window's thread none waits
// for the disk itself: the flushes, the lock's file and the removals of
// trees run on a thread beside it, one at a time, while it calls
// whileUnpacking (folderTime and prepareExisting are called there); a call
// from a thread beside the window does them itself. Exclusion between
// instances rests on the lock file alone.
class WorkingFolder
{
    Q_DECLARE_TR_FUNCTIONS(WorkingFolder)

public:
    enum OpenResult : int {
        Opened = 0,
        OpenFailed = 1,
        // The working folder is locked by another instance and the user
        // declined to break the lock.
        OpenDeclined = 2,
    };

    static constexpr char kLockFileName[] = ".lock";
    // The record that the open which made the folder completed; see above.
    static constexpr char kRecordFileName[] = ".opened";
    // Names in the working folder that belong to it, not to the document:
    // an unpack never writes them and a packer given them never packs them.
    static QStringList reservedNames();
    // How long creating a working folder waits for its lock. Its only rival
    // is normally another instance's clean-up, which holds a lock for
    // moments; anything longer is a live instance that will not let go.
    static constexpr std::chrono::milliseconds kDefaultLockWait{5000};
    // How long an open waits for the lock of an existing folder that a live
    // process holds before it asks about another instance: a clean-up holds
    // each folder's lock only while it looks at or removes that folder.
    static constexpr std::chrono::milliseconds kTrialLockWait{1000};

    // keepOnClose 0: the working folder is deleted with the document.
    // keepCount: how many dated working folders the clean-up leaves.
    WorkingFolder(int keepOnClose, int keepCount);
    // Releases the lock; moves the working folder to the name for a changed
    // project path, or deletes it unless it is to be kept (see close).
    virtual ~WorkingFolder();
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // Records a new file path for the document; the working folder takes the
    // matching name when the document is destroyed. (A save to the path has
    // given it that name already, as a link to it: see save.)
    virtual void setProjectPath(const QString &path);

    // --- Hooks -----------------------------------------------------------
    virtual QUuid uuid() const = 0;
    // The folder that holds working folders; empty means none.
    virtual QString projectsFolder() const = 0;
    // When that working folder was last used, for the clean-up of folders
    // that hold nothing their file lacks; a null time when it holds no
    // database (it goes first), nothing when its age could not be read (it
    // stays).
    virtual std::optional<QDateTime> folderTime(const QString &folder) const;
    // Tidies a working folder that is about to be reused; a non-zero result
    // aborts the open with that code.
    virtual int prepareExisting(const QString &folder, QString &error);
    // Whether a lock held by another instance may be broken.
    virtual bool confirmBreakLock();
    // Whether to open the working folder of the file at path as an instance
    // that ended without closing it left it: a save at changedTime that the
    // file (last written at savedTime) does not hold, still whole. True keeps
    // that work; false (the default) expands the file over it.
    virtual bool confirmRecover(const QString &path, const QDateTime &savedTime, const QDateTime &changedTime);
    // Whether to open the file at path as it was last saved while its
    // working folder cannot be read (cause, the system's text): true sets
    // the folder aside whole under a name of its own (setAsideFolder, in
    // the same projects folder), where a later open of the file finds it
    // once it reads; false (the default) leaves everything as it is.
    virtual bool confirmSetAside(const QString &path, const QString &folder, const QString &cause,
                                 const QString &setAsideFolder);
    // What becomes of a folder set aside for the file at path before the
    // file's last save: it holds work saved at changedTime that is older
    // than the file, never recovered over it. Keep (the default) leaves it
    // where it is (folder); OpenAsCopy packs it into a location file of its
    // own at copyPath (set by the hook, never the file at path), which the
    // caller opens after this open (olderCopyOpened).
    enum class OlderCopyChoice { Keep, Remove, OpenAsCopy };
    virtual OlderCopyChoice chooseOlderCopy(const QString &path, const QString &folder, const QDateTime &changedTime,
                                            QString &copyPath);
    // Packs the document's contents as the working folder folder holds
    // them into the device, as writeContents does for its own folder; the
    // default packs nothing and fails.
    virtual bool writeFolderContents(QFileDevice *device, const QString &folder);
    // Tells the user that the older copy in folder could not be written to
    // copyPath (error); it stays where it is.
    virtual void reportOlderCopyFailed(const QString &folder, const QString &copyPath, const QString &error);
    // Tells the user that work saved at changedTime (null when not known)
    // cannot be recovered, and why; the file is then expanded over it.
    virtual void reportUnrecoverableWork(const QString &path, const QDateTime &changedTime,
                                         const QStringList &problems);
    // The manifest (a FolderManifest, relative to the working folder) that
    // each save of the document's contents into the folder leaves beside
    // what it wrote; empty (the default): the document keeps none, and no
    // work is ever recovered.
    virtual QString contentsManifest() const;
    // Writes what precedes the packed data.
    virtual bool writeHeader(QIODevice *device);
    // Reads it back and takes the document's identity from it; negative when
    // the file is not valid (error set).
    virtual int readHeader(QIODevice *device, QString &error);
    // Called on the opening thread every few milliseconds while the file is
    // unpacked beside it (see expand), and by the opener at the other points
    // of an open where it holds no lock, and while an open, a close or a
    // save packs or waits beside it for the disk; an application lets its
    // windows paint here. The default does nothing.
    virtual void whileUnpacking();
    // Upgrades a freshly expanded folder.
    virtual bool afterExpand(const QString &folder);
    // Packs the working folder into the device; any failure must give false,
    // so that the save is abandoned. A save calls it, and writeHeader, on a
    // thread beside the saving one, with a tracker of that thread whose
    // cancel is the saving one's.
    virtual bool writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress);
    // Called by a save on the saving thread before the contents are packed
    // (true) and once the file is in place or the save failed (false): a
    // document whose own saves into the folder run on that thread keeps
    // them out of the folder meanwhile. The default does nothing.
    virtual void holdWhilePacking(bool held);

    // --- Operations ------------------------------------------------------
    // What the destruction does to the working folder, done now: its
    // record's flush, its rename or the removal of its tree wait for the
    // disk on a thread beside this one, in that order, while this one calls
    // whileUnpacking. The destruction then leaves it alone.
    virtual void close();
    // A fresh, locked working folder for a new document.
    bool createForProject(const QUuid &uuid, const QString &projectPath);
    // Expands the packed file into its working folder, reusing an existing
    // one, and locks it. An OpenResult, or the non-zero code of
    // prepareExisting. When the folder holds work that an ended instance
    // saved there, it is left as it is and hasLeftWork() tells: the caller
    // loads it, asks (askAboutLeftWork) and keeps it (keepLeftWork) or
    // expands the file over it (discardLeftWork). Until then the folder is
    // not this document's, and destroying the document leaves it as it was.
    int open(const QString &path, ProgressTracker *progress);
    bool hasLeftWork() const { return m_leftWork.has_value(); }
    // Whether the last open failed because the folder could not be read
    // (lastError says why) and the user kept it as it is rather than open
    // the file as saved (confirmSetAside).
    bool leftWorkKept() const { return m_leftWorkKept; }
    // Whether it was the user's answer to confirmSetAside that kept it:
    // nothing more is to be said.
    bool setAsideDeclined() const { return m_setAsideDeclined; }
    // The work left in the folder (hasLeftWork) was checked, but the load
    // could not read it (cause): the user chooses, as at the open, between
    // keeping it as it is (nullopt, leftWorkKept, the lock released) and
    // the file as saved with the folder set aside (an OpenResult).
    std::optional<int> setAsideUnreadableWork(const QString &cause, ProgressTracker *progress);
    // Where the last open set the unreadable folder aside; empty when it
    // did not.
    const QString &setAsideFolder() const { return m_setAsideFolder; }
    // The location file that the last open wrote from an older copy at the
    // user's choice (OpenAsCopy), for the caller to open next; empty when
    // none.
    const QString &olderCopyOpened() const { return m_olderCopyOpened; }
    // Whether the last open broke a lock that a live instance held.
    bool brokeLiveLock() const { return m_brokeLiveLock; }
    // Whether the last open failed at the folder's lock (lastError says
    // why), leaving the folder as it was.
    bool lockNotTaken() const { return m_lockNotTaken; }
    // confirmRecover with the file's and the work's times.
    bool askAboutLeftWork();
    void keepLeftWork();
    // An OpenResult, or the code of prepareExisting; on failure the lock is
    // released.
    int discardLeftWork(ProgressTracker *progress);
    // Whether the last open kept work that the file does not hold: the
    // document has changes to save.
    bool openedRecoveredWork() const { return m_recoveredWork; }
    // Writes header and packed contents to path through a save file: the
    // file at path is replaced only when everything was written. A save of
    // the document's own file records which save of the contents the file
    // holds as one step with the file's rename (see FolderRecord), and gives
    // the folder the name that the next open of the path looks for.
    bool save(const QString &path, ProgressTracker *progress);

    const QString &lastError() const { return m_lastError; }
    const QString &projectPath() const { return m_projectPath; }
    const QString &workingFolder() const { return m_workingFolder; }
    const QString &renameTarget() const { return m_renameTarget; }
    int keepCount() const { return m_keepCount; }
    int keepOnClose() const { return m_keepOnClose; }
    bool isLocked() const;

    void setLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

    // "{uuid}-<md5 hex of the path>", or "{uuid}" for a document without a
    // path.
    static QString folderName(const QString &projectPath, const QUuid &uuid);

protected:
    // The projects folder ending in '/', or empty.
    QString projectsBase() const;
    // Deletes old working folders that no instance holds and that are proven
    // to hold nothing their file lacks (folderHolds), leaving room for
    // keepCount - 1 dated ones beside the one about to be made; folders with
    // work, or whose state cannot be read, are never counted or removed.
    void cleanUp(const QString &base);
    bool createAndLock(const QString &folder);
    // 0 when the existing folder's lock was taken, possibly after breaking
    // it; an OpenResult otherwise. leftByEndedProcess tells whether the lock
    // was taken from an instance that no longer runs.
    int takeOver(const QString &folder, bool *leftByEndedProcess = nullptr);
    // Unpacks the file (open past its header) into the folder, then calls
    // afterExpand. The unpack runs on a thread of its own while the calling
    // thread reports its progress and calls whileUnpacking; it stops at the
    // progress tracker's cancel.
    bool expand(QFile &file, const QString &folder, ProgressTracker *progress);
    void setLastError(const QString &error) { m_lastError = error; }
    void releaseLock();
    // Runs work, which waits for the disk, on a thread beside this one
    // while this one calls whileUnpacking; what it throws is thrown here.
    void waitForDisk(const std::function<void()> &work);

private:
    // close, on the thread that calls it.
    void closeHere();
    // createAndLock, on the thread that calls it.
    bool createAndLockHere(const QString &folder);
    // Breaks the lock of the folder that the live process pid (application)
    // holds, as the user agreed, and takes it: an OpenResult.
    int breakLock(const QString &folder, qint64 pid, const QString &application);
    struct LeftWork
    {
        QDateTime changedTime;
        // Empty when the folder is as the save left it.
        QStringList problems;
        // The errno when a file of the folder could not be read: the check
        // did not complete and says nothing of the work.
        int unreadable = 0;
    };
    // What an ended instance saved in the folder, if anything. The check
    // runs on a thread of its own while the calling thread reports its
    // progress and calls whileUnpacking; when the progress tracker's cancel
    // came meanwhile, the caller stops.
    std::optional<LeftWork> examineLeftWork(const QString &path, const QString &folder, ProgressTracker *progress);
    // The check itself, on the thread that calls it.
    std::optional<LeftWork> examineLeftWorkHere(const QString &path, const QString &folder) const;
    // Writes header and the contents of folder to copyPath through a save
    // file; false with lastError set when it could not.
    bool writeCopy(const QString &folder, const QString &copyPath);
    // save, below its guard against want of memory.
    bool saveTo(const QString &path, ProgressTracker *progress);
    // The file's packing and commit, on the thread that calls it: false
    // with lastError set when the file could not be written.
    bool packAndCommit(const QString &path, ProgressTracker *progress, bool ownFile, const QByteArray &held);
    // The end of a save whose file is packed: the folder's record, its name
    // and the file's commit, each waiting for the disk; on the thread that
    // calls it. held: the identity of the contents packed.
    bool commitSaved(StagedWrite::StagedFile &file, const QString &path, bool ownFile, const QByteArray &held);
    // open, below its resets, in the projects folder base.
    int openFrom(const QString &path, const QString &base, ProgressTracker *progress);
    // Opens the file at path and reads its header: an OpenResult.
    int openFile(QFile &file, const QString &path);
    // Expands the file (open, past its header) into the folder, locked, and
    // records that the open completed.
    int expandInto(QFile &file, const QString &folder, ProgressTracker *progress);
    // The same over a folder that holds an earlier open's contents.
    int expandOver(QFile &file, const QString &folder, ProgressTracker *progress);
    // The identity of the manifest of the contents' last save, empty when
    // there is none.
    QByteArray savedContents() const;
    // Gives the folder, while it stays open under its own name, the name
    // that the next open of path looks for; true when that name was made
    // now. The folder takes it at the close when the document's path is
    // set to path (the rename target).
    bool takeNameFor(const QString &path);
    // A folder of this document's UUID without a path in its name that
    // holds whole work which the file at path does not: left as it is, to
    // be offered (hasLeftWork), and named after the path at the close.
    // stopped: the progress tracker's cancel came during the check.
    bool offerUnnamedFolder(const QString &path, const QString &base, const QString &named, ProgressTracker *progress,
                            bool &stopped);
    // What a folder no instance holds has, by its record and the manifest
    // of its last save: nothing its file lacks, work, or unknown (a record
    // or manifest that cannot be read or is damaged).
    enum class FolderHolds { NoWork, Work, Unknown };
    FolderHolds folderHolds(const QString &folder) const;
    // The folder could not be read (cause): asks, and either keeps it as it
    // is (OpenFailed, leftWorkKept) or sets it aside and expands the file
    // into a new folder at named.
    int keepOrSetAside(QFile &file, const QString &folder, const QString &named, const QString &cause,
                       ProgressTracker *progress);
    // Moves the locked folder to a name of its own beside it; true when it
    // is there and the move flushed.
    bool setAside(const QString &folder, const QString &target);
    // A folder set aside for the name that now reads and holds whole work,
    // the latest first; empty when there is none.
    // stopped: the progress tracker's cancel came during a check.
    QString restorableSetAside(const QString &path, const QString &named, ProgressTracker *progress, bool &stopped);
    // The open of path stops at the user's cancel during a check of a
    // folder, which stays as it was: OpenFailed.
    int checkCancelled(const QString &path);
    // The name of the working folder of the file at path: by its real path,
    // so that the file reached through a link to it or to a folder above it
    // finds the same folder.
    QString namedFolder(const QString &base, const QString &path) const;

    QString m_lastError;
    int m_keepCount;
    int m_keepOnClose;
    QString m_projectPath;
    QString m_workingFolder;
    QString m_renameTarget;
    // The name a save gave the folder as a link to it (see takeNameFor).
    QString m_nameLink;
    std::unique_ptr<QLockFile> m_lock;
    std::chrono::milliseconds m_lockWait = kDefaultLockWait;
    bool m_recoveredWork = false;
    bool m_leftWorkKept = false;
    bool m_brokeLiveLock = false;
    bool m_lockNotTaken = false;
    bool m_setAsideDeclined = false;
    QString m_setAsideFolder;
    QString m_olderCopyOpened;
    std::optional<LeftWork> m_leftWork;
    // The folder holds this document: its record goes when it is closed.
    bool m_holdsDocument = false;
};
