#pragma once

// A location with a media library to edit: clips made from small files in a
// temporary folder, folders, a panorama with content so that playlists build
// media resources, a scripted media file probe, and the comparison of every
// derived count with a fresh rebuild from the stored records.

#include "edit_commands_test_support.h"

#include "edit_commands/media_file_probe.h"
#include "edit_commands/playlist_commands.h"
#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/folder_operations.h"
#include "kiv/operations/media_clip_operations.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/override_properties.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_records.h"
#include "kiv/usage_tracker.h"

#include "orvello_test/temp_dir.h"

#include <QFileInfo>
#include <QSet>

#include <bit>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace EditCommandsTest {

// Answers the import's check from a set of refused file names.
class ScriptedProbe : public MediaFileProbe
{
public:
    bool canOpen(const QString &path) override
    {
        asked.append(path);
        return !refusedNames.contains(QFileInfo(path).fileName());
    }

    QSet<QString> refusedNames;
    QStringList asked;
};

class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// Everything the location derives from its stored records for the media
// library: what the commands must keep in step.
struct DerivedCounts
{
    // Key to the non-zero reference counts by kind bit.
    std::map<QUuid, std::map<int, quint32>> references;
    std::vector<Kiv::MediaClipUsage::UseCount> useCounts;
    // Resource id to (playlist, action, instance, clip), from the usage index.
    std::map<quint32, std::tuple<quint32, quint32, quint32, quint32>> resourceIndex;
    // Clip id to folder id.
    std::map<quint32, quint32> clipFolders;

    friend bool operator==(const DerivedCounts &, const DerivedCounts &) = default;
};

class MediaLibraryTest : public LocationTest
{
protected:
    MediaLibraryTest() { m_previousProbe = setMediaFileProbe(probe); }
    ~MediaLibraryTest() override { setMediaFileProbe(m_previousProbe); }

    // A small file whose content is its name (so every name has its own
    // content) unless content is given.
    QString file(const QString &name, const QByteArray &content = {})
    {
        return files.writeFile(name, content.isEmpty() ? name.toUtf8() : content);
    }

    quint32 addFolder(quint32 parentId, const QString &name)
    {
        KivOperations::FolderUndoData undoData(parentId);
        commitEdit([&] { KivOperations::createObjectFolder(name, undoData); });
        return undoData.getFolderId();
    }

    quint32 addClip(quint32 folderId, const QString &path, const QString &name = {})
    {
        KivOperations::MediaClipUndoData undoData(folderId, -1);
        commitEdit([&] { KivOperations::createMediaClip(path, name, undoData); });
        return undoData.getClipId();
    }

    // One panorama with two content instances: the playlists made after it
    // are assigned to it and build one media resource per instance and
    // media action.
    void addPanoramaWithContent()
    {
        const quint32 panoramaId = OrvelloTest::commitRecord(Kiv::Panorama::arrayId, Kiv::Panorama(1, {}));
        for (int i = 0; i < 2; ++i) {
            Kiv::PanoramaContentInstance instance;
            instance.setPanoramaId(qint32(panoramaId));
            instance.setContentTarget(0);
            OrvelloTest::commitRecord(Kiv::PanoramaContentInstance::arrayId, instance);
        }
    }

    // A playlist whose media actions in the main section play the clips, one
    // action each; with start set, the first clip plays in the start section
    // instead.
    quint32 addPlaylistPlaying(const std::vector<quint32> &clipIds, bool start = false)
    {
        auto *command = new CreatePlaylistCommand(metaData);
        EXPECT_TRUE(pushChecked(command));
        const quint32 id = quint32(command->playlistId());
        commitEdit([&] {
            auto &playlist = KivOperations::editedRecord<Kiv::Playlist>(Kiv::Playlist::arrayId, id);
            KivOperations::removePlaylistUsages(playlist, false);
            for (std::size_t i = 0; i < clipIds.size(); ++i) {
                const bool inStart = start && i == 0;
                if (inStart && !playlist.hasSection(Kiv::Playlist::Start))
                    playlist.addSection(Kiv::Playlist::Start);
                const qint32 section = inStart ? Kiv::Playlist::Start : Kiv::Playlist::Main;
                playlist.insertPlayAction(Kiv::MediaPlayAction(clipIds[i]), section, playlist.getSectionSize(section));
            }
            KivOperations::addPlaylistUsages(metaData, playlist, false);
        });
        undoStack().clear();
        return id;
    }

    std::vector<quint32> clipIdsOf(quint32 playlistId)
    {
        std::vector<quint32> ids;
        const auto playlist = committed<Kiv::Playlist>(playlistId);
        for (quint32 actionId : playlist->getPlayActionIds(Kiv::Playlist::All)) {
            if (const auto *action = dynamic_cast<const Kiv::MediaPlayAction *>(playlist->getPlayAction(actionId)))
                ids.push_back(action->getMediaClipId());
        }
        return ids;
    }

    static Archive::ConstObjectPtr<Forvane::ObjectFolder> folder(quint32 id)
    {
        return Archive::ConstObjectPtr<Forvane::ObjectFolder>(
            Archive::getObject(Forvane::ObjectFolder::locationArrayId, id));
    }

    static Archive::ConstObjectPtr<Forvane::MediaClip> clip(quint32 id)
    {
        return Archive::ConstObjectPtr<Forvane::MediaClip>(Archive::getObject(Forvane::MediaClip::locationArrayId, id));
    }

    // The clip ids a folder lists, in its order.
    static std::vector<quint32> clipsIn(quint32 folderId)
    {
        std::vector<quint32> ids;
        for (const Archive::ObjectTag &tag : folder(folderId)->items)
            ids.push_back(tag.objectId);
        return ids;
    }

    static std::vector<quint32> subfoldersOf(quint32 folderId) { return folder(folderId)->subfolders; }

    static const Kiv::ResourceManager &resources()
    {
        static Archive::ConstObjectPtr<Kiv::ResourceManager> held;
        held = committedSingleton<Kiv::ResourceManager>();
        return *held;
    }

    static quint32 referenceCount(const QUuid &key, quint32 kind)
    {
        const std::optional<ResourceEntry> entry = resources().getEntry(key);
        if (!entry)
            return 0;
        return entry->referenceCounts[std::size_t(std::countr_zero(kind))];
    }

    // The counts as the commands left them.
    static DerivedCounts currentCounts()
    {
        DerivedCounts counts;
        for (const ResourceEntry &entry : resources().getEntries()) {
            for (int kind = 0; kind < 32; ++kind) {
                if (entry.referenceCounts[std::size_t(kind)] != 0)
                    counts.references[entry.key][kind] = entry.referenceCounts[std::size_t(kind)];
            }
        }
        counts.useCounts = committedSingleton<Kiv::MediaClipUsage>()->getUseCounts();
        counts.resourceIndex = resourceIndexOf(*committedSingleton<Kiv::MediaResourceUsage>());
        for (quint32 clipId : idsIn(Forvane::MediaClip::locationArrayId))
            counts.clipFolders[clipId] = Kiv::UsageTracker::getObjectFolder(clipId);
        return counts;
    }

    // The counts a location loaded from the stored records would have: the
    // references counted from the records, the usage indexes rebuilt in a
    // transaction that is rolled back, and the folders read from the tree.
    static DerivedCounts rebuiltCounts()
    {
        DerivedCounts counts;
        // The references as a load counts them, from the records that name
        // a file: the clips (media clip source) and the override page's
        // background. A load would also drop the keys of files that are
        // gone; the counts of the others are what must agree.
        for (quint32 clipId : idsIn(Forvane::MediaClip::locationArrayId)) {
            const QUuid key = clip(clipId)->getSourceResourceKey();
            if (!key.isNull())
                ++counts.references[key][std::countr_zero(quint32(ResourceManager::MediaClipSource))];
        }
        const QUuid background = committedSingleton<Kiv::OverrideProperties>()->getBackgroundImageResourceKey();
        if (!background.isNull())
            ++counts.references[background][std::countr_zero(quint32(ResourceManager::OverrideBackground))];
        {
            Archive::EditTransaction transaction;
            Kiv::UsageTracker::activateProjectInternal();
            counts.useCounts = KivOperations::editedRecord<Kiv::MediaClipUsage>().getUseCounts();
            counts.resourceIndex = resourceIndexOf(KivOperations::editedRecord<Kiv::MediaResourceUsage>());
            transaction.rollback();
        }
        for (quint32 folderId : idsIn(Forvane::ObjectFolder::locationArrayId)) {
            for (const Archive::ObjectTag &tag : folder(folderId)->items)
                counts.clipFolders[tag.objectId] = folderId;
        }
        for (quint32 clipId : idsIn(Forvane::MediaClip::locationArrayId))
            counts.clipFolders.try_emplace(clipId, Archive::noObjectId);
        return counts;
    }

    // Every media resource is one that the playlists call for, from a clip
    // that exists.
    static void expectResourcesMatchPlaylists()
    {
        std::set<Kiv::MediaResourceKey> wanted;
        std::map<Kiv::MediaResourceKey, quint32> wantedClip;
        for (quint32 playlistId : idsIn(Kiv::Playlist::arrayId)) {
            const auto playlist = committed<Kiv::Playlist>(playlistId);
            for (quint32 actionId : playlist->getPlayActionIds(Kiv::Playlist::All)) {
                const auto *action = dynamic_cast<const Kiv::MediaPlayAction *>(playlist->getPlayAction(actionId));
                if (!action || action->getMediaClipId() == Archive::noObjectId)
                    continue;
                for (quint32 instanceId : idsIn(Kiv::PanoramaContentInstance::arrayId)) {
                    if (committed<Kiv::PanoramaContentInstance>(instanceId)->getPanoramaId() ==
                        playlist->getPanoramaId()) {
                        const Kiv::MediaResourceKey key(playlistId, actionId, instanceId);
                        wanted.insert(key);
                        wantedClip[key] = action->getMediaClipId();
                    }
                }
            }
        }
        std::set<Kiv::MediaResourceKey> present;
        for (quint32 resourceId : idsIn(Kiv::MediaResource::arrayId)) {
            const auto resource = committed<Kiv::MediaResource>(resourceId);
            present.insert(resource->getKey());
            EXPECT_EQ(resource->getMediaClipId(), wantedClip[resource->getKey()]) << "resource " << resourceId;
            EXPECT_TRUE(clip(resource->getMediaClipId())) << "resource " << resourceId;
        }
        EXPECT_EQ(present, wanted);
    }

    void expectMatchesRebuild()
    {
        const DerivedCounts current = currentCounts();
        const DerivedCounts rebuilt = rebuiltCounts();
        EXPECT_EQ(current.references, rebuilt.references);
        EXPECT_EQ(current.useCounts, rebuilt.useCounts);
        EXPECT_EQ(current.resourceIndex, rebuilt.resourceIndex);
        EXPECT_EQ(current.clipFolders, rebuilt.clipFolders);
        expectResourcesMatchPlaylists();
    }

    static std::map<quint32, std::tuple<quint32, quint32, quint32, quint32>>
    resourceIndexOf(const Kiv::MediaResourceUsage &usage)
    {
        std::map<quint32, std::tuple<quint32, quint32, quint32, quint32>> index;
        for (quint32 resourceId : idsIn(Kiv::MediaResource::arrayId)) {
            const auto resource = committed<Kiv::MediaResource>(resourceId);
            const Kiv::MediaResourceKey &key = resource->getKey();
            index[resourceId] = {key.playlistId, key.actionId, key.contentInstanceId, resource->getMediaClipId()};
            EXPECT_EQ(usage.getResourceId(key), resourceId) << "resource " << resourceId;
        }
        EXPECT_EQ(usage.getEntryCount(), index.size());
        return index;
    }

    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    NoMetaData metaData;
    OrvelloTest::TempDir files;

private:
    std::shared_ptr<MediaFileProbe> m_previousProbe;
};

} // namespace EditCommandsTest
