/*
 * Maps frame-array files into memory, for shared reading or for writing by one holder. One signed
 * counter carries the state: 0 is closed, a positive value is the number of readers, and -1 is a
 * writer. A writer goes through create(), writes into the mapping, then commit() and release();
 * until commit() has renamed the file, letting go of it removes the temporary file. Readers call
 * openRead() and release() in pairs, and the last release unmaps. The counter itself is not locked
 * here.
 */
#include "media_sync/build/frame_array_file.h"

#include "talvik_core/core/debug.h"
#include "talvik_core/core/log.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace FrameArrayFile {

qint64 fileSizeFor(quint32 frameSize, quint32 frameCount)
{
    // Both factors are 32-bit, so the product fits 64 bits unsigned.
    const quint64 size = quint64(headerSize) + quint64(frameSize) * quint64(frameCount);
    // With 100000-byte frames, 20000 of them would need 2000000012 bytes, so the size is cut to
    // 1932735283, which holds 19327 whole frames and part of another. The header still states
    // 20000, so accessors have to check against the data size as well.
    return qint64(std::min(size, quint64(maximumFileSize)));
}

} // namespace FrameArrayFile

// QMutex is not recursive by default: a thread that already holds this one must not call a
// function that takes it, such as buildControllerCopy.
QMutex &frameArrayMutex()
{
    static QMutex mutex;
    return mutex;
}

QString frameArrayPath(const QString &folder, const QUuid &key, bool filtered)
{
    return folder + key.toString() + (filtered ? QStringLiteral(".ffa") : QStringLiteral(".fa"));
}

QString frameArrayTemporaryPath(const QString &folder, const QUuid &key)
{
    // Any suffix but "fa": the start-up sweep removes what a crash left.
    return frameArrayPath(folder, key) + QStringLiteral(".partial");
}

MappedFile::~MappedFile()
{
    // Covers a writer destroyed without release(). After a commit the file has its final name and
    // must stay.
    if (m_state < 0 && !m_committed)
        m_file.remove();
    close();
}

bool MappedFile::openRead(const QString &folder, const QUuid &key)
{
    if (m_state < 0)
        return false;
    // The folder and key are not looked at here: a further reader shares the file already mapped,
    // so one object has to be asked for the same file until it is closed.
    if (m_state > 0) {
        ++m_state;
        return true;
    }
    m_error.clear();
    m_file.setFileName(frameArrayPath(folder, key));
    if (!m_file.open(QIODevice::ReadOnly)) {
        _gDebugPrint("openFile %s failed\n", m_file.fileName().toLocal8Bit().constData());
        return fail(m_file.errorString());
    }
    const qint64 size = m_file.size();
    if (size < 4)
        return fail(QStringLiteral("too short for a frame array"));
    void *map = mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, m_file.handle(), 0);
    if (map == MAP_FAILED)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Stored before the magic is checked, so that fail() can unmap it through close().
    m_map = static_cast<uchar *>(map);
    m_mapSize = size;
    const quint32 fileMagic = qFromLittleEndian<quint32>(m_map);
    if (fileMagic != FrameArrayFile::magic && fileMagic != FrameArrayFile::slotMagic)
        return fail(QStringLiteral("not a frame array"));
    m_dataSize = size > FrameArrayFile::headerSize ? size - FrameArrayFile::headerSize : 0;
    m_state = 1;
    return true;
}

MappedFile::Created MappedFile::create(const QString &folder, const QUuid &key, quint32 frameSize, quint32 frameCount)
{
    if (m_state != 0)
        return Created::Failed;
    m_error.clear();
    m_committed = false;
    const qint64 size = FrameArrayFile::fileSizeFor(frameSize, frameCount);
    m_finalPath = frameArrayPath(folder, key);

    QFile existing(m_finalPath);
    // A file with the older slot magic does not count as existing, even at the right size; the
    // commit then replaces it.
    if (existing.size() == size && existing.open(QIODevice::ReadOnly)) {
        const QByteArray header = existing.read(FrameArrayFile::headerSize);
        if (header.size() == FrameArrayFile::headerSize &&
            qFromLittleEndian<quint32>(header.constData()) == FrameArrayFile::magic)
            return Created::Existing;
    }

    m_file.setFileName(frameArrayTemporaryPath(folder, key));
    // A shared writable mapping needs a descriptor open for reading too. Truncating discards what
    // an interrupted build left under the temporary name.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        _gDebugPrint("openFile %s failed\n", m_file.fileName().toLocal8Bit().constData());
        fail(m_file.errorString());
        return Created::Failed;
    }
    // From here on the temporary file is ours: a failure removes it.
    m_state = -1;
    const int error = posix_fallocate(m_file.handle(), 0, off_t(size));
    // posix_fallocate returns its error number and does not set errno.
    if (error != 0) {
        fail(QStringLiteral("cannot reserve %1 bytes: %2").arg(size).arg(QString::fromLocal8Bit(std::strerror(error))));
        return Created::Failed;
    }
    void *map = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, m_file.handle(), 0);
    if (map == MAP_FAILED) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
        return Created::Failed;
    }
    m_map = static_cast<uchar *>(map);
    m_mapSize = size;
    m_dataSize = size - FrameArrayFile::headerSize;
    // The magic is stored little-endian but the two counts big-endian: a frame size of 300 becomes
    // 00 00 01 2C.
    qToLittleEndian<quint32>(FrameArrayFile::magic, m_map);
    qToBigEndian<quint32>(frameSize, m_map + 4);
    qToBigEndian<quint32>(frameCount, m_map + 8);
    return Created::Mapped;
}

bool MappedFile::commit()
{
    if (m_state >= 0 || !m_map)
        return false;
    // The contents are flushed before the rename, so the final name is not given to data that has
    // yet to be written out. If either step fails the object stays an uncommitted writer, and its
    // release removes the temporary file.
    if (msync(m_map, size_t(m_mapSize), MS_SYNC) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_finalPath).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_committed = true;
    return true;
}

void MappedFile::release()
{
    // Remembered before the step, since a writer's counter goes from -1 to 0 and then no longer
    // tells it from a reader.
    const bool writer = m_state < 0;
    if (m_state > 0)
        --m_state;
    else if (m_state < 0)
        ++m_state;
    if (m_state != 0)
        return;
    if (writer && !m_committed)
        m_file.remove();
    close();
}

quint32 MappedFile::frameSize() const
{
    if (!m_map || m_mapSize < FrameArrayFile::headerSize)
        return 0;
    const quint32 field = qFromBigEndian<quint32>(m_map + 4);
    // Older files count slots of three bytes: a field of 170 means 510 bytes.
    return qFromLittleEndian<quint32>(m_map) == FrameArrayFile::slotMagic ? field * 3 : field;
}

quint32 MappedFile::frameCount() const
{
    if (!m_map || m_mapSize < FrameArrayFile::headerSize)
        return 0;
    return qFromBigEndian<quint32>(m_map + 8);
}

void MappedFile::close()
{
    if (m_map)
        munmap(m_map, size_t(m_mapSize));
    m_map = nullptr;
    m_mapSize = 0;
    m_dataSize = 0;
    m_state = 0;
    m_file.close();
}

bool MappedFile::fail(const QString &reason)
{
    m_error = QStringLiteral("%1: %2").arg(m_file.fileName(), reason);
    logString(LogLevel::Error, QStringLiteral("frame array %1").arg(m_error));
    // Failures in openRead() arrive here with state 0, so a file that merely could not be read is
    // not deleted.
    if (m_state < 0)
        m_file.remove();
    close();
    return false;
}

quint8 MappedFile::byteAt(quint64 offset, quint32 fraction) const
{
    const quint32 count = frameCount();
    // Past 1.0 lies past the last frame; the test also keeps the product
    // below 64 bits.
    if (!m_map || count == 0 || fraction > 0x10000u)
        return 0;
    // Adding 0x8000 rounds to the nearest frame, halves upward. With 5 frames, a fraction of
    // 0x6000 is position 1.5 and gives frame 2, while 0x10000 gives frame 4, the last.
    const quint64 frame = (quint64(count - 1) * fraction + 0x8000u) >> 16;
    const quint64 size = frameSize();
    const quint64 at = offset + frame * size;
    // An offset past the frame would otherwise read from the next one. The last test catches
    // frames that the header counts but a cut file does not hold.
    if (offset >= size || frame >= count || at >= quint64(m_dataSize))
        return 0;
    return m_map[FrameArrayFile::headerSize + qint64(at)];
}

bool MappedFile::writeSpan(quint32 frame, quint64 offset, QByteArrayView bytes)
{
    uchar *data = writableData();
    const quint64 size = frameSize();
    if (!data || frame >= frameCount() || offset + quint64(bytes.size()) > size)
        return false;
    const quint64 at = quint64(frame) * size + offset;
    // In a file cut to the maximum size a valid frame number can still lie past the data, so such
    // a span is refused whole.
    if (at + quint64(bytes.size()) > quint64(m_dataSize))
        return false;
    std::memcpy(data + at, bytes.data(), size_t(bytes.size()));
    return true;
}
