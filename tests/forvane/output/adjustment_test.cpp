/*
 * Checks that adjustments survive being written and read, and that bodies laid out as older
 * versions wrote them load with the expected repairs. The old bodies are built by hand in
 * oldAdjustment, where version tests decide which fields go on the stream, and OldAdjustmentCase
 * pairs each input with the values expected after loading. A mask from before version 174 is not
 * kept in the object; the load marks the adjustment's id in a shared LegacyStreamedData instead,
 * so a test that looks for marks must pass that store in before reading.
 */
#include "../project/record_test_support.h"

#include "forvane/output/adjustment.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/database_file.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

class AdjustmentRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(AdjustmentRoundTrip, DefaultAndFullAdjustment)
{
    const Adjustment defaults;
    EXPECT_EQ(defaults.getSize(), QSize(-1, -1));
    EXPECT_EQ(defaults.getReferenceId(), Archive::noObjectId);
    EXPECT_EQ(defaults.getFactors(), (std::array<float, 4>{1, 1, 1, 1}));
    expectRoundTrip(GetParam(), defaults);

    Adjustment adjustment;
    adjustment.setNumber(4);
    // setName turns a line break into a space. A break stored in a file from version 300 on is
    // kept instead; see OlderLayouts.
    adjustment.setName(QStringLiteral("Left\nedge"));
    EXPECT_EQ(adjustment.getName(), "Left edge");
    adjustment.setReferenceId(9);
    adjustment.setOffset(QPointF(3.25, -1));
    adjustment.setSize(QSize(5, 3));
    adjustment.setRotation(-45);
    adjustment.setPosition(QPointF(12, 13));
    adjustment.mask().setParameterMask(QSize(5, 3), 100, 200);
    // One bitmap byte is changed by hand so that the round trip has to carry the bitmap itself,
    // not just the parameters it was filled from.
    adjustment.mask().bitmap.bits()[1] = 0x11;
    adjustment.setFactors({0.5f, 2.0f, -1.0f, 0.125f});
    adjustment.setOption(true);
    expectRoundTrip(GetParam(), adjustment);

    const auto copy = adjustment.clone();
    const auto *typed = dynamic_cast<const Adjustment *>(copy.get());
    ASSERT_TRUE(typed);
    EXPECT_TRUE(*typed == adjustment);
    // A clone must own its mask bitmap, or an edit to the copy's mask would change the original.
    EXPECT_FALSE(typed->getMask().bitmap.sharesWith(adjustment.getMask().bitmap));
}

INSTANTIATE_TEST_SUITE_P(Forms, AdjustmentRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

// The version and the two mask words go onto the stream; the other fields are what the loaded
// object should show.
struct OldAdjustmentCase
{
    quint16 version;
    quint32 olderMaskA;
    quint32 olderMaskB;
    QPointF position;
    bool maskMarked;
    bool option;
};

QByteArray oldAdjustment(const OldAdjustmentCase &c)
{
    return oldObjectBody(Form::Binary, TypeCode::Adjustment, c.version, [&](OutStream &out) {
        if (c.version >= 300)
            out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(8).writeString("Old\nname"); });
        else
            out.writeUInt32(8).writeString(QStringLiteral("Old\nname"));
        out.writeUInt32(21).writePointF({1, 2});
        out.writeSize({10, 4}).writeInt32(30).writePointF({0, 0});
        // Before 174 the mask was two plain words. From 174 it is a framed record whose flag,
        // written true here, is expected back.
        if (c.version >= 174)
            out.writeFramed(TypeCode::OutputMask, [&] { out.writeUInt8(0).writeBool(true); });
        else
            out.writeUInt32(c.olderMaskA).writeUInt32(c.olderMaskB);
        for (float factor : {0.5f, 0.25f, 2.0f, 4.0f})
            out.writeFloat(factor);
        if (c.version >= 300)
            out.writeBool(true);
    });
}

TEST(AdjustmentTest, OlderLayouts)
{
    // Positions from before 175 are moved by half of the size less one: (10, 4) gives -(10 - 1) /
    // 2 = -4.5 and -(4 - 1) / 2 = -1.5. A mark is expected as soon as either older mask word is
    // not zero.
    const OldAdjustmentCase cases[] = {
        {100, 0, 0, {-4.5, -1.5}, false, false}, {173, 0, 1, {-4.5, -1.5}, true, false},
        {173, 5, 0, {-4.5, -1.5}, true, false},  {174, 0, 0, {-4.5, -1.5}, false, false},
        {175, 0, 0, {0, 0}, false, false},       {299, 0, 0, {0, 0}, false, false},
        {300, 0, 0, {0, 0}, false, true},
    };
    for (const OldAdjustmentCase &c : cases) {
        SCOPED_TRACE(c.version);
        LoadContext context{6, 43, std::make_shared<LegacyStreamedData>()};
        const auto adjustment = readObjectBody<Adjustment>(Form::Binary, oldAdjustment(c), c.version, context.values());
        ASSERT_TRUE(adjustment);
        EXPECT_EQ(adjustment->getNumber(), 8);
        EXPECT_EQ(adjustment->getName(), c.version >= 300 ? QStringLiteral("Old\nname") : QStringLiteral("Old name"));
        EXPECT_EQ(adjustment->getReferenceId(), 21u);
        EXPECT_EQ(adjustment->getOffset(), QPointF(1, 2));
        EXPECT_EQ(adjustment->getRotation(), 30);
        EXPECT_EQ(adjustment->getPosition(), c.position);
        EXPECT_EQ(adjustment->getMask().flag, c.version >= 174);
        EXPECT_EQ(adjustment->getFactors(), (std::array<float, 4>{0.5f, 0.25f, 2.0f, 4.0f}));
        EXPECT_EQ(adjustment->getOption(), c.option);
        EXPECT_EQ(BitVector::test(context.legacy->adjustmentsWithOldMasks, 6), c.maskMarked);
    }
}

// With no context there is nowhere to put the mark. The load must still succeed and leave the
// adjustment without a mask.
TEST(AdjustmentTest, OlderMaskWithoutLoadStoreIsDropped)
{
    const auto adjustment = readObjectBody<Adjustment>(Form::Binary, oldAdjustment({150, 3, 3, {}, true, false}), 150);
    ASSERT_TRUE(adjustment);
    EXPECT_EQ(adjustment->getMask().kind, OutputMask::NoMask);
}

} // namespace

namespace {

TEST(AdjustmentTest, AnOldSlotPastTheCapacityMarksNoMask)
{
    // An adjustment with the older mask under an id the array cannot hold,
    // then one it can: only the kept one is marked for the repairs.
    static const Archive::ArraySchema schema[] = {
        {Adjustment::arrayId, 0, "adjustment", 100},
        {Archive::kSchemaEnd, 0, QString(), 0},
    };
    const OrvelloTest::ScopedDatabase database(OrvelloTest::projectDatabaseFormat("adjustments", 173), schema);
    const OldAdjustmentCase old{173, 5, 0, {-4.5, -1.5}, true, false};
    OrvelloTest::RawBody opening;
    opening.tag(TypeCode::ArchiveArray).put(quint32(2));
    QByteArray body = opening.bytes();
    for (const quint32 id : {0xFFFFFFFEu, 6u})
        body += OrvelloTest::RawBody().tag(TypeCode::ObjectBase).put(id).put(quint32(1)).put(quint32(2)).bytes() +
                oldAdjustment(old);

    const auto legacy = std::make_shared<LegacyStreamedData>();
    auto in = OrvelloTest::openStreamBody(Form::Binary, body, 173);
    in->setContextValue(2, QVariant::fromValue(legacy));
    Archive::DatabaseFiles::readElements(database->array(Adjustment::arrayId), *in, currentVersion,
                                         Archive::DatabaseFiles::PastCapacity::Skip);
    // The skipped element is still read to its end; otherwise the next one would start in the
    // wrong place.
    EXPECT_EQ(in->bytesRemaining().value_or(-1), 0);
    // Seven bits just reach id 6. A mark for 0xFFFFFFFE would have needed a far longer vector.
    EXPECT_EQ(legacy->adjustmentsWithOldMasks.size(), 7u);
    EXPECT_TRUE(BitVector::test(legacy->adjustmentsWithOldMasks, 6));
    EXPECT_TRUE(Archive::getConstObject<Adjustment>(6, database.id()));
}

} // namespace
