/*
 * Keeps the event that fires a trigger and turns it to and from the archive stream. A table gives
 * a kind's payload fields in stream order, and reading, writing, comparing and the number getters
 * go through it by way of fieldsOf. Reading takes the kind, the selectors and the payload in turn,
 * then corrects values that old files hold in another form. The kind picks the list, so it has to
 * be right before the payload is read. The kind sets at the end are plain tests on the number and
 * must be kept in step with the table by hand.
 */
#include "forvane/triggers/trigger_event_data.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

// The kinds' fields, in a namespace of their own: the library is built in
// unity batches, where the files' anonymous namespaces meet.
namespace EventLayout {

using TriggerKinds::droppedSlot;
using TriggerKinds::Field;
using TriggerKinds::KindRow;
using TriggerKinds::legacySlot;
using TriggerKinds::packedKey;
using TriggerKinds::V;
using TriggerKinds::Versions;
using TriggerKinds::X;
using enum TriggerKinds::Role;
using enum TriggerKinds::Stored;

// Files before 140 have no second selector.
constexpr quint16 firstSelector2Version = 140;
// The kinds whose events name a DALI or number source force this selector.
constexpr qint32 numberedSourceSelector = -5;
// I/O-module events of files before 142 force this selector.
constexpr qint32 oldIoModuleSelector = -7;
constexpr quint16 firstIoModuleSelectorVersion = 142;

// The events' own key first came with these versions; older files' kinds
// keep the default key {255, 0}.
constexpr Versions keyFrom618{.since = 618};
constexpr qint32 noKey = packedKey(255, 0);

// Kinds 2 to 5. The second number starts at 603 here but at 606 in the condition table, so the two
// lists can't be shared.
constexpr Field rangeFields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt32, .slot = V(2), .in = {.since = 603}, .older = -1, .roles = SecondNumber},
    {.stored = UInt32, .slot = V(3)},
    {.stored = Bool, .slot = X(1), .in = {.since = 692}},
};
constexpr Field maskFields[] = {{.stored = Mask}};
constexpr Field byteAndShortFields[] = {{.stored = UInt8, .slot = V(1)}, {.stored = Int16, .slot = V(2)}};
constexpr Field keyTwoByteFields[] = {
    {.stored = Key}, {.stored = UInt8, .slot = V(1)}, {.stored = UInt8, .slot = V(2)}};
constexpr Field kind10Fields[] = {
    {.stored = Key},
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt8, .slot = X(1)},
    {.stored = UInt8, .slot = X(2)},
    {.stored = UInt8, .slot = V(2)},
};
constexpr Field kind11Fields[] = {{.stored = Key}, {.stored = UInt8, .slot = V(1)}, {.stored = Serial}};
constexpr Field kind12Fields[] = {
    {.stored = UInt8, .slot = V(1)}, {.stored = Serial}, {.stored = UInt16, .slot = V(2)}};
constexpr Field kind13Fields[] = {
    // Older files had no key of their own here: such events count as having
    // no device set.
    {.stored = Key, .in = {.since = 774}, .older = packedKey(100, 0)},
    {.stored = UInt16, .slot = V(1)},
    {.stored = UInt8, .slot = X(1)},
    {.stored = UInt8, .slot = X(2)},
    {.stored = UInt8, .slot = V(2)},
    {.stored = UInt8, .slot = V(3), .in = {.since = 780}},
};
constexpr Field midiFields[] = {{.stored = Key}, {.stored = Midi}};
constexpr Field kind15Fields[] = {
    {.stored = Key},
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt8, .slot = X(1)},
    {.stored = Bool, .slot = X(2)},
    {.stored = UInt8, .slot = X(3)},
    {.stored = UInt8, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
};
// Value 2 is a form: forms 0 to 4 bring value 4, forms 0 and 3 value 5.
constexpr Field kind16Fields[] = {
    {.stored = UInt32, .slot = V(1), .roles = Number},
    {.stored = UInt8, .slot = V(2)},
    {.stored = UInt16, .slot = V(3), .olderStored = UInt8, .olderBefore = 444, .roles = SubNumber},
    {.stored = UInt8, .slot = V(4), .when = {.slot = V(2), .bits = 0b11111}},
    {.stored = UInt8, .slot = V(5), .when = {.slot = V(2), .bits = 0b01001}},
};
constexpr Field kind17Fields[] = {{.stored = UInt32, .slot = V(1), .roles = Number}, {.stored = UInt8, .slot = V(2)}};
// Value 1 is written as a uint16, the width that readers since 778 take, so
// that a written event reads back unchanged.
constexpr Field kind18Fields[] = {
    {.stored = DaliVariable, .slot = V(1), .roles = Number},
    {.stored = UInt16, .slot = V(2), .in = {.since = 444}, .keepWhenAbsent = true, .roles = SubNumber},
    {.stored = UInt8, .slot = V(3)},
    {.stored = Bool, .slot = V(4)},
};
constexpr Field keyFields[] = {{.stored = Key}};
// The key stands at the end and is missing before 618; such an event gets {255, 0}, which
// isRemoteDeviceSet counts as no device.
constexpr Field kind22Fields[] = {
    {.stored = Serial}, {.stored = UInt8, .slot = V(1)}, {.stored = Key, .in = keyFrom618, .older = noKey}};
constexpr Field serialKeyFields[] = {{.stored = Serial}, {.stored = Key, .in = keyFrom618, .older = noKey}};
constexpr Field kind25Fields[] = {
    {.stored = Serial}, {.stored = Bool, .slot = V(1)}, {.stored = Key, .in = keyFrom618, .older = noKey}};
constexpr Field kind26Fields[] = {
    {.stored = Serial}, {.stored = Text}, {.stored = Key, .in = keyFrom618, .older = noKey}};
// The key comes with 621 here, not 618, so a file at 618 to 620 still gets the default.
constexpr Field kind27Fields[] = {
    {.stored = UInt8, .slot = V(1)},
    {.stored = Int16, .slot = V(2)},
    {.stored = Int16, .slot = V(3)},
    {.stored = UInt8, .slot = V(4)},
    {.stored = Key, .in = {.since = 621}, .older = noKey},
};
constexpr Field kind28Fields[] = {{.stored = Bool, .slot = V(1)}, {.stored = Key, .in = keyFrom618, .older = noKey}};
// Value 1 is a code: 0x4000 brings three numbers, 0x4001 to 0x4005 two.
constexpr Field kind30Fields[] = {
    {.stored = UInt16, .slot = V(1)},
    {.stored = UInt32, .slot = V(2), .when = {.slot = V(1), .base = 0x4000, .bits = 0b111111}},
    {.stored = UInt32, .slot = V(3), .when = {.slot = V(1), .base = 0x4000, .bits = 0b111111}},
    {.stored = UInt32, .slot = V(4), .when = {.slot = V(1), .base = 0x4000, .bits = 0b1}},
};
// A file at 619 has no second number and gets -1. The exception cuts a gap out of the later
// versions, whose files are read as if the number had not yet been added.
constexpr Field twoNumberFields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt32,
     .slot = V(2),
     .in = {.since = 620, .exceptFrom = 650, .exceptTo = 653},
     .older = -1,
     .roles = SecondNumber},
};
constexpr Field ioModuleFields[] = {{.stored = IoModule}};
constexpr Field byteFields[] = {{.stored = UInt8, .slot = V(1)}};
constexpr Field boolFields[] = {{.stored = Bool, .slot = V(1)}};
// A file at 580 holds two bytes, one at 581 four. Writing uses the four-byte form.
constexpr Field longFields[] = {{.stored = UInt32, .slot = V(1), .olderStored = UInt16, .olderBefore = 581}};
constexpr Field kind39Fields[] = {
    {.stored = UInt32, .slot = V(1), .roles = Number},
    {.stored = Int32, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
    {.stored = UInt8, .slot = V(4)},
    {.stored = UInt16, .slot = V(5)},
};
constexpr Field kind40Fields[] = {
    {.stored = UInt32, .slot = V(1), .roles = Number},
    {.stored = Int32, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
    {.stored = UInt8, .slot = V(4)},
    {.stored = UInt16, .slot = V(6)},
    {.stored = UInt16, .slot = V(5)},
};
// Same widths as kind 40, but the last two words are swapped: the words 7 and 9 give value 5 = 7
// and value 6 = 9 here, and value 6 = 7 and value 5 = 9 there.
constexpr Field kind41Fields[] = {
    {.stored = UInt32, .slot = V(1), .roles = Number},
    {.stored = Int32, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
    {.stored = UInt8, .slot = V(4)},
    {.stored = UInt16, .slot = V(5)},
    {.stored = UInt16, .slot = V(6)},
};

// Kinds 29 and 0, 1, 42, 43 have no payload.
constexpr KindRow eventKinds[] = {
    {2, 5, rangeFields},       {6, 6, maskFields},     {7, 8, byteAndShortFields}, {9, 9, keyTwoByteFields},
    {10, 10, kind10Fields},    {11, 11, kind11Fields}, {12, 12, kind12Fields},     {13, 13, kind13Fields},
    {14, 14, midiFields},      {15, 15, kind15Fields}, {16, 16, kind16Fields},     {17, 17, kind17Fields},
    {18, 18, kind18Fields},    {19, 20, keyFields},    {21, 21, keyTwoByteFields}, {22, 22, kind22Fields},
    {23, 24, serialKeyFields}, {25, 25, kind25Fields}, {26, 26, kind26Fields},     {27, 27, kind27Fields},
    {28, 28, kind28Fields},    {30, 30, kind30Fields}, {31, 32, twoNumberFields},  {33, 33, ioModuleFields},
    {34, 34, byteFields},      {35, 36, boolFields},   {37, 38, longFields},       {39, 39, kind39Fields},
    {40, 40, kind40Fields},    {41, 41, kind41Fields},
};

// Files up to 444 stored the DALI address byte with both top bits set for
// what is now address 320.
constexpr quint16 lastOldDaliAddressVersion = 444;
// Both bits must be set: 0xFF and 0xC5 match, 0x85 and 0x3F don't. The new address 320 is 0x140
// and has only the lower of the two, so it isn't taken for an old one.
constexpr qint32 oldDaliAddressBits = 0xC0;
constexpr qint32 broadcastDaliAddress = 320;

} // namespace EventLayout

std::span<const TriggerKinds::Field> TriggerEventData::fieldsOf(qint32 kind)
{
    return TriggerKinds::fieldsOf(EventLayout::eventKinds, kind);
}

void TriggerEventData::setKind(qint32 kind)
{
    TriggerKinds::switchKind(m_kind, kind, ioModuleKind, m_payload);
}

void TriggerEventData::read(InStream &in)
{
    // Before 100 the kind isn't in this data, so the one set by the caller stays and picks the
    // payload's fields.
    if (in.since(100))
        setKind(in.readUInt8());
    // The selectors' defaults and the forced ones are negative; the cast wraps, so a stored
    // 0xFFFFFFFB comes back as -5.
    m_selector = qint32(in.readUInt32());
    if (in.since(EventLayout::firstSelector2Version))
        m_selector2 = qint32(in.readUInt32());
    TriggerKinds::readFields(in, fieldsOf(m_kind), m_payload);

    switch (m_kind) {
    case 18:
        // Before 444 the address comes out of the whole command, and readDaliVariable puts it in
        // the slot after the variable; at 444 value 2 is a field of its own. Both are checked for
        // the old form, and an address byte of 0xFF becomes 320.
        if (in.until(EventLayout::lastOldDaliAddressVersion)) {
            qint32 &address = m_payload.values[TriggerKinds::V(2)];
            if ((address & EventLayout::oldDaliAddressBits) == EventLayout::oldDaliAddressBits)
                address = EventLayout::broadcastDaliAddress;
        }
        [[fallthrough]];
    // For kinds 16 to 18 the selector from the file is read, to stay in step, and then replaced by
    // -5.
    case 16:
    case 17: m_selector = EventLayout::numberedSourceSelector; break;
    case ioModuleKind:
        // A file at 141 gets -7 whatever it stored; from 142 on the stored selector counts.
        if (in.before(EventLayout::firstIoModuleSelectorVersion))
            m_selector = EventLayout::oldIoModuleSelector;
        break;
    default: break;
    }
}

// Writes the newest layout, with the kind and both selectors at the front, whatever format the
// event was read from.
void TriggerEventData::write(OutStream &out) const
{
    out.writeUInt8(quint8(m_kind));
    out.writeUInt32(quint32(m_selector));
    out.writeUInt32(quint32(m_selector2));
    TriggerKinds::writeFields(out, fieldsOf(m_kind), m_payload);
}

// The number sits in value 1 for the kinds that have the role, so a kind 18 event read without a
// variable gives 65535, not -1.
qint32 TriggerEventData::eventNumber() const
{
    return TriggerKinds::roleNumber(fieldsOf(m_kind), m_payload, TriggerKinds::Number).value_or(noNumber);
}

void TriggerEventData::setEventNumber(qint32 number)
{
    TriggerKinds::setRoleNumber(fieldsOf(m_kind), m_payload, TriggerKinds::Number, number);
}

quint16 TriggerEventData::eventSubNumber() const
{
    return quint16(
        TriggerKinds::roleNumber(fieldsOf(m_kind), m_payload, TriggerKinds::SubNumber).value_or(noSubNumber));
}

void TriggerEventData::setEventSubNumber(quint16 number)
{
    TriggerKinds::setRoleNumber(fieldsOf(m_kind), m_payload, TriggerKinds::SubNumber, number);
}

qint32 TriggerEventData::eventSecondNumber() const
{
    return TriggerKinds::roleNumber(fieldsOf(m_kind), m_payload, TriggerKinds::SecondNumber).value_or(noNumber);
}

void TriggerEventData::setEventSecondNumber(qint32 number)
{
    TriggerKinds::setRoleNumber(fieldsOf(m_kind), m_payload, TriggerKinds::SecondNumber, number);
}

bool TriggerEventData::usesEventNumber(qint32 kind)
{
    // The same kinds as those with the Number role in the table; a kind given that role there has
    // to be added here.
    return kind == 16 || kind == 17 || kind == 18 || (kind >= 39 && kind <= 41);
}

bool TriggerEventData::isSecondGroup(qint32 kind)
{
    return kind == 6 || kind == 7 || kind == 8 || kind == 12 || kind == 30;
}

bool TriggerEventData::isSerialTextKind(qint32 kind)
{
    return kind == 11 || kind == 12 || (kind >= 22 && kind <= 24) || kind == 26;
}

bool TriggerEventData::isSameFamily(qint32 a, qint32 b)
{
    if (b > 32)
        return false;
    // Both kinds have to lie in the same range: 2 and 5 match, 5 and 11 don't, and the order of
    // the arguments doesn't matter.
    const auto within = [&](qint32 first, qint32 last) { return a >= first && a <= last && b >= first && b <= last; };
    return within(2, 5) || within(11, 12) || within(31, 32);
}

bool TriggerEventData::isRemoteDeviceSet(qint32 kind, quint8 firstByte)
{
    // For these kinds 255 is unset too, the first byte of the default for files without a key.
    if (kind >= 22 && kind <= 28)
        return firstByte != 100 && firstByte != 255;
    // Here only 100 means unset, as in the key {100, 0} that kind 13 gets from files before 774.
    if ((kind >= 9 && kind <= 11) || kind == 13 || kind == 14)
        return firstByte != 100;
    // Kinds 15 and 19 to 21 count as set whatever the byte is, and the kinds left over never do.
    return kind == 15 || (kind >= 19 && kind <= 21);
}

bool operator==(const TriggerEventData &a, const TriggerEventData &b)
{
    return a.m_kind == b.m_kind && a.m_selector == b.m_selector && a.m_selector2 == b.m_selector2 &&
           TriggerKinds::equalFields(TriggerEventData::fieldsOf(a.m_kind), a.m_payload, b.m_payload);
}

} // namespace Forvane
