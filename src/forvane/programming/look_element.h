#pragma once

#include "record_kit/record_base.h"

#include <QtGlobal>

#include <array>

namespace Forvane {

// The 16-bit time code of looks and their elements: exact up to 8191 units,
// then steps of 10, 100 and 1000 units up to 34495090 (code 0xFFFF). Times
// that do not fit, negative ones included, are kept only by their low 16
// bits below 8192 and become 0xFFFF above the largest time.
quint16 encodeCompactTime(qint32 units);
qint32 decodeCompactTime(quint16 code);

// One element of a look: a parameter function of one fixture element set to
// values, or a reference to something else. Its fields are packed at their
// stored bit widths (a look holds one per element and function, thousands in
// a large project); Field names them for the field table that lays them out
// and streams them.
class Lkel : public StoredValue<TypeCode::Lkel>
{
public:
    // The kinds that have a name; the others are told apart by number only.
    enum Type : quint8 {
        LKEL_REFERENCE = 2,
        LKEL_FRAME_REF = 3,
        LKEL_SEQUENCE_REF = 5,
        LKEL_FLICKER_COLOUR = 7,
    };

    enum class Field : quint8 {
        ElementId,
        FunctionId,
        SubIndex,
        Type,
        Reference,
        Mode,
        Flags,
        OptionB5,
        Mantissa1,
        // The 32 payload bits after the first mantissa, as the payload forms
        // see them: the value byte and two mantissas, two words, four bytes
        // or one long word.
        ValueByte,
        Mantissa2,
        Mantissa3,
        PayloadWord1,
        PayloadWord2,
        PayloadByte1,
        PayloadByte2,
        PayloadByte3,
        PayloadByte4,
        PayloadLong,
        Exponent,
        OptionB3,
        OptionA4,
        OptionC4,
        Time,
        Delay,
    };

    static constexpr quint16 noElement = 0xFFFF;
    static constexpr quint8 noFunction = 0xFF;

    // Every field zero.
    Lkel() = default;

    // Element id 0xFFFF, function id 0xFF, type 2 and the reference.
    static Lkel makeReference(quint16 reference);

    // The field's bits, and setting them (the value cut to the field's width).
    quint32 field(Field which) const;
    void setField(Field which, quint32 value);

    quint16 elementId() const { return quint16(field(Field::ElementId)); }
    void setElementId(quint16 id) { setField(Field::ElementId, id); }
    quint8 functionId() const { return quint8(field(Field::FunctionId)); }
    void setFunctionId(quint8 id) { setField(Field::FunctionId, id); }
    quint16 subIndex() const { return quint16(field(Field::SubIndex)); }
    void setSubIndex(quint16 value) { setField(Field::SubIndex, value); }
    quint8 getType() const { return quint8(field(Field::Type)); }
    void setType(quint8 type) { setField(Field::Type, type); }
    quint8 exponent() const { return quint8(field(Field::Exponent)); }

    // The reference field by the kind that gives it its meaning; each throws
    // std::logic_error on an element of another kind.
    quint16 reference() const;
    quint16 frameReference() const;
    // Types 5 (an index into the look's sequences) and 7.
    quint16 sequenceReference() const;
    // The field as a plain value, for every type but the four above.
    quint16 value16() const;
    void setReference(quint16 value) { setField(Field::Reference, value); }

    // The mantissas scaled by the shared exponent, by type.
    quint32 value1() const;
    quint32 value2() const;
    quint32 value3() const;
    // Stores the values with one decimal exponent that fits the largest of
    // those the type keeps into 12 bits.
    void setValues(int a, int b, int c);

    // For types 9 and 10 the byte is options A4 (high half) and C4.
    quint8 valueByte() const;
    void setValueByte(quint8 value);

    // Zero for the types that keep other data in the field.
    quint8 optionB3() const;
    quint8 optionA4() const;
    quint8 optionB5() const;
    quint8 optionC4() const { return quint8(field(Field::OptionC4)); }

    int time() const { return decodeCompactTime(timeCode()); }
    int delay() const { return decodeCompactTime(delayCode()); }
    void setTime(int units) { setField(Field::Time, encodeCompactTime(units)); }
    void setDelay(int units) { setField(Field::Delay, encodeCompactTime(units)); }
    quint16 timeCode() const { return quint16(field(Field::Time)); }
    quint16 delayCode() const { return quint16(field(Field::Delay)); }
    void copyTiming(const Lkel &other);

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const Lkel &, const Lkel &) = default;

private:
    // 160 bits: ids, reference, times, the payload and the small fields.
    std::array<quint32, 5> m_bits{};
};

} // namespace Forvane
