/*
 * Implements skins and sets of skins as deep-copied values that can be written to a stream and
 * read back. A set maps names to skins and a skin maps keys to polymorphic properties, both
 * through owning pointers in ordered maps. On reading and inserting, the map key is taken from the
 * element itself. Each read mirrors its write field by field, so the two must change together. The
 * sorted order of the maps is what lets the comparisons walk two of them in step.
 */
#include "forvane/interface/skins/interface_skin.h"

#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/archive/stream.h"

#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_VALUE(SkinTransition)
ORVELLO_ATTACH_VALUE(InterfaceSkin)
ORVELLO_ATTACH_VALUE(InterfaceSkinSet)

void SkinTransition::read(InStream &in)
{
    // Same order as write(): both fields are qint32, so a swap on one side would exchange their
    // values without any error.
    in.read(duration).read(curve);
}

void SkinTransition::write(OutStream &out) const
{
    out.write(duration).write(curve);
}

InterfaceSkin::InterfaceSkin(quint32 itemType, const QString &name) : m_name(name), m_itemType(itemType)
{
}

InterfaceSkin::InterfaceSkin(const InterfaceSkin &other)
    : m_name(other.m_name), m_itemType(other.m_itemType), m_transition(other.m_transition)
{
    // The owning pointers in the map cannot be copied, so each property is cloned and the two
    // skins share none.
    for (const auto &[key, property] : other.m_properties)
        m_properties.emplace(key, SkinProperty::copyOf(*property));
}

InterfaceSkin &InterfaceSkin::operator=(const InterfaceSkin &other)
{
    // The temporary selects the move assignment, not this operator again. If cloning throws, this
    // skin is still unchanged.
    if (this != &other)
        *this = InterfaceSkin(other);
    return *this;
}

InterfaceSkin::~InterfaceSkin() = default;

void InterfaceSkin::read(InStream &in)
{
    in.read(m_name).read(m_itemType);
    const quint32 count = in.readCount();
    for (quint32 i = 0; i < count; ++i) {
        // The kind stands before the frame because it decides which class is created to read the
        // rest.
        const quint32 kind = in.readUInt32();
        std::unique_ptr<SkinProperty> property = SkinProperty::createByKind(int(kind));
        if (!property)
            throw std::runtime_error(
                QStringLiteral("Unknown skin property kind %1 in skin \"%2\"").arg(kind).arg(m_name).toStdString());
        in.readFramed(TypeCode::SkinProperty, [&] { property->readCommon(in); });
        // The key is known only after readCommon(), and is copied out before the pointer is moved
        // away. A repeated key replaces the property read earlier.
        const QString key = property->getKey();
        m_properties.insert_or_assign(key, std::move(property));
    }
    in.read(m_transition);
}

void InterfaceSkin::write(OutStream &out) const
{
    out.write(m_name).write(m_itemType);
    out.writeUInt32(quint32(m_properties.size()));
    for (const auto &entry : m_properties) {
        // Not a structured binding: older compilers refuse one captured by a lambda.
        const SkinProperty &property = *entry.second;
        out.writeUInt32(quint32(property.kind()));
        out.writeFramed(TypeCode::SkinProperty, [&] { property.writeCommon(out); });
    }
    out.write(m_transition);
}

void InterfaceSkin::setName(const QString &name)
{
    m_name = toSingleLine(name);
}

bool InterfaceSkin::hasProperty(const QString &key) const
{
    return m_properties.count(key) != 0;
}

SkinProperty *InterfaceSkin::setProperty(std::unique_ptr<SkinProperty> property)
{
    if (!property)
        return nullptr;
    const auto it = m_properties.find(property->getKey());
    if (it == m_properties.end()) {
        // Copied first, since the property is handed over in the same call that needs its key.
        const QString key = property->getKey();
        return m_properties.emplace(key, std::move(property)).first->second.get();
    }
    // The held object stays in place and takes only the value, so pointers given out for it remain
    // valid.
    SkinProperty &held = *it->second;
    if (held.getLabel() != property->getLabel() || held.kind() != property->kind())
        return nullptr;
    held.setValue(property->getValue());
    return &held;
}

void InterfaceSkin::removeProperty(const QString &key)
{
    m_properties.erase(key);
}

void InterfaceSkin::setPropertyValue(const QString &key, const QVariant &value)
{
    const auto it = m_properties.find(key);
    if (it != m_properties.end())
        it->second->setValue(value);
}

QVariant InterfaceSkin::getPropertyValue(const QString &key) const
{
    const auto it = m_properties.find(key);
    return it == m_properties.end() ? QVariant() : it->second->getValue();
}

int InterfaceSkin::getPropertyKind(const QString &key) const
{
    const auto it = m_properties.find(key);
    return it == m_properties.end() ? 0 : it->second->kind();
}

bool operator==(const InterfaceSkin &a, const InterfaceSkin &b)
{
    if (a.m_name != b.m_name || a.m_itemType != b.m_itemType || !(a.m_transition == b.m_transition) ||
        a.m_properties.size() != b.m_properties.size())
        return false;
    // The sizes are equal by now, so ib cannot run past the end, and sorted keys pair up one to
    // one in equal skins.
    auto ib = b.m_properties.begin();
    for (const auto &[key, property] : a.m_properties) {
        if (key != ib->first || !property->sameStoredValue(*ib->second))
            return false;
        ++ib;
    }
    return true;
}

InterfaceSkinSet::InterfaceSkinSet(const InterfaceSkinSet &other) : m_itemType(other.m_itemType)
{
    for (const auto &[name, skin] : other.m_skins)
        m_skins.emplace(name, std::make_unique<InterfaceSkin>(*skin));
}

InterfaceSkinSet &InterfaceSkinSet::operator=(const InterfaceSkinSet &other)
{
    if (this != &other)
        *this = InterfaceSkinSet(other);
    return *this;
}

InterfaceSkinSet::~InterfaceSkinSet() = default;

void InterfaceSkinSet::read(InStream &in)
{
    // The sign survives the unsigned storage: -1 is written as 4294967295 and read back as -1.
    m_itemType = qint32(in.readUInt32());
    const quint32 count = in.readCount();
    for (quint32 i = 0; i < count; ++i) {
        auto skin = std::make_unique<InterfaceSkin>();
        in.read(*skin);
        // Of two stored skins with one name, the later replaces the earlier.
        const QString name = skin->getName();
        m_skins.insert_or_assign(name, std::move(skin));
    }
}

void InterfaceSkinSet::write(OutStream &out) const
{
    out.writeUInt32(quint32(m_itemType));
    out.writeUInt32(quint32(m_skins.size()));
    for (const auto &[name, skin] : m_skins)
        out.write(*skin);
}

// The set keeps ownership of the skin it gives out. Calling setName() on that skin would leave its
// map key behind; renameSkin() changes both.
InterfaceSkin *InterfaceSkinSet::getSkin(const QString &name, bool create)
{
    const auto it = m_skins.find(name);
    if (it != m_skins.end())
        return it->second.get();
    if (!create)
        return nullptr;
    return m_skins.emplace(name, std::make_unique<InterfaceSkin>(quint32(m_itemType), name)).first->second.get();
}

const InterfaceSkin *InterfaceSkinSet::findSkin(const QString &name) const
{
    const auto it = m_skins.find(name);
    return it == m_skins.end() ? nullptr : it->second.get();
}

void InterfaceSkinSet::insertSkin(std::unique_ptr<InterfaceSkin> skin)
{
    if (!skin)
        return;
    const QString name = skin->getName();
    m_skins.insert_or_assign(name, std::move(skin));
}

void InterfaceSkinSet::renameSkin(const QString &oldName, const QString &newName)
{
    const auto it = m_skins.find(oldName);
    if (it == m_skins.end())
        return;
    // Taken out before erase() destroys the entry. The skin object itself lives on, so pointers to
    // it survive the renaming.
    std::unique_ptr<InterfaceSkin> skin = std::move(it->second);
    m_skins.erase(it);
    skin->setName(newName);
    // Keyed by the stored name, not the text passed in: a name with a line
    // feed would otherwise leave a skin that no look-up by its name finds.
    const QString key = skin->getName();
    // The old entry is already gone, so renaming a skin to its present name simply puts it back.
    m_skins.insert_or_assign(key, std::move(skin));
}

void InterfaceSkinSet::removeSkin(const QString &name)
{
    m_skins.erase(name);
}

bool operator==(const InterfaceSkinSet &a, const InterfaceSkinSet &b)
{
    if (a.m_itemType != b.m_itemType || a.m_skins.size() != b.m_skins.size())
        return false;
    // Lockstep walk as for the properties of a skin; the values are compared through the pointers,
    // not the pointers themselves.
    auto ib = b.m_skins.begin();
    for (const auto &[name, skin] : a.m_skins) {
        if (name != ib->first || !(*skin == *ib->second))
            return false;
        ++ib;
    }
    return true;
}

} // namespace Forvane
