#pragma once

#include "controller_network/messages/net_message.h"
#include "controller_network/messages/rdm_identifiers.h"
#include "controller_network/messages/trigger_variable.h"
#include "forvane/output/universe_key.h"

#include <QDateTime>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The controller's status and settings, clock, log forwarding, triggers, RDM
// devices, sync, playlists, user accounts and the model-specific setting.
// Each builder returns the length it wrote.
namespace NetMessage {

// ---- Readers shared by several types ----

// The UUID at 12 of types 3, 36, 38, 39, 44, 45, 46, 55, 56 and 61, and of
// a NODE_INFO longer than 61 bytes (at 44); null otherwise.
QUuid readUuid(QByteArrayView frame);
// The number at 28 of types 3, 38, 39, 44, 45, 46 and 61, at 36 of type 55;
// -1 otherwise.
quint32 readNumber(QByteArrayView frame);
// The byte at 32 of types 44 and 45.
quint8 readByte32(QByteArrayView frame);

// ---- NODE_STATUS ----
inline constexpr qsizetype nodeStatusBaseLength = 232;
inline constexpr int maxStatusBytePairs = 100;

struct NodeStatusRecord
{
    quint32 optionFlags = 0; // bit 0 DHCP, bit 1 watchdog
    quint32 patchCapacity = 0;
    quint64 statusNumber1 = 0;
    quint8 statusByte1 = 0;
    quint8 statusByte2 = 0;
    qint16 utcOffsetMinutes = 0;
    qint64 clock = 0; // seconds since 1970
    quint32 gateway = 0;
    quint32 statusNumber2 = 0;
    quint32 statusNumber3 = 0;
    quint32 statusNumber4 = 0;
    quint32 statusNumber5 = 0;
    quint32 statusNumber6 = 0;
    QUuid statusUuid;
    QString statusText;
    quint32 statusNumber7 = 0; // the running project's revision
    quint64 statusNumber8 = 0;
    quint32 statusNumber9 = 0;
    quint32 statusNumber10 = 0;
    quint8 statusByte3 = 0;
    quint8 testModeFlags = 0; // 128 = test mode
    std::vector<std::pair<quint8, quint8>> bytePairs;
    // The first value of a name wins.
    std::map<QString, quint32> namedValues;

    bool isTestMode() const { return testModeFlags & 128; }
    friend bool operator==(const NodeStatusRecord &, const NodeStatusRecord &) = default;
};

// Writes at most 100 byte pairs and as many named values (by name) as fit.
quint16 buildNodeStatus(Buffer &buffer, const NodeStatusRecord &status);
// Nothing for a frame too short for its counts.
std::optional<NodeStatusRecord> readNodeStatus(QByteArrayView frame);

// ---- NODE_SETTINGS, NODE_SETTINGS_BY_KEY ----
using SettingsWords = std::array<quint32, 4>;

struct NodeSettingsRecord
{
    SettingsWords words{};
    quint32 number5 = 0;
    quint32 number6 = 0;
    quint32 number7 = 0;
    quint16 number8 = 0;
    quint16 number9 = 0;
    quint32 number10 = 0;
    quint8 settingsByte = 0;
    quint32 number11 = 0;
    quint32 number12 = 0;
    friend bool operator==(const NodeSettingsRecord &, const NodeSettingsRecord &) = default;
};

quint16 buildNodeSettings(Buffer &buffer, const NodeSettingsRecord &settings);
std::optional<NodeSettingsRecord> readNodeSettings(QByteArrayView frame);

struct LoginCredentials
{
    QString userName;
    QByteArray response; // 32 bytes, made with the controller's multicast key
};

quint16 buildNodeSettingsByKey(Buffer &buffer, const Forvane::NodeKey &key, const SettingsWords &words,
                               const std::optional<LoginCredentials> &credentials = {});
Forvane::NodeKey readNodeSettingsKey(QByteArrayView frame);
std::optional<SettingsWords> readNodeSettingsWords(QByteArrayView frame);
// "admin" unless the frame carries credentials; empty for other messages.
QString readNodeSettingsUserName(QByteArrayView frame);
QByteArray readNodeSettingsResponse(QByteArrayView frame);

// ---- SET_CLOCK ----
using ClockFields = std::array<quint8, 7>;
// The date and time as given (the caller picks the zone).
quint16 buildSetClock(Buffer &buffer, const QDateTime &time);
std::optional<ClockFields> readSetClock(QByteArrayView frame);

// ---- LOG ----
inline constexpr quint8 logTextSelector = 16;
inline constexpr qsizetype maxLogText = maxLength - 13;
quint16 buildLogSelector(Buffer &buffer, quint8 selector);
// Selector 16 with a text of at most 1043 bytes.
quint16 buildLogText(Buffer &buffer, const QString &text);
// -1 for other messages.
int readLogSelector(QByteArrayView frame);
QString readLogText(QByteArrayView frame);

// ---- TRIGGER and types 39, 61 ----
inline constexpr int maxTriggerVariables = 64;

struct TriggerHeader
{
    quint16 spare = 0;
    QUuid uuid;
    quint32 trigger = 0;
    quint32 number = 0;
    bool flag = false;
};

// At most 64 variables; texts are appended in variable order while room is left.
quint16 buildTrigger(Buffer &buffer, const TriggerHeader &header, const std::vector<TriggerVariable> &variables);
// Bytes 32-35 of a trigger; -1 for other messages.
quint32 readTriggerNumber(QByteArrayView frame);
bool readTriggerFlag(QByteArrayView frame);
// Resizes the list to the message's count and sets each entry from the
// message. A count above 64 or a table reaching beyond the frame drops the
// message (logged) and leaves the list as it was; false then.
bool readTriggerVariables(QByteArrayView frame, std::vector<TriggerVariable> &variables);

quint16 buildType39(Buffer &buffer, quint16 spare, const QUuid &uuid, quint32 number, const QString &text1,
                    const QString &text2);
// Empty when the counts reach beyond the frame.
std::pair<QString, QString> readType39Texts(QByteArrayView frame);

inline constexpr qsizetype maxType61Data = 1020;
quint16 buildType61(Buffer &buffer, quint16 spare, const QUuid &uuid, quint32 number, quint16 number16,
                    QByteArrayView data);
quint16 readType61Number16(QByteArrayView frame);
QByteArray readType61Data(QByteArrayView frame);

// ---- RDM ----
enum RdmSubCommand : quint8 {
    RdmDiscover = 0,
    RdmDeviceFound = 1,
    RdmSetByte = 2,
    RdmNumber3 = 3,
    RdmNumber4 = 4,
    RdmDescription = 5,
};
inline constexpr qsizetype rdmDescriptionSize = 32;

quint16 buildRdmDiscover(Buffer &buffer, const Rdm::UniverseKey &universe, quint8 value);
quint16 buildRdmDeviceFound(Buffer &buffer, const Rdm::UniverseKey &universe, const Rdm::DeviceInfo &info);
quint16 buildRdmSetByte(Buffer &buffer, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device, quint8 value);
// Sub-command 3 or 4.
quint16 buildRdmNumber(Buffer &buffer, quint8 subCommand, const Rdm::UniverseKey &universe, const Rdm::DeviceId &device,
                       quint16 number);
quint16 buildRdmDescription(Buffer &buffer, const Rdm::DescriptionKey &key, QByteArrayView description);
int readRdmSubCommand(QByteArrayView frame);
// Of sub-commands 0 to 4.
std::optional<Rdm::UniverseKey> readRdmUniverse(QByteArrayView frame);
// Of sub-commands 1 to 5.
std::optional<Rdm::DeviceId> readRdmDevice(QByteArrayView frame);
std::optional<Rdm::DeviceInfo> readRdmDeviceInfo(QByteArrayView frame);
// Byte 19 of sub-command 0, byte 27 of sub-command 2.
quint8 readRdmByte(QByteArrayView frame);
// Of sub-commands 3 and 4.
quint16 readRdmNumber(QByteArrayView frame);
// The key, and the description as far as the frame holds it (zero-filled to
// 32 bytes).
std::optional<std::pair<Rdm::DescriptionKey, QByteArray>> readRdmDescription(QByteArrayView frame);

// ---- SYNC_CONTROL, SYNC_PROGRESS ----
enum SyncSubCommand : quint8 {
    SyncRequest = 0,
    SyncStart = 1,
    SyncCancel = 2,
};
inline constexpr qsizetype maxSyncServerUrl = 1033;

struct SyncRequestFields
{
    QString serverUrl;
    QString manifestUrl;
    quint16 port = 0;
    friend bool operator==(const SyncRequestFields &, const SyncRequestFields &) = default;
};

quint16 buildSyncRequest(Buffer &buffer, const SyncRequestFields &request);
// Sub-command 1 (start the new programming) or 2 (cancel).
quint16 buildSyncControl(Buffer &buffer, quint8 subCommand);
int readSyncSubCommand(QByteArrayView frame);
// Nothing when the counts reach beyond the frame.
std::optional<SyncRequestFields> readSyncRequest(QByteArrayView frame);

enum SyncProgressKind : quint8 {
    SyncInProgress = 0,
    SyncComplete = 1,
    SyncFailed = 2,
};

struct SyncProgressFields
{
    quint8 kind = SyncFailed;
    quint32 fileProgress = 0;
    quint32 fileTotal = 0;
    quint32 progress = 0;
    quint32 total = 0;
    friend bool operator==(const SyncProgressFields &, const SyncProgressFields &) = default;
};

quint16 buildSyncProgress(Buffer &buffer, const SyncProgressFields &fields);
std::optional<SyncProgressFields> readSyncProgress(QByteArrayView frame);

// ---- Playlists ----
struct PlaylistOverrideFields
{
    QUuid project;
    quint32 playlist = 0;
    bool on = false;
    qint64 actAtMs = 0; // milliseconds since 1970
    friend bool operator==(const PlaylistOverrideFields &, const PlaylistOverrideFields &) = default;
};

quint16 buildPlaylistOverride(Buffer &buffer, const PlaylistOverrideFields &fields);
std::optional<PlaylistOverrideFields> readPlaylistOverride(QByteArrayView frame);

quint16 buildPlaylistFeedback(Buffer &buffer, const QUuid &project, bool on);
bool readPlaylistFeedback(QByteArrayView frame);

// One entry of PLAYLIST_STATE, interpreted by the playlist feedback.
struct PlaylistChangeData
{
    quint32 playlist = 0; // 24 bits
    quint8 state = 0;
    quint32 value = 0;
    friend bool operator==(const PlaylistChangeData &, const PlaylistChangeData &) = default;
};

inline constexpr int maxPlaylistStates = int((maxLength - headerLength) / 8);
quint16 buildPlaylistState(Buffer &buffer, const std::vector<PlaylistChangeData> &entries);
std::vector<PlaylistChangeData> readPlaylistState(QByteArrayView frame);

// ---- AERWYN_STATE ----
quint16 buildAerwynState(Buffer &buffer, quint8 state);
std::optional<quint8> readAerwynState(QByteArrayView frame);

// ---- USER_ACCOUNT ----
enum UserAccountSubCommand : quint8 {
    UserAdd = 0,
    UserRemove = 1,
    UserChange = 2,
    UserGroups = 3,
};

struct UserAccountFields
{
    quint8 subCommand = UserAdd;
    QString name;
    std::optional<QString> newName;
    std::optional<quint32> groups;
    std::optional<QByteArray> passwordHash; // the stored 32-byte hash
    friend bool operator==(const UserAccountFields &, const UserAccountFields &) = default;
};

quint16 buildUserAdd(Buffer &buffer, const QString &name, quint32 groups, QByteArrayView passwordHash);
quint16 buildUserRemove(Buffer &buffer, const QString &name);
quint16 buildUserChange(Buffer &buffer, const QString &name, const std::optional<QString> &newName,
                        std::optional<quint32> groups, const std::optional<QByteArray> &passwordHash);
quint16 buildUserGroups(Buffer &buffer, quint32 groups);
std::optional<UserAccountFields> readUserAccount(QByteArrayView frame);

// ---- MODEL_SETTING ----
using ModelSettingBytes = std::array<quint8, 7>;
// Device types 111 to 113 carry the setting; other types only the code.
bool modelSettingHasValue(quint8 deviceType);
quint16 buildModelSetting(Buffer &buffer, quint8 deviceType, const ModelSettingBytes &setting = {});
// 255 for other messages.
quint8 readModelSettingType(QByteArrayView frame);
// Nothing unless the type carries a setting and the frame holds all of it.
std::optional<ModelSettingBytes> readModelSetting(QByteArrayView frame);

} // namespace NetMessage
