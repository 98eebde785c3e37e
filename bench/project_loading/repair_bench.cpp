// The repairs of an imported project of format 0 at the sizes its arrays
// allow:
//
// - BM_PixtureContainerRepair: 64 pixture containers (40 of them named by
//   controllers of kind 5, the array's limit), each filled from a full legacy
//   table of 256,000 pixtures of four models;
// - BM_FixtureClassRefresh: the class bytes of 60,000 fixtures (a full
//   array, every other one of a DALI model) set from their models;
// - BM_RepairSequence: the whole sequence at version 0 over that database.
//
// Every iteration runs in a transaction that is rolled back untimed, so each
// starts from the database as loaded.

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/pixture.h"
#include "forvane/output/controller.h"
#include "orvello_test/scoped_database.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/repair/output_repair_helpers.h"
#include "project_loading/repair/project_repairs.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_helpers.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr quint32 kContainers = 64;
constexpr quint32 kControllers = 40;
constexpr quint32 kFixtures = 60000;
constexpr quint16 kModels = 4;

// Built once for the whole program: the tables alone hold 16 million
// pixtures.
class OldProject
{
public:
    static OldProject &instance()
    {
        static OldProject project;
        return project;
    }

    uint32_t databaseId() const { return m_databaseId; }
    LegacyStreamedData &legacy() { return m_legacy; }

private:
    OldProject()
    {
        registerArchiveTypes();
        m_databaseId = ForvaneProjectStore::createProjectDatabase(Archive::makeFrameworkFormat(INT_MAX, INT_MAX),
                                                                  Archive::forvaneArrayDefinitions());
        Archive::EditTransaction transaction(m_databaseId);
        for (quint32 id = 0; id < kModels; ++id) {
            auto model = std::make_unique<Forvane::FixtureModel>();
            if (id % 2 == 0)
                model->spec.modelClass = Forvane::FixtureModelSpec::dmxClassDali;
            model->elements.resize(id + 1);
            add(Forvane::FixtureModel::arrayId, id, std::move(model));
        }
        for (quint32 id = 0; id < kFixtures; ++id) {
            auto fixture = std::make_unique<Forvane::Fixture>();
            fixture->setModelId(id % kModels);
            add(Forvane::Fixture::arrayId, id, std::move(fixture));
            m_legacy.markDaliFixture(id);
        }
        for (quint32 id = 0; id < kControllers; ++id) {
            auto controller = std::make_unique<Forvane::Controller>();
            controller->setKind(5);
            controller->setPixtureContainerId(id);
            add(Forvane::Controller::arrayId, id, std::move(controller));
        }
        auto table = std::make_shared<std::vector<Forvane::Pixture>>();
        table->reserve(ProjectRepair::kLegacyPixtureTableSize);
        for (quint32 i = 0; i < ProjectRepair::kLegacyPixtureTableSize; ++i)
            table->emplace_back(i + 1, quint16(i % kModels));
        for (quint32 id = 0; id < kContainers; ++id) {
            add(Forvane::PixtureContainer::arrayId, id, std::make_unique<Forvane::PixtureContainer>());
            m_legacy.pixtureTables[id] = table;
        }
        transaction.commit();
    }

    void add(quint32 arrayId, quint32 id, std::unique_ptr<Archive::ObjectBase> record)
    {
        Archive::addObject(arrayId, id, Archive::ObjectPtr(std::move(record)), m_databaseId);
    }

    uint32_t m_databaseId = 0;
    LegacyStreamedData m_legacy;
};

void runRolledBack(benchmark::State &state, const std::function<void(ProjectRepair::RepairContext &)> &repair)
{
    OldProject &project = OldProject::instance();
    for (auto _ : state) {
        ProjectRepair::RepairContext context(project.databaseId(), 0, &project.legacy(), QString());
        auto transaction = std::make_unique<Archive::EditTransaction>(project.databaseId());
        repair(context);
        state.PauseTiming();
        transaction.reset();
        state.ResumeTiming();
    }
}

void BM_PixtureContainerRepair(benchmark::State &state)
{
    runRolledBack(state,
                  [](ProjectRepair::RepairContext &context) { ProjectRepair::repairPixtureContainers(context); });
    state.SetItemsProcessed(state.iterations() * qint64(kContainers) * ProjectRepair::kLegacyPixtureTableSize);
}
BENCHMARK(BM_PixtureContainerRepair)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FixtureClassRefresh(benchmark::State &state)
{
    runRolledBack(state, [](ProjectRepair::RepairContext &context) {
        ProjectRepair::refreshFixtureClasses(context.version, context.databaseId, context.legacy->daliFixtureIds);
    });
    state.SetItemsProcessed(state.iterations() * qint64(kFixtures));
}
BENCHMARK(BM_FixtureClassRefresh)->Unit(benchmark::kMillisecond);

void BM_RepairSequence(benchmark::State &state)
{
    runRolledBack(state, [](ProjectRepair::RepairContext &context) { ProjectRepair::runRepairSequence(context); });
}
BENCHMARK(BM_RepairSequence)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
