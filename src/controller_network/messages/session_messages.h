#pragma once

#include "controller_network/messages/net_message.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

// The session layer: results, login, selection, data transfer, keep-alive,
// the identity of a directly addressed controller and the UUID lists. Each
// builder returns the length it wrote.
namespace NetMessage {

// Messages without payload: KEEP_ALIVE and type 13 carry flag word 1.
quint16 buildKeepAlive(Buffer &buffer);
quint16 buildNodeInfoRequest(Buffer &buffer);
quint16 buildTransferCancel(Buffer &buffer);
quint16 buildOverrideDownload(Buffer &buffer);
quint16 buildUuidListRequest(Buffer &buffer);
quint16 buildType13(Buffer &buffer);

// ---- RESULT ----
quint16 buildResult(Buffer &buffer, quint32 answeredType, quint32 code);
// -1 for any other message.
quint32 readResultType(QByteArrayView frame);
quint32 readResultCode(QByteArrayView frame);

// ---- SELECT ----
quint16 buildSelect(Buffer &buffer, bool selected);
bool readSelect(QByteArrayView frame);

// ---- DATA_FIRST, DATA_NEXT, DATA_ACK ----
inline constexpr quint8 firmwareTransfer = 3;
inline constexpr qsizetype dataHeaderLength = 24;
inline constexpr qsizetype maxChunk = maxLength - dataHeaderLength;

// The chunk is cut to what fits behind the 24-byte header.
quint16 buildDataFirst(Buffer &buffer, quint8 transferKind, quint64 totalSize, QByteArrayView chunk);
quint16 buildDataNext(Buffer &buffer, quint8 transferKind, quint64 offset, QByteArrayView chunk);
quint16 buildDataAck(Buffer &buffer, quint8 transferKind, qint64 acceptedBytes);
// Of DATA_FIRST, DATA_NEXT and DATA_ACK; 0 for other messages.
quint8 readTransferKind(QByteArrayView frame);
// DATA_FIRST's total size or DATA_NEXT's offset; 0 for other messages.
quint64 readDataNumber(QByteArrayView frame);
// The bytes from 24 to the end of a DATA_FIRST or DATA_NEXT frame; an empty
// chunk ends a download.
QByteArray readDataChunk(QByteArrayView frame);
// DATA_ACK's count; 0 (no progress) for other messages.
qint64 readDataAck(QByteArrayView frame);

// What a DATA_ACK count means for the running upload.
struct DataAckOutcome
{
    enum Kind { Waiting, Accepted, Refused };
    Kind kind = Waiting;
    qint64 accepted = 0; // for Accepted
    int result = 0; // for Refused: the upload's result code
    friend bool operator==(const DataAckOutcome &, const DataAckOutcome &) = default;
};
DataAckOutcome interpretDataAck(qint64 count);

// ---- AUTHENTICATION ----
enum AuthSubCommand : quint8 {
    AuthSession = 0,
    AuthLogin = 1,
    AuthLoginResult = 2,
    AuthCredentials = 3,
};
inline constexpr quint32 authenticatedGroup = 4;

quint16 buildAuthSession(Buffer &buffer, quint32 groups, quint32 sessionKey);
// The form follows the firmware: older than 2.9.0 BETA3 gets the short form
// and the user "admin" implied; a device key (for a datagram) adds the
// keyed form. The response is the 32-byte login response.
quint16 buildAuthLogin(Buffer &buffer, SoftwareVersion firmware, const QString &userName, QByteArrayView response,
                       const Forvane::NodeKey *deviceKey = nullptr);
quint16 buildAuthLoginResult(Buffer &buffer, quint32 groups);
// The stored password hash (32 bytes) of the user, for a datagram.
quint16 buildAuthCredentials(Buffer &buffer, const QString &userName, QByteArrayView passwordHash,
                             const Forvane::NodeKey &deviceKey);
// -1 for any other message.
int readAuthSubCommand(QByteArrayView frame);
// Of AUTH_SESSION and AUTH_LOGIN_RESULT; -1 otherwise.
quint32 readAuthGroups(QByteArrayView frame);
quint32 readAuthSessionKey(QByteArrayView frame);
// Of a login or AUTH_CREDENTIALS: "admin" for the short login forms.
QString readAuthUserName(QByteArrayView frame);
// The login's response or AUTH_CREDENTIALS's hash, 32 bytes; else empty.
QByteArray readAuthResponse(QByteArrayView frame);
QByteArray readAuthPasswordHash(QByteArrayView frame);
// Of the keyed login forms and AUTH_CREDENTIALS; the null key otherwise.
Forvane::NodeKey readAuthDeviceKey(QByteArrayView frame);

// ---- NODE_INFO ----
inline constexpr qsizetype nodeInfoBaseLength = 44;

struct NodeInfoFrame
{
    quint8 deviceType = 255;
    quint8 variant = 0;
    QString serial;
    SoftwareVersion version;
    quint16 prefixLength = 0;
    quint16 httpPort = 0;
    quint16 httpsPort = 0;
    quint8 revision = 1;
    bool uninitialised = false;
    friend bool operator==(const NodeInfoFrame &, const NodeInfoFrame &) = default;
};

// One entry of NODE_INFO's tail.
using NodeInfoEntryKey = std::pair<quint8, quint8>;
using NodeInfoEntries = std::map<NodeInfoEntryKey, quint32>;

struct NodeInfoTail
{
    bool longForm = false;
    QUuid uuid;
    quint16 number = 0;
    quint32 time = 0; // controller seconds
    QString text; // long form only
    NodeInfoEntries entries;
};

// The 44-byte base, optionally followed by a tail; entries are appended
// while they fit.
quint16 buildNodeInfo(Buffer &buffer, const NodeInfoFrame &info, const std::optional<NodeInfoTail> &tail = {});
// The fields present; a frame too short for a field leaves it at its default
// (a frame shorter than 44 bytes reads as revision 1).
NodeInfoFrame readNodeInfo(QByteArrayView frame);
// The tail's entries, only those wholly inside the frame.
NodeInfoEntries readNodeInfoEntries(QByteArrayView frame);

// ---- PROJECT_DOWNLOAD ----
quint16 buildProjectDownload(Buffer &buffer, quint16 resourceTypes);
quint16 readProjectDownload(QByteArrayView frame);

// ---- UUID_LIST ----
inline constexpr qsizetype uuidListLength = 1038;
inline constexpr int uuidListSlots = 64;

// Writes up to 64 UUIDs of the set from the given position on and returns
// the position after the last one written; more follow when that is not the
// end of the set.
qsizetype buildUuidList(Buffer &buffer, const std::set<QUuid> &uuids, qsizetype start);
// Adds the message's UUIDs to the set and returns its more-follows flag. A
// count above 64 or slots beyond the frame make the message add nothing.
bool readUuidList(QByteArrayView frame, std::set<QUuid> &uuids);

} // namespace NetMessage
