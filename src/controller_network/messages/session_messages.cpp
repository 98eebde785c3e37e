/*
 * Builds and reads the messages of a controller session: login, selection, data transfer, node
 * information and UUID lists. Builders start with startMessage(), place fields through a
 * FrameWriter and return the message's length, except buildUuidList(), which returns where the
 * next list starts. Readers are independent of each other and keep no state: each wraps the frame
 * in a FrameReader, checks the type and falls back to a neutral value. The offsets in a builder
 * and its readers form one layout and must change together. For logins the frame's length is part
 * of that layout, since loginForm() recognises the form by it.
 */
#include "controller_network/messages/session_messages.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace NetMessage {

namespace {

quint16 buildEmpty(Buffer &buffer, quint16 type, quint16 flags = 0)
{
    startMessage(buffer, type, headerLength, flags);
    return headerLength;
}

// The number means the total size in a first frame and the chunk's offset in a following one.
quint16 buildData(Buffer &buffer, quint16 type, quint8 transferKind, quint64 number, QByteArrayView chunk)
{
    startMessage(buffer, type, dataHeaderLength);
    FrameWriter out(buffer);
    out.u8(12, transferKind);
    out.u64(16, number);
    // appendBytes() starts at the length set above and cuts the chunk to the room left. The
    // returned length minus dataHeaderLength is therefore how much of the chunk went in, and a
    // sender must advance by that.
    return quint16(dataHeaderLength + out.appendBytes(chunk));
}

bool isDataFrame(const FrameReader &in)
{
    return in.isType(DataFirst) || in.isType(DataNext);
}

const QString adminUser = QStringLiteral("admin");

// The login form by its length, which alone tells the forms apart.
enum class LoginForm { None, Short, Named, ShortKeyed, NamedKeyed };

// The lengths follow from the fields: 13 bytes up to the sub-command, 32 of response, 28 more for
// a user name and 18 more for a device key. So 13 + 32 = 45, with a key 63, with a name 73, with
// both 91. Any other length is no login, so a new field needs a new form here.
LoginForm loginForm(const FrameReader &in)
{
    if (!in.isType(Authentication) || in.u8(12, 0xff) != AuthLogin)
        return LoginForm::None;
    switch (in.length()) {
    case 45: return LoginForm::Short;
    case 63: return LoginForm::ShortKeyed;
    case 73: return LoginForm::Named;
    case 91: return LoginForm::NamedKeyed;
    default: return LoginForm::None;
    }
}

bool isCredentials(const FrameReader &in)
{
    // Credentials share the 91-byte layout of a named login with a key; only the sub-command at
    // byte 12 tells them apart. Unlike logins, longer frames are accepted too.
    return in.isType(Authentication) && in.u8(12, 0xff) == AuthCredentials && in.length() >= 91;
}

} // namespace

quint16 buildKeepAlive(Buffer &buffer)
{
    return buildEmpty(buffer, KeepAlive, 1);
}

quint16 buildNodeInfoRequest(Buffer &buffer)
{
    return buildEmpty(buffer, NodeInfoRequest);
}

quint16 buildTransferCancel(Buffer &buffer)
{
    return buildEmpty(buffer, TransferCancel);
}

quint16 buildOverrideDownload(Buffer &buffer)
{
    return buildEmpty(buffer, OverrideDownload);
}

quint16 buildUuidListRequest(Buffer &buffer)
{
    return buildEmpty(buffer, UuidListRequest);
}

quint16 buildType13(Buffer &buffer)
{
    return buildEmpty(buffer, Type13, 1);
}

// ---- RESULT ----

quint16 buildResult(Buffer &buffer, quint32 answeredType, quint32 code)
{
    startMessage(buffer, Result, 20);
    FrameWriter out(buffer);
    out.u32(12, answeredType);
    out.u32(16, code);
    return 20;
}

quint32 readResultType(QByteArrayView frame)
{
    const FrameReader in(frame);
    // The fallback 0xffffffff stands both for a frame of another type and for a result too short
    // to hold the field.
    return in.isType(Result) ? in.u32(12, quint32(-1)) : quint32(-1);
}

quint32 readResultCode(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Result) ? in.u32(16, quint32(-1)) : quint32(-1);
}

// ---- SELECT ----

quint16 buildSelect(Buffer &buffer, bool selected)
{
    startMessage(buffer, Select, 13);
    FrameWriter(buffer).u8(12, selected ? 1 : 0);
    return 13;
}

bool readSelect(QByteArrayView frame)
{
    const FrameReader in(frame);
    // Only the value 1 counts as selected; a missing byte reads as 0 and so as not selected.
    return in.isType(Select) && in.u8(12) == 1;
}

// ---- Data transfer ----

quint16 buildDataFirst(Buffer &buffer, quint8 transferKind, quint64 totalSize, QByteArrayView chunk)
{
    return buildData(buffer, DataFirst, transferKind, totalSize, chunk);
}

quint16 buildDataNext(Buffer &buffer, quint8 transferKind, quint64 offset, QByteArrayView chunk)
{
    return buildData(buffer, DataNext, transferKind, offset, chunk);
}

quint16 buildDataAck(Buffer &buffer, quint8 transferKind, qint64 acceptedBytes)
{
    startMessage(buffer, DataAck, 24);
    FrameWriter out(buffer);
    out.u8(12, transferKind);
    out.u64(16, quint64(acceptedBytes));
    return 24;
}

quint8 readTransferKind(QByteArrayView frame)
{
    const FrameReader in(frame);
    return isDataFrame(in) || in.isType(DataAck) ? in.u8(12) : 0;
}

quint64 readDataNumber(QByteArrayView frame)
{
    const FrameReader in(frame);
    // The caller must look at the frame's type to know whether this is a total size or an offset.
    // Acknowledgements give 0 here; their count is read by readDataAck().
    return isDataFrame(in) ? in.u64(16) : 0;
}

QByteArray readDataChunk(QByteArrayView frame)
{
    const FrameReader in(frame);
    if (!isDataFrame(in) || in.length() <= dataHeaderLength)
        return QByteArray();
    // Copied out of the frame, so the chunk stays valid after the receive buffer is reused.
    return in.bytes(dataHeaderLength, in.length() - dataHeaderLength).toByteArray();
}

qint64 readDataAck(QByteArrayView frame)
{
    const FrameReader in(frame);
    // A count with its top bit set turns negative here, and interpretDataAck() then gives its
    // default outcome for it.
    return in.isType(DataAck) ? qint64(in.u64(16)) : 0;
}

// One signed number carries either a byte count or a refusal. Values from top - 100 upwards are
// set aside for refusals, so 4096 means 4096 bytes accepted, while top - 2 means refused with
// result 6. Zero and negative counts give the default outcome.
DataAckOutcome interpretDataAck(qint64 count)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    if (count <= 0)
        return {};
    if (count < top - 100)
        return {DataAckOutcome::Accepted, count, 0};
    // The result for reserved values without a code of their own, including top itself.
    int result = 3;
    if (count == top - 3)
        result = 7;
    else if (count == top - 2)
        result = 6;
    else if (count == top - 1)
        result = 4;
    return {DataAckOutcome::Refused, 0, result};
}

// ---- AUTHENTICATION ----

quint16 buildAuthSession(Buffer &buffer, quint32 groups, quint32 sessionKey)
{
    startMessage(buffer, Authentication, 21);
    FrameWriter out(buffer);
    out.u8(12, AuthSession);
    out.u32(13, groups);
    out.u32(17, sessionKey);
    return 21;
}

quint16 buildAuthLogin(Buffer &buffer, SoftwareVersion firmware, const QString &userName, QByteArrayView response,
                       const Forvane::NodeKey *deviceKey)
{
    // Firmware without named logins gets the short form, which has no place for a user name;
    // userName is then ignored, and readAuthUserName() reports "admin" for such a frame.
    const bool named = !isOlderThanNamedLogin(firmware);
    const qsizetype responseAt = named ? 41 : 13;
    // Named with a key gives 41 + 32 + 18 = 91, short without one 13 + 32 = 45. These sums must
    // match the lengths in loginForm(), or the readers will not recognise the login.
    const quint16 length = quint16(responseAt + 32 + (deviceKey ? 18 : 0));
    startMessage(buffer, Authentication, length);
    FrameWriter out(buffer);
    out.u8(12, AuthLogin);
    if (named)
        out.paddedText(13, 28, userName);
    // A longer response is cut to 32 bytes so that it cannot run into the device key; a shorter
    // one leaves zeros behind it.
    out.bytes(responseAt, response.first(std::min<qsizetype>(response.size(), 32)));
    if (deviceKey)
        out.deviceKey(responseAt + 32, *deviceKey);
    return length;
}

quint16 buildAuthLoginResult(Buffer &buffer, quint32 groups)
{
    startMessage(buffer, Authentication, 17);
    FrameWriter out(buffer);
    out.u8(12, AuthLoginResult);
    // Same offset as in buildAuthSession(), which lets readAuthGroups() serve both sub-commands.
    out.u32(13, groups);
    return 17;
}

quint16 buildAuthCredentials(Buffer &buffer, const QString &userName, QByteArrayView passwordHash,
                             const Forvane::NodeKey &deviceKey)
{
    startMessage(buffer, Authentication, 91);
    FrameWriter out(buffer);
    out.u8(12, AuthCredentials);
    out.paddedText(13, 28, userName);
    out.bytes(41, passwordHash.first(std::min<qsizetype>(passwordHash.size(), 32)));
    out.deviceKey(73, deviceKey);
    return 91;
}

int readAuthSubCommand(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(Authentication) && in.has(12, 1) ? in.u8(12) : -1;
}

quint32 readAuthGroups(QByteArrayView frame)
{
    const FrameReader in(frame);
    const int sub = readAuthSubCommand(frame);
    return sub == AuthSession || sub == AuthLoginResult ? in.u32(13, quint32(-1)) : quint32(-1);
}

quint32 readAuthSessionKey(QByteArrayView frame)
{
    const FrameReader in(frame);
    return readAuthSubCommand(frame) == AuthSession ? in.u32(17, quint32(-1)) : quint32(-1);
}

QString readAuthUserName(QByteArrayView frame)
{
    const FrameReader in(frame);
    switch (loginForm(in)) {
    case LoginForm::Short:
    case LoginForm::ShortKeyed: return adminUser;
    case LoginForm::Named:
    case LoginForm::NamedKeyed: return in.paddedText(13, 28);
    case LoginForm::None: break;
    }
    // Reached only for frames that are no login, as the cases above have returned.
    return isCredentials(in) ? in.paddedText(13, 28) : QString();
}

QByteArray readAuthResponse(QByteArrayView frame)
{
    const FrameReader in(frame);
    // The response moves with the form: it follows the sub-command directly in the short forms and
    // the 28-byte name in the named ones.
    switch (loginForm(in)) {
    case LoginForm::Short:
    case LoginForm::ShortKeyed: return in.bytes(13, 32).toByteArray();
    case LoginForm::Named:
    case LoginForm::NamedKeyed: return in.bytes(41, 32).toByteArray();
    case LoginForm::None: break;
    }
    return QByteArray();
}

QByteArray readAuthPasswordHash(QByteArrayView frame)
{
    const FrameReader in(frame);
    return isCredentials(in) ? in.bytes(41, 32).toByteArray() : QByteArray();
}

Forvane::NodeKey readAuthDeviceKey(QByteArrayView frame)
{
    const FrameReader in(frame);
    switch (loginForm(in)) {
    case LoginForm::ShortKeyed: return in.deviceKey(45);
    case LoginForm::NamedKeyed: return in.deviceKey(73);
    default: break;
    }
    return isCredentials(in) ? in.deviceKey(73) : Forvane::NodeKey();
}

// ---- NODE_INFO ----

quint16 buildNodeInfo(Buffer &buffer, const NodeInfoFrame &info, const std::optional<NodeInfoTail> &tail)
{
    // The flags word tells readNodeInfoEntries() which layout the tail has, so it must agree with
    // the form written below.
    const quint16 flags = tail && tail->longForm ? 1 : 0;
    startMessage(buffer, NodeInfo, nodeInfoBaseLength, flags);
    FrameWriter out(buffer);
    out.u8(13, info.deviceType);
    out.u8(15, info.variant);
    out.terminatedText(16, 16, info.serial);
    out.versionWord(32, info.version);
    out.u16(36, info.prefixLength);
    out.u16(38, info.httpPort);
    out.u16(40, info.httpsPort);
    out.u8(42, info.revision);
    out.u8(43, info.uninitialised ? 1 : 0);
    if (!tail)
        return nodeInfoBaseLength;

    out.uuid(44, tail->uuid);
    out.u16(60, tail->number);
    constexpr qsizetype entrySize = 6;
    const qsizetype firstEntry = tail->longForm ? 198 : 62;
    const qsizetype trailer = tail->longForm ? 0 : 4;
    // Entries that do not fit are left out. The short form keeps 4 bytes for the time after them:
    // (1056 - 62 - 4) / 6 = 165 entries. The long form has its time in the fixed part: (1056 -
    // 198) / 6 = 143.
    const qsizetype room = (maxLength - firstEntry - trailer) / entrySize;
    const qsizetype count = std::min<qsizetype>(qsizetype(tail->entries.size()), room);
    qsizetype at = firstEntry;
    for (auto it = tail->entries.begin(); it != std::next(tail->entries.begin(), count); ++it, at += entrySize) {
        out.u8(at, it->first.first);
        out.u8(at + 1, it->first.second);
        out.u32(at + 2, it->second);
    }
    if (tail->longForm) {
        // Stores the count after the cut, not the number of entries passed in, since the reader
        // goes by it.
        out.u16(62, quint16(count));
        out.u16(64, quint16(firstEntry));
        out.u32(66, tail->time);
        out.paddedText(70, 128, tail->text);
    } else {
        out.u32(at, tail->time);
        at += trailer;
    }
    // The header still holds the base length from startMessage(); the real end is known only once
    // the entries and the time are placed.
    out.setLength(quint16(at));
    return quint16(at);
}

NodeInfoFrame readNodeInfo(QByteArrayView frame)
{
    NodeInfoFrame info;
    const FrameReader in(frame);
    if (!in.isType(NodeInfo))
        return info;
    info.deviceType = in.u8(13, 255);
    info.variant = in.u8(15);
    // At most 15 bytes even when the peer forgot the terminator.
    info.serial = in.terminatedText(16, in.has(16, 16) ? 15 : 0);
    info.version = in.versionWord(32);
    info.prefixLength = in.u16(36);
    info.httpPort = in.u16(38);
    info.httpsPort = in.u16(40);
    // A frame that ends before the full base part reads as revision 1, not 0.
    info.revision = in.length() < nodeInfoBaseLength ? 1 : in.u8(42);
    info.uninitialised = in.u8(43) == 1;
    return info;
}

NodeInfoEntries readNodeInfoEntries(QByteArrayView frame)
{
    NodeInfoEntries entries;
    const FrameReader in(frame);
    // The entries of the short form start at 62, so anything shorter has none.
    if (!in.isType(NodeInfo) || in.length() < 62)
        return entries;
    qsizetype first = 62;
    qsizetype count = 0;
    if (frameFlags(frame) != 0) {
        count = in.u16(62);
        first = in.u16(64);
        // The offset comes from the peer: entries never start inside the
        // fixed part of the tail.
        if (first < 198)
            return entries;
    } else {
        // The time trails the entries when it leaves 4 bytes over.
        const qsizetype span = in.length() - 62;
        // The short form has no count, so it comes from the length. Two entries and a time make 78
        // bytes: the span is 16, 16 % 6 is 4, and (16 - 4) / 6 gives 2. Without the time the span
        // is 12, which also gives 2.
        count = span % 6 == 4 ? (span - 4) / 6 : span / 6;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype at = first + 6 * i;
        // In the long form the count is the peer's claim; the loop ends at the first entry that
        // does not fit and keeps those already read.
        if (!in.has(at, 6))
            break;
        entries.emplace(NodeInfoEntryKey{in.u8(at), in.u8(at + 1)}, in.u32(at + 2));
    }
    return entries;
}

// ---- PROJECT_DOWNLOAD ----

quint16 buildProjectDownload(Buffer &buffer, quint16 resourceTypes)
{
    startMessage(buffer, ProjectDownload, 14);
    FrameWriter(buffer).u16(12, resourceTypes);
    return 14;
}

quint16 readProjectDownload(QByteArrayView frame)
{
    const FrameReader in(frame);
    return in.isType(ProjectDownload) ? in.u16(12) : 0;
}

// ---- UUID_LIST ----

qsizetype buildUuidList(Buffer &buffer, const std::set<QUuid> &uuids, qsizetype start)
{
    startMessage(buffer, UuidList, uuidListLength);
    FrameWriter out(buffer);
    const qsizetype first = std::clamp<qsizetype>(start, 0, qsizetype(uuids.size()));
    auto it = std::next(uuids.begin(), first);
    int written = 0;
    for (; it != uuids.end() && written < uuidListSlots; ++it, ++written)
        out.uuid(14 + 16 * written, *it);
    const qsizetype next = first + written;
    out.u8(12, quint8(written));
    // Tells the receiver whether another page follows; readUuidList() returns it.
    out.u8(13, next < qsizetype(uuids.size()) ? 1 : 0);
    return next;
}

// Adds to the caller's set, so successive pages gather in one. True means that more follow; false
// means either the last page or a rejected frame.
bool readUuidList(QByteArrayView frame, std::set<QUuid> &uuids)
{
    const FrameReader in(frame);
    if (!in.isType(UuidList) || !in.has(12, 2))
        return false;
    const int count = in.u8(12);
    // The whole list is checked before the first insert, so a rejected frame leaves the set as it
    // was.
    if (count > uuidListSlots || !in.has(14, 16 * count))
        return false;
    for (int i = 0; i < count; ++i)
        uuids.insert(in.uuid(14 + 16 * i));
    return in.u8(13) == 1;
}

} // namespace NetMessage
