// What the running application keeps of a session's memory: each round opens
// a new location, decodes frames of a 1920 × 1080 clip on three threads at
// once as previews and thumbnails do (each decoder with a thread per core),
// shows every view in the window and closes the location. Reported after the
// rounds, in MB: the resident size, what the allocator holds from the system
// and what of it is in use, the allocator's arenas, and how much the resident
// size grew per round after the first (the first round loads libraries and
// fills caches). The time of a round is beside the point.
//
// The application runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise, without the controller network's discovery, with settings and
// working folders of its own in a temporary folder.

#include "application_framework/gui/style/look_resources.h"
#include "talvik_widgets/kit_resources.h"

#include "media_sync/media/video_reader.h"
#include "shell/application_events.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "shell/orvello_app.h"
#include "talvik_core/core/image.h"

#include "orvello_test/media_clips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QString g_clip;

OrvelloApp &app()
{
    return *OrvelloApp::instance();
}

void fail(const char *what)
{
    std::fprintf(stderr, "session_memory_bench: %s\n", what);
    std::exit(1);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

struct AllocatorState
{
    double heldMb = 0;
    double inUseMb = 0;
    int arenas = 0;
};

AllocatorState allocatorState()
{
    AllocatorState state;
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    state.heldMb = double(info.arena + info.hblkhd) / (1024 * 1024);
    state.inUseMb = double(info.uordblks + info.hblkhd) / (1024 * 1024);
    char *text = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string report(text, size);
    std::free(text);
    for (size_t at = report.find("<heap nr="); at != std::string::npos; at = report.find("<heap nr=", at + 1))
        ++state.arenas;
#endif
    return state;
}

void decodeAsPreviewsDo()
{
    std::vector<std::thread> decoders;
    for (int d = 0; d < 3; ++d) {
        decoders.emplace_back([d] {
            VideoReader reader;
            if (!reader.open(g_clip))
                return;
            for (int at = 0; at < 10; ++at) {
                Image frame;
                reader.decodeAt((d * 300 + at * 170) % 1900, QSize(960, 540), frame);
                benchmark::DoNotOptimize(frame);
            }
        });
    }
    for (std::thread &decoder : decoders)
        decoder.join();
}

void BM_SessionRound(benchmark::State &state)
{
    double afterFirst = 0;
    int round = 0;
    for (auto _ : state) {
        if (!app().newProject())
            fail("New failed");
        settle();
        decodeAsPreviewsDo();
        OrvelloGui *gui = OrvelloGui::instance();
        if (!gui || !gui->primaryWindow())
            fail("no window shows the location");
        for (int kind : {1, 2, 3, 0})
            gui->selectView(kind, gui->primaryWindow());
        settle();
        app().setProjectModified(false);
        if (!app().closeProject())
            fail("the location did not close");
        QCoreApplication::removePostedEvents(&app(), ShowLaunchDialogEvent::type());
        settle();
        if (++round == 1)
            afterFirst = residentMb();
    }
    const double resident = residentMb();
    const AllocatorState allocator = allocatorState();
    state.counters["rss_mb"] = resident;
    state.counters["held_mb"] = allocator.heldMb;
    state.counters["in_use_mb"] = allocator.inUseMb;
    state.counters["arenas"] = allocator.arenas;
    state.counters["growth_mb_per_round"] = round > 1 ? (resident - afterFirst) / (round - 1) : 0;
}
BENCHMARK(BM_SessionRound)->Iterations(12)->Unit(benchmark::kMillisecond);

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
    useOwnFolders(root);
    OrvelloApp::options().startControllerNetwork = false;
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    if (!OrvelloApp::create(appArgc, appArgv))
        fail("the application did not start");
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    {
        ApplicationLaunchedEvent launched(false);
        QCoreApplication::sendEvent(&app(), &launched);
        QCoreApplication::removePostedEvents(&app(), ApplicationLaunchedEvent::type());
    }
    OrvelloTest::VideoClipOptions options;
    options.width = 1920;
    options.height = 1080;
    options.seconds = 2;
    g_clip = OrvelloTest::makeVideoClip(root.path(), QStringLiteral("wide.mp4"), options);
    if (g_clip.isEmpty())
        fail("ffmpeg made no clip");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    OrvelloApp::destroyInstance();
    return 0;
}
