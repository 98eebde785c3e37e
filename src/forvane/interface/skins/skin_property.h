#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <memory>

namespace Forvane {

// One named, typed setting of the look of a touch control. The same classes
// serve as the definitions of the per-item-type tables (where value is the
// default and numbers carry a unit and limits) and as the values a skin
// gives (where only key, label and value are stored). Skins never share a
// property: they copy with createByKind and assign.
//
// Nothing checks that value holds the type of the kind, and the limits are
// carried as data only: a value outside them is kept as it is.
class SkinProperty : public AbstractStoredRecord<TypeCode::SkinProperty>
{
public:
    enum Kind : int {
        Int = 1,
        Double = 2,
        Bool = 3,
        String = 4,
        Colour = 5,
        Image = 6,
    };

    // A new empty property of the kind; null for a number outside 1 to 6.
    static std::unique_ptr<SkinProperty> createByKind(int kind);
    // A property of the same kind holding what the source holds, with flag
    // true whatever the source's flag.
    static std::unique_ptr<SkinProperty> copyOf(const SkinProperty &source);

    virtual int kind() const = 0;
    // key, label and value; the kinds with fields of their own copy those
    // only from a property of their own kind. flag never changes.
    virtual void assign(const SkinProperty &other);

    // The common fields alone: what a skin stores of each property.
    void readCommon(InStream &in);
    void writeCommon(OutStream &out) const;

    const QString &getKey() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    const QString &getLabel() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    const QVariant &getValue() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    bool getFlag() const { return m_flag; }

    // Same kind and equal fields, the kind's own included.
    bool equals(const SkinProperty &other) const;
    // Same kind, key, label and value: all that a skin keeps of a property.
    bool sameStoredValue(const SkinProperty &other) const;

protected:
    SkinProperty() = default;
    SkinProperty(const QString &key, const QString &label, const QVariant &value, bool flag = true);
    SkinProperty(const SkinProperty &) = default;
    SkinProperty &operator=(const SkinProperty &) = default;

    void setFlag(bool flag) { m_flag = flag; }
    // The kind's own fields, compared with a property of the same kind.
    virtual bool sameOwnFields(const SkinProperty &) const { return true; }

private:
    QString m_key;
    QString m_label;
    QVariant m_value;
    // Not stored; the font-family definitions give false.
    bool m_flag = true;
};

// The kinds without fields of their own.
template<class Derived, quint32 Code, int KindNumber>
class PlainSkinProperty : public StoredRecord<Derived, Code, SkinProperty>
{
public:
    PlainSkinProperty() = default;
    PlainSkinProperty(const QString &key, const QString &label, const QVariant &value, bool flag = true)
    {
        this->setKey(key);
        this->setLabel(label);
        this->setValue(value);
        this->setFlag(flag);
    }

    int kind() const override { return KindNumber; }
    void read(InStream &in) override { this->readCommon(in); }
    void write(OutStream &out) const override { this->writeCommon(out); }

    friend bool operator==(const Derived &a, const Derived &b) { return a.equals(b); }
};

class BoolSkinProperty : public PlainSkinProperty<BoolSkinProperty, TypeCode::BoolSkinProperty, SkinProperty::Bool>
{
public:
    using PlainSkinProperty::PlainSkinProperty;
};

class StringSkinProperty
    : public PlainSkinProperty<StringSkinProperty, TypeCode::StringSkinProperty, SkinProperty::String>
{
public:
    using PlainSkinProperty::PlainSkinProperty;
};

class ColourSkinProperty
    : public PlainSkinProperty<ColourSkinProperty, TypeCode::ColourSkinProperty, SkinProperty::Colour>
{
public:
    using PlainSkinProperty::PlainSkinProperty;
};

class ImageSkinProperty : public PlainSkinProperty<ImageSkinProperty, TypeCode::ImageSkinProperty, SkinProperty::Image>
{
public:
    using PlainSkinProperty::PlainSkinProperty;
};

// A whole number with a unit and limits (0 to 99 unless given).
class IntSkinProperty : public StoredRecord<IntSkinProperty, TypeCode::IntSkinProperty, SkinProperty>
{
public:
    IntSkinProperty() = default;
    IntSkinProperty(const QString &key, const QString &label, const QVariant &value, const QString &unit,
                    qint32 minimum = 0, qint32 maximum = 99, const QString &secondText = QString(), bool flag = true);

    int kind() const override { return Int; }
    void assign(const SkinProperty &other) override;
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getUnit() const { return m_unit; }
    qint32 getMinimum() const { return m_minimum; }
    qint32 getMaximum() const { return m_maximum; }
    const QString &getSecondText() const { return m_secondText; }

    friend bool operator==(const IntSkinProperty &a, const IntSkinProperty &b) { return a.equals(b); }

protected:
    bool sameOwnFields(const SkinProperty &other) const override;

private:
    QString m_unit;
    qint32 m_minimum = 0;
    qint32 m_maximum = 99;
    QString m_secondText;
};

// A real number with a unit, limits and a step (0.0 to 99.0 by 1.0 unless
// given).
class DoubleSkinProperty : public StoredRecord<DoubleSkinProperty, TypeCode::DoubleSkinProperty, SkinProperty>
{
public:
    DoubleSkinProperty() = default;
    DoubleSkinProperty(const QString &key, const QString &label, const QVariant &value, const QString &unit,
                       double minimum = 0.0, double maximum = 99.0, double step = 1.0, bool flag = true);

    int kind() const override { return Double; }
    void assign(const SkinProperty &other) override;
    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const QString &getUnit() const { return m_unit; }
    double getMinimum() const { return m_minimum; }
    double getMaximum() const { return m_maximum; }
    double getStep() const { return m_step; }

    friend bool operator==(const DoubleSkinProperty &a, const DoubleSkinProperty &b) { return a.equals(b); }

protected:
    bool sameOwnFields(const SkinProperty &other) const override;

private:
    QString m_unit;
    double m_minimum = 0.0;
    double m_maximum = 99.0;
    double m_step = 1.0;
};

// Names one property of one item type in a theme. Ordered by item type
// (signed), then by key, case-sensitively by UTF-16 code unit.
struct SkinPropertyKey : StoredValue<TypeCode::SkinPropertyKey>
{
    qint32 itemType = 0;
    QString key;

    SkinPropertyKey() = default;
    SkinPropertyKey(qint32 type, const QString &name) : itemType(type), key(name) {}

    // The item type as a uint32 (bit for bit), then the key.
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const SkinPropertyKey &a, const SkinPropertyKey &b)
    {
        return a.itemType == b.itemType && a.key == b.key;
    }
    friend std::strong_ordering operator<=>(const SkinPropertyKey &a, const SkinPropertyKey &b)
    {
        if (a.itemType != b.itemType)
            return a.itemType <=> b.itemType;
        const int order = QString::compare(a.key, b.key, Qt::CaseSensitive);
        return order < 0 ? std::strong_ordering::less
                         : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
};

} // namespace Forvane
