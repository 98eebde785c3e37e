#pragma once

#include "kiv/operations/folder_operations.h"
#include "kiv/operations/media_clip_operations.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <memory>
#include <set>
#include <vector>

// The folders of the media library (array 4 of the location): new folders,
// renames, and the delete of a selection of folders and clips with
// everything inside, the media resources built from the deleted clips and
// the playlists' references to them.

class CreateObjectFolderCommand : public ArchiveCommand
{
public:
    explicit CreateObjectFolderCommand(qint32 parentFolderId, QUndoCommand *parent = nullptr);

    bool precheck() override;
    // -1 before the first run.
    qint32 folderId() const;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    KivOperations::FolderUndoData m_folder;
};

class DeleteObjectFolderCommand : public ArchiveCommand
{
public:
    // Folders (array 4) and media library items of the location; tags of
    // other databases and records that are gone are passed over. Everything
    // to delete is gathered here, on the committed state.
    explicit DeleteObjectFolderCommand(const std::set<Archive::ObjectTag> &selection, QUndoCommand *parent = nullptr);
    ~DeleteObjectFolderCommand() override;

    // Refuses a selection with nothing to delete, and asks when a clip to
    // delete is played by a playlist.
    bool precheck() override;

    bool itemsInUse() const { return m_itemsInUse; }
    // Descendants before the folders that hold them.
    const std::vector<quint32> &folderOrder() const { return m_folderOrder; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    void collectFolder(quint32 folderId, std::set<quint32> &seen);
    void collectItem(const Archive::ObjectTag &item);
    void exchangePlaylistClips();

    bool m_itemsInUse = false;
    std::vector<quint32> m_folderOrder;
    std::map<quint32, KivOperations::FolderUndoData> m_folderUndo;
    std::map<Archive::ObjectTag, std::unique_ptr<KivOperations::MediaClipUndoData>> m_itemUndo;
    std::vector<KivOperations::MediaResourceUndoData> m_removedResources;
    // Playlist id to play action id to the clip id the next run gives the
    // action.
    std::map<quint32, std::map<quint32, quint32>> m_playlistEdits;
    BitSet m_deletedClips;
};

class RenameObjectFolderCommand : public ArchiveCommand
{
public:
    RenameObjectFolderCommand(qint32 folderId, const QString &name, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    void exchange();

    qint32 m_folderId;
    QString m_name;
};
