/*
 * Keeps the settings of a remote device as one flat vector of 32-bit numbers, whose layout is
 * described by constant field tables, one per family of model types. slotOf turns a setting into
 * an offset and a count in that vector, storedSlots gives the order in the stream, and the typed
 * accessors go through setting and setSetting. The model type in the key decides the table and the
 * repeat counts, so a change of type that alters the layout needs resetSettings. Reading fills in
 * the defaults first and then overwrites them field by field.
 */
#include "forvane/project/remote_device.h"

#include "forvane/output/device_model_names.h"
#include "record_kit/record_stream.h"
#include "record_kit/stored_number.h"
#include "talvik_core/archive/numbered_name.h"

#include <QtEndian>

#include <array>
#include <optional>
#include <span>

namespace Forvane {

ORVELLO_ATTACH_RECORD(RemoteDevice)

namespace {

using Setting = RemoteDevice::Setting;
using Family = RemoteDevice::Family;

using Stored = StoredWidth;
// How many times a field's elements repeat for a model type.
enum class Repeat : quint8 { Once, PerInput, PerOutput, PerButton, Four };

// One field of a family's settings block.
struct Field
{
    // What slotOf searches by. One setting can differ between families: F is a word for an I/O
    // unit, a byte for a FEQA unit and a long for a single value.
    Setting setting;
    // The width in the stream; in memory an element takes a quint32 whatever stands here.
    Stored stored;
    // The defaults of one repetition, `width` elements.
    std::array<quint32, 3> defaults{};
    // At most 3, the size of defaults, which resetSettings indexes by the element number modulo
    // this width.
    quint8 width = 1;
    Repeat repeat = Repeat::Once;
    // Read from this format on; older files give every element `older`.
    quint16 since = 0;
    // Can differ from the default: setting H starts at 0 in a new record but becomes 1 when read
    // from a format before 93.
    quint32 older = 0;
    // Up to this format every element is followed by two bytes that are
    // dropped; a field without padding has none in any format, 0 included.
    std::optional<quint16> paddedUntil{};
    // A model type that has the field but neither stores nor reads it.
    quint8 unstoredType = 0;
};

// The order gives both the offsets in memory and the order in the stream. For type 102 the inputs
// take 4 x 3 elements from offset 5 and the outputs four from 17, so F lies at 21.
constexpr Field ioUnitFields[] = {
    {.setting = Setting::A, .stored = Stored::Byte, .defaults = {1}},
    {.setting = Setting::B, .stored = Stored::Long, .defaults = {0x00960000u}},
    {.setting = Setting::C, .stored = Stored::Byte, .defaults = {8}},
    {.setting = Setting::D, .stored = Stored::Byte, .defaults = {1}},
    {.setting = Setting::E, .stored = Stored::Byte, .defaults = {0}},
    {.setting = Setting::Inputs,
     .stored = Stored::Byte,
     .defaults = {2, 0, 50},
     .width = 3,
     .repeat = Repeat::PerInput},
    {.setting = Setting::Outputs,
     .stored = Stored::Byte,
     .defaults = {1},
     .repeat = Repeat::PerOutput,
     .paddedUntil = 750},
    {.setting = Setting::F, .stored = Stored::Word, .since = 104, .unstoredType = 103},
    {.setting = Setting::G, .stored = Stored::Word, .since = 104, .unstoredType = 103},
    {.setting = Setting::H, .stored = Stored::Flag, .since = 93, .older = 1, .unstoredType = 103},
    {.setting = Setting::I, .stored = Stored::Flag},
    {.setting = Setting::J, .stored = Stored::Flag, .since = 126, .older = 1},
    {.setting = Setting::K, .stored = Stored::Flag, .since = 126, .older = 1},
};

// Type 104 has 8 buttons, so its block holds 3 + 8 x 2 = 19 elements.
constexpr Field buttonPanelFields[] = {
    {.setting = Setting::A, .stored = Stored::Byte},
    {.setting = Setting::F, .stored = Stored::Word, .defaults = {500}},
    {.setting = Setting::G, .stored = Stored::Word, .defaults = {200}},
    {.setting = Setting::Buttons,
     .stored = Stored::Byte,
     .defaults = {0, 255},
     .width = 2,
     .repeat = Repeat::PerButton},
};

// Kept in this order; the stored order depends on the mode (feqaOrder).
constexpr Field feqaFields[] = {
    {.setting = Setting::Mode, .stored = Stored::Byte, .defaults = {1}},
    {.setting = Setting::C, .stored = Stored::Byte, .defaults = {5}},
    {.setting = Setting::D, .stored = Stored::Byte, .defaults = {255}},
    {.setting = Setting::E, .stored = Stored::Byte, .defaults = {5}},
    {.setting = Setting::F, .stored = Stored::Byte, .defaults = {0}},
    {.setting = Setting::L, .stored = Stored::Byte, .defaults = {1}},
    {.setting = Setting::M, .stored = Stored::Byte, .defaults = {0}},
};

// Types 106, 111, 112 and 113 share this single element; value and setValue reach it for type 106
// alone.
constexpr Field singleValueFields[] = {
    {.setting = Setting::F, .stored = Stored::Long, .defaults = {0xFFFFFFFFu}},
};

// With neither defaults nor older given, a field starts at 0 and also reads as 0 from a format
// that lacks it.
constexpr Field dmxUnitFields[] = {
    {.setting = Setting::A, .stored = Stored::Byte, .since = 269},
    {.setting = Setting::C, .stored = Stored::Byte, .since = 269},
    {.setting = Setting::L, .stored = Stored::Byte, .since = 394},
    {.setting = Setting::OutputSwitch, .stored = Stored::Flag, .since = 779},
    // Byte-reversed: output n is bit n of the reversed value.
    {.setting = Setting::OutputMask, .stored = Stored::Long, .since = 779},
};

// The one default serves the four elements, because with a width of 1 the index into defaults
// stays 0.
constexpr Field fourValueFields[] = {
    {.setting = Setting::Values, .stored = Stored::Long, .defaults = {0xFFFFFFFFu}, .repeat = Repeat::Four},
};

constexpr Field touchPanelFields[] = {
    // Network byte order.
    {.setting = Setting::Ipv4Address, .stored = Stored::Long, .defaults = {0xFFFFFFFFu}},
    {.setting = Setting::P, .stored = Stored::Byte, .defaults = {50}},
    {.setting = Setting::Q, .stored = Stored::Byte, .defaults = {25}},
    {.setting = Setting::R, .stored = Stored::Long, .defaults = {1}},
    {.setting = Setting::S, .stored = Stored::Long, .defaults = {3}},
    {.setting = Setting::T, .stored = Stored::Byte, .defaults = {1}},
    {.setting = Setting::U, .stored = Stored::Byte, .defaults = {1}},
};

// A FEQA unit stores only the fields its mode uses, in the mode's own
// order; the mode itself comes first in every order, so a reader learns the
// order after its first field.
constexpr Setting feqaMode1Order[] = {Setting::Mode, Setting::F, Setting::C, Setting::D,
                                      Setting::E,    Setting::L, Setting::M};
// A setting missing from the order, here D, E and L, is not written and comes back at its default
// after a load.
constexpr Setting feqaMode2Order[] = {Setting::Mode, Setting::C, Setting::F, Setting::M};
constexpr Setting feqaOtherOrder[] = {Setting::Mode, Setting::M};

// The empty span for Family::None gives a device of another type a block without elements, so
// there is nothing to reset, store or find.
std::span<const Field> fieldsOf(Family family)
{
    switch (family) {
    case Family::IoUnit: return ioUnitFields;
    case Family::ButtonPanel: return buttonPanelFields;
    case Family::Feqa: return feqaFields;
    case Family::SingleValue: return singleValueFields;
    case Family::DmxUnit: return dmxUnitFields;
    case Family::FourValues: return fourValueFields;
    case Family::TouchPanel: return touchPanelFields;
    case Family::None: break;
    }
    return {};
}

// A count of 0 is normal: type 101 has no outputs and type 103 no inputs, and the field then stays
// in the table without taking up room.
int repeatCount(Repeat repeat, quint8 type)
{
    switch (repeat) {
    case Repeat::Once: return 1;
    case Repeat::PerInput: return RemoteDevice::inputCount(type);
    case Repeat::PerOutput: return RemoteDevice::outputCount(type);
    case Repeat::PerButton: return RemoteDevice::buttonCount(type);
    case Repeat::Four: return 4;
    }
    return 0;
}

int elementCount(const Field &field, quint8 type)
{
    return field.width * repeatCount(field.repeat, type);
}

// The place of one field in the settings vector. The pointer goes into a constant table of static
// lifetime, so a Slot can outlive the call that made it.
struct Slot
{
    const Field *field;
    int offset;
    int count;
};

// Adds up the counts of the fields before the wanted one. For type 104, Buttons comes after A, F
// and G and gets offset 3 and count 16. A setting the family lacks gives nullopt, which setting
// answers with 0 and setSetting with no change.
std::optional<Slot> slotOf(quint8 type, Setting which)
{
    int offset = 0;
    for (const Field &field : fieldsOf(RemoteDevice::familyOf(type))) {
        const int count = elementCount(field, type);
        if (field.setting == which)
            return Slot{&field, offset, count};
        offset += count;
    }
    return std::nullopt;
}

// The layout of the stored fields in stored order, for the block as it
// stands (a FEQA unit's order follows its mode).
std::vector<Slot> storedSlots(quint8 type, const std::vector<quint32> &settings)
{
    const Family family = RemoteDevice::familyOf(type);
    std::vector<Slot> layout;
    if (family == Family::Feqa) {
        const auto mode = slotOf(type, Setting::Mode);
        // A block too short to hold the mode counts as mode 0 and gets the order for other modes.
        const quint32 modeValue = mode && mode->offset < int(settings.size()) ? settings[std::size_t(mode->offset)] : 0;
        const std::span<const Setting> order = modeValue == 1   ? std::span<const Setting>(feqaMode1Order)
                                               : modeValue == 2 ? std::span<const Setting>(feqaMode2Order)
                                                                : std::span<const Setting>(feqaOtherOrder);
        // The dereference relies on feqaFields holding every setting named in the three orders; a
        // setting added to an order needs its field there too.
        for (const Setting which : order)
            layout.push_back(*slotOf(type, which));
        return layout;
    }
    int offset = 0;
    for (const Field &field : fieldsOf(family)) {
        const int count = elementCount(field, type);
        if (field.unstoredType != type)
            layout.push_back(Slot{&field, offset, count});
        offset += count;
    }
    return layout;
}

} // namespace

RemoteDevice::RemoteDevice(RDKey key) : m_key(key)
{
    // Relies on m_key being set already, as the model type decides the number of elements.
    resetSettings();
}

// Picks the field table and with it the block length and the stream layout, so moving a type to
// another family changes how its stored records read. A type without a case, such as 108, has a
// key, a name and labels but no settings.
Family RemoteDevice::familyOf(quint8 type)
{
    switch (type) {
    case 101:
    case 102:
    case 103:
    case 119: return Family::IoUnit;
    case 104:
    case 107: return Family::ButtonPanel;
    case 105: return Family::Feqa;
    case 106:
    case 111:
    case 112:
    case 113: return Family::SingleValue;
    case 109:
    case 110:
    case 114: return Family::DmxUnit;
    case 115: return Family::FourValues;
    case 116:
    case 117:
    case 118: return Family::TouchPanel;
    default: return Family::None;
    }
}

// Addresses count from 0, so 15 allows sixteen devices of a type and 4 allows five. Where this
// gives 0, address 0 is the one in range.
quint8 RemoteDevice::maxAddress(quint8 type)
{
    if ((type >= 101 && type <= 110) || type == 119)
        return 15;
    if (type == 114 || type == 115)
        return 4;
    return 0;
}

// Sizes the Inputs field at three elements per input, so another count would shift the later
// fields and misread stored records. isInput repeats these numbers and must be kept in step.
int RemoteDevice::inputCount(quint8 type)
{
    switch (type) {
    case 101:
    case 119: return 8;
    case 102: return 4;
    default: return 0;
    }
}

// Type 119 has 8 inputs as well as 4 outputs; portSetting numbers the outputs after the inputs, so
// its first output is port 8.
int RemoteDevice::outputCount(quint8 type)
{
    switch (type) {
    case 102:
    case 119: return 4;
    case 103: return 8;
    default: return 0;
    }
}

int RemoteDevice::buttonCount(quint8 type)
{
    switch (type) {
    case 104: return 8;
    case 107: return 16;
    default: return 0;
    }
}

// Rebuilds the block for the current model type and drops the earlier values. The elements go in
// by table order, which slotOf relies on for its offsets. The modulo repeats the defaults, so the
// inputs of an I/O unit get 2, 0, 50, 2, 0, 50 and so on.
void RemoteDevice::resetSettings()
{
    m_settings.clear();
    for (const Field &field : fieldsOf(getFamily())) {
        const int count = elementCount(field, m_key.type);
        for (int i = 0; i < count; ++i)
            m_settings.push_back(field.defaults[std::size_t(i % field.width)]);
    }
}

void RemoteDevice::read(InStream &in)
{
    // Comes before the settings because the model type in it chooses their layout.
    in.readRecord(m_key);
    // Without this, reading over a used record could keep the earlier name when the format has
    // none.
    m_name.clear();
    in.readSince(300, m_name);
    in.read(m_reference);
    if (in.since(138)) {
        readIntStringMap(in, m_labels);
    } else {
        // Before format 138 there was a single text, which becomes label 0.
        m_labels.clear();
        m_labels.emplace(0, in.readString());
    }
    // Makes sure label 0 exists after a read; try_emplace leaves one that was read as it is.
    m_labels.try_emplace(0);

    // Gives the block its length for the key just read, so that the offsets below fit it, and
    // leaves defaults in fields the stream omits, such as those outside a FEQA unit's mode.
    resetSettings();
    // Re-asked after every field: a FEQA unit's order is known once its
    // mode has been read.
    for (std::size_t step = 0;; ++step) {
        // Step 0 reads the mode whichever order the default mode picks. If the stream then says 2,
        // the next pass yields Mode, C, F, M in place of the seven fields of mode 1, and the loop
        // ends after four steps.
        const std::vector<Slot> layout = storedSlots(m_key.type, m_settings);
        if (step >= layout.size())
            break;
        const Slot &slot = layout[step];
        const Field &field = *slot.field;
        for (int i = 0; i < slot.count; ++i) {
            quint32 &element = m_settings[std::size_t(slot.offset + i)];
            // A field newer than the format takes no bytes from the stream; its elements are
            // filled in place.
            if (!in.since(field.since)) {
                element = field.older;
                continue;
            }
            element = readStoredNumber(in, field.stored);
            // Four outputs take 4 x 3 = 12 bytes in format 750 and 4 bytes in later ones.
            if (field.paddedUntil && in.until(*field.paddedUntil)) {
                skipValue<quint8>(in);
                skipValue<quint8>(in);
            }
        }
    }
}

// Puts out the newest layout: since, older and paddedUntil play no part, and the name and the
// label map are written without a format check.
void RemoteDevice::write(OutStream &out) const
{
    out.writeRecord(m_key);
    out.writeString(m_name).writeUInt32(m_reference);
    writeIntStringMap(out, m_labels);
    // The FEQA order comes from the mode in the block, which is written first, so the reader
    // arrives at the same order.
    for (const Slot &slot : storedSlots(m_key.type, m_settings)) {
        for (int i = 0; i < slot.count; ++i)
            writeStoredNumber(out, slot.field->stored, m_settings[std::size_t(slot.offset + i)]);
    }
}

// Types 116 to 118 share one table without per-type counts, so the block still fits and its values
// survive without resetSettings. Other types are refused because their layout would not match the
// block.
void RemoteDevice::setTouchModel(quint8 type)
{
    if (isTouchPanel() && type >= 116 && type <= 118)
        m_key.type = type;
}

void RemoteDevice::setName(const QString &name)
{
    m_name = toSingleLine(name);
}

QString RemoteDevice::label(quint32 key) const
{
    const auto it = m_labels.find(key);
    return it == m_labels.end() ? QString() : it->second;
}

void RemoteDevice::clearLabel(quint32 key)
{
    // Label 0 is emptied, not erased, to keep the entry that read and resetLabels provide.
    if (key == 0)
        m_labels[0].clear();
    else
        m_labels.erase(key);
}

void RemoteDevice::resetLabels()
{
    m_labels = {{0, QString()}};
}

bool RemoteDevice::isAddressOutOfRange() const
{
    // A touch device counts as out of range whatever its address is.
    return isTouchDevice() || m_key.address > maxAddress();
}

bool RemoteDevice::isInput(int index) const
{
    switch (m_key.type) {
    case 101:
    case 119: return index >= 0 && index < 8;
    case 102: return index >= 0 && index < 4;
    default: return false;
    }
}

// Ports number the inputs first and then the outputs. On type 102, port 2 reads element 6 of
// Inputs, the first of that input's three, and port 5 reads output 1. A port past the last output
// gets 0 from setting.
quint8 RemoteDevice::portSetting(int index) const
{
    if (!isIoUnit() || index < 0)
        return 0;
    const int inputs = inputCount(m_key.type);
    if (index < inputs)
        return quint8(setting(Setting::Inputs, index * 3));
    return quint8(setting(Setting::Outputs, index - inputs));
}

void RemoteDevice::setPortSetting(int index, quint8 value)
{
    if (!isIoUnit() || index < 0)
        return;
    const int inputs = inputCount(m_key.type);
    // Changes the first of an input's three elements and leaves the other two alone.
    if (index < inputs)
        setSetting(Setting::Inputs, index * 3, value);
    else
        setSetting(Setting::Outputs, index - inputs, value);
}

quint16 RemoteDevice::wordF() const
{
    // FEQA units and single values have an F of another width; the family test keeps those from
    // being returned cut to a word.
    return isIoUnit() || isButtonPanel() ? quint16(setting(Setting::F)) : 0;
}

quint16 RemoteDevice::wordG() const
{
    return isIoUnit() || isButtonPanel() ? quint16(setting(Setting::G)) : 0;
}

void RemoteDevice::setWordF(quint16 value)
{
    if (isIoUnit() || isButtonPanel())
        setSetting(Setting::F, 0, value);
}

void RemoteDevice::setWordG(quint16 value)
{
    if (isIoUnit() || isButtonPanel())
        setSetting(Setting::G, 0, value);
}

std::pair<quint8, quint8> RemoteDevice::buttonSetting(int button) const
{
    if (!isButtonPanel() || button < 0 || button >= buttonCount(m_key.type))
        return {0, 0};
    // A button's two elements lie side by side, so button 3 reads 6 and 7.
    return {quint8(setting(Setting::Buttons, button * 2)), quint8(setting(Setting::Buttons, button * 2 + 1))};
}

void RemoteDevice::setButtonSetting(int button, std::pair<quint8, quint8> value)
{
    if (!isButtonPanel() || button < 0 || button >= buttonCount(m_key.type))
        return;
    setSetting(Setting::Buttons, button * 2, value.first);
    setSetting(Setting::Buttons, button * 2 + 1, value.second);
}

// The element is reinterpreted as signed, so the default 0xFFFFFFFF comes out as -1. Since -1 is
// also the answer for another type or index, a caller cannot tell the two cases apart.
qint32 RemoteDevice::value(int index) const
{
    if (m_key.type == 115 && index >= 0 && index < 4)
        return qint32(setting(Setting::Values, index));
    if (m_key.type == 106 && index == 0)
        return qint32(setting(Setting::F));
    return -1;
}

void RemoteDevice::setValue(int index, qint32 value)
{
    if (m_key.type == 115 && index >= 0 && index < 4)
        setSetting(Setting::Values, index, quint32(value));
    else if (m_key.type == 106 && index == 0)
        setSetting(Setting::F, 0, quint32(value));
}

bool RemoteDevice::hasValue(qint32 number) const
{
    if (m_key.type == 115) {
        for (int i = 0; i < 4; ++i) {
            if (value(i) == number)
                return true;
        }
        return false;
    }
    // Without the type test a search for -1 would succeed on types that have no value, because
    // value gives -1 for them.
    return m_key.type == 106 && value(0) == number;
}

quint32 RemoteDevice::ipv4Address() const
{
    if (!isTouchPanel())
        return 0xFFFFFFFFu;
    // The element stays in network order, so on a little-endian host 0x0100000A in the block comes
    // out as 0x0A000001. The default 0xFFFFFFFF is the same in both orders and equals the answer
    // for other families.
    return qFromBigEndian(setting(Setting::Ipv4Address));
}

void RemoteDevice::setIpv4Address(quint32 address)
{
    if (isTouchPanel())
        setSetting(Setting::Ipv4Address, 0, qToBigEndian(address));
}

QSize RemoteDevice::screenSize() const
{
    const DeviceModelNames *names = deviceModelNames();
    // Without a names object the size is a default QSize, which is invalid.
    return names ? names->deviceTypeScreenSize(m_key.type) : QSize();
}

// A result of 0, for another family or without a names object, makes dmxOutputEnabled return false
// and setDmxOutputEnabled do nothing.
int RemoteDevice::dmxOutputCount() const
{
    if (!isDmxUnit())
        return 0;
    const DeviceModelNames *names = deviceModelNames();
    return names ? names->dmxOutputCount(m_key.type) : 0;
}

bool RemoteDevice::dmxOutputEnabled(int output) const
{
    if (output < 0 || output >= dmxOutputCount())
        return false;
    // The stored 0x01000000 swaps to 1, which is output 0; 0x02000000 stands for output 1.
    const quint32 mask = qbswap(setting(Setting::OutputMask));
    // Without a switch per output, bit 0 answers for all of them.
    const int bit = dmxPerOutputSwitch() ? output : 0;
    // Shifting a 32-bit number by 32 or more is undefined, so the range is tested first.
    return bit < 32 && (mask >> bit) & 1u;
}

void RemoteDevice::setDmxOutputEnabled(int output, bool on)
{
    if (output < 0 || output >= dmxOutputCount() || output >= 32)
        return;
    quint32 mask = qbswap(setting(Setting::OutputMask));
    if (on)
        mask |= 1u << output;
    else
        mask &= ~(1u << output);
    // Swapped back to the stored order: switching on output 2 in an empty mask stores 0x04000000.
    setSetting(Setting::OutputMask, 0, qbswap(mask));
}

quint32 RemoteDevice::setting(Setting which, int index) const
{
    const auto slot = slotOf(m_key.type, which);
    // The test against the field's count keeps an index from running into the next field: for type
    // 102, index 12 of Inputs would be the first output. The test against the vector covers a
    // block shorter than the table says.
    if (!slot || index < 0 || index >= slot->count || std::size_t(slot->offset + index) >= m_settings.size())
        return 0;
    return m_settings[std::size_t(slot->offset + index)];
}

void RemoteDevice::setSetting(Setting which, int index, quint32 value)
{
    const auto slot = slotOf(m_key.type, which);
    // A rejected write is not reported, and the block does not grow.
    if (!slot || index < 0 || index >= slot->count || std::size_t(slot->offset + index) >= m_settings.size())
        return;
    m_settings[std::size_t(slot->offset + index)] = value;
}

// The family test matters because settings recur across tables: C belongs to I/O, FEQA and DMX
// units, and a question for the wrong family gets 0 instead of another field's number.
quint32 RemoteDevice::getIn(Family family, Setting which, int index) const
{
    return getFamily() == family ? setting(which, index) : 0;
}

void RemoteDevice::setIn(Family family, Setting which, int index, quint32 value)
{
    if (getFamily() == family)
        setSetting(which, index, value);
}

} // namespace Forvane
