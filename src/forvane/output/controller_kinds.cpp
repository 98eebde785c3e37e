/*
 * Describes, as constant tables, which settings a controller kind stores, in what order and width,
 * and where each value comes from when a file is too old or the controller changes kind. payloadOf
 * picks the table for a kind; slotOf and fieldCount walk that table and count just its real
 * fields, so their results agree on the positions in a value list. valueAfterChange then fills one
 * table entry from its change rule and the values carried over from the old kind. The order of the
 * entries is therefore both the file format and the slot numbering: moving or inserting one shifts
 * the slots after it.
 */
#include "forvane/output/controller_kinds.h"

namespace Forvane::ControllerKinds {

namespace {

using F = ControllerField;

// All bits set, which is -1 when read as a signed 32-bit number. The id fields need it spelled out
// as their changed value, because a Fixed entry without one falls to 0.
constexpr quint32 none = 0xFFFFFFFFu;

// The three markers set just the step, so their field member keeps its default, Mode. Code that
// walks a table must test step before it looks at field.
constexpr PayloadField dropped{.step = Step::DroppedWord};
constexpr PayloadField replicationWord{.step = Step::ReplicationWord};
constexpr PayloadField oldPassThrough{.step = Step::OldPassThrough};

// The change rule stays Fixed, so `changed` is the value after a kind change, while `older` is
// what files before `since` give. Level with (100, 192, 100) gets 100 in both cases; a `since` of
// 0 means no file is too old.
constexpr PayloadField byteField(F field, quint32 changed, quint16 since = 0, quint32 older = 0)
{
    return {.field = field, .stored = Stored::Byte, .since = since, .older = older, .changed = changed};
}

// No `changed` value is taken, since the rules used with this helper don't read it. A field given
// the plain Carried rule also needs a case in carriedValue.
constexpr PayloadField carriedField(F field, Stored stored, quint16 since = 0, quint32 older = 0,
                                    Change change = Change::Carried)
{
    return {.field = field, .stored = stored, .since = since, .older = older, .change = change};
}

constexpr PayloadField kmqPayload[] = {
    byteField(F::Mode, 1),
    byteField(F::SubMode, 0),
    carriedField(F::ValueA, Stored::Word, 104),
    carriedField(F::ValueB, Stored::Word, 104),
    carriedField(F::SwitchA, Stored::Flag),
    carriedField(F::SwitchB, Stored::Flag, 126, 1),
    carriedField(F::PairEnabled, Stored::Flag),
    carriedField(F::PairWord1, Stored::Long),
    carriedField(F::PairWord2, Stored::Long),
    dropped,
    replicationWord,
    {.field = F::LinkedId, .stored = Stored::Long, .changed = none},
    oldPassThrough,
    carriedField(F::Selector, Stored::Byte),
    carriedField(F::SelectorValue, Stored::Word),
    byteField(F::Profile, 1),
    // Older files give whether the capacity is one universe (the reader).
    {.field = F::SingleUniverseOption, .stored = Stored::Flag, .since = 713},
};

// This kind stores PairOff, the inverse of the pair flag, in place of PairEnabled. The second port
// is on for files that lack its flag, but off after a kind change, where the unset `changed` gives
// 0.
constexpr PayloadField kmqXPayload[] = {
    byteField(F::Mode, 1),
    // Older files, and 62, had the second port always on.
    {.field = F::SecondPortEnabled, .stored = Stored::Flag, .since = 56, .older = 1, .lacking = 62},
    {.field = F::SecondPortBaudRate, .stored = Stored::Long, .changed = 38400},
    byteField(F::SecondPortDataBits, 8),
    byteField(F::SecondPortStopBits, 1),
    byteField(F::SecondPortParity, 0),
    carriedField(F::PairWord1, Stored::Long, 0, 0, Change::CarriedIfPair),
    carriedField(F::PairWord2, Stored::Long, 0, 0, Change::CarriedIfPair),
    dropped,
    carriedField(F::PairOff, Stored::Flag, 0, 0, Change::NotPair),
    {.field = F::PixelMatrixId, .stored = Stored::Long, .changed = none},
    {.field = F::AreaA, .stored = Stored::Long},
    {.field = F::AreaB, .stored = Stored::Long},
    {.field = F::AreaCount, .stored = Stored::Word, .changed = 1},
    byteField(F::AreaFlag, 0, 134),
    carriedField(F::Selector, Stored::Byte),
    carriedField(F::SelectorValue, Stored::Word),
    byteField(F::Level, 100, 192, 100),
    carriedField(F::SizeFlag, Stored::Flag, 69, 0),
    carriedField(F::Width, Stored::Word, 69, 1920),
    carriedField(F::Height, Stored::Word, 69, 1080),
    byteField(F::ExtraA, 0, 483),
    byteField(F::ExtraB, 0, 483),
    byteField(F::ExtraC, 0, 483),
};

// Selector and SelectorValue are reset together when the carried selector is 1: selector 1 with
// value 7 becomes 0 and 65535, while selector 2 with value 7 stays as it is.
constexpr PayloadField gwzPayload[] = {
    byteField(F::Mode, 1),
    carriedField(F::PairEnabled, Stored::Flag),
    carriedField(F::PairWord1, Stored::Long),
    carriedField(F::PairWord2, Stored::Long),
    dropped,
    replicationWord,
    {.field = F::Selector, .stored = Stored::Byte, .change = Change::CarriedUnlessSelectorOne, .changed = 0},
    {.field = F::SelectorValue, .stored = Stored::Word, .change = Change::CarriedUnlessSelectorOne, .changed = 65535},
    oldPassThrough,
    byteField(F::PanelByteA, 50),
    byteField(F::PanelByteB, 25),
    {.field = F::PanelWordA, .stored = Stored::Long, .changed = 1},
    {.field = F::PanelWordB, .stored = Stored::Long, .changed = 3},
    byteField(F::PanelFlagA, 1),
    byteField(F::PanelFlagB, 1),
    {.field = F::Option, .stored = Stored::Flag},
    {.field = F::LinkedId, .stored = Stored::Long, .changed = none},
    carriedField(F::ValueA, Stored::Word, 104),
    carriedField(F::ValueB, Stored::Word, 104),
    carriedField(F::SwitchA, Stored::Flag),
    carriedField(F::SwitchB, Stored::Flag, 129, 1),
    {.field = F::PanelId, .stored = Stored::Long, .changed = none},
};

// Before 66 the first fields were not stored (but for the dropped word,
// which every file before 112 has).
constexpr PayloadField hdyPayload[] = {
    byteField(F::Mode, 1, 66, 1),
    carriedField(F::PairWord1, Stored::Long, 66, 0, Change::CarriedIfPair),
    carriedField(F::PairWord2, Stored::Long, 66, 0, Change::CarriedIfPair),
    dropped,
    carriedField(F::PairOff, Stored::Flag, 66, 1, Change::NotPair),
    {.field = F::SecondaryOutput, .stored = Stored::Flag, .since = 124},
    {.field = F::AreaA, .stored = Stored::Long, .since = 124},
    {.field = F::AreaB, .stored = Stored::Long, .since = 124},
    {.field = F::AreaCount, .stored = Stored::Word, .since = 124, .older = 1, .changed = 1},
    byteField(F::AreaFlag, 0, 124),
    carriedField(F::Selector, Stored::Byte, 66, 0),
    carriedField(F::SelectorValue, Stored::Word, 66, 65535),
    byteField(F::Level, 100, 192, 100),
    byteField(F::ExtraA, 0, 582),
    byteField(F::ExtraB, 0, 582),
    byteField(F::ExtraC, 0, 582),
    {.field = F::PixtureContainerId, .stored = Stored::Long, .changed = none},
};

constexpr PayloadField dvqPayload[] = {
    byteField(F::Mode, 1),
    {.field = F::SubOption, .stored = Stored::Flag, .since = 400},
    carriedField(F::PairEnabled, Stored::Flag),
    carriedField(F::PairWord1, Stored::Long),
    carriedField(F::PairWord2, Stored::Long),
    {.field = F::LinkedId, .stored = Stored::Long, .changed = none},
    carriedField(F::ValueA, Stored::Word, 366),
    carriedField(F::ValueB, Stored::Word, 366),
    carriedField(F::SwitchA, Stored::Flag, 366),
    carriedField(F::SwitchB, Stored::Flag, 366),
};

// Flags widen to 0 or 1. A field without a case here silently becomes 0; PairOff needs none, as
// its rule works from the pair flag directly.
quint32 carriedValue(F field, const CarriedValues &carried)
{
    switch (field) {
    case F::PairEnabled: return carried.pairFlag;
    case F::PairWord1: return carried.pairWord1;
    case F::PairWord2: return carried.pairWord2;
    case F::ValueA: return carried.valueA;
    case F::ValueB: return carried.valueB;
    case F::SwitchA: return carried.switchA;
    case F::SwitchB: return carried.switchB;
    case F::Selector: return carried.selector;
    case F::SelectorValue: return carried.selectorValue;
    case F::SizeFlag: return carried.sizeFlag;
    case F::Width: return carried.width;
    case F::Height: return carried.height;
    default: return 0;
    }
}

} // namespace

// The spans point at constants with static lifetime, so callers may keep them. Kinds 4 and 5 share
// a table, as do 7 and 10, and so have equal slots.
std::span<const PayloadField> payloadOf(quint8 kind)
{
    switch (kind) {
    case 1: return kmqPayload;
    case 2: return kmqXPayload;
    case 3: return gwzPayload;
    case 4:
    case 5: return hdyPayload;
    case 7:
    case 10: return dvqPayload;
    default: return {};
    }
}

// Slot 0 is a real result (Mode comes first in each table), so callers must test for an empty
// optional, not for zero.
std::optional<std::size_t> slotOf(quint8 kind, ControllerField field)
{
    std::size_t slot = 0;
    for (const PayloadField &entry : payloadOf(kind)) {
        // Skipped without advancing the slot, because these steps hold no value. In kind 1,
        // LinkedId is at table index 11 but in slot 9, after two such steps.
        if (entry.step != Step::Field)
            continue;
        if (entry.field == field)
            return slot;
        ++slot;
    }
    return std::nullopt;
}

// Gives one more than the highest slot, and 0 for a kind without a payload. Kind 1 has 17 entries,
// three of them not fields, so 14.
std::size_t fieldCount(quint8 kind)
{
    std::size_t count = 0;
    for (const PayloadField &entry : payloadOf(kind))
        count += entry.step == Step::Field ? 1 : 0;
    return count;
}

// The step isn't checked here: a marker entry would give 0 like a real field, so it should be
// called for Step::Field entries.
quint32 valueAfterChange(const PayloadField &field, const CarriedValues &carried)
{
    switch (field.change) {
    case Change::Fixed: return field.changed;
    case Change::Carried: return carriedValue(field.field, carried);
    case Change::CarriedIfPair: return carried.pairFlag ? carriedValue(field.field, carried) : 0;
    case Change::NotPair: return carried.pairFlag ? 0 : 1;
    case Change::CarriedUnlessSelectorOne:
        return carried.selector == 1 ? field.changed : carriedValue(field.field, carried);
    }
    // Reached just for a value outside the enumerators; without a default case, compilers can warn
    // when a new Change is not handled.
    return 0;
}

} // namespace Forvane::ControllerKinds
