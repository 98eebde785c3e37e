#include "kiv/operations/folder_operations.h"

#include "forvane/object_folder.h"
#include "kiv/operations/edited_record.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_exception.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

using Forvane::ObjectFolder;

namespace KivOperations {

namespace {

constexpr quint32 folderOperationsArrayId = ObjectFolder::locationArrayId;

// A folder without a parent is a root of the tree: it has no child list to
// enter or leave.
qint32 insertFolderIntoParent(quint32 parentId, quint32 folderId, qint32 position)
{
    if (parentId == Archive::noObjectId)
        return -1;
    return editedRecord<ObjectFolder>(folderOperationsArrayId, parentId).insertSubfolder(folderId, position);
}

qint32 removeFolderFromParent(quint32 parentId, quint32 folderId)
{
    if (parentId == Archive::noObjectId)
        return -1;
    return editedRecord<ObjectFolder>(folderOperationsArrayId, parentId).removeSubfolder(folderId);
}

} // namespace

FolderUndoData::FolderUndoData(quint32 parentId, qint32 position) : m_parentId(parentId), m_position(position)
{
}

FolderUndoData FolderUndoData::forFolder(quint32 folderId)
{
    const Archive::ObjectPtr handle = currentRecordHandle<ObjectFolder>(folderOperationsArrayId, folderId);
    FolderUndoData undoData(handle.as<ObjectFolder>()->parentId);
    undoData.m_folderId = folderId;
    return undoData;
}

FolderUndoData::~FolderUndoData() = default;

void createObjectFolder(FolderUndoData &undoData)
{
    createObjectFolder(QCoreApplication::translate("QObject", "New Folder"), undoData);
}

void createObjectFolder(const QString &name, FolderUndoData &undoData)
{
    auto folder = std::make_shared<ObjectFolder>();
    folder->parentId = undoData.m_parentId;
    folder->setName(name);
    undoData.m_folderId = Archive::noObjectId;
    Archive::addObject(folderOperationsArrayId, undoData.m_folderId,
                       Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(folder)));
    // The index among the parent's children is first known to the undo data
    // when the folder is taken out again.
    insertFolderIntoParent(undoData.m_parentId, undoData.m_folderId, -1);
}

void FolderUndoData::remove()
{
    Archive::ObjectPtr folder = currentRecordHandle<ObjectFolder>(folderOperationsArrayId, m_folderId);
    // The folder record names its parent; a folder moved since it was made
    // leaves the parent it is in now.
    m_parentId = folder.as<ObjectFolder>()->parentId;
    m_position = removeFolderFromParent(m_parentId, m_folderId);
    Archive::removeObject(folderOperationsArrayId, folder);
    m_keptFolder = std::move(folder);
}

void FolderUndoData::restore()
{
    if (!m_keptFolder.isObject())
        throw Archive::archive_exception(Archive::Error::RestoredInvalidObject, m_folderId, folderOperationsArrayId);
    Archive::restoreObject(folderOperationsArrayId, m_keptFolder, Archive::noObjectId);
    insertFolderIntoParent(m_keptFolder.as<ObjectFolder>()->parentId, m_folderId, m_position);
    m_keptFolder.reset();
}

void insertFolderBeforeDescendants(std::vector<quint32> &folderIds, quint32 folderId)
{
    const auto firstInside = std::find_if(folderIds.begin(), folderIds.end(), [folderId](quint32 listed) {
        return ObjectFolder::isInside(folderOperationsArrayId, folderId, listed);
    });
    folderIds.insert(firstInside, folderId);
}

} // namespace KivOperations
