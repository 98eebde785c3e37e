/*
 * Reads, writes, merges and applies preset parameters by walking a table of field descriptions.
 * payloadDescriptor() finds the table for a type, and a PresetPayload built on it holds one
 * variant value for each field, at the same index. To edit several presets together, one payload
 * serves as a template: merge() takes in the others and puts a mixed marker where they differ, and
 * apply() later copies the template onto a preset and skips the markers. The two methods must
 * therefore agree on the marker of a field.
 */
#include "forvane/programming/preset_parameter_types.h"

#include "forvane/programming/colour_effect_params.h"
#include "forvane/programming/effect_2d_params.h"
#include "forvane/programming/media_scene_params.h"
#include "record_kit/stored_type_table.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/core/debug.h"

#include <algorithm>
#include <limits>

namespace Forvane {

namespace {

// Marks a timing that differs within a selection; apply() then leaves both the value and the flag
// of its target.
constexpr quint32 mixedTiming = 0xFFFFFFFFu;

// merge() and apply() both take the marker from here, since it is recognised by an exact float
// comparison.
float mixedFloat(const PayloadField &field)
{
    return field.floatMixedIsInfinity ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::max();
}

// Settles which variant alternative a field holds from then on: the other methods fetch it with
// std::get by kind, which throws on another type. The number kinds of all widths share quint32 and
// leave the switch for the last return.
PresetPayload::Value defaultFieldValue(const PayloadField &field)
{
    switch (field.kind) {
    case FieldKind::Colour: return field.rule == FieldRule::WholeColour ? blackColour : defaultColour;
    case FieldKind::ColourList: return ColourList();
    case FieldKind::Gradient: return ColourGradient();
    case FieldKind::Contour: return ContourParameters();
    case FieldKind::Timing: return TimingValue{false, field.defaultValue};
    case FieldKind::Float: return 0.0f;
    case FieldKind::DirectColours: return DirectColourList();
    case FieldKind::CustomValues: return CustomPresetValueMap();
    case FieldKind::Particles: return ParticleSystem();
    case FieldKind::Text: return DynamicText();
    case FieldKind::TextSettings: return TextProperties();
    case FieldKind::UInt8:
    case FieldKind::UInt16:
    case FieldKind::UInt32:
    case FieldKind::Int32: break;
    }
    return field.defaultValue;
}

// Widens to the quint32 that payloads hold. A signed value keeps its bit pattern, so -1 becomes
// 0xFFFFFFFF and has to be cast back to qint32 before it is compared by size.
quint32 readPayloadNumber(InStream &in, FieldKind kind)
{
    switch (kind) {
    case FieldKind::UInt8: return in.readUInt8();
    case FieldKind::UInt16: return in.readUInt16();
    case FieldKind::Int32: return quint32(in.readInt32());
    default: return in.readUInt32();
    }
}

// The value is cut to the width of its kind: 256 in a UInt8 field is written as 0.
void writePayloadNumber(OutStream &out, FieldKind kind, quint32 value)
{
    switch (kind) {
    case FieldKind::UInt8: out.writeUInt8(quint8(value)); break;
    case FieldKind::UInt16: out.writeUInt16(quint16(value)); break;
    case FieldKind::Int32: out.writeInt32(qint32(value)); break;
    default: out.writeUInt32(value); break;
    }
}

void readDirectColours(InStream &in, DirectColourList &entries)
{
    entries.clear();
    const quint16 count = in.readUInt16();
    for (quint16 i = 0; i < count; ++i) {
        // An entry that was not set is stored as a lone false without its name, so the list can
        // come out shorter than count.
        if (!in.readBool())
            continue;
        DirectColourEntry entry;
        entry.name = in.readString();
        entry.value = in.readUInt32();
        entry.state = DirectColourEntry::State::Set;
        entries.push_back(std::move(entry));
    }
}

void writeDirectColours(OutStream &out, const DirectColourList &entries)
{
    // The count is 16 bits: an editor never makes more entries than that.
    if (entries.size() > 0xFFFF)
        TALVIK_REPORT("Direct colour entries past 65535 are not stored");
    // The count and the loop use the same capped number; otherwise a reader would take the wrong
    // bytes for the fields that follow.
    const auto count = quint16(std::min<std::size_t>(entries.size(), 0xFFFF));
    out.writeUInt16(count);
    for (quint16 i = 0; i < count; ++i) {
        const DirectColourEntry &entry = entries[i];
        // Unset and mixed entries are both written as absent, so the difference between them is
        // not stored.
        const bool present = entry.state == DirectColourEntry::State::Set;
        out.writeBool(present);
        if (present)
            out.writeString(entry.name).writeUInt32(entry.value);
    }
}

// Entries of other in other's order, matched by name with the template's;
// an entry on one side only, or with values that disagree, becomes mixed.
void mergeDirectColours(DirectColourList &self, const DirectColourList &other)
{
    using State = DirectColourEntry::State;
    // The old entries move aside so that self can be refilled in other's order. A moved-from
    // container has an unspecified content, hence the clear().
    DirectColourList setAside = std::move(self);
    self.clear();
    for (const DirectColourEntry &theirs : other) {
        const auto match = std::find_if(setAside.begin(), setAside.end(),
                                        [&](const DirectColourEntry &e) { return e.name == theirs.name; });
        if (match == setAside.end()) {
            self.push_back(DirectColourEntry::mixed(theirs.name));
            continue;
        }
        // Taken out before the erase destroys it. The erase keeps an entry from being paired
        // twice: a second entry of that name in other becomes mixed, unless the template had two
        // as well.
        DirectColourEntry mine = std::move(*match);
        setAside.erase(match);
        // Set to 5 against set to 5 stays 5, against 7 becomes mixed, and against an unset entry
        // stays 5. An unset entry takes the other side's state, and a mixed one stays mixed.
        if (mine.state == State::Set) {
            if (theirs.state == State::Mixed || (theirs.state == State::Set && theirs.value != mine.value))
                mine = DirectColourEntry::mixed(mine.name);
        } else if (mine.state == State::Unset) {
            mine.state = theirs.state;
            mine.value = theirs.value;
        }
        self.push_back(std::move(mine));
    }
    for (const DirectColourEntry &left : setAside)
        self.push_back(DirectColourEntry::mixed(left.name));
}

void applyDirectColours(DirectColourList &self, const DirectColourList &tmpl)
{
    // mergeDirectColours() leaves an entry for each name on either side, so it yields an empty
    // list only from two empty ones. Applying such a list empties the target too.
    if (tmpl.empty()) {
        self.clear();
        return;
    }
    for (const DirectColourEntry &entry : tmpl) {
        if (entry.state != DirectColourEntry::State::Set)
            continue;
        const auto match =
            std::find_if(self.begin(), self.end(), [&](const DirectColourEntry &e) { return e.name == entry.name; });
        if (match == self.end()) {
            self.push_back(entry);
        } else {
            match->state = DirectColourEntry::State::Set;
            match->value = entry.value;
        }
    }
}

// notIn names a single version that lacks the field, with 0 for none. When this is false, nothing
// may be read from the stream for the field, and the reader takes older instead.
bool isStored(const PayloadField &field, const InStream &in)
{
    return in.since(field.since) && (field.notIn == 0 || in.version() != field.notIn);
}

// The kinds of the main row keep their angle in the first field; the noise
// kinds and kind 7 store something else there, which stays.
void turnOldContourAngle(ContourParameters &contour)
{
    switch (contour.kind()) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6:
    case 8: {
        const auto angle = qint32(quint16(contour.field(0)));
        // Reverses the direction and moves the zero: 0 becomes 450 % 360 = 90, 90 becomes 0 and
        // 180 becomes 270. The extra 360 keeps the difference from going negative for angles up to
        // 450.
        contour.setField(0, quint16((450 - angle) % 360));
        break;
    }
    default: break;
    }
}

// The same value as the mixed value of the range fields in the media table, so an end or start
// that differed in a merge is recognised here.
constexpr quint32 mixedRangeValue = 0x7FFFFFFF;

// A start and end pair, compared as signed numbers: the end never ends up
// before a start the template set.
void applyRangePair(quint32 &start, quint32 &end, quint32 tmplStart, quint32 tmplEnd)
{
    // With both mixed, nothing changes. A start of 50 applied to 10 to 20 gives 50 to 50, and an
    // end of 10 applied to 30 to 40 gives 10 to 10: the side the template leaves open gives way.
    const bool startMixed = tmplStart == mixedRangeValue;
    const bool endMixed = tmplEnd == mixedRangeValue;
    if (!startMixed) {
        start = tmplStart;
        if (!endMixed)
            end = tmplEnd;
        else if (qint32(end) < qint32(start))
            end = start;
    } else if (!endMixed) {
        if (qint32(tmplEnd) < qint32(start))
            start = tmplEnd;
        end = tmplEnd;
    }
}

} // namespace

namespace ColourRules {

// Channel n belongs to mask bit n, from red at bit 0 to temperature at bit 4. Red 10 against red
// 20 turns a mask of 0b11111 into 0b11110. Bits are only cleared, so a channel that differed once
// stays out through later merges.
void merge(RGBData &merged, const RGBData &other)
{
    const quint8 mine[5] = {merged.red, merged.green, merged.blue, merged.alpha, merged.temperature};
    const quint8 theirs[5] = {other.red, other.green, other.blue, other.alpha, other.temperature};
    for (int channel = 0; channel < 5; ++channel) {
        if (mine[channel] != theirs[channel])
            merged.mask &= quint8(~(1u << channel));
    }
}

// Copies the channels whose bit is set in the template and marks them as set in the target; the
// others keep their level and bit. The channel order must match merge(). Returns whether the
// target now compares unequal to its former value.
bool apply(RGBData &target, const RGBData &tmpl)
{
    const RGBData before = target;
    quint8 *levels[5] = {&target.red, &target.green, &target.blue, &target.alpha, &target.temperature};
    const quint8 tmplLevels[5] = {tmpl.red, tmpl.green, tmpl.blue, tmpl.alpha, tmpl.temperature};
    for (int channel = 0; channel < 5; ++channel) {
        const quint8 bit = quint8(1u << channel);
        if (tmpl.mask & bit) {
            *levels[channel] = tmplLevels[channel];
            target.mask |= bit;
        }
    }
    return !(before == target);
}

} // namespace ColourRules

void readColourList(InStream &in, ColourList &list)
{
    in.readSequence(TypeCode::Vector, list, [](InStream &stream) {
        RGBData colour = defaultColour;
        readChannelColour(stream, colour);
        return colour;
    });
}

void writeColourList(OutStream &out, const ColourList &list)
{
    out.writeSequence(TypeCode::Vector, list,
                      [](OutStream &stream, const RGBData &colour) { writeChannelColour(stream, colour); });
}

void applyColourListIfSet(ColourList &list, const ColourList &tmpl)
{
    // A merge of lists with different lengths leaves an empty list, so empty means no common
    // setting and the target keeps its colours.
    if (tmpl.empty())
        return;
    // Taken before the resize, to tell old entries from new ones. With 2 colours and a template of
    // 4, entries 0 and 1 change channel by channel, and 2 and 3 are copied whole with their masks.
    // A shorter template cuts the list.
    const std::size_t held = std::min(list.size(), tmpl.size());
    list.resize(tmpl.size());
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
        if (i < held)
            ColourRules::apply(list[i], tmpl[i]);
        else
            list[i] = tmpl[i];
    }
}

// Keeps only a pointer to the descriptor, which must outlive the payload. The values are added in
// field order because the other methods pair m_values[i] with fields[i].
PresetPayload::PresetPayload(const PayloadDescriptor &descriptor) : m_descriptor(&descriptor)
{
    m_values.reserve(descriptor.fields.size());
    for (const PayloadField &field : descriptor.fields)
        m_values.push_back(defaultFieldValue(field));
}

// Up to oldColourListUntil the colours do not stand among the fields, so the caller supplies them
// in oldColours; whole colours are still read in place. The fields are taken in table order, since
// reading one too many or too few would shift all that follow.
void PresetPayload::read(InStream &in, const ColourList &oldColours)
{
    // A type's old layout replaces the field loop completely. afterRead still runs, so a
    // conversion placed there covers both ways of reading.
    if (m_descriptor->readOldLayout && in.until(m_descriptor->oldLayoutUntil)) {
        m_descriptor->readOldLayout(*this, in);
        if (m_descriptor->afterRead)
            m_descriptor->afterRead(*this, in);
        return;
    }
    const bool coloursAhead = in.until(PresetStream::oldColourListUntil);
    const bool leadingByte = m_descriptor->oldLeadingByteUntil != 0 && in.until(m_descriptor->oldLeadingByteUntil);
    const quint8 leadingValue = leadingByte ? in.readUInt8() : 0;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const PayloadField &field = m_descriptor->fields[i];
        Value &value = m_values[i];
        switch (field.kind) {
        case FieldKind::Colour:
            if (!coloursAhead || field.rule == FieldRule::WholeColour)
                readChannelColour(in, std::get<RGBData>(value));
            // An old list shorter than the type's colours leaves the rest at
            // the default.
            else if (field.oldEntry >= 0 && std::size_t(field.oldEntry) < oldColours.size())
                value = oldColours[std::size_t(field.oldEntry)];
            break;
        case FieldKind::ColourList:
            if (coloursAhead)
                value = oldColours;
            else
                readColourList(in, std::get<ColourList>(value));
            break;
        case FieldKind::Gradient: in.readRecord(std::get<ColourGradient>(value)); break;
        case FieldKind::Contour: {
            ContourParameters &contour = std::get<ContourParameters>(value);
            in.readRecord(contour);
            if (in.until(PresetStream::contourAngleTurnedUntil))
                turnOldContourAngle(contour);
            break;
        }
        case FieldKind::Timing: {
            TimingValue &timing = std::get<TimingValue>(value);
            timing.flag = in.readBool();
            timing.value = in.readUInt32();
            break;
        }
        // A float that this version does not store takes older, which need not be the default a
        // new payload starts with.
        case FieldKind::Float: value = isStored(field, in) ? in.readFloat() : float(field.older); break;
        case FieldKind::DirectColours: readDirectColours(in, std::get<DirectColourList>(value)); break;
        case FieldKind::CustomValues: {
            CustomPresetValueMap &values = std::get<CustomPresetValueMap>(value);
            in.readFramed(TypeCode::CustomPresetValueMap, [&] { readValueMap(in, values); });
            break;
        }
        case FieldKind::Particles: in.readRecord(std::get<ParticleSystem>(value)); break;
        case FieldKind::Text: in.readRecord(std::get<DynamicText>(value)); break;
        case FieldKind::TextSettings: in.readRecord(std::get<TextProperties>(value)); break;
        case FieldKind::UInt8:
        case FieldKind::UInt16:
        case FieldKind::UInt32:
        case FieldKind::Int32: {
            const bool stored = isStored(field, in);
            // A widened field keeps its place in the stream: the DALI colour temperature is read
            // as one byte before 305 and as two from then on.
            const FieldKind storedKind = in.before(field.narrowBefore) ? FieldKind::UInt8 : field.kind;
            quint32 number = stored ? readPayloadNumber(in, storedKind) : field.older;
            // A media file of 106 holds numberA, numberC and two more words, because numberB and
            // numberD begin at 109. Unless these words are skipped, the next read would start on
            // them.
            if (stored && field.droppedWords > 0 && in.until(field.droppedUntil)) {
                for (quint8 word = 0; word < field.droppedWords; ++word)
                    in.readUInt32();
            }
            // Comes after the choice of older, so it also replaces the 0 of a field that this
            // version does not store.
            if (number == 0 && field.zeroReadsAs != 0)
                number = field.zeroReadsAs;
            value = number;
            break;
        }
        }
    }
    // Waits until the colours are filled in, because the conversion derives from them: a text
    // value of 1 copies colourA to colourB and then removes the alpha of colourA. The byte itself
    // had to be read ahead of the fields.
    if (leadingByte && m_descriptor->applyOldLeadingByte)
        m_descriptor->applyOldLeadingByte(*this, leadingValue);
    if (m_descriptor->afterRead)
        m_descriptor->afterRead(*this, in);
}

// Writes the present layout without version checks, each field at its full width and including
// those marked notInFrames. A field added to a table therefore needs its since, or older files
// would be read out of step.
void PresetPayload::write(OutStream &out) const
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const PayloadField &field = m_descriptor->fields[i];
        const Value &value = m_values[i];
        switch (field.kind) {
        case FieldKind::Colour: writeChannelColour(out, std::get<RGBData>(value)); break;
        case FieldKind::ColourList: writeColourList(out, std::get<ColourList>(value)); break;
        case FieldKind::Gradient: out.writeRecord(std::get<ColourGradient>(value)); break;
        case FieldKind::Contour: out.writeRecord(std::get<ContourParameters>(value)); break;
        case FieldKind::Timing: {
            const TimingValue &timing = std::get<TimingValue>(value);
            out.writeBool(timing.flag).writeUInt32(timing.value);
            break;
        }
        case FieldKind::Float: out.writeFloat(std::get<float>(value)); break;
        case FieldKind::DirectColours: writeDirectColours(out, std::get<DirectColourList>(value)); break;
        case FieldKind::CustomValues: {
            const CustomPresetValueMap &values = std::get<CustomPresetValueMap>(value);
            out.writeFramed(TypeCode::CustomPresetValueMap, [&] { writeValueMap(out, values); });
            break;
        }
        case FieldKind::Particles: out.writeRecord(std::get<ParticleSystem>(value)); break;
        case FieldKind::Text: out.writeRecord(std::get<DynamicText>(value)); break;
        case FieldKind::TextSettings: out.writeRecord(std::get<TextProperties>(value)); break;
        case FieldKind::UInt8:
        case FieldKind::UInt16:
        case FieldKind::UInt32:
        case FieldKind::Int32: writePayloadNumber(out, field.kind, std::get<quint32>(value)); break;
        }
    }
}

// Descriptors compare by address, so payloads of two types stay unequal even when the types share
// a field table, as the DALI level and scene types do.
bool operator==(const PresetPayload &a, const PresetPayload &b)
{
    // Floats compare as floats through the variant: a NaN equals nothing.
    return a.m_descriptor == b.m_descriptor && a.m_values == b.m_values;
}

// Folds one more payload of the same type into this template. A mixed number, float or timing
// stays mixed, because its marker is compared like a value and replaced by itself, so presets can
// be taken in one after another.
void PresetPayload::merge(const PresetPayload &other)
{
    TALVIK_ASSERT(other.m_descriptor == m_descriptor);
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const PayloadField &field = m_descriptor->fields[i];
        Value &mine = m_values[i];
        const Value &theirs = other.m_values[i];
        switch (field.kind) {
        case FieldKind::Colour: {
            RGBData &colour = std::get<RGBData>(mine);
            // A whole colour is not marked by channel: a difference replaces it with
            // defaultColour. With completeOnly, an incomplete colour already counts as mixed and
            // stays.
            if (field.rule != FieldRule::WholeColour)
                ColourRules::merge(colour, std::get<RGBData>(theirs));
            else if ((!field.completeOnly || colour.isComplete()) && !(colour == std::get<RGBData>(theirs)))
                mine = defaultColour;
            break;
        }
        case FieldKind::ColourList: {
            ColourList &list = std::get<ColourList>(mine);
            const ColourList &otherList = std::get<ColourList>(theirs);
            if (field.rule == FieldRule::FirstColourOnly) {
                // A side without colours leaves the template's list as it is.
                if (!list.empty() && !otherList.empty())
                    ColourRules::merge(list.front(), otherList.front());
            } else if (list.size() != otherList.size()) {
                list.clear();
            } else {
                for (std::size_t c = 0; c < list.size(); ++c)
                    ColourRules::merge(list[c], otherList[c]);
            }
            break;
        }
        // A template never carries a gradient: applying one replaces the
        // whole gradient, so only an edited one may be applied.
        case FieldKind::Gradient: std::get<ColourGradient>(mine).clear(); break;
        case FieldKind::Contour: std::get<ContourParameters>(mine).merge(std::get<ContourParameters>(theirs)); break;
        case FieldKind::Timing:
            // Only the value is marked. The flag stays as the template had it, since apply() drops
            // the pair by the value alone.
            if (!(std::get<TimingValue>(mine) == std::get<TimingValue>(theirs)))
                std::get<TimingValue>(mine).value = mixedTiming;
            break;
        case FieldKind::Float:
            // Two NaNs count as different here and become the mixed value.
            if (std::get<float>(mine) != std::get<float>(theirs))
                mine = mixedFloat(field);
            break;
        case FieldKind::DirectColours:
            mergeDirectColours(std::get<DirectColourList>(mine), std::get<DirectColourList>(theirs));
            break;
        case FieldKind::CustomValues:
            mergeValueMaps(std::get<CustomPresetValueMap>(mine), std::get<CustomPresetValueMap>(theirs));
            break;
        // The default system stands for a selection that differs anywhere.
        case FieldKind::Particles:
            if (!(std::get<ParticleSystem>(mine) == std::get<ParticleSystem>(theirs)))
                mine = ParticleSystem();
            break;
        case FieldKind::Text: {
            DynamicText &text = std::get<DynamicText>(mine);
            if (!text.isMixed() && !(text == std::get<DynamicText>(theirs)))
                text.makeMixed();
            break;
        }
        case FieldKind::TextSettings: std::get<TextProperties>(mine).merge(std::get<TextProperties>(theirs)); break;
        case FieldKind::UInt8:
        case FieldKind::UInt16:
        case FieldKind::UInt32:
        case FieldKind::Int32:
            // Flags 0 and 1 merge to 2, and apply() leaves the target's flag alone when it meets
            // the 2. A field's mixed value must therefore lie outside its real values.
            if (std::get<quint32>(mine) != std::get<quint32>(theirs))
                mine = field.mixed;
            break;
        }
    }
    // Runs last because it judges the merged result: a customPreset that has become mixed empties
    // the custom values.
    if (m_descriptor->afterMerge)
        m_descriptor->afterMerge(*this);
}

void PresetPayload::apply(const PresetPayload &tmpl)
{
    TALVIK_ASSERT(tmpl.m_descriptor == m_descriptor);
    // Leaving here also skips afterApply, and keeps the loop from changing a value while it reads
    // from the same one.
    if (&tmpl == this)
        return;
    // The former state is copied only for types whose afterApply receives it.
    const std::optional<PresetPayload> before =
        m_descriptor->afterApply ? std::optional<PresetPayload>(*this) : std::nullopt;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const PayloadField &field = m_descriptor->fields[i];
        Value &mine = m_values[i];
        const Value &theirs = tmpl.m_values[i];
        switch (field.kind) {
        case FieldKind::Colour: {
            const RGBData &colour = std::get<RGBData>(theirs);
            // Mirrors merge(): depending on completeOnly, an incomplete colour or defaultColour
            // stands for a difference and leaves the target as it is.
            if (field.rule != FieldRule::WholeColour)
                ColourRules::apply(std::get<RGBData>(mine), colour);
            else if (field.completeOnly ? colour.isComplete() : !(colour == defaultColour))
                mine = colour;
            break;
        }
        case FieldKind::ColourList: {
            ColourList &list = std::get<ColourList>(mine);
            const ColourList &tmplList = std::get<ColourList>(theirs);
            // Under FirstColourOnly an existing list keeps its length and its later colours, and
            // only the first takes the template's set channels. An empty list takes the template's
            // whole.
            if (field.rule != FieldRule::FirstColourOnly)
                applyColourListIfSet(list, tmplList);
            else if (list.empty())
                list = tmplList;
            else if (!tmplList.empty())
                ColourRules::apply(list.front(), tmplList.front());
            break;
        }
        case FieldKind::Gradient:
            // merge() clears the template's gradient, so one with points was filled in afterwards.
            if (std::get<ColourGradient>(theirs).hasPoints())
                mine = theirs;
            break;
        case FieldKind::Contour: std::get<ContourParameters>(mine).applySet(std::get<ContourParameters>(theirs)); break;
        case FieldKind::Timing:
            if (std::get<TimingValue>(theirs).value != mixedTiming)
                mine = theirs;
            break;
        case FieldKind::Float: {
            // A NaN is never the mixed value and always differs: it is applied.
            const float value = std::get<float>(theirs);
            if (value != mixedFloat(field) && value != std::get<float>(mine))
                mine = value;
            break;
        }
        case FieldKind::DirectColours:
            applyDirectColours(std::get<DirectColourList>(mine), std::get<DirectColourList>(theirs));
            break;
        case FieldKind::CustomValues:
            applyValueMap(std::get<CustomPresetValueMap>(mine), std::get<CustomPresetValueMap>(theirs));
            break;
        case FieldKind::Particles: {
            const ParticleSystem &system = std::get<ParticleSystem>(theirs);
            // The default system is the marker that merge() leaves, so it is never applied.
            if (!(system == ParticleSystem()) && !(system == std::get<ParticleSystem>(mine)))
                mine = system;
            break;
        }
        case FieldKind::Text: {
            const DynamicText &text = std::get<DynamicText>(theirs);
            if (!text.isMixed() && !(text == std::get<DynamicText>(mine)))
                mine = text;
            break;
        }
        case FieldKind::TextSettings: std::get<TextProperties>(mine).apply(std::get<TextProperties>(theirs)); break;
        case FieldKind::UInt8:
        case FieldKind::UInt16:
        case FieldKind::UInt32:
        case FieldKind::Int32: {
            // The end was settled with its start one step earlier; applied alone, it could land
            // before the start.
            if (field.rule == FieldRule::RangeEnd)
                break;
            // The table must place the end directly after the start, as i + 1 is taken unchecked.
            // Both are settled at once because either can move the other.
            if (field.rule == FieldRule::RangeStart) {
                // The end is the next field.
                applyRangePair(std::get<quint32>(mine), std::get<quint32>(m_values[i + 1]), std::get<quint32>(theirs),
                               std::get<quint32>(tmpl.m_values[i + 1]));
                break;
            }
            const quint32 value = std::get<quint32>(theirs);
            if (value != field.mixed && value != std::get<quint32>(mine))
                mine = value;
            break;
        }
        }
    }
    if (before)
        m_descriptor->afterApply(*this, *before);
}

// Tells whether two payloads would give different frames, going by the notInFrames marks: a
// changed customPreset alone gives false. A NaN in a compared float field gives true even against
// itself.
bool PresetPayload::differs(const PresetPayload &other) const
{
    if (other.m_descriptor != m_descriptor)
        return true;
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        if (!m_descriptor->fields[i].notInFrames && !(m_values[i] == other.m_values[i]))
            return true;
    }
    return false;
}

// Names must match exactly, and a misspelt one shows up only at run time, when typed() gets the
// -1.
int PresetPayload::fieldIndex(std::string_view name) const
{
    const auto fields = m_descriptor->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name)
            return int(i);
    }
    return -1;
}

// Returns the first field of the kind, so the accessors without a name suit tables that have one
// such field.
int PresetPayload::kindIndex(FieldKind kind) const
{
    const auto fields = m_descriptor->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].kind == kind)
            return int(i);
    }
    return -1;
}

// Defined in this source file, so the named accessors below are what other code goes through. The
// reference points into m_values and must not outlive the payload.
template<class T>
T &PresetPayload::typed(std::string_view name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no such field");
    T *value = std::get_if<T>(&m_values[std::size_t(index)]);
    if (!value)
        TALVIK_FATAL("Preset payload field of another kind");
    return *value;
}

template<class T>
const T &PresetPayload::typed(std::string_view name) const
{
    // The non-const lookup changes nothing itself and the result is const again, so one
    // implementation serves both.
    return const_cast<PresetPayload *>(this)->typed<T>(name);
}

// Serves the number kinds of all widths, as they are held alike. The value of a signed field has
// to be cast to qint32 by the caller.
quint32 PresetPayload::number(std::string_view name) const
{
    return typed<quint32>(name);
}

// Stores the value as given, neither limited to the field's width nor checked against its mixed
// value.
void PresetPayload::setNumber(std::string_view name, quint32 value)
{
    typed<quint32>(name) = value;
}

float PresetPayload::floatValue(std::string_view name) const
{
    return typed<float>(name);
}

void PresetPayload::setFloat(std::string_view name, float value)
{
    typed<float>(name) = value;
}

// Code that writes levels through this reference also has to keep the mask in step, as the
// conversion of old text colours does.
RGBData &PresetPayload::colour(std::string_view name)
{
    return typed<RGBData>(name);
}

const RGBData &PresetPayload::colour(std::string_view name) const
{
    return typed<RGBData>(name);
}

ColourList &PresetPayload::colourList(std::string_view name)
{
    return typed<ColourList>(name);
}

const ColourList &PresetPayload::colourList(std::string_view name) const
{
    return typed<ColourList>(name);
}

ColourGradient &PresetPayload::gradient(std::string_view name)
{
    return typed<ColourGradient>(name);
}

const ColourGradient &PresetPayload::gradient(std::string_view name) const
{
    return typed<ColourGradient>(name);
}

ContourParameters &PresetPayload::contour()
{
    const int index = kindIndex(FieldKind::Contour);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no contour");
    // std::get finds its type here because the constructor gave the field the alternative of its
    // kind; the same holds for the accessors below.
    return std::get<ContourParameters>(m_values[std::size_t(index)]);
}

const ContourParameters &PresetPayload::contour() const
{
    return const_cast<PresetPayload *>(this)->contour();
}

TimingValue &PresetPayload::timing()
{
    const int index = kindIndex(FieldKind::Timing);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no timing");
    return std::get<TimingValue>(m_values[std::size_t(index)]);
}

const TimingValue &PresetPayload::timing() const
{
    return const_cast<PresetPayload *>(this)->timing();
}

DirectColourList &PresetPayload::directColours()
{
    const int index = kindIndex(FieldKind::DirectColours);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no direct colours");
    return std::get<DirectColourList>(m_values[std::size_t(index)]);
}

const DirectColourList &PresetPayload::directColours() const
{
    return const_cast<PresetPayload *>(this)->directColours();
}

// Also the way in for the afterMerge step of custom presets, which clears the map through this
// reference.
CustomPresetValueMap &PresetPayload::customValues()
{
    const int index = kindIndex(FieldKind::CustomValues);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no custom preset values");
    return std::get<CustomPresetValueMap>(m_values[std::size_t(index)]);
}

const CustomPresetValueMap &PresetPayload::customValues() const
{
    return const_cast<PresetPayload *>(this)->customValues();
}

ParticleSystem &PresetPayload::particles()
{
    const int index = kindIndex(FieldKind::Particles);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no particle system");
    return std::get<ParticleSystem>(m_values[std::size_t(index)]);
}

const ParticleSystem &PresetPayload::particles() const
{
    return const_cast<PresetPayload *>(this)->particles();
}

DynamicText &PresetPayload::text()
{
    const int index = kindIndex(FieldKind::Text);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no text");
    return std::get<DynamicText>(m_values[std::size_t(index)]);
}

const DynamicText &PresetPayload::text() const
{
    return const_cast<PresetPayload *>(this)->text();
}

TextProperties &PresetPayload::textProperties()
{
    const int index = kindIndex(FieldKind::TextSettings);
    if (index < 0)
        TALVIK_FATAL("Preset payload has no text properties");
    return std::get<TextProperties>(m_values[std::size_t(index)]);
}

const TextProperties &PresetPayload::textProperties() const
{
    return const_cast<PresetPayload *>(this)->textProperties();
}

// Gathers the tables of the three groups at the first call. The vector is not changed afterwards
// and lives until the program ends, so the spans handed out stay valid.
std::span<const PresetTypeRegistration> presetTypeRegistrations()
{
    // Type 0 has no payload; old elements of it read as "Colour".
    static const std::vector<PresetTypeRegistration> registrations = [] {
        std::vector<PresetTypeRegistration> all{{0, nullptr, 0b10011}};
        for (const PresetTypeRegistration &entry : colourEffectRegistrations())
            all.push_back(entry);
        for (const PresetTypeRegistration &entry : mediaSceneRegistrations())
            all.push_back(entry);
        for (const PresetTypeRegistration &entry : effect2DRegistrations())
            all.push_back(entry);
        // payloadDescriptor() uses a binary search, which needs this order.
        std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.type < b.type; });
        return all;
    }();
    return registrations;
}

// Returns null both for type 0, whose entry has no descriptor, and for an unknown type. For an
// unknown one lower_bound stops at the next larger type or at the end, so the type is compared
// again; 301 meets its own entry and gives the DALI scene descriptor.
const PayloadDescriptor *payloadDescriptor(qint32 type)
{
    const auto registrations = presetTypeRegistrations();
    const auto found = std::lower_bound(registrations.begin(), registrations.end(), type,
                                        [](const PresetTypeRegistration &entry, qint32 id) { return entry.type < id; });
    return found != registrations.end() && found->type == type ? found->descriptor : nullptr;
}

} // namespace Forvane
