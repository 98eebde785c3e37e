#include "talvik_core/archive/binary_stream.h"

#include "talvik_core/archive/archive_exception.h"

#include <QtEndian>

#include <climits>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const char *text)
{
    throw std::runtime_error(text);
}

[[noreturn]] void failRead()
{
    fail("Error reading from file");
}

QString tagName(quint32 code)
{
    if (const TypeRegistration *registration = TypeRegistry::find(code))
        return registration->name;
    return QString::number(code);
}

constexpr quint32 nullLength = 0xFFFFFFFFu;

// Qt's own type ids of the data-stream version the files use; containers are
// read here so their counts can be checked before anything is allocated.
enum StreamedVariantType : quint32 {
    VariantMapType = 8,
    VariantListType = 9,
    StringListType = 11,
    VariantHashType = 28,
    ByteArrayListType = 49,
};
constexpr int maxVariantDepth = 64;

} // namespace

// ---- BinaryOutStream ----

BinaryOutStream::BinaryOutStream(quint16 version) : OutStream(version) {}

BinaryOutStream::~BinaryOutStream()
{
    finish(false);
}

void BinaryOutStream::open(const QString &path, const QByteArray &header)
{
    finish(false);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("Unable to open file");
    m_stream.setDevice(&m_file);
    m_stream.setVersion(BinaryStreamFormat::dataStreamVersion);
    writeHeader(header);
}

void BinaryOutStream::openDevice(QIODevice *device, const QByteArray &header)
{
    finish(false);
    m_device = device;
    m_stream.setDevice(device);
    m_stream.setVersion(BinaryStreamFormat::dataStreamVersion);
    writeHeader(header);
}

void BinaryOutStream::openBuffer(QByteArray *buffer)
{
    finish(false);
    m_buffer = std::make_unique<QBuffer>(buffer);
    m_buffer->open(QIODevice::WriteOnly | QIODevice::Append);
    m_stream.setDevice(m_buffer.get());
    m_stream.setVersion(BinaryStreamFormat::dataStreamVersion);
}

void BinaryOutStream::attachDevice(QIODevice *device)
{
    finish(false);
    m_device = device;
    m_stream.setDevice(device);
}

void BinaryOutStream::writeHeader(const QByteArray &header)
{
    m_stream << BinaryStreamFormat::magic << version() << header;
    if (m_stream.status() != QDataStream::Ok)
        fail("Error writing to file");
}

void BinaryOutStream::close()
{
    finish(true);
}

void BinaryOutStream::finish(bool raise)
{
    if (!m_stream.device())
        return;
    bool failed = m_stream.status() != QDataStream::Ok;
    m_stream.setDevice(nullptr);
    m_stream.resetStatus();
    if (m_file.isOpen() && !closeWrittenFile(m_file))
        failed = true;
    m_buffer.reset();
    m_device = nullptr;
    if (failed && raise)
        fail("Error writing to file");
}

bool BinaryOutStream::isValid() const
{
    return m_stream.device() && m_stream.device()->isWritable();
}

OutStream &BinaryOutStream::writeInt64(qint64 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeInt32(qint32 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeInt16(qint16 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeInt8(qint8 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeUInt64(quint64 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeUInt32(quint32 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeUInt16(quint16 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeUInt8(quint8 value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeFloat(float value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeDouble(double value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeBool(bool value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeString(const QString &value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writePoint(const QPoint &value)
{
    m_stream << qint32(value.x()) << qint32(value.y());
    return *this;
}

OutStream &BinaryOutStream::writePointF(const QPointF &value)
{
    m_stream << value.x() << value.y();
    return *this;
}

OutStream &BinaryOutStream::writeByteArray(const QByteArray &value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeUuid(const QUuid &value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeDateTime(const QDateTime &value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeDate(const QDate &value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeTime(const QTime &value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeRect(const QRect &value)
{
    m_stream << qint32(value.left()) << qint32(value.top()) << qint32(value.right()) << qint32(value.bottom());
    return *this;
}

OutStream &BinaryOutStream::writeRectF(const QRectF &value)
{
    m_stream << value.x() << value.y() << value.width() << value.height();
    return *this;
}

OutStream &BinaryOutStream::writeSize(const QSize &value)
{
    m_stream << qint32(value.width()) << qint32(value.height());
    return *this;
}

OutStream &BinaryOutStream::writeSizeF(const QSizeF &value)
{
    m_stream << value.width() << value.height();
    return *this;
}

OutStream &BinaryOutStream::writeVariant(const QVariant &value)
{
    m_stream << value;
    return *this;
}

OutStream &BinaryOutStream::writeStringList(const QStringList &value)
{
    m_stream << quint32(value.size());
    for (const QString &text : value)
        m_stream << text;
    return *this;
}

OutStream &BinaryOutStream::beginTag(quint32 code, bool)
{
    m_stream << quint16(code);
    return *this;
}

OutStream &BinaryOutStream::endTag(quint32)
{
    return *this;
}

OutStream &BinaryOutStream::writeRaw(const char *data, qint64 count)
{
    while (count > 0) {
        const int chunk = int(qMin<qint64>(count, INT_MAX));
        if (m_stream.writeRawData(data, chunk) != chunk)
            m_stream.setStatus(QDataStream::WriteFailed);
        data += chunk;
        count -= chunk;
    }
    return *this;
}

// ---- BinaryInStream ----

BinaryInStream::BinaryInStream() = default;

BinaryInStream::~BinaryInStream()
{
    close();
}

void BinaryInStream::open(const QString &path, quint16 supportedVersion, QByteArray *header)
{
    close();
    m_file.setFileName(path);
    if (!m_file.exists())
        fail("Unable to open file, file doesn't exist");
    if (!m_file.open(QIODevice::ReadOnly))
        fail("Unable to open file");
    m_stream.setDevice(&m_file);
    readHeader(supportedVersion, header);
}

void BinaryInStream::openDevice(QIODevice *device, quint16 supportedVersion, QByteArray *header)
{
    close();
    m_device = device;
    m_stream.setDevice(device);
    readHeader(supportedVersion, header);
}

void BinaryInStream::openData(const QByteArray &data, quint16 supportedVersion, QByteArray *header)
{
    close();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(data);
    m_buffer->open(QIODevice::ReadOnly);
    m_stream.setDevice(m_buffer.get());
    readHeader(supportedVersion, header);
}

void BinaryInStream::openBuffer(const QByteArray &body, quint16 version)
{
    close();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(body);
    m_buffer->open(QIODevice::ReadOnly);
    m_stream.setDevice(m_buffer.get());
    m_stream.setVersion(BinaryStreamFormat::dataStreamVersion);
    setVersion(version);
}

void BinaryInStream::attachDevice(QIODevice *device)
{
    close();
    m_device = device;
    m_stream.setDevice(device);
}

void BinaryInStream::readHeader(quint16 supportedVersion, QByteArray *header)
{
    m_stream.setVersion(BinaryStreamFormat::dataStreamVersion);
    quint64 magic = 0;
    m_stream >> magic;
    if (magic != BinaryStreamFormat::magic)
        fail("Error file not in valid format");
    quint16 fileVersion = 0;
    m_stream >> fileVersion;
    QByteArray headerData;
    try {
        headerData = readByteArray();
    } catch (const std::runtime_error &) {
        fail("Error reading file header");
    }
    if (m_stream.status() != QDataStream::Ok)
        fail("Error reading file header");
    setVersion(fileVersion);
    if (header)
        *header = headerData;
    if (fileVersion > supportedVersion)
        throw version_exception(supportedVersion, fileVersion);
}

void BinaryInStream::close()
{
    m_stream.setDevice(nullptr);
    m_stream.resetStatus();
    if (m_file.isOpen())
        m_file.close();
    m_buffer.reset();
    m_device = nullptr;
}

bool BinaryInStream::isValid() const
{
    return m_stream.device() && m_stream.device()->isReadable();
}

std::optional<qint64> BinaryInStream::bytesRemaining() const
{
    const QIODevice *device = m_stream.device();
    if (!device || device->isSequential())
        return std::nullopt;
    return qMax<qint64>(0, device->size() - device->pos());
}

void BinaryInStream::check()
{
    if (m_stream.status() != QDataStream::Ok)
        failRead();
}

template<class T>
T BinaryInStream::readValue()
{
    T value{};
    m_stream >> value;
    check();
    return value;
}

qint64 BinaryInStream::readInt64()
{
    return readValue<qint64>();
}

qint32 BinaryInStream::readInt32()
{
    return readValue<qint32>();
}

qint16 BinaryInStream::readInt16()
{
    return readValue<qint16>();
}

qint8 BinaryInStream::readInt8()
{
    return readValue<qint8>();
}

quint64 BinaryInStream::readUInt64()
{
    return readValue<quint64>();
}

quint32 BinaryInStream::readUInt32()
{
    return readValue<quint32>();
}

quint16 BinaryInStream::readUInt16()
{
    return readValue<quint16>();
}

quint8 BinaryInStream::readUInt8()
{
    return readValue<quint8>();
}

float BinaryInStream::readFloat()
{
    return readValue<float>();
}

double BinaryInStream::readDouble()
{
    return readValue<double>();
}

bool BinaryInStream::readBool()
{
    return readValue<quint8>() != 0;
}

QByteArray BinaryInStream::readLengthPrefixed(quint32 length)
{
    const std::optional<qint64> remaining = bytesRemaining();
    if (remaining && qint64(length) > *remaining)
        failRead();
    // Without a known end the bytes come in bounded steps, so a false length
    // cannot reserve more than the device really delivers.
    constexpr qint64 step = 1 << 20;
    QByteArray bytes;
    if (remaining)
        bytes.reserve(length);
    qint64 done = 0;
    while (done < qint64(length)) {
        const qint64 chunk = qMin<qint64>(step, qint64(length) - done);
        bytes.resize(done + chunk);
        if (m_stream.readRawData(bytes.data() + done, int(chunk)) != int(chunk))
            failRead();
        done += chunk;
    }
    return bytes;
}

QString BinaryInStream::readString()
{
    const quint32 length = readValue<quint32>();
    if (length == nullLength)
        return QString();
    if (length % 2 != 0)
        failRead();
    if (length == 0)
        return QStringLiteral("");
    const std::optional<qint64> remaining = bytesRemaining();
    if (!remaining) {
        const QByteArray bytes = readLengthPrefixed(length);
        QString text(length / 2, Qt::Uninitialized);
        qFromBigEndian<char16_t>(bytes.constData(), length / 2, text.data());
        return text;
    }
    if (qint64(length) > *remaining)
        failRead();
    QString text(length / 2, Qt::Uninitialized);
    readRaw(reinterpret_cast<char *>(text.data()), length);
    qFromBigEndian<char16_t>(text.constData(), length / 2, text.data());
    return text;
}

QPoint BinaryInStream::readPoint()
{
    const qint32 x = readValue<qint32>();
    return QPoint(x, readValue<qint32>());
}

QPointF BinaryInStream::readPointF()
{
    const double x = readValue<double>();
    return QPointF(x, readValue<double>());
}

QByteArray BinaryInStream::readByteArray()
{
    const quint32 length = readValue<quint32>();
    if (length == nullLength)
        return QByteArray();
    if (length == 0)
        return QByteArray("");
    return readLengthPrefixed(length);
}

QUuid BinaryInStream::readUuid()
{
    return readValue<QUuid>();
}

QDateTime BinaryInStream::readDateTime()
{
    return readValue<QDateTime>();
}

QDate BinaryInStream::readDate()
{
    return readValue<QDate>();
}

QTime BinaryInStream::readTime()
{
    return readValue<QTime>();
}

QRect BinaryInStream::readRect()
{
    const qint32 left = readValue<qint32>();
    const qint32 top = readValue<qint32>();
    const qint32 right = readValue<qint32>();
    const qint32 bottom = readValue<qint32>();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRectF BinaryInStream::readRectF()
{
    const double x = readValue<double>();
    const double y = readValue<double>();
    const double width = readValue<double>();
    return QRectF(x, y, width, readValue<double>());
}

QSize BinaryInStream::readSize()
{
    const qint32 width = readValue<qint32>();
    return QSize(width, readValue<qint32>());
}

QSizeF BinaryInStream::readSizeF()
{
    const double width = readValue<double>();
    return QSizeF(width, readValue<double>());
}

QVariant BinaryInStream::readVariant()
{
    return readVariantValue(0);
}

QVariant BinaryInStream::readVariantValue(int depth)
{
    QIODevice *device = m_stream.device();
    if (!device || device->isSequential() || m_stream.version() != BinaryStreamFormat::dataStreamVersion)
        return readQtVariant();
    if (depth > maxVariantDepth)
        failRead();
    // Containers are read here with checked counts; everything else goes
    // back to Qt's own reader from the start of the value.
    const qint64 start = device->pos();
    const quint32 type = readValue<quint32>();
    readValue<qint8>(); // null flag; containers carry none
    switch (type) {
    case VariantListType: {
        QVariantList list;
        const quint32 count = readCount(5);
        for (quint32 i = 0; i < count; ++i)
            list.append(readVariantValue(depth + 1));
        return list;
    }
    case VariantMapType:
    case VariantHashType: {
        QVariantMap map;
        QVariantHash hash;
        const quint32 count = readCount(9);
        for (quint32 i = 0; i < count; ++i) {
            const QString key = readString();
            QVariant value = readVariantValue(depth + 1);
            if (type == VariantMapType)
                map.insert(key, value);
            else
                hash.insert(key, value);
        }
        return type == VariantMapType ? QVariant(map) : QVariant(hash);
    }
    case StringListType:
        return readStringList();
    case ByteArrayListType: {
        QByteArrayList list;
        const quint32 count = readCount(4);
        for (quint32 i = 0; i < count; ++i)
            list.append(readByteArray());
        return QVariant::fromValue(list);
    }
    default:
        if (!device->seek(start))
            failRead();
        return readQtVariant();
    }
}

QVariant BinaryInStream::readQtVariant()
{
    // Qt's reader sizes some containers of other types from their stored
    // count; a count the allocator refuses is damage like any other.
    try {
        return readValue<QVariant>();
    } catch (const std::bad_alloc &) {
        failRead();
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
    const quint16 tag = readValue<quint16>();
    if (tag != code) {
        throw std::runtime_error(
            QStringLiteral("Tag mismatch when trying to read opening tag %1").arg(tagName(code)).toStdString());
    }
}

void BinaryInStream::endTag(quint32) {}

void BinaryInStream::readRaw(char *buffer, qint64 count)
{
    const std::optional<qint64> remaining = bytesRemaining();
    if (count < 0 || (remaining && count > *remaining))
        failRead();
    while (count > 0) {
        const int chunk = int(qMin<qint64>(count, INT_MAX));
        if (m_stream.readRawData(buffer, chunk) != chunk)
            failRead();
        buffer += chunk;
        count -= chunk;
    }
}

quint32 BinaryInStream::peekTag()
{
    QIODevice *device = m_stream.device();
    if (!device || m_stream.status() != QDataStream::Ok)
        failRead();
    const QByteArray bytes = device->peek(2);
    if (bytes.size() != 2)
        failRead();
    return qFromBigEndian<quint16>(bytes.constData());
}
