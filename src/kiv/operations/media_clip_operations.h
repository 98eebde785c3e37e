#pragma once

#include "kiv/operations/undo_data.h"
#include "talvik_core/archive/object_base.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// Adding media clips to the location's media library, taking them out and
// putting them back. Everything here edits the default database and runs
// inside the calling command's edit transaction; archive errors pass to the
// command unchanged, which then rolls its transaction back.

namespace Forvane {
class MediaClip;
}

namespace KivOperations {

class MediaClipUndoData;

// Adds a clip for the file at the path, with the name (empty: no name), to
// the folder and at the position the undo data names. The file is taken
// into the location's resource index; the undo data receives the new clip's
// id and the position actually used.
void createMediaClip(const QString &sourcePath, const QString &name, MediaClipUndoData &undoData);
// The same with a clip that has no source and no name: a media slot.
void createMediaSlot(MediaClipUndoData &undoData);

// One clip with its place in the media library. The clip id is fixed by
// the first create and never changes, so every restore brings the clip back
// under the id the commands and the other records know it by.
class MediaClipUndoData : public UndoData
{
public:
    // For a clip that exists (delete commands): its folder is looked up,
    // the position is taken when the clip is removed.
    explicit MediaClipUndoData(quint32 clipId);
    // For a clip still to be made (import): the folder and the wanted index
    // in its item list, -1 for the end.
    MediaClipUndoData(quint32 folderId, qint32 position);
    ~MediaClipUndoData() override;

    // Takes the clip out of its folder and out of the media library,
    // keeping it and dropping its file's reference.
    void removeClip();
    // Puts the kept clip back under its id, at its former index of the same
    // folder, with its file's reference.
    void restoreClip();

    quint32 getClipId() const { return m_clipId; }
    quint32 getFolderId() const { return m_folderId; }
    qint32 getPosition() const { return m_position; }
    bool isClipKept() const { return m_keptClip.isObject(); }

private:
    friend void createMediaClip(const QString &, const QString &, MediaClipUndoData &);
    friend void createMediaSlot(MediaClipUndoData &);

    // The shared part of making a clip and a slot: the set-up step fills
    // the new clip before it gets its number and its id.
    void createClip(const std::function<void(Forvane::MediaClip &)> &setUp);
    void insertIntoFolder();

    quint32 m_clipId = Archive::noObjectId;
    Archive::ObjectPtr m_keptClip;
    quint32 m_folderId = Archive::noObjectId;
    qint32 m_position = -1;
};

// Undo data for a record of the media library that a folder deletion takes
// with it: a clip for a reference of the clip array, none for anything else.
std::unique_ptr<MediaClipUndoData> makeUndoData(const Archive::ObjectTag &item);

// One media resource (array 9) with its entry in the media resource usage.
class MediaResourceUndoData
{
public:
    explicit MediaResourceUndoData(quint32 resourceId) : m_resourceId(resourceId) {}

    void removeResource();
    void restoreResource();

    quint32 getResourceId() const { return m_resourceId; }
    bool isResourceKept() const { return m_keptResource.isObject(); }

private:
    quint32 m_resourceId = Archive::noObjectId;
    Archive::ObjectPtr m_keptResource;
};

} // namespace KivOperations
