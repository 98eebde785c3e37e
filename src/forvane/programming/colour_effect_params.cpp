/*
 * Describes the parameter blocks of the static colour effects as constexpr field tables and builds
 * a few payloads for old data. A descriptor wraps each table, and the registration rows tie a
 * preset type number to a descriptor and a bit mask. Code elsewhere in this file reaches a
 * payload's values by the field name as a string, so a name in a table and the string in a
 * function must change together. Two descriptors carry a hook: random rebuilds its colour list
 * after an apply, chase corrects its timing after a read. The two payload builders at the end fill
 * the colour layout directly.
 */
#include "forvane/programming/colour_effect_params.h"

#include "forvane/programming/random_colour_list.h"
#include "forvane/programming/preset_field_makers.h"
#include "talvik_core/archive/stream.h"

namespace Forvane::ColourEffects {

namespace {

using namespace FieldMakers;

constexpr PayloadField gradientFields[] = {
    {.name = "gradient", .kind = K::Gradient},
    value16("valueA"),
    value16("valueB"),
};

// "colours", "count" and "seed" are looked up by these names in afterRandomApply. The list is
// derived data: its first colour is the base, and the rest is regenerated from count and seed,
// which is why only the first colour takes part under FirstColourOnly.
constexpr PayloadField randomFields[] = {
    {.name = "colours", .kind = K::ColourList, .rule = FieldRule::FirstColourOnly},
    timingField(),
    value16("count"),
    signed32("numberA"),
    value16("seed"),
    value16("valueA"),
    value16("valueB"),
    value16("valueC"),
    {.name = "flagA", .kind = K::UInt8, .mixed = mixedFlag, .since = 121, .older = 1},
};

constexpr PayloadField rainbowFields[] = {
    colourField("colourA", 0),
    timingField(),
    number32("numberA"),
    flag("flagA"),
    value16("valueA"),
    value16("valueB"),
    mode("modeA"),
    // Its mixed value is 0: any other template value is applied.
    {.name = "numberB", .kind = K::UInt32, .mixed = 0, .since = 29, .older = 65536},
};

constexpr PayloadField strobeFields[] = {
    colourField("colourA", 0),
    signed32("numberA"),
    signed32("numberB"),
    flag("flagA"),
};

constexpr PayloadField sparkleFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
    signed32("numberA"),
    number32("numberB"),
};

// convertOldChaseTiming looks up "colours" and "modeA" by name and needs the timing field, so
// these three must stay in the table.
constexpr PayloadField chaseFields[] = {
    {.name = "colours", .kind = K::ColourList},
    timingField(),
    signed32("numberA"),
    number32("numberB"),
    value16("valueA"),
    value16("valueB"),
    flag("flagA"),
    mode("modeA"),
};

constexpr PayloadField waveFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
    timingField(),
    value16("valueA"),
    value16("valueB"),
    {.name = "numberA", .kind = K::UInt32, .mixed = mixed32, .since = 353, .older = 1},
    choice("choiceA"),
    mode("modeA"),
    {.name = "valueC", .kind = K::UInt16, .mixed = mixed16, .zeroReadsAs = 100},
    value16("valueD"),
    flag("flagA"),
};

// Both readOldWhite and typeZeroColour fill this table by field name; a renamed or dropped field
// has to be followed there.
constexpr PayloadField colourFields[] = {
    colourField("colourA", 0), timingField(), choice("choiceA"), value16("valueA"), value16("valueB"),
    number32("numberA"),       flag("flagA"), value16("valueC"), value16("valueD"),
};

constexpr PayloadField flickerFields[] = {
    {.name = "gradient", .kind = K::Gradient},
    signed32("numberA"),
    value16("valueA"),
    flag("flagA"),
    value16("valueB"),
    value16("valueC"),
    value16("valueD"),
    value16("valueE"),
    // Not in files up to 56, nor in 62.
    {.name = "flagB", .kind = K::UInt8, .mixed = mixedFlag, .since = 57, .notIn = 62, .older = 1},
};

constexpr PayloadField hueFadeFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
    flag("flagA"),
};

constexpr PayloadField burstFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
    timingField(),
    value16("valueA"),
    value16("valueB"),
    choice("choiceA"),
    mode("modeA"),
    value16("valueC"),
    flag("flagA"),
    value16("valueD"),
    value16("valueE"),
};

constexpr PayloadField crossfadeFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
};

constexpr PayloadField directColourFields[] = {
    {.name = "entries", .kind = K::DirectColours},
};

// Timing is spelled out here instead of using timingField() because this entry also sets a default
// of 1 and notInFrames. The range rules mark rangeStart and rangeEnd as the two ends of one pair.
constexpr PayloadField recordingFields[] = {
    {.name = "recording", .kind = K::UInt32, .defaultValue = 0xFFFFFFFFu, .mixed = mixed32},
    {.name = "timing", .kind = K::Timing, .defaultValue = 1, .notInFrames = true},
    {.name = "rangeStart", .kind = K::Int32, .mixed = mixedSigned, .rule = FieldRule::RangeStart},
    {.name = "rangeEnd", .kind = K::Int32, .mixed = mixedSigned, .rule = FieldRule::RangeEnd},
};

// The list follows its base colour, count and seed: rebuilt when one of them
// changed or the length no longer matches the count.
void afterRandomApply(PresetPayload &self, const PresetPayload &before)
{
    // This is a reference into the payload, so the rebuild below changes the list in place.
    ColourList &colours = self.colourList("colours");
    const ColourList &oldColours = before.colourList("colours");
    // front() needs a non-empty list, hence both emptiness tests. An empty list does not count as
    // a changed base; the length test below still catches it when count is not 0.
    const bool baseChanged = !oldColours.empty() && !colours.empty() && !(oldColours.front() == colours.front());
    const quint32 count = self.number("count");
    const quint32 seed = self.number("seed");
    // Example: with 5 colours and count raised from 5 to 8, both the count and the length test ask
    // for a rebuild. With nothing changed and 5 colours for a count of 5, the list stays as it is.
    if (baseChanged || count != before.number("count") || seed != before.number("seed") || colours.size() != count)
        rebuildRandomColours(colours, quint16(count), quint16(seed));
}

constexpr PayloadDescriptor gradientDescriptor{.structName = "GradientParams", .fields = gradientFields};
constexpr PayloadDescriptor randomDescriptor{
    .structName = "RandomParams", .fields = randomFields, .afterApply = afterRandomApply};
constexpr PayloadDescriptor rainbowDescriptor{.structName = "RainbowParams", .fields = rainbowFields};
constexpr PayloadDescriptor strobeDescriptor{.structName = "StrobeParams", .fields = strobeFields};
constexpr PayloadDescriptor sparkleDescriptor{.structName = "SparkleParams", .fields = sparkleFields};
constexpr PayloadDescriptor chaseDescriptor{
    .structName = "ChaseParams", .fields = chaseFields, .afterRead = convertOldChaseTiming};
constexpr PayloadDescriptor waveDescriptor{.structName = "WaveParams", .fields = waveFields};
constexpr PayloadDescriptor colourDescriptor{.structName = "ColourParams", .fields = colourFields};
constexpr PayloadDescriptor flickerDescriptor{.structName = "FlickerParams", .fields = flickerFields};
constexpr PayloadDescriptor hueFadeDescriptor{.structName = "HueFadeParams", .fields = hueFadeFields};
constexpr PayloadDescriptor burstDescriptor{.structName = "BurstParams", .fields = burstFields};
constexpr PayloadDescriptor crossfadeDescriptor{.structName = "CrossfadeParams", .fields = crossfadeFields};
constexpr PayloadDescriptor directColourDescriptor{.structName = "DirectColourParams", .fields = directColourFields};
constexpr PayloadDescriptor recordingDescriptor{
    .structName = "RecordingParams", .fields = recordingFields, .hasDiffers = true};

// The digits in each name are the bit positions that are set: bits014 has bits 0, 1 and 4.
constexpr quint8 bits014 = 0b10011;
constexpr quint8 bits04 = 0b10001;
constexpr quint8 bits01 = 0b00011;
constexpr quint8 bit0 = 0b00001;

// Types 8 and 11 point to the same descriptor, so the payload layout alone does not tell them
// apart; the type number must be kept beside it.
constexpr PresetTypeRegistration registrations[] = {
    {1, &gradientDescriptor, bit0},      {2, &randomDescriptor, bits014},     {3, &rainbowDescriptor, bits014},
    {4, &strobeDescriptor, bits014},     {5, &sparkleDescriptor, bits014},    {6, &chaseDescriptor, bits04},
    {7, &waveDescriptor, bit0},          {8, &colourDescriptor, bits014},     {9, &flickerDescriptor, bits01},
    {10, &hueFadeDescriptor, bits014},   {11, &colourDescriptor, bits014},    {12, &burstDescriptor, bit0},
    {13, &crossfadeDescriptor, bits014}, {14, &directColourDescriptor, bit0}, {15, &recordingDescriptor, bits01},
};

// Chases whose mode is 2 run back and forth.
constexpr quint32 bouncingMode = 2;

} // namespace

// This accessor and those after it return the very objects the registration rows point to. They
// have static storage, so the references stay valid for the whole run of the program.
const PayloadDescriptor &gradient()
{
    return gradientDescriptor;
}
const PayloadDescriptor &random()
{
    return randomDescriptor;
}
const PayloadDescriptor &rainbow()
{
    return rainbowDescriptor;
}
const PayloadDescriptor &strobe()
{
    return strobeDescriptor;
}
const PayloadDescriptor &sparkle()
{
    return sparkleDescriptor;
}
const PayloadDescriptor &chase()
{
    return chaseDescriptor;
}
const PayloadDescriptor &wave()
{
    return waveDescriptor;
}
const PayloadDescriptor &colour()
{
    return colourDescriptor;
}
const PayloadDescriptor &flicker()
{
    return flickerDescriptor;
}
const PayloadDescriptor &hueFade()
{
    return hueFadeDescriptor;
}
const PayloadDescriptor &burst()
{
    return burstDescriptor;
}
const PayloadDescriptor &crossfade()
{
    return crossfadeDescriptor;
}
const PayloadDescriptor &directColour()
{
    return directColourDescriptor;
}
const PayloadDescriptor &recording()
{
    return recordingDescriptor;
}

// Runs as the chase descriptor's afterRead hook, once colours, mode and timing are filled in. It
// must run once per payload: a second pass would scale the time again.
void convertOldChaseTiming(PresetPayload &payload, const InStream &in)
{
    // Version 62 is treated like the versions before 58, although 58 to 61 are left alone.
    if (!in.before(58) && in.version() != 62)
        return;
    TimingValue &timing = payload.timing();
    const auto steps = quint32(payload.colourList("colours").size());
    // An empty colour list leaves here, which also keeps the division below from dividing by zero.
    if (payload.number("modeA") != bouncingMode || !timing.flag || steps == 0)
        return;
    // A run back and forth over n colours takes 2n - 2 steps.
    const quint32 runSteps = steps == 1 ? 1 : 2 * steps - 2;
    // With 5 colours a run has 8 steps, so a value of 1000 becomes 8000 / 5 = 1600; with one or
    // two colours it does not change. Multiplying first loses less to integer division: 3 colours
    // and 100 give 400 / 3 = 133, while dividing first would give 132.
    timing.value = (runSteps * timing.value) / steps;
}

// The reads follow the order of the old layout, so the statements cannot be rearranged freely.
// Brightness and temperature come first in the stream and are held in locals until the payload
// exists.
PresetPayload readOldWhite(InStream &in)
{
    const quint16 brightness = in.readUInt16();
    const quint16 temperature = in.readUInt16();
    PresetPayload payload(colourDescriptor);
    TimingValue &timing = payload.timing();
    timing.flag = in.readBool();
    timing.value = in.readUInt32();
    payload.setNumber("choiceA", in.readUInt16());
    payload.setNumber("valueA", brightness);
    payload.setNumber("valueB", in.readUInt16());
    payload.setNumber("numberA", in.readUInt32());
    payload.setNumber("flagA", in.readUInt8());
    payload.setNumber("valueC", in.readUInt16());
    payload.setNumber("valueD", in.readUInt16());

    RGBData &white = payload.colour("colourA");
    // The old temperature has 16 bits and the colour level 8. Capping turns 300 into 255, where a
    // bare cast would wrap it to 44.
    white = RGBData(255, 255, 255, 255, quint8(std::min<quint16>(temperature, 255)), RGBData::AllSet);
    // Choice 0 kept the brightness apart from the colour; the levels carry it
    // now.
    if (payload.number("choiceA") == 0) {
        // The old reader's product wrapped in 32 bits for brightnesses from
        // 32768 on; files made by it depend on that.
        const auto product = qint32(quint32(brightness) << 16);
        // Dividing by 255 makes a 16.16 fixed-point factor: brightness 255 gives 65536, exactly
        // one, and 128 gives 32896.
        const qint32 scale = product / 255;
        // Adding 32768, half of one, rounds to nearest: 32896 * 255 + 32768, shifted by 16, gives
        // 128. Only red, green and blue are scaled; the temperature keeps its level, and valueA
        // still holds the brightness.
        for (quint8 *level : {&white.red, &white.green, &white.blue})
            *level = quint8((quint32(scale) * *level + 32768u) >> 16);
    }
    return payload;
}

// Sets only the values listed here; the colour, choiceA, numberA and flagA stay as the payload's
// constructor leaves them.
PresetPayload typeZeroColour()
{
    PresetPayload payload(colourDescriptor);
    payload.timing() = TimingValue{true, 1000};
    payload.setNumber("valueA", 128);
    payload.setNumber("valueB", 128);
    payload.setNumber("valueC", 1);
    payload.setNumber("valueD", 1);
    return payload;
}

} // namespace Forvane::ColourEffects

namespace Forvane {

// The span views a static array, so the caller may keep it without copying.
std::span<const PresetTypeRegistration> colourEffectRegistrations()
{
    return ColourEffects::registrations;
}

} // namespace Forvane
