/*
 * Checks the stored form of FixtureSampler and FixtureToolTipOptionsState. Both go through a round
 * trip in the binary and the text form, and hand-written bodies then supply values that the
 * setters or sets would not hold, to show how reading normalises them.
 */
#include "../project/record_test_support.h"

#include "forvane/output/sampler_state.h"
#include "record_kit/record_stream.h"
#include "talvik_core/archive/type_registry.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

class SamplerStateRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(SamplerStateRoundTrip, SamplerAndToolTipOptions)
{
    expectRoundTrip(GetParam(), FixtureSampler());
    FixtureSampler sampler;
    sampler.setSize(FixtureSampler::Size(3, 65535));
    sampler.placement = FixtureSamplerGeometry{{}, QPointF(1.5, -2), QSizeF(10, 0.25), 7.125};
    expectRoundTrip(GetParam(), sampler);

    expectRoundTrip(GetParam(), FixtureToolTipOptionsState());
    FixtureToolTipOptionsState options;
    options.enabled = true;
    // The texts differ in case, and one is empty; all three must stay separate entries.
    options.textOptions = {QStringLiteral("Name"), QStringLiteral("name"), QString()};
    options.codeOptions = {0, 9, 255};
    expectRoundTrip(GetParam(), options);
}

INSTANTIATE_TEST_SUITE_P(Forms, SamplerStateRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(FixtureSamplerTest, SizeWithAZeroIsNoSize)
{
    const auto sampler = OrvelloTest::readOldObject<FixtureSampler>(Form::Binary, currentVersion, [](OutStream &out) {
        // One zero is enough to make the whole size absent, even though the other value is 5.
        out.writeUInt16(0).writeUInt16(5);
        out.writeFramed(TypeCode::Optional, [&] { out.writeBool(false); });
    });
    ASSERT_TRUE(sampler);
    EXPECT_FALSE(sampler->getSize());
    EXPECT_FALSE(sampler->placement);

    // Written back as 0 and 0, and an absent placement as the bool alone.
    const QByteArray expected =
        oldObjectBody(Form::Binary, TypeCode::FixtureSampler, currentVersion, [](OutStream &out) {
            out.writeUInt16(0).writeUInt16(0);
            out.writeFramed(TypeCode::Optional, [&] { out.writeBool(false); });
        });
    // The 5 is not kept: a body read with 0 and 5 is written with 0 and 0, so reading and writing
    // such a file changes its bytes.
    EXPECT_EQ(writeObjectBody(Form::Binary, *sampler), expected);

    FixtureSampler set;
    // The setter follows the same rule as the reader, so 4 by 0 leaves no size.
    set.setSize(FixtureSampler::Size(4, 0));
    EXPECT_FALSE(set.getSize());
    // Width and height of -1 are Qt's invalid size, the value of a default QSizeF.
    EXPECT_EQ(FixtureSamplerGeometry().extent, QSizeF(-1, -1));
}

TEST(FixtureToolTipOptionsStateTest, RepeatedOptionsAreKeptOnce)
{
    const auto options =
        OrvelloTest::readOldObject<FixtureToolTipOptionsState>(Form::Binary, currentVersion, [](OutStream &out) {
            out.writeBool(true);
            out.writeFramed(TypeCode::Set,
                            [&] { out.writeUInt32(3).writeString("b").writeString("a").writeString("b"); });
            // The stored count includes repeats: 4, 4, 1 is announced as three entries and ends up
            // as the set {1, 4}.
            out.writeFramed(TypeCode::Set, [&] { out.writeUInt32(3).writeUInt8(4).writeUInt8(4).writeUInt8(1); });
        });
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->enabled);
    EXPECT_EQ(options->textOptions, (std::set<QString>{"a", "b"}));
    EXPECT_EQ(options->codeOptions, (std::set<quint8>{1, 4}));
}

} // namespace
