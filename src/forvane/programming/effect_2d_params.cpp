/*
 * Describes the payload of each 2-D effect as a table of fields, so that the effects need no
 * classes of their own. A descriptor joins a table to its structure name and to hooks for older
 * files, and the registration list ties a type number to a descriptor. The hooks look fields up by
 * name, so renaming a field means changing the hooks as well. The accessors and the list refer to
 * the same descriptors, which are constants that live as long as the program.
 */
#include "forvane/programming/effect_2d_params.h"

#include "forvane/programming/colour_effect_params.h"
#include "forvane/programming/preset_field_makers.h"
#include "talvik_core/archive/stream.h"

namespace Forvane::Effects2D {

namespace {

using namespace FieldMakers;

// Mixed as the largest finite float.
constexpr PayloadField level(std::string_view name)
{
    return {.name = name, .kind = K::Float};
}
// Mixed as positive infinity.
constexpr PayloadField unboundedLevel(std::string_view name)
{
    return {.name = name, .kind = K::Float, .floatMixedIsInfinity = true};
}
// The name is fixed, so a table can hold one gradient, and readOldPerlinNoise finds it under this
// name.
constexpr PayloadField gradientField()
{
    return {.name = "gradient", .kind = K::Gradient};
}
constexpr PayloadField contourField()
{
    return {.name = "contour", .kind = K::Contour};
}

// Rows stand in stream order here and in the tables below, so moving or inserting a row changes
// the stored format. A field added later needs a since version, so that older files are not
// expected to hold it.
constexpr PayloadField rainbowFields[] = {
    colourField("colourA", 0),
    timingField(),
    contourField(),
    mode("modeA"),
};

constexpr PayloadField gradientFields[] = {
    gradientField(),
    contourField(),
};

// Before 86 valueC was not stored; before 90 flagA and levelA were not
// either, and came from the colours' alpha levels (convertOldStarfield).
constexpr quint16 starfieldValueCSince = 86;
// This is the last version with the old alpha levels. The fields below start at this plus one, 90,
// so each file either stores flagA and levelA or has them converted, never both.
constexpr quint16 starfieldAlphaLevelsUntil = 89;
constexpr PayloadField starfieldFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
    value16("valueA"),
    value16("valueB"),
    {.name = "valueC", .kind = K::UInt16, .mixed = mixed16, .since = starfieldValueCSince, .older = 12345},
    {.name = "flagA", .kind = K::UInt8, .mixed = mixedFlag, .since = starfieldAlphaLevelsUntil + 1},
    {.name = "levelA", .kind = K::Float, .since = starfieldAlphaLevelsUntil + 1},
};

// The row for valueB has a stored zero read as 100.
constexpr PayloadField waveFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
    timingField(),
    value16("valueA"),
    contourField(),
    choice("choiceA"),
    {.name = "valueB", .kind = K::UInt16, .mixed = mixed16, .zeroReadsAs = 100},
    mode("modeA"),
    flag("flagA"),
};

// Files up to 355 store the levels as uint16 values and levelC after
// valueB (readOldPerlinNoise).
constexpr quint16 perlinOldLayoutUntil = 355;
// Files up to 83 could hold a valueB above its range.
constexpr quint16 perlinUnclampedUntil = 83;
// The limit is itself a permitted value: 8 stays, and 9 from a file up to version 83 becomes 8.
constexpr quint32 perlinValueBLimit = 8;
// Three ranges of files meet here: up to 355 the old reader runs, from 356 to 378 this table
// applies without byteA, and from 379 the whole table is stored.
constexpr PayloadField perlinNoiseFields[] = {
    gradientField(),          timingField(),
    value16("valueA"),        unboundedLevel("levelA"),
    unboundedLevel("levelB"), unboundedLevel("levelC"),
    value16("valueB"),        {.name = "byteA", .kind = K::UInt8, .mixed = mixed8, .since = 379},
    value16("valueC"),
};

// flagA stands last and is stored from version 100; older chases end with the contour.
constexpr PayloadField chaseFields[] = {
    {.name = "colours", .kind = K::ColourList},
    timingField(),
    value16("valueA"),
    signed32("numberA"),
    mode("modeA"),
    contourField(),
    {.name = "flagA", .kind = K::UInt8, .mixed = mixedFlag, .since = 100},
};

// Before 89 numberA was not stored but derived from levelB
// (numberFromOldLevel).
constexpr quint16 derivedNumberBefore = 89;

// Fireflies and Nebula share this table, so a change here alters the stored form of both. Version
// 89 is the first that stores numberA, which matches the strict "before" test in deriveOldNumber.
constexpr PayloadField fireflyFields[] = {
    colourField("colourA", 1),
    colourField("colourB", 2),
    colourField("colourC", 0),
    timingField(),
    value16("valueA"),
    level("levelA"),
    level("levelB"),
    {.name = "numberA", .kind = K::UInt32, .mixed = mixed32, .since = derivedNumberBefore},
    flag("flagA"),
    value16("valueB"),
};

// numberA and levelB keep the names they have in the firefly table, which lets deriveOldNumber
// serve both tables.
constexpr PayloadField bubblesFields[] = {
    colourField("colourA", 0),
    timingField(),
    value16("valueA"),
    level("levelA"),
    level("levelB"),
    {.name = "numberA", .kind = K::UInt32, .mixed = mixed32, .since = derivedNumberBefore},
    flag("flagA"),
    value16("valueB"),
};

constexpr PayloadField tilesFields[] = {
    gradientField(), timingField(),  signed32("numberA"), byte8("byteA"),    byte8("byteB"),
    byte8("byteC"),  byte8("byteD"), byte8("byteE"),      value16("valueA"),
};

constexpr PayloadField cellsFields[] = {
    gradientField(), timingField(), value16("valueA"), byte8("byteA"), value16("valueB"), value16("valueC"),
};

// The only 2-D effect with defaults of its own; its colour is taken whole,
// and only a complete one counts in a template.
constexpr PayloadField bokehFields[] = {
    gradientField(),       {.name = "colourA", .kind = K::Colour, .rule = FieldRule::WholeColour, .completeOnly = true},
    timingField(1),        value16("valueA", 20),
    value16("valueB", 20), value16("valueC", 20),
    value16("valueD", 40), value16("valueE"),
};

// The timing comes ahead of the colour and the gradient here, unlike in the other tables that have
// either.
constexpr PayloadField rippleFields[] = {
    timingField(),     colourField("colourA", 0), gradientField(),          value16("valueA"),
    value16("valueB"), value16("valueC"),         unboundedLevel("levelA"), value16("valueD"),
    value16("valueE"), signed32("numberA"),       value16("valueF"),        value16("valueG"),
};

constexpr PayloadField burstFields[] = {
    colourField("colourA", 0),
    colourField("colourB", 1),
    timingField(),
    value16("valueA"),
    contourField(),
    mode("modeA"),
    choice("choiceA"),
    flag("flagA"),
    value16("valueB"),
    value16("valueC"),
};

constexpr PayloadField gradientMeshFields[] = {
    {.name = "colours", .kind = K::ColourList},
    timingField(),
    value16("valueA"),
    value16("valueB"),
    flag("flagA"),
    value16("valueC"),
    number32("numberA"),
    number32("numberB"),
    flag("flagB"),
    value16("valueD"),
    value16("valueE"),
};

// Older Starfields kept flagA and levelA in the alpha levels of their two
// colours, which are opaque since.
void convertOldStarfield(PresetPayload &payload, const InStream &in)
{
    // Newer files store both fields, and there the alpha levels are real ones that must not be
    // touched.
    if (!in.until(starfieldAlphaLevelsUntil))
        return;
    RGBData &first = payload.colour("colourA");
    // The flag has to be taken before the next line overwrites the alpha level. An alpha of 127
    // gives 1, and 128 gives 0.
    payload.setNumber("flagA", first.alpha < 128 ? 1 : 0);
    first.alpha = 255;
    // The mask bit marks the alpha level as set, so that the opaque value just written counts as
    // part of the colour.
    first.mask |= RGBData::AlphaSet;
    RGBData &second = payload.colour("colourB");
    // Scales the byte to the range 0 to 1, so an alpha of 51 becomes 0.2. As with the first
    // colour, this must come before the alpha level is made opaque.
    payload.setFloat("levelA", float(second.alpha) / 255.0f);
    second.alpha = 255;
    second.mask |= RGBData::AlphaSet;
}

void deriveOldNumber(PresetPayload &payload, const InStream &in)
{
    // Needs levelB already read, which is why it runs as an afterRead hook and not while the
    // fields are being read.
    if (in.before(derivedNumberBefore))
        payload.setNumber("numberA", numberFromOldLevel(payload.floatValue("levelB")));
}

// Reads the whole old payload by hand, because the table's order and widths do not fit it. Each
// read moves the stream on, so the statements have to stay in this order.
void readOldPerlinNoise(PresetPayload &payload, InStream &in)
{
    in.readRecord(payload.gradient("gradient"));
    TimingValue &timing = payload.timing();
    timing.flag = in.readBool();
    timing.value = in.readUInt32();
    payload.setNumber("valueA", in.readUInt16());
    // A float holds every 16-bit integer exactly, so widening the old levels loses nothing.
    payload.setFloat("levelA", float(in.readUInt16()));
    payload.setFloat("levelB", float(in.readUInt16()));
    // Every file of the old range that could hold too large a value has
    // this layout.
    quint32 valueB = in.readUInt16();
    // The version test leaves a large valueB from files 84 to 355 as it was stored.
    if (in.until(perlinUnclampedUntil) && valueB > perlinValueBLimit)
        valueB = perlinValueBLimit;
    payload.setNumber("valueB", valueB);
    // levelC follows valueB in this layout, whereas the table has it directly after levelB.
    payload.setFloat("levelC", float(in.readUInt16()));
    // The old layout has no byteA, so nothing is read for it and it gets a fixed zero.
    payload.setNumber("byteA", 0);
    payload.setNumber("valueC", in.readUInt16());
}

// Angles of older contours are turned as the contour is read.
constexpr PayloadDescriptor rainbowDescriptor{.structName = "Rainbow2DParams", .fields = rainbowFields};
constexpr PayloadDescriptor gradientDescriptor{.structName = "Gradient2DParams", .fields = gradientFields};
// The hook is what fills flagA and levelA for files up to 89; without it their values would remain
// hidden in the alpha levels.
constexpr PayloadDescriptor starfieldDescriptor{
    .structName = "StarfieldParams", .fields = starfieldFields, .hasDiffers = true, .afterRead = convertOldStarfield};
constexpr PayloadDescriptor waveDescriptor{.structName = "Wave2DParams", .fields = waveFields};
// The two old-layout members belong together: the version says which files go to the reader
// function instead of the table.
constexpr PayloadDescriptor perlinNoiseDescriptor{.structName = "PerlinNoiseParams",
                                                  .fields = perlinNoiseFields,
                                                  .hasDiffers = true,
                                                  .oldLayoutUntil = perlinOldLayoutUntil,
                                                  .readOldLayout = readOldPerlinNoise};
constexpr PayloadDescriptor chaseDescriptor{
    .structName = "Chase2DParams", .fields = chaseFields, .afterRead = ColourEffects::convertOldChaseTiming};
constexpr PayloadDescriptor firefliesDescriptor{
    .structName = "FirefliesParams", .fields = fireflyFields, .hasDiffers = true, .afterRead = deriveOldNumber};
// Differs from the Fireflies descriptor only in its structure name; the separate entry lets Nebula
// have its own type number and bits.
constexpr PayloadDescriptor nebulaDescriptor{
    .structName = "NebulaParams", .fields = fireflyFields, .hasDiffers = true, .afterRead = deriveOldNumber};
constexpr PayloadDescriptor bubblesDescriptor{
    .structName = "BubblesParams", .fields = bubblesFields, .hasDiffers = true, .afterRead = deriveOldNumber};
constexpr PayloadDescriptor tilesDescriptor{.structName = "TilesParams", .fields = tilesFields};
constexpr PayloadDescriptor cellsDescriptor{.structName = "CellsParams", .fields = cellsFields, .hasDiffers = true};
constexpr PayloadDescriptor bokehDescriptor{.structName = "BokehParams", .fields = bokehFields, .hasDiffers = true};
constexpr PayloadDescriptor rippleDescriptor{.structName = "RippleParams", .fields = rippleFields, .hasDiffers = true};
constexpr PayloadDescriptor burstDescriptor{.structName = "Burst2DParams", .fields = burstFields};
constexpr PayloadDescriptor gradientMeshDescriptor{
    .structName = "GradientMeshParams", .fields = gradientMeshFields, .hasDiffers = true};

// Bits are counted from zero, so this is bit 1 (value 2) together with bit 4 (value 16).
constexpr quint8 bits14 = 0b10010;
constexpr quint8 bit4 = 0b10000;
constexpr quint8 bit1 = 0b00010;

// The type numbers have gaps, with 205, 206, 208 and 210 absent, so a number cannot be used to
// index this array.
constexpr PresetTypeRegistration registrations[] = {
    {201, &rainbowDescriptor, bits14},   {202, &gradientDescriptor, bits14},    {203, &starfieldDescriptor, bits14},
    {204, &waveDescriptor, bits14},      {207, &perlinNoiseDescriptor, bits14}, {209, &chaseDescriptor, bits14},
    {211, &firefliesDescriptor, bits14}, {212, &nebulaDescriptor, bit4},        {213, &bubblesDescriptor, bits14},
    {214, &tilesDescriptor, bits14},     {215, &cellsDescriptor, bit1},         {216, &bokehDescriptor, bit1},
    {217, &rippleDescriptor, bit1},      {218, &burstDescriptor, bits14},       {219, &gradientMeshDescriptor, bits14},
};

} // namespace

const PayloadDescriptor &rainbow()
{
    return rainbowDescriptor;
}
const PayloadDescriptor &gradient()
{
    return gradientDescriptor;
}
const PayloadDescriptor &starfield()
{
    return starfieldDescriptor;
}
const PayloadDescriptor &wave()
{
    return waveDescriptor;
}
const PayloadDescriptor &perlinNoise()
{
    return perlinNoiseDescriptor;
}
const PayloadDescriptor &chase()
{
    return chaseDescriptor;
}
const PayloadDescriptor &fireflies()
{
    return firefliesDescriptor;
}
const PayloadDescriptor &nebula()
{
    return nebulaDescriptor;
}
const PayloadDescriptor &bubbles()
{
    return bubblesDescriptor;
}
const PayloadDescriptor &tiles()
{
    return tilesDescriptor;
}
const PayloadDescriptor &cells()
{
    return cellsDescriptor;
}
const PayloadDescriptor &bokeh()
{
    return bokehDescriptor;
}
const PayloadDescriptor &ripple()
{
    return rippleDescriptor;
}
const PayloadDescriptor &burst()
{
    return burstDescriptor;
}
const PayloadDescriptor &gradientMesh()
{
    return gradientMeshDescriptor;
}

quint32 numberFromOldLevel(float levelB)
{
    // A levelB of 100 gives 35.25 and so 35. Zero gives an infinity and a tiny level such as
    // 0.0000001 gives about 35 billion; both fail the range test below and become 0, as does any
    // negative level. The test has to precede the conversion, because converting a float outside
    // the range of quint32 is undefined in C++.
    const float number = 3525.0f / levelB;
    // Written so that a NaN fails too.
    if (!(number >= 0.0f && number < 4294967296.0f))
        return 0;
    // The conversion cuts off the fraction and does not round: a levelB of 2 gives 1762.5 and ends
    // as 1762.
    return quint32(number);
}

} // namespace Forvane::Effects2D

namespace Forvane {

std::span<const PresetTypeRegistration> effect2DRegistrations()
{
    // The span only points at the array, which is sound because the array has static storage;
    // callers need not copy it.
    return Effects2D::registrations;
}

} // namespace Forvane
