#pragma once

#include "kiv/operations/undo_data.h"
#include "talvik_core/archive/object_base.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// Creating media library folders, taking them out of the folder tree and
// putting them back. Like the clip operations, these edit the default
// database inside the calling command's transaction.

namespace KivOperations {

class FolderUndoData;

// A folder named "New Folder" (translated), the last child of the undo
// data's parent.
void createObjectFolder(FolderUndoData &undoData);
// A folder with the name (line feeds become spaces), the last child of the
// undo data's parent. The undo data receives the new folder's id.
void createObjectFolder(const QString &name, FolderUndoData &undoData);

// One folder with its place among its parent's children.
class FolderUndoData : public UndoData
{
public:
    // For a folder still to be made under the parent (the position is taken
    // by the first removal).
    explicit FolderUndoData(quint32 parentId, qint32 position = -1);
    // For a folder that exists (delete commands).
    static FolderUndoData forFolder(quint32 folderId);
    ~FolderUndoData() override;

    FolderUndoData(const FolderUndoData &) = default;
    FolderUndoData(FolderUndoData &&) = default;
    FolderUndoData &operator=(const FolderUndoData &) = default;
    FolderUndoData &operator=(FolderUndoData &&) = default;

    // Takes the folder out of its parent's children and out of the folder
    // array, keeping it.
    void remove();
    // Puts the kept folder back under its id, at the index it had among its
    // parent's children.
    void restore();

    quint32 getFolderId() const { return m_folderId; }
    quint32 getParentId() const { return m_parentId; }
    qint32 getPosition() const { return m_position; }
    bool isFolderKept() const { return m_keptFolder.isObject(); }

private:
    friend void createObjectFolder(const QString &, FolderUndoData &);

    quint32 m_folderId = Archive::noObjectId;
    Archive::ObjectPtr m_keptFolder;
    quint32 m_parentId = Archive::noObjectId;
    qint32 m_position = -1;
};

// Inserts the folder id before the first listed folder that lies inside it,
// or at the end. Built up one id at a time, the list names every folder
// before all of its descendants, whatever order the ids came in.
void insertFolderBeforeDescendants(std::vector<quint32> &folderIds, quint32 folderId);

} // namespace KivOperations
