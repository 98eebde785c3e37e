/*
 * Checks PixelMatrix from its stored form to the cell map built from its placements. A placement
 * names a fixture, or one element of it, with a position and a rotation; the fixture's shape comes
 * from a global PixmatFixtureSource, and placePixmatPixels turns shape, position and rotation into
 * cells. PixelMatrixCellsTest installs a FakeFixtures as that source, and its tests register
 * shapes before adding placements, since the cell map is filled as soon as addFixture returns.
 * Reading a matrix leaves the cell map as the constructor made it until rebuildAllCells runs.
 */
#include "record_test_support.h"

#include "forvane/pixel_matrix.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>

using namespace Forvane;

namespace {

using namespace RecordTest;

// Shape positions count 65536 to a cell, so fixed(3) is 196608. Fractions finer than that are cut
// off, and the value must be at least -32768 and below 32768 to fit a qint32.
constexpr qint32 fixed(double value)
{
    return qint32(value * 65536.0);
}

// Fixtures and models as the fixture records will describe them.
class FakeFixtures : public PixmatFixtureSource
{
public:
    // Looked up by fixture id alone; the first argument of fixtureShape is ignored.
    std::map<quint32, PixmatFixtureShape> shapes;
    std::set<quint32> flaggedElements;

    std::optional<PixmatFixtureShape> fixtureShape(quint32, quint32 fixtureId) const override
    {
        // An empty result tells the matrix that the fixture has no model, and a whole-fixture
        // placement then fills no cells.
        const auto it = shapes.find(fixtureId);
        if (it == shapes.end())
            return std::nullopt;
        return it->second;
    }
    bool isElementFlagged(quint32, quint32, quint32 elementId) const override
    {
        return flaggedElements.count(elementId) != 0;
    }
};

// A row of pixels, one cell apart, with element ids first, first + 1, ...
PixmatFixtureShape rowShape(int count, quint32 firstElement)
{
    PixmatFixtureShape shape;
    for (int i = 0; i < count; ++i) {
        shape.pixelPositions.push_back(QPoint(fixed(i), 0));
        shape.elementIds.push_back(firstElement + quint32(i));
    }
    // The extent decides the point about which the row turns, so it has to match the number of
    // pixels for the expected cells to come out.
    shape.extentWidth = count;
    shape.extentHeight = 1;
    return shape;
}

class PixelMatrixCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test keeps a share of the same object, so shapes added in a test body are seen by
        // the installed source at once.
        fixtures = std::make_shared<FakeFixtures>();
        setPixmatFixtureSource(fixtures);
    }
    // The source is global and outlives the test, so it is taken out again for tests that do not
    // use this class.
    void TearDown() override { setPixmatFixtureSource(nullptr); }

    // Lists the cells in the order of the map, which the tests expect to go by y and then by x:
    // (10, 3) comes before (9, 9).
    std::vector<PixelCell> cellsOf(const PixelCellMap::Cells &cells) const
    {
        std::vector<PixelCell> list;
        for (const auto &[cell, entries] : cells)
            list.push_back(cell);
        return list;
    }

    std::shared_ptr<FakeFixtures> fixtures;
};

// The fields differ from the defaults, and the placements are added out of key order, which the
// ordering test relies on. An element id of noObjectId stands for the whole fixture.
PixelMatrix fullMatrix()
{
    PixelMatrix matrix;
    matrix.setNumber(7);
    matrix.setName(QStringLiteral("Façade"));
    matrix.setSize(QSize(120, 30));
    matrix.setOptionValue(9);
    matrix.addFixture(PixmatFixtureInfo({5, Archive::noObjectId}, QPoint(3, 4), 90));
    matrix.addFixture(PixmatFixtureInfo({5, 17}, QPoint(-2, 8)));
    matrix.addFixture(PixmatFixtureInfo({2, 0xFFFFFFFEu}, QPoint(1, 1), 359));
    return matrix;
}

class PixelMatrixRoundTrip : public ::testing::TestWithParam<Form>
{};

TEST_P(PixelMatrixRoundTrip, DefaultAndFullMatrix)
{
    const PixelMatrix defaults;
    EXPECT_EQ(defaults.getSize(), QSize(50, 50));
    EXPECT_EQ(defaults.getOptionValue(), 4u);
    EXPECT_EQ(defaults.getCellMap().builtFor(), QSize(50, 50));

    const QByteArray body = writeObjectBody(GetParam(), defaults);
    const auto read = readObjectBody<PixelMatrix>(GetParam(), body);
    EXPECT_EQ(read->getSize(), QSize(50, 50));
    EXPECT_EQ(read->getOptionValue(), 4u);
    // Writing the read matrix again must give the same bytes, which also covers stored data that
    // the getters above do not reach.
    EXPECT_EQ(writeObjectBody(GetParam(), *read), body);

    const PixelMatrix matrix = fullMatrix();
    const QByteArray fullBody = writeObjectBody(GetParam(), matrix);
    const auto back = readObjectBody<PixelMatrix>(GetParam(), fullBody);
    EXPECT_EQ(back->getHeader(), matrix.getHeader());
    EXPECT_EQ(back->getSize(), matrix.getSize());
    EXPECT_EQ(back->getOptionValue(), 9u);
    ASSERT_EQ(back->getPlacements().size(), 3u);
    for (const auto &[key, info] : matrix.getPlacements()) {
        const PixmatFixtureInfo *readInfo = back->findFixture(key);
        ASSERT_TRUE(readInfo);
        EXPECT_TRUE(readInfo->isStale());
        EXPECT_TRUE(*readInfo == info);
    }
    EXPECT_EQ(writeObjectBody(GetParam(), *back), fullBody);
}

INSTANTIATE_TEST_SUITE_P(Forms, PixelMatrixRoundTrip, ::testing::Values(Form::Binary, Form::Text), formName);

// Writes a matrix body in the layout of the given version. The placements come as a list of pairs,
// not a map, so that a test can store the same key twice.
QByteArray oldMatrix(quint16 version, const std::vector<std::pair<PixmatFixtureKey, QPoint>> &placements)
{
    return oldObjectBody(Form::Binary, TypeCode::PixelMatrix, version, [&](OutStream &out) {
        // From 300 on the header has its own frame with the number first; before that the name
        // comes first, and its line feed is read as a space.
        if (version >= 300)
            out.writeFramed(TypeCode::UserObjectId, [&] { out.writeUInt32(3).writeString("Grid"); });
        else
            out.writeString(QStringLiteral("Grid\nA")).writeUInt32(3);
        out.writeSize({64, 16});
        out.writeFramed(TypeCode::Set, [&] {
            out.writeUInt32(quint32(placements.size()));
            for (const auto &[key, position] : placements) {
                // Named in the capture: clang before 16 cannot capture a structured binding.
                out.writeFramed(TypeCode::PixmatFixtureInfo, [&, &key = key, &position = position] {
                    out.writeUInt32(key.fixtureId).writeUInt32(key.elementId).writePoint(position);
                    out.writeUInt16(45);
                });
            }
        });
        // Bodies before 26 end after the placements, and the matrix then keeps its default option
        // value of 4.
        if (version >= 26)
            out.writeUInt32(11);
    });
}

TEST(PixelMatrixTest, OlderLayouts)
{
    struct Case
    {
        quint16 version;
        QString name;
        quint32 option;
    };
    // 25 and 26 lie on both sides of the option value, 299 and 300 on both sides of the framed
    // header.
    const Case cases[] = {
        {10, "Grid A", 4}, {25, "Grid A", 4}, {26, "Grid A", 11}, {299, "Grid A", 11}, {300, "Grid", 11}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const auto matrix =
            readObjectBody<PixelMatrix>(Form::Binary, oldMatrix(c.version, {{{1, 2}, {5, 6}}}), c.version);
        ASSERT_TRUE(matrix);
        EXPECT_EQ(matrix->getName(), c.name);
        EXPECT_EQ(matrix->getNumber(), 3);
        EXPECT_EQ(matrix->getSize(), QSize(64, 16));
        EXPECT_EQ(matrix->getOptionValue(), c.option);
        ASSERT_TRUE(matrix->findFixture({1, 2}));
        EXPECT_EQ(matrix->findFixture({1, 2})->getRotation(), 45);
        // Reading leaves the cell map as the constructor built it.
        EXPECT_EQ(matrix->getCellMap().builtFor(), QSize(50, 50));
        EXPECT_EQ(matrix->cellCount(), 0);
    }
}

TEST(PixelMatrixTest, ARepeatedPlacementKeepsTheFirst)
{
    const auto matrix =
        readObjectBody<PixelMatrix>(Form::Binary, oldMatrix(currentVersion, {{{1, 2}, {5, 6}}, {{1, 2}, {9, 9}}}));
    // The second entry for {1, 2}, at (9, 9), is dropped without an error.
    ASSERT_EQ(matrix->getPlacements().size(), 1u);
    EXPECT_EQ(matrix->findFixture({1, 2})->getPosition(), QPoint(5, 6));
}

TEST(PixelMatrixTest, PlacementsOrderWholeFixtureAfterItsElements)
{
    const PixelMatrix matrix = fullMatrix();
    std::vector<PixmatFixtureKey> keys;
    for (const auto &[key, info] : matrix.getPlacements())
        keys.push_back(key);
    // Sorted by fixture id, then element id. noObjectId sorts behind 17, which puts the whole
    // fixture after its elements.
    EXPECT_EQ(keys, (std::vector<PixmatFixtureKey>{{2, 0xFFFFFFFEu}, {5, 17}, {5, Archive::noObjectId}}));

    // Asking for the whole fixture also returns its placed elements, here two. Asking for {5, 17}
    // gives that element alone and not the whole-fixture placement.
    const std::vector<PixmatFixtureInfo> matching = matrix.fixturesMatching({5, Archive::noObjectId});
    ASSERT_EQ(matching.size(), 2u);
    EXPECT_EQ(matching[0].key(), (PixmatFixtureKey{5, 17}));
    EXPECT_EQ(matrix.fixturesMatching({5, 17}).size(), 1u);
    EXPECT_TRUE(matrix.fixturesMatching({6, 17}).empty());

    // An unknown key gives a default placement instead of an error, so a caller has to look at
    // key() to tell the two apart.
    const PixmatFixtureInfo absent = matrix.fixtureInfo({9, 9});
    EXPECT_EQ(absent.key(), (PixmatFixtureKey{}));
    EXPECT_TRUE(absent.isStale());
    EXPECT_EQ(absent.getRotation(), 0);
    EXPECT_EQ(matrix.fixtureInfo({5, 17}).getPosition(), QPoint(-2, 8));
}

TEST(PixelMatrixGeometryTest, RotationFactors)
{
    struct Case
    {
        quint16 degrees;
        float sine;
        float cosine;
    };
    // The factors are sine and cosine divided by the larger of their magnitudes, so one of them is
    // always 1 or -1. At 30 degrees that is 0.5 / 0.866 = 0.577 and 1, at 60 degrees 1 and 0.577,
    // and at 45 degrees both are 1.
    const Case cases[] = {{0, 0, 1}, {45, 1, 1}, {90, 1, 0}, {135, 1, -1}, {180, 0, -1}, {270, -1, 0}, {315, -1, 1}};
    for (const Case &c : cases) {
        const PixmatRotationFactors factors = pixmatRotationFactors(c.degrees);
        EXPECT_EQ(factors.sine, c.sine) << c.degrees;
        EXPECT_EQ(factors.cosine, c.cosine) << c.degrees;
    }
    const PixmatRotationFactors thirty = pixmatRotationFactors(30);
    EXPECT_NEAR(thirty.sine, std::tan(30.0 * M_PI / 180.0), 1e-6);
    EXPECT_EQ(thirty.cosine, 1.0f);
    const PixmatRotationFactors sixty = pixmatRotationFactors(60);
    EXPECT_EQ(sixty.sine, 1.0f);
    EXPECT_NEAR(sixty.cosine, 1.0 / std::tan(60.0 * M_PI / 180.0), 1e-6);
}

TEST(PixelMatrixGeometryTest, PixelsTurnAboutTheModelsCentre)
{
    PixmatFixtureShape shape;
    shape.pixelPositions = {QPoint(fixed(3), fixed(1))};
    shape.extentWidth = 4;
    shape.extentHeight = 2;
    // Without rotation the pixel's cell is simply added to the position: (3, 1) + (10, 20) = (13,
    // 21).
    EXPECT_EQ(placePixmatPixels(shape, {10, 20}, 0), (std::vector<PixelCell>{{13, 21}}));

    const PixmatFixtureShape row = rowShape(4, 0);
    EXPECT_EQ(placePixmatPixels(row, {0, 0}, 0), (std::vector<PixelCell>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    // Where the column starts depends on the turning point, so the loop checks only that x stays
    // the same and y grows by one per pixel.
    const std::vector<PixelCell> column = placePixmatPixels(row, {0, 0}, 90);
    for (std::size_t i = 1; i < column.size(); ++i) {
        EXPECT_EQ(column[i].x, column[0].x);
        EXPECT_EQ(column[i].y, column[0].y + qint32(i));
    }
    // The row is 4 cells wide, so half a turn about its centre takes cell i to 3 - i: 0 goes to 3
    // and 1 to 2.
    const std::vector<PixelCell> turned = placePixmatPixels(row, {0, 0}, 180);
    for (std::size_t i = 0; i < turned.size(); ++i)
        EXPECT_EQ(turned[i].x, 3 - qint32(i));
}

TEST_F(PixelMatrixCellsTest, PlacementsFillTheCellMap)
{
    // Elements 100 to 103 will cover (10, 20) to (13, 20).
    fixtures->shapes[1] = rowShape(4, 100);
    fixtures->flaggedElements = {101, 300};
    PixelMatrix matrix;
    matrix.addFixture(PixmatFixtureInfo({1, Archive::noObjectId}, {10, 20}));
    // Fixture 3 has no shape, yet a placed element still fills one cell. It falls on the cell of
    // element 101.
    matrix.addFixture(PixmatFixtureInfo({3, 300}, {11, 20}));
    // A fixture without a model has no pixels.
    matrix.addFixture(PixmatFixtureInfo({4, Archive::noObjectId}, {0, 0}));

    // Distinct cells are counted: five entries, two of them in (11, 20), make four.
    EXPECT_EQ(matrix.cellCount(), 4);
    // Entries are counted here, not cells: 101 and 300 are both flagged and share one cell.
    EXPECT_EQ(matrix.getCellMap().flaggedCount(), 2);
    const auto *shared = matrix.getCellMap().entriesAt({11, 20});
    ASSERT_TRUE(shared);
    ASSERT_EQ(shared->size(), 2u);
    EXPECT_EQ((*shared)[0].elementId, 101u);
    EXPECT_EQ((*shared)[1].elementId, 300u);

    matrix.removeFixture({1, Archive::noObjectId});
    // The shared cell stays because element 300 still fills it.
    EXPECT_EQ(matrix.cellCount(), 1);
    EXPECT_EQ(matrix.getCellMap().flaggedCount(), 1);
    // Removing a key that is no longer there changes nothing; fixtures 3 and 4 remain.
    matrix.removeFixture({1, Archive::noObjectId});
    EXPECT_EQ(matrix.getPlacements().size(), 2u);
}

TEST_F(PixelMatrixCellsTest, ElementsAndPixelsPairUpToTheShorterList)
{
    PixmatFixtureShape shape = rowShape(4, 100);
    shape.elementIds.resize(2);
    fixtures->shapes[1] = shape;
    PixelMatrix matrix;
    matrix.addFixture(PixmatFixtureInfo({1, Archive::noObjectId}, {0, 0}));
    // pixels() still gives the four positions of the shape, but just the two that have an element
    // id reach the cell map.
    EXPECT_EQ(matrix.findFixture({1, Archive::noObjectId})->pixels().size(), 4u);
    EXPECT_EQ(matrix.cellCount(), 2);
}

TEST_F(PixelMatrixCellsTest, APlacementWhoseCellsLeaveTheCoordinateRangeIsRefusedWhole)
{
    fixtures->shapes[1] = rowShape(4, 100);
    constexpr int top = std::numeric_limits<qint32>::max();
    constexpr int bottom = std::numeric_limits<qint32>::min();
    // The row would need x from top - 1 to top + 2. The first two cells would fit, but the result
    // is empty rather than a part of the row.
    EXPECT_TRUE(placePixmatPixels(fixtures->shapes[1], {top - 1, 0}, 0).empty());
    EXPECT_TRUE(placePixmatPixels(fixtures->shapes[1], {0, top}, 90).empty());
    // The last pixel lands exactly on top, so the row still fits; both ends of the qint32 range
    // are allowed.
    EXPECT_EQ(placePixmatPixels(fixtures->shapes[1], {top - 3, bottom}, 0),
              (std::vector<PixelCell>{{top - 3, bottom}, {top - 2, bottom}, {top - 1, bottom}, {top, bottom}}));
    PixmatFixtureShape huge = rowShape(1, 100);
    // Half of this extent is the distance to the turning point, which throws even a single pixel
    // far out of range.
    huge.extentWidth = 1e300;
    EXPECT_TRUE(placePixmatPixels(huge, {0, 0}, 90).empty());

    // Placements added to a matrix and read back with it.
    fixtures->shapes[2] = rowShape(1, 200);
    PixelMatrix stored;
    // The placement itself is accepted and stored; it just has no pixels. The one cell counted
    // below belongs to fixture 2.
    stored.addFixture(PixmatFixtureInfo({1, Archive::noObjectId}, {top - 1, 5}));
    stored.addFixture(PixmatFixtureInfo({2, Archive::noObjectId}, {0, 0}));
    EXPECT_EQ(stored.cellCount(), 1);
    const auto read = OrvelloTest::readObjectBody<PixelMatrix>(
        OrvelloTest::StreamForm::Binary, OrvelloTest::writeObjectBody(OrvelloTest::StreamForm::Binary, stored));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getPlacements().size(), 2u);
    EXPECT_TRUE(read->findFixture({1, Archive::noObjectId})->pixels().empty());
    EXPECT_EQ(read->findFixture({2, Archive::noObjectId})->pixels().size(), 1u);
}

TEST_F(PixelMatrixCellsTest, ResizeMovesCellsBetweenInsideAndOutside)
{
    PixmatFixtureShape shape;
    // Five of these lie inside the default 50 by 50; (-1, 2) lies outside at any size.
    for (QPoint cell : {QPoint(0, 0), QPoint(9, 9), QPoint(10, 3), QPoint(3, 10), QPoint(49, 49), QPoint(-1, 2)})
        shape.pixelPositions.push_back(QPoint(fixed(cell.x()), fixed(cell.y())));
    shape.extentWidth = 1;
    shape.extentHeight = 1;
    shape.elementIds = {1, 2, 3, 4, 5, 6};
    fixtures->shapes[8] = shape;

    PixelMatrix matrix;
    matrix.addFixture(PixmatFixtureInfo({8, Archive::noObjectId}, {0, 0}));
    EXPECT_EQ(matrix.getCellMap().inBounds().size(), 5u);

    matrix.setSize(QSize(10, 10));
    // Width and height are exclusive limits: (9, 9) is inside 10 by 10, while (10, 3) and (3, 10)
    // are not. Cells outside are kept apart, not dropped, so the larger size below brings them
    // back.
    EXPECT_EQ(cellsOf(matrix.getCellMap().inBounds()), (std::vector<PixelCell>{{0, 0}, {9, 9}}));
    EXPECT_EQ(matrix.getCellMap().outOfBounds().size(), 4u);

    matrix.setSize(QSize(50, 50));
    EXPECT_EQ(cellsOf(matrix.getCellMap().inBounds()),
              (std::vector<PixelCell>{{0, 0}, {10, 3}, {9, 9}, {3, 10}, {49, 49}}));
    EXPECT_EQ(cellsOf(matrix.getCellMap().outOfBounds()), (std::vector<PixelCell>{{-1, 2}}));

    BitSet covered = BitVector::make(10);
    matrix.markCoveredElements(covered);
    // Bit 0 is the rightmost character, so elements 1 to 5 are set. Element 6 sits at (-1, 2), out
    // of bounds, and is not marked.
    EXPECT_EQ(covered, BitSet(std::string("0000111110")));
}

TEST_F(PixelMatrixCellsTest, MoveRotateCropAndBounds)
{
    fixtures->shapes[1] = rowShape(3, 10);
    PixelMatrix matrix;
    matrix.addFixture(PixmatFixtureInfo({1, Archive::noObjectId}, {5, 5}));
    matrix.addFixture(PixmatFixtureInfo({2, 7}, {20, 8}));
    // The second corner is the last cell covered, not one past it.
    EXPECT_EQ(matrix.pixelBounds(), QRect(QPoint(5, 5), QPoint(20, 8)));

    // {9, 9} is not placed and is skipped; the row moves from (5, 5) to (6, 7).
    matrix.moveFixtures({{1, Archive::noObjectId}, {9, 9}}, {1, 2});
    EXPECT_EQ(matrix.findFixture({1, Archive::noObjectId})->getPosition(), QPoint(6, 7));
    // The move marks the placement stale, although the cell map checked next already holds its new
    // cells.
    EXPECT_TRUE(matrix.findFixture({1, Archive::noObjectId})->isStale());
    EXPECT_EQ(cellsOf(matrix.getCellMap().inBounds()), (std::vector<PixelCell>{{6, 7}, {7, 7}, {8, 7}, {20, 8}}));

    // A single cell has nothing to turn.
    matrix.setFixtureRotation({2, 7}, 90);
    EXPECT_EQ(matrix.findFixture({2, 7})->getRotation(), 0);
    matrix.setFixtureRotation({1, Archive::noObjectId}, 90);
    EXPECT_EQ(matrix.findFixture({1, Archive::noObjectId})->getRotation(), 90);
    // The row covered x 6 to 8 at y 7, so it turns about (7, 7) into a column with y 6 to 8.
    EXPECT_EQ(cellsOf(matrix.getCellMap().inBounds()), (std::vector<PixelCell>{{7, 6}, {7, 7}, {7, 8}, {20, 8}}));

    // The rectangle includes both corners, which makes it 20 - 7 + 1 = 14 wide and 8 - 6 + 1 = 3
    // high. Its top left becomes the origin, so (20, 8) moves to (13, 2).
    matrix.cropTo(QRect(QPoint(7, 6), QPoint(20, 8)));
    EXPECT_EQ(matrix.getSize(), QSize(14, 3));
    EXPECT_EQ(cellsOf(matrix.getCellMap().inBounds()), (std::vector<PixelCell>{{0, 0}, {0, 1}, {0, 2}, {13, 2}}));
    EXPECT_EQ(matrix.getCellMap().outOfBounds().size(), 0u);

    matrix.reset();
    // reset leaves an invalid size, not the 50 by 50 of a new matrix.
    EXPECT_EQ(matrix.getSize(), QSize(-1, -1));
    EXPECT_TRUE(matrix.getPlacements().empty());
    EXPECT_EQ(matrix.cellCount(), 0);
    EXPECT_TRUE(matrix.pixelBounds().isNull());
}

TEST_F(PixelMatrixCellsTest, CloneCopiesTheCellMap)
{
    fixtures->shapes[1] = rowShape(2, 10);
    fixtures->flaggedElements = {10};
    PixelMatrix matrix;
    matrix.addFixture(PixmatFixtureInfo({1, Archive::noObjectId}, {0, 0}));
    const auto copy = matrix.clone();
    const auto *typed = dynamic_cast<const PixelMatrix *>(copy.get());
    ASSERT_TRUE(typed);
    // The clone has its cells and flags at once, unlike a matrix read from a stream.
    EXPECT_EQ(typed->cellCount(), 2);
    EXPECT_EQ(typed->getCellMap().flaggedCount(), 1);
    EXPECT_FALSE(typed->findFixture({1, Archive::noObjectId})->isStale());
}

TEST_F(PixelMatrixCellsTest, RebuildAllCellsEditsEveryMatrixOfTheDatabase)
{
    ScopedProjectDatabase database;
    fixtures->shapes[1] = rowShape(3, 10);
    // The matrix goes through a stream first, so the committed records still have the cell map of
    // a new matrix and the rebuild has work to do.
    const QByteArray body = writeObjectBody(Form::Binary, [] {
        PixelMatrix stored;
        stored.setSize(QSize(2, 2));
        stored.addFixture(PixmatFixtureInfo({1, Archive::noObjectId}, {0, 1}));
        return stored;
    }());
    database.commit(PixelMatrix::arrayId, *readObjectBody<PixelMatrix>(Form::Binary, body), 3);
    database.commit(PixelMatrix::arrayId, *readObjectBody<PixelMatrix>(Form::Binary, body), 5);

    {
        // The rebuild edits records, so it runs inside a transaction, which is committed and
        // closed before the records are fetched below.
        Archive::EditTransaction transaction(database.id());
        // The filter returns false for element 11, so its cell (1, 1) is left out. Element 10 at
        // (0, 1) is inside 2 by 2, and 12 at (2, 1) is outside.
        PixelMatrix::rebuildAllCells(database.id(), [](quint32 element) { return element != 11; });
        transaction.commit();
    }
    for (quint32 id : {3u, 5u}) {
        const auto stored = Archive::getConstObject<PixelMatrix>(id, database.id());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->getCellMap().builtFor(), QSize(2, 2));
        EXPECT_EQ(cellsOf(stored->getCellMap().inBounds()), (std::vector<PixelCell>{{0, 1}}));
        EXPECT_EQ(cellsOf(stored->getCellMap().outOfBounds()), (std::vector<PixelCell>{{2, 1}}));
    }
}

TEST(PixelMatrixTest, DisplayNameFallsBackToTheNumber)
{
    ScopedProjectDatabase database;
    PixelMatrix unnamed;
    unnamed.setNumber(7);
    database.commit(PixelMatrix::arrayId, unnamed, 1);
    PixelMatrix named;
    named.setNumber(8);
    named.setName(QStringLiteral("Roof"));
    database.commit(PixelMatrix::arrayId, named, 2);

    bool isDefault = false;
    EXPECT_EQ(pixelMatrixDisplayName(1, &isDefault), "Pixel Matrix 7");
    EXPECT_TRUE(isDefault);
    EXPECT_EQ(pixelMatrixDisplayName(2, &isDefault), "Roof");
    EXPECT_FALSE(isDefault);
    isDefault = true;
    // No record 9 exists. The name is then empty, with no "Pixel Matrix" text made up for it.
    EXPECT_EQ(pixelMatrixDisplayName(9, &isDefault), QString());
    EXPECT_TRUE(isDefault);
    EXPECT_EQ(pixelMatrixDisplayName(Archive::noObjectId, &isDefault), QString());
    // The flag may be null when the caller does not need it, and the database can be given
    // explicitly.
    EXPECT_EQ(pixelMatrixDisplayName(1, nullptr, database.id()), "Pixel Matrix 7");
}

} // namespace
