/*
 * Checks how importing, updating, removing and restoring a project file change the location's
 * records and the set of loaded databases. The fixture writes small project files that share one
 * uuid, imports one, places content instances on its composition and then runs the KivOperations
 * calls on a single ProjectUndoData. That struct carries state from step to step: path and
 * revision go in, while database id, project id and kept records come out. Edits count only once
 * their transaction commits, whereas the project store is process-wide and changes outside it. The
 * tests therefore look at both sides after a success and after a failure.
 */
#include "kiv/operations/project_revisions.h"

#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/project_properties.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/operations/content_instance_operations.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/project_revision.h"
#include "kiv/resource_manager.h"
#include "kiv/root_objects.h"
#include "kiv/project_database_source.h"
#include "kiv/usage_tracker.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/temp_dir.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading_test_support.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

namespace {

using Kiv::PanoramaContentInstance;
using KivOperations::ProjectUndoData;
using OrvelloTest::CollectedMessages;
using OrvelloTest::TempDir;

// Answers every query with nothing, so the tests depend on no media metadata.
class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// Runs the edit in one transaction on the default database. If the edit throws, commit is skipped
// and the exception reaches the caller, so tests that expect a failure open their own transaction
// instead.
void commitEdit(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

// Passes no database id, so it reads the default database, which is the location. The array handle
// has to be advanced with next() before its first current().
std::set<quint32> idsIn(quint32 arrayId)
{
    std::set<quint32> ids;
    for (Archive::ArrayHandle array = Archive::getArray(arrayId); array.next();)
        ids.insert(array.current()->getObjectId());
    return ids;
}

// The targets hold default content; only their numbers matter to these tests.
Forvane::Composition compositionWithTargets(std::initializer_list<quint8> targets)
{
    Forvane::Composition composition;
    for (quint8 target : targets)
        composition.addContentTarget(target, Forvane::ContentTarget());
    return composition;
}

// What one revision of the show holds.
struct Revision
{
    // Goes into the file's header only. The undo data's revision is set separately, so a test has
    // to keep the two in step.
    qint32 number = 1;
    QString name;
    // Object ids the controllers are stored under; {3, 4} writes controllers 3 and 4.
    std::set<quint32> controllers;
    // Composition 5's content targets; composition 5 was edited once more
    // when it has fewer than two.
    std::initializer_list<quint8> targets = {0, 1};
};

// An opened location (the default database) with the process-wide store
// rooted in its working folder, as the location's activation leaves them.
class ProjectRevisionsTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the location is already the default database and
    // these records land in it. The panorama is committed before the playlist because the playlist
    // stores the id that commit returns.
    ProjectRevisionsTest()
    {
        Archive::EditTransaction transaction;
        Kiv::ensureRootObjects();
        transaction.commit();
        store.setPendingBody(std::make_unique<ForvaneProjectStore::Data>(dir.filePath("work")));
        store.setRootFolder(messages);
        panoramaId = OrvelloTest::commitRecord(Kiv::Panorama::arrayId, Kiv::Panorama(1, QString()));
        Kiv::Playlist playlist(1, QString());
        playlist.setPanoramaId(qint32(panoramaId));
        playlist.insertPlayAction(Kiv::MediaPlayAction(7), Kiv::Playlist::Main, 0xFFFFFFFFu);
        OrvelloTest::commitRecord(Kiv::Playlist::arrayId, playlist);
    }

    // The store outlives the fixture, so its projects are unloaded here. This body runs before the
    // members are destroyed, while the location database and the temporary folder still exist.
    ~ProjectRevisionsTest() override { store.unloadAll(); }

    // Writes a project file and returns its path. The uuid is the fixture's, so files written
    // within one test are revisions of the same project, and reusing a file name puts the new
    // revision in the old one's place.
    QString writeRevision(const QString &fileName, const Revision &revision)
    {
        const QString path = dir.filePath(fileName);
        OrvelloTest::ProjectFileSpec spec;
        spec.header.uuid = uuid;
        spec.header.revision = revision.number;
        // The captured copy of the revision still points at the caller's target list, which lives
        // only as long as the call, so the fill function must run before writeRevision returns.
        // That holds because writeProjectFile gets the spec below and the spec is local.
        spec.fill = [revision](uint32_t databaseId) {
            Forvane::ProjectProperties properties;
            properties.setName(revision.name);
            OrvelloTest::commitRecord(Forvane::ProjectProperties::arrayId, properties,
                                      Forvane::ProjectProperties::objectId, databaseId);
            for (quint32 controller : revision.controllers)
                OrvelloTest::commitRecord(Forvane::Controller::arrayId, Forvane::Controller(), controller, databaseId);
            OrvelloTest::commitRecord(Forvane::Composition::arrayId, compositionWithTargets({0, 1}), 5, databaseId);
            // Only the length of the list is looked at: {0} has one entry, so target 1 is removed
            // in a second committed edit and target 0 stays. With the default {0, 1} the
            // composition keeps its single edit.
            if (revision.targets.size() < 2) {
                Archive::EditTransaction transaction(databaseId);
                Archive::editObject(Forvane::Composition::arrayId, 5, databaseId)
                    .as<Forvane::Composition>()
                    ->removeContentTarget(1);
                transaction.commit();
            }
        };
        EXPECT_TRUE(OrvelloTest::writeProjectFile(path, spec));
        return path;
    }

    // The import command's first redo for one file.
    ProjectUndoData import(const QString &path, qint32 revision = 1)
    {
        // The revision comes from the argument and is not read back from the file, so it must
        // match the number the file was written with.
        ProjectUndoData undoData;
        undoData.path = path;
        undoData.projectUuid = uuid;
        undoData.revision = quint32(revision);
        // Loading comes first because addProject works from the database id it yields. A failed
        // load gives -1, and the collected messages then become the failure text.
        undoData.databaseId = store.loadProject(path, progress, messages);
        EXPECT_NE(undoData.databaseId, -1) << messages.texts.join('\n').toStdString();
        commitEdit([&] { undoData.projectId = qint32(KivOperations::addProject(undoData)); });
        return undoData;
    }

    // Puts one content target of composition 5 on the fixture's panorama and returns the new
    // instance's id. Two calls with targets 0 and 1 lead to two media resources and two usage
    // entries.
    quint32 place(qint32 projectId, quint8 target)
    {
        PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(panoramaId));
        instance.setProjectId(projectId);
        instance.setCompositionId(5);
        instance.setContentTarget(target);
        // addObject fills this in. The instance must be added before its resources are updated,
        // since the update works on the stored object looked up by this id, not on the local one.
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            Archive::addObject(PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instance.clone()));
            KivOperations::updateContentInstanceResources(
                metaData,
                *Archive::getCurrentObject(PanoramaContentInstance::arrayId, id).as<PanoramaContentInstance>(),
                KivOperations::ContentResourceUpdate::Add);
        });
        return id;
    }

    Archive::ConstObjectPtr<Kiv::Project> record(qint32 projectId) const
    {
        return Archive::getConstObject<Kiv::Project>(quint32(projectId));
    }

    // Gives -1 when the store has no database loaded for the fixture's uuid, as after a removal.
    qint32 loadedDatabase() const { return store.databaseIdForProject(uuid); }

    // Counts the entries of the single usage record, which follow the placed content targets.
    std::size_t resourceEntries() const
    {
        return Archive::ConstObjectPtr<Kiv::MediaResourceUsage>(
                   Archive::getObject(Kiv::MediaResourceUsage::arrayId, Kiv::MediaResourceUsage::objectId))
            ->getEntryCount();
    }

    bool referenced(const QUuid &key) const
    {
        return Archive::getConstObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId)
            ->hasReferences(key, ::ResourceManager::ProjectFile);
    }

    // Declared ahead of the location so that it is destroyed after it: the folder outlasts the
    // database.
    TempDir dir;
    // Becoming the default database is what lets the helpers and operations leave out a database
    // id.
    OrvelloTest::ScopedDatabase location{Archive::makeLocationFormat(INT_MAX, INT_MAX),
                                         Archive::locationArrayDefinitions(), Archive::kChooseDatabaseId,
                                         OrvelloTest::ScopedDatabase::Default::Become};
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    // A fresh uuid for every test keeps projects of different tests apart in the shared store.
    QUuid uuid = QUuid::createUuid();
    ProgressHandler progress;
    CollectedMessages messages;
    NoMetaData metaData;
    quint32 panoramaId = 0;
};

// Removes and restores the same project twice, since a second round also shows that the first
// restore left the undo data fit for another removal.
TEST_F(ProjectRevisionsTest, ImportUndoRedoTwiceKeepsEveryIdAndNeverReusesADatabase)
{
    ProjectUndoData undoData = import(writeRevision("show.fv2", {1, "Harbour", {3}}));
    const auto added = record(undoData.projectId);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->getName(), "Harbour");
    EXPECT_EQ(added->getObjectVersions().size(), 4u);
    EXPECT_EQ(loadedDatabase(), undoData.databaseId);

    place(undoData.projectId, 0);
    place(undoData.projectId, 1);
    // Snapshots to compare with after every restore. Comparing ids and not just counts catches
    // records that come back under new ids, which would break whatever refers to them.
    const std::set<quint32> projects = idsIn(Kiv::Project::arrayId);
    const std::set<quint32> instances = idsIn(PanoramaContentInstance::arrayId);
    const std::set<quint32> resources = idsIn(Kiv::MediaResource::arrayId);
    ASSERT_EQ(resources.size(), 2u);

    // Collects every database id seen. Insert reports false for an id already present, so after
    // two rounds the set holds three different ids.
    std::set<qint32> databases = {undoData.databaseId};
    for (int round = 0; round < 2; ++round) {
        // removeProject resets the id in the undo data to -1, so the old one is kept here for the
        // release.
        const qint32 before = undoData.databaseId;
        commitEdit([&] { KivOperations::removeProject(undoData); });
        EXPECT_TRUE(idsIn(Kiv::Project::arrayId).empty());
        EXPECT_TRUE(idsIn(PanoramaContentInstance::arrayId).empty());
        EXPECT_TRUE(idsIn(Kiv::MediaResource::arrayId).empty());
        EXPECT_EQ(resourceEntries(), 0u);
        EXPECT_EQ(undoData.databaseId, -1);
        EXPECT_EQ(loadedDatabase(), -1);
        // Detached until the caller, its edit committed, lets it go.
        EXPECT_TRUE(Archive::hasDatabase(uint32_t(before)));
        EXPECT_TRUE(Kiv::releaseProjectDatabase(before));
        EXPECT_FALSE(Archive::hasDatabase(uint32_t(before)));

        commitEdit([&] { KivOperations::restoreProject(undoData, progress, messages); });
        EXPECT_EQ(idsIn(Kiv::Project::arrayId), projects) << "round " << round;
        EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), instances);
        EXPECT_EQ(idsIn(Kiv::MediaResource::arrayId), resources);
        EXPECT_EQ(resourceEntries(), 2u);
        EXPECT_EQ(loadedDatabase(), undoData.databaseId);
        EXPECT_TRUE(databases.insert(undoData.databaseId).second) << "database id used again";
        // A restore uses up the kept records: they are back in the location, and the undo data
        // holds no second copy.
        EXPECT_TRUE(undoData.keptContentInstances.empty());
        EXPECT_FALSE(undoData.keptProject.as<Kiv::Project>());
        EXPECT_TRUE(referenced(record(undoData.projectId)->getResourceKey()));
    }
}

// Covers what an update replaces, what it prunes and what it leaves alone.
TEST_F(ProjectRevisionsTest, UpdateLoadsTheNewRevisionAndPrunesWhatItLost)
{
    ProjectUndoData undoData = import(writeRevision("show.fv2", {1, "Harbour", {3, 4}}));
    commitEdit([&] {
        auto *project = Archive::editObject(Kiv::Project::arrayId, quint32(undoData.projectId)).as<Kiv::Project>();
        // An address is keyed by controller id and a second number, here 0. Controller 4 stays in
        // the next revision and controller 3 does not, so one of the two addresses should survive.
        project->setControllerAddress(3, 0, "10.0.0.3");
        project->setControllerAddress(4, 0, "10.0.0.4");
    });
    const quint32 kept = place(undoData.projectId, 0);
    place(undoData.projectId, 1);
    const QUuid oldKey = record(undoData.projectId)->getResourceKey();
    // The update overwrites the database id in the undo data, so the old one has to be saved
    // first.
    const qint32 oldDatabase = undoData.databaseId;

    // Composition 5 lost its second output and controller 3 is gone.
    undoData.path = writeRevision("show-2.fv2", {2, "Harbour II", {4}, {0}});
    undoData.revision = 2;
    undoData.replaces = true;
    commitEdit([&] { KivOperations::updateProject(undoData, metaData, progress, messages); });

    const auto updated = record(undoData.projectId);
    EXPECT_EQ(updated->getRevision(), 2u);
    EXPECT_EQ(updated->getName(), "Harbour II");
    EXPECT_EQ(updated->getPath(), undoData.path);
    // The instance on target 0 keeps its id, while the one on target 1 goes together with its
    // usage entry, leaving one entry of two.
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), std::set<quint32>{kept});
    EXPECT_EQ(resourceEntries(), 1u);
    EXPECT_EQ(updated->getControllerAddresses(), (Kiv::Project::ControllerAddresses{{{4, 0}, "10.0.0.4"}}));
    // The stored versions must be those of the newly loaded database, or the record would describe
    // the old revision's contents.
    EXPECT_EQ(updated->getObjectVersions(), KivOperations::getProjectTargets(undoData.databaseId));

    EXPECT_NE(undoData.databaseId, oldDatabase);
    EXPECT_EQ(loadedDatabase(), undoData.databaseId);
    EXPECT_EQ(Kiv::UsageTracker::getProjectForDatabase(undoData.databaseId), quint32(undoData.projectId));
    // The update leaves the old database registered; it goes only when the caller releases it
    // after the commit.
    EXPECT_TRUE(Kiv::releaseProjectDatabase(oldDatabase));
    EXPECT_FALSE(Archive::hasDatabase(uint32_t(oldDatabase)));
    EXPECT_FALSE(referenced(oldKey));
    EXPECT_TRUE(referenced(updated->getResourceKey()));
}

// The path stays the same here, so only the resource key can tell the new contents from the old.
TEST_F(ProjectRevisionsTest, AFileSavedAgainInPlaceGetsANewResourceKey)
{
    const QString path = writeRevision("show.fv2", {1, "Harbour", {}});
    ProjectUndoData undoData = import(path);
    const QUuid oldKey = record(undoData.projectId)->getResourceKey();

    writeRevision("show.fv2", {2, "Harbour II", {}});
    undoData.revision = 2;
    commitEdit([&] { KivOperations::updateProject(undoData, metaData, progress, messages); });
    const QUuid newKey = record(undoData.projectId)->getResourceKey();
    EXPECT_NE(newKey, oldKey);
    // Ties the new key to the file as it now stands at the path.
    EXPECT_TRUE(
        Archive::getConstObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId)->matchesFile(newKey, path));
    EXPECT_FALSE(referenced(oldKey));
    EXPECT_TRUE(referenced(newKey));
}

// A new revision that does not load leaves the store and the location as
// they were: the old revision under its id, in its working folder, which is
// the database the location's records name.
TEST_F(ProjectRevisionsTest, AFailedUpdateLeavesTheOldRevisionLoaded)
{
    ProjectUndoData undoData = import(writeRevision("show.fv2", {1, "Harbour", {3}}));
    const qint32 oldDatabase = undoData.databaseId;
    const QString workingFolder = store.projectFolderPath(uuid);
    const QStringList workingFiles = QDir(workingFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // An empty list would let the comparison after the failed update pass without showing
    // anything.
    ASSERT_FALSE(workingFiles.isEmpty());

    // Built by hand because writeRevision offers no way to set the file versions.
    OrvelloTest::ProjectFileSpec newer;
    newer.header.uuid = uuid;
    newer.header.revision = 2;
    newer.fileVersions = {{"misc.vesk", 781}};
    undoData.path = dir.filePath("newer.fv2");
    ASSERT_TRUE(OrvelloTest::writeProjectFile(undoData.path, newer));
    undoData.revision = 2;
    {
        // Left uncommitted: the exception is caught inside the block, and the transaction then
        // ends without its edits taking effect.
        Archive::EditTransaction transaction;
        try {
            KivOperations::updateProject(undoData, metaData, progress, messages);
            ADD_FAILURE() << "the update went through";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "Failed to open new project");
        }
    }
    EXPECT_FALSE(messages.texts.isEmpty());
    const auto unchanged = record(undoData.projectId);
    EXPECT_EQ(unchanged->getRevision(), 1u);
    EXPECT_EQ(unchanged->getName(), "Harbour");
    EXPECT_EQ(undoData.databaseId, oldDatabase);
    EXPECT_EQ(loadedDatabase(), oldDatabase);
    // Exactly one project under the old id, so the failed load left no extra entry in the store.
    EXPECT_EQ(store.current()->projects(), (std::map<qint32, QUuid>{{oldDatabase, uuid}}));
    EXPECT_TRUE(store.current()->detachedProjects().empty());
    EXPECT_EQ(Kiv::UsageTracker::getProjectForDatabase(oldDatabase), quint32(undoData.projectId));
    EXPECT_EQ(KivOperations::getProjectName(oldDatabase), "Harbour");
    EXPECT_EQ(QDir(workingFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), workingFiles);
    // Lists the folder that holds the working folders. One entry means the failed revision left no
    // folder of its own beside the old one.
    EXPECT_EQ(QDir(workingFolder + QStringLiteral("/..")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    // A record that is not there fails before the store is touched.
    ProjectUndoData missing = undoData;
    // The one project in the location has another id, so the lookup of 77 fails.
    missing.projectId = 77;
    const qint32 loaded = undoData.databaseId;
    {
        Archive::EditTransaction transaction;
        EXPECT_THROW(KivOperations::updateProject(missing, metaData, progress, messages), std::exception);
    }
    EXPECT_EQ(loadedDatabase(), loaded);
}

// Here the new file loads and the failure comes later, so the store has already moved on and has
// to be brought back.
TEST_F(ProjectRevisionsTest, AnUpdateFailingAfterTheLoadGoesBackToTheOldRevision)
{
    ProjectUndoData undoData = import(writeRevision("show.fv2", {1, "Harbour", {}}));
    const qint32 oldDatabase = undoData.databaseId;
    // Uses the target that the next revision lacks; without this instance there would be nothing
    // to prune and the update would not reach the missing index.
    place(undoData.projectId, 1);
    // The pruning of the lost output cannot find the resource index.
    commitEdit([] {
        Archive::removeObject(Kiv::MediaResourceUsage::arrayId,
                              Archive::getObject(Kiv::MediaResourceUsage::arrayId, Kiv::MediaResourceUsage::objectId));
    });

    undoData.path = writeRevision("show-2.fv2", {2, "Harbour II", {}, {0}});
    undoData.revision = 2;
    {
        Archive::EditTransaction transaction;
        EXPECT_THROW(KivOperations::updateProject(undoData, metaData, progress, messages), Archive::archive_exception);
    }
    EXPECT_EQ(record(undoData.projectId)->getRevision(), 1u);
    EXPECT_EQ(undoData.databaseId, oldDatabase);
    EXPECT_EQ(loadedDatabase(), undoData.databaseId);
    // Read from the project database itself, so it shows that the old contents are loaded and not
    // merely that the id matches.
    EXPECT_EQ(KivOperations::getProjectName(undoData.databaseId), "Harbour");
}

TEST_F(ProjectRevisionsTest, AFailedRestoreLoadsNothingAndCanBeTriedAgain)
{
    const QString path = writeRevision("show.fv2", {1, "Harbour", {}});
    ProjectUndoData undoData = import(path);
    const quint32 instance = place(undoData.projectId, 0);
    // From here the undo data holds the removed records, and its path is what a restore loads
    // from.
    commitEdit([&] { KivOperations::removeProject(undoData); });

    const QString aside = dir.filePath("aside.fv2");
    // Moving the file away makes the load fail while leaving the undo data as the removal left it.
    ASSERT_TRUE(QFile::rename(path, aside));
    {
        Archive::EditTransaction transaction;
        try {
            KivOperations::restoreProject(undoData, progress, messages);
            ADD_FAILURE() << "the restore went through";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "Failed to open project");
        }
    }
    EXPECT_TRUE(idsIn(Kiv::Project::arrayId).empty());
    EXPECT_EQ(loadedDatabase(), -1);
    EXPECT_EQ(undoData.databaseId, -1);

    // With the file back, the same undo data is used again. This works only if the failed attempt
    // did not use up the kept records, which the unchanged project and instance ids below confirm.
    ASSERT_TRUE(QFile::rename(aside, path));
    commitEdit([&] { KivOperations::restoreProject(undoData, progress, messages); });
    EXPECT_EQ(idsIn(Kiv::Project::arrayId), std::set<quint32>{quint32(undoData.projectId)});
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), std::set<quint32>{instance});
    EXPECT_EQ(loadedDatabase(), undoData.databaseId);
}

} // namespace
