#pragma once

#include "forvane/dali/dali_macro.h"
#include "forvane/project/rd_key.h"
#include "forvane/triggers/action_target_ref.h"
#include "forvane/triggers/date_time_mask.h"
#include "forvane/triggers/io_m_trigger_data.h"
#include "forvane/triggers/midi_message.h"
#include "forvane/triggers/serial_string.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class InStream;
class OutStream;

// The kind-tagged payloads of trigger events, conditions and actions. Each
// family describes its kinds as one table: per kind the fields in stream
// order, each with the form it takes in the current layout, the format
// versions whose files hold it, what it holds when a file's layout lacks it,
// and the role it plays for the family's accessors. The table alone drives
// reading, writing, comparing and the accessors; what a family's reader does
// beyond the table (DALI words, old values for the repairs of old projects,
// forced selectors) is written out beside the family's table.
namespace Forvane::TriggerKinds {

// How a field is stored in the current layout.
enum class Stored : quint8 {
    UInt8,
    UInt16,
    Int16,
    UInt32,
    Int32,
    Bool,
    // The remote-device key, framed by its code.
    Key,
    // The second byte of the remote-device key alone.
    KeyAddress,
    // The serial string, framed by its code.
    Serial,
    // The date-time mask, framed by its code.
    Mask,
    Text,
    // The MIDI messages: a vector container of framed messages.
    Midi,
    // The I/O-module data in its own unframed form.
    IoModule,
    // The whole DALI command, framed by its code; older files packed it into
    // integer words.
    Dali,
    // Of a DALI command only its address variable (this slot) and address
    // byte (the next slot), as two uint16; older files carried the whole
    // command, in words or framed.
    DaliVariable,
    // The target reference of actions of kind 9.
    Target,
};

// Payload numbers, named as the stored layouts count them: V(n) is valueN;
// X(n) the kind's further fields (flags, forms, extra bytes, shared parts).
inline constexpr int valueSlots = 19;
inline constexpr int extraSlots = 7;
inline constexpr int slotCount = valueSlots + extraSlots;
constexpr qint8 V(int n)
{
    return qint8(n - 1);
}
constexpr qint8 X(int n)
{
    return qint8(valueSlots + n - 1);
}
// A field held in a member of its own (key, serial, text, ...).
inline constexpr qint8 memberSlot = -1;
// An old value that the reader hands to the repairs of old projects.
inline constexpr qint8 legacySlot = -2;
// An old field that is read and dropped.
inline constexpr qint8 droppedSlot = -3;

// The format versions whose files hold a field: since to until, both
// included, but not exceptFrom to exceptTo.
struct Versions
{
    quint16 since = 0;
    quint16 until = 0xFFFF;
    quint16 exceptFrom = 1;
    quint16 exceptTo = 0;

    constexpr bool contains(quint16 version) const
    {
        return version >= since && version <= until && !(version >= exceptFrom && version <= exceptTo);
    }
    // Whether the current layout holds the field.
    constexpr bool isCurrent() const { return until == 0xFFFF; }
};

// A field that only some values of an earlier field of the kind bring: the
// field is there when (that value - base) is a bit set in bits.
struct When
{
    qint8 slot = memberSlot;
    qint32 base = 0;
    quint32 bits = 0;
    bool negate = false;

    constexpr bool holds(const std::array<qint32, slotCount> &values) const
    {
        if (slot < 0)
            return true;
        const qint64 offset = qint64(values[std::size_t(slot)]) - base;
        const bool in = offset >= 0 && offset < 32 && (bits >> offset) & 1u;
        return in != negate;
    }
};

// What the families' accessors look for in a kind's fields.
enum Role : quint8 {
    NoRole = 0,
    Number = 1,
    SubNumber = 2,
    SecondNumber = 4,
    RemoteNumber = 8,
    LeadingNumber = 16,
};

struct Field
{
    Stored stored;
    qint8 slot = memberSlot;
    Versions in{};
    // What the field holds when a file's layout lacks it; for the key,
    // type << 8 | address.
    qint32 older = 0;
    // An older layout without the field leaves it alone (another field's
    // conversion has set it).
    bool keepWhenAbsent = false;
    // Files before olderBefore stored the field in this narrower form.
    Stored olderStored = Stored::UInt8;
    quint16 olderBefore = 0;
    When when{};
    quint8 roles = NoRole;
};

// The kinds first to last share the fields.
struct KindRow
{
    int first;
    int last;
    std::span<const Field> fields;
};

// The fields of a kind in a family's table; none for kinds outside it.
std::span<const Field> fieldsOf(std::span<const KindRow> table, int kind);

// The packed form of a key for Field::older.
constexpr qint32 packedKey(quint8 type, quint8 address)
{
    return qint32(type) << 8 | address;
}

// The payload of one record of a family: the numbers by slot and the members
// that some kinds use. Copies are deep: a copy holds I/O-module data of its
// own, never the source's object.
struct KindPayload
{
    std::array<qint32, slotCount> values{};
    RDKey remoteDevice;
    SerialString serial;
    DateTimeMask timeMask;
    QString text;
    std::vector<MidiMessage> midiMessages;
    std::shared_ptr<IoMTriggerData> ioModuleData;
    DaliMacro dali;
    ActionTargetRef target;

    KindPayload() = default;
    KindPayload(const KindPayload &other);
    KindPayload &operator=(const KindPayload &other);
    KindPayload(KindPayload &&) noexcept = default;
    KindPayload &operator=(KindPayload &&) noexcept = default;
    ~KindPayload() = default;

    // Entering the I/O-module kind makes new data with its defaults; leaving
    // it releases the data.
    void enterIoModuleKind() { ioModuleData = std::make_shared<IoMTriggerData>(); }
    void leaveIoModuleKind() { ioModuleData.reset(); }

    // The I/O-module type and instance; 0xFFFF and -1 without data. Each
    // holds its own reference to the data while it works.
    quint16 ioModuleTypeId() const;
    qint32 ioModuleInstanceId() const;
    // Does nothing without data.
    void setIoModuleInstanceId(qint32 instanceId);
};

// Moves a record from its kind to the next: nothing for the same kind;
// leaving the family's I/O-module kind releases the data, entering it makes
// new data with the defaults. No other field changes.
void switchKind(qint32 &kind, qint32 next, qint32 ioModuleKind, KindPayload &payload);

// What a read met besides the payload: the old value of a legacy field.
struct ReadNotes
{
    std::optional<quint32> legacyValue;
};

// The kind's fields in stream order, each in the layout of the stream's
// format version. A stream of the current layout holds every current field.
ReadNotes readFields(InStream &in, std::span<const Field> fields, KindPayload &payload);
void writeFields(OutStream &out, std::span<const Field> fields, const KindPayload &payload);
// Equal in every field that the kind stores (the ones its forms bring).
bool equalFields(std::span<const Field> fields, const KindPayload &a, const KindPayload &b);

// The number of the first field with the role: a DALI command gives its
// address variable, 0xFFFF as -1. None when the kind has no such field.
std::optional<qint32> roleNumber(std::span<const Field> fields, const KindPayload &payload, Role role);
// Sets that number (a DALI command's address variable in 16 bits); false
// when the kind has no such field.
bool setRoleNumber(std::span<const Field> fields, KindPayload &payload, Role role, qint32 number);
// The value of the first field in the slot, with the number rules of
// roleNumber; none when the kind stores nothing there.
std::optional<qint32> slotNumber(std::span<const Field> fields, const KindPayload &payload, qint8 slot);

// A DALI command in the form of the stream's format version: one uint32 up
// to 119, one uint64 from 120 to 176, a uint32 and a uint64 from 177 to 254,
// the framed record from 255.
DaliMacro readDaliCommand(InStream &in);

} // namespace Forvane::TriggerKinds
