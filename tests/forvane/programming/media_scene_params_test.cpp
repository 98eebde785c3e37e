/*
 * Checks the media, live video, scene, text, particle, custom and DALI preset payloads from two
 * sides. The version tests write a binary body by hand in the layout of one format version, read
 * it back and compare fields, so the write order in the test is the layout itself. The merge tests
 * fold one selection into a copy of another to get a template, then apply that template to the
 * elements it came from. A field that disagreed falls to a value that apply skips, so the elements
 * must come back unchanged. Equality and differs() are tested apart, because differs() ignores
 * edits that leave the frames as they are.
 */
#include "forvane/programming/media_scene_params.h"
#include "forvane/programming/preset_params.h"
#include "forvane/programming/timeline_element.h"

#include "orvello_test/record_streams.h"
#include "preset_test_values.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;
using PresetTestValues::filledPayload;
using PresetTestValues::readPresetAt;

// Writes the part of a media body that the version test uses for every format from 104 to 780:
// clip 7, timing on with value 40, range -5 to 90, then a byte, valueA 300 and two more bytes.
// Version-dependent fields must follow it, since the stream has no field names to find them by.
void writeMediaStart(OutStream &out)
{
    out.writeUInt32(7).writeBool(true).writeUInt32(40).writeInt32(-5).writeInt32(90);
    out.writeUInt8(1).writeUInt16(300).writeUInt8(1).writeUInt8(0);
}

// The types come from the registrations themselves, so the test needs no list of its own to keep
// in step.
TEST(MediaSceneParamsTest, RoundTripOfEveryTypeWithEveryFieldSet)
{
    PresetTestValues::expectEveryTypeRoundTrips(mediaSceneRegistrations());
}

TEST(MediaSceneParamsTest, DefaultsAndCapabilities)
{
    const PresetPayload media(MediaSceneParams::media());
    // The default clip is the same 0xFFFFFFFF that a merge leaves when two clips disagree, so a
    // fresh payload and a mixed one look alike in this field.
    EXPECT_EQ(media.number("clip"), 0xFFFFFFFFu);
    EXPECT_EQ(media.timing(), (TimingValue{false, 1}));
    EXPECT_EQ(media.signedNumber("rangeStart"), 0);
    EXPECT_EQ(media.number("byteA"), 0u);

    // Maps a preset type to the indices of its set capability bits. The indices must be in
    // ascending order, because the loop below collects them that way and compares whole vectors.
    const std::map<qint32, std::vector<int>> expected = {
        {100, {2}},    {200, {1, 4}}, {205, {1, 4}}, {206, {1}}, {208, {1, 4}},
        {210, {1, 4}}, {300, {3}},    {301, {3}},    {302, {3}}, {303, {3}},
    };
    const TimelineElSupport &support = TimelineElSupport::get();
    for (const auto &[type, bits] : expected) {
        SCOPED_TRACE(type);
        // A type without a descriptor ends the test here, before its capabilities are compared.
        ASSERT_TRUE(payloadDescriptor(type));
        std::vector<int> got;
        const std::vector<bool> set = support.capabilitiesOf(type);
        // Turning the bits into indices makes a failure readable: for type 200 it prints 1 and 4
        // instead of a row of booleans.
        for (std::size_t bit = 0; bit < set.size(); ++bit) {
            if (set[bit])
                got.push_back(int(bit));
        }
        EXPECT_EQ(got, bits);
    }
}

TEST(MediaSceneParamsTest, MediaFieldsByVersion)
{
    struct Case
    {
        quint16 version;
        // Expected values after reading. A field the version does not store is expected as 0.
        quint32 numberA, numberB, numberC, numberD, valueB, byteA;
    };
    // The versions sit on both sides of each layout change: 104/105, 108/109, 119/120, 182/183 and
    // 198/199. A boundary moved by one in the reader therefore breaks a row. The last byte is
    // written as 2 from 183 on, yet 198 expects 0 and 199 expects 2.
    const Case cases[] = {
        {104, 0, 0, 0, 0, 0, 0},
        // 105 to 108: numberA, numberC and two words nothing reads.
        {105, 11, 0, 12, 0, 0, 0},
        {108, 11, 0, 12, 0, 0, 0},
        {109, 11, 12, 13, 14, 0, 0},
        {119, 11, 12, 13, 14, 0, 0},
        {120, 11, 12, 13, 14, 500, 0},
        {182, 11, 12, 13, 14, 500, 0},
        {183, 11, 12, 13, 14, 500, 0},
        {190, 11, 12, 13, 14, 500, 0},
        {198, 11, 12, 13, 14, 500, 0},
        {199, 11, 12, 13, 14, 500, 2},
        {780, 11, 12, 13, 14, 500, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const PresetParams params = readPresetAt(c.version, PresetType::media, [&](OutStream &out) {
            writeMediaStart(out);
            // Both branches write four words, but they land differently. At 108 the second word,
            // 12, becomes numberC and numberB stays 0; at 109 the same second word becomes numberB
            // and the third, 13, becomes numberC. The 0xDEAD and 0xBEEF markers would show up in a
            // field if the reader took them.
            if (c.version >= 105 && c.version <= 108)
                out.writeUInt32(11).writeUInt32(12).writeUInt32(0xDEAD).writeUInt32(0xBEEF);
            else if (c.version >= 109)
                out.writeUInt32(11).writeUInt32(12).writeUInt32(13).writeUInt32(14);
            // These blocks add up: a 199 body has the four words, then the 500, then the byte, in
            // that order.
            if (c.version >= 120)
                out.writeUInt16(500);
            // Files of 183 to 198 hold a 2 that means 0.
            if (c.version >= 183)
                out.writeUInt8(2);
        });
        const PresetPayload &media = *params.payload();
        EXPECT_EQ(media.number("clip"), 7u);
        EXPECT_EQ(media.timing(), (TimingValue{true, 40}));
        EXPECT_EQ(media.signedNumber("rangeStart"), -5);
        EXPECT_EQ(media.signedNumber("rangeEnd"), 90);
        EXPECT_EQ(media.number("valueA"), 300u);
        EXPECT_EQ(media.number("flagA"), 1u);
        EXPECT_EQ(media.number("numberA"), c.numberA);
        EXPECT_EQ(media.number("numberB"), c.numberB);
        EXPECT_EQ(media.number("numberC"), c.numberC);
        EXPECT_EQ(media.number("numberD"), c.numberD);
        EXPECT_EQ(media.number("valueB"), c.valueB);
        EXPECT_EQ(media.number("byteA"), c.byteA);
    }

    // A byteA other than 2 is kept in those files.
    const PresetParams one = readPresetAt(190, PresetType::media, [&](OutStream &out) {
        writeMediaStart(out);
        out.writeUInt32(1).writeUInt32(2).writeUInt32(3).writeUInt32(4).writeUInt16(5).writeUInt8(1);
    });
    // Guards against clearing the byte for the whole version range: at 190 a stored 2 reads as 0,
    // but a stored 1 must stay 1.
    EXPECT_EQ(one.payload()->number("byteA"), 1u);
}

// Shows that a template made from two media presets hands each one back untouched, and which
// fields count for differs().
TEST(MediaSceneParamsTest, MediaMergeApplyAndDiffers)
{
    PresetParams a;
    a.setType(PresetType::media);
    *a.payload() = filledPayload(MediaSceneParams::media());
    PresetParams b = a;
    b.payload()->setNumber("clip", 99);

    // A template starts as a copy of the first element and takes in the others by merge, so the
    // fields on which all agree keep their value.
    PresetParams tmpl = a;
    tmpl.merge(b);
    EXPECT_EQ(tmpl.payload()->number("clip"), 0xFFFFFFFFu);
    // The template still holds a's other fields, which b shares, so applying it may change
    // nothing. If apply copied the 0xFFFFFFFF, b would lose its clip 99.
    for (const PresetParams &element : {a, b}) {
        PresetParams applied = element;
        applied.apply(tmpl);
        EXPECT_TRUE(applied == element);
    }
    EXPECT_TRUE(a.differs(b));

    // Playback timing, modeA, valueA and byteA leave the frames alone.
    PresetParams timed = a;
    timed.payload()->timing() = TimingValue{false, 3};
    timed.payload()->setNumber("modeA", 2);
    timed.payload()->setNumber("valueA", 9);
    timed.payload()->setNumber("byteA", 5);
    // The two checks belong together: equality must notice the four edits, or the differs() check
    // after it would prove nothing.
    EXPECT_FALSE(timed == a);
    EXPECT_FALSE(a.differs(timed));
    // One field is changed at a time on a fresh copy of a, so a field that differs() overlooks
    // cannot hide behind another.
    for (const char *name : {"rangeStart", "rangeEnd", "flagB", "numberD", "valueB"}) {
        SCOPED_TRACE(name);
        PresetParams other = a;
        other.payload()->setNumber(name, a.payload()->number(name) + 1);
        EXPECT_TRUE(a.differs(other));
    }
}

// Custom values merge one by one only while both sides name the same custom preset; otherwise the
// whole map is dropped, since values of different presets have nothing to be compared by.
TEST(MediaSceneParamsTest, CustomValuesMergeApplyAndDiffers)
{
    PresetParams a;
    a.setType(PresetType::custom);
    *a.payload() = filledPayload(MediaSceneParams::custom());
    // The lookups below need the "speed" and "on" entries, so a payload filled in another way
    // should stop the test here.
    ASSERT_EQ(a.payload()->customValues().size(), 2u);

    // The same custom preset: the values merge one by one.
    PresetParams b = a;
    b.payload()->customValues()["speed"].intValue = 3;
    PresetParams sameKind = a;
    sameKind.merge(b);
    EXPECT_EQ(sameKind.payload()->number("customPreset"), a.payload()->number("customPreset"));
    // A value that differs stays in the map but is marked unset, while the equal "on" stays set.
    // Apply then skips "speed", which is why b keeps its 3 below.
    EXPECT_FALSE(sameKind.payload()->customValues().at("speed").isSet);
    EXPECT_TRUE(sameKind.payload()->customValues().at("on").isSet);
    PresetParams applied = b;
    applied.apply(sameKind);
    EXPECT_TRUE(applied == b);

    // Different custom presets: the template keeps no values, and applying
    // it does what the value-map apply does with an empty map.
    PresetParams other = a;
    // Only the preset number changes; the values stay equal to those of a. The empty map after the
    // merge thus comes from the number alone.
    other.payload()->setNumber("customPreset", 1);
    PresetParams tmpl = a;
    tmpl.merge(other);
    EXPECT_EQ(tmpl.payload()->number("customPreset"), 0xFFFFFFFFu);
    EXPECT_TRUE(tmpl.payload()->customValues().empty());
    applied = a;
    applied.apply(tmpl);
    // The expected map is computed with applyValueMap instead of being spelled out, so this checks
    // that both routes agree and leaves the effect of an empty map to that function.
    CustomPresetValueMap expected = a.payload()->customValues();
    applyValueMap(expected, {});
    EXPECT_TRUE(applied.payload()->customValues() == expected);
    EXPECT_EQ(applied.payload()->number("customPreset"), a.payload()->number("customPreset"));

    // Which custom preset does not change the frames; the values and the
    // timing do.
    EXPECT_FALSE(a.differs(other));
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(a.differs(b));
    PresetParams timed = a;
    // Unlike the media payload above, where a timing change is ignored by differs(), a custom
    // payload counts it.
    timed.payload()->timing().value += 1;
    EXPECT_TRUE(a.differs(timed));
}

// Builds a 3 by 2 grey image whose bytes count up from first. Different start values give images
// that differ in content but not in size or format.
Image filledImage(quint8 first)
{
    Image image(3, 2, Image::FormatGrayscale8);
    // Runs over the bytes of the plane, not the pixels, so the padding at the end of a row gets
    // known values too.
    for (qint64 i = 0; i < image.byteCount(0); ++i)
        image.bits(0)[i] = quint8(first + i);
    return image;
}

// A particle system is merged and applied as one value: a single difference, here the image, makes
// the template fall back to the default system as a whole.
TEST(MediaSceneParamsTest, ParticleSystemsMergeAndApplyWhole)
{
    PresetParams a;
    a.setType(210);
    EXPECT_TRUE(a.payload()->particles() == ParticleSystem());
    *a.payload() = filledPayload(MediaSceneParams::particle());
    a.payload()->particles().setImage(filledImage(1));
    PresetParams b = a;
    b.payload()->particles().setImage(filledImage(2));
    EXPECT_TRUE(a.differs(b));

    // Only the image differs: the template holds the default system, which
    // applies to nobody.
    PresetParams tmpl = a;
    tmpl.merge(b);
    EXPECT_TRUE(tmpl.payload()->particles() == ParticleSystem());
    for (const PresetParams &element : {a, b}) {
        PresetParams applied = element;
        applied.apply(tmpl);
        EXPECT_TRUE(applied == element);
    }

    // An equal selection keeps its system, and an edited template is copied
    // whole.
    PresetParams same = a;
    same.merge(a);
    EXPECT_TRUE(same == a);
    EXPECT_FALSE(a.differs(same));
    PresetParams applied = b;
    // The template is a itself, so b must take over its system including the image, the one thing
    // in which they differ.
    applied.apply(a);
    EXPECT_TRUE(applied == a);
}

// A text payload after its colours, as every format stores it.
void writeTextRest(OutStream &out)
{
    // The bool and 25 are read back as the timing {true, 25}, and 3 as textSlot.
    out.writeBool(true).writeUInt32(25).writeUInt16(3);
    DynamicText text;
    text.setText("Hi <who>");
    out.writeRecord(text);
    out.writeRecord(TextProperties());
}

// A preset body of a format up to 350 with the given colour list ahead.
PresetParams readTextWithColours(quint16 version, const ColourList &colours,
                                 const std::function<void(OutStream &)> &payload)
{
    const QByteArray body = OrvelloTest::writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            // The type comes first, since a reader needs it to know which payload follows the
            // colours. 208 is the text preset.
            out.writeUInt32(208);
            writeColourList(out, colours);
            payload(out);
        },
        version);
    // The same version goes to the writer and the reader, because the layout of the colour list
    // and of the nested records may depend on it.
    auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, version);
    PresetParams params;
    params.read(*in);
    // An unknown remainder counts as -1 and fails as well, so a reader that stops early or a
    // stream that cannot tell is noticed.
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    return params;
}

// Old text presets keep their colours in the general colour list, and how the list maps to colourA
// and colourB changes after 102.
TEST(MediaSceneParamsTest, TextColoursOfOldFiles)
{
    const RGBData listed = PresetTestValues::fullColour(1);
    const RGBData second = PresetTestValues::fullColour(2);

    // Up to 102: one colour and a byte ahead of the timing.
    const PresetParams shown = readTextWithColours(102, {listed}, [](OutStream &out) {
        // With the byte at 1 the single listed colour goes to colourB, and colourA becomes a
        // colour whose mask sets alpha alone, with the fourth component at 0.
        out.writeUInt8(1);
        writeTextRest(out);
    });
    // Colours of those files carry no mask.
    RGBData listedOld = listed;
    listedOld.mask = 0;
    EXPECT_EQ(shown.payload()->colour("colourA"), RGBData(11, 21, 31, 0, 51, RGBData::AlphaSet));
    EXPECT_EQ(shown.payload()->colour("colourB"), listedOld);
    EXPECT_EQ(shown.payload()->number("textSlot"), 3u);
    EXPECT_EQ(shown.payload()->text().text, "Hi <who>");

    const PresetParams noBackground = readTextWithColours(102, {listed}, [](OutStream &out) {
        // With the byte at 0 the listed colour goes to colourA instead, and colourB gets a fully
        // set colour with 0 as its fourth component.
        out.writeUInt8(0);
        writeTextRest(out);
    });
    EXPECT_EQ(noBackground.payload()->colour("colourA"), listedOld);
    EXPECT_EQ(noBackground.payload()->colour("colourB"), RGBData(0, 0, 0, 0, 128, RGBData::AllSet));
    EXPECT_EQ(noBackground.payload()->timing(), (TimingValue{true, 25}));

    // 103 to 350: the first two entries of the list, no byte.
    for (const quint16 version : {103, 350}) {
        SCOPED_TRACE(version);
        const PresetParams listedPair = readTextWithColours(version, {listed, second}, [&](OutStream &out) {
            if (version >= 352)
                out.writeInt16(-1);
            writeTextRest(out);
        });
        // Compared with listed itself, not with a copy whose mask is cleared: from 103 on the mask
        // is read too.
        EXPECT_EQ(listedPair.payload()->colour("colourA"), listed);
        EXPECT_EQ(listedPair.payload()->colour("colourB"), second);
        EXPECT_EQ(listedPair.payload()->timing(), (TimingValue{true, 25}));
    }
}

TEST(MediaSceneParamsTest, TextMergeAndApply)
{
    PresetParams a;
    a.setType(208);
    *a.payload() = filledPayload(MediaSceneParams::text());
    PresetParams b = a;
    b.payload()->text().setText("Other");

    // The slot never survives a merge, so an apply keeps each element's.
    PresetParams same = a;
    same.merge(a);
    EXPECT_EQ(same.payload()->number("textSlot"), 0xFFFFu);
    EXPECT_TRUE(same.payload()->text() == a.payload()->text());

    PresetParams tmpl = a;
    tmpl.merge(b);
    // The mixed state is an empty text that still has one part, itself empty. The size is asserted
    // first because front() on an empty list is undefined.
    EXPECT_TRUE(tmpl.payload()->text().isMixed());
    EXPECT_EQ(tmpl.payload()->text().text, "");
    ASSERT_EQ(tmpl.payload()->text().parts.size(), 1u);
    EXPECT_EQ(tmpl.payload()->text().parts.front().text, "");
    for (const PresetParams &element : {a, b}) {
        PresetParams applied = element;
        applied.apply(tmpl);
        EXPECT_TRUE(applied == element);
    }

    // An edited text replaces each element's.
    tmpl.payload()->text().setText("New <slot>");
    // The template's slot is still 0xFFFF from the merge, so b takes the new text and keeps its
    // own slot.
    PresetParams applied = b;
    applied.apply(tmpl);
    EXPECT_TRUE(applied.payload()->text() == tmpl.payload()->text());
    EXPECT_EQ(applied.payload()->number("textSlot"), b.payload()->number("textSlot"));
}

// The versions stand on both sides of the two additions, 120 for valueC and 123 for the four
// numbers.
TEST(MediaSceneParamsTest, LiveVideoFieldsByVersion)
{
    struct Case
    {
        quint16 version;
        quint32 numberA, numberD, valueC;
    };
    for (const Case c :
         {Case{119, 0, 0, 0}, Case{120, 0, 0, 9}, Case{122, 0, 0, 9}, Case{123, 5, 8, 9}, Case{780, 5, 8, 9}}) {
        SCOPED_TRACE(c.version);
        const PresetParams params = readPresetAt(c.version, 205, [&](OutStream &out) {
            out.writeUInt16(1).writeUInt16(2);
            // The four numbers were added later than valueC but are stored ahead of it. A 122 body
            // is 1, 2, 9; a 123 body is 1, 2, 5, 6, 7, 8, 9.
            if (c.version >= 123)
                out.writeUInt32(5).writeUInt32(6).writeUInt32(7).writeUInt32(8);
            if (c.version >= 120)
                out.writeUInt16(9);
        });
        const PresetPayload &video = *params.payload();
        EXPECT_EQ(video.number("valueA"), 1u);
        EXPECT_EQ(video.number("valueB"), 2u);
        EXPECT_EQ(video.number("numberA"), c.numberA);
        EXPECT_EQ(video.number("numberD"), c.numberD);
        EXPECT_EQ(video.number("valueC"), c.valueC);
    }
}

TEST(MediaSceneParamsTest, SceneAndDaliCommands)
{
    const PresetParams scene = readPresetAt(780, PresetType::scene, [](OutStream &out) { out.writeUInt32(321); });
    EXPECT_EQ(scene.payload()->number("scene"), 321u);
    for (const qint32 type : {300, 301}) {
        SCOPED_TRACE(type);
        const PresetParams dali = readPresetAt(350, type, [](OutStream &out) { out.writeUInt8(200).writeUInt8(3); });
        EXPECT_EQ(dali.payload()->number("byteA"), 200u);
        EXPECT_EQ(dali.payload()->number("byteB"), 3u);
        PresetParams other = dali;
        other.payload()->setNumber("byteA", 1);
        other.payload()->setNumber("byteB", 4);
        PresetParams tmpl = dali;
        tmpl.merge(other);
        // The value for "mixed" depends on the field: 200 against 1 gives 0xFF in byteA, while 3
        // against 4 gives 16 in byteB.
        EXPECT_EQ(tmpl.payload()->number("byteA"), 0xFFu);
        EXPECT_EQ(tmpl.payload()->number("byteB"), 16u);
    }

    // The RGB colour is stored in every format and merged and applied whole.
    const RGBData colour = PresetTestValues::fullColour(3);
    EXPECT_EQ(PresetPayload(MediaSceneParams::daliRgb()).colour("colourA"), RGBData(0, 0, 0, 255, 128, 0x1F));
    for (const quint16 version : {350, 780}) {
        SCOPED_TRACE(version);
        const PresetParams rgb = readPresetAt(version, 302, [&](OutStream &out) {
            writeChannelColour(out, colour);
            out.writeUInt8(5);
        });
        EXPECT_EQ(rgb.payload()->colour("colourA").red, colour.red);
        EXPECT_EQ(rgb.payload()->number("byteB"), 5u);
    }
    PresetParams rgbA;
    rgbA.setType(302);
    rgbA.payload()->colour("colourA") = colour;
    PresetParams rgbB = rgbA;
    // Changing one component is enough to send the whole colour to defaultColour; no component is
    // merged by itself.
    rgbB.payload()->colour("colourA").temperature = 1;
    PresetParams rgbTemplate = rgbA;
    rgbTemplate.merge(rgbB);
    EXPECT_EQ(rgbTemplate.payload()->colour("colourA"), defaultColour);
    PresetParams rgbApplied = rgbB;
    rgbApplied.apply(rgbTemplate);
    EXPECT_TRUE(rgbApplied == rgbB);
    // A template with a real colour replaces all of it, so the changed temperature goes back to
    // that of rgbA.
    rgbApplied.apply(rgbA);
    EXPECT_TRUE(rgbApplied == rgbA);

    // The colour temperature was one byte up to 304.
    for (const quint16 version : {304, 305}) {
        SCOPED_TRACE(version);
        const PresetParams temperature = readPresetAt(version, 303, [&](OutStream &out) {
            out.writeUInt8(10);
            // The value 200 fits both widths, so the two versions must give the same result. A
            // wrong width would also shift byteB, which is checked for that reason.
            if (version >= 305)
                out.writeUInt16(200);
            else
                out.writeUInt8(200);
            out.writeUInt8(2);
        });
        EXPECT_EQ(temperature.payload()->number("byteA"), 10u);
        EXPECT_EQ(temperature.payload()->number("valueA"), 200u);
        EXPECT_EQ(temperature.payload()->number("byteB"), 2u);
        PresetParams other = temperature;
        other.payload()->setNumber("valueA", 201);
        PresetParams tmpl = temperature;
        tmpl.merge(other);
        // 200 and 201 merge to 256, one more than the single byte of the older files can hold, and
        // apply then leaves 201 alone.
        EXPECT_EQ(tmpl.payload()->number("valueA"), 256u);
        PresetParams applied = other;
        applied.apply(tmpl);
        EXPECT_EQ(applied.payload()->number("valueA"), 201u);
    }
}

} // namespace
