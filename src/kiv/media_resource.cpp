/*
 * Implements the record that ties a playlist's action and content instance to the clip shown
 * there, and the index that finds such records by key or by clip. A resource takes its target and
 * content id from the content instance when constructed; later only the clip, length and suffix
 * change, each time with a new UUID. The index holds copies of ids and does not follow the
 * resources, so callers must update it alongside them.
 */
#include "kiv/media_resource.h"

#include "forvane/media_clip.h"
#include "kiv/content_instance.h"
#include "kiv/media_file_suffix.h"
#include "kiv/resource_path_lookup.h"

using Forvane::MediaClip;

ORVELLO_ATTACH_VALUE(Kiv::MediaResourceKey)
ORVELLO_ATTACH_RECORD(Kiv::MediaResource)

namespace {

// The suffix of the committed clip's source file as the resource manager
// knows it; empty for a missing clip or one without a source key.
QString mediaResourceClipSuffix(quint32 mediaClipId)
{
    const auto *clip = Archive::getObject(MediaClip::locationArrayId, mediaClipId).as<MediaClip>();
    if (!clip || clip->getSourceResourceKey().isNull())
        return QString();
    return Kiv::mediaFileSuffix(Kiv::findResourcePath(clip->getSourceResourceKey()));
}

quint32 mediaResourceLength(qint64 clipLength)
{
    // Stores a tenth of the clip length, dropping the remainder: 12345 becomes 1234. The length
    // must not be negative, and its tenth must fit in 32 bits.
    return quint32(clipLength / 10);
}

} // namespace

namespace Kiv {

void MediaResourceKey::read(InStream &in)
{
    // The order must match write, as the fields are stored without names.
    in.read(playlistId).read(actionId).read(contentInstanceId);
}

void MediaResourceKey::write(OutStream &out) const
{
    out.write(playlistId).write(actionId).write(contentInstanceId);
}

MediaResource::MediaResource(const MediaResourceKey &key, quint32 mediaClipId, quint32 contentInstanceId, qint64 length)
    : m_key(key), m_mediaClipId(mediaClipId), m_length(mediaResourceLength(length))
{
    const Archive::ObjectPtr handle = Archive::getCurrentObject(PanoramaContentInstance::arrayId, contentInstanceId);
    // If the content instance is missing, the target, content id and suffix keep their defaults,
    // but the resource still gets its clip, length and UUID.
    if (const auto *instance = handle.as<PanoramaContentInstance>()) {
        m_contentTarget = instance->getContentTarget();
        // The content id is a pixel matrix id or a composition id, and only the target tells
        // which. A pixel matrix resource carries no suffix.
        if (m_contentTarget == PanoramaContentInstance::pixelMatrixTarget) {
            m_contentId = instance->getPixelMatrixId();
        } else {
            m_contentId = instance->getCompositionId();
            m_suffix = mediaResourceClipSuffix(mediaClipId);
        }
    }
    m_uuid = QUuid::createUuid();
}

void MediaResource::setMediaClip(quint32 mediaClipId, qint64 length)
{
    m_mediaClipId = mediaClipId;
    m_length = mediaResourceLength(length);
    // The target is fixed by now, so it decides again whether a suffix applies. If the new clip is
    // missing or has no source key, the old suffix is replaced by an empty one.
    if (m_contentTarget != PanoramaContentInstance::pixelMatrixTarget)
        m_suffix = mediaResourceClipSuffix(mediaClipId);
    // Renewed on every call, even for the same clip, so the UUID identifies this assignment and
    // not the record.
    m_uuid = QUuid::createUuid();
}

void MediaResource::write(OutStream &out) const
{
    // Key, clip, target, content id, UUID, length, suffix: read takes them in exactly this
    // sequence, so a change here must be made there too. The length is written already divided by
    // 10.
    out.write(m_key).write(m_mediaClipId).write(m_contentTarget).write(m_contentId);
    out.write(m_uuid).write(m_length).write(m_suffix);
}

void MediaResource::read(InStream &in)
{
    in.read(m_key).read(m_mediaClipId).read(m_contentTarget).read(m_contentId);
    in.read(m_uuid).read(m_length).read(m_suffix);
}

quint32 MediaResourceUsage::getResourceId(const MediaResourceKey &key) const
{
    const auto &byKey = m_entries.get<ByKey>();
    const auto it = byKey.find(key);
    return it == byKey.end() ? Archive::noObjectId : it->mediaResourceId;
}

bool MediaResourceUsage::usesMediaClip(quint32 mediaClipId) const
{
    return m_entries.get<ByClip>().count(mediaClipId) > 0;
}

void MediaResourceUsage::addUser(const MediaResource &resource)
{
    // Takes the object id the resource has at this moment, so it must already have its final one.
    addUser(resource.getKey(), resource.getObjectId(), resource.getMediaClipId());
}

void MediaResourceUsage::addUser(const MediaResourceKey &key, quint32 mediaResourceId, quint32 mediaClipId)
{
    // Entry holds the clip before the resource, while the parameters come the other way round;
    // both are quint32, so the compiler would not notice a swap.
    m_entries.insert(Entry{key, mediaClipId, mediaResourceId});
}

void MediaResourceUsage::setMediaClipId(const MediaResourceKey &key, quint32 mediaClipId)
{
    auto &byKey = m_entries.get<ByKey>();
    const auto it = byKey.find(key);
    if (it == byKey.end())
        return;
    // Going through modify lets the container move the entry to its new place in the clip index.
    // An unknown key has already returned, so nothing is created.
    byKey.modify(it, [mediaClipId](Entry &entry) { entry.mediaClipId = mediaClipId; });
}

void MediaResourceUsage::removeUser(const MediaResourceKey &key)
{
    m_entries.get<ByKey>().erase(key);
}

std::vector<quint32> MediaResourceUsage::getResourceIdsForMediaClip(quint32 mediaClipId) const
{
    std::vector<quint32> ids;
    const auto range = m_entries.get<ByClip>().equal_range(mediaClipId);
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->mediaResourceId);
    return ids;
}

void MediaResourceUsage::removeMediaClip(quint32 mediaClipId)
{
    // Only index entries go, not the resources. A caller that needs their ids must fetch them with
    // getResourceIdsForMediaClip first.
    m_entries.get<ByClip>().erase(mediaClipId);
}

} // namespace Kiv
