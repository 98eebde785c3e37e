/*
 * Checks what a Layout writes, what it reads back and what a clone takes over. The round trips run
 * once per stream form, while the test of the defaults compares a new layout with bytes put
 * together field by field, so a change made alike to writer and reader still shows up there. The
 * format 250 test writes an old body by hand and gives the reader a LoadContext, whose legacy
 * store receives the background image.
 */
#include "record_test_support.h"

#include "forvane/project/layout.h"

#include <gtest/gtest.h>

using namespace Forvane;
using namespace RecordTest;
using OrvelloTest::readOldObject;

namespace {

class LayoutRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(LayoutRoundTrip, EveryFieldSurvives)
{
    expectRoundTrip(GetParam(), Layout());

    Layout layout;
    layout.setHeader(UserObjectId(12, "Ground floor"));
    // A field left at its default would pass even if it were not stored, so a new field needs some
    // other value here.
    LayoutProperties properties;
    properties.size = QSize(1920, 1080);
    properties.referenceId = 4;
    properties.backgroundElementIds = {3, 1, 2};
    properties.gridVisible = false;
    properties.gridColour = 0x80112233u;
    properties.gridSubdivisions = QPoint(2, 3);
    properties.gridOption = true;
    layout.setProperties(properties);
    // The properties set above still hold the default spacing, so the 50 by 60 expected in
    // gridSpacing below can come only from this call, made after setProperties.
    layout.setGridSpacing(QPoint(50, 60));
    layout.setReferenceId(77);
    const auto copy = expectRoundTrip(GetParam(), layout);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getProperties().gridSpacing, QPoint(50, 60));
}

INSTANTIATE_TEST_SUITE_P(Forms, LayoutRoundTrip, OrvelloTest::bothStreamForms(), formName);

TEST(LayoutTest, NewLayoutWritesTheDefaults)
{
    const QByteArray expected = OrvelloTest::RawBody()
                                    .tag(TypeCode::Layout)
                                    .tag(TypeCode::UserObjectId)
                                    .put(quint32(0))
                                    .put(QString())
                                    .tag(TypeCode::LayoutProperties)
                                    .put(QSize(8000, 6000))
                                    .put(quint32(0xFFFFFFFFu))
                                    .tag(6)
                                    .put(quint32(0))
                                    .put(true)
                                    .put(quint32(0xFFA0A0A4u))
                                    .put(QPoint(240, 240))
                                    .put(QPoint(4, 4))
                                    .put(false)
                                    .put(quint32(0xFFFFFFFFu))
                                    .bytes();
    EXPECT_EQ(writeObjectBody(Form::Binary, Layout()).toHex(), expected.toHex());
}

TEST(LayoutTest, BeforeFormat300TheHeaderIsUnframedAndNoReferenceIsStored)
{
    const QUuid key = QUuid::fromString(QStringLiteral("{6f1c3a52-9d0e-4b7a-8f21-3c5d7e9a0b14}"));
    // The 5 and the array id come back below as the key under which the image is stored.
    const LoadContext load{5, Layout::arrayId, std::make_shared<LegacyStreamedData>()};
    const auto read = readOldObject<Layout>(
        Form::Binary, 250,
        [&](OutStream &out) {
            // Number first, then name, with no frame around them. The line feed is read back as a
            // space.
            out.writeUInt32(9).writeString("Upper\nfloor");
            out.writeFramed(TypeCode::LayoutProperties, [&] {
                out.writeSize(QSize(100, 200)).writeUInt32(0xFFFFFFFFu);
                out.writeUuid(key).writeString("plan.png").writeUInt8(2);
                // This layout has one spacing number for both directions: 50 is read as QPoint(50,
                // 50).
                out.writeBool(true).writeUInt32(0xFF000000u).writeInt32(50).writeInt32(5);
            });
        },
        load.values());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getHeader(), UserObjectId(9, "Upper floor"));
    EXPECT_EQ(read->getReferenceId(), 0xFFFFFFFFu);
    EXPECT_EQ(read->getProperties().size, QSize(100, 200));
    EXPECT_EQ(read->getProperties().gridSpacing, QPoint(50, 50));
    EXPECT_TRUE(read->getProperties().backgroundElementIds.empty());
    // Has to be an ASSERT, because begin() is dereferenced next and an empty map has nothing
    // there.
    ASSERT_EQ(load.legacy->backgroundImages.size(), 1u);
    const auto &image = load.legacy->backgroundImages.begin()->second;
    EXPECT_EQ(load.legacy->backgroundImages.begin()->first, (LegacyStreamedData::Key{Layout::arrayId, 5}));
    EXPECT_EQ(image.resourceKey, key);
    EXPECT_EQ(image.imagePath, "plan.png");
    EXPECT_EQ(image.scaleMode, 2);
}

TEST(LayoutTest, CloneCopiesEverythingButTheId)
{
    Layout layout;
    layout.setObjectId(3);
    layout.setHeader(UserObjectId(1, "a\nb"));
    EXPECT_EQ(layout.getHeader().name, "a b");
    LayoutProperties properties;
    properties.backgroundElementIds = {8};
    layout.setProperties(properties);
    layout.setReferenceId(2);
    const auto copy = layout.clone();
    const auto *typed = dynamic_cast<const Layout *>(copy.get());
    ASSERT_TRUE(typed);
    // The ids now differ, 3 against noObjectId, yet the comparison below holds, so equality leaves
    // the object id out.
    EXPECT_EQ(typed->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(*typed == layout);
}

} // namespace
