/*
 * Builds and reads a set of numbered message types as frames with a 12-byte header and fields at
 * fixed offsets. A builder calls startMessage on the caller's buffer, writes its fields through
 * FrameWriter and returns the frame length. A reader checks the message type and answers with an
 * empty or default value when it does not match, so a caller may try a reader on a frame of
 * another type. Type 42 is the least regular: its length follows from its kind and from count
 * bytes inside its data, and building and reading share the same tables for that.
 */
#include "controller_network/messages/further_messages.h"

#include <algorithm>

namespace NetMessage {

namespace {

// Takes an offset in the whole frame, although data begins at frame byte 15, so the tables below
// can use frame positions throughout. A position outside data reads as 0, which makes a missing
// count mean no bytes.
quint8 dataByte(QByteArrayView data, qsizetype frameOffset)
{
    const qsizetype at = frameOffset - 15;
    return at >= 0 && at < data.size() ? quint8(data[at]) : 0;
}

// High byte first. If just the first byte is present the second counts as 0, so a lone 1 reads as
// 256.
quint16 dataU16(QByteArrayView data, qsizetype frameOffset)
{
    return quint16(dataByte(data, frameOffset) << 8 | dataByte(data, frameOffset + 1));
}

// The part of a type-42 frame after the header, by kind, before its texts.
qsizetype type42BaseLength(quint8 kind, QByteArrayView data)
{
    switch (kind) {
    // Byte 15 counts the bytes from 16 on: a count of 5 gives 9 here and, with the header, a frame
    // of 21 bytes.
    case 0: return 4 + dataByte(data, 15);
    case 1:
    case 18:
    case 20: return 5;
    case 3: return 519;
    case 5:
    case 11:
    case 14: return 9;
    case 6: return 16;
    case 7: return 182;
    case 8: return 53;
    // A ten-bit count: the low two bits of byte 19 are its high part, byte 20 the rest. Bytes 1
    // and 44 give 300, so the result is 309 and the frame 321 bytes. The upper six bits of byte 19
    // do not affect the length.
    case 9: return 9 + ((dataByte(data, 19) & 3) << 8 | dataByte(data, 20));
    // This count can reach 65535, more than a frame holds; type42Length cuts the total to
    // maxLength.
    case 10: return 10 + dataU16(data, 19);
    case 12: return 12;
    case 13: return 7;
    case 15: return 14;
    case 17: return 67;
    case 19: return 10;
    case 21:
    case 22:
    case 24: return 6;
    case 4:
    case 16:
    case 23:
    case 25: return 4;
    default: // 2 and 26 to 255
        return 3;
    }
}

// Where the texts of kinds 18 to 21 begin and how long they are.
struct Type42Texts
{
    qsizetype start = 0;
    qsizetype count1 = 0;
    qsizetype count2 = 0;
};

// The start is the header plus the base length of the same kind, for example 12 + 10 = 22 for kind
// 19, so the two tables must change together. Kinds 18 and 19 have one text, hence a second count
// of 0.
std::optional<Type42Texts> type42Texts(quint8 kind, QByteArrayView data)
{
    switch (kind) {
    case 18: return Type42Texts{17, dataByte(data, 15), 0};
    case 19: return Type42Texts{22, dataByte(data, 15), 0};
    case 20: return Type42Texts{17, dataByte(data, 15), dataByte(data, 16)};
    case 21: return Type42Texts{18, dataByte(data, 15), dataU16(data, 16)};
    default: return std::nullopt;
    }
}

// Fills bytes 12 to 27, so the callers' own fields begin at 28. The length passed in must already
// cover those fields, because it goes into startMessage and is returned unchanged.
quint16 startWithUuid(Buffer &buffer, quint16 type, quint16 length, const QUuid &uuid)
{
    startMessage(buffer, type, length);
    FrameWriter(buffer).uuid(12, uuid);
    return length;
}

} // namespace

quint16 buildType48(Buffer &buffer)
{
    return buildEmptyType(buffer, Type48);
}

quint16 buildType60(Buffer &buffer)
{
    return buildEmptyType(buffer, Type60);
}

quint16 buildEmptyType(Buffer &buffer, quint16 type)
{
    startMessage(buffer, type, headerLength);
    return headerLength;
}

// ---- Type 3 ----

quint16 buildType3(Buffer &buffer, const Type3Fields &fields)
{
    startWithUuid(buffer, Type3, 56, fields.uuid);
    FrameWriter out(buffer);
    out.u32(28, fields.number);
    out.u64(32, fields.value1);
    out.u64(40, fields.value2);
    out.u64(48, fields.value3);
    return 56;
}

std::optional<Type3Fields> readType3(QByteArrayView frame)
{
    // All 56 bytes must be there; a shorter frame gives nothing rather than a partly filled
    // record. The values are passed by position, so their order here has to match the members of
    // Type3Fields.
    const FrameReader in(frame);
    if (!in.isType(Type3) || !in.has(0, 56))
        return std::nullopt;
    return Type3Fields{in.uuid(12), in.u32(28), in.u64(32), in.u64(40), in.u64(48)};
}

// ---- Types 4 and 15 ----

quint16 buildType4(Buffer &buffer, const DeviceIdentity &identity, bool withText)
{
    // The optional text is a 16-byte field at the end, 37 + 16 = 53. The reader recognises its
    // presence by the length alone.
    const quint16 length = withText ? 53 : 37;
    startMessage(buffer, Type4, length);
    FrameWriter out(buffer);
    out.u8(12, identity.deviceType);
    out.u8(13, identity.variant);
    out.terminatedText(14, 16, identity.serial);
    out.versionWord(30, identity.version);
    out.u8(34, quint8(identity.revision));
    out.u16(35, identity.port);
    if (withText)
        out.terminatedText(37, 16, identity.text);
    return length;
}

DeviceIdentity readDeviceIdentity(QByteArrayView frame)
{
    DeviceIdentity identity;
    const FrameReader in(frame);
    const bool type4 = in.isType(Type4);
    if (!type4 && !in.isType(Type15))
        return identity;
    identity.deviceType = in.u8(12, 255);
    identity.variant = in.u8(13);
    // The serial is taken only if its whole 16-byte field has arrived, and at most 15 bytes of it,
    // since the last place belongs to the terminator.
    identity.serial = in.terminatedText(14, in.has(14, 16) ? 15 : 0);
    identity.version = in.versionWord(30);
    // Without this byte the revision keeps the value a new DeviceIdentity starts with, so a short
    // frame is not mistaken for revision 0.
    if (in.has(34, 1))
        identity.revision = in.u8(34);
    // Type 15 shares the layout up to the revision; for it the port and text stay at their initial
    // values.
    if (type4) {
        identity.port = in.u16(35, 38008);
        if (in.length() >= 53)
            identity.text = in.terminatedText(37, 15);
    }
    return identity;
}

// ---- Type 16 ----

quint16 buildType16Request(Buffer &buffer, quint8 number)
{
    startMessage(buffer, Type16, 14);
    FrameWriter(buffer).u8(12, number);
    return 14;
}

quint16 buildType16List(Buffer &buffer, const std::vector<Type16Entry> &entries)
{
    const int count = std::min<int>(int(entries.size()), maxType16Entries);
    // An entry takes 48 bytes, a 32-byte padded text and a 16-byte terminated one, so two entries
    // make 14 + 96 = 110 bytes. Entries beyond maxType16Entries are dropped, and the count byte
    // tells the reduced number.
    const quint16 length = quint16(14 + 48 * count);
    startMessage(buffer, Type16, length);
    FrameWriter out(buffer);
    out.u8(13, quint8(count));
    for (int i = 0; i < count; ++i) {
        out.paddedText(14 + 48 * i, 32, entries[size_t(i)].first);
        out.terminatedText(14 + 48 * i + 32, 16, entries[size_t(i)].second);
    }
    return length;
}

quint8 readType16Request(QByteArrayView frame)
{
    const FrameReader in(frame);
    // Requests and lists share one type: a request has its number in byte 12, a list its count in
    // byte 13. A nonzero count therefore marks a list, which gives 0 here, the same as a request
    // for number 0.
    return in.isType(Type16) && in.u8(13) == 0 ? in.u8(12) : 0;
}

std::vector<Type16Entry> readType16List(QByteArrayView frame)
{
    std::vector<Type16Entry> entries;
    const FrameReader in(frame);
    if (!in.isType(Type16) || in.u8(12) != 0)
        return entries;
    const int count = std::min<int>(in.u8(13), maxType16Entries);
    // The count in the frame is not enough: reading stops at the first entry that is not complete,
    // and the entries before it are kept.
    for (int i = 0; i < count && in.has(14 + 48 * i, 48); ++i)
        entries.emplace_back(in.paddedText(14 + 48 * i, 32), in.terminatedText(14 + 48 * i + 32, 16));
    return entries;
}

// ---- Type 36 ----

quint16 buildType36(Buffer &buffer, const QUuid &uuid, const std::optional<QByteArray> &record)
{
    // Without a record the frame ends after a 0xffff marker at 28. An empty but present record is
    // a different case and still gives the full-length frame.
    if (!record) {
        startWithUuid(buffer, Type36, 30, uuid);
        FrameWriter(buffer).u16(28, 0xffff);
        return 30;
    }
    startWithUuid(buffer, Type36, quint16(28 + type36RecordSize), uuid);
    FrameWriter(buffer).bytes(28, QByteArrayView(*record).first(std::min<qsizetype>(record->size(), type36RecordSize)));
    return quint16(28 + type36RecordSize);
}

std::optional<QByteArray> readType36Record(QByteArrayView frame)
{
    const FrameReader in(frame);
    // Demands a full record, so a frame cut short inside it yields nothing.
    if (!in.isType(Type36) || !in.has(28, type36RecordSize))
        return std::nullopt;
    return in.bytes(28, type36RecordSize).toByteArray();
}

// ---- Type 40 ----

quint16 type40Length(quint8 deviceType)
{
    // These lengths include the header, unlike the ones in type42BaseLength; 12 means that no
    // record bytes are sent.
    switch (deviceType) {
    case 101:
    case 102:
    case 103:
    case 119: return 52;
    case 104:
    case 107: return 13;
    case 105: return 18;
    case 108: return 46;
    case 109:
    case 110:
    case 114: return 21;
    case 111:
    case 112:
    case 113: return 188;
    case 116:
    case 117:
    case 118: return 92;
    default: // 106, 115 and every other type
        return 12;
    }
}

quint16 buildType40(Buffer &buffer, quint8 deviceType, QByteArrayView record)
{
    const quint16 length = type40Length(deviceType);
    startMessage(buffer, Type40, length, 1);
    // The whole record goes into the buffer; the length says how much of it
    // the device type sends.
    FrameWriter(buffer).bytes(12, record.first(std::min<qsizetype>(record.size(), type40RecordSize)));
    return length;
}

QByteArray readType40Record(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(Type40))
        return QByteArray();
    // What comes back is as long as the sender's device type allowed: an 18-byte frame for type
    // 105 gives 6 bytes. The caller must not expect type40RecordSize bytes.
    return in.bytes(12, std::min<qsizetype>(in.length() - 12, type40RecordSize)).toByteArray();
}

// ---- Type 41 ----

quint16 buildType41Short(Buffer &buffer, quint8 value)
{
    startMessage(buffer, Type41, 13);
    FrameWriter(buffer).u8(12, value);
    return 13;
}

quint16 buildType41(Buffer &buffer, QByteArrayView record, const QString &text1, const QString &text2)
{
    startMessage(buffer, Type41, 24);
    FrameWriter out(buffer);
    // The record goes in first because the text counts then overwrite its second and third bytes,
    // at 13 and 14. Whatever the caller had there is lost.
    out.bytes(12, record.first(std::min<qsizetype>(record.size(), 12)));
    // The texts follow the fixed 24 bytes in this order, which the reader relies on: it looks for
    // the second text right after the first.
    out.u8(13, quint8(out.appendText(text1.toUtf8(), maxType41Text)));
    out.u8(14, quint8(out.appendText(text2.toUtf8(), maxType41Text)));
    return out.length();
}

std::pair<QString, QString> readType41Texts(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(Type41) || !in.has(0, 24))
        return {};
    const qsizetype first = in.u8(13);
    const qsizetype second = in.u8(14);
    // Both counts are checked together, so if either text reaches beyond the frame, neither is
    // returned.
    if (!in.has(24, first + second))
        return {};
    return {in.countedText(24, first), in.countedText(24 + first, second)};
}

// ---- Type 42 ----

qsizetype type42Length(quint8 kind, QByteArrayView data)
{
    // The counts come from data itself, so they must be in place before this is called. A kind 20
    // message with counts 3 and 4 gives 12 + 5 + 7 = 24.
    qsizetype length = headerLength + type42BaseLength(kind, data);
    if (const auto texts = type42Texts(kind, data))
        length += texts->count1 + texts->count2;
    return std::min<qsizetype>(length, maxLength);
}

// The short form stops before the kind byte, and readType42Kind answers -1 for it.
quint16 buildType42Address(Buffer &buffer, quint8 address1, quint8 address2)
{
    startMessage(buffer, Type42, 14);
    FrameWriter out(buffer);
    out.u8(12, address1);
    out.u8(13, address2);
    return 14;
}

quint16 buildType42(Buffer &buffer, quint8 address1, quint8 address2, quint8 kind, QByteArrayView data)
{
    const quint16 length = quint16(type42Length(kind, data));
    startMessage(buffer, Type42, length);
    FrameWriter out(buffer);
    out.u8(12, address1);
    out.u8(13, address2);
    out.u8(14, kind);
    // The kind decides how much is sent: kind 5 has a 21-byte frame, so at most 6 bytes of data
    // are copied and further ones ignored. Shorter data does not shorten the frame.
    out.bytes(15, data.first(std::clamp<qsizetype>(length - 15, 0, data.size())));
    return length;
}

quint16 buildType42Texts(Buffer &buffer, quint8 address1, quint8 address2, quint8 kind, const QString &text1,
                         const QString &text2, quint32 number, quint8 byte)
{
    // Other kinds have no texts; they are sent with empty data and both texts, the number and the
    // byte are ignored.
    if (kind < 18 || kind > 21)
        return buildType42(buffer, address1, address2, kind, {});
    const QByteArray first = cutUtf8(text1.toUtf8(), 128);
    QByteArray second;
    if (kind == 20)
        second = cutUtf8(text2.toUtf8(), 128);
    const qsizetype start = kind == 19 ? 22 : kind == 21 ? 18 : 17;
    // In kind 21 the second text takes all the room left, since its count has two bytes. With a
    // first text of 128 bytes that is 1056 - 18 - 128 = 910 bytes.
    if (kind == 21)
        second = cutUtf8(text2.toUtf8(), maxLength - start - first.size());
    // Holds the fields between the kind byte and the texts, so index 0 is frame byte 15. Kind 19
    // has seven such bytes, of which the last stays 0.
    QByteArray data(start - 15, '\0');
    data[0] = char(first.size());
    switch (kind) {
    case 18: data[1] = char(byte); break;
    case 19:
        data[1] = char(byte);
        data[2] = char(number >> 24);
        data[3] = char(number >> 16);
        data[4] = char(number >> 8);
        data[5] = char(number);
        break;
    case 20: data[1] = char(second.size()); break;
    case 21:
        // High byte first, as dataU16 reads it: 300 bytes are stored as 1 and 44.
        data[1] = char(second.size() >> 8);
        data[2] = char(second.size());
        break;
    }
    return buildType42(buffer, address1, address2, kind, data + first + second);
}

int readType42Kind(QByteArrayView frame)
{
    const FrameReader in(frame);
    // A frame of 14 bytes or fewer has no kind byte, and -1 keeps that apart from kind 0.
    return in.isType(Type42) && in.length() > 14 ? in.u8(14) : -1;
}

std::pair<QString, QString> readType42Texts(QByteArrayView frame)
{
    const FrameReader in(frame);
    const int kind = readType42Kind(frame);
    if (kind < 18 || kind > 21)
        return {};
    const QByteArrayView data = in.bytes(15, in.length() - 15);
    const auto texts = type42Texts(quint8(kind), data);
    // The counts themselves must have arrived before they mean anything.
    const qsizetype countsEnd = kind == 21 ? 18 : kind == 20 ? 17 : 16;
    if (!texts || !in.has(0, countsEnd) || !in.has(texts->start, texts->count1 + texts->count2))
        return {};
    return {in.countedText(texts->start, texts->count1), in.countedText(texts->start + texts->count1, texts->count2)};
}

// ---- Types 44 to 47 ----

quint16 buildType44(Buffer &buffer, const QUuid &uuid, quint32 number, quint8 byte, const std::array<quint8, 4> &tail)
{
    startWithUuid(buffer, Type44, 37, uuid);
    FrameWriter out(buffer);
    out.u32(28, number);
    out.u8(32, byte);
    out.bytes(33, QByteArrayView(tail.data(), 4));
    return 37;
}

quint16 buildType45(Buffer &buffer, const QUuid &uuid, quint32 number, quint8 byte, QByteArrayView record)
{
    startWithUuid(buffer, Type45, 157, uuid);
    FrameWriter out(buffer);
    out.u32(28, number);
    out.u8(32, byte);
    // A shorter record is copied as far as it goes while the frame stays 157 bytes long; anything
    // past 124 bytes is dropped.
    out.bytes(33, record.first(std::min<qsizetype>(record.size(), 124)));
    return 157;
}

quint16 buildType46(Buffer &buffer, const QUuid &uuid, quint32 number1, quint32 number2)
{
    startWithUuid(buffer, Type46, 36, uuid);
    FrameWriter out(buffer);
    out.u32(28, number1);
    out.u32(32, number2);
    return 36;
}

quint16 buildType47(Buffer &buffer, QByteArrayView bytes)
{
    startMessage(buffer, Type47, 44);
    FrameWriter(buffer).bytes(12, bytes.first(std::min<qsizetype>(bytes.size(), 32)));
    return 44;
}

std::optional<std::array<quint8, 4>> readType44Tail(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(Type44) || !in.has(33, 4))
        return std::nullopt;
    return std::array<quint8, 4>{in.u8(33), in.u8(34), in.u8(35), in.u8(36)};
}

QByteArray readType45Record(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Type45) ? in.bytes(33, 124).toByteArray() : QByteArray();
}

quint32 readType46Second(QByteArrayView frame)
{
    const FrameReader in(frame);
    // As an unsigned number the -1 is 0xffffffff, so a message that really carries that value
    // cannot be told from one of another type.
    return in.isType(Type46) ? in.u32(32, quint32(-1)) : quint32(-1);
}

QByteArray readType47(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Type47) ? in.bytes(12, 32).toByteArray() : QByteArray();
}

// ---- Type 58 ----

quint16 buildType58(Buffer &buffer, QByteArrayView text, qsizetype n)
{
    // A negative n becomes 0 and a large one maxType58Text, before the length is worked out from
    // it.
    n = std::clamp<qsizetype>(n, 0, maxType58Text);
    const quint16 length = quint16(16 + n);
    startMessage(buffer, Type58, length);
    FrameWriter out(buffer);
    out.u32(12, quint32(n));
    // The text ends at its first zero byte, but the count and the frame length still follow n. For
    // "abc" and n = 10 the frame is 26 bytes, the count says 10 and three bytes are copied.
    const qsizetype end = text.indexOf('\0');
    const QByteArrayView copied = end < 0 ? text : text.first(end);
    out.bytes(16, copied.first(std::min(copied.size(), n)));
    return length;
}

QByteArray readType58(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(Type58))
        return QByteArray();
    const QByteArrayView field = in.bytes(16, in.u32(12));
    // The count gives the size of the field, not of the text, so the result is cut at the first
    // zero byte; without one the whole field is the text.
    const qsizetype end = field.indexOf('\0');
    return (end < 0 ? field : field.first(end)).toByteArray();
}

// ---- Type 71 ----

quint16 buildType71(Buffer &buffer, quint8 flags1, quint8 flags2)
{
    startMessage(buffer, Type71, 14);
    FrameWriter out(buffer);
    out.u8(12, flags1);
    out.u8(13, flags2);
    return 14;
}

std::optional<std::pair<quint8, quint8>> readType71(QByteArrayView frame)
{
    const FrameReader in(frame);
    // Both flag bytes have to be present. Zero flags are a valid answer, which is why a missing
    // pair is reported as nothing instead.
    if (!in.isType(Type71) || !in.has(12, 2))
        return std::nullopt;
    return std::make_pair(in.u8(12), in.u8(13));
}

} // namespace NetMessage
