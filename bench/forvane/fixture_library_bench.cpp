// The pixel matrices of a project rebuilding their cells from real fixtures
// through the fixture library's source: 256 matrices of 10,000 pixels each
// (ten fixtures of a 1,000-cell model per matrix). The peer places the same
// pixels from shapes already in hand, into a plain map: what the source and
// the archive look-ups cost on top.
//
// And a pixture container filled to its 512,000 places and walked place by
// place, beside a flat vector with a used flag per place.

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/fixture_pixmat_source.h"
#include "forvane/fixtures/pixture.h"
#include "forvane/pixel_matrix.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"

#include "peer_comparison.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace Forvane;

namespace {

// Equals the capacity of the pixel matrix array in the schema below; raising it means raising that
// row too. With ten fixtures each it gives 2,560 fixtures.
constexpr quint32 matrixCount = 256;
constexpr quint32 fixturesPerMatrix = 10;
constexpr int gridWidth = 40;
constexpr int gridHeight = 25;
// 40 * 25 = 1,000. The model's geometry, its elements and the element ids of each fixture all have
// this length.
constexpr quint32 cellsPerModel = gridWidth * gridHeight;
constexpr quint32 modelId = 1;

// The database is never made the current one, so each archive call in here passes its id.
class ProjectDatabase
{
public:
    ProjectDatabase()
    {
        registerArchiveTypes();
        const Archive::ArraySchema schema[] = {
            {Fixture::arrayId, 0, "fixture", 60000},
            {PixelMatrix::arrayId, 0, "pixel_matrix", 256},
            {FixtureModel::arrayId, 0, "fixture_model", 40000},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        Archive::DatabaseFormat format;
        format.name = "bench";
        m_id = Archive::createDatabase(format, schema);
        fill();
    }
    ~ProjectDatabase() { Archive::destroyDatabase(m_id); }
    quint32 id() const { return m_id; }

private:
    void fill()
    {
        Archive::EditTransaction transaction(m_id);
        auto model = std::make_shared<FixtureModel>();
        // Drops whatever a new model starts with, because the loop only appends and the entries
        // must match the elements one to one.
        model->spec.geometry.clear();
        // Fills row by row: entry 41 lies at x = 1, y = 1.
        for (int y = 0; y < gridHeight; ++y) {
            for (int x = 0; x < gridWidth; ++x)
                model->spec.geometry.push_back({x * 65536, y * 65536});
        }
        model->elements.resize(cellsPerModel);
        // A variable of its own, as addObject takes the id by reference and the constant cannot be
        // passed. The same goes for matrixId below, which also keeps the loop counter out of the
        // call.
        quint32 id = modelId;
        Archive::addObject(FixtureModel::arrayId, id, Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(model)),
                           m_id);

        std::vector<quint32> elements(cellsPerModel);
        for (quint32 matrix = 0; matrix < matrixCount; ++matrix) {
            auto stored = std::make_shared<PixelMatrix>();
            // 80 by 125 cells: two fixtures side by side and five rows of them.
            stored->setSize(QSize(gridWidth * 2, gridHeight * 5));
            for (quint32 f = 0; f < fixturesPerMatrix; ++f) {
                // Ids run on across matrices: fixture 3 of matrix 2 is 23. The benchmark computes
                // ids, positions and rotations by the same formulas for the peer, so a change here
                // has to be made there too.
                quint32 fixtureId = matrix * fixturesPerMatrix + f;
                // Overwrites the whole buffer for each fixture. The ids do not overlap between
                // fixtures: fixture 3 has 3000 to 3999.
                for (quint32 e = 0; e < cellsPerModel; ++e)
                    elements[e] = fixtureId * cellsPerModel + e;
                auto fixture = std::make_shared<Fixture>();
                fixture->setModelId(modelId);
                fixture->setElementIds(elements, elements);
                Archive::addObject(Fixture::arrayId, fixtureId,
                                   Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(fixture)), m_id);
                // Rotated by 90 degrees every other fixture, so the factors
                // are not all trivial.
                stored->addFixture(PixmatFixtureInfo({fixtureId, Archive::noObjectId},
                                                     QPoint(int(f % 2) * gridWidth, int(f / 2) * gridHeight),
                                                     quint16(f % 2 * 90)));
            }
            quint32 matrixId = matrix;
            Archive::addObject(PixelMatrix::arrayId, matrixId,
                               Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(stored)), m_id);
        }
        transaction.commit();
    }

    quint32 m_id = 0;
};

using PeerCells = std::map<PixelCell, std::vector<std::pair<quint32, quint32>>>;

void BM_RebuildAllCellsThroughTheSource(benchmark::State &state)
{
    // Has to be installed before the rebuild, which gets the shapes of its fixtures through the
    // source.
    installFixturePixmatSource();
    ProjectDatabase database;
    // The peer's shapes, made once from the same model and fixtures.
    const std::optional<PixmatFixtureShape> firstShape = FixturePixmatSource().fixtureShape(database.id(), 0);
    std::vector<PixmatFixtureShape> shapes;
    // Shapes are appended in fixture order, and a missing one ends the benchmark, so an index into
    // shapes is also the fixture's id. The peer relies on that.
    for (quint32 fixture = 0; fixture < matrixCount * fixturesPerMatrix; ++fixture) {
        std::optional<PixmatFixtureShape> shape = FixturePixmatSource().fixtureShape(database.id(), fixture);
        if (!shape) {
            state.SkipWithError("a fixture of the set-up is missing");
            return;
        }
        shapes.push_back(std::move(*shape));
    }

    OrvelloBench::PeerComparison comparison(state);
    std::vector<PeerCells> peer(matrixCount);
    for (auto _ : state) {
        // Opened outside both callables, so opening it belongs to neither side's work. It is not
        // committed in this loop.
        Archive::EditTransaction transaction(database.id());
        comparison.run([&] { PixelMatrix::rebuildAllCells(database.id()); },
                       [&] {
                           for (quint32 matrix = 0; matrix < matrixCount; ++matrix) {
                               PeerCells &cells = peer[matrix];
                               // Done inside the peer's callable, so the peer also bears the cost
                               // of dropping the cells of the previous iteration.
                               cells.clear();
                               for (quint32 f = 0; f < fixturesPerMatrix; ++f) {
                                   const quint32 fixture = matrix * fixturesPerMatrix + f;
                                   const PixmatFixtureShape &shape = shapes[fixture];
                                   // Position and rotation are those given to addFixture in the
                                   // set-up: fixture 3 of a matrix goes to (40, 25), turned by 90
                                   // degrees.
                                   const std::vector<PixelCell> placed =
                                       placePixmatPixels(shape, QPoint(int(f % 2) * gridWidth, int(f / 2) * gridHeight),
                                                         quint16(f % 2 * 90));
                                   // placed[i] is the cell of element i, so both lists are walked
                                   // with one index. A cell hit by several pixels keeps them all,
                                   // as pairs of fixture and element id.
                                   for (std::size_t i = 0; i < placed.size(); ++i)
                                       cells[placed[i]].emplace_back(fixture, shape.elementIds[i]);
                               }
                           }
                           benchmark::DoNotOptimize(peer);
                       });
    }
    comparison.report();
    state.counters["pixels"] = double(matrixCount * fixturesPerMatrix * cellsPerModel);
    benchmark::DoNotOptimize(firstShape);
}
// UseManualTime reports the time given to SetIterationTime. The loop makes no such call itself and
// leaves the timing to the comparison that was handed the state.
BENCHMARK(BM_RebuildAllCellsThroughTheSource)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FillAndWalkPixtureContainer(benchmark::State &state)
{
    // A model with a single element, shared by every addPixture call, so no archive look-up is
    // needed to fill the container.
    FixtureModel oneCell;
    oneCell.elements.resize(1);
    const Pixture pixture(7, modelId);
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        // Both sides start empty in each iteration. The container is allocated outside the
        // callables, while the vectors reserve nothing, so their growth counts as the peer's cost.
        auto container = std::make_unique<PixtureContainer>();
        std::vector<Pixture> flat;
        std::vector<bool> used;
        quint64 oursSum = 0;
        quint64 peerSum = 0;
        comparison.run(
            [&] {
                for (quint32 i = 0; i < PixtureContainer::capacity; ++i)
                    container->addPixture(-1, pixture, &oneCell);
                // The index is signed because a negative one ends the walk. Each step asks for the
                // next used place after the present one, so the loop itself never looks at an
                // empty place.
                for (qint32 index = container->firstUsedIndex(); index >= 0;
                     index = container->nextUsedIndex(quint32(index)))
                    oursSum += container->getPixture(quint32(index)).number;
            },
            [&] {
                for (quint32 i = 0; i < PixtureContainer::capacity; ++i) {
                    flat.push_back(pixture);
                    used.push_back(true);
                }
                for (std::size_t index = 0; index < flat.size(); ++index) {
                    // Every flag is true here; the test stays so that the peer, too, asks at each
                    // place whether it is used.
                    if (used[index])
                        peerSum += flat[index].number;
                }
            });
        // Without a use of the sums the optimiser could remove the walks that compute them.
        benchmark::DoNotOptimize(oursSum);
        benchmark::DoNotOptimize(peerSum);
    }
    comparison.report();
}
BENCHMARK(BM_FillAndWalkPixtureContainer)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

ORVELLO_BENCHMARK_MAIN()
