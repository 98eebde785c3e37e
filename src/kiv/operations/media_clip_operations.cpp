/*
 * Makes, removes and restores media clips for undoable commands. Four places have to agree about a
 * clip: the clip array, the item list of its folder, the usage tracker's clip-to-folder entry, and
 * the reference held on its source file. Clips and slots share createClip and differ just in the
 * set-up function they hand it. Removal moves the record into the undo object and restoring hands
 * it back, so a restore needs a removal before it. Media resources get a similar pair, with a
 * usage entry in place of a folder.
 */
#include "kiv/operations/media_clip_operations.h"

#include "forvane/media_clip.h"
#include "forvane/object_folder.h"
#include "kiv/media_resource.h"
#include "kiv/operations/edited_record.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"

#include <functional>
#include <memory>

using Forvane::MediaClip;
using Forvane::ObjectFolder;

namespace KivOperations {

namespace {

// The clip references in the location's folders name the default database.
Archive::ObjectTag clipFolderReference(quint32 clipId)
{
    return Archive::ObjectTag(0, MediaClip::locationArrayId, clipId);
}

// One reference more or less of the media clip kind to the clip's file.
// A null key is a clip without a file (a slot, or a file that could not be
// read): nothing to count.
void updateClipSourceReference(const QUuid &key, bool add)
{
    if (key.isNull())
        return;
    auto &resources = editedRecord<Kiv::ResourceManager>();
    resources.updateReference(key, ::ResourceManager::MediaClipSource, add);
}

using MediaClipSetUp = std::function<void(MediaClip &)>;

std::shared_ptr<MediaClip> makeMediaClipRecord(const MediaClipSetUp &setUp)
{
    auto clip = std::make_shared<MediaClip>();
    // An empty function means a slot, as createMediaSlot passes it; calling it would throw
    // std::bad_function_call.
    if (setUp)
        setUp(*clip);
    // The number is taken after the set-up has returned, so a set-up that throws does not use one
    // up.
    clip->setNumber(qint32(Kiv::UsageTracker::takeMediaClipNumber()));
    return clip;
}

void setUpClipSource(MediaClip &clip, const QString &sourcePath, const QString &name)
{
    if (!name.isEmpty())
        clip.setName(name);
    auto &resources = editedRecord<Kiv::ResourceManager>();
    const QUuid key = resources.importFile(sourcePath);
    // A file that yields a null key still gives a clip: it keeps its path but has no reference,
    // which matches updateClipSourceReference skipping null keys later.
    if (!key.isNull())
        resources.updateReference(key, ::ResourceManager::MediaClipSource, true);
    clip.setSourceResourceKey(key);
    clip.setSourcePath(sourcePath);
}

} // namespace

// The folder is read from the usage tracker once, here. removeClip does not look it up again, so
// build this while the clip is in the folder it will be removed from.
MediaClipUndoData::MediaClipUndoData(quint32 clipId)
    : m_clipId(clipId), m_folderId(Kiv::UsageTracker::getObjectFolder(clipId))
{
}

MediaClipUndoData::MediaClipUndoData(quint32 folderId, qint32 position) : m_folderId(folderId), m_position(position)
{
}

MediaClipUndoData::~MediaClipUndoData() = default;

// A clip that no folder holds (an index that missed it) is still taken out
// and put back; only its folder entry is left alone.
void MediaClipUndoData::insertIntoFolder()
{
    if (m_folderId == Archive::noObjectId)
        return;
    auto &folder = editedRecord<ObjectFolder>(ObjectFolder::locationArrayId, m_folderId);
    m_position = folder.insertItem(clipFolderReference(m_clipId), m_position);
    Kiv::UsageTracker::setObjectFolder(m_clipId, m_folderId);
}

void MediaClipUndoData::removeClip()
{
    if (m_folderId == Archive::noObjectId) {
        m_position = -1;
    } else {
        auto &folder = editedRecord<ObjectFolder>(ObjectFolder::locationArrayId, m_folderId);
        m_position = folder.removeItem(clipFolderReference(m_clipId));
    }
    Kiv::UsageTracker::clearObjectFolder(m_clipId);

    Archive::ObjectPtr clip = currentRecordHandle<MediaClip>(MediaClip::locationArrayId, m_clipId);
    Archive::removeObject(MediaClip::locationArrayId, clip);
    // The key is copied before the handle is moved away, because the clip variable cannot be
    // relied on afterwards.
    const QUuid key = clip.as<MediaClip>()->getSourceResourceKey();
    m_keptClip = std::move(clip);
    updateClipSourceReference(key, false);
}

void MediaClipUndoData::restoreClip()
{
    // Restoring nothing would leave the folder naming a clip that is not
    // there.
    if (!m_keptClip.isObject())
        throw Archive::archive_exception(Archive::Error::RestoredInvalidObject, m_clipId, MediaClip::locationArrayId);
    // The record goes back first, so that the folder entry and the file reference are added for a
    // clip that exists. The kept handle is released last because the source key is still read
    // through it.
    Archive::restoreObject(MediaClip::locationArrayId, m_keptClip, Archive::noObjectId);
    insertIntoFolder();
    updateClipSourceReference(m_keptClip.as<MediaClip>()->getSourceResourceKey(), true);
    m_keptClip.reset();
}

void MediaClipUndoData::createClip(const std::function<void(MediaClip &)> &setUp)
{
    const std::shared_ptr<MediaClip> clip = makeMediaClipRecord(setUp);
    // The id goes in empty and addObject fills it in. insertIntoFolder builds the folder's
    // reference from that id, so it has to come after.
    m_clipId = Archive::noObjectId;
    Archive::addObject(MediaClip::locationArrayId, m_clipId,
                       Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(clip)));
    insertIntoFolder();
}

void createMediaClip(const QString &sourcePath, const QString &name, MediaClipUndoData &undoData)
{
    undoData.createClip([&](MediaClip &clip) { setUpClipSource(clip, sourcePath, name); });
}

void createMediaSlot(MediaClipUndoData &undoData)
{
    undoData.createClip({});
}

std::unique_ptr<MediaClipUndoData> makeUndoData(const Archive::ObjectTag &item)
{
    if (item.arrayId != MediaClip::locationArrayId)
        return nullptr;
    return std::make_unique<MediaClipUndoData>(item.objectId);
}

void MediaResourceUndoData::removeResource()
{
    Archive::ObjectPtr resource = currentRecordHandle<Kiv::MediaResource>(Kiv::MediaResource::arrayId, m_resourceId);
    auto &usage = editedRecord<Kiv::MediaResourceUsage>();
    usage.removeUser(resource.as<Kiv::MediaResource>()->getKey());
    Archive::removeObject(Kiv::MediaResource::arrayId, resource);
    m_keptResource = std::move(resource);
}

void MediaResourceUndoData::restoreResource()
{
    // A restore without a removal before it, or a second restore in a row, stops here before
    // anything has changed.
    if (!m_keptResource.isObject()) {
        throw Archive::archive_exception(Archive::Error::RestoredInvalidObject, m_resourceId,
                                         Kiv::MediaResource::arrayId);
    }
    Archive::restoreObject(Kiv::MediaResource::arrayId, m_keptResource, Archive::noObjectId);
    const auto *resource = m_keptResource.as<Kiv::MediaResource>();
    auto &usage = editedRecord<Kiv::MediaResourceUsage>();
    // The usage entry is rebuilt from the kept record and its id, so removeResource has no need to
    // save it separately.
    usage.addUser(resource->getKey(), m_resourceId, resource->getMediaClipId());
    m_keptResource.reset();
}

} // namespace KivOperations
