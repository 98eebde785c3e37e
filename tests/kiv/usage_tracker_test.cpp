/*
 * Runs the usage tracking against a location database that has its usage records in place. In the
 * rebuild tests, records are committed first, then activateProject builds the indexes from them,
 * and the results are read from the committed records or through the tracker. Other tests skip the
 * rebuild and change the indexes step by step inside an edit, which the updating calls need. Both
 * ways meet in the create, remove and restore test, where counts kept up by hand must equal those
 * of a fresh rebuild.
 */
#include "usage_test_support.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/panorama.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_exception.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/scripted_prompter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace {

using namespace KivUsageTest;
using Kiv::MediaClipUsage;
using Kiv::Playlist;
namespace UsageTracker = Kiv::UsageTracker;

using UseCounts = std::vector<MediaClipUsage::UseCount>;

// Each test gets its own location from the fixture member; the helpers commit one record at a time
// and return its id. The rebuild is never run here, so tests call activateProject once their
// records are in place.
class UsageTrackerTest : public ::testing::Test
{
protected:
    quint32 add(quint32 arrayId, const Archive::ObjectBase &record)
    {
        return OrvelloTest::commitRecord(arrayId, record);
    }

    quint32 addClip(qint32 number) { return add(MediaClip::locationArrayId, MediaClip(number, QString())); }

    quint32 addPlaylist(const Playlist &playlist) { return add(Playlist::arrayId, playlist); }

    // The playlist id goes into the event's data object id; -1 stands for an event without a
    // playlist.
    quint32 addEvent(qint32 playlistId)
    {
        Scheduling::Event event;
        event.setDataObjectId(playlistId);
        return add(6, event);
    }

    static UseCounts committedUseCounts() { return committedUsage<MediaClipUsage>()->getUseCounts(); }

    UsageLocation location;
};

TEST_F(UsageTrackerTest, RebuildOfAnEmptyLocationStartsEveryNumberAtOne)
{
    ASSERT_TRUE(UsageTracker::activateProject());
    EXPECT_EQ(committedUsage<MediaClipUsage>()->getNextMediaClipNumber(), 1u);
    EXPECT_EQ(committedUsage<Kiv::PanoramaUsage>()->getNextPanoramaNumber(), 1u);
    EXPECT_EQ(committedUsage<Kiv::UserUsage>()->getNextUserNumber(), 1u);
    EXPECT_EQ(UsageTracker::peekFreeNumber(UsageTracker::playlistNumberKind), 1u);
}

TEST_F(UsageTrackerTest, RebuildContinuesAfterTheHighestNumbers)
{
    addClip(3);
    addClip(7);
    Kiv::Panorama panorama;
    panorama.setNumber(4);
    add(Kiv::Panorama::arrayId, panorama);
    for (quint8 number : {2, 9}) {
        Kiv::User user;
        user.setNumber(number);
        add(Kiv::User::arrayId, user);
    }
    addPlaylist(Playlist(1, QString()));
    addPlaylist(Playlist(0, QString()));
    addPlaylist(Playlist(2, QString()));

    ASSERT_TRUE(UsageTracker::activateProject());
    // The next number is the highest one found plus one, so gaps stay unused: clips 3 and 7 give
    // 8.
    EXPECT_EQ(committedUsage<MediaClipUsage>()->getNextMediaClipNumber(), 8u);
    EXPECT_EQ(committedUsage<Kiv::PanoramaUsage>()->getNextPanoramaNumber(), 5u);
    EXPECT_EQ(committedUsage<Kiv::UserUsage>()->getNextUserNumber(), 10u);
    // Number 0 means "no number" and takes nothing.
    const auto allocator = UsageTracker::getNumberAllocator(UsageTracker::playlistNumberKind);
    ASSERT_TRUE(allocator);
    // The count stands one above the numbers taken: playlists 1 and 2 give 3 here, and the
    // playlist with number 0 does not raise it further.
    EXPECT_EQ(allocator->getUsedCount(), 3u);
    EXPECT_EQ(UsageTracker::peekFreeNumber(UsageTracker::playlistNumberKind), 3u);

    // Taking a number also moves the record on, so it has to happen inside an edit; after 8 was
    // taken the committed record says 9.
    commitEdit([] {
        EXPECT_EQ(UsageTracker::takeMediaClipNumber(), 8u);
        EXPECT_EQ(UsageTracker::takePanoramaNumber(), 5u);
        EXPECT_EQ(UsageTracker::takeUserNumber(), 10u);
    });
    EXPECT_EQ(committedUsage<MediaClipUsage>()->getNextMediaClipNumber(), 9u);
}

TEST_F(UsageTrackerTest, RebuildCountsMediaActionsOfEverySection)
{
    const quint32 clip5 = addClip(5);
    const quint32 clip6 = addClip(6);
    // Playlist 1 plays clip5 twice at the start and once at the end, which adds up to one entry
    // with count 3.
    const quint32 first = addPlaylist(playlistPlaying(1, {clip6, Archive::noObjectId}, {clip5, clip5}, {clip5}));
    const quint32 second = addPlaylist(playlistPlaying(2, {clip5}));

    ASSERT_TRUE(UsageTracker::activateProject());
    const auto usage = committedUsage<MediaClipUsage>();
    EXPECT_EQ(usage->getUseCount(clip5, first), 3);
    EXPECT_EQ(usage->getUseCount(clip6, first), 1);
    EXPECT_EQ(usage->getUseCount(clip5, second), 1);
    // Entries are pairs of clip and playlist, not actions: clip5 with both playlists and clip6
    // with the first make 3.
    EXPECT_EQ(usage->getEntryCount(), 3u) << "a media action without a clip counts for nothing";
    EXPECT_EQ(usage->getUsers(clip5), (std::vector<quint32>{first, second}));
    EXPECT_TRUE(UsageTracker::isMediaClipUsed(clip6));
}

TEST_F(UsageTrackerTest, RebuildIndexesFoldersEventsAndMediaResources)
{
    const quint32 clip = addClip(1);
    ObjectFolder folder;
    folder.insertItem(Archive::ObjectTag(0, MediaClip::locationArrayId, clip), -1);
    // The folder also holds a playlist item, which must not show up in the index: getFolders is
    // expected to have one entry, for the clip.
    folder.insertItem(Archive::ObjectTag(0, Playlist::arrayId, 40), -1);
    const quint32 folderId = add(ObjectFolder::locationArrayId, folder);
    const quint32 playlist = addPlaylist(playlistPlaying(1, {clip}));
    addEvent(-1);
    const quint32 event = addEvent(qint32(playlist));
    Kiv::MediaResource resource;
    resource.setKey(Kiv::MediaResourceKey(playlist, 0, 3));
    resource.setMediaClipId(clip);
    const quint32 resourceId = add(Kiv::MediaResource::arrayId, resource);

    ASSERT_TRUE(UsageTracker::activateProject());
    EXPECT_EQ(UsageTracker::getObjectFolder(clip), folderId);
    EXPECT_EQ(committedUsage<Kiv::ObjectFolderUsage>()->getFolders().size(), 1u);
    const BitSet events = UsageTracker::getPlaylistEventUsage(playlist);
    // A set has a fixed 1000 bits, indexed by the id of the event record.
    ASSERT_EQ(events.size(), 1000u);
    EXPECT_EQ(events.count(), 1u);
    EXPECT_TRUE(events.test(event));
    EXPECT_EQ(committedUsage<Kiv::PlaylistUsage>()->getEventSets().size(), 1u);
    const auto resources = committedUsage<Kiv::MediaResourceUsage>();
    EXPECT_EQ(resources->getResourceId(Kiv::MediaResourceKey(playlist, 0, 3)), resourceId);
    EXPECT_EQ(resources->getResourceIdsForMediaClip(clip), (std::vector<quint32>{resourceId}));
}

TEST_F(UsageTrackerTest, RebuildingAgainGivesTheSameIndexes)
{
    const quint32 clip = addClip(1);
    addPlaylist(playlistPlaying(4, {clip, clip}));
    ASSERT_TRUE(UsageTracker::activateProject());
    const UseCounts once = committedUseCounts();
    const quint32 usedOnce = UsageTracker::getNumberAllocator(UsageTracker::playlistNumberKind)->getUsedCount();

    // The second run must not build on the old indexes; adding to them would turn the count 2 into
    // 4.
    ASSERT_TRUE(UsageTracker::activateProject());
    EXPECT_EQ(committedUseCounts(), once);
    EXPECT_EQ(UsageTracker::getNumberAllocator(UsageTracker::playlistNumberKind)->getUsedCount(), usedOnce);
}

TEST_F(UsageTrackerTest, FailedRebuildIsReportedAndCommitsNothing)
{
    const quint32 clip = addClip(5);
    addPlaylist(playlistPlaying(1, {clip}));
    // The playlist record's slot holds a record of another class.
    {
        Archive::EditTransaction transaction;
        const Archive::ObjectPtr present = Archive::getObject(Kiv::usageArrayId, Kiv::PlaylistUsage::objectId);
        Archive::replaceObject(Kiv::usageArrayId, Kiv::PlaylistUsage::objectId, present.getSequence(),
                               Archive::ObjectPtr::make<Kiv::UserUsage>());
        transaction.commit();
    }

    OrvelloTest::LogCapture log;
    OrvelloTest::ScriptedPrompter user;
    EXPECT_FALSE(UsageTracker::activateProject());
    EXPECT_TRUE(log.contains("usage indexes"));
    const auto errors = user.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].message.text.contains(QStringLiteral("playlist numbers")));
    // The archive's reason in words; its code and ids only in the log.
    EXPECT_EQ(errors[0].message.informativeText, QStringLiteral("Find error"));
    EXPECT_TRUE(log.contains("Archive error 12"));
    EXPECT_FALSE(Archive::isEditing());
    // Clip 5 would have moved the next number to 6. It is still 1, so nothing of the clip index
    // was committed.
    EXPECT_EQ(committedUsage<MediaClipUsage>()->getNextMediaClipNumber(), 1u);
    EXPECT_FALSE(UsageTracker::isMediaClipUsed(clip));
}

// Fixed answers in place of the real lookup; a project that is not in the map gets -1, the value
// for one without a loaded database.
class FixedProjectDatabases : public Kiv::ProjectDatabaseSource
{
public:
    qint32 databaseIdForProject(const QUuid &uuid) const override
    {
        const auto it = databases.find(uuid);
        return it == databases.end() ? -1 : it->second;
    }

    std::map<QUuid, qint32> databases;
};

// Installs a source for the life of the object and puts the previous one back at the end. The
// source is not owned and has to outlive this object, so the test declares it first.
class ScopedProjectDatabaseSource
{
public:
    explicit ScopedProjectDatabaseSource(Kiv::ProjectDatabaseSource *source)
        : m_previous(Kiv::setProjectDatabaseSource(source))
    {
    }
    ~ScopedProjectDatabaseSource() { Kiv::setProjectDatabaseSource(m_previous); }

private:
    Kiv::ProjectDatabaseSource *m_previous;
};

Kiv::Project projectWithAddresses(const QUuid &uuid, const std::map<std::pair<quint32, quint32>, QString> &addresses)
{
    Kiv::Project project;
    project.setProjectUuid(uuid);
    project.setControllerAddresses(addresses);
    return project;
}

TEST_F(UsageTrackerTest, ProjectsGiveTheirDatabasesAndControllerAddresses)
{
    const QUuid loaded = QUuid::createUuid();
    FixedProjectDatabases store;
    store.databases[loaded] = 7;
    ScopedProjectDatabaseSource scoped(&store);
    const quint32 first =
        add(Kiv::Project::arrayId, projectWithAddresses(loaded, {{{1, 0}, "10.0.0.5"}, {{2, 0}, "b.local"}}));
    // A project that is not loaded, whose controller wants an address in use.
    const quint32 second = add(Kiv::Project::arrayId,
                               projectWithAddresses(QUuid::createUuid(), {{{1, 0}, "10.0.0.5"}, {{1, 1}, "B.local"}}));

    ASSERT_TRUE(UsageTracker::activateProject());
    EXPECT_EQ(UsageTracker::getProjectForDatabase(7), first);
    // Not being loaded is indexed like a database: -1 leads to the second project.
    EXPECT_EQ(UsageTracker::getProjectForDatabase(-1), second);
    EXPECT_EQ(UsageTracker::getProjectForDatabase(8), Archive::noObjectId);
    // Addresses compare by exact case, so B.local and b.local are two entries, and B.LOCAL matches
    // neither. The address both projects want appears once and belongs to the first.
    EXPECT_EQ(UsageTracker::getControllerAddresses(), (std::set<QString>{"10.0.0.5", "B.local", "b.local"}));
    EXPECT_EQ(UsageTracker::findControllerAddress("10.0.0.5"), (UsageTracker::ControllerAddressOwner{first, 1, 0}));
    EXPECT_EQ(UsageTracker::findControllerAddress("B.local"), (UsageTracker::ControllerAddressOwner{second, 1, 1}));
    EXPECT_EQ(UsageTracker::findControllerAddress("B.LOCAL"), UsageTracker::ControllerAddressOwner{});
    EXPECT_EQ(UsageTracker::findControllerAddress(""), UsageTracker::ControllerAddressOwner{});
    EXPECT_FALSE(UsageTracker::isControllerAddressUsed(""));

    // Taking the second project away leaves the address the first one holds.
    const Archive::ConstObjectPtr<Kiv::Project> secondProject(Archive::getObject(Kiv::Project::arrayId, second));
    commitEdit([&] { UsageTracker::removeProject(*secondProject); });
    EXPECT_TRUE(UsageTracker::isControllerAddressUsed("10.0.0.5"));
    EXPECT_FALSE(UsageTracker::isControllerAddressUsed("B.local"));
    EXPECT_EQ(UsageTracker::getProjectForDatabase(-1), Archive::noObjectId);
}

TEST_F(UsageTrackerTest, ControllerAddressesStayUniqueByControllerAndByText)
{
    commitEdit([] {
        // The first claim wins both ways: project 4 cannot have an address in use, and the pair
        // {1, 0} of project 3 keeps its first address instead of switching to 10.0.0.10. Empty
        // addresses are ignored for adding and removing.
        UsageTracker::addControllerAddress(3, {1, 0}, "10.0.0.9");
        UsageTracker::addControllerAddress(4, {1, 0}, "10.0.0.9");
        UsageTracker::addControllerAddress(3, {1, 0}, "10.0.0.10");
        UsageTracker::addControllerAddress(3, {2, 0}, "");
        UsageTracker::removeControllerAddress("");
    });
    EXPECT_EQ(UsageTracker::getControllerAddresses(), (std::set<QString>{"10.0.0.9"}));
    EXPECT_EQ(UsageTracker::findControllerAddress("10.0.0.9").projectId, 3u);

    commitEdit([] { UsageTracker::removeControllerAddress("10.0.0.9"); });
    EXPECT_FALSE(UsageTracker::isControllerAddressUsed("10.0.0.9"));
}

TEST_F(UsageTrackerTest, EventSetsAreMadeOnlyBySettingABit)
{
    commitEdit([] {
        // Clearing a bit for a playlist without a set makes none, so playlist 4 reads back with
        // size 0.
        UsageTracker::setPlaylistEventUsage(4, 12, false);
        // 999 is the last valid bit of 1000. Clearing it again leaves the set in place with bit 3.
        UsageTracker::setPlaylistEventUsage(5, 999, true);
        UsageTracker::setPlaylistEventUsage(5, 3, true);
        UsageTracker::setPlaylistEventUsage(5, 999, false);
    });
    EXPECT_EQ(UsageTracker::getPlaylistEventUsage(4).size(), 0u);
    const BitSet events = UsageTracker::getPlaylistEventUsage(5);
    ASSERT_EQ(events.size(), 1000u);
    EXPECT_EQ(events.count(), 1u);
    EXPECT_TRUE(events.test(3));
    EXPECT_EQ(committedUsage<Kiv::PlaylistUsage>()->getEventSets().size(), 1u);
}

TEST_F(UsageTrackerTest, NumbersComeOnlyFromThePlaylistKind)
{
    const quint32 kind = UsageTracker::playlistNumberKind;
    commitEdit([kind] {
        // A kind without an allocator gives 0 or null and ignores a reservation instead of raising
        // an error.
        EXPECT_EQ(UsageTracker::allocateNumber(3), 0u);
        EXPECT_EQ(UsageTracker::editNumberAllocator(2), nullptr);
        UsageTracker::reserveNumber(3, 5, true);
        EXPECT_EQ(UsageTracker::allocateNumber(kind), 1u);
        // Reserving 40 moves the next number to 41, past the free numbers from 2 to 39.
        UsageTracker::reserveNumber(kind, 40, true);
        EXPECT_EQ(UsageTracker::allocateNumber(kind), 41u);
        UsageTracker::releaseNumber(kind, 1);
    });
    EXPECT_EQ(UsageTracker::getNumberAllocator(3), nullptr);
    EXPECT_EQ(UsageTracker::peekFreeNumber(3), 0u);
    // Released number 1 is free again but is not handed out next; the search goes on after 41.
    // Used are 40 and 41, and the count is again one higher.
    EXPECT_EQ(UsageTracker::peekFreeNumber(kind), 42u);
    EXPECT_EQ(UsageTracker::getNumberAllocator(kind)->getUsedCount(), 3u);
    EXPECT_TRUE(UsageTracker::getNumberAllocator(kind)->isFree(1));
}

TEST_F(UsageTrackerTest, FolderOfAClipIsSeenInsideThePendingEdit)
{
    // The transaction is opened by hand because the reads have to come before any commit: they
    // must see the pending folder, and the later call replaces the earlier one.
    Archive::EditTransaction transaction;
    UsageTracker::setObjectFolder(8, 2);
    EXPECT_EQ(UsageTracker::getObjectFolder(8), 2u);
    UsageTracker::setObjectFolder(8, 3);
    EXPECT_EQ(UsageTracker::getObjectFolder(8), 3u);
    UsageTracker::clearObjectFolder(8);
    UsageTracker::clearObjectFolder(9);
    EXPECT_EQ(UsageTracker::getObjectFolder(8), Archive::noObjectId);
}

TEST_F(UsageTrackerTest, UpdatesOutsideATransactionAreTheCallersArchiveError)
{
    // Caught by hand because the error code matters, not just the type. FAIL covers the case that
    // the call returns.
    try {
        UsageTracker::takeMediaClipNumber();
        FAIL() << "no archive error";
    } catch (const Archive::archive_exception &error) {
        EXPECT_EQ(error.code(), Archive::Error::EditTransactionNotStarted);
    }
}

// What a rebuild from the records makes of the counts, left uncommitted.
UseCounts rebuiltUseCounts()
{
    Archive::EditTransaction transaction;
    UsageTracker::activateProjectInternal();
    // getCurrentObject reads the version being edited; the counts are copied out before the
    // transaction ends.
    return Archive::ConstObjectPtr<MediaClipUsage>(
               Archive::getCurrentObject(MediaClipUsage::arrayId, MediaClipUsage::objectId))
        ->getUseCounts();
}

// How the playlist operations keep the counts: each media action of each
// section counts up when the playlist comes (created or restored) and all of
// its entries go when it goes.
void countPlaylistMedia(const Playlist &playlist, quint32 playlistId)
{
    // Needs an open edit, which both callers provide through commitEdit.
    MediaClipUsage &usage =
        *Archive::editObject(MediaClipUsage::arrayId, MediaClipUsage::objectId).as<MediaClipUsage>();
    KivOperations::MediaVisitor visitor([&](quint32, quint32 clipId) {
        if (clipId != Archive::noObjectId)
            UsageTracker::adjustUsageCount(usage, playlistId, clipId, true);
    });
    Playlist walked = playlist;
    for (qint32 section : {Playlist::Start, Playlist::Main, Playlist::End})
        walked.accept(section, visitor);
}

TEST_F(UsageTrackerTest, UseCountsStayExactThroughCreateRemoveAndRestore)
{
    const quint32 clipA = addClip(1);
    const quint32 clipB = addClip(2);
    addPlaylist(playlistPlaying(1, {clipA}));
    ASSERT_TRUE(UsageTracker::activateProject());

    quint32 created = Archive::noObjectId;
    // clipA and clipB each occur twice, spread over the sections, so a section left out would show
    // in the counts.
    const Playlist playlist = playlistPlaying(2, {clipA, clipB}, {clipB}, {clipA});
    commitEdit([&] {
        // addObject writes the new id into created, which the counting then needs as the user id,
        // so the order of the two calls matters.
        Archive::addObject(Playlist::arrayId, created, Archive::ObjectPtr(playlist.clone()));
        countPlaylistMedia(playlist, created);
    });
    EXPECT_EQ(committedUseCounts(), rebuiltUseCounts());
    EXPECT_EQ(committedUsage<MediaClipUsage>()->getUseCount(clipA, created), 2);

    // Fetched before the removal because both the removal and the later restore work from this
    // record and its sequence.
    const Archive::ObjectPtr before = Archive::getObject(Playlist::arrayId, created);
    commitEdit([&] {
        Archive::removeObject(Playlist::arrayId, before);
        Archive::editObject(MediaClipUsage::arrayId, MediaClipUsage::objectId)
            .as<MediaClipUsage>()
            ->removeUser(created);
    });
    EXPECT_EQ(committedUseCounts(), rebuiltUseCounts());
    EXPECT_FALSE(UsageTracker::isMediaClipUsed(clipB));

    commitEdit([&] {
        Archive::restoreObject(Playlist::arrayId, before, before.getSequence());
        countPlaylistMedia(playlist, created);
    });
    EXPECT_EQ(committedUseCounts(), rebuiltUseCounts());
    EXPECT_EQ(committedUsage<MediaClipUsage>()->getUseCount(clipB, created), 2);
}

TEST(MediaVisitorTest, HandsOverActionAndClipIdsAndRefusesAnEmptyCallback)
{
    Playlist playlist = playlistPlaying(1, {7, 9});
    // A delay placed before the media actions is passed over, and they keep their ids 0 and 1, so
    // an action id is not a position.
    playlist.insertPlayAction(Kiv::DelayPlayAction(100), Playlist::Main, 0);
    std::vector<std::pair<quint32, quint32>> seen;
    KivOperations::MediaVisitor visitor(
        [&seen](quint32 actionId, quint32 clipId) { seen.emplace_back(actionId, clipId); });
    playlist.accept(Playlist::Main, visitor);
    EXPECT_EQ(seen, (std::vector<std::pair<quint32, quint32>>{{0, 7}, {1, 9}}));

    // An empty callback is accepted at construction; calling it for the first media action throws.
    KivOperations::MediaVisitor empty({});
    EXPECT_THROW(playlist.accept(Playlist::Main, empty), std::bad_function_call);
}

} // namespace
