#include "talvik_core/archive/binary_stream.h"

#include "talvik_core/archive/archive_exception.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// The texts reach the load error the user reads.
[[noreturn]] void fail(const char *text)
{
    throw std::runtime_error(QCoreApplication::translate("Stream", text).toStdString());
}

[[noreturn]] void failRead(QString cause)
{
    throw stream_read_error(QCoreApplication::translate("Stream", "Error reading from file").toStdString(),
                            std::move(cause));
}

QString tagName(quint32 code)
{
    if (const TypeRegistration *registration = TypeRegistry::find(code))
        return registration->name;
    return QString::number(code);
}

QString corruptValue()
{
    return QCoreApplication::translate("Stream", "a stored value is corrupt");
}

constexpr quint32 nullLength = 0xFFFFFFFFu;

// Qt's type id of a stored variant, as Qt 6 numbers it; 0xFFFFFFFF for one
// no supported encoding can hold. Streams before Qt 5 numbered the types
// differently and are not read.
quint32 qt6VariantType(quint32 stored, int dataStreamVersion)
{
    constexpr quint32 qt5UserType = 1024;
    constexpr quint32 qt5FirstGuiType = 64;
    constexpr quint32 qt5LastGuiType = 87;
    constexpr quint32 qt5SizePolicy = 121;
    if (dataStreamVersion < QDataStream::Qt_5_0)
        return 0xFFFFFFFFu;
    if (dataStreamVersion >= QDataStream::Qt_6_0)
        return stored;
    if (stored == qt5UserType)
        return QMetaType::User;
    if (stored >= qt5FirstGuiType && stored <= qt5LastGuiType)
        return stored - qt5FirstGuiType + QMetaType::FirstGuiType;
    if (stored == qt5SizePolicy)
        return QMetaType::QSizePolicy;
    return stored;
}

// The value types that stored records put in variants: numbers, texts,
// colours, dates and times, geometry, identifiers, and containers of them.
// Named user types and the GUI types that hold pixel data are refused.
bool isStoredVariantType(quint32 type)
{
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Float:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QColor:
    case QMetaType::User: return true;
    default: return false;
    }
}

// The named types that records store in variants, each a small value type
// of the system's own with its data-stream form: the gradient of a theme's
// item values, and the resource and universe keys of the control model.
// Older files may name them without their namespace.
bool isStoredUserType(const QByteArray &name)
{
    static constexpr const char *names[] = {
        "Forvane::Gradient",
        "Gradient",
        "Rdm::UniverseKey",
        "UniverseKey",
        "Forvane::DigitalInputResource",
        "DigitalInputResource",
        "Forvane::DigitalOutputResource",
        "DigitalOutputResource",
        "Forvane::AnalogInputResource",
        "AnalogInputResource",
        "Forvane::SerialResource",
        "SerialResource",
    };
    return std::any_of(std::begin(names), std::end(names), [&](const char *known) { return name == known; });
}
constexpr int maxVariantDepth = 64;

// Bytes a stream on a device gathers before handing them over in one write.
constexpr qsizetype blockSize = 256 * 1024;
// The smallest step by which a stream grows the buffer it writes into.
constexpr qsizetype minBufferGrowth = 4096;
// Without a known end, long values come in bounded steps, so a false length
// cannot reserve more than the device really delivers.
constexpr qint64 sequentialStep = 1 << 20;
// The longest fixed-size value (a UUID).
constexpr qsizetype maxFixedSize = 16;

template<class T>
void storeBigEndian(T value, char *target)
{
    if constexpr (std::is_same_v<T, double>)
        qToBigEndian(std::bit_cast<quint64>(value), target);
    else
        qToBigEndian(value, target);
}

template<class T>
T loadBigEndian(const char *source)
{
    if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<double>(qFromBigEndian<quint64>(source));
    else
        return qFromBigEndian<T>(source);
}

} // namespace

// ---- BinaryOutStream ----

// Dates, times and variants are encoded by Qt: its data stream writes them
// through this device into the stream's own bytes, in sequence with the
// values encoded here.
class BinaryOutStream::QtBridge final : public QIODevice
{
public:
    explicit QtBridge(BinaryOutStream &out) : m_out(out)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        stream.setDevice(this);
    }
    ~QtBridge() override { stream.setDevice(nullptr); }

    bool isSequential() const override { return true; }

    QDataStream stream;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 count) override
    {
        m_out.append(data, count);
        return count;
    }

private:
    BinaryOutStream &m_out;
};

BinaryOutStream::BinaryOutStream(quint16 version) : OutStream(version)
{
}

BinaryOutStream::~BinaryOutStream()
{
    finish(false);
}

void BinaryOutStream::open(const QString &path, const QByteArray &header)
{
    finish(false);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QT_TRANSLATE_NOOP("Stream", "Unable to open file"));
    start(&m_file, nullptr, BinaryStreamFormat::dataStreamVersion);
    writeHeader(header);
}

void BinaryOutStream::openDevice(QIODevice *device, const QByteArray &header)
{
    finish(false);
    start(device, nullptr, BinaryStreamFormat::dataStreamVersion);
    writeHeader(header);
}

void BinaryOutStream::openBuffer(QByteArray *buffer)
{
    finish(false);
    start(nullptr, buffer, BinaryStreamFormat::dataStreamVersion);
}

void BinaryOutStream::attachDevice(QIODevice *device)
{
    finish(false);
    start(device, nullptr, QDataStream::Qt_DefaultCompiledVersion);
}

void BinaryOutStream::start(QIODevice *device, QByteArray *buffer, int dataStreamVersion)
{
    m_device = device;
    m_buffer = buffer;
    m_dataStreamVersion = dataStreamVersion;
    m_failed = false;
    m_open = device || buffer;
    if (m_buffer) {
        // Written in place: the spare capacity is used before anything grows.
        const qsizetype used = m_buffer->size();
        m_buffer->resize(std::max(m_buffer->capacity(), used));
        m_begin = m_buffer->data();
        m_cursor = m_begin + used;
        m_limit = m_begin + m_buffer->size();
        return;
    }
    if (!m_block)
        m_block = std::make_unique_for_overwrite<char[]>(blockSize);
    m_begin = m_block.get();
    m_cursor = m_begin;
    m_limit = m_begin + blockSize;
}

void BinaryOutStream::writeHeader(const QByteArray &header)
{
    writeUInt64(BinaryStreamFormat::magic);
    writeUInt16(version());
    writeByteArray(header);
    if (m_failed)
        fail(QT_TRANSLATE_NOOP("Stream", "Error writing to file"));
}

void BinaryOutStream::close()
{
    finish(true);
}

void BinaryOutStream::finish(bool raise)
{
    if (!m_open)
        return;
    if (m_buffer)
        m_buffer->resize(m_cursor - m_begin);
    else
        flushBlock();
    bool failed = m_failed;
    if (m_file.isOpen() && !closeWrittenFile(m_file))
        failed = true;
    m_open = false;
    m_failed = false;
    m_device = nullptr;
    m_buffer = nullptr;
    m_begin = m_cursor = m_limit = nullptr;
    if (failed && raise)
        fail(QT_TRANSLATE_NOOP("Stream", "Error writing to file"));
}

void BinaryOutStream::flushBlock()
{
    const qint64 count = m_cursor - m_begin;
    // Like a data stream, nothing more is written after a failed write.
    if (m_device && !m_failed && count > 0 && m_device->write(m_begin, count) != count)
        m_failed = true;
    m_cursor = m_begin;
}

void BinaryOutStream::makeRoom(qsizetype count)
{
    if (m_buffer) {
        const qsizetype used = m_cursor - m_begin;
        m_buffer->resize(used);
        m_buffer->reserve(std::max({used + count, 2 * used, minBufferGrowth}));
        m_buffer->resize(m_buffer->capacity());
        m_begin = m_buffer->data();
        m_cursor = m_begin + used;
        m_limit = m_begin + m_buffer->size();
        return;
    }
    // A closed stream writes nowhere, as a data stream without a device.
    if (!m_block)
        start(nullptr, nullptr, m_dataStreamVersion);
    flushBlock();
}

void BinaryOutStream::append(const char *data, qint64 count)
{
    if (count <= 0)
        return;
    if (!m_buffer && count >= blockSize) {
        flushBlock();
        if (m_device && !m_failed && m_device->write(data, count) != count)
            m_failed = true;
        return;
    }
    std::memcpy(room(count), data, std::size_t(count));
    m_cursor += count;
}

template<class T>
OutStream &BinaryOutStream::writeBigEndian(T value)
{
    storeBigEndian(value, room(sizeof(T)));
    m_cursor += sizeof(T);
    return *this;
}

template<class T>
OutStream &BinaryOutStream::writeWithQt(const T &value)
{
    if (!m_qt)
        m_qt = std::make_unique<QtBridge>(*this);
    QDataStream &stream = m_qt->stream;
    stream.setVersion(m_dataStreamVersion);
    stream.resetStatus();
    stream << value;
    if (stream.status() != QDataStream::Ok && m_open)
        m_failed = true;
    return *this;
}

OutStream &BinaryOutStream::writeLengthPrefixed(const char *data, qsizetype length)
{
    writeBigEndian(quint32(length));
    append(data, length);
    return *this;
}

bool BinaryOutStream::isValid() const
{
    return m_open && (m_buffer || m_device->isWritable());
}

OutStream &BinaryOutStream::writeInt64(qint64 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeInt32(qint32 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeInt16(qint16 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeInt8(qint8 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeUInt64(quint64 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeUInt32(quint32 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeUInt16(quint16 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeUInt8(quint8 value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeFloat(float value)
{
    // Qt's data streams store floats at double precision.
    return writeBigEndian(double(value));
}

OutStream &BinaryOutStream::writeDouble(double value)
{
    return writeBigEndian(value);
}

OutStream &BinaryOutStream::writeBool(bool value)
{
    return writeBigEndian(qint8(value ? 1 : 0));
}

OutStream &BinaryOutStream::writeString(const QString &value)
{
    if (value.isNull())
        return writeBigEndian(nullLength);
    qsizetype left = value.size();
    writeBigEndian(quint32(2 * left));
    const QChar *source = value.constData();
    while (left > 0) {
        char *target = room(std::min<qsizetype>(2 * left, blockSize));
        const qsizetype chunk = std::min<qsizetype>(left, (m_limit - m_cursor) / 2);
        qToBigEndian<char16_t>(source, chunk, target);
        m_cursor += 2 * chunk;
        source += chunk;
        left -= chunk;
    }
    return *this;
}

OutStream &BinaryOutStream::writePoint(const QPoint &value)
{
    writeBigEndian(qint32(value.x()));
    return writeBigEndian(qint32(value.y()));
}

OutStream &BinaryOutStream::writePointF(const QPointF &value)
{
    writeBigEndian(value.x());
    return writeBigEndian(value.y());
}

OutStream &BinaryOutStream::writeByteArray(const QByteArray &value)
{
    // Qt's data streams of version 5.0 and below stored a null array as an
    // empty one.
    if (value.isNull() && m_dataStreamVersion > QDataStream::Qt_5_0)
        return writeBigEndian(nullLength);
    return writeLengthPrefixed(value.constData(), value.size());
}

OutStream &BinaryOutStream::writeUuid(const QUuid &value)
{
    // The RFC 4122 layout, as a big-endian data stream stores it.
    writeBigEndian(quint32(value.data1));
    writeBigEndian(quint16(value.data2));
    writeBigEndian(quint16(value.data3));
    append(reinterpret_cast<const char *>(value.data4), sizeof(value.data4));
    return *this;
}

OutStream &BinaryOutStream::writeDateTime(const QDateTime &value)
{
    return writeWithQt(value);
}

OutStream &BinaryOutStream::writeDate(const QDate &value)
{
    return writeWithQt(value);
}

OutStream &BinaryOutStream::writeTime(const QTime &value)
{
    return writeWithQt(value);
}

OutStream &BinaryOutStream::writeRect(const QRect &value)
{
    writeBigEndian(qint32(value.left()));
    writeBigEndian(qint32(value.top()));
    writeBigEndian(qint32(value.right()));
    return writeBigEndian(qint32(value.bottom()));
}

OutStream &BinaryOutStream::writeRectF(const QRectF &value)
{
    writeBigEndian(value.x());
    writeBigEndian(value.y());
    writeBigEndian(value.width());
    return writeBigEndian(value.height());
}

OutStream &BinaryOutStream::writeSize(const QSize &value)
{
    writeBigEndian(qint32(value.width()));
    return writeBigEndian(qint32(value.height()));
}

OutStream &BinaryOutStream::writeSizeF(const QSizeF &value)
{
    writeBigEndian(value.width());
    return writeBigEndian(value.height());
}

OutStream &BinaryOutStream::writeVariant(const QVariant &value)
{
    return writeWithQt(value);
}

OutStream &BinaryOutStream::writeStringList(const QStringList &value)
{
    writeBigEndian(quint32(value.size()));
    for (const QString &text : value)
        writeString(text);
    return *this;
}

OutStream &BinaryOutStream::beginTag(quint32 code, bool)
{
    return writeBigEndian(quint16(code));
}

OutStream &BinaryOutStream::endTag(quint32)
{
    return *this;
}

OutStream &BinaryOutStream::writeRaw(const char *data, qint64 count)
{
    append(data, count);
    return *this;
}

// ---- BinaryInStream ----

// Dates, times and variants are decoded by Qt: its data stream reads them
// through this device from the stream's own bytes, so the read position
// moves past exactly what Qt consumed.
class BinaryInStream::QtBridge final : public QIODevice
{
public:
    explicit QtBridge(BinaryInStream &in) : m_in(in)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        stream.setDevice(this);
    }
    ~QtBridge() override { stream.setDevice(nullptr); }

    bool isSequential() const override { return true; }

    QDataStream stream;

protected:
    qint64 readData(char *data, qint64 count) override { return m_in.takeAvailable(data, count); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    BinaryInStream &m_in;
};

BinaryInStream::BinaryInStream()
{
    m_endTagsEmpty = true;
}

BinaryInStream::~BinaryInStream()
{
    close();
}

void BinaryInStream::open(const QString &path, quint16 supportedVersion, QByteArray *header)
{
    close();
    QFile file(path);
    if (!file.exists())
        fail(QT_TRANSLATE_NOOP("Stream", "Unable to open file, file doesn't exist"));
    if (!file.open(QIODevice::ReadOnly))
        fail(QT_TRANSLATE_NOOP("Stream", "Unable to open file"));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failRead(file.errorString());
    start(data, BinaryStreamFormat::dataStreamVersion);
    readHeader(supportedVersion, header);
}

void BinaryInStream::openDevice(QIODevice *device, quint16 supportedVersion, QByteArray *header)
{
    close();
    startDevice(device, BinaryStreamFormat::dataStreamVersion);
    readHeader(supportedVersion, header);
}

void BinaryInStream::openData(const QByteArray &data, quint16 supportedVersion, QByteArray *header)
{
    close();
    start(data, BinaryStreamFormat::dataStreamVersion);
    readHeader(supportedVersion, header);
}

void BinaryInStream::openBuffer(const QByteArray &body, quint16 version)
{
    close();
    start(body, BinaryStreamFormat::dataStreamVersion);
    setVersion(version);
}

void BinaryInStream::attachDevice(QIODevice *device)
{
    close();
    startDevice(device, QDataStream::Qt_DefaultCompiledVersion);
}

void BinaryInStream::start(const QByteArray &data, int dataStreamVersion)
{
    m_data = data;
    m_cursor = m_data.constData();
    m_end = m_cursor + m_data.size();
    m_dataStreamVersion = dataStreamVersion;
    m_open = true;
}

void BinaryInStream::startDevice(QIODevice *device, int dataStreamVersion)
{
    if (!device)
        return;
    if (!device->isSequential()) {
        start(device->readAll(), dataStreamVersion);
        m_open = device->isReadable();
        return;
    }
    m_device = device;
    m_cursor = m_end = m_pending.data();
    m_dataStreamVersion = dataStreamVersion;
    m_open = true;
}

void BinaryInStream::readHeader(quint16 supportedVersion, QByteArray *header)
{
    quint64 magic = 0;
    try {
        magic = readBigEndian<quint64>();
    } catch (const std::runtime_error &) {
        fail(QT_TRANSLATE_NOOP("Stream", "Error file not in valid format"));
    }
    if (magic != BinaryStreamFormat::magic)
        fail(QT_TRANSLATE_NOOP("Stream", "Error file not in valid format"));
    quint16 fileVersion = 0;
    QByteArray headerData;
    try {
        fileVersion = readBigEndian<quint16>();
        headerData = readByteArray();
    } catch (const std::runtime_error &) {
        fail(QT_TRANSLATE_NOOP("Stream", "Error reading file header"));
    }
    setVersion(fileVersion);
    if (header)
        *header = headerData;
    if (fileVersion > supportedVersion)
        throw version_exception(supportedVersion, fileVersion);
}

void BinaryInStream::close()
{
    m_textBlock = QString::DataPointer();
    m_textBlockUsed = 0;
    m_data = QByteArray();
    m_cursor = m_end = nullptr;
    m_device = nullptr;
    m_open = false;
    m_failed = false;
}

bool BinaryInStream::isValid() const
{
    return m_open && (!m_device || m_device->isReadable());
}

std::optional<qint64> BinaryInStream::bytesRemaining() const
{
    if (!m_open || m_device)
        return std::nullopt;
    return m_end - m_cursor;
}

void BinaryInStream::fill(qsizetype count)
{
    Q_ASSERT(count <= maxFixedSize);
    if (m_device && !m_failed) {
        // Only what is needed is taken from a sequential device: whatever
        // follows the stream's data there is the device owner's.
        const qsizetype pending = m_end - m_cursor;
        std::memmove(m_pending.data(), m_cursor, std::size_t(pending));
        m_cursor = m_pending.data();
        m_end = m_cursor + pending;
        const qint64 got = m_device->read(m_pending.data() + pending, count - pending);
        if (got > 0)
            m_end += got;
        if (m_end - m_cursor >= count)
            return;
    }
    failTruncated();
}

void BinaryInStream::failTruncated(QString cause)
{
    // As with a data stream, a short read ends the stream: what follows
    // would be read out of step.
    m_failed = true;
    m_cursor = m_end;
    failRead(cause.isEmpty() ? StreamFailure::endsEarly() : std::move(cause));
}

template<class T>
T BinaryInStream::readBigEndian()
{
    const T value = loadBigEndian<T>(peekBytes(sizeof(T)));
    m_cursor += sizeof(T);
    return value;
}

qint64 BinaryInStream::takeAvailable(char *buffer, qint64 count)
{
    const qint64 fromMemory = std::min<qint64>(count, m_end - m_cursor);
    if (fromMemory > 0) {
        std::memcpy(buffer, m_cursor, std::size_t(fromMemory));
        m_cursor += fromMemory;
    }
    if (fromMemory == count || !m_device || m_failed)
        return fromMemory;
    const qint64 got = m_device->read(buffer + fromMemory, count - fromMemory);
    return fromMemory + std::max<qint64>(got, 0);
}

void BinaryInStream::take(char *buffer, qint64 count)
{
    const std::optional<qint64> remaining = bytesRemaining();
    if (count < 0 || (remaining && count > *remaining))
        failRead(StreamFailure::endsEarly());
    while (count > 0) {
        const qint64 chunk = std::min(count, sequentialStep);
        if (takeAvailable(buffer, chunk) != chunk)
            failTruncated();
        buffer += chunk;
        count -= chunk;
    }
}

template<class T>
T BinaryInStream::readWithQt()
{
    if (!m_qt)
        m_qt = std::make_unique<QtBridge>(*this);
    QDataStream &stream = m_qt->stream;
    stream.setVersion(m_dataStreamVersion);
    stream.resetStatus();
    T value{};
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        failTruncated(stream.status() == QDataStream::ReadCorruptData ? corruptValue() : QString());
    return value;
}

qint64 BinaryInStream::readInt64()
{
    return readBigEndian<qint64>();
}

qint32 BinaryInStream::readInt32()
{
    return readBigEndian<qint32>();
}

qint16 BinaryInStream::readInt16()
{
    return readBigEndian<qint16>();
}

qint8 BinaryInStream::readInt8()
{
    return readBigEndian<qint8>();
}

quint64 BinaryInStream::readUInt64()
{
    return readBigEndian<quint64>();
}

quint32 BinaryInStream::readUInt32()
{
    return readBigEndian<quint32>();
}

quint16 BinaryInStream::readUInt16()
{
    return readBigEndian<quint16>();
}

quint8 BinaryInStream::readUInt8()
{
    return readBigEndian<quint8>();
}

float BinaryInStream::readFloat()
{
    // Qt's data streams store floats at double precision.
    return float(readBigEndian<double>());
}

double BinaryInStream::readDouble()
{
    return readBigEndian<double>();
}

bool BinaryInStream::readBool()
{
    return readBigEndian<quint8>() != 0;
}

QByteArray BinaryInStream::readLengthPrefixed(quint32 length)
{
    if (!m_device) {
        if (qint64(length) > m_end - m_cursor)
            failRead(StreamFailure::lengthTooLarge(length, m_end - m_cursor));
        QByteArray bytes(m_cursor, qsizetype(length));
        m_cursor += length;
        return bytes;
    }
    QByteArray bytes;
    qint64 done = 0;
    while (done < qint64(length)) {
        const qint64 chunk = std::min(sequentialStep, qint64(length) - done);
        bytes.resize(done + chunk);
        take(bytes.data() + done, chunk);
        done += chunk;
    }
    return bytes;
}

namespace {

// A load reads a short text (a name, a label) for nearly every record, and a
// heap block of its own for each is a good part of the load's time. Those
// texts share larger blocks instead: the block's reference count holds one
// reference per text, so it is freed with its last text, and a text changed
// while others share its block is copied first, as any shared QString is.
// Longer texts get blocks of their own, as a long text that outlives the
// others would keep too much of a block alive.
constexpr qsizetype sharedTextUnits = 48;
constexpr qsizetype textBlockUnits = 4096;

} // namespace

QString BinaryInStream::makeText(const char *bigEndian, qsizetype units)
{
    if (units > sharedTextUnits) {
        QString text(units, Qt::Uninitialized);
        qFromBigEndian<char16_t>(bigEndian, units, text.data());
        return text;
    }
    // Each text ends with the terminator that QString::utf16() promises.
    if (!m_textBlock.d_ptr() || m_textBlockUsed + units + 1 > m_textBlock.constAllocatedCapacity()) {
        auto [header, data] = QTypedArrayData<char16_t>::allocate(textBlockUnits);
        if (!header)
            throw std::bad_alloc();
        m_textBlock = QString::DataPointer(header, data, 0);
        m_textBlockUsed = 0;
    }
    char16_t *text = m_textBlock.data() + m_textBlockUsed;
    // Inline: for a dozen letters Qt's out-of-line swap costs more than the
    // swapping.
    const auto *bytes = reinterpret_cast<const uchar *>(bigEndian);
    for (qsizetype i = 0; i < units; ++i)
        text[i] = char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    text[units] = u'\0';
    m_textBlockUsed += units + 1;
    m_textBlock.d_ptr()->ref();
    return QString(QString::DataPointer(m_textBlock.d_ptr(), text, units));
}

QString BinaryInStream::readString()
{
    const quint32 length = readBigEndian<quint32>();
    if (length == nullLength)
        return QString();
    if (length % 2 != 0)
        failRead(QCoreApplication::translate("Stream", "a text of odd length %1").arg(length));
    if (length == 0)
        return QStringLiteral("");
    if (m_device) {
        const QByteArray bytes = readLengthPrefixed(length);
        return makeText(bytes.constData(), length / 2);
    }
    if (qint64(length) > m_end - m_cursor)
        failRead(StreamFailure::lengthTooLarge(length, m_end - m_cursor));
    QString text = makeText(m_cursor, length / 2);
    m_cursor += length;
    return text;
}

QPoint BinaryInStream::readPoint()
{
    const qint32 x = readBigEndian<qint32>();
    return QPoint(x, readBigEndian<qint32>());
}

QPointF BinaryInStream::readPointF()
{
    const double x = readBigEndian<double>();
    return QPointF(x, readBigEndian<double>());
}

QByteArray BinaryInStream::readByteArray()
{
    const quint32 length = readBigEndian<quint32>();
    if (length == nullLength)
        return QByteArray();
    if (length == 0)
        return QByteArray("");
    return readLengthPrefixed(length);
}

QUuid BinaryInStream::readUuid()
{
    const char *bytes = peekBytes(16);
    m_cursor += 16;
    return QUuid::fromRfc4122(QByteArrayView(bytes, 16));
}

QDateTime BinaryInStream::readDateTime()
{
    return readWithQt<QDateTime>();
}

QDate BinaryInStream::readDate()
{
    return readWithQt<QDate>();
}

QTime BinaryInStream::readTime()
{
    return readWithQt<QTime>();
}

QRect BinaryInStream::readRect()
{
    const qint32 left = readBigEndian<qint32>();
    const qint32 top = readBigEndian<qint32>();
    const qint32 right = readBigEndian<qint32>();
    const qint32 bottom = readBigEndian<qint32>();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRectF BinaryInStream::readRectF()
{
    const double x = readBigEndian<double>();
    const double y = readBigEndian<double>();
    const double width = readBigEndian<double>();
    return QRectF(x, y, width, readBigEndian<double>());
}

QSize BinaryInStream::readSize()
{
    const qint32 width = readBigEndian<qint32>();
    return QSize(width, readBigEndian<qint32>());
}

QSizeF BinaryInStream::readSizeF()
{
    const double width = readBigEndian<double>();
    return QSizeF(width, readBigEndian<double>());
}

QVariant BinaryInStream::readVariant()
{
    return readVariantValue(0);
}

QVariant BinaryInStream::readVariantValue(int depth)
{
    if (!m_open)
        return readQtVariant();
    if (depth > maxVariantDepth)
        failRead(QCoreApplication::translate("Stream", "values nested deeper than any save writes them"));
    // The type is checked before Qt sees the value: Qt builds whatever a type
    // id names, pixmaps and images included, and those need a GUI
    // application on the reading thread and can decode into gigabytes.
    const quint32 type = qt6VariantType(loadBigEndian<quint32>(peekBytes(4)), m_dataStreamVersion);
    if (!isStoredVariantType(type))
        failRead(QCoreApplication::translate("Stream", "a stored value of type %1, which no record holds").arg(type));
    // Containers are read here with checked counts, so that each element
    // goes through the same check; everything else is Qt's own reader from
    // the start of the value.
    switch (type) {
    case QMetaType::QVariantList: {
        skipVariantHeader();
        QVariantList list;
        const quint32 count = readCount(5);
        for (quint32 i = 0; i < count; ++i)
            list.append(readVariantValue(depth + 1));
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        skipVariantHeader();
        QVariantMap map;
        QVariantHash hash;
        const quint32 count = readCount(9);
        for (quint32 i = 0; i < count; ++i) {
            const QString key = readString();
            QVariant value = readVariantValue(depth + 1);
            if (type == QMetaType::QVariantMap)
                map.insert(key, value);
            else
                hash.insert(key, value);
        }
        return type == QMetaType::QVariantMap ? QVariant(map) : QVariant(hash);
    }
    case QMetaType::QStringList: skipVariantHeader(); return readStringList();
    case QMetaType::User: {
        // A named type: only the system's own value types, built through
        // their own data-stream readers.
        skipVariantHeader();
        // Written as a C string: the stored length counts its NUL.
        QByteArray name = readByteArray();
        if (name.endsWith('\0'))
            name.chop(1);
        const QMetaType metaType = QMetaType::fromName(name);
        if (!isStoredUserType(name) || !metaType.isValid())
            failRead(QCoreApplication::translate("Stream", "a stored value of type %1, which no record holds")
                         .arg(QString::fromLatin1(name)));
        QVariant value(metaType);
        if (!m_qt)
            m_qt = std::make_unique<QtBridge>(*this);
        QDataStream &stream = m_qt->stream;
        stream.setVersion(m_dataStreamVersion);
        stream.resetStatus();
        if (!metaType.load(stream, value.data()) || stream.status() != QDataStream::Ok)
            failTruncated(stream.status() == QDataStream::ReadCorruptData ? corruptValue() : QString());
        return value;
    }
    case QMetaType::QByteArrayList: {
        skipVariantHeader();
        QByteArrayList list;
        const quint32 count = readCount(4);
        for (quint32 i = 0; i < count; ++i)
            list.append(readByteArray());
        return QVariant::fromValue(list);
    }
    default: return readQtVariant();
    }
}

void BinaryInStream::skipVariantHeader()
{
    // The type id, then the null flag; containers carry no null state.
    readBigEndian<quint32>();
    readBigEndian<qint8>();
}

QVariant BinaryInStream::readQtVariant()
{
    // Qt's reader sizes some containers of other types from their stored
    // count; a count the allocator refuses is damage like any other.
    try {
        return readWithQt<QVariant>();
    } catch (const std::bad_alloc &) {
        failRead(QCoreApplication::translate("Stream", "a stored value too large for memory"));
    }
}

QStringList BinaryInStream::readStringList()
{
    const quint32 count = readCount(4);
    QStringList list;
    for (quint32 i = 0; i < count; ++i)
        list.append(readString());
    return list;
}

void BinaryInStream::beginTag(quint32 code)
{
    const quint16 tag = readBigEndian<quint16>();
    if (tag != code) {
        throw std::runtime_error(
            QCoreApplication::translate("Stream", "Tag mismatch when trying to read opening tag %1")
                .arg(tagName(code))
                .toStdString());
    }
}

void BinaryInStream::endTag(quint32)
{
}

void BinaryInStream::readRaw(char *buffer, qint64 count)
{
    take(buffer, count);
}

quint32 BinaryInStream::peekTag()
{
    // A peek past the end refuses without ending the stream, as the tag
    // stays unread.
    if (!m_open || m_failed)
        failRead(StreamFailure::endsEarly());
    if (m_end - m_cursor < 2) {
        if (!m_device)
            failRead(StreamFailure::endsEarly());
        fill(2);
    }
    return qFromBigEndian<quint16>(m_cursor);
}
