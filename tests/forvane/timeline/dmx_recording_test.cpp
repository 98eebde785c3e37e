/*
 * Checks DMX recordings: which universes were recorded, the target assigned to each, and how both
 * survive storage. Targets form a sparse map from universe to number, and -1 is returned where
 * there is none. Edits through setUniverseTarget count only for recorded universes, while entries
 * read from a stream are kept as they come. Older formats are imitated by writing the common
 * fields and then the target map of that version.
 */
#include "shape_table_database.h"

#include "forvane/output/universe.h"
#include "forvane/timeline/dmx_recording.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>

using namespace Forvane;
using OrvelloTest::StreamForm;

namespace {

const QUuid firstUuid = QUuid::fromString(QStringLiteral("{0d6a1c52-3b7e-4f9a-8c21-5e7d9a0b1c34}"));
const QUuid secondUuid = QUuid::fromString(QStringLiteral("{9e2f4b61-7c3d-4a58-b190-2d6e8f0a3c57}"));

BitSet universesOf(std::initializer_list<std::size_t> numbers)
{
    // Sixteen is only the starting size: one test passes universe 700, which BitVector::set has to
    // make room for.
    BitSet bits(16);
    for (std::size_t number : numbers)
        BitVector::set(bits, quint32(number), true);
    return bits;
}

// The fields every format stores, before the targets.
void writeCommonFields(OutStream &out)
{
    // The order is part of the format: name, text, uuid 1, number 1, number 2, recorded universes,
    // number 3, uuid 2 and source path. The two uuids differ, so a swap on reading would show.
    out.writeString("Take 1").writeString("notes").writeUuid(firstUuid).writeUInt64(0x1122334455667788ull);
    out.writeUInt16(42).writeBitVector(universesOf({2, 5, 9})).writeDouble(2.5).writeUuid(secondUuid);
    out.writeString("/shows/take1.rec");
}

// The universes must be set before the targets, because setUniverseTarget ignores a universe that
// is not recorded at that moment.
DmxRecording recordingWith(std::initializer_list<std::size_t> universes,
                           std::initializer_list<std::pair<const quint16, int>> targets)
{
    DmxRecording recording;
    recording.setUniverses(universesOf(universes));
    for (const auto &[universe, target] : targets)
        recording.setUniverseTarget(universe, target);
    return recording;
}

} // namespace

TEST(DmxRecordingTest, RoundTripKeepsEveryField)
{
    OrvelloTest::expectRoundTrip(DmxRecording());

    DmxRecording recording = recordingWith({0, 3, 700}, {{3, 12}, {700, -1}});
    recording.setName("Evening");
    recording.setText("second text");
    recording.setNumber1(0xFFFFFFFFFFFFFFFFull);
    recording.setNumber2(7);
    recording.setNumber3(-0.125);
    recording.setUuid1(firstUuid);
    recording.setUuid2(secondUuid);
    recording.setSourcePath("/media/evening.rec");
    const auto copy = OrvelloTest::expectRoundTrip(StreamForm::Binary, recording);
    OrvelloTest::expectRoundTrip(StreamForm::Text, recording);
    ASSERT_TRUE(copy);
    // This would also be -1 without an entry for 700, so only the next check, which looks at the
    // entries themselves, proves that the value was stored.
    EXPECT_EQ(copy->universeTarget(700), -1);
    EXPECT_TRUE(copy->hasUniverseTarget(-1)) << "a stored -1 is an entry";
}

TEST(DmxRecordingTest, TargetsByFormatVersion)
{
    // The stored map differs by version: none at 683, framed pairs at 684, universe addresses at
    // 690 and 701, plain 32-bit numbers at 702. The rows sit on both sides of these changes. The
    // older maps are accepted but yield no targets, hence their empty expectations.
    struct Case
    {
        quint16 version;
        std::function<void(OutStream &)> targets;
        std::map<quint16, qint32> expected;
    };
    const auto openMap = [](OutStream &out, quint32 count) { out.beginTag(TypeCode::Map, true).writeUInt32(count); };
    const Case cases[] = {
        {683, [](OutStream &) {}, {}},
        {684,
         [&](OutStream &out) {
             openMap(out, 1);
             out.writeUInt16(5).writeFramed(TypeCode::Pair, [&] { out.writeUInt16(1).writeUInt16(2); });
             out.endTag(TypeCode::Map);
         },
         {}},
        {689,
         [&](OutStream &out) {
             openMap(out, 0);
             out.endTag(TypeCode::Map);
         },
         {}},
        {690,
         [&](OutStream &out) {
             openMap(out, 2);
             out.writeUInt16(5).write(Universe::Address(Universe::Sacn, 3));
             out.writeUInt16(9).write(Universe::Address(Universe::ZuvDmx, 7, 1));
             out.endTag(TypeCode::Map);
         },
         {}},
        {701,
         [&](OutStream &out) {
             openMap(out, 1);
             out.writeUInt16(2).write(Universe::Address(Universe::Sacn, 1));
             out.endTag(TypeCode::Map);
         },
         {}},
        {702,
         [&](OutStream &out) {
             // A repeated universe keeps its last value; entries for
             // universes the recording lacks stay as read.
             openMap(out, 4);
             out.writeUInt16(5).writeUInt32(7).writeUInt16(5).writeUInt32(8);
             // The stored 0xFFFFFFFF becomes -1 in the signed target, and 300 is not among the
             // recorded universes 2, 5 and 9.
             out.writeUInt16(2).writeUInt32(0xFFFFFFFFu).writeUInt16(300).writeUInt32(4);
             out.endTag(TypeCode::Map);
         },
         {{2, -1}, {5, 8}, {300, 4}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto read = OrvelloTest::readOldObject<DmxRecording>(StreamForm::Binary, c.version, [&](OutStream &out) {
            writeCommonFields(out);
            c.targets(out);
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getName(), "Take 1");
        EXPECT_EQ(read->getText(), "notes");
        EXPECT_EQ(read->getUuid1(), firstUuid);
        EXPECT_EQ(read->getNumber1(), 0x1122334455667788ull);
        EXPECT_EQ(read->getNumber2(), 42);
        EXPECT_EQ(read->getUniverses(), universesOf({2, 5, 9}));
        EXPECT_EQ(read->getNumber3(), 2.5);
        EXPECT_EQ(read->getUuid2(), secondUuid);
        EXPECT_EQ(read->getSourcePath(), "/shows/take1.rec");
        EXPECT_EQ(read->getUniverseTargets(), c.expected);
    }
}

TEST(DmxRecordingTest, TargetOperations)
{
    DmxRecording recording = recordingWith({2, 5, 9}, {{5, 7}});
    EXPECT_EQ(recording.firstUniverseWithTarget(7), 5);
    // Asking for -1 finds the lowest recorded universe without a target: 5 has one, so 2 comes
    // back ahead of 9. No entry holds -1, which is why hasUniverseTarget(-1) below is false.
    EXPECT_EQ(recording.firstUniverseWithTarget(-1), 2);
    EXPECT_EQ(recording.firstUniverseWithTarget(8), 0xFFFF);
    EXPECT_FALSE(recording.hasUniverseTarget(-1));
    EXPECT_TRUE(recording.hasUniverseTarget(7));
    EXPECT_TRUE(recording.isUniverseRecorded(9));
    EXPECT_FALSE(recording.isUniverseRecorded(3));
    EXPECT_FALSE(recording.isUniverseRecorded(5000));

    recording.setUniverseTarget(3, 7);
    EXPECT_EQ(recording.universeTarget(3), -1) << "not a recorded universe";
    EXPECT_EQ(recording.getUniverseTargets().size(), 1u);

    recording.setUniverseTarget(9, 7);
    recording.setUniverseTarget(2, 4);
    // Universes 2, 5 and 9 now hold 4, 7 and 7, so none is without a target and the result is
    // 0xFFFF, the value for no match.
    EXPECT_EQ(recording.firstUniverseWithTarget(-1), 0xFFFF);
    recording.clearUniverseTarget(2);
    EXPECT_EQ(recording.firstUniverseWithTarget(-1), 2);
    recording.clearUniversesWithTarget(7);
    EXPECT_TRUE(recording.getUniverseTargets().empty());
}

TEST(DmxRecordingTest, ClearingByTargetLeavesEntriesOfUnrecordedUniverses)
{
    const auto read = OrvelloTest::readOldObject<DmxRecording>(StreamForm::Binary, 702, [](OutStream &out) {
        // Universe 6 is not in the recorded set, and setUniverseTarget would drop it, so its entry
        // has to come from a stream.
        writeCommonFields(out);
        out.beginTag(TypeCode::Map, true).writeUInt32(2);
        out.writeUInt16(5).writeUInt32(7).writeUInt16(6).writeUInt32(7);
        out.endTag(TypeCode::Map);
    });
    ASSERT_TRUE(read);
    read->clearUniversesWithTarget(7);
    EXPECT_EQ(read->getUniverseTargets(), (std::map<quint16, qint32>{{6, 7}}));
}

TEST(DmxRecordingTest, DisplayNameFallsBackToTheSourceFile)
{
    // recordingDisplayName is given no database id, so this database has to be the default one
    // while the look-ups run.
    TimelineTest::ScopedShapeDatabase database;
    DmxRecording named;
    named.setName("Evening");
    named.setSourcePath("/media/evening.rec");
    DmxRecording unnamed;
    unnamed.setSourcePath("/media/take.dmx.rec");
    const quint32 namedId = database.commit(DmxRecording::arrayId, named);
    const quint32 unnamedId = database.commit(DmxRecording::arrayId, unnamed);

    struct Case
    {
        quint32 id;
        // When true, only the last suffix of the file name is cut: take.dmx.rec becomes take.dmx.
        bool baseName;
        QString expected;
        bool fromFile;
    };
    const Case cases[] = {
        {namedId, true, "Evening", false},
        {unnamedId, true, "take.dmx", true},
        {unnamedId, false, "take.dmx.rec", true},
        {0xFFFFFFFFu, true, QString(), false},
        {40, true, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Starts as the opposite of the expected flag, so the check fails if the function leaves
        // it unset, also for an id that yields no name.
        bool fromFile = !c.fromFile;
        EXPECT_EQ(recordingDisplayName(c.id, c.baseName, &fromFile), c.expected);
        EXPECT_EQ(fromFile, c.fromFile);
        EXPECT_EQ(recordingDisplayName(c.id, c.baseName), c.expected);
    }
}
