/*
 * Turns the media clip model's questions and edits into lookups in the open location and commands
 * on the undo stack. Each edit builds its command and hands it to pushChecked, whose answer goes
 * straight back to the model. The resource lookups fetch the resource manager anew for each
 * question, so no pointer to it outlives a call. When that lookup throws, the error is logged and
 * the model gets the same answer as for a resource that is not there.
 */
#include "media_library_views/media_clip_model_kiv_project_strategy.h"

#include "application_framework/gui/app/talvik_app.h"
#include "edit_commands/media_clip_commands.h"
#include "edit_commands/object_folder_commands.h"
#include "kiv/display_names.h"
#include "kiv/resource_manager.h"
#include "kiv/usage_tracker.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/log.h"

#include <exception>

namespace {

// Null when the handle holds nothing or an object of another type, so callers test the result. The
// pointer is borrowed from the handle, which is why they keep the handle in a local for as long as
// they use it.
const Kiv::ResourceManager *resourceManager(const Archive::ObjectPtr &handle)
{
    return dynamic_cast<const Kiv::ResourceManager *>(handle.object());
}

Archive::ObjectPtr resourceManagerHandle()
{
    return Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId);
}

} // namespace

MediaClipModelKivProjectStrategy::MediaClipModelKivProjectStrategy(ClipboardIdSource clipboardId)
    : m_clipboardId(std::move(clipboardId))
{
}

MediaClipModelKivProjectStrategy::~MediaClipModelKivProjectStrategy() = default;

// Takes over the command in either case: after false it is already deleted, so a caller must not
// touch it again.
bool MediaClipModelKivProjectStrategy::pushChecked(QUndoCommand *command)
{
    auto *archiveCommand = dynamic_cast<ArchiveCommand *>(command);
    // A command that is no ArchiveCommand has no precheck to run and is refused like one whose
    // check fails.
    if (!archiveCommand || !archiveCommand->precheck()) {
        delete command;
        return false;
    }
    UndoController::instance()->push(command);
    return true;
}

bool MediaClipModelKivProjectStrategy::renameFolder(qint32 folderId, const QString &name)
{
    return pushChecked(new RenameObjectFolderCommand(folderId, name));
}

QString MediaClipModelKivProjectStrategy::getMediaClipName(qint32 mediaClipId)
{
    return ::getMediaClipDisplayName(mediaClipId);
}

QString MediaClipModelKivProjectStrategy::getResourcePath(const QUuid &resourceKey)
{
    try {
        const Archive::ObjectPtr handle = resourceManagerHandle();
        const Kiv::ResourceManager *resources = resourceManager(handle);
        // An absent manager gives the same empty path as a key without a file.
        return resources ? resources->findResource(resourceKey) : QString();
    } catch (const std::exception &error) {
        logLine(LogLevel::Warning, "Media library: reading the resource index failed: %s", error.what());
        return {};
    }
}

bool MediaClipModelKivProjectStrategy::hasResourceReferences(const QUuid &resourceKey, quint32 useKinds)
{
    try {
        const Archive::ObjectPtr handle = resourceManagerHandle();
        const Kiv::ResourceManager *resources = resourceManager(handle);
        // False can mean no references, no manager or a failed read, so it does not prove that a
        // resource is unused.
        return resources && resources->hasReferences(resourceKey, useKinds);
    } catch (const std::exception &error) {
        logLine(LogLevel::Warning, "Media library: reading the resource index failed: %s", error.what());
        return false;
    }
}

qint32 MediaClipModelKivProjectStrategy::getMediaClipFolder(qint32 mediaClipId)
{
    const quint32 folder = Kiv::UsageTracker::getObjectFolder(quint32(mediaClipId));
    // Folder 0 is a real answer, the root of the library, so a clip without a folder needs -1 to
    // be told apart from it.
    return folder == Archive::noObjectId ? -1 : qint32(folder);
}

bool MediaClipModelKivProjectStrategy::importFiles(const QStringList &paths, qint32 folderId, qint32 row)
{
    return pushChecked(new ImportMediaClipCommand(paths, folderId, row));
}

bool MediaClipModelKivProjectStrategy::pasteContents(const MediaFolderContents &contents, qint32 folderId, qint32 row)
{
    return pushChecked(new PasteMediaClipCommand(contents, folderId, row));
}

bool MediaClipModelKivProjectStrategy::moveContents(const MediaFolderContents &contents, qint32 folderId)
{
    return pushChecked(new MoveMediaClipCommand(contents, folderId));
}

bool MediaClipModelKivProjectStrategy::renameMediaClip(qint32 mediaClipId, const QString &name)
{
    return pushChecked(new RenameMediaClipCommand(mediaClipId, name));
}

QString MediaClipModelKivProjectStrategy::getWorkingFolderPath()
{
    const TalvikApp *app = TalvikApp::instance();
    // Without an application object the path is empty.
    return app ? app->getProjectPath() : QString();
}

QUuid MediaClipModelKivProjectStrategy::getClipboardId()
{
    // Calling an empty std::function would throw, so a missing source gives the null id instead.
    return m_clipboardId ? m_clipboardId() : QUuid();
}
