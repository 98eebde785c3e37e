// The frame-array build step of the content build queue: from a content
// instance on a pixel matrix and a clip to the full frame array in the
// imported project's content folder and one copy per controller.

#include "media_sync/build/controller_copies.h"
#include "media_sync/build/frame_array_build.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/media/video_reader.h"

#include "forvane/media_clip.h"
#include "forvane/output/controller.h"
#include "forvane/pixel_matrix.h"
#include "kiv/content_instance.h"
#include "kiv/project_revision.h"
#include "kiv/resource_manager.h"
#include "project_loading/forvane_project_store.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/core/log.h"

#include <QFile>
#include <QFileInfo>

namespace PlaylistBuilder {

namespace {

// Asks the resource manager object for the file behind the key. Without a manager the result is an
// empty string, which buildFrameArray treats like a path that does not exist and so tries the
// clip's own source path.
QString clipPath(const QUuid &resourceKey)
{
    const Archive::ObjectPtr handle = Archive::getObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId);
    const auto *manager = handle.as<Kiv::ResourceManager>();
    return manager ? manager->findResource(resourceKey) : QString();
}

// Gathers the handles into a list because buildFrameArray needs the controllers twice: to delete
// the old copies and to choose who gets new ones.
std::vector<Archive::ConstObjectPtr<Forvane::Controller>> controllersOf(quint32 databaseId)
{
    std::vector<Archive::ConstObjectPtr<Forvane::Controller>> controllers;
    for (Archive::ArrayIterator<Forvane::Controller> it(Archive::getArray(Forvane::Controller::arrayId, databaseId));
         it.advance();)
        controllers.push_back(it.get());
    return controllers;
}

// The old key's arrays and copies, and whatever a stopped build of it left.
void deleteFrameArrays(const QString &folder, const QUuid &key,
                       const std::vector<Archive::ConstObjectPtr<Forvane::Controller>> &controllers)
{
    // QFile::remove returns false for a name that is not there. The result is ignored, so a folder
    // without an array needs no test first.
    const auto remove = [&](const QString &where) {
        QFile::remove(frameArrayPath(where, key));
        QFile::remove(frameArrayTemporaryPath(where, key));
    };
    // The id is appended directly, so the folder must already end in a slash: "x/" and controller
    // 12 give "x/12/".
    for (const auto &controller : controllers)
        remove(folder + QString::number(controller->getObjectId()) + QLatin1Char('/'));
    remove(folder);
}

} // namespace

// The checks come first, then the deletion, then the writing. A return before the deletion leaves
// the old arrays and builtKey as they were, so a missing clip, project, database or matrix, or a
// clip that cannot be opened, costs no existing output.
void buildFrameArray(const BuildRequest &request, const Kiv::PanoramaContentInstance &instance, MediaResourceData &job)
{
    const Archive::ObjectPtr clipHandle = Archive::getObject(Forvane::MediaClip::locationArrayId, request.mediaClipId);
    const auto *clip = clipHandle.as<Forvane::MediaClip>();
    if (!clip || clip->getSourceResourceKey().isNull())
        return;
    const auto project = Archive::getConstObject<Kiv::Project>(quint32(instance.getProjectId()));
    if (!project)
        return;
    const ForvaneProjectStore &store = ForvaneProjectStore::instance();
    // The id is signed and negative when the project has no database, so it is tested before the
    // casts to quint32 below.
    const qint32 databaseId = store.databaseIdForProject(project->getProjectUuid());
    if (databaseId < 0)
        return;
    const auto matrix = Archive::getConstObject<Forvane::PixelMatrix>(instance.getPixelMatrixId(), quint32(databaseId));
    if (!matrix)
        return;

    QString path = clipPath(clip->getSourceResourceKey());
    // The key names the first file of its content; a clip of the same
    // content in another file is read there once that one went.
    if (!QFileInfo::exists(path) && !clip->getSourcePath().isEmpty())
        path = clip->getSourcePath();
    VideoReader reader;
    reader.setPictureBudget(decodePictureBudget);
    if (path.isEmpty() || !reader.open(path)) {
        logString(LogLevel::Warning,
                  QStringLiteral("frame array %1: cannot open the clip %2").arg(request.key.toString(), path));
        return;
    }

    FrameArrayTarget target;
    // With -1 the store gives the project's own folder instead of a controller's.
    target.folder = store.controllerFolderPath(project->getProjectUuid(), -1);
    target.key = request.key;
    target.cells = frameArrayCells(*matrix, quint32(databaseId));
    target.lookup = frameArrayElementLookup(quint32(databaseId));
    target.frameCount = frameArrayFrameCount(reader.frameRate(), reader.durationMs());
    const QString filter = filterString(reader.frameSize(), instance, QSize(target.cells.width, target.cells.height));

    const auto controllers = controllersOf(quint32(databaseId));
    // If the request repeats builtKey, that key's files go too and the array is written anew. With
    // a null builtKey nothing is deleted, so an array already present under the request's key
    // stays.
    if (!job.builtKey.isNull())
        deleteFrameArrays(target.folder, job.builtKey, controllers);
    // Recorded before anything is written, so that the next request can also clear what a stopped
    // or failed build of this key leaves behind.
    job.builtKey = request.key;
    if (filter.isEmpty())
        return;

    for (const auto &controller : controllers) {
        const quint8 kind = controller->getKind();
        // Controllers of other kinds get no copy, although the deletion above looks in their
        // folders too.
        if (kind >= 1 && kind <= 3)
            target.copyControllers.push_back(controller->getObjectId());
    }
    // The table is fetched when the first mask is asked for and then kept for this build. The
    // shared pointer keeps it alive even if clearControllerMasks empties the cache meanwhile.
    std::shared_ptr<const ControllerMaskTable> masks;
    target.maskOf = [&](quint32 controllerId) {
        if (!masks)
            masks = controllerMaskCache().tableFor(quint32(databaseId));
        return masks->mask(controllerId);
    };

    // The queue asks a build to give up through the job; the decoder polls
    // its own flag, which follows the job's at every frame.
    DecodeCancelFlag cancel{0};
    const FrameArrayOutcome outcome = writeFrameArrays(target, [&](const std::function<void(const Image &)> &sink) {
        const bool decoded = reader.decodeAll(
            filter,
            [&](int64_t, const Image &image) {
                // Once a restart is requested no further image reaches the sink, even if the
                // decoder delivers some before it sees the flag.
                if (job.restartRequested()) {
                    cancel = 1;
                    return;
                }
                sink(image);
            },
            cancel);
        // A restart may arrive after the last frame's check, so the job is asked again before the
        // array counts as complete.
        return decoded && !job.restartRequested() && !(cancel & 1);
    });
    reader.close();
    switch (outcome) {
    case FrameArrayOutcome::Built:
    case FrameArrayOutcome::Reused: break;
    // Stopped covers both a requested restart and a failed decode. Only the decode failure is
    // logged, since a restart is ordinary control flow.
    case FrameArrayOutcome::Stopped:
        if (!job.restartRequested())
            logString(LogLevel::Error,
                      QStringLiteral("frame array %1: cannot decode %2").arg(request.key.toString(), path));
        break;
    case FrameArrayOutcome::Failed:
        logString(LogLevel::Error, QStringLiteral("frame array %1: not built").arg(request.key.toString()));
        break;
    }
}

// cancelAll calls this after waiting for the queue to empty; later builds fetch their table anew.
void clearControllerMasks()
{
    controllerMaskCache().clear();
}

} // namespace PlaylistBuilder
