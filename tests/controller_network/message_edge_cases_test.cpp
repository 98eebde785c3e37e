/*
 * Checks message builders and readers where input reaches a limit: texts or lists too long for a
 * message, frames cut short, and counts a frame cannot hold. Many tests build into a Buffer, take
 * the written part with messageBytes and give it to the matching reader, so both sides must agree
 * on where data is cut. Where a reader must face bytes its builder would not write, Golden sets
 * them by offset. The largest message is 1056 bytes, and many expected numbers follow from it.
 */
#include "controller_network/messages/catalogue_messages.h"
#include "controller_network/messages/further_messages.h"
#include "controller_network/messages/session_messages.h"
#include "message_bytes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace NetMessage;
using MessageBytes::ExactCopy;
using MessageBytes::Golden;
using MessageBytes::built;

namespace {

// The number fills the first field and the rest stays zero, so a std::set sorts these by n.
// Counting starts at 1 because 0 would give the null UUID.
QUuid numberedUuid(int n)
{
    return QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

TEST(DataAck, RefusalBandAndCounts)
{
    // 2^63 - n, written without overflowing.
    const auto below2To63 = [](qint64 n) { return std::numeric_limits<qint64>::max() - (n - 1); };
    struct Case
    {
        qint64 count;
        DataAckOutcome outcome;
    };
    // The highest 101 values of the range are refusals, not counts: 2^63 - 102 is still accepted,
    // 2^63 - 101 is refused. The band gives code 3 up to 2^63 - 5, and the four values above it
    // give 7, 6, 4 and 3. Zero and negative counts give the default outcome.
    const Case cases[] = {
        {-1, {}},
        {0, {}},
        {std::numeric_limits<qint64>::min(), {}},
        {1, {DataAckOutcome::Accepted, 1, 0}},
        {below2To63(102), {DataAckOutcome::Accepted, below2To63(102), 0}},
        {below2To63(101), {DataAckOutcome::Refused, 0, 3}},
        {below2To63(5), {DataAckOutcome::Refused, 0, 3}},
        {below2To63(4), {DataAckOutcome::Refused, 0, 7}},
        {below2To63(3), {DataAckOutcome::Refused, 0, 6}},
        {below2To63(2), {DataAckOutcome::Refused, 0, 4}},
        {below2To63(1), {DataAckOutcome::Refused, 0, 3}},
    };
    for (const Case &c : cases) {
        Buffer buffer;
        const QByteArray frame = built(buffer, buildDataAck(buffer, firmwareTransfer, c.count));
        EXPECT_EQ(readDataAck(frame), c.count);
        EXPECT_EQ(interpretDataAck(readDataAck(frame)), c.outcome) << c.count;
    }
}

TEST(DataTransfer, ChunksAreCutToTheMessageAndTcpFramesMayBeLonger)
{
    Buffer buffer;
    const QByteArray big(2000, 'd');
    EXPECT_EQ(buildDataFirst(buffer, 1, 2016, big), maxLength);
    EXPECT_EQ(readDataChunk(messageBytes(buffer)), big.left(maxChunk));

    // Over a session a controller's download frame may run to 10000 bytes.
    QByteArray longFrame = Golden(DataNext, 24).u8(12, 2).u64(16, 4096);
    // 24 bytes before the data and 9976 of data make 10000, or 0x2710, which goes big-endian into
    // the length field at bytes 6 and 7.
    longFrame += QByteArray(9976, 'z');
    longFrame[6] = char(10000 >> 8);
    longFrame[7] = char(10000 & 0xff);
    EXPECT_EQ(readDataChunk(longFrame), QByteArray(9976, 'z'));
    // The datagram check refuses the very frame that readDataChunk accepts, so it must not be
    // applied to session frames.
    EXPECT_FALSE(isValidDatagram(longFrame));
}

TEST(NodeInfo, FortyThreeBytesReadAsRevisionOne)
{
    Buffer buffer;
    NodeInfoFrame info;
    info.deviceType = 7;
    info.serial = "DVQ9";
    info.revision = 4;
    buildNodeInfo(buffer, info);
    const QByteArray whole = built(buffer, 44);
    EXPECT_EQ(readNodeInfo(whole).revision, 4);

    // Byte 43 holds the revision, so dropping it must cost that field alone. The length field is
    // lowered too, so that the frame agrees with itself.
    QByteArray short43 = whole.left(43);
    short43[7] = 43;
    const NodeInfoFrame read = readNodeInfo(ExactCopy(short43, 43).view());
    EXPECT_EQ(read.revision, 1);
    EXPECT_EQ(read.deviceType, 7);
    EXPECT_EQ(read.serial, "DVQ9");
    EXPECT_FALSE(read.uninitialised);
}

TEST(NodeInfo, SerialWithoutTerminatorKeepsFifteenBytes)
{
    // The serial field is bytes 16 to 31 and its last byte counts as the terminator whatever it
    // holds.
    const QByteArray frame = Golden(NodeInfo, 44).u8(13, 1).raw(16, QByteArray(16, 'Q'));
    EXPECT_EQ(readNodeInfo(frame).serial, QString(15, QLatin1Char('Q')));
}

TEST(NodeInfo, ShortTailTimeIsPresentOnlyWhenFourBytesAreLeftOver)
{
    // 62 + 2 entries: no time; the last entry is read whole.
    QByteArray frame = Golden(NodeInfo, 74).u8(62, 1).u8(63, 1).u32(64, 5).u8(68, 1).u8(69, 0).u32(70, 6);
    // An entry is two key bytes and a 32-bit value. 74 - 62 = 12 is two entries with nothing over;
    // taking the last four bytes as a time would destroy the second. 72 - 62 = 10 leaves four
    // bytes over, the time.
    EXPECT_EQ(readNodeInfoEntries(frame), (NodeInfoEntries{{{1, 0}, 6}, {{1, 1}, 5}}));
    // 62 + 1 entry + time.
    frame = Golden(NodeInfo, 72).u8(62, 2).u8(63, 3).u32(64, 5).u32(68, 99);
    EXPECT_EQ(readNodeInfoEntries(frame), (NodeInfoEntries{{{2, 3}, 5}}));
}

TEST(NodeInfo, EntriesAreAppendedWhileTheyFit)
{
    NodeInfoTail tail;
    for (int i = 0; i < 300; ++i)
        tail.entries[{quint8(i / 256), quint8(i % 256)}] = quint32(i);
    Buffer buffer;
    const quint16 shortLength = buildNodeInfo(buffer, NodeInfoFrame(), tail);
    // 1056 - 62 - 4 leaves 990 bytes, exactly 165 entries of six. The long form starts its entries
    // at 198, which leaves 858 bytes, exactly 143.
    EXPECT_EQ(shortLength, 62 + 6 * 165 + 4);
    EXPECT_EQ(readNodeInfoEntries(messageBytes(buffer)).size(), 165u);
    tail.longForm = true;
    const quint16 longLength = buildNodeInfo(buffer, NodeInfoFrame(), tail);
    EXPECT_EQ(longLength, 198 + 6 * 143);
    EXPECT_EQ(readNodeInfoEntries(messageBytes(buffer)).size(), 143u);
}

TEST(UuidList, SixtyFourAtATimeWithMoreFollowing)
{
    std::set<QUuid> all;
    for (int i = 1; i <= 70; ++i)
        all.insert(numberedUuid(i));
    Buffer buffer;
    // The result is the index at which the next message starts, here 64 of 70. The reader adds to
    // the set it is given and returns true while more messages follow.
    EXPECT_EQ(buildUuidList(buffer, all, 0), 64);
    std::set<QUuid> received;
    EXPECT_TRUE(readUuidList(messageBytes(buffer), received));
    EXPECT_EQ(received.size(), 64u);
    EXPECT_EQ(buffer[12], 64);

    EXPECT_EQ(buildUuidList(buffer, all, 64), 70);
    EXPECT_FALSE(readUuidList(messageBytes(buffer), received));
    EXPECT_EQ(received, all);
    EXPECT_EQ(messageBytes(buffer).size(), uuidListLength);
    // Unused slots stay zero.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(buffer.data()) + 14 + 6 * 16, 16), QByteArray(16, '\0'));

    // Exactly 64 end the list.
    std::set<QUuid> sixtyFour(all.begin(), std::next(all.begin(), 64));
    // With nothing after the 64th the flag at byte 13 must be clear, or a receiver would expect
    // another message.
    EXPECT_EQ(buildUuidList(buffer, sixtyFour, 0), 64);
    EXPECT_EQ(buffer[13], 0);
}

TEST(UuidList, CountAboveSixtyFourAddsNothing)
{
    // 65 slots would need 1054 bytes. The more-follows flag is set to show that a bad count
    // overrides it: the result is false.
    QByteArray frame = Golden(UuidList, 1038).u8(12, 65).u8(13, 1);
    std::set<QUuid> received;
    EXPECT_FALSE(readUuidList(frame, received));
    EXPECT_TRUE(received.empty());
}

TEST(Trigger, SixtyFiveVariablesAreWrittenAsSixtyFour)
{
    std::vector<TriggerVariable> variables(65);
    for (int i = 0; i < 65; ++i)
        variables[size_t(i)].setInteger(i, 100);
    Buffer buffer;
    EXPECT_EQ(buildTrigger(buffer, {}, variables), 40 + 12 * 64);
    EXPECT_EQ(buffer[39], 64);
    std::vector<TriggerVariable> read;
    ASSERT_TRUE(readTriggerVariables(messageBytes(buffer), read));
    variables.pop_back();
    EXPECT_EQ(read, variables);
}

TEST(Trigger, CountAboveSixtyFourDropsTheMessageAndZeroEmptiesTheList)
{
    std::vector<TriggerVariable> list(3);
    list[0].setInteger(1, 0);
    const std::vector<TriggerVariable> before = list;

    // The frame is long enough for all 65 entries, so the count alone gets it refused. A refusal
    // must leave the caller's list as it was.
    const QByteArray sixtyFive = Golden(Trigger, 40 + 12 * 65).u32(36, 65);
    EXPECT_FALSE(readTriggerVariables(sixtyFive, list));
    EXPECT_EQ(list, before);

    const QByteArray none = Golden(Trigger, 40);
    EXPECT_TRUE(readTriggerVariables(none, list));
    EXPECT_TRUE(list.empty());
}

TEST(Trigger, ReadingKeepsExistingEntriesOfUnknownKinds)
{
    std::vector<TriggerVariable> list(2);
    list[1].setInteger(9, 10);
    // Entries start at 40 and 52. Kind 1 becomes Real; kind 17 is unknown to the reader, so the
    // Integer 9 already at that place stays and the 5 is ignored.
    const QByteArray frame = Golden(Trigger, 64).u32(36, 2).u32(40, 1).u32(44, 0x8000).u32(52, 17).u32(56, 5);
    ASSERT_TRUE(readTriggerVariables(frame, list));
    EXPECT_EQ(list[0].kind(), TriggerVariable::Real);
    EXPECT_EQ(list[1].kind(), TriggerVariable::Integer);
    EXPECT_EQ(list[1].value(), 9);
}

TEST(Trigger, TextWrittenAt1050BytesKeepsSix)
{
    // 64 variables fill the table to 808 bytes; the first text takes it to 1050.
    std::vector<TriggerVariable> variables(64);
    // 808 + 242 = 1050 leaves six bytes, so the second text loses its last four letters and the
    // third keeps its kind but no bytes.
    variables[0].setText(QByteArray(242, 'a'));
    variables[1].setText("abcdefghij");
    variables[2].setText("late");
    Buffer buffer;
    EXPECT_EQ(buildTrigger(buffer, {}, variables), maxLength);
    std::vector<TriggerVariable> read;
    ASSERT_TRUE(readTriggerVariables(messageBytes(buffer), read));
    EXPECT_EQ(read[0].text(), QByteArray(242, 'a'));
    EXPECT_EQ(read[1].text(), "abcdef");
    EXPECT_EQ(read[2].text(), "");
    EXPECT_EQ(read[2].kind(), TriggerVariable::Text);
}

TEST(Trigger, TextOffsetsOutsideTheFrameReadAsEmpty)
{
    // The text's place and size, 50 and 20, reach past the 60-byte frame. The variable stays a
    // text but reads as empty, not as the part present.
    const QByteArray frame = Golden(Trigger, 60).u32(36, 1).u32(40, 2).u32(44, 50).u32(48, 20).raw(52, "12345678");
    std::vector<TriggerVariable> read;
    ASSERT_TRUE(readTriggerVariables(frame, read));
    EXPECT_TRUE(read[0].hasText());
    EXPECT_EQ(read[0].text(), "");
}

TEST(SyncControl, TwoThousandByteUrlCarriesItsFirst1033Bytes)
{
    Buffer buffer;
    const QString longUrl(2000, QLatin1Char('u'));
    // The fixed part takes 23 bytes, which leaves 1033 for both URLs. The first is served first
    // and here uses it all up.
    EXPECT_EQ(buildSyncRequest(buffer, {longUrl, "/manifest", 20080}), maxLength);
    const auto read = readSyncRequest(messageBytes(buffer));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->serverUrl, longUrl.left(1033));
    EXPECT_EQ(read->manifestUrl, "");

    // A shorter first URL leaves the rest of the room to the second.
    buildSyncRequest(buffer, {QString(1000, QLatin1Char('s')), longUrl, 1});
    EXPECT_EQ(readSyncRequest(messageBytes(buffer))->manifestUrl, longUrl.left(maxLength - 23 - 1000));
}

TEST(NodeStatus, HundredPairsAndNineteenValuesMake1040Bytes)
{
    NodeStatusRecord status;
    for (int i = 0; i < 120; ++i)
        status.bytePairs.emplace_back(quint8(i), quint8(i + 1));
    // Two-digit numbers make the map's text order equal the numeric order; unpadded, 10 would sort
    // before 2.
    for (int i = 0; i < 25; ++i)
        status.namedValues[QStringLiteral("value %1").arg(i, 2, 10, QLatin1Char('0'))] = quint32(i);
    Buffer buffer;
    // 232 fixed bytes, 100 pairs of two and 19 named values of 32 make 1040. A twentieth value
    // would need 1072.
    EXPECT_EQ(buildNodeStatus(buffer, status), 1040);
    const auto read = readNodeStatus(messageBytes(buffer));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytePairs.size(), 100u);
    ASSERT_EQ(read->namedValues.size(), 19u);
    // Names are written in their order, so the first 19 go.
    EXPECT_EQ(read->namedValues.rbegin()->first, "value 18");
}

TEST(NodeStatus, FirstValueOfANameWinsAndNamesMayFillTheirField)
{
    const QByteArray longName(28, 'n');
    // A named value is 28 bytes of name and a number stored low byte first, unlike the header:
    // 0x01000000 goes out as 01 00 00 00 and reads as 1.
    const QByteArray frame = Golden(NodeStatus, 232 + 96)
                                 .u8(230, 3)
                                 .raw(232, "dup")
                                 .u32(260, 0x01000000)
                                 .raw(264, "dup")
                                 .u32(292, 0x02000000)
                                 .raw(296, longName)
                                 .u32(324, 0x03000000);
    const auto read = readNodeStatus(frame);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->namedValues, (std::map<QString, quint32>{{"dup", 1}, {QString::fromLatin1(longName), 3}}));
}

TEST(NodeStatus, CountsBeyondTheFrameIgnoreIt)
{
    // One pair and one named value would need 232 + 2 + 32 = 266 bytes, so the record is refused
    // whole, not read in part.
    QByteArray frame = Golden(NodeStatus, 232 + 2).u8(229, 1).u8(230, 1);
    EXPECT_FALSE(readNodeStatus(frame));
    frame = Golden(NodeStatus, 231);
    EXPECT_FALSE(readNodeStatus(frame));
}

TEST(PlaylistState, TwentySevenBytesCarryOneEntry)
{
    // An entry is eight bytes, low byte first: a 24-bit 5, the byte 1 and a 32-bit 10. The seven
    // bytes left over are too few for another.
    const QByteArray frame = Golden(PlaylistState, 27).hexAt(12, "05 00 00 01 0a 00 00 00 ff ff ff ff ff ff ff");
    EXPECT_EQ(readPlaylistState(frame), (std::vector<PlaylistChangeData>{{5, 1, 10}}));
}

TEST(PlaylistState, EntriesAreCutToTheMessage)
{
    std::vector<PlaylistChangeData> entries(200, PlaylistChangeData{0xabcdef, 2, 3});
    Buffer buffer;
    // 12 + 8 * 130 = 1052; one more entry would end at 1060.
    EXPECT_EQ(buildPlaylistState(buffer, entries), 12 + 8 * 130);
    EXPECT_EQ(readPlaylistState(messageBytes(buffer)).size(), 130u);
}

TEST(ModelSetting, ShortFramesAreIgnored)
{
    QByteArray frame = Golden(ModelSetting, 20).u8(12, 112).u8(19, 9);
    EXPECT_TRUE(readModelSetting(frame));
    // The setting bytes run from 13 to 19, so the last one is gone here and no setting is
    // returned. The type at byte 12 can still be read.
    frame = Golden(ModelSetting, 19).u8(12, 112);
    EXPECT_FALSE(readModelSetting(frame));
    EXPECT_EQ(readModelSettingType(frame), 112);
}

TEST(Rdm, ShortDescriptionIsTakenAsFarAsItGoes)
{
    Buffer buffer;
    buildRdmDescription(buffer, Rdm::DescriptionKey::make(Rdm::DeviceId::make(1, 0, 2), 5), "Description text");
    const QByteArray whole = messageBytes(buffer).toByteArray();
    // The description begins at byte 31, so 40 bytes carry nine letters and the reader fills the
    // rest of its 32 with zeros. Thirty bytes end before it and are refused.
    QByteArray cut = whole.left(40);
    cut[7] = 40;
    const auto read = readRdmDescription(cut);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->second, QByteArray("Descripti") + QByteArray(23, '\0'));
    EXPECT_FALSE(readRdmDescription(whole.left(30)));
}

TEST(Type42, LengthsByKind)
{
    struct Case
    {
        quint8 kind;
        QByteArray data; // from byte 15
        qsizetype length;
    };
    // Some kinds have a fixed length, others add sizes found in the data. Kind 21 with 04 01 00
    // has texts of 4 and 0x0100 = 256 bytes; kind 10 with ff ff asks for 65535 and is capped.
    const Case cases[] = {
        {0, MessageBytes::hex("07"), 12 + 4 + 7},
        {1, {}, 17},
        {2, {}, 15},
        {3, {}, 12 + 519},
        {6, {}, 28},
        {7, {}, 12 + 182},
        {8, {}, 12 + 53},
        {9, MessageBytes::hex("00 00 00 00 fd 02"), 12 + 9 + 0x102},
        {10, MessageBytes::hex("00 00 00 00 01 00"), 12 + 10 + 256},
        {10, MessageBytes::hex("00 00 00 00 ff ff"), maxLength},
        {12, {}, 24},
        {13, {}, 19},
        {15, {}, 26},
        {17, {}, 12 + 67},
        {18, MessageBytes::hex("04"), 12 + 5 + 4},
        {19, MessageBytes::hex("04"), 12 + 10 + 4},
        {20, MessageBytes::hex("04 05"), 12 + 5 + 9},
        {21, MessageBytes::hex("04 01 00"), 12 + 6 + 4 + 256},
        {22, {}, 18},
        {23, {}, 16},
        {26, {}, 15},
        {255, {}, 15},
    };
    for (const Case &c : cases)
        EXPECT_EQ(type42Length(c.kind, c.data), c.length) << int(c.kind);
}

TEST(Type42, KindTwentyOneSecondTextMayFillTheMessage)
{
    Buffer buffer;
    // The first text is capped at 128 and the second takes the rest: 1056 - 18 - 128 = 910.
    EXPECT_EQ(buildType42Texts(buffer, 0, 0, 21, QString(200, 'a'), QString(2000, 'b')), maxLength);
    const auto texts = readType42Texts(messageBytes(buffer));
    EXPECT_EQ(texts.first, QString(128, 'a'));
    EXPECT_EQ(texts.second, QString(maxLength - 18 - 128, 'b'));
}

TEST(Type40, LengthFollowsTheDeviceType)
{
    // A length of 12 is the bare header, which types 1 and 120, outside the listed range, also
    // get.
    const std::pair<quint8, quint16> cases[] = {{101, 52}, {103, 52}, {104, 13}, {105, 18},  {106, 12},  {107, 13},
                                                {108, 46}, {109, 21}, {110, 21}, {111, 188}, {113, 188}, {114, 21},
                                                {115, 12}, {116, 92}, {118, 92}, {119, 52},  {1, 12},    {120, 12}};
    for (const auto &[type, length] : cases)
        EXPECT_EQ(type40Length(type), length) << int(type);
}

TEST(Type58, TextStopsAtItsFirstZeroAndCountIsCapped)
{
    Buffer buffer;
    // The count of 2000 is cut along with the data: 16 + 1040 = 1056.
    EXPECT_EQ(buildType58(buffer, QByteArray(2000, 'x'), 2000), 16 + 1040);
    EXPECT_EQ(readType58(messageBytes(buffer)), QByteArray(1040, 'x'));
}

TEST(LogText, CutToTheMessage)
{
    Buffer buffer;
    EXPECT_EQ(buildLogText(buffer, QString(1100, 'l')), maxLength);
    EXPECT_EQ(readLogText(messageBytes(buffer)), QString(maxLogText, 'l'));
}
