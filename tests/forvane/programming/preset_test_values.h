#pragma once

#include "forvane/programming/preset_parameter_types.h"
#include "forvane/programming/preset_params.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Payload values away from their defaults, field by field, for the tests
// that the field tables drive.
namespace PresetTestValues {

using namespace Forvane;

inline RGBData fullColour(int seed)
{
    return RGBData(quint8(10 + seed), quint8(20 + seed), quint8(30 + seed), quint8(40 + seed), quint8(50 + seed),
                   RGBData::AllSet);
}

inline ColourGradient gradientWith(quint16 position, const RGBData &colour)
{
    ColourGradient gradient;
    gradient.addPoint(position, colour);
    return gradient;
}

// Two custom preset values, one an integer.
inline CustomPresetValueMap customValues(int seed)
{
    CustomPresetValue speed;
    speed.index = 1;
    speed.kind = CustomPresetValue::IntKind;
    speed.intValue = 40 + seed;
    speed.intSettings = {0, 100, 1};
    CustomPresetValue on;
    on.index = 2;
    on.kind = CustomPresetValue::BoolKind;
    on.boolValue = true;
    return {{"speed", speed}, {"on", on}};
}

// Values that differ per field index and from every default and mixed
// value; start and end pairs ascend.
inline PresetPayload::Value offDefault(const PayloadField &field, int index)
{
    switch (field.kind) {
    case FieldKind::Colour: return fullColour(index);
    case FieldKind::ColourList: return ColourList{fullColour(index), fullColour(index + 1)};
    case FieldKind::Gradient: return gradientWith(quint16(100 + index), fullColour(index));
    case FieldKind::Timing: return TimingValue{true, quint32(1234 + index)};
    case FieldKind::UInt8: return quint32(1);
    case FieldKind::UInt16: return quint32(300 + index);
    case FieldKind::UInt32: return quint32(70000 + index);
    case FieldKind::Int32: return quint32(5 + index);
    case FieldKind::Float: return 1.5f + float(index);
    case FieldKind::DirectColours:
        return DirectColourList{DirectColourEntry::set("a", 5), DirectColourEntry::set("b", 6)};
    case FieldKind::CustomValues: return customValues(index);
    case FieldKind::Particles: {
        ParticleSystem system;
        system.number1 = quint32(1000 + index);
        system.point8 = QPointF(1.5, -2.0);
        system.colour23 = fullColour(index);
        return system;
    }
    case FieldKind::Text: {
        DynamicText text;
        text.setText(QString("Hello <name%1>").arg(index));
        return text;
    }
    case FieldKind::TextSettings: {
        TextProperties properties;
        properties.numberA = 3 + index;
        properties.flagC = 1;
        properties.valueA = 9;
        return properties;
    }
    }
    return quint32(0);
}

// Another value of the field, for a selection that differs in it (the first
// colour of a list; a start below the end).
inline PresetPayload::Value changed(const PayloadField &field, const PresetPayload::Value &value)
{
    switch (field.kind) {
    case FieldKind::Colour: {
        RGBData colour = std::get<RGBData>(value);
        colour.blue = quint8(colour.blue + 1);
        return colour;
    }
    case FieldKind::ColourList: {
        ColourList list = std::get<ColourList>(value);
        list.front().red = quint8(list.front().red + 1);
        return list;
    }
    case FieldKind::Gradient: return gradientWith(7, fullColour(99));
    case FieldKind::Timing: {
        TimingValue timing = std::get<TimingValue>(value);
        timing.value += 1;
        return timing;
    }
    case FieldKind::UInt8: return quint32(0);
    case FieldKind::UInt16:
    case FieldKind::UInt32: return std::get<quint32>(value) + 1;
    case FieldKind::Int32: return std::get<quint32>(value) - 1;
    case FieldKind::Float: return std::get<float>(value) + 1.0f;
    case FieldKind::DirectColours:
        return DirectColourList{DirectColourEntry::set("a", 7), DirectColourEntry::set("b", 6)};
    case FieldKind::CustomValues: {
        CustomPresetValueMap values = std::get<CustomPresetValueMap>(value);
        values["speed"].intValue += 1;
        return values;
    }
    case FieldKind::Particles: {
        ParticleSystem system = std::get<ParticleSystem>(value);
        system.floats15to22[3] += 1.0f;
        return system;
    }
    case FieldKind::Text: {
        DynamicText text = std::get<DynamicText>(value);
        text.setText(text.text + "!");
        return text;
    }
    case FieldKind::TextSettings: {
        TextProperties properties = std::get<TextProperties>(value);
        properties.valueA += 1;
        return properties;
    }
    }
    return value;
}

// Every field off its default. A list that follows a count (the "Random"
// list) gets a count equal to its length, so applying leaves it alone.
inline PresetPayload filledPayload(const PayloadDescriptor &descriptor)
{
    PresetPayload payload(descriptor);
    for (std::size_t i = 0; i < descriptor.fields.size(); ++i)
        payload.value(int(i)) = offDefault(descriptor.fields[i], int(i));
    if (payload.fieldIndex("count") >= 0 && payload.fieldIndex("colours") >= 0)
        payload.setNumber("count", quint32(payload.colourList("colours").size()));
    return payload;
}

// A preset body (type id, aux number, payload fields) as a format wrote it,
// read back at that format; every stored byte must be used.
inline PresetParams readPresetAt(quint16 version, qint32 type, const std::function<void(OutStream &)> &payload)
{
    const QByteArray body = OrvelloTest::writeStreamBody(
        OrvelloTest::StreamForm::Binary,
        [&](OutStream &out) {
            out.writeUInt32(quint32(type));
            if (version <= PresetStream::oldColourListUntil)
                writeColourList(out, {});
            if (version >= 352)
                out.writeInt16(-1);
            payload(out);
        },
        version);
    auto in = OrvelloTest::openStreamBody(OrvelloTest::StreamForm::Binary, body, version);
    PresetParams params;
    params.read(*in);
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    return params;
}

} // namespace PresetTestValues
