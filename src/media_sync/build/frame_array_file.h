#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <memory>

// A frame array is the form in which a pixel-matrix controller plays a clip:
// for every frame, three output bytes per slot. On disk:
//
//   0  4  magic 9B 66 81 55
//   4  4  frame size in bytes, big-endian
//   8  4  frame count, big-endian
//   12 .. the frames, one after the other
//
// Older files carry the magic "ZUif" and count slots at offset 4 instead.
//
// A file is written through a shared mapping of its full size. The mapping
// would turn a full disk into SIGBUS on the first write to a page that has
// no block, so the blocks are reserved up front and a full disk fails the
// create instead. A file is written under a temporary name and appears under
// its own name only once complete: a build that is stopped or fails leaves
// nothing that a later build would take for finished.
namespace FrameArrayFile {

constexpr quint32 magic = 0x5581669B; // stored least significant byte first
constexpr quint32 slotMagic = 0x6669555A; // "ZUif" read the same way
constexpr qint64 headerSize = 12;
// Files are never made larger; frames that would lie beyond are dropped.
constexpr qint64 maximumFileSize = 1932735283;

// The size of a file of these frames, cut to the maximum.
qint64 fileSizeFor(quint32 frameSize, quint32 frameCount);

} // namespace FrameArrayFile

// Held while a full frame array or a controller copy is created, so that two
// workers never make the same file at once.
QMutex &frameArrayMutex();

// The key's file in the folder (which ends with a separator): the key with
// braces and ".fa" (".ffa" when filtered is set).
QString frameArrayPath(const QString &folder, const QUuid &key, bool filtered = false);
// Where a file is written until it is complete.
QString frameArrayTemporaryPath(const QString &folder, const QUuid &key);

// One frame-array file, mapped whole. Open for reading by any number of
// holders, or for writing by one.
class MappedFile
{
public:
    enum class Created { Failed, Existing, Mapped };

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Maps the key's file read-only, or counts one more reader. Fails while
    // the file is open for writing and when the magic is unknown.
    bool openRead(const QString &folder, const QUuid &key);
    // Only on a closed file. Existing when the key's file is already there
    // with exactly this size and the current magic (nothing is mapped);
    // Mapped when the temporary file was made at full size, zero-filled,
    // with its header written; Failed otherwise (nothing is left behind),
    // with the reason in error().
    Created create(const QString &folder, const QUuid &key, quint32 frameSize, quint32 frameCount);
    // Writer only: flushes the mapping and gives the temporary file its own
    // name. The file stays mapped until released.
    bool commit();
    // One step toward closed; the last step unmaps and closes. A writer
    // released without commit() removes its temporary file.
    void release();

    bool isOpen() const { return m_state != 0; }
    bool isWriting() const { return m_state < 0; }
    quint32 frameSize() const;
    quint32 frameCount() const;
    // The frames, past the header; null when not mapped.
    const uchar *data() const { return m_map ? m_map + FrameArrayFile::headerSize : nullptr; }
    // The frames of a file open for writing; null otherwise.
    uchar *writableData() { return m_state < 0 && m_map ? m_map + FrameArrayFile::headerSize : nullptr; }
    qint64 dataSize() const { return m_dataSize; }
    const QString &error() const { return m_error; }

    // The byte at an offset inside a frame, of the frame nearest to the time
    // fraction (16.16 fixed point, 0 the first frame, 0x10000 the last); 0
    // when that lies outside the file.
    quint8 byteAt(quint64 offset, quint32 fraction) const;
    // Writer only: the bytes at an offset inside a frame, when the frame is
    // in the file and the whole span lies inside it. False, with nothing
    // written, otherwise.
    bool writeSpan(quint32 frame, quint64 offset, QByteArrayView bytes);

private:
    void close();
    bool fail(const QString &reason);

    uchar *m_map = nullptr;
    qint64 m_mapSize = 0;
    qint64 m_dataSize = 0;
    qint32 m_state = 0;
    QFile m_file;
    QString m_finalPath;
    bool m_committed = false;
    QString m_error;
};

// Shared ownership of a MappedFile that releases it once when the last
// owner lets go.
class MappedFileRef
{
public:
    explicit MappedFileRef(std::shared_ptr<MappedFile> file) : m_file(std::move(file)) {}
    ~MappedFileRef()
    {
        if (m_file)
            m_file->release();
    }
    MappedFileRef(const MappedFileRef &) = delete;
    MappedFileRef &operator=(const MappedFileRef &) = delete;

    MappedFile &operator*() const { return *m_file; }
    MappedFile *operator->() const { return m_file.get(); }

private:
    std::shared_ptr<MappedFile> m_file;
};
