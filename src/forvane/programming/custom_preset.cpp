/*
 * Stores user-defined effects with their named parameter values, and carries out the edits on
 * whole value maps. A value's kind selects the members that are read, written and compared; the
 * other members may hold leftovers. For a multiple selection, merging first clears isSet wherever
 * the presets disagree, and applying the template then changes only the entries still set.
 * Resyncing instead rebuilds a map on a definition whose parameters may have changed. Applying and
 * resyncing both build a new map and move it in at the end, so names absent from the template or
 * definition disappear.
 */
#include "forvane/programming/custom_preset.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(CustomPreset)
ORVELLO_ATTACH_VALUE_AS(CustomPresetValueMap, TypeCode::CustomPresetValueMap)
ORVELLO_ATTACH_VALUE(CustomPresetValue)

namespace {

// These formats kept a byte array after the texts.
constexpr quint16 lastCustomPresetFormatWithBlob = 69;

} // namespace

void CustomPresetValue::read(InStream &in)
{
    // Dropped before the kind is known, so a gradient from an earlier read does not outlive a
    // change to another kind.
    gradient.reset();
    in.read(index).readAs<quint16>(kind);
    switch (kind) {
    case BoolKind: in.read(boolValue); break;
    case IntKind: in.read(intValue).read(intSettings[0]).read(intSettings[1]).read(intSettings[2]); break;
    case RealKind: in.read(realValue).read(realSettings[0]).read(realSettings[1]).read(realSettingByte); break;
    case ByteTripleKind: in.read(byteTriple[0]).read(byteTriple[1]).read(byteTriple[2]); break;
    case GradientKind: in.readRecord(gradient.emplace()); break;
    // An unknown kind has nothing further read for it, and the writer likewise adds nothing, so
    // both sides agree on where the value ends.
    default: break;
    }
}

// The order and widths here mirror read; a member added to one switch must be added to the other
// at the same place.
void CustomPresetValue::write(OutStream &out) const
{
    out.write(index).writeAs<quint16>(kind);
    switch (kind) {
    case BoolKind: out.write(boolValue); break;
    case IntKind: out.write(intValue).write(intSettings[0]).write(intSettings[1]).write(intSettings[2]); break;
    case RealKind: out.write(realValue).write(realSettings[0]).write(realSettings[1]).write(realSettingByte); break;
    case ByteTripleKind: out.write(byteTriple[0]).write(byteTriple[1]).write(byteTriple[2]); break;
    // A gradient kind without a gradient is stored as a default one, because the reader expects a
    // record here. The comparison below treats the two as equal for the same reason.
    case GradientKind: out.writeRecord(gradient ? *gradient : ColourGradient()); break;
    default: break;
    }
}

bool operator==(const CustomPresetValue &a, const CustomPresetValue &b)
{
    if (a.index != b.index || a.kind != b.kind)
        return false;
    switch (a.kind) {
    case CustomPresetValue::BoolKind: return a.boolValue == b.boolValue;
    case CustomPresetValue::IntKind: return a.intValue == b.intValue && a.intSettings == b.intSettings;
    case CustomPresetValue::RealKind:
        return a.realValue == b.realValue && a.realSettings[0] == b.realSettings[0] &&
               a.realSettings[1] == b.realSettings[1] && a.realSettingByte == b.realSettingByte;
    case CustomPresetValue::ByteTripleKind: return a.byteTriple == b.byteTriple;
    case CustomPresetValue::GradientKind:
        return (a.gradient ? *a.gradient : ColourGradient()) == (b.gradient ? *b.gradient : ColourGradient());
    default: return true;
    }
}

void readValueMap(InStream &in, CustomPresetValueMap &values)
{
    in.readFramed(TypeCode::Map, [&] {
        values.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const QString name = in.read<QString>();
            // A repeated name reads over the earlier value.
            auto [entry, added] = values.try_emplace(name);
            entry->second.isSet = true;
            in.readRecord(entry->second);
        }
    });
}

void writeValueMap(OutStream &out, const CustomPresetValueMap &values)
{
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(values.size()));
        for (const auto &[name, value] : values)
            out.write(name).writeRecord(value);
    });
}

bool valueMapsEqual(const CustomPresetValueMap &a, const CustomPresetValueMap &b)
{
    // The size test must come first: std::equal takes its length from the first map alone and
    // would run past the end of a shorter second one. Both maps are sorted by name, so equal maps
    // line up pair by pair.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto &x, const auto &y) {
               return x.first == y.first && x.second == y.second;
           });
}

void mergeValueMaps(CustomPresetValueMap &templ, const CustomPresetValueMap &other)
{
    for (auto &[name, value] : templ) {
        // A cleared entry is never set again, so merging the presets of a selection one after
        // another leaves set only what all of them share. Names found only in the other map are
        // not added.
        if (!value.isSet)
            continue;
        const auto match = other.find(name);
        if (match == other.end() || value != match->second)
            value.isSet = false;
    }
}

void applyValueMap(CustomPresetValueMap &target, const CustomPresetValueMap &templ)
{
    // For a template with A set to 1 and B not set, a target with A 5, B 7 and C 9 becomes A 1 and
    // B 7: A is overwritten, B is kept and C is dropped.
    CustomPresetValueMap applied;
    for (const auto &[name, value] : templ) {
        if (value.isSet) {
            applied.insert_or_assign(name, value);
            continue;
        }
        const auto old = target.find(name);
        if (old != target.end())
            applied.insert_or_assign(name, std::move(old->second));
    }
    target = std::move(applied);
}

bool resyncValueMap(CustomPresetValueMap &values, const CustomPresetValueMap &definition,
                    const OverriddenValues &overridden)
{
    CustomPresetValueMap resynced;
    for (const auto &[name, defined] : definition) {
        const auto old = values.find(name);
        // A value of another kind cannot be carried over, so a new or retyped parameter takes the
        // definition's entry whole.
        if (old == values.end() || old->second.kind != defined.kind) {
            resynced.insert_or_assign(name, defined);
            continue;
        }
        // The override is looked up with the kind, so one recorded while the parameter had another
        // kind does not protect the value now. If 40 is overridden and the definition says 10, 40
        // stays; otherwise 10 replaces it.
        CustomPresetValue value = overridden.contains({name, defined.kind}) ? old->second : defined;
        value.index = defined.index;
        if (defined.kind == CustomPresetValue::IntKind) {
            value.intSettings = defined.intSettings;
        } else if (defined.kind == CustomPresetValue::RealKind) {
            value.realSettings = defined.realSettings;
            value.realSettingByte = defined.realSettingByte;
        }
        resynced.insert_or_assign(name, std::move(value));
    }
    values = std::move(resynced);
    return true;
}

void CustomPreset::read(InStream &in)
{
    in.read(m_name).read(m_text);
    // The byte array is of no further use but has to be passed over, or the map would be read from
    // the wrong place.
    if (in.until(lastCustomPresetFormatWithBlob))
        skipValue<QByteArray>(in);
    // The map sits in two frames: the outer one here carries the map's own code, and the inner one
    // is opened by readValueMap.
    in.readFramed(TypeCode::CustomPresetValueMap, [&] { readValueMap(in, m_values); });
}

void CustomPreset::write(OutStream &out) const
{
    out.write(m_name).write(m_text);
    out.writeFramed(TypeCode::CustomPresetValueMap, [&] { writeValueMap(out, m_values); });
}

void CustomPreset::setName(const QString &name)
{
    m_name = toSingleLine(name);
}

} // namespace Forvane
