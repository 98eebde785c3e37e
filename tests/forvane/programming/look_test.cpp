/*
 * Pins how a look and its parts are stored, read back and edited. The builders at the top make
 * values that the later tests share, so changing a number in them changes expected bytes and
 * comparisons further down. Round trips write a value and read it again in both stream forms,
 * which shows that writer and reader agree but not that the layout is right. Hand-written bodies
 * cover that: one test compares an element's bytes, others feed the reader bodies of older
 * formats. The remaining tests edit looks in memory and compare them by value.
 */
#include "forvane/programming/look.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;
using Field = Lkel::Field;

// The length is given apart from the indexes because it matters by itself: a set of length 4 says
// nothing about element 4, which the set tests below rely on. The indexes must lie below the
// length.
BitSet bits(std::size_t size, std::initializer_list<std::uint32_t> set)
{
    BitSet result(size);
    for (const std::uint32_t index : set)
        result.set(index);
    return result;
}

// Every field set to a value that fills most of its width.
Lkel fullElement(quint8 type)
{
    // The values differ from one another, so two fields swapped in the stream change the written
    // bytes. The payload test below spells these same numbers out by hand and has to change with
    // them.
    Lkel element;
    element.setType(type);
    element.setElementId(0x1234);
    element.setFunctionId(0xA5);
    element.setSubIndex(0xABC);
    element.setReference(0xBEEF);
    element.setField(Field::Mode, 0x9);
    element.setField(Field::Flags, 0x15);
    element.setField(Field::OptionB5, 0x1B);
    element.setField(Field::Exponent, 5);
    element.setField(Field::OptionB3, 6);
    element.setField(Field::OptionA4, 0xD);
    element.setField(Field::OptionC4, 0x7);
    element.setField(Field::Mantissa1, 0xFED);
    // Digits 89ABCDEF make it visible where a payload form cuts the 32 bits: as 89, ABC and DEF,
    // as 89AB and CDEF, or into four bytes.
    element.setField(Field::PayloadLong, 0x89ABCDEF);
    element.setField(Field::Time, 0x8123);
    element.setField(Field::Delay, 0x2345);
    return element;
}

DaliEl daliElement()
{
    // Slot 1 is skipped on purpose, so a gap between two set values has to survive storage.
    DaliEl element;
    element.setValue(0, 200);
    element.setValue(2, 17);
    element.setElementByte(4);
    return element;
}

Look fullLook()
{
    // Types 0, 4, 6 and 12 are one example of each payload form, and the reference element adds
    // the fifth entry that the round trip counts. The group, selection, sequence, fragment and
    // DALI parts are filled as well, so that clearing, copying and moving have something to lose
    // in each.
    Look look;
    look.addElement(fullElement(0));
    look.addElement(fullElement(4));
    Lkel second = fullElement(6);
    second.setElementId(0x2000);
    look.addElement(second);
    look.addElement(fullElement(12));
    look.addElement(Lkel::makeReference(77));
    look.setFadeTime(12345);
    look.setSpreadMode(3);
    look.setSpreadOrder(Look::FromCentre);
    look.setGroupCount(4);
    look.setGroupSize(2);
    // Bit 69 lies beyond the first 64, so the set needs more than one machine word. The next call
    // uses the same two keys and thus adds a second entry to the same list, this time with an
    // empty set.
    look.addSelection(7, -3, 11, bits(70, {0, 69}));
    look.addSelection(7, -3, 12, BitSet());
    look.addSelection(7, 5, -1, bits(3, {1}));
    look.addSelection(9, 0, 0, bits(9, {8}));
    LookSequence sequence;
    sequence.append(3, 10);
    sequence.append(3, 11);
    // The largest 32-bit key and value show that neither is narrowed on its way through the
    // stream.
    sequence.append(0xFFFFFFFFu, 0xFFFFFFFFu);
    look.addSequence(sequence);
    look.addSequence(LookSequence());
    LookFragment fragment;
    fragment.value1 = -5;
    fragment.value2 = 1 << 30;
    fragment.element.value1 = 42;
    fragment.element.composition = 3;
    look.addFragment(fragment);
    look.setDaliElement(2, daliElement());
    look.setDaliElement(0xFFFFFFFFu, DaliEl());
    return look;
}

class LookRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

// The new look covers empty tables and default values, the full one covers filled tables. The
// returned copy can be empty after a failed read, hence the assertion before it is dereferenced.
TEST_P(LookRoundTrip, NewAndFullLooks)
{
    OrvelloTest::expectRoundTrip(GetParam(), Look());
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), fullLook());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->elements().size(), 5u);
}

TEST_P(LookRoundTrip, ElementsOfEveryType)
{
    // Sixteen values exhaust the four-bit type field, including types that have no case in the
    // byte layout test below.
    for (quint8 type = 0; type < 16; ++type) {
        SCOPED_TRACE(type);
        OrvelloTest::expectRoundTrip(GetParam(), fullElement(type));
    }
    OrvelloTest::expectRoundTrip(GetParam(), Lkel());
    OrvelloTest::expectRoundTrip(GetParam(), Lkel::makeReference(0xFFFF));
}

// These parts are records of their own, so they must also survive when written without the look
// around them. The default selection table covers the one with no lists.
TEST_P(LookRoundTrip, PartsOfALook)
{
    const Look look = fullLook();
    OrvelloTest::expectRoundTrip(GetParam(), look.sequence(0));
    OrvelloTest::expectRoundTrip(GetParam(), look.fragments().front());
    OrvelloTest::expectRoundTrip(GetParam(), look.selections().at(7));
    OrvelloTest::expectRoundTrip(GetParam(), Look::Value());
}

// The parameterised tests above run only through this line, once for each form, with the form's
// name as part of the test name.
INSTANTIATE_TEST_SUITE_P(Forms, LookRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

// The stored layout of an element, field by field, for each payload form.
TEST(LkelTest, WritesEachPayloadFormInStreamOrder)
{
    // The part before the payload has the same layout for all types tested. Narrow fields are
    // widened to whole bytes: the 12-bit sub index takes two, the 4-bit type one. The type comes
    // before the payload, so a reader knows which form follows.
    const auto head = [](quint8 type) {
        RawBody body;
        body.tag(TypeCode::Lkel)
            .put(quint16(0x1234))
            .put(quint8(0xA5))
            .put(quint16(0xABC))
            .put(type)
            .put(quint16(0xBEEF))
            .put(quint8(0x9))
            .put(quint8(0x15))
            .put(quint8(0x1B));
        return body;
    };
    // These fields follow the payload whatever its form, so a payload of the wrong length shifts
    // all of them.
    const auto tail = [](RawBody &body) {
        body.put(quint8(5)).put(quint8(6)).put(quint8(0xD)).put(quint8(0x7)).put(quint16(0x8123)).put(quint16(0x2345));
    };
    struct Case
    {
        quint8 type;
        RawBody payload;
    };
    // Expected cuts of 0x89ABCDEF. Types 0 and 2 store the top byte 0x89 ahead of the mantissa
    // 0xFED, then two 12-bit values 0xABC and 0xDEF in 16 bits each. The others store the mantissa
    // first, followed by two 16-bit halves (4, 9, 10), four bytes (6) or one 32-bit value (12).
    const Case cases[] = {
        {0, RawBody().put(quint8(0x89)).put(quint16(0xFED)).put(quint16(0xABC)).put(quint16(0xDEF))},
        {4, RawBody().put(quint16(0xFED)).put(quint16(0x89AB)).put(quint16(0xCDEF))},
        {9, RawBody().put(quint16(0xFED)).put(quint16(0x89AB)).put(quint16(0xCDEF))},
        {10, RawBody().put(quint16(0xFED)).put(quint16(0x89AB)).put(quint16(0xCDEF))},
        {6, RawBody().put(quint16(0xFED)).put(quint8(0x89)).put(quint8(0xAB)).put(quint8(0xCD)).put(quint8(0xEF))},
        {12, RawBody().put(quint16(0xFED)).put(quint32(0x89ABCDEF))},
        {2, RawBody().put(quint8(0x89)).put(quint16(0xFED)).put(quint16(0xABC)).put(quint16(0xDEF))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        const QByteArray written = OrvelloTest::writeStreamBody(
            StreamForm::Binary, [&](OutStream &out) { out.writeRecord(fullElement(c.type)); });
        QByteArray want = head(c.type).bytes() + c.payload.bytes();
        // The cases are const while the tail appends to the body it is given, so it gets a body of
        // its own.
        RawBody rest;
        tail(rest);
        want += rest.bytes();
        // Comparing as hex text makes a failure show the differing bytes in readable form.
        EXPECT_EQ(written.toHex().toStdString(), want.toHex().toStdString());
    }
}

// The setters keep the low bits and drop the rest: 0xFFFFF becomes 0xFFF in 12 bits, 0x1F becomes
// 0xF in 4, 0xFF becomes 0x1F in 5 and 0xF becomes 7 in 3. The zero checks afterwards prove that
// the dropped bits did not spill into other fields.
TEST(LkelTest, FieldsKeepTheirWidths)
{
    Lkel element;
    element.setField(Field::SubIndex, 0xFFFFF);
    element.setField(Field::Type, 0x1F);
    element.setField(Field::Flags, 0xFF);
    element.setField(Field::Exponent, 0xF);
    EXPECT_EQ(element.subIndex(), 0xFFF);
    EXPECT_EQ(element.getType(), 0xF);
    EXPECT_EQ(element.field(Field::Flags), 0x1Fu);
    EXPECT_EQ(element.exponent(), 7);
    // Neighbours are untouched.
    EXPECT_EQ(element.functionId(), 0);
    EXPECT_EQ(element.field(Field::Mantissa1), 0u);
    EXPECT_EQ(element.field(Field::Mode), 0u);
    EXPECT_EQ(element.field(Field::OptionB5), 0u);
    EXPECT_EQ(element.field(Field::OptionB3), 0u);
    // Pins the packed size, so a new member that enlarges the element fails here.
    EXPECT_EQ(sizeof(Lkel), 20u);
}

TEST(LkelTest, MakeReference)
{
    const Lkel element = Lkel::makeReference(0x4321);
    EXPECT_EQ(element.elementId(), 0xFFFF);
    EXPECT_EQ(element.functionId(), 0xFF);
    EXPECT_EQ(element.getType(), Lkel::LKEL_REFERENCE);
    EXPECT_EQ(element.reference(), 0x4321);
    // Comparing against a whole element, not just the four fields, shows that the remaining fields
    // keep their defaults.
    Lkel expected;
    expected.setElementId(0xFFFF);
    expected.setFunctionId(0xFF);
    expected.setType(2);
    expected.setReference(0x4321);
    EXPECT_TRUE(element == expected);
}

// A look as an older format wrote it: one element, the timing fields, then
// the tables that format had.
struct OldLayout
{
    quint16 version;
    bool groups;
    bool selections;
    // Has a meaning only together with selections: the table then holds exactly one entry and
    // stores no entry count before it.
    bool singleSelectionEntry;
    bool fragments;
    bool daliElements;
};

// Writes the body call by call instead of through the look's own writer, so that the reader is
// checked against an independent layout. The order of the calls is the stream order, and the
// numbers are those that TablesByFormat looks for.
QByteArray oldLookBody(const OldLayout &layout)
{
    const quint16 v = layout.version;
    return OrvelloTest::writeStreamBody(
        StreamForm::Binary,
        [&](OutStream &out) {
            out.writeFramed(TypeCode::Look, [&] {
                out.writeFramed(TypeCode::Vector, [&] {
                    out.writeUInt32(1);
                    out.writeFramed(TypeCode::Lkel, [&] {
                        // Element 40, function 1, then sub index, type and reference. Type 0
                        // selects the payload of one byte and three 16-bit values written two
                        // lines below, where the last one, 30, comes back as value3.
                        out.writeUInt16(40).writeUInt8(1).writeUInt16(0).writeUInt8(0).writeUInt16(0);
                        out.writeUInt8(0).writeUInt8(0).writeUInt8(0);
                        out.writeUInt8(0).writeUInt16(10).writeUInt16(20).writeUInt16(30);
                        out.writeUInt8(0).writeUInt8(0).writeUInt8(0);
                        // This option byte exists from format 57 on, but not in 62. Writing it in
                        // the wrong format would move the time and delay after it by one byte.
                        if (v >= 57 && v != 62)
                            out.writeUInt8(0);
                        out.writeUInt16(100).writeUInt16(0);
                    });
                });
                // The fade time is stored as its 16-bit code, followed by spread mode 2 and order
                // 1, which reads back as Look::Reverse.
                out.writeUInt16(0x1234).writeUInt16(2).writeUInt16(1);
                if (layout.groups)
                    out.writeUInt16(3).writeUInt16(4);
                if (layout.selections) {
                    out.writeFramed(TypeCode::Map, [&] {
                        out.writeUInt32(1).writeUInt32(7);
                        out.writeFramed(TypeCode::LookValue, [&] {
                            if (!layout.singleSelectionEntry)
                                out.writeUInt32(1);
                            // List key -2, one entry in that list, then the entry's value and its
                            // bits. The 1 here counts the entries of the list and is present in
                            // both table forms, unlike the count above.
                            out.writeInt32(-2).writeUInt32(1).writeInt32(99).writeBitVector(bits(12, {3, 11}));
                        });
                    });
                }
                out.writeFramed(TypeCode::Vector, [&] {
                    out.writeUInt32(1);
                    out.writeFramed(TypeCode::LookSequence, [&] {
                        out.writeFramed(TypeCode::Map, [&] {
                            out.writeUInt32(1).writeUInt32(5);
                            out.writeFramed(TypeCode::Vector,
                                            [&] { out.writeUInt32(2).writeUInt32(10).writeUInt32(20); });
                        });
                    });
                });
                // An empty table is enough: if the reader misjudges whether it is there, the
                // reading position is off or bytes are left over.
                if (layout.fragments)
                    out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
                if (layout.daliElements) {
                    out.writeFramed(TypeCode::Map, [&] {
                        out.writeUInt32(1).writeUInt32(3);
                        out.writeRecord(daliElement());
                    });
                }
            });
        },
        v);
}

TEST(LookGatesTest, TablesByFormat)
{
    // The rows sit on both sides of the format changes. Fragments start at 62, groups at 184 and
    // DALI elements at 502. Selections exist from 112 to 119 and again from 125; formats 112 and
    // 125 to 131 store them as a single uncounted entry.
    const OldLayout layouts[] = {
        {56, false, false, false, false, false}, {61, false, false, false, false, false},
        {62, false, false, false, true, false},  {111, false, false, false, true, false},
        {112, false, true, true, true, false},   {113, false, true, false, true, false},
        {119, false, true, false, true, false},  {120, false, false, false, true, false},
        {124, false, false, false, true, false}, {125, false, true, true, true, false},
        {131, false, true, true, true, false},   {132, false, true, false, true, false},
        {183, false, true, false, true, false},  {184, true, true, false, true, false},
        {501, true, true, false, true, false},   {502, true, true, false, true, true},
        {780, true, true, false, true, true},
    };
    for (const OldLayout &layout : layouts) {
        SCOPED_TRACE(layout.version);
        const QByteArray body = oldLookBody(layout);
        auto in = OrvelloTest::openStreamBody(StreamForm::Binary, body, layout.version);
        Look look;
        in->readRecord(look);
        // Checks that the reader used up the body exactly, which catches a table that was skipped.
        // An unknown remainder turns into -1 and fails too.
        EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";

        ASSERT_EQ(look.elements().size(), 1u);
        EXPECT_EQ(look.elements()[0].elementId(), 40);
        EXPECT_EQ(look.elements()[0].value3(), 30u);
        EXPECT_EQ(look.elements()[0].time(), 100);
        EXPECT_EQ(look.fadeTimeCode(), 0x1234);
        EXPECT_EQ(look.spreadMode(), 2);
        EXPECT_EQ(look.spreadOrder(), Look::Reverse);
        // Formats that do not store the groups must leave the defaults of a new look, 1 and 1.
        EXPECT_EQ(look.groupCount(), layout.groups ? 3 : 1);
        EXPECT_EQ(look.groupSize(), layout.groups ? 4 : 1);
        if (layout.selections) {
            ASSERT_EQ(look.selections().size(), 1u);
            const auto &lists = look.selections().at(7).lists;
            ASSERT_EQ(lists.size(), 1u);
            ASSERT_EQ(lists.at(-2).size(), 1u);
            EXPECT_EQ(lists.at(-2)[0].value, 99);
            EXPECT_EQ(lists.at(-2)[0].bits, bits(12, {3, 11}));
        } else {
            EXPECT_TRUE(look.selections().empty());
        }
        ASSERT_EQ(look.sequences().size(), 1u);
        ASSERT_TRUE(look.sequence(0).find(5));
        EXPECT_EQ(*look.sequence(0).find(5), (LookSequence::Values{10, 20}));
        EXPECT_EQ(look.daliElements().size(), layout.daliElements ? 1u : 0u);
        if (layout.daliElements) {
            EXPECT_TRUE(look.daliElements().at(3) == daliElement());
        }
    }
}

// Reads one selection table without a look around it. The fields passed in start right after the
// table's type tag, so the caller decides whether an entry count comes first.
Look::Value readSelectionTable(quint16 version, const RawBody &fields)
{
    RawBody body;
    body.tag(TypeCode::LookValue);
    QByteArray bytes = body.bytes() + fields.bytes();
    auto in = OrvelloTest::openStreamBody(StreamForm::Binary, bytes, version);
    Look::Value table;
    in->readRecord(table);
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0) << "bytes left over";
    return table;
}

TEST(LookGatesTest, SelectionTableCountsItsEntries)
{
    // One list under the key, holding a single value with an empty bit set.
    const auto entry = [](RawBody &body, qint32 key, qint32 value) {
        body.put(key).put(quint32(1)).put(value).tag(TypeCode::BitVector).put(quint32(0));
    };
    RawBody none;
    none.put(quint32(0));
    EXPECT_TRUE(readSelectionTable(113, none).lists.empty());

    RawBody two;
    // The count is of stored entries, not of distinct keys: three entries with keys 4, -1 and 4
    // give two lists, and the list for 4 holds only the later value 41.
    two.put(quint32(3));
    entry(two, 4, 40);
    entry(two, -1, 10);
    // A key stored twice keeps one list, filled again.
    entry(two, 4, 41);
    const Look::Value table = readSelectionTable(132, two);
    ASSERT_EQ(table.lists.size(), 2u);
    ASSERT_EQ(table.lists.at(4).size(), 1u);
    EXPECT_EQ(table.lists.at(4)[0].value, 41);
    EXPECT_EQ(table.lists.at(-1)[0].value, 10);

    RawBody single;
    entry(single, 6, 60);
    // A look of format 120 has no selection table, yet the table read by itself still takes the
    // uncounted form there.
    for (const quint16 version : {quint16(112), quint16(120), quint16(131)}) {
        SCOPED_TRACE(version);
        const Look::Value one = readSelectionTable(version, single);
        ASSERT_EQ(one.lists.size(), 1u);
        EXPECT_EQ(one.lists.at(6)[0].value, 60);
    }
}

TEST(LookTest, NewLookAndClear)
{
    Look look = fullLook();
    look.clear();
    EXPECT_TRUE(look == Look());
    EXPECT_EQ(look.fadeTimeCode(), 0xFFFF);
    // The top 16-bit code, 0xFFFF, decodes to this many units. A small time such as the 200 below
    // is stored as its own code, so it comes back exactly.
    EXPECT_EQ(look.fadeTime(), 34495090);
    EXPECT_EQ(look.spreadMode(), 0);
    EXPECT_EQ(look.spreadOrder(), 0);
    EXPECT_EQ(look.groupCount(), 1);
    EXPECT_EQ(look.groupSize(), 1);
    look.setFadeTime(200);
    EXPECT_EQ(look.fadeTimeCode(), 200);
    EXPECT_EQ(look.fadeTime(), 200);
}

TEST(LookTest, CopiesDeeplyAndMovesOutEverything)
{
    Look source = fullLook();
    Look copy = source;
    EXPECT_TRUE(copy == source);
    // Changing an element of the copy must leave the source alone, so the two then compare
    // unequal.
    copy.elements()[0].setTime(1);
    EXPECT_FALSE(copy == source);

    Look moved = std::move(source);
    EXPECT_TRUE(moved == fullLook());
    // Reading the moved-from look is intended. A move has to reset the source to a new look,
    // including plain numbers such as the group count of 4, which a member-wise move would leave
    // behind.
    EXPECT_TRUE(source == Look());
    Look assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(assigned == fullLook());
    EXPECT_TRUE(moved == Look());
}

Lkel elementOf(quint16 id, quint8 function)
{
    Lkel element;
    element.setElementId(id);
    element.setFunctionId(function);
    return element;
}

std::vector<std::pair<quint16, quint8>> idsOf(const Look &look)
{
    std::vector<std::pair<quint16, quint8>> ids;
    for (const Lkel &element : look.elements())
        ids.emplace_back(element.elementId(), element.functionId());
    return ids;
}

using Ids = std::vector<std::pair<quint16, quint8>>;

Look orderedLook()
{
    // Ids ascend, with runs of two and three functions, and the list ends with the ids of a
    // reference element. No type is set on that last one, so the tests below recognise it by its
    // ids.
    Look look;
    for (const auto &[id, function] : Ids{{1, 0}, {1, 1}, {3, 0}, {3, 1}, {3, 2}, {4, 0}, {0xFFFF, 0xFF}})
        look.addElement(elementOf(id, function));
    return look;
}

TEST(LookTest, RemoveElementRemovesTheRunOfOneId)
{
    Look look = orderedLook();
    EXPECT_TRUE(look.removeElement(3));
    EXPECT_EQ(idsOf(look), (Ids{{1, 0}, {1, 1}, {4, 0}, {0xFFFF, 0xFF}}));
    EXPECT_FALSE(look.removeElement(2));
    // Removing by id does reach the reference element, whereas removing by set, tested below,
    // spares it.
    EXPECT_TRUE(look.removeElement(0xFFFF));
    EXPECT_EQ(idsOf(look), (Ids{{1, 0}, {1, 1}, {4, 0}}));

    // The run ends at the next larger id, so a smaller id after it stays.
    Look unordered;
    // Removal starts at {5, 0}, takes {2, 0} and {5, 1} along and stops at {6, 0}, so {5, 2}
    // survives. Only a list in ascending id order loses exactly the one id.
    for (const auto &[id, function] : Ids{{5, 0}, {2, 0}, {5, 1}, {6, 0}, {5, 2}})
        unordered.addElement(elementOf(id, function));
    EXPECT_TRUE(unordered.removeElement(5));
    EXPECT_EQ(idsOf(unordered), (Ids{{6, 0}, {5, 2}}));
}

TEST(LookTest, ElementsBySet)
{
    Look look = orderedLook();
    EXPECT_TRUE(look.containsAnyElement(bits(4, {3})));
    EXPECT_FALSE(look.containsAnyElement(bits(4, {0, 2})));
    // Ids past the set's length count as not set; reference elements never.
    EXPECT_FALSE(look.containsAnyElement(bits(4, {})));
    EXPECT_TRUE(look.containsAnyElement(bits(5, {4})));
    // The set ends at id 3, so element 4 stays. The full set after it has bit 0xFFFF set as well,
    // and the reference element still remains.
    look.removeElements(bits(4, {1, 3}));
    EXPECT_EQ(idsOf(look), (Ids{{4, 0}, {0xFFFF, 0xFF}}));
    BitSet everything(65536);
    everything.set();
    look.removeElements(everything);
    EXPECT_EQ(idsOf(look), (Ids{{0xFFFF, 0xFF}}));
    EXPECT_FALSE(look.containsAnyElement(everything));

    EXPECT_EQ(Look().elementSet(), BitSet());
    // The set is as long as the highest id plus one: 0xFFFF gives 65536, and once that element is
    // gone the highest id 4 gives 5.
    EXPECT_EQ(orderedLook().elementSet().size(), 65536u);
    Look plain = orderedLook();
    plain.removeElement(0xFFFF);
    EXPECT_EQ(plain.elementSet(), bits(5, {1, 3, 4}));
}

TEST(LookTest, SubIndexSelectionsSequencesAndDaliElements)
{
    Look look = orderedLook();
    // Reaches all elements of the look, and each keeps the low 12 bits, so 0xF123 is stored as
    // 0x123.
    look.setSubIndex(0xF123);
    for (const Lkel &element : look.elements())
        EXPECT_EQ(element.subIndex(), 0x123);

    // The first number picks the table and the second the list in it. The second call therefore
    // appends to the same list, while -2 opens another one.
    look.addSelection(1, 2, 3, bits(4, {0}));
    look.addSelection(1, 2, 4, bits(2, {1}));
    look.addSelection(1, -2, 5, BitSet());
    ASSERT_EQ(look.selections().at(1).lists.at(2).size(), 2u);
    EXPECT_EQ(look.selections().at(1).lists.at(2)[1].value, 4);
    EXPECT_EQ(look.selections().at(1).lists.at(2)[1].bits, bits(2, {1}));
    EXPECT_EQ(look.selections().at(1).lists.size(), 2u);

    // An index past the end throws instead of returning an empty sequence. Adding returns the new
    // sequence's index, which is what sequence() takes.
    EXPECT_THROW(look.sequence(0), std::logic_error);
    LookSequence sequence;
    sequence.append(1, 5);
    EXPECT_EQ(look.addSequence(sequence), 0);
    EXPECT_EQ(look.addSequence(LookSequence()), 1);
    EXPECT_TRUE(look.sequence(0) == sequence);
    EXPECT_THROW(look.sequence(2), std::logic_error);

    look.setDaliElement(4, DaliEl());
    // Setting the same key again replaces the element, so the map still has one entry.
    look.setDaliElement(4, daliElement());
    ASSERT_EQ(look.daliElements().size(), 1u);
    EXPECT_TRUE(look.daliElements().at(4) == daliElement());
}

// The capacity grows in fixed steps instead of by the vector's own growth rule: the first element
// reserves 16 places and the seventeenth raises that to 32.
TEST(LookTest, ElementListGrowsBySixteen)
{
    Look look;
    look.addElement(Lkel());
    EXPECT_EQ(look.elements().capacity(), 16u);
    for (int i = 1; i < 17; ++i)
        look.addElement(Lkel());
    EXPECT_EQ(look.elements().capacity(), 32u);
}

TEST(LookSequenceTest, FindAppendRepeatFirst)
{
    LookSequence sequence;
    EXPECT_EQ(sequence.find(1), nullptr);
    sequence.append(1, 7);
    sequence.append(1, 8);
    sequence.append(2, 9);
    ASSERT_TRUE(sequence.find(1));
    EXPECT_EQ(*sequence.find(1), (LookSequence::Values{7, 8}));
    // Appends to each list its own first value, so {7, 8} becomes {7, 8, 7} and {9} becomes {9,
    // 9}.
    sequence.repeatFirst();
    EXPECT_EQ(*sequence.find(1), (LookSequence::Values{7, 8, 7}));
    EXPECT_EQ(*sequence.find(2), (LookSequence::Values{9, 9}));
}

} // namespace
