/*
 * Checks a settings object that maps a key to a fixed table of sixteen entries, each with an
 * object id and a reference made of a kind and an id. The setters create a table on first use and
 * ignore an index of 16 or more, and -1 stands for an empty value. Further tests clear one id
 * across the tables, pin the written bytes, read stored tables of other lengths and clone the
 * object.
 */
#include "forvane/dali/dali_integration_settings.h"

#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// Initializing this namespace-scope constant runs the registration once, before the tests start.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

const DaliIntegrationEntry none;

class DaliIntegrationRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(DaliIntegrationRoundTrip, EmptyAndFilled)
{
    OrvelloTest::expectRoundTrip(GetParam(), DaliIntegrationSettings());
    DaliIntegrationSettings settings;
    settings.setFlag(true);
    settings.setObjectAt(7, 3, 100);
    // The largest 32-bit key and the last valid index, 15, cover both limits.
    settings.setReferenceAt(0xFFFFFFFF, 15, 45, 2);
    OrvelloTest::expectRoundTrip(GetParam(), settings);
}

INSTANTIATE_TEST_SUITE_P(Forms, DaliIntegrationRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(DaliIntegrationSettingsTest, LookupsAndSetters)
{
    DaliIntegrationSettings settings;
    EXPECT_EQ(settings.objectAt(5, 0), -1);
    settings.setObjectAt(5, 16, 1);
    EXPECT_TRUE(settings.tables().empty()) << "index 16 is ignored";
    settings.setObjectAt(7, 3, 100);
    ASSERT_EQ(settings.tables().count(7), 1u);
    const auto &table = settings.tables().at(7);
    // Setting one index creates the full table, and the other fifteen entries stay empty.
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i == 3)
            EXPECT_EQ(table[i], (DaliIntegrationEntry{{}, 100, -1, -1}));
        else
            EXPECT_EQ(table[i], none) << i;
    }
    EXPECT_EQ(settings.objectAt(7, 16), -1);
    EXPECT_EQ(settings.referenceAt(7, 3), std::make_pair(-1, -1));
    settings.setReferenceAt(7, 3, 45, 8);
    EXPECT_EQ(settings.referenceAt(7, 3), std::make_pair(45, 8));
    EXPECT_EQ(settings.referenceAt(7, 200), std::make_pair(-1, -1));
    settings.setReferenceAt(9, 255, 1, 1);
    EXPECT_EQ(settings.tables().count(9), 0u);
    settings.removeKey(7);
    // The second removal finds no key and must do nothing.
    settings.removeKey(7);
    EXPECT_TRUE(settings.tables().empty());
}

TEST(DaliIntegrationSettingsTest, ForgettingAnId)
{
    DaliIntegrationSettings settings;
    // The id 100 appears as an object, as a reference of kind 45 and as one of kind 46, so each
    // forget call can be seen to clear only its own uses.
    settings.setObjectAt(1, 0, 100);
    settings.setReferenceAt(1, 0, 45, 100);
    settings.setObjectAt(1, 1, 5);
    settings.setReferenceAt(1, 1, 46, 100);
    settings.setObjectAt(2, 0, 100);
    settings.setReferenceAt(2, 0, 46, 7);

    // Table 1 entry 0 loses its object 100 and its kind 45 reference to 100. The kind 46 reference
    // to 100 stays, and table 2 entry 0 loses its object but keeps 46 and 7.
    settings.forgetObject(100);
    EXPECT_EQ(settings.tables().at(1)[0], none);
    EXPECT_EQ(settings.tables().at(1)[1], (DaliIntegrationEntry{{}, 5, 46, 100}));
    EXPECT_EQ(settings.tables().at(2)[0], (DaliIntegrationEntry{{}, -1, 46, 7}));

    // Only a reference with both kind 46 and id 100 is cleared, kind and id together, so 46 with
    // id 7 stays.
    settings.forgetKind46Reference(100);
    EXPECT_EQ(settings.tables().at(1)[1], (DaliIntegrationEntry{{}, 5, -1, -1}));
    EXPECT_EQ(settings.tables().at(2)[0], (DaliIntegrationEntry{{}, -1, 46, 7}));
}

RawBody entry(RawBody body, quint32 object, quint32 kind, quint32 id)
{
    // The body was passed by value, so callers must assign the result to keep the appended entry.
    return body.tag(TypeCode::DaliIntegrationSettingsValue).put(object).put(kind).put(id);
}

TEST(DaliIntegrationSettingsTest, WrittenTablesHoldSixteenEntries)
{
    DaliIntegrationSettings settings;
    settings.setObjectAt(3, 1, 9);
    RawBody expected = RawBody().tag(TypeCode::DaliIntegrationSettings).put(false).tag(TypeCode::Map).put(quint32(1));
    expected.put(quint32(3)).tag(TypeCode::Array).put(quint32(16));
    // All sixteen entries are written although one is set, and -1 goes out as 0xFFFFFFFF.
    for (quint32 i = 0; i < 16; ++i)
        expected = entry(expected, i == 1 ? 9 : 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, settings), expected.bytes());
}

TEST(DaliIntegrationSettingsTest, ShortAndLongStoredTables)
{
    // Key 1 holds two entries, key 2 holds 18: the two beyond the table are
    // read and dropped and the next key still reads.
    RawBody body = RawBody().tag(TypeCode::DaliIntegrationSettings).put(true).tag(TypeCode::Map).put(quint32(3));
    body.put(quint32(1)).tag(TypeCode::Array).put(quint32(2));
    body = entry(body, 10, 45, 11);
    body = entry(body, 12, 0xFFFFFFFF, 0xFFFFFFFF);
    body.put(quint32(2)).tag(TypeCode::Array).put(quint32(18));
    // Objects run from 100 to 117, so index 15 holds 115 and the entries with 116 and 117 are the
    // dropped ones.
    for (quint32 i = 0; i < 18; ++i)
        body = entry(body, 100 + i, 1, 2);
    // A stored table without entries still creates key 4, filled with empty entries.
    body.put(quint32(4)).tag(TypeCode::Array).put(quint32(0));
    const auto settings = OrvelloTest::readObjectBody<DaliIntegrationSettings>(StreamForm::Binary, body.bytes(), 780);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->getFlag());
    EXPECT_EQ(settings->objectAt(1, 0), 10);
    EXPECT_EQ(settings->referenceAt(1, 0), std::make_pair(45, 11));
    EXPECT_EQ(settings->objectAt(1, 1), 12);
    EXPECT_EQ(settings->tables().at(1)[2], none);
    EXPECT_EQ(settings->objectAt(2, 15), 115);
    EXPECT_EQ(settings->tables().at(4)[0], none);
    EXPECT_EQ(settings->tables().size(), 3u);
}

TEST(DaliIntegrationSettingsTest, CloneIsDeep)
{
    DaliIntegrationSettings settings;
    settings.setObjectId(4);
    settings.setFlag(true);
    settings.setObjectAt(1, 1, 1);
    const auto copy = settings.clone();
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<DaliIntegrationSettings &>(*copy) == settings);
}

} // namespace
