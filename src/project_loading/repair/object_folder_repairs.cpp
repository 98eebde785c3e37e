/*
 * Turns object folder 3 into the recordings root and takes dead items out of folders.
 * fixupObjectFolders first copies the user's folder 3 to a new id and relinks parent and children
 * to the copy; only then does it empty the original and list the recordings in it.
 * removeMissingFolderItems checks the items of each folder against the archive. Both take the
 * database id from the repair context and write their changes straight to the archive.
 */
#include "forvane/object_folder.h"
#include "forvane/timeline/dmx_recording.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_helpers.h"
#include "project_loading/repair/repair_steps.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/typed_edit.h"

#include <memory>
#include <vector>

namespace ProjectRepair {

namespace {

using Forvane::ObjectFolder;

// Since format 541 this folder holds the recordings and nothing else.
constexpr quint32 kRecordingsFolder = 3;

Archive::ConstObjectPtr<ObjectFolder> committedFolder(quint32 folderId, uint32_t databaseId)
{
    return Archive::ConstObjectPtr<ObjectFolder>(Archive::getObject(kObjectFolderArray, folderId, databaseId));
}

Archive::EditObjectPtr<ObjectFolder> editFolder(quint32 folderId, uint32_t databaseId)
{
    return Archive::EditObjectPtr<ObjectFolder>(Archive::editObject(kObjectFolderArray, folderId, databaseId));
}

// The user's folder 3 under a new id, in its parent's place and with its
// children; ids that name no folder (or folder 3 itself, which becomes the
// recordings root) are dropped on the way.
quint32 moveFolderAside(const ObjectFolder &folder3, uint32_t databaseId)
{
    auto moved = std::unique_ptr<ObjectFolder>(static_cast<ObjectFolder *>(folder3.clone().release()));
    const quint32 parentId = folder3.parentId;
    // If folder 3 listed itself as a subfolder, the copy would otherwise end up holding the
    // recordings root as its child.
    std::erase(moved->subfolders, kRecordingsFolder);
    quint32 newId = Archive::noObjectId;
    Archive::addObject(kObjectFolderArray, newId,
                       Archive::ObjectPtr(std::unique_ptr<Archive::ObjectBase>(std::move(moved))), databaseId);
    const auto folder = editFolder(newId, databaseId);

    const auto parent =
        parentId == kRecordingsFolder ? Archive::EditObjectPtr<ObjectFolder>() : editFolder(parentId, databaseId);
    if (parent) {
        parent->removeSubfolder(kRecordingsFolder);
        parent->insertSubfolder(newId, -1);
    } else {
        // The clone still carries the old parent id, which here names folder 3 itself or no
        // folder, so it is reset.
        folder->parentId = Archive::noObjectId;
    }

    // The loop needs its own copy of the list, because removeSubfolder changes folder->subfolders
    // while the children are walked.
    const std::vector<quint32> children = folder->subfolders;
    for (const quint32 childId : children) {
        if (const auto child = editFolder(childId, databaseId))
            child->parentId = newId;
        else
            folder->removeSubfolder(childId);
    }

    stripRecordingsFromFolders(databaseId, *folder);
    return newId;
}

bool objectExists(const Archive::ObjectTag &item, uint32_t databaseId)
{
    // A reference into an array the project does not have names nothing.
    if (!Archive::findArray(item.arrayId, databaseId))
        return false;
    return Archive::getObject(item.arrayId, item.objectId, databaseId).isObject();
}

} // namespace

void fixupObjectFolders(RepairContext &context)
{
    const uint32_t databaseId = context.databaseId;
    const auto folder3 = committedFolder(kRecordingsFolder, databaseId);
    // Only a folder 3 that has a parent is moved. A missing one, or one without a parent, ends the
    // step here with nothing changed.
    if (!folder3 || folder3->parentId == Archive::noObjectId)
        return;
    // The copy has to be made before the root is cleared below, as it takes its contents from
    // folder 3.
    moveFolderAside(*folder3, databaseId);

    const auto root = editFolder(kRecordingsFolder, databaseId);
    root->parentId = Archive::noObjectId;
    root->clear();
    root->setName(QString());
    for (auto recordings = Archive::openArray<Forvane::DmxRecording>(databaseId); recordings.advance();)
        root->insertItem(Archive::ObjectTag(0, kRecordingArray, recordings.objectId()), -1);
}

void removeMissingFolderItems(RepairContext &context)
{
    const uint32_t databaseId = context.databaseId;
    for (Archive::ArrayIterator<ObjectFolder> folders(Archive::editArray(kObjectFolderArray, databaseId));
         folders.advance();) {
        // Copied because removeItem below alters the folder while its items are still being
        // walked.
        const std::vector<Archive::ObjectTag> items = folders->items;
        // Stays empty until the first dead item turns up, so a folder whose items all exist is not
        // opened for editing.
        Archive::EditObjectPtr<ObjectFolder> edited;
        for (const Archive::ObjectTag &item : items) {
            if (objectExists(item, databaseId))
                continue;
            if (!edited)
                edited = Archive::EditObjectPtr<ObjectFolder>(folders.handle().editObject(folders.objectId()));
            if (edited)
                edited->removeItem(item);
        }
    }
}

} // namespace ProjectRepair
