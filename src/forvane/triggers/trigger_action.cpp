/*
 * Reads, writes and compares the payloads of trigger actions by table: a row lists, in stream
 * order, the fields of one or more kinds and the versions that store them, and the TriggerKinds
 * routines work from those rows. Reading takes the kind first, since it picks the row, then the
 * selector and the payload, then the fix-ups for older files, and a forced selector last. Values
 * that older files kept in another form are handed to the legacy data. Number lookups use roles
 * set in the same rows, while the kind sets at the end are separate lists to keep in step by hand.
 */
#include "forvane/triggers/trigger_action.h"

#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/stream.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace Forvane {

ORVELLO_ATTACH_RECORD(TriggerAction)

// The kinds' fields, in a namespace of their own: the library is built in
// unity batches, where the files' anonymous namespaces meet.
namespace ActionLayout {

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

// Stands in for the key in files older than 618. isRemoteDeviceSet answers false to a first byte
// of 255 for the same kinds that use this.
constexpr qint32 noKey = packedKey(255, 0);
// Key and remote number share this one condition, so a file holds both or neither. Changing it for
// one of them alone would put the reader out of step with the bytes.
constexpr Versions keyFrom618{.since = 618};
// Up to 460 kinds 0 and 41 ended after their second number.
constexpr Versions from461{.since = 461};

// A version 460 file ends after value 2, and the older entries supply 200, 17 and -1 for values 3,
// 4 and 5. Value 3 carries the leading role, so leadingNumber does not fall back to value 1 here.
constexpr Field kind0Fields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt16, .slot = V(2)},
    {.stored = UInt32, .slot = V(3), .in = from461, .older = 200, .roles = LeadingNumber},
    {.stored = UInt8, .slot = V(4), .in = from461, .older = 17},
    {.stored = UInt32, .slot = V(5), .in = from461, .older = -1},
    {.stored = Bool, .slot = V(6), .in = from461},
};
// Shared by kinds 1, 2, 42 and 43, so a change here alters the stored form of all four.
constexpr Field threeNumberFields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt16, .slot = V(2)},
    {.stored = UInt32, .slot = V(3)},
};
// A version 10 file holds values 1 and 2, while value 3 comes from its older entry, -1. Value 2
// may still gain bits in readPayload.
constexpr Field kind3Fields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt8, .slot = V(2), .in = {.since = 9}, .older = 1},
    {.stored = UInt32, .slot = V(3), .in = {.since = 11}, .older = -1},
};
constexpr Field twoNumberFields[] = {{.stored = UInt32, .slot = V(1)}, {.stored = UInt16, .slot = V(2)}};
constexpr Field kind8Fields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt16, .slot = V(2)},
    {.stored = UInt32, .slot = V(3)},
    {.stored = UInt16, .slot = V(4)},
};
constexpr Field kind9Fields[] = {
    {.stored = UInt32, .slot = V(1)}, {.stored = UInt16, .slot = V(2)}, {.stored = Target}};
// Up to 532 a 16-bit trigger number stood in value 1's place.
constexpr Field kind10Fields[] = {
    {.stored = UInt16, .slot = legacySlot, .in = {.until = 532}},
    {.stored = UInt32, .slot = V(1), .in = {.since = 533}, .older = -1},
    {.stored = UInt16, .slot = V(2)},
    {.stored = Bool, .slot = V(3)},
    {.stored = Bool, .slot = V(4), .in = {.since = 693}},
    {.stored = Bool, .slot = V(5), .in = {.since = 693}},
    {.stored = Bool, .slot = V(6), .in = {.since = 693}},
};
constexpr Field kind11Fields[] = {{.stored = UInt32, .slot = V(1)}, {.stored = Text, .in = {.since = 526}}};
// Versions 197 to 262 opened the payload with two words that nothing reads.
constexpr Field kind13Fields[] = {
    {.stored = UInt16, .slot = droppedSlot, .in = {.since = 197, .until = 262}},
    {.stored = UInt16, .slot = droppedSlot, .in = {.since = 197, .until = 262}},
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt32, .slot = V(2)},
    {.stored = UInt16, .slot = V(3)},
    {.stored = UInt8, .slot = V(4)},
    {.stored = UInt16, .slot = V(5)},
    {.stored = Int32, .slot = V(6)},
    {.stored = UInt16, .slot = V(7)},
    {.stored = Int32, .slot = V(8)},
    {.stored = UInt16, .slot = V(9)},
};
// The gates do not follow the order of the fields: a version 50 file starts at value 3, has values
// 8, 15 and 16, and skips 17 and 18. New fields must go where their bytes stand, not at the end by
// habit.
constexpr Field kind16Fields[] = {
    {.stored = UInt16, .slot = V(1), .in = {.since = 188}},
    {.stored = UInt16, .slot = V(2), .in = {.since = 188}, .older = 0xFFFF},
    {.stored = UInt8, .slot = V(3)},
    {.stored = UInt32, .slot = V(4)},
    {.stored = UInt16, .slot = V(5)},
    {.stored = Int32, .slot = V(6)},
    {.stored = UInt16, .slot = V(7)},
    {.stored = UInt16, .slot = V(8), .in = {.since = 16}},
    {.stored = UInt8, .slot = V(9)},
    {.stored = UInt8, .slot = V(10)},
    {.stored = UInt8, .slot = V(11)},
    {.stored = UInt16, .slot = V(12)},
    {.stored = UInt16, .slot = V(13)},
    {.stored = UInt16, .slot = V(14)},
    {.stored = UInt8, .slot = V(15), .in = {.since = 9}},
    {.stored = UInt16, .slot = V(16), .in = {.since = 9}, .older = 0xFFFF},
    {.stored = UInt8, .slot = V(17), .in = {.since = 100}},
    {.stored = UInt16, .slot = V(18), .in = {.since = 100}, .older = 0xFFFF},
    {.stored = UInt8, .slot = V(19)},
};
constexpr Field kind18Fields[] = {
    {.stored = Serial},
    {.stored = UInt16, .slot = V(1)},
    {.stored = UInt16, .slot = V(2)},
    {.stored = Text},
};
constexpr Field kind19Fields[] = {
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt8, .slot = V(2)},
    {.stored = Int32, .slot = V(3)},
};
constexpr Field kind20Fields[] = {{.stored = Key}, {.stored = UInt8, .slot = V(1)}, {.stored = Serial}};
constexpr Field kind21Fields[] = {
    {.stored = UInt8, .slot = V(1)},  {.stored = Serial},
    {.stored = UInt32, .slot = V(2)}, {.stored = Text, .in = {.since = 20}},
    {.stored = UInt16, .slot = V(3)}, {.stored = UInt16, .slot = V(4)},
    {.stored = UInt16, .slot = V(5)}, {.stored = UInt8, .slot = V(6)},
    {.stored = UInt8, .slot = V(7)},
};
constexpr Field midiFields[] = {{.stored = Key}, {.stored = Midi}};
// Value 3 has two roles, so setRemoteNumber also changes what leadingNumber returns for this kind.
constexpr Field kind23Fields[] = {
    {.stored = Key},
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt8, .slot = V(2), .olderStored = Bool, .olderBefore = 256},
    {.stored = UInt16, .slot = V(3), .in = {.since = 157}, .older = -1, .roles = RemoteNumber | LeadingNumber},
    {.stored = UInt16, .slot = V(4), .in = {.since = 157}, .older = -1},
    {.stored = UInt16, .slot = V(5), .in = {.since = 157}, .older = -1},
};
// Row order is byte order, not order of introduction. A version 300 file goes from value 8
// straight to value 11, because values 9 and 10 came only with 659, although they stand before it.
// Value 1 has no entry of its own; the leading number comes from the Dali field.
constexpr Field daliFields[] = {
    {.stored = Dali, .roles = Number | LeadingNumber},
    {.stored = UInt16, .slot = V(2)},
    {.stored = UInt16, .slot = V(3)},
    // Up to 251 only value 3 of these was stored.
    {.stored = UInt16, .slot = V(4), .in = {.since = 252}, .older = -1},
    {.stored = UInt16, .slot = V(5), .in = {.since = 252}, .older = -1},
    {.stored = UInt16, .slot = V(6), .in = {.since = 252}, .older = -1},
    {.stored = UInt16, .slot = V(7), .in = {.since = 252}, .older = -1},
    {.stored = UInt16, .slot = V(8), .in = {.since = 252}, .older = -1},
    {.stored = UInt16, .slot = V(9), .in = {.since = 659}, .older = -1},
    {.stored = UInt16, .slot = V(10), .in = {.since = 659}, .older = -1},
    {.stored = UInt8, .slot = V(11), .in = {.since = 253}, .older = 8},
    {.stored = UInt16, .slot = V(12), .in = {.since = 258}, .older = -1},
};
// The key's type is implied: only its address is stored.
constexpr Field kind29Fields[] = {{.stored = KeyAddress}, {.stored = Bool, .slot = V(1)}};
constexpr Field kind30Fields[] = {
    {.stored = Key},
    {.stored = UInt16, .slot = V(1), .roles = RemoteNumber},
    {.stored = UInt8, .slot = V(2)},
    {.stored = UInt16, .slot = V(3)},
    {.stored = UInt8, .slot = V(4)},
    {.stored = UInt16, .slot = V(5)},
    {.stored = UInt8, .slot = V(6)},
    {.stored = UInt8, .slot = V(7)},
    {.stored = Bool, .slot = V(8)},
};
constexpr Field kind31Fields[] = {
    {.stored = Serial},
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt16, .slot = V(2)},
    {.stored = Int32, .slot = V(3)},
    {.stored = UInt16, .slot = V(4)},
    {.stored = Bool, .slot = V(5), .in = {.since = 52}},
    {.stored = Key, .in = keyFrom618, .older = noKey},
    {.stored = UInt16, .slot = V(6), .in = keyFrom618, .older = 0xFFFF, .roles = RemoteNumber},
};
constexpr Field kind32Fields[] = {
    {.stored = Serial},
    {.stored = Text},
    {.stored = UInt16, .slot = V(1)},
    {.stored = Key, .in = keyFrom618, .older = noKey},
    {.stored = UInt16, .slot = V(2), .in = keyFrom618, .older = 0xFFFF, .roles = RemoteNumber},
};
constexpr Field kind33Fields[] = {
    {.stored = Serial},
    {.stored = Text},
    {.stored = UInt16, .slot = V(1)},
    {.stored = Key, .in = keyFrom618, .older = noKey},
    {.stored = UInt16, .slot = V(2), .in = keyFrom618, .older = 0xFFFF, .roles = RemoteNumber | LeadingNumber},
};
// Up to 4 a serial string stood in front; versions 5 to 58 and 62 to 63
// kept an interface page id in value 1's place.
constexpr Field kind34Fields[] = {
    {.stored = Serial, .slot = droppedSlot, .in = {.until = 4}},
    {.stored = UInt32, .slot = legacySlot, .in = {.since = 5, .until = 63, .exceptFrom = 59, .exceptTo = 61}},
    {.stored = UInt16, .slot = V(1), .in = {.since = 59, .exceptFrom = 62, .exceptTo = 63}},
    {.stored = UInt16, .slot = V(2), .in = {.since = 5}},
    {.stored = UInt8, .slot = V(3), .in = {.since = 150}, .older = 2},
    {.stored = Key, .in = keyFrom618, .older = noKey},
    {.stored = UInt16, .slot = V(4), .in = keyFrom618, .older = -1, .roles = RemoteNumber},
};
// Shared by kinds 35 and 37.
constexpr Field flagKeyFields[] = {
    {.stored = Bool, .slot = V(1)},
    {.stored = Key, .in = keyFrom618, .older = noKey},
    {.stored = UInt16, .slot = V(2), .in = keyFrom618, .older = 0xFFFF, .roles = RemoteNumber},
};
// The additions of 618 stand on both sides of value 4. A version 617 file holds values 1, 2 and 4;
// from 618 on the order is 1, 2, key, 3, 4, 5.
constexpr Field kind36Fields[] = {
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt16, .slot = V(2)},
    {.stored = Key, .in = keyFrom618, .older = noKey},
    {.stored = UInt16, .slot = V(3), .in = keyFrom618, .older = 0xFFFF, .roles = RemoteNumber},
    {.stored = UInt16, .slot = V(4)},
    {.stored = UInt16, .slot = V(5), .in = keyFrom618, .older = -1},
};
// A version 702 file keeps value 2 in one byte and has no value 3; from 703 value 2 takes 32 bits
// and value 3 follows it.
constexpr Field kind38Fields[] = {
    {.stored = Bool, .slot = V(1)},
    {.stored = UInt32, .slot = V(2), .olderStored = UInt8, .olderBefore = 703},
    {.stored = UInt16, .slot = V(3), .in = {.since = 703}, .older = -1},
};
constexpr Field kind39Fields[] = {
    {.stored = UInt16, .slot = V(1)}, {.stored = UInt32, .slot = V(2)}, {.stored = UInt16, .slot = V(3)},
    {.stored = UInt32, .slot = V(4)}, {.stored = UInt16, .slot = V(5)}, {.stored = UInt8, .slot = V(6)},
    {.stored = UInt16, .slot = V(7)}, {.stored = UInt32, .slot = V(8)}, {.stored = UInt16, .slot = V(9)},
};
// Up to 460 a word that nothing reads stood where values 3 to 6 are now.
constexpr Field kind41Fields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt16, .slot = V(2)},
    {.stored = Int32, .slot = droppedSlot, .in = {.until = 460}},
    {.stored = UInt32, .slot = V(3), .in = from461, .older = 200, .roles = LeadingNumber},
    {.stored = UInt8, .slot = V(4), .in = from461, .older = 18},
    {.stored = UInt32, .slot = V(5), .in = from461, .older = -1},
    {.stored = Bool, .slot = V(6), .in = from461},
};
// Before 85 a composition id stood in value 1's place. The form (X1)
// chooses what follows: 2 or 3 a 16-bit value 4 and value 5, 1 a 32-bit
// value 4 and value 6. Versions 65 to 99 kept two words that nothing reads
// before value 7, and 65 to 70 lacked values 7 and 8.
constexpr Field kind44Fields[] = {
    {.stored = UInt32, .slot = legacySlot, .in = {.until = 84}},
    {.stored = UInt16, .slot = V(1), .in = {.since = 85}},
    {.stored = UInt16, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
    {.stored = UInt16, .slot = X(1)},
    {.stored = Int16, .slot = V(4), .when = {.slot = X(1), .bits = 0b1100}},
    {.stored = UInt16, .slot = V(5), .when = {.slot = X(1), .bits = 0b1100}},
    {.stored = Int32, .slot = V(4), .when = {.slot = X(1), .bits = 0b0010}},
    {.stored = UInt16, .slot = V(6), .when = {.slot = X(1), .bits = 0b0010}},
    {.stored = UInt16, .slot = droppedSlot, .in = {.since = 65, .until = 99}},
    {.stored = UInt16, .slot = droppedSlot, .in = {.since = 65, .until = 99}},
    {.stored = UInt16, .slot = V(7), .in = {.since = 71}},
    {.stored = UInt16, .slot = V(8), .in = {.since = 71}},
    {.stored = Int32, .slot = V(9)},
    {.stored = UInt16, .slot = V(10)},
    {.stored = Int32, .slot = V(11)},
    {.stored = UInt16, .slot = V(12)},
    {.stored = Bool, .slot = V(13)},
};
// The first field changes at 85 as in kind 44: a version 84 file opens with a 32-bit id that goes
// to the legacy data, a version 85 file with the 16-bit value 1. There is no form here, so the
// rest is the same in all versions.
constexpr Field kind45Fields[] = {
    {.stored = UInt32, .slot = legacySlot, .in = {.until = 84}},
    {.stored = UInt16, .slot = V(1), .in = {.since = 85}},
    {.stored = UInt16, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
    {.stored = UInt16, .slot = V(4)},
    {.stored = UInt16, .slot = V(5)},
    {.stored = Int32, .slot = V(6)},
    {.stored = UInt16, .slot = V(7)},
    {.stored = Int32, .slot = V(8)},
    {.stored = UInt16, .slot = V(9)},
};
constexpr Field ioModuleFields[] = {{.stored = IoModule}};
constexpr Field kind47Fields[] = {{.stored = UInt16, .slot = V(1)}, {.stored = Bool, .slot = V(2)}};
constexpr Field kind49Fields[] = {{.stored = UInt8, .slot = V(1)}, {.stored = UInt16, .slot = V(2)}};
constexpr Field kind50Fields[] = {
    {.stored = Serial}, {.stored = UInt16, .slot = V(1)}, {.stored = UInt8, .slot = V(2)}};
constexpr Field kind51Fields[] = {
    {.stored = Serial}, {.stored = UInt8, .slot = V(1)}, {.stored = UInt16, .slot = V(2)}};
constexpr Field kind52Fields[] = {{.stored = Serial}, {.stored = Text}};
constexpr Field kind53Fields[] = {
    {.stored = Serial},
    {.stored = Bool, .slot = V(1)},
    {.stored = Key, .in = keyFrom618, .older = noKey},
    {.stored = UInt16, .slot = V(2), .in = keyFrom618, .older = 0xFFFF, .roles = RemoteNumber},
};
// Value 1 has the Number role but not the leading one; leadingNumber still reaches it through its
// fallback to value 1.
constexpr Field kind56Fields[] = {
    {.stored = UInt32, .slot = V(1), .roles = Number},
    {.stored = Int32, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
    {.stored = UInt16, .slot = V(4)},
    {.stored = UInt8, .slot = V(5)},
    {.stored = UInt8, .slot = V(6)},
    {.stored = UInt16, .slot = V(7)},
    {.stored = UInt8, .slot = V(8)},
};
constexpr Field kind57Fields[] = {
    {.stored = Bool, .slot = V(1)},
    {.stored = Key},
    {.stored = UInt16, .slot = V(2), .roles = RemoteNumber},
};
constexpr Field kind58Fields[] = {
    {.stored = UInt8, .slot = V(1)},  {.stored = UInt16, .slot = V(2)}, {.stored = UInt16, .slot = V(3)},
    {.stored = UInt8, .slot = V(4)},  {.stored = UInt16, .slot = V(5)}, {.stored = UInt8, .slot = V(6)},
    {.stored = UInt16, .slot = V(7)},
};

// Kinds 6, 7, 12, 54 and 55 have no payload; kind 48 is read only, as
// kind 44 (readOldKind48).
constexpr KindRow actionKinds[] = {
    {0, 0, kind0Fields},    {1, 2, threeNumberFields}, {3, 3, kind3Fields},         {4, 5, twoNumberFields},
    {8, 8, kind8Fields},    {9, 9, kind9Fields},       {10, 10, kind10Fields},      {11, 11, kind11Fields},
    {13, 15, kind13Fields}, {16, 17, kind16Fields},    {18, 18, kind18Fields},      {19, 19, kind19Fields},
    {20, 20, kind20Fields}, {21, 21, kind21Fields},    {22, 22, midiFields},        {23, 23, kind23Fields},
    {24, 28, daliFields},   {29, 29, kind29Fields},    {30, 30, kind30Fields},      {31, 31, kind31Fields},
    {32, 32, kind32Fields}, {33, 33, kind33Fields},    {34, 34, kind34Fields},      {35, 35, flagKeyFields},
    {36, 36, kind36Fields}, {37, 37, flagKeyFields},   {38, 38, kind38Fields},      {39, 39, kind39Fields},
    {40, 40, daliFields},   {41, 41, kind41Fields},    {42, 43, threeNumberFields}, {44, 44, kind44Fields},
    {45, 45, kind45Fields}, {46, 46, ioModuleFields},  {47, 47, kind47Fields},      {49, 49, kind49Fields},
    {50, 50, kind50Fields}, {51, 51, kind51Fields},    {52, 52, kind52Fields},      {53, 53, kind53Fields},
    {56, 56, kind56Fields}, {57, 57, kind57Fields},    {58, 58, kind58Fields},
};

// Kind 48 was the form of kind 44 with a byte-wide value 1 and no value 3.
constexpr qint32 oldCompositionKind = 48;
// Kind 48 becomes this kind as soon as its byte is read, so an action read as 48 is written back
// as 44.
constexpr qint32 compositionKind = 44;
// Given to value 3 of an action read as kind 48, whose bytes hold no such value.
constexpr qint32 oldCompositionValue3 = 253;

// The DALI kinds force this selector on reading.
constexpr qint32 daliSelector = -5;
// I/O-module actions of files up to 141 force this one.
constexpr qint32 oldIoModuleSelector = -7;
// The same number as the initial m_selector of a new action.
constexpr qint32 defaultSelector = -2;
// The address type that actions of kind 29 always name.
constexpr quint8 kind29DeviceType = 105;

// A legacy id stored as 0xFFFFFFFF turns into this after the cast to signed, and is then not
// recorded.
constexpr qint32 noLegacyId = -1;

// These are the kinds whose table rows use daliFields. A kind added to one place must be added to
// the other, or its selector will not be forced on reading.
bool isDaliCommandKind(qint32 kind)
{
    return (kind >= 24 && kind <= 28) || kind == 40;
}

// Old files kept the serial bytes of kinds 50 and 51 in Latin-1; they are
// UTF-8 now. The wildcards stay as they are.
void reencodeLatin1Serial(SerialString &serial)
{
    // The size is passed explicitly, so a zero byte inside the serial data does not end the copy
    // early.
    const QByteArray latin1(reinterpret_cast<const char *>(serial.bytes.data()), qsizetype(serial.bytes.size()));
    // Bytes below 0x80 stay as they are and the others grow to two: 0xE9 becomes 0xC3 0xA9. A
    // second pass would encode those two again, to 0xC3 0x83 0xC2 0xA9, which is why the callers
    // check the file version first.
    const QByteArray utf8 = QString::fromLatin1(latin1).toUtf8();
    serial.bytes.assign(utf8.begin(), utf8.end());
}

} // namespace ActionLayout

std::optional<qint32> TriggerActionData::roleNumber(TriggerKinds::Role role) const
{
    return TriggerKinds::roleNumber(fieldsOf(m_kind), m_payload, role);
}

// Passes on the table's answer, so a caller can tell a kind without such a field from a number
// that was set.
bool TriggerActionData::setRoleNumber(TriggerKinds::Role role, qint32 number)
{
    return TriggerKinds::setRoleNumber(fieldsOf(m_kind), m_payload, role, number);
}

// Static, so that a layout can be had for a kind other than the current one; readOldKind48 asks
// for the row of kind 44.
std::span<const TriggerKinds::Field> TriggerActionData::fieldsOf(qint32 kind)
{
    return TriggerKinds::fieldsOf(ActionLayout::actionKinds, kind);
}

// The one place where m_kind changes. The payload is switched in the same call, so assigning
// m_kind directly would leave I/O-module data that does not match the kind.
void TriggerActionData::setKind(qint32 kind)
{
    TriggerKinds::switchKind(m_kind, kind, ioModuleKind, m_payload);
}

// The kind must be set before the payload is read, because the field row is looked up from m_kind.
// storedKind is kept beside it, since after the change from 48 to 44 only the stored byte tells
// which reader fits. m_numbers is left as it was.
void TriggerActionData::read(InStream &in)
{
    using namespace ActionLayout;
    const quint8 storedKind = in.readUInt8();
    setKind(storedKind == oldCompositionKind ? compositionKind : storedKind);
    // Stored unsigned; the cast brings negative selectors back, for example 0xFFFFFFFE as -2.
    m_selector = qint32(in.readUInt32());
    if (storedKind == oldCompositionKind)
        readOldKind48(in);
    else
        readPayload(in);
    // The stored selector has been consumed even where it is replaced here, which keeps the stream
    // in step for all kinds.
    forceSelector(in);
}

// Reads the fields of the current kind by its row, then adjusts what older files stored
// differently. The adjustments look at the finished payload, so they must come after readFields. A
// value read into the legacy slot has no place in the payload and is passed on separately.
void TriggerActionData::readPayload(InStream &in)
{
    const TriggerKinds::ReadNotes notes = TriggerKinds::readFields(in, fieldsOf(m_kind), m_payload);
    if (notes.legacyValue)
        handOnLegacyValue(in, *notes.legacyValue);

    // A reference, so that the change for kind 3 lands in the payload. In a version 130 file 0x04
    // becomes 0x07 and 0x08 becomes 0x0B, while 0x01 stays; in a version 131 file 0x04 stays 0x04.
    qint32 &value2 = m_payload.values[TriggerKinds::V(2)];
    switch (m_kind) {
    case 3:
        // Up to 130 the two low bits were implied by the two above them.
        if (in.until(130) && (value2 & 0x0C))
            value2 |= 0x03;
        break;
    case 23:
        // Before 157 address 0 meant the first device.
        if (in.before(157) && m_payload.remoteDevice.address == 0)
            m_payload.remoteDevice.address = 1;
        break;
    // The row holds only the key's address, so the type has to be filled in after each read,
    // whatever the version.
    case 29: m_payload.remoteDevice.type = ActionLayout::kind29DeviceType; break;
    // The limit differs by one from that of kind 51: a version 754 file has kind 50 in UTF-8
    // already, but kind 51 still in Latin-1.
    case 50:
        if (in.until(753))
            ActionLayout::reencodeLatin1Serial(m_payload.serial);
        break;
    case 51:
        if (in.until(754))
            ActionLayout::reencodeLatin1Serial(m_payload.serial);
        break;
    default: break;
    }
}

// Reads the differing head by hand and leaves the rest to the row of kind 44. The head is a byte
// for value 1 and a word for value 2; the form comes next in the stream. By now m_kind is already
// 44.
void TriggerActionData::readOldKind48(InStream &in)
{
    using TriggerKinds::V;
    m_payload.values[V(1)] = in.readUInt8();
    m_payload.values[V(2)] = in.readUInt16();
    m_payload.values[V(3)] = ActionLayout::oldCompositionValue3;
    // The shared part starts at the field in slot X(1), found by search so that fields added
    // before it in the row do not matter. The row must keep that field: without it the remaining
    // span would be empty and the rest of the payload would stay unread.
    const std::span<const TriggerKinds::Field> fields = fieldsOf(ActionLayout::compositionKind);
    const auto form = std::find_if(fields.begin(), fields.end(),
                                   [](const TriggerKinds::Field &field) { return field.slot == TriggerKinds::X(1); });
    // In the present row the form is the fifth entry, so four are skipped, among them the legacy
    // id. No field from there on uses the legacy slot, so the returned notes are not needed. The
    // version conditions of the remaining fields still apply.
    TriggerKinds::readFields(in, fields.subspan(std::size_t(form - fields.begin())), m_payload);
}

// Files a value under the object's id, in the map that belongs to the kind. The cases match the
// rows with a legacy slot: 10, 34, 44 and 45. A new row with such a slot needs a case here, or its
// value is dropped.
void TriggerActionData::handOnLegacyValue(const InStream &in, quint32 value) const
{
    const qint32 kind = m_kind;
    // Used for the id kinds only; the trigger number of kind 10 is recorded whatever its value.
    const bool isId = qint32(value) != ActionLayout::noLegacyId;
    handToLegacyData(in, [kind, value, isId](LegacyStreamedData &data, quint32 objectId) {
        switch (kind) {
        // Narrowed to signed 16 bits, so a stored 0xFFFF is recorded as -1.
        case 10: data.actionTriggerNumbers[objectId] = qint16(value); break;
        case 34:
            if (isId)
                data.actionInterfacePageIds[objectId] = qint32(value);
            break;
        case 44:
        case 45:
            if (isId)
                data.actionCompositionIds[objectId] = qint32(value);
            break;
        default: break;
        }
    });
}

// Replaces the selector just read where the kind, or the kind and the file version, call for a
// fixed one. The kind ranges do not overlap, so the order of the branches does not matter. Kind 14
// gets -2 in a version 200 file, but keeps its stored selector in a version 263 file.
void TriggerActionData::forceSelector(const InStream &in)
{
    using namespace ActionLayout;
    // Holds for files of every version. Since write stores the selector as it is, another one set
    // on a DALI action lasts only until the action is read back.
    if (isDaliCommandKind(m_kind))
        m_selector = daliSelector;
    else if (m_kind == ioModuleKind && in.until(141))
        m_selector = oldIoModuleSelector;
    else if (m_kind >= 13 && m_kind <= 15 && in.between(197, 262))
        m_selector = defaultSelector;
    else if (m_kind >= 41 && m_kind <= 43 && in.until(60))
        m_selector = defaultSelector;
}

// Must keep the order that read expects: kind, selector, payload. m_numbers is not written, so it
// does not survive a write and a read into a new object.
void TriggerActionData::write(OutStream &out) const
{
    out.writeUInt8(quint8(m_kind));
    out.writeUInt32(quint32(m_selector));
    TriggerKinds::writeFields(out, fieldsOf(m_kind), m_payload);
}

// The kinds are compared first, which lets the row of one side serve for both payloads. m_numbers
// counts too although it is not stored, so an action with numbers differs from its own copy read
// back from a file.
bool operator==(const TriggerActionData &a, const TriggerActionData &b)
{
    return a.m_kind == b.m_kind && a.m_selector == b.m_selector && a.m_numbers == b.m_numbers &&
           TriggerKinds::equalFields(TriggerActionData::fieldsOf(a.m_kind), a.m_payload, b.m_payload);
}

// The owner's id stands in front of the action data; 0xFFFFFFFF reads as -1, the value of a new
// action.
void TriggerAction::read(InStream &in)
{
    m_ownerTriggerId = qint32(in.readUInt32());
    m_data.read(in);
}

void TriggerAction::write(OutStream &out) const
{
    out.writeUInt32(quint32(m_ownerTriggerId));
    m_data.write(out);
}

std::optional<qint32> TriggerAction::remoteNumberIfAny() const
{
    return m_data.roleNumber(TriggerKinds::RemoteNumber);
}

bool TriggerAction::setRemoteNumber(qint32 number)
{
    return m_data.setRoleNumber(TriggerKinds::RemoteNumber, number);
}

// A stored -1 and a kind without the role give the same answer here; isDaliKind tells them apart.
qint32 TriggerAction::daliNumber() const
{
    return m_data.roleNumber(TriggerKinds::Number).value_or(noNumber);
}

// The result is not passed on, so a caller that must know whether the kind has such a number
// should ask isDaliKind first.
void TriggerAction::setDaliNumber(qint32 number)
{
    m_data.setRoleNumber(TriggerKinds::Number, number);
}

// A field with the leading role goes before value 1. Kind 33 marks value 2 and returns that; kind
// 1 marks nothing and returns value 1; kind 52, with only serial bytes and text, gives -1.
qint32 TriggerAction::leadingNumber() const
{
    if (const auto number = m_data.roleNumber(TriggerKinds::LeadingNumber))
        return *number;
    return TriggerKinds::slotNumber(m_data.fieldsOf(m_data.kind()), m_data.payload(), TriggerKinds::V(1))
        .value_or(noNumber);
}

// True when one family holds both kinds: 4 and 9 match, and so do 28 and 40. A kind outside all
// families does not even match itself, so 3 and 3 give false; a caller that wants equal kinds to
// pass must compare them itself.
bool TriggerAction::isSameFamily(qint32 a, qint32 b)
{
    const auto both = [&](auto &&in) { return in(a) && in(b); };
    // Builds a test for a range, both ends included. The inner lambda copies the bounds, since
    // they are gone once the outer one returns.
    const auto within = [](qint32 first, qint32 last) {
        return [=](qint32 kind) { return kind >= first && kind <= last; };
    };
    const auto numberedKind = [](qint32 kind) {
        return kind == 0 || kind == 1 || kind == 2 || kind == 4 || kind == 5 || kind == 8 || kind == 9;
    };
    return both(numberedKind) || both(within(13, 15)) || both(within(16, 17)) || both(within(20, 21)) ||
           both(ActionLayout::isDaliCommandKind) || both(within(41, 43)) || both(within(44, 45));
}

// What the first byte means depends on the kind. For 31 to 37 and 53 both 100 and 255 mean no
// remote device. Kinds outside the three groups give false for any byte.
bool TriggerAction::isRemoteDeviceSet(qint32 kind, quint8 firstByte)
{
    if (isRemoteNumberKind(kind))
        return firstByte != 100 && firstByte != 255;
    // Here only 100 means none: a first byte of 255 counts as a device, unlike in the group above.
    if (kind == 20 || kind == 22)
        return firstByte != 100;
    // These kinds count as having a remote device whatever the byte is.
    return kind == 23 || kind == 29 || kind == 30;
}

// The same kinds whose rows take key and remote number from version 618 on. The set is narrower
// than that of remoteNumberIfAny, which also answers for 23, 30 and 57.
bool TriggerAction::isRemoteNumberKind(qint32 kind)
{
    return (kind >= 31 && kind <= 37) || kind == 53;
}

// Matches the rows with a field in the Number role, so daliNumber finds a field for exactly these
// kinds.
bool TriggerAction::isDaliKind(qint32 kind)
{
    return ActionLayout::isDaliCommandKind(kind) || kind == 56;
}

namespace {

// Both ends count: within(kind, 13, 17) accepts 13 and 17 themselves.
bool within(qint32 kind, qint32 first, qint32 last)
{
    return kind >= first && kind <= last;
}

} // namespace

bool TriggerAction::isNetworkMessageKind(qint32 kind)
{
    return kind == 21 || kind == 39 || kind == 52;
}

bool TriggerAction::isSerialPortKind(qint32 kind)
{
    return kind == 51;
}

bool TriggerAction::isProgrammeControlKind(qint32 kind)
{
    return within(kind, 13, 17) || kind == 44;
}

bool TriggerAction::isSerialSendKind(qint32 kind)
{
    return kind == 20 || kind == 21 || within(kind, 31, 33) || kind == 53;
}

// Kind 44 is in and 45 is out, although isSameFamily puts the two together.
bool TriggerAction::isLocalKind(qint32 kind)
{
    return within(kind, 0, 9) || kind == 11 || within(kind, 13, 19) || within(kind, 24, 28) || within(kind, 40, 44) ||
           kind == 46 || kind == 50 || kind == 56;
}

// Independent of the table: kinds 3, 11, 19, 20, 22, 29, 47 and 52 are not offered, yet their rows
// are needed to read and write actions that have them.
bool TriggerAction::isOfferedKind(qint32 kind)
{
    return within(kind, 0, 2) || kind == 4 || kind == 5 || within(kind, 8, 10) || within(kind, 13, 18) || kind == 21 ||
           within(kind, 23, 28) || within(kind, 30, 46) || within(kind, 49, 51) || kind == 53 || within(kind, 56, 58);
}

// One number other than -1 is enough, and 0 counts: six zeros are set, while a new object, all -1,
// is not.
bool SixNumbers::isSet() const
{
    return std::any_of(numbers.begin(), numbers.end(), [](qint16 n) { return n != -1; });
}

} // namespace Forvane
