#include "media_sync/build/playlist_builder.h"

#include "forvane/output/controller.h"
#include "kiv/media_resource.h"
#include "kiv/project_revision.h"
#include "build_location.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"
#include "project_loading/forvane_project_store.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/array_change_set.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <set>

namespace {

using PlaylistBuilder::BuildRequest;
using PlaylistBuilder::MediaResourceData;

// Runs before main, so the types are registered before the first test starts. The variable exists
// only to make the lambda run.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// Builds nothing: records each request and, for the keys it is told to hold,
// blocks until released or until the job is asked to restart, as a real build
// gives up.
class StandInBuild
{
public:
    void operator()(const BuildRequest &request, MediaResourceData &job)
    {
        // The start is noted and announced before the wait, so waitStarted also sees builds that
        // are held. One condition variable serves both sides, which is why notify_all is needed:
        // notify_one could wake the wrong waiter.
        std::unique_lock lock(m_mutex);
        m_started.push_back(request);
        m_changed.notify_all();
        m_changed.wait(lock,
                       [&] { return !m_held.count(request.key) || (!m_giveUpNeedsPoke && job.restartRequested()); });
        // The restart flag decides the list, whatever ended the wait: a build that is released
        // after a restart was asked for still counts as given up.
        if (job.restartRequested())
            m_gaveUp.push_back(request);
        else
            m_built.push_back(request);
    }

    void hold(const QUuid &key)
    {
        // No notification is needed: holding a key can only make a wait longer.
        std::lock_guard lock(m_mutex);
        m_held.insert(key);
    }
    void release(const QUuid &key)
    {
        std::lock_guard lock(m_mutex);
        m_held.erase(key);
        m_changed.notify_all();
    }
    // A held build may wake late from an earlier notification and see a
    // restart flag set meanwhile; from here on it gives up only after poke().
    void deferGiveUpsUntilPoked()
    {
        std::lock_guard lock(m_mutex);
        m_giveUpNeedsPoke = true;
    }
    // Wakes the held builds so that they look at their restart flags.
    void poke()
    {
        // The builder's restart flag is not tied to this condition variable. Without a
        // notification a held build would sleep on although its predicate has become true.
        std::lock_guard lock(m_mutex);
        m_giveUpNeedsPoke = false;
        m_changed.notify_all();
    }

    bool waitStarted(const QUuid &key)
    {
        std::unique_lock lock(m_mutex);
        // The ten seconds keep a build that never starts from hanging the test; the result is then
        // false.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::any_of(m_started.begin(), m_started.end(), [&](const BuildRequest &r) { return r.key == key; });
        });
    }

    std::vector<BuildRequest> built() const
    {
        // The list is copied under the lock, because workers may still be adding to it.
        std::lock_guard lock(m_mutex);
        return m_built;
    }
    std::vector<BuildRequest> gaveUp() const
    {
        std::lock_guard lock(m_mutex);
        return m_gaveUp;
    }
    std::vector<BuildRequest> started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::set<QUuid> m_held;
    bool m_giveUpNeedsPoke = false;
    std::vector<BuildRequest> m_started;
    std::vector<BuildRequest> m_built;
    std::vector<BuildRequest> m_gaveUp;
};

PlaylistBuilder::Job makeJob(quint32 contentInstanceId)
{
    // Jobs differ only in the content instance id, the last part of the key. The blockers count
    // from 1000 and so stay clear of job 1.
    return std::make_shared<MediaResourceData>(Kiv::MediaResourceKey(1, 1, contentInstanceId));
}

class PlaylistBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlaylistBuilder::start();
        // The function refers to this fixture's m_build from the worker threads. TearDown
        // therefore cancels the jobs and stops the builder before the members are destroyed.
        PlaylistBuilder::setBuildFunctionForTesting(
            [this](const BuildRequest &request, MediaResourceData &job) { m_build(request, job); });
    }
    void TearDown() override
    {
        PlaylistBuilder::cancelAll();
        PlaylistBuilder::stop();
    }

    // Keeps every worker busy with a job of its own, held until released.
    std::vector<QUuid> occupyWorkers()
    {
        std::vector<QUuid> keys;
        // One held job for each worker leaves none free, so whatever is queued next stays in the
        // queue until a key is released.
        const int workers = PlaylistBuilder::workerCountFor(QThread::idealThreadCount());
        for (int i = 0; i < workers; ++i) {
            const QUuid key = QUuid::createUuid();
            m_build.hold(key);
            m_blockers.push_back(makeJob(1000 + quint32(i)));
            PlaylistBuilder::enqueue(m_blockers.back(), key, 1);
            keys.push_back(key);
        }
        // Without this wait a blocker could itself still be queued, and the test's own job would
        // not be certain to stand behind running builds.
        for (const QUuid &key : keys)
            EXPECT_TRUE(m_build.waitStarted(key));
        return keys;
    }

    bool waitIdle()
    {
        return OrvelloTest::waitUntil([] { return PlaylistBuilder::pendingTaskCount() == 0; }, 10000);
    }

    StandInBuild m_build;
    std::vector<PlaylistBuilder::Job> m_blockers;
};

TEST(PlaylistBuilderWorkers, OneWorkerBelowThreeCoresElseOneCoreLeftToTheGui)
{
    const struct
    {
        // The rule is cores minus one, but at least one: 2 cores give 1 worker, 8 give 7.
        int cores;
        int workers;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {8, 7}};
    for (const auto &c : cases)
        EXPECT_EQ(PlaylistBuilder::workerCountFor(c.cores), c.workers) << c.cores << " cores";
}

TEST_F(PlaylistBuilderTest, ARequestDuringABuildRestartsItAndOnlyTheLatestIsBuiltAfter)
{
    const auto job = makeJob(1);
    const QUuid first = QUuid::createUuid(), second = QUuid::createUuid(), latest = QUuid::createUuid();
    m_build.hold(first);
    PlaylistBuilder::enqueue(job, first, 10);
    ASSERT_TRUE(m_build.waitStarted(first));

    PlaylistBuilder::enqueue(job, second, 20);
    PlaylistBuilder::enqueue(job, latest, 30);
    // Three requests count as one task, since the count is of jobs and this job is already
    // running. The second request is replaced by the latest and never starts.
    EXPECT_EQ(PlaylistBuilder::pendingTaskCount(), 1);
    // The later requests only set the job's flag; the held build looks at it once it is woken.
    m_build.poke();
    ASSERT_TRUE(waitIdle());

    EXPECT_EQ(m_build.gaveUp(), (std::vector<BuildRequest>{{first, 10}}));
    EXPECT_EQ(m_build.built(), (std::vector<BuildRequest>{{latest, 30}}));
    EXPECT_FALSE(job->restartRequested());
    // The job must end as it began, with neither flag set, or a later request would find it still
    // in use.
    EXPECT_FALSE(job->taken);
}

TEST_F(PlaylistBuilderTest, WorkersBuildInTheIdleSchedulingClass)
{
    std::atomic<int> policy{-1};
    PlaylistBuilder::setBuildFunctionForTesting(
        [&](const BuildRequest &, MediaResourceData &) { policy = sched_getscheduler(0); });
    PlaylistBuilder::enqueue(makeJob(1), QUuid::createUuid(), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(policy.load(), SCHED_IDLE);
}

TEST_F(PlaylistBuilderTest, AQueuedJobStandsOnceAndItsLatestRequestIsBuilt)
{
    const std::vector<QUuid> blockers = occupyWorkers();
    const auto job = makeJob(1);
    const QUuid first = QUuid::createUuid(), latest = QUuid::createUuid();
    PlaylistBuilder::enqueue(job, first, 10);
    PlaylistBuilder::enqueue(job, latest, 20);
    // Every blocker counts although it is running, and the queued job adds one, not two, for its
    // two requests.
    EXPECT_EQ(PlaylistBuilder::pendingTaskCount(), int(blockers.size()) + 1);

    for (const QUuid &key : blockers)
        m_build.release(key);
    ASSERT_TRUE(waitIdle());

    // Taken from the started builds and not from the finished ones, so that a start of the first
    // request would show as well.
    std::vector<BuildRequest> ofJob;
    for (const BuildRequest &request : m_build.started()) {
        if (std::find(blockers.begin(), blockers.end(), request.key) == blockers.end())
            ofJob.push_back(request);
    }
    EXPECT_EQ(ofJob, (std::vector<BuildRequest>{{latest, 20}}));
}

TEST_F(PlaylistBuilderTest, CancelDropsQueuedJobsAndEndsRunningBuildsWithoutTheirPendingRequests)
{
    m_build.deferGiveUpsUntilPoked();
    const std::vector<QUuid> blockers = occupyWorkers();
    const auto queued = makeJob(1);
    PlaylistBuilder::enqueue(queued, QUuid::createUuid(), 10);
    // A request for a running build: cancelling must not start it afterwards.
    const QUuid afterwards = QUuid::createUuid();
    PlaylistBuilder::enqueue(m_blockers.front(), afterwards, 11);

    // The held builds look at their flags only when woken, and they must not
    // be woken before cancelAll has taken the pending request away: a build
    // that gives up earlier restarts with it, as any build does. The timer
    // fires only inside cancelAll's wait, after the requests are gone.
    QTimer poker;
    // The timer runs on the test's own thread. It can fire only if cancelAll handles events while
    // it waits.
    poker.setInterval(20);
    QObject::connect(&poker, &QTimer::timeout, [this] { m_build.poke(); });
    poker.start();
    PlaylistBuilder::cancelAll();
    poker.stop();

    EXPECT_EQ(PlaylistBuilder::pendingTaskCount(), 0);
    // One build given up for each blocker and none built: the queued job never reached a worker.
    EXPECT_EQ(m_build.gaveUp().size(), blockers.size());
    EXPECT_TRUE(m_build.built().empty());
    for (const BuildRequest &request : m_build.started())
        EXPECT_NE(request.key, afterwards);

    // The cancelled job is idle and takes requests again.
    const QUuid again = QUuid::createUuid();
    PlaylistBuilder::enqueue(queued, again, 12);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(m_build.built(), (std::vector<BuildRequest>{{again, 12}}));
}

TEST_F(PlaylistBuilderTest, WaitReturnsOnceTheCancelFlagIsSetAndTheJobsGoOn)
{
    const QUuid key = QUuid::createUuid();
    m_build.hold(key);
    PlaylistBuilder::enqueue(makeJob(1), key, 1);
    bool cancelled = false;
    // The timer fires only if wait handles events; 50 ms later it sets the flag while the job is
    // still held.
    QTimer::singleShot(50, [&] { cancelled = true; });
    PlaylistBuilder::wait(&cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(PlaylistBuilder::pendingTaskCount(), 1);
    m_build.release(key);
    PlaylistBuilder::wait();
    EXPECT_EQ(PlaylistBuilder::pendingTaskCount(), 0);
}

// Makes an empty-looking tree real: missing parent folders are created first, since opening a file
// does not create them.
QString touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    return path;
}

TEST_F(PlaylistBuilderTest, RebuildAllKeepsControllerFoldersAndCurrentFrameArraysOnly)
{
    // Controllers 1 and 3 exist, so folders 7, 9, tmp and .7 belong to none. The table shows the
    // rule: a frame array stays if its name is the current key with exactly ".fa", at any depth
    // below a controller folder or directly in the project folder.
    BuildTest::BuildLocation location({1, 3});
    const QUuid current = QUuid::createUuid();
    const QUuid old = QUuid::createUuid();
    location.addResource(Kiv::MediaResourceKey(1, 2, 3), current, 5);

    OrvelloTest::TempDir outside;
    const QString outsideFile = touch(outside.filePath("keep/{x}.mov"));
    const QString project = location.projectFolder();
    const QString k = current.toString();
    const struct
    {
        QString path;
        bool kept;
    } cases[] = {
        {project + "/" + k + ".fa", true},
        {project + "/1/" + k + ".fa", true},
        {project + "/3/deeper/" + k + ".fa", true},
        {project + "/1/" + k + ".FA", false},
        {project + "/1/" + k + ".mov", false},
        {project + "/1/" + k + ".fa.part", false},
        {project + "/1/" + old.toString() + ".fa", false},
        {project + "/3/.hidden", false},
        {project + "/7/" + k + ".fa", false},
        {project + "/tmp/" + k + ".fa", false},
        {project + "/.7/x", false},
        {location.contentFolder() + "/common/data.vesk", true},
    };
    for (const auto &c : cases)
        touch(c.path);
    // Links inside the content folder go themselves; what they point to stays.
    ASSERT_TRUE(QFile::link(outside.filePath("keep"), project + "/9"));
    ASSERT_TRUE(QFile::link(outside.filePath("keep"), project + "/1/linked"));
    // The name alone would be kept; being a link is what makes it go.
    ASSERT_TRUE(QFile::link(outsideFile, project + "/3/" + k + ".fa"));

    PlaylistBuilder::rebuildAll();

    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(c.path), c.kept) << c.path.toStdString();
    EXPECT_TRUE(QFileInfo(project + "/1").isDir());
    EXPECT_TRUE(QFileInfo(project + "/3").isDir());
    EXPECT_FALSE(QFileInfo(project + "/7").exists());
    // isSymLink looks at the link itself. exists() follows it and would answer for the target.
    EXPECT_FALSE(QFileInfo(project + "/9").isSymLink());
    EXPECT_FALSE(QFileInfo(project + "/1/linked").isSymLink());
    EXPECT_FALSE(QFileInfo(project + "/3/" + k + ".fa").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outsideFile));

    // The one resource is queued again with its clip id 5, even though its frame array was kept.
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(m_build.built(), (std::vector<BuildRequest>{{current, 5}}));
    ASSERT_TRUE(PlaylistBuilder::findJob(Kiv::MediaResourceKey(1, 2, 3)));
}

TEST_F(PlaylistBuilderTest, ResourceChangesBuildRemoveOrRebuildTheirJobs)
{
    // A change is written as id, new record, old record. An empty old record means an insertion
    // and an empty new one a deletion.
    const auto resource = [](quint32 contentInstance, const QUuid &uuid, quint32 clip) {
        auto record = std::make_shared<Kiv::MediaResource>();
        record->setKey(Kiv::MediaResourceKey(1, 2, contentInstance));
        record->setUuid(uuid);
        record->setMediaClipId(clip);
        return Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(record));
    };
    const auto deliver = [](std::initializer_list<Archive::ArrayObjectChange> changes) {
        PlaylistBuilder::onMediaResourcesChanged(Archive::ArrayChangeSignal(
            1, Kiv::MediaResource::arrayId, std::make_shared<const Archive::ArrayChangeSet>(changes)));
    };
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();

    // The second change carries a record of another type and must be passed over without a build.
    deliver({{1, resource(7, a, 4), {}}, {2, Archive::ObjectPtr::make<Kiv::Project>(), {}}});
    ASSERT_TRUE(waitIdle());
    // A change of a resource whose owner has no job makes none.
    deliver({{3, resource(8, b, 4), resource(8, a, 4)}});
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(PlaylistBuilder::findJob(Kiv::MediaResourceKey(1, 2, 8)));

    deliver({{1, resource(7, b, 6), resource(7, a, 4)}});
    ASSERT_TRUE(waitIdle());
    deliver({{1, {}, resource(7, c, 6)}});
    ASSERT_TRUE(waitIdle());
    // A deletion also goes through the queue, as a request with the removed record's key and a
    // clip id of -1. Contents 8 adds nothing, as its change found no job.
    EXPECT_EQ(m_build.built(), (std::vector<BuildRequest>{{a, 4}, {b, 6}, {c, quint32(-1)}}));
}

} // namespace
