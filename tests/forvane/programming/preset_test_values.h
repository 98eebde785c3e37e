#pragma once

#include "forvane/programming/preset_parameter_types.h"
#include "forvane/programming/preset_params.h"
#include "forvane/programming/timeline_element.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>
#include <string>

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

// A contour of the main row: an angle, then other fields off their defaults.
inline ContourParameters contourWith(quint16 kind, quint16 angle)
{
    ContourParameters contour;
    contour.setKind(kind);
    contour.setField(0, angle);
    contour.setField(1, -4);
    contour.setField(2, 0x18000);
    contour.setField(3, 1);
    return contour;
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
    case FieldKind::Contour: return contourWith(2, quint16(30 + index));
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
    case FieldKind::Contour: {
        ContourParameters contour = std::get<ContourParameters>(value);
        contour.setField(0, contour.field(0) + 1);
        return contour;
    }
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

// Whether a merged field holds the value that marks a selection differing
// in it.
inline bool isMixed(const PayloadField &field, const PresetPayload::Value &merged, const PresetPayload::Value &first)
{
    switch (field.kind) {
    case FieldKind::Colour:
        if (field.rule == FieldRule::WholeColour)
            return std::get<RGBData>(merged) == defaultColour;
        return std::get<RGBData>(merged).mask == (RGBData::AllSet & ~RGBData::BlueSet);
    case FieldKind::ColourList: {
        const ColourList &list = std::get<ColourList>(merged);
        return !list.empty() && list.front().mask == (RGBData::AllSet & ~RGBData::RedSet) &&
               list.size() == std::get<ColourList>(first).size();
    }
    case FieldKind::Gradient: return !std::get<ColourGradient>(merged).hasPoints();
    // changed() moves the angle, whose marker is 65535.
    case FieldKind::Contour: return std::get<ContourParameters>(merged).field(0) == 0xFFFF;
    case FieldKind::Timing: return std::get<TimingValue>(merged).value == 0xFFFFFFFFu;
    case FieldKind::Float:
        return std::get<float>(merged) == (field.floatMixedIsInfinity ? std::numeric_limits<float>::infinity()
                                                                      : std::numeric_limits<float>::max());
    case FieldKind::DirectColours:
        return std::get<DirectColourList>(merged) ==
               DirectColourList{DirectColourEntry::mixed("a"), DirectColourEntry::set("b", 6)};
    default: return std::get<quint32>(merged) == field.mixed;
    }
}

// A value a user sets in the template after the merge.
inline PresetPayload::Value edited(const PayloadField &field)
{
    switch (field.kind) {
    case FieldKind::Colour: return RGBData(1, 2, 3, 4, 5, RGBData::AllSet);
    case FieldKind::ColourList: return ColourList{RGBData(1, 2, 3, 4, 5, RGBData::AllSet)};
    case FieldKind::Gradient: return gradientWith(1000, fullColour(77));
    case FieldKind::Contour: return contourWith(3, 11);
    case FieldKind::Timing: return TimingValue{false, 77};
    case FieldKind::Float: return std::numeric_limits<float>::quiet_NaN();
    case FieldKind::DirectColours: return DirectColourList{DirectColourEntry::set("a", 9)};
    case FieldKind::UInt8: return quint32(0);
    default: return quint32(12);
    }
}

inline bool holdsEdited(const PayloadField &field, const PresetPayload::Value &value)
{
    switch (field.kind) {
    case FieldKind::ColourList:
        // "Random" applies the first colour and rebuilds the rest.
        return std::get<ColourList>(value).front() == RGBData(1, 2, 3, 4, 5, RGBData::AllSet);
    case FieldKind::Float: return std::isnan(std::get<float>(value));
    case FieldKind::DirectColours: {
        const DirectColourList &entries = std::get<DirectColourList>(value);
        return !entries.empty() && entries.front() == DirectColourEntry::set("a", 9);
    }
    default: return value == edited(field);
    }
}

// A selection of two payloads differing in one field: the merged template
// marks that field mixed and keeps the others; applied unedited it changes
// neither payload; edited in that field it sets the field on both. Only the
// fields of the kinds above are covered.
inline void checkMergeAndApply(const PayloadDescriptor &descriptor)
{
    for (std::size_t i = 0; i < descriptor.fields.size(); ++i) {
        const PayloadField &field = descriptor.fields[i];
        SCOPED_TRACE(std::string(descriptor.structName) + "." + std::string(field.name));
        const int index = int(i);
        const PresetPayload a = filledPayload(descriptor);
        PresetPayload b = a;
        b.value(index) = changed(field, a.value(index));
        ASSERT_FALSE(a == b);

        PresetPayload tmpl = a;
        tmpl.merge(b);
        EXPECT_TRUE(isMixed(field, tmpl.value(index), a.value(index)));
        for (std::size_t other = 0; other < descriptor.fields.size(); ++other) {
            if (other != i && descriptor.fields[other].kind != FieldKind::Gradient) {
                EXPECT_TRUE(tmpl.value(int(other)) == a.value(int(other))) << descriptor.fields[other].name;
            }
        }

        // Except that a "Random" list whose length no longer matches its
        // count is rebuilt.
        const bool listFollowsCount = descriptor.afterApply && field.name == "count";
        const PresetPayload *const selection[] = {&a, &b};
        for (const PresetPayload *element : selection) {
            PresetPayload applied = *element;
            applied.apply(tmpl);
            EXPECT_TRUE(applied == *element || (listFollowsCount && element == &b));
        }

        tmpl.value(index) = edited(field);
        for (const PresetPayload &element : {a, b}) {
            PresetPayload applied = element;
            applied.apply(tmpl);
            EXPECT_TRUE(holdsEdited(field, applied.value(index)));
        }
    }
}

// A preset body (type id, aux number, payload fields) as a format from 100
// on wrote it, read back at that format; every stored byte must be used.
// Formats up to 350 carry oldColours ahead of the payload.
inline PresetParams readPresetAt(quint16 version, qint32 type, const std::function<void(OutStream &)> &payload,
                                 const ColourList &oldColours = {})
{
    const QByteArray body = OrvelloTest::writeStreamBody(
        OrvelloTest::StreamForm::Binary,
        [&](OutStream &out) {
            out.writeUInt32(quint32(type));
            if (version <= PresetStream::oldColourListUntil)
                writeColourList(out, oldColours);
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

// A payload alone as a format wrote it, read back at that format with the
// colours an element of that format published ahead of it; every stored
// byte must be used. Formats before 100 keep the type in the element, so
// their payloads are read this way.
inline PresetPayload readPayloadAt(quint16 version, const PayloadDescriptor &descriptor,
                                   const std::function<void(OutStream &)> &fields, const ColourList &oldColours = {})
{
    const QByteArray body = OrvelloTest::writeStreamBody(OrvelloTest::StreamForm::Binary, fields, version);
    auto in = OrvelloTest::openStreamBody(OrvelloTest::StreamForm::Binary, body, version);
    PresetPayload payload(descriptor);
    payload.read(*in, oldColours);
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    return payload;
}

// Every type of the table in an element, each field of its payload set away
// from its default, comes back whole from both stream forms and from the
// element's byte form.
inline void expectEveryTypeRoundTrips(std::span<const PresetTypeRegistration> registrations)
{
    for (const PresetTypeRegistration &entry : registrations) {
        SCOPED_TRACE(entry.type);
        TimelineEl element;
        element.setPresetType(entry.type);
        element.params.setAuxNumber(4);
        ASSERT_TRUE(element.params.payload());
        *element.params.payload() = filledPayload(*entry.descriptor);
        EXPECT_FALSE(*element.params.payload() == PresetPayload(*entry.descriptor));
        const auto copy = OrvelloTest::expectRoundTrip(OrvelloTest::StreamForm::Binary, element);
        OrvelloTest::expectRoundTrip(OrvelloTest::StreamForm::Text, element);
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->params == element.params);
        EXPECT_TRUE(TimelineEl(element.toByteArray()) == element);
    }
}

} // namespace PresetTestValues
