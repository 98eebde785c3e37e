/*
 * Keeps the media resource records and their usage index in step with one content instance. It
 * walks the playlists on the instance's panorama, takes each media action that has a clip, forms
 * the key from playlist, action and instance, and then adds, removes or renews the resource for
 * that key. The record and its index entry must change together, since the later operations find a
 * resource only through the index.
 */
#include "kiv/operations/content_instance_operations.h"

#include "kiv/operations/edited_record.h"

#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/playlist.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/core/log.h"

#include <QUuid>

#include <optional>

namespace KivOperations {

namespace {

// Null for an id without an action, for another kind of action and for a media action without a
// clip. The kind check is what makes the static_cast valid.
const Kiv::MediaPlayAction *mediaActionWithClip(const Kiv::Playlist &playlist, quint32 actionId)
{
    const Kiv::PlayAction *action = playlist.getPlayAction(actionId);
    if (!action || action->playActionKind() != Kiv::PlayAction::Media)
        return nullptr;
    const auto *media = static_cast<const Kiv::MediaPlayAction *>(action);
    return media->getMediaClipId() == Archive::noObjectId ? nullptr : media;
}

qint64 clipLength(Kiv::MediaMetaDataSource &metaData, quint32 mediaClipId)
{
    // A clip whose metadata is not known yet gets its length when the
    // metadata arrives.
    const std::optional<Kiv::MediaMetaData> found = metaData.getMetaData(mediaClipId, true);
    return found ? found->duration : 0;
}

} // namespace

void updateContentInstanceResources(Kiv::MediaMetaDataSource &metaData, const Kiv::PanoramaContentInstance &instance,
                                    ContentResourceUpdate update)
{
    const quint32 instanceId = instance.getObjectId();
    // The index is opened for editing on first use and the pointer is then reused for the rest of
    // the walk. An update that finds no matching action leaves the index untouched.
    Kiv::MediaResourceUsage *usage = nullptr;
    const auto resourceUsage = [&usage]() -> Kiv::MediaResourceUsage & {
        if (!usage)
            usage = &editedRecord<Kiv::MediaResourceUsage>();
        return *usage;
    };

    for (Archive::ArrayIterator<Kiv::Playlist> it(Archive::getCurrentArray(Kiv::Playlist::arrayId)); it.advance();) {
        if (it->getPanoramaId() != instance.getPanoramaId())
            continue;
        const quint32 playlistId = it.objectId();
        for (const quint32 actionId : it->getPlayActionIds(Kiv::Playlist::All)) {
            const Kiv::MediaPlayAction *action = mediaActionWithClip(*it, actionId);
            if (!action)
                continue;
            // Built the same way for all three updates, so Remove and GeometryChanged find what
            // Add entered.
            const Kiv::MediaResourceKey key(playlistId, actionId, instanceId);
            switch (update) {
            case ContentResourceUpdate::Add: {
                const quint32 clipId = action->getMediaClipId();
                quint32 resourceId = Archive::noObjectId;
                // The record goes in first because the index entry needs its id. The key must not
                // have an entry yet: addUser keeps an existing one, and the new record would then
                // be in the array without the index pointing to it.
                Archive::addObject(Kiv::MediaResource::arrayId, resourceId,
                                   Archive::ObjectPtr::make<Kiv::MediaResource>(key, clipId, instanceId,
                                                                                clipLength(metaData, clipId)));
                resourceUsage().addUser(key, resourceId, clipId);
                break;
            }
            case ContentResourceUpdate::Remove: {
                const quint32 resourceId = resourceUsage().getResourceId(key);
                if (resourceId == Archive::noObjectId)
                    break;
                // A record that is already missing is only logged, and the entry is removed either
                // way, so the index does not keep an id that leads nowhere.
                const Archive::ObjectPtr resource = Archive::getCurrentObject(Kiv::MediaResource::arrayId, resourceId);
                if (resource.isObject())
                    Archive::removeObject(Kiv::MediaResource::arrayId, resource);
                else
                    logLine(LogLevel::Warning, "Media resource %u of content instance %u was already gone", resourceId,
                            instanceId);
                resourceUsage().removeUser(key);
                break;
            }
            case ContentResourceUpdate::GeometryChanged: {
                // Only read: the index itself does not change.
                const auto current = Archive::ConstObjectPtr<Kiv::MediaResourceUsage>(
                    Archive::getCurrentObject(Kiv::MediaResourceUsage::arrayId, Kiv::MediaResourceUsage::objectId));
                const quint32 resourceId = current ? current->getResourceId(key) : Archive::noObjectId;
                if (resourceId == Archive::noObjectId)
                    break;
                // The files are named after the UUID, so a new one makes the old files no longer
                // match; key, clip and length stay. Unlike in Remove, a missing record raises the
                // find error here.
                editedRecord<Kiv::MediaResource>(Kiv::MediaResource::arrayId, resourceId).setUuid(QUuid::createUuid());
                break;
            }
            }
        }
    }
}

} // namespace KivOperations
