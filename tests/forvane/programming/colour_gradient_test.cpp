/*
 * Checks two gradient types and how they are stored. ColourGradient keeps points keyed by a 16-bit
 * position and reached through ids, while Gradient holds a name and colour stops keyed by a
 * double. Helpers write stored bodies field by field, so a test can feed the reader repeated ids,
 * repeated positions or older versions that the gradients themselves would not write. The other
 * tests build a gradient through its own calls, then compare ids, positions, colours, stops or
 * written bytes with worked values.
 */
#include "forvane/programming/colour_gradient.h"
#include "forvane/programming/gradient.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/system_log_capture.h"

#include <QBuffer>
#include <QDataStream>
#include <QVariant>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Forvane;

namespace {

using OrvelloTest::RawBody;
using OrvelloTest::StreamForm;

// Equals complete(255, 255, 255). Tests that add a point without a colour to an empty gradient
// expect exactly this value, so it doubles as the expected default colour.
constexpr RGBData white(255, 255, 255, 255, 128, RGBData::AllSet);

// Alpha stays at 255 and every flag is set, so addPoint takes such a colour as given. A colour
// with flags missing would be replaced by a neighbour's.
RGBData complete(quint8 red, quint8 green, quint8 blue, quint8 temperature = 128)
{
    return RGBData(red, green, blue, 255, temperature, RGBData::AllSet);
}

// A gradient in the stored form, points as (position, id, colour, setting).
struct StoredPoint
{
    quint16 position;
    quint16 id;
    RGBData colour;
    quint16 setting;
};

// Writes the tag, a 16-bit count, then the points in the order given. Nothing is sorted or merged
// here, which is what lets a test store the same position or id twice. The count is narrowed to 16
// bits, so a list has to stay below 65536 points.
QByteArray storedGradient(const std::vector<StoredPoint> &points)
{
    RawBody body;
    body.tag(TypeCode::ColourGradient).put(quint16(points.size()));
    for (const StoredPoint &p : points) {
        body.put(p.position).put(p.id);
        body.put(p.colour.red).put(p.colour.green).put(p.colour.blue);
        body.put(p.colour.alpha).put(p.colour.temperature).put(p.colour.mask);
        body.put(p.setting);
    }
    return body.bytes();
}

// The version only tells the reader how to interpret the body. The bytes are laid out the same way
// whatever version is passed.
ColourGradient readGradient(const std::vector<StoredPoint> &points, quint16 version = OrvelloTest::currentFormatVersion)
{
    return OrvelloTest::readRecordAt<ColourGradient>(storedGradient(points), version);
}

class ColourGradientRoundTrip : public ::testing::TestWithParam<StreamForm>
{};

// The points sit at the limits of the stored fields: positions 0 and 65535, id 65535, settings
// 0x8000 and 0xFFFF. Ids do not follow position order, since id 7 comes before id 2, so a reader
// that renumbered points would fail. The middle colour has only its red flag set and must keep
// that mask.
TEST_P(ColourGradientRoundTrip, DefaultAndEveryField)
{
    OrvelloTest::expectRoundTrip(GetParam(), ColourGradient());
    const ColourGradient full = readGradient({
        {0, 7, complete(1, 2, 3, 4), 1},
        {300, 2, RGBData(9, 8, 7, 6, 5, RGBData::RedSet), 0x8000},
        {65535, 65535, complete(250, 0, 60), 0xFFFF},
    });
    ASSERT_EQ(full.getPoints().size(), 3u);
    const auto copy = OrvelloTest::expectRoundTrip(GetParam(), full);
    // Stops the test when no copy came back, because the lines below dereference it.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getPoint(2).pointSetting, 0x8000);
    EXPECT_EQ(copy->getPoint(7).colour, complete(1, 2, 3, 4));
    EXPECT_EQ(copy->getPosition(65535), 65535);
}

INSTANTIATE_TEST_SUITE_P(Forms, ColourGradientRoundTrip, OrvelloTest::bothStreamForms(),
                         OrvelloTest::streamFormParamName);

TEST(ColourGradientTest, StoredFormHoldsTheLowSixteenBitsOfAnId)
{
    // Ids only grow: keep one point and replace it until its id needs 17 bits.
    ColourGradient gradient;
    // The first id is 0, so each pass of the loop raises the held id by exactly one.
    quint32 id = gradient.addPoint(10, white);
    for (int i = 0; i < 65536; ++i) {
        // The new point goes in before the old one is removed. In the other order the gradient
        // would be empty at that moment and the id would start over. Positions alternate between
        // 20 and 21 because adding at the position still occupied would return the existing id
        // instead of a new one.
        const quint32 next = gradient.addPoint(quint16(20 + i % 2), white);
        gradient.removePoint(id);
        id = next;
    }
    ASSERT_EQ(id, 65536u);
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(gradient); });
    const auto copy = OrvelloTest::readRecordAt<ColourGradient>(body, OrvelloTest::currentFormatVersion);
    // The last pass has i = 65535, which is odd, so the point ends at position 21. Its id 65536 is
    // 0x10000, and the low sixteen bits of that are 0.
    EXPECT_EQ(copy.getIdToPosition(), (std::map<quint32, quint16>{{0, 21}}));
    EXPECT_EQ(copy.getPoint(0).colour, white);
}

// The stored count has 16 bits, so 65535 points is the most a gradient can hold even though there
// are 65536 positions.
TEST(ColourGradientTest, NoMorePointsThanTheStoredCountHolds)
{
    ColourGradient gradient;
    // Fills positions 0 to 65534 and leaves 65535 free. The refusal below therefore comes from the
    // number of points and not from an occupied position. Ids equal positions here, which is why
    // position 7 later answers with id 7.
    for (quint32 position = 0; position < ColourGradient::maxPoints; ++position)
        gradient.addPoint(quint16(position), white);
    ASSERT_EQ(gradient.getPoints().size(), 0xFFFFu);
    EXPECT_THROW(gradient.addPoint(0xFFFF, white), std::runtime_error);
    EXPECT_EQ(gradient.getPoints().size(), 0xFFFFu);
    // A position already held is recoloured, not added.
    EXPECT_EQ(gradient.addPoint(7, complete(1, 2, 3)), 7u);

    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { gradient.write(out); });
    // Calling write on the gradient itself puts out no type tag, so the count is the first thing
    // in the body. For the same reason the body is read back with read and not as a tagged record.
    EXPECT_EQ(body.left(2), QByteArray::fromHex("ffff"));
    ColourGradient back;
    back.read(*OrvelloTest::openStreamBody(StreamForm::Binary, body));
    EXPECT_TRUE(back == gradient);
}

// Points and ids must stay paired one to one after reading, whatever the stored list repeats. If a
// replaced point left its id behind, two ids would lead to the same position.
TEST(ColourGradientTest, ReadKeepsEachIdOnItsOwnPointWhenAFileRepeatsOne)
{
    // A repeated position takes the later point; the earlier id goes with it.
    ColourGradient samePosition = readGradient({{5, 1, white, 1}, {5, 2, complete(1, 1, 1), 2}});
    // The second point replaces the first at position 5, so id 1 disappears and id 2 brings its
    // own setting along.
    EXPECT_EQ(samePosition.getIdToPosition(), (std::map<quint32, quint16>{{2, 5}}));
    EXPECT_EQ(samePosition.getPoint(2).pointSetting, 2);

    // A repeated id keeps only the later point.
    ColourGradient sameId = readGradient({{5, 1, white, 1}, {9, 1, white, 2}});
    // Id 1 moves from position 5 to 9, and the point at 5 must vanish too, or it would remain
    // without an id.
    EXPECT_EQ(sameId.getIdToPosition(), (std::map<quint32, quint16>{{1, 9}}));
    EXPECT_EQ(sameId.getPoints().size(), 1u);
}

TEST(ColourGradientTest, ColoursOfOldStreamsTakeTheirSingleSetFlag)
{
    // The mask stored here is 1. Read as version 102 it becomes AllSet, while the five level bytes
    // before it come through unchanged.
    const ColourGradient gradient = readGradient({{0, 0, RGBData(1, 2, 3, 4, 5, 1), 0}}, 102);
    EXPECT_EQ(gradient.getPoint(0).colour, RGBData(1, 2, 3, 4, 5, RGBData::AllSet));
}

TEST(ColourGradientTest, AddPointTakesAMissingColourFromItsNeighbour)
{
    ColourGradient gradient;
    EXPECT_EQ(gradient.addPoint(100, RGBData()), 0u);
    // With no neighbour to copy from, the colour falls back to white.
    EXPECT_EQ(gradient.getPoint(0).colour, white);
    EXPECT_EQ(gradient.getPoint(0).pointSetting, ColourGradient::newPointSetting);

    EXPECT_EQ(gradient.addPoint(200, complete(10, 20, 30)), 1u);
    // Before a point: the next point's colour; after the last: the last one's.
    EXPECT_EQ(gradient.addPoint(150, RGBData()), 2u);
    // Position 150 lies between white at 100 and the colour at 200, and it takes the one at 200.
    EXPECT_EQ(gradient.getPoint(2).colour, complete(10, 20, 30));
    EXPECT_EQ(gradient.addPoint(50, RGBData()), 3u);
    EXPECT_EQ(gradient.getPoint(3).colour, white);
    // Recolours the point at 200, which is the last one, so the point added at 300 must pick up
    // the current colour and not the one first given.
    gradient.setPointColour(1, complete(1, 1, 1));
    EXPECT_EQ(gradient.addPoint(300, RGBData()), 4u);
    EXPECT_EQ(gradient.getPoint(4).colour, complete(1, 1, 1));

    // An occupied position keeps its id, and its colour unless the new one is complete.
    const ColourGradient before = gradient;
    // ColourSet is not the full mask, so the call returns the id already held and leaves
    // everything else as it was.
    EXPECT_EQ(gradient.addPoint(200, RGBData(9, 9, 9, 9, 9, RGBData::ColourSet)), 1u);
    EXPECT_EQ(gradient, before);
    EXPECT_EQ(gradient.addPoint(200, complete(7, 7, 7)), 1u);
    EXPECT_EQ(gradient.getPoint(1).colour, complete(7, 7, 7));
}

// A new id is the largest id held plus one, so gaps are not filled. An id can come back once the
// point that held the largest one is removed, so a caller should not keep an id past the removal
// of its point.
TEST(ColourGradientTest, NewIdsFollowTheLargestIdHeld)
{
    ColourGradient gradient;
    for (quint16 position : {10, 20, 30})
        gradient.addPoint(position, white);
    gradient.removePoint(1);
    // Ids 0 and 2 remain, so the next is 3 and the gap at 1 stays open.
    EXPECT_EQ(gradient.addPoint(40, white), 3u);
    gradient.removePoint(3);
    // Removing id 3 makes 2 the largest again, so 3 is handed out a second time.
    EXPECT_EQ(gradient.addPoint(50, white), 3u);
    EXPECT_THROW(gradient.getPosition(1), std::runtime_error);
}

// Calls that change a point log an unknown id and carry on, while lookups throw. movePoint answers
// 0 in that case, which is also a real position, so the return value alone does not tell a caller
// that the id was unknown.
TEST(ColourGradientTest, UnknownIdsAreReportedAndChangeNothing)
{
    ColourGradient gradient;
    gradient.addPoint(10, white);
    const ColourGradient before = gradient;

    const std::string log = OrvelloTest::capturedSystemLog([&] {
        gradient.removePoint(5);
        gradient.setPointColour(5, complete(1, 2, 3));
        EXPECT_EQ(gradient.movePoint(5, 10), 0);
    });
    EXPECT_EQ(gradient, before);
    // The text searched for contains the checked expression itself, so renaming iPosition or
    // m_idToPosition in the gradient code means changing this string too.
    EXPECT_NE(log.find("'iPosition != m_idToPosition.end()' is FALSE"), std::string::npos) << log;

    // Written out as try and catch because the message is checked as well as the type.
    try {
        gradient.getPoint(5);
        FAIL() << "no error for an unknown id";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Invalid colour gradient point lookup");
    }
    EXPECT_THROW(gradient.getPosition(5), std::runtime_error);
}

// The target is clamped to 0..65535, then moved on in the direction of travel while it is
// occupied. When that runs into the end of the range, the search turns round and takes the first
// free position going back.
TEST(ColourGradientTest, MovePointStepsOverPointsAndTurnsAtAnOccupiedEnd)
{
    struct Case
    {
        const char *name;
        std::vector<quint16> others;
        quint16 from;
        qint16 delta;
        quint16 expected;
    };
    // In "past an occupied target", 10 + 5 gives 15, and 15 and 16 are taken, so the point lands
    // on 17. In "occupied bottom turns back up", 100 - 200 is clamped to 0, and with 0 and 1 taken
    // it ends at 2. In "turning back meets the point", 65535 is taken and the first place going
    // back is 65534, where the point already stands, so it stays.
    const Case cases[] = {
        {"no move", {}, 100, 0, 100},
        {"at the top, upward", {}, 65535, 10, 65535},
        {"at the bottom, downward", {}, 0, -5, 0},
        {"clamped to a free bottom", {}, 100, -200, 0},
        {"clamped to a free top", {}, 65500, 100, 65535},
        {"past an occupied target", {15, 16}, 10, 5, 17},
        {"occupied bottom turns back up", {0, 1}, 100, -200, 2},
        {"occupied top turns back down", {65535}, 65000, 1000, 65534},
        {"turning back meets the point", {65535}, 65534, 1, 65534},
        {"downward past points", {40, 39}, 50, -10, 38},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColourGradient gradient;
        // The moved point gets a colour unlike the white of the others, so a swap with one of them
        // would show.
        const quint32 id = gradient.addPoint(c.from, complete(1, 2, 3));
        for (quint16 position : c.others)
            gradient.addPoint(position, white);
        // A snapshot of the points without the moved one. Compared after the move, it proves that
        // no other point was overwritten or shifted.
        const ColourGradient::PointMap othersBefore = [&] {
            ColourGradient::PointMap map = gradient.getPoints();
            map.erase(c.from);
            return map;
        }();

        EXPECT_EQ(gradient.movePoint(id, c.delta), c.expected);
        EXPECT_EQ(gradient.getPosition(id), c.expected);
        EXPECT_EQ(gradient.getPoint(id).colour, complete(1, 2, 3));
        ColourGradient::PointMap othersAfter = gradient.getPoints();
        // Only the arrival position is removed. If the move had left a copy at the old position,
        // it would still be in the map and the comparison would fail.
        othersAfter.erase(c.expected);
        EXPECT_EQ(othersAfter, othersBefore);
    }
}

TEST(ColourGradientTest, ColourAtAPositionInterpolatesBetweenNeighbours)
{
    ColourGradient gradient;
    // An empty gradient has no colour to give and answers with a default RGBData instead of
    // failing.
    EXPECT_EQ(gradient.getColourAt(5, false), RGBData());

    gradient.addPoint(10, RGBData(0, 0, 0, 7, 100, RGBData::AllSet));
    gradient.addPoint(20, RGBData(100, 200, 50, 9, 200, RGBData::AllSet));
    struct Case
    {
        quint16 position;
        RGBData expected;
    };
    // Outside the points the nearest end colour applies, and on a point its stored colour comes
    // back with its own alpha, 7 or 9. Between points alpha is 255 and not a blend, while
    // temperature is blended like the other levels: at 11, one tenth of the way, it is 100 + 100 /
    // 10 = 110.
    const Case cases[] = {
        {5, RGBData(0, 0, 0, 7, 100, RGBData::AllSet)},        {10, RGBData(0, 0, 0, 7, 100, RGBData::AllSet)},
        {15, RGBData(50, 100, 25, 255, 150, RGBData::AllSet)}, {11, RGBData(10, 20, 5, 255, 110, RGBData::AllSet)},
        {20, RGBData(100, 200, 50, 9, 200, RGBData::AllSet)},  {65535, RGBData(100, 200, 50, 9, 200, RGBData::AllSet)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(gradient.getColourAt(c.position, false), c.expected);
    }

    // Falling levels are truncated toward the first colour's side.
    ColourGradient falling;
    falling.addPoint(0, complete(255, 0, 0));
    falling.addPoint(3, complete(0, 0, 0));
    // Red falls by 255 over three positions, so one position takes off 85 and leaves 170. The
    // difference is negative here, so the calculation must be signed.
    EXPECT_EQ(falling.getColourAt(1, false), complete(170, 0, 0));
}

// Normalising scales a colour until its largest level is 255 and reports the brightness taken out
// as a separate level, where 65536 stands for a full 255.
TEST(ColourGradientTest, NormalisedColourIsFullyBrightWithItsLevelApart)
{
    ColourGradient gradient;
    gradient.addPoint(0, RGBData(200, 100, 0, 3, 4, RGBData::AllSet));
    gradient.addPoint(100, complete(0, 0, 50));
    gradient.addPoint(200, complete(0, 0, 0));

    // Starts at a value that no call here returns, so a call that failed to write the level would
    // be noticed.
    quint32 level = 1;
    // A stored colour keeps its other bytes.
    EXPECT_EQ(gradient.getColourAt(0, true, &level), RGBData(255, 127, 0, 3, 4, RGBData::AllSet));
    // Works out to 13107328 / 255, which is 51401 after truncation. The next check uses the same
    // number as its starting level.
    EXPECT_EQ(level, (200u * 65536 + 128) / 255);
    EXPECT_EQ(gradient.getColourAt(0, true), RGBData(255, 127, 0, 3, 4, RGBData::AllSet));

    // Both ends scaled without rounding ((200, 100, 0) becomes (254, 127, 0),
    // (0, 0, 50) becomes (0, 0, 255)), then interpolated half way; the level
    // half way between 51401 and 12850.
    EXPECT_EQ(gradient.getColourAt(50, true, &level), RGBData(127, 64, 127, 255, 4 + (128 - 4) / 2, RGBData::AllSet));
    EXPECT_EQ(level, 51401u - 19275u);

    // Black is not scaled and has level 0.
    level = 1;
    // Position 300 lies past the last point at 200, so the black end colour is used. Its largest
    // level is 0, which could not serve as a divisor.
    EXPECT_EQ(gradient.getColourAt(300, true, &level), complete(0, 0, 0));
    EXPECT_EQ(level, 0u);
}

TEST(ColourGradientTest, StopsFollowThePoints)
{
    const Gradient::StopMap stops{{0.0, complete(1, 2, 3)}, {1.0, complete(4, 5, 6)}};
    ColourGradient gradient = ColourGradient::fromStops(stops);
    // Stop 0.0 becomes position 0 and stop 1.0 becomes 65535, with ids given out in order of
    // position.
    EXPECT_EQ(gradient.getIdToPosition(), (std::map<quint32, quint16>{{0, 0}, {1, 65535}}));
    EXPECT_TRUE(Gradient::stopsEqual(gradient.getStops(), stops));

    // getStops has been called on the first gradient but not on this one. Equality must depend on
    // the points alone and not on whether the stops were already worked out.
    const ColourGradient withoutCache = ColourGradient::fromStops(stops);
    EXPECT_EQ(gradient, withoutCache);

    // The delta is -32767 - 1 = -32768, the lowest value a qint16 holds, and it takes the point
    // from 65535 to 32767. The stops were read before this move, so the checks below fail if the
    // old ones are still returned.
    gradient.movePoint(1, -65535 / 2 - 1);
    EXPECT_EQ(gradient.getStops().size(), 2u);
    EXPECT_DOUBLE_EQ(gradient.getStops().rbegin()->first, 32767 / 65535.0);

    gradient.clear();
    EXPECT_FALSE(gradient.hasPoints());
    EXPECT_TRUE(gradient.getStops().empty());
}

// ---- Gradient ----

TEST(GradientTest, CopiesShareUntilOneChanges)
{
    Gradient empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_TRUE(empty.getName().isEmpty());

    Gradient named = empty;
    // Setting even a null name ends the null state, yet the two still compare equal, because
    // equality looks at the content and not at isNull.
    named.setName(QString());
    EXPECT_FALSE(named.isNull());
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(named, empty);

    Gradient a;
    a.setName(QStringLiteral("Sunset"));
    a.setStops({{0.5, complete(1, 2, 3)}});
    Gradient b = a;
    // The argument comes from the gradient being changed, while it still shares its content with
    // a. The stop must survive this.
    b.setStops(b.getStops());
    b.setName(QStringLiteral("Dawn"));
    EXPECT_EQ(a.getName(), QStringLiteral("Sunset"));
    EXPECT_EQ(b.getStops().size(), 1u);
    EXPECT_NE(a, b);
}

TEST(GradientTest, StopsCompareExactlyAtZeroAndRelativelyElsewhere)
{
    // The tolerance is relative to the size of the positions. A difference of 1e-13 at 0.5 passes
    // and one of 0.00001 does not. Against 0 no relative difference is small, so even 1e-300
    // counts as different. Colours are compared exactly, including the fifth level, 127 against
    // 128.
    struct Case
    {
        const char *name;
        Gradient::StopMap a;
        Gradient::StopMap b;
        bool equal;
    };
    const Case cases[] = {
        {"same", {{0.0, white}, {0.5, white}}, {{0.0, white}, {0.5, white}}, true},
        {"close positions", {{0.5, white}}, {{0.5000000000001, white}}, true},
        {"positions apart", {{0.5, white}}, {{0.50001, white}}, false},
        {"zero against a tiny position", {{0.0, white}}, {{1e-300, white}}, false},
        {"colour at zero", {{0.0, white}, {1.0, white}}, {{0.0, complete(0, 0, 0)}, {1.0, white}}, false},
        {"the fifth level counts", {{0.3, white}}, {{0.3, complete(255, 255, 255, 127)}}, false},
        {"sizes", {{0.3, white}}, {{0.3, white}, {0.4, white}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Gradient::stopsEqual(c.a, c.b), c.equal);
        Gradient a;
        Gradient b;
        a.setStops(c.a);
        b.setStops(c.b);
        // Both names are empty, so operator== can only differ through the stops and must agree
        // with stopsEqual.
        EXPECT_EQ(a == b, c.equal);
    }
}

// Takes a vector and not a StopMap, so a test can store stops out of order or twice at the same
// position. The layout is the name, a 32-bit count, then a double and a 32-bit ARGB value for each
// stop, with no type tag.
QByteArray storedStops(const QString &name, const std::vector<std::pair<double, quint32>> &stops)
{
    RawBody body;
    body.put(name).put(quint32(stops.size()));
    for (const auto &[position, argb] : stops)
        body.put(position).put(argb);
    return body.bytes();
}

// The gradient passed in is the state before reading. It comes by value, so the caller's object is
// left out of it and one original can serve every case.
Gradient readStoredGradient(Gradient gradient, const QByteArray &body)
{
    OrvelloTest::openStreamBody(StreamForm::Binary, body)->read(gradient);
    return gradient;
}

TEST(GradientTest, ReadReplacesOnlyWhatWasStored)
{
    Gradient original;
    original.setName(QStringLiteral("Kept"));
    original.setStops({{0.25, white}});

    struct Case
    {
        const char *name;
        QByteArray body;
        QString expectedName;
        Gradient::StopMap expectedStops;
    };
    // A null name and an empty name are stored differently: null keeps the old name and empty
    // clears it. A count of 0 keeps the old stops. In the last case 0x80102030 splits into alpha
    // 0x80, red 0x10, green 0x20 and blue 0x30, and temperature 128 with all flags is filled in
    // because neither is stored.
    const Case cases[] = {
        {"null name and no stops", storedStops(QString(), {}), QStringLiteral("Kept"), {{0.25, white}}},
        {"empty name", storedStops(QStringLiteral(""), {}), QString(), {{0.25, white}}},
        {"stops as ARGB, the first of a repeated position",
         storedStops(QStringLiteral("New"), {{0.75, 0x80102030u}, {0.1, 0xFF000000u}, {0.75, 0xFFFFFFFFu}}),
         QStringLiteral("New"),
         {{0.1, RGBData(0, 0, 0, 255, 128, RGBData::AllSet)},
          {0.75, RGBData(0x10, 0x20, 0x30, 0x80, 128, RGBData::AllSet)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Gradient read = readStoredGradient(original, c.body);
        EXPECT_EQ(read.getName(), c.expectedName);
        EXPECT_EQ(read.getStops(), c.expectedStops);
    }
    // Each gradient read into began as a copy of this one, so a read that wrote into shared
    // content would have changed the name here.
    EXPECT_EQ(original.getName(), QStringLiteral("Kept"));
}

TEST(GradientTest, WritesNameCountAndArgbStops)
{
    Gradient gradient;
    gradient.setName(QStringLiteral("G"));
    gradient.setStops({{0.0, RGBData(1, 2, 3, 4, 5, 0)}, {1.0, white}});
    const QByteArray body =
        OrvelloTest::writeStreamBody(StreamForm::Binary, [&](OutStream &out) { out.write(gradient); });
    // Alpha 4 takes the top byte, which gives 0x04010203. Temperature 5 and the empty mask are not
    // written.
    EXPECT_EQ(body, storedStops(QStringLiteral("G"), {{0.0, 0x04010203u}, {1.0, 0xFFFFFFFFu}}));

    for (StreamForm form : {StreamForm::Binary, StreamForm::Text}) {
        SCOPED_TRACE(OrvelloTest::streamFormName(form));
        EXPECT_EQ(OrvelloTest::roundTripValue(form, Gradient()), Gradient());
        const Gradient copy = OrvelloTest::roundTripValue(form, gradient);
        EXPECT_EQ(copy.getName(), QStringLiteral("G"));
        // Written colours come back complete.
        EXPECT_EQ(copy.getStops().at(0.0), RGBData(1, 2, 3, 4, 128, RGBData::AllSet));
        EXPECT_EQ(copy.getStops().at(1.0), white);
    }
}

TEST(GradientTest, TravelsInAVariantAsGradient)
{
    // The type is registered under its name without the namespace. QDataStream stores a custom
    // type in a variant by name, so a changed name would leave earlier data unreadable.
    EXPECT_EQ(QMetaType::fromName("Gradient"), QMetaType::fromType<Gradient>());

    Gradient gradient;
    gradient.setName(QStringLiteral("V"));
    gradient.setStops({{0.5, complete(10, 20, 30)}, {0.9, white}});

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(gradient);
    }
    QVariant read;
    QDataStream in(bytes);
    in >> read;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    ASSERT_EQ(read.metaType(), QMetaType::fromType<Gradient>());
    EXPECT_EQ(read.value<Gradient>(), gradient);
    EXPECT_EQ(read, QVariant::fromValue(gradient));

    // The variant form counts with signed numbers: a negative count keeps the stops.
    QByteArray negative;
    {
        QDataStream out(&negative, QIODevice::WriteOnly);
        // A null name together with a count of -1 must leave both the name and the stops alone.
        out << QString() << qint32(-1);
    }
    QDataStream negativeIn(negative);
    Gradient kept = gradient;
    negativeIn >> kept;
    EXPECT_EQ(kept, gradient);
}

} // namespace
