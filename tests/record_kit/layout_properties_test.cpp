/*
 * Pins down how LayoutProperties is stored, from the current form back to format 12. Byte bodies
 * are put together by hand: head() gives the leading fields, each test adds the background form of
 * the age it covers, and withOldGrid() closes the body with the older grid. readAt() then reads
 * such a body at a chosen version, with the context slots set before the read, and returns the
 * properties together with the legacy store. Backgrounds that no longer fit into LayoutProperties
 * are looked for in that store, under the pair of array id and object id.
 */
#include "record_kit/layout_properties.h"
#include "record_kit/legacy_streamed_data.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace OrvelloTest;

namespace {

constexpr quint32 arrayId = 23;
constexpr quint32 objectId = 9;

// Each field differs from the defaults checked below, so a field left out of reading or writing
// shows up in a round trip. The id list holds a negative number and a duplicate, which must both
// survive in their places.
LayoutProperties changedProperties()
{
    LayoutProperties properties;
    properties.size = QSize(1920, 1080);
    properties.referenceId = 12;
    properties.backgroundElementIds = {4, -1, 4};
    properties.gridVisible = false;
    properties.gridColour = 0x80112233u;
    properties.gridSpacing = QPoint(50, 60);
    properties.gridSubdivisions = QPoint(5, 6);
    properties.gridOption = true;
    return properties;
}

TEST(LayoutProperties, DefaultsOfANewCanvas)
{
    const LayoutProperties properties;
    EXPECT_EQ(properties.size, QSize(8000, 6000));
    EXPECT_EQ(properties.referenceId, 0xFFFFFFFFu);
    EXPECT_TRUE(properties.backgroundElementIds.empty());
    EXPECT_TRUE(properties.gridVisible);
    EXPECT_EQ(properties.gridColour, 0xFFA0A0A4u);
    EXPECT_EQ(properties.gridSpacing, QPoint(240, 240));
    EXPECT_EQ(properties.gridSubdivisions, QPoint(4, 4));
    EXPECT_FALSE(properties.gridOption);
}

TEST(LayoutProperties, RoundTripsAtTheCurrentVersion)
{
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        // The default object covers the empty id list and the reference 0xFFFFFFFF.
        expectRoundTrip(form, LayoutProperties());
        expectRoundTrip(form, changedProperties());
    }
}

TEST(LayoutProperties, CurrentFormIsFramedByItsCode)
{
    const QByteArray body = writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(changedProperties()); });
    // Spelled out by hand because a round trip would still pass if writer and reader changed in
    // the same way. The id -1 appears as 0xFFFFFFFF, x precedes y in both grid points, and nothing
    // follows the last flag.
    const QByteArray expected = RawBody()
                                    .tag(169)
                                    .put(qint32(1920))
                                    .put(qint32(1080))
                                    .put(quint32(12))
                                    .tag(6)
                                    .put(quint32(3))
                                    .put(quint32(4))
                                    .put(quint32(0xFFFFFFFF))
                                    .put(quint32(4))
                                    .put(false)
                                    .put(quint32(0x80112233))
                                    .put(qint32(50))
                                    .put(qint32(60))
                                    .put(qint32(5))
                                    .put(qint32(6))
                                    .put(true)
                                    .bytes();
    EXPECT_EQ(body, expected);
}

// The part of a canvas before the background: tag, size and reference.
RawBody head()
{
    RawBody body;
    body.tag(169).put(qint32(100)).put(qint32(200)).put(quint32(7));
    return body;
}

// Keeps the store next to the properties so that a test can look at both after the stream is gone.
// The store is shared because the stream's context holds it through a QVariant while the read
// fills it.
struct Read
{
    LayoutProperties properties;
    std::shared_ptr<LegacyStreamedData> legacy = std::make_shared<LegacyStreamedData>();
};

Read readAt(const QByteArray &body, quint16 version, bool withLegacy = true)
{
    Read result;
    // A marker: 99 is still there afterwards if the read leaves the ids alone, and is gone if it
    // replaces them.
    result.properties.backgroundElementIds = {99};
    auto in = openStreamBody(StreamForm::Binary, body, version);
    // Slot 0 carries the object id, slot 1 the array id and slot 2 the store. They have to be in
    // place before the read, which takes the key for legacy entries from them.
    in->setContextValue(0, objectId);
    in->setContextValue(1, arrayId);
    if (withLegacy)
        in->setContextValue(2, QVariant::fromValue(result.legacy));
    in->read(result.properties);
    return result;
}

// A single number serves both axes here: 50 becomes the spacing (50, 50) and 5 the subdivisions
// (5, 5). The body has no byte for gridOption, which stays false, and the stored id 3 replaces the
// marker 99.
TEST(LayoutProperties, OlderGridFormHasOneSpacingAndSubdivisionCount)
{
    const QByteArray body = head()
                                .tag(6)
                                .put(quint32(1))
                                .put(quint32(3))
                                .put(true)
                                .put(quint32(0xFF000000))
                                .put(qint32(50))
                                .put(qint32(5))
                                .bytes();
    const Read read = readAt(body, 700);
    EXPECT_EQ(read.properties.size, QSize(100, 200));
    EXPECT_EQ(read.properties.referenceId, 7u);
    EXPECT_EQ(read.properties.backgroundElementIds, std::vector<qint32>{3});
    EXPECT_EQ(read.properties.gridSpacing, QPoint(50, 50));
    EXPECT_EQ(read.properties.gridSubdivisions, QPoint(5, 5));
    EXPECT_FALSE(read.properties.gridOption);
    // The same bytes at a later version still give one spacing for both axes.
    EXPECT_EQ(readAt(body, 762).properties.gridSpacing, QPoint(50, 50));
}

// Appends flag, colour, one spacing and one subdivision count. As these come after the background,
// a test that finds them intact also knows that the reader consumed exactly the bytes of the
// background before them.
RawBody withOldGrid(RawBody body)
{
    body.put(false).put(quint32(0xFF00FF00)).put(qint32(10)).put(qint32(2));
    return body;
}

TEST(LayoutProperties, BackgroundOfFormats62To302BecomesALegacyImage)
{
    const QUuid key = QUuid::fromString(QStringLiteral("{6f1c1a52-3a5e-4a8e-9d51-0123456789ab}"));
    const QByteArray withImage =
        withOldGrid(head().put(key).put(QStringLiteral("/images/plan.png")).put(quint8(2))).bytes();
    // 62 and 302 are the two ends of the range, 200 lies inside it.
    for (quint16 version : {62, 200, 302}) {
        SCOPED_TRACE(version);
        const Read read = readAt(withImage, version);
        ASSERT_EQ(read.legacy->backgroundImages.size(), 1u);
        // The key has the array id first, so the entry is found under {23, 9}, although the object
        // id sits in the lower context slot.
        const LegacyStreamedData::BackgroundImage &image = read.legacy->backgroundImages.at({arrayId, objectId});
        EXPECT_EQ(image.resourceKey, key);
        EXPECT_EQ(image.imagePath, "/images/plan.png");
        EXPECT_EQ(image.scaleMode, 2);
        // Scale, position and rectangle are not in the body, so these expected values are what an
        // entry has without stored data.
        EXPECT_EQ(image.scale, 10.0);
        EXPECT_EQ(image.position, QPointF(0, 0));
        EXPECT_EQ(image.rect, QRectF());
        // The ids keep what they held before the read.
        EXPECT_EQ(read.properties.backgroundElementIds, std::vector<qint32>{99});
        EXPECT_FALSE(read.properties.gridVisible);
        EXPECT_EQ(read.properties.gridSpacing, QPoint(10, 10));
    }

    // A null key with an empty path means that there was no background, and no entry may appear
    // for it.
    const QByteArray withoutImage = withOldGrid(head().put(QUuid()).put(QString()).put(quint8(0))).bytes();
    EXPECT_TRUE(readAt(withoutImage, 200).legacy->backgroundImages.empty());
}

TEST(LayoutProperties, BackgroundIdOfFormats13To61BecomesALegacyReference)
{
    // In this range the background is a 32-bit id and one byte, 5 bytes in total, where the later
    // form has a key, a path and a byte.
    const QByteArray withId = withOldGrid(head().put(quint32(5)).put(quint8(3))).bytes();
    for (quint16 version : {13, 40, 61}) {
        const Read read = readAt(withId, version);
        ASSERT_EQ(read.legacy->oldBackgrounds.size(), 1u) << version;
        EXPECT_EQ(read.legacy->oldBackgrounds.at({arrayId, objectId}), (LegacyStreamedData::OldBackground{5, 3}));
    }
    // The id 0xFFFFFFFF stands for no background. The byte 3 after it is still read but does not
    // create an entry.
    const QByteArray none = withOldGrid(head().put(quint32(0xFFFFFFFF)).put(quint8(3))).bytes();
    EXPECT_TRUE(readAt(none, 40).legacy->oldBackgrounds.empty());
}

// At version 12 the background is a text and a byte. Neither legacy map receives it, yet its bytes
// must be consumed: the colour 0xFF00FF00 comes out right only if the grid starts at the correct
// place.
TEST(LayoutProperties, BackgroundOfFormat12AndOlderIsDropped)
{
    const QByteArray body = withOldGrid(head().put(QStringLiteral("old.png")).put(quint8(1))).bytes();
    const Read read = readAt(body, 12);
    EXPECT_TRUE(read.legacy->oldBackgrounds.empty());
    EXPECT_TRUE(read.legacy->backgroundImages.empty());
    EXPECT_EQ(read.properties.gridColour, 0xFF00FF00u);
}

// With no store in slot 2 the reader has nowhere to put the old background but must still step
// over it. The subdivision count is the last value of the body, so getting (2, 2) shows that
// everything before it was read at its proper width.
TEST(LayoutProperties, OldBackgroundWithoutALoadIsReadAndDropped)
{
    const QUuid key = QUuid::createUuid();
    const QByteArray image = withOldGrid(head().put(key).put(QStringLiteral("p")).put(quint8(1))).bytes();
    const QByteArray reference = withOldGrid(head().put(quint32(5)).put(quint8(3))).bytes();
    EXPECT_EQ(readAt(image, 200, false).properties.gridSubdivisions, QPoint(2, 2));
    EXPECT_EQ(readAt(reference, 40, false).properties.gridSubdivisions, QPoint(2, 2));
}

} // namespace
