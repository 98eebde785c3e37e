/*
 * Tests how a timeline is stored and read back, and the limits it keeps in memory. For old
 * formats, writeOldTimeline lays out a body by hand as a given version has it, readOldTimeline
 * sends that through the real reader, and the tests compare the resulting members. This writer
 * therefore has to agree with the reader on the order and width of every field. Round trips use
 * the current writer instead, and the last tests cover renumbered elements, text slots and the
 * largest number of elements and rows.
 */
#include "forvane/fix_or_group_key.h"
#include "forvane/programming/preset_parameter_types.h"
#include "forvane/timeline/timeline.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

using namespace Forvane;
using OrvelloTest::StreamForm;

namespace {

// Runs during static initialisation, ahead of the test bodies that read and write stored objects.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

FixOrGroupKey row(quint8 kind, quint16 number)
{
    return FixOrGroupKey::make(kind, number);
}

// An element as older formats stored it. Types -1 (no preset payload) and
// 100 (scene, one uint32) keep the preset bodies short.
struct OldElement
{
    qint32 start = 0;
    qint32 end = 1000;
    qint32 fadeIn = 0;
    qint32 fadeOut = 0;
    qint32 type = -1;
    std::set<FixOrGroupKey> rows;
};

// Follows the stored order of one element: times and fades, the framed preset, then two more
// values outside that frame.
void writeOldElement(OutStream &out, const OldElement &element)
{
    const quint16 v = out.version();
    out.writeInt32(element.start).writeInt32(element.end).writeInt32(element.fadeIn).writeInt32(element.fadeOut);
    out.writeFramed(TypeCode::TimelineEl, [&] {
        // The type stands before the rows up to 99 and after them from 100 on, so exactly one of
        // the two places writes it.
        if (v <= 99)
            out.writeUInt32(quint32(element.type));
        out.writeSequence(TypeCode::Set, element.rows);
        out.writeInt32(1).writeInt32(2).writeInt32(0).writeInt32(4).writeInt32(5);
        if (v <= 99)
            out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
        if (v >= 62)
            out.writeInt32(-1);
        if (v >= 100) {
            out.writeUInt32(quint32(element.type));
            // Up to 350 an empty list follows the type, from 352 a 16-bit value. Version 351 lies
            // between the two gates and has neither.
            if (v <= 350)
                out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
            if (v >= 352)
                out.writeInt16(-1);
        }
        // The payload closes the preset. Type -1 has none, so nothing may be written for it.
        if (element.type == 100)
            out.writeUInt32(7);
    });
    out.writeUInt32(0xFFFFFFFFu).writeUInt32(30);
}

// A timeline as the format of a version lays it out, field by field.
struct OldTimeline
{
    // The defaults give one plain element, three flags, one waypoint and two rows, so a test has
    // to set only what it examines.
    std::vector<OldElement> elements{OldElement{}};
    std::map<quint32, QString> elementNames{{0, "Intro"}};
    // Time first, then id, and deliberately not in time order, so that numbering by time differs
    // from numbering by position or by id.
    std::vector<std::pair<qint32, quint32>> flags{{500, 4}, {100, 9}, {300, 2}};
    // Names by flag id: the number is stored from 758 on.
    std::vector<std::pair<quint32, NumberedName>> flagNames{{9, NumberedName(12, "Cue A")}};
    std::vector<std::pair<qint32, quint32>> waypoints{{200, 0x10001}};
    // Unsorted, to show that stored rows keep their order.
    std::vector<qint32> rows{4, 2};
    quint16 frameRate = 2;
};

// The version of the stream decides which blocks are written. Nothing marks a skipped field, so
// one that is written under the wrong gate or out of order shifts whatever the reader takes next.
void writeOldTimeline(OutStream &out, const OldTimeline &t)
{
    const quint16 v = out.version();
    // Before 300 the name comes first, followed by a 16-bit number; later the number comes first,
    // in 32 bits and inside a frame.
    if (v < 300)
        out.writeString("Show").writeUInt16(3);
    else
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(3).writeString("Show"); });
    if (v >= 11)
        out.writeUInt32(77);
    out.writeFramed(TypeCode::TimelineProperties, [&] {
        out.writeUInt32(5).writeInt32(60000).writeUInt16(t.frameRate);
        if (v >= 586)
            out.writeBool(true);
    });
    out.writeFramed(TypeCode::TimelineOptions, [&] {
        out.writeUInt32(0x24).writeInt16(-3).writeInt32(300).writeUInt16(1).writeUInt16(5).writeBool(true);
        if (v >= 529)
            out.writeUInt16(90).writeUInt8(2).writeUInt8(3);
        // Present only from 529 to 535. The reader has to step over it there, or the two values
        // after it are misread.
        if (v >= 529 && v <= 535)
            out.writeBool(true);
        // The timing source is the low byte of this word: 0x1203 gives 3. The 0x12 above it shows
        // that the higher bits are not taken over.
        out.writeUInt32(0x1203).writeInt32(-9);
    });
    out.writeBool(true);
    if (v >= 688) {
        Look look;
        look.setFadeTime(50);
        out.write(look);
    }
    // The elements follow their count directly, each in a frame of its own but with none around
    // the list, unlike the maps further down.
    out.writeUInt32(quint32(t.elements.size()));
    for (const OldElement &element : t.elements)
        out.writeFramed(TypeCode::TimelineFragment, [&] { writeOldElement(out, element); });
    if (v >= 607) {
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(quint32(t.elementNames.size()));
            for (const auto &[id, name] : t.elementNames)
                out.writeUInt32(id).writeString(name);
        });
    }
    out.writeUInt32(quint32(t.flags.size()));
    for (const auto &[time, id] : t.flags)
        out.writeInt32(time).writeUInt32(id);
    out.writeUInt32(quint32(t.flagNames.size()));
    for (const auto &[id, name] : t.flagNames) {
        out.writeUInt32(id);
        if (v >= 758)
            // Named in the capture: clang before 16 cannot capture a structured binding.
            out.writeFramed(TypeCode::UserObjectId, [&, &name = name] {
                out.writeUInt32(quint32(name.getNumber())).writeString(name.getName());
            });
        else
            out.writeString(name.getName());
    }
    if (v >= 120) {
        out.writeUInt32(quint32(t.waypoints.size()));
        for (const auto &[time, code] : t.waypoints)
            out.writeInt32(time).writeUInt32(code);
        // One section under key 1, from 100 to 400, holding a single waypoint value.
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(1).writeUInt16(1);
            out.writeFramed(TypeCode::WaypointSection, [&] {
                out.writeInt32(100).writeInt32(400);
                out.writeFramed(TypeCode::Map, [&] {
                    out.writeUInt32(1).writeUInt16(1);
                    out.writeFramed(TypeCode::WaypointSectionValue, [&] { out.writeUInt8(6).writeInt16(-2); });
                });
            });
        });
    }
    if (v >= 538)
        out.writeFramed(TypeCode::AbLoopRegion, [&] { out.writeInt32(100).writeInt32(900); });
    // Only the oldest versions have this map. No member is compared with it; the test is that the
    // rows behind it still read correctly.
    if (v <= 38)
        out.writeFramed(TypeCode::Map, [&] { out.writeUInt32(1).writeUInt16(1).writeUInt32(2); });
    // Before 27 no rows were stored, so the reader has to work them out from the elements.
    if (v >= 27) {
        out.writeFramed(TypeCode::Vector, [&] {
            out.writeUInt32(quint32(t.rows.size()));
            for (qint32 id : t.rows)
                out.writeUInt32(quint32(id));
        });
    }
}

// Returns what the reader made of the layout, always in the binary form.
std::unique_ptr<Timeline> readOldTimeline(quint16 version, const OldTimeline &layout = {})
{
    return OrvelloTest::readOldObject<Timeline>(StreamForm::Binary, version,
                                                [&](OutStream &out) { writeOldTimeline(out, layout); });
}

std::vector<quint16> elementIds(const Timeline &timeline)
{
    std::vector<quint16> ids;
    for (const TimelineFragment &element : timeline.elements())
        ids.push_back(element.getId());
    return ids;
}

// Hands the element out before it is added, so a test can still fill its payload or see who owns
// it after addElement.
std::unique_ptr<TimelineFragment> fragment(qint32 start, qint32 end, qint32 type = -1)
{
    TimelineEl preset;
    preset.setPresetType(type);
    preset.linkedRows = {row(FixOrGroupKey::Group, 3)};
    return std::make_unique<TimelineFragment>(preset, 12, start, end, 100, 200);
}

// Sets values that differ from the defaults. A member forgotten by the writer or the reader would
// come back as its default, and a round trip could not show that if the default had been stored.
Timeline fullTimeline()
{
    Timeline timeline;
    timeline.setNumber(14);
    timeline.setName("Evening show");
    timeline.setAuxiliaryId(5);
    timeline.properties().setLength(90000);
    timeline.properties().setFrameRateCode(1);
    timeline.properties().setFlag(true);
    timeline.properties().setValue(8);
    timeline.options().optionBits = 0x2C;
    timeline.options().timingSource = 2;
    timeline.options().value8 = -4;
    timeline.setSetting(true);
    timeline.look().setFadeTime(25);
    for (qint32 start : {0, 1000, 2000}) {
        auto element = fragment(start, start + 500);
        timeline.addElement(element);
    }
    timeline.setElementName(1, "Middle");
    timeline.insertFlag(300, 7);
    timeline.insertFlag(100, 2);
    // Gives flag 7 the number 4, which the clone test later expects to find taken.
    timeline.setFlagName(7, NumberedName(4, "Go"));
    timeline.insertWaypoint(400, 0x10002);
    WaypointSection section;
    section.start = 0;
    section.end = 800;
    section.waypoints[2] = WaypointSection::Waypoint{{}, 1, -5};
    timeline.waypointSections()[1] = section;
    timeline.setLoopRegion(AbLoopRegion{{}, 100, 900});
    timeline.appendRow();
    timeline.appendRow();
    return timeline;
}

} // namespace

// Pins the starting values that old formats fall back on, such as 120 for value5 and 4 for the
// frame rate code, which the test by format version expects for fields that were not stored.
TEST(TimelineTest, NewTimelineDefaults)
{
    const Timeline timeline;
    EXPECT_EQ(timeline.getAuxiliaryId(), 0xFFFFFFFFu);
    EXPECT_EQ(timeline.getProperties().getFrameRateCode(), 4);
    EXPECT_EQ(timeline.getOptions().value2, 200);
    EXPECT_EQ(timeline.getOptions().value5, 120);
    EXPECT_EQ(timeline.getLook().fadeTime(), 0);
    EXPECT_FALSE(timeline.getLoopRegion().isSet());
    EXPECT_TRUE(timeline.rows().empty());
    EXPECT_EQ(timeline.freeTextSlots().count(), 100u);
    EXPECT_EQ(timeline.elements().slotCount(), 256u);
    EXPECT_EQ(timeline.elements().maximum(), 0x4000u);
}

TEST(TimelineTest, RoundTripOfEveryMember)
{
    // A read timeline always has a row.
    Timeline empty;
    empty.appendRow();
    OrvelloTest::expectRoundTrip(empty);
    const Timeline timeline = fullTimeline();
    OrvelloTest::expectRoundTrip(timeline);

    const std::unique_ptr<Archive::ObjectBase> cloned = timeline.clone();
    // The cast to a reference throws if the clone is of another type, so the comparison never
    // works on a wrong object.
    const auto &copy = dynamic_cast<const Timeline &>(*cloned);
    EXPECT_TRUE(copy == timeline);
    // Equal content at another address: the elements are copied, not shared with the original.
    EXPECT_NE(&copy.elements().at(1), &timeline.elements().at(1));
    // The numbers in use must be copied along with the flags, or the copy could hand out number 4
    // a second time.
    EXPECT_FALSE(copy.flagNumbers().isFree(4));
}

// Every gated field read at the versions around its gate: the stored value
// when the gate is open, the default otherwise.
TEST(TimelineTest, FieldsByFormatVersion)
{
    // Neighbours such as 10 and 11 lie on either side of a gate, so a comparison that is off by
    // one shows up. 780 lies beyond the last gate of this layout.
    for (quint16 v : {10,  11,  26,  27,  38,  39,  119, 120, 299, 300, 528, 529, 535,
                      536, 537, 538, 585, 586, 606, 607, 687, 688, 757, 758, 780}) {
        SCOPED_TRACE(testing::Message() << "version " << v);
        const auto read = readOldTimeline(v);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getNumber(), 3);
        EXPECT_EQ(read->getName(), "Show");
        EXPECT_EQ(read->getAuxiliaryId(), v >= 11 ? 77u : 0xFFFFFFFFu);
        EXPECT_EQ(read->getProperties().getLength(), 60000);
        EXPECT_EQ(read->getProperties().getValue(), 5u);
        EXPECT_EQ(read->getProperties().getFlag(), v >= 586);
        EXPECT_EQ(read->getOptions().optionBits, 0x24u);
        EXPECT_EQ(read->getOptions().value5, v >= 529 ? 90 : 120);
        EXPECT_EQ(read->getOptions().value7, v >= 529 ? 3 : 4);
        EXPECT_EQ(read->getOptions().timingSource, 3) << "the low byte of the stored word";
        EXPECT_EQ(read->getOptions().value8, -9);
        EXPECT_TRUE(read->getSetting());
        EXPECT_EQ(read->getLook().fadeTime(), v >= 688 ? 50 : 0) << "one element with fade-in 0";
        EXPECT_EQ(elementIds(*read), std::vector<quint16>{0});
        const std::map<quint32, QString> names =
            v >= 607 ? std::map<quint32, QString>{{0, "Intro"}} : std::map<quint32, QString>{};
        EXPECT_EQ(read->elementNames(), names);
        EXPECT_EQ(read->flags().size(), 3u);
        EXPECT_EQ(read->waypoints().size(), v >= 120 ? 1u : 0u);
        EXPECT_EQ(read->waypointSections().size(), v >= 120 ? 1u : 0u);
        EXPECT_EQ(read->getLoopRegion().isSet(), v >= 538);
        // Below 27 the rows come from scene elements. The default element is of type -1 and yields
        // none, which leaves the single row 0.
        EXPECT_EQ(read->rows(), v >= 27 ? (std::vector<quint32>{4, 2}) : std::vector<quint32>{0});

        // Written back in the newest layout, it reads the same.
        OrvelloTest::expectRoundTrip(StreamForm::Binary, *read);
    }
}

TEST(TimelineTest, OldHeaderIsTheNameThenA16BitNumber)
{
    const auto read = OrvelloTest::readOldObject<Timeline>(
        StreamForm::Binary, 299, [](OutStream &out) { writeOldTimeline(out, OldTimeline{}); });
    ASSERT_TRUE(read);
    // Reading 299 and writing the object again has to turn the header round: the 16-bit number
    // comes out first, widened to 32 bits, and the name follows it.
    const QByteArray written = OrvelloTest::writeObjectBody(StreamForm::Binary, *read);
    const QByteArray header = OrvelloTest::RawBody()
                                  .tag(TypeCode::Timeline)
                                  .tag(TypeCode::UserObjectId)
                                  .put(quint32(3))
                                  .put(QString("Show"))
                                  .bytes();
    EXPECT_TRUE(written.startsWith(header));
}

TEST(TimelineTest, FrameRateCodeAboveFourReadsAsFour)
{
    OldTimeline layout;
    layout.frameRate = 7;
    // 4 is also the default, so this check alone would pass if the stored code were ignored. The
    // check with 3 shows that it is read.
    EXPECT_EQ(readOldTimeline(780, layout)->getProperties().getFrameRateCode(), 4);
    layout.frameRate = 3;
    EXPECT_EQ(readOldTimeline(780, layout)->getProperties().getFrameRateCode(), 3);
}

TEST(TimelineTest, LookFadeFromTheOnlyElementBeforeLooksWereStored)
{
    struct Case
    {
        quint16 version;
        int elements;
        int fadeTime;
    };
    // A fade-in of 1239 becomes a look fade of 123: divided by 10, the rest cut off. With two
    // elements there is no single fade to take over and the result is 0. From 688 on the stored
    // look counts, here 50.
    for (const Case c : {Case{600, 1, 123}, Case{687, 1, 123}, Case{600, 2, 0}, Case{688, 1, 50}}) {
        SCOPED_TRACE(testing::Message() << c.version << " with " << c.elements);
        OldTimeline layout;
        layout.elements.assign(std::size_t(c.elements), OldElement{0, 5000, 1239, 0, -1, {}});
        EXPECT_EQ(readOldTimeline(c.version, layout)->getLook().fadeTime(), c.fadeTime);
    }
}

// The same start of -50 is read on both sides of the gate: up to 200 it is raised to 0, from 201
// it is kept.
TEST(TimelineTest, NegativeStartsOfEarlyFilesBecomeZero)
{
    OldTimeline layout;
    layout.elements = {OldElement{-50, 1000, 0, 0, -1, {}}};
    EXPECT_EQ(readOldTimeline(200, layout)->elements().at(0).getStart(), 0);
    EXPECT_EQ(readOldTimeline(201, layout)->elements().at(0).getStart(), -50);
}

TEST(TimelineTest, RowsOfTheOldestFilesComeFromSceneElements)
{
    OldTimeline layout;
    OldElement scene3{0, 1000, 0, 0, 100, {row(5, 3), row(3, 1)}};
    OldElement scene1{0, 1000, 0, 0, 100, {row(5, 1)}};
    OldElement scene3Again{0, 1000, 0, 0, 100, {row(5, 3)}};
    // Not a scene, and a scene whose first key is of another kind.
    OldElement other{0, 1000, 0, 0, -1, {row(5, 8)}};
    OldElement groupScene{0, 1000, 0, 0, 100, {row(3, 9)}};
    layout.elements = {scene3, scene1, scene3Again, other, groupScene};
    // Row 3 appears once although two scenes name it, and the rows come out ascending although 3
    // is stored ahead of 1. The 8 of the element that is no scene gives no row, and neither does
    // the 9 of the group scene.
    EXPECT_EQ(readOldTimeline(25, layout)->rows(), (std::vector<quint32>{1, 3, 4}));

    layout.rows = {};
    // Version 30 does store rows, but an empty list is replaced by row 0, so the timeline still
    // has one.
    EXPECT_EQ(readOldTimeline(30, layout)->rows(), std::vector<quint32>{0});
}

TEST(TimelineTest, OldFlagsAreNumberedByTime)
{
    OldTimeline layout;
    const auto read = readOldTimeline(700, layout);
    // Flags at 500 (id 4), 100 (id 9) and 300 (id 2) ms.
    EXPECT_EQ(read->flagNames().at(9), NumberedName(1, "Cue A"));
    EXPECT_EQ(read->flagNames().at(2), NumberedName(2, ""));
    EXPECT_EQ(read->flagNames().at(4), NumberedName(3, ""));
    // Numbers given while reading are also marked as taken, so the next new flag cannot receive
    // one of them.
    EXPECT_FALSE(read->flagNumbers().isFree(3));
    EXPECT_TRUE(read->flagNumbers().isFree(4));

    // From 758 the numbers are stored; one beyond the allocator's range is
    // kept on the flag only.
    layout.flagNames = {{9, NumberedName(12, "Cue A")}, {4, NumberedName(100000, "Far")}};
    const auto stored = readOldTimeline(758, layout);
    EXPECT_EQ(stored->flagNames().at(9), NumberedName(12, "Cue A"));
    EXPECT_EQ(stored->flagNames().at(4).getNumber(), 100000);
    // A flag without a stored name gets no entry from 758 on, whereas in older files each flag was
    // given one.
    EXPECT_EQ(stored->flagNames().count(2), 0u);
    EXPECT_FALSE(stored->flagNumbers().isFree(12));
    EXPECT_EQ(stored->flagNumbers().getUsedCount(), 2u);
}

TEST(TimelineTest, RepeatedFlagAndWaypointTimesOrIdsAreDropped)
{
    OldTimeline layout;
    layout.flags = {{100, 1}, {100, 2}, {200, 1}, {300, 3}};
    layout.waypoints = {{10, 5}, {10, 6}, {20, 5}};
    const auto read = readOldTimeline(780, layout);
    // The first entry wins. Flag 2 repeats the time 100 and the second flag 1 repeats an id, so
    // both go, leaving 1 at 100 and 3 at 300.
    EXPECT_EQ(read->flags().size(), 2u);
    EXPECT_EQ(read->flags().idAt(100), 1u);
    EXPECT_EQ(read->flags().idAt(300), 3u);
    // The same rule applies: 6 repeats the time 10 and the last entry repeats the id 5.
    EXPECT_EQ(read->waypoints().size(), 1u);
}

TEST(TimelineTest, MoreThan99999FlagsOfAnOldFileAreRefused)
{
    // Version 700 has no stored flag numbers, so the reader must find one for each flag. The two
    // counts are the largest that fits and the first that does not.
    for (quint32 count : {99999u, 100000u}) {
        SCOPED_TRACE(count);
        OldTimeline layout;
        layout.flags.clear();
        layout.flagNames.clear();
        for (quint32 i = 0; i < count; ++i)
            layout.flags.emplace_back(qint32(i * 10), i);
        const QByteArray body = OrvelloTest::oldObjectBody(StreamForm::Binary, TypeCode::Timeline, 700,
                                                           [&](OutStream &out) { writeOldTimeline(out, layout); });
        auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, 700);
        if (count == 99999u) {
            std::unique_ptr<Timeline> read;
            in->readObject(read);
            ASSERT_TRUE(read);
            // Ids rise with time and numbers start at 1, so the last flag, id 99998, gets 99999.
            EXPECT_EQ(read->flagNames().at(99998).getNumber(), 99999);
            EXPECT_EQ(read->flagNumbers().peek(), 0u) << "every number taken";
            continue;
        }
        // The exception is caught by hand because its whole text is compared, not only its type.
        // ADD_FAILURE is reached only if nothing was thrown.
        try {
            std::unique_ptr<Timeline> read;
            in->readObject(read);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(),
                         "Cannot open the project: a timeline exceeds the maximum allowed number of flags. Please "
                         "contact support if you need to continue using this project.");
        }
    }
}

// Gaps left by erased elements close when the timeline is stored. Names are kept by element id, so
// they have to be moved to the new ids as well.
TEST(TimelineTest, ElementNamesFollowTheirElementsAcrossRenumbering)
{
    Timeline timeline;
    for (int i = 0; i < 6; ++i) {
        auto element = fragment(i * 1000, i * 1000 + 500);
        timeline.addElement(element);
    }
    std::unique_ptr<Archive::ObjectBase> edited = timeline.clone();
    auto &withGaps = static_cast<Timeline &>(*edited);
    // Ids 0, 2 and 5 remain, each named after its start.
    for (quint32 id : {0u, 2u, 5u})
        withGaps.setElementName(id, QString("at %1").arg(withGaps.elements().at(id).getStart()));
    // This name must not turn up again either: its element is erased just below, and three names
    // are expected at the end.
    withGaps.setElementName(3, "gone");
    for (quint16 id : {1, 3, 4})
        EXPECT_TRUE(withGaps.eraseElement(id));
    EXPECT_FALSE(withGaps.eraseElement(3));
    // A name left without its element is not written.
    withGaps.setElementName(4, "stale");

    const QByteArray body = OrvelloTest::writeObjectBody(StreamForm::Binary, withGaps);
    const auto reloaded = OrvelloTest::readObjectBody<Timeline>(StreamForm::Binary, body);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(elementIds(*reloaded), (std::vector<quint16>{0, 1, 2}));
    // The start survives the renumbering and identifies the element. Ids 0, 2 and 5 become 0, 1
    // and 2; with names left under their old ids, the element at 5000 would be called "at 2000".
    for (const TimelineFragment &element : reloaded->elements())
        EXPECT_EQ(reloaded->elementNames().at(element.getId()), QString("at %1").arg(element.getStart()));
    EXPECT_EQ(reloaded->elementNames().size(), 3u);
}

TEST(TimelineTest, TextSlotsOfTextElements)
{
    Timeline timeline;
    // Reading gives a timeline without rows a row 0, so without this call the copy would differ
    // from the original.
    timeline.appendRow();
    for (quint32 slot : {5u, 0xFFFFu, 120u}) {
        auto element = fragment(0, 1000, Timeline::textPresetType);
        element->getTimelineEl().params.payload()->setNumber("textSlot", slot);
        timeline.addElement(element);
    }
    const auto copy = OrvelloTest::expectRoundTrip(StreamForm::Binary, timeline);
    ASSERT_TRUE(copy);
    // There are 100 slots, so only 5 is in range. It is booked for element 0, while 0xFFFF and 120
    // take up no slot and 99 stay free.
    EXPECT_EQ(copy->textSlots(), (std::map<quint16, qint32>{{5, 0}}));
    EXPECT_EQ(copy->freeTextSlots().count(), 99u);
    EXPECT_FALSE(copy->freeTextSlots().test(5));
    EXPECT_EQ(copy->elements().at(2).getTimelineEl().params.payload()->number("textSlot"), 120u)
        << "kept in the preset, outside the slot set";
}

TEST(TimelineTest, ElementsBeyondTheLimitAreDropped)
{
    Timeline timeline;
    // The elements only touch and never overlap, though adding does not depend on that here; what
    // counts is their number.
    for (quint32 i = 0; i < Timeline::maxElements; ++i) {
        auto element = fragment(qint32(i) * 10, qint32(i) * 10 + 10);
        ASSERT_TRUE(timeline.addElement(element));
    }
    auto extra = fragment(0, 10);
    // A refusal is reported by the result and not by an exception, and the pointer is left filled,
    // so the caller still has to deal with the element.
    EXPECT_FALSE(timeline.addElement(extra));
    EXPECT_TRUE(extra) << "the caller keeps a refused element";
}

// Rows are numbered from 0, so the last one that succeeds is 1023. The next call answers -1 and
// leaves the list as it was.
TEST(TimelineTest, AppendRowStopsAt1024Rows)
{
    Timeline timeline;
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(timeline.appendRow(), i);
    EXPECT_EQ(timeline.appendRow(), -1);
    EXPECT_EQ(timeline.rows().size(), 1024u);
}
