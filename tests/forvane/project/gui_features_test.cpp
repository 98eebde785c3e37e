/*
 * Tests a table that maps feature numbers to small states and is stored as a one-byte count
 * followed by pairs of feature and state. A new record starts with defaults for features 0 to 51,
 * and reading lays the stored pairs over them. Reading can add features beyond the defaults, up to
 * maxFeatures, whereas setState leaves unknown ones out.
 */
#include "record_test_support.h"

#include "forvane/project/gui_features.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace RecordTest;
using OrvelloTest::readOldObject;

namespace {

class GuiFeaturesRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(GuiFeaturesRoundTrip, EveryStateSurvives)
{
    expectRoundTrip(GetParam(), GuiFeatures());
    GuiFeatures features;
    // The four states differ from the defaults, which are 1, 2, 0 and 1 for features 0, 14, 18 and
    // 51, so a reader that merely kept its defaults would fail.
    features.setState(0, 0);
    features.setState(14, 0);
    features.setState(18, 2);
    features.setState(51, 2);
    expectRoundTrip(GetParam(), features);
}

INSTANTIATE_TEST_SUITE_P(Forms, GuiFeaturesRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(GuiFeaturesTest, NewRecordWritesFiftyTwoPairs)
{
    const std::set<int> off{18, 20, 23, 28, 30, 31, 34, 35, 40, 41, 42, 43, 44, 45, 46, 50};
    const std::set<int> two{14, 15, 19, 24, 27, 49};
    OrvelloTest::RawBody expected;
    expected.tag(TypeCode::GuiFeatures).put(quint8(52));
    // Features in neither set default to 1; the pairs are written in ascending order of feature
    // number.
    for (int feature = 0; feature < 52; ++feature)
        expected.put(quint8(feature)).put(quint8(off.contains(feature) ? 0 : two.contains(feature) ? 2 : 1));
    EXPECT_EQ(writeObjectBody(Form::Binary, GuiFeatures()).toHex(), expected.bytes().toHex());
}

TEST(GuiFeaturesTest, AStoredOneOfAFeatureThatDefaultsOtherwiseReadsAsOff)
{
    struct Case
    {
        quint8 feature;
        quint8 stored;
        qint32 expected;
    };
    // Feature 19 defaults to 2 and 18 to 0, so a stored 1 reads as 0 for both, while a stored 2 is
    // kept. Features 51 and 3 default to 1 and take the stored state as it is. Feature 60 has no
    // default and keeps its 1.
    const Case cases[] = {
        {19, 1, 0}, {19, 2, 2}, {18, 1, 0}, {51, 1, 1}, {3, 0, 0}, {60, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.feature);
        const auto read = readOldObject<GuiFeatures>(
            Form::Binary, 780, [&](OutStream &out) { out.writeUInt8(1).writeUInt8(c.feature).writeUInt8(c.stored); });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->getState(c.feature), c.expected);
        // Every feature the stream does not name keeps its default.
        GuiFeatures expected;
        for (const auto &[feature, state] : read->features()) {
            if (feature != c.feature) {
                EXPECT_EQ(state, expected.getState(feature)) << feature;
            }
        }
    }
}

TEST(GuiFeaturesTest, AnEmptyStreamKeepsTheDefaultsAndUnknownFeaturesAreNotAdded)
{
    const auto read = readOldObject<GuiFeatures>(Form::Binary, 780, [](OutStream &out) { out.writeUInt8(0); });
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == GuiFeatures());

    GuiFeatures features;
    features.setState(60, 1);
    EXPECT_EQ(features.getState(60), 0);
    EXPECT_TRUE(features == GuiFeatures());
    features.setState(3, 2);
    EXPECT_FALSE(features == GuiFeatures());
}

TEST(GuiFeaturesTest, AReadKeepsNoMoreFeaturesThanASaveCanCount)
{
    // Features 52 to 255 beside the 52 defaults would make 256, written
    // back with a count of 0.
    for (Form form : {Form::Binary, Form::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        const auto read = readOldObject<GuiFeatures>(form, 780, [](OutStream &out) {
            // 204 is 256 minus the 52 defaults. The pairs arrive in ascending order, so feature
            // 255 comes last, finds the record full and is dropped, while 254 still fits.
            out.writeUInt8(204);
            for (int feature = 52; feature < 256; ++feature)
                out.writeUInt8(quint8(feature)).writeUInt8(2);
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(read->features().size(), GuiFeatures::maxFeatures);
        EXPECT_EQ(read->getState(254), 2);
        EXPECT_FALSE(read->features().contains(255));
        const auto again = expectRoundTrip(form, *read);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->features().size(), GuiFeatures::maxFeatures);
    }
    // Features already held still take their stored state when the record
    // is full.
    const auto full = readOldObject<GuiFeatures>(Form::Binary, 780, [](OutStream &out) {
        // The 205th pair names feature 3 and follows the dropped pair for 255. Reading it
        // correctly also requires that both bytes of the dropped pair were consumed.
        out.writeUInt8(205);
        for (int feature = 52; feature < 256; ++feature)
            out.writeUInt8(quint8(feature)).writeUInt8(2);
        out.writeUInt8(3).writeUInt8(0);
    });
    ASSERT_TRUE(full);
    EXPECT_EQ(full->getState(3), 0);
}

} // namespace
