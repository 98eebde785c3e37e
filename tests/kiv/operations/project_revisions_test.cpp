/*
 * Checks how two states of an imported project are compared and how the content placed from that
 * project follows the outcome. A snapshot maps each covered array to its object ids and sequence
 * words, and a diff of two snapshots yields removed and changed ids. That diff then drives the
 * pruning of content instances, media resources and controller addresses in the location. The
 * tests therefore keep an order: take the first snapshot, edit the project database in its own
 * transaction, take the second snapshot, and prune inside an edit of the location. Further tests
 * read the name and site from the project properties and remove a whole project while keeping its
 * objects for undo.
 */
#include "../known_durations.h"
#include "../usage_test_support.h"

#include "forvane/media_clip.h"
#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/output/project_replication.h"
#include "forvane/pixel_matrix.h"
#include "forvane/project_properties.h"
#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "kiv/operations/content_instance_operations.h"
#include "kiv/operations/project_revisions.h"
#include "kiv/panorama.h"
#include "kiv/project_revision.h"
#include "kiv/view_states.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include "orvello_test/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <vector>

namespace {

using namespace KivUsageTest;
using KivOperations::ContentResourceUpdate;
using KivOperations::ProjectTargetChanges;
using KivOperations::ProjectTargets;
using KivOperations::TargetChanges;
using Kiv::MediaResource;
using Kiv::MediaResourceKey;
using Kiv::PanoramaContentInstance;

// Keys of both the snapshot and the change maps. An entry under another array, such as 3 in the
// diff table, yields no changes.
constexpr quint32 kControllers = Forvane::Controller::arrayId;
constexpr quint32 kReplications = Forvane::ProjectReplication::arrayId;
constexpr quint32 kPixelMatrices = Forvane::PixelMatrix::arrayId;
constexpr quint32 kCompositions = Forvane::Composition::arrayId;

// An imported project's database beside the location.
class ScopedProjectDatabase : public OrvelloTest::ScopedDatabase
{
public:
    // Opened with Forvane's array definitions. Tests reach this database by passing id()
    // explicitly, while calls without a database id go to the location, so the same object id can
    // occur in both without a clash.
    ScopedProjectDatabase()
        : OrvelloTest::ScopedDatabase(Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX),
                                      Archive::forvaneArrayDefinitions())
    {
    }
};

// Walks one array and collects its object ids. The set drops the storage order, so comparisons
// state which objects exist and not how they are laid out.
std::set<quint32> idsIn(quint32 arrayId, quint32 databaseId = 0)
{
    std::set<quint32> ids;
    for (Archive::ArrayHandle array = Archive::getArray(arrayId, databaseId); array.next();)
        ids.insert(array.current()->getObjectId());
    return ids;
}

// A key joins playlist, play action and content instance. Two records with an equal key would
// collapse into one here, so the size counts distinct keys and not records.
std::set<MediaResourceKey> resourceKeys()
{
    std::set<MediaResourceKey> keys;
    for (Archive::ArrayIterator<MediaResource> it(Archive::getArray(MediaResource::arrayId)); it.advance();)
        keys.insert(it->getKey());
    return keys;
}

// Gives the composition one default content target for each listed number. The numbers matter
// later: an instance placed with target 1 depends on its composition still having a target 1.
Forvane::Composition compositionWithTargets(std::initializer_list<quint8> targets)
{
    Forvane::Composition composition;
    for (quint8 target : targets)
        composition.addContentTarget(target, Forvane::ContentTarget());
    return composition;
}

// The diff works on the two maps alone, so no database is opened here.
TEST(ProjectTargetDiff, RemovedReusedAndChangedIdsPerArray)
{
    // Shows which difference means what: word + 4 is 0x01000007 and still counts as the same
    // object, modified, while 0x02000001 differs in the top byte and counts as another object that
    // took over the id.
    constexpr quint32 word = 0x01000003;
    struct Case
    {
        const char *what;
        ProjectTargets oldTargets;
        ProjectTargets newTargets;
        // TargetChanges lists the removed ids first and the changed ids second. For old ids 1, 3,
        // 7 and new ids 1, 2, 7 with a new word for 7, the result is {{3}, {7}}: id 2 is new and
        // goes unreported. An array without removed or changed ids has no entry at all.
        ProjectTargetChanges expected;
    };
    // An array that is absent from the new snapshot and one that is present but empty give the
    // same result: the old ids are listed as removed. Code that builds a snapshot may thus do
    // either without altering the diff.
    const std::vector<Case> cases = {
        {"same words", {{kCompositions, {{5, word}}}}, {{kCompositions, {{5, word}}}}, {}},
        {"modified",
         {{kCompositions, {{5, word}}}},
         {{kCompositions, {{5, word + 4}}}},
         {{kCompositions, TargetChanges{{}, {5}}}}},
        {"id re-used for another object",
         {{kCompositions, {{5, word}}}},
         {{kCompositions, {{5, 0x02000001}}}},
         {{kCompositions, TargetChanges{{5}, {}}}}},
        {"gone among others",
         {{kControllers, {{1, word}, {3, word}, {7, word}}}},
         {{kControllers, {{1, word}, {2, word}, {7, word + 1}}}},
         {{kControllers, TargetChanges{{3}, {7}}}}},
        {"array missing in the new snapshot",
         {{kPixelMatrices, {{2, word}, {4, word}}}},
         {},
         {{kPixelMatrices, TargetChanges{{2, 4}, {}}}}},
        {"array empty in the new snapshot",
         {{kReplications, {{9, word}}}},
         {{kReplications, {}}},
         {{kReplications, TargetChanges{{9}, {}}}}},
        {"only new ids", {{kCompositions, {}}}, {{kCompositions, {{5, word}}}}, {}},
        {"arrays outside the snapshot", {{3, {{1, word}}}}, {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KivOperations::diffProjectTargets(c.oldTargets, c.newTargets), c.expected) << c.what;
}

TEST(ProjectTargets, SnapshotOfTheFourArraysWithSequenceWords)
{
    // The arrays get ids that don't overlap, so an object listed under the wrong array fails the
    // comparisons below.
    ScopedProjectDatabase project;
    project.commit(kControllers, Forvane::Controller(), 3);
    project.commit(kReplications, Forvane::ProjectReplication("south", QUuid::createUuid()), 1);
    project.commit(kPixelMatrices, Forvane::PixelMatrix(), 2);
    project.commit(kCompositions, compositionWithTargets({0, 1}), 5);
    project.commit(kCompositions, compositionWithTargets({0}), 6);

    // Project ids are signed, as -1 stands for no project; hence the cast of the database id. This
    // snapshot keeps its old sequence words while the database is edited further down, which is
    // what the later diff relies on.
    const ProjectTargets before = KivOperations::getProjectTargets(qint32(project.id()));
    // Asserted rather than expected, because the at() lookups below throw when an array is
    // missing.
    ASSERT_EQ(before.size(), 4u);
    // Drops the sequence words, whose values come from the commits and aren't fixed by the test,
    // and keeps the ids.
    const auto idsOf = [](const std::set<Kiv::Project::ObjectVersion> &versions) {
        std::set<quint32> ids;
        for (const auto &version : versions)
            ids.insert(version.first);
        return ids;
    };
    EXPECT_EQ(idsOf(before.at(kControllers)), std::set<quint32>{3});
    EXPECT_EQ(idsOf(before.at(kReplications)), std::set<quint32>{1});
    EXPECT_EQ(idsOf(before.at(kPixelMatrices)), std::set<quint32>{2});
    EXPECT_EQ(idsOf(before.at(kCompositions)), (std::set<quint32>{5, 6}));

    // Editing composition 5 and removing the pixel matrix.
    {
        // The enclosing block ends the transaction before the second snapshot is read, so that
        // snapshot sees the committed objects.
        Archive::EditTransaction transaction(project.id());
        Archive::editObject(kCompositions, 5, project.id()).as<Forvane::Composition>()->removeContentTarget(1);
        Archive::removeObject(kPixelMatrices, Archive::getObject(kPixelMatrices, 2, project.id()), project.id());
        transaction.commit();
    }
    // Composition 5 lost a target but is still the same object, so it is changed and not removed.
    // Composition 6, the controller and the replication kept their sequence words and don't
    // appear.
    const ProjectTargetChanges expected = {{kPixelMatrices, TargetChanges{{2}, {}}},
                                           {kCompositions, TargetChanges{{}, {5}}}};
    EXPECT_EQ(KivOperations::diffProjectTargets(before, KivOperations::getProjectTargets(qint32(project.id()))),
              expected);
    // Without a project the snapshot has no entries, as opposed to four empty ones.
    EXPECT_TRUE(KivOperations::getProjectTargets(-1).empty());
}

TEST(ProjectTargets, NameIsTheProjectsNameElseItsFallbackName)
{
    ScopedProjectDatabase withoutProperties;
    // A database without a properties object and a project id of -1 both give an empty name
    // instead of an error.
    EXPECT_TRUE(KivOperations::getProjectName(qint32(withoutProperties.id())).isEmpty());
    EXPECT_TRUE(KivOperations::getProjectName(-1).isEmpty());

    ScopedProjectDatabase project;
    Forvane::ProjectProperties properties;
    // No name is set at first, so the fallback is what comes back.
    properties.setFallbackName("Untitled");
    project.commit(Forvane::ProjectProperties::arrayId, properties, Forvane::ProjectProperties::objectId);
    EXPECT_EQ(KivOperations::getProjectName(qint32(project.id())), "Untitled");

    {
        // Edits the same properties object. The fallback name stays stored, yet the name takes
        // precedence as soon as it is there.
        Archive::EditTransaction transaction(project.id());
        Archive::editObject(Forvane::ProjectProperties::arrayId, Forvane::ProjectProperties::objectId, project.id())
            .as<Forvane::ProjectProperties>()
            ->setName("Harbour");
        transaction.commit();
    }
    EXPECT_EQ(KivOperations::getProjectName(qint32(project.id())), "Harbour");
}

TEST(PreviewLocation, TakesTheProjectsSiteOrTheUnsetOne)
{
    UsageLocation location;
    LocationData site;
    site.latitude = {0, 51, 30, 0};
    site.longitude = {1, 0, 7, 0};
    site.gmtOffset = 60;

    ScopedProjectDatabase project;
    Forvane::ProjectProperties properties;
    properties.setSiteLocation(site);
    project.commit(Forvane::ProjectProperties::arrayId, properties, Forvane::ProjectProperties::objectId);
    ScopedProjectDatabase withoutProperties;

    // Looks the view state up anew at each call, so a check sees what the last commitEdit left
    // behind.
    const auto preview = [] {
        return Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId)->getPreviewLocation();
    };
    // The preview location belongs to the location's view state, hence the commitEdit; the project
    // database is merely the source of the site.
    commitEdit([&] { KivOperations::setPreviewLocationFromProject(qint32(project.id())); });
    EXPECT_EQ(preview(), site);
    // No project resets the preview instead of leaving the previous site in place.
    commitEdit([&] { KivOperations::setPreviewLocationFromProject(-1); });
    EXPECT_FALSE(preview().isSet());
    EXPECT_EQ(preview(), LocationData());

    // Sets the site once more before the next call. The preview is unset at this point, so without
    // this step the reset by a project without properties could not be told from a call that did
    // nothing.
    commitEdit([&] { KivOperations::setPreviewLocationFromProject(qint32(project.id())); });
    commitEdit([&] { KivOperations::setPreviewLocationFromProject(qint32(withoutProperties.id())); });
    EXPECT_EQ(preview(), LocationData());
}

// A location with one panorama, playlists on it and content instances of
// imported projects.
class ProjectContentTest : public ::testing::Test
{
protected:
    // The member `location` is constructed before this body runs, so the panorama has a database
    // to go into. Its id is needed first, since playlists and instances refer to it.
    ProjectContentTest()
    {
        panoramaId = OrvelloTest::commitRecord(Kiv::Panorama::arrayId, Kiv::Panorama(1, QString()));
    }

    // Makes one play action per listed clip and numbers the playlists in turn. A panorama of -1
    // leaves the playlist on none, which tests use for one that must not feed an instance.
    quint32 addPlaylist(qint32 panorama, std::initializer_list<quint32> clips)
    {
        Kiv::Playlist playlist = playlistPlaying(nextNumber++, clips);
        playlist.setPanoramaId(panorama);
        return OrvelloTest::commitRecord(Kiv::Playlist::arrayId, playlist);
    }

    // Placed as the create command places it, with its media resources.
    quint32 addInstance(qint32 projectId, quint8 target, quint32 sourceId, qint32 panorama = -2)
    {
        PanoramaContentInstance instance;
        // The default of -2 selects the fixture's own panorama. It can't be -1, because that is a
        // panorama id with a meaning of its own.
        instance.setPanoramaId(panorama == -2 ? qint32(panoramaId) : panorama);
        instance.setProjectId(projectId);
        instance.setContentTarget(target);
        // The target decides what sourceId refers to: a pixel matrix for pixelMatrixTarget,
        // otherwise a composition. An instance with noTarget thus also gets a composition id.
        if (target == PanoramaContentInstance::pixelMatrixTarget)
            instance.setPixelMatrixId(sourceId);
        else
            instance.setCompositionId(sourceId);
        // Starts without an id; addObject fills in the one it assigns, which the lookup below and
        // the caller then use.
        quint32 id = Archive::noObjectId;
        // The instance and its media resources are added in one edit, so the location is not
        // committed with an instance that lacks its resources.
        commitEdit([&] {
            Archive::addObject(PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instance.clone()));
            // The instance has been added but not yet committed, hence getCurrentObject here, in
            // contrast to getConstObject in update().
            const auto added = Archive::ConstObjectPtr<PanoramaContentInstance>(
                Archive::getCurrentObject(PanoramaContentInstance::arrayId, id));
            KivOperations::updateContentInstanceResources(metaData, *added, ContentResourceUpdate::Add);
        });
        return id;
    }

    // Works on an instance that is already committed. With Remove it takes away the resources but
    // leaves the instance, so a test can call it again for the same id.
    void update(quint32 instanceId, ContentResourceUpdate mode)
    {
        commitEdit([&] {
            KivOperations::updateContentInstanceResources(
                metaData, *Archive::getConstObject<PanoramaContentInstance>(instanceId), mode);
        });
    }

    // Reads the committed usage record. The tests expect this count to go along with the media
    // resources, so an entry left behind by a removal shows up as a surplus.
    std::size_t usageEntries() const { return committedUsage<Kiv::MediaResourceUsage>()->getEntryCount(); }

    // Declared first, so the location exists before the other members and outlives them.
    UsageLocation location;
    KivTest::KnownDurations metaData;
    quint32 panoramaId = 0;
    qint32 nextNumber = 1;
};

TEST_F(ProjectContentTest, InstanceResourcesFollowThePlaylistsOfItsPanorama)
{
    // Gives a duration to clip 7 alone. The 20000 here comes out as a length of 2000 on the
    // resource, a tenth; clip 8 has no known duration and still gets a resource.
    metaData.durations = {{7, 20000}};
    const quint32 onPanorama = addPlaylist(qint32(panoramaId), {7, 8});
    // Plays the same clip 7 but lies on no panorama. If the playlists were not filtered by
    // panorama, a third resource would appear.
    const quint32 elsewhere = addPlaylist(-1, {7});
    // A media action without clip needs nothing built.
    const quint32 withoutClip = addPlaylist(qint32(panoramaId), {Archive::noObjectId});

    // One instance and two play actions with clips on its panorama make two resources. The
    // playlist elsewhere and the action without a clip add none.
    const quint32 instance = addInstance(1, 0, 5);
    const auto onPanoramaIds = Archive::getConstObject<Kiv::Playlist>(onPanorama)->getPlayActionIds(Kiv::Playlist::All);
    // Must hold before the two ids are indexed below.
    ASSERT_EQ(onPanoramaIds.size(), 2u);
    const std::set<MediaResourceKey> expected = {MediaResourceKey(onPanorama, onPanoramaIds[0], instance),
                                                 MediaResourceKey(onPanorama, onPanoramaIds[1], instance)};
    EXPECT_EQ(resourceKeys(), expected);
    EXPECT_EQ(usageEntries(), 2u);
    (void)elsewhere;
    (void)withoutClip;

    // Remembers the uuid of each resource by its key, to tell a renewed resource from an untouched
    // one after the geometry change.
    std::map<MediaResourceKey, QUuid> before;
    for (Archive::ArrayIterator<MediaResource> it(Archive::getArray(MediaResource::arrayId)); it.advance();) {
        before[it->getKey()] = it->getUuid();
        if (it->getMediaClipId() == 7) {
            EXPECT_EQ(it->getLength(), 2000u);
        }
    }
    const std::set<quint32> resourceIds = idsIn(MediaResource::arrayId);

    // A geometry change keeps the records: object ids and keys stay as they were and each uuid is
    // replaced. Removing and adding the resources again would give other object ids and fail the
    // next check.
    update(instance, ContentResourceUpdate::GeometryChanged);
    EXPECT_EQ(idsIn(MediaResource::arrayId), resourceIds);
    // The at() also guards the keys, as it throws for a resource whose key was not there before.
    for (Archive::ArrayIterator<MediaResource> it(Archive::getArray(MediaResource::arrayId)); it.advance();)
        EXPECT_NE(it->getUuid(), before.at(it->getKey()));

    // Takes the resources and their usage entries together; the instance itself stays and is used
    // again below.
    update(instance, ContentResourceUpdate::Remove);
    EXPECT_TRUE(idsIn(MediaResource::arrayId).empty());
    EXPECT_EQ(usageEntries(), 0u);
    // Nothing left to remove or renew: no error, no change.
    update(instance, ContentResourceUpdate::Remove);
    update(instance, ContentResourceUpdate::GeometryChanged);
    EXPECT_EQ(usageEntries(), 0u);
}

TEST_F(ProjectContentTest, PruningRemovesContentOfLostOutputsWithTheirResources)
{
    // A single clip on the panorama means one media resource per instance, so the counts at the
    // end equal the number of instances left.
    addPlaylist(qint32(panoramaId), {7});
    Kiv::Project record;
    // Each address is keyed by a controller id and a second id that refers to a replication when
    // it isn't 0. Controller 3 and replication 9 vanish below, so {3, 0} and {4, 9} must go and
    // {4, 0} must stay.
    record.setControllerAddresses({{{3, 0}, "10.0.0.3"}, {{4, 0}, "10.0.0.4"}, {{4, 9}, "10.0.0.49"}});
    const quint32 projectId = OrvelloTest::commitRecord(Kiv::Project::arrayId, record);
    // A second project whose instance names the same composition id and target as a lost one, to
    // show that ids are matched within one project.
    const quint32 otherProjectId = OrvelloTest::commitRecord(Kiv::Project::arrayId, Kiv::Project());

    ScopedProjectDatabase revision;
    revision.commit(kControllers, Forvane::Controller(), 3);
    revision.commit(kControllers, Forvane::Controller(), 4);
    revision.commit(kReplications, Forvane::ProjectReplication("north", QUuid::createUuid()), 9);
    revision.commit(kPixelMatrices, Forvane::PixelMatrix(), 2);
    revision.commit(kCompositions, compositionWithTargets({0, 1}), 5);
    revision.commit(kCompositions, compositionWithTargets({0}), 6);
    // Taken before the database is edited; taken afterwards, it would equal the second snapshot
    // and nothing would be pruned.
    const ProjectTargets before = KivOperations::getProjectTargets(qint32(revision.id()));

    const qint32 project = qint32(projectId);
    // Of these six, two lose their source: target 1 of composition 5 and pixel matrix 2.
    // Composition 6 is untouched, and the other project's instance uses composition 5 with target
    // 1 but is not concerned. The instance with noTarget refers to the changed composition 5 yet
    // names no output that could get lost, so it stays as well.
    const quint32 keptTarget0 = addInstance(project, 0, 5);
    const quint32 lostTarget1 = addInstance(project, 1, 5);
    const quint32 lostMatrix = addInstance(project, PanoramaContentInstance::pixelMatrixTarget, 2);
    const quint32 otherComposition = addInstance(project, 0, 6);
    const quint32 otherProject = addInstance(qint32(otherProjectId), 1, 5);
    const quint32 notATarget = addInstance(project, PanoramaContentInstance::noTarget, 5);

    // The new revision: composition 5 lost its second output, the pixel
    // matrix, controller 3 and replication 9 are gone.
    {
        Archive::EditTransaction transaction(revision.id());
        Archive::editObject(kCompositions, 5, revision.id()).as<Forvane::Composition>()->removeContentTarget(1);
        for (const auto &[arrayId, objectId] :
             std::vector<std::pair<quint32, quint32>>{{kPixelMatrices, 2}, {kControllers, 3}, {kReplications, 9}})
            Archive::removeObject(arrayId, Archive::getObject(arrayId, objectId, revision.id()), revision.id());
        transaction.commit();
    }
    // Reports pixel matrix 2, controller 3 and replication 9 as removed and composition 5 as
    // changed.
    const ProjectTargetChanges changes =
        KivOperations::diffProjectTargets(before, KivOperations::getProjectTargets(qint32(revision.id())));
    // The changes merely say that composition 5 differs. Which of its targets are left has to be
    // looked up in the new revision, which is why its database id is passed along.
    commitEdit([&] { KivOperations::pruneProjectContents(metaData, projectId, qint32(revision.id()), changes); });

    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId),
              (std::set<quint32>{keptTarget0, otherComposition, otherProject, notATarget}));
    // Collects the instances that still own resources. An instance pruned without its resources
    // would show up here although it is gone from the check above.
    std::set<quint32> resourceInstances;
    for (const MediaResourceKey &key : resourceKeys())
        resourceInstances.insert(key.contentInstanceId);
    EXPECT_EQ(resourceInstances, (std::set<quint32>{keptTarget0, otherComposition, otherProject, notATarget}));
    // Four instances are left, with one clip each.
    EXPECT_EQ(usageEntries(), 4u);
    (void)lostTarget1;
    (void)lostMatrix;

    const Kiv::Project::ControllerAddresses expected = {{{4, 0}, "10.0.0.4"}};
    EXPECT_EQ(Archive::getConstObject<Kiv::Project>(projectId)->getControllerAddresses(), expected);
}

TEST_F(ProjectContentTest, ARemovedCompositionTakesAllItsContentAReusedIdCountsAsRemoved)
{
    const quint32 projectId = OrvelloTest::commitRecord(Kiv::Project::arrayId, Kiv::Project());
    ScopedProjectDatabase revision;
    revision.commit(kCompositions, compositionWithTargets({0, 1}), 5);
    const ProjectTargets before = KivOperations::getProjectTargets(qint32(revision.id()));
    // No playlist exists in this test, so these instances bring no media resources and the check
    // is about the instances alone.
    addInstance(qint32(projectId), 0, 5);
    addInstance(qint32(projectId), 1, 5);

    // Removed and made again under the same id: another composition that
    // happens to have the same outputs.
    {
        // The removal is committed on its own, and the composition is then added in a second
        // commit. This gives the id a new owner instead of modifying the old one.
        Archive::EditTransaction transaction(revision.id());
        Archive::removeObject(kCompositions, Archive::getObject(kCompositions, 5, revision.id()), revision.id());
        transaction.commit();
    }
    revision.commit(kCompositions, compositionWithTargets({0, 1}), 5);
    const ProjectTargetChanges changes =
        KivOperations::diffProjectTargets(before, KivOperations::getProjectTargets(qint32(revision.id())));
    // The id and the targets are equal before and after, yet the sequence word tells the two
    // objects apart: 5 is listed as removed and not as changed.
    ASSERT_EQ(changes, (ProjectTargetChanges{{kCompositions, TargetChanges{{5}, {}}}}));
    commitEdit([&] { KivOperations::pruneProjectContents(metaData, projectId, qint32(revision.id()), changes); });
    // Both instances go although the new composition has targets 0 and 1 too. For a removed id the
    // surviving targets don't count.
    EXPECT_TRUE(idsIn(PanoramaContentInstance::arrayId).empty());
}

TEST_F(ProjectContentTest, RemovingAProjectTakesExactlyItsContentAndTheirResources)
{
    OrvelloTest::TempDir dir;
    const QString file = dir.filePath("show.fv2");
    {
        // The block closes the file, which flushes the bytes, before its path is handed to
        // addProject.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("project bytes");
    }
    addPlaylist(qint32(panoramaId), {7, 8});
    KivOperations::ProjectUndoData undoData;
    undoData.path = file;
    undoData.projectUuid = QUuid::createUuid();
    undoData.revision = 3;
    // The id that addProject returns is stored in the undo data, because removeProject gets
    // nothing but that data to find the project by.
    commitEdit([&] { undoData.projectId = qint32(KivOperations::addProject(undoData)); });
    const quint32 projectId = quint32(undoData.projectId);
    const auto record = Archive::getConstObject<Kiv::Project>(projectId);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->getPath(), file);
    EXPECT_EQ(record->getRevision(), 3u);
    EXPECT_EQ(record->getProjectUuid(), undoData.projectUuid);
    // Copied now, as the record is removed further down and the key is still needed to ask whether
    // references to the project file are left.
    const QUuid key = record->getResourceKey();
    ASSERT_FALSE(key.isNull());
    // Asks the committed resource manager at each call, so the same question can be put before and
    // after the removal.
    const auto references = [key] {
        return Archive::getConstObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId)
            ->hasReferences(key, ::ResourceManager::ProjectFile);
    };
    EXPECT_TRUE(references());

    const quint32 otherProjectId = OrvelloTest::commitRecord(Kiv::Project::arrayId, Kiv::Project());
    const quint32 first = addInstance(undoData.projectId, 0, 5);
    const quint32 other = addInstance(qint32(otherProjectId), 0, 5);
    const quint32 second = addInstance(undoData.projectId, PanoramaContentInstance::pixelMatrixTarget, 2);
    // Three instances with two clips each.
    ASSERT_EQ(resourceKeys().size(), 6u);

    // Works on the same undo data that addProject was given and fills it with the objects it
    // removes, so that they can be restored.
    commitEdit([&] { KivOperations::removeProject(undoData); });
    EXPECT_EQ(idsIn(Kiv::Project::arrayId), std::set<quint32>{otherProjectId});
    EXPECT_EQ(idsIn(PanoramaContentInstance::arrayId), std::set<quint32>{other});
    for (const MediaResourceKey &resource : resourceKeys())
        EXPECT_EQ(resource.contentInstanceId, other);
    // The other project's instance keeps its two resources; the usage count must agree with that.
    EXPECT_EQ(resourceKeys().size(), 2u);
    EXPECT_EQ(usageEntries(), 2u);
    EXPECT_FALSE(references());

    ASSERT_TRUE(undoData.keptProject.as<Kiv::Project>());
    // Compared as a set, so the order in which the instances were kept is left open.
    std::set<quint32> keptInstances;
    for (const Archive::ObjectPtr &instance : undoData.keptContentInstances)
        keptInstances.insert(instance->getObjectId());
    EXPECT_EQ(keptInstances, (std::set<quint32>{first, second}));
    // Two removed instances with two clips each; the resources of the other project are not among
    // them.
    EXPECT_EQ(undoData.keptMediaResources.size(), 4u);
    // This test opens no database for the project, and the undo data reports that as -1.
    EXPECT_EQ(undoData.databaseId, -1);
}

} // namespace
