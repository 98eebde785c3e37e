#pragma once

#include "talvik_core/core/software_version.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <optional>

// The controller's side of the message frames, written from the byte tables
// of the protocol with nothing of the application's message code, so that a
// fault in that code shows as a disagreement instead of hiding on both sides.
// Numbers are big-endian unless a layout says otherwise.
namespace OrvelloTest::SimFrames {

enum Type : quint16 {
    Result = 1,
    NodeSettingsByKey = 2,
    DataFirst = 7,
    DataNext = 8,
    DataAck = 9,
    Authentication = 10,
    NodeInfo = 12,
    NodeInfoRequest = 32,
    NodeStatus = 33,
    NodeSettings = 34,
    ProjectDownload = 49,
    OverrideDownload = 50,
    SyncControl = 53,
    SyncProgress = 54,
    PlaylistCommand = 55,
    PlaylistState = 57,
};

// AUTHENTICATION sub-commands.
enum AuthCommand : quint8 { AuthSession = 0, AuthLogin = 1, AuthLoginResult = 2 };
// SYNC_CONTROL sub-commands.
enum SyncCommand : quint8 { SyncRequest = 0, SyncStart = 1, SyncCancel = 2 };
// SYNC_PROGRESS sub-commands.
enum SyncReport : quint8 { SyncInProgress = 0, SyncComplete = 1, SyncFailed = 2 };

constexpr int headerLength = 12;
constexpr int maxLength = 1056;
// 93 81 7F 5D
QByteArray magic();

// A whole frame: the header with the length of header and payload, then the
// payload.
QByteArray frame(quint16 type, const QByteArray &payload, quint16 flags = 0, quint16 spare = 0);

// Header fields of a frame that starts with the magic; 0 otherwise.
quint16 typeOf(QByteArrayView frame);
quint16 lengthOf(QByteArrayView frame);
// Byte 12, the sub-command of AUTHENTICATION and SYNC_CONTROL; -1 when the
// frame is shorter.
int subCommandOf(QByteArrayView frame);

QByteArray result(quint16 answeredType, quint32 code);
QByteArray authSession(quint32 groups, quint32 sessionKey);
QByteArray authLoginResult(quint32 groups);
// The 44-byte base form, without a tail.
QByteArray nodeInfo(quint8 deviceType, quint8 variant, const QString &serial, SoftwareVersion version,
                    quint16 prefixLength);
// The 232-byte form without byte pairs or named values; only the project
// UUID and its revision are set.
QByteArray nodeStatus(const QUuid &project, quint32 revision);
QByteArray dataAck(quint8 transferKind, qint64 count);
// PLAYLIST_STATE with one entry: the playlist (24 bits, little-endian), its
// state and value.
QByteArray playlistState(quint32 playlist, quint8 state, quint32 value);
// Of a PLAYLIST_COMMAND: the playlist (bytes 28-31) and whether it asks for
// it to stop, the state the sender saw (byte 32).
struct PlaylistCommandFields
{
    quint32 playlist = 0;
    bool on = false;
};
std::optional<PlaylistCommandFields> playlistCommandOf(QByteArrayView frame);
// DATA_FIRST (number = total size) or DATA_NEXT (number = offset).
QByteArray data(Type type, quint8 transferKind, quint64 number, const QByteArray &chunk);
QByteArray syncProgress(SyncReport report, quint32 fileProgress, quint32 fileTotal, quint32 progress, quint32 total);

// DATA_FIRST and DATA_NEXT: byte 12 and the bytes from 24 to the frame's end.
quint8 transferKindOf(QByteArrayView frame);
QByteArray dataChunkOf(QByteArrayView frame);

struct SyncRequestFields
{
    QByteArray serverUrl;
    QByteArray manifestUrl;
    quint16 port = 0;
};
// SYNC_CONTROL sub-command 0; none when the counts reach past the frame.
std::optional<SyncRequestFields> syncRequestOf(QByteArrayView frame);

} // namespace OrvelloTest::SimFrames
