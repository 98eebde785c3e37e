/*
 * Builds and reads the binary messages exchanged with the controllers. A builder calls
 * startMessage with the type and a starting length, then writes fields through a FrameWriter at
 * offsets counted from the start of the frame; data of variable size goes behind the fixed part,
 * which mostly notes its length. A reader wraps the frame in a FrameReader, checks the type and
 * often the length, and returns a fallback when they do not fit. Both sides spell out the offsets,
 * so a layout change has to be made in the builder and its readers together.
 */
#include "controller_network/messages/catalogue_messages.h"

#include "talvik_core/core/debug.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <iterator>

namespace NetMessage {

namespace {

// What readNodeSettingsUserName gives for a frame too short to carry a user name.
const QString adminUser = QStringLiteral("admin");

bool hasUuidAt12(quint16 type)
{
    switch (type) {
    case Type3:
    case Type36:
    case Trigger:
    case Type39:
    case Type44:
    case Type45:
    case Type46:
    case PlaylistOverride:
    case PlaylistFeedback:
    case Type61: return true;
    default: return false;
    }
}

// The types with a number right behind the 16-byte UUID, at 12 + 16 = 28. PlaylistOverride is left
// out: it has its playlist there, and readNumber takes the word at 36 instead.
bool hasNumberAt28(quint16 type)
{
    switch (type) {
    case Type3:
    case Trigger:
    case Type39:
    case Type44:
    case Type45:
    case Type46:
    case Type61: return true;
    default: return false;
    }
}

// Takes 6 bytes, 2 of kind and 4 of payload; in the RDM messages these are 13 to 18.
void writeUniverse(FrameWriter &out, qsizetype at, const Rdm::UniverseKey &universe)
{
    out.u16(at, universe.getKind());
    out.u32(at + 2, universe.getPayload());
}

// Takes 8 bytes, so a device at 19 ends at 26 and the next field starts at 27. readDevice has to
// keep the same order.
void writeDevice(FrameWriter &out, qsizetype at, const Rdm::DeviceId &device)
{
    out.u16(at, device.manufacturer);
    out.u16(at + 2, device.dmxAddress);
    out.u32(at + 4, device.device);
}

Rdm::DeviceId readDevice(const FrameReader &in, qsizetype at)
{
    return Rdm::DeviceId::make(in.u16(at), in.u16(at + 2), in.u32(at + 4));
}

// The layout length of an RDM sub-command; 0 for an unknown one.
qsizetype rdmLength(quint8 subCommand)
{
    switch (subCommand) {
    case RdmDiscover: return 20;
    case RdmDeviceFound: return 41;
    case RdmSetByte: return 28;
    case RdmNumber3:
    case RdmNumber4: return 29;
    case RdmDescription: return 63;
    default: return 0;
    }
}

// An RDM frame of the sub-command that holds all bytes up to end.
bool isRdm(const FrameReader &in, std::initializer_list<int> subCommands, qsizetype end)
{
    if (!in.isType(RdmMessage) || !in.has(0, end))
        return false;
    const int sub = in.u8(12, 0xff);
    return std::find(subCommands.begin(), subCommands.end(), sub) != subCommands.end();
}

// Starts the message and writes the part the user messages share, so callers add their own fields
// afterwards. The long layout has the name at 14, a new name at 42, the groups at 70 and a 32-byte
// password hash at 74, which makes 106; a removal stops after the name, at 14 + 28 = 42.
// UserGroups names no user, so its name field is not written.
quint16 startUserAccount(Buffer &buffer, quint8 subCommand, quint8 flags, const QString &name)
{
    const quint16 length = subCommand == UserRemove ? 42 : 106;
    startMessage(buffer, UserAccount, length);
    FrameWriter out(buffer);
    out.u8(12, subCommand);
    out.u8(13, flags);
    if (subCommand != UserGroups)
        out.paddedText(14, 28, name);
    return length;
}

} // namespace

// ---- Shared readers ----

QUuid readUuid(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (in.length() == 0)
        return QUuid();
    // NodeInfo has its UUID at 44 to 59 instead of 12, and the frame must have at least 62 bytes
    // before it is read.
    if (in.type() == NodeInfo)
        return in.length() > 61 ? in.uuid(44) : QUuid();
    return hasUuidAt12(in.type()) ? in.uuid(12) : QUuid();
}

// Gives 0xffffffff when the frame has no number, which a stored 0xffffffff cannot be told from.
quint32 readNumber(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (in.isType(PlaylistOverride))
        return in.u32(36, quint32(-1));
    return in.length() > 0 && hasNumberAt28(in.type()) ? in.u32(28, quint32(-1)) : quint32(-1);
}

quint8 readByte32(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Type44) || in.isType(Type45) ? in.u8(32) : 0;
}

// ---- NODE_STATUS ----

quint16 buildNodeStatus(Buffer &buffer, const NodeStatusRecord &status)
{
    // Starts with the base length only. The two arrays go behind it, and setLength puts in the
    // final length once their end is known.
    startMessage(buffer, NodeStatus, nodeStatusBaseLength);
    FrameWriter out(buffer);
    out.u32(12, status.optionFlags);
    out.u32(16, status.patchCapacity);
    out.u64(20, status.statusNumber1);
    out.u8(28, status.statusByte1);
    out.u8(29, status.statusByte2);
    // A negative offset goes out as two's complement: -60 becomes 0xffc4, and the cast to qint16
    // in readNodeStatus turns it back into -60.
    out.u16(30, quint16(status.utcOffsetMinutes));
    out.u64(32, quint64(status.clock));
    out.u32(40, status.gateway);
    out.u32(44, status.statusNumber2);
    out.u32(48, status.statusNumber3);
    out.u32(52, status.statusNumber4);
    out.u32(56, status.statusNumber5);
    out.u32(60, status.statusNumber6);
    out.uuid(64, status.statusUuid);
    out.paddedText(80, 128, status.statusText);
    out.u32(208, status.statusNumber7);
    out.u64(212, status.statusNumber8);
    out.u32(220, status.statusNumber9);
    out.u32(224, status.statusNumber10);
    out.u8(228, status.statusByte3);
    out.u8(231, status.testModeFlags);

    const int pairs = std::min<int>(int(status.bytePairs.size()), maxStatusBytePairs);
    qsizetype at = nodeStatusBaseLength;
    for (int i = 0; i < pairs; ++i, at += 2) {
        out.u8(at, status.bytePairs[size_t(i)].first);
        out.u8(at + 1, status.bytePairs[size_t(i)].second);
    }
    // Each value takes 32 bytes, 28 of name and 4 of number. The count is held to what still fits
    // below maxLength after the pairs, and to 255, the most the count byte at 230 can tell. With
    // 100 bytes left, 3 values go in and the rest are dropped.
    const int values = std::min<int>({int(status.namedValues.size()), int((maxLength - at) / 32), 255});
    auto value = status.namedValues.begin();
    for (int i = 0; i < values; ++i, ++value, at += 32) {
        out.paddedText(at, 28, value->first);
        out.u32le(at + 28, value->second);
    }
    // These are the counts actually written, not the sizes in the record, or the reader would look
    // for entries that were dropped.
    out.u8(229, quint8(pairs));
    out.u8(230, quint8(values));
    out.setLength(quint16(at));
    return quint16(at);
}

std::optional<NodeStatusRecord> readNodeStatus(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(NodeStatus) || !in.has(0, nodeStatusBaseLength))
        return std::nullopt;
    const int pairs = in.u8(229);
    const int values = in.u8(230);
    // The values start behind the pairs, so their place depends on the pair count: 3 pairs and 2
    // values put them 6 bytes after the base, and the frame must hold 64 bytes from there. If it
    // does not, the whole record is refused.
    const qsizetype valuesAt = nodeStatusBaseLength + 2 * pairs;
    if (!in.has(valuesAt, 32 * qsizetype(values)))
        return std::nullopt;

    NodeStatusRecord status;
    status.optionFlags = in.u32(12);
    status.patchCapacity = in.u32(16);
    status.statusNumber1 = in.u64(20);
    status.statusByte1 = in.u8(28);
    status.statusByte2 = in.u8(29);
    status.utcOffsetMinutes = qint16(in.u16(30));
    status.clock = qint64(in.u64(32));
    status.gateway = in.u32(40);
    status.statusNumber2 = in.u32(44);
    status.statusNumber3 = in.u32(48);
    status.statusNumber4 = in.u32(52);
    status.statusNumber5 = in.u32(56);
    status.statusNumber6 = in.u32(60);
    status.statusUuid = in.uuid(64);
    status.statusText = in.paddedText(80, 128);
    status.statusNumber7 = in.u32(208);
    status.statusNumber8 = in.u64(212);
    status.statusNumber9 = in.u32(220);
    status.statusNumber10 = in.u32(224);
    status.statusByte3 = in.u8(228);
    status.testModeFlags = in.u8(231);
    status.bytePairs.reserve(size_t(pairs));
    for (int i = 0; i < pairs; ++i)
        status.bytePairs.emplace_back(in.u8(nodeStatusBaseLength + 2 * i), in.u8(nodeStatusBaseLength + 2 * i + 1));
    for (int i = 0; i < values; ++i) {
        const qsizetype at = valuesAt + 32 * i;
        status.namedValues.emplace(in.paddedText(at, 28), in.u32le(at + 28));
    }
    return status;
}

// ---- NODE_SETTINGS ----

quint16 buildNodeSettings(Buffer &buffer, const NodeSettingsRecord &settings)
{
    // The layout is packed: the single byte at 48 leaves the last two numbers at the odd offsets
    // 49 and 53, and 53 + 4 gives the length of 57.
    startMessage(buffer, NodeSettings, 57);
    FrameWriter out(buffer);
    for (int i = 0; i < 4; ++i)
        out.u32(12 + 4 * i, settings.words[size_t(i)]);
    out.u32(28, settings.number5);
    out.u32(32, settings.number6);
    out.u32(36, settings.number7);
    out.u16(40, settings.number8);
    out.u16(42, settings.number9);
    out.u32(44, settings.number10);
    out.u8(48, settings.settingsByte);
    out.u32(49, settings.number11);
    out.u32(53, settings.number12);
    return 57;
}

std::optional<NodeSettingsRecord> readNodeSettings(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(NodeSettings) || !in.has(0, 57))
        return std::nullopt;
    NodeSettingsRecord settings;
    for (int i = 0; i < 4; ++i)
        settings.words[size_t(i)] = in.u32(12 + 4 * i);
    settings.number5 = in.u32(28);
    settings.number6 = in.u32(32);
    settings.number7 = in.u32(36);
    settings.number8 = in.u16(40);
    settings.number9 = in.u16(42);
    settings.number10 = in.u32(44);
    settings.settingsByte = in.u8(48);
    settings.number11 = in.u32(49);
    settings.number12 = in.u32(53);
    return settings;
}

// The key starts at 12 and the four words fill 30 to 45. Credentials add a 32-byte response at 46
// and a 28-byte user name at 78, which makes 106. Without them the message ends at 46, and the
// readers of name and response tell the two forms apart by the length.
quint16 buildNodeSettingsByKey(Buffer &buffer, const Forvane::NodeKey &key, const SettingsWords &words,
                               const std::optional<LoginCredentials> &credentials)
{
    const quint16 length = credentials ? 106 : 46;
    startMessage(buffer, NodeSettingsByKey, length);
    FrameWriter out(buffer);
    out.deviceKey(12, key);
    for (int i = 0; i < 4; ++i)
        out.u32(30 + 4 * i, words[size_t(i)]);
    if (credentials) {
        // A longer response is cut to its field so that it does not run into the user name.
        out.bytes(46,
                  QByteArrayView(credentials->response).first(std::min<qsizetype>(credentials->response.size(), 32)));
        out.paddedText(78, 28, credentials->userName);
    }
    return length;
}

Forvane::NodeKey readNodeSettingsKey(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(NodeSettingsByKey) ? in.deviceKey(12) : Forvane::NodeKey();
}

std::optional<SettingsWords> readNodeSettingsWords(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(NodeSettingsByKey) || !in.has(30, 16))
        return std::nullopt;
    return SettingsWords{in.u32(30), in.u32(34), in.u32(38), in.u32(42)};
}

QString readNodeSettingsUserName(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(NodeSettingsByKey))
        return QString();
    return in.length() >= 106 ? in.paddedText(78, 28) : adminUser;
}

QByteArray readNodeSettingsResponse(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(NodeSettingsByKey) || in.length() < 106)
        return QByteArray();
    return in.bytes(46, 32).toByteArray();
}

// ---- SET_CLOCK ----

quint16 buildSetClock(Buffer &buffer, const QDateTime &time)
{
    startMessage(buffer, SetClock, 19);
    FrameWriter out(buffer);
    const QDate date = time.date();
    const QTime clock = time.time();
    out.u8(12, quint8(clock.second()));
    out.u8(13, quint8(clock.minute()));
    out.u8(14, quint8(clock.hour()));
    out.u8(15, quint8(date.dayOfWeek() % 7)); // Qt counts Sunday as 7
    // Day and month are counted from 0: the first of a month goes out as 0 and December as 11.
    out.u8(16, quint8(date.day() - 1));
    out.u8(17, quint8(date.month() - 1));
    // The year goes out as its distance from 2000 in one byte. The clamp gives 0 for 1999 and 255
    // for 2300, where a bare cast would wrap round.
    out.u8(18, quint8(std::clamp(date.year() - 2000, 0, 255)));
    return 19;
}

// Gives the seven bytes as they were sent, in the order second, minute, hour, weekday, day, month,
// year. The caller has to undo the offsets: add 1 to the day and the month, and 2000 to the year.
std::optional<ClockFields> readSetClock(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(SetClock) || !in.has(12, 7))
        return std::nullopt;
    ClockFields fields;
    for (int i = 0; i < 7; ++i)
        fields[size_t(i)] = in.u8(12 + i);
    return fields;
}

// ---- LOG ----

quint16 buildLogSelector(Buffer &buffer, quint8 selector)
{
    startMessage(buffer, Log, 13);
    FrameWriter(buffer).u8(12, selector);
    return 13;
}

// The selector message is built first, and the text is then appended to it from byte 13.
// appendText returns how many bytes it took, with maxLogText as the limit, so the result is the
// length of the finished message.
quint16 buildLogText(Buffer &buffer, const QString &text)
{
    buildLogSelector(buffer, logTextSelector);
    return quint16(13 + FrameWriter(buffer).appendText(text.toUtf8(), maxLogText));
}

// The -1 lies outside the range of a byte, so no selector can be mistaken for a failure.
int readLogSelector(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Log) && in.has(12, 1) ? in.u8(12) : -1;
}

QString readLogText(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (readLogSelector(frame) != logTextSelector)
        return QString();
    // The selector check has shown that byte 12 exists, so this count is not negative.
    return in.countedText(13, in.length() - 13);
}

// ---- TRIGGER ----

quint16 buildTrigger(Buffer &buffer, const TriggerHeader &header, const std::vector<TriggerVariable> &variables)
{
    // Variables past the limit are dropped. The fixed part is 40 bytes and each variable adds a
    // 12-byte entry of kind, value and extra; texts are appended behind the last entry.
    const int count = std::min<int>(int(variables.size()), maxTriggerVariables);
    startMessage(buffer, Trigger, quint16(40 + 12 * count), 0, header.spare);
    FrameWriter out(buffer);
    out.uuid(12, header.uuid);
    out.u32(28, header.trigger);
    out.u32(32, header.number);
    // The count and the flag share this word, the flag in the top bit: 3 variables with the flag
    // set give 0x80000003.
    out.u32(36, quint32(count) | (header.flag ? 0x80000000u : 0));
    for (int i = 0; i < count; ++i) {
        const TriggerVariable &variable = variables[size_t(i)];
        const qsizetype at = 40 + 12 * i;
        qint32 value = 0;
        qint32 extra = 0;
        switch (variable.kind()) {
        case TriggerVariable::Integer:
            variable.toInteger(value);
            extra = variable.extra();
            break;
        case TriggerVariable::Real: variable.toReal(value); break;
        case TriggerVariable::IpAddress: variable.toInteger(value); break;
        // A text entry holds the offset of the text in the frame and its length. The offset has to
        // be taken before appendText, which moves the end of the message: with 2 variables the
        // first text starts at 40 + 24 = 64, and if it has 5 bytes the next one starts at 69.
        case TriggerVariable::Text: {
            QByteArray text;
            variable.toText(text);
            value = out.length();
            extra = out.appendText(text);
            break;
        }
        default: break;
        }
        out.u32(at, variable.kind());
        out.u32(at + 4, quint32(value));
        out.u32(at + 8, quint32(extra));
    }
    return out.length();
}

quint32 readTriggerNumber(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Trigger) ? in.u32(32, quint32(-1)) : quint32(-1);
}

bool readTriggerFlag(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Trigger) && (in.u32(36) & 0x80000000u);
}

// A count above the limit, or a table the frame does not hold whole, returns false and leaves the
// vector as it was.
bool readTriggerVariables(QByteArrayView frame, std::vector<TriggerVariable> &variables)
{
    const FrameReader in(frame);
    if (!in.isType(Trigger) || !in.has(36, 4))
        return false;
    // This is the low byte of the word at 36, so the flag in the top bit stays out of the count.
    const quint32 count = in.u8(39);
    if (count > quint32(maxTriggerVariables) || !in.has(40, 12 * qsizetype(count))) {
        _gDebugPrint("Ignoring trigger with invalid variable count 0x%08x\n", count);
        return false;
    }
    variables.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype at = 40 + 12 * qsizetype(i);
        const quint32 kind = in.u32(at);
        const qint32 value = qint32(in.u32(at + 4));
        const qint32 extra = qint32(in.u32(at + 8));
        TriggerVariable &variable = variables[i];
        switch (kind) {
        case TriggerVariable::Integer: variable.setInteger(value, extra); break;
        case TriggerVariable::Real: variable.setReal(value); break;
        case TriggerVariable::IpAddress: variable.setIpAddress(quint32(value)); break;
        // Here value and extra are an offset and a length, turned back to unsigned so that a large
        // one does not become negative.
        case TriggerVariable::Text: {
            // A text the frame does not hold whole reads as empty.
            const QByteArrayView text = in.bytes(quint32(value), quint32(extra));
            variable.setText(text.size() == qsizetype(quint32(extra)) ? text : QByteArrayView(""));
            break;
        }
        default: break;
        }
    }
    return true;
}

// ---- Types 39 and 61 ----

quint16 buildType39(Buffer &buffer, quint16 spare, const QUuid &uuid, quint32 number, const QString &text1,
                    const QString &text2)
{
    startMessage(buffer, Type39, 40, 0, spare);
    FrameWriter out(buffer);
    out.uuid(12, uuid);
    out.u32(28, number);
    // The words at 32 and 36 hold only lengths. The texts follow each other from byte 40, so the
    // first has to be appended first: texts of 3 and 5 bytes lie at 40 and 43, and the message is
    // 48 bytes long.
    out.u32(32, out.appendText(text1.toUtf8()));
    out.u32(36, out.appendText(text2.toUtf8()));
    return out.length();
}

std::pair<QString, QString> readType39Texts(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(Type39) || !in.has(32, 8))
        return {};
    const quint32 first = in.u32(32);
    const quint32 second = in.u32(36);
    // The first length is checked before it is used to place the second text. Once both fit, the
    // sums below cannot wrap.
    if (!in.has(40, first) || !in.has(40 + qsizetype(first), second))
        return {};
    return {in.countedText(40, first), in.countedText(40 + first, second)};
}

quint16 buildType61(Buffer &buffer, quint16 spare, const QUuid &uuid, quint32 number, quint16 number16,
                    QByteArrayView data)
{
    startMessage(buffer, Type61, 36, 0, spare);
    FrameWriter out(buffer);
    out.uuid(12, uuid);
    out.u32(28, number);
    out.u16(32, number16);
    // appendBytes gives the number of bytes it took, so data cut at maxType61Data is announced
    // with its cut length.
    out.u16(34, out.appendBytes(data, maxType61Data));
    return out.length();
}

quint16 readType61Number16(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Type61) ? in.u16(32) : 0;
}

QByteArray readType61Data(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(Type61))
        return QByteArray();
    return in.bytes(36, in.u16(34)).toByteArray();
}

// ---- RDM ----

quint16 buildRdmDiscover(Buffer &buffer, const Rdm::UniverseKey &universe, quint8 value)
{
    startMessage(buffer, RdmMessage, 20);
    FrameWriter out(buffer);
    out.u8(12, RdmDiscover);
    writeUniverse(out, 13, universe);
    out.u8(19, value);
    return 20;
}

quint16 buildRdmDeviceFound(Buffer &buffer, const Rdm::UniverseKey &universe, const Rdm::DeviceInfo &info)
{
    startMessage(buffer, RdmMessage, 41);
    FrameWriter out(buffer);
    out.u8(12, RdmDeviceFound);
    writeUniverse(out, 13, universe);
    writeDevice(out, 19, info.id);
    out.u16(27, info.field1);
    out.u8(29, info.field2);
    out.u8(30, info.field3);
    out.u16(31, info.field4);
    out.u16(33, info.field5);
    out.u16(35, info.field6);
    out.u32(37, info.field7);
    return 41;
}

quint16 buildRdmSetByte(Buffer &buffer, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device, quint8 value)
{
    startMessage(buffer, RdmMessage, 28);
    FrameWriter out(buffer);
    out.u8(12, RdmSetByte);
    writeUniverse(out, 13, universe);
    writeDevice(out, 19, device);
    out.u8(27, value);
    return 28;
}

quint16 buildRdmNumber(Buffer &buffer, quint8 subCommand, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                       quint16 number)
{
    startMessage(buffer, RdmMessage, 29);
    FrameWriter out(buffer);
    // Anything other than RdmNumber4 is sent as RdmNumber3, so the sub-command always matches this
    // layout.
    out.u8(12, subCommand == RdmNumber4 ? RdmNumber4 : RdmNumber3);
    writeUniverse(out, 13, universe);
    writeDevice(out, 19, device);
    out.u16(27, number);
    return 29;
}

// Carries no universe: bytes 13 to 18 are not written, and the device stays at 19, where
// readRdmDevice looks for it in the other messages too.
quint16 buildRdmDescription(Buffer &buffer, const Rdm::DescriptionKey &key, QByteArrayView description)
{
    startMessage(buffer, RdmMessage, 63);
    FrameWriter out(buffer);
    out.u8(12, RdmDescription);
    writeDevice(out, 19, key.device);
    out.u16(27, quint16(key.parameter));
    // The byte at 29 is 1 when there is no sub-index. Only it tells a key without one from a key
    // with sub-index 0, as both have 0 at 30.
    out.u8(29, key.hasSubIndex() ? 0 : 1);
    out.u8(30, key.subIndex().value_or(0));
    out.bytes(31, description.first(std::min<qsizetype>(description.size(), rdmDescriptionSize)));
    return 63;
}

int readRdmSubCommand(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(RdmMessage) && in.has(12, 1) ? in.u8(12) : -1;
}

std::optional<Rdm::UniverseKey> readRdmUniverse(QByteArrayView frame)
{
    const FrameReader in(frame);
    // Needs only the bytes up to the end of the universe, 13 + 6 = 19, so a frame cut short after
    // that still gives its universe.
    if (!isRdm(in, {0, 1, 2, 3, 4}, 19))
        return std::nullopt;
    return Rdm::UniverseKey(in.u16(13), in.u32(15));
}

std::optional<Rdm::DeviceId> readRdmDevice(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!isRdm(in, {1, 2, 3, 4, 5}, 27))
        return std::nullopt;
    return readDevice(in, 19);
}

std::optional<Rdm::DeviceInfo> readRdmDeviceInfo(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!isRdm(in, {RdmDeviceFound}, rdmLength(RdmDeviceFound)))
        return std::nullopt;
    Rdm::DeviceInfo info;
    info.id = readDevice(in, 19);
    info.field1 = in.u16(27);
    info.field2 = in.u8(29);
    info.field3 = in.u8(30);
    info.field4 = in.u16(31);
    info.field5 = in.u16(33);
    info.field6 = in.u16(35);
    info.field7 = in.u32(37);
    return info;
}

// The value sits behind the universe in one message and behind the device in the other. A result
// of 0 may be a sent 0 or a frame that fits neither.
quint8 readRdmByte(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (isRdm(in, {RdmDiscover}, 20))
        return in.u8(19);
    return isRdm(in, {RdmSetByte}, 28) ? in.u8(27) : 0;
}

quint16 readRdmNumber(QByteArrayView frame)
{
    const FrameReader in(frame);
    return isRdm(in, {RdmNumber3, RdmNumber4}, 29) ? in.u16(27) : 0;
}

std::optional<std::pair<Rdm::DescriptionKey, QByteArray>> readRdmDescription(QByteArrayView frame)
{
    const FrameReader in(frame);
    // The key must be whole; the description is taken as far as it goes.
    if (!isRdm(in, {RdmDescription}, 31))
        return std::nullopt;
    // The marker is inverted: 0 announces a sub-index, and for anything else the byte at 30 is
    // ignored.
    std::optional<quint8> subIndex;
    if (in.u8(29) == 0)
        subIndex = in.u8(30);
    const Rdm::DescriptionKey key = Rdm::DescriptionKey::make(readDevice(in, 19), in.u16(27), subIndex);
    QByteArray description = in.bytes(31, std::min<qsizetype>(in.length() - 31, rdmDescriptionSize)).toByteArray();
    // Fills up with zero bytes, so the result has rdmDescriptionSize bytes even when the frame
    // ends early.
    description.resize(rdmDescriptionSize, '\0');
    return std::make_pair(key, description);
}

// ---- SYNC_CONTROL, SYNC_PROGRESS ----

quint16 buildSyncRequest(Buffer &buffer, const SyncRequestFields &request)
{
    startMessage(buffer, SyncControl, 23);
    FrameWriter out(buffer);
    out.u8(12, SyncRequest);
    // The fixed part stores the lengths of the two URLs, and the URLs themselves follow from byte
    // 23, server first. The port can be written after them because its offset is fixed.
    out.u32(13, out.appendText(request.serverUrl.toUtf8(), maxSyncServerUrl));
    out.u32(17, out.appendText(request.manifestUrl.toUtf8()));
    out.u16(21, request.port);
    return out.length();
}

quint16 buildSyncControl(Buffer &buffer, quint8 subCommand)
{
    startMessage(buffer, SyncControl, 23);
    FrameWriter(buffer).u8(12, subCommand);
    return 23;
}

int readSyncSubCommand(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(SyncControl) && in.has(12, 1) ? in.u8(12) : -1;
}

std::optional<SyncRequestFields> readSyncRequest(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(SyncControl) || !in.has(0, 23) || in.u8(12) != SyncRequest)
        return std::nullopt;
    const quint32 first = in.u32(13);
    const quint32 second = in.u32(17);
    // With lengths of 10 and 20 the second URL starts at 33 and the frame must hold 53 bytes; a
    // shorter one is refused whole.
    if (!in.has(23, first) || !in.has(23 + qsizetype(first), second))
        return std::nullopt;
    return SyncRequestFields{in.countedText(23, first), in.countedText(23 + first, second), in.u16(21)};
}

quint16 buildSyncProgress(Buffer &buffer, const SyncProgressFields &fields)
{
    startMessage(buffer, SyncProgress, 29);
    FrameWriter out(buffer);
    out.u8(12, fields.kind);
    // What is written depends on the kind: SyncInProgress has all four numbers, SyncFailed none,
    // and any other kind the last two. The message keeps its 29 bytes, so readSyncProgress needs
    // no such cases.
    if (fields.kind == SyncInProgress) {
        out.u32(13, fields.fileProgress);
        out.u32(17, fields.fileTotal);
    }
    if (fields.kind != SyncFailed) {
        out.u32(21, fields.progress);
        out.u32(25, fields.total);
    }
    return 29;
}

std::optional<SyncProgressFields> readSyncProgress(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(SyncProgress) || !in.has(0, 29))
        return std::nullopt;
    return SyncProgressFields{in.u8(12), in.u32(13), in.u32(17), in.u32(21), in.u32(25)};
}

// ---- Playlists ----

quint16 buildPlaylistOverride(Buffer &buffer, const PlaylistOverrideFields &fields)
{
    startMessage(buffer, PlaylistOverride, 48);
    FrameWriter out(buffer);
    out.uuid(12, fields.project);
    out.u32(28, fields.playlist);
    out.u8(32, fields.on ? 1 : 0);
    // readNumber looks here for a PlaylistOverride and so finds no number.
    out.u32(36, quint32(-1));
    out.u64(40, quint64(fields.actAtMs));
    return 48;
}

std::optional<PlaylistOverrideFields> readPlaylistOverride(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(PlaylistOverride) || !in.has(0, 48))
        return std::nullopt;
    return PlaylistOverrideFields{in.uuid(12), in.u32(28), in.u8(32) == 1, qint64(in.u64(40))};
}

quint16 buildPlaylistFeedback(Buffer &buffer, const QUuid &project, bool on)
{
    startMessage(buffer, PlaylistFeedback, 32);
    FrameWriter out(buffer);
    out.uuid(12, project);
    out.u8(30, on ? 1 : 0);
    return 32;
}

bool readPlaylistFeedback(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(PlaylistFeedback) && in.u8(30) == 1;
}

// Entries past maxPlaylistStates are dropped. No count is sent, since the reader works it out from
// the length.
quint16 buildPlaylistState(Buffer &buffer, const std::vector<PlaylistChangeData> &entries)
{
    const int count = std::min<int>(int(entries.size()), maxPlaylistStates);
    const quint16 length = quint16(headerLength + 8 * count);
    startMessage(buffer, PlaylistState, length);
    FrameWriter out(buffer);
    for (int i = 0; i < count; ++i) {
        const PlaylistChangeData &entry = entries[size_t(i)];
        const qsizetype at = headerLength + 8 * i;
        // The playlist number has 24 bits in the message, low byte first, and the state takes the
        // fourth byte: 0x012345 goes out as 45 23 01. Higher bits are not sent.
        out.u16le(at, quint16(entry.playlist));
        out.u8(at + 2, quint8(entry.playlist >> 16));
        out.u8(at + 3, entry.state);
        out.u32le(at + 4, entry.value);
    }
    return length;
}

std::vector<PlaylistChangeData> readPlaylistState(QByteArrayView frame)
{
    const FrameReader in(frame);
    std::vector<PlaylistChangeData> entries;
    if (!in.isType(PlaylistState))
        return entries;
    // The division drops an incomplete last entry: 20 bytes behind the header give 2 entries and
    // leave 4 unread. A negative count is raised to 0 for reserve and skips the loop.
    const qsizetype count = (in.length() - headerLength) / 8;
    entries.reserve(size_t(std::max<qsizetype>(count, 0)));
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = headerLength + 8 * i;
        entries.push_back({quint32(in.u16le(at)) | quint32(in.u8(at + 2)) << 16, in.u8(at + 3), in.u32le(at + 4)});
    }
    return entries;
}

// ---- AERWYN_STATE ----

quint16 buildAerwynState(Buffer &buffer, quint8 state)
{
    startMessage(buffer, AerwynState, 13);
    FrameWriter(buffer).u8(12, state);
    return 13;
}

std::optional<quint8> readAerwynState(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(AerwynState) || !in.has(12, 1))
        return std::nullopt;
    return in.u8(12);
}

// ---- USER_ACCOUNT ----

quint16 buildUserAdd(Buffer &buffer, const QString &name, quint32 groups, QByteArrayView passwordHash)
{
    // The flags 7 = 1 + 2 + 4 announce a new name, groups and a password hash, so readUserAccount
    // fills all three. The new name repeats the name.
    const quint16 length = startUserAccount(buffer, UserAdd, 7, name);
    FrameWriter out(buffer);
    out.paddedText(42, 28, name);
    out.u32(70, groups);
    out.bytes(74, passwordHash.first(std::min<qsizetype>(passwordHash.size(), 32)));
    return length;
}

quint16 buildUserRemove(Buffer &buffer, const QString &name)
{
    return startUserAccount(buffer, UserRemove, 0, name);
}

quint16 buildUserChange(Buffer &buffer, const QString &name, const std::optional<QString> &newName,
                        std::optional<quint32> groups, const std::optional<QByteArray> &passwordHash)
{
    // One bit for each field that is present: groups and a hash without a new name give 2 + 4 = 6.
    // Absent fields are not written, and the reader goes by the bits.
    const quint8 flags = (newName ? 1 : 0) | (groups ? 2 : 0) | (passwordHash ? 4 : 0);
    const quint16 length = startUserAccount(buffer, UserChange, flags, name);
    FrameWriter out(buffer);
    if (newName)
        out.paddedText(42, 28, *newName);
    if (groups)
        out.u32(70, *groups);
    if (passwordHash)
        out.bytes(74, QByteArrayView(*passwordHash).first(std::min<qsizetype>(passwordHash->size(), 32)));
    return length;
}

quint16 buildUserGroups(Buffer &buffer, quint32 groups)
{
    const quint16 length = startUserAccount(buffer, UserGroups, 2, QString());
    FrameWriter(buffer).u32(70, groups);
    return length;
}

std::optional<UserAccountFields> readUserAccount(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(UserAccount) || !in.has(12, 1))
        return std::nullopt;
    UserAccountFields fields;
    fields.subCommand = in.u8(12);
    // The length asked for depends on the sub-command alone: any but UserRemove must have the full
    // 106 bytes, even if its flags announce few fields.
    if (!in.has(0, fields.subCommand == UserRemove ? 42 : 106))
        return std::nullopt;
    fields.name = in.paddedText(14, 28);
    if (fields.subCommand == UserRemove)
        return fields;
    const quint8 flags = in.u8(13);
    if (flags & 1)
        fields.newName = in.paddedText(42, 28);
    if (flags & 2)
        fields.groups = in.u32(70);
    if (flags & 4)
        fields.passwordHash = in.bytes(74, 32).toByteArray();
    return fields;
}

// ---- MODEL_SETTING ----

bool modelSettingHasValue(quint8 deviceType)
{
    // Decides the layout for the builder and the reader alike: types 111, 112 and 113 carry a
    // 7-byte value, which makes 20 bytes, and any other type stops at 13.
    return deviceType >= 111 && deviceType <= 113;
}

quint16 buildModelSetting(Buffer &buffer, quint8 deviceType, const ModelSettingBytes &setting)
{
    const bool withValue = modelSettingHasValue(deviceType);
    const quint16 length = withValue ? 20 : 13;
    startMessage(buffer, ModelSetting, length);
    FrameWriter out(buffer);
    out.u8(12, deviceType);
    if (withValue)
        out.bytes(13, QByteArrayView(setting.data(), qsizetype(setting.size())));
    return length;
}

// 255 stands for a missing type, so a sent device type of 255 looks the same.
quint8 readModelSettingType(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(ModelSetting) ? in.u8(12, 255) : 255;
}

std::optional<ModelSettingBytes> readModelSetting(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!in.isType(ModelSetting) || !in.has(13, 7) || !modelSettingHasValue(in.u8(12)))
        return std::nullopt;
    ModelSettingBytes setting;
    for (int i = 0; i < 7; ++i)
        setting[size_t(i)] = in.u8(13 + i);
    return setting;
}

} // namespace NetMessage
