// A location built up and changed through the operations alone, as the edit
// commands will drive them, then saved and opened again: what was built must
// come back record for record, and the usage bookkeeping kept step by step
// must equal what a fresh rebuild of the reopened location derives.

#include "../known_durations.h"
#include "../location_record_support.h"
#include "../usage_test_support.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/location_hooks.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/capacity_checks.h"
#include "kiv/operations/folder_operations.h"
#include "kiv/operations/media_clip_operations.h"
#include "kiv/operations/play_action_edits.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/operations/view_state_edits.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/resource_manager.h"
#include "kiv/view_states.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_exception.h"

#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace {

using namespace KivUsageTest;
namespace UsageTracker = Kiv::UsageTracker;

using KivTest::ArrayImages;
using KivTest::arrayImagesOf;

// Names the array and object that differ instead of dumping every byte.
void expectSameImages(const ArrayImages &actual, const ArrayImages &expected)
{
    for (const auto &[arrayId, objects] : expected) {
        const auto found = actual.find(arrayId);
        ASSERT_NE(found, actual.end()) << "array " << arrayId;
        for (const auto &[objectId, bytes] : objects) {
            const auto object = found->second.find(objectId);
            if (object == found->second.end()) {
                ADD_FAILURE() << "array " << arrayId << " lost object " << objectId;
                continue;
            }
            EXPECT_TRUE(object->second == bytes) << "array " << arrayId << " object " << objectId;
        }
        for (const auto &[objectId, bytes] : found->second) {
            if (!objects.count(objectId))
                ADD_FAILURE() << "array " << arrayId << " gained object " << objectId;
        }
    }
}

// What the usage bookkeeping says of the built location: kept step by step
// by the operations, it must match what a rebuild derives after a reload.
struct UsageSnapshot
{
    std::map<quint32, quint32> clipFolders;
    std::map<quint32, bool> clipUsed;
    std::map<quint32, std::vector<bool>> playlistEvents;
    std::map<QUuid, std::optional<ResourceEntry>> resources;
    quint32 nextPlaylistNumber = 0;

    friend bool operator==(const UsageSnapshot &, const UsageSnapshot &) = default;
};

std::vector<bool> bitsOf(const BitSet &set)
{
    std::vector<bool> bits;
    for (std::size_t i = 0; i < set.size(); ++i)
        bits.push_back(set.test(i));
    while (!bits.empty() && !bits.back())
        bits.pop_back();
    return bits;
}

UsageSnapshot usageSnapshot()
{
    UsageSnapshot snapshot;
    for (Archive::ArrayHandle clips = Archive::getArray(MediaClip::locationArrayId); clips.next();) {
        const auto *clip = clips.current().as<MediaClip>();
        const quint32 id = clip->getObjectId();
        snapshot.clipFolders[id] = UsageTracker::getObjectFolder(id);
        snapshot.clipUsed[id] = UsageTracker::isMediaClipUsed(id);
        if (!clip->getSourceResourceKey().isNull())
            snapshot.resources[clip->getSourceResourceKey()] =
                committedUsage<Kiv::ResourceManager>()->getEntry(clip->getSourceResourceKey());
    }
    for (Archive::ArrayHandle playlists = Archive::getArray(Kiv::Playlist::arrayId); playlists.next();) {
        const quint32 id = playlists.current()->getObjectId();
        snapshot.playlistEvents[id] = bitsOf(UsageTracker::getPlaylistEventUsage(id));
    }
    snapshot.nextPlaylistNumber = UsageTracker::peekFreeNumber(UsageTracker::playlistNumberKind);
    return snapshot;
}

// What the open hook does for a loaded location: the derived records made
// and the resource index pointed at the working folder.
void openLocation(const QString &workingFolder, quint32 databaseId)
{
    addRootObjects(databaseId);
    commitEdit([&] {
        Archive::editObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId)
            .as<Kiv::ResourceManager>()
            ->load(workingFolder, databaseId);
    });
    ASSERT_TRUE(UsageTracker::activateProject());
}

void inTransaction(const std::function<void()> &edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

QString writeMediaFile(const OrvelloTest::TempDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("media bytes of " + name.toUtf8());
    return path;
}

// A playlist with one action of every kind in its main section.
Kiv::Playlist playlistOfEveryKind(quint32 firstClip, quint32 secondClip)
{
    std::shared_ptr<Kiv::Playlist> playlist = KivOperations::makeNewPlaylist(0);
    playlist->setUserName(QStringLiteral("Every kind"));
    const auto append = [&](const Kiv::PlayAction &action) {
        playlist->insertPlayAction(action, Kiv::Playlist::Main, 0xFFFFFFFFu);
    };
    append(Kiv::MediaPlayAction(firstClip));
    append(Kiv::DelayPlayAction(2500));
    Kiv::TriggerPlayAction trigger;
    trigger.setTriggerId(4);
    trigger.setName(QStringLiteral("House lights"));
    append(trigger);
    Kiv::TimelinePlayAction timeline;
    timeline.setTimelineId(7);
    timeline.setMode(2);
    append(timeline);
    Kiv::IntensityPlayAction intensity;
    intensity.setLevel(128);
    append(intensity);
    append(Kiv::JumpPlayAction(0));
    append(Kiv::MediaPlayAction(secondClip));
    return *playlist;
}

quint32 addEventPlaying(qint32 playlistId)
{
    Scheduling::Event event;
    event.setDataObjectId(playlistId);
    quint32 eventId = Archive::noObjectId;
    Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr::make<Scheduling::Event>(event));
    UsageTracker::setPlaylistEventUsage(quint32(playlistId), eventId, true);
    return eventId;
}

TEST(LocationBuildTest, ALocationBuiltByTheOperationsSurvivesSaveAndReload)
{
    OrvelloTest::TempDir media;
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath(QString::fromLatin1(Archive::kLocationDatabaseName));
    int modified = 0;
    setLocationModifiedHook([&modified] { ++modified; });
    KivTest::KnownDurations lengths;
    ArrayImages built;
    UsageSnapshot usage;
    quint32 usedClip = 0;
    quint32 unusedClip = 0;
    {
        KivTest::ScopedLocationDatabase location;
        KivTest::loadLocation(path, false, location.id());
        openLocation(dir.path(), location.id());

        // The media library: two folders, two clips from files and a slot.
        KivOperations::FolderUndoData shows(0);
        KivOperations::FolderUndoData spare(0);
        ASSERT_TRUE(KivOperations::checkFolderCapacity(2));
        inTransaction([&] {
            KivOperations::createObjectFolder(QStringLiteral("Shows"), shows);
            KivOperations::createObjectFolder(spare);
        });
        KivOperations::MediaClipUndoData opening(shows.getFolderId(), -1);
        KivOperations::MediaClipUndoData finale(shows.getFolderId(), -1);
        KivOperations::MediaClipUndoData slot(0, -1);
        ASSERT_TRUE(KivOperations::checkMediaCapacity(3));
        inTransaction([&] {
            KivOperations::createMediaClip(writeMediaFile(media, "opening.mov"), QStringLiteral("Opening"), opening);
            KivOperations::createMediaClip(writeMediaFile(media, "finale.mov"), QString(), finale);
            KivOperations::createMediaSlot(slot);
        });

        usedClip = finale.getClipId();
        unusedClip = slot.getClipId();

        // Playlists: one of every kind of action, a new default one, and a
        // third that is deleted with its events and restored.
        ASSERT_TRUE(KivOperations::checkPlaylistCapacity(3, true));
        KivOperations::AddedPlaylist everyKind;
        KivOperations::AddedPlaylist plain;
        KivOperations::PlaylistUndoData doomed;
        inTransaction([&] {
            everyKind =
                KivOperations::addPlaylist(lengths, playlistOfEveryKind(opening.getClipId(), finale.getClipId()));
            plain = KivOperations::createPlaylist(lengths, 1);
            const KivOperations::AddedPlaylist third = KivOperations::createPlaylist(lengths, 1);
            doomed.playlistId = third.playlistId;
            doomed.directoryNumber = third.directoryNumber;
            addEventPlaying(third.playlistId);
            addEventPlaying(third.playlistId);
            addEventPlaying(everyKind.playlistId);
        });
        EXPECT_EQ(everyKind.directoryNumber, 1.0);
        EXPECT_EQ(plain.directoryNumber, 2.0);
        EXPECT_EQ(doomed.directoryNumber, 3.0);

        // Removal and restore with undo data: everything comes back under
        // its ids, so the built location must be the same as before.
        const ArrayImages beforeRemoval = arrayImagesOf(location.id(), {0, 3, 4, 5, Scheduling::Event::arrayId});
        const UsageSnapshot usageBeforeRemoval = usageSnapshot();
        KivOperations::MediaClipUndoData finaleRemoval(finale.getClipId());
        KivOperations::FolderUndoData spareRemoval = KivOperations::FolderUndoData::forFolder(spare.getFolderId());
        inTransaction([&] {
            KivOperations::removePlaylist(doomed, true);
            finaleRemoval.removeClip();
            spareRemoval.remove();
        });
        EXPECT_EQ(Archive::getArrayObjectCount(Scheduling::Event::arrayId), 1u);
        EXPECT_FALSE(Archive::getObject(MediaClip::locationArrayId, finale.getClipId()).isObject());
        inTransaction([&] {
            spareRemoval.restore();
            finaleRemoval.restoreClip();
            KivOperations::restorePlaylist(lengths, doomed);
        });
        expectSameImages(arrayImagesOf(location.id(), {0, 3, 4, 5, Scheduling::Event::arrayId}), beforeRemoval);
        EXPECT_TRUE(usageSnapshot() == usageBeforeRemoval);

        // The dialog's edits of a working copy, stored back as the apply
        // step does: drop the delay, replace the trigger by a second delay.
        inTransaction([&] {
            auto *playlist =
                Archive::editObject(Kiv::Playlist::arrayId, quint32(everyKind.playlistId)).as<Kiv::Playlist>();
            KivOperations::RemovePlayActionsData removal(Kiv::Playlist::Main, quint64(1));
            ASSERT_TRUE(removal.isValid(*playlist));
            removal.remove(*playlist);
            KivOperations::ReplacePlayActionsData replacement(Kiv::Playlist::Main, true, quint64(1),
                                                              Kiv::DelayPlayAction(4000));
            ASSERT_TRUE(replacement.isValid(*playlist));
            KivOperations::replacePlayActions(replacement, *playlist);
        });

        // How the views were left.
        KivOperations::addTab(Kiv::PanoramaViewState::objectId, 3);
        KivOperations::addTab(Kiv::PanoramaViewState::objectId, 5);
        KivOperations::setPlanTransformZoomLevel(Kiv::PanoramaViewState::objectId, 3, 250);
        KivOperations::setPlanTransformCentre(Kiv::PanoramaViewState::objectId, 3, QPointF(12.5, -4));
        // Stored, and saved below, without marking the location modified.
        EXPECT_EQ(modified, 0);

        Archive::saveDatabase(location.id());
        built = arrayImagesOf(location.id(), {0, 3, 4, 5, Scheduling::Event::arrayId, 7});
        usage = usageSnapshot();
        UsageTracker::deactivateProject();
    }
    setLocationModifiedHook({});
    ASSERT_EQ(built[MediaClip::locationArrayId].size(), 3u);
    ASSERT_EQ(built[ObjectFolder::locationArrayId].size(), 3u);
    ASSERT_EQ(built[Kiv::Playlist::arrayId].size(), 3u);
    ASSERT_EQ(built[Scheduling::Event::arrayId].size(), 3u);

    KivTest::ScopedLocationDatabase reopened;
    KivTest::loadLocation(path, true, reopened.id());
    expectSameImages(arrayImagesOf(reopened.id(), {0, 3, 4, 5, Scheduling::Event::arrayId, 7}), built);

    // The bookkeeping kept by each operation is what a rebuild derives.
    openLocation(dir.path(), reopened.id());
    EXPECT_TRUE(usageSnapshot() == usage);
    EXPECT_EQ(usage.resources.size(), 2u);
    EXPECT_EQ(usage.playlistEvents[quint32(0)], (std::vector<bool>{false, false, true}));

    const auto playlist = Archive::getConstObject<Kiv::Playlist>(0, reopened.id());
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->getSectionSize(Kiv::Playlist::Main), 6u);
    EXPECT_TRUE(UsageTracker::isMediaClipUsed(usedClip));
    EXPECT_FALSE(UsageTracker::isMediaClipUsed(unusedClip));
}

TEST(LocationBuildTest, CreatingBeyondTheSchemaCapacityIsRefusedWithAMessage)
{
    UsageLocation location;
    OrvelloTest::ScriptedPrompter prompts;
    Talvik::ScopedPrompter installed(&prompts);
    KivTest::KnownDurations lengths;

    inTransaction([&] {
        for (int i = 0; i < 200; ++i)
            KivOperations::createPlaylist(lengths, 1);
    });
    EXPECT_FALSE(KivOperations::checkPlaylistCapacity(1, true));
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.prompts().front().message.informativeText,
              "You can only create 0 more playlists in this location file.");

    // The check is what stands between a command and a full array: without
    // it the archive refuses the add and the transaction rolls back.
    Archive::EditTransaction transaction;
    EXPECT_THROW(KivOperations::createPlaylist(lengths, 1), Archive::archive_exception);
}

} // namespace
