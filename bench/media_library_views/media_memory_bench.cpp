// The memory a 4K clip costs: previewed as the media library and the
// panorama preview it (the player decoding into the 320 x 240 box, the
// renderer's ring of three frames), and built into frame arrays by the
// content build, four side by side as its workers take the outputs of a
// playlist. Each step runs in a forked child, which reports the peak it
// added to the resident memory ("peak_mib") and what it still held once the
// step had ended and the memory was handed back ("kept_mib"); the time is
// the step's. The allocator is bounded as the application bounds it at
// start. The clip (2 s of 25 fps 3840 x 2160) is made when the benchmark
// starts.

#include "media_library_views/media_preview_renderer.h"
#include "media_sync/build/frame_array_build.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/media/media_player.h"
#include "media_sync/media/video_reader.h"
#include "os/heap_retention.h"

#include "peak_memory.h"
#include "bench_clip.h"
#include "frame_array_grid.h"
#include "peer_comparison.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int Seconds = 2;
constexpr int Rate = 25;
constexpr int Cells = 64;
constexpr int Builds = 4;
const QString Filter = QStringLiteral("crop=2880:2160:480:0,scale=64:64");

// As the application does first thing, before any thread starts.
const bool heapBounded = Os::boundHeapRetention();

const QString &clip()
{
    static QTemporaryDir dir;
    static const QString path = Bench::makeTestClip(dir, QSize(3840, 2160), Rate, Seconds);
    return path;
}

void report(benchmark::State &state, const OrvelloBench::StepMemory &memory)
{
    state.counters["peak_mib"] = memory.peakMiB;
    state.counters["kept_mib"] = memory.keptMiB;
}

void BM_PreviewOf4KClip(benchmark::State &state)
{
    if (clip().isEmpty()) {
        state.SkipWithError("ffmpeg cannot make the clip");
        return;
    }
    OrvelloBench::StepMemory memory;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        memory = OrvelloBench::measureStep([] {
            MediaWidgets::BasicPreviewRenderer renderer(3, nullptr);
            std::mutex mutex;
            std::condition_variable ended;
            bool atEnd = false;
            MediaPlayer player;
            player.setOutputSize(QSize(320, 240), true);
            const bool opened = player.open(clip(), [&](qint64 timeMs, const Image &image) {
                if (timeMs == MediaPlayer::endTimestamp) {
                    std::lock_guard lock(mutex);
                    atEnd = true;
                    ended.notify_all();
                    return;
                }
                renderer.renderFrame(timeMs, image, {});
                renderer.takeNewestSlot();
            });
            if (!opened)
                return;
            player.play();
            std::unique_lock lock(mutex);
            ended.wait(lock, [&] { return atEnd; });
            lock.unlock();
            player.close();
        });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    report(state, memory);
    VideoReader reader;
    reader.setPictureBudget(MediaPlayer::pictureBudget);
    state.counters["decoder_threads"] = reader.open(clip()) ? reader.decoderThreads() : 0;
}
BENCHMARK(BM_PreviewOf4KClip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BuildOf4KFrameArraysSideBySide(benchmark::State &state)
{
    if (clip().isEmpty()) {
        state.SkipWithError("ffmpeg cannot make the clip");
        return;
    }
    QTemporaryDir dir;
    OrvelloBench::StepMemory memory;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        memory = OrvelloBench::measureStep([&] {
            std::vector<std::thread> workers;
            for (int i = 0; i < Builds; ++i) {
                workers.emplace_back([&, i] {
                    const QString folder = dir.filePath(QStringLiteral("content%1/").arg(i));
                    QDir(folder).removeRecursively();
                    QDir().mkpath(folder);
                    VideoReader reader;
                    reader.setPictureBudget(PlaylistBuilder::decodePictureBudget);
                    if (!reader.open(clip()))
                        return;
                    writeFrameArrays(Bench::frameArrayGrid(folder, Cells, Seconds * Rate),
                                     [&](const std::function<void(const Image &)> &sink) {
                                         const DecodeCancelFlag never{0};
                                         return reader.decodeAll(
                                             Filter, [&](int64_t, const Image &image) { sink(image); }, never);
                                     });
                });
            }
            for (std::thread &worker : workers)
                worker.join();
            // As the build does when its queue is empty.
            Os::returnFreedHeap();
        });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    report(state, memory);
    state.counters["builds"] = Builds;
    state.counters["heap_bounded"] = heapBounded ? 1 : 0;
}
BENCHMARK(BM_BuildOf4KFrameArraysSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

ORVELLO_BENCHMARK_MAIN();
