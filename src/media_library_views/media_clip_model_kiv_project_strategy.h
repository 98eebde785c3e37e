#pragma once

#include "media_library_views/media_clip_model.h"

#include <functional>

class QUndoCommand;

// The location as the media clip model sees it: names and files from the
// location's records, and each edit as the location's undoable command,
// pushed on the application's undo stack only when the command's own check
// passes (the check shows its messages itself).
class MediaClipModelKivProjectStrategy : public AbstractMediaClipModelProjectStrategy
{
public:
    // The clipboard id is read when asked: it changes with every activation
    // of a location.
    using ClipboardIdSource = std::function<QUuid()>;

    explicit MediaClipModelKivProjectStrategy(ClipboardIdSource clipboardId);
    ~MediaClipModelKivProjectStrategy() override;

    bool canRenameFolders() override { return true; }
    bool renameFolder(qint32 folderId, const QString &name) override;
    QString getMediaClipName(qint32 mediaClipId) override;
    QString getResourcePath(const QUuid &resourceKey) override;
    bool hasResourceReferences(const QUuid &resourceKey, quint32 useKinds) override;
    qint32 getMediaClipFolder(qint32 mediaClipId) override;
    bool importFiles(const QStringList &paths, qint32 folderId, qint32 row) override;
    bool pasteContents(const MediaFolderContents &contents, qint32 folderId, qint32 row) override;
    bool moveContents(const MediaFolderContents &contents, qint32 folderId) override;
    bool renameMediaClip(qint32 mediaClipId, const QString &name) override;
    QString getWorkingFolderPath() override;
    QUuid getClipboardId() override;

    // Runs the command's check and pushes it when the check passes, else
    // deletes it; answers the check.
    static bool pushChecked(QUndoCommand *command);

private:
    ClipboardIdSource m_clipboardId;
};
