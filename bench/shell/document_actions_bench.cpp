// New, Open, Save As and Close of a location of 200 playlists and 1,000
// scheduled events, through the application's own document actions (views,
// services and flushes included), each beside the bare file work it implies
// as the floor: the unpacked folder or the packed file copied with plain
// reads and writes and flushed (file by file, then the folders), or, for
// Close, a copy of the unpacked folder removed.
//
// BM_OpenGaps opens the same location, and once more with a 300 MB file in
// its folder, as a location that must be unpacked afresh, and as one whose
// folder holds work with that file that an ended instance left, which the
// open compares with the autosave's record: the longest time the GUI thread
// goes without a turn of its event loop during the Open (how long the
// window stands still), the most processor time it spent in one such gap,
// and the peak memory the Open adds (a fresh unpack's). BM_AutoSaveGaps measures the
// same for the first autosave after such an open, which has to read the
// large file for the save's manifest. BM_AutoSaveGapsBesideAWriter measures
// the autosaves that follow, on a quiet disk and on one that a writer beside
// them keeps busy, beside the previous way of the save's half on the
// window's thread (each file flushed as it was written there). Each run's
// gaps go to standard error, and runsOver100Ms counts the runs past a
// frame's budget of 100 ms. BM_SwitchLocationGapsBesideAWriter measures the
// same for another location opened in the place of the open one, its close
// and the open of the first again, on a quiet disk and beside a writer,
// beside the previous way of those opens' and closes' waits for the disk
// on the window's thread.
//
// The application runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, without the controller network's discovery, with settings and
// working folders of its own in a temporary folder.

#include "busy_disk.h"
#include "gap_meter.h"
#include "peak_memory.h"
#include "peer_comparison.h"

#include "application_framework/gui/style/look_resources.h"
#include "talvik_widgets/kit_resources.h"

#include "kiv/media_metadata_source.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/recurrence_rule.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/application_events.h"
#include "shell/kiv_preferences.h"
#include "shell/orvello_app.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/database_disk.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/core/prompt.h"
#include "talvik_core/core/run_beside.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QTime>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPlaylists = 200;
constexpr int kEvents = 1000;

// Stands in for the user: save choices come from a queue, questions take
// their default, messages go to standard error so that a failed action is
// seen.
class BenchPrompter : public Talvik::Prompter
{
public:
    void message(const Talvik::PromptMessage &message) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(message.title), qUtf8Printable(message.text));
    }
    Talvik::PromptButton question(const Talvik::PromptMessage &message, Talvik::PromptButtons,
                                  Talvik::PromptButton defaultButton) override
    {
        std::fprintf(stderr, "Question %s: %s\n", qUtf8Printable(message.title), qUtf8Printable(message.text));
        return defaultButton;
    }
    QStringList chooseFiles(const Talvik::FileChoice &) override { return {}; }
    QString chooseSaveFile(const Talvik::SaveFileChoice &) override
    {
        if (m_saveAnswers.empty())
            return {};
        QString path = m_saveAnswers.front();
        m_saveAnswers.pop_front();
        return path;
    }
    void answerSaveFile(const QString &path) { m_saveAnswers.push_back(path); }

private:
    std::deque<QString> m_saveAnswers;
};

class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

QTemporaryDir *g_root = nullptr;
BenchPrompter *g_prompter = nullptr;
QString g_location;
QString g_locationFolder;
QString g_newLocationFolder;
// The same location with a large file beside its database.
QString g_largeContentLocation;
constexpr qint64 kLargeContentBytes = qint64(300) * 1000 * 1000;

OrvelloApp &app()
{
    return *OrvelloApp::instance();
}

// What the actions leave to the event loop (deferred deletes, queued
// updates) runs between iterations, outside the timing.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void fail(const char *what)
{
    std::fprintf(stderr, "document_actions_bench: %s\n", what);
    std::exit(1);
}

void closeLocation()
{
    if (!app().hasOpenProject())
        return;
    app().setProjectModified(false);
    if (!app().closeProject())
        fail("the location did not close");
    QCoreApplication::removePostedEvents(&app(), ShowLaunchDialogEvent::type());
    settle();
}

void openLocation()
{
    if (!app().openProjectFile(g_location))
        fail("the location did not open");
    settle();
}

// The playlists and events go in through the same operations the editors
// use, in one edit of the open location.
void fillLocation()
{
    NoMetaData metaData;
    Archive::EditTransaction transaction;
    std::vector<qint32> playlists;
    for (int i = 0; i < kPlaylists; ++i)
        playlists.push_back(KivOperations::createPlaylist(metaData, KivOperations::withMediaActionFlag).playlistId);
    for (int i = 0; i < kEvents; ++i) {
        auto event = std::make_shared<Scheduling::Event>();
        Scheduling::Extent extent;
        extent.setStartDate(QDate(2026, 1, 1).addDays(i % 365));
        extent.setStartTime(QTime(6 + i % 16, (i * 7) % 60));
        extent.setDuration(1800 + 60 * (i % 90));
        event->setExtent(extent);
        event->setRecurrenceRule(Scheduling::RecurrenceRule::makeWeekly(1 << (i % 7)));
        const qint32 playlist = playlists[std::size_t(i) % playlists.size()];
        event->setDataObjectId(playlist);
        quint32 eventId = Archive::noObjectId;
        Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr(event));
        Kiv::UsageTracker::setPlaylistEventUsage(quint32(playlist), eventId, true);
    }
    transaction.commit();
}

QString workingFolder()
{
    return app().getWorkingFolderPath();
}

// The bare copies: plain reads and writes, each file flushed, then each
// folder made.
bool copyFile(const QString &from, const QString &to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t count = ::read(in, buffer, sizeof buffer);
        if (count <= 0) {
            ok = count == 0;
            break;
        }
        if (::write(out, buffer, std::size_t(count)) != count) {
            ok = false;
            break;
        }
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    ::close(out);
    return ok;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QStringList folders{to};
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(info.filePath());
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
            folders.append(target);
        } else if (!copyFile(info.filePath(), target)) {
            return false;
        }
    }
    for (const QString &folder : folders)
        syncFolder(folder);
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

QString scratch(const char *name)
{
    static int counter = 0;
    return g_root->filePath(QStringLiteral("scratch/%1-%2").arg(QLatin1String(name)).arg(++counter));
}

void BM_Open(benchmark::State &state)
{
    closeLocation();
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        const QString copy = scratch("open");
        comparison.run([] { openLocation(); }, [&] { copyTree(g_locationFolder, copy); });
        closeLocation();
        QDir(copy).removeRecursively();
    }
    comparison.report();
}

void BM_Close(benchmark::State &state)
{
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        openLocation();
        const QString copy = scratch("close");
        copyTree(g_locationFolder, copy);
        comparison.run([] { closeLocation(); }, [&] { QDir(copy).removeRecursively(); });
    }
    comparison.report();
}

// New over the open location, as a user meets it.
void BM_New(benchmark::State &state)
{
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        openLocation();
        const QString copy = scratch("new");
        comparison.run(
            [] {
                if (!app().newProject())
                    fail("New failed");
                settle();
            },
            [&] { copyTree(g_newLocationFolder, copy); });
        closeLocation();
        QDir(copy).removeRecursively();
    }
    comparison.report();
}

void BM_SaveAs(benchmark::State &state)
{
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        openLocation();
        const QString target = scratch("saved-as") + QStringLiteral(".ovl");
        const QString copy = scratch("save-as-copy");
        QDir().mkpath(QFileInfo(target).absolutePath());
        g_prompter->answerSaveFile(target);
        comparison.run(
            [] {
                if (!app().saveProjectAs())
                    fail("Save As failed");
                settle();
            },
            [&] {
                copyTree(g_locationFolder, copy);
                copyFile(g_location, copy + QStringLiteral(".ovl"));
                syncFolder(QFileInfo(copy).absolutePath());
            });
        closeLocation();
        QFile::remove(target);
        QDir(copy).removeRecursively();
        QFile::remove(copy + QStringLiteral(".ovl"));
    }
    comparison.report();
}

// The gaps of one run, for the count of runs past a frame's budget.
void noteRun(const char *what, int run, const OrvelloBench::Gaps &gaps)
{
    std::fprintf(stderr, "%s run %d: longest gap %.1f ms, busiest %.1f ms\n", what, run, gaps.longestMs,
                 gaps.busiestMs);
}

// One change to the open location, as an edit makes it.
void changeOnePlaylist(int round)
{
    for (quint32 id = 0; id < 1000; ++id) {
        if (!Archive::getObject(Kiv::Playlist::arrayId, id).as<Kiv::Playlist>())
            continue;
        Archive::EditTransaction transaction;
        if (auto *playlist = Archive::editObject(Kiv::Playlist::arrayId, id).as<Kiv::Playlist>())
            playlist->setUserName(QStringLiteral("Changed %1").arg(round));
        transaction.commit();
        return;
    }
    fail("the location has no playlist to change");
}

// Opens the file, changes it and lets the autosave write the change into
// its folder (with the digest of the large file), then ends as a killed
// instance would: the working folder holds the work, as the close found it
// before tidying it. The large file stays where it is, moved aside and back.
void leaveWork(const QString &location, int round)
{
    if (!app().openProjectFile(location))
        fail("the location did not open");
    settle();
    const uint32_t id = uint32_t(app().project()->getDatabaseId());
    changeOnePlaylist(round);
    while (Archive::isDatabaseModified(id))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    settle();
    const QString folder = workingFolder();
    const QString large = folder + QStringLiteral("/archive.dreb/content.bin");
    const QString aside = QFileInfo(folder).absolutePath() + QStringLiteral("/content-aside.bin");
    const QString copy = scratch("left-work");
    if (!QFile::rename(large, aside) || !copyTree(folder, copy))
        fail("the left work could not be kept");
    closeLocation();
    if (!QDir(folder).removeRecursively() || !copyTree(copy, folder) || !QFile::rename(aside, large))
        fail("the left work could not be put back");
    QDir(copy).removeRecursively();
    QFile::remove(folder + QStringLiteral("/.lock"));
}

void BM_OpenGaps(benchmark::State &state)
{
    closeLocation();
    // 0: the location, 1: the one with the large file, 2: the reopen of the
    // latter's folder holding left work, which the open checks file by file.
    const QString location = state.range(0) == 0 ? g_location : g_largeContentLocation;
    const char *what = state.range(0) == 0   ? "open"
                       : state.range(0) == 1 ? "open of the large content"
                                             : "reopen of left work with the large content";
    OrvelloBench::GapMeter meter;
    OrvelloBench::Gaps worst;
    int run = 0;
    int over = 0;
    for (auto _ : state) {
        // Each open is of a file whose working folder does not exist yet, or
        // holds the work an ended instance left.
        const QString copy = scratch("fresh") + QStringLiteral(".ovl");
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(location, copy))
            fail("the location could not be copied");
        if (state.range(0) == 2)
            leaveWork(copy, run);
        meter.start();
        const auto start = std::chrono::steady_clock::now();
        if (!app().openProjectFile(copy))
            fail("the location did not open");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const OrvelloBench::Gaps gaps = meter.stop();
        noteRun(what, ++run, gaps);
        over += gaps.longestMs > 100 ? 1 : 0;
        worst.widen(gaps);
        state.SetIterationTime(took.count());
        settle();
        closeLocation();
        QFile::remove(copy);
    }
    state.counters["longestGapMs"] = worst.longestMs;
    state.counters["busiestGapMs"] = worst.busiestMs;
    state.counters["runsOver100Ms"] = over;
    const QString copy = scratch("fresh-memory") + QStringLiteral(".ovl");
    QFile::copy(location, copy);
    const OrvelloBench::StepMemory memory = OrvelloBench::measureStep([&] {
        if (!app().openProjectFile(copy))
            std::_Exit(1);
    });
    state.counters["peakMiB"] = memory.peakMiB;
    QFile::remove(copy);
}

// Runs ours and peer side by side in each iteration, then between (when
// given); prints each run's gaps under what, and, once the runs are over
// and done has run, reports for both ways the longest gap and the
// processor time in it, the busiest gap's processor time and the runs with
// a gap past 100 ms.
void compareGaps(benchmark::State &state, const char *what, bool busy, const std::function<OrvelloBench::Gaps()> &ours,
                 const std::function<OrvelloBench::Gaps()> &peer, const std::function<void()> &between,
                 const std::function<void()> &done)
{
    OrvelloBench::PeerComparison comparison(state);
    OrvelloBench::Gaps oursWidest;
    OrvelloBench::Gaps peerWidest;
    int oursOver = 0;
    int peerOver = 0;
    int run = 0;
    for (auto _ : state) {
        OrvelloBench::Gaps oursGaps;
        OrvelloBench::Gaps peerGaps;
        comparison.run([&] { oursGaps = ours(); }, [&] { peerGaps = peer(); });
        if (between)
            between();
        ++run;
        std::fprintf(stderr,
                     "%s beside %s run %d: longest gap %.1f ms (%.1f ms of it processor time), busiest %.1f "
                     "ms; as before: %.1f ms (%.1f ms), busiest %.1f ms\n",
                     what, busy ? "a writer" : "a quiet disk", run, oursGaps.longestMs, oursGaps.longestCpuMs,
                     oursGaps.busiestMs, peerGaps.longestMs, peerGaps.longestCpuMs, peerGaps.busiestMs);
        oursOver += oursGaps.longestMs > 100 ? 1 : 0;
        peerOver += peerGaps.longestMs > 100 ? 1 : 0;
        oursWidest.widen(oursGaps);
        peerWidest.widen(peerGaps);
    }
    done();
    comparison.report();
    state.counters["longestGapMs"] = oursWidest.longestMs;
    state.counters["longestGapCpuMs"] = oursWidest.longestCpuMs;
    state.counters["busiestGapMs"] = oursWidest.busiestMs;
    state.counters["runsOver100Ms"] = oursOver;
    state.counters["peer_longestGapMs"] = peerWidest.longestMs;
    state.counters["peer_longestGapCpuMs"] = peerWidest.longestCpuMs;
    state.counters["peer_busiestGapMs"] = peerWidest.busiestMs;
    state.counters["peer_runsOver100Ms"] = peerOver;
}

// The first autosave of a location just opened, whose folder holds the
// large file: the save that has no digest of it yet. Timed from the change
// to the save's end, the quiet time included.
void BM_AutoSaveGaps(benchmark::State &state)
{
    closeLocation();
    OrvelloBench::GapMeter meter;
    OrvelloBench::Gaps worst;
    int run = 0;
    int over = 0;
    for (auto _ : state) {
        const QString copy = scratch("autosaved") + QStringLiteral(".ovl");
        QDir().mkpath(QFileInfo(copy).absolutePath());
        if (!QFile::copy(g_largeContentLocation, copy) || !app().openProjectFile(copy))
            fail("the location did not open");
        settle();
        const uint32_t id = uint32_t(app().project()->getDatabaseId());
        changeOnePlaylist(run);
        meter.start();
        const auto start = std::chrono::steady_clock::now();
        while (Archive::isDatabaseModified(id))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const OrvelloBench::Gaps gaps = meter.stop();
        noteRun("autosave", ++run, gaps);
        over += gaps.longestMs > 100 ? 1 : 0;
        worst.widen(gaps);
        state.SetIterationTime(took.count());
        closeLocation();
        QFile::remove(copy);
    }
    state.counters["longestGapMs"] = worst.longestMs;
    state.counters["busiestGapMs"] = worst.busiestMs;
    state.counters["runsOver100Ms"] = over;
}

// The autosaves that follow, of the same open location with the large file,
// while the disk is quiet (arg 0) or kept busy by a writer beside them on
// the same file system (arg 1), beside the way saves went before: the half
// on the window's thread flushed each file it wrote there. Each iteration
// runs one autosave each way, in random order. For both: the longest gap
// and the processor time in it (the rest is waiting), the busiest gap's
// processor time, and the runs with a gap past 100 ms.
void BM_AutoSaveGapsBesideAWriter(benchmark::State &state)
{
    closeLocation();
    const QString copy = scratch("autosaved-busy") + QStringLiteral(".ovl");
    QDir().mkpath(QFileInfo(copy).absolutePath());
    if (!QFile::copy(g_largeContentLocation, copy) || !app().openProjectFile(copy))
        fail("the location did not open");
    settle();
    const uint32_t id = uint32_t(app().project()->getDatabaseId());
    int round = 0;
    const auto autosave = [&](Archive::DatabaseDisk::RecordFileFlush flush) {
        Archive::DatabaseDisk::setRecordFileFlush(flush);
        changeOnePlaylist(++round);
        OrvelloBench::GapMeter meter;
        meter.start();
        while (Archive::isDatabaseModified(id))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return meter.stop();
    };
    // The first one reads the large file for its digest.
    autosave(Archive::DatabaseDisk::RecordFileFlush::AtSwitch);
    std::unique_ptr<OrvelloBench::BusyDisk> busy;
    if (state.range(0) != 0)
        busy = std::make_unique<OrvelloBench::BusyDisk>(g_root->filePath(QStringLiteral("busy.bin")));

    compareGaps(
        state, "autosave", busy != nullptr, [&] { return autosave(Archive::DatabaseDisk::RecordFileFlush::AtSwitch); },
        [&] { return autosave(Archive::DatabaseDisk::RecordFileFlush::AsWritten); }, {},
        [&] {
            Archive::DatabaseDisk::setRecordFileFlush(Archive::DatabaseDisk::RecordFileFlush::AtSwitch);
            busy.reset();
        });
    closeLocation();
    QFile::remove(copy);
}

// A location opened in the place of the open one (which closes it), closed
// (Ctrl+W), and the first opened again, while the disk is quiet (arg 0) or
// kept busy by a writer beside them (arg 1), beside the previous way: the
// waits of the opens and closes for the disk (the working folders' locks,
// records and names, their clean-up, the removals of trees) on the
// window's thread. Each iteration runs the three steps once each way, in
// random order; both reuse working folders that earlier rounds left, as
// locations opened again do. For both: the longest gap and the processor
// time in it (the rest is waiting), the busiest gap's processor time, and
// the runs with a gap past 100 ms.
void BM_SwitchLocationGapsBesideAWriter(benchmark::State &state)
{
    closeLocation();
    const QString other = scratch("other") + QStringLiteral(".ovl");
    QDir().mkpath(QFileInfo(other).absolutePath());
    if (!QFile::copy(g_location, other))
        fail("the other location could not be copied");
    const auto open = [](const QString &path) {
        if (!app().openProjectFile(path))
            fail("a location did not open");
    };
    const auto switchAndBack = [&](DiskWaits where) {
        setDiskWaits(where);
        OrvelloBench::GapMeter meter;
        meter.start();
        open(other);
        if (!app().closeProject())
            fail("the other location did not close");
        open(g_location);
        const OrvelloBench::Gaps gaps = meter.stop();
        setDiskWaits(DiskWaits::Beside);
        return gaps;
    };
    // Both locations' working folders exist from here on.
    open(g_location);
    switchAndBack(DiskWaits::Beside);
    settle();
    std::unique_ptr<OrvelloBench::BusyDisk> busy;
    if (state.range(0) != 0)
        busy = std::make_unique<OrvelloBench::BusyDisk>(g_root->filePath(QStringLiteral("busy.bin")));

    compareGaps(
        state, "switch of locations", busy != nullptr, [&] { return switchAndBack(DiskWaits::Beside); },
        [&] { return switchAndBack(DiskWaits::Here); }, [] { settle(); }, [&] { busy.reset(); });
    closeLocation();
    QFile::remove(other);
}

BENCHMARK(BM_New)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Close)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGaps)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutoSaveGaps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AutoSaveGapsBesideAWriter)
    ->ArgName("busyDisk")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(25);
BENCHMARK(BM_SwitchLocationGapsBesideAWriter)
    ->ArgName("busyDisk")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Settings, runtime and data folders of its own, as the shell's tests do.
void useOwnFolders(QTemporaryDir &root)
{
    for (const char *variable : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = root.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, folder.toLocal8Bit());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Tamsel::initialiseLookResources();
    Talvik::initialiseKitResources();
    QTemporaryDir root;
    g_root = &root;
    useOwnFolders(root);
    OrvelloApp::options().startControllerNetwork = false;
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    if (!OrvelloApp::create(appArgc, appArgv))
        fail("the application did not start");
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    BenchPrompter prompter;
    g_prompter = &prompter;
    const Talvik::ScopedPrompter scoped(&prompter);
    {
        ApplicationLaunchedEvent launched(false);
        QCoreApplication::sendEvent(&app(), &launched);
        QCoreApplication::removePostedEvents(&app(), ApplicationLaunchedEvent::type());
    }

    // A new location's working folder, then the large one saved through Save.
    if (!app().newProject())
        fail("New failed");
    g_newLocationFolder = root.filePath(QStringLiteral("new-location"));
    copyTree(workingFolder(), g_newLocationFolder);
    fillLocation();
    g_location = root.filePath(QStringLiteral("large.ovl"));
    prompter.answerSaveFile(g_location);
    if (!app().saveProject())
        fail("Save failed");
    closeLocation();
    openLocation();
    if (Archive::getArrayObjectCount(Kiv::Playlist::arrayId) != kPlaylists ||
        Archive::getArrayObjectCount(Scheduling::Event::arrayId) != kEvents)
        fail("the saved location lacks playlists or events");
    g_locationFolder = root.filePath(QStringLiteral("large-location"));
    copyTree(workingFolder(), g_locationFolder);
    closeLocation();
    // The same location with the large file beside its database, saved into
    // its own file.
    g_largeContentLocation = root.filePath(QStringLiteral("large-content.ovl"));
    if (!QFile::copy(g_location, g_largeContentLocation) || !app().openProjectFile(g_largeContentLocation))
        fail("the copy for the large content did not open");
    {
        // Noise in every 64 KiB keeps the file below the unpack's ratio
        // ceiling; the rest is a hole.
        QFile content(workingFolder() + QStringLiteral("/archive.dreb/content.bin"));
        if (!content.open(QIODevice::WriteOnly) || !content.resize(kLargeContentBytes))
            fail("the large file could not be made");
        QRandomGenerator noise(7);
        QByteArray bytes(640, Qt::Uninitialized);
        for (qint64 at = 0; at < kLargeContentBytes; at += 64 * 1024) {
            noise.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            if (!content.seek(at) || content.write(bytes) != bytes.size())
                fail("the large file could not be written");
        }
    }
    OrvelloApp::markLocationModified();
    if (!app().saveProject())
        fail("Save of the large content failed");
    closeLocation();
    std::fprintf(stderr, "Location: %lld bytes packed, with the large file %lld\n",
                 qint64(QFileInfo(g_location).size()), qint64(QFileInfo(g_largeContentLocation).size()));
    // A copy for timing the program itself, started on it.
    if (const QString keep = qEnvironmentVariable("ORVELLO_BENCH_KEEP_LOCATION"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(g_location, keep);
    }

    const int result = OrvelloBench::runWithDefaults(argc, argv);
    closeLocation();
    OrvelloApp::destroyInstance();
    return result;
}
