#pragma once

#include "kiv/operations/folder_operations.h"
#include "kiv/operations/media_clip_operations.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/core/result.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

#include <memory>
#include <vector>

class QAbstractItemModel;

// The edits of the media library's clips (array 3 of the location) in its
// folder tree (array 4): import, paste, move, relink and rename. After its
// first run each command posts a KivOperations::MediaCommandEvent to the
// application, which hands it on to an open playlist dialog.

// A part of the media library as the library's copy and drag code takes it.
// A selection that is not a whole folder is a snapshot whose lists hold the
// selected folders and clips.
struct MediaFolderContents
{
    struct Clip
    {
        QString name;
        // The clip's source file.
        QString path;
        qint32 clipId = -1;

        friend bool operator==(const Clip &, const Clip &) = default;
    };

    QString name;
    qint32 folderCount = 0;
    std::vector<MediaFolderContents> folders;
    qint32 clipCount = 0;
    std::vector<Clip> clips;
    // The folder the snapshot was made from.
    qint32 folderId = -1;

    // Folders and clips of every level below this one.
    qint32 totalFolderCount() const;
    qint32 totalClipCount() const;

    friend bool operator==(const MediaFolderContents &, const MediaFolderContents &) = default;
};

// Posts a KivOperations::MediaCommandEvent without deleted clips to the
// application; nothing without an application.
void postMediaCommandEvent();

class ImportMediaClipCommand : public ArchiveCommand
{
public:
    // The clips go into the folder from the index on (past the end or
    // negative: at the end), in the order of the paths.
    ImportMediaClipCommand(const QStringList &paths, qint32 folderId, qint32 index, QUndoCommand *parent = nullptr);
    ~ImportMediaClipCommand() override;

    // Asks the media file probe about every path and the user about the
    // paths it refuses, then checks the capacity. Shows check's failure.
    bool precheck() override;
    // The same without showing the failure: its message names each file
    // that was refused and why. Empty when the user cancelled or left out
    // every file the library holds already, when the capacity check has told
    // the user already, or when the folder is gone.
    Talvik::Result<> check();

    const QStringList &acceptedPaths() const { return m_acceptedPaths; }
    // The new clips in creation order; empty before the first run.
    std::vector<quint32> clipIds() const;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    // Files whose content the library holds already: the user chooses to
    // import them again, under names of their own, or to leave them out.
    // False when the user cancelled.
    bool settleRepeatedFiles();

    QStringList m_paths;
    QStringList m_acceptedPaths;
    // Per accepted path: the name of a clip imported again, empty for the
    // file's own name.
    QStringList m_names;
    qint32 m_folderId;
    qint32 m_index;
    std::vector<std::unique_ptr<KivOperations::MediaClipUndoData>> m_clips;
};

// The media library's import of files as clips: checks them as the command
// does and pushes the command on the application's undo stack. Gives the new
// clips in the order of the paths, or the failure for the caller to show.
Talvik::Result<std::vector<quint32>> importMediaClips(const QStringList &paths, qint32 folderId, qint32 index);

class PasteMediaClipCommand : public ArchiveCommand
{
public:
    // Pasted folders and clips always go at the end of their folder: the
    // index is accepted for the views' sake and not used.
    PasteMediaClipCommand(const MediaFolderContents &contents, qint32 targetFolderId, qint32 index,
                          QUndoCommand *parent = nullptr);
    ~PasteMediaClipCommand() override;

    bool precheck() override;

    // In creation order (parents before their children); empty before the
    // first run.
    std::vector<quint32> folderIds() const;
    std::vector<quint32> clipIds() const;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    void paste(const MediaFolderContents &contents, quint32 folderId);

    MediaFolderContents m_contents;
    qint32 m_targetFolderId;
    std::vector<KivOperations::FolderUndoData> m_folders;
    std::vector<std::unique_ptr<KivOperations::MediaClipUndoData>> m_clips;
};

// Moves the top level of a snapshot (folders with everything in them, and
// clips) to the end of another folder. Redo and undo are one exchange: an
// undo appends the items to their former folder again.
class MoveMediaClipCommand : public ArchiveCommand
{
public:
    MoveMediaClipCommand(const MediaFolderContents &contents, qint32 targetFolderId, QUndoCommand *parent = nullptr);

    // Refuses a move into the folder the items are in, and a move of
    // records that are gone.
    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    void exchange();

    MediaFolderContents m_contents;
    qint32 m_sourceFolderId = -1;
    qint32 m_targetFolderId;
};

// Points a clip at another file. When the clip's file was missing, the
// user may have the new file's folder searched for the files of the other
// missing clips, which are then relinked in the same command.
class SetMediaClipPathCommand : public ArchiveCommand
{
public:
    // The media clip model's roles that the search reads on its top-level
    // rows.
    static constexpr int objectIdRole = 258;
    static constexpr int missingRole = 260;

    struct Entry
    {
        qint32 clipId = -1;
        QUuid resourceKey;
        QString path;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // The model is the application's media clip model; without one no
    // other clip is looked for.
    SetMediaClipPathCommand(const QAbstractItemModel *model, qint32 clipId, const QString &path,
                            QUndoCommand *parent = nullptr);

    bool precheck() override;

    // Before the first run the clips and their new paths; afterwards each
    // entry holds what the other direction puts back.
    const std::vector<Entry> &entries() const { return m_entries; }

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    bool otherClipsMissing(quint32 clipId) const;
    void searchFolder(quint32 clipId);
    void exchange();

    const QAbstractItemModel *m_model;
    std::vector<Entry> m_entries;
};

class RenameMediaClipCommand : public ArchiveCommand
{
public:
    RenameMediaClipCommand(qint32 clipId, const QString &name, QUndoCommand *parent = nullptr);

    bool precheck() override;

protected:
    void doArchiveEdit() override;
    void undoArchiveEdit() override;
    void afterEdit() override;

private:
    void exchange();

    qint32 m_clipId;
    QString m_name;
};
