/*
 * Checks that a theme keeps its UUID and number through streams and clone(), and that bodies of
 * older versions, which hold further fields, can still be read. Each old body is a common head
 * plus a rest that depends on the version. The reader has to consume the rest and drop it, and the
 * theme is then written in the short current layout.
 */
#include "forvane/interface/theme_record.h"

#include "interface_database.h"
#include "record_kit/stored_types.h"

#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

const QUuid themeUuid = QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));

TEST(ThemeRecordTest, RoundTripAndClone)
{
    OrvelloTest::expectRoundTrip(Theme());
    OrvelloTest::expectRoundTrip(Theme(themeUuid, 0xFFFFFFFF));
    Theme theme(themeUuid, 4);
    theme.setObjectId(3);
    const auto copy = theme.clone();
    EXPECT_EQ(copy->getObjectId(), Archive::noObjectId);
    EXPECT_TRUE(static_cast<Theme &>(*copy) == theme);
}

TEST(ThemeRecordTest, OlderLayoutsAreDropped)
{
    const RawBody head = RawBody().tag(TypeCode::Theme).put(themeUuid).put(quint32(42));
    struct Case
    {
        quint16 version;
        QByteArray rest;
    };
    // 354 has a string list where 355 and 371 have a counted vector and a closing byte, and 372
    // has nothing after the head. The neighbouring versions therefore mark both changes of layout.
    const Case cases[] = {
        {354, RawBody()
                  .put(QStringLiteral("text"))
                  .put(QStringList{QStringLiteral("a"), QStringLiteral("b")})
                  .put(QStringLiteral("more"))
                  .bytes()},
        {355, RawBody().put(QStringLiteral("text")).tag(TypeCode::Vector).put(quint32(0)).put(quint8(1)).bytes()},
        {371, RawBody()
                  .put(QStringLiteral("text"))
                  .tag(TypeCode::Vector)
                  .put(quint32(2))
                  .tag(TypeCode::LegacyStreamedDataValue504)
                  .put(QStringLiteral("one"))
                  .put(quint8(1))
                  .tag(TypeCode::LegacyStreamedDataValue504)
                  .put(QString())
                  .put(quint8(2))
                  .put(quint8(9))
                  .bytes()},
        {372, QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto theme = OrvelloTest::readObjectBody<Theme>(StreamForm::Binary, head.bytes() + c.rest, c.version);
        ASSERT_TRUE(theme);
        EXPECT_EQ(*theme, Theme(themeUuid, 42));
        // Written back: 16 bytes of UUID and 4 of number after the tag.
        EXPECT_EQ(OrvelloTest::writeObjectBody(StreamForm::Binary, *theme).size(), 2 + 20);
    }
}

} // namespace
