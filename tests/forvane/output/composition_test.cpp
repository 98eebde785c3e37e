/*
 * Checks how a composition holds content targets, how each target holds up to eight instances, and
 * how both load from older files. An instance is addressed by a one-byte key with the target index
 * in the high four bits and the instance index in the low four, so 0x53 is instance 3 of target 5.
 * The first tests cover round trips, cloning, key allocation and walking; the later ones build old
 * bodies from oldComposition and writeOldTarget, which nest the same way as the objects do:
 * composition, map of targets, target, map of instances.
 */
#include "../project/record_test_support.h"

#include "forvane/output/composition.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

// Builds a composition with three different targets: target 0 made through
// addContentTargetInstance with two instances, target 5 with a parameter mask and a single
// instance at index 6, and target 7 with an image mask and no instances. The gaps in the indices
// show whether indices are stored or merely counted up on reading.
Composition fullComposition()
{
    Composition composition;
    composition.setNumber(12);
    composition.setName(QStringLiteral("Main wall"));
    composition.setReferenceId(33);
    composition.addContentTargetInstance(0, QSize(1920, 1080), QPointF(10, 20));
    composition.addContentTargetInstance(0, QSize(1920, 1080), QPointF(-5.5, 0.25));

    ContentTarget target;
    target.setSize(QSize(3, 2));
    target.setRotation(90);
    target.setPosition(QPointF(100.5, -40));
    target.flagA = true;
    target.flagB = true;
    target.number = 0xDEADBEEFu;
    target.level = 7;
    target.mask().setParameterMask(QSize(3, 2), 11, 22);
    target.mask().flag = true;
    target.addInstance(6, {QPointF(1, 2), 200});
    composition.addContentTarget(5, target);

    ContentTarget imageTarget;
    imageTarget.setSize(QSize(5, 1));
    imageTarget.mask().setImageMask(QSize(5, 1));
    imageTarget.mask().imagePath = QStringLiteral("/masks/round.png");
    // The key is new on each call, so two results of this function don't compare equal. Compare a
    // composition with its own copy instead.
    imageTarget.mask().resourceKey = QUuid::createUuid();
    imageTarget.mask().bitmap.bits()[2] = 0x40;
    composition.addContentTarget(7, imageTarget);
    return composition;
}

class CompositionRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(CompositionRoundTrip, DefaultAndFullComposition)
{
    expectRoundTrip(GetParam(), Composition());
    expectRoundTrip(GetParam(), fullComposition());
}

INSTANTIATE_TEST_SUITE_P(Forms, CompositionRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(CompositionTest, CloneCopiesTargetsInstancesAndMasks)
{
    Composition composition = fullComposition();
    composition.setObjectId(4);
    const auto copy = composition.clone();
    auto *typed = dynamic_cast<Composition *>(copy.get());
    ASSERT_TRUE(typed);
    // A clone starts without an object id although the source has 4. The equality check after this
    // still holds, so operator== does not look at the object id.
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(*typed == composition);
    // The copy's mask is its own.
    typed->findContentTarget(5)->mask().bitmap.bits()[0] = 0;
    // setParameterMask left this byte at 0xFF. It must still be so after the copy's byte was
    // cleared.
    EXPECT_EQ(composition.findContentTarget(5)->getMask().bitmap.constBits()[0], 0xFF);
}

// The first instance of a missing target creates that target with the given size. Later calls find
// the target and take its lowest free instance index, so target 2 hands out 0x20, 0x21 and so on
// up to 0x27.
TEST(CompositionTest, InstancesAreAllocatedPerTargetAndNamedByKey)
{
    Composition composition;
    EXPECT_EQ(composition.addContentTargetInstance(2, QSize(1920, 1080), QPointF(10, 20)), 0x20);
    const ContentTarget *target = composition.findContentTarget(2);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->getSize(), QSize(1920, 1080));
    EXPECT_EQ(composition.findContentTargetInstance(0x20)->position, QPointF(10, 20));

    // An existing target keeps its size.
    EXPECT_EQ(composition.addContentTargetInstance(2, QSize(10, 10), QPointF()), 0x21);
    EXPECT_EQ(composition.findContentTarget(2)->getSize(), QSize(1920, 1080));
    for (quint8 expected = 0x22; expected <= 0x27; ++expected)
        EXPECT_EQ(composition.addContentTargetInstance(2, QSize(), QPointF()), expected);
    // Eight instances fill a target. The ninth call reports noInstanceKey and leaves the count at
    // 8.
    EXPECT_EQ(composition.addContentTargetInstance(2, QSize(), QPointF()), Composition::noInstanceKey);
    EXPECT_EQ(composition.instanceCount(), 8);

    // A freed index is the next one given.
    composition.removeContentTargetInstance(0x23);
    EXPECT_EQ(composition.addContentTargetInstance(2, QSize(), QPointF()), 0x23);

    // Targets whose index no key can carry get no instances.
    EXPECT_EQ(composition.addContentTargetInstance(16, QSize(1, 1), QPointF()), Composition::noInstanceKey);
    EXPECT_FALSE(composition.hasContentTarget(16));
}

TEST(CompositionTest, RemovingTheLastInstanceRemovesTheTarget)
{
    Composition composition;
    composition.addContentTargetInstance(2, QSize(4, 4), QPointF());
    composition.addContentTargetInstance(2, QSize(4, 4), QPointF());
    composition.removeContentTargetInstance(0x20);
    EXPECT_TRUE(composition.hasContentTarget(2));
    composition.removeContentTargetInstance(0x21);
    EXPECT_FALSE(composition.hasContentTarget(2));
    EXPECT_EQ(composition.instanceCount(), 0);
    // Removing a key whose target has already gone must do nothing.
    composition.removeContentTargetInstance(0x21);
}

// Walking goes by target index and then by instance index, whatever the order of insertion. Target
// 4 is added last and has no instances, so the step from 0x21 passes over it to 0x53.
TEST(CompositionTest, KeysWalkTargetsThenInstances)
{
    Composition composition;
    EXPECT_EQ(composition.firstInstanceKey(), Composition::noInstanceKey);
    EXPECT_EQ(composition.lastInstanceKey(), Composition::noInstanceKey);

    composition.addContentTargetInstance(2, QSize(), QPointF());
    composition.addContentTargetInstance(2, QSize(), QPointF());
    ContentTarget five;
    five.addInstance(3, {});
    composition.addContentTarget(5, five);
    composition.addContentTarget(4, ContentTarget());

    EXPECT_EQ(composition.firstInstanceKey(), 0x20);
    EXPECT_EQ(composition.lastInstanceKey(), 0x53);
    EXPECT_EQ(composition.nextInstanceKey(0x20), 0x21);
    EXPECT_EQ(composition.nextInstanceKey(0x21), 0x53);
    EXPECT_EQ(composition.nextInstanceKey(0x53), Composition::noInstanceKey);
    EXPECT_EQ(composition.previousInstanceKey(0x53), 0x21);
    EXPECT_EQ(composition.previousInstanceKey(0x20), Composition::noInstanceKey);
    // A walk has to start from a key whose target exists. Target 3 is missing, so the result is
    // noInstanceKey even though 0x53 lies further on; 0x60 shows the same for walking back.
    EXPECT_EQ(composition.nextInstanceKey(0x30), Composition::noInstanceKey);
    EXPECT_EQ(composition.previousInstanceKey(0x60), Composition::noInstanceKey);
    EXPECT_EQ(composition.nextInstanceKey(Composition::noInstanceKey), Composition::noInstanceKey);
}

TEST(ContentTargetTest, InstanceIndicesOrderAndLimits)
{
    ContentTarget target;
    EXPECT_EQ(target.firstInstanceIndex(), -1);
    EXPECT_EQ(target.lastInstanceIndex(), -1);
    EXPECT_TRUE(target.addInstance(4, {}));
    // Adding at a taken index is refused and keeps the first instance, which the position check on
    // index 4 confirms below.
    EXPECT_FALSE(target.addInstance(4, {QPointF(1, 1), 1}));
    EXPECT_TRUE(target.addInstance(1, {}));
    // Indices 1 and 4 are taken, so the lowest free one is 0.
    EXPECT_EQ(target.allocateInstance(), 0);
    EXPECT_EQ(target.firstInstanceIndex(), 0);
    EXPECT_EQ(target.lastInstanceIndex(), 4);
    EXPECT_EQ(target.nextInstanceIndex(1), 4);
    EXPECT_EQ(target.nextInstanceIndex(4), -1);
    EXPECT_EQ(target.previousInstanceIndex(4), 1);
    EXPECT_EQ(target.previousInstanceIndex(0), -1);
    EXPECT_EQ(target.findInstance(4)->position, QPointF());
    target.removeInstance(4);
    EXPECT_FALSE(target.hasInstance(4));
    EXPECT_EQ(target.findInstance(4), nullptr);
}

// ---- older layouts ----

struct TargetFields
{
    QSize size{100, 50};
    qint32 rotation = 1;
    QPointF position;
};

// The content target as a file of the version wrote it, with one instance.
void writeOldTarget(OutStream &out, quint16 version, const TargetFields &fields)
{
    out.writeFramed(TypeCode::ContentTarget, [&] {
        out.writeSize(fields.size).writeInt32(fields.rotation).writePointF(fields.position);
        // The fields were added step by step: two flags in 120, the mask in 174, a number in 176
        // and a level in 300. Their order on the stream differs from that order, as the mask comes
        // after the newer number and level.
        if (version >= 120) {
            out.writeBool(true).writeBool(true);
            if (version >= 176)
                out.writeUInt32(77);
            if (version >= 300)
                out.writeUInt8(9);
            if (version >= 174) {
                out.writeFramed(TypeCode::OutputMask, [&] { out.writeUInt8(0).writeBool(true); });
            }
        }
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(1).writeUInt8(3);
            out.writeFramed(TypeCode::ContentTargetInstance, [&] { out.writePointF({7, 8}).writeUInt8(5); });
        });
    });
}

QByteArray oldComposition(quint16 version, const TargetFields &fields)
{
    return oldObjectBody(Form::Binary, TypeCode::Composition, version, [&](OutStream &out) {
        // From 300 the number comes first, inside a frame. Before that the name came first,
        // unframed.
        if (version >= 300)
            out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(6).writeString("Wall"); });
        else
            out.writeString(QStringLiteral("Wall")).writeUInt32(6);
        out.writeUInt32(12);
        // This leaves just the body writer, so a version 61 body ends after the reference id and
        // loads with no targets.
        if (version < 62)
            return;
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(1).writeUInt8(2);
            writeOldTarget(out, version, fields);
        });
    });
}

struct TargetCase
{
    quint16 version;
    qint32 rotation;
    QPointF position;
    bool flags;
    quint32 number;
    quint8 level;
};

TEST(CompositionTest, OlderLayouts)
{
    // Before 150 the stored rotation 1 counts whole turns and becomes 360; from 150 it is taken as
    // it is. Before 175 the position is moved by half of the size less one, so (100, 50) gives
    // (-49.5, -24.5). Where the level is not stored it is 1.
    const TargetCase cases[] = {
        {62, 360, {-49.5, -24.5}, false, 0, 1}, {119, 360, {-49.5, -24.5}, false, 0, 1},
        {120, 360, {-49.5, -24.5}, true, 0, 1}, {149, 360, {-49.5, -24.5}, true, 0, 1},
        {150, 1, {-49.5, -24.5}, true, 0, 1},   {174, 1, {-49.5, -24.5}, true, 0, 1},
        {175, 1, {0, 0}, true, 0, 1},           {176, 1, {0, 0}, true, 77, 1},
        {299, 1, {0, 0}, true, 77, 1},          {300, 1, {0, 0}, true, 77, 9},
    };
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.version);
        const auto composition = readObjectBody<Composition>(Form::Binary, oldComposition(c.version, {}), c.version);
        ASSERT_TRUE(composition);
        EXPECT_EQ(composition->getNumber(), 6);
        EXPECT_EQ(composition->getName(), "Wall");
        EXPECT_EQ(composition->getReferenceId(), 12u);
        const ContentTarget *target = composition->findContentTarget(2);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->getRotation(), c.rotation);
        EXPECT_EQ(target->getPosition(), c.position);
        EXPECT_EQ(target->flagA, c.flags);
        EXPECT_EQ(target->number, c.number);
        EXPECT_EQ(target->level, c.level);
        EXPECT_EQ(target->getMask().flag, c.version >= 174);
        ASSERT_TRUE(target->findInstance(3));
        EXPECT_EQ(target->findInstance(3)->position, QPointF(7, 8));
        EXPECT_EQ(target->findInstance(3)->value, 5);
    }

    const auto old = readObjectBody<Composition>(Form::Binary, oldComposition(61, {}), 61);
    EXPECT_TRUE(old->getContentTargets().empty());
}

// The map announces two entries but both have index 4, and within each target both instances have
// index 0. Later entries overwrite earlier ones, so one target with rotation 20 and one instance
// with value 2 remain.
TEST(CompositionTest, RepeatedIndicesReadIntoTheSameEntry)
{
    const QByteArray body = oldObjectBody(Form::Binary, TypeCode::Composition, currentVersion, [](OutStream &out) {
        out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(1).writeString(QString()); });
        out.writeUInt32(0xFFFFFFFFu);
        out.writeFramed(TypeCode::Map, [&] {
            out.writeUInt32(2);
            for (qint32 rotation : {10, 20}) {
                out.writeUInt8(4);
                out.writeFramed(TypeCode::ContentTarget, [&] {
                    out.writeSize({4, 4}).writeInt32(rotation).writePointF({}).writeBool(false).writeBool(false);
                    out.writeUInt32(0).writeUInt8(1);
                    out.writeFramed(TypeCode::OutputMask, [&] { out.writeUInt8(0).writeBool(false); });
                    out.writeFramed(TypeCode::Map, [&] {
                        out.writeUInt32(2);
                        for (quint8 value : {1, 2}) {
                            out.writeUInt8(0);
                            out.writeFramed(TypeCode::ContentTargetInstance,
                                            [&] { out.writePointF({}).writeUInt8(value); });
                        }
                    });
                });
            }
        });
    });
    const auto composition = readObjectBody<Composition>(Form::Binary, body);
    ASSERT_EQ(composition->getContentTargets().size(), 1u);
    const ContentTarget *target = composition->findContentTarget(4);
    EXPECT_EQ(target->getRotation(), 20);
    ASSERT_EQ(target->instances.size(), 1u);
    EXPECT_EQ(target->findInstance(0)->value, 2);
}

} // namespace
