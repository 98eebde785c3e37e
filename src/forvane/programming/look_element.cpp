/*
 * Packs one look element into five 32-bit words and moves it to and from streams. A table of
 * places gives each field its bits, and field and setField turn a row into a shift and a mask; the
 * accessors, reading and writing go through them. The type decides how the other bits are
 * understood: a second table, indexed by type, picks the payload form, what setValues keeps and
 * which options are hidden. So the type has to be set before any values or the value byte. The
 * compact time functions supply the 16-bit codes in which time and delay are kept.
 */
#include "forvane/programming/look_element.h"

#include "record_kit/stored_number.h"
#include "talvik_core/archive/stream.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

namespace Forvane {

ORVELLO_ATTACH_VALUE(Lkel)

// The layout in a namespace of its own: the library is built in unity
// batches, where the files' anonymous namespaces meet.
namespace LkelLayout {

using Field = Lkel::Field;

// Where a field lives in the packed words. The payload fields of the
// different forms share word 2, as only one form is ever in use.
struct Place
{
    Field field;
    quint8 word;
    // Counted from the lowest bit of the word. ElementId, with shift 16 and width 16, fills the
    // upper half of word 0, and Reference fills the lower half.
    quint8 shift;
    quint8 width;
};

// Indexed by the number of the field, so the rows keep the order of the enum. Outside word 2 no
// two fields overlap; a new field has to find free bits or a further word in m_bits.
constexpr Place places[] = {
    {Field::ElementId, 0, 16, 16},    {Field::FunctionId, 3, 24, 8},   {Field::SubIndex, 3, 12, 12},
    {Field::Type, 4, 28, 4},          {Field::Reference, 0, 0, 16},    {Field::Mode, 4, 24, 4},
    {Field::Flags, 4, 19, 5},         {Field::OptionB5, 4, 14, 5},     {Field::Mantissa1, 3, 0, 12},
    {Field::ValueByte, 2, 24, 8},     {Field::Mantissa2, 2, 12, 12},   {Field::Mantissa3, 2, 0, 12},
    {Field::PayloadWord1, 2, 16, 16}, {Field::PayloadWord2, 2, 0, 16}, {Field::PayloadByte1, 2, 24, 8},
    {Field::PayloadByte2, 2, 16, 8},  {Field::PayloadByte3, 2, 8, 8},  {Field::PayloadByte4, 2, 0, 8},
    {Field::PayloadLong, 2, 0, 32},   {Field::Exponent, 4, 11, 3},     {Field::OptionB3, 4, 8, 3},
    {Field::OptionA4, 4, 4, 4},       {Field::OptionC4, 4, 0, 4},      {Field::Time, 1, 16, 16},
    {Field::Delay, 1, 0, 16},
};

// Lets the build fail when a row is out of step with the enum or its bits run past the word; field
// and setField index the table without a check of their own.
constexpr bool placesFollowFields()
{
    for (std::size_t i = 0; i < std::size(places); ++i) {
        if (std::size_t(places[i].field) != i || places[i].shift + places[i].width > 32)
            return false;
    }
    return true;
}
static_assert(placesFollowFields(), "one place per field, in the order of Lkel::Field, inside its word");

// Width 12 gives 0xFFF. Width 32, which PayloadLong has, is taken apart because shifting a 32-bit
// number by 32 is undefined.
constexpr quint32 maskOf(quint8 width)
{
    return width >= 32 ? 0xFFFFFFFFu : (quint32(1) << width) - 1;
}

// One stored field: its place and the width it travels at. Fields wider in
// the stream than in the element keep their low bits.
struct Stored
{
    Field field;
    StoredWidth width;
};

// Read before everything else, because the type among these fields selects the payload table for
// what follows. The order of rows here and in the tables below is the order in the stream.
constexpr Stored headFields[] = {
    {Field::ElementId, StoredWidth::Word}, {Field::FunctionId, StoredWidth::Byte}, {Field::SubIndex, StoredWidth::Word},
    {Field::Type, StoredWidth::Byte},      {Field::Reference, StoredWidth::Word},  {Field::Mode, StoredWidth::Byte},
    {Field::Flags, StoredWidth::Byte},     {Field::OptionB5, StoredWidth::Byte},
};

// The payload forms, by type.
constexpr Stored twoWordPayload[] = {
    {Field::Mantissa1, StoredWidth::Word},
    {Field::PayloadWord1, StoredWidth::Word},
    {Field::PayloadWord2, StoredWidth::Word},
};
// The four bytes cover word 2 from its highest byte down. The first mantissa lies in word 3,
// outside the shared bits, so every form can carry it.
constexpr Stored fourBytePayload[] = {
    {Field::Mantissa1, StoredWidth::Word},    {Field::PayloadByte1, StoredWidth::Byte},
    {Field::PayloadByte2, StoredWidth::Byte}, {Field::PayloadByte3, StoredWidth::Byte},
    {Field::PayloadByte4, StoredWidth::Byte},
};
constexpr Stored longPayload[] = {
    {Field::Mantissa1, StoredWidth::Word},
    {Field::PayloadLong, StoredWidth::Long},
};
// Here the value byte comes ahead of the first mantissa, unlike the other forms, which begin with
// the mantissa.
constexpr Stored valuePayload[] = {
    {Field::ValueByte, StoredWidth::Byte},
    {Field::Mantissa1, StoredWidth::Word},
    {Field::Mantissa2, StoredWidth::Word},
    {Field::Mantissa3, StoredWidth::Word},
};

constexpr Stored optionFields[] = {
    {Field::Exponent, StoredWidth::Byte},
    {Field::OptionB3, StoredWidth::Byte},
    {Field::OptionA4, StoredWidth::Byte},
};
// Apart from the other options because read has to leave it out for some formats, while write puts
// it out for every element.
constexpr Stored optionC4Field[] = {{Field::OptionC4, StoredWidth::Byte}};
constexpr Stored timingFields[] = {{Field::Time, StoredWidth::Word}, {Field::Delay, StoredWidth::Word}};

enum class Payload : quint8 { Values, TwoWords, FourBytes, Long };
// What setValues keeps.
enum class Keeps : quint8 { ThreeValues, TwoValuesAndIndex, FirstValue };
// What value3 gives.
enum class Third : quint8 { Scaled, Unscaled, FirstValue };

// What the type field makes of the other fields.
struct Kind
{
    Payload payload = Payload::Values;
    Keeps keeps = Keeps::ThreeValues;
    // Goes with keeps: where setValues stores the third value as an unscaled index, value3 must
    // not multiply it by the power of ten.
    Third third = Third::Scaled;
    bool noSecondValue = false;
    // Options B3 and A4 hold other data and read as zero.
    bool hidesOptionsB3A4 = false;
    // The value byte lives in options A4 and C4; option B5 reads as zero.
    bool byteInOptions = false;
    // The reference field names something rather than holding a value.
    bool refers = false;
};

// The two payload words take all of word 2, including the bits of ValueByte, which is why the byte
// is split over options A4 and C4. The second and third mantissas lie under those words too, so
// value2 gives 0 and value3 repeats the first value.
constexpr Kind byteInOptionsKind{.payload = Payload::TwoWords,
                                 .keeps = Keeps::FirstValue,
                                 .third = Third::FirstValue,
                                 .noSecondValue = true,
                                 .hidesOptionsB3A4 = true,
                                 .byteInOptions = true};

// Indexed by the type, one row for each number its 4 bits can hold. Inserting or dropping a row
// would change the meaning of all types after it.
constexpr Kind kinds[16] = {
    /* 0 */ {},
    /* 1 */ {},
    /* 2 LKEL_REFERENCE */ {.refers = true},
    /* 3 LKEL_FRAME_REF */ {.refers = true},
    /* 4 */ {.payload = Payload::TwoWords},
    /* 5 LKEL_SEQUENCE_REF */ {.keeps = Keeps::TwoValuesAndIndex, .third = Third::Unscaled, .refers = true},
    /* 6 */
    {.payload = Payload::FourBytes,
     .keeps = Keeps::FirstValue,
     .third = Third::FirstValue,
     .noSecondValue = true,
     .hidesOptionsB3A4 = true},
    /* 7 LKEL_FLICKER_COLOUR */ {.refers = true},
    /* 8 */ {},
    /* 9 */ byteInOptionsKind,
    /* 10 */ byteInOptionsKind,
    /* 11 */ {.keeps = Keeps::FirstValue},
    /* 12 */ {.payload = Payload::Long, .keeps = Keeps::FirstValue},
    /* 13 */ {},
    /* 14 */ {},
    /* 15 */ {},
};

const Kind &kindOf(quint8 type)
{
    return kinds[type & 0x0F];
}

std::span<const Stored> payloadOf(quint8 type)
{
    switch (kindOf(type).payload) {
    case Payload::TwoWords: return twoWordPayload;
    case Payload::FourBytes: return fourBytePayload;
    case Payload::Long: return longPayload;
    case Payload::Values: break;
    }
    return valuePayload;
}

// The exponent field has 3 bits, but setValues needs no more than 6 for an int: 2147483647 is kept
// as 2147 with exponent 6.
quint32 powerOfTen(quint32 exponent)
{
    quint32 power = 1;
    for (quint32 i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

[[noreturn]] void throwWrongType(const char *condition)
{
    throw std::logic_error(std::string("look element of the wrong type: ") + condition);
}

// Format 62 stored no option C4; formats before 57 neither, and there the
// reference of a type-6 element packed four of its options.
bool storesOptionC4(const InStream &in)
{
    return in.since(57) && in.except({62});
}

// Numbers wider than their field are cut by setField, so an exponent that travels as a byte keeps
// its low 3 bits.
void readFields(InStream &in, Lkel &element, std::span<const Stored> fields)
{
    for (const Stored &stored : fields)
        element.setField(stored.field, readStoredNumber(in, stored.width));
}

void writeFields(OutStream &out, const Lkel &element, std::span<const Stored> fields)
{
    for (const Stored &stored : fields)
        writeStoredNumber(out, stored.width, element.field(stored.field));
}

} // namespace LkelLayout

// The leading bits of the code name the step: 000 for single units, 001 for tens, 01 for hundreds,
// 1 for thousands. Each limit is the last time whose step count fits the bits left over. Times
// between steps round down: 8205 gives (8205 - 8190) / 10 = 1, code 0x2001, which decodes to 8200.
quint16 encodeCompactTime(qint32 units)
{
    if (units <= 8191)
        return quint16(units);
    if (units <= 90109)
        return quint16(0x2000 | ((units - 8190) / 10));
    if (units <= 1728489)
        return quint16(0x4000 | ((units - 90090) / 100));
    if (units <= 34496089)
        return quint16(0x8000 | ((units - 1728090) / 1000));
    return 0xFFFF;
}

// The marks are tested from the highest bit down, since in a code of thousands the bits 0x4000 and
// 0x2000 belong to the count.
qint32 decodeCompactTime(quint16 code)
{
    if (code & 0x8000)
        return qint32(code & 0x7FFF) * 1000 + 1728090;
    if (code & 0x4000)
        return qint32(code & 0x3FFF) * 100 + 90090;
    if (code & 0x2000)
        return qint32(code & 0x1FFF) * 10 + 8190;
    return code & 0x1FFF;
}

// The id 0xFFFF is the largest there is, so in a look kept in element-id order the references
// stand at the end.
Lkel Lkel::makeReference(quint16 reference)
{
    Lkel element;
    element.setElementId(noElement);
    element.setFunctionId(noFunction);
    element.setType(LKEL_REFERENCE);
    element.setReference(reference);
    return element;
}

quint32 Lkel::field(Field which) const
{
    using namespace LkelLayout;
    const Place &place = places[std::size_t(which)];
    return (m_bits[place.word] >> place.shift) & maskOf(place.width);
}

// Replaces only the bits under the mask, so neighbours in the word stay as they are. Writing a
// payload field does change what the overlapping fields of the other forms read.
void Lkel::setField(Field which, quint32 value)
{
    using namespace LkelLayout;
    const Place &place = places[std::size_t(which)];
    const quint32 mask = maskOf(place.width) << place.shift;
    quint32 &word = m_bits[place.word];
    word = (word & ~mask) | ((value << place.shift) & mask);
}

quint16 Lkel::reference() const
{
    using namespace LkelLayout;
    if (getType() != LKEL_REFERENCE)
        throwWrongType("getType() == LKEL_REFERENCE");
    return quint16(field(Field::Reference));
}

quint16 Lkel::frameReference() const
{
    using namespace LkelLayout;
    if (getType() != LKEL_FRAME_REF)
        throwWrongType("getType() == LKEL_FRAME_REF");
    return quint16(field(Field::Reference));
}

quint16 Lkel::sequenceReference() const
{
    using namespace LkelLayout;
    if (getType() != LKEL_SEQUENCE_REF && getType() != LKEL_FLICKER_COLOUR)
        throwWrongType("getType() == LKEL_SEQUENCE_REF || getType() == LKEL_FLICKER_COLOUR");
    return quint16(field(Field::Reference));
}

// The counterpart of the three accessors above: it refuses exactly the types 2, 3, 5 and 7, whose
// rows are marked as referring.
quint16 Lkel::value16() const
{
    using namespace LkelLayout;
    if (kindOf(getType()).refers)
        throwWrongType("a value element, not one of the reference types");
    return quint16(field(Field::Reference));
}

// Gives the value as rounded by setValues, not the one passed in: 12345 is kept as 1234 with
// exponent 1 and comes back as 12340.
quint32 Lkel::value1() const
{
    using namespace LkelLayout;
    return field(Field::Mantissa1) * powerOfTen(exponent());
}

quint32 Lkel::value2() const
{
    using namespace LkelLayout;
    if (kindOf(getType()).noSecondValue)
        return 0;
    return field(Field::Mantissa2) * powerOfTen(exponent());
}

quint32 Lkel::value3() const
{
    using namespace LkelLayout;
    switch (kindOf(getType()).third) {
    case Third::Unscaled: return field(Field::Mantissa3);
    case Third::FirstValue: return value1();
    case Third::Scaled: break;
    }
    return field(Field::Mantissa3) * powerOfTen(exponent());
}

// Divides by ten until the largest value kept fits 12 bits, counting the divisions in the
// exponent. The type must be set already, as it selects the branch. Negative values skip the loops
// and keep only their low 12 bits.
void Lkel::setValues(int a, int b, int c)
{
    using namespace LkelLayout;
    constexpr int largestMantissa = 4095;
    const Keeps keeps = kindOf(getType()).keeps;
    quint32 exponent = 0;
    // The other two arguments are ignored and word 2 is left alone, since in most of these types
    // it holds payload of another form.
    if (keeps == Keeps::FirstValue) {
        while (a > largestMantissa) {
            a /= 10;
            ++exponent;
        }
        setField(Field::Mantissa1, quint32(a));
    } else if (keeps == Keeps::TwoValuesAndIndex) {
        // The third value is an index and is never scaled.
        while (std::max(a, b) > largestMantissa) {
            a /= 10;
            b /= 10;
            ++exponent;
        }
        setField(Field::Mantissa1, quint32(a));
        setField(Field::Mantissa2, quint32(b));
        // Cut to 12 bits like any field, so an index above 4095 does not survive.
        setField(Field::Mantissa3, quint32(c));
    } else {
        // All three share one exponent, so a large value costs the small ones their digits: 12345,
        // 50 and 7 become 1234, 5 and 0 with exponent 1, and read back as 12340, 50 and 0.
        while (std::max({a, b, c}) > largestMantissa) {
            a /= 10;
            b /= 10;
            c /= 10;
            ++exponent;
        }
        setField(Field::Mantissa1, quint32(a));
        setField(Field::Mantissa2, quint32(b));
        setField(Field::Mantissa3, quint32(c));
    }
    setField(Field::Exponent, exponent);
}

quint8 Lkel::valueByte() const
{
    using namespace LkelLayout;
    if (kindOf(getType()).byteInOptions)
        return quint8(field(Field::OptionA4) * 16 + field(Field::OptionC4));
    return quint8(field(Field::ValueByte));
}

// For types 9 and 10 the byte 0xD2 is stored as 13 in option A4 and 2 in option C4; valueByte
// joins them again as 13 * 16 + 2 = 210.
void Lkel::setValueByte(quint8 value)
{
    using namespace LkelLayout;
    if (kindOf(getType()).byteInOptions) {
        setField(Field::OptionA4, value >> 4);
        setField(Field::OptionC4, value & 0x0F);
    } else {
        setField(Field::ValueByte, value);
    }
}

quint8 Lkel::optionB3() const
{
    using namespace LkelLayout;
    return kindOf(getType()).hidesOptionsB3A4 ? 0 : quint8(field(Field::OptionB3));
}

quint8 Lkel::optionA4() const
{
    using namespace LkelLayout;
    return kindOf(getType()).hidesOptionsB3A4 ? 0 : quint8(field(Field::OptionA4));
}

quint8 Lkel::optionB5() const
{
    using namespace LkelLayout;
    return kindOf(getType()).byteInOptions ? 0 : quint8(field(Field::OptionB5));
}

// Copies the codes rather than the times, because two codes can mean the same time: 0x2000 decodes
// to 8190, which would be encoded as 0x1FFE, and the elements would then compare unequal.
void Lkel::copyTiming(const Lkel &other)
{
    setField(Field::Time, other.field(Field::Time));
    setField(Field::Delay, other.field(Field::Delay));
}

void Lkel::read(InStream &in)
{
    using namespace LkelLayout;
    // Option C4 is not read from every format; cleared first, it does not keep what the element
    // held before.
    m_bits = {};
    readFields(in, *this, headFields);
    readFields(in, *this, payloadOf(getType()));
    readFields(in, *this, optionFields);
    if (storesOptionC4(in)) {
        readFields(in, *this, optionC4Field);
    } else if (getType() == 6) {
        // The reference held the options before they had fields of their own.
        const quint32 packed = field(Field::Reference);
        // From the lowest bit up: 4 bits A4, 3 bits B3, 5 bits B5, 4 bits C4, each cut out by
        // setField. A packed 0x1234 gives 4, 3, 4 and 1. This replaces the options read just
        // above.
        setField(Field::OptionA4, packed);
        setField(Field::OptionB3, packed >> 4);
        setField(Field::OptionB5, packed >> 7);
        setField(Field::OptionC4, packed >> 12);
        setField(Field::Reference, 255);
    }
    readFields(in, *this, timingFields);

    // Type 11 kept its byte where the delay is now, and the delay in the
    // byte; format 150 still wrote the old order.
    if (getType() == 11 && (in.before(146) || in.version() == 150)) {
        // Has to wait until the timing fields are read. The delay is limited to 255, as setField
        // alone would keep the low 8 bits and turn 300 into 44.
        const quint32 storedDelay = field(Field::Delay);
        setField(Field::Delay, field(Field::ValueByte));
        setField(Field::ValueByte, std::min<quint32>(storedDelay, 255));
    }
    // Types 9 and 10 moved their options when the value byte went into
    // options A4 and C4; formats 400 to 403 still wrote the old places.
    if (kindOf(getType()).byteInOptions && (in.before(389) || in.between(400, 403))) {
        // Held back because the next line overwrites it. With B3 = 5, A4 = 6 and exponent 1, B3
        // becomes 6 and A4 becomes 5 + 8 = 13. The exponent is then cleared, or value1 would still
        // be scaled by it.
        const quint32 storedB3 = field(Field::OptionB3);
        setField(Field::OptionB3, field(Field::OptionA4) & 0x7);
        setField(Field::OptionA4, storedB3 + ((field(Field::Exponent) & 1) ? 8 : 0));
        setField(Field::Exponent, 0);
    }
}

// Writes the current layout whatever format the element was read from. The order must match the
// one in read, field for field.
void Lkel::write(OutStream &out) const
{
    using namespace LkelLayout;
    writeFields(out, *this, headFields);
    writeFields(out, *this, payloadOf(getType()));
    writeFields(out, *this, optionFields);
    writeFields(out, *this, optionC4Field);
    writeFields(out, *this, timingFields);
}

} // namespace Forvane
