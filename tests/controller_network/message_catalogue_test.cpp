/*
 * Checks the message layer's builders and readers against frames written out by hand at fixed
 * offsets. goldenRows() ties an expected frame to the call that should build it, to the values its
 * readers should return and, for many rows, to a test of whether the frame is whole. The tests
 * walk this table: one compares built bytes and reads the frame back, one cuts the frames at
 * successive lengths, and one raises chosen counts and offsets to all ones. A further test applies
 * readers to a keep-alive to pin what they return for a foreign type. Payload offsets start at 12,
 * after the header that Golden writes, so a changed layout has to be changed in both the row and
 * the reader tests that name its offsets.
 */
#include "controller_network/messages/catalogue_messages.h"
#include "controller_network/messages/further_messages.h"
#include "controller_network/messages/session_messages.h"
#include "message_bytes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace NetMessage;
using MessageBytes::ExactCopy;
using MessageBytes::Golden;
using MessageBytes::built;
using MessageBytes::hex;

namespace {

// The digits rise from 00 to ff, so a byte that is swapped or moved in a frame shows up in the
// comparison.
const QUuid projectUuid(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
// The same digits in the same order as projectUuid: a frame carries a uuid in the order of its
// text form, with none of its groups byte-swapped. Both constants must change together.
const char *const projectUuidHex = "00112233445566778899aabbccddeeff";

// Gives count bytes that rise by one from start, so a record that is shifted or cut differs from
// what is expected. Values wrap after 255: pattern(587, 1) holds 255 at index 254 and 0 at index
// 255.
QByteArray pattern(int count, int start)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(start + i);
    return bytes;
}

// Runs from a0 to bf, while passwordHash below runs from 10 to 2f. Both are 32 bytes long and can
// stand at offset 41 of an authentication frame, so their contents must differ for a mix-up to be
// seen.
const QByteArray response = pattern(32, 0xa0);
const QByteArray passwordHash = pattern(32, 0x10);
// A key takes 18 bytes in a frame: two for the hardware type, big-endian, and 16 for the serial,
// padded with zeros. Here "SER42" is 5 characters, which leaves the 11 zeros of deviceKeyBytes.
const Forvane::NodeKey deviceKey(Forvane::HardwareType(5), QStringLiteral("SER42"));
const QByteArray deviceKeyBytes = hex("00 05") + QByteArray("SER42") + QByteArray(11, '\0');
// Must differ from "admin", the name that readers return when a login or settings frame has none.
// Otherwise a dropped name would go unnoticed.
const QString user = QStringLiteral("operator");

// Source values for the three NODE_INFO rows. They must agree with the bytes nodeInfoBase()
// writes, for example version 2.16.4 with 02 10 04 00.
NodeInfoFrame sampleNodeInfo()
{
    NodeInfoFrame info;
    info.deviceType = 4;
    info.variant = 2;
    info.serial = QStringLiteral("HDY0001");
    info.version = SoftwareVersion(2, 16, 4);
    info.prefixLength = 24;
    info.httpPort = 80;
    info.httpsPort = 443;
    info.revision = 3;
    info.uninitialised = true;
    return info;
}

// Writes the part that the NODE_INFO rows share, up to offset 44. The length is that of the whole
// frame, tail included, because Golden allocates it at once and the caller then fills in its tail
// at absolute offsets.
Golden nodeInfoBase(quint16 length, quint16 flags)
{
    // The chained setters return a reference to the temporary, so without std::move the return
    // value would be a copy of it. The temporary lives until the end of this statement, which is
    // long enough for the move.
    return std::move(Golden(NodeInfo, length, flags)
                         .u8(13, 4)
                         .u8(15, 2)
                         .raw(16, "HDY0001")
                         .hexAt(32, "02 10 04 00")
                         .u16(36, 24)
                         .u16(38, 80)
                         .u16(40, 443)
                         .u8(42, 3)
                         .u8(43, 1));
}

// Source values for the NODE_STATUS row. The lists at its end give the frame its length: byte 229
// counts the pairs and byte 230 the named values. Two pairs of 2 bytes run from 232 to 236, then
// two entries of 32 bytes, a 28-byte name and a 4-byte value, end at 300.
NodeStatusRecord sampleStatus()
{
    NodeStatusRecord status;
    status.optionFlags = 3;
    status.patchCapacity = 512;
    status.statusNumber1 = 0x1122334455667788;
    status.statusByte2 = 7;
    // A negative offset checks the sign on both ways: -60 is ff c4 as a big-endian 16-bit two's
    // complement number.
    status.utcOffsetMinutes = -60;
    status.clock = 1700000000;
    status.gateway = 0xc0a80001;
    status.statusNumber2 = 2;
    status.statusNumber3 = 3;
    status.statusNumber4 = 4;
    status.statusNumber5 = 5;
    status.statusNumber6 = 6;
    status.statusUuid = projectUuid;
    status.statusText = QStringLiteral("Running");
    status.statusNumber7 = 42;
    status.statusNumber8 = 8;
    status.statusNumber9 = 9;
    status.statusNumber10 = 10;
    status.statusByte3 = 11;
    status.testModeFlags = 128;
    status.bytePairs = {{1, 2}, {3, 4}};
    // Given with beta first, while the expected frame has alpha at 236 and beta at 268, so the
    // order on the wire does not follow this list. The values are little-endian, unlike the other
    // numbers in that frame: 0x12345678 is written 78 56 34 12.
    status.namedValues = {{QStringLiteral("beta"), 0x12345678}, {QStringLiteral("alpha"), 1}};
    return status;
}

// Rising numbers in the order of the frame, so that two swapped neighbours fail the comparison.
// The first four are the settings words at offsets 12 to 27.
NodeSettingsRecord sampleSettings()
{
    return NodeSettingsRecord{{1, 2, 3, 4}, 5, 6, 7, 8, 9, 10, 11, 12, 13};
}

// One variable of each kind that the setters make, and a last one left at its default, which the
// TRIGGER frame writes as kind 4 with two zero words. The third has to stay the text, since checks
// elsewhere read variables[2].
std::vector<TriggerVariable> sampleVariables()
{
    std::vector<TriggerVariable> variables(5);
    variables[0].setInteger(3, 4);
    variables[1].setReal(0x18000);
    variables[2].setText("hi");
    variables[3].setIpAddress(0xc0a80101);
    return variables;
}

// Takes 8 bytes in an RDM frame: 0x1234 and 17 as 16-bit numbers, then 0xabcde as a 32-bit one.
// The value of 17 fills just the low byte, so a wrong byte order would show.
const Rdm::DeviceId rdmDevice = Rdm::DeviceId::make(0x1234, 17, 0xabcde);

Rdm::DeviceInfo sampleDeviceInfo()
{
    return Rdm::DeviceInfo{rdmDevice, 0x0101, 2, 3, 0x0404, 0x0505, 0x0606, 0x07070707};
}

// These two differ in the last byte alone and sort in the order of their names. The UUID_LIST row
// hands them to the builder the other way round to check the order on the wire.
const QUuid firstListed(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
const QUuid secondListed(QStringLiteral("{00000000-0000-0000-0000-000000000002}"));

// Calls every reader of the message layer, whatever the frame: none may read
// past the bytes it was given.
void readEverything(QByteArrayView f)
{
    // Targets for the two readers below that fill a container passed in by the caller. The
    // variables start with two entries, so readTriggerVariables also meets a list that is not
    // empty.
    std::set<QUuid> uuids;
    std::vector<TriggerVariable> variables(2);
    // The sum means nothing. Being volatile, it makes the results count as used, so the calls
    // cannot be optimised away. It is written as sink = sink + ... because C++20 deprecates
    // compound assignment to a volatile.
    volatile qsizetype sink = 0;
    sink = sink + frameType(f) + frameLength(f) + frameFlags(f) + frameSpare(f) + usableLength(f);
    sink = sink + readResultType(f) + readResultCode(f) + readSelect(f);
    sink = sink + readTransferKind(f) + qsizetype(readDataNumber(f)) + readDataChunk(f).size() + readDataAck(f);
    sink = sink + readAuthSubCommand(f) + readAuthGroups(f) + readAuthSessionKey(f) + readAuthUserName(f).size() +
           readAuthResponse(f).size() + readAuthPasswordHash(f).size() + readAuthDeviceKey(f).getSerial().size();
    // Results that are not numbers go into the sum through their size, has_value() or isNull(). A
    // reader added to the message layer has to be added to this list as well, or the truncation
    // and maximum tests will not reach it.
    sink = sink + readNodeInfo(f).serial.size() + qsizetype(readNodeInfoEntries(f).size());
    sink = sink + readProjectDownload(f) + readUuidList(f, uuids) + qsizetype(uuids.size());
    sink = sink + readUuid(f).isNull() + readNumber(f) + readByte32(f);
    sink = sink + readNodeStatus(f).has_value() + readNodeSettings(f).has_value();
    sink = sink + readNodeSettingsKey(f).getSerial().size() + readNodeSettingsWords(f).has_value() +
           readNodeSettingsUserName(f).size() + readNodeSettingsResponse(f).size();
    sink = sink + readSetClock(f).has_value() + readLogSelector(f) + readLogText(f).size();
    sink = sink + readTriggerNumber(f) + readTriggerFlag(f) + readTriggerVariables(f, variables) +
           qsizetype(variables.size());
    sink = sink + readType39Texts(f).first.size() + readType61Number16(f) + readType61Data(f).size();
    sink = sink + readRdmSubCommand(f) + readRdmUniverse(f).has_value() + readRdmDevice(f).has_value() +
           readRdmDeviceInfo(f).has_value() + readRdmByte(f) + readRdmNumber(f) + readRdmDescription(f).has_value();
    sink = sink + readSyncSubCommand(f) + readSyncRequest(f).has_value() + readSyncProgress(f).has_value();
    sink = sink + readPlaylistOverride(f).has_value() + readPlaylistFeedback(f) +
           qsizetype(readPlaylistState(f).size()) + readAerwynState(f).has_value();
    sink = sink + readUserAccount(f).has_value() + readModelSettingType(f) + readModelSetting(f).has_value();
    sink = sink + readType3(f).has_value() + readDeviceIdentity(f).serial.size() + readType16Request(f) +
           qsizetype(readType16List(f).size()) + readType36Record(f).has_value() + readType40Record(f).size();
    sink = sink + readType41Texts(f).second.size() + readType42Kind(f) + readType42Texts(f).second.size();
    sink = sink + readType44Tail(f).has_value() + readType45Record(f).size() + readType46Second(f) +
           readType47(f).size() + readType58(f).size() + readType71(f).has_value();
}

// One message of the table. It is an aggregate, so a row may stop after check and leave complete
// empty and minimal at 0. The build and expected members must describe the same frame, since the
// first test compares them byte by byte.
struct GoldenRow
{
    // Shown in failure traces and used as the key of rowNamed(), so a row that the maximum test
    // looks up needs a name of its own. The pointer is not copied; the rows pass string literals.
    const char *name;
    QByteArray expected;
    // Null for a message the application only reads.
    std::function<quint16(Buffer &)> build;
    // Gets the expected frame, not the built one, so a builder and a reader that share the same
    // mistake cannot agree with each other.
    std::function<void(QByteArrayView)> check;
    // Whether the main reader takes the frame; it must from minimal bytes
    // on (0: the whole frame) and must not below.
    std::function<bool(QByteArrayView)> complete = {};
    // Set where a reader can do without the last bytes. PLAYLIST_FEEDBACK is 32 bytes long but its
    // flag is at offset 30, so 31 bytes are enough.
    qsizetype minimal = 0;
};

// Builds the table afresh on each call. Objects that a row's functions need from this function are
// captured by value, because the functions run after it has returned.
std::vector<GoldenRow> goldenRows()
{
    std::vector<GoldenRow> rows;
    // Taking the row by value lets the calls below pass a braced list, with Golden converting
    // itself to the QByteArray of the expected member.
    auto add = [&rows](GoldenRow row) { rows.push_back(std::move(row)); };

    // ---- Session layer ----
    add({"RESULT", Golden(Result, 20).u32(12, 34).u32(16, 7), [](Buffer &b) { return buildResult(b, 34, 7); },
         [](QByteArrayView f) {
             EXPECT_EQ(readResultType(f), 34u);
             EXPECT_EQ(readResultCode(f), 7u);
         }});
    add({"SELECT on", Golden(Select, 13).u8(12, 1), [](Buffer &b) { return buildSelect(b, true); },
         [](QByteArrayView f) { EXPECT_TRUE(readSelect(f)); }});
    // Byte 12 is not written here because Golden starts out with zeros, and zero is the off state.
    // Other rows leave out zero fields in the same way.
    add({"SELECT off", Golden(Select, 13), [](Buffer &b) { return buildSelect(b, false); },
         [](QByteArrayView f) { EXPECT_FALSE(readSelect(f)); }});
    // The layout shared by the DATA rows: the kind at 12, three zero bytes, a 64-bit number at 16
    // and the data from 24 on. The data has no length field; 24 + 3 bytes give the 27.
    add({"DATA_FIRST", Golden(DataFirst, 27).u8(12, 3).u64(16, 1016).raw(24, "abc"),
         [](Buffer &b) { return buildDataFirst(b, firmwareTransfer, 1016, "abc"); },
         [](QByteArrayView f) {
             EXPECT_EQ(readTransferKind(f), 3);
             EXPECT_EQ(readDataNumber(f), 1016u);
             EXPECT_EQ(readDataChunk(f), "abc");
         }});
    // The number 0x100000000 needs 33 bits, so a builder or reader that cut it to 32 would give 0.
    add({"DATA_NEXT", Golden(DataNext, 26).u8(12, 5).u64(16, 0x100000000).raw(24, "xy"),
         [](Buffer &b) { return buildDataNext(b, 5, 0x100000000, "xy"); },
         [](QByteArrayView f) {
             EXPECT_EQ(readTransferKind(f), 5);
             EXPECT_EQ(readDataNumber(f), 0x100000000u);
             EXPECT_EQ(readDataChunk(f), "xy");
         }});
    // An empty chunk is still a whole message: the frame ends at 24, where the data would start.
    add({"DATA_NEXT without data", Golden(DataNext, 24).u8(12, 5).u64(16, 99),
         [](Buffer &b) { return buildDataNext(b, 5, 99, {}); },
         [](QByteArrayView f) { EXPECT_TRUE(readDataChunk(f).isEmpty()); }});
    add({"DATA_ACK", Golden(DataAck, 24).u8(12, 3).u64(16, 5000), [](Buffer &b) { return buildDataAck(b, 3, 5000); },
         [](QByteArrayView f) {
             EXPECT_EQ(readTransferKind(f), 3);
             EXPECT_EQ(readDataAck(f), 5000);
         }});
    // Byte 12 stays 0, which is the session sub-command. The fields after it start at the odd
    // offset 13, so they cannot be read as aligned words.
    add({"AUTH_SESSION", Golden(Authentication, 21).u32(13, 4).u32(17, 0x12345678),
         [](Buffer &b) { return buildAuthSession(b, 4, 0x12345678); },
         [](QByteArrayView f) {
             EXPECT_EQ(readAuthSubCommand(f), AuthSession);
             EXPECT_EQ(readAuthGroups(f), 4u);
             EXPECT_EQ(readAuthSessionKey(f), 0x12345678u);
         }});
    // Up to this version a login carries no user name. The builder is given "operator" but writes
    // just the response, 13 + 32 = 45 bytes, and the reader fills in "admin".
    add({"AUTH_LOGIN short (2.9.0 BETA2)", Golden(Authentication, 45).u8(12, 1).raw(13, response),
         [](Buffer &b) { return buildAuthLogin(b, SoftwareVersion::fromString("2.9.0 BETA2"), user, response); },
         [](QByteArrayView f) {
             EXPECT_EQ(readAuthUserName(f), "admin");
             EXPECT_EQ(readAuthResponse(f), response);
             EXPECT_TRUE(readAuthDeviceKey(f).isNull());
         }});
    // Together with the row above this pins the version where the layout changes, between BETA2
    // and BETA3. The name takes 28 bytes from 13, which moves the response to 41 and the end to
    // 73.
    add({"AUTH_LOGIN named (2.9.0 BETA3)", Golden(Authentication, 73).u8(12, 1).raw(13, "operator").raw(41, response),
         [](Buffer &b) { return buildAuthLogin(b, SoftwareVersion::fromString("2.9.0 BETA3"), user, response); },
         [](QByteArrayView f) {
             EXPECT_EQ(readAuthUserName(f), user);
             EXPECT_EQ(readAuthResponse(f), response);
         }});
    // A release candidate has to count as later than the betas, or this login would fall back to
    // the layout without a name.
    add({"AUTH_LOGIN named (2.9.0 RC1)", Golden(Authentication, 73).u8(12, 1).raw(13, "admin").raw(41, response),
         [](Buffer &b) { return buildAuthLogin(b, SoftwareVersion::fromString("2.9.0 RC1"), "admin", response); },
         [](QByteArrayView f) { EXPECT_EQ(readAuthUserName(f), "admin"); }});
    // Readers are not told the version, so the frame itself must tell the forms apart. The lengths
    // do differ: 45 and 63 without a name, 73 and 91 with one, the larger of each pair having the
    // 18-byte key at the end.
    add({"AUTH_LOGIN short with key", Golden(Authentication, 63).u8(12, 1).raw(13, response).raw(45, deviceKeyBytes),
         [](Buffer &b) {
             return buildAuthLogin(b, SoftwareVersion::fromString("2.9.0 BETA2"), user, response, &deviceKey);
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readAuthUserName(f), "admin");
             EXPECT_EQ(readAuthResponse(f), response);
             EXPECT_EQ(readAuthDeviceKey(f), deviceKey);
         }});
    add({"AUTH_LOGIN named with key (2.9.1)",
         Golden(Authentication, 91).u8(12, 1).raw(13, "operator").raw(41, response).raw(73, deviceKeyBytes),
         [](Buffer &b) { return buildAuthLogin(b, SoftwareVersion::fromString("2.9.1"), user, response, &deviceKey); },
         [](QByteArrayView f) {
             EXPECT_EQ(readAuthUserName(f), user);
             EXPECT_EQ(readAuthResponse(f), response);
             EXPECT_EQ(readAuthDeviceKey(f), deviceKey);
             // An AUTH_CREDENTIALS frame is also 91 bytes long and keeps the hash at the same
             // offset 41. The sub-command in byte 12, 1 here and 3 there, is what separates a
             // response from a hash.
             EXPECT_TRUE(readAuthPasswordHash(f).isEmpty());
         }});
    add({"AUTH_LOGIN_RESULT", Golden(Authentication, 17).u8(12, 2).u32(13, 5),
         [](Buffer &b) { return buildAuthLoginResult(b, 5); },
         [](QByteArrayView f) {
             EXPECT_EQ(readAuthGroups(f), 5u);
             // The frame ends at 17, where AUTH_SESSION has its key, so the reader gives its
             // neutral value.
             EXPECT_EQ(readAuthSessionKey(f), quint32(-1));
         }});
    add({"AUTH_CREDENTIALS",
         Golden(Authentication, 91).u8(12, 3).raw(13, "operator").raw(41, passwordHash).raw(73, deviceKeyBytes),
         [](Buffer &b) { return buildAuthCredentials(b, user, passwordHash, deviceKey); },
         [](QByteArrayView f) {
             EXPECT_EQ(readAuthUserName(f), user);
             EXPECT_EQ(readAuthPasswordHash(f), passwordHash);
             EXPECT_TRUE(readAuthResponse(f).isEmpty());
             EXPECT_EQ(readAuthDeviceKey(f), deviceKey);
         }});
    // For messages of a bare header there is no payload to read back. What these rows test is the
    // built bytes and that the frame is a valid datagram.
    const auto empty = [](QByteArrayView) {};
    // The third argument of Golden is the flags field at offset 4, so a keep-alive carries the
    // flag 1. Type 13 below does too.
    add({"KEEP_ALIVE", Golden(KeepAlive, 12, 1), buildKeepAlive, empty});
    add({"NODE_INFO_REQUEST", Golden(NodeInfoRequest, 12), buildNodeInfoRequest, empty});
    add({"TRANSFER_CANCEL", Golden(TransferCancel, 12), buildTransferCancel, empty});
    add({"OVERRIDE_DOWNLOAD", Golden(OverrideDownload, 12), buildOverrideDownload, empty});
    add({"UUID_LIST_REQUEST", Golden(UuidListRequest, 12), buildUuidListRequest, empty});
    add({"type 13", Golden(Type13, 12, 1), buildType13, empty});
    add({"NODE_INFO", nodeInfoBase(44, 0), [](Buffer &b) { return buildNodeInfo(b, sampleNodeInfo()); },
         [](QByteArrayView f) {
             EXPECT_EQ(readNodeInfo(f), sampleNodeInfo());
             EXPECT_TRUE(readUuid(f).isNull());
         }});
    // The second pair ends in 0 and its value is small, so most of that entry's bytes are zeros.
    // Its place is still fixed by the first entry's 6 bytes.
    const NodeInfoEntries entries{{{1, 2}, 0x01020304}, {{3, 0}, 9}};
    // Entries of 6 bytes, a pair and a 32-bit value, start at 62, and a 32-bit number closes the
    // frame. No field holds how many there are; it follows from the length: (78 - 62 - 4) / 6 = 2.
    add({"NODE_INFO short tail",
         nodeInfoBase(78, 0)
             .hexAt(44, projectUuidHex)
             .u16(60, 7)
             .u8(62, 1)
             .u8(63, 2)
             .u32(64, 0x01020304)
             .u8(68, 3)
             .u32(70, 9)
             .u32(74, 1000),
         [entries](Buffer &b) {
             return buildNodeInfo(b, sampleNodeInfo(), NodeInfoTail{false, projectUuid, 7, 1000, {}, entries});
         },
         [entries](QByteArrayView f) {
             EXPECT_EQ(readNodeInfo(f), sampleNodeInfo());
             EXPECT_EQ(readNodeInfoEntries(f), entries);
             EXPECT_EQ(readUuid(f), projectUuid);
         }});
    // Flag 1 goes with the long tail. This form states the number of entries at 62 and their
    // offset at 64, and the 32-bit number moves ahead of them to 66. The text has 128 bytes from
    // 70 to 197, so the entries start at 198 and the single one ends at 204.
    add({"NODE_INFO long tail",
         nodeInfoBase(204, 1)
             .hexAt(44, projectUuidHex)
             .u16(60, 7)
             .u16(62, 1)
             .u16(64, 198)
             .u32(66, 1000)
             .raw(70, "tail text")
             .u8(198, 9)
             .u8(199, 8)
             .u32(200, 77),
         [](Buffer &b) {
             return buildNodeInfo(b, sampleNodeInfo(),
                                  NodeInfoTail{true, projectUuid, 7, 1000, "tail text", {{{9, 8}, 77}}});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readNodeInfo(f), sampleNodeInfo());
             EXPECT_EQ(readNodeInfoEntries(f), (NodeInfoEntries{{{9, 8}, 77}}));
         }});
    add({"PROJECT_DOWNLOAD", Golden(ProjectDownload, 14).u16(12, 3),
         [](Buffer &b) { return buildProjectDownload(b, 3); },
         [](QByteArrayView f) { EXPECT_EQ(readProjectDownload(f), 3); }});
    // The frame has a fixed size with room for 64 uuids: 14 + 64 * 16 = 1038. Byte 12 says how
    // many are in use and the other places stay zero. The builder gets the uuids in reverse, and
    // the frame has them in ascending order.
    add({"UUID_LIST",
         Golden(UuidList, 1038)
             .u8(12, 2)
             .hexAt(14, "00000000000000000000000000000001")
             .hexAt(30, "00000000000000000000000000000002"),
         [](Buffer &b) {
             // The builder returns 2 here, not a length as other builders do, so the length is
             // taken from the finished frame through messageBytes().
             EXPECT_EQ(buildUuidList(b, {secondListed, firstListed}, 0), 2);
             return frameLength(messageBytes(b));
         },
         [](QByteArrayView f) {
             std::set<QUuid> uuids;
             // False does not mean that nothing was read: both uuids are in the set. Callers
             // cannot take the result alone as a sign of failure.
             EXPECT_FALSE(readUuidList(f, uuids));
             EXPECT_EQ(uuids, (std::set<QUuid>{firstListed, secondListed}));
         }});

    // ---- Catalogue ----
    add({"NODE_STATUS",
         Golden(NodeStatus, 300)
             .u32(12, 3)
             .u32(16, 512)
             .u64(20, 0x1122334455667788)
             .u8(29, 7)
             .hexAt(30, "ff c4")
             .u64(32, 1700000000)
             .u32(40, 0xc0a80001)
             .u32(44, 2)
             .u32(48, 3)
             .u32(52, 4)
             .u32(56, 5)
             .u32(60, 6)
             .hexAt(64, projectUuidHex)
             .raw(80, "Running")
             .u32(208, 42)
             .u64(212, 8)
             .u32(220, 9)
             .u32(224, 10)
             .u8(228, 11)
             .u8(229, 2)
             .u8(230, 2)
             .u8(231, 128)
             .hexAt(232, "01 02 03 04")
             .raw(236, "alpha")
             .hexAt(264, "01 00 00 00")
             .raw(268, "beta")
             .hexAt(296, "78 56 34 12"),
         [](Buffer &b) { return buildNodeStatus(b, sampleStatus()); },
         [](QByteArrayView f) { EXPECT_EQ(readNodeStatus(f), sampleStatus()); },
         [](QByteArrayView f) { return readNodeStatus(f).has_value(); }});
    // The fields lie packed without padding. The single byte at 48 puts the last two 32-bit
    // numbers at the odd offsets 49 and 53, which gives the length of 57.
    add({"NODE_SETTINGS",
         Golden(NodeSettings, 57)
             .u32(12, 1)
             .u32(16, 2)
             .u32(20, 3)
             .u32(24, 4)
             .u32(28, 5)
             .u32(32, 6)
             .u32(36, 7)
             .u16(40, 8)
             .u16(42, 9)
             .u32(44, 10)
             .u8(48, 11)
             .u32(49, 12)
             .u32(53, 13),
         [](Buffer &b) { return buildNodeSettings(b, sampleSettings()); },
         [](QByteArrayView f) { EXPECT_EQ(readNodeSettings(f), sampleSettings()); },
         [](QByteArrayView f) { return readNodeSettings(f).has_value(); }});
    // The 18-byte key moves the four words to 30, and the frame ends after them at 46. Without
    // credentials the reader answers "admin" and an empty response.
    add({"NODE_SETTINGS_BY_KEY",
         Golden(NodeSettingsByKey, 46).raw(12, deviceKeyBytes).u32(30, 1).u32(34, 2).u32(38, 3).u32(42, 4),
         [](Buffer &b) {
             return buildNodeSettingsByKey(b, deviceKey, {1, 2, 3, 4});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readNodeSettingsKey(f), deviceKey);
             EXPECT_EQ(readNodeSettingsWords(f), (SettingsWords{1, 2, 3, 4}));
             EXPECT_EQ(readNodeSettingsUserName(f), "admin");
             EXPECT_TRUE(readNodeSettingsResponse(f).isEmpty());
         }});
    // Credentials are appended after the words, with the response first and the name second, the
    // reverse of a named login. 46 + 32 + 28 bytes make 106.
    add({"NODE_SETTINGS_BY_KEY with credentials",
         Golden(NodeSettingsByKey, 106)
             .raw(12, deviceKeyBytes)
             .u32(30, 1)
             .u32(34, 2)
             .u32(38, 3)
             .u32(42, 4)
             .raw(46, response)
             .raw(78, "operator"),
         [](Buffer &b) {
             return buildNodeSettingsByKey(b, deviceKey, {1, 2, 3, 4}, LoginCredentials{user, response});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readNodeSettingsUserName(f), user);
             EXPECT_EQ(readNodeSettingsResponse(f), response);
         }});
    // Qt numbers Sunday 7 but the frame wants 0, so a Sunday tests the conversion. Day and month
    // count from zero and the year has two digits: 20 December 2026 becomes 19, 11 and 26.
    add({"SET_CLOCK on a Sunday",
         Golden(SetClock, 19).u8(12, 30).u8(13, 45).u8(14, 13).u8(15, 0).u8(16, 19).u8(17, 11).u8(18, 26),
         [](Buffer &b) { return buildSetClock(b, QDateTime(QDate(2026, 12, 20), QTime(13, 45, 30))); },
         [](QByteArrayView f) {
             EXPECT_EQ(readSetClock(f), (ClockFields{30, 45, 13, 0, 19, 11, 26}));
         },
         [](QByteArrayView f) { return readSetClock(f).has_value(); }});
    add({"LOG selector", Golden(Log, 13).u8(12, 5), [](Buffer &b) { return buildLogSelector(b, 5); },
         [](QByteArrayView f) {
             EXPECT_EQ(readLogSelector(f), 5);
             EXPECT_TRUE(readLogText(f).isEmpty());
         }});
    // The text follows the selector byte directly and has no length or terminator of its own; it
    // runs to the end of the frame, 13 + 5 = 18.
    add({"LOG text", Golden(Log, 18).u8(12, 16).raw(13, "hello"), [](Buffer &b) { return buildLogText(b, "hello"); },
         [](QByteArrayView f) { EXPECT_EQ(readLogText(f), "hello"); }});
    // The word at 36 combines the flag in its top bit with the number of variables, here 5. Each
    // variable has 12 bytes, a kind and two words, so the list ends at 40 + 5 * 12 = 100. A text
    // variable holds the offset and length of its characters, here 100 and 2, and those follow the
    // list.
    add({"TRIGGER",
         Golden(Trigger, 102, 0, 0x0102)
             .hexAt(12, projectUuidHex)
             .u32(28, 77)
             .u32(32, 5)
             .u32(36, 0x80000005)
             .u32(40, 0)
             .u32(44, 3)
             .u32(48, 4)
             .u32(52, 1)
             .u32(56, 0x18000)
             .u32(60, 0)
             .u32(64, 2)
             .u32(68, 100)
             .u32(72, 2)
             .u32(76, 3)
             .u32(80, 0xc0a80101)
             .u32(84, 0)
             .u32(88, 4)
             .u32(92, 0)
             .u32(96, 0)
             .raw(100, "hi"),
         [](Buffer &b) {
             return buildTrigger(b, TriggerHeader{0x0102, projectUuid, 77, 5, true}, sampleVariables());
         },
         [](QByteArrayView f) {
             EXPECT_EQ(frameSpare(f), 0x0102);
             EXPECT_EQ(readUuid(f), projectUuid);
             EXPECT_EQ(readNumber(f), 77u);
             EXPECT_EQ(readTriggerNumber(f), 5u);
             EXPECT_TRUE(readTriggerFlag(f));
             std::vector<TriggerVariable> variables;
             EXPECT_TRUE(readTriggerVariables(f, variables));
             EXPECT_EQ(variables, sampleVariables());
         },
         [](QByteArrayView f) {
             // The reader can succeed on a frame whose text does not fit and return an empty text,
             // as the maximum test shows. Asking for "hi" as well makes the row count as whole
             // only when the last two bytes are there.
             std::vector<TriggerVariable> variables;
             return readTriggerVariables(f, variables) && variables[2].text() == "hi";
         }});
    // Both lengths, at 32 and 36, stand before the two texts, and the second text starts where the
    // first ends: 40 + 3 = 43. The 9 is in the header's spare field.
    add({"type 39",
         Golden(Type39, 45, 0, 9)
             .hexAt(12, projectUuidHex)
             .u32(28, 6)
             .u32(32, 3)
             .u32(36, 2)
             .raw(40, "one")
             .raw(43, "tw"),
         [](Buffer &b) { return buildType39(b, 9, projectUuid, 6, "one", "tw"); },
         [](QByteArrayView f) {
             EXPECT_EQ(readNumber(f), 6u);
             EXPECT_EQ(readType39Texts(f), std::make_pair(QString("one"), QString("tw")));
         },
         [](QByteArrayView f) { return !readType39Texts(f).second.isEmpty(); }});
    // The 16-bit length at 34 covers the data from 36 to the end. The number 0xbeef has its top
    // bit set, so a signed 16-bit reading would not match.
    add({"type 61",
         Golden(Type61, 40, 0, 3).hexAt(12, projectUuidHex).u32(28, 6).u16(32, 0xbeef).u16(34, 4).hexAt(36, "deadbeef"),
         [](Buffer &b) { return buildType61(b, 3, projectUuid, 6, 0xbeef, hex("deadbeef")); },
         [](QByteArrayView f) {
             EXPECT_EQ(readUuid(f), projectUuid);
             EXPECT_EQ(readType61Number16(f), 0xbeef);
             EXPECT_EQ(readType61Data(f), hex("deadbeef"));
         },
         [](QByteArrayView f) { return !readType61Data(f).isEmpty(); }});
    add({"RDM discover", Golden(RdmMessage, 20).u16(13, 1).u32(15, 2).u8(19, 9),
         [](Buffer &b) { return buildRdmDiscover(b, Rdm::UniverseKey(1, 2), 9); },
         [](QByteArrayView f) {
             EXPECT_EQ(readRdmUniverse(f), Rdm::UniverseKey(1, 2));
             // The place of this byte depends on the sub-command: it is at 19 here, where there is
             // no device, and at 27 in the set-byte frame after the 8 bytes of the device.
             EXPECT_EQ(readRdmByte(f), 9);
             EXPECT_FALSE(readRdmDevice(f));
         }});
    // The three arguments of remoteDeviceOutput share one 32-bit number: 109 is the low byte 6d, 2
    // is the second byte from the top and 4 the top one, which gives 0x0402006d. The 128 before it
    // is the other half of the key.
    add({"RDM device found",
         Golden(RdmMessage, 41)
             .u8(12, 1)
             .u16(13, 128)
             .u32(15, 0x0402006d)
             .u16(19, 0x1234)
             .u16(21, 17)
             .u32(23, 0xabcde)
             .u16(27, 0x0101)
             .u8(29, 2)
             .u8(30, 3)
             .u16(31, 0x0404)
             .u16(33, 0x0505)
             .u16(35, 0x0606)
             .u32(37, 0x07070707),
         [](Buffer &b) {
             return buildRdmDeviceFound(b, Rdm::UniverseKey::remoteDeviceOutput(109, 2, 4), sampleDeviceInfo());
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readRdmUniverse(f), Rdm::UniverseKey::remoteDeviceOutput(109, 2, 4));
             EXPECT_EQ(readRdmDeviceInfo(f), sampleDeviceInfo());
         },
         [](QByteArrayView f) { return readRdmDeviceInfo(f).has_value(); }});
    add({"RDM set byte",
         Golden(RdmMessage, 28).u8(12, 2).u16(13, 4).u32(15, 3).u16(19, 0x1234).u16(21, 17).u32(23, 0xabcde).u8(27, 1),
         [](Buffer &b) { return buildRdmSetByte(b, Rdm::UniverseKey(4, 3), rdmDevice, 1); },
         [](QByteArrayView f) {
             EXPECT_EQ(readRdmDevice(f), rdmDevice);
             EXPECT_EQ(readRdmByte(f), 1);
         }});
    // Two sub-commands share one layout and differ in byte 12 alone. The value is captured by
    // copy, because the row is used long after the loop variable is gone.
    for (const quint8 sub : {quint8(3), quint8(4)}) {
        add({sub == 3 ? "RDM number 3" : "RDM number 4",
             Golden(RdmMessage, 29)
                 .u8(12, sub)
                 .u16(13, 1)
                 .u32(15, 0)
                 .u16(19, 0x1234)
                 .u16(21, 17)
                 .u32(23, 0xabcde)
                 .u16(27, 0xf0),
             [sub](Buffer &b) { return buildRdmNumber(b, sub, Rdm::UniverseKey(1, 0), rdmDevice, 0xf0); },
             [](QByteArrayView f) { EXPECT_EQ(readRdmNumber(f), 0xf0); },
             [](QByteArrayView f) { return readRdmNumber(f) == 0xf0; }});
    }
    const auto withSub = Rdm::DescriptionKey::make(rdmDevice, 0x120, 7);
    // Byte 29 is 0 when there is a sub-index in byte 30. The universe fields stay zero. The text
    // has a fixed 32 bytes from 31 on, and a frame cut inside it is still accepted, so 31 bytes
    // are the least the reader needs.
    add({"RDM description with sub-index",
         Golden(RdmMessage, 63)
             .u8(12, 5)
             .u16(19, 0x1234)
             .u16(21, 17)
             .u32(23, 0xabcde)
             .u16(27, 0x120)
             .u8(30, 7)
             .raw(31, "Pan fine"),
         [withSub](Buffer &b) { return buildRdmDescription(b, withSub, "Pan fine"); },
         [withSub](QByteArrayView f) {
             const auto description = readRdmDescription(f);
             ASSERT_TRUE(description);
             EXPECT_EQ(description->first, withSub);
             // The reader returns the whole 32-byte field with its padding, 8 characters and 24
             // zeros. Code that wants the plain text has to cut it at the first zero.
             EXPECT_EQ(description->second, QByteArray("Pan fine") + QByteArray(24, '\0'));
         },
         [](QByteArrayView f) { return readRdmDescription(f).has_value(); }, 31});
    const auto withoutSub = Rdm::DescriptionKey::make(rdmDevice, 0x120);
    // Byte 29 is 1 here and byte 30 stays 0. This marker keeps a key without a sub-index apart
    // from one whose sub-index is 0.
    add({"RDM description without sub-index",
         Golden(RdmMessage, 63)
             .u8(12, 5)
             .u16(19, 0x1234)
             .u16(21, 17)
             .u32(23, 0xabcde)
             .u16(27, 0x120)
             .u8(29, 1)
             .raw(31, "Tilt"),
         [withoutSub](Buffer &b) { return buildRdmDescription(b, withoutSub, "Tilt"); },
         [withoutSub](QByteArrayView f) { EXPECT_EQ(readRdmDescription(f)->first, withoutSub); }});
    const SyncRequestFields request{"http://10.0.0.2", "/p/1/sync_manifest", 20080};
    // The two lengths and the port come first, then the texts back to back: 23 + 15 = 38 and 38 +
    // 18 = 56. The texts carry no terminators, so both lengths are needed to split them.
    add({"SYNC_CONTROL request",
         Golden(SyncControl, 56)
             .u32(13, 15)
             .u32(17, 18)
             .u16(21, 20080)
             .raw(23, "http://10.0.0.2")
             .raw(38, "/p/1/sync_manifest"),
         [request](Buffer &b) { return buildSyncRequest(b, request); },
         [request](QByteArrayView f) { EXPECT_EQ(readSyncRequest(f), request); },
         [](QByteArrayView f) { return readSyncRequest(f).has_value(); }});
    // Start and cancel use the same 23 fixed bytes as a request, with lengths and port left at
    // zero. The reader must go by the sub-command, or it would return a request with empty texts.
    add({"SYNC_CONTROL start", Golden(SyncControl, 23).u8(12, 1),
         [](Buffer &b) { return buildSyncControl(b, SyncStart); },
         [](QByteArrayView f) {
             EXPECT_EQ(readSyncSubCommand(f), 1);
             EXPECT_FALSE(readSyncRequest(f));
         }});
    add({"SYNC_CONTROL cancel", Golden(SyncControl, 23).u8(12, 2),
         [](Buffer &b) { return buildSyncControl(b, SyncCancel); },
         [](QByteArrayView f) { EXPECT_EQ(readSyncSubCommand(f), 2); }});
    add({"SYNC_PROGRESS progress", Golden(SyncProgress, 29).u32(13, 1).u32(17, 2).u32(21, 3).u32(25, 4),
         [](Buffer &b) {
             return buildSyncProgress(b, {SyncInProgress, 1, 2, 3, 4});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readSyncProgress(f), (SyncProgressFields{SyncInProgress, 1, 2, 3, 4}));
         },
         [](QByteArrayView f) { return readSyncProgress(f).has_value(); }});
    // The builder is given 1, 2, 3, 4 but writes the last two alone when the state is complete.
    // The first two read back as 0.
    add({"SYNC_PROGRESS complete", Golden(SyncProgress, 29).u8(12, 1).u32(21, 3).u32(25, 4),
         [](Buffer &b) {
             return buildSyncProgress(b, {SyncComplete, 1, 2, 3, 4});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readSyncProgress(f), (SyncProgressFields{SyncComplete, 0, 0, 3, 4}));
         }});
    // For a failure all four numbers are dropped, though the frame keeps its 29 bytes.
    add({"SYNC_PROGRESS failed", Golden(SyncProgress, 29).u8(12, 2),
         [](Buffer &b) {
             return buildSyncProgress(b, {SyncFailed, 1, 2, 3, 4});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readSyncProgress(f), (SyncProgressFields{SyncFailed, 0, 0, 0, 0}));
         }});
    // The last value is larger than 32 bits can hold, so it checks that the field at 40 is treated
    // as a 64-bit one.
    const PlaylistOverrideFields press{projectUuid, 12, true, 1765000000000};
    add({"PLAYLIST_OVERRIDE",
         Golden(PlaylistOverride, 48)
             .hexAt(12, projectUuidHex)
             .u32(28, 12)
             .u8(32, 1)
             .u32(36, 0xffffffff)
             .u64(40, 1765000000000),
         [press](Buffer &b) { return buildPlaylistOverride(b, press); },
         [press](QByteArrayView f) {
             EXPECT_EQ(readPlaylistOverride(f), press);
             // This is not the 12 at offset 28, where readNumber finds its value in other
             // messages. All ones is what the frame has at 36, and it is also the neutral result
             // of readNumber, so callers cannot tell the two apart.
             EXPECT_EQ(readNumber(f), 0xffffffffu);
         },
         [](QByteArrayView f) { return readPlaylistOverride(f).has_value(); }});
    add({"PLAYLIST_FEEDBACK", Golden(PlaylistFeedback, 32).hexAt(12, projectUuidHex).u8(30, 1),
         [](Buffer &b) { return buildPlaylistFeedback(b, projectUuid, true); },
         [](QByteArrayView f) {
             EXPECT_TRUE(readPlaylistFeedback(f));
             EXPECT_EQ(readUuid(f), projectUuid);
         },
         [](QByteArrayView f) { return readPlaylistFeedback(f); }, 31});
    // Records of 8 bytes in little-endian order: 01 02 03 is the 24-bit number 0x030201, 04 the
    // byte after it, and 05 06 07 08 is 0x08070605. There is no count; (28 - 12) / 8 gives the 2
    // records.
    const std::vector<PlaylistChangeData> states{{0x030201, 4, 0x08070605}, {1, 0, 0xffffffff}};
    add({"PLAYLIST_STATE", Golden(PlaylistState, 28).hexAt(12, "01 02 03 04 05 06 07 08 01 00 00 00 ff ff ff ff"),
         [states](Buffer &b) { return buildPlaylistState(b, states); },
         [states](QByteArrayView f) { EXPECT_EQ(readPlaylistState(f), states); },
         [](QByteArrayView f) { return readPlaylistState(f).size() == 2; }});
    add({"AERWYN_STATE", Golden(AerwynState, 13).u8(12, 3), [](Buffer &b) { return buildAerwynState(b, 3); },
         [](QByteArrayView f) { EXPECT_EQ(readAerwynState(f), 3); },
         [](QByteArrayView f) { return readAerwynState(f).has_value(); }});
    // Byte 13 is a mask of the fields in use: 1 for the name at 42, 2 for the groups at 70 and 4
    // for the hash at 74. Adding a user sets all three, so it is 7.
    add({"USER_ACCOUNT add",
         Golden(UserAccount, 106).u8(13, 7).raw(14, "anna").raw(42, "anna").u32(70, 4).raw(74, passwordHash),
         [](Buffer &b) { return buildUserAdd(b, "anna", 4, passwordHash); },
         [](QByteArrayView f) {
             EXPECT_EQ(readUserAccount(f), (UserAccountFields{UserAdd, "anna", QString("anna"), 4u, passwordHash}));
         },
         [](QByteArrayView f) { return readUserAccount(f).has_value(); }});
    // A removal ends after the user name at 14 + 28 = 42, and its mask is 0.
    add({"USER_ACCOUNT remove", Golden(UserAccount, 42).u8(12, 1).raw(14, "anna"),
         [](Buffer &b) { return buildUserRemove(b, "anna"); },
         [](QByteArrayView f) {
             EXPECT_EQ(readUserAccount(f), (UserAccountFields{UserRemove, "anna", {}, {}, {}}));
         },
         [](QByteArrayView f) { return readUserAccount(f).has_value(); }});
    // The groups are not passed, so the mask is 1 + 4 = 5 and the word at 70 stays zero. The mask
    // lets the reader report "no groups given" and not a group value of 0.
    add({"USER_ACCOUNT change",
         Golden(UserAccount, 106).u8(12, 2).u8(13, 5).raw(14, "anna").raw(42, "anne").raw(74, passwordHash),
         [](Buffer &b) { return buildUserChange(b, "anna", QString("anne"), std::nullopt, passwordHash); },
         [](QByteArrayView f) {
             EXPECT_EQ(readUserAccount(f), (UserAccountFields{UserChange, "anna", QString("anne"), {}, passwordHash}));
         }});
    // The mask is 2, with no user name in the frame; the reader gives an empty one.
    add({"USER_ACCOUNT groups", Golden(UserAccount, 106).u8(12, 3).u8(13, 2).u32(70, 6),
         [](Buffer &b) { return buildUserGroups(b, 6); },
         [](QByteArrayView f) {
             EXPECT_EQ(readUserAccount(f), (UserAccountFields{UserGroups, "", {}, 6u, {}}));
         }});
    // For type 111 the 7 setting bytes follow the type, 13 + 7 = 20.
    add({"MODEL_SETTING with a setting", Golden(ModelSetting, 20).u8(12, 111).hexAt(13, "01 02 03 04 05 06 07"),
         [](Buffer &b) {
             return buildModelSetting(b, 111, {1, 2, 3, 4, 5, 6, 7});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readModelSettingType(f), 111);
             EXPECT_EQ(readModelSetting(f), (ModelSettingBytes{1, 2, 3, 4, 5, 6, 7}));
         },
         [](QByteArrayView f) { return readModelSetting(f).has_value(); }});
    // The builder gets the same 7 bytes but leaves them out for type 4, so the type decides
    // whether a setting is sent.
    add({"MODEL_SETTING without", Golden(ModelSetting, 13).u8(12, 4),
         [](Buffer &b) {
             return buildModelSetting(b, 4, {1, 2, 3, 4, 5, 6, 7});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readModelSettingType(f), 4);
             EXPECT_FALSE(readModelSetting(f));
         }});

    // ---- Further types ----
    add({"type 3", Golden(Type3, 56).hexAt(12, projectUuidHex).u32(28, 1).u64(32, 2).u64(40, 3).u64(48, 4),
         [](Buffer &b) {
             return buildType3(b, {projectUuid, 1, 2, 3, 4});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readType3(f), (Type3Fields{projectUuid, 1, 2, 3, 4}));
             EXPECT_EQ(readNumber(f), 1u);
         },
         [](QByteArrayView f) { return readType3(f).has_value(); }});
    // The serial has 16 bytes from 14 on, then come the version at 30, one byte at 34 and a 16-bit
    // number at 35. The text member is empty because this form of the frame ends at 37.
    const DeviceIdentity identity{104, 1, "RD-7", SoftwareVersion(2, 16, 4), 2, 38010, {}};
    add({"type 4",
         Golden(Type4, 37).u8(12, 104).u8(13, 1).raw(14, "RD-7").hexAt(30, "02 10 04 00").u8(34, 2).u16(35, 38010),
         [identity](Buffer &b) { return buildType4(b, identity, false); },
         [identity](QByteArrayView f) { EXPECT_EQ(readDeviceIdentity(f), identity); }});
    // The same identity with a text, which adds a field of 16 bytes and brings the frame from 37
    // to 53.
    DeviceIdentity named = identity;
    named.text = "lobby";
    add({"type 4 with text",
         Golden(Type4, 53)
             .u8(12, 104)
             .u8(13, 1)
             .raw(14, "RD-7")
             .hexAt(30, "02 10 04 00")
             .u8(34, 2)
             .u16(35, 38010)
             .raw(37, "lobby"),
         [named](Buffer &b) { return buildType4(b, named, true); },
         [named](QByteArrayView f) { EXPECT_EQ(readDeviceIdentity(f), named); }});
    // There is no builder, so the first test checks just the reading. The frame ends at 35, before
    // the place of the 16-bit number in type 4, and the reader puts in 38008 for it.
    add({"type 15", Golden(Type15, 35).u8(12, 3).raw(14, "X1").hexAt(30, "02 09 00 83").u8(34, 1), nullptr,
         [](QByteArrayView f) {
             EXPECT_EQ(readDeviceIdentity(f),
                       (DeviceIdentity{3, 0, "X1", SoftwareVersion(2, 9, 0, 0x83), 1, 38008, {}}));
         }});
    add({"type 16 request", Golden(Type16, 14).u8(12, 5), [](Buffer &b) { return buildType16Request(b, 5); },
         [](QByteArrayView f) { EXPECT_EQ(readType16Request(f), 5); }});
    const std::vector<Type16Entry> list{{"first", "S1"}, {"second", "S2"}};
    // Each entry has 48 bytes, 32 for the first text and 16 for the second, so two of them end at
    // 14 + 2 * 48 = 110. The count is in byte 13; byte 12 is the one that a request uses.
    add({"type 16 list", Golden(Type16, 110).u8(13, 2).raw(14, "first").raw(46, "S1").raw(62, "second").raw(94, "S2"),
         [list](Buffer &b) { return buildType16List(b, list); },
         [list](QByteArrayView f) { EXPECT_EQ(readType16List(f), list); },
         [](QByteArrayView f) { return readType16List(f).size() == 2; }});
    const QByteArray record587 = pattern(587, 1);
    add({"type 36", Golden(Type36, 615).hexAt(12, projectUuidHex).raw(28, record587),
         [record587](Buffer &b) { return buildType36(b, projectUuid, record587); },
         [record587](QByteArrayView f) { EXPECT_EQ(readType36Record(f), record587); },
         [](QByteArrayView f) { return readType36Record(f).has_value(); }});
    // A missing record is sent as 0xffff at 28 and the frame ends there. The reader has to report
    // no record and not two bytes of one.
    add({"type 36 without record", Golden(Type36, 30).hexAt(12, projectUuidHex).u16(28, 0xffff),
         [](Buffer &b) { return buildType36(b, projectUuid, std::nullopt); },
         [](QByteArrayView f) {
             EXPECT_FALSE(readType36Record(f));
             EXPECT_EQ(readUuid(f), projectUuid);
         }});
    const QByteArray record176 = pattern(176, 0x40);
    // The builder is given all 176 bytes and sends the first 9 for type 109, 12 + 9 = 21.
    add({"type 40 for type 109", Golden(Type40, 21, 1).raw(12, record176.left(9)),
         [record176](Buffer &b) { return buildType40(b, 109, record176); },
         [record176](QByteArrayView f) { EXPECT_EQ(readType40Record(f), record176.left(9)); }});
    add({"type 41 short", Golden(Type41, 13).u8(12, 8), [](Buffer &b) { return buildType41Short(b, 8); },
         [](QByteArrayView f) { EXPECT_EQ(readType41Texts(f), std::make_pair(QString(), QString())); }});
    // The order of the calls matters: the 12 characters go in first and the two text lengths, 5
    // and 3, then overwrite the second and third of them. The texts start after the 12 bytes, at
    // 24 and 24 + 5 = 29.
    add({"type 41", Golden(Type41, 32).raw(12, "R0123456789A").u8(13, 5).u8(14, 3).raw(24, "first").raw(29, "two"),
         [](Buffer &b) { return buildType41(b, "R0123456789A", "first", "two"); },
         [](QByteArrayView f) { EXPECT_EQ(readType41Texts(f), std::make_pair(QString("first"), QString("two"))); },
         [](QByteArrayView f) { return !readType41Texts(f).second.isEmpty(); }});
    // The frame stops before the kind byte at 14, so the reader gives -1.
    add({"type 42 address", Golden(Type42, 14).u8(12, 1).u8(13, 2),
         [](Buffer &b) { return buildType42Address(b, 1, 2); },
         [](QByteArrayView f) { EXPECT_EQ(readType42Kind(f), -1); }});
    // The builder is handed 8 bytes and sends 6 for this kind, 15 + 6 = 21.
    add({"type 42 kind 5", Golden(Type42, 21).u8(12, 1).u8(13, 2).u8(14, 5).hexAt(15, "01 02 03 04 05 06"),
         [](Buffer &b) { return buildType42(b, 1, 2, 5, hex("01 02 03 04 05 06 07 08")); },
         [](QByteArrayView f) { EXPECT_EQ(readType42Kind(f), 5); }});
    // Of the 11 bytes handed in, 10 are sent: the first six with the 3 at offset 19, then four
    // more. The final ee must not appear in the frame.
    add({"type 42 kind 10", Golden(Type42, 25).u8(12, 1).u8(13, 2).u8(14, 10).u16(19, 3).hexAt(21, "aa bb cc dd"),
         [](Buffer &b) { return buildType42(b, 1, 2, 10, hex("00 00 00 00 00 03 aa bb cc dd ee")); },
         [](QByteArrayView f) { EXPECT_EQ(readType42Kind(f), 10); }});
    add({"type 42 kind 18", Golden(Type42, 20).u8(12, 1).u8(13, 2).u8(14, 18).u8(15, 3).u8(16, 9).raw(17, "abc"),
         [](Buffer &b) { return buildType42Texts(b, 1, 2, 18, "abc", {}, 0, 9); },
         [](QByteArrayView f) { EXPECT_EQ(readType42Texts(f), std::make_pair(QString("abc"), QString())); },
         [](QByteArrayView f) { return !readType42Texts(f).first.isEmpty(); }});
    // Kind 19 has a 32-bit number at 17 and a zero byte after it, so its text starts at 22 and not
    // at 17 as in kind 18.
    add({"type 42 kind 19",
         Golden(Type42, 24).u8(12, 1).u8(13, 2).u8(14, 19).u8(15, 2).u8(16, 9).u32(17, 0x01020304).raw(22, "ab"),
         [](Buffer &b) { return buildType42Texts(b, 1, 2, 19, "ab", {}, 0x01020304, 9); },
         [](QByteArrayView f) { EXPECT_EQ(readType42Texts(f).first, "ab"); }});
    // Both lengths are single bytes here, and the two texts are joined from 17 on. The length of 1
    // in byte 15 is what splits "xyz" into "x" and "yz".
    add({"type 42 kind 20", Golden(Type42, 20).u8(12, 1).u8(13, 2).u8(14, 20).u8(15, 1).u8(16, 2).raw(17, "xyz"),
         [](Buffer &b) { return buildType42Texts(b, 1, 2, 20, "x", "yz"); },
         [](QByteArrayView f) { EXPECT_EQ(readType42Texts(f), std::make_pair(QString("x"), QString("yz"))); }});
    // The second length takes 16 bits in this kind, which moves the texts to 18: 18 + 2 + 3 = 23.
    add({"type 42 kind 21", Golden(Type42, 23).u8(12, 1).u8(13, 2).u8(14, 21).u8(15, 2).u16(16, 3).raw(18, "abcde"),
         [](Buffer &b) { return buildType42Texts(b, 1, 2, 21, "ab", "cde"); },
         [](QByteArrayView f) { EXPECT_EQ(readType42Texts(f), std::make_pair(QString("ab"), QString("cde"))); },
         [](QByteArrayView f) { return !readType42Texts(f).second.isEmpty(); }});
    add({"type 44", Golden(Type44, 37).hexAt(12, projectUuidHex).u32(28, 1).u8(32, 2).hexAt(33, "03 04 05 06"),
         [](Buffer &b) {
             return buildType44(b, projectUuid, 1, 2, {3, 4, 5, 6});
         },
         [](QByteArrayView f) {
             EXPECT_EQ(readByte32(f), 2);
             EXPECT_EQ(readType44Tail(f), (std::array<quint8, 4>{3, 4, 5, 6}));
         },
         [](QByteArrayView f) { return readType44Tail(f).has_value(); }});
    const QByteArray record124 = pattern(124, 7);
    add({"type 45", Golden(Type45, 157).hexAt(12, projectUuidHex).u32(28, 1).u8(32, 2).raw(33, record124),
         [record124](Buffer &b) { return buildType45(b, projectUuid, 1, 2, record124); },
         [record124](QByteArrayView f) {
             EXPECT_EQ(readNumber(f), 1u);
             EXPECT_EQ(readType45Record(f), record124);
         }});
    add({"type 46", Golden(Type46, 36).hexAt(12, projectUuidHex).u32(28, 1).u32(32, 2),
         [](Buffer &b) { return buildType46(b, projectUuid, 1, 2); },
         [](QByteArrayView f) {
             EXPECT_EQ(readNumber(f), 1u);
             EXPECT_EQ(readType46Second(f), 2u);
         }});
    const QByteArray bytes32 = pattern(32, 0x61);
    add({"type 47", Golden(Type47, 44).raw(12, bytes32), [bytes32](Buffer &b) { return buildType47(b, bytes32); },
         [bytes32](QByteArrayView f) { EXPECT_EQ(readType47(f), bytes32); }});
    add({"type 48", Golden(Type48, 12), buildType48, empty});
    add({"type 60", Golden(Type60, 12), buildType60, empty});
    // Three types share one layout and one name. A lookup through rowNamed() would find the first
    // of them.
    for (const quint16 type : {quint16(Type64), quint16(Type70), quint16(Type72)})
        add({"types 64, 70, 72", Golden(type, 12), [type](Buffer &b) { return buildEmptyType(b, type); }, empty});
    // The view is 8 bytes long and has a zero inside. The text must end at that zero: "junk" is
    // not sent, and the rest of the 8-byte field is filled with zeros, 16 + 8 = 24.
    add({"type 58", Golden(Type58, 24).u32(12, 8).raw(16, "abc"),
         [](Buffer &b) { return buildType58(b, QByteArrayView("abc\0junk", 8), 8); },
         [](QByteArrayView f) { EXPECT_EQ(readType58(f), "abc"); }});
    add({"type 71", Golden(Type71, 14).u8(12, 1).u8(13, 2), [](Buffer &b) { return buildType71(b, 1, 2); },
         [](QByteArrayView f) { EXPECT_EQ(readType71(f), std::make_pair(quint8(1), quint8(2))); },
         [](QByteArrayView f) { return readType71(f).has_value(); }});
    return rows;
}

// Returns a reference into the vector it was given, so the rows must outlive its use. Names are
// compared by their characters and the first match wins.
const GoldenRow &rowNamed(const std::vector<GoldenRow> &rows, const char *name)
{
    for (const GoldenRow &row : rows)
        if (qstrcmp(row.name, name) == 0)
            return row;
    // A misspelled name in the tests must stop them. Passing over it would leave a field without a
    // check and nobody would notice.
    throw std::logic_error(name);
}

} // namespace

// Compares each built frame with the expected one, then reads the expected one back. Failures do
// not end the loop, and the row's name in the trace tells which message is meant.
TEST(MessageCatalogue, EveryMessageIsBuiltAsWrittenAndReadBack)
{
    for (const GoldenRow &row : goldenRows()) {
        SCOPED_TRACE(row.name);
        if (row.build) {
            Buffer buffer;
            // Fills the buffer with a value that is not zero, so that a byte the builder forgets
            // to write shows up as cc where the expected frame has 00.
            buffer.fill(0xcc);
            const quint16 length = row.build(buffer);
            EXPECT_EQ(length, row.expected.size());
            // Compared as hex text, so that a failure prints both frames readably.
            EXPECT_EQ(built(buffer, length).toHex(' '), row.expected.toHex(' '));
            // messageBytes() is not told the length, so it has to find it in the frame itself;
            // this checks the length field once more.
            EXPECT_EQ(messageBytes(buffer).size(), row.expected.size());
        }
        EXPECT_TRUE(isValidDatagram(row.expected));
        // The temporary copy lives until the end of this statement, so the view stays valid during
        // the check. A check must not keep the view.
        row.check(ExactCopy(row.expected, row.expected.size()).view());
        if (row.complete) {
            EXPECT_TRUE(row.complete(row.expected));
        }
    }
}

// A reader handed a frame of another type must return a fixed value and not decode whatever bytes
// are there. Callers rely on these values to tell that nothing was read.
TEST(MessageCatalogue, ReadersOfOtherTypesGiveNeutralValues)
{
    // Every reader applied to a keep-alive gives its neutral value.
    Buffer buffer;
    const QByteArray f = built(buffer, buildKeepAlive(buffer));
    EXPECT_EQ(readResultType(f), quint32(-1));
    // The result is -1 and not 0, because 0 is a valid sub-command, the one of AUTH_SESSION.
    EXPECT_EQ(readAuthSubCommand(f), -1);
    EXPECT_EQ(readAuthGroups(f), quint32(-1));
    // The fallback "admin" belongs to login frames without a name. A frame of another type gives
    // an empty name.
    EXPECT_TRUE(readAuthUserName(f).isEmpty());
    EXPECT_EQ(readNodeInfo(f), NodeInfoFrame());
    // Pins the default of the struct too: an unread frame has device type 255, where 0 could be
    // taken for a type.
    EXPECT_EQ(readNodeInfo(f).deviceType, 255);
    EXPECT_TRUE(readUuid(f).isNull());
    EXPECT_EQ(readNumber(f), quint32(-1));
    EXPECT_EQ(readTriggerNumber(f), quint32(-1));
    EXPECT_FALSE(readNodeStatus(f));
    EXPECT_EQ(readModelSettingType(f), 255);
    EXPECT_EQ(readRdmSubCommand(f), -1);
    EXPECT_EQ(readLogSelector(f), -1);
    EXPECT_TRUE(readNodeSettingsUserName(f).isEmpty());
    EXPECT_EQ(readDeviceIdentity(f), DeviceIdentity());
}

// Every reader on every golden frame cut to each length, and on the frames
// whose length field claims more than arrived: nothing may be read beyond the
// bytes given (run under the address sanitizer to see it), and the main
// reader gives nothing until its layout is whole.
TEST(MessageCatalogue, TruncatedFramesReadNothingPastTheirEnd)
{
    for (const GoldenRow &row : goldenRows()) {
        SCOPED_TRACE(row.name);
        // Runs from the empty frame up to and including the whole one, so the last pass also
        // confirms that the full frame is accepted.
        for (qsizetype cut = 0; cut <= row.expected.size(); ++cut) {
            const ExactCopy copy(row.expected, cut);
            readEverything(copy.view());
            if (row.complete) {
                const qsizetype minimal = row.minimal ? row.minimal : row.expected.size();
                // Works in both directions: a reader that accepts a frame too early fails just as
                // one that refuses a frame with enough bytes.
                EXPECT_EQ(row.complete(copy.view()), cut >= minimal) << "cut at " << cut;
            }
        }
        // Bytes 6 and 7 are the length field, raised here to 65535. The number of bytes that
        // arrived has to limit the readers, not this field.
        QByteArray claimsMore = row.expected;
        claimsMore[6] = char(0xff);
        claimsMore[7] = char(0xff);
        for (qsizetype cut = 0; cut <= claimsMore.size(); ++cut)
            readEverything(ExactCopy(claimsMore, cut).view());
    }
}

// The counts and offsets a peer controls, raised to their maximum.
TEST(MessageCatalogue, CountsRaisedToTheirMaximumStayInsideTheFrame)
{
    // Names the bytes to raise: width bytes from offset on, in the expected frame of the named
    // row. Offsets count from the start of the frame, header included, and must follow the rows
    // when a layout changes.
    struct Field
    {
        const char *row;
        int offset;
        int width;
    };
    // The rows hold counts, text lengths and offsets. TRIGGER at 39 is the lowest byte of the word
    // at 36, so its count becomes 255 and the flag in the top bit is left alone; 68 and 72 are the
    // offset and length of the text variable.
    const Field fields[] = {
        {"NODE_STATUS", 229, 1},
        {"NODE_STATUS", 230, 1},
        {"UUID_LIST", 12, 1},
        {"TRIGGER", 39, 1},
        {"TRIGGER", 68, 4},
        {"TRIGGER", 72, 4},
        {"type 39", 32, 4},
        {"type 39", 36, 4},
        {"type 61", 34, 2},
        {"SYNC_CONTROL request", 13, 4},
        {"SYNC_CONTROL request", 17, 4},
        {"NODE_INFO long tail", 62, 2},
        {"NODE_INFO long tail", 64, 2},
        {"type 16 list", 13, 1},
        {"type 41", 13, 1},
        {"type 41", 14, 1},
        {"type 42 kind 21", 15, 1},
        {"type 42 kind 21", 16, 2},
        {"type 42 kind 20", 16, 1},
        {"type 58", 12, 4},
    };
    // Kept in a variable because rowNamed() returns references into it, and because both the loop
    // and the raise function below use it.
    const std::vector<GoldenRow> rows = goldenRows();
    for (const Field &field : fields) {
        SCOPED_TRACE(std::string(field.row) + " at " + std::to_string(field.offset));
        QByteArray raised = rowNamed(rows, field.row).expected;
        // Changes the copy alone: QByteArray shares its data until data() is called for writing,
        // which gives raised its own block.
        std::memset(raised.data() + field.offset, 0xff, size_t(field.width));
        // The raised value is combined with each cut, so a count also meets frames that end
        // before, inside and after the list it describes.
        for (qsizetype cut = 0; cut <= raised.size(); ++cut)
            readEverything(ExactCopy(raised, cut).view());
    }

    // Raises one field in a copy of the whole frame, for the checks below that pin what the reader
    // returns and not merely that it stays inside.
    const auto raise = [&rows](const char *row, int offset, int width) {
        QByteArray raised = rowNamed(rows, row).expected;
        std::memset(raised.data() + offset, 0xff, size_t(width));
        return raised;
    };
    // 255 named values of 32 bytes from 236 on would need 8396 bytes, and the frame has 300. The
    // whole status is refused, not just its list.
    EXPECT_FALSE(readNodeStatus(raise("NODE_STATUS", 230, 1)));
    std::set<QUuid> uuids;
    EXPECT_FALSE(readUuidList(raise("UUID_LIST", 12, 1), uuids));
    // The result is false for a good list too, so the empty set is what shows that this one was
    // refused: none of the uuids that do fit are taken.
    EXPECT_TRUE(uuids.empty());
    // Starts with known content, to show that a refused read leaves the caller's list as it was.
    std::vector<TriggerVariable> variables = sampleVariables();
    EXPECT_FALSE(readTriggerVariables(raise("TRIGGER", 39, 1), variables));
    EXPECT_EQ(variables, sampleVariables());
    // The length of one text is raised, not the count, so the list itself is still good and is
    // read. It has to be an ASSERT because the next line takes the third element.
    ASSERT_TRUE(readTriggerVariables(raise("TRIGGER", 72, 4), variables));
    EXPECT_EQ(variables[2].text(), "");
    // The second length is the bad one, yet the first text is dropped as well: the pair is
    // returned whole or empty.
    EXPECT_EQ(readType39Texts(raise("type 39", 36, 4)), std::make_pair(QString(), QString()));
    EXPECT_TRUE(readType61Data(raise("type 61", 34, 2)).isEmpty());
    EXPECT_FALSE(readSyncRequest(raise("SYNC_CONTROL request", 17, 4)));
    // Here the count is capped and not refused: 65535 entries are claimed and the one that fits,
    // (204 - 198) / 6, is returned.
    EXPECT_EQ(readNodeInfoEntries(raise("NODE_INFO long tail", 62, 2)).size(), 1u);
    // An entry offset of 65535 lies past the end of the frame, so no entries are returned.
    EXPECT_TRUE(readNodeInfoEntries(raise("NODE_INFO long tail", 64, 2)).empty());
    // Also capped: 255 are claimed and (110 - 14) / 48 = 2 fit. This differs from UUID_LIST, where
    // a count that is too high empties the result.
    EXPECT_EQ(readType16List(raise("type 16 list", 13, 1)).size(), 2u);
    EXPECT_EQ(readType41Texts(raise("type 41", 14, 1)), std::make_pair(QString(), QString()));
    EXPECT_EQ(readType42Texts(raise("type 42 kind 21", 16, 2)), std::make_pair(QString(), QString()));
    EXPECT_TRUE(readType58(raise("type 58", 12, 4)).isEmpty());
}
