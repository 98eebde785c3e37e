#include "talvik_core/archive/database_file.h"

#include "talvik_core/archive/array_classes.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_array.h"
#include "talvik_core/archive/load_failure.h"
#include "talvik_core/archive/shared_object_factory.h"
#include "talvik_core/archive/text_stream.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"

#include "os/path_status.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace Archive {

namespace DatabaseFiles {

namespace {

// Stream context slots that the records being read may consult.
constexpr int kObjectIdContext = 0;
constexpr int kArrayIdContext = 1;
constexpr int kLoadContext = 2;

// The smallest slot entry of the binary form: the ObjectBase tag, three
// words and an empty NULL element. Counts that the rest of the stream cannot
// hold are refused before anything is allocated for them.
constexpr qint64 kMinSlotEntryBytes = 2 + 3 * 4 + 2;

[[noreturn]] void failFormat()
{
    throw std::runtime_error(QCoreApplication::translate("Stream", "Error file not in valid format").toStdString());
}

// Exactly size bytes; a file that grew meanwhile is refused rather than read
// past its bound.
QByteArray readBounded(QFile &file, qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        errno = 0;
        const qint64 count = file.read(data.data() + done, size - done);
        // The system's reason, whatever it is, says nothing of the data.
        // A read that failed is the system's doing, with or without its
        // reason; only an early end says something of the data.
        if (count < 0)
            throw file_access_error(
                errno != 0 ? errno : EIO,
                QCoreApplication::translate("Stream", "%1: %2")
                    .arg(QCoreApplication::translate("Stream", "Error reading from file"), file.errorString())
                    .toStdString());
        if (count == 0)
            throw stream_read_error(QCoreApplication::translate("Stream", "Error reading from file").toStdString(),
                                    StreamFailure::endsEarly());
        done += count;
    }
    char extra = 0;
    if (file.read(&extra, 1) != 0)
        throw std::runtime_error(
            QCoreApplication::translate("Stream", "Error reading from file: it changed while it was read")
                .toStdString());
    return data;
}

// Whether the slot was kept; false for one dropped past the capacity.
bool readSlot(Array &array, InStream &in, uint16_t expectedVersion, uint64_t idLimit, PastCapacity pastCapacity,
              const std::optional<std::set<quint32>> &classes)
{
    bool kept = true;
    in.readFramed(TypeCode::ObjectBase, [&] {
        const quint32 id = in.fastReadUInt32();
        const quint32 sequence = in.fastReadUInt32();
        const quint32 time = in.fastReadUInt32();
        // Ids only ever come from the array's allocator, so they stay below
        // its capacity; anything beyond would grow the slot table without
        // bound. Such records are stepped over and counted, also when the
        // load is to fail, so that its message can say how many there are.
        if (id >= idLimit) {
            // The stream has no lengths, so the record is walked to step
            // over it, but it is dropped before that: without the load's
            // context its readers hand nothing on (an old reader would mark
            // the id in a bit set that grows to it).
            const QVariant load = in.contextValue(kLoadContext);
            in.setContextValue(kLoadContext, QVariant());
            const auto restore = qScopeGuard([&] { in.setContextValue(kLoadContext, load); });
            [[maybe_unused]] const std::unique_ptr<ObjectBase> skipped = in.readObject();
            kept = false;
            return;
        }
        in.setContextId(kObjectIdContext, id);
        std::shared_ptr<ObjectBase> record = readSharedObject(in);
        in.setContextId(kObjectIdContext, std::nullopt);
        if (record && classes && classes->count(record->typeCode()) == 0) {
            throw std::runtime_error(
                QCoreApplication::translate("Stream", "Record of type %1 does not belong in array \"%2\"")
                    .arg(record->typeCode())
                    .arg(array.name())
                    .toStdString());
        }

        array.growTo(id);
        ObjectPtr &slot = array.slotRef(id);
        if (!record) {
            slot.setSequence(sequence);
            slot.setTime(time);
            return;
        }
        if (slot.isObject())
            throw archive_exception(Error::ArrayLoadError, id, array.id(), array.databaseId());
        record->setObjectId(id);
        slot = ObjectPtr(std::move(record), sequence, time);
        array.setLiveCount(array.liveCount() + 1);
        if (in.version() != expectedVersion)
            array.markDirty(id);
    });
    return kept;
}

void readStreamFile(Array &array, const QString &path, bool binary, uint16_t expectedVersion, const QVariant &context,
                    uint16_t *fileVersion, uint64_t slotCount, PastCapacity pastCapacity)
{
    // The failure carries the file's path, so that whoever tells the user
    // can say which file of the database could not be read.
    try {
        std::unique_ptr<InStream> in =
            openInput(path, binary, expectedVersion, nullptr, maxFileBytes(array, slotCount));
        in->setContextValue(kLoadContext, context);
        readElements(array, *in, expectedVersion, pastCapacity);
        if (fileVersion)
            *fileVersion = std::max<uint16_t>(*fileVersion, in->version());
    } catch (const version_exception &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw file_read_error(
            path, QCoreApplication::translate("Stream", "Not enough memory to read the file").toStdString(), ENOMEM);
    } catch (const file_access_error &error) {
        throw file_read_error(path, error.what(), error.systemError());
    } catch (const archive_exception &error) {
        throw file_read_error(
            path, (error.cause().isEmpty() ? archive_exception::errorText(error.code()) : error.cause()).toStdString());
    } catch (const stream_read_error &error) {
        throw file_read_error(path, QCoreApplication::translate("Stream", "%1: %2")
                                        .arg(QString::fromUtf8(error.what()), error.cause())
                                        .toStdString());
    } catch (const std::exception &error) {
        throw file_read_error(path, error.what());
    }
}

struct ChunkFile
{
    uint32_t first = 0;
    std::optional<uint32_t> last;
    QString name;
};

// "<first>[-<last>].<extension>"
std::optional<ChunkFile> parseChunkName(const QString &name)
{
    const QStringList parts = name.section(QLatin1Char('.'), 0, 0).split(QLatin1Char('-'));
    if (parts.size() > 2)
        return std::nullopt;
    ChunkFile chunk;
    chunk.name = name;
    bool ok = false;
    chunk.first = parts[0].toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (parts.size() == 2) {
        chunk.last = parts[1].toUInt(&ok);
        if (!ok || *chunk.last < chunk.first)
            return std::nullopt;
    }
    return chunk;
}

uint32_t chunkSizeOf(const ChunkFile &chunk)
{
    if (!chunk.last)
        return 1;
    const uint64_t size = uint64_t(*chunk.last) + 1 - chunk.first;
    // The all-ones size would mark the array as never stored, and its next
    // changes would never reach the disk.
    if (size >= kNeverStored)
        failFormat();
    return uint32_t(size);
}

void loadChunks(Array &array, const QString &chunkFolder, uint16_t expectedVersion, const QVariant &context,
                uint16_t *fileVersion, PastCapacity pastCapacity)
{
    const Database &database = *array.database();
    QDir dir(chunkFolder);
    QStringList names = dir.entryList({QStringLiteral("*.") + database.binaryExtension()}, QDir::Files);
    const bool binary = !names.isEmpty();
    if (!binary)
        names = dir.entryList({QStringLiteral("*.") + database.textExtension()}, QDir::Files);
    array.setBinary(binary);

    std::vector<ChunkFile> chunks;
    chunks.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        std::optional<ChunkFile> chunk = parseChunkName(name);
        if (!chunk)
            failFormat();
        chunks.push_back(std::move(*chunk));
    }
    if (chunks.empty())
        return;
    // In id order, so the slot table grows run by run.
    std::sort(chunks.begin(), chunks.end(), [](const ChunkFile &a, const ChunkFile &b) { return a.first < b.first; });
    array.setChunkSize(chunkSizeOf(chunks.front()));
    for (const ChunkFile &chunk : chunks)
        readStreamFile(array, dir.filePath(chunk.name), binary, expectedVersion, context, fileVersion,
                       chunkSizeOf(chunk), pastCapacity);
}

// Whatever the system says of a look it could not make is said as that
// failure, as a failed read is: never as a missing (empty) array.
[[noreturn]] void failLook(const QString &path, int error)
{
    throw file_read_error(
        path,
        QCoreApplication::translate("Stream", "%1: %2")
            .arg(QCoreApplication::translate("Stream", "Unable to look at file"), FileUtils::systemErrorString(error))
            .toStdString(),
        error);
}

void loadWholeFile(Array &array, const QString &folder, uint16_t expectedVersion, const QVariant &context,
                   uint16_t *fileVersion, PastCapacity pastCapacity)
{
    for (const bool binary : {true, false}) {
        const QString path = folder + QLatin1Char('/') + arrayFileName(array, binary);
        const Os::PathStatus there = Os::PathStatus::of(path, Os::PathStatus::Links::Stay);
        if (there.isFile()) {
            array.setBinary(binary);
            readStreamFile(array, path, binary, expectedVersion, context, fileVersion, array.capacity(), pastCapacity);
            return;
        }
        if (there.couldNotLook())
            failLook(path, there.error());
        // Only a missing file stands for an empty array: anything else under
        // its name is an array that cannot be read.
        if (there.isPresent())
            throw file_read_error(path, QCoreApplication::translate("Stream", "Not a readable file").toStdString());
    }
    // The system said there is no file: the array is empty on disk and
    // stays as it is.
}

std::size_t firstDirtyFrom(const BitSet &marks, std::size_t first)
{
    if (first >= marks.size())
        return BitSet::npos;
    return first == 0 ? marks.find_first() : marks.find_next(first - 1);
}

bool hasDirtyIn(const BitSet &marks, std::size_t first, std::size_t end)
{
    const std::size_t found = firstDirtyFrom(marks, first);
    return found != BitSet::npos && found < end;
}

void writeFile(const Array &array, const QString &path, uint16_t version, uint32_t first, uint32_t end,
               const DatabaseHooks &hooks, Placement placement)
{
    OutputFile file(path, array.isBinary(), version, QByteArray(), placement);
    writeSlots(array, file.stream(), first, end, hooks);
    file.commit();
}

void writeChunks(const Array &array, const QString &folder, uint16_t version, bool writeAll, const DatabaseHooks &hooks,
                 Placement placement)
{
    if (!QDir(folder).mkpath(array.name()))
        throw std::runtime_error(QCoreApplication::translate("Stream", "Unable to create folder").toStdString());
    const QString chunkFolder = folder + QLatin1Char('/') + array.name();
    const uint32_t size = array.chunkSize();
    const uint32_t slotCount = array.slotCount();
    const QString extension = extensionOf(array, array.isBinary());
    for (uint64_t first = 0; first < slotCount; first += size) {
        const uint64_t end = std::min<uint64_t>(first + size, slotCount);
        if (!writeAll && !hasDirtyIn(array.dirtyMarks(), first, first + size))
            continue;
        const QString path = chunkFolder + QLatin1Char('/') + chunkFileName(uint32_t(first), size, extension);
        writeFile(array, path, version, uint32_t(first), uint32_t(end), hooks, placement);
    }
}

} // namespace

// The file's size once it is known to be within the bound and to have no
// holes: a sparse file of a few kilobytes on disk could otherwise claim
// gigabytes of memory and of reading zeros.
qint64 checkedFileSize(QFile &file, qint64 maxBytes)
{
    const Os::PathStatus status = Os::PathStatus::ofDescriptor(file.handle());
    if (!status.isPresent())
        throw file_access_error(status.error(),
                                QCoreApplication::translate("Stream", "Unable to look at file").toStdString());
    if (!status.isFile())
        throw std::runtime_error(
            QCoreApplication::translate("Stream", "Unable to open file, not a regular file").toStdString());
    const qint64 size = qint64(status.size());
    if (size > maxBytes)
        throw std::runtime_error(
            QCoreApplication::translate("Stream", "File %1 holds %2 bytes, more than the %3 it may plausibly hold")
                .arg(file.fileName())
                .arg(size)
                .arg(maxBytes)
                .toStdString());
    // SEEK_HOLE finds the end of the file when there is no hole, also on file
    // systems that do not track holes.
    const off_t hole = ::lseek(file.handle(), 0, SEEK_HOLE);
    if (hole >= 0 && hole < status.size())
        throw std::runtime_error(
            QCoreApplication::translate("Stream", "File %1 has holes in it: no save writes such a file")
                .arg(file.fileName())
                .toStdString());
    if (::lseek(file.handle(), 0, SEEK_SET) != 0)
        throw std::runtime_error(QCoreApplication::translate("Stream", "Error reading from file").toStdString());
    return size;
}

std::unique_ptr<InStream> openInput(const QString &path, bool binary, uint16_t supportedVersion, QByteArray *header,
                                    qint64 maxBytes)
{
    // The open says whether the file is there: ENOENT is its absence, any
    // other errno the system's own reason.
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno != 0 ? errno : EIO;
        if (error == ENOENT)
            throw std::runtime_error(
                QCoreApplication::translate("Stream", "Unable to open file, file doesn't exist").toStdString());
        throw file_access_error(error, QCoreApplication::translate("Stream", "Unable to open file").toStdString());
    }
    const qint64 size = checkedFileSize(file, maxBytes);
    if (binary) {
        // Read whole: the stream checks every length it reads against what is
        // left, and asking a file for its size costs a system call each time.
        auto in = std::make_unique<BinaryInStream>();
        in->openData(readBounded(file, size), supportedVersion, header);
        return in;
    }
    file.close();
    auto in = std::make_unique<TextInStream>();
    in->open(path, supportedVersion, header);
    return in;
}

qint64 maxFileBytes(const Array &array, uint64_t slotCount)
{
    // Room for the stream's header and the element's frame besides the slotBound.
    constexpr qint64 kFrameBytes = 64 * 1024;
    const uint64_t slotBound = std::min<uint64_t>(slotCount, array.capacity());
    if (slotBound >= uint64_t(kMaxStreamFileBytes / kMaxSlotBytes))
        return kMaxStreamFileBytes;
    return std::min(kMaxStreamFileBytes, kFrameBytes + qint64(slotBound) * kMaxSlotBytes);
}

OutputFile::OutputFile(const QString &path, bool binary, uint16_t version, const QByteArray &header,
                       Placement placement)
    : m_replacement(path), m_staged(path)
{
    m_file = placement == Placement::Replace ? static_cast<QFileDevice *>(&m_replacement) : &m_staged;
    // A file of the staged folder is new: one already there is an error of
    // the save's own.
    const QIODevice::OpenMode mode =
        placement == Placement::Replace ? QIODevice::WriteOnly : QIODevice::WriteOnly | QIODevice::NewOnly;
    if (!m_file->open(mode))
        throw std::runtime_error(QCoreApplication::translate("Stream", "Unable to open file").toStdString());
    if (binary) {
        auto out = std::make_unique<BinaryOutStream>(version);
        out->openDevice(m_file, header);
        m_stream = std::move(out);
    } else {
        auto out = std::make_unique<TextOutStream>(version);
        out->openDevice(m_file, header);
        m_stream = std::move(out);
    }
}

// An uncommitted QSaveFile removes its temporary file and leaves the target
// alone; an uncommitted file of a staged folder goes with the folder. The
// stream goes first, as it writes through the file.
OutputFile::~OutputFile() = default;

void OutputFile::commit()
{
    if (auto *binary = dynamic_cast<BinaryOutStream *>(m_stream.get()))
        binary->close();
    else if (auto *text = dynamic_cast<TextOutStream *>(m_stream.get()))
        text->close();
    if (m_file == &m_staged) {
        // Written through to the system; the folder's switch syncs it.
        const bool written = m_staged.flush() && m_staged.error() == QFileDevice::NoError;
        const QString reason = m_staged.errorString();
        m_staged.close();
        if (!written)
            throw std::runtime_error(
                QStringLiteral("%1 %2: %3")
                    .arg(QCoreApplication::translate("Stream", "Error writing to file"), m_staged.fileName(), reason)
                    .toStdString());
        return;
    }
    // QSaveFile remembers any failed write and refuses to commit after one,
    // but not a failed write of its buffer when the commit flushes it (a
    // full disk would leave an empty file under the name): that flush is
    // made and checked first; the commit then syncs and renames.
    if (!m_replacement.flush() || !m_replacement.commit())
        throw std::runtime_error(QCoreApplication::translate("Stream", "Error writing to file").toStdString());
}

QString extensionOf(const Array &array, bool binary)
{
    const Database *database = array.database();
    if (!database)
        return QString();
    return binary ? database->binaryExtension() : database->textExtension();
}

QString arrayFileName(const Array &array, bool binary)
{
    return array.name() + QLatin1Char('.') + extensionOf(array, binary);
}

QString chunkFileName(uint32_t first, uint32_t chunkSize, const QString &extension)
{
    QString name = QString::number(first);
    if (chunkSize >= 2)
        name += QLatin1Char('-') + QString::number(uint64_t(first) + chunkSize - 1);
    return name + QLatin1Char('.') + extension;
}

void readElements(Array &array, InStream &in, uint16_t expectedVersion, PastCapacity pastCapacity)
{
    in.setContextId(kArrayIdContext, array.id());
    in.readFramed(TypeCode::ArchiveArray, [&] {
        const quint32 count = in.readCount(kMinSlotEntryBytes);
        // Slots at or past the capacity are refused: no add can make them.
        // (An array of capacity 0 has highest id 0, as the allocator sees
        // it, and so holds slot 0.) The count is checked against the bytes
        // left, so the room reserved is real.
        const uint64_t idLimit = array.capacity();
        array.reserveSlots(uint32_t(std::min<uint64_t>(idLimit, uint64_t(array.slotCount()) + count)));
        const std::optional<std::set<quint32>> classes =
            array.database() ? arrayClasses(array.database()->name(), array.id()) : std::nullopt;
        quint32 dropped = 0;
        for (quint32 i = 0; i < count; ++i) {
            if (!readSlot(array, in, expectedVersion, idLimit, pastCapacity, classes))
                ++dropped;
        }
        // A location past its tables' capacity is refused whole, with the
        // count: it cannot be saved as it is, and the records dropped would
        // be lost for good at the next save.
        if (dropped > 0 && pastCapacity == PastCapacity::Refuse)
            throw archive_exception(
                Error::ArrayLoadError, archive_exception::noId, array.id(), array.databaseId(),
                QCoreApplication::translate("Stream", "it holds %1 records; the array has room for %2")
                    .arg(uint64_t(array.liveCount()) + dropped)
                    .arg(idLimit));
        if (dropped > 0)
            logString(LogLevel::Warning,
                      QStringLiteral("Skipped %1 records of array \"%2\" at or past its capacity of %3")
                          .arg(dropped)
                          .arg(array.name())
                          .arg(idLimit));
    });
    in.setContextId(kArrayIdContext, std::nullopt);
}

void loadArray(Array &array, InStream *stream, const QString &folder, uint16_t expectedVersion, const QVariant &context,
               uint16_t *fileVersion, PastCapacity pastCapacity)
{
    if (!array.isStored())
        return;
    array.markChecksumStale();
    if (stream) {
        readElements(array, *stream, expectedVersion, pastCapacity);
    } else {
        const QString chunkFolder = folder + QLatin1Char('/') + array.name();
        const Os::PathStatus chunks = Os::PathStatus::of(chunkFolder, Os::PathStatus::Links::Stay);
        if (chunks.couldNotLook())
            failLook(chunkFolder, chunks.error());
        if (chunks.isFolder())
            loadChunks(array, chunkFolder, expectedVersion, context, fileVersion, pastCapacity);
        else
            loadWholeFile(array, folder, expectedVersion, context, fileVersion, pastCapacity);
    }
    // Ids whose re-use count is used up stay out of the free list for good.
    array.rebuildFreeList();
}

void writeArray(Array &array, OutStream *stream, uint16_t version, const QString &folder, bool writeAll,
                const DatabaseHooks &hooks)
{
    if (!array.isStored())
        return;
    if (stream)
        writeSlots(array, *stream, 0, array.slotCount(), hooks);
    else
        writeArrayFiles(array, version, folder, writeAll, hooks);
    if (!writeAll)
        array.clearDirtyMarks();
}

void writeArrayFiles(const Array &array, uint16_t version, const QString &folder, bool writeAll,
                     const DatabaseHooks &hooks, Placement placement)
{
    if (!array.isStored() || (!writeAll && array.dirtyMarks().none()))
        return;
    if (array.chunkSize() >= 1) {
        writeChunks(array, folder, version, writeAll, hooks, placement);
    } else {
        const QString path = folder + QLatin1Char('/') + arrayFileName(array, array.isBinary());
        writeFile(array, path, version, 0, array.slotCount(), hooks, placement);
    }
}

void writeSlots(const Array &array, OutStream &out, uint32_t first, uint32_t end, const DatabaseHooks &hooks)
{
    const uint32_t databaseId = array.databaseId();
    out.beginTag(TypeCode::ArchiveArray, true);
    out.writeUInt32(end - first);
    if (hooks.arrayWritten)
        hooks.arrayWritten(databaseId, array.id(), end - first);
    for (uint32_t id = first; id < end; ++id) {
        const ObjectPtr slot = array.slot(id);
        out.beginTag(TypeCode::ObjectBase, true);
        if (hooks.objectWritten)
            hooks.objectWritten(databaseId, array.id(), id);
        out.writeUInt32(id).writeUInt32(slot.getSequence()).writeUInt32(slot.getTime());
        out.writeObject(slot.object());
        out.endTag(TypeCode::ObjectBase);
    }
    out.endTag(TypeCode::ArchiveArray);
}

} // namespace DatabaseFiles

ObjectPtr loadObjectFile(const QString &path, bool binary, uint16_t formatVersion)
{
    if (const Os::PathStatus there = Os::PathStatus::of(path); !there.isFile()) {
        if (there.couldNotLook())
            logLine(LogLevel::Warning, "Cannot look at object file %s: %s", qUtf8Printable(path),
                    qUtf8Printable(FileUtils::systemErrorString(there.error())));
        return {};
    }
    try {
        std::unique_ptr<InStream> in = DatabaseFiles::openInput(path, binary, formatVersion);
        std::shared_ptr<ObjectBase> object;
        in->readFramed(TypeCode::ArchiveFileObjectPtr, [&] { object = readSharedObject(*in); });
        if (!object)
            return {};
        return ObjectPtr(std::move(object));
    } catch (const std::runtime_error &error) {
        logLine(LogLevel::Warning, "Cannot read object file %s: %s", qUtf8Printable(path), error.what());
        return {};
    }
}

bool saveObjectFile(const ObjectPtr &object, const QString &path, bool binary, uint16_t formatVersion)
{
    try {
        DatabaseFiles::OutputFile file(path, binary, formatVersion);
        file.stream().writeFramed(TypeCode::ArchiveFileObjectPtr, [&] { file.stream().writeObject(object.object()); });
        file.commit();
        return true;
    } catch (const std::runtime_error &error) {
        logLine(LogLevel::Warning, "Cannot write object file %s: %s", qUtf8Printable(path), error.what());
        return false;
    }
}

} // namespace Archive
