/*
 * Exercises the container helpers of the record streams in both directions. Each container is
 * stored as a tag, a 32-bit count and its elements: tag 6 for vectors, 8 for maps and 9 for sets.
 * Round trips show that writer and reader agree, while bodies built with RawBody fix the actual
 * bytes and supply input that the writers would not produce, such as repeated keys, counts too
 * large for the stream and a wrong tag. The tag says nothing about the element width, so a caller
 * must use the reader that belongs to the writer.
 */
#include "record_kit/record_stream.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace OrvelloTest;

namespace {

// Writes the container, reads it back into a copy and compares the two, once per stream form. The
// helpers are passed in as write and read, which lets one body serve vectors, sets and maps.
template<class Container, class Write, class Read>
void expectContainerRoundTrip(const Container &original, Write write, Read read)
{
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(streamFormName(form));
        // The trace above names the form in any failure message, as both forms go through the same
        // lines.
        const QByteArray body = writeStreamBody(form, [&](OutStream &out) { write(out, original); });
        Container copy{};
        // Readers empty the container first.
        if constexpr (requires { copy.insert(copy.end(), *original.begin()); }) {
            // An empty original has no first element to borrow, so its copy starts out empty. For
            // a vector, a reader that appended instead of replacing would end up one element too
            // long.
            if (!original.empty())
                copy.insert(copy.end(), *original.begin());
        }
        // The unique pointer returned here is a temporary, and the stream it owns lives until the
        // read has returned.
        read(*openStreamBody(form, body), copy);
        EXPECT_EQ(copy, original);
    }
}

TEST(RecordStream, ContainersRoundTripEmptyAndFilled)
{
    expectContainerRoundTrip(std::vector<qint32>{}, writeIntVector, readIntVector);
    // Order, a duplicate, a negative number and the largest positive one all have to survive.
    expectContainerRoundTrip(std::vector<qint32>{3, -1, 3, 0x7FFFFFFF}, writeIntVector, readIntVector);
    expectContainerRoundTrip(std::set<quint32>{}, writeIntSet, readIntSet);
    // 0xFFFFFFFF is an ordinary element here and not a mark for a missing id.
    expectContainerRoundTrip(std::set<quint32>{0, 5, 0xFFFFFFFF}, writeIntSet, readIntSet);
    expectContainerRoundTrip(std::set<QString>{}, writeStringSet, readStringSet);
    expectContainerRoundTrip(std::set<QString>{"a", "B", "", "b"}, writeStringSet, readStringSet);
    expectContainerRoundTrip(std::map<quint32, QString>{}, writeIntStringMap, readIntStringMap);
    // An empty text is a value like any other, so its key must not be dropped.
    expectContainerRoundTrip(std::map<quint32, QString>{{1, "one"}, {0xFFFFFFFF, ""}}, writeIntStringMap,
                             readIntStringMap);
    expectContainerRoundTrip(std::vector<quint8>{}, writeByteVector, readByteVector);
    expectContainerRoundTrip(std::vector<quint8>{0xFF, 0, 7, 7}, writeByteVector, readByteVector);
    expectContainerRoundTrip(std::vector<quint16>{}, writeUInt16Vector, readUInt16Vector);
    expectContainerRoundTrip(std::vector<quint16>{0xFFFF, 0, 0x1234, 0x1234}, writeUInt16Vector, readUInt16Vector);
    expectContainerRoundTrip(std::set<quint8>{}, writeByteSet, readByteSet);
    expectContainerRoundTrip(std::set<quint8>{0, 0x80, 0xFF}, writeByteSet, readByteSet);
    expectContainerRoundTrip(std::map<quint32, quint8>{}, writeIntByteMap, readIntByteMap);
    expectContainerRoundTrip(std::map<quint32, quint8>{{0, 0xFF}, {0xFFFFFFFF, 0}, {9, 1}}, writeIntByteMap,
                             readIntByteMap);
}

TEST(RecordStream, EmptyContainerIsItsTagAndAZeroCount)
{
    // Each writer has its own parameter type, so std::function wraps them into one table, and the
    // {} in each lambda becomes an empty container of the right type. Elements of different width
    // share a tag: 6 stands for 32-bit, 8-bit and 16-bit vectors alike.
    const struct
    {
        quint16 kind;
        std::function<void(OutStream &)> write;
    } cases[] = {
        {6, [](OutStream &out) { writeIntVector(out, {}); }},
        {8, [](OutStream &out) { writeIntStringMap(out, {}); }},
        {9, [](OutStream &out) { writeIntSet(out, {}); }},
        {9, [](OutStream &out) { writeStringSet(out, {}); }},
        // The forms of one- and two-byte elements.
        {6, [](OutStream &out) { writeByteVector(out, {}); }},
        {6, [](OutStream &out) { writeUInt16Vector(out, {}); }},
        {9, [](OutStream &out) { writeByteSet(out, {}); }},
        {8, [](OutStream &out) { writeIntByteMap(out, {}); }},
    };
    for (const auto &c : cases)
        EXPECT_EQ(writeStreamBody(StreamForm::Binary, c.write), RawBody().tag(c.kind).put(quint32(0)).bytes());
}

// The count gives the stored entries, not the distinct ones. A reader has to go through all three
// numbers 7, 2, 7 although the set ends up with two, and through both entries for key 4, where
// "second" replaces "first".
TEST(RecordStream, RepeatedEntriesCollapseAndTheLaterTextWins)
{
    const QByteArray setBody = RawBody().tag(9).put(quint32(3)).put(quint32(7)).put(quint32(2)).put(quint32(7)).bytes();
    std::set<quint32> values;
    readIntSet(*openStreamBody(StreamForm::Binary, setBody), values);
    EXPECT_EQ(values, (std::set<quint32>{2, 7}));

    const QByteArray mapBody = RawBody()
                                   .tag(8)
                                   .put(quint32(2))
                                   .put(quint32(4))
                                   .put(QStringLiteral("first"))
                                   .put(quint32(4))
                                   .put(QStringLiteral("second"))
                                   .bytes();
    std::map<quint32, QString> map;
    readIntStringMap(*openStreamBody(StreamForm::Binary, mapBody), map);
    EXPECT_EQ(map, (std::map<quint32, QString>{{4, "second"}}));

    const QByteArray stringBody =
        RawBody().tag(9).put(quint32(2)).put(QStringLiteral("x")).put(QStringLiteral("x")).bytes();
    std::set<QString> texts;
    readStringSet(*openStreamBody(StreamForm::Binary, stringBody), texts);
    EXPECT_EQ(texts, (std::set<QString>{"x"}));
}

// Elements are stored as raw 32-bit patterns, so 0xFFFFFFFF reads back as -1. Both fives stay, as
// a vector does not merge equal elements the way a set does.
TEST(RecordStream, IntVectorKeepsOrderDuplicatesAndSign)
{
    const QByteArray body =
        RawBody().tag(6).put(quint32(3)).put(quint32(0xFFFFFFFF)).put(quint32(5)).put(quint32(5)).bytes();
    std::vector<qint32> values;
    readIntVector(*openStreamBody(StreamForm::Binary, body), values);
    EXPECT_EQ(values, (std::vector<qint32>{-1, 5, 5}));
}

TEST(RecordStream, SmallElementFormsStoreOneOrTwoBytesEach)
{
    // Three elements take three bytes after the count; they are not widened to 32 bits.
    const QByteArray bytes = RawBody().tag(6).put(quint32(3)).put(quint8(9)).put(quint8(0xFF)).put(quint8(9)).bytes();
    EXPECT_EQ(writeStreamBody(StreamForm::Binary, [](OutStream &out) { writeByteVector(out, {9, 0xFF, 9}); }), bytes);
    // The 1 already in the vector must be gone after the read.
    std::vector<quint8> byteList{1};
    readByteVector(*openStreamBody(StreamForm::Binary, bytes), byteList);
    EXPECT_EQ(byteList, (std::vector<quint8>{9, 0xFF, 9}));

    const QByteArray words = RawBody().tag(6).put(quint32(2)).put(quint16(0xBEEF)).put(quint16(1)).bytes();
    EXPECT_EQ(writeStreamBody(StreamForm::Binary, [](OutStream &out) { writeUInt16Vector(out, {0xBEEF, 1}); }), words);
    std::vector<quint16> wordList;
    readUInt16Vector(*openStreamBody(StreamForm::Binary, words), wordList);
    EXPECT_EQ(wordList, (std::vector<quint16>{0xBEEF, 1}));

    // The set's repeated byte collapses; the map's repeated key keeps the
    // later byte; both write in ascending order.
    const QByteArray set = RawBody().tag(9).put(quint32(3)).put(quint8(5)).put(quint8(2)).put(quint8(5)).bytes();
    std::set<quint8> byteSet;
    readByteSet(*openStreamBody(StreamForm::Binary, set), byteSet);
    EXPECT_EQ(byteSet, (std::set<quint8>{2, 5}));
    // Writing the set again does not restore the original bytes: the count drops from 3 to 2 and
    // the elements come out sorted.
    EXPECT_EQ(writeStreamBody(StreamForm::Binary, [&](OutStream &out) { writeByteSet(out, byteSet); }),
              RawBody().tag(9).put(quint32(2)).put(quint8(2)).put(quint8(5)).bytes());

    // Keys are 32 bits wide and values one byte, so an entry takes 5 bytes. The key 7 occurs first
    // with 1 and last with 2, and 2 is the value that remains.
    const QByteArray map = RawBody()
                               .tag(8)
                               .put(quint32(3))
                               .put(quint32(7))
                               .put(quint8(1))
                               .put(quint32(3))
                               .put(quint8(4))
                               .put(quint32(7))
                               .put(quint8(2))
                               .bytes();
    std::map<quint32, quint8> levels;
    readIntByteMap(*openStreamBody(StreamForm::Binary, map), levels);
    EXPECT_EQ(levels, (std::map<quint32, quint8>{{3, 4}, {7, 2}}));
    EXPECT_EQ(writeStreamBody(StreamForm::Binary, [&](OutStream &out) { writeIntByteMap(out, levels); }),
              RawBody().tag(8).put(quint32(2)).put(quint32(3)).put(quint8(4)).put(quint32(7)).put(quint8(2)).bytes());
}

TEST(RecordStream, CountBeyondTheStreamIsRefusedBeforeReading)
{
    // One 4-byte element follows a count of more than four billion. Making room for that count
    // before checking it would ask for about 16 GiB.
    const QByteArray huge = RawBody().tag(6).put(quint32(0xFFFFFFF0)).put(quint32(1)).bytes();
    std::vector<qint32> values{1, 2};
    EXPECT_THROW(readIntVector(*openStreamBody(StreamForm::Binary, huge), values), std::runtime_error);

    // Three strings cannot fit in the eight bytes that follow.
    const QByteArray strings = RawBody().tag(9).put(quint32(3)).put(QStringLiteral("ab")).bytes();
    // The text "ab" takes 4 bytes for its length and 4 for two UTF-16 units. Even three empty
    // texts would need 12 bytes for their lengths, so a count of 3 can be refused from the 8 bytes
    // left.
    std::set<QString> texts;
    EXPECT_THROW(readStringSet(*openStreamBody(StreamForm::Binary, strings), texts), std::runtime_error);

    // Each small form is refused by its own element size: three bytes hold
    // three byte entries but not two words, and five bytes not two map
    // entries.
    const QByteArray threeBytes = RawBody().tag(6).put(quint32(3)).put(quint8(1)).put(quint8(2)).put(quint8(3)).bytes();
    std::vector<quint8> byteList;
    EXPECT_NO_THROW(readByteVector(*openStreamBody(StreamForm::Binary, threeBytes), byteList));
    // Two words need 4 bytes, but 3 follow.
    const QByteArray twoWords = RawBody().tag(6).put(quint32(2)).put(quint16(1)).put(quint8(2)).bytes();
    std::vector<quint16> words;
    EXPECT_THROW(readUInt16Vector(*openStreamBody(StreamForm::Binary, twoWords), words), std::runtime_error);
    // Two entries need 10 bytes, 5 for each, and the body holds just one entry.
    const QByteArray twoEntries = RawBody().tag(8).put(quint32(2)).put(quint32(1)).put(quint8(2)).bytes();
    std::map<quint32, quint8> levels;
    EXPECT_THROW(readIntByteMap(*openStreamBody(StreamForm::Binary, twoEntries), levels), std::runtime_error);
    // The largest possible count against a single remaining byte.
    const QByteArray hugeSet = RawBody().tag(9).put(quint32(0xFFFFFFFF)).put(quint8(1)).bytes();
    std::set<quint8> byteSet;
    EXPECT_THROW(readByteSet(*openStreamBody(StreamForm::Binary, hugeSet), byteSet), std::runtime_error);
}

// The count is zero, so there are no elements that could fail. The tag 9, which belongs to sets
// where the vector reader expects 6, is the sole cause of the error.
TEST(RecordStream, WrongContainerTagIsAStreamError)
{
    const QByteArray body = RawBody().tag(9).put(quint32(0)).bytes();
    std::vector<qint32> values;
    EXPECT_THROW(readIntVector(*openStreamBody(StreamForm::Binary, body), values), std::runtime_error);
}

} // namespace
