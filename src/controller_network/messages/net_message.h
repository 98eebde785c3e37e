#pragma once

#include "forvane/output/node_key.h"
#include "talvik_core/core/software_version.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <array>
#include <cstring>

// The frames spoken with the show controllers, over a session or as single
// datagrams. Builders write one message into a buffer the caller owns and
// never fail: they cut texts, counts and lists to the limits of the message.
// Readers take a received frame and return one field, or a neutral value
// (0, -1, empty, false, nullopt) for a frame of another type or one too short
// to hold the field. Frames come from any peer, so readers measure every
// field, count and offset against the bytes that actually arrived before
// touching them.
namespace NetMessage {

inline constexpr qsizetype maxLength = 1056;
inline constexpr qsizetype headerLength = 12;
inline constexpr std::array<quint8, 4> magic{0x93, 0x81, 0x7f, 0x5d};

using Buffer = std::array<quint8, maxLength>;

enum Type : quint16 {
    Result = 1,
    NodeSettingsByKey = 2,
    Type3 = 3,
    Type4 = 4,
    Select = 6,
    DataFirst = 7,
    DataNext = 8,
    DataAck = 9,
    Authentication = 10,
    KeepAlive = 11,
    NodeInfo = 12,
    Type13 = 13,
    TransferCancel = 14,
    Type15 = 15,
    Type16 = 16,
    NodeInfoRequest = 32,
    NodeStatus = 33,
    NodeSettings = 34,
    SetClock = 35,
    Type36 = 36,
    Log = 37,
    Trigger = 38,
    Type39 = 39,
    Type40 = 40,
    Type41 = 41,
    Type42 = 42,
    RdmMessage = 43,
    Type44 = 44,
    Type45 = 45,
    Type46 = 46,
    Type47 = 47,
    Type48 = 48,
    ProjectDownload = 49,
    OverrideDownload = 50,
    UuidListRequest = 51,
    UuidList = 52,
    SyncControl = 53,
    SyncProgress = 54,
    PlaylistOverride = 55,
    PlaylistFeedback = 56,
    PlaylistState = 57,
    Type58 = 58,
    AerwynState = 59,
    Type60 = 60,
    Type61 = 61,
    UserAccount = 62,
    ModelSetting = 63,
    Type64 = 64,
    Type70 = 70,
    Type71 = 71,
    Type72 = 72,
};

// The controllers' clock starts at 2010-01-01 00:00:00 UTC.
inline constexpr qint64 controllerEpoch = 1262304000;

// ---- Header ----

// Writes the 12-byte header; the payload is the caller's.
void writeHeader(Buffer &buffer, quint16 type, quint16 length, quint16 flags = 0, quint16 spare = 0);
// Zeroes the buffer up to the length and writes the header: the start of
// every builder, so no byte of an earlier message leaks into a new one.
void startMessage(Buffer &buffer, quint16 type, quint16 length, quint16 flags = 0, quint16 spare = 0);

// The header's fields; 0 when fewer than 12 bytes arrived or the magic is wrong.
quint16 frameType(QByteArrayView frame);
quint16 frameLength(QByteArrayView frame);
quint16 frameFlags(QByteArrayView frame);
quint16 frameSpare(QByteArrayView frame);
// The built message's bytes, as many as its length field says.
QByteArrayView messageBytes(const Buffer &buffer);

// A complete header with the right magic.
bool hasValidHeader(QByteArrayView frame);
// One received datagram: a header with a type, and exactly as many bytes as
// its length field says, no more than a message holds.
bool isValidDatagram(QByteArrayView datagram);

// The bytes a reader may use: the header's length field, but never more than
// arrived; 0 for a frame without a valid header.
qsizetype usableLength(QByteArrayView frame);

// ---- Field encodings ----

// Cuts UTF-8 to at most max bytes without splitting a character.
QByteArray cutUtf8(QByteArray utf8, qsizetype max);

// Times on the wire: seconds since the controller epoch, 0 for anything before.
quint32 toControllerTime(qint64 unixSeconds);
qint64 fromControllerTime(quint32 controllerSeconds);

// Firmware that knows only the user "admin": older than 2.9.0 BETA3.
bool isOlderThanNamedLogin(SoftwareVersion firmware);

// Bounds-checked access to a received frame. Every read names the bytes it
// wants; a read that does not fit inside usableLength() gives the fallback.
class FrameReader
{
public:
    explicit FrameReader(QByteArrayView frame);

    quint16 type() const { return m_type; }
    qsizetype length() const { return m_length; }
    bool isType(quint16 type) const { return m_length > 0 && m_type == type; }
    bool has(qsizetype offset, qsizetype count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_length && count <= m_length - offset;
    }

    quint8 u8(qsizetype offset, quint8 fallback = 0) const;
    quint16 u16(qsizetype offset, quint16 fallback = 0) const;
    quint32 u32(qsizetype offset, quint32 fallback = 0) const;
    quint64 u64(qsizetype offset, quint64 fallback = 0) const;
    quint16 u16le(qsizetype offset, quint16 fallback = 0) const;
    quint32 u32le(qsizetype offset, quint32 fallback = 0) const;
    // Empty when the bytes are not all there.
    QByteArrayView bytes(qsizetype offset, qsizetype count) const;
    QUuid uuid(qsizetype offset) const;
    // Padded field: ends at the first zero when the field's last byte is
    // zero, else all of it. Empty when the field is not all there.
    QString paddedText(qsizetype offset, qsizetype width) const;
    // Terminated field: the bytes before the first zero inside the field.
    QString terminatedText(qsizetype offset, qsizetype width) const;
    // A counted text that must lie whole inside the frame, else empty.
    QString countedText(qsizetype offset, qsizetype count) const;
    // The version word; a stage number without stage bits reads as a release.
    SoftwareVersion versionWord(qsizetype offset) const;
    // The device key field; the null key when it is not all there.
    Forvane::NodeKey deviceKey(qsizetype offset) const;

private:
    const quint8 *m_data = nullptr;
    qsizetype m_length = 0;
    quint16 m_type = 0;
};

// Field writes into a message being built. Offsets are the builder's own
// constants; every write is still kept inside the buffer.
class FrameWriter
{
public:
    explicit FrameWriter(Buffer &buffer) : m_buffer(buffer) {}

    quint16 length() const;
    void setLength(quint16 length);

    void u8(qsizetype offset, quint8 value);
    void u16(qsizetype offset, quint16 value);
    void u32(qsizetype offset, quint32 value);
    void u64(qsizetype offset, quint64 value);
    void u16le(qsizetype offset, quint16 value);
    void u32le(qsizetype offset, quint32 value);
    // Copies as many of the bytes as fit.
    void bytes(qsizetype offset, QByteArrayView bytes);
    void uuid(qsizetype offset, const QUuid &uuid);
    // Cut at a character boundary, zero-filled; a text of exactly width bytes
    // has no terminator.
    void paddedText(qsizetype offset, qsizetype width, const QString &text);
    // At most width - 1 bytes, cut by bytes, and a zero at the field's end.
    void terminatedText(qsizetype offset, qsizetype width, const QString &text);
    void versionWord(qsizetype offset, SoftwareVersion version);
    void deviceKey(qsizetype offset, const Forvane::NodeKey &key);
    // Appends UTF-8 at the current end of the message, cut at a character
    // boundary to max and to the room left, raises the length and returns
    // the count written.
    quint16 appendText(const QByteArray &utf8, qsizetype max = maxLength);
    // Appends raw bytes, cut to max and to the room left.
    quint16 appendBytes(QByteArrayView bytes, qsizetype max = maxLength);

private:
    Buffer &m_buffer;
};

} // namespace NetMessage
