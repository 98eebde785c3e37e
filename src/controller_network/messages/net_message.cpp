/*
 * Encodes and decodes the frame layout that the message builders and readers share: a 12-byte
 * header, then fields at fixed offsets, high byte first except in the le variants. Building starts
 * with startMessage(), after which a FrameWriter fills in the caller's buffer. The length word at
 * offset 6 is state kept in the buffer itself: appendText() and appendBytes() read it to find the
 * message's end and then raise it, so the header must be written first. For reading, FrameReader
 * settles the usable length and type once, in its constructor, and checks field reads against that
 * length. It points into the frame without copying, so the bytes must outlive it.
 */
#include "controller_network/messages/net_message.h"

#include <algorithm>
#include <variant>

namespace NetMessage {

namespace {

// High byte first: 04 20 gives 0x0420, which is 1056. No bounds are checked here, so the caller
// must know that both bytes exist.
quint16 loadU16(const quint8 *p)
{
    return quint16(p[0] << 8 | p[1]);
}

} // namespace

void writeHeader(Buffer &buffer, quint16 type, quint16 length, quint16 flags, quint16 spare)
{
    std::copy(magic.begin(), magic.end(), buffer.begin());
    FrameWriter out(buffer);
    out.u16(4, flags);
    out.u16(6, length);
    out.u16(8, type);
    out.u16(10, spare);
}

void startMessage(Buffer &buffer, quint16 type, quint16 length, quint16 flags, quint16 spare)
{
    // Clears the whole buffer, not just the first length bytes, because appends may raise the
    // length later. Builders rely on this for gaps between fields and for values shorter than
    // their field.
    std::fill(buffer.begin(), buffer.end(), quint8(0));
    writeHeader(buffer, type, std::min<quint16>(length, quint16(maxLength)), flags, spare);
}

bool hasValidHeader(QByteArrayView frame)
{
    return frame.size() >= headerLength && std::memcmp(frame.data(), magic.data(), magic.size()) == 0;
}

namespace {

quint16 headerWord(QByteArrayView frame, qsizetype offset)
{
    // A valid header means at least 12 bytes, so the offsets 4 to 10 stay inside the frame. The 0
    // given otherwise counts as too short a length in isValidDatagram() and usableLength().
    if (!hasValidHeader(frame))
        return 0;
    return loadU16(reinterpret_cast<const quint8 *>(frame.data()) + offset);
}

} // namespace

quint16 frameFlags(QByteArrayView frame)
{
    return headerWord(frame, 4);
}

quint16 frameLength(QByteArrayView frame)
{
    return headerWord(frame, 6);
}

quint16 frameType(QByteArrayView frame)
{
    return headerWord(frame, 8);
}

quint16 frameSpare(QByteArrayView frame)
{
    return headerWord(frame, 10);
}

QByteArrayView messageBytes(const Buffer &buffer)
{
    const qsizetype length = std::min<qsizetype>(loadU16(buffer.data() + 6), maxLength);
    return QByteArrayView(buffer.data(), length);
}

bool isValidDatagram(QByteArrayView datagram)
{
    const quint16 length = frameLength(datagram);
    return frameType(datagram) != 0 && length >= headerLength && length <= maxLength && datagram.size() == length;
}

qsizetype usableLength(QByteArrayView frame)
{
    const quint16 length = frameLength(frame);
    // A length field of 100 with 40 bytes arrived gives 40. A field below 12 gives 0, which makes
    // FrameReader::isType() false whatever the type.
    if (length < headerLength)
        return 0;
    return std::min<qsizetype>(length, frame.size());
}

QByteArray cutUtf8(QByteArray utf8, qsizetype max)
{
    if (max <= 0)
        return QByteArray();
    if (utf8.size() <= max)
        return utf8;
    // The byte at cut is the first one dropped. While it is a continuation byte (10xxxxxx), the
    // cut would split a character, so it moves back to that character's lead byte. With 61 C3 A9
    // and max 2, A9 moves the cut to 1, C3 stops it, and 61 remains.
    qsizetype cut = max;
    while (cut > 0 && (quint8(utf8.at(cut)) & 0xc0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return utf8;
}

quint32 toControllerTime(qint64 unixSeconds)
{
    const qint64 seconds = unixSeconds - controllerEpoch;
    if (seconds <= 0)
        return 0;
    // Times beyond 32 bits stick at the highest value instead of wrapping round to an early date.
    return quint32(std::min<qint64>(seconds, 0xffffffff));
}

qint64 fromControllerTime(quint32 controllerSeconds)
{
    // Widened before the addition, which would overflow 32 bits. A 0 reads back as the epoch
    // itself, so earlier times do not survive a round trip.
    return qint64(controllerSeconds) + controllerEpoch;
}

// Compares part by part: 2.8.7 is older by its minor number, 2.10.0 is not, and 2.9.1 is not
// whatever its kind. Only for 2.9.0 does the kind decide: BETA2 and debug builds count as older,
// BETA3 does not.
bool isOlderThanNamedLogin(SoftwareVersion firmware)
{
    const quint8 major = firmware.getMajor();
    const quint8 minor = firmware.getMinor();
    if (major != 2)
        return major < 2;
    if (minor != 9)
        return minor < 9;
    if (firmware.getPatch() != 0)
        return false;
    switch (firmware.getKind()) {
    case SoftwareVersion::Beta: return firmware.getQualifierNumber() <= 2;
    case SoftwareVersion::Debug: return true;
    default: return false;
    }
}

// ---- FrameReader ----

FrameReader::FrameReader(QByteArrayView frame)
    : m_data(reinterpret_cast<const quint8 *>(frame.data())), m_length(usableLength(frame)), m_type(frameType(frame))
{
}

quint8 FrameReader::u8(qsizetype offset, quint8 fallback) const
{
    return has(offset, 1) ? m_data[offset] : fallback;
}

quint16 FrameReader::u16(qsizetype offset, quint16 fallback) const
{
    return has(offset, 2) ? loadU16(m_data + offset) : fallback;
}

quint32 FrameReader::u32(qsizetype offset, quint32 fallback) const
{
    if (!has(offset, 4))
        return fallback;
    const quint8 *p = m_data + offset;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

quint64 FrameReader::u64(qsizetype offset, quint64 fallback) const
{
    if (!has(offset, 8))
        return fallback;
    // The check for all 8 bytes comes first, so neither half can fall back to 0 on its own and
    // yield a half-read number.
    return quint64(u32(offset)) << 32 | u32(offset + 4);
}

quint16 FrameReader::u16le(qsizetype offset, quint16 fallback) const
{
    return has(offset, 2) ? quint16(m_data[offset] | m_data[offset + 1] << 8) : fallback;
}

quint32 FrameReader::u32le(qsizetype offset, quint32 fallback) const
{
    if (!has(offset, 4))
        return fallback;
    const quint8 *p = m_data + offset;
    return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

QByteArrayView FrameReader::bytes(qsizetype offset, qsizetype count) const
{
    if (!has(offset, count))
        return QByteArrayView();
    return QByteArrayView(m_data + offset, count);
}

QUuid FrameReader::uuid(qsizetype offset) const
{
    const QByteArrayView raw = bytes(offset, 16);
    if (raw.size() != 16)
        return QUuid();
    return QUuid::fromRfc4122(raw);
}

QString FrameReader::paddedText(qsizetype offset, qsizetype width) const
{
    const QByteArrayView field = bytes(offset, width);
    if (field.isEmpty())
        return QString();
    // A non-zero last byte means the text fills the field. With width 4, "abcd" is taken whole,
    // while "ab" and two zeros gives "ab". Past this test a zero surely exists, so indexOf() below
    // cannot return -1.
    if (field.back() != 0)
        return QString::fromUtf8(field);
    return QString::fromUtf8(field.first(field.indexOf('\0')));
}

QString FrameReader::terminatedText(qsizetype offset, qsizetype width) const
{
    const QByteArrayView field = bytes(offset, width);
    const qsizetype end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.first(end));
}

QString FrameReader::countedText(qsizetype offset, qsizetype count) const
{
    return QString::fromUtf8(bytes(offset, count));
}

SoftwareVersion FrameReader::versionWord(qsizetype offset) const
{
    return SoftwareVersion::fromByteArray(bytes(offset, 4).toByteArray());
}

Forvane::NodeKey FrameReader::deviceKey(qsizetype offset) const
{
    if (!has(offset, 18))
        return Forvane::NodeKey();
    // Outside devices all travel as 00 FF, which reads back as an unset
    // maker type: the serial alone tells them apart on the wire.
    const quint16 type = u16(offset);
    // The type travels in 16 bits, but only values up to 0xff are taken as a maker; larger ones
    // become the unset type and the serial is still read.
    const Forvane::HardwareType maker = type <= 0xff ? Forvane::HardwareType(type) : Forvane::unsetHardwareType;
    return Forvane::NodeKey(maker, terminatedText(offset + 2, 16));
}

// ---- FrameWriter ----

quint16 FrameWriter::length() const
{
    return loadU16(m_buffer.data() + 6);
}

void FrameWriter::setLength(quint16 length)
{
    u16(6, std::min<quint16>(length, quint16(maxLength)));
}

void FrameWriter::u8(qsizetype offset, quint8 value)
{
    // Writes outside the buffer are dropped byte by byte: a u16() at offset 1055 stores its high
    // byte and loses the low one.
    if (offset >= 0 && offset < maxLength)
        m_buffer[offset] = value;
}

void FrameWriter::u16(qsizetype offset, quint16 value)
{
    u8(offset, quint8(value >> 8));
    u8(offset + 1, quint8(value));
}

void FrameWriter::u32(qsizetype offset, quint32 value)
{
    u16(offset, quint16(value >> 16));
    u16(offset + 2, quint16(value));
}

void FrameWriter::u64(qsizetype offset, quint64 value)
{
    u32(offset, quint32(value >> 32));
    u32(offset + 4, quint32(value));
}

void FrameWriter::u16le(qsizetype offset, quint16 value)
{
    u8(offset, quint8(value));
    u8(offset + 1, quint8(value >> 8));
}

void FrameWriter::u32le(qsizetype offset, quint32 value)
{
    u16le(offset, quint16(value));
    u16le(offset + 2, quint16(value >> 16));
}

void FrameWriter::bytes(qsizetype offset, QByteArrayView bytes)
{
    if (offset < 0 || offset >= maxLength)
        return;
    const qsizetype count = std::min<qsizetype>(bytes.size(), maxLength - offset);
    if (count > 0)
        std::memcpy(m_buffer.data() + offset, bytes.data(), size_t(count));
}

void FrameWriter::uuid(qsizetype offset, const QUuid &uuid)
{
    bytes(offset, uuid.toRfc4122());
}

void FrameWriter::paddedText(qsizetype offset, qsizetype width, const QString &text)
{
    QByteArray field = cutUtf8(text.toUtf8(), width);
    field.resize(width, '\0');
    bytes(offset, field);
}

void FrameWriter::terminatedText(qsizetype offset, qsizetype width, const QString &text)
{
    // One byte is held back for the terminator, so a 16-byte field carries at most 15 bytes of
    // text; resize() then zero-fills the rest.
    QByteArray field = text.toUtf8().left(width - 1);
    field.resize(width, '\0');
    bytes(offset, field);
}

void FrameWriter::versionWord(qsizetype offset, SoftwareVersion version)
{
    bytes(offset, SoftwareVersion::toByteArray(version));
}

void FrameWriter::deviceKey(qsizetype offset, const Forvane::NodeKey &key)
{
    quint16 type = Forvane::unsetHardwareType;
    // A key whose type is not a HardwareType goes out with the unset type, leaving only its serial
    // to identify it.
    if (const auto *maker = std::get_if<Forvane::HardwareType>(&key.getType()))
        type = *maker;
    u16(offset, type);
    terminatedText(offset + 2, 16, key.getSerial());
}

quint16 FrameWriter::appendText(const QByteArray &utf8, qsizetype max)
{
    const qsizetype start = length();
    // The room is measured before the cut, so a full message appends nothing and returns 0.
    // Callers that store a text's count need the returned value, as it may be less than the text's
    // size.
    const QByteArray text = cutUtf8(utf8, std::min<qsizetype>(max, maxLength - start));
    bytes(start, text);
    setLength(quint16(start + text.size()));
    return quint16(text.size());
}

quint16 FrameWriter::appendBytes(QByteArrayView data, qsizetype max)
{
    const qsizetype start = length();
    // The lower bound of 0 covers a negative max, which first() must not be given.
    const qsizetype count = std::max<qsizetype>(0, std::min({data.size(), max, maxLength - start}));
    bytes(start, data.first(count));
    setLength(quint16(start + count));
    return quint16(count);
}

} // namespace NetMessage
