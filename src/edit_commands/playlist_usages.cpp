/*
 * Brings clip use counts and media resources in line with a playlist that changes from one version
 * to another. Both entry points walk the play actions and report each gain, loss or change of a
 * clip to a UsageUpdate, which turns it into count steps and into one resource step for each
 * content instance of a single panorama. On an unchanged panorama the versions are compared action
 * by action; otherwise one UsageUpdate withdraws the old version and a second registers the new
 * one. Each UsageUpdate keeps the records and the instance list it has fetched, so it is meant for
 * one pass within one edit.
 */
#include "edit_commands/playlist_usages.h"

#include "kiv/content_instance.h"
#include "kiv/media_clip_use_counts.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/operations/edited_record.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"

#include <optional>
#include <set>
#include <vector>

namespace EditCommands {

namespace {

// Stands in a media action that has no clip yet. Such an action has neither a use count nor
// resources.
constexpr quint32 noClip = Archive::noObjectId;

// Null for a missing action as well as for one of another kind, so callers have a single case to
// test. The check of the kind is what makes the static_cast valid.
const Kiv::MediaPlayAction *mediaAction(const Kiv::PlayAction *action)
{
    if (!action || action->playActionKind() != Kiv::PlayAction::Media)
        return nullptr;
    return static_cast<const Kiv::MediaPlayAction *>(action);
}

// The records are looked up when first needed, so that an edit that
// touches no media action leaves them alone.
class UsageUpdate
{
public:
    UsageUpdate(Kiv::MediaMetaDataSource *metaData, quint32 playlistId, qint32 panoramaId)
        : m_metaData(metaData), m_playlistId(playlistId), m_panoramaId(panoramaId)
    {
    }

    // The count goes by action and the resources by action and instance: one clip on a panorama of
    // three content instances raises the count by one and makes three resources.
    void added(quint32 actionId, quint32 clipId)
    {
        if (clipId == noClip)
            return;
        adjustCount(clipId, true);
        for (const quint32 instanceId : instances())
            createResource(clipId, actionId, instanceId);
    }

    // The clip id serves the count alone; the resources are found by playlist, action and
    // instance.
    void removed(quint32 actionId, quint32 clipId)
    {
        if (clipId == noClip)
            return;
        adjustCount(clipId, false);
        for (const quint32 instanceId : instances())
            removeResource(Kiv::MediaResourceKey(m_playlistId, actionId, instanceId));
    }

    // An existing resource is pointed at the new clip rather than removed and made again, so it
    // keeps its object id. Going from clip 4 to 9 on two instances lowers the count of 4, raises
    // that of 9 and alters two resources. Going from no clip to 9 finds no resources and creates
    // them.
    void changed(quint32 actionId, quint32 oldClipId, quint32 newClipId)
    {
        if (oldClipId == newClipId)
            return;
        if (oldClipId != noClip)
            adjustCount(oldClipId, false);
        if (newClipId != noClip)
            adjustCount(newClipId, true);
        for (const quint32 instanceId : instances()) {
            const Kiv::MediaResourceKey key(m_playlistId, actionId, instanceId);
            const quint32 resourceId = resourceUsage().getResourceId(key);
            if (newClipId == noClip) {
                removeResource(key);
            } else if (resourceId == Archive::noObjectId) {
                createResource(newClipId, actionId, instanceId);
            } else {
                // The clip id is held both in the resource and in the usage record, so the two
                // must change together. The length belongs to the clip and is replaced with it.
                KivOperations::editedRecord<Kiv::MediaResource>(Kiv::MediaResource::arrayId, resourceId)
                    .setMediaClip(newClipId, clipLength(newClipId));
                resourceUsage().setMediaClipId(key, newClipId);
            }
        }
    }

private:
    void adjustCount(quint32 clipId, bool increment)
    {
        if (!m_clipUsage)
            m_clipUsage = &KivOperations::editedRecord<Kiv::MediaClipUsage>();
        Kiv::UsageTracker::adjustUsageCount(*m_clipUsage, m_playlistId, clipId, increment);
    }

    // The content instances of the panorama, ascending, listed once.
    const std::vector<quint32> &instances()
    {
        // The optional tells "not listed yet" from "listed and empty", so a panorama without
        // content instances is not searched again for each action.
        if (m_instances)
            return *m_instances;
        m_instances.emplace();
        // Without a panorama the list stays empty, and then clip counts are all that changes.
        if (m_panoramaId == -1)
            return *m_instances;
        for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
                 Archive::getCurrentArray(Kiv::PanoramaContentInstance::arrayId));
             it.advance();) {
            if (it->getPanoramaId() == m_panoramaId)
                m_instances->push_back(it.objectId());
        }
        return *m_instances;
    }

    // The pointer is fetched once and shared by all steps of this object, so they work on the same
    // edited record.
    Kiv::MediaResourceUsage &resourceUsage()
    {
        if (!m_resourceUsage)
            m_resourceUsage = &KivOperations::editedRecord<Kiv::MediaResourceUsage>();
        return *m_resourceUsage;
    }

    qint64 clipLength(quint32 clipId)
    {
        if (!m_metaData)
            return 0;
        const std::optional<Kiv::MediaMetaData> found = m_metaData->getMetaData(clipId, true);
        return found ? found->duration : 0;
    }

    void createResource(quint32 clipId, quint32 actionId, quint32 instanceId)
    {
        KivOperations::addPlaylistMediaResource(
            resourceUsage(), Kiv::MediaResourceKey(m_playlistId, actionId, instanceId), clipId, clipLength(clipId));
    }

    void removeResource(const Kiv::MediaResourceKey &key)
    {
        KivOperations::removePlaylistMediaResource(resourceUsage(), key);
    }

    Kiv::MediaMetaDataSource *m_metaData;
    quint32 m_playlistId;
    qint32 m_panoramaId;
    std::optional<std::vector<quint32>> m_instances;
    Kiv::MediaClipUsage *m_clipUsage = nullptr;
    Kiv::MediaResourceUsage *m_resourceUsage = nullptr;
};

} // namespace

void updatePlaylistUsagesByDifference(Kiv::MediaMetaDataSource *metaData, quint32 playlistId,
                                      const Kiv::Playlist &before, const Kiv::Playlist &after)
{
    UsageUpdate update(metaData, playlistId, after.getPanoramaId());
    std::vector<quint32> beforeIds = before.getPlayActionIds(Kiv::Playlist::All);
    // Starts with all old action ids and loses each one met in the new version; what is left are
    // the deleted actions. From 1, 2, 3 to 2, 3, 4, the actions 2 and 3 are compared, 4 is added,
    // and 1 remains to be removed.
    std::set<quint32> remaining(beforeIds.begin(), beforeIds.end());

    for (const quint32 actionId : after.getPlayActionIds(Kiv::Playlist::All)) {
        const Kiv::MediaPlayAction *now = mediaAction(after.getPlayAction(actionId));
        // erase returns 1 for an id the old version had and 0 for a new one, so the test and the
        // removal are one step.
        if (remaining.erase(actionId) != 0) {
            const Kiv::MediaPlayAction *was = mediaAction(before.getPlayAction(actionId));
            if (was && now) {
                update.changed(actionId, was->getMediaClipId(), now->getMediaClipId());
                continue;
            }
            // The action kept its id but changed its kind. One that is no longer a media action is
            // just withdrawn, and one that has become a media action goes on to the addition
            // below.
            if (was)
                update.removed(actionId, was->getMediaClipId());
        }
        if (now)
            update.added(actionId, now->getMediaClipId());
    }
    for (const quint32 actionId : remaining) {
        if (const Kiv::MediaPlayAction *was = mediaAction(before.getPlayAction(actionId)))
            update.removed(actionId, was->getMediaClipId());
    }
}

void updatePlaylistUsages(Kiv::MediaMetaDataSource *metaData, quint32 playlistId, const Kiv::Playlist &before,
                          const Kiv::Playlist &after)
{
    if (before.getPanoramaId() == after.getPanoramaId()) {
        updatePlaylistUsagesByDifference(metaData, playlistId, before, after);
        return;
    }
    // Everything moves to the other panorama's content instances; the clip
    // counts go down and up one by one, so they also follow clips that
    // changed together with the panorama.
    UsageUpdate withdrawn(metaData, playlistId, before.getPanoramaId());
    for (const quint32 actionId : before.getPlayActionIds(Kiv::Playlist::All)) {
        if (const Kiv::MediaPlayAction *media = mediaAction(before.getPlayAction(actionId)))
            withdrawn.removed(actionId, media->getMediaClipId());
    }
    // A second object is needed because the first has already listed the old panorama's content
    // instances and would create the new resources for those.
    UsageUpdate registered(metaData, playlistId, after.getPanoramaId());
    for (const quint32 actionId : after.getPlayActionIds(Kiv::Playlist::All)) {
        if (const Kiv::MediaPlayAction *media = mediaAction(after.getPlayAction(actionId)))
            registered.added(actionId, media->getMediaClipId());
    }
}

} // namespace EditCommands
