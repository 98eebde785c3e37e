/*
 * Stores the values of named text slots, splits typed text into literal and slot parts, and merges
 * or applies the display settings of texts. DynamicText::setText is the one place here that turns
 * typed text into parts; reading restores text and parts as stored, without parsing again. The
 * slot names in the parts are not checked against TextSlotValues, so a part can name a slot that
 * has no value. TextProperties::merge and apply walk one shared field list, so a new field belongs
 * there as well as in read and write.
 */
#include "forvane/programming/text_slots.h"

#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(TextSlotValues)
ORVELLO_ATTACH_VALUE(DynamicTextPart)
ORVELLO_ATTACH_VALUE(DynamicText)
ORVELLO_ATTACH_VALUE(TextProperties)

void TextSlotValues::read(InStream &in)
{
    in.readMap(TypeCode::Map, m_values);
}

void TextSlotValues::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_values);
}

QString TextSlotValues::slotValue(const QString &name) const
{
    const auto entry = m_values.find(name);
    return entry == m_values.end() ? QString() : entry->second;
}

void TextSlotValues::setSlotValue(const QString &name, const QString &value)
{
    // Setting an empty text and never setting one leave the same map, so both look alike to
    // slotValue and to the comparison operator.
    if (value.isEmpty())
        m_values.erase(name);
    else
        m_values.insert_or_assign(name, value);
}

void DynamicTextPart::read(InStream &in)
{
    in.read(kind).read(text);
}

void DynamicTextPart::write(OutStream &out) const
{
    out.write(kind).write(text);
}

// One pass over the characters, collecting into pending until a slot opens or closes: "Hi <name>!"
// gives the literal "Hi ", the slot "name" and the literal "!". An escaped '<' is collected like
// any other character, so "a\<b" stays one literal, "a<b".
void DynamicText::setText(const QString &value)
{
    text = value;
    parts.clear();
    QString pending;
    bool escaped = false;
    bool inSlot = false;
    for (const QChar c : value) {
        if (c == u'\\' && !escaped) {
            escaped = true;
        } else if (c == u'<' && !escaped) {
            // A second '<' inside a slot is dropped and the name goes on: "<a<b>" refers to slot
            // "ab".
            if (inSlot)
                continue;
            inSlot = true;
            if (!pending.isEmpty()) {
                parts.push_back(DynamicTextPart::literal(pending));
                pending.clear();
            }
        } else if (c == u'>') {
            // Closes a slot whether escaped or not, and leaves the escape
            // pending for the next character.
            if (!inSlot)
                continue;
            // An empty slot, "<>", closes without adding a part.
            if (!pending.isEmpty()) {
                parts.push_back(DynamicTextPart::slotReference(pending));
                pending.clear();
            }
            inSlot = false;
        } else {
            pending.append(c);
            escaped = false;
        }
    }
    if (!pending.isEmpty() && !inSlot)
        parts.push_back(DynamicTextPart::literal(pending));
}

// A single default part has the kind Mixed, which isMixed looks for. An empty text has no parts at
// all, so the two stay distinct.
void DynamicText::makeMixed()
{
    text.clear();
    parts.assign(1, DynamicTextPart());
}

void DynamicText::read(InStream &in)
{
    in.read(text);
    in.readSequence(TypeCode::List, parts);
}

void DynamicText::write(OutStream &out) const
{
    out.write(text);
    out.writeSequence(TypeCode::List, parts);
}

void TextProperties::read(InStream &in)
{
    in.readAs<quint32>(numberA)
        .readAs<quint8>(optionA)
        .read(flagA)
        .readAs<quint8>(modeA)
        .readAs<quint8>(flagB)
        .read(flagC)
        .read(flagD)
        .read(numberB)
        .readAs<quint8>(modeB)
        .read(valueA);
}

void TextProperties::write(OutStream &out) const
{
    out.writeAs<quint32>(numberA)
        .writeAs<quint8>(optionA)
        .write(flagA)
        .writeAs<quint8>(modeA)
        .writeAs<quint8>(flagB)
        .write(flagC)
        .write(flagD)
        .write(numberB)
        .writeAs<quint8>(modeB)
        .write(valueA);
}

namespace {

template<class T, class M>
void mergeTextField(T &field, const T &other, M mixed)
{
    // Once mixed, a field stays mixed through further merges: 1, 2, 1 gives mixed after the second
    // value and keeps it after the third.
    if (field != other)
        field = static_cast<T>(mixed);
}

template<class T, class M>
void applyTextField(T &field, const T &templ, M mixed)
{
    if (templ != static_cast<T>(mixed))
        field = templ;
}

// Every field with its mixed value, in stored order.
template<class Props, class F>
void forEachTextField(Props &a, const TextProperties &b, F &&f)
{
    f(a.numberA, b.numberA, TextProperties::mixedNumberA);
    f(a.optionA, b.optionA, TextProperties::mixedOptionA);
    f(a.flagA, b.flagA, TextProperties::mixedFlag);
    f(a.modeA, b.modeA, TextProperties::mixedMode);
    f(a.flagB, b.flagB, qint32(TextProperties::mixedFlag));
    f(a.flagC, b.flagC, TextProperties::mixedFlag);
    f(a.flagD, b.flagD, TextProperties::mixedFlag);
    f(a.numberB, b.numberB, TextProperties::mixedNumberB);
    f(a.modeB, b.modeB, TextProperties::mixedMode);
    f(a.valueA, b.valueA, TextProperties::mixedValueA);
}

} // namespace

void TextProperties::merge(const TextProperties &other)
{
    forEachTextField(*this, other,
                     [](auto &field, const auto &value, auto mixed) { mergeTextField(field, value, mixed); });
}

void TextProperties::apply(const TextProperties &templ)
{
    forEachTextField(*this, templ,
                     [](auto &field, const auto &value, auto mixed) { applyTextField(field, value, mixed); });
}

} // namespace Forvane
