/*
 * Checks a value that pairs a space id with a position: its defaults, its stored bytes and its
 * comparison. Id -1 means no space and is stored as 0xFFFFFFFF. The layout is the same in the
 * early, middle and late versions tried here.
 */
#include "forvane/space_location.h"

#include "record_kit/stored_types.h"
#include "orvello_test/record_streams.h"

#include <gtest/gtest.h>

#include <any>

using namespace Forvane;
using namespace OrvelloTest;

namespace {

TEST(SpaceLocationTest, DefaultHasNoSpaceAndTheOrigin)
{
    registerArchiveTypes();
    const auto made = std::any_cast<SpaceLocation>(TypeRegistry::createValue(TypeCode::SpaceLocation));
    EXPECT_EQ(made, SpaceLocation());
    EXPECT_EQ(made.spaceId, -1);
    EXPECT_FALSE(made.hasSpace());
    EXPECT_EQ(made.position, QPointF(0, 0));
}

TEST(SpaceLocationTest, RoundTripsInBothFormsDefaultAndSet)
{
    expectRoundTrip(SpaceLocation());
    expectRoundTrip(SpaceLocation(42, QPointF(-3.5, 1e9)));
    // The largest positive id must not be mistaken for "no space", and 0.1 has no exact binary
    // form, so the text form has to keep enough digits.
    expectRoundTrip(SpaceLocation(0x7FFFFFFF, QPointF(0.1, -0.0)));
}

TEST(SpaceLocationTest, NoSpaceIsStoredAsAllOnesAndReadsBackAsMinusOne)
{
    const QByteArray body = writeStreamBody(StreamForm::Binary, [](OutStream &out) { out.write(SpaceLocation()); });
    EXPECT_EQ(body, RawBody().tag(445).put(quint32(0xFFFFFFFF)).put(QPointF(0, 0)).bytes());

    // Every format version reads the same two fields.
    for (quint16 version : {quint16(1), quint16(300), quint16(780)}) {
        const QByteArray old = RawBody().tag(445).put(quint32(0xFFFFFFFF)).put(QPointF(2, 3)).bytes();
        const SpaceLocation read = readRecordAt<SpaceLocation>(old, version);
        EXPECT_EQ(read, SpaceLocation(-1, QPointF(2, 3))) << version;
    }
}

TEST(SpaceLocationTest, PositionsCompareExactly)
{
    // The == of QPointF is fuzzy and would accept a difference of 1e-13 at 1.0, so the record has
    // to compare the coordinates itself.
    EXPECT_NE(SpaceLocation(1, QPointF(1.0, 2.0)), SpaceLocation(1, QPointF(1.0 + 1e-13, 2.0)));
    EXPECT_NE(SpaceLocation(1, QPointF(1, 2)), SpaceLocation(2, QPointF(1, 2)));
}

} // namespace
