/*
 * Checks the map from template UUID to index: its round trip in both stream forms, the next free
 * index, and the stored bytes. The next index follows from the highest stored one, so the last
 * test uses it again after reading a body with a repeated key.
 */
#include "forvane/programming/preset_template_state.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

const QUuid first("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}");
const QUuid second("{00000000-0000-0000-0000-0000000000aa}");

class PresetTemplateStateRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

TEST_P(PresetTemplateStateRoundTrip, KeepsEveryNumber)
{
    OrvelloTest::expectRoundTrip(GetParam(), PresetTemplateState());
    PresetTemplateState state;
    state.setIndex(first, 3);
    state.setIndex(second, 65535);
    // The null UUID is kept as a key like the others, and index 0 is kept as an entry, which gives
    // three in all.
    state.setIndex(QUuid(), 0);
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), state);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->indices().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Forms, PresetTemplateStateRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(PresetTemplateStateTest, NextIndex)
{
    PresetTemplateState state;
    EXPECT_EQ(state.nextIndex(), 0);
    state.setIndex(first, 7);
    state.setIndex(second, 3);
    // One above the highest index, not the number of entries and not the gap after 3: 7 and 3 give
    // 8.
    EXPECT_EQ(state.nextIndex(), 8);
    state.setIndex(QUuid::createUuid(), 65535);
    // The result is wider than the stored 16 bits, so 65535 gives 65536 and does not wrap to 0.
    EXPECT_EQ(state.nextIndex(), 65536);
}

TEST(PresetTemplateStateTest, StoredFormAndRepeatedUuid)
{
    const QByteArray body = RawBody()
                                .tag(TypeCode::PresetTemplateState)
                                .tag(TypeCode::Map)
                                .put(quint32(3))
                                .put(first)
                                .put(quint16(1))
                                .put(second)
                                .put(quint16(2))
                                .put(first)
                                .put(quint16(9))
                                .bytes();
    const auto read = OrvelloTest::readObjectBody<PresetTemplateState>(StreamForm::Binary, body);
    ASSERT_TRUE(read);
    // The later entry wins: 9 replaces 1 for the repeated UUID, so three stored pairs leave two
    // entries.
    EXPECT_EQ(read->indices(), (PresetTemplateState::IndexMap{{first, 9}, {second, 2}}));
    EXPECT_EQ(read->nextIndex(), 10);
}

} // namespace
