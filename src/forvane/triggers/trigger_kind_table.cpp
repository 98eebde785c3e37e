/*
 * Walks the field lists of trigger kinds to read, write, compare and query a payload. readFields
 * handles the version differences: it skips fields whose condition fails, fills in those the
 * file's version lacks, and stores the rest in a numbered slot or a named member of the payload.
 * Writing and comparing look at the current format alone. Slots are shared between kinds, and a
 * field's condition tests slots filled by earlier fields, so list order matters for more than the
 * file layout.
 */
#include "forvane/triggers/trigger_kind_table.h"

#include "talvik_core/archive/stream.h"

namespace Forvane::TriggerKinds {

namespace {

// The format from which the event DALI variable is a uint16; before it a
// byte, and before 444 the whole command.
constexpr quint16 wordDaliVariableVersion = 778;
constexpr quint16 byteDaliVariableVersion = 444;

// Widens a stored number to the 32-bit slot. A UInt32 above 2147483647 wraps to a negative value,
// 0xFFFFFFFF to -1, and the cast in writeNumber gives the same bits back. Forms that are not
// numbers give 0 and take nothing from the stream.
qint32 readNumber(InStream &in, Stored stored)
{
    switch (stored) {
    case Stored::UInt8: return in.readUInt8();
    case Stored::UInt16: return in.readUInt16();
    case Stored::Int16: return in.readInt16();
    case Stored::UInt32: return qint32(in.readUInt32());
    case Stored::Int32: return in.readInt32();
    case Stored::Bool: return in.readBool() ? 1 : 0;
    default: return 0;
    }
}

void writeNumber(OutStream &out, Stored stored, qint32 value)
{
    switch (stored) {
    case Stored::UInt8: out.writeUInt8(quint8(value)); break;
    case Stored::UInt16: out.writeUInt16(quint16(value)); break;
    case Stored::Int16: out.writeInt16(qint16(value)); break;
    case Stored::UInt32: out.writeUInt32(quint32(value)); break;
    case Stored::Int32: out.writeInt32(value); break;
    case Stored::Bool: out.writeBool(value != 0); break;
    default: break;
    }
}

bool isNumber(Stored stored)
{
    // Rests on the order of the enum: the number forms have to stand before or at Bool, the others
    // after it.
    return stored <= Stored::Bool;
}

qint32 daliVariableNumber(const DaliMacro &command)
{
    const quint16 variable = quint16(command.getAddressVariable());
    return variable == 0xFFFF ? -1 : variable;
}

void readDaliVariable(InStream &in, std::array<qint32, slotCount> &values, std::size_t slot)
{
    if (in.since(wordDaliVariableVersion)) {
        values[slot] = in.readUInt16();
        return;
    }
    if (in.since(byteDaliVariableVersion)) {
        const quint8 variable = in.readUInt8();
        // The byte's mark for no variable is widened to the word's, so 255 becomes 65535 while 254
        // stays 254.
        values[slot] = variable == 0xFF ? 0xFFFF : variable;
        return;
    }
    // The whole command keeps "no variable" as 0xFFFF. Read as -1 it would
    // be written as the word 0xFFFF and come back as 65535, the form every
    // later format gives it; it takes that form at once, so that a save and
    // a reload give the same trigger.
    const DaliMacro command = readDaliCommand(in);
    values[slot] = quint16(command.getAddressVariable());
    // The command also holds the address, which has no field of its own before 444; it goes in the
    // next slot, which has to be the one of the kind's address field.
    values[slot + 1] = command.getAddress();
}

void readMember(InStream &in, const Field &field, KindPayload &payload)
{
    switch (field.stored) {
    case Stored::Key: in.readRecord(payload.remoteDevice); break;
    case Stored::KeyAddress: payload.remoteDevice.address = in.readUInt8(); break;
    case Stored::Serial: in.readRecord(payload.serial); break;
    case Stored::Mask: in.readRecord(payload.timeMask); break;
    case Stored::Text: payload.text = in.readString(); break;
    case Stored::Midi: in.read(payload.midiMessages); break;
    case Stored::IoModule:
        // switchKind makes the data on entering the kind; this covers a payload that has none,
        // since the read below follows the pointer.
        if (!payload.ioModuleData)
            payload.enterIoModuleKind();
        payload.ioModuleData->read(in);
        break;
    case Stored::Dali: payload.dali = readDaliCommand(in); break;
    case Stored::DaliVariable: readDaliVariable(in, payload.values, std::size_t(field.slot)); break;
    case Stored::Target:
        if (in.before(585))
            payload.target.readOlder(in);
        else
            payload.target.read(in);
        break;
    default: break;
    }
}

// Takes a field off the stream and throws it away. Forms other than Serial go through readNumber,
// so a dropped field has to be a number or a Serial for the stream to stay in step.
void dropMember(InStream &in, Stored stored)
{
    switch (stored) {
    case Stored::Serial: {
        SerialString dropped;
        in.readRecord(dropped);
        break;
    }
    default: readNumber(in, stored); break;
    }
}

void setAbsent(const Field &field, KindPayload &payload)
{
    // Event kind 18 needs this: before 444 readDaliVariable has already put the address in value
    // 2, and the default would overwrite it.
    if (field.keepWhenAbsent)
        return;
    if (field.slot >= 0) {
        payload.values[std::size_t(field.slot)] = field.older;
        return;
    }
    // The key is packed as the first byte times 256 plus the second: 0xFF00 gives {255, 0}, 0x6400
    // gives {100, 0}.
    if (field.stored == Stored::Key)
        payload.remoteDevice = RDKey(quint8(field.older >> 8), quint8(field.older));
    else if (field.stored == Stored::Text)
        payload.text.clear();
}

void writeMember(OutStream &out, const Field &field, const KindPayload &payload)
{
    switch (field.stored) {
    case Stored::Key: out.writeRecord(payload.remoteDevice); break;
    case Stored::KeyAddress: out.writeUInt8(payload.remoteDevice.address); break;
    case Stored::Serial: out.writeRecord(payload.serial); break;
    case Stored::Mask: out.writeRecord(payload.timeMask); break;
    case Stored::Text: out.writeString(payload.text); break;
    case Stored::Midi: out.write(payload.midiMessages); break;
    case Stored::IoModule:
        // The kind always holds data; a payload without it writes the
        // defaults, so that the stream keeps its layout.
        if (payload.ioModuleData)
            payload.ioModuleData->write(out);
        else
            IoMTriggerData().write(out);
        break;
    case Stored::Dali: out.writeRecord(payload.dali); break;
    case Stored::DaliVariable: out.writeUInt16(quint16(payload.values[std::size_t(field.slot)])); break;
    case Stored::Target: payload.target.write(out); break;
    default: break;
    }
}

bool equalMember(const Field &field, const KindPayload &a, const KindPayload &b)
{
    switch (field.stored) {
    case Stored::Key: return a.remoteDevice == b.remoteDevice;
    case Stored::KeyAddress: return a.remoteDevice.address == b.remoteDevice.address;
    case Stored::Serial: return a.serial == b.serial;
    case Stored::Mask: return a.timeMask == b.timeMask;
    case Stored::Text: return a.text == b.text;
    case Stored::Midi: return a.midiMessages == b.midiMessages;
    case Stored::IoModule:
        // Two payloads without data are equal, one with and one without are not, and the pointers
        // are followed only when both are set.
        if (!a.ioModuleData || !b.ioModuleData)
            return !a.ioModuleData == !b.ioModuleData;
        return *a.ioModuleData == *b.ioModuleData;
    case Stored::Dali: return a.dali == b.dali;
    case Stored::Target: return a.target == b.target;
    default: return true;
    }
}

// Whether the field is stored for the payload as it stands.
bool isStored(const Field &field, const KindPayload &payload)
{
    return field.in.isCurrent() && field.when.holds(payload.values);
}

} // namespace

std::span<const Field> fieldsOf(std::span<const KindRow> table, int kind)
{
    for (const KindRow &row : table) {
        if (kind >= row.first && kind <= row.last)
            return row.fields;
    }
    return {};
}

// Member by member except for the I/O-module data: copying the pointer would make both payloads
// change the same object.
KindPayload::KindPayload(const KindPayload &other)
    : values(other.values),
      remoteDevice(other.remoteDevice),
      serial(other.serial),
      timeMask(other.timeMask),
      text(other.text),
      midiMessages(other.midiMessages),
      ioModuleData(IoMTriggerData::copyOf(other.ioModuleData)),
      dali(other.dali),
      target(other.target)
{
}

KindPayload &KindPayload::operator=(const KindPayload &other)
{
    // The copy is complete before the old members are given up. The temporary needs a move
    // assignment to go to; with this operator alone the line would call itself without end.
    if (this != &other)
        *this = KindPayload(other);
    return *this;
}

quint16 KindPayload::ioModuleTypeId() const
{
    const std::shared_ptr<IoMTriggerData> data = ioModuleData;
    return data ? data->typeId : 0xFFFF;
}

qint32 KindPayload::ioModuleInstanceId() const
{
    const std::shared_ptr<IoMTriggerData> data = ioModuleData;
    return data ? qint32(data->instanceId) : -1;
}

void KindPayload::setIoModuleInstanceId(qint32 instanceId)
{
    if (const std::shared_ptr<IoMTriggerData> data = ioModuleData)
        data->instanceId = quint32(instanceId);
}

void switchKind(qint32 &kind, qint32 next, qint32 ioModuleKind, KindPayload &payload)
{
    // Setting the same kind again must not touch the payload, or I/O-module data already filled in
    // would be replaced by defaults.
    if (next == kind)
        return;
    if (kind == ioModuleKind)
        payload.leaveIoModuleKind();
    // Between two other kinds the payload stays as it is, so slots still hold the old kind's
    // values until they are read or set.
    kind = next;
    if (kind == ioModuleKind)
        payload.enterIoModuleKind();
}

// Reads the fields in list order. A field's condition sees slots that this same loop has just
// filled: for condition kind 3, a value 1 of 2 brings two bytes, and a value 1 of 1 brings one
// signed 16-bit number instead.
ReadNotes readFields(InStream &in, std::span<const Field> fields, KindPayload &payload)
{
    ReadNotes notes;
    for (const Field &field : fields) {
        // A field of another form shares its storage with the fields of
        // this one: it keeps what they hold.
        if (!field.when.holds(payload.values))
            continue;
        if (!field.in.contains(in.version())) {
            setAbsent(field, payload);
            continue;
        }
        const Stored stored = in.before(field.olderBefore) ? field.olderStored : field.stored;
        if (field.slot == droppedSlot) {
            dropMember(in, stored);
        } else if (field.slot == legacySlot) {
            notes.legacyValue = quint32(readNumber(in, stored));
        } else if (field.slot >= 0 && isNumber(stored)) {
            payload.values[std::size_t(field.slot)] = readNumber(in, stored);
        } else {
            readMember(in, field, payload);
        }
    }
    return notes;
}

void writeFields(OutStream &out, std::span<const Field> fields, const KindPayload &payload)
{
    for (const Field &field : fields) {
        if (!isStored(field, payload))
            continue;
        if (field.slot >= 0 && isNumber(field.stored))
            writeNumber(out, field.stored, payload.values[std::size_t(field.slot)]);
        else
            writeMember(out, field, payload);
    }
}

bool equalFields(std::span<const Field> fields, const KindPayload &a, const KindPayload &b)
{
    for (const Field &field : fields) {
        // Fields stored by neither side are passed over, so leftovers in unused slots don't make
        // two payloads differ. A field stored by one side is still compared.
        if (!isStored(field, a) && !isStored(field, b))
            continue;
        if (field.slot >= 0) {
            if (a.values[std::size_t(field.slot)] != b.values[std::size_t(field.slot)])
                return false;
            if (field.stored == Stored::DaliVariable &&
                a.values[std::size_t(field.slot) + 1] != b.values[std::size_t(field.slot) + 1])
                return false;
            if (isNumber(field.stored) || field.stored == Stored::DaliVariable)
                continue;
        }
        if (!equalMember(field, a, b))
            return false;
    }
    return true;
}

namespace {

const Field *findField(std::span<const Field> fields, const KindPayload &payload, Role role)
{
    for (const Field &field : fields) {
        if ((field.roles & role) && field.when.holds(payload.values))
            return &field;
    }
    return nullptr;
}

std::optional<qint32> fieldNumber(const Field &field, const KindPayload &payload)
{
    if (field.stored == Stored::Dali)
        return daliVariableNumber(payload.dali);
    if (field.slot < 0)
        return std::nullopt;
    return payload.values[std::size_t(field.slot)];
}

} // namespace

std::optional<qint32> roleNumber(std::span<const Field> fields, const KindPayload &payload, Role role)
{
    const Field *field = findField(fields, payload, role);
    return field ? fieldNumber(*field, payload) : std::nullopt;
}

bool setRoleNumber(std::span<const Field> fields, KindPayload &payload, Role role, qint32 number)
{
    const Field *field = findField(fields, payload, role);
    if (!field)
        return false;
    if (field->stored == Stored::Dali) {
        // The cast turns -1 into the bits 0xFFFF, which daliVariableNumber reports as no variable.
        payload.dali.setAddressVariable(qint16(number));
        return true;
    }
    if (field->slot < 0)
        return false;
    payload.values[std::size_t(field->slot)] = number;
    return true;
}

std::optional<qint32> slotNumber(std::span<const Field> fields, const KindPayload &payload, qint8 slot)
{
    for (const Field &field : fields) {
        if (field.slot == slot && field.in.isCurrent() && field.when.holds(payload.values))
            return fieldNumber(field, payload);
    }
    return std::nullopt;
}

// Four forms by version: 32 bits up to 119, 64 bits up to 176, 32 and then 64 bits up to 254, and
// a record from 255 on.
DaliMacro readDaliCommand(InStream &in)
{
    if (in.until(119))
        return DaliMacro::fromLegacyWord32(in.readUInt32());
    if (in.until(176))
        return DaliMacro::fromLegacyWord64(in.readUInt64());
    if (in.until(254)) {
        // The header is read in a statement of its own because C++ leaves the order of function
        // arguments open, and the two reads must not swap.
        const quint32 header = in.readUInt32();
        return DaliMacro::fromLegacyWords(header, in.readUInt64());
    }
    DaliMacro command;
    in.readRecord(command);
    return command;
}

} // namespace Forvane::TriggerKinds
