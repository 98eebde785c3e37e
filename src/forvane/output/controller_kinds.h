#pragma once

#include "record_kit/stored_number.h"

#include <QtGlobal>

#include <optional>
#include <span>

namespace Forvane {

// The settings that a controller keeps beside its common members, by what
// they are; each kind stores its own selection of them in its own order
// (controller_kinds.cpp). Kinds that share a name share its meaning.
enum class ControllerField : quint8 {
    Mode,
    SubMode,
    SubOption,
    ValueA,
    ValueB,
    SwitchA,
    SwitchB,
    PairEnabled,
    PairOff,
    PairWord1,
    PairWord2,
    LinkedId,
    Selector,
    SelectorValue,
    Profile,
    SingleUniverseOption,
    // The second serial port of kind 2.
    SecondPortEnabled,
    SecondPortBaudRate,
    SecondPortDataBits,
    SecondPortStopBits,
    SecondPortParity,
    PixelMatrixId,
    PixtureContainerId,
    SecondaryOutput,
    AreaA,
    AreaB,
    AreaCount,
    AreaFlag,
    Level,
    SizeFlag,
    Width,
    Height,
    ExtraA,
    ExtraB,
    ExtraC,
    // The panel settings of kind 3.
    PanelByteA,
    PanelByteB,
    PanelWordA,
    PanelWordB,
    PanelFlagA,
    PanelFlagB,
    Option,
    PanelId,
};

namespace ControllerKinds {

using Stored = StoredWidth;

// What a step of a kind's stored payload is: one of its fields, or a value
// that older files kept at that place and that the record no longer holds
// there (the controller's reader handles these by hand).
enum class Step : quint8 {
    Field,
    // A uint32 of files before 112 and of 120 to 124, dropped.
    DroppedWord,
    // Files 153 to 185 kept replication 0's word here (uint16).
    ReplicationWord,
    // Files before 691 kept the pass-through settings here.
    OldPassThrough,
};

// How a field is filled when the controller changes to its kind.
enum class Change : quint8 {
    // The table's value.
    Fixed,
    // The value carried over from the old kind (CarriedValues).
    Carried,
    // The carried pair word while the carried pair was on, else 0.
    CarriedIfPair,
    // The opposite of the carried pair flag.
    NotPair,
    // The carried selector value, but the table's value when the carried
    // selector is 1.
    CarriedUnlessSelectorOne,
};

struct PayloadField
{
    Step step = Step::Field;
    ControllerField field = ControllerField::Mode;
    Stored stored = Stored::Byte;
    // Read from this format on; older files give `older`. `lacking` names
    // one later format that lacks the field too.
    quint16 since = 0;
    quint32 older = 0;
    quint16 lacking = 0;
    Change change = Change::Fixed;
    quint32 changed = 0;
};

// The values a kind change takes from the old payload, with the defaults of
// an old kind that carries nothing.
struct CarriedValues
{
    bool pairFlag = false;
    quint32 pairWord1 = 0;
    quint32 pairWord2 = 0;
    quint16 valueA = 0;
    quint16 valueB = 0;
    bool switchA = false;
    bool switchB = false;
    quint8 selector = 0;
    quint16 selectorValue = 65535;
    bool sizeFlag = false;
    quint16 width = 1920;
    quint16 height = 1080;
};

// The kind's stored payload in stored order, its dropped steps included;
// empty for kinds without a payload (0, the touch stations 6, 8 and 9,
// and every kind above 10).
std::span<const PayloadField> payloadOf(quint8 kind);
// The place of a field in the kind's payload values; none when the kind
// lacks it.
std::optional<std::size_t> slotOf(quint8 kind, ControllerField field);
// How many values the kind's payload holds.
std::size_t fieldCount(quint8 kind);
// A field's value after a change to its kind.
quint32 valueAfterChange(const PayloadField &field, const CarriedValues &carried);

} // namespace ControllerKinds

} // namespace Forvane
