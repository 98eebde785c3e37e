/*
 * Checks colour effect payloads, whose fields are laid out by a descriptor, in two roles. As
 * templates, merge() reduces several payloads to what they share and marks the rest as mixed, and
 * apply() then writes only the unmixed parts onto a target. As stored data, bodies are written
 * field by field for a given format version and read back, which pins down the defaults and
 * conversions of older versions. Each kind of field has its own mixed marker, so the tests treat
 * numbers, colours, timing and lists separately.
 */
#include "forvane/programming/colour_effect_params.h"
#include "forvane/programming/preset_params.h"

#include "orvello_test/record_streams.h"
#include "preset_test_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Forvane;

namespace {

using OrvelloTest::StreamForm;
using PresetTestValues::changed;
using PresetTestValues::checkMergeAndApply;
using PresetTestValues::filledPayload;
using PresetTestValues::fullColour;
using PresetTestValues::readPresetAt;

// The flag comes first, then the 32-bit value; the hand-written bodies below depend on this order
// to line up with the reader.
void writeTiming(OutStream &out, bool flag, quint32 value)
{
    out.writeBool(flag).writeUInt32(value);
}

TEST(ColourEffectTest, MergeThenApplyOfEveryField)
{
    for (const PresetTypeRegistration &entry : colourEffectRegistrations())
        checkMergeAndApply(*entry.descriptor);

    // Floats, which no colour effect has: a NaN template is applied.
    static constexpr PayloadField floatFields[] = {
        {.name = "speed", .kind = FieldKind::Float},
        {.name = "number", .kind = FieldKind::UInt16, .mixed = 0xFFFF},
    };
    static constexpr PayloadDescriptor floatDescriptor{.structName = "FloatParams", .fields = floatFields};
    checkMergeAndApply(floatDescriptor);
    PresetPayload nan(floatDescriptor);
    nan.setFloat("speed", std::numeric_limits<float>::quiet_NaN());
    // Floats compare by value and not by bit pattern: a payload holding NaN differs even from
    // itself, while 0.0 and -0.0 are equal.
    EXPECT_FALSE(nan == nan);
    PresetPayload zero(floatDescriptor);
    PresetPayload negativeZero(floatDescriptor);
    negativeZero.setFloat("speed", -0.0f);
    EXPECT_TRUE(zero == negativeZero);
}

TEST(ColourEffectTest, ColourChannelsMergeAndApply)
{
    PresetPayload a(ColourEffects::crossfade());
    PresetPayload b(ColourEffects::crossfade());
    a.colour("colourA") = RGBData(10, 20, 30, 40, 50, RGBData::AllSet);
    b.colour("colourA") = RGBData(10, 20, 31, 40, 50, RGBData::AllSet);
    PresetPayload tmpl = a;
    tmpl.merge(b);
    // Only blue differs (30 against 31), so the merge clears just its bit: 0x1B is binary 11011,
    // with the 4 bit missing. The other channels stay set and keep their common values.
    EXPECT_EQ(tmpl.colour("colourA").mask, 0x1B);
    tmpl.colour("colourA").red = 99;
    b.colour("colourA") = RGBData(0, 0, 7, 0, 0, 0);
    b.apply(tmpl);
    // The target started with an empty mask. Each channel set in the template brings both its
    // value and its mask bit, while blue keeps the target's own 7 and stays unset.
    EXPECT_EQ(b.colour("colourA"), RGBData(99, 20, 7, 40, 50, RGBData::AllSet & ~RGBData::BlueSet));

    // Equal first colours and different second ones are not equal.
    PresetPayload c(ColourEffects::crossfade());
    PresetPayload d(ColourEffects::crossfade());
    d.colour("colourB").red = 1;
    EXPECT_FALSE(c == d);
}

TEST(ColourEffectTest, GradientsAndTimingInTemplates)
{
    PresetPayload a(ColourEffects::gradient());
    a.gradient("gradient") = PresetTestValues::gradientWith(5, fullColour(1));
    PresetPayload tmpl = a;
    // Merging with an identical payload still empties the gradient, so a merged template never
    // carries one here. Applying a gradient without points leaves the target's gradient in place.
    tmpl.merge(a);
    EXPECT_FALSE(tmpl.gradient("gradient").hasPoints());
    PresetPayload target = a;
    target.apply(tmpl);
    EXPECT_TRUE(target == a);

    PresetPayload chase(ColourEffects::chase());
    chase.timing() = TimingValue{true, 10};
    PresetPayload chaseTemplate(ColourEffects::chase());
    // All bits set in the value marks the whole timing as mixed: the flag is not applied either,
    // so the target keeps true although the template says false.
    chaseTemplate.timing() = TimingValue{false, 0xFFFFFFFFu};
    chase.apply(chaseTemplate);
    EXPECT_EQ(chase.timing(), (TimingValue{true, 10}));
}

TEST(ColourEffectTest, ColourListsOfSelections)
{
    PresetPayload a(ColourEffects::chase());
    PresetPayload b(ColourEffects::chase());
    a.colourList("colours") = {fullColour(1), fullColour(2)};
    b.colourList("colours") = {fullColour(1)};
    PresetPayload tmpl = a;
    tmpl.merge(b);
    // Lists of different lengths merge to an empty list, which apply() takes as nothing to write,
    // so the target keeps its single colour.
    EXPECT_TRUE(tmpl.colourList("colours").empty());
    b.apply(tmpl);
    EXPECT_EQ(b.colourList("colours"), ColourList{fullColour(1)});

    // Held positions take the template's set channels, added ones its colour.
    ColourList list = {RGBData(1, 1, 1, 1, 1, RGBData::AllSet)};
    // Position 0 exists, so only red changes, from 1 to 9, and its mask stays full. Position 1 is
    // new and is copied whole, even with an empty mask.
    applyColourListIfSet(list, {RGBData(9, 9, 9, 9, 9, RGBData::RedSet), RGBData(8, 8, 8, 8, 8, 0)});
    EXPECT_EQ(list, (ColourList{RGBData(9, 1, 1, 1, 1, RGBData::AllSet), RGBData(8, 8, 8, 8, 8, 0)}));
    applyColourListIfSet(list, {});
    EXPECT_EQ(list.size(), 2u);

    // "Random": the first colours only; an empty side leaves the list.
    PresetPayload r1(ColourEffects::random());
    PresetPayload r2(ColourEffects::random());
    r1.colourList("colours") = {fullColour(1), fullColour(2)};
    r2.colourList("colours") = {fullColour(3)};
    PresetPayload randomTemplate = r1;
    // Only positions that both lists have are merged. Colours 1 and 3 share no channel value, so
    // the first mask drops to 0, while the second position has no partner and stays as it was.
    randomTemplate.merge(r2);
    EXPECT_EQ(randomTemplate.colourList("colours").size(), 2u);
    EXPECT_EQ(randomTemplate.colourList("colours").front().mask, 0);
    EXPECT_EQ(randomTemplate.colourList("colours")[1], fullColour(2));
    PresetPayload empty(ColourEffects::random());
    PresetPayload kept = r1;
    kept.merge(empty);
    EXPECT_TRUE(kept == r1);
}

TEST(ColourEffectTest, OldWhiteLayout)
{
    struct Case
    {
        quint16 brightness;
        quint16 choice;
        quint8 level;
    };
    // From brightness 32768 on the scale wrapped in 32 bits.
    for (const Case c : {Case{128, 0, 128}, Case{128, 1, 255}, Case{40000, 0, 64}}) {
        SCOPED_TRACE(c.brightness);
        const PresetParams params = readPresetAt(110, 8, [&](OutStream &out) {
            out.writeUInt16(c.brightness).writeUInt16(300);
            writeTiming(out, true, 2000);
            out.writeUInt16(c.choice).writeUInt16(6).writeUInt32(7).writeUInt8(1).writeUInt16(8).writeUInt16(9);
        });
        const PresetPayload &payload = *params.payload();
        EXPECT_EQ(payload.colour("colourA"), RGBData(c.level, c.level, c.level, 255, 255, RGBData::AllSet));
        EXPECT_EQ(payload.timing(), (TimingValue{true, 2000}));
        EXPECT_EQ(payload.number("choiceA"), c.choice);
        EXPECT_EQ(payload.number("valueA"), c.brightness);
        EXPECT_EQ(payload.number("valueB"), 6u);
        EXPECT_EQ(payload.number("numberA"), 7u);
        EXPECT_EQ(payload.number("flagA"), 1u);
        EXPECT_EQ(payload.number("valueC"), 8u);
        EXPECT_EQ(payload.number("valueD"), 9u);
    }

    // From 111 on "White" stores the "Colour" layout.
    const PresetParams current = readPresetAt(111, 8, [&](OutStream &out) {
        writeTiming(out, false, 3);
        out.writeUInt16(1).writeUInt16(2).writeUInt16(3).writeUInt32(4).writeUInt8(0).writeUInt16(5).writeUInt16(6);
    });
    // The last field in the body is checked because it comes out right only if every field before
    // it was read with the right width.
    EXPECT_EQ(current.payload()->number("valueD"), 6u);
}

TEST(ColourEffectTest, VersionedFields)
{
    // "Wave": numberA from 353 (1 before); a stored valueC of 0 reads as 100.
    for (const quint16 version : {352, 353}) {
        // Both versions are above 350, so the two colours stand in the body itself and not in a
        // list ahead of it.
        const PresetParams wave = readPresetAt(version, 7, [&](OutStream &out) {
            writeChannelColour(out, fullColour(1));
            writeChannelColour(out, fullColour(2));
            writeTiming(out, true, 5);
            out.writeUInt16(1).writeUInt16(2);
            if (version >= 353)
                out.writeUInt32(3);
            out.writeUInt16(4).writeUInt8(1).writeUInt16(0).writeUInt16(6).writeUInt8(1);
        });
        EXPECT_EQ(wave.payload()->number("numberA"), version >= 353 ? 3u : 1u);
        EXPECT_EQ(wave.payload()->number("valueC"), 100u);
        EXPECT_EQ(wave.payload()->colour("colourB"), fullColour(2));
    }

    // "Flicker": flagB after 56 except 62, else 1.
    struct FlickerCase
    {
        quint16 version;
        quint32 flagB;
    };
    for (const FlickerCase c : {FlickerCase{56, 1}, FlickerCase{57, 0}, FlickerCase{62, 1}, FlickerCase{63, 0}}) {
        SCOPED_TRACE(c.version);
        const QByteArray body = OrvelloTest::writeStreamBody(
            StreamForm::Binary,
            [&](OutStream &out) {
                out.writeRecord(ColourGradient());
                out.writeInt32(1).writeUInt16(2).writeUInt8(0).writeUInt16(3).writeUInt16(4).writeUInt16(5);
                out.writeUInt16(6);
                // The byte is written only for versions that store flagB, and as 0, so that a
                // stored value can be told from the default of 1.
                if (c.flagB == 0)
                    out.writeUInt8(0);
            },
            c.version);
        auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, c.version);
        PresetPayload flicker(ColourEffects::flicker());
        flicker.read(*in, {});
        EXPECT_EQ(flicker.number("flagB"), c.flagB);
        // Nothing may be left over: this catches a reader that skips the flagB byte yet ends up
        // with a plausible value. A stream that cannot tell its remaining size gives -1 and fails
        // too.
        EXPECT_EQ(in->bytesRemaining().value_or(-1), 0);
    }

    // "Random" flagA from 121 (1 before), "Rainbow" numberB from 29 (65536).
    const PresetParams random = readPresetAt(120, 2, [&](OutStream &out) {
        writeTiming(out, true, 1);
        out.writeUInt16(3).writeInt32(-4).writeUInt16(5).writeUInt16(6).writeUInt16(7).writeUInt16(8);
    });
    EXPECT_EQ(random.payload()->number("flagA"), 1u);
    EXPECT_EQ(random.payload()->signedNumber("numberA"), -4);
    EXPECT_EQ(random.payload()->number("valueC"), 8u);
}

TEST(ColourEffectTest, OldChaseTiming)
{
    struct Case
    {
        quint16 version;
        int colours;
        quint8 mode;
        bool flag;
        quint32 expected;
    };
    // Each row after the first changes one input of the first. The value grows from 3000 to 4000
    // only with version 57 or 62, three colours, mode 2 and the flag set; zero, one or two colours
    // leave it alone, so the count must be checked before it is used in the conversion.
    const Case cases[] = {
        {57, 3, 2, true, 4000}, {58, 3, 2, true, 3000},  {62, 3, 2, true, 4000},
        {63, 3, 2, true, 3000}, {57, 1, 2, true, 3000},  {57, 0, 2, true, 3000},
        {57, 3, 1, true, 3000}, {57, 3, 2, false, 3000}, {57, 2, 2, true, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.colours << " " << int(c.mode));
        const QByteArray body = OrvelloTest::writeStreamBody(
            StreamForm::Binary,
            [&](OutStream &out) {
                writeTiming(out, c.flag, 3000);
                // The mode is the last byte while the timing it affects is the first field, so the
                // value can be converted only once the rest has been read.
                out.writeInt32(1).writeUInt32(2).writeUInt16(3).writeUInt16(4).writeUInt8(0).writeUInt8(c.mode);
            },
            c.version);
        auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, c.version);
        // Files of these formats carry the colours ahead of the payload.
        PresetPayload chase(ColourEffects::chase());
        chase.read(*in, ColourList(std::size_t(c.colours), fullColour(0)));
        EXPECT_EQ(chase.timing().value, c.expected);
    }
}

TEST(ColourEffectTest, OldColourListFeedsColourFields)
{
    // Up to 350 colours come from the list ahead of the payload: by entry
    // for single colours, whole for a list; a short list leaves defaults.
    const ColourList old = {fullColour(1), fullColour(2)};
    // Version 350 is the last to take colours from outside, so each body holds just the other
    // fields. The check for leftover bytes also confirms that the reader does not look for colours
    // in the body.
    auto readAt350 = [&](const PayloadDescriptor &descriptor, const ColourList &colours,
                         const std::function<void(OutStream &)> &rest) {
        const QByteArray body = OrvelloTest::writeStreamBody(StreamForm::Binary, rest, 350);
        auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, 350);
        PresetPayload payload(descriptor);
        payload.read(*in, colours);
        EXPECT_EQ(in->bytesRemaining().value_or(-1), 0);
        return payload;
    };
    const PresetPayload sparkle =
        readAt350(ColourEffects::sparkle(), old, [](OutStream &out) { out.writeInt32(1).writeUInt32(2); });
    EXPECT_EQ(sparkle.colour("colourA"), fullColour(1));
    EXPECT_EQ(sparkle.colour("colourB"), fullColour(2));
    const PresetPayload hueFade =
        readAt350(ColourEffects::hueFade(), {fullColour(5)}, [](OutStream &out) { out.writeUInt8(1); });
    EXPECT_EQ(hueFade.colour("colourA"), fullColour(5));
    EXPECT_EQ(hueFade.colour("colourB"), defaultColour);
    const PresetPayload chase = readAt350(ColourEffects::chase(), old, [](OutStream &out) {
        writeTiming(out, false, 1);
        out.writeInt32(1).writeUInt32(2).writeUInt16(3).writeUInt16(4).writeUInt8(0).writeUInt8(0);
    });
    EXPECT_EQ(chase.colourList("colours"), old);
}

TEST(ColourEffectTest, DirectColourEntries)
{
    using E = DirectColourEntry;
    PresetPayload a(ColourEffects::directColour());
    PresetPayload b(ColourEffects::directColour());
    a.directColours() = {E::set("a", 5)};
    b.directColours() = {E::set("a", 6), E::set("b", 1)};
    PresetPayload merged = a;
    merged.merge(b);
    // Entries are matched by name. "a" is mixed because 5 and 6 differ, and "b" because only one
    // side has it.
    EXPECT_EQ(merged.directColours(), (DirectColourList{E::mixed("a"), E::mixed("b")}));

    PresetPayload unset(ColourEffects::directColour());
    unset.directColours() = {E{"a", E::State::Unset, 0}, E::set("c", 3)};
    PresetPayload fromUnset = unset;
    fromUnset.merge(b);
    // An unset entry does not count as a conflict: "a" takes the 6 from the other side. "b" and
    // "c" each exist on one side only and become mixed.
    EXPECT_EQ(fromUnset.directColours(), (DirectColourList{E::set("a", 6), E::mixed("b"), E::mixed("c")}));

    PresetPayload target(ColourEffects::directColour());
    target.directColours() = {E::set("a", 1), E::set("b", 3)};
    PresetPayload tmpl(ColourEffects::directColour());
    tmpl.directColours() = {E::set("a", 7), E::mixed("x"), E::set("c", 2)};
    target.apply(tmpl);
    // "a" is overwritten, "c" is added, and "b", which the template does not mention, is kept. The
    // mixed "x" has no value to give, so it is not added.
    EXPECT_EQ(target.directColours(), (DirectColourList{E::set("a", 7), E::set("b", 3), E::set("c", 2)}));
    // An empty template list clears the target here, the opposite of the colour lists above, where
    // empty means leave alone.
    target.apply(PresetPayload(ColourEffects::directColour()));
    EXPECT_TRUE(target.directColours().empty());

    // Only entries holding a value are stored.
    PresetPayload stored(ColourEffects::directColour());
    stored.directColours() = {E::set("a", 1), E::mixed("b"), E::set("c", 2)};
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { stored.write(out); });
    PresetPayload back(ColourEffects::directColour());
    back.read(*OrvelloTest::openStreamBody(StreamForm::Binary, body), {});
    EXPECT_EQ(back.directColours(), (DirectColourList{E::set("a", 1), E::set("c", 2)}));
}

TEST(ColourEffectTest, RecordingStartAndEnd)
{
    struct Case
    {
        qint32 start;
        qint32 end;
        qint32 tmplStart;
        qint32 tmplEnd;
        qint32 expectedStart;
        qint32 expectedEnd;
    };
    constexpr qint32 mixed = 0x7FFFFFFF;
    // The start must not end up after the end, and the side set by the template wins. A start of
    // 500 over 0 to 200 pulls the end up to 500, and an end of 100 over 300 to 900 pulls the start
    // down to 100. The -20 row shows that a negative start is an ordinary value and not a mixed
    // one.
    const Case cases[] = {
        {0, 200, 500, mixed, 500, 500}, {300, 900, mixed, 100, 100, 100}, {300, 900, mixed, 400, 300, 400},
        {0, 200, mixed, mixed, 0, 200}, {0, 200, 50, 60, 50, 60},         {0, 900, 500, mixed, 500, 900},
        {0, 200, -20, mixed, -20, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tmplStart << " " << c.tmplEnd);
        PresetPayload element(ColourEffects::recording());
        // setNumber() is given unsigned values, so -20 travels as 4294967276 and signedNumber()
        // turns it back.
        element.setNumber("rangeStart", quint32(c.start));
        element.setNumber("rangeEnd", quint32(c.end));
        PresetPayload tmpl(ColourEffects::recording());
        tmpl.setNumber("recording", 0xFFFFFFFFu);
        // A new payload is not a neutral template: its timing starts at 1 and its range start at
        // 0, which would both be applied. Fields not under test must be set to their mixed values
        // by hand.
        tmpl.timing().value = 0xFFFFFFFFu;
        tmpl.setNumber("rangeStart", quint32(c.tmplStart));
        tmpl.setNumber("rangeEnd", quint32(c.tmplEnd));
        element.apply(tmpl);
        EXPECT_EQ(element.signedNumber("rangeStart"), c.expectedStart);
        EXPECT_EQ(element.signedNumber("rangeEnd"), c.expectedEnd);
    }

    const PresetPayload fresh(ColourEffects::recording());
    EXPECT_EQ(fresh.number("recording"), 0xFFFFFFFFu);
    EXPECT_EQ(fresh.timing(), (TimingValue{false, 1}));
    EXPECT_EQ(fresh.signedNumber("rangeStart"), 0);
}

TEST(ColourEffectTest, ColourAndWhiteNumbersMixed)
{
    PresetPayload a(ColourEffects::colour());
    PresetPayload b(ColourEffects::colour());
    a.setNumber("valueA", 1);
    b.setNumber("valueA", 2);
    PresetPayload tmpl = a;
    tmpl.merge(b);
    // For this 16-bit field all bits set means mixed, so the 2 in the target survives the apply
    // below.
    EXPECT_EQ(tmpl.number("valueA"), 0xFFFFu);
    b.apply(tmpl);
    EXPECT_EQ(b.number("valueA"), 2u);

    // "Flicker" applies a template flagB unless it is mixed.
    PresetPayload flicker(ColourEffects::flicker());
    flicker.setNumber("flagB", 1);
    PresetPayload flickerTemplate = flicker;
    // 2 is the mixed value of this flag, which leaves both 0 and 1 free to be applied.
    flickerTemplate.setNumber("flagB", 2);
    flicker.apply(flickerTemplate);
    EXPECT_EQ(flicker.number("flagB"), 1u);
    flickerTemplate.setNumber("flagB", 0);
    flicker.apply(flickerTemplate);
    EXPECT_EQ(flicker.number("flagB"), 0u);

    // "Rainbow" numberB: 0 is its mixed value.
    PresetPayload rainbow(ColourEffects::rainbow());
    rainbow.setNumber("numberB", 5);
    // No numberB is set on this template, so the 5 survives only because the starting value counts
    // as mixed.
    PresetPayload rainbowTemplate(ColourEffects::rainbow());
    rainbow.apply(rainbowTemplate);
    EXPECT_EQ(rainbow.number("numberB"), 5u);
}

} // namespace
