/*
 * Checks two repairs of pixel matrices: one drops placements that name a fixture or element they
 * can't belong to, up to a version limit, and the other rebuilds the derived cells at every
 * version. Each test commits matrices together with the fixtures they refer to, runs a single step
 * and reads the matrix back. The result of runGuardedStep tells whether the step ran.
 */
#include "repair_test_support.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/fixture_pixmat_source.h"
#include "forvane/pixel_matrix.h"
#include "orvello_test/record_streams.h"
#include "talvik_core/archive/archive_api.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Forvane;
using namespace ProjectRepair;
using RepairTest::RepairDatabase;

namespace {

// As the second half of a placement key this means the whole fixture and not one of its elements.
constexpr quint32 kWhole = Archive::noObjectId;

// Spreads the placements along x in steps of 65536, so no two share a point.
PixelMatrix matrixWith(const std::vector<PixmatFixtureKey> &keys)
{
    PixelMatrix matrix;
    int x = 0;
    for (const PixmatFixtureKey &key : keys)
        matrix.addFixture(PixmatFixtureInfo(key, QPoint(x++ << 16, 0)));
    return matrix;
}

std::vector<PixmatFixtureKey> placementsOf(const RepairDatabase &database, quint32 matrixId)
{
    std::vector<PixmatFixtureKey> keys;
    for (const auto &[key, placement] : database.get<PixelMatrix>(matrixId)->getPlacements())
        keys.push_back(key);
    return keys;
}

// The sequence serves as a trace of write access: if it is unchanged after a step, the step didn't
// open the matrix for editing.
quint32 sequenceOf(const RepairDatabase &database, quint32 matrixId)
{
    return Archive::getObject(PixelMatrix::arrayId, matrixId, database.id()).getSequence();
}

// Fixtures 3 and 5 exist; element 30 is fixture 3's, element 31 fixture 5's;
// fixture 4 and element 32 do not exist.
TEST(PixelMatrixRepairs, PlacementsOfMissingFixturesOrForeignElementsGo)
{
    // {3, 31} goes because element 31 belongs to fixture 5, and {3, 32} because there is no such
    // element. The kept list is in the matrix's own key order, where the whole fixture comes after
    // its elements.
    const std::vector<PixmatFixtureKey> stored{{3, kWhole}, {4, kWhole}, {3, 30}, {3, 31}, {3, 32}, {5, 31}};
    const std::vector<PixmatFixtureKey> kept{{3, 30}, {3, kWhole}, {5, 31}};
    struct Case
    {
        uint16_t version;
        bool repaired;
    } cases[] = {{0, true}, {273, true}, {274, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        RepairDatabase database;
        for (quint32 fixtureId : {3u, 5u})
            database.commit(Fixture(), fixtureId);
        FixtureElement element;
        element.setOwner(3, 0);
        database.commit(element, 30);
        element.setOwner(5, 0);
        database.commit(element, 31);
        database.commit(matrixWith(stored), 0);
        database.commit(matrixWith(kept), 1);
        // Read back from the matrix because the order there differs from that of the stored list.
        const std::vector<PixmatFixtureKey> before = placementsOf(database, 0);
        const quint32 cleanSequence = sequenceOf(database, 1);

        EXPECT_EQ(database.runGuardedStep(c.version, &removeForeignPixelMappings), c.repaired);

        EXPECT_EQ(placementsOf(database, 0), c.repaired ? kept : before);
        EXPECT_EQ(placementsOf(database, 1), kept);
        // A matrix without stale placements is not taken for writing.
        EXPECT_EQ(sequenceOf(database, 1), cleanSequence);
    }
}

// The cells a matrix derives from its placements are built again on every
// load, from the fixtures and models as the load left them.
TEST(PixelMatrixRepairs, EveryLoadRebuildsTheCells)
{
    // Gives the matrix code its access to fixtures, which the rebuild needs to derive cells.
    installFixturePixmatSource();
    for (uint16_t version : {uint16_t(0), uint16_t(274), uint16_t(780)}) {
        SCOPED_TRACE(version);
        RepairDatabase database;
        // As a load reads it: the placement without its cells.
        const QByteArray body =
            OrvelloTest::writeObjectBody(OrvelloTest::StreamForm::Binary, matrixWith({{6, kWhole}}));
        const auto loaded = OrvelloTest::readObjectBody<PixelMatrix>(OrvelloTest::StreamForm::Binary, body);
        ASSERT_TRUE(loaded);
        database.commit(*loaded, 0);
        ASSERT_EQ(database.get<PixelMatrix>(0)->cellCount(), 0);
        database.commit(FixtureModel(), 1);
        Fixture fixture;
        fixture.setModelId(1);
        fixture.setElementIds({40}, {40});
        database.commit(fixture, 6);

        // True even for 780: this step has no version limit.
        EXPECT_TRUE(database.runGuardedStep(version, &rebuildPixelMatrixTables));

        // The whole fixture 6 has the single element 40, which gives one cell.
        EXPECT_EQ(database.get<PixelMatrix>(0)->cellCount(), 1);
    }
}

} // namespace
