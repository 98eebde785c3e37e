#include "talvik_core/archive/database_file.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/binary_stream.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_array.h"
#include "talvik_core/archive/text_stream.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <vector>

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
    throw std::runtime_error("Error file not in valid format");
}

void readSlot(Array& array, InStream& in, uint16_t expectedVersion, uint64_t idLimit)
{
    in.readFramed(TypeCode::ObjectBase, [&] {
        const quint32 id = in.readUInt32();
        const quint32 sequence = in.readUInt32();
        const quint32 time = in.readUInt32();
        // A whole array or chunk is written slot by slot, so its ids stay
        // within the capacity or the run the element itself covers; anything
        // beyond is damage that would otherwise grow the slot table without
        // bound.
        if (id >= idLimit)
            throw archive_exception(Error::ArrayLoadError, id, array.id(), array.databaseId());

        in.setContextId(kObjectIdContext, id);
        std::unique_ptr<ObjectBase> record = in.readObject();
        in.setContextId(kObjectIdContext, std::nullopt);

        array.growTo(id);
        ObjectPtr& slot = array.slotRef(id);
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
}

void readStreamFile(Array& array, const QString& path, bool binary, uint16_t expectedVersion,
                    const QVariant& context, uint16_t* fileVersion)
{
    std::unique_ptr<InStream> in = openInput(path, binary, expectedVersion);
    in->setContextValue(kLoadContext, context);
    readElements(array, *in, expectedVersion);
    if (fileVersion)
        *fileVersion = std::max<uint16_t>(*fileVersion, in->version());
}

struct ChunkFile
{
    uint32_t first = 0;
    std::optional<uint32_t> last;
    QString name;
};

// "<first>[-<last>].<extension>"
std::optional<ChunkFile> parseChunkName(const QString& name)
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

uint32_t chunkSizeOf(const ChunkFile& chunk)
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

void loadChunks(Array& array, const QString& chunkFolder, uint16_t expectedVersion, const QVariant& context,
                uint16_t* fileVersion)
{
    const Database& database = *array.database();
    QDir dir(chunkFolder);
    QStringList names = dir.entryList({QStringLiteral("*.") + database.binaryExtension()}, QDir::Files);
    const bool binary = !names.isEmpty();
    if (!binary)
        names = dir.entryList({QStringLiteral("*.") + database.textExtension()}, QDir::Files);
    array.setBinary(binary);

    std::vector<ChunkFile> chunks;
    chunks.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        std::optional<ChunkFile> chunk = parseChunkName(name);
        if (!chunk)
            failFormat();
        chunks.push_back(std::move(*chunk));
    }
    if (chunks.empty())
        return;
    // In id order, so the slot table grows run by run.
    std::sort(chunks.begin(), chunks.end(),
              [](const ChunkFile& a, const ChunkFile& b) { return a.first < b.first; });
    array.setChunkSize(chunkSizeOf(chunks.front()));
    for (const ChunkFile& chunk : chunks)
        readStreamFile(array, dir.filePath(chunk.name), binary, expectedVersion, context, fileVersion);
}

void loadWholeFile(Array& array, const QString& folder, uint16_t expectedVersion, const QVariant& context,
                   uint16_t* fileVersion)
{
    for (const bool binary : {true, false}) {
        const QString path = folder + QLatin1Char('/') + arrayFileName(array, binary);
        if (QFileInfo(path).isFile()) {
            array.setBinary(binary);
            readStreamFile(array, path, binary, expectedVersion, context, fileVersion);
            return;
        }
    }
    // No file: the array is empty on disk and stays as it is.
}

std::size_t firstDirtyFrom(const BitSet& marks, std::size_t first)
{
    if (first >= marks.size())
        return BitSet::npos;
    return first == 0 ? marks.find_first() : marks.find_next(first - 1);
}

bool hasDirtyIn(const BitSet& marks, std::size_t first, std::size_t end)
{
    const std::size_t found = firstDirtyFrom(marks, first);
    return found != BitSet::npos && found < end;
}

void writeFile(const Array& array, const QString& path, uint16_t version, uint32_t first, uint32_t end,
               const DatabaseHooks& hooks)
{
    OutputFile file(path, array.isBinary(), version);
    writeSlots(array, file.stream(), first, end, hooks);
    file.commit();
}

void writeChunks(const Array& array, const QString& folder, uint16_t version, bool writeAll,
                 const DatabaseHooks& hooks)
{
    if (!QDir(folder).mkpath(array.name()))
        throw std::runtime_error("Unable to create folder");
    const QString chunkFolder = folder + QLatin1Char('/') + array.name();
    const uint32_t size = array.chunkSize();
    const uint32_t slotCount = array.slotCount();
    const QString extension = extensionOf(array, array.isBinary());
    for (uint64_t first = 0; first < slotCount; first += size) {
        const uint64_t end = std::min<uint64_t>(first + size, slotCount);
        if (!writeAll && !hasDirtyIn(array.dirtyMarks(), first, first + size))
            continue;
        const QString path = chunkFolder + QLatin1Char('/') + chunkFileName(uint32_t(first), size, extension);
        writeFile(array, path, version, uint32_t(first), uint32_t(end), hooks);
    }
}

} // namespace

std::unique_ptr<InStream> openInput(const QString& path, bool binary, uint16_t supportedVersion, QByteArray* header)
{
    if (binary) {
        // Read whole: the stream checks every length it reads against what is
        // left, and asking a file for its size costs a system call each time.
        QFile file(path);
        if (!file.exists())
            throw std::runtime_error("Unable to open file, file doesn't exist");
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("Unable to open file");
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error("Error reading from file");
        auto in = std::make_unique<BinaryInStream>();
        in->openData(data, supportedVersion, header);
        return in;
    }
    auto in = std::make_unique<TextInStream>();
    in->open(path, supportedVersion, header);
    return in;
}

OutputFile::OutputFile(const QString& path, bool binary, uint16_t version, const QByteArray& header)
    : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly))
        throw std::runtime_error("Unable to open file");
    if (binary) {
        auto out = std::make_unique<BinaryOutStream>(version);
        out->openDevice(&m_file, header);
        m_stream = std::move(out);
    } else {
        auto out = std::make_unique<TextOutStream>(version);
        out->openDevice(&m_file, header);
        m_stream = std::move(out);
    }
}

// An uncommitted QSaveFile removes its temporary file and leaves the target
// alone; the stream goes first, as it writes through the file.
OutputFile::~OutputFile() = default;

void OutputFile::commit()
{
    if (auto* binary = dynamic_cast<BinaryOutStream*>(m_stream.get()))
        binary->close();
    else if (auto* text = dynamic_cast<TextOutStream*>(m_stream.get()))
        text->close();
    // QSaveFile remembers any failed write and refuses to commit after one;
    // the commit itself flushes, syncs and renames.
    if (!m_file.commit())
        throw std::runtime_error("Error writing to file");
}

QString extensionOf(const Array& array, bool binary)
{
    const Database* database = array.database();
    if (!database)
        return QString();
    return binary ? database->binaryExtension() : database->textExtension();
}

QString arrayFileName(const Array& array, bool binary)
{
    return array.name() + QLatin1Char('.') + extensionOf(array, binary);
}

QString chunkFileName(uint32_t first, uint32_t chunkSize, const QString& extension)
{
    QString name = QString::number(first);
    if (chunkSize >= 2)
        name += QLatin1Char('-') + QString::number(uint64_t(first) + chunkSize - 1);
    return name + QLatin1Char('.') + extension;
}

void readElements(Array& array, InStream& in, uint16_t expectedVersion)
{
    in.setContextId(kArrayIdContext, array.id());
    in.readFramed(TypeCode::ArchiveArray, [&] {
        const quint32 count = in.readCount(kMinSlotEntryBytes);
        const uint64_t idLimit = std::max<uint64_t>(array.capacity(), uint64_t(array.slotCount()) + count);
        // The count is checked against the bytes left, so the room is real.
        array.reserveSlots(uint32_t(std::min<uint64_t>(idLimit, uint64_t(array.slotCount()) + count)));
        for (quint32 i = 0; i < count; ++i)
            readSlot(array, in, expectedVersion, idLimit);
    });
    in.setContextId(kArrayIdContext, std::nullopt);
}

void loadArray(Array& array, InStream* stream, const QString& folder, uint16_t expectedVersion,
               const QVariant& context, uint16_t* fileVersion)
{
    if (!array.isStored())
        return;
    array.markChecksumStale();
    if (stream) {
        readElements(array, *stream, expectedVersion);
    } else {
        const QString chunkFolder = folder + QLatin1Char('/') + array.name();
        if (QFileInfo(chunkFolder).isDir())
            loadChunks(array, chunkFolder, expectedVersion, context, fileVersion);
        else
            loadWholeFile(array, folder, expectedVersion, context, fileVersion);
    }
    // Ids whose re-use count is used up stay out of the free list for good.
    array.rebuildFreeList();
}

void writeArray(Array& array, OutStream* stream, uint16_t version, const QString& folder, bool writeAll,
                const DatabaseHooks& hooks)
{
    if (!array.isStored())
        return;
    if (stream) {
        writeSlots(array, *stream, 0, array.slotCount(), hooks);
    } else {
        if (!writeAll && array.dirtyMarks().none())
            return;
        if (array.chunkSize() >= 1) {
            writeChunks(array, folder, version, writeAll, hooks);
        } else {
            const QString path = folder + QLatin1Char('/') + arrayFileName(array, array.isBinary());
            writeFile(array, path, version, 0, array.slotCount(), hooks);
        }
    }
    if (!writeAll)
        array.clearDirtyMarks();
}

void writeSlots(const Array& array, OutStream& out, uint32_t first, uint32_t end, const DatabaseHooks& hooks)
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

ObjectPtr loadObjectFile(const QString& path, bool binary, uint16_t formatVersion)
{
    if (!QFileInfo(path).isFile())
        return {};
    try {
        std::unique_ptr<InStream> in = DatabaseFiles::openInput(path, binary, formatVersion);
        std::unique_ptr<ObjectBase> object;
        in->readFramed(TypeCode::ArchiveFileObjectPtr, [&] { object = in->readObject(); });
        if (!object)
            return {};
        return ObjectPtr(std::move(object));
    } catch (const std::runtime_error& error) {
        logLine(LogLevel::Warning, "Cannot read object file %s: %s", qUtf8Printable(path), error.what());
        return {};
    }
}

bool saveObjectFile(const ObjectPtr& object, const QString& path, bool binary, uint16_t formatVersion)
{
    try {
        DatabaseFiles::OutputFile file(path, binary, formatVersion);
        file.stream().writeFramed(TypeCode::ArchiveFileObjectPtr, [&] { file.stream().writeObject(object.object()); });
        file.commit();
        return true;
    } catch (const std::runtime_error& error) {
        logLine(LogLevel::Warning, "Cannot write object file %s: %s", qUtf8Printable(path), error.what());
        return false;
    }
}

} // namespace Archive
