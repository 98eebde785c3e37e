#pragma once

#include "talvik_core/archive/array_change_set.h"
#include "talvik_core/archive/database_array.h"
#include "talvik_core/archive/database_edit_listener.h"
#include "talvik_core/archive/database_format.h"
#include "talvik_core/archive/database_lock.h"
#include "talvik_core/archive/database_thread_storage.h"
#include "talvik_core/archive/pending_edits.h"
#include "talvik_core/archive/undo_data.h"
#include "talvik_core/io/folder_manifest.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Archive {

class ArrayHandle;
struct LoadRequest;
namespace DatabaseDisk {
class FolderSave;
}

// One typed object database: numbered arrays of records, changed only
// through per-thread edit transactions that a commit applies whole or not at
// all, with change notification to the arrays' transponders.
//
// Locks: the edit lock (record operations, the check-and-apply of a commit),
// the state lock (commits, saves), the object lock (reads of committed slots
// and of a thread's own view, the apply step) and the transponder lock
// (delivery of change notifications; its owner is the thread that may not
// edit meanwhile). Edit comes before state, state before either of the other
// two, and the object lock may be taken under the transponder lock (a
// listener reading) but never the other way round.
class Database : public QObject
{
    Q_OBJECT

public:
    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    // Creates the arrays of the schema (up to its end entry) and takes the
    // format's settings; called once by the registry.
    void setUp(const DatabaseFormat &format, const ArraySchema *schema, uint32_t id);
    // Empties the arrays under all four locks and leaves the database unusable
    // (code 3 from every operation). The array objects themselves live on
    // until the database is deleted, so a thread that still holds the
    // database after it left the registry never touches freed memory.
    void tearDown();
    bool isSetUp() const { return m_setUp.load(std::memory_order_acquire); }

    uint32_t id() const { return m_id; }
    const QString &name() const { return m_name; }

    // The array of that id; code 8 when the schema has none, code 3 after
    // the database was torn down.
    Array &array(uint32_t arrayId) const;
    Array *findArray(uint32_t arrayId) const;
    // Array ids in schema order: loads, saves, commits and notifications
    // visit the arrays in this order.
    const std::vector<uint32_t> &arrayList() const { return m_arrayList; }

    // Format settings; the file half of the database changes some of them.
    bool isSingleFile() const { return m_singleFile; }
    void setSingleFile(bool singleFile) { m_singleFile = singleFile; }
    bool isBinary() const { return m_binary; }
    void setBinary(bool binary) { m_binary = binary; }
    const QString &binaryExtension() const { return m_binaryExtension; }
    const QString &textExtension() const { return m_textExtension; }
    const QString &headerFileName() const { return m_headerFileName; }
    // The file in which a save in the folder form records what it left;
    // empty: none is written.
    const QString &manifestFileName() const { return m_manifestFileName; }
    // The digests of the files the last manifest named, so that the next
    // save reads again only the files it wrote (saves hold the state lock).
    FolderManifest::DigestCache &manifestDigests() { return m_manifestDigests; }
    uint16_t formatVersion() const { return m_formatVersion; }
    void setFormatVersion(uint16_t version) { m_formatVersion = version; }
    int32_t autoSaveDelay() const { return m_autoSaveDelay; }
    int32_t autoSaveMaxDelay() const { return m_autoSaveMaxDelay; }
    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    const QByteArray &headerData() const { return m_headerData; }
    void setHeaderData(const QByteArray &data) { m_headerData = data; }
    QUuid uuid() const;
    QUuid saveUuid() const;
    void setSaveUuid(const QUuid &uuid);

    // Under the state lock: takes the UUID, marks modified, asks for autosave.
    void setUuid(const QUuid &uuid);
    void setModified();
    void clearModified();
    bool isModified() const;

    void setEditListener(EditListener *listener);
    EditListener *editListener() const { return m_editListener.load(); }
    void setHooks(const DatabaseHooks &hooks);
    const DatabaseHooks &hooks() const { return m_hooks; }

    // Empties every array under all four locks; keeps the save UUID, the
    // header data and the format.
    void clear();

    DatabaseLock &editLock() const { return m_editLock; }
    DatabaseLock &stateLock() const { return m_stateLock; }
    DatabaseLock &objectLock() const { return m_objectLock; }
    DatabaseLock &transponderLock() const { return m_transponderLock; }

    // All four locks, for work that replaces the whole content (load, clear,
    // tear-down). They are taken as edit, state, transponder and object last:
    // a listener holds the transponder lock while it reads committed objects
    // under the object lock, so whoever waits for the transponder lock must
    // not hold the object lock.
    class AllLocks
    {
    public:
        explicit AllLocks(const Database &database);
        ~AllLocks();
        AllLocks(const AllLocks &) = delete;
        AllLocks &operator=(const AllLocks &) = delete;

    private:
        const Database &m_database;
    };

    // --- Edit transactions (pending_edits.cpp) ---------------------------
    // Every operation below except the queries, getCurrentObject and the
    // rollback refuses with code 15 on the thread that is delivering this
    // database's change notifications; the record operations need an open
    // transaction (code 14) and an array of the schema (code 8).

    // Code 13 when the thread already has one: transactions do not nest.
    void beginEdit();
    // A writable copy of the committed object, registered as a pending
    // modify; the same copy again on later calls. Null for an empty slot.
    ObjectPtr editObject(uint32_t arrayId, uint32_t objectId);
    // Records an add under the given id, or under a free one for 0xFFFFFFFF;
    // the id used is written back. Returns the handle as recorded.
    ObjectPtr addObject(uint32_t arrayId, uint32_t &objectId, ObjectPtr object);
    void removeObject(uint32_t arrayId, const ObjectPtr &object);
    // Fails the commit when another commit changed the array meanwhile.
    void guardArray(uint32_t arrayId);
    // Brings a removed object back under its old id; priorSequence is the
    // word it had before its removal, or 0xFFFFFFFF for no check.
    void restoreObject(uint32_t arrayId, const ObjectPtr &object, uint32_t priorSequence);
    // Puts the given object in place of the committed one, which must still
    // carry the expected word.
    void replaceObject(uint32_t arrayId, uint32_t objectId, uint32_t expectedSequence, ObjectPtr object);
    // The object as the calling thread sees it; the committed one on the
    // delivering thread.
    ObjectPtr getCurrentObject(uint32_t arrayId, uint32_t objectId) const;
    bool isEditing() const;
    bool isTransponderThread() const;
    // Discards the calling thread's transaction and gives back the ids its
    // adds had taken. Does nothing without a transaction.
    void rollbackContext();

    // The calling thread's pending records, or null without a transaction.
    const EditMap *pendingRecords() const;
    // Whether the calling thread has pending objects in the array.
    bool hasPendingObjects(uint32_t arrayId) const;

    // --- Commit (commit.cpp) ----------------------------------------------
    // Checks every record of the calling thread's transaction against the
    // committed state, applies them all or none (code 1), closes the
    // transaction and delivers the changes. Code 14 without a transaction.
    void commitContext();
    // Checks and applies one edit map; returns whether a stored array
    // changed. Throws code 1 when a check fails, with nothing applied.
    bool applyEdits(EditMap &edits, uint32_t time, bool remote);
    // Applies and broadcasts edits that come from elsewhere; the map stays
    // the caller's. False when they were refused.
    bool handleRemoteEdit(EditMap &edits, uint32_t time);
    void remoteIdOperation(bool allocate, uint32_t arrayId, uint32_t objectId);
    // Per array in list order: (checksum << 32) | array id.
    std::vector<uint64_t> getArrayChecksums();

    // --- Undo data (undo_data.cpp) -----------------------------------------
    EditUndoData getEditUndoData() const;
    void applyEditUndoData(const EditUndoData &undoData);
    void beginRecordingEdits();
    // Code 33 when the thread is not recording.
    EditUndoData endRecordingEdits();
    bool isRecordingEdits() const;

    // --- Iteration (array_iterator.cpp) -------------------------------------
    ObjectPtr getObject(uint32_t arrayId, uint32_t objectId) const;

    // --- Files (database_disk.cpp, database_copy.cpp) ------------------------
    // Binary mode and single-file mode: 0 keeps the database's setting, 1
    // means binary (a single file), any other value text (a folder).

    // Fills the just set-up database from the request's path, or starts a new
    // one there. Code 4 when not set up; code 5 when it cannot be read (the
    // database is then left as it was before); version_exception for files
    // of a newer format version.
    void load(LoadRequest &request);
    // Writes the database to its own path when it is modified or writeAll is
    // set. Code 4; code 7 when writing fails, and the database stays modified.
    // The flushes and the switch run on a thread of their own while this one
    // calls turn (when given) every 20 ms; autosaves wait for the end.
    void save(bool writeAll, bool newSaveUuid, const std::function<void()> &turn = {});
    // Seconds since 1970 of the last change of the single file, or of the
    // folder's header file; 0 when there is none.
    uint32_t fileTime() const;
    // A complete copy elsewhere; returns the database UUID written (the given
    // one, else the database's). The database itself is unchanged. Code 7.
    // In the folder form the copy's flushes and switch run on a thread of
    // their own, without the state lock, while this one calls turn (when
    // given) every 20 ms; autosaves wait for the end.
    QUuid writeTo(const QString &path, uint16_t version, int binaryMode, int singleFileMode,
                  const std::optional<QUuid> &uuid = std::nullopt, const std::function<void()> &turn = {});
    // A complete copy that becomes the database's home, made as writeTo
    // makes it. Code 7, and then nothing changes. A change committed while
    // the copy waits for the disk is not in it: the database stays modified.
    void saveAs(const QString &path, uint16_t version, int binaryMode, int singleFileMode,
                const std::optional<QUuid> &uuid = std::nullopt, const std::function<void()> &turn = {});
    // A copy packed into one gzip-compressed tar file. The file at path is
    // replaced only by a complete one: false, with the previous file kept,
    // when anything fails on the way; code 7 when the copy cannot be written.
    bool savePacked(const QString &path, uint16_t version, int binaryMode, int singleFileMode);
    // The array as one file "<name>.<extension>" in the folder, whatever its
    // chunk size. Code 8 for an absent array, code 7 when writing fails.
    bool saveArrayToFolder(uint32_t arrayId, const QString &folder);

    // --- Autosave (autosave.cpp) ---------------------------------------------
    // Whether a change is waiting for its autosave, or an autosave is still
    // being completed beside this thread.
    bool isAutoSavePending() const;
    // Waits for the part of an autosave that runs beside the database's
    // thread (see DatabaseDisk::FolderSave) and settles its outcome: a
    // failure gives its dirty marks back and leaves the database modified.
    // Every save, copy, load and clear calls it first, before any lock.
    void finishAutoSave();
    // While held (a packer reads the database's folder), an autosave whose
    // time comes waits for the hold to end; holding waits for one being
    // completed. On the database's thread.
    void holdAutoSaves(bool held);

public slots:
    // Restarts the quiet-time timer and starts the maximum-delay timer when
    // it does not run. Runs on the database's thread (queued from others).
    void startAutoSaveTimer();
    // writeTo, calling recordsWritten under the state lock once the records
    // are written, before the copy waits for the disk.
    QUuid writeCopy(const QString &path, uint16_t version, int binaryMode, int singleFileMode,
                    const std::optional<QUuid> &uuid, const std::function<void()> &turn,
                    const std::function<void()> &recordsWritten);

signals:
    void requestAutoSaveTimer();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    friend class Array;

    EditContext *context() const { return m_editContexts.get(); }
    EditContext &requireContext(uint32_t arrayId) const;
    void refuseOnTransponderThread(uint32_t arrayId, uint32_t objectId) const;
    [[noreturn]] void throwError(int code, uint32_t arrayId, uint32_t objectId) const;
    void recordUndo(uint32_t arrayId, uint32_t objectId, const ObjectPtr &previous);
    void releaseClaimedIds(const EditMap &edits);
    void growSlotsFor(const EditMap &edits);
    void deliverChanges(DatabaseUniqueLock &editLock, DatabaseUniqueLock &stateLock, const char *warningFormat);
    void emptyChangeSets();
    void loadExisting(LoadRequest &request);
    // The first half of a save in place, under the state lock: nullptr when
    // it completed (a single file) or had nothing to write (written false).
    std::unique_ptr<DatabaseDisk::FolderSave> beginSave(bool writeAll, bool newSaveUuid, bool &written);
    // The second half of a save or a copy, without the state lock: the
    // flushes, the manifest and the switch wait for the disk beside this
    // thread, which calls turn meanwhile. What turn lets through may
    // commit, but no autosave starts until the folder is in place.
    void completeBeside(DatabaseDisk::FolderSave &rest, const std::function<void()> &turn);
    void reportSaved(bool automatic, const QString &failure);
    void onAutoSaveCompleted();

    using RecordingStack = std::deque<EditUndoData>;

    std::atomic<bool> m_setUp{false};
    uint32_t m_id = 0;
    QString m_name;
    bool m_singleFile = false;
    bool m_binary = true;
    QString m_binaryExtension;
    QString m_textExtension;
    QString m_headerFileName;
    QString m_manifestFileName;
    FolderManifest::DigestCache m_manifestDigests;
    QUuid m_uuid;
    QUuid m_saveUuid;
    uint16_t m_formatVersion = 0;
    int32_t m_autoSaveDelay = INT32_MAX;
    int32_t m_autoSaveMaxDelay = INT32_MAX;
    QString m_path;
    QByteArray m_headerData;
    mutable DatabaseLock m_editLock;
    mutable DatabaseLock m_stateLock;
    mutable DatabaseLock m_objectLock;
    mutable DatabaseLock m_transponderLock;
    std::vector<std::unique_ptr<Array>> m_arrays;
    std::vector<uint32_t> m_arrayList;
    std::atomic<bool> m_modified{false};
    PerThreadStorage<EditContext> m_editContexts;
    std::atomic<EditListener *> m_editListener{nullptr};
    DatabaseHooks m_hooks;
    PerThreadStorage<RecordingStack> m_undoRecordings;
    int m_autoSaveTimerId = 0;
    int m_autoSaveMaxTimerId = 0;
    // The second half of an autosave, running beside the database's thread,
    // and what it came to (an empty failure when it completed).
    std::mutex m_autoSaveMutex;
    std::thread m_autoSaveThread;
    std::unique_ptr<DatabaseDisk::FolderSave> m_autoSaveInFlight;
    std::atomic<bool> m_autoSaveRunning{false};
    // From the start of that half until finishAutoSave has settled it.
    std::atomic<bool> m_autoSaveUnsettled{false};
    QString m_autoSaveFailure;
    bool m_autoSaveAgain = false;
    bool m_autoSavesHeld = false;
};

} // namespace Archive
