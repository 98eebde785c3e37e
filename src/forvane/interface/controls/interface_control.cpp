/*
 * Stores the six control kinds in the archive, copies them and lets them take values from a theme.
 * Each read calls readCommon first and then takes the kind's own fields in the order in which the
 * matching write puts them out, so a change to one needs the same change in the other. Reads ask
 * the stream for its format to cope with older layouts, while writes produce a single layout. A
 * button's type decides which extra fields follow it in the record, and some of its setters depend
 * on that type too, so setType has to come before them.
 */
#include "forvane/interface/controls/interface_control.h"

#include "forvane/interface/controls/themed_value.h"
#include "forvane/interface/themes/interface_theme.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

// Each concrete control class has a line here; the abstract InterfaceControl has none.
ORVELLO_ATTACH_RECORD(InterfaceButton)
ORVELLO_ATTACH_RECORD(InterfaceSlider)
ORVELLO_ATTACH_RECORD(InterfaceColourPicker)
ORVELLO_ATTACH_RECORD(InterfaceKeypad)
ORVELLO_ATTACH_RECORD(InterfaceLabel)
ORVELLO_ATTACH_RECORD(InterfaceClock)

namespace {

// Before format 79 nothing is read and the alignment keeps what it had, which is centred both ways
// in a newly made control.
void readControlAlignment(InStream &in, CaptionAlignment &alignment)
{
    if (in.since(InterfaceControl::firstAlignmentVersion))
        in.read(alignment.horizontal).read(alignment.vertical);
}

// Unlike the read this has no version check: both values are always written, horizontal first.
void writeControlAlignment(OutStream &out, const CaptionAlignment &alignment)
{
    out.write(alignment.horizontal).write(alignment.vertical);
}

void adoptCaptionAlignment(const InterfaceTheme &theme, const InterfaceTheme *previous, qint32 itemType,
                           CaptionAlignment &alignment)
{
    adoptThemedField(theme, previous, itemType, "captionTextHorizontalAlignment", alignment.horizontal);
    adoptThemedField(theme, previous, itemType, "captionTextVerticalAlignment", alignment.vertical);
}

// Takes the concrete type, so that its copy constructor carries over the kind's own fields along
// with the common ones. Role bytes are copied as well; button and slider clear theirs afterwards.
template<class Control>
std::unique_ptr<InterfaceControl> copyOfControl(const Control &control)
{
    auto copy = std::make_unique<Control>(control);
    // Pages list controls by object id, so the copy must not go by the original's; it has none
    // until one is assigned.
    copy->setObjectId(Archive::noObjectId);
    return copy;
}

} // namespace

// The applyTheme methods look up their values under this number. Both numberings agree from 1 to 4
// and part after that, so a kind can't be used as an item type directly. A new kind needs its own
// case, or it falls to 0.
qint32 itemTypeOfControlKind(qint32 kind)
{
    switch (kind) {
    case InterfaceControl::Button: return 1;
    case InterfaceControl::Slider: return 2;
    case InterfaceControl::ColourPicker: return 3;
    case InterfaceControl::Keypad: return 4;
    case InterfaceControl::Label: return 6;
    case InterfaceControl::Clock: return 7;
    default: return 0;
    }
}

// ---- InterfaceControl ----

QString InterfaceControl::defaultName() const
{
    // Built from the object id at the moment of the call, for example control12 for id 12, so it
    // is useful once the id has been assigned; a fresh duplicate has none yet.
    return QStringLiteral("control%1").arg(getObjectId());
}

// The answer for kinds without role bytes: colour picker, keypad, label and clock don't override
// it.
quint8 InterfaceControl::roleIndex(int) const
{
    return noRoleIndex;
}

// Does nothing, so a role can be set on a control of unknown kind without asking first.
void InterfaceControl::setRoleIndex(int, quint8)
{
}

void InterfaceControl::readCommon(InStream &in)
{
    // The id passes through the archive as an unsigned number: -1 is stored as 4294967295 and
    // comes back as -1.
    m_linkedId = qint32(in.readUInt32());
    in.read(m_geometry).read(m_name).read(m_caption).read(m_skinName);
}

void InterfaceControl::writeCommon(OutStream &out) const
{
    out.writeUInt32(quint32(m_linkedId));
    out.write(m_geometry).write(m_name).write(m_caption).write(m_skinName);
}

void InterfaceControl::readWordWrap(InStream &in, bool &wordWrap)
{
    if (!in.until(lastWordWrapByteVersion)) {
        in.read(wordWrap);
        return;
    }
    // The byte is taken from the stream whatever it holds, so the fields after it stay in step.
    // With a value such as 7 the flag keeps what it had, which is false in a new control.
    switch (in.readUInt8()) {
    case 0:
    case 2: wordWrap = false; break;
    case 1: wordWrap = true; break;
    default: break;
    }
}

// ---- InterfaceButton ----

void InterfaceButton::read(InStream &in)
{
    readCommon(in);
    m_reference = qint32(in.readUInt32());
    in.read(m_byteOption).read(m_intOptionA).read(m_intOptionB);
    // The type must be known before going on, because it decides what follows: type 3 has a target
    // and then a mode with its value, types 1, 2 and 7 just the mode with its value, type 6 one
    // percent byte, and other types nothing.
    m_type = in.readUInt8();
    if (m_type == 3)
        m_targetCell = in.readUInt32();
    if (hasMode(m_type)) {
        m_mode = in.readUInt8();
        in.read(m_modeValue);
    }
    if (m_type == 6) {
        // A stored percent above 100 counts as 100, so 150 loads as 100. It replaces the low byte
        // of the shared cell and leaves the upper 24 bits alone.
        const quint8 stored = in.readUInt8();
        m_targetCell = (m_targetCell & ~0xFFu) | qMin<quint8>(stored, 100);
    }
    in.read(m_roleIndex1).read(m_fontSize);
    readWordWrap(in, m_wordWrap);
    readControlAlignment(in, m_captionAlignment);
}

void InterfaceButton::write(OutStream &out) const
{
    writeCommon(out);
    out.writeUInt32(quint32(m_reference));
    // The conditions after the type byte must match those in read, in the same order. A button of
    // type 3 with target 42, mode 2 and value 200 puts out 3, 42, 2, 200.
    out.write(m_byteOption).write(m_intOptionA).write(m_intOptionB).writeUInt8(quint8(m_type));
    if (m_type == 3)
        out.writeUInt32(m_targetCell);
    if (hasMode(m_type))
        out.writeUInt8(quint8(m_mode)).write(m_modeValue);
    // The cast keeps the low byte, so a cell of 0x164 is stored as 0x64, which is 100.
    if (m_type == 6)
        out.writeUInt8(quint8(m_targetCell));
    out.write(m_roleIndex1).write(m_fontSize).write(m_wordWrap);
    writeControlAlignment(out, m_captionAlignment);
}

std::unique_ptr<InterfaceControl> InterfaceButton::duplicate() const
{
    auto copy = copyOfControl(*this);
    // copyOfControl gives back a base pointer, so the role byte is cleared through the virtual
    // setter.
    copy->setRoleIndex(1, noRoleIndex);
    return copy;
}

quint8 InterfaceButton::roleIndex(int role) const
{
    return role == 1 ? m_roleIndex1 : noRoleIndex;
}

void InterfaceButton::setRoleIndex(int role, quint8 value)
{
    if (role == 1)
        m_roleIndex1 = value;
}

// Changes the look alone: the type, the values that belong to it and the role byte stay as they
// are.
void InterfaceButton::applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous)
{
    const qint32 type = itemType();
    adoptThemedField(theme, previous, type, "fontSize", m_fontSize);
    adoptCaptionAlignment(theme, previous, type, m_captionAlignment);
    adoptThemedField(theme, previous, type, "wordWrap", m_wordWrap);
}

// What is reset depends on the type being left as well as the new one. From type 1 to 2 the mode
// and its value are kept, since both types have them; from 0 to 2 they start at 1 and 200. Setting
// the same type again changes no value.
void InterfaceButton::setType(qint32 type)
{
    const qint32 old = m_type;
    m_type = type;
    // Going through a type without a mode counts as entering anew: 1, then 6, then 1 again gives
    // mode 2 and value 200, whatever was set before.
    const bool entering = !hasMode(old);
    switch (type) {
    case 1:
        if (entering) {
            m_mode = 2;
            m_modeValue = 200;
        }
        break;
    case 2:
    case 7:
        if (entering) {
            m_mode = 1;
            m_modeValue = 200;
        }
        break;
    case 3:
        // The whole cell is overwritten, so a percent left by type 6 can't pass for a target id.
        // targetId gives this value back as -1.
        if (old != 3)
            m_targetCell = quint32(-1);
        if (entering) {
            m_mode = 2;
            m_modeValue = 200;
        }
        break;
    case 6:
        // Coming from type 3 with target 300 (0x12C), the cell becomes 0x164: upper bits of the
        // old id remain, and percent takes 100 from the low byte.
        if (old != 6)
            m_targetCell = (m_targetCell & ~0xFFu) | 100u;
        break;
    default: break;
    }
}

qint32 InterfaceButton::targetId() const
{
    return m_type == 3 ? qint32(m_targetCell) : -1;
}

// Has no effect unless the type is already 3. Call setType(3) first; in the other order the id is
// dropped and the target ends up as -1.
void InterfaceButton::setTargetId(qint32 id)
{
    if (m_type == 3)
        m_targetCell = quint32(id);
}

qint32 InterfaceButton::mode() const
{
    return hasMode(m_type) ? m_mode : 0;
}

void InterfaceButton::setMode(qint32 mode)
{
    if (hasMode(m_type))
        m_mode = mode;
}

qint32 InterfaceButton::modeValue() const
{
    return hasMode(m_type) ? qint32(m_modeValue) : -1;
}

void InterfaceButton::setModeValue(quint32 value)
{
    if (hasMode(m_type))
        m_modeValue = value;
}

qint32 InterfaceButton::percent() const
{
    // The mask is needed because the upper 24 bits can still hold part of an earlier target id.
    return m_type == 6 ? qint32(m_targetCell & 0xFFu) : -1;
}

void InterfaceButton::setPercent(quint8 percent)
{
    if (m_type == 6)
        m_targetCell = (m_targetCell & ~0xFFu) | percent;
}

// ---- InterfaceSlider ----

void InterfaceSlider::read(InStream &in)
{
    readCommon(in);
    in.read(m_flagOption);
    m_type = in.readUInt8();
    in.read(m_unit);
    // Percentage sliders of older files kept whatever unit text they had.
    if (in.until(82) && m_type == 2)
        m_unit = QStringLiteral("%");
    in.read(m_minimum).read(m_maximum).read(m_intOption);
    // A new slider starts at 255 here, but a file before format 53 has to give 0, so the field is
    // set before a read that such a file skips.
    m_extraIndex = 0;
    in.readSince(53, m_extraIndex);
    // Older files left the type 0 and said it by range and unit.
    if (m_type == 0 && m_minimum == 0) {
        // Range and unit already fit the type found, so the type is assigned directly. A slider
        // from 0 to 255 without a unit becomes type 1; one from 0 to 100 without a unit matches
        // neither case and stays 0.
        if (m_maximum == 100 && m_unit == QLatin1String("%"))
            m_type = 2;
        else if (m_maximum == 255 && m_unit.isEmpty())
            m_type = 1;
    }
    in.read(m_roleIndex2).read(m_roleIndex3).read(m_captionFontSize).read(m_valueFontSize);
    readWordWrap(in, m_wordWrap);
    in.read(m_handleSize).read(m_spacing);
    readControlAlignment(in, m_captionAlignment);
    // The value's alignment follows the caption's. Both have the same form, so swapping the two
    // calls would exchange them without any read error.
    readControlAlignment(in, m_valueAlignment);
}

void InterfaceSlider::write(OutStream &out) const
{
    writeCommon(out);
    out.write(m_flagOption).writeUInt8(quint8(m_type)).write(m_unit);
    out.write(m_minimum).write(m_maximum).write(m_intOption).write(m_extraIndex);
    out.write(m_roleIndex2).write(m_roleIndex3).write(m_captionFontSize).write(m_valueFontSize);
    out.write(m_wordWrap).write(m_handleSize).write(m_spacing);
    writeControlAlignment(out, m_captionAlignment);
    writeControlAlignment(out, m_valueAlignment);
}

std::unique_ptr<InterfaceControl> InterfaceSlider::duplicate() const
{
    auto copy = copyOfControl(*this);
    // The slider has two role bytes, and each has to be cleared by its own call.
    copy->setRoleIndex(2, noRoleIndex);
    copy->setRoleIndex(3, noRoleIndex);
    return copy;
}

quint8 InterfaceSlider::roleIndex(int role) const
{
    if (role == 2)
        return m_roleIndex2;
    if (role == 3)
        return m_roleIndex3;
    return noRoleIndex;
}

void InterfaceSlider::setRoleIndex(int role, quint8 value)
{
    if (role == 2)
        m_roleIndex2 = value;
    else if (role == 3)
        m_roleIndex3 = value;
}

void InterfaceSlider::applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous)
{
    const qint32 type = itemType();
    adoptThemedField(theme, previous, type, "captionFontSize", m_captionFontSize);
    adoptThemedField(theme, previous, type, "valueFontSize", m_valueFontSize);
    adoptThemedField(theme, previous, type, "wordWrap", m_wordWrap);
    adoptThemedField(theme, previous, type, "handleSize", m_handleSize);
    adoptThemedField(theme, previous, type, "spacing", m_spacing);
    adoptCaptionAlignment(theme, previous, type, m_captionAlignment);
    // adoptCaptionAlignment has the caption's property names built in, so the value's alignment is
    // adopted field by field.
    adoptThemedField(theme, previous, type, "valueTextHorizontalAlignment", m_valueAlignment.horizontal);
    adoptThemedField(theme, previous, type, "valueTextVerticalAlignment", m_valueAlignment.vertical);
}

// Types 1 and 2 overwrite range and unit even when the slider already has that type, so a range or
// unit of one's own must be set after this call. Any other type leaves them alone.
void InterfaceSlider::setType(qint32 type)
{
    m_type = type;
    if (type == 2) {
        m_minimum = 0;
        m_maximum = 100;
        m_unit = QStringLiteral("%");
    } else if (type == 1) {
        m_minimum = 0;
        m_maximum = 255;
        m_unit = QString();
    }
}

// ---- InterfaceColourPicker ----

void InterfaceColourPicker::read(InStream &in)
{
    readCommon(in);
    in.read(m_textOption);
    // A record before format 53 has no colour, and the field keeps its value, which is #ffffff in
    // a new picker.
    in.readSince(53, m_colour);
    // Word wrap is read as a bool whatever the format; the byte form handled by readWordWrap is
    // used for button and slider.
    in.read(m_captionFontSize).read(m_wordWrap).read(m_spacing);
    readControlAlignment(in, m_captionAlignment);
}

void InterfaceColourPicker::write(OutStream &out) const
{
    writeCommon(out);
    out.write(m_textOption).write(m_colour).write(m_captionFontSize).write(m_wordWrap).write(m_spacing);
    writeControlAlignment(out, m_captionAlignment);
}

std::unique_ptr<InterfaceControl> InterfaceColourPicker::duplicate() const
{
    return copyOfControl(*this);
}

void InterfaceColourPicker::applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous)
{
    const qint32 type = itemType();
    adoptThemedField(theme, previous, type, "captionFontSize", m_captionFontSize);
    adoptCaptionAlignment(theme, previous, type, m_captionAlignment);
    adoptThemedField(theme, previous, type, "wordWrap", m_wordWrap);
    adoptThemedField(theme, previous, type, "spacing", m_spacing);
}

double InterfaceColourPicker::deviceValue(int deviceType)
{
    switch (deviceType) {
    case 117: return 4.7;
    case 118: return 4.0;
    default: return 2.5;
    }
}

// ---- InterfaceKeypad ----

void InterfaceKeypad::read(InStream &in)
{
    readCommon(in);
    in.read(m_intOption).read(m_flagOption);
    m_displayTextStyle = in.readUInt8();
    m_buttonTextStyle = in.readUInt8();
    readControlAlignment(in, m_captionAlignment);
}

void InterfaceKeypad::write(OutStream &out) const
{
    writeCommon(out);
    out.write(m_intOption).write(m_flagOption);
    // Both styles are one byte in the archive but wider in memory, so they must lie within 0 to
    // 255 to survive storing: 256 would come back as 0.
    out.writeUInt8(quint8(m_displayTextStyle)).writeUInt8(quint8(m_buttonTextStyle));
    writeControlAlignment(out, m_captionAlignment);
}

std::unique_ptr<InterfaceControl> InterfaceKeypad::duplicate() const
{
    return copyOfControl(*this);
}

void InterfaceKeypad::applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous)
{
    const qint32 type = itemType();
    adoptThemedField(theme, previous, type, "displayTextStyle", m_displayTextStyle);
    adoptThemedField(theme, previous, type, "buttonTextStyle", m_buttonTextStyle);
    adoptCaptionAlignment(theme, previous, type, m_captionAlignment);
}

// ---- InterfaceLabel ----

void InterfaceLabel::read(InStream &in)
{
    readCommon(in);
    // The label has no type of its own, so its record varies with the format alone, through the
    // alignment.
    in.read(m_fontSize).read(m_wordWrap);
    readControlAlignment(in, m_captionAlignment);
}

void InterfaceLabel::write(OutStream &out) const
{
    writeCommon(out);
    out.write(m_fontSize).write(m_wordWrap);
    writeControlAlignment(out, m_captionAlignment);
}

std::unique_ptr<InterfaceControl> InterfaceLabel::duplicate() const
{
    return copyOfControl(*this);
}

void InterfaceLabel::applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous)
{
    const qint32 type = itemType();
    adoptThemedField(theme, previous, type, "fontSize", m_fontSize);
    adoptCaptionAlignment(theme, previous, type, m_captionAlignment);
    adoptThemedField(theme, previous, type, "wordWrap", m_wordWrap);
}

// ---- InterfaceClock ----

void InterfaceClock::read(InStream &in)
{
    readCommon(in);
    // Read as unsigned and cast back, in step with the write, so a negative value returns
    // unchanged.
    m_intOption = qint32(in.readUInt32());
    in.read(m_captionFontSize).read(m_spacing);
    readControlAlignment(in, m_captionAlignment);
}

void InterfaceClock::write(OutStream &out) const
{
    writeCommon(out);
    out.writeUInt32(quint32(m_intOption)).write(m_captionFontSize).write(m_spacing);
    writeControlAlignment(out, m_captionAlignment);
}

std::unique_ptr<InterfaceControl> InterfaceClock::duplicate() const
{
    return copyOfControl(*this);
}

// The clock has no word wrap field, so unlike the label it adopts spacing in its place.
void InterfaceClock::applyTheme(const InterfaceTheme &theme, const InterfaceTheme *previous)
{
    const qint32 type = itemType();
    adoptThemedField(theme, previous, type, "captionFontSize", m_captionFontSize);
    adoptCaptionAlignment(theme, previous, type, m_captionAlignment);
    adoptThemedField(theme, previous, type, "spacing", m_spacing);
}

} // namespace Forvane
