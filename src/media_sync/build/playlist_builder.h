#pragma once

// The content build: the media that every controller output plays, kept up to
// date in the imported-project store's controller folders by a small pool of
// low-priority workers. Every media resource of the location (one clip cut to
// one content instance for one media play action) is one job; a job on a
// video output builds a cropped MPEG-2 rendition of the clip, one on a pixel
// matrix a frame array. The queue is process-wide state behind free
// functions; the GUI thread feeds it and the workers drain it.

#include "kiv/media_resource.h"
#include "talvik_core/archive/transponder.h"

#include <QEvent>
#include <QRunnable>
#include <QSize>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Kiv {
class PanoramaContentInstance;
}
class VideoReader;

namespace PlaylistBuilder {

// The builds run side by side, on every core but one: each of their decoders
// keeps few pictures of the clip's own size in flight (one thread for a 4K
// clip, five for HD), so that a batch of 4K clips does not hold a gigabyte.
inline constexpr qint64 decodePictureBudget = qint64(16) << 20;

// What to build: the resource key names the output files, the clip is the
// source; clip -1 asks for the outputs of the job to be removed.
struct BuildRequest
{
    QUuid key;
    quint32 mediaClipId = quint32(-1);

    bool removesOutputs() const { return mediaClipId == quint32(-1); }
    friend bool operator==(const BuildRequest &, const BuildRequest &) = default;
};

// One build job, shared by the job map, the queue and the worker that builds
// it. A job lives from its first request until the pool stops, so its
// builtKey remembers across builds which files on disk are its own.
struct MediaResourceData
{
    // The media resource's owner: playlist, play action and the panorama
    // content instance whose output the job builds.
    Kiv::MediaResourceKey owner;
    // Asks a running build to give up: set when a new request arrives while
    // the job is being built, and by cancelAll. Builders poll it without the
    // queue's lock.
    std::atomic<bool> restart{false};
    // The key of the outputs now on disk for this job (null before a build).
    // Written only by the worker that holds the job.
    QUuid builtKey;

    // Guarded by the queue's mutex.
    bool taken = false;
    QUuid pendingKey;
    qint32 pendingClipId = -1;

    explicit MediaResourceData(const Kiv::MediaResourceKey &ownerKey) : owner(ownerKey) {}
    bool restartRequested() const { return restart.load(std::memory_order_relaxed); }
};

using Job = std::shared_ptr<MediaResourceData>;

// A worker: runs until the pool stops, building whatever the queue holds.
class BuildTask : public QRunnable
{
public:
    void run() override;
};

// Posted to the application object when the queue turns busy (a first job
// arrives) or idle (the last job is over). Nothing acts on it yet; the type
// is registered once.
class QueueEvent : public QEvent
{
public:
    explicit QueueEvent(bool busy) : QEvent(type()), m_busy(busy) {}
    static QEvent::Type type();
    bool busy() const { return m_busy; }

private:
    bool m_busy;
};

// Starts the pool (one worker when the machine has fewer than three cores,
// else one less than the cores); a running pool is replaced.
void start();
// Ends the workers after their current builds and forgets every job.
void stop();
bool isRunning();

// The workers the pool runs for a machine with that many cores.
int workerCountFor(int idealThreadCount);

// GUI thread. Records the request as the job's pending one; a job being built
// is asked to restart, any other is queued once.
void enqueue(const Job &job, const QUuid &resourceKey, qint32 mediaClipId);
// GUI thread. Cleans the imported projects' content folders of everything
// that is not a current frame array or a controller folder, then queues every
// media resource of the location.
void rebuildAll();
// GUI thread. Follows the media-resource array: new resources are built,
// deleted ones have their outputs removed, changed ones are built again.
void onMediaResourcesChanged(const Archive::ArrayChangeSignal &change);
// GUI thread. Drops the queued jobs, asks the running builds to give up and
// waits for them.
void cancelAll();
// GUI thread. Processes events until the queue is empty, or until
// *cancelFlag turns true (then the jobs go on).
void wait(const bool *cancelFlag = nullptr);
// Jobs queued or being built.
int pendingTaskCount();
// The job of an owner, or null (GUI thread).
Job findJob(const Kiv::MediaResourceKey &owner);

// Removes the files of the folder named by the key with braces, a dot and any
// suffix, and forgets a failed build of the key. Failures are not an error:
// the next build or sweep tries again.
void deleteKeyFiles(const QString &folder, const QUuid &key);

// An output that could not be built: its controller would play nothing where
// the clip is due, so the sync leaves that controller out and says why.
struct BuildFailure
{
    enum Reason {
        ClipUnreadable, // the clip's file cannot be opened as video
        NoPanoramaArea, // the content's panorama is missing or has no area
        TranscoderFailed, // the transcoder failed or made an unusable file
    };
    QUuid key;
    // The controller folder the output belongs in; ends with "/".
    QString folder;
    // The clip's file name, for people.
    QString clipName;
    Reason reason = TranscoderFailed;
    // What went wrong, as the log says it; may be empty.
    QString detail;
};
// Any thread. A build of the key records its failure, replacing the one
// before; the next request of its job (a new build, the removal of its
// outputs, or one that finds its content instance gone), the removal of the
// key's files or a rebuild of everything forgets it.
void recordBuildFailure(const BuildFailure &failure);
void forgetBuildFailure(const QUuid &key);
void forgetAllBuildFailures();
// Any thread. The failures on record, in no particular order.
std::vector<BuildFailure> buildFailures();

// The rendition of a clip for a content instance on a video output: the part
// of the clip the instance covers, cropped, as MPEG-2 in the controller
// folder. Runs on a worker.
void buildRendition(const BuildRequest &request, const Kiv::PanoramaContentInstance &instance, MediaResourceData &job);
// The transcoder's filter text for a clip of that (decoded) size: the crop of the
// content instance's rectangle scaled from panorama to clip pixels, then a
// scale when both scale values are not negative. Empty when the instance's
// panorama is missing or has no area.
QString filterString(const VideoReader &reader, const Kiv::PanoramaContentInstance &instance,
                     QSize scaleSize = QSize(-1, -1));
QString filterString(QSize mediaSize, const Kiv::PanoramaContentInstance &instance, QSize scaleSize = QSize(-1, -1));

// The frame array of a clip for a content instance on a pixel matrix, with
// one copy per controller that takes part. Runs on a worker; lives with the
// frame-array build.
void buildFrameArray(const BuildRequest &request, const Kiv::PanoramaContentInstance &instance, MediaResourceData &job);
// Forgets the per-controller address masks that the frame-array build keeps;
// cancelAll calls it.
void clearControllerMasks();

// The ffmpeg that makes renditions: the one shipped beside the application
// ("../lib/ffmpeg" from its folder) when present, else the one the build
// found, unless a test has set another.
QString transcoderPath();
// Tests: a stand-in transcoder; empty restores the normal choice.
void setTranscoderPathForTesting(const QString &path);

// Tests: what a worker does with a request instead of the real build (the
// job's content instance need not exist); empty restores the real build.
using BuildFunction = std::function<void(const BuildRequest &, MediaResourceData &)>;
void setBuildFunctionForTesting(BuildFunction build);

} // namespace PlaylistBuilder
