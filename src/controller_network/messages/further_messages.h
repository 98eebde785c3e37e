#pragma once

#include "controller_network/messages/net_message.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The message types that the application neither sends from a request nor
// handles on receipt, kept so that every type can be built and read, and the
// three small requests without payload (types 48 and 60) or with a text (58).
namespace NetMessage {

quint16 buildType48(Buffer &buffer);
quint16 buildType60(Buffer &buffer);
// Types 64, 70 and 72: header only.
quint16 buildEmptyType(Buffer &buffer, quint16 type);

// ---- Type 3 ----
struct Type3Fields
{
    QUuid uuid;
    quint32 number = 0;
    quint64 value1 = 0;
    quint64 value2 = 0;
    quint64 value3 = 0;
    friend bool operator==(const Type3Fields &, const Type3Fields &) = default;
};
quint16 buildType3(Buffer &buffer, const Type3Fields &fields);
std::optional<Type3Fields> readType3(QByteArrayView frame);

// ---- Types 4 and 15: a device's identity ----
struct DeviceIdentity
{
    quint8 deviceType = 255;
    quint8 variant = 0;
    QString serial;
    SoftwareVersion version;
    int revision = -1; // -1 when the frame ends before it
    quint16 port = 38008; // when the frame ends before it
    QString text; // type 4's 53-byte form only
    friend bool operator==(const DeviceIdentity &, const DeviceIdentity &) = default;
};
// 53 bytes with a text, 37 without.
quint16 buildType4(Buffer &buffer, const DeviceIdentity &identity, bool withText);
// Types 4 and 15; type 15 carries no port or text.
DeviceIdentity readDeviceIdentity(QByteArrayView frame);

// ---- Type 16 ----
inline constexpr int maxType16Entries = 21;
using Type16Entry = std::pair<QString, QString>; // padded 32, terminated 16
quint16 buildType16Request(Buffer &buffer, quint8 number);
quint16 buildType16List(Buffer &buffer, const std::vector<Type16Entry> &entries);
quint8 readType16Request(QByteArrayView frame);
// Only entries wholly inside the frame, at most 21.
std::vector<Type16Entry> readType16List(QByteArrayView frame);

// ---- Type 36 ----
inline constexpr qsizetype type36RecordSize = 587;
// With a record (615 bytes) or without (30 bytes, FF FF at 28).
quint16 buildType36(Buffer &buffer, const QUuid &uuid, const std::optional<QByteArray> &record);
std::optional<QByteArray> readType36Record(QByteArrayView frame);

// ---- Type 40 ----
inline constexpr qsizetype type40RecordSize = 176;
// The frame's length for a device type.
quint16 type40Length(quint8 deviceType);
// The record is copied to 12-187 of the buffer; the length follows the type.
quint16 buildType40(Buffer &buffer, quint8 deviceType, QByteArrayView record);
// The record's bytes that the frame holds.
QByteArray readType40Record(QByteArrayView frame);

// ---- Type 41 ----
inline constexpr qsizetype maxType41Text = 128;
quint16 buildType41Short(Buffer &buffer, quint8 value);
// The record's 12 bytes go to 12-23; bytes 13 and 14 then carry the counts.
quint16 buildType41(Buffer &buffer, QByteArrayView record, const QString &text1, const QString &text2);
std::pair<QString, QString> readType41Texts(QByteArrayView frame);

// ---- Type 42 ----
// The total length of a type-42 frame of that kind, from the kind's data
// (starting at byte 15); capped at a message's maximum.
qsizetype type42Length(quint8 kind, QByteArrayView data);
quint16 buildType42Address(Buffer &buffer, quint8 address1, quint8 address2);
// Copies the kind's data from byte 15, as much as the kind's length takes.
quint16 buildType42(Buffer &buffer, quint8 address1, quint8 address2, quint8 kind, QByteArrayView data);
// Kinds 18 to 21 with their texts, each cut to 128 bytes (text 2 of kind 21
// to the room left).
quint16 buildType42Texts(Buffer &buffer, quint8 address1, quint8 address2, quint8 kind, const QString &text1,
                         const QString &text2 = QString(), quint32 number = 0, quint8 byte = 0);
// -1 for other messages and the 14-byte address form.
int readType42Kind(QByteArrayView frame);
// Text 1 of kinds 18 to 21, text 2 of kinds 20 and 21; empty when a text
// does not lie whole inside the frame.
std::pair<QString, QString> readType42Texts(QByteArrayView frame);

// ---- Types 44 to 47 ----
quint16 buildType44(Buffer &buffer, const QUuid &uuid, quint32 number, quint8 byte, const std::array<quint8, 4> &tail);
quint16 buildType45(Buffer &buffer, const QUuid &uuid, quint32 number, quint8 byte, QByteArrayView record);
quint16 buildType46(Buffer &buffer, const QUuid &uuid, quint32 number1, quint32 number2);
quint16 buildType47(Buffer &buffer, QByteArrayView bytes);
std::optional<std::array<quint8, 4>> readType44Tail(QByteArrayView frame);
QByteArray readType45Record(QByteArrayView frame);
quint32 readType46Second(QByteArrayView frame);
QByteArray readType47(QByteArrayView frame);

// ---- Type 58 ----
inline constexpr qsizetype maxType58Text = 1040;
// n bytes: the text up to its first zero byte, the rest of n zero.
quint16 buildType58(Buffer &buffer, QByteArrayView text, qsizetype n);
QByteArray readType58(QByteArrayView frame);

// ---- Type 71 ----
quint16 buildType71(Buffer &buffer, quint8 flags1, quint8 flags2);
std::optional<std::pair<quint8, quint8>> readType71(QByteArrayView frame);

} // namespace NetMessage
