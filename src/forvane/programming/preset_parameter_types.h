#pragma once

#include "forvane/programming/colour_gradient.h"
#include "forvane/programming/contour_params.h"
#include "forvane/programming/custom_preset.h"
#include "forvane/programming/particle_system.h"
#include "forvane/programming/text_slots.h"
#include "record_kit/rgb_data.h"

#include <QString>
#include <QtGlobal>

#include <span>
#include <string_view>
#include <variant>
#include <vector>

class InStream;
class OutStream;

namespace Forvane {

// The payloads of the preset types are plain values of one shape: a list of
// fields of a handful of kinds. Each type is described once by a table of its
// fields (PayloadDescriptor); one implementation reads, writes, compares,
// merges and applies every type from its table, and only the rules a type
// does not share with the others are written out as hooks.

// A timing flag and value, always merged and applied together.
struct TimingValue
{
    bool flag = false;
    quint32 value = 0;

    friend bool operator==(const TimingValue &, const TimingValue &) = default;
};

// One named value of a "Direct Colour" payload: unset, mixed (in a merged
// template) or holding a value.
struct DirectColourEntry
{
    enum class State : quint8 { Unset, Mixed, Set };

    QString name;
    State state = State::Unset;
    quint32 value = 0;

    static DirectColourEntry set(const QString &name, quint32 value) { return {name, State::Set, value}; }
    static DirectColourEntry mixed(const QString &name) { return {name, State::Mixed, 0}; }

    // The value counts only while the entry holds one.
    friend bool operator==(const DirectColourEntry &a, const DirectColourEntry &b)
    {
        return a.name == b.name && a.state == b.state && (a.state != State::Set || a.value == b.value);
    }
};

using ColourList = std::vector<RGBData>;
using DirectColourList = std::vector<DirectColourEntry>;

enum class FieldKind : quint8 {
    Colour,
    ColourList,
    Gradient,
    // The contour of a 2-D effect, merged and applied by its own rules.
    Contour,
    Timing,
    UInt8,
    UInt16,
    UInt32,
    Int32,
    Float,
    DirectColours,
    // A custom preset's values, framed by the value map's code.
    CustomValues,
    // A particle system, merged and applied whole.
    Particles,
    // A dynamic text; a mixed one stands for texts that differ.
    Text,
    // The display settings of a text, with their own merge and apply.
    TextSettings,
};

// Where a field leaves the family's rules.
enum class FieldRule : quint8 {
    Plain,
    // "Random": merge and apply look at the first colour only.
    FirstColourOnly,
    // A start and end pair applied together, the start holding the rule.
    RangeStart,
    RangeEnd,
    // A colour stored in every format, starting black, and merged and
    // applied whole rather than by channel (see PayloadField::completeOnly).
    WholeColour,
};

struct PayloadField
{
    std::string_view name;
    FieldKind kind;
    // Numbers and the timing value of a new payload.
    quint32 defaultValue = 0;
    // The value a merge writes where the selection differs and an apply
    // skips (numbers only; the float kinds use floatMixedIsInfinity).
    quint32 mixed = 0;
    bool floatMixedIsInfinity = false;
    // A colour of files up to 350: the entry of the colour list carried
    // ahead of the payload.
    qint8 oldEntry = -1;
    // Stored from this format on, and not in the single format notIn; an
    // older file gives `older` (as a float for the float kind).
    quint16 since = 0;
    quint16 notIn = 0;
    quint32 older = 0;
    // A stored 0 reads as this value (0: no replacement).
    quint32 zeroReadsAs = 0;
    FieldRule rule = FieldRule::Plain;
    // The frames of a pre-rendered preset do not depend on it.
    bool notInFrames = false;
    // Numbers stored as a uint8 before this format (0: always at full width).
    quint16 narrowBefore = 0;
    // Files from `since` up to droppedUntil store this many further uint32
    // words after the field, which nothing uses any more.
    quint8 droppedWords = 0;
    quint16 droppedUntil = 0;
    // A whole colour whose template counts only when every channel is set:
    // a merge turns only a complete template colour into the default value,
    // and an apply copies only a complete one. Without it the template
    // counts whenever it is not the default value.
    bool completeOnly = false;
};

class PresetPayload;

struct PayloadDescriptor
{
    std::string_view structName;
    std::span<const PayloadField> fields;
    // Whether the type's frames are rendered ahead, so differs is asked.
    bool hasDiffers = false;
    // Conversions of older files after the fields are read.
    void (*afterRead)(PresetPayload &payload, const InStream &in) = nullptr;
    // Runs after the family's apply, with the payload as it was before.
    void (*afterApply)(PresetPayload &self, const PresetPayload &before) = nullptr;
    // Runs after the family's merge.
    void (*afterMerge)(PresetPayload &self) = nullptr;
    // Files up to this format start the payload with a byte that changes
    // how the colours from the list ahead are taken (0: none). The colours
    // of such files take no bytes, so the byte is read before every field.
    quint16 oldLeadingByteUntil = 0;
    void (*applyOldLeadingByte)(PresetPayload &payload, quint8 value) = nullptr;
    // Files up to this format store the fields in an order and at widths of
    // their own, which this reader takes instead of the table (0: none).
    // afterRead runs after it as after the table.
    quint16 oldLayoutUntil = 0;
    void (*readOldLayout)(PresetPayload &payload, InStream &in) = nullptr;
};

// The payload of one preset type: its descriptor and one value per field.
class PresetPayload
{
public:
    using Value = std::variant<quint32, float, RGBData, ColourList, ColourGradient, ContourParameters, TimingValue,
                               DirectColourList, CustomPresetValueMap, ParticleSystem, DynamicText, TextProperties>;

    // The defaults of the type: the default colour value, empty lists and
    // gradients, the table's numbers.
    explicit PresetPayload(const PayloadDescriptor &descriptor);

    const PayloadDescriptor &descriptor() const { return *m_descriptor; }

    // Colours of files up to 350 come from the list the element published
    // ahead of the payload (oldColours, empty when none).
    void read(InStream &in, const ColourList &oldColours);
    void write(OutStream &out) const;

    // Merge other into this template: every field that differs takes its
    // mixed value.
    void merge(const PresetPayload &other);
    // Copy every field of the template that is not mixed.
    void apply(const PresetPayload &tmpl);
    // Whether a field the frames depend on differs.
    bool differs(const PresetPayload &other) const;

    friend bool operator==(const PresetPayload &a, const PresetPayload &b);

    // Typed access by the field's name in the type's table; a name the
    // type does not have is a fault of the caller.
    int fieldIndex(std::string_view name) const;
    quint32 number(std::string_view name) const;
    qint32 signedNumber(std::string_view name) const { return qint32(number(name)); }
    void setNumber(std::string_view name, quint32 value);
    float floatValue(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    RGBData &colour(std::string_view name);
    const RGBData &colour(std::string_view name) const;
    ColourList &colourList(std::string_view name);
    const ColourList &colourList(std::string_view name) const;
    ColourGradient &gradient(std::string_view name);
    const ColourGradient &gradient(std::string_view name) const;
    // Every type with a contour has one.
    ContourParameters &contour();
    const ContourParameters &contour() const;
    // Every type with timing has one pair.
    TimingValue &timing();
    const TimingValue &timing() const;
    DirectColourList &directColours();
    const DirectColourList &directColours() const;
    CustomPresetValueMap &customValues();
    const CustomPresetValueMap &customValues() const;
    ParticleSystem &particles();
    const ParticleSystem &particles() const;
    DynamicText &text();
    const DynamicText &text() const;
    TextProperties &textProperties();
    const TextProperties &textProperties() const;

    Value &value(int index) { return m_values[std::size_t(index)]; }
    const Value &value(int index) const { return m_values[std::size_t(index)]; }

private:
    template<class T>
    T &typed(std::string_view name);
    template<class T>
    const T &typed(std::string_view name) const;
    int kindIndex(FieldKind kind) const;

    const PayloadDescriptor *m_descriptor;
    std::vector<Value> m_values;
};

// The channel-wise colour rules that every colour field and the colour
// lists share.
namespace ColourRules {
// Channels whose levels differ lose their bit in merged's mask.
void merge(RGBData &merged, const RGBData &other);
// Channels set in the template's mask are copied and set; true when a level
// or the mask changed.
bool apply(RGBData &target, const RGBData &tmpl);
} // namespace ColourRules

// The colour-list form: a vector container of six-byte colours, each entry
// starting from the default colour value. The list is emptied first.
void readColourList(InStream &in, ColourList &list);
void writeColourList(OutStream &out, const ColourList &list);
// An empty template changes nothing. Otherwise the list takes the template's
// length; positions it held take the channels set in the template's colour,
// added positions the template's colour whole.
void applyColourListIfSet(ColourList &list, const ColourList &tmpl);

namespace PresetStream {
// Colours of files up to this format sit in a list ahead of the payload,
// which the element's reader publishes under this context entry of the
// stream while the payload is read.
inline constexpr quint16 oldColourListUntil = 350;
// Contours up to this format counted their angle the other way round from
// 90 degrees.
inline constexpr quint16 contourAngleTurnedUntil = 438;
inline constexpr int oldColoursContext = 65536;
} // namespace PresetStream

// The default colour value: levels 0, 0, 0, 255, 128, alpha and temperature
// set.
inline constexpr RGBData defaultColour{};
// The same levels with every channel set.
inline constexpr RGBData blackColour{0, 0, 0, 255, 128, RGBData::AllSet};

// The payload descriptors of the preset types that have one; none for -1, 0
// and ids no table lists.
const PayloadDescriptor *payloadDescriptor(qint32 type);

// A preset type with its payload (none for the inline and empty types) and
// its capability bits (bit n: capability n).
struct PresetTypeRegistration
{
    qint32 type;
    const PayloadDescriptor *descriptor;
    quint8 capabilityBits;
};
// Every preset type's registration, ordered by type id.
std::span<const PresetTypeRegistration> presetTypeRegistrations();

} // namespace Forvane
