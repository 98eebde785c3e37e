#pragma once

// The stream files of a database: opening them in either stream form,
// replacing them only with complete files, and the array element in which an
// array, or a run of its slots, is kept:
//
//     ArchiveArray { count, ObjectBase { id, word, time, NULL | record } ... }
//
// Every slot of the range written is present, empty ones included, so that
// removed ids keep their sequence words and times on disk.

#include "talvik_core/archive/database_format.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>

namespace Archive {

class Array;

namespace DatabaseFiles {

// The most bytes one stream file is read to: a file for one record or one
// array element holds far less. Larger files are damage, not data.
constexpr qint64 kMaxStreamFileBytes = qint64(1) << 30;
// What one slot of an array may plausibly take on disk, for the bound on an
// array's file.
constexpr qint64 kMaxSlotBytes = qint64(8) << 20;

// A stream file opened for reading; the stream's version is the file's.
// std::runtime_error from the stream, also for a file larger than maxBytes
// or with holes in it (no writer of ours leaves any); version_exception for
// a file newer than supportedVersion.
std::unique_ptr<InStream> openInput(const QString &path, bool binary, uint16_t supportedVersion,
                                    QByteArray *header = nullptr, qint64 maxBytes = kMaxStreamFileBytes);

// The size of a file open for reading, once it is known to be at most
// maxBytes and to have no holes; std::runtime_error otherwise.
qint64 checkedFileSize(QFile &file, qint64 maxBytes);

// The bytes a file of slotCount slots of the array may take.
qint64 maxFileBytes(const Array &array, uint64_t slotCount);

// Where a stream file being written goes.
enum class Placement {
    // Replaces the file at the path on commit, once the whole stream is on
    // the disk.
    Replace,
    // A new file inside a staged folder (StagedWrite::StagedFolder), which
    // nobody reads before the folder's switch: it is written in place and
    // left to the switch, which puts every file of the folder on the disk in
    // one batch before the folder takes its name. So the thread that writes
    // the records never waits for the disk.
    InStagedFolder,
};

// A stream file being written. With Placement::Replace the file at the path
// is replaced only by commit(), and only when the whole stream reached the
// disk; a file that is dropped uncommitted (an error on the way) leaves the
// previous one as it was.
class OutputFile
{
public:
    // std::runtime_error "Unable to open file".
    OutputFile(const QString &path, bool binary, uint16_t version, const QByteArray &header = QByteArray(),
               Placement placement = Placement::Replace);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    OutStream &stream() { return *m_stream; }
    // std::runtime_error "Error writing to file"; in a staged folder the
    // text also names the file and the system's reason.
    void commit();

private:
    QSaveFile m_replacement;
    QFile m_staged;
    QFileDevice *m_file = nullptr;
    std::unique_ptr<OutStream> m_stream;
};

// "<array name>.<extension>" and "<first>[-<last>].<extension>" of a chunk.
QString arrayFileName(const Array &array, bool binary);
QString chunkFileName(uint32_t first, uint32_t chunkSize, const QString &extension);
// The extension of the array's stream kind (its binary bit) in its database.
QString extensionOf(const Array &array, bool binary);

// What a load does with a slot whose id lies at or past its array's
// capacity: fail with code 9, or read the record, drop it and log how many
// went.
enum class PastCapacity { Refuse, Skip };

// Reads one array element into the slots. Records read from a stream of
// another version than expectedVersion are marked dirty, so that the next
// save rewrites them in the current form. Code 9 for two records under one
// id; std::runtime_error for damaged input.
void readElements(Array &array, InStream &in, uint16_t expectedVersion,
                  PastCapacity pastCapacity = PastCapacity::Refuse);

// Finds and reads the array's files in the database folder, or reads its
// element from the single-file stream. Afterwards the array's allocator is
// rebuilt from the slots. fileVersion, when given, is raised to the highest
// version of the files read.
void loadArray(Array &array, InStream *stream, const QString &folder, uint16_t expectedVersion, const QVariant &context,
               uint16_t *fileVersion, PastCapacity pastCapacity = PastCapacity::Refuse);

// Writes the array into the single-file stream, or its files into the folder:
// the files of changed chunks only, or all of them with writeAll. The dirty
// marks are emptied unless writeAll is set, so a copy written with writeAll
// leaves the next ordinary save to rewrite what changed.
void writeArray(Array &array, OutStream *stream, uint16_t version, const QString &folder, bool writeAll,
                const DatabaseHooks &hooks);

// The array's files in the folder (the changed chunks only, or all with
// writeAll), leaving the dirty marks as they are. Placement::InStagedFolder
// for a folder that a switch puts on the disk.
void writeArrayFiles(const Array &array, uint16_t version, const QString &folder, bool writeAll,
                     const DatabaseHooks &hooks, Placement placement = Placement::Replace);

// One array element of the slots from first up to end.
void writeSlots(const Array &array, OutStream &out, uint32_t first, uint32_t end, const DatabaseHooks &hooks);

} // namespace DatabaseFiles

// A file holding one record, or the null element, framed by code 54.
// Null when the file is missing, is no regular file, or cannot be read.
ObjectPtr loadObjectFile(const QString &path, bool binary, uint16_t formatVersion);
// False on any stream error; the previous file then stays.
bool saveObjectFile(const ObjectPtr &object, const QString &path, bool binary, uint16_t formatVersion);

} // namespace Archive
