#pragma once

// An imported database as the loader makes it, for the repair tests: records
// committed as a file of some format version would have left them, the
// legacy values its readers would have put aside, then one step or the whole
// sequence run in an edit transaction at that version.

#include "orvello_test/scoped_database.h"
#include "project_loading/default_objects.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/repair/project_repairs.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/typed_edit.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>
#include <utility>
#include <initializer_list>

namespace RepairTest {

inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// The guard the sequence gives a step.
inline uint32_t guardOf(ProjectRepair::RepairStepFunction step)
{
    for (const ProjectRepair::RepairStep &entry : ProjectRepair::repairSequence()) {
        if (entry.run == step)
            return entry.guard;
    }
    ADD_FAILURE() << "a step that the sequence does not hold";
    return 0;
}

class RepairDatabase
{
public:
    RepairDatabase()
        : m_id(ForvaneProjectStore::createProjectDatabase(Archive::makeFrameworkFormat(INT_MAX, INT_MAX),
                                                          Archive::forvaneArrayDefinitions()))
    {
    }
    ~RepairDatabase()
    {
        if (Archive::hasDatabase(m_id))
            Archive::destroyDatabase(m_id);
    }
    RepairDatabase(const RepairDatabase &) = delete;
    RepairDatabase &operator=(const RepairDatabase &) = delete;

    uint32_t id() const { return m_id; }
    LegacyStreamedData &legacy() { return m_legacy; }

    // Commits one record as the file held it.
    quint32 commit(quint32 arrayId, const Archive::ObjectBase &record, quint32 objectId) const
    {
        return OrvelloTest::commitRecord(arrayId, record, objectId, m_id);
    }
    template<class T>
    quint32 commit(const T &record, quint32 objectId) const
    {
        return commit(Archive::RecordArrayId<T>::value, record, objectId);
    }

    // The default objects, made and committed as the loader does.
    void createDefaults() const
    {
        Archive::EditTransaction transaction(m_id);
        createDefaultObjects(m_id);
        transaction.commit();
    }

    // Runs `body` on a fresh context at `version` inside one transaction and
    // commits it (an exception rolls it back and passes on).
    void run(uint16_t version, const std::function<void(ProjectRepair::RepairContext &)> &body,
             const QString &workingFolder = QString())
    {
        ProjectRepair::RepairContext context(m_id, version, &m_legacy, workingFolder);
        Archive::EditTransaction transaction(m_id);
        body(context);
        transaction.commit();
        m_lastContext = std::move(context);
    }

    // One step, or the whole sequence, at that version.
    void runStep(uint16_t version, ProjectRepair::RepairStepFunction step, const QString &workingFolder = QString())
    {
        run(
            version, [step](ProjectRepair::RepairContext &context) { step(context); }, workingFolder);
    }
    void runSequence(uint16_t version, const QString &workingFolder = QString())
    {
        run(
            version, [](ProjectRepair::RepairContext &context) { ProjectRepair::runRepairSequence(context); },
            workingFolder);
    }

    // Steps as the sequence would run them at that version: in one
    // transaction and one context, each only when the guard its place in the
    // sequence gives it lets the version through, so that a case table at a
    // guard and one past it tests the guard together with the step. Gives
    // the steps that ran, in the order given (the order of the sequence).
    std::vector<ProjectRepair::RepairStepFunction>
    runGuarded(uint16_t version, std::initializer_list<ProjectRepair::RepairStepFunction> steps,
               const QString &workingFolder = QString())
    {
        std::vector<std::pair<uint32_t, ProjectRepair::RepairStepFunction>> guarded;
        for (ProjectRepair::RepairStepFunction step : steps)
            guarded.emplace_back(guardOf(step), step);
        std::vector<ProjectRepair::RepairStepFunction> ran;
        run(
            version,
            [&](ProjectRepair::RepairContext &context) {
                for (const auto &[guard, step] : guarded) {
                    if (!context.upTo(guard))
                        continue;
                    step(context);
                    ran.push_back(step);
                }
            },
            workingFolder);
        return ran;
    }
    bool runGuardedStep(uint16_t version, ProjectRepair::RepairStepFunction step,
                        const QString &workingFolder = QString())
    {
        return !runGuarded(version, {step}, workingFolder).empty();
    }

    // The context of the last run, with the values its steps handed on.
    const ProjectRepair::RepairContext &lastContext() const { return m_lastContext; }

    template<class T>
    Archive::ConstObjectPtr<T> get(quint32 objectId) const
    {
        return Archive::getConstObject<T>(objectId, m_id);
    }

private:
    uint32_t m_id;
    LegacyStreamedData m_legacy;
    ProjectRepair::RepairContext m_lastContext{0, 0, nullptr, QString()};
};

} // namespace RepairTest
