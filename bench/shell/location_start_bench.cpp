// The program started on a location of 256 MiB ("orvello large.ovl"), from
// the start of the process to the first paint of its window (which shows
// the open's progress and Cancel until the location fills it; target: 300
// ms at most), beside a bare Qt Widgets window started the same way
// (bare_window_startup), the floor any Qt program stands on. Each start runs
// as scripts/startup-time starts it: in a network namespace of its own
// (unshare -rn) with fresh settings, working and runtime folders, on the
// xcb platform; both programs write one "startup:" line to standard error
// once drawn (ORVELLO_STARTUP_TIMING), and the time is taken from outside.
// Needs a display: run it under xvfb-run.
//
// The location is made first by the application itself, in this process on
// the offscreen platform: a new location with a 256 MiB file beside its
// database, saved.

#include "peer_comparison.h"

#include "application_framework/gui/style/look_resources.h"
#include "shell/application_events.h"
#include "shell/orvello_app.h"
#include "talvik_core/core/prompt.h"
#include "talvik_widgets/kit_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <utility>

namespace {

constexpr qint64 kLargeContentBytes = qint64(256) * 1024 * 1024;

OrvelloApp &app()
{
    return *OrvelloApp::instance();
}

[[noreturn]] void fail(const char *why)
{
    std::fprintf(stderr, "location_start_bench: %s\n", why);
    std::exit(1);
}

// Stands in for the user while the location is made: Save is answered with
// the path, messages go to standard error.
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
    QString chooseSaveFile(const Talvik::SaveFileChoice &) override { return std::exchange(m_saveAnswer, {}); }
    void answerSaveFile(const QString &path) { m_saveAnswer = path; }

private:
    QString m_saveAnswer;
};

// Settings, runtime and data folders of their own under root.
QProcessEnvironment ownFolders(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(variable).toLower();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(variable), folder);
    }
    return environment;
}

// The location, made and saved by the application itself.
QString makeLocation(const QString &folder)
{
    QTemporaryDir root;
    const QProcessEnvironment own = ownFolders(root.path());
    for (const QString &name : own.keys())
        if (name.startsWith(QLatin1String("XDG_")))
            qputenv(name.toLocal8Bit(), own.value(name).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Tamsel::initialiseLookResources();
    Talvik::initialiseKitResources();
    OrvelloApp::options().startControllerNetwork = false;
    static int appArgc = 1;
    static char name[] = "location_start_bench";
    static char *appArgv[] = {name, nullptr};
    if (!OrvelloApp::create(appArgc, appArgv))
        fail("the application did not start");
    BenchPrompter prompter;
    const Talvik::ScopedPrompter scoped(&prompter);
    {
        ApplicationLaunchedEvent launched(false);
        QCoreApplication::sendEvent(&app(), &launched);
        QCoreApplication::removePostedEvents(&app(), ApplicationLaunchedEvent::type());
    }
    const QString path = folder + QStringLiteral("/large.ovl");
    if (!app().newProject())
        fail("New failed");
    // Saved once, so that its folder holds the saved database.
    prompter.answerSaveFile(path);
    if (!app().saveProject())
        fail("Save failed");
    {
        // Noise in every 64 KiB keeps the file below the unpack's ratio
        // ceiling; the rest is a hole.
        QFile content(app().getWorkingFolderPath() + QStringLiteral("/archive.dreb/content.bin"));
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
        fail("Save failed");
    app().setProjectModified(false);
    if (!app().closeProject())
        fail("Close failed");
    OrvelloApp::destroyInstance();
    std::fprintf(stderr, "Location: %lld bytes packed, %lld unpacked\n", qint64(QFileInfo(path).size()),
                 kLargeContentBytes);
    // A copy to start the program on by hand.
    if (const QString keep = qEnvironmentVariable("ORVELLO_BENCH_KEEP_LOCATION"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
    return path;
}

QString g_location;

// One start, as scripts/startup-time makes it: the milliseconds from the
// start of the process to its "startup:" line, and that line's own figure
// of the first paint after main(); nothing when it drew no window.
struct Start
{
    double totalMs = 0;
    double afterMainMs = 0;
};

std::optional<Start> startOnce(const QString &program, const QStringList &arguments)
{
    QTemporaryDir root;
    QProcessEnvironment environment = ownFolders(root.path());
    environment.insert(QStringLiteral("ORVELLO_STARTUP_TIMING"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("unshare"), QStringList{QStringLiteral("-rn"), program} + arguments);
    std::optional<Start> start;
    QByteArray pending;
    while (!start && process.waitForReadyRead(30000)) {
        pending += process.readAllStandardError();
        const qsizetype at = pending.indexOf("startup:");
        if (at < 0 || pending.indexOf('\n', at) < 0)
            continue;
        start = Start{double(clock.nsecsElapsed()) / 1e6, 0};
        const QList<QByteArray> words = pending.mid(at).left(pending.indexOf('\n', at) - at).split(' ');
        for (qsizetype i = 1; i + 1 < words.size(); ++i)
            if (words[i] == "first-paint")
                start->afterMainMs = words[i + 1].toDouble();
    }
    process.kill();
    process.waitForFinished(10000);
    if (!start)
        std::fprintf(stderr, "%s drew no window; it wrote:\n%s\n", qUtf8Printable(program), pending.constData());
    return start;
}

void BM_StartOnALargeLocationToTheFirstPaint(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const QString orvello = QStringLiteral(ORVELLO_PROGRAM);
    const QString bare = QStringLiteral(BARE_WINDOW_PROGRAM);
    // Warms the page cache for both programs and the file.
    if (!startOnce(orvello, {g_location}) || !startOnce(bare, {})) {
        state.SkipWithError("a program drew no window");
        return;
    }
    // Each iteration starts both, in an order drawn at random, so that the
    // machine's load falls on both alike; the benchmark's time is ours.
    std::mt19937 random(20261225);
    std::bernoulli_distribution coin(0.5);
    double ours = 0;
    double peer = 0;
    double afterMain = 0;
    bool drawn = true;
    for (auto _ : state) {
        std::optional<Start> location;
        std::optional<Start> window;
        if (coin(random)) {
            location = startOnce(orvello, {g_location});
            window = startOnce(bare, {});
        } else {
            window = startOnce(bare, {});
            location = startOnce(orvello, {g_location});
        }
        if (!location || !window) {
            drawn = false;
            break;
        }
        ours += location->totalMs;
        peer += window->totalMs;
        afterMain += location->afterMainMs;
        state.SetIterationTime(location->totalMs / 1e3);
    }
    if (!drawn) {
        state.SkipWithError("a program drew no window");
        return;
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = ours / iterations;
    state.counters["bare_window_ms"] = peer / iterations;
    state.counters["ratio"] = ours / peer;
    state.counters["ours_after_main_ms"] = afterMain / iterations;
}
BENCHMARK(BM_StartOnALargeLocationToTheFirstPaint)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    g_location = makeLocation(folder.path());
    // The starts are watched through QProcess, which wants an application
    // object; the one that made the location is gone.
    QCoreApplication application(argc, argv);
    return OrvelloBench::runWithDefaults(argc, argv);
}
