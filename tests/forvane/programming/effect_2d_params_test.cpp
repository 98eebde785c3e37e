/*
 * Checks the parameter payloads of the 2D effects: their defaults and capabilities, merging,
 * applying and comparing them, and above all reading them from older formats. Most version tests
 * write the fields by hand in the layout of a given format, pass any colours that format kept in a
 * separate list, and compare what the reader makes of them. Format numbers are mostly chosen on
 * both sides of a layout change. Fixed byte sequences at the end pin the newest layout of several
 * effects, which round trips alone could not do.
 */
#include "forvane/programming/effect_2d_params.h"
#include "forvane/programming/preset_params.h"
#include "forvane/programming/timeline_element.h"

#include "orvello_test/record_streams.h"
#include "preset_test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;
using PresetTestValues::changed;
using PresetTestValues::checkMergeAndApply;
using PresetTestValues::contourWith;
using PresetTestValues::filledPayload;
using PresetTestValues::fullColour;
using PresetTestValues::gradientWith;
using PresetTestValues::readPayloadAt;
using PresetTestValues::readPresetAt;

void writeTiming(OutStream &out, bool flag, quint32 value)
{
    out.writeBool(flag).writeUInt32(value);
}

// The payload's fields written at a format whose layout is the newest one.
std::function<void(OutStream &)> fieldsOf(const PresetPayload &payload)
{
    // The payload is captured by reference, so it must outlive the returned function. Callers pass
    // a named local and use the function within the same scope; a temporary would leave it
    // dangling.
    return [&payload](OutStream &out) { payload.write(out); };
}

TEST(Effect2DParamsTest, RoundTripOfEveryTypeWithEveryFieldSet)
{
    PresetTestValues::expectEveryTypeRoundTrips(effect2DRegistrations());
}

TEST(Effect2DParamsTest, DefaultsAndCapabilities)
{
    const PresetPayload bokeh(Effects2D::bokeh());
    EXPECT_FALSE(bokeh.gradient("gradient").hasPoints());
    EXPECT_EQ(bokeh.colour("colourA"), blackColour);
    EXPECT_EQ(bokeh.timing(), (TimingValue{false, 1}));
    EXPECT_EQ(bokeh.number("valueA"), 20u);
    EXPECT_EQ(bokeh.number("valueB"), 20u);
    EXPECT_EQ(bokeh.number("valueC"), 20u);
    EXPECT_EQ(bokeh.number("valueD"), 40u);
    EXPECT_EQ(bokeh.number("valueE"), 0u);

    // Every other type: default colours, a cleared contour, zeros.
    const PresetPayload burst(Effects2D::burst());
    EXPECT_EQ(burst.colour("colourA"), defaultColour);
    EXPECT_EQ(burst.colour("colourB"), defaultColour);
    EXPECT_TRUE(burst.contour() == ContourParameters());
    EXPECT_EQ(burst.timing(), (TimingValue{false, 0}));
    EXPECT_EQ(burst.number("choiceA"), 0u);
    EXPECT_EQ(PresetPayload(Effects2D::perlinNoise()).floatValue("levelC"), 0.0f);

    // Expected capability bits by type number, in ascending order, because the loop below collects
    // them that way and compares the lists as they are.
    const std::map<qint32, std::vector<int>> expected = {
        {201, {1, 4}}, {202, {1, 4}}, {203, {1, 4}}, {204, {1, 4}}, {207, {1, 4}},
        {209, {1, 4}}, {211, {1, 4}}, {212, {4}},    {213, {1, 4}}, {214, {1, 4}},
        {215, {1}},    {216, {1}},    {217, {1}},    {218, {1, 4}}, {219, {1, 4}},
    };
    // Without the size check, a newly registered type that is missing from the table would go
    // untested.
    ASSERT_EQ(effect2DRegistrations().size(), expected.size());
    const TimelineElSupport &support = TimelineElSupport::get();
    for (const auto &[type, bits] : expected) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(payloadDescriptor(type));
        std::vector<int> got;
        const std::vector<bool> set = support.capabilitiesOf(type);
        for (std::size_t bit = 0; bit < set.size(); ++bit) {
            if (set[bit])
                got.push_back(int(bit));
        }
        EXPECT_EQ(got, bits);
    }
    // The two effects share their field layout in the tests below, but each must have its own
    // descriptor object.
    EXPECT_NE(&Effects2D::fireflies(), &Effects2D::nebula());
}

TEST(Effect2DParamsTest, MergeThenApplyOfEveryField)
{
    for (const PresetTypeRegistration &entry : effect2DRegistrations())
        checkMergeAndApply(*entry.descriptor);
}

TEST(Effect2DParamsTest, DiffersOverEveryFieldWhereTheTypeAsks)
{
    // Types whose descriptor asks for comparison. For the others, differs returns false even when
    // a field has changed, so a false result there does not mean the parameters are equal.
    const std::set<qint32> withDiffers = {203, 207, 211, 212, 213, 215, 216, 217, 219};
    for (const PresetTypeRegistration &entry : effect2DRegistrations()) {
        SCOPED_TRACE(entry.type);
        const bool asks = withDiffers.count(entry.type) > 0;
        EXPECT_EQ(entry.descriptor->hasDiffers, asks);
        PresetParams a;
        // The type is set first and the payload is then filled through the pointer the parameters
        // hand out.
        a.setType(entry.type);
        *a.payload() = filledPayload(*entry.descriptor);
        EXPECT_FALSE(a.differs(PresetParams(a)));
        for (std::size_t i = 0; i < entry.descriptor->fields.size(); ++i) {
            SCOPED_TRACE(entry.descriptor->fields[i].name);
            // Starting from a fresh copy for each field keeps the field named in the trace as the
            // sole difference, so a field left out of the comparison shows up by name.
            PresetParams b = a;
            b.payload()->value(int(i)) = changed(entry.descriptor->fields[i], a.payload()->value(int(i)));
            EXPECT_EQ(a.differs(b), asks);
        }
    }
}

TEST(Effect2DParamsTest, StarfieldByVersion)
{
    // The alpha levels of old colours carried flagA and levelA.
    const RGBData oldA(1, 2, 3, 100, 4, RGBData::RedSet | RGBData::GreenSet | RGBData::BlueSet);
    // Alpha 51 of 255 is the 0.2 expected for levelA, and the first colour's alpha of 100 lies
    // below 128 and gives flagA 1. The first colour's mask lacks AlphaSet, so the conversion must
    // go by the alpha value and not by the mask.
    const RGBData oldB(5, 6, 7, 51, 8, RGBData::AllSet);
    struct Case
    {
        quint16 version;
        quint32 valueC, flagA;
        float levelA;
        bool derived;
    };
    // Format 85 has no valueC and reads as 12345. Up to 89, flagA and levelA come from the
    // colours. From 90 they are stored, here as 0 and 0.75, unlike the derived 1 and 0.2, so using
    // the wrong source would show.
    const Case cases[] = {
        {85, 12345, 1, 0.2f, true}, {86, 13, 1, 0.2f, true},    {89, 13, 1, 0.2f, true},
        {90, 13, 0, 0.75f, false},  {350, 13, 0, 0.75f, false}, {351, 13, 0, 0.75f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const bool coloursAhead = c.version <= PresetStream::oldColourListUntil;
        const PresetPayload starfield = readPayloadAt(
            c.version, Effects2D::starfield(),
            [&](OutStream &out) {
                // The inner call runs first and hands back the stream, so the first colour is
                // written before the second. Formats that keep the colours in the list ahead have
                // none at this place.
                if (!coloursAhead)
                    writeChannelColour(writeChannelColour(out, oldA), oldB);
                out.writeUInt16(11).writeUInt16(12);
                if (c.version >= 86)
                    out.writeUInt16(13);
                if (c.version >= 90)
                    out.writeUInt8(0).writeFloat(0.75f);
            },
            coloursAhead ? ColourList{oldA, oldB} : ColourList());
        EXPECT_EQ(starfield.number("valueA"), 11u);
        EXPECT_EQ(starfield.number("valueB"), 12u);
        EXPECT_EQ(starfield.number("valueC"), c.valueC);
        EXPECT_EQ(starfield.number("flagA"), c.flagA);
        EXPECT_EQ(starfield.floatValue("levelA"), c.levelA);
        RGBData expectedA = oldA;
        RGBData expectedB = oldB;
        // Once the alphas have been turned into the two fields, both colours become fully opaque;
        // otherwise the old meaning would also act as transparency. The first colour's mask gains
        // AlphaSet, which the second already had.
        if (c.derived) {
            expectedA.alpha = expectedB.alpha = 255;
            expectedA.mask |= RGBData::AlphaSet;
        }
        EXPECT_EQ(starfield.colour("colourA"), expectedA);
        EXPECT_EQ(starfield.colour("colourB"), expectedB);
    }

    // flagA marks a first colour of alpha below 128.
    for (const auto &[alpha, flagA] : {std::pair{127, 1u}, {128, 0u}, {0, 1u}, {255, 0u}}) {
        SCOPED_TRACE(alpha);
        // Format 89 is the last that derives the flag, and 127 and 128 sit on either side of the
        // limit.
        RGBData first = oldA;
        first.alpha = quint8(alpha);
        const PresetPayload starfield =
            readPayloadAt(89, Effects2D::starfield(),
                          [](OutStream &out) { out.writeUInt16(1).writeUInt16(2).writeUInt16(3); }, {first, oldB});
        EXPECT_EQ(starfield.number("flagA"), flagA);
    }
}

// The fields of "Fireflies", "Nebula" and "Bubbles" from timing to the end,
// numberA as a format of 89 or later stores it.
void writeSwarmRest(OutStream &out, quint16 version, float levelB)
{
    writeTiming(out, true, 77);
    out.writeUInt16(3).writeFloat(1.25f).writeFloat(levelB);
    // Older formats have no numberA at this place and the reader computes it from levelB. Writing
    // it regardless would shift the two fields that follow.
    if (version >= 89)
        out.writeUInt32(555);
    out.writeUInt8(1).writeUInt16(9);
}

TEST(Effect2DParamsTest, SwarmNumbersByVersion)
{
    // Three different colours, so that a reader picking the wrong list entry is caught.
    const ColourList old = {fullColour(0), fullColour(1), fullColour(2)};
    struct Case
    {
        quint16 version;
        float levelB;
        quint32 numberA;
    };
    // At 88, numberA is 3525 divided by levelB and cut to a whole number: 3525 / 2 = 1762.5 gives
    // 1762, and 3525 / 3525 gives 1. A level of 0 gives 0 instead of a division by zero. From 89
    // the stored 555 is used whatever the level is. levelB itself is kept in both cases.
    const Case cases[] = {{88, 2.0f, 1762}, {88, 3525.0f, 1}, {88, 0.0f, 0}, {89, 2.0f, 555}, {351, 2.0f, 555}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.levelB);
        const bool coloursAhead = c.version <= PresetStream::oldColourListUntil;
        const PresetPayload bubbles = readPayloadAt(
            c.version, Effects2D::bubbles(),
            [&](OutStream &out) {
                if (!coloursAhead)
                    writeChannelColour(out, fullColour(7));
                writeSwarmRest(out, c.version, c.levelB);
            },
            coloursAhead ? old : ColourList());
        EXPECT_EQ(bubbles.colour("colourA"), coloursAhead ? fullColour(0) : fullColour(7));
        EXPECT_EQ(bubbles.timing(), (TimingValue{true, 77}));
        EXPECT_EQ(bubbles.floatValue("levelA"), 1.25f);
        EXPECT_EQ(bubbles.floatValue("levelB"), c.levelB);
        EXPECT_EQ(bubbles.number("numberA"), c.numberA);
        EXPECT_EQ(bubbles.number("flagA"), 1u);
        EXPECT_EQ(bubbles.number("valueB"), 9u);

        // Fireflies and Nebula take their colours from entries 1, 2 and 0.
        for (const PayloadDescriptor *descriptor : {&Effects2D::fireflies(), &Effects2D::nebula()}) {
            SCOPED_TRACE(descriptor->structName);
            const PresetPayload swarm = readPayloadAt(
                c.version, *descriptor,
                [&](OutStream &out) {
                    if (!coloursAhead) {
                        // In the newer layout the three colours stand in the payload in field
                        // order, as 4, 5 and 6. The old list needs the reordering checked below,
                        // so the two paths cannot share one mapping.
                        for (int i = 4; i < 7; ++i)
                            writeChannelColour(out, fullColour(i));
                    }
                    writeSwarmRest(out, c.version, c.levelB);
                },
                coloursAhead ? old : ColourList());
            EXPECT_EQ(swarm.colour("colourA"), coloursAhead ? fullColour(1) : fullColour(4));
            EXPECT_EQ(swarm.colour("colourB"), coloursAhead ? fullColour(2) : fullColour(5));
            EXPECT_EQ(swarm.colour("colourC"), coloursAhead ? fullColour(0) : fullColour(6));
            EXPECT_EQ(swarm.number("numberA"), c.numberA);
        }
    }
}

TEST(Effect2DParamsTest, NumbersFromOldLevels)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The number is 3525 divided by the level, without its fraction: 0.5 gives 7050, and 7050
    // gives 0.5 and so 0. Zero, negative, infinite and NaN levels give 0. So does 1e-7, whose
    // quotient of about 35 billion does not fit 32 bits; converting such a float directly to an
    // integer is undefined in C++.
    const std::pair<float, quint32> cases[] = {
        {2.0f, 1762}, {3525.0f, 1}, {7050.0f, 0},  {0.5f, 7050}, {0.0f, 0},      {-0.0f, 0},
        {-2.0f, 0},   {nan, 0},     {infinity, 0}, {1e-7f, 0},   {-infinity, 0},
    };
    for (const auto &[level, number] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Effects2D::numberFromOldLevel(level), number);
    }
}

struct PerlinCase
{
    quint16 version;
    // The number written and the number expected are kept apart because old formats limit it on
    // reading. byteA serves as both: it is written from format 379 on and expected to be 0 before
    // that.
    quint16 storedValueB;
    quint32 valueB;
    quint32 byteA;
};

void writePerlinAt(OutStream &out, const PerlinCase &c)
{
    out.writeRecord(gradientWith(10, fullColour(3)));
    writeTiming(out, true, 21);
    out.writeUInt16(22);
    // Up to 355 the three levels are 16-bit integers, and valueB stands between the second and the
    // third. Later formats store floats and put valueB after all three. Reading one layout as the
    // other would swap valueB with levelC, so the numbers written here all differ.
    if (c.version <= 355) {
        out.writeUInt16(31).writeUInt16(32).writeUInt16(c.storedValueB).writeUInt16(33);
    } else {
        out.writeFloat(31.5f).writeFloat(32.5f).writeFloat(33.5f).writeUInt16(c.storedValueB);
        if (c.version >= 379)
            out.writeUInt8(c.byteA);
    }
    // The last field follows every part that varies, so reading 44 back shows that the reader
    // consumed the right number of bytes.
    out.writeUInt16(44);
}

TEST(Effect2DParamsTest, PerlinNoiseByVersion)
{
    // Formats up to 83 limit valueB to 8, so 12 becomes 8 while 8 and 7 stay. From 84 the 12 is
    // kept. The pairs 355 and 356, and 378 and 379, sit on either side of the two layout changes.
    const PerlinCase cases[] = {
        {60, 12, 8, 0},   {83, 12, 8, 0},   {83, 8, 8, 0},    {83, 7, 7, 0},    {84, 12, 12, 0},
        {355, 12, 12, 0}, {356, 12, 12, 0}, {378, 12, 12, 0}, {379, 12, 12, 6}, {780, 12, 12, 6},
    };
    for (const PerlinCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.storedValueB);
        const PresetPayload perlin =
            readPayloadAt(c.version, Effects2D::perlinNoise(), [&](OutStream &out) { writePerlinAt(out, c); });
        // Colours up to 102 stored their mask as a bool, and 0x1F is not 1.
        RGBData pointColour = fullColour(3);
        if (c.version <= 102)
            pointColour.mask = 0;
        const ColourGradient::PointMap &points = perlin.gradient("gradient").getPoints();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points.begin()->first, 10);
        EXPECT_EQ(points.begin()->second.colour, pointColour);
        EXPECT_EQ(perlin.timing(), (TimingValue{true, 21}));
        EXPECT_EQ(perlin.number("valueA"), 22u);
        const bool old = c.version <= 355;
        EXPECT_EQ(perlin.floatValue("levelA"), old ? 31.0f : 31.5f);
        EXPECT_EQ(perlin.floatValue("levelB"), old ? 32.0f : 32.5f);
        EXPECT_EQ(perlin.floatValue("levelC"), old ? 33.0f : 33.5f);
        EXPECT_EQ(perlin.number("valueB"), c.valueB);
        EXPECT_EQ(perlin.number("byteA"), c.byteA);
        EXPECT_EQ(perlin.number("valueC"), 44u);
    }

    // The old layout through the element's reader too.
    const PerlinCase old{355, 5, 5, 0};
    const PresetParams params = readPresetAt(355, 207, [&](OutStream &out) { writePerlinAt(out, old); });
    EXPECT_EQ(params.payload()->floatValue("levelC"), 33.0f);
    EXPECT_EQ(params.payload()->number("valueC"), 44u);
}

TEST(Effect2DParamsTest, ContourAnglesOfOldFiles)
{
    struct Case
    {
        quint16 version;
        quint16 kind;
        quint16 stored;
        qint64 angle;
    };
    // Up to 438 the angle becomes the remainder of 450 minus the stored value divided by 360: 0
    // gives 90, 10 gives 80, and 89 gives 361 and so 1. The remainder keeps its sign and is stored
    // in 16 bits: 500 gives -50, which wraps to 65486, and 65535 gives -285, which wraps to 65251.
    // From 439 the angle is taken as stored.
    const Case cases[] = {
        {438, 2, 90, 0},
        {438, 2, 0, 90},
        {438, 0, 450, 0},
        {438, 1, 10, 80},
        {438, 3, 360, 90},
        {438, 6, 89, 1},
        {438, 8, 500, 65486},
        {438, 8, 65535, 65251},
        // Kinds without an angle keep their first field.
        {438, 4, 90, 90},
        {438, 5, 90, 90},
        {438, 7, 90, 90},
        {439, 2, 90, 90},
        {780, 0, 0, 0},
    };
    for (const qint32 type : {201, 202, 204, 209, 218}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << type << " at " << c.version << ", kind " << c.kind << " angle " << c.stored);
            PresetPayload stored = filledPayload(*payloadDescriptor(type));
            stored.contour() = contourWith(c.kind, c.stored);
            const PresetParams params = readPresetAt(c.version, type, fieldsOf(stored));
            // Everything but the contour's first field must come back as written. Comparing the
            // whole payload catches a conversion that touches other fields or loses the reader's
            // place.
            PresetPayload expected = stored;
            expected.contour().setField(0, c.angle);
            EXPECT_TRUE(*params.payload() == expected);
            EXPECT_EQ(params.payload()->contour().field(0), c.angle);
        }
    }
}

TEST(Effect2DParamsTest, OldChaseTimingAndFlag)
{
    const ColourList colours = {fullColour(0), fullColour(1), fullColour(2)};
    struct Case
    {
        quint16 version;
        quint32 modeA;
        quint32 timing;
        quint32 flagA;
    };
    // A bouncing chase of three colours runs four steps.
    const Case cases[] = {
        {57, 2, 400, 0}, {57, 1, 300, 0}, {58, 2, 300, 0}, {62, 2, 400, 0}, {99, 2, 300, 0}, {100, 2, 300, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " mode " << c.modeA);
        const PresetPayload chase = readPayloadAt(
            c.version, Effects2D::chase(),
            [&](OutStream &out) {
                writeTiming(out, true, 300);
                out.writeUInt16(5).writeInt32(-6).writeUInt8(quint8(c.modeA));
                out.writeRecord(contourWith(2, 90));
                // The flag is stored from format 100 on. Format 99 ends after the contour and must
                // read as 0.
                if (c.version >= 100)
                    out.writeUInt8(1);
            },
            colours);
        EXPECT_EQ(chase.colourList("colours"), colours);
        // A time of 300 over three colours is 100 per step. With modeA 2, formats 57 and 62 are
        // read with four steps and give 400. modeA 1 keeps 300, and so do formats 58, 99 and 100
        // even with modeA 2, so the scaling depends on the format as well as the mode.
        EXPECT_EQ(chase.timing().value, c.timing);
        EXPECT_EQ(chase.signedNumber("numberA"), -6);
        EXPECT_EQ(chase.number("flagA"), c.flagA);
        // The contour goes through the same angle conversion as elsewhere: 450 - 90 is 360, which
        // becomes 0.
        EXPECT_EQ(chase.contour().field(0), 0);
    }
}

TEST(Effect2DParamsTest, WaveValueBZeroReadsAsHundred)
{
    // The replacement happens on reading, even at format 780, so a payload set to 0 does not
    // survive being saved and loaded. Other numbers pass unchanged.
    for (const auto &[stored, read] : {std::pair{0u, 100u}, {1u, 1u}, {100u, 100u}}) {
        SCOPED_TRACE(stored);
        PresetPayload wave = filledPayload(Effects2D::wave());
        wave.setNumber("valueB", stored);
        const PresetPayload back = readPayloadAt(780, Effects2D::wave(), fieldsOf(wave));
        EXPECT_EQ(back.number("valueB"), read);
        EXPECT_EQ(back.number("modeA"), wave.number("modeA"));
    }
}

TEST(Effect2DParamsTest, BokehColourIsTakenWhole)
{
    const RGBData red(255, 0, 0, 255, 128, RGBData::AllSet);
    PresetPayload black(Effects2D::bokeh());
    PresetPayload redOne = black;
    redOne.colour("colourA") = red;

    // Merging equal colours must leave the colour alone, or a template of identical elements would
    // lose it.
    PresetPayload same = black;
    same.merge(black);
    EXPECT_EQ(same.colour("colourA"), blackColour);

    // Black and red: the default value, which no element takes.
    PresetPayload tmpl = black;
    tmpl.merge(redOne);
    EXPECT_EQ(tmpl.colour("colourA"), defaultColour);
    // Once two elements have disagreed, merging one that matches the first does not bring its
    // colour back. The result therefore does not depend on a later element happening to agree.
    tmpl.merge(black);
    EXPECT_EQ(tmpl.colour("colourA"), defaultColour);
    for (const PresetPayload &element : {black, redOne}) {
        PresetPayload applied = element;
        applied.apply(tmpl);
        EXPECT_TRUE(applied == element);
    }

    // A complete template colour is copied whole; an incomplete one that
    // is not the default value is not copied either, and a merge keeps it.
    PresetPayload complete = black;
    complete.colour("colourA") = RGBData(1, 2, 3, 4, 5, RGBData::AllSet);
    // The target starts as red, unlike both template colours, so a copy that wrongly happens or
    // fails to happen is visible.
    PresetPayload applied = redOne;
    applied.apply(complete);
    EXPECT_EQ(applied.colour("colourA"), complete.colour("colourA"));
    PresetPayload partial = black;
    // With nothing but RedSet in the mask the colour counts as incomplete. Its channels are not
    // mixed into the target one by one; the target keeps the whole of its own red.
    partial.colour("colourA") = RGBData(9, 9, 9, 255, 128, RGBData::RedSet);
    applied = redOne;
    applied.apply(partial);
    EXPECT_EQ(applied.colour("colourA"), red);
    PresetPayload kept = partial;
    kept.merge(redOne);
    EXPECT_EQ(kept.colour("colourA"), partial.colour("colourA"));

    // The colour is in the payload in every format, the list ahead unused.
    const PresetPayload old =
        readPayloadAt(300, Effects2D::bokeh(),
                      [&](OutStream &out) {
                          out.writeRecord(gradientWith(5, fullColour(1)));
                          writeChannelColour(out, red);
                          writeTiming(out, false, 2);
                          out.writeUInt16(1).writeUInt16(2).writeUInt16(3).writeUInt16(4).writeUInt16(5);
                      },
                      {fullColour(8)});
    EXPECT_EQ(old.colour("colourA"), red);
    EXPECT_EQ(old.number("valueE"), 5u);
}

TEST(Effect2DParamsTest, OldColourListFeedsTwoDColours)
{
    // Single colours by entry, a colour list whole, and a short list leaves
    // the missing colour at the default.
    const ColourList old = {fullColour(1), fullColour(2)};
    // At 350 the hand-written fields hold no colours, since they come from the list. colourA takes
    // the first entry, and the last number, 9, shows that the fields were read in step.
    const PresetPayload ripple = readPayloadAt(
        350, Effects2D::ripple(),
        [](OutStream &out) {
            writeTiming(out, true, 1);
            out.writeRecord(gradientWith(1, fullColour(0)));
            out.writeUInt16(1).writeUInt16(2).writeUInt16(3).writeFloat(4.0f).writeUInt16(5).writeUInt16(6);
            out.writeInt32(-7).writeUInt16(8).writeUInt16(9);
        },
        old);
    EXPECT_EQ(ripple.colour("colourA"), fullColour(1));
    EXPECT_EQ(ripple.signedNumber("numberA"), -7);
    EXPECT_EQ(ripple.number("valueG"), 9u);

    // The mesh takes both entries, in order, as its colour list.
    const PresetPayload mesh = readPayloadAt(
        350, Effects2D::gradientMesh(),
        [](OutStream &out) {
            writeTiming(out, true, 1);
            out.writeUInt16(1).writeUInt16(2).writeUInt8(1).writeUInt16(3).writeUInt32(4).writeUInt32(5);
            out.writeUInt8(0).writeUInt16(6).writeUInt16(7);
        },
        old);
    EXPECT_EQ(mesh.colourList("colours"), old);
    EXPECT_EQ(mesh.number("valueE"), 7u);

    // The list has one colour where the effect has two, so colourA takes it and colourB stays at
    // its default; the read still succeeds.
    const PresetPayload wave =
        readPayloadAt(350, Effects2D::wave(),
                      [](OutStream &out) {
                          writeTiming(out, true, 1);
                          out.writeUInt16(1).writeRecord(contourWith(4, 3)).writeUInt16(2).writeUInt16(3);
                          out.writeUInt8(1).writeUInt8(0);
                      },
                      {fullColour(5)});
    EXPECT_EQ(wave.colour("colourA"), fullColour(5));
    EXPECT_EQ(wave.colour("colourB"), defaultColour);
}

} // namespace

namespace {

// The newest stored forms, written out byte by byte from the field tables of
// the format, for payloads filled with PresetTestValues::offDefault (field i
// holds the value made from its index).
class GoldenPayload
{
public:
    GoldenPayload &colour(int i)
    {
        // Five channel bytes and then the mask, all different and tied to the field index: field 1
        // gives 11, 21, 31, 41, 51 and 0x1F. Swapped channels or fields would therefore change the
        // bytes.
        m_body.put(quint8(10 + i)).put(quint8(20 + i)).put(quint8(30 + i)).put(quint8(40 + i)).put(quint8(50 + i));
        m_body.put(quint8(0x1F));
        return *this;
    }
    // One point at 100 + i with id 0, the colour of i, a new point's setting.
    GoldenPayload &gradient(int i)
    {
        // The 16-bit count comes before the points. Each put keeps the width of its cast, so
        // changing a cast changes the layout being checked.
        m_body.tag(185).put(quint16(1)).put(quint16(100 + i)).put(quint16(0));
        colour(i);
        m_body.put(quint16(0x8000));
        return *this;
    }
    // Kind 2: angle, a signed -4, 0x18000 and 1.
    GoldenPayload &contour(int i)
    {
        m_body.tag(194).put(quint16(2)).put(quint16(30 + i)).put(qint16(-4)).put(quint32(0x18000)).put(quint16(1));
        return *this;
    }
    GoldenPayload &timing(int i)
    {
        m_body.put(true).put(quint32(1234 + i));
        return *this;
    }
    // No index is needed because byte fields are filled with 1 wherever they stand. Two byte
    // fields changing places would therefore go unnoticed here.
    GoldenPayload &byte8() { return put(quint8(1)); }
    GoldenPayload &value16(int i) { return put(quint16(300 + i)); }
    GoldenPayload &signed32(int i) { return put(qint32(5 + i)); }
    const QByteArray &bytes() const { return m_body.bytes(); }

private:
    // Appends in call order and returns the builder, so a chain of calls reads like the field
    // table. T sets the number of bytes, which is why the callers cast.
    template<class T>
    GoldenPayload &put(T value)
    {
        m_body.put(value);
        return *this;
    }
    OrvelloTest::RawBody m_body;
};

TEST(Effect2DParamsTest, NewestLayoutsAgainstGoldenBytes)
{
    struct Case
    {
        const char *name;
        const PayloadDescriptor &descriptor;
        QByteArray golden;
    };
    // The arguments are field positions, and byte fields count although they take none: in "Tiles"
    // five of them fill positions 3 to 7, so the next field is number 8. Inserting a field means
    // renumbering those after it.
    const Case cases[] = {
        {"2D Rainbow", Effects2D::rainbow(), GoldenPayload().colour(0).timing(1).contour(2).byte8().bytes()},
        {"2D Gradient", Effects2D::gradient(), GoldenPayload().gradient(0).contour(1).bytes()},
        {"Tiles", Effects2D::tiles(),
         GoldenPayload().gradient(0).timing(1).signed32(2).byte8().byte8().byte8().byte8().byte8().value16(8).bytes()},
        {"Cells", Effects2D::cells(),
         GoldenPayload().gradient(0).timing(1).value16(2).byte8().value16(4).value16(5).bytes()},
        {"2D Burst", Effects2D::burst(),
         GoldenPayload()
             .colour(0)
             .colour(1)
             .timing(2)
             .value16(3)
             .contour(4)
             .byte8()
             .value16(6)
             .byte8()
             .value16(8)
             .value16(9)
             .bytes()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PresetPayload payload = filledPayload(c.descriptor);
        const QByteArray written =
            OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { payload.write(out); });
        // Compared as hex so that a failure shows readable bytes. Fixed bytes catch a change made
        // to writer and reader alike, which a round trip would pass.
        EXPECT_EQ(written.toHex(), c.golden.toHex());
        const PresetPayload read = readPayloadAt(OrvelloTest::currentFormatVersion, c.descriptor, [&](OutStream &out) {
            // The golden bytes go in raw, without the payload's own writer, so the reader is
            // checked independently of it.
            out.writeRaw(c.golden.constData(), c.golden.size());
        });
        EXPECT_TRUE(read == payload);
    }
}

} // namespace
