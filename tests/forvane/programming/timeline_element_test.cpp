/*
 * Checks timeline elements: the rows they drive, five placement values, a composition number and a
 * preset whose payload depends on its type. Many tests write an element body field by field as an
 * older format laid it out, read it back at that version and compare the converted result. Others
 * cover merging elements into a template, applying it, and finding which elements need frames
 * rendered ahead and from which source. Lookups through controllers, groups and spaces run against
 * a temporary database. The last tests cover the preset type table and the tile mapping of pixel
 * positions.
 */
#include "forvane/programming/colour_effect_params.h"
#include "forvane/programming/preset_params.h"
#include "forvane/programming/timeline_element.h"

#include "forvane/group/group.h"
#include "forvane/output/controller.h"
#include "forvane/project/space.h"
#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"
#include "preset_test_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;
using PresetTestValues::filledPayload;
using PresetTestValues::fullColour;

constexpr quint16 currentVersion = OrvelloTest::currentFormatVersion;

// The key packs the number above the kind: number 40 with kind 0x13 gives 0x280013.
FixOrGroupKey row(quint8 kind, quint16 number)
{
    return FixOrGroupKey::make(kind, number);
}

// An element body as a given format wrote it, read back at that format.
TimelineEl readElementAt(quint16 version, const std::function<void(OutStream &)> &fields)
{
    // The same version goes to the writer and the reader, so helpers that depend on the format
    // stay in step with the fields under test.
    const QByteArray body = OrvelloTest::writeStreamBody(
        StreamForm::Binary, [&](OutStream &out) { out.writeFramed(TypeCode::TimelineEl, [&] { fields(out); }); },
        version);
    auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, version);
    TimelineEl element;
    in->readRecord(element);
    // A field the reader skips leaves bytes behind and fails here, even if the compared values
    // happen to match. An unknown count becomes -1 and fails too.
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    // Colours of old formats travel to the payload through a context value of the stream. It must
    // be gone after the element, or the next record read from the stream could pick it up.
    EXPECT_FALSE(in->contextValue(PresetStream::oldColoursContext).isValid());
    return element;
}

void writeRows(OutStream &out, const std::set<FixOrGroupKey> &rows)
{
    out.writeSequence(TypeCode::Set, rows);
}

// The five numbers differ by default, so swapped fields show up. value3 can be chosen because old
// formats convert it on reading.
void writeValues(OutStream &out, qint32 value3 = 0)
{
    out.writeInt32(1).writeInt32(2).writeInt32(value3).writeInt32(4).writeInt32(5);
}

// The call names its namespace because the plain name would find this wrapper first.
void writeColourList(OutStream &out, const ColourList &colours)
{
    Forvane::writeColourList(out, colours);
}

// Builds an element whose own fields all differ from the defaults. value3 holds two 16-bit halves,
// 0x0012 and 0x002D, which the merge and apply tests take apart.
TimelineEl fullElement(qint32 type)
{
    TimelineEl element;
    element.linkedRows = {row(FixOrGroupKey::Group, 9), row(FixOrGroupKey::PixelMatrix, 300)};
    element.value1 = -7;
    element.value2 = 8;
    element.value3 = 0x0012002D;
    element.value4 = 3;
    element.value5 = 0;
    element.composition = 42;
    element.setPresetType(type);
    // Has to follow setPresetType, since a change of type resets this number to -1.
    element.params.setAuxNumber(11);
    // Types without a registered payload, such as -1 and 999, give null here.
    if (PresetPayload *payload = element.params.payload())
        *payload = filledPayload(payload->descriptor());
    return element;
}

TEST(TimelineElTest, Defaults)
{
    const TimelineEl element;
    EXPECT_TRUE(element.linkedRows.empty());
    EXPECT_EQ(element.value1, 0);
    EXPECT_EQ(element.value2, 0);
    EXPECT_EQ(element.value3, 0);
    EXPECT_EQ(element.value4, 1);
    EXPECT_EQ(element.value5, 1);
    // -1 stands for no composition, and a merge uses the same value when two compositions differ.
    EXPECT_EQ(element.composition, -1);
    EXPECT_EQ(element.presetType(), -1);
    EXPECT_EQ(element.params.getAuxNumber(), -1);
    // Equality is reflexive, presets without payload included.
    EXPECT_TRUE(element == TimelineEl());
}

TEST(TimelineElTest, RoundTripOfEveryColourEffectWithEveryFieldSet)
{
    // Walks the registrations rather than a fixed list, so a newly registered effect is covered
    // without a change here.
    for (const PresetTypeRegistration &entry : colourEffectRegistrations()) {
        SCOPED_TRACE(entry.type);
        const TimelineEl element = fullElement(entry.type);
        ASSERT_TRUE(element.params.payload());
        // If filling had left the payload at its defaults, a lost field would come back looking
        // right, so the round trip would prove little.
        EXPECT_FALSE(*element.params.payload() == PresetPayload(*entry.descriptor));
        const auto copy = OrvelloTest::expectRoundTrip(StreamForm::Binary, element);
        OrvelloTest::expectRoundTrip(StreamForm::Text, element);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->params.getAuxNumber(), 11);
        // The byte array and its constructor are a second way to store an element, apart from the
        // stream round trips above.
        EXPECT_TRUE(TimelineEl(element.toByteArray()) == element);
    }
}

TEST(TimelineElTest, PresetsWithoutPayloadRoundTrip)
{
    for (const qint32 type : {-1, 999}) {
        SCOPED_TRACE(type);
        const TimelineEl element = fullElement(type);
        EXPECT_FALSE(element.params.payload());
        OrvelloTest::expectRoundTrip(StreamForm::Binary, element);
        const TimelineEl copy(element.toByteArray());
        // An unknown type number such as 999 is kept as it is and not replaced by -1.
        EXPECT_EQ(copy.presetType(), type);
        EXPECT_TRUE(copy == element);
    }
}

TEST(TimelineElTest, ByteFormHasNoHeader)
{
    TimelineEl element;
    element.setPresetType(-1);
    // Only the element's fields, as a stream body without header holds them.
    const QByteArray bytes = element.toByteArray();
    // write() puts out the bare fields, without the type tag and frame that a record in a stream
    // has.
    EXPECT_EQ(bytes, OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { element.write(out); }));
    // Three missing bytes must raise an exception; a partly filled element would be taken for a
    // valid one.
    EXPECT_THROW(TimelineEl(bytes.left(bytes.size() - 3)), std::exception);
}

TEST(TimelineElTest, SetTypeKeepsOrResetsThePayload)
{
    TimelineEl element = fullElement(3);
    // Setting the type it already has is no reset: the auxiliary number 11 and the filled payload
    // stay.
    element.setPresetType(3);
    EXPECT_EQ(element.params.getAuxNumber(), 11);
    EXPECT_EQ(element.params.payload()->number("valueA"), 304u);
    // A real change drops both: the number returns to -1 and the payload starts from the defaults
    // of the new type.
    element.setPresetType(4);
    EXPECT_EQ(element.params.getAuxNumber(), -1);
    EXPECT_TRUE(*element.params.payload() == PresetPayload(ColourEffects::strobe()));
    // Type 0 set in code has no payload, while a stored type 0 is read as type 11, which has one.
    element.setPresetType(0);
    EXPECT_FALSE(element.params.payload());
}

TEST(TimelineElTest, OldRowKeys)
{
    // Counted from the lowest byte as 0, byte 3 holds 0x12, the high part, and byte 4 holds 0x34.
    // Keys made today keep the number in bytes 2 and 3 with the low part first, so the old key
    // cannot be used unchanged.
    const quint64 oldDali = 0x0000'0034'1200'0007ull; // number 0x1234 in bytes 3 and 4
    const FixOrGroupKey allAudio = row(FixOrGroupKey::ControllerAudioOutput, 0xFFFF);
    // The conditions follow the stored order: the type moves from the front to behind the
    // composition at 100, and the colour list moves with it and ends after 350. A wrong condition
    // would shift the later fields and leave bytes over or run short.
    auto readRows = [&](quint16 version) {
        return readElementAt(version,
                             [&](OutStream &out) {
                                 if (version <= 99)
                                     out.writeUInt32(quint32(-1));
                                 writeRows(out, {FixOrGroupKey(oldDali), allAudio});
                                 writeValues(out);
                                 if (version <= 99)
                                     writeColourList(out, {});
                                 if (version >= 62)
                                     out.writeInt32(5);
                                 if (version >= 100)
                                     out.writeUInt32(quint32(-1));
                                 if (version >= 100 && version <= 350)
                                     writeColourList(out, {});
                             })
            .linkedRows;
    };
    // At 36 both conversions apply: the DALI key is repacked, and the audio output 0xFFFF becomes
    // number 40.
    const std::set<FixOrGroupKey> at36 = readRows(36);
    EXPECT_EQ(at36, (std::set<FixOrGroupKey>{row(FixOrGroupKey::DaliFixture, 0x1234),
                                             row(FixOrGroupKey::ControllerAudioOutput, 40)}));
    EXPECT_EQ(FixOrGroupKey::make(FixOrGroupKey::ControllerAudioOutput, 40).value, 0x280013u);
    // From 37 on the DALI key is taken as stored, although the audio conversion still runs.
    const std::set<FixOrGroupKey> at37 = readRows(37);
    EXPECT_TRUE(at37.contains(FixOrGroupKey(oldDali)));
    EXPECT_TRUE(at37.contains(row(FixOrGroupKey::ControllerAudioOutput, 40)));
    // 198 and 199 are the two sides of the audio limit: 0xFFFF becomes 40 at the first and stays
    // 0xFFFF at the second.
    const std::set<FixOrGroupKey> at198 = readRows(198);
    EXPECT_TRUE(at198.contains(row(FixOrGroupKey::ControllerAudioOutput, 40)));
    const std::set<FixOrGroupKey> at199 = readRows(199);
    EXPECT_TRUE(at199.contains(allAudio));
    EXPECT_FALSE(at199.contains(row(FixOrGroupKey::ControllerAudioOutput, 40)));
}

TEST(TimelineElTest, OldAnglesAndComposition)
{
    struct Case
    {
        quint16 version;
        qint32 stored;
        qint32 expected;
    };
    // At 438 the low half of value3 is an angle a that becomes (450 - a) % 360, while the high
    // half is kept. 90 gives 360 % 360 = 0, and 0 gives 90. In C++ the remainder keeps its sign,
    // so 500 gives -50, stored as 0xFFCE; the cast through quint16 keeps that sign out of the high
    // half. At 439 nothing is converted.
    const Case cases[] = {
        {438, 90, 0},
        {438, 0, 90},
        {438, 0x7FFF005A, 0x7FFF0000},
        {438, 400, qint32(quint16(qint16((450 - 400) % 360)))},
        {438, 500, qint32(quint16(qint16((450 - 500) % 360)))}, // -50 stored as 16 bits
        {439, 90, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.stored);
        const TimelineEl element = readElementAt(c.version, [&](OutStream &out) {
            writeRows(out, {});
            writeValues(out, c.stored);
            out.writeInt32(77);
            // Type -1 has no payload, so the element ends with the 16-bit auxiliary number,
            // present from 352 on.
            out.writeUInt32(quint32(-1)).writeInt16(-1);
        });
        EXPECT_EQ(element.value3, c.expected);
        EXPECT_EQ(element.composition, 77);
        // value5 is written after value3, so it confirms that converting the angle did not upset
        // the fields behind it.
        EXPECT_EQ(element.value5, 5);
    }

    // Below 100 the type and a colour list sit in the element; the
    // composition came at 62.
    for (const quint16 version : {61, 62}) {
        SCOPED_TRACE(version);
        const TimelineEl element = readElementAt(version, [&](OutStream &out) {
            // In these formats the type comes ahead of the rows.
            out.writeUInt32(13);
            writeRows(out, {});
            writeValues(out);
            // Formats up to 102 stored a set flag in the mask byte.
            RGBData first = fullColour(1);
            RGBData second = fullColour(2);
            first.mask = second.mask = 1;
            writeColourList(out, {first, second});
            if (version >= 62)
                out.writeInt32(33);
        });
        EXPECT_EQ(element.composition, version >= 62 ? 33 : -1);
        ASSERT_EQ(element.presetType(), 13);
        // The comparison uses the mask fullColour sets, not the 1 that was written, so the old
        // flag must have been turned into that mask.
        EXPECT_EQ(element.params.payload()->colour("colourA"), fullColour(1));
        EXPECT_EQ(element.params.payload()->colour("colourB"), fullColour(2));
        // These formats hold no auxiliary number, so it stays at its default.
        EXPECT_EQ(element.params.getAuxNumber(), -1);
    }
}

TEST(TimelineElTest, PresetColourListAndAuxNumberByVersion)
{
    const RGBData listed = fullColour(3);
    const RGBData stored = fullColour(7);
    // 350: the list ahead of the payload, no aux number; 351: neither;
    // 352: the aux number.
    for (const quint16 version : {350, 351, 352}) {
        SCOPED_TRACE(version);
        // Up to 350 the colours come from the list and the payload bytes hold the two numbers
        // alone. From 351 on both colours are stored in the payload itself, ahead of the numbers.
        const TimelineEl element = readElementAt(version, [&](OutStream &out) {
            writeRows(out, {});
            writeValues(out);
            out.writeInt32(-1);
            out.writeUInt32(5);
            if (version == 350)
                writeColourList(out, {listed}); // one colour short: colourB stays default
            if (version >= 352)
                out.writeInt16(6);
            if (version > 350) {
                writeChannelColour(out, stored);
                writeChannelColour(out, stored);
            }
            out.writeInt32(-3).writeUInt32(4);
        });
        const PresetPayload &payload = *element.params.payload();
        EXPECT_EQ(element.params.getAuxNumber(), version >= 352 ? 6 : -1);
        EXPECT_EQ(payload.colour("colourA"), version == 350 ? listed : stored);
        EXPECT_EQ(payload.colour("colourB"), version == 350 ? defaultColour : stored);
        // These numbers follow the colours in each version, so they come out wrong if a colour was
        // read from the wrong place.
        EXPECT_EQ(payload.signedNumber("numberA"), -3);
        EXPECT_EQ(payload.number("numberB"), 4u);
    }
}

TEST(TimelineElTest, TypeZeroReadsAsColourWithoutPayloadBytes)
{
    const TimelineEl element = readElementAt(currentVersion, [&](OutStream &out) {
        writeRows(out, {});
        writeValues(out);
        out.writeInt32(-1);
        // The element ends after the type and the auxiliary number. A reader that looked for the
        // payload of type 11 would run past the end.
        out.writeUInt32(0).writeInt16(4);
    });
    // The stored 0 turns into 11 and its payload is filled with defaults, which the checks below
    // spell out.
    ASSERT_EQ(element.presetType(), 11);
    EXPECT_EQ(element.params.getAuxNumber(), 4);
    const PresetPayload &payload = *element.params.payload();
    EXPECT_EQ(payload.colour("colourA"), defaultColour);
    EXPECT_EQ(payload.timing(), (TimingValue{true, 1000}));
    EXPECT_EQ(payload.number("choiceA"), 0u);
    EXPECT_EQ(payload.number("valueA"), 128u);
    EXPECT_EQ(payload.number("valueB"), 128u);
    EXPECT_EQ(payload.number("numberA"), 0u);
    EXPECT_EQ(payload.number("flagA"), 0u);
    EXPECT_EQ(payload.number("valueC"), 1u);
    EXPECT_EQ(payload.number("valueD"), 1u);
}

TEST(TimelineElTest, MergeAndApplyOfPlacementValues)
{
    // Different types: no preset, the rest of the first element kept.
    TimelineEl merged = fullElement(203);
    // Types 203 and 11 share no payload, so no common preset can remain and the type becomes -1.
    merged.merge(fullElement(11));
    EXPECT_EQ(merged.presetType(), -1);
    EXPECT_EQ(merged.value1, -7);
    EXPECT_EQ(merged.linkedRows.size(), 2u);

    // Pixel presets merge value3 per half.
    TimelineEl a = fullElement(203);
    TimelineEl b = fullElement(203);
    // The high halves are both 0x0012 and stay. The low halves 0x002D and 0x002E differ, so that
    // half becomes 0xFFFF.
    b.value3 = 0x0012002E;
    b.linkedRows = {row(FixOrGroupKey::Space, 1)};
    b.composition = 43;
    TimelineEl tmpl = a;
    tmpl.merge(b);
    EXPECT_EQ(quint32(tmpl.value3), 0x0012FFFFu);
    EXPECT_EQ(tmpl.composition, -1);
    // Rows are united rather than marked as mixed: two from a and the Space row from b make three.
    EXPECT_EQ(tmpl.linkedRows.size(), 3u);
    EXPECT_EQ(tmpl.value1, -7);

    // Other types merge value3 whole.
    TimelineEl c = fullElement(11);
    TimelineEl d = fullElement(11);
    // The high halves agree here too, but for type 11 a single differing bit makes the whole value
    // -1.
    d.value3 = 0x0012002E;
    d.value4 = 9;
    c.merge(d);
    EXPECT_EQ(c.value3, -1);
    EXPECT_EQ(c.value4, -1);
    EXPECT_EQ(c.value5, 0);

    // Applying: mixed halves are skipped, the rows never applied.
    tmpl.value3 = qint32(0x0030FFFFu);
    // The template now holds 0x0030 in the high half and the mixed mark 0xFFFF in the low one.
    // Applied to 0x0012002D this gives 0x0030002D.
    tmpl.value1 = 99;
    TimelineEl target = a;
    target.apply(tmpl);
    EXPECT_EQ(quint32(target.value3), 0x0030002Du);
    EXPECT_EQ(target.value1, 99);
    // The composition of the template is -1 from the merge, so the target keeps 42.
    EXPECT_EQ(target.composition, 42);
    EXPECT_EQ(target.linkedRows, a.linkedRows);

    // A template of another type changes nothing; one of type -1 applies
    // its values but no preset.
    TimelineEl other = fullElement(11);
    other.value2 = 55;
    TimelineEl untouched = a;
    untouched.apply(other);
    EXPECT_TRUE(untouched == a);
    TimelineEl noType = fullElement(-1);
    // value2 is a real value and gets applied, while -1 in value4 means mixed and leaves the
    // target's 3 in place.
    noType.value2 = 56;
    noType.value4 = -1;
    TimelineEl typed = fullElement(11);
    const PresetParams before = typed.params;
    typed.apply(noType);
    EXPECT_EQ(typed.value2, 56);
    EXPECT_EQ(typed.value4, 3);
    EXPECT_TRUE(typed.params == before);
}

TEST(TimelineElTest, AuxNumberMergeAndApply)
{
    TimelineEl a = fullElement(4);
    TimelineEl b = fullElement(4);
    b.params.setAuxNumber(12);
    TimelineEl tmpl = a;
    tmpl.merge(b);
    // 11 and 12 differ, so the merge leaves -1, which is also the value of an element without such
    // a number.
    EXPECT_EQ(tmpl.params.getAuxNumber(), -1);
    tmpl.apply(b);
    TimelineEl target = b;
    target.apply(tmpl);
    EXPECT_EQ(target.params.getAuxNumber(), 12);
    tmpl.params.setAuxNumber(20);
    target.apply(tmpl);
    EXPECT_EQ(target.params.getAuxNumber(), 20);
}

TEST(TimelineElTest, FrameArrays)
{
    TimelineEl starfield;
    starfield.setPresetType(203);
    starfield.linkedRows = {row(FixOrGroupKey::PixelMatrix, 12)};
    // Whether frames are needed depends on type and rows together: type 203 needs them on a
    // PixelMatrix row but not on the Controller row below.
    EXPECT_TRUE(starfield.needsFrameArray());
    EXPECT_EQ(starfield.frameSource(), std::make_pair(8, 12));
    EXPECT_EQ(starfield.pixelMatrixOfRows(), 12);
    starfield.linkedRows = {row(FixOrGroupKey::Controller, 2)};
    EXPECT_FALSE(starfield.needsFrameArray());
    // Without a need for frames both halves of the source are -1, even though a row is linked.
    EXPECT_EQ(starfield.frameSource(), std::make_pair(-1, -1));
    starfield.linkedRows = {row(FixOrGroupKey::PixelMatrix, 12), row(FixOrGroupKey::PixelMatrix, 13)};
    // Two matrices leave no single answer, so the result is -1 and not the first of them.
    EXPECT_EQ(starfield.pixelMatrixOfRows(), -1);

    TimelineEl media;
    media.setPresetType(200);
    media.linkedRows = {row(FixOrGroupKey::Group, 4)};
    EXPECT_TRUE(media.needsFrameArray());
    media.linkedRows = {row(FixOrGroupKey::ControllerAudioOutput, 40)};
    EXPECT_FALSE(media.needsFrameArray());

    TimelineEl recording;
    recording.setPresetType(15);
    recording.linkedRows = {row(FixOrGroupKey::Controller, 1)};
    recording.params.payload()->setNumber("recording", 17);
    EXPECT_TRUE(recording.needsFrameArray());
    // A recording takes its source number from the payload and not from its rows: 17 is the
    // recording, while the linked controller is 1.
    EXPECT_EQ(recording.frameSource(), std::make_pair(55, 17));
    EXPECT_EQ(recording.recordingId(), 17);
    EXPECT_EQ(starfield.recordingId(), -1);

    TimelineEl colour = fullElement(11);
    EXPECT_FALSE(colour.needsFrameArray());

    // Frames of a recording do not depend on its timing.
    TimelineEl slower = recording;
    slower.params.payload()->timing().value = 5;
    EXPECT_FALSE(recording.framesDiffer(slower));
    // The range decides which frames are used, so unlike the timing it makes the rendered frames
    // differ.
    slower.params.payload()->setNumber("rangeEnd", 9);
    EXPECT_TRUE(recording.framesDiffer(slower));
    // Comparing with an element of another type also gives false, so this is no general test for
    // inequality.
    EXPECT_FALSE(recording.framesDiffer(colour));
    // Types that are not rendered ahead never differ.
    TimelineEl otherColour = colour;
    otherColour.params.payload()->setNumber("valueA", 1);
    EXPECT_FALSE(colour.framesDiffer(otherColour));
}

// GoogleTest builds a new fixture for each test, so records committed in one are not seen by the
// next.
class TimelineElDatabaseTest : public ::testing::Test
{
protected:
    static const Archive::ArraySchema *schema()
    {
        // The table is static because the caller gets a pointer to it. The entry with kSchemaEnd
        // closes it and has to stay last.
        static const Archive::ArraySchema table[] = {
            {0, Archive::kNeverStored, "misc", 4},  {Controller::arrayId, 0, "controller", 40},
            {Group::arrayId, 0, "group", 2048},     {Space::arrayId, 0, "space", 64},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return table;
    }

    // Becomes the default database, because the element methods under test take no database
    // argument and have to find the records by themselves.
    OrvelloTest::ScopedDatabase m_database{OrvelloTest::projectDatabaseFormat("elements", currentVersion), schema(),
                                           Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become};
};

TEST_F(TimelineElDatabaseTest, DrivesPixelContainer)
{
    Controller withContainer;
    withContainer.setKind(4);
    Controller without;
    without.setKind(3);
    m_database.commit(Controller::arrayId, withContainer, 1);
    m_database.commit(Controller::arrayId, without, 2);

    TimelineEl element;
    // Controller 2 has kind 3 and controller 7 was not committed. Neither counts, and the missing
    // record must not cause an error.
    element.linkedRows = {row(FixOrGroupKey::Controller, 2), row(FixOrGroupKey::Controller, 7)};
    EXPECT_FALSE(element.drivesPixelContainer());
    // One controller of kind 4 among the rows is enough.
    element.linkedRows.insert(row(FixOrGroupKey::Controller, 1));
    EXPECT_TRUE(element.drivesPixelContainer());
    // A ContentTarget row counts without any controller linked.
    element.linkedRows = {row(FixOrGroupKey::ContentTarget, 0)};
    EXPECT_TRUE(element.drivesPixelContainer());
}

TEST_F(TimelineElDatabaseTest, GroupAndSpaceRowsNameTheirPixelMatrix)
{
    Group matrixGroup;
    matrixGroup.setPairFirst(6);
    Group plainGroup;
    m_database.commit(Group::arrayId, matrixGroup, 4);
    m_database.commit(Group::arrayId, plainGroup, 5);
    Space space;
    space.reference = 9;
    m_database.commit(Space::arrayId, space, 2);

    struct Case
    {
        FixOrGroupKey row;
        qint32 matrix;
    };
    // Group 4 and space 2 lead to the matrix set in their records. Group 5 has none set, and group
    // 8 and space 3 do not exist; both cases give -1. A PixelMatrix row names itself, so its
    // number is returned without a record.
    const Case cases[] = {
        {row(FixOrGroupKey::Group, 4), 6},    {row(FixOrGroupKey::Group, 5), -1},
        {row(FixOrGroupKey::Group, 8), -1},   {row(FixOrGroupKey::Space, 2), 9},
        {row(FixOrGroupKey::Space, 3), -1},   {row(FixOrGroupKey::PixelMatrix, 7), 7},
        {row(FixOrGroupKey::Fixture, 4), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.kind());
        for (const qint32 type : {203, 200}) {
            TimelineEl element;
            element.setPresetType(type);
            element.linkedRows = {c.row};
            EXPECT_EQ(element.pixelMatrixOfRows(), c.matrix);
            // The first half stays 8 even when no matrix is found, so a caller has to check the
            // second half as well as the pair of two -1.
            EXPECT_EQ(element.frameSource(), std::make_pair(8, c.matrix));
        }
    }
}

TEST(PresetTypeTest, NamesCategoriesAndCapabilities)
{
    EXPECT_EQ(presetTypeName(10), "Hue Fade");
    EXPECT_EQ(presetTypeName(303), "Set Colour Temperature");
    EXPECT_EQ(presetTypeName(0), "");
    EXPECT_EQ(presetTypeName(16), "");
    // Type 0 has no name but still belongs to a category, so the name cannot tell whether a type
    // is grouped.
    EXPECT_EQ(presetCategory(0), PresetCategory::Static);
    EXPECT_EQ(presetCategory(15), PresetCategory::Static);
    EXPECT_EQ(presetCategory(100), PresetCategory::Scene);
    EXPECT_EQ(presetCategory(200), PresetCategory::Media);
    EXPECT_EQ(presetCategory(206), PresetCategory::Custom);
    EXPECT_EQ(presetCategory(219), PresetCategory::TwoD);
    EXPECT_EQ(presetCategory(220), PresetCategory::Other);
    EXPECT_EQ(presetCategory(301), PresetCategory::Dali);
    // An element without a preset has type -1, which wraps to the largest quint32 here and must
    // not fall into a numbered range.
    EXPECT_EQ(presetCategory(quint32(-1)), PresetCategory::Other);
    EXPECT_TRUE(isPixelPresetType(200));
    EXPECT_FALSE(isPixelPresetType(220));

    // The registrations as the type table lists them.
    const std::map<qint32, std::vector<int>> expected = {
        {0, {0, 1, 4}}, {1, {0}},        {2, {0, 1, 4}}, {3, {0, 1, 4}}, {4, {0, 1, 4}},  {5, {0, 1, 4}},
        {6, {0, 4}},    {7, {0}},        {8, {0, 1, 4}}, {9, {0, 1}},    {10, {0, 1, 4}}, {11, {0, 1, 4}},
        {12, {0}},      {13, {0, 1, 4}}, {14, {0}},      {15, {0, 1}},
    };
    const TimelineElSupport &support = TimelineElSupport::get();
    for (const auto &[type, bits] : expected) {
        SCOPED_TRACE(type);
        std::vector<int> got;
        // The vector is indexed by capability number. Its set positions are gathered into a list,
        // so a mismatch prints the numbers themselves.
        const std::vector<bool> set = support.capabilitiesOf(type);
        for (std::size_t bit = 0; bit < set.size(); ++bit) {
            if (set[bit])
                got.push_back(int(bit));
        }
        EXPECT_EQ(got, bits);
        for (const int bit : bits) {
            EXPECT_TRUE(support.hasCapability(type, bit));
            // The same fact is read in three ways, by type, by pair and by capability, and the
            // three must agree.
            EXPECT_TRUE(support.typesWith(bit)[std::size_t(type)]);
        }
    }
    // An unregistered type yields an empty vector, so callers have to check the size before they
    // index it.
    EXPECT_TRUE(support.capabilitiesOf(999).empty());
    EXPECT_FALSE(support.hasCapability(999, 0));
}

TEST(TileMappingTest, MapsAndMerges)
{
    TileMapping mapping;
    mapping.width = 4;
    mapping.mirrorX = true;
    std::vector<quint32> xs;
    // Every second tile runs backwards. With width 4, x = 5 is position 1 of tile 1 and maps to 3
    // - 1 = 2.
    for (quint32 x = 0; x < 8; ++x)
        xs.push_back(mapping.mapPoint(x, 5).first);
    EXPECT_EQ(xs, (std::vector<quint32>{0, 1, 2, 3, 3, 2, 1, 0}));
    // No height is set, so y passes through unchanged; mirroring x has no effect on it.
    EXPECT_EQ(mapping.mapPoint(1, 5).second, 5u);
    mapping.mirrorX = false;
    mapping.offsetX = 2;
    // The offset is added before wrapping: (3 + 2) % 4 = 1.
    EXPECT_EQ(mapping.mapPoint(3, 0).first, 1u);
    // The offset counts for the cell as well: 7 + 2 = 9 and 9 / 4 = 2, where 7 alone would lie in
    // cell 1.
    EXPECT_EQ(mapping.mapPointToCell(7, 3), std::make_pair(2u, 3u));
    // The set width 4 replaces the 10 passed in, while the unset height falls back to the given
    // 20.
    EXPECT_EQ(mapping.resolveSize({10, 20}), std::make_pair(4u, 20u));
    EXPECT_EQ(OrvelloTest::roundTripValue(StreamForm::Binary, mapping), mapping);

    TileMapping other = mapping;
    other.width = 5;
    other.mirrorY = true;
    TileMapping tmpl = mapping;
    tmpl.merge(other);
    // Widths 4 and 5 differ, so the template holds the mixed value 0xFFFFFFFF.
    EXPECT_EQ(tmpl.width, 0xFFFFFFFFu);
    // A flag has no third value for mixed, so flags that differ merge to false.
    EXPECT_FALSE(tmpl.mirrorY);
    EXPECT_EQ(tmpl.offsetX, 2u);
    tmpl.offsetY = 6;
    other.apply(tmpl);
    // The mixed width is skipped and other keeps its own 5, while the offset of 6 set in the
    // template is taken over.
    EXPECT_EQ(other.width, 5u);
    EXPECT_TRUE(other.mirrorY); // a false flag never clears one
    EXPECT_EQ(other.offsetY, 6u);
}

} // namespace
