/*
 * Checks how patched fixtures become frame array cells and slots, and how controllers, universes
 * and links become masks of element ids. Both tests start from one imported project: two models,
 * three fixtures built on them, and a matrix that places the fixtures. The first test passes the
 * cells on to the writer's layout; the second adds controllers and universes before it asks for
 * the masks. Expected ids are read back from the fixtures, so neither test depends on which ids
 * the database gives to elements.
 */
#include "media_sync/build/controller_copies.h"
#include "media_sync/build/frame_array_writer.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/fixture_pixmat_source.h"
#include "forvane/output/controller.h"
#include "forvane/output/universe.h"
#include "forvane/pixel_matrix.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"

#include "orvello_test/record_streams.h"
#include "orvello_test/scoped_database.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Forvane;

namespace {

Parameter colourParameter(quint16 low, quint16 high, bool reversed)
{
    Parameter parameter;
    parameter.type = 0;
    parameter.ranges.push_back(ParamRange(low, high, {}, reversed ? ParamRange::reversedFlag : 0));
    return parameter;
}

FixtureModelElement colourElement(quint16 index, quint16 flags)
{
    FixtureModelElement element;
    element.wordA = index;
    element.flags = flags;
    element.parameters[1] = colourParameter(0, 255, false);
    element.parameters[2] = colourParameter(0, 255, false);
    // The narrow, reversed range sets the third colour apart from the other two: the slot test
    // finds it again as low 10, high 20 and the value 4, which is 1 << 2.
    element.parameters[3] = colourParameter(10, 20, true);
    return element;
}

// A strip of two RGB cells, and a single cell that shows no colour.
FixtureModel stripModel()
{
    FixtureModel model;
    // A step of 65536 is one matrix cell: placed at (0, 1), the strip covers (0, 1) and (1, 1).
    model.spec.geometry = {{0, 0}, {65536, 0}};
    model.elements = {colourElement(0, FixtureModelElement::ColourMixFlag),
                      colourElement(1, FixtureModelElement::DimmableRealIntensityFlag)};
    return model;
}

FixtureModel plainModel()
{
    FixtureModel model;
    // The colour parameters are the same as the strip's, so it is not for want of them that this
    // element gets no slot.
    model.elements = {colourElement(0, FixtureModelElement::Flag0002)};
    return model;
}

// An imported project with a 3 x 2 pixel matrix: strip fixture 4 on row 0,
// the plain fixture 5 on cell (1, 0) as well, strip fixture 6 on row 1.
class FrameArrayModelTest : public ::testing::Test
{
protected:
    // The order matters: a fixture is assigned its model by id, so both models are committed
    // before the first addFixture.
    void SetUp() override
    {
        registerArchiveTypes();
        installFixturePixmatSource();
        database.commit(FixtureModel::arrayId, stripModel(), 9);
        database.commit(FixtureModel::arrayId, plainModel(), 10);
        addFixture(4, 9);
        addFixture(5, 10);
        addFixture(6, 9);
        PixelMatrix matrix;
        matrix.setSize(QSize(3, 2));
        matrix.addFixture(PixmatFixtureInfo({4, Archive::noObjectId}, QPoint(0, 0)));
        matrix.addFixture(PixmatFixtureInfo({5, Archive::noObjectId}, QPoint(1, 0)));
        matrix.addFixture(PixmatFixtureInfo({6, Archive::noObjectId}, QPoint(0, 1)));
        database.commit(PixelMatrix::arrayId, matrix, 2);
    }

    void addFixture(quint32 id, quint32 modelId)
    {
        Archive::EditTransaction edit(database.id());
        Archive::addObject(Fixture::arrayId, id, Archive::ObjectPtr::make<Fixture>(), database.id());
        ASSERT_TRUE(Archive::editObject(Fixture::arrayId, id, database.id())
                        .as<Fixture>()
                        ->assignModel(modelId, database.id()));
        edit.commit();
    }

    // The ids come in the order of the model's elements, so index 1 of a strip is its right-hand
    // cell.
    std::vector<quint32> elementsOf(quint32 fixtureId) const
    {
        return Archive::getConstObject<Fixture>(fixtureId, database.id())->getElementIds();
    }

    OrvelloTest::ScopedDatabase database{
        OrvelloTest::projectDatabaseFormat("forvane", OrvelloTest::currentFormatVersion),
        Archive::forvaneArrayDefinitions()};
};

TEST_F(FrameArrayModelTest, CellsAndSlotsComeFromThePatchedFixtures)
{
    const auto matrix = Archive::getConstObject<PixelMatrix>(2, database.id());
    ASSERT_TRUE(matrix);
    const FrameArrayCells cells = frameArrayCells(*matrix, database.id());
    EXPECT_EQ(cells.width, 3);
    EXPECT_EQ(cells.height, 2);
    const std::vector<quint32> strip = elementsOf(4), plain = elementsOf(5), second = elementsOf(6);
    // The matrix has six positions but four cells: column 2 holds no element and gets no entry.
    ASSERT_EQ(cells.cells.size(), 4u);
    struct Expected
    {
        qint32 x, y;
        std::vector<quint32> elements;
    };
    const Expected expected[] = {
        {0, 0, {strip[0]}}, {1, 0, {strip[1], plain[0]}}, {0, 1, {second[0]}}, {1, 1, {second[1]}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cells.cells[i].x, expected[i].x) << i;
        EXPECT_EQ(cells.cells[i].y, expected[i].y) << i;
        EXPECT_EQ(cells.cells[i].elementIds, expected[i].elements) << i;
    }

    FrameArrayWriter writer;
    writer.layOut(cells, frameArrayElementLookup(database.id()));
    EXPECT_EQ(writer.slotCount, 4u) << "the plain model shows no colour";
    ASSERT_EQ(writer.parameters.count(9), 1u);
    // Colour entries are kept by model id, so the strip fixtures 4 and 6 share this one.
    EXPECT_EQ(writer.parameters.at(9), (FrameArrayColourEntry{{0, 0, 10}, {255, 255, 20}, 4}));
    EXPECT_EQ(writer.parameters.count(10), 0u);
}

TEST_F(FrameArrayModelTest, MasksFollowMatricesUniversesAndTakenOverUniverses)
{
    const std::vector<quint32> strip = elementsOf(4), second = elementsOf(6);
    Controller matrixController;
    matrixController.setKind(2);
    matrixController.setPixelMatrixId(2);
    ASSERT_EQ(matrixController.getPixelMatrixId(), 2u);
    Controller linked;
    linked.setKind(1);
    linked.setLinkedId(3);
    ASSERT_EQ(linked.getLinkedId(), 3u);
    Controller plain;
    plain.setKind(3);
    database.commit(Controller::arrayId, matrixController, 1);
    database.commit(Controller::arrayId, linked, 2);
    database.commit(Controller::arrayId, plain, 3);

    Universe artNet(3, Universe::Address(Universe::ArtNet, 0));
    // Only the first id is an element of the project. The other two lie far beyond the highest one
    // and must neither show up in a mask nor make it grow.
    artNet.memberIds() = {strip[0], 70000, 0xFFFFFFFFu};
    Universe dmx(3, Universe::Address(Universe::Dmx, 0));
    dmx.memberIds() = {second[0]};
    Universe elsewhere(39, Universe::Address(Universe::Dmx, 1));
    elsewhere.memberIds() = {second[1]};
    database.commit(Universe::arrayId, artNet, 5);
    database.commit(Universe::arrayId, dmx, 6);
    database.commit(Universe::arrayId, elsewhere, 7);

    const ControllerMaskTable table = computeControllerMasks(database.id());
    // Lists the set bits in ascending order. A controller without a mask gives an empty list, so a
    // missing row fails the comparison and does not end the test program.
    auto setBits = [&](quint32 controller) {
        std::vector<quint32> bits;
        const BitSet *mask = table.mask(controller);
        if (mask) {
            for (std::size_t i = mask->find_first(); i != BitSet::npos; i = mask->find_next(i))
                bits.push_back(quint32(i));
        }
        return bits;
    };
    std::vector<quint32> all = {strip[0], strip[1], elementsOf(5)[0], second[0], second[1]};
    // The ids were gathered fixture by fixture, while setBits gives them in ascending order.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(setBits(1), all);
    EXPECT_EQ(setBits(2), (std::vector<quint32>{second[0]})) << "controller 2 takes over 3's first DMX universe";
    EXPECT_EQ(setBits(3), (std::vector<quint32>{strip[0]})) << "ids past the element array are dropped";
    EXPECT_EQ(table.mask(39), nullptr) << "no table row for a controller that does not exist";
    // A mask sized by the largest member id would have more than 70000 bits.
    EXPECT_LT(table.mask(1)->size(), 1000u);
}

} // namespace
