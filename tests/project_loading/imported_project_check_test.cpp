/*
 * Checks that a location's imported projects can be found and loaded before anything in the
 * location's own records changes. Each test builds a Location, which pairs project files on disk
 * with records in a location database, often moves the files away, scripts the user's answers and
 * then runs the check. A null result means the check stopped. Otherwise the result holds the
 * loaded projects as a body and the record edits still to be made, which a test applies inside its
 * own edit transaction. The prompter has to be scripted before the check runs, since the check
 * uses the answers on the way.
 */
#include "project_loading/imported_project_check.h"

#include "forvane/project_properties.h"
#include "kiv/project_revision.h"
#include "kiv/resource_manager.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"
#include "project_loading_test_support.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

using OrvelloTest::CollectedMessages;
using OrvelloTest::ScriptedPrompter;
using OrvelloTest::TempDir;
using ProjectLoadingTest::registeredDatabases;

// What to write into one project file. A test keeps the object afterwards, because its uuid is the
// handle for finding the loaded project in the body or the store.
struct ProjectFile
{
    explicit ProjectFile(QString fileName) : name(std::move(fileName)) {}

    QString name;
    // Random for each object, so two files in one location count as different projects without the
    // test naming a uuid.
    QUuid uuid = QUuid::createUuid();
    qint32 revision = 1;
    // Stored in the file's own properties. The location's record starts with the name "as
    // imported" instead, so a test can tell whether the record took over the file's name.
    QString projectName;
    // Saved by a newer version of the sibling product: it cannot be loaded.
    bool newer = false;
};

// A location whose database refers to project files, as the location's last
// save left it: each project imported from the folder "shows" beside it.
class Location
{
public:
    Location()
    {
        QDir().mkpath(dir.filePath("site"));
        QDir().mkpath(root);
        // addProject() opens this object for editing, so it has to be committed before the first
        // project is added.
        database.commit(Kiv::ResourceManager::arrayId, Kiv::ResourceManager(), Kiv::ResourceManager::objectId);
    }

    // Writes the file into shows/ and adds its record; the record's revision
    // is the file's unless given.
    quint32 addProject(const ProjectFile &file, std::optional<qint32> recordRevision = std::nullopt)
    {
        // All files share the folder shows/, so one rename in moveShows() makes every stored path
        // stale at once.
        const QString path = dir.filePath("shows/" + file.name);
        QDir().mkpath(dir.filePath("shows"));
        OrvelloTest::ProjectFileSpec spec;
        spec.header.uuid = file.uuid;
        spec.header.revision = file.revision;
        // The lambda captures its own copy of the name, so it does not depend on how long the
        // caller's object lives.
        const QString projectName = file.projectName;
        spec.fill = [projectName](uint32_t databaseId) {
            Forvane::ProjectProperties properties;
            properties.setName(projectName);
            OrvelloTest::commitRecord(Forvane::ProjectProperties::arrayId, properties,
                                      Forvane::ProjectProperties::objectId, databaseId);
        };
        // A single array file with a higher version than the rest is enough to have the whole
        // project refused.
        if (file.newer)
            spec.fileVersions = {{"misc.vesk", 781}};
        // An ASSERT cannot be used here: it returns without a value, and this function returns an
        // id.
        EXPECT_TRUE(OrvelloTest::writeProjectFile(path, spec));

        // The index entry, its reference and the project record go in with one commit, so the
        // check sees a key that both sides agree on.
        Archive::EditTransaction transaction(database.id());
        const auto resources = Archive::editObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId, database.id());
        const QUuid key = resources->importFile(path);
        // This is the one reference the tests later expect to find in referenceCounts[0], on
        // whichever key the project then holds.
        resources->updateReference(key, ::ResourceManager::ProjectFile, true);
        Kiv::Project project;
        project.setPath(path);
        project.setResourceKey(key);
        project.setProjectUuid(file.uuid);
        // A lower revision here than in the file makes the file look saved since the import, for
        // example 3 in the record against 5 in the file.
        project.setRevision(quint32(recordRevision.value_or(file.revision)));
        project.setName("as imported");
        // Passed in without a chosen id; addObject puts the record's id here, and the tests find
        // the record by it.
        quint32 id = Archive::noObjectId;
        // A clone is handed over because the local project ends with this function.
        Archive::addObject(Kiv::Project::arrayId, id, Archive::ObjectPtr(project.clone()), database.id());
        transaction.commit();
        return id;
    }

    // The user moved the folder of project files.
    void moveShows() { ASSERT_TRUE(QDir().rename(dir.filePath("shows"), dir.filePath("moved"))); }

    // Progress and messages belong to the fixture, so a test can still look at them when the check
    // has returned null.
    std::unique_ptr<ImportedProjectCheck> check()
    {
        return ImportedProjectCheck::run(database.id(), locationFile, root, progress, messages);
    }

    Archive::ConstObjectPtr<Kiv::Project> project(quint32 id) const
    {
        return Archive::getConstObject<Kiv::Project>(id, database.id());
    }

    // Declared first because the initialisers of the paths below use it. It is also destroyed
    // last, after the database.
    TempDir dir;
    OrvelloTest::ScopedDatabase database{Archive::makeLocationFormat(INT_MAX, INT_MAX),
                                         Archive::locationArrayDefinitions()};
    QString locationFile = dir.filePath("site/site.kiv");
    // Loaded projects are unpacked below this folder, in forvane_projects and content.
    QString root = dir.filePath("site/work");
    ProgressHandler progress;
    CollectedMessages messages;
};

// Takes the bare file name, not the path. When the user agrees, a second prompt titled "Locate"
// and the file name follows.
const QString kQuestion = "Locate Project: The project, %1, cannot be found. Do you want to locate it?";

} // namespace

// Null is kept for a check that stopped, so a location with nothing to load still has to give a
// result, with an empty body and no edits.
TEST(ImportedProjectCheck, ALocationWithoutProjectsPasses)
{
    Location location;
    const std::unique_ptr<ImportedProjectCheck> check = location.check();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->body().projects().empty());
    EXPECT_EQ(check->body().root(), location.root);
    EXPECT_TRUE(check->recordEdits().empty());
}

// The user locates the first of two moved files; the second is found beside
// it without a question. The records learn the new place only inside the
// transaction, with a new revision's name and the hook for its outputs.
TEST(ImportedProjectCheck, MovedFilesAreLocatedOnceAndTheRecordsFollowInTheTransaction)
{
    Location location;
    const ProjectFile first("first.fv2");
    ProjectFile second("second.fv2");
    second.revision = 5;
    second.projectName = "Saved again";
    const quint32 firstId = location.addProject(first);
    // The record says 3 and the file 5, so this project counts as revised, while the first stands
    // at 1 on both sides.
    const quint32 secondId = location.addProject(second, 3);
    // Read before the move, to show later that finding the files elsewhere did not give them new
    // keys.
    const std::map<quint32, QUuid> keys{{firstId, location.project(firstId)->getResourceKey()},
                                        {secondId, location.project(secondId)->getResourceKey()}};
    location.moveShows();
    // One answer for the question and one for the file dialog. A question about the second file
    // would count as unscripted.
    ScriptedPrompter prompter;
    prompter.answer(Talvik::PromptButton::Ok);
    prompter.answerFiles({location.dir.filePath("moved/first.fv2")});

    std::unique_ptr<ImportedProjectCheck> check = location.check();

    ASSERT_NE(check, nullptr) << location.messages.texts.join('\n').toStdString();
    EXPECT_EQ(prompter.summaries(), (QStringList{kQuestion.arg("first.fv2"), "Locate first.fv2"}));
    EXPECT_FALSE(prompter.hasUnscriptedPrompts());
    EXPECT_TRUE(location.messages.texts.isEmpty());
    EXPECT_TRUE(location.progress.stages().empty());
    // Noted while the check still holds the body; after takeBody() the store has to serve these
    // same databases.
    const qint32 firstDatabase = check->body().findByUuid(first.uuid)->databaseId;
    const qint32 secondDatabase = check->body().findByUuid(second.uuid)->databaseId;
    // Nothing of the location changed before its transaction.
    EXPECT_EQ(location.project(firstId)->getPath(), location.dir.filePath("shows/first.fv2"));

    // A list rather than a set, so a repeated call of the hook would show.
    std::vector<std::pair<quint32, qint32>> revised;
    {
        Archive::EditTransaction transaction(location.database.id());
        check->applyRecordEdits(location.database.id(), [&](quint32 projectId, qint32 databaseId) {
            revised.emplace_back(projectId, databaseId);
            // When the hook runs, the record already holds the file's revision, although the
            // transaction is still open.
            EXPECT_EQ(Archive::getCurrentConstObject<Kiv::Project>(projectId, location.database.id())->getRevision(),
                      5u);
        });
        transaction.commit();
    }

    // Only the second project went from one revision to another, from 3 to 5.
    EXPECT_EQ(revised, (std::vector<std::pair<quint32, qint32>>{{secondId, secondDatabase}}));
    // The moved files hold what the index knows, so their keys stay, each
    // with its one reference.
    const auto resources =
        Archive::getConstObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId, location.database.id());
    for (const auto &[id, name] :
         {std::pair{firstId, QString("first.fv2")}, std::pair{secondId, QString("second.fv2")}}) {
        const auto project = location.project(id);
        EXPECT_EQ(project->getPath(), location.dir.filePath("moved/" + name));
        EXPECT_EQ(project->getResourceKey(), keys.at(id));
        EXPECT_EQ(resources->getEntry(keys.at(id))->referenceCounts[0], 1u);
    }
    EXPECT_EQ(location.project(firstId)->getRevision(), 1u);
    // The first file's own name is empty, yet the record keeps its name: the name follows only
    // with a new revision.
    EXPECT_EQ(location.project(firstId)->getName(), "as imported");
    EXPECT_EQ(location.project(secondId)->getName(), "Saved again");

    // The body has to be pending before setRootFolder() is called. The ids below match the noted
    // ones, so the projects were taken over and not loaded a second time.
    ForvaneProjectStore store;
    store.setPendingBody(check->takeBody());
    CollectedMessages activation;
    store.setRootFolder(activation);
    EXPECT_EQ(store.databaseIdForProject(first.uuid), firstDatabase);
    EXPECT_EQ(store.databaseIdForProject(second.uuid), secondDatabase);
    store.unloadAll();
}

TEST(ImportedProjectCheck, AFailingThirdProjectUnloadsTheFirstTwo)
{
    Location location;
    const ProjectFile first("first.fv2");
    const ProjectFile second("second.fv2");
    ProjectFile third("third.fv2");
    third.newer = true;
    const quint32 firstId = location.addProject(first);
    location.addProject(second);
    location.addProject(third);
    location.addProject(ProjectFile("fourth.fv2"));
    location.moveShows();
    ScriptedPrompter prompter;
    prompter.answer(Talvik::PromptButton::Ok);
    prompter.answerFiles({location.dir.filePath("moved/first.fv2")});
    // Taken after the location's own database is registered, so any extra id after the check would
    // be a project left loaded.
    const std::set<uint32_t> before = registeredDatabases();

    EXPECT_EQ(location.check(), nullptr);

    // One question for the moved folder; the fourth project is never looked at.
    EXPECT_EQ(prompter.summaries(), (QStringList{kQuestion.arg("first.fv2"), "Locate first.fv2"}));
    ASSERT_EQ(location.messages.texts.size(), 1);
    EXPECT_TRUE(location.messages.texts[0].contains("saved in a newer version of Forvane"));
    EXPECT_EQ(registeredDatabases(), before);
    // QDir::isEmpty() also holds for a folder that does not exist, so either outcome passes.
    EXPECT_TRUE(QDir(location.root + "/forvane_projects").isEmpty());
    EXPECT_TRUE(QDir(location.root + "/content").isEmpty());
    EXPECT_TRUE(location.progress.stages().empty());
    // The first file had been located by then, but its record changes only through
    // applyRecordEdits(), which nobody called.
    EXPECT_EQ(location.project(firstId)->getPath(), location.dir.filePath("shows/first.fv2"));
}

TEST(ImportedProjectCheck, AStoredFileThatIsNotTheProjectStopsTheCheck)
{
    struct Case
    {
        const char *name;
        // A null array asks for a valid project with another uuid; otherwise these bytes replace
        // the file.
        QByteArray replacement;
        QStringList messages;
    } cases[] = {
        {"another project", QByteArray(), {"The project at %1 doesn't match the expected project"}},
        {"no project at all",
         "not a project",
         {"The project header is not valid: Unrecognised file format", "Failed to load %1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Location location;
        location.addProject(ProjectFile("show.fv2"));
        const QString path = location.dir.filePath("shows/show.fv2");
        if (c.replacement.isNull()) {
            OrvelloTest::ProjectFileSpec other;
            other.header.uuid = QUuid::createUuid();
            ASSERT_TRUE(OrvelloTest::writeProjectFile(path, other));
        } else {
            location.dir.writeFile("shows/show.fv2", c.replacement);
        }
        ScriptedPrompter prompter;

        EXPECT_EQ(location.check(), nullptr);

        QStringList expected;
        // QString::arg() warns when it finds no marker to fill, so texts without %1 are taken as
        // they are.
        for (const QString &message : c.messages)
            expected.append(message.contains("%1") ? message.arg(path) : message);
        EXPECT_EQ(location.messages.texts, expected);
        // The file is where the record says, so there is nothing to locate and no question to ask.
        EXPECT_EQ(prompter.count(), 0u);
    }
}

TEST(ImportedProjectCheck, AMissingFileTheUserDoesNotLocateStopsTheCheckSilently)
{
    Location location;
    location.addProject(ProjectFile("show.fv2"));
    location.moveShows();
    ScriptedPrompter prompter;
    // No file is scripted, since after Cancel the file dialog must not appear.
    prompter.answer(Talvik::PromptButton::Cancel);

    EXPECT_EQ(location.check(), nullptr);
    EXPECT_EQ(prompter.summaries(), QStringList{kQuestion.arg("show.fv2")});
    EXPECT_TRUE(location.messages.texts.isEmpty());
}

// A located file whose content the index does not know yet enters it under a
// new key, and the project's file reference moves to that key.
TEST(ImportedProjectCheck, ALocatedFileWithNewContentTakesTheReferenceToItsNewKey)
{
    Location location;
    ProjectFile show("show.fv2");
    const quint32 id = location.addProject(show);
    const QUuid oldKey = location.project(id)->getResourceKey();
    location.moveShows();
    const QString moved = location.dir.filePath("moved/show.fv2");
    OrvelloTest::ProjectFileSpec saved;
    saved.header.uuid = show.uuid;
    saved.header.revision = 2;
    // The same uuid keeps it the expected project, while revision 2 changes its bytes, so the
    // index no longer recognises the content.
    ASSERT_TRUE(OrvelloTest::writeProjectFile(moved, saved));
    ScriptedPrompter prompter;
    prompter.answer(Talvik::PromptButton::Ok);
    prompter.answerFiles({moved});

    const std::unique_ptr<ImportedProjectCheck> check = location.check();
    ASSERT_NE(check, nullptr) << location.messages.texts.join('\n').toStdString();
    {
        Archive::EditTransaction transaction(location.database.id());
        // The hook is optional; the revision still goes from 1 to 2 without it.
        check->applyRecordEdits(location.database.id());
        transaction.commit();
    }

    const auto project = location.project(id);
    const auto resources =
        Archive::getConstObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId, location.database.id());
    EXPECT_NE(project->getResourceKey(), oldKey);
    EXPECT_EQ(resources->findResource(project->getResourceKey()), moved);
    EXPECT_EQ(resources->getEntry(project->getResourceKey())->referenceCounts[0], 1u);
    // The old entry stays in the index with its count down to 0; only the reference has moved.
    EXPECT_EQ(resources->getEntry(oldKey)->referenceCounts[0], 0u);
    EXPECT_EQ(project->getRevision(), 2u);
}
