/*
 * Provides the fixture that runs model and view tests on real Archive databases. Its constructor
 * commits the root objects, installs the fixture itself as the project source and connects the
 * transponder, which then passes each project array change, typed, to the listeners in the order
 * they were registered. Derived tests call listen first, then create the imported database for a
 * UUID, and only then add the revision, since a lookup before that yields -1.
 */
#pragma once

// A location database made the default, with imported project databases
// beside it that a project source of the test's own hands out by project
// UUID, and the location's project array fed to listeners as the
// application routes it.

#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>

namespace ProjectsTest {

// Being an inline variable, this registers the types once per program, however many test files
// include the header.
inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

class ProjectLocation : public ::testing::Test, public Kiv::ProjectDatabaseSource
{
protected:
    ProjectLocation()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become),
          m_projects(Kiv::Project::arrayId, m_location.id())
    {
        Archive::EditTransaction transaction;
        Kiv::ensureRootObjects();
        transaction.commit();
        // Drops any undo step left by the set-up, so that tests can count steps from zero.
        UndoController::instance()->clear();
        m_previousSource = Kiv::setProjectDatabaseSource(this);
        QObject::connect(&m_projects, &Archive::ArrayTransponder::arrayChanged, &m_projects,
                         [this](const Archive::ArrayChangeSignal &change) {
                             const Archive::ArrayChange<Kiv::Project> typed(change);
                             for (const auto &listener : m_listeners)
                                 listener(typed);
                         });
    }
    ~ProjectLocation() override
    {
        // Runs before the members are destroyed, so no undo step outlives the databases it refers
        // to.
        UndoController::instance()->clear();
        Kiv::setProjectDatabaseSource(m_previousSource);
    }

    qint32 databaseIdForProject(const QUuid &projectUuid) const override
    {
        const auto found = m_databases.find(projectUuid);
        return found == m_databases.end() ? -1 : qint32(found->second->id());
    }

    // A loaded imported project: its database, filled by the caller.
    quint32 importedDatabase(const QUuid &projectUuid)
    {
        // A second call with the same UUID destroys the earlier database and puts a new one in its
        // place, so ids and records of the first are no longer usable.
        auto &database = m_databases[projectUuid];
        database = std::make_unique<OrvelloTest::ScopedDatabase>(Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX),
                                                                 Archive::forvaneArrayDefinitions());
        return database->id();
    }

    static Kiv::Project revision(const QUuid &projectUuid, const QString &name, quint32 number = 1)
    {
        Kiv::Project project;
        project.setProjectUuid(projectUuid);
        project.setName(name);
        project.setRevision(number);
        return project;
    }

    static quint32 addRevision(const Kiv::Project &project)
    {
        return OrvelloTest::commitRecord(Kiv::Project::arrayId, project);
    }
    // Copies four fields into the record under its existing id, so listeners see an edit rather
    // than a removal and an addition. A field added to Kiv::Project must be copied here too, or it
    // keeps its old value.
    static void replaceRevision(quint32 projectId, const Kiv::Project &project)
    {
        Archive::EditTransaction transaction;
        Archive::ObjectPtr edited = Archive::editObject(Kiv::Project::arrayId, projectId);
        Kiv::Project &target = *edited.as<Kiv::Project>();
        target.setProjectUuid(project.getProjectUuid());
        target.setName(project.getName());
        target.setRevision(project.getRevision());
        target.setControllerAddresses(project.getControllerAddresses());
        transaction.commit();
    }
    static void removeRevision(quint32 projectId)
    {
        Archive::EditTransaction transaction;
        Archive::removeObject(Kiv::Project::arrayId, Archive::getCurrentObject(Kiv::Project::arrayId, projectId));
        transaction.commit();
    }

    // Earlier changes are not replayed, and a listener cannot be taken off again.
    void listen(std::function<void(const Archive::ArrayChange<Kiv::Project> &)> listener)
    {
        m_listeners.push_back(std::move(listener));
    }

    quint32 locationId() const { return m_location.id(); }

    OrvelloTest::ScriptedPrompter prompter;

private:
    // Must stay declared before m_projects, whose initialiser reads this database's id. Members
    // are destroyed in reverse order, so the transponder also goes before the database it watches.
    OrvelloTest::ScopedDatabase m_location;
    std::map<QUuid, std::unique_ptr<OrvelloTest::ScopedDatabase>> m_databases;
    Archive::ArrayTransponder m_projects;
    Kiv::ProjectDatabaseSource *m_previousSource = nullptr;
    std::vector<std::function<void(const Archive::ArrayChange<Kiv::Project> &)>> m_listeners;
};

} // namespace ProjectsTest
