/*
 * Checks a DALI element's small map of byte keys to byte values, together with the byte and the
 * flag stored beside it. Streams for older formats are assembled byte by byte, since their layouts
 * changed several times, and are read back through the ordinary record reader. The later tests
 * cover what happens to values already held when reading, the defaults for missing keys, and how a
 * level is worked out from a value.
 */
#include "forvane/programming/dali_el.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;
using ValueMap = DaliEl::ValueMap;

DaliEl fullValue()
{
    DaliEl value;
    value.setValue(0, 1);
    value.setValue(4, 9);
    value.setValue(200, 255);
    value.setElementByte(7);
    value.setExtraKeysFlag(true);
    return value;
}

class DaliElRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliElRoundTrip, DefaultAndEveryField)
{
    OrvelloTest::expectRoundTrip(GetParam(), DaliEl());
    OrvelloTest::expectRoundTrip(GetParam(), fullValue());
    // An entry is also a record of its own, tried here with its defaults and then with both fields
    // changed.
    OrvelloTest::expectRoundTrip(GetParam(), DaliEl::Entry());
    DaliEl::Entry entry;
    entry.value = 77;
    entry.flag = true;
    OrvelloTest::expectRoundTrip(GetParam(), entry);
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliElRoundTrip, OrvelloTest::bothStreamForms(), OrvelloTest::streamFormParamName);

// Builds the untagged map layout: a 32-bit count, then a key byte and a value byte per entry. The
// integer types passed to put decide how many bytes are written, so the casts are part of the
// format.
RawBody map(std::initializer_list<std::pair<quint8, quint8>> entries)
{
    RawBody body;
    body.tag(TypeCode::Map).put(quint32(entries.size()));
    for (const auto &[key, value] : entries)
        body.put(key).put(value);
    return body;
}

TEST(DaliElTest, ReadsEveryOlderForm)
{
    struct Case
    {
        const char *name;
        quint16 version;
        QByteArray values;
        bool storedFlag;
        ValueMap expected;
        bool expectedFlag;
    };
    // Key 6 makes a reader without a stored flag set the extra-keys flag, while the map holding
    // just key 4 leaves it clear.
    const QByteArray extraKeyMap = map({{0, 1}, {6, 2}}).bytes();
    // In format 194 each value is a tagged record with a flag of its own after the value byte. The
    // value bytes alone reach the resulting map.
    const QByteArray entries194 = RawBody()
                                      .tag(TypeCode::Map)
                                      .put(quint32(2))
                                      .put(quint8(1))
                                      .tag(TypeCode::DaliElValue)
                                      .put(quint8(40))
                                      .put(true)
                                      .put(quint8(5))
                                      .tag(TypeCode::DaliElValue)
                                      .put(quint8(41))
                                      .put(false)
                                      .bytes();
    // Format 119 has a bare level, which goes to key 0. Formats 120 to 172 start with a form byte:
    // 0 gives key 0, 1 gives keys 1 to 3, 2 gives keys 0 and 4, and form 3 adds no values and has
    // no further bytes. Maps follow from 173. From 195 the flag is stored, and a stored false
    // holds even for a map with key 6.
    const Case cases[] = {
        {"one level", 119, RawBody().put(quint8(10)).bytes(), false, {{0, 10}}, false},
        {"form 0", 120, RawBody().put(quint8(0)).put(quint8(11)).bytes(), false, {{0, 11}}, false},
        {"form 1",
         150,
         RawBody().put(quint8(1)).put(quint8(10)).put(quint8(20)).put(quint8(30)).bytes(),
         false,
         {{1, 10}, {2, 20}, {3, 30}},
         false},
        {"form 2", 172, RawBody().put(quint8(2)).put(quint8(5)).put(quint8(6)).bytes(), false, {{0, 5}, {4, 6}}, false},
        {"another form", 172, RawBody().put(quint8(3)).bytes(), false, {}, false},
        {"map with an extra key", 173, extraKeyMap, false, {{0, 1}, {6, 2}}, true},
        {"map without one", 193, map({{4, 3}}).bytes(), false, {{4, 3}}, false},
        {"entries with a flag", 194, entries194, false, {{1, 40}, {5, 41}}, true},
        {"the stored flag wins", 195, extraKeyMap, false, {{0, 1}, {6, 2}}, false},
        {"stored flag set", 780, map({}).bytes(), true, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawBody body;
        body.tag(TypeCode::DaliEl);
        // The element byte 42 comes right after the values. Reading it back correctly shows that
        // the form before it consumed exactly its own bytes, which matters most for the unknown
        // form with nothing after its form byte.
        QByteArray bytes = body.bytes() + c.values + RawBody().put(quint8(42)).bytes();
        if (c.version >= 195)
            bytes += RawBody().put(c.storedFlag).bytes();
        const DaliEl value = OrvelloTest::readRecordAt<DaliEl>(bytes, c.version);
        EXPECT_EQ(value.getValues(), c.expected);
        EXPECT_EQ(value.getElementByte(), 42);
        EXPECT_EQ(value.getExtraKeysFlag(), c.expectedFlag);
    }
}

TEST(DaliElTest, OnlyThePlainMapReplacesTheValuesHeld)
{
    const auto readInto = [](quint16 version, const QByteArray &values) {
        DaliEl value;
        // Key 9 occurs in neither stream, so whether it is still there afterwards tells merging
        // from replacing. Code that reads into an object already in use has to reckon with both.
        value.setValue(9, 99);
        const QByteArray body = RawBody().tag(TypeCode::DaliEl).bytes() + values + RawBody().put(quint8(0)).bytes();
        OrvelloTest::openStreamBody(StreamForm::Binary, body, version)->readRecord(value);
        return value.getValues();
    };
    EXPECT_EQ(readInto(150, RawBody().put(quint8(0)).put(quint8(1)).bytes()), (ValueMap{{0, 1}, {9, 99}}));
    EXPECT_EQ(readInto(180, map({{0, 1}}).bytes()), (ValueMap{{0, 1}}));
}

TEST(DaliElTest, ValuesLevelsAndDefaults)
{
    DaliEl value;
    // Missing keys report a default that depends on the key, and asking for one does not store it:
    // key 4 yields 128 while hasValue stays false.
    EXPECT_EQ(value.getValue(0), 255);
    EXPECT_EQ(value.getValue(3), 255);
    EXPECT_EQ(value.getValue(4), 128);
    EXPECT_EQ(value.getValue(9), 0);
    EXPECT_FALSE(value.hasValue(4));
    EXPECT_FALSE(value.isLevelOnly());

    value.setValue(0, 0);
    value.setValue(1, 255);
    value.setValue(2, 100);
    struct Case
    {
        quint8 key;
        bool invert;
        quint8 level;
    };
    // Inverting subtracts from 255 and comes first; the result is then limited to 254. So 0
    // inverted is 255 and ends as 254, 100 becomes 155, and 255 becomes 0. A missing key goes
    // through the same steps with its default, which is why key 3 gives 254 and key 4 gives 128.
    const Case cases[] = {
        {0, true, 254}, {0, false, 0}, {1, false, 254}, {1, true, 0}, {2, true, 155}, {4, false, 128}, {3, false, 254},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.key) << (c.invert ? " inverted" : ""));
        EXPECT_EQ(value.getLevel(c.key, c.invert), c.level);
    }

    DaliEl level;
    level.setValue(0, 12);
    // Key 0 has to be present and alone. The empty element above did not qualify, and adding key 4
    // ends it.
    EXPECT_TRUE(level.isLevelOnly());
    level.setValue(4, 1);
    EXPECT_FALSE(level.isLevelOnly());

    // The other element's stored values win: key 0 goes from 12 to 0, and keys 1 and 2 are added.
    // Key 4 is not stored in the other one, so it stays 1 and does not take the default 128.
    level.mergeFrom(value);
    EXPECT_EQ(level.getValues(), (ValueMap{{0, 0}, {1, 255}, {2, 100}, {4, 1}}));
}

} // namespace
