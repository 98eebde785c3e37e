#pragma once

// The database on disk. Two forms:
//
// - a folder: the header file (the format's header file name) holding the
//   caller's header data, the database UUID and the save UUID as a Qt data
//   stream, and one stream file per array, "<name>.<extension>", or for an
//   array with chunk size N a sub-folder "<name>" of files
//   "<first>-<first + N - 1>.<extension>" ("<first>.<extension>" for N = 1);
//   a save writes only the files whose records changed, into a new folder
//   that shares the others and replaces the old one as a whole;
// - a single stream file: the header data, then an ArchiveDatabase element
//   with both UUIDs and every array element behind its array id, ended by
//   0xFFFFFFFF.
//
// Either form uses the binary or the text stream. The Database members that
// load, save and copy live in database_disk.cpp and database_copy.cpp.

#include "talvik_core/archive/database_format.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QVariant>

#include "talvik_core/containers/bit_vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ProgressTracker;

namespace StagedWrite {
class StagedFolder;
}

namespace Archive {

class Database;

// What a load needs, and what it hands back.
struct LoadRequest
{
    // The database's file or folder.
    QString path;
    // The version this program writes; files of a newer version are refused
    // (version_exception), records read from older ones are marked for
    // rewriting.
    uint16_t formatVersion = 0;
    // True: load from the path. False: start a new, empty database there
    // (the path must not exist yet).
    bool openExisting = true;
    // Stream context value 2 in every stream the load reads.
    QVariant context;
    // Installed in the database after loading, when given.
    const DatabaseHooks *hooks = nullptr;
    // One stage with one step per array, when given.
    ProgressTracker *progress = nullptr;
    // Out: the version of the stream files read (the highest one in the
    // folder form).
    uint16_t fileVersion = 0;
    // In: the bytes the database writes at the head of its saves from now
    // on. Out: the header data found in the file.
    QByteArray headerData;
    // Slots whose id lies at or past their array's capacity fail the load
    // unless this is set; then they are read, dropped and logged. Files that
    // come from outside (imported projects) may hold more than our arrays
    // take, and the rest of such a file is still worth having.
    bool skipSlotsPastCapacity = false;
};

// The writers shared by saving in place and by copies. They take the
// database's state lock from their callers and raise std::runtime_error (or
// an archive error) when anything cannot be written.
namespace DatabaseDisk {

// The whole database as one stream file; replaces the file only when the
// stream was written completely.
void writeSingleFile(Database &database, const QString &path, bool binary, uint16_t version, const QUuid &uuid,
                     const QUuid &saveUuid, bool writeAll);
// The arrays' files (the changed ones, or all with writeAll) and the header
// file, as one unit: the new set is written into a folder beside the old one,
// sharing its unchanged files, and takes the folder's name in one rename
// (see StagedWrite). A crash at any point leaves one complete save in the
// folder; what a killed save left beside it is removed by the next save or
// load. The dirty marks are emptied only once the switch is done.
void writeFolder(Database &database, const QString &path, uint16_t version, const QUuid &uuid, const QUuid &saveUuid,
                 bool writeAll);

// writeFolder in two halves, so that the half that reads records is all
// that holds the database's state lock. The constructor, under that lock,
// writes the changed arrays' files (or all) and the header file into the
// staged folder, without waiting for the disk, and takes the dirty marks it
// wrote; complete() reads no record and needs no lock of the database: it
// carries the unchanged files over from the last save as links, flushes the
// files written, records the manifest (reading the files it has no digest
// of yet) and switches the folders, which flushes the manifest and the
// folders first. A save that did
// not complete gives the marks back (giveBackDirtyMarks, under the state
// lock), so that the next save writes them again. One save at a time: the
// database does not begin another until this one has completed or failed.
class FolderSave
{
public:
    FolderSave(Database &database, const QString &path, uint16_t version, const QUuid &uuid, const QUuid &saveUuid,
               bool writeAll);
    ~FolderSave();
    FolderSave(const FolderSave &) = delete;
    FolderSave &operator=(const FolderSave &) = delete;

    void complete();
    void giveBackDirtyMarks();

private:
    Database &m_database;
    QString m_path;
    bool m_carryOver = false;
    std::unique_ptr<StagedWrite::StagedFolder> m_staged;
    // The marks of the records whose files were written, by array id.
    std::vector<std::pair<uint32_t, BitSet>> m_written;
};
// How the half of a save that holds the state lock treats the files it
// writes into the staged folder. AtSwitch (the program's way): written
// through to the system only, and flushed by complete() beside the
// database's thread. AsWritten: each flushed as it is written, on the
// database's thread, as saves did before; the benchmarks measure it beside
// the program's way.
enum class RecordFileFlush { AtSwitch, AsWritten };
void setRecordFileFlush(RecordFileFlush flush);

// Header data, database UUID, save UUID, as a Qt data stream.
void writeHeaderFile(const QString &path, const QByteArray &headerData, const QUuid &uuid, const QUuid &saveUuid);
// The database's manifest of the folder's files, when its format keeps one.
void writeManifest(Database &database, const QString &folder);
// Runs a write. Its failure is logged with its own reason and raised as the
// archive's save error (code 7) for the database and array (-1 for none),
// so the caller sees one kind of error and the log keeps what went wrong.
void writeOrRaiseSaveError(const std::function<void()> &write, uint32_t databaseId, uint32_t arrayId);

} // namespace DatabaseDisk

} // namespace Archive
