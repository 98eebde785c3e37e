#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <vector>

namespace Forvane {

// The project's values of the named text slots that dynamic texts refer to.
// Object 11 of array 0.
class TextSlotValues : public StoredRecord<TextSlotValues, TypeCode::TextSlotValues>
{
public:
    static constexpr quint32 arrayId = 0;
    static constexpr quint32 objectId = 11;

    // Ordered by Qt's case-sensitive string comparison.
    using ValueMap = std::map<QString, QString>;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    // Empty for a slot that has no value.
    QString slotValue(const QString &name) const;
    // An empty value removes the slot.
    void setSlotValue(const QString &name, const QString &value);

    const ValueMap &values() const { return m_values; }

    friend bool operator==(const TextSlotValues &, const TextSlotValues &) = default;

private:
    ValueMap m_values;
};

// One piece of a dynamic text: literal text, or the name of a slot whose
// value is shown in its place.
struct DynamicTextPart : StoredValue<TypeCode::DynamicTextPart>
{
    enum Kind : quint8 {
        // Stands for the texts of a selection that disagree.
        Mixed = 0,
        Literal = 1,
        SlotReference = 2,
    };

    quint8 kind = Mixed;
    QString text;

    DynamicTextPart() = default;
    DynamicTextPart(Kind partKind, const QString &partText) : kind(partKind), text(partText) {}
    static DynamicTextPart literal(const QString &text) { return DynamicTextPart(Literal, text); }
    static DynamicTextPart slotReference(const QString &name) { return DynamicTextPart(SlotReference, name); }

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DynamicTextPart &, const DynamicTextPart &) = default;
};

// A text as the user typed it and its parts: "<name>" refers to a slot, a
// backslash makes the next character literal.
struct DynamicText : StoredValue<TypeCode::DynamicText>
{
    QString text;
    std::vector<DynamicTextPart> parts;

    // Keeps the text as given and parses it into parts. The characters of a
    // slot left open at the end are dropped; a '>' outside a slot is dropped.
    void setText(const QString &value);

    // The marker that a merged selection disagrees on the text.
    bool isMixed() const { return !parts.empty() && parts.front().kind == DynamicTextPart::Mixed; }
    void makeMixed();

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DynamicText &, const DynamicText &) = default;
};

// The display settings of a shown text. merge marks each field on which a
// selection disagrees with the field's mixed value; apply copies the fields
// that are not mixed.
struct TextProperties : StoredValue<TypeCode::TextProperties>
{
    static constexpr qint32 mixedNumberA = -8;
    static constexpr qint32 mixedOptionA = 5;
    static constexpr quint8 mixedFlag = 2;
    static constexpr qint32 mixedMode = 3;
    static constexpr qint32 mixedNumberB = 0x7FFFFFFF;
    static constexpr quint16 mixedValueA = 0xFFFF;

    qint32 numberA = -1;
    qint32 optionA = 0; // 0 to 4
    quint8 flagA = 0;
    qint32 modeA = 0; // 0 to 2
    qint32 flagB = 0;
    quint8 flagC = 0;
    quint8 flagD = 0;
    qint32 numberB = 0;
    qint32 modeB = 0; // 0 to 2
    quint16 valueA = 4;

    void read(InStream &in);
    void write(OutStream &out) const;

    void merge(const TextProperties &other);
    void apply(const TextProperties &templ);

    friend bool operator==(const TextProperties &, const TextProperties &) = default;
};

} // namespace Forvane
