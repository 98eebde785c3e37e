/*
 * Loads, saves and compares the conditions of a trigger, with the stream layout kept as data
 * instead of code. The table maps a condition's kind to a list of fields, and the shared functions
 * in TriggerKinds walk that list to read, write, compare or look up a number. Reading therefore
 * has to set the kind before it touches the payload, since the kind picks the list. Older formats
 * matter on reading alone; writing uses the current layout, so the order of fields in a list is
 * the file format.
 */
#include "forvane/triggers/trigger_condition.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/stream.h"

#include <QCoreApplication>

namespace Forvane {

ORVELLO_ATTACH_RECORD(TriggerCondition)

// The kinds' fields, in a namespace of their own: the library is built in
// unity batches, where the files' anonymous namespaces meet.
namespace ConditionLayout {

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

// Files up to 99 hold the kind before the flag, files from 100 on after it; read tests this bound
// twice so that just one of the two places is used.
constexpr quint16 lastLeadingKindVersion = 99;
// Versions 136 to 139 wrote a word after the kind that nothing reads.
constexpr quint16 firstDroppedWordVersion = 136;
constexpr quint16 lastDroppedWordVersion = 139;
// Up to 774 the key of kind 9 was not the device's: such conditions count
// as having no device set.
constexpr quint16 lastUnkeyedKind9Version = 774;

// Kinds 0 and 1. A file before 606 has no second number and gets -1, the same value as noNumber.
constexpr Field rangeFields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt32, .slot = V(2), .in = {.since = 606}, .older = -1, .roles = SecondNumber},
    {.stored = Bool, .slot = X(1), .in = {.since = 699}},
    {.stored = Bool, .slot = X(2), .in = {.since = 759}},
};
constexpr Field maskFields[] = {{.stored = Mask}, {.stored = UInt8, .slot = V(1)}};
// Each of values 1 and 2 chooses the form of its part: 2 two bytes, any
// other value one signed 16-bit number.
constexpr Field kind3Fields[] = {
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt8, .slot = V(2)},
    {.stored = UInt8, .slot = X(1), .when = {.slot = V(1), .base = 2, .bits = 1}},
    {.stored = UInt8, .slot = X(2), .when = {.slot = V(1), .base = 2, .bits = 1}},
    {.stored = Int16, .slot = X(5), .when = {.slot = V(1), .base = 2, .bits = 1, .negate = true}},
    {.stored = UInt8, .slot = X(3), .when = {.slot = V(2), .base = 2, .bits = 1}},
    {.stored = UInt8, .slot = X(4), .when = {.slot = V(2), .base = 2, .bits = 1}},
    {.stored = Int16, .slot = X(6), .when = {.slot = V(2), .base = 2, .bits = 1, .negate = true}},
};
constexpr Field twoByteFields[] = {{.stored = UInt8, .slot = V(1)}, {.stored = UInt8, .slot = V(2)}};
constexpr Field textFields[] = {{.stored = UInt32, .slot = V(1)}, {.stored = Text, .in = {.since = 526}}};
constexpr Field keyTwoByteFields[] = {
    {.stored = Key}, {.stored = UInt8, .slot = V(1)}, {.stored = UInt8, .slot = V(2)}};
constexpr Field keyThreeByteFields[] = {
    {.stored = Key},
    {.stored = UInt8, .slot = V(1)},
    {.stored = UInt8, .slot = X(1)},
    {.stored = UInt8, .slot = X(2)},
};
// Value 2 ends the payload and is in the stream only from 780 on; at 779 the payload stops after
// the byte before it.
constexpr Field kind9Fields[] = {
    {.stored = Key},
    {.stored = UInt16, .slot = V(1)},
    {.stored = UInt8, .slot = X(1)},
    {.stored = UInt8, .slot = X(2)},
    {.stored = UInt8, .slot = V(2), .in = {.since = 780}},
};
constexpr Field keyFields[] = {{.stored = Key}};
// Value 1 takes one byte before 704 and four from then on, and value 2 starts at 706. A file at
// 705 thus gives a four-byte value 1 and 0xFFFF for value 2.
constexpr Field kind12Fields[] = {
    {.stored = UInt32, .slot = V(1), .olderStored = UInt8, .olderBefore = 704},
    {.stored = UInt16, .slot = V(2), .in = {.since = 706}, .older = 0xFFFF},
};
constexpr Field kind13Fields[] = {{.stored = UInt32, .slot = V(1), .roles = Number}, {.stored = UInt8, .slot = V(2)}};
// The number role sits on the command itself, which has no slot, so the number is the address
// variable inside the command.
constexpr Field daliFields[] = {
    {.stored = Dali, .roles = Number},
    {.stored = UInt16, .slot = V(2)},
    {.stored = UInt8, .slot = V(3)},
    {.stored = Bool, .slot = V(4)},
};
constexpr Field twoNumberFields[] = {
    {.stored = UInt32, .slot = V(1)},
    {.stored = UInt32,
     .slot = V(2),
     .in = {.since = 620, .exceptFrom = 650, .exceptTo = 653},
     .older = -1,
     .roles = SecondNumber},
};
constexpr Field ioModuleFields[] = {{.stored = IoModule}};
constexpr Field shortFields[] = {{.stored = UInt16, .slot = V(1)}};
// A file before 618 has no key here; setAbsent takes the packed default apart again into the bytes
// 255 and 0.
constexpr Field serialKeyFields[] = {{.stored = Serial},
                                     {.stored = Key, .in = {.since = 618}, .older = packedKey(255, 0)}};
constexpr Field longFields[] = {{.stored = UInt32, .slot = V(1), .olderStored = UInt16, .olderBefore = 581}};

// Kinds 17, 19 and 20 have no payload.
constexpr KindRow conditionKinds[] = {
    {0, 1, rangeFields},       {2, 2, maskFields},         {3, 3, kind3Fields},        {4, 4, twoByteFields},
    {5, 5, textFields},        {6, 6, keyTwoByteFields},   {7, 8, keyThreeByteFields}, {9, 9, kind9Fields},
    {10, 10, keyFields},       {11, 11, keyTwoByteFields}, {12, 12, kind12Fields},     {13, 13, kind13Fields},
    {14, 14, daliFields},      {15, 15, twoNumberFields},  {16, 16, ioModuleFields},   {18, 18, shortFields},
    {21, 21, serialKeyFields}, {22, 22, longFields},
};

} // namespace ConditionLayout

std::optional<qint32> TriggerConditionData::roleNumber(TriggerKinds::Role role) const
{
    return TriggerKinds::roleNumber(fieldsOf(m_kind), m_payload, role);
}

// Returns false and changes nothing when the kind has no field with the role.
bool TriggerConditionData::setRoleNumber(TriggerKinds::Role role, qint32 number)
{
    return TriggerKinds::setRoleNumber(fieldsOf(m_kind), m_payload, role, number);
}

// Kinds without a row, such as 17 or the initial 23, give an empty list, so they read and write no
// payload.
std::span<const TriggerKinds::Field> TriggerConditionData::fieldsOf(qint32 kind)
{
    return TriggerKinds::fieldsOf(ConditionLayout::conditionKinds, kind);
}

void TriggerConditionData::setKind(qint32 kind)
{
    TriggerKinds::switchKind(m_kind, kind, ioModuleKind, m_payload);
}

void TriggerConditionData::readPayload(InStream &in)
{
    TriggerKinds::readFields(in, fieldsOf(m_kind), m_payload);
    // The stored key must still be read to keep the stream in step; only then is it replaced by
    // {100, 0}.
    if (m_kind == 9 && in.until(ConditionLayout::lastUnkeyedKind9Version))
        m_payload.remoteDevice = RDKey(100, 0);
}

void TriggerConditionData::writePayload(OutStream &out) const
{
    TriggerKinds::writeFields(out, fieldsOf(m_kind), m_payload);
}

bool operator==(const TriggerConditionData &a, const TriggerConditionData &b)
{
    // The kinds are compared first, so one field list fits both payloads.
    return a.m_kind == b.m_kind &&
           TriggerKinds::equalFields(TriggerConditionData::fieldsOf(a.m_kind), a.m_payload, b.m_payload);
}

void TriggerCondition::read(InStream &in)
{
    m_ownerTriggerId = qint32(in.readUInt32());
    if (in.until(ConditionLayout::lastLeadingKindVersion))
        m_data.setKind(in.readUInt8());
    m_conditionFlag = in.readBool();
    if (in.since(ConditionLayout::lastLeadingKindVersion + 1))
        m_data.setKind(in.readUInt8());
    // Skipping the word keeps the stream in step for the payload that follows.
    if (in.between(ConditionLayout::firstDroppedWordVersion, ConditionLayout::lastDroppedWordVersion))
        skipValue<quint32>(in);
    m_data.readPayload(in);
}

// Must match the order that read expects of the newest files: owner, flag, kind, payload. An owner
// of -1 goes out as 0xFFFFFFFF, and the cast in read turns it back.
void TriggerCondition::write(OutStream &out) const
{
    out.writeUInt32(quint32(m_ownerTriggerId));
    out.writeBool(m_conditionFlag);
    out.writeUInt8(quint8(m_data.kind()));
    m_data.writePayload(out);
}

qint32 TriggerCondition::conditionNumber() const
{
    return m_data.roleNumber(TriggerKinds::Number).value_or(TriggerConditionData::noNumber);
}

void TriggerCondition::setConditionNumber(qint32 number)
{
    m_data.setRoleNumber(TriggerKinds::Number, number);
}

qint32 TriggerCondition::conditionSecondNumber() const
{
    return m_data.roleNumber(TriggerKinds::SecondNumber).value_or(TriggerConditionData::noNumber);
}

void TriggerCondition::setConditionSecondNumber(qint32 number)
{
    m_data.setRoleNumber(TriggerKinds::SecondNumber, number);
}

QString TriggerCondition::conditionControllerText(int number)
{
    if (number == 0)
        return QStringLiteral("???");
    // The number is put in after the translation, so a translated text can place %1 where its
    // grammar needs it.
    return QCoreApplication::translate("TriggerCondition", "Controller %1").arg(number);
}

} // namespace Forvane
