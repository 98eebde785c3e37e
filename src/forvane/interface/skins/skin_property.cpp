/*
 * Builds, copies, compares and streams the typed settings that make up a skin. The common fields
 * live in the base class; the two number kinds add a unit, limits and more of their own, and
 * extend assign, read and write by running the common part first. Each read takes its fields in
 * exactly the order its write puts them, so the two must change together. copyOf makes an object
 * with createByKind and fills it through the virtual assign.
 */
#include "forvane/interface/skins/skin_property.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(IntSkinProperty)
ORVELLO_ATTACH_RECORD(DoubleSkinProperty)
ORVELLO_ATTACH_RECORD(BoolSkinProperty)
ORVELLO_ATTACH_RECORD(StringSkinProperty)
ORVELLO_ATTACH_RECORD(ColourSkinProperty)
ORVELLO_ATTACH_RECORD(ImageSkinProperty)
ORVELLO_ATTACH_VALUE(SkinPropertyKey)

SkinProperty::SkinProperty(const QString &key, const QString &label, const QVariant &value, bool flag)
    : m_key(key), m_label(label), m_value(value), m_flag(flag)
{
}

std::unique_ptr<SkinProperty> SkinProperty::createByKind(int kind)
{
    switch (kind) {
    case Int: return std::make_unique<IntSkinProperty>();
    case Double: return std::make_unique<DoubleSkinProperty>();
    case Bool: return std::make_unique<BoolSkinProperty>();
    case String: return std::make_unique<StringSkinProperty>();
    case Colour: return std::make_unique<ColourSkinProperty>();
    case Image: return std::make_unique<ImageSkinProperty>();
    default: return nullptr;
    }
}

std::unique_ptr<SkinProperty> SkinProperty::copyOf(const SkinProperty &source)
{
    // A default-made object starts with flag true and assign leaves it so. The copy of a
    // definition whose flag is false therefore fails equals against its source, though
    // sameStoredValue can still hold.
    std::unique_ptr<SkinProperty> copy = createByKind(source.kind());
    if (copy)
        copy->assign(source);
    return copy;
}

void SkinProperty::assign(const SkinProperty &other)
{
    m_key = other.m_key;
    m_label = other.m_label;
    m_value = other.m_value;
}

void SkinProperty::readCommon(InStream &in)
{
    in.read(m_key).read(m_label).read(m_value);
}

void SkinProperty::writeCommon(OutStream &out) const
{
    out.write(m_key).write(m_label).write(m_value);
}

bool SkinProperty::equals(const SkinProperty &other) const
{
    // The kind test must come before sameOwnFields, whose overrides use static_cast and would read
    // a wrong type if the kinds differed; && stops at the first mismatch.
    return kind() == other.kind() && m_key == other.m_key && m_label == other.m_label && m_value == other.m_value &&
           m_flag == other.m_flag && sameOwnFields(other);
}

bool SkinProperty::sameStoredValue(const SkinProperty &other) const
{
    return kind() == other.kind() && m_key == other.m_key && m_label == other.m_label && m_value == other.m_value;
}

IntSkinProperty::IntSkinProperty(const QString &key, const QString &label, const QVariant &value, const QString &unit,
                                 qint32 minimum, qint32 maximum, const QString &secondText, bool flag)
    : m_unit(unit), m_minimum(minimum), m_maximum(maximum), m_secondText(secondText)
{
    // The direct base is StoredRecord, so the initialiser list cannot reach SkinProperty's
    // constructor and the common fields go through the setters.
    setKey(key);
    setLabel(label);
    setValue(value);
    setFlag(flag);
}

void IntSkinProperty::assign(const SkinProperty &other)
{
    SkinProperty::assign(other);
    // The cast gives null for another kind: a String source holding "abc" still hands over key,
    // label and value, while the unit, limits and second text here stay as they were.
    if (const auto *number = dynamic_cast<const IntSkinProperty *>(&other)) {
        m_unit = number->m_unit;
        m_minimum = number->m_minimum;
        m_maximum = number->m_maximum;
        m_secondText = number->m_secondText;
    }
}

void IntSkinProperty::read(InStream &in)
{
    readCommon(in);
    in.read(m_unit).read(m_minimum).read(m_maximum).read(m_secondText);
}

void IntSkinProperty::write(OutStream &out) const
{
    writeCommon(out);
    out.write(m_unit).write(m_minimum).write(m_maximum).write(m_secondText);
}

bool IntSkinProperty::sameOwnFields(const SkinProperty &other) const
{
    const auto &number = static_cast<const IntSkinProperty &>(other);
    return m_unit == number.m_unit && m_minimum == number.m_minimum && m_maximum == number.m_maximum &&
           m_secondText == number.m_secondText;
}

DoubleSkinProperty::DoubleSkinProperty(const QString &key, const QString &label, const QVariant &value,
                                       const QString &unit, double minimum, double maximum, double step, bool flag)
    : m_unit(unit), m_minimum(minimum), m_maximum(maximum), m_step(step)
{
    setKey(key);
    setLabel(label);
    setValue(value);
    setFlag(flag);
}

void DoubleSkinProperty::assign(const SkinProperty &other)
{
    SkinProperty::assign(other);
    if (const auto *number = dynamic_cast<const DoubleSkinProperty *>(&other)) {
        m_unit = number->m_unit;
        m_minimum = number->m_minimum;
        m_maximum = number->m_maximum;
        m_step = number->m_step;
    }
}

void DoubleSkinProperty::read(InStream &in)
{
    readCommon(in);
    in.read(m_unit).read(m_minimum).read(m_maximum).read(m_step);
}

void DoubleSkinProperty::write(OutStream &out) const
{
    writeCommon(out);
    out.write(m_unit).write(m_minimum).write(m_maximum).write(m_step);
}

bool DoubleSkinProperty::sameOwnFields(const SkinProperty &other) const
{
    // Limits and step compare exactly, with no tolerance: a step computed as 0.1 + 0.2 differs
    // from one given as 0.3.
    const auto &number = static_cast<const DoubleSkinProperty &>(other);
    return m_unit == number.m_unit && m_minimum == number.m_minimum && m_maximum == number.m_maximum &&
           m_step == number.m_step;
}

void SkinPropertyKey::read(InStream &in)
{
    // The cast keeps the bits, so -1, written as 4294967295, comes back as -1.
    itemType = qint32(in.readUInt32());
    in.read(key);
}

void SkinPropertyKey::write(OutStream &out) const
{
    out.writeUInt32(quint32(itemType));
    out.write(key);
}

} // namespace Forvane
