#include "forvane/programming/media_scene_params.h"

#include "forvane/programming/preset_field_makers.h"
#include "talvik_core/archive/stream.h"

namespace Forvane::MediaSceneParams {

namespace {

using namespace FieldMakers;

// The DALI commands' device selection byte: 16 is past the last device group.
constexpr quint32 mixedDaliTarget = 16;

// "Media" wrote its four numbers from 105 but kept only two of them in the
// order they have now until 109; files of 105 to 108 carry two more words.
constexpr quint16 mediaNumbersSince = 105;
constexpr quint16 mediaOrderSince = 109;
constexpr quint16 mediaOldNumbersUntil = 108;
// Files of 183 to 198 stored a value of byteA that later became 0.
constexpr quint16 mediaByteASince = 183;
constexpr quint16 mediaByteAFixedSince = 199;

constexpr PayloadField mediaFields[] = {
    {.name = "clip", .kind = K::UInt32, .defaultValue = 0xFFFFFFFFu, .mixed = mixed32},
    {.name = "timing", .kind = K::Timing, .defaultValue = 1, .notInFrames = true},
    {.name = "rangeStart", .kind = K::Int32, .mixed = mixedSigned, .rule = FieldRule::RangeStart},
    {.name = "rangeEnd", .kind = K::Int32, .mixed = mixedSigned, .rule = FieldRule::RangeEnd},
    {.name = "modeA", .kind = K::UInt8, .mixed = 3, .notInFrames = true},
    {.name = "valueA", .kind = K::UInt16, .mixed = mixed16, .notInFrames = true},
    {.name = "flagA", .kind = K::UInt8, .mixed = mixedFlag},
    {.name = "flagB", .kind = K::UInt8, .mixed = mixedFlag},
    {.name = "numberA", .kind = K::UInt32, .mixed = mixed32, .since = mediaNumbersSince},
    {.name = "numberB", .kind = K::UInt32, .mixed = mixed32, .since = mediaOrderSince},
    {.name = "numberC",
     .kind = K::UInt32,
     .mixed = mixed32,
     .since = mediaNumbersSince,
     .droppedWords = 2,
     .droppedUntil = mediaOldNumbersUntil},
    {.name = "numberD", .kind = K::UInt32, .mixed = mixed32, .since = mediaOrderSince},
    {.name = "valueB", .kind = K::UInt16, .mixed = mixed16, .since = 120},
    {.name = "byteA", .kind = K::UInt8, .mixed = mixed8, .since = mediaByteASince, .notInFrames = true},
};

void convertOldMediaByte(PresetPayload &payload, const InStream &in)
{
    if (in.since(mediaByteASince) && in.before(mediaByteAFixedSince) && payload.number("byteA") == 2)
        payload.setNumber("byteA", 0);
}

constexpr PayloadDescriptor mediaDescriptor{
    .structName = "MediaParams", .fields = mediaFields, .hasDiffers = true, .afterRead = convertOldMediaByte};

// Live video gained valueC at 120 and its four numbers, stored ahead of it,
// at 123.
constexpr quint16 liveVideoNumbersSince = 123;
constexpr PayloadField liveVideoFields[] = {
    value16("valueA"),
    value16("valueB"),
    {.name = "numberA", .kind = K::UInt32, .mixed = mixed32, .since = liveVideoNumbersSince},
    {.name = "numberB", .kind = K::UInt32, .mixed = mixed32, .since = liveVideoNumbersSince},
    {.name = "numberC", .kind = K::UInt32, .mixed = mixed32, .since = liveVideoNumbersSince},
    {.name = "numberD", .kind = K::UInt32, .mixed = mixed32, .since = liveVideoNumbersSince},
    {.name = "valueC", .kind = K::UInt16, .mixed = mixed16, .since = 120},
};
constexpr PayloadDescriptor liveVideoDescriptor{.structName = "LiveVideoParams", .fields = liveVideoFields};

// A custom preset's values; which preset they belong to does not change the
// frames.
constexpr PayloadField customFields[] = {
    {.name = "customPreset", .kind = K::UInt32, .mixed = mixed32, .notInFrames = true},
    timingField(),
    {.name = "values", .kind = K::CustomValues},
};

// Values of a selection spanning several custom presets mean nothing
// together: such a template keeps none.
void dropValuesOfMixedPresets(PresetPayload &payload)
{
    if (payload.number("customPreset") == mixed32)
        payload.customValues().clear();
}

constexpr PayloadDescriptor customDescriptor{
    .structName = "CustomParams", .fields = customFields, .hasDiffers = true, .afterMerge = dropValuesOfMixedPresets};

constexpr PayloadField particleFields[] = {
    {.name = "system", .kind = K::Particles},
};
constexpr PayloadDescriptor particleDescriptor{
    .structName = "ParticleParams", .fields = particleFields, .hasDiffers = true};

constexpr PayloadField textFields[] = {
    colourField("colourA", 0), colourField("colourB", 1),         timingField(),
    value16("textSlot"),       {.name = "text", .kind = K::Text}, {.name = "properties", .kind = K::TextSettings},
};

// The timeline hands out the slots; a merged template never sets one.
void clearTextSlot(PresetPayload &payload)
{
    payload.setNumber("textSlot", mixed16);
}

// Files up to 102 kept one colour and a byte choosing how it shows: not 0
// gives the text the colour without alpha and its background the colour;
// 0 gives the background no colour at all (at the default temperature).
void convertOldTextColours(PresetPayload &payload, quint8 value)
{
    RGBData &text = payload.colour("colourA");
    RGBData &background = payload.colour("colourB");
    if (value != 0) {
        background = text;
        text.alpha = 0;
        text.mask |= RGBData::AlphaSet;
    } else {
        background = defaultColour;
        background.red = background.green = background.blue = background.alpha = 0;
        background.mask |= RGBData::ColourSet;
    }
}

constexpr PayloadDescriptor textDescriptor{.structName = "TextParams",
                                           .fields = textFields,
                                           .afterMerge = clearTextSlot,
                                           .oldLeadingByteUntil = 102,
                                           .applyOldLeadingByte = convertOldTextColours};

constexpr PayloadField sceneFields[] = {
    number32("scene"),
};
constexpr PayloadDescriptor sceneDescriptor{.structName = "SceneParams", .fields = sceneFields};

constexpr PayloadField daliLevelFields[] = {
    byte8("byteA"),
    {.name = "byteB", .kind = K::UInt8, .mixed = mixedDaliTarget},
};
constexpr PayloadDescriptor daliLevelDescriptor{.structName = "DaliLevelParams", .fields = daliLevelFields};
constexpr PayloadDescriptor daliSceneDescriptor{.structName = "DaliSceneParams", .fields = daliLevelFields};

constexpr PayloadField daliRgbFields[] = {
    {.name = "colourA", .kind = K::Colour, .rule = FieldRule::WholeColour},
    {.name = "byteB", .kind = K::UInt8, .mixed = mixedDaliTarget},
};
constexpr PayloadDescriptor daliRgbDescriptor{.structName = "DaliRgbParams", .fields = daliRgbFields};

// The colour temperature was a single byte before 305; 256 is past any
// value that byte held.
constexpr PayloadField daliTemperatureFields[] = {
    byte8("byteA"),
    {.name = "valueA", .kind = K::UInt16, .mixed = 256, .narrowBefore = 305},
    {.name = "byteB", .kind = K::UInt8, .mixed = mixedDaliTarget},
};
constexpr PayloadDescriptor daliTemperatureDescriptor{.structName = "DaliColourTemperatureParams",
                                                      .fields = daliTemperatureFields};

constexpr quint8 bits14 = 0b10010;
constexpr quint8 bit1 = 0b10;
constexpr quint8 bit2 = 0b100;
constexpr quint8 bit3 = 0b1000;

constexpr PresetTypeRegistration registrations[] = {
    {100, &sceneDescriptor, bit2},           {200, &mediaDescriptor, bits14},   {205, &liveVideoDescriptor, bits14},
    {206, &customDescriptor, bit1},          {208, &textDescriptor, bits14},    {210, &particleDescriptor, bits14},
    {300, &daliLevelDescriptor, bit3},       {301, &daliSceneDescriptor, bit3}, {302, &daliRgbDescriptor, bit3},
    {303, &daliTemperatureDescriptor, bit3},
};

} // namespace

const PayloadDescriptor &media()
{
    return mediaDescriptor;
}
const PayloadDescriptor &liveVideo()
{
    return liveVideoDescriptor;
}
const PayloadDescriptor &custom()
{
    return customDescriptor;
}
const PayloadDescriptor &particle()
{
    return particleDescriptor;
}
const PayloadDescriptor &text()
{
    return textDescriptor;
}
const PayloadDescriptor &scene()
{
    return sceneDescriptor;
}
const PayloadDescriptor &daliLevel()
{
    return daliLevelDescriptor;
}
const PayloadDescriptor &daliScene()
{
    return daliSceneDescriptor;
}
const PayloadDescriptor &daliRgb()
{
    return daliRgbDescriptor;
}
const PayloadDescriptor &daliColourTemperature()
{
    return daliTemperatureDescriptor;
}

} // namespace Forvane::MediaSceneParams

namespace Forvane {

std::span<const PresetTypeRegistration> mediaSceneRegistrations()
{
    return MediaSceneParams::registrations;
}

} // namespace Forvane
