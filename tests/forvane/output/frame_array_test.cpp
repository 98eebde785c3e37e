/*
 * Exercises FrameArray, which holds 41 identities at indexes -1 to 39 plus a source array and a
 * source object. The round trip checks today's stored form in binary and text, while oldFrameArray
 * builds bodies in earlier layouts that readObjectBody parses. Builder and reader must be given
 * the same version, because the version alone decides which fields are present.
 */
#include "../project/record_test_support.h"

#include "forvane/output/frame_array.h"
#include "talvik_core/archive/type_registry.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using namespace RecordTest;

class FrameArrayRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(FrameArrayRoundTrip, AllIdentitiesAndTheSource)
{
    FrameArray frames(FrameArray::recordingArray, 12);
    // Steps of 3 reach 0, 3, ... 39, so the stored list mixes set and null identities and its last
    // slot is filled.
    for (int index = 0; index <= FrameArray::lastIdentity; index += 3)
        frames.renewIdentity(index);
    const auto copy = expectRoundTrip(GetParam(), frames);
    ASSERT_TRUE(copy);
    for (int index = FrameArray::firstIdentity; index <= FrameArray::lastIdentity; ++index)
        EXPECT_EQ(copy->identity(index), frames.identity(index)) << index;
    EXPECT_EQ(copy->getSourceArray(), FrameArray::recordingArray);
    EXPECT_EQ(copy->getSourceObject(), 12);
    expectRoundTrip(GetParam(), FrameArray());
}

INSTANTIATE_TEST_SUITE_P(Forms, FrameArrayRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

TEST(FrameArrayTest, IdentitiesChangeOneAtATime)
{
    FrameArray frames;
    EXPECT_FALSE(frames.identity(-1).isNull());
    EXPECT_TRUE(frames.identity(0).isNull());
    EXPECT_EQ(frames.getSourceArray(), -1);
    EXPECT_EQ(frames.getSourceObject(), -1);
    frames.renewIdentity(39);
    const QUuid last = frames.identity(39);
    const QUuid current = frames.identity(-1);
    // Renewing one slot must replace its value without disturbing slot 39, which was filled just
    // before.
    frames.renewIdentity(-1);
    EXPECT_NE(frames.identity(-1), current);
    EXPECT_EQ(frames.identity(39), last);
    frames.clearIdentity(39);
    EXPECT_TRUE(frames.identity(39).isNull());

    const auto clone = frames.clone();
    const auto *copy = dynamic_cast<const FrameArray *>(clone.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->identity(-1), frames.identity(-1)) << "a copy keeps its identities";
}

const QUuid storedIdentity("{4c1e0d7a-8a1e-4d5e-9b2a-0123456789ab}");

// Below 150 the body holds either a map or a single identity with a source object. From 150 on it
// holds a counted array of identities, and only there does storedCount matter.
QByteArray oldFrameArray(quint16 version, quint32 storedCount = 2)
{
    return oldObjectBody(Form::Binary, TypeCode::FrameArray, version, [&](OutStream &out) {
        if (version < 150) {
            // The reader has to consume this number and drop it: version 112 expects source array
            // 8, not 77.
            if (version >= 33)
                out.writeUInt32(77);
            // The map form covers versions up to 111 and again 120 to 124. Version 122, for
            // example, writes 77 and the map, then returns, so no identity or source reaches the
            // reader.
            if (version < 33 || version < 112 || (version >= 120 && version <= 124)) {
                out.writeFramed(TypeCode::Map, [&] {
                    out.writeUInt32(2).writeUInt32(1).writeUInt32(2).writeUInt32(3).writeUInt32(4);
                });
                return;
            }
            out.writeUuid(storedIdentity).writeUInt32(31);
            return;
        }
        out.writeFramed(TypeCode::Array, [&] {
            out.writeUInt32(storedCount);
            // Entry i carries i in its first field, so a test can tell which position landed at
            // which index.
            for (quint32 i = 0; i < storedCount; ++i)
                out.writeUuid(i == 0 ? storedIdentity : QUuid(quint32(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        });
        if (version >= 524)
            out.writeUInt32(55);
        out.writeUInt32(31);
    });
}

TEST(FrameArrayTest, OlderLayouts)
{
    struct Case
    {
        quint16 version;
        bool storedIdentity;
        qint32 sourceArray;
        qint32 sourceObject;
    };
    // The versions sit on both sides of each layout change: 32/33, 111/112, 119/120, 124/125,
    // 149/150 and 523/524. A source array of 8 is what the reader supplies where the body has an
    // identity but no source array.
    const Case cases[] = {
        {32, false, -1, -1}, {33, false, -1, -1},  {111, false, -1, -1}, {112, true, 8, 31},   {118, true, 8, 31},
        {119, true, 8, 31},  {120, false, -1, -1}, {122, false, -1, -1}, {124, false, -1, -1}, {125, true, 8, 31},
        {130, true, 8, 31},  {149, true, 8, 31},   {150, true, 8, 31},   {523, true, 8, 31},   {524, true, 55, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto frames = readObjectBody<FrameArray>(Form::Binary, oldFrameArray(c.version), c.version);
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->getSourceArray(), c.sourceArray);
        EXPECT_EQ(frames->getSourceObject(), c.sourceObject);
        if (c.storedIdentity)
            EXPECT_EQ(frames->identity(-1), storedIdentity);
        else
            EXPECT_FALSE(frames->identity(-1).isNull());
        // Index 0 is the second array entry, so it is filled only by layouts that store an array.
        EXPECT_EQ(frames->identity(0).isNull(), c.version < 150);
    }
}

TEST(FrameArrayTest, IdentityCountsAreFittedTo41)
{
    // Index -1 is entry 0, so index 39 is entry 40; entries 41 to 44 have no slot.
    auto frames = readObjectBody<FrameArray>(Form::Binary, oldFrameArray(780, 45), 780);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->identity(39), QUuid(40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(frames->getSourceArray(), 55) << "the identities past 41 are read and dropped";

    frames = readObjectBody<FrameArray>(Form::Binary, oldFrameArray(780, 1), 780);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->identity(-1), storedIdentity);
    EXPECT_TRUE(frames->identity(0).isNull());
}

} // namespace
