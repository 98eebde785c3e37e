/*
 * Covers the values that old streams held and the store that keeps them for later use. The first
 * tests feed hand-made binary bodies to the value readers at chosen versions, since the version
 * decides which fields are present and how they are scaled. The rest exercise the store itself:
 * how a reader reaches it through the stream's context, how far its bit sets grow, and what
 * happens when a key is set twice.
 */
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <set>

using namespace OrvelloTest;

namespace {

std::unique_ptr<InStream> openAt(const QByteArray &body, quint16 version)
{
    return openStreamBody(StreamForm::Binary, body, version);
}

// The part of the value that has the same layout at each version tested. Rotation is a parameter
// because its unit depends on the version, while the other numbers are fixed and all different
// within their kind, so swapped fields would be noticed.
RawBody value258Tail(qint32 rotation)
{
    RawBody body;
    body.put(1.5)
        .put(2.5)
        .put(qint32(30))
        .put(qint32(40))
        .put(rotation)
        .put(3.0)
        .put(4.0)
        .put(quint32(1))
        .put(quint32(2));
    // The element type matters: put takes the width from its argument, and these four are stored
    // as floats, unlike the doubles above.
    for (float factor : {0.5f, 1.0f, 1.5f, 2.0f})
        body.put(factor);
    return body;
}

// The text comes first when it is present, so a reader that wrongly expects or skips it misreads
// the whole tail.
QByteArray value258Body(qint32 rotation, bool withText)
{
    RawBody body;
    if (withText)
        body.put(QStringLiteral("cam"));
    const QByteArray tail = value258Tail(rotation).bytes();
    return body.bytes() + tail;
}

// Two limits are tested from both sides. The text exists from version 77 on. Below 150 the
// rotation is stored in whole turns and multiplied by 360, so 2 becomes 720 and -1 becomes -360,
// while from 150 on 45 is taken as it stands.
TEST(LegacyValues, ControllerValueGatesItsTextAndRotation)
{
    const struct
    {
        quint16 version;
        bool storedText;
        qint32 stored;
        qint32 rotation;
    } cases[] = {
        {76, false, 2, 720},   {77, true, 2, 720},  {100, true, 2, 720},
        {149, true, -1, -360}, {150, true, 45, 45}, {780, true, 45, 45},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        LegacyStreamedData::Value258 value;
        auto in = openAt(value258Body(c.stored, c.storedText), c.version);
        readLegacyValue258(value, *in);
        // Without a stored text the field keeps its empty default.
        EXPECT_EQ(value.text, c.storedText ? "cam" : "");
        EXPECT_EQ(value.rotation, c.rotation);
        // These fields lie around the rotation and behind the optional text, so they also prove
        // that the reader stayed in step.
        EXPECT_EQ(value.offset, QPointF(1.5, 2.5));
        EXPECT_EQ(value.size, QSize(30, 40));
        EXPECT_EQ(value.position, QPointF(3.0, 4.0));
        EXPECT_EQ(value.maskA, 1u);
        EXPECT_EQ(value.maskB, 2u);
        EXPECT_EQ(value.factors, (std::array<float, 4>{0.5f, 1.0f, 1.5f, 2.0f}));
    }
}

TEST(LegacyValues, OtherFormsReadTheirFieldsInOrder)
{
    LegacyStreamedData::Value129 v129;
    // The stream is a temporary that lives until the end of this statement, which is long enough
    // because the reader copies the numbers into the value.
    readLegacyValue129(
        v129, *openAt(RawBody().put(quint32(1)).put(quint32(0xFFFFFFFF)).put(quint16(3)).put(quint16(4)).bytes(), 100));
    EXPECT_EQ(v129.universeId, 1u);
    // The largest 32-bit number must arrive as 4294967295, without sign extension.
    EXPECT_EQ(v129.patchPoint, 0xFFFFFFFFull);
    EXPECT_EQ(v129.startChannel, 3);
    EXPECT_EQ(v129.channelCount, 4);

    LegacyStreamedData::Value400 v400;
    readLegacyValue400(v400, *openAt(RawBody().put(quint32(8)).put(quint32(9)).bytes(), 100));
    EXPECT_EQ(v400, (LegacyStreamedData::Value400{8, 9}));

    LegacyStreamedData::Value456 v456;
    readLegacyValue456(v456, *openAt(RawBody().put(QByteArray("abc")).put(quint8(7)).bytes(), 300));
    EXPECT_EQ(v456.data, "abc");
    EXPECT_EQ(v456.value, 7);

    LegacyStreamedData::Value504 v504;
    auto in = openAt(RawBody().tag(504).put(QStringLiteral("t")).put(quint8(2)).bytes(), 360);
    // The reader handles the contents alone, so readFramed has to consume the tag 504 first. The
    // other three values above are read without a tag.
    in->readFramed(504, [&] { readLegacyValue504(v504, *in); });
    EXPECT_EQ(v504.text, "t");
    EXPECT_EQ(v504.value, 2);
}

// The start channel is compared before the patch point, although it comes after it in the value.
// So {1, 9, 2, 0} sorts before {1, 0, 3, 0}: start 2 is less than 3 and the patch points 9 and 0
// are not consulted. The two entries that differ in count alone both stay in the set.
TEST(LegacyValues, PixelMappingsOrderByUniverseStartPatchPointAndCount)
{
    using V = LegacyStreamedData::Value129;
    const std::set<V> ordered = {
        V{2, 0, 0, 0}, V{1, 9, 2, 0}, V{1, 1, 2, 5}, V{1, 1, 2, 4}, V{1, 0, 3, 0},
    };
    std::vector<V> inOrder(ordered.begin(), ordered.end());
    const std::vector<V> expected = {
        V{1, 1, 2, 4}, V{1, 1, 2, 5}, V{1, 9, 2, 0}, V{1, 0, 3, 0}, V{2, 0, 0, 0},
    };
    EXPECT_EQ(inOrder, expected);
}

TEST(LegacyStreamedData, ReachesReadersThroughContextValueTwo)
{
    // The lookup by name further down can succeed only for a type that has been registered.
    registerArchiveTypes();
    auto data = std::make_shared<LegacyStreamedData>();
    const QVariant handle = QVariant::fromValue(data);
    EXPECT_STREQ(handle.metaType().name(), "std::shared_ptr<LegacyStreamedData>");
    EXPECT_EQ(QMetaType::fromName("std::shared_ptr<LegacyStreamedData>"), handle.metaType());

    // An empty body is enough, as the test looks at the context and reads nothing from the stream.
    auto in = openAt(QByteArray(), 100);
    EXPECT_EQ(legacyStreamedData(*in), nullptr);
    EXPECT_EQ(contextObjectId(*in), Archive::noObjectId);
    bool handed = false;
    // With slot 2 unset the callback must not run, so callers need no check of their own.
    handToLegacyData(*in, [&](LegacyStreamedData &, quint32) { handed = true; });
    EXPECT_FALSE(handed);

    in->setContextValue(0, 17);
    in->setContextValue(1, 3u);
    in->setContextValue(2, handle);
    EXPECT_EQ(legacyStreamedData(*in), data.get());
    // The array id from slot 1 leads and the object id from slot 0 follows, giving {3, 17}.
    EXPECT_EQ(contextKey(*in), (LegacyStreamedData::Key{3, 17}));
    // The callback gets the object id from the context. Setting the same id twice leaves one entry
    // with the later value, 6.
    handToLegacyData(*in, [&](LegacyStreamedData &store, quint32 objectId) {
        store.setMediaClipValue(objectId, 5);
        store.setMediaClipValue(objectId, 6);
    });
    EXPECT_EQ(data->mediaClipValues, (std::map<quint32, quint32>{{17, 6}}));

    // Another type in the slot is not mistaken for the store.
    in->setContextValue(2, QVariant(42));
    EXPECT_EQ(legacyStreamedData(*in), nullptr);
}

TEST(LegacyStreamedData, BitSetsGrowToTheIdsMarked)
{
    LegacyStreamedData data;
    data.markAdjustmentWithOldMask(70);
    data.markDaliFixture(3);
    EXPECT_TRUE(BitVector::test(data.adjustmentsWithOldMasks, 70));
    EXPECT_FALSE(BitVector::test(data.adjustmentsWithOldMasks, 69));
    EXPECT_TRUE(BitVector::test(data.daliFixtureIds, 3));
    // The set is just long enough for its highest id: marking 3 gives 4 bits, 0 to 3.
    EXPECT_EQ(data.daliFixtureIds.size(), 4u);
}

TEST(LegacyStreamedData, MarksStopAtTheCapacityOfTheirArray)
{
    // Fixtures hold ids below 60000, adjustments below 100.
    LegacyStreamedData data;
    // The top value is the awkward one: 0xFFFFFFFF plus one wraps to 0 in 32 bits, so an id has to
    // be checked against the capacity before a size is worked out from it.
    for (const quint32 id : {60000u, 0xFFFFFFFEu, 0xFFFFFFFFu})
        data.markDaliFixture(id);
    for (const quint32 id : {100u, 0xFFFFFFFEu})
        data.markAdjustmentWithOldMask(id);
    // A refused id must not make the set grow either.
    EXPECT_EQ(data.daliFixtureIds.size(), 0u);
    EXPECT_EQ(data.adjustmentsWithOldMasks.size(), 0u);
    // The highest ids that are still accepted, one below each capacity. Marking 99 brings the set
    // to its full 100 bits.
    data.markDaliFixture(59999);
    data.markAdjustmentWithOldMask(99);
    EXPECT_TRUE(BitVector::test(data.daliFixtureIds, 59999));
    EXPECT_TRUE(BitVector::test(data.adjustmentsWithOldMasks, 99));
    EXPECT_EQ(data.adjustmentsWithOldMasks.size(), 100u);
}

// Images and old references sit in separate maps, so the same key {1, 2} can be used in both, and
// in each the second call overwrites the first.
TEST(LegacyStreamedData, LaterBackgroundUnderTheSameKeyReplacesTheEarlier)
{
    LegacyStreamedData data;
    LegacyStreamedData::BackgroundImage first;
    first.imagePath = "a";
    LegacyStreamedData::BackgroundImage second;
    second.imagePath = "b";
    data.setBackgroundImage({1, 2}, first);
    data.setBackgroundImage({1, 2}, second);
    data.setOldBackground({1, 2}, {4, 1});
    data.setOldBackground({1, 2}, {5, 2});
    EXPECT_EQ(data.backgroundImages.at({1, 2}).imagePath, "b");
    EXPECT_EQ(data.oldBackgrounds.at({1, 2}), (LegacyStreamedData::OldBackground{5, 2}));
}

} // namespace
