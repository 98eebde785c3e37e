/*
 * Checks Cuelist, an ordered list of cues that each hold a look, a list of macros and a number.
 * Helpers build lists from numbers alone or with looks and macros filled in, and other bodies are
 * written field by field to stand for older formats. The tests cover round trips and exact bytes,
 * the two stored forms of the macro list on either side of format 90, and inserting, removing and
 * searching. The list keeps the order it is given, and the searches assume ascending numbers.
 */
#include "forvane/programming/cuelist.h"

#include "old_look_bodies.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <utility>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// Runs while the program's static objects are set up, before main and so before the first test.
// The constant only gives the call a place to stand.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

CueMacro valueMacro(quint32 kind, quint32 value)
{
    CueMacro macro;
    macro.setKind(kind);
    macro.setValue(value);
    return macro;
}

// The kind is set first because that creates the command the next lines write to.
CueMacro daliMacro()
{
    CueMacro macro;
    macro.setKind(CueMacro::daliKind);
    macro.daliCommand()->setAddress(0x21);
    macro.daliCommand()->setKind(DaliMacro::RecallScene);
    macro.daliCommand()->setValue(7);
    return macro;
}

// Appends in the order given and sorts nothing, so a test can also build a list that is out of
// order.
Cuelist numbered(std::initializer_list<qint32> numbers)
{
    Cuelist list;
    for (qint32 number : numbers)
        list.insertCue(list.getCues().cend(), number);
    return list;
}

std::vector<qint32> numbersOf(const Cuelist &list)
{
    std::vector<qint32> numbers;
    for (const Cue &cue : list.getCues())
        numbers.push_back(cue.getNumber());
    return numbers;
}

// Gives each cue a different shape: one with a look element and macros of both sorts, one with
// only a DALI element, and one left as created.
Cuelist filledCuelist()
{
    // The numbers fall instead of rising and include the lowest qint32, so reading must restore
    // order and sign exactly as stored.
    Cuelist list = numbered({10, -5, std::numeric_limits<qint32>::min()});
    // A reference into the list, valid only as long as no cue is inserted or removed. The list is
    // already complete here.
    Cue &first = list.getCues()[0];
    Lkel element;
    element.setElementId(12);
    element.setType(0);
    element.setValues(5000, 100, 7);
    element.setTime(300);
    first.getLook().addElement(element);
    // 90000 does not fit in 16 bits, so this checks that long fade times survive storing as well.
    first.getLook().setFadeTime(90000);
    first.getLook().setSpreadMode(2);
    first.addMacro(valueMacro(2, 0xDEADBEEF));
    first.addMacro(daliMacro());
    list.getCues()[1].getLook().setDaliElement(4, OldLookBodies::levelElement(80, 1));
    return list;
}

class CuelistRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(CuelistRoundTrip, EmptyAndFilledLists)
{
    OrvelloTest::expectRoundTrip(GetParam(), Cuelist());
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), filledCuelist());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->cueCount(), 3u);
    EXPECT_EQ(copy->getCues()[0].getMacros().size(), 2u);
    EXPECT_EQ(copy->getCues()[0].getLook().fadeTime(), 90000);
    // A cue is also stored on its own, outside a list.
    OrvelloTest::expectRoundTrip(GetParam(), filledCuelist().getCues()[0]);
    OrvelloTest::expectRoundTrip(GetParam(), Cue());
}

INSTANTIATE_TEST_SUITE_P(Forms, CuelistRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

TEST(CuelistTest, WrittenLayout)
{
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, Cuelist()).toHex(),
              RawBody().tag(TypeCode::Cuelist).tag(TypeCode::Vector).put(quint32(0)).bytes().toHex());

    Cuelist list;
    list.insertCue(Cuelist::atEnd);
    list.getCues()[0].addMacro(valueMacro(3, 9));
    // The look's bytes are taken from its own writer. The test fixes the order around them: look,
    // then the framed macros, then the number.
    const QByteArray look = OrvelloTest::writeStreamBody(
        StreamForm::Binary, [&](OutStream &out) { out.writeRecord(list.getCues()[0].getLook()); });
    const QByteArray expected =
        RawBody().tag(TypeCode::Cuelist).tag(TypeCode::Vector).put(quint32(1)).tag(TypeCode::Cue).bytes() + look +
        RawBody()
            .tag(TypeCode::Vector)
            .put(quint32(1))
            .tag(TypeCode::CueMacro)
            .put(quint16(3))
            .put(quint32(9))
            .put(qint32(Cue::unnumbered))
            .bytes();
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, list).toHex(), expected.toHex());
}

TEST(CuelistTest, NewCueAndReadCue)
{
    const Cue cue;
    // The unnumbered value is the largest qint32, so in a search by number such a cue sorts behind
    // the others.
    EXPECT_EQ(cue.getNumber(), std::numeric_limits<qint32>::max());
    EXPECT_EQ(cue.getLook().fadeTime(), 200);
    EXPECT_TRUE(cue.getLook().elements().empty());
    EXPECT_TRUE(cue.getMacros().empty());
    EXPECT_EQ(Cue(4).getLook().fadeTime(), 200);

    // A read look keeps the fade time stored, not the new cue's.
    const auto read = OrvelloTest::readOldObject<Cuelist>(StreamForm::Binary, 500, [](OutStream &out) {
        out.writeFramed(TypeCode::Vector, [&] {
            out.writeUInt32(1);
            out.writeFramed(TypeCode::Cue, [&] {
                OldLookBodies::writeEmptyLook(out, 500, 0xFFFF);
                out.writeFramed(TypeCode::Vector, [&] { out.writeUInt32(0); });
                out.writeInt32(1);
            });
        });
    });
    ASSERT_TRUE(read);
    ASSERT_EQ(read->cueCount(), 1u);
    // Compares the stored code and not the time, so that a reader applying the default of 200 to a
    // look it has read would be noticed.
    EXPECT_EQ(read->getCues()[0].getLook().fadeTimeCode(), 0xFFFF);
    EXPECT_EQ(read->getCues()[0].getNumber(), 1);
}

TEST(CuelistTest, StoredCuesReplaceTheOldOnes)
{
    Cuelist list = numbered({1, 2, 3});
    const QByteArray body = OrvelloTest::writeStreamBody(
        StreamForm::Binary, [](OutStream &out) { out.writeRecord(numbered({8}).getCues()[0]); });
    // The body starts at the framed vector with no Cuelist tag before it, because read is called
    // on the list directly and takes up after the tag.
    auto in =
        OrvelloTest::openStreamBody(StreamForm::Binary, RawBody().tag(TypeCode::Vector).put(quint32(1)).bytes() + body);
    list.read(*in);
    // The three cues from before are gone, so reading replaces the list and does not append to it.
    EXPECT_EQ(numbersOf(list), std::vector<qint32>{8});
}

// A cue of a file up to format 90: the look, an int32 that a later field
// overrides, the inline macros with a 16-bit count, the number.
TEST(CuelistTest, MacrosStandInlineUpToFormat90)
{
    // The parts combine to 0x0C4501FF, a DALI word in the 32-bit form of that time.
    const quint32 daliWord = 255u | (1u << 8) | (0x45u << 16) | (12u << 24);
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        const auto read = OrvelloTest::readOldObject<Cuelist>(form, Cue::lastInlineMacrosVersion, [&](OutStream &out) {
            out.writeFramed(TypeCode::Vector, [&] {
                out.writeUInt32(2);
                out.writeFramed(TypeCode::Cue, [&] {
                    OldLookBodies::writeEmptyLook(out, 90, 1000);
                    // A number that must not survive. The cue has to end up with the 20 written
                    // last, but these four bytes still have to be read, or everything after them
                    // would shift.
                    out.writeInt32(111);
                    // The count has 16 bits here, unlike the 32-bit count of a framed vector, and
                    // the macros after it have no tags.
                    out.writeUInt16(2);
                    out.writeUInt16(5).writeUInt32(daliWord);
                    out.writeUInt16(6).writeUInt32(77);
                    out.writeInt32(20);
                });
                out.writeFramed(TypeCode::Cue, [&] {
                    OldLookBodies::writeEmptyLook(out, 90, 0);
                    // The second cue has no macros, and it is read correctly only if the first
                    // consumed exactly its own bytes.
                    out.writeInt32(-1);
                    out.writeUInt16(0);
                    out.writeInt32(30);
                });
            });
        });
        ASSERT_TRUE(read);
        ASSERT_EQ(read->cueCount(), 2u);
        const Cue &first = read->getCues()[0];
        EXPECT_EQ(first.getNumber(), 20);
        EXPECT_EQ(first.getLook().fadeTime(), 1000);
        ASSERT_EQ(first.getMacros().size(), 2u);
        EXPECT_TRUE(first.getMacros()[0] == CueMacro::fromLegacy32(5, daliWord));
        ASSERT_NE(first.getMacros()[0].daliCommand(), nullptr);
        EXPECT_TRUE(first.getMacros()[1] == valueMacro(6, 77));
        EXPECT_EQ(read->getCues()[1].getNumber(), 30);
        EXPECT_TRUE(read->getCues()[1].getMacros().empty());
    }
}

// One version later the extra int32 is gone, and the macros stand in a vector of their own with a
// 32-bit count and a tag on each. Inside the tag a plain macro is still a 16-bit kind and a 32-bit
// value.
TEST(CuelistTest, MacrosAreAFramedContainerFromFormat91)
{
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        const auto read = OrvelloTest::readOldObject<Cuelist>(form, 91, [&](OutStream &out) {
            out.writeFramed(TypeCode::Vector, [&] {
                out.writeUInt32(1);
                out.writeFramed(TypeCode::Cue, [&] {
                    OldLookBodies::writeEmptyLook(out, 91, 50);
                    out.writeFramed(TypeCode::Vector, [&] {
                        out.writeUInt32(2);
                        out.writeFramed(TypeCode::CueMacro, [&] { out.writeUInt16(2).writeUInt32(3); });
                        out.writeFramed(TypeCode::CueMacro, [&] { out.writeUInt16(4).writeUInt32(5); });
                    });
                    out.writeInt32(-7);
                });
            });
        });
        ASSERT_TRUE(read);
        ASSERT_EQ(read->cueCount(), 1u);
        EXPECT_EQ(read->getCues()[0].getNumber(), -7);
        EXPECT_EQ(read->getCues()[0].getMacros(), (std::vector<CueMacro>{valueMacro(2, 3), valueMacro(4, 5)}));
    }
}

// An index inserts before the cue that stands there, and the index returned is that of the new
// cue. Inserting accepts the list's size as well, which appends, while removing needs an index of
// an existing cue.
TEST(CuelistTest, InsertAndRemoveByIndex)
{
    Cuelist list = numbered({10, 20, 30});
    EXPECT_EQ(list.insertCue(Cuelist::atEnd), 3u);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{10, 20, 30, Cue::unnumbered}));
    EXPECT_EQ(list.getCues()[3].getLook().fadeTime(), 200);
    EXPECT_EQ(list.insertCue(0), 0u);
    EXPECT_EQ(list.insertCue(2), 2u);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{Cue::unnumbered, 10, Cue::unnumbered, 20, 30, Cue::unnumbered}));

    // The higher index goes first. Removing index 0 first would shift the other cue down to index
    // 1.
    list.removeCue(2);
    list.removeCue(0);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{10, 20, 30, Cue::unnumbered}));
    list.removeCue(3);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{10, 20, 30}));

    // The list holds three cues, so 4 lies one past the last accepted place. -2 shows that
    // negative numbers are not all taken as the end.
    EXPECT_THROW(list.insertCue(4), std::logic_error);
    EXPECT_THROW(list.insertCue(-2), std::logic_error);
    EXPECT_THROW(list.removeCue(3), std::logic_error);
    EXPECT_THROW(Cuelist().removeCue(0), std::logic_error);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{10, 20, 30})) << "a refused call changes nothing";
    EXPECT_EQ(Cuelist().insertCue(Cuelist::atEnd), 0u);
    EXPECT_EQ(Cuelist().insertCue(0), 0u);
}

TEST(CuelistTest, InsertAndEraseByPosition)
{
    Cuelist list = numbered({10, 30});
    // findCue(25) stops at 30, the first number not below 25, so inserting there keeps the list in
    // order. This is how a caller adds a numbered cue.
    const auto inserted = list.insertCue(list.findCue(25), 25);
    EXPECT_EQ(inserted - list.getCues().begin(), 1);
    EXPECT_EQ(inserted->getNumber(), 25);
    EXPECT_EQ(inserted->getLook().fadeTime(), 200);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{10, 25, 30}));
    // Nothing re-sorts: the caller chooses the place.
    list.insertCue(list.getCues().cbegin(), 99);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{99, 10, 25, 30}));
    // Erases the cue numbered 10 and returns the position of the one that followed it, so a caller
    // can go on from there. Iterators taken before the call are no longer reliable.
    const auto next = list.eraseCue(list.getCues().cbegin() + 1);
    EXPECT_EQ(next->getNumber(), 25);
    EXPECT_EQ(numbersOf(list), (std::vector<qint32>{99, 25, 30}));
}

// The two searches round in opposite directions. findCue gives the first cue whose number is at
// least the one asked for, and indexForNumber the last cue whose number is not above it.
TEST(CuelistTest, SearchesByNumber)
{
    const Cuelist list = numbered({10, 20, 30});
    Cuelist editable = list;
    struct Case
    {
        qint32 number;
        // The index findCue gives; 3 is the end.
        int found;
        int index;
    };
    // For 25 findCue gives index 2, the cue numbered 30, and indexForNumber gives 1, the cue
    // numbered 20. On an exact hit such as 20 both give 1. Below the first number there is no cue
    // to fall back to, so the index is -1, and above the last findCue gives the end.
    const Case cases[] = {
        {5, 0, -1},
        {10, 0, 0},
        {11, 1, 0},
        {20, 1, 1},
        {25, 2, 1},
        {30, 2, 2},
        {40, 3, 2},
        {std::numeric_limits<qint32>::min(), 0, -1},
        {std::numeric_limits<qint32>::max(), 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(list.findCue(c.number) - list.getCues().cbegin(), c.found);
        EXPECT_EQ(editable.findCue(c.number) - editable.getCues().begin(), c.found);
        EXPECT_EQ(list.indexForNumber(c.number), c.index);
    }
    const Cuelist empty;
    EXPECT_EQ(empty.indexForNumber(0), -1);
    EXPECT_TRUE(empty.findCue(0) == empty.getCues().cend());
    // Only the leading run counts for the index; the search stops at the
    // first number that is large enough.
    const Cuelist unsorted = numbered({10, 50, 20});
    // The run stops at 50, so the answer is index 0 although the 20 further on is closer to 30. On
    // a list out of order the result is well defined but not the nearest cue.
    EXPECT_EQ(unsorted.indexForNumber(30), 0);
    EXPECT_EQ(unsorted.findCue(30) - unsorted.getCues().cbegin(), 1);
}

TEST(CuelistTest, CloneCopiesEveryCueAndMovingEmptiesTheSource)
{
    Cuelist list = filledCuelist();
    list.setObjectId(14);
    const std::unique_ptr<Archive::ObjectBase> copy = list.clone();
    ASSERT_TRUE(copy);
    // The clone does not take over the object id 14, since it is a new object, yet it still
    // compares equal. Ids are no part of equality.
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<Cuelist &>(*copy) == list);

    Cue source = filledCuelist().getCues()[0];
    // Copied before the move, because afterwards the source no longer has the content to compare
    // with.
    const Cue kept = source;
    Cue moved = std::move(source);
    EXPECT_TRUE(moved == kept);
    EXPECT_TRUE(source.getMacros().empty());
    EXPECT_TRUE(source.getLook().elements().empty());
}

} // namespace
