/*
 * Checks that a UserObjectId is stored as its quint32 id followed by its string, and that the tag
 * 441 stands in front of them in bodies of version 300 and later but not up to 299.
 */
#include "record_kit/user_object_id.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

using namespace OrvelloTest;

namespace {

TEST(UserObjectId, RoundTripsFramedByItsCode)
{
    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        expectRoundTrip(form, UserObjectId());
        expectRoundTrip(form, UserObjectId(42, QStringLiteral("Stage left")));
    }
    const QByteArray body =
        writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(UserObjectId(3, QStringLiteral("a"))); });
    EXPECT_EQ(body, RawBody().tag(441).put(quint32(3)).put(QStringLiteral("a")).bytes());
}

TEST(UserObjectId, HeaderIsFramedFromFormat300)
{
    const QByteArray bare = RawBody().put(quint32(7)).put(QStringLiteral("old")).bytes();
    const QByteArray framed = RawBody().tag(441).put(quint32(7)).put(QStringLiteral("old")).bytes();
    const struct
    {
        QByteArray body;
        quint16 version;
    } cases[] = {{bare, 1}, {bare, 299}, {framed, 300}, {framed, 780}};
    for (const auto &c : cases) {
        UserObjectId header;
        header.readHeader(*openStreamBody(StreamForm::Binary, c.body, c.version));
        EXPECT_EQ(header, UserObjectId(7, QStringLiteral("old"))) << c.version;
    }
    // The version alone decides the layout. An untagged body read as version 300 has the id 7
    // where the tag is due, and the read throws instead of falling back.
    UserObjectId header;
    EXPECT_THROW(header.readHeader(*openStreamBody(StreamForm::Binary, bare, 300)), std::runtime_error);
}

} // namespace
