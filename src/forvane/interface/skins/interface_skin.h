#pragma once

#include "forvane/interface/skins/skin_property.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <map>
#include <memory>

namespace Forvane {

// How a skinned item changes between its states; stored and copied only.
struct SkinTransition : StoredValue<TypeCode::SkinTransition>
{
    qint32 duration = 300;
    qint32 curve = 3;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const SkinTransition &, const SkinTransition &) = default;
};

// A named look of one item type: its property values (a "_pressed" key holds
// the look while pressed) and a transition. The skin owns its properties;
// copies are deep.
class InterfaceSkin : public StoredValue<TypeCode::InterfaceSkin>
{
public:
    using PropertyMap = std::map<QString, std::unique_ptr<SkinProperty>>;

    InterfaceSkin() = default;
    InterfaceSkin(quint32 itemType, const QString &name);
    InterfaceSkin(const InterfaceSkin &other);
    InterfaceSkin &operator=(const InterfaceSkin &other);
    InterfaceSkin(InterfaceSkin &&) = default;
    InterfaceSkin &operator=(InterfaceSkin &&) = default;
    ~InterfaceSkin();

    // Each property as its kind number and the common fields framed by the
    // root code: units and limits are the tables', never the skin's. A
    // stored kind outside 1 to 6 fails the read (std::runtime_error): the
    // layout stores no length by which to pass over it.
    void read(InStream &in);
    void write(OutStream &out) const;

    const QString &getName() const { return m_name; }
    // Stored as one line.
    void setName(const QString &name);
    quint32 getItemType() const { return m_itemType; }
    void setItemType(quint32 itemType) { m_itemType = itemType; }
    const SkinTransition &getTransition() const { return m_transition; }
    void setTransition(const SkinTransition &transition) { m_transition = transition; }
    const PropertyMap &getProperties() const { return m_properties; }

    bool hasProperty(const QString &key) const;
    // A new key stores the property; a held property of the same label and
    // kind takes the offered value. Gives the held property, or null when
    // the offered one does not match (it is dropped, the held one stays).
    SkinProperty *setProperty(std::unique_ptr<SkinProperty> property);
    void removeProperty(const QString &key);
    // Nothing happens for an absent key.
    void setPropertyValue(const QString &key, const QVariant &value);
    // Invalid for an absent key.
    QVariant getPropertyValue(const QString &key) const;
    // The kind number; 0 for an absent key.
    int getPropertyKind(const QString &key) const;

    // Compares what the skin stores: of each property its kind, key, label
    // and value.
    friend bool operator==(const InterfaceSkin &a, const InterfaceSkin &b);

private:
    QString m_name;
    quint32 m_itemType = 0;
    PropertyMap m_properties;
    SkinTransition m_transition;
};

// The skins of one item type, by name. Owns its skins; copies are deep.
class InterfaceSkinSet : public StoredValue<TypeCode::InterfaceSkinSet>
{
public:
    using SkinMap = std::map<QString, std::unique_ptr<InterfaceSkin>>;

    InterfaceSkinSet() = default;
    explicit InterfaceSkinSet(qint32 itemType) : m_itemType(itemType) {}
    InterfaceSkinSet(const InterfaceSkinSet &other);
    InterfaceSkinSet &operator=(const InterfaceSkinSet &other);
    InterfaceSkinSet(InterfaceSkinSet &&) = default;
    InterfaceSkinSet &operator=(InterfaceSkinSet &&) = default;
    ~InterfaceSkinSet();

    void read(InStream &in);
    void write(OutStream &out) const;

    qint32 getItemType() const { return m_itemType; }
    const SkinMap &getSkins() const { return m_skins; }

    // With create set, a missing skin is made with the set's item type.
    InterfaceSkin *getSkin(const QString &name, bool create = false);
    const InterfaceSkin *findSkin(const QString &name) const;
    // Replaces a skin of the same name.
    void insertSkin(std::unique_ptr<InterfaceSkin> skin);
    // The skin's name and its key are the new name as one line, so that a
    // look-up by the skin's own name always finds it. A skin already under
    // that key is replaced.
    void renameSkin(const QString &oldName, const QString &newName);
    void removeSkin(const QString &name);

    friend bool operator==(const InterfaceSkinSet &a, const InterfaceSkinSet &b);

private:
    qint32 m_itemType = 0;
    SkinMap m_skins;
};

} // namespace Forvane
