#include "media_sync/build/playlist_builder.h"

#include "forvane/output/controller.h"
#include "kiv/content_instance.h"
#include "media_sync/build/content_output.h"
#include "kiv/project_revision.h"
#include "os/heap_retention.h"
#include "os/thread_priority.h"
#include "project_loading/forvane_project_store.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_change_set.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <map>
#include <set>

using Forvane::Controller;
using Kiv::MediaResource;
using Kiv::PanoramaContentInstance;

namespace PlaylistBuilder {

namespace {

constexpr quint32 locationDatabase = 0;

struct BuilderState
{
    // Null while stopping: the workers end when they see it so.
    std::atomic<QThreadPool *> pool{nullptr};
    int workerCount = 0;
    // Each worker counts itself out as its last touch of the state. The
    // pool's own wait already orders the workers' ends before stop deletes
    // the state, but with Qt's internal locks, which ThreadSanitizer cannot
    // see; this release and stop's acquire say the same in the open.
    std::atomic<int> workersDone{0};

    // Guards buildQueue and every job's taken flag and pending request. The
    // standard library's, as is jobLeft: a QWaitCondition releases and takes
    // a QMutex again inside Qt Core, unseen by ThreadSanitizer, which then
    // takes the waiting thread for the holder and reports the workers'
    // locking as double locks and lock-order inversions.
    std::mutex mutex;
    // One count per job put into buildQueue.
    QSemaphore semaphore{0};
    // Woken whenever a job leaves buildQueue, so that wait() sees the queue
    // empty as soon as it is.
    std::condition_variable jobLeft;
    // In order of arrival; a job leaves only when its build is over, and it
    // stands here at most once.
    std::list<Job> buildQueue;

    // GUI thread only.
    std::map<Kiv::MediaResourceKey, Job> jobs;

    // Guards buildFunction, which tests replace while the pool runs.
    QMutex hookMutex;
    BuildFunction buildFunction;
};

// Kept apart from the pool's state: a failure outlives a stopped pool until
// the next one rebuilds, and tests build without a pool.
struct FailureBook
{
    std::mutex mutex;
    std::map<QUuid, BuildFailure> failures;
};

FailureBook &failureBook()
{
    static FailureBook book;
    return book;
}

std::unique_ptr<BuilderState> &stateSlot()
{
    static std::unique_ptr<BuilderState> state;
    return state;
}

BuilderState *state()
{
    return stateSlot().get();
}

void postQueueEvent(bool busy)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        QCoreApplication::postEvent(application, new QueueEvent(busy));
}

// Under the mutex: takes the job's pending request.
BuildRequest takePendingRequest(MediaResourceData &job)
{
    BuildRequest request{job.pendingKey, quint32(job.pendingClipId)};
    job.pendingKey = QUuid();
    job.pendingClipId = -1;
    return request;
}

// Under the mutex: the first job of the queue no worker holds, now held.
Job takeJob(BuilderState &builder, BuildRequest &request)
{
    for (const Job &job : builder.buildQueue) {
        if (job->taken)
            continue;
        job->taken = true;
        request = takePendingRequest(*job);
        return job;
    }
    return nullptr;
}

void removeOutputs(const PanoramaContentInstance &instance, const MediaResourceData &job)
{
    if (const std::optional<ContentOutput> output = findContentOutput(instance))
        deleteKeyFiles(output->folder, job.builtKey);
}

void build(BuilderState &builder, const BuildRequest &request, MediaResourceData &job)
{
    BuildFunction standIn;
    {
        QMutexLocker lock(&builder.hookMutex);
        standIn = builder.buildFunction;
    }
    if (standIn) {
        standIn(request, job);
        return;
    }

    // A new request replaces whatever the job's last build left on record,
    // also when nothing is built for it: deleting a content instance deletes
    // its media resources, and their removal finds the instance gone. A
    // failure kept then would keep its controller out of every sync for a
    // clip that nothing plays any more.
    forgetBuildFailure(job.builtKey);
    forgetBuildFailure(request.key);
    const Archive::ObjectPtr handle =
        Archive::getObject(PanoramaContentInstance::arrayId, job.owner.contentInstanceId, locationDatabase);
    const auto *instance = handle.as<PanoramaContentInstance>();
    if (!instance)
        return;
    if (request.removesOutputs()) {
        removeOutputs(*instance, job);
        return;
    }
    const quint8 target = instance->getContentTarget();
    if (target <= 7)
        buildRendition(request, *instance, job);
    else if (target == PanoramaContentInstance::pixelMatrixTarget)
        buildFrameArray(request, *instance, job);
}

// Builds one held job until no request is left for it, then gives it back.
void buildHeldJob(BuilderState &builder, const Job &job, BuildRequest request)
{
    for (;;) {
        try {
            build(builder, request, *job);
        } catch (const std::exception &error) {
            // The archive raises when a database goes while a build reads it.
            logLine(LogLevel::Error, "content build of %s failed: %s", qUtf8Printable(request.key.toString()),
                    error.what());
        }

        std::unique_lock lock(builder.mutex);
        if (job->restart.exchange(false) && !job->pendingKey.isNull()) {
            request = takePendingRequest(*job);
            continue;
        }
        job->taken = false;
        builder.buildQueue.remove(job);
        builder.jobLeft.notify_all();
        const bool drained = builder.buildQueue.empty();
        if (drained)
            postQueueEvent(false);
        lock.unlock();
        // The decoders of the batch are closed: what they freed goes back.
        if (drained)
            Os::returnFreedHeap();
        return;
    }
}

Job findOrCreateJob(BuilderState &builder, const Kiv::MediaResourceKey &owner)
{
    Job &job = builder.jobs[owner];
    if (!job) {
        job = std::make_shared<MediaResourceData>(owner);
        job->pendingClipId = 0;
    }
    return job;
}

QSet<QString> currentResourceKeys()
{
    QSet<QString> keys;
    for (Archive::ArrayIterator<MediaResource> it(Archive::getArray(MediaResource::arrayId, locationDatabase));
         it.advance();)
        keys.insert(it->getUuid().toString());
    return keys;
}

bool isDecimalNumber(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Deletes one entry of a content folder. A link is removed itself, never what
// it points to; a folder only when it lies below the content folder.
void removeEntry(const QString &contentFolder, const QFileInfo &entry)
{
    bool removed = false;
    if (entry.isSymLink() || !entry.isDir())
        removed = QFile::remove(entry.filePath());
    else
        removed = removeTreeBelow(contentFolder, entry.filePath());
    if (!removed)
        logLine(LogLevel::Warning, "content build: cannot remove %s", qUtf8Printable(entry.filePath()));
}

// A project's content folder keeps only the folders of its controllers and,
// in any of its folders, the frame arrays of current resources.
void sweepProjectFolder(const QString &contentFolder, const QString &folder, const std::set<quint32> &controllerIds,
                        const QSet<QString> &keys)
{
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return;

    const QDir::Filters entries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        bool ok = false;
        const quint32 id = name.toUInt(&ok, 10);
        if (entry.isSymLink() || !isDecimalNumber(name) || !ok || !controllerIds.count(id))
            removeEntry(contentFolder, entry);
    }

    // Not following links: a link is an entry like any file.
    QDirIterator walk(folder, entries, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        if (entry.isDir() && !entry.isSymLink())
            continue;
        if (!entry.isSymLink() && entry.suffix() == QLatin1String("fa") && keys.contains(entry.baseName()))
            continue;
        removeEntry(contentFolder, entry);
    }
}

void sweepContentFolders(const QSet<QString> &keys)
{
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    const QString contentFolder = store.contentFolderPath();
    for (Archive::ArrayIterator<Kiv::Project> project(Archive::getArray(Kiv::Project::arrayId, locationDatabase));
         project.advance();) {
        const qint32 databaseId = store.databaseIdForProject(project->getProjectUuid());
        // Without the project's database its controllers are unknown: its
        // folder stays as it is until the project is loaded again.
        if (databaseId < 0)
            continue;
        std::set<quint32> controllerIds;
        for (Archive::ArrayIterator<Controller> controller(Archive::getArray(Controller::arrayId, quint32(databaseId)));
             controller.advance();)
            controllerIds.insert(controller.objectId());
        QString folder = store.controllerFolderPath(project->getProjectUuid(), -1);
        folder.chop(1);
        sweepProjectFolder(contentFolder, folder, controllerIds, keys);
    }
}

} // namespace

QEvent::Type QueueEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

int workerCountFor(int idealThreadCount)
{
    return idealThreadCount < 3 ? 1 : idealThreadCount - 1;
}

void BuildTask::run()
{
    BuilderState *builder = state();
    if (!builder)
        return;
    if (!Os::makeCurrentThreadIdle())
        logLine(LogLevel::Notice, "content build: the worker keeps its normal scheduling");
    builder->semaphore.acquire();
    while (builder->pool.load() != nullptr) {
        BuildRequest request;
        Job job;
        {
            std::unique_lock lock(builder->mutex);
            job = takeJob(*builder, request);
        }
        // cancelAll may take a queued job out between the count and the
        // lock; the count is spent, so wait for the next one.
        if (job)
            buildHeldJob(*builder, job, request);
        builder->semaphore.acquire();
    }
    builder->workersDone.fetch_add(1, std::memory_order_release);
}

void start()
{
    if (state())
        stop();
    auto builder = std::make_unique<BuilderState>();
    auto *pool = new QThreadPool;
    builder->workerCount = workerCountFor(QThread::idealThreadCount());
    pool->setMaxThreadCount(builder->workerCount);
    builder->pool = pool;
    stateSlot() = std::move(builder);
    for (int i = 0; i < state()->workerCount; ++i)
        pool->start(new BuildTask, 0);
}

void stop()
{
    BuilderState *builder = state();
    if (!builder)
        return;
    QThreadPool *pool = builder->pool.exchange(nullptr);
    {
        // The builds under way give up as they do for a cancel (a running
        // transcoder is ended within its poll), so that quitting does not
        // wait for them to finish.
        std::unique_lock lock(builder->mutex);
        for (const Job &job : builder->buildQueue)
            if (job->taken)
                job->restart = true;
    }
    builder->semaphore.release(pool->maxThreadCount());
    pool->waitForDone();
    delete pool;
    const int done = builder->workersDone.load(std::memory_order_acquire);
    if (done != builder->workerCount)
        logLine(LogLevel::Warning, "content build: %d of %d workers ended", done, builder->workerCount);
    stateSlot().reset();
}

bool isRunning()
{
    return state() != nullptr;
}

void enqueue(const Job &job, const QUuid &resourceKey, qint32 mediaClipId)
{
    BuilderState *builder = state();
    if (!builder || !job)
        return;
    std::unique_lock lock(builder->mutex);
    job->pendingKey = resourceKey;
    job->pendingClipId = mediaClipId;
    if (job->taken) {
        job->restart = true;
        return;
    }
    for (const Job &queued : builder->buildQueue) {
        if (queued == job)
            return;
    }
    const bool wasEmpty = builder->buildQueue.empty();
    builder->buildQueue.push_back(job);
    if (wasEmpty)
        postQueueEvent(true);
    builder->semaphore.release();
}

void rebuildAll()
{
    BuilderState *builder = state();
    if (!builder)
        return;
    sweepContentFolders(currentResourceKeys());
    // Every output is built again and says again whether it failed.
    forgetAllBuildFailures();
    for (Archive::ArrayIterator<MediaResource> it(Archive::getArray(MediaResource::arrayId, locationDatabase));
         it.advance();)
        enqueue(findOrCreateJob(*builder, it->getKey()), it->getUuid(), qint32(it->getMediaClipId()));
}

void onMediaResourcesChanged(const Archive::ArrayChangeSignal &change)
{
    BuilderState *builder = state();
    if (!builder || !change.changes)
        return;
    for (const Archive::ArrayObjectChange &entry : *change.changes) {
        const auto *before = entry.oldObject.as<MediaResource>();
        const auto *after = entry.newObject.as<MediaResource>();
        if (entry.oldObject.isNull()) {
            if (after)
                enqueue(findOrCreateJob(*builder, after->getKey()), after->getUuid(), qint32(after->getMediaClipId()));
        } else if (entry.newObject.isNull()) {
            if (before) {
                if (Job job = findJob(before->getKey()))
                    enqueue(job, before->getUuid(), -1);
            }
        } else if (after) {
            if (Job job = findJob(after->getKey()))
                enqueue(job, after->getUuid(), qint32(after->getMediaClipId()));
        }
    }
}

void cancelAll()
{
    BuilderState *builder = state();
    if (!builder)
        return;
    while (builder->semaphore.tryAcquire()) {}
    {
        std::unique_lock lock(builder->mutex);
        for (auto it = builder->buildQueue.begin(); it != builder->buildQueue.end();) {
            MediaResourceData &job = **it;
            if (job.taken) {
                job.restart = true;
                // Without this the build would take the request up again
                // once it gives up.
                job.pendingKey = QUuid();
                job.pendingClipId = -1;
                ++it;
            } else {
                it = builder->buildQueue.erase(it);
            }
        }
    }
    wait(nullptr);
    clearControllerMasks();
}

void wait(const bool *cancelFlag)
{
    BuilderState *builder = state();
    if (!builder)
        return;
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const bool showsWaitCursor = !cancelFlag && gui;
    if (showsWaitCursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const QEventLoop::ProcessEventsFlags flags =
        cancelFlag ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    // Events are handled between the waits, so that a cancel (or a window
    // repaint) is seen while a long build runs; a build that ends wakes the
    // wait at once.
    constexpr int eventPassMs = 50;
    while (pendingTaskCount() > 0) {
        QCoreApplication::processEvents(flags);
        if (cancelFlag && *cancelFlag)
            break;
        std::unique_lock lock(builder->mutex);
        if (!builder->buildQueue.empty())
            builder->jobLeft.wait_for(lock, std::chrono::milliseconds(eventPassMs));
    }
    if (showsWaitCursor)
        QGuiApplication::restoreOverrideCursor();
}

int pendingTaskCount()
{
    BuilderState *builder = state();
    if (!builder)
        return 0;
    std::unique_lock lock(builder->mutex);
    return int(builder->buildQueue.size());
}

Job findJob(const Kiv::MediaResourceKey &owner)
{
    BuilderState *builder = state();
    if (!builder)
        return nullptr;
    const auto it = builder->jobs.find(owner);
    return it == builder->jobs.end() ? nullptr : it->second;
}

void deleteKeyFiles(const QString &folder, const QUuid &key)
{
    forgetBuildFailure(key);
    const QString prefix = key.toString() + QLatin1Char('.');
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (name.startsWith(prefix))
            QFile::remove(dir.filePath(name));
    }
}

void recordBuildFailure(const BuildFailure &failure)
{
    FailureBook &book = failureBook();
    std::unique_lock lock(book.mutex);
    book.failures[failure.key] = failure;
}

void forgetBuildFailure(const QUuid &key)
{
    if (key.isNull())
        return;
    FailureBook &book = failureBook();
    std::unique_lock lock(book.mutex);
    book.failures.erase(key);
}

void forgetAllBuildFailures()
{
    FailureBook &book = failureBook();
    std::unique_lock lock(book.mutex);
    book.failures.clear();
}

std::vector<BuildFailure> buildFailures()
{
    FailureBook &book = failureBook();
    std::unique_lock lock(book.mutex);
    std::vector<BuildFailure> list;
    list.reserve(book.failures.size());
    for (const auto &entry : book.failures)
        list.push_back(entry.second);
    return list;
}

void setBuildFunctionForTesting(BuildFunction buildFunction)
{
    BuilderState *builder = state();
    if (!builder)
        return;
    QMutexLocker lock(&builder->hookMutex);
    builder->buildFunction = std::move(buildFunction);
}

} // namespace PlaylistBuilder
