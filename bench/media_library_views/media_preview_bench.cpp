// Playing a 10 s, 25 fps 1080p clip as a media preview does, on one core:
// the player's thread decodes and scales each frame into the 320 x 240 box
// and the renderer copies it into its ring. The player paces itself to the
// clip's rate and skips ahead when a frame takes longer than its interval,
// so real time holds when every frame of the clip is delivered; the share
// delivered is reported beside the time. The clip is made when the
// benchmark starts.

#include "media_library_views/media_preview_renderer.h"
#include "media_sync/media/media_player.h"

#include "bench_clip.h"
#include "peer_comparison.h"

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sched.h>

namespace {

constexpr int Seconds = 10;
constexpr int Rate = 25;

// The whole process on the first processor it may use, the player's thread
// included, as a machine with one free core would run it.
bool pinToOneCore()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        return sched_setaffinity(0, sizeof one, &one) == 0;
    }
    return false;
}

void BM_PreviewOf1080pOnOneCore(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString clip = Bench::makeTestClip(dir, QSize(1920, 1080), Rate, Seconds);
    if (clip.isEmpty()) {
        state.SkipWithError("ffmpeg cannot make the clip");
        return;
    }
    if (!pinToOneCore()) {
        state.SkipWithError("cannot keep the process on one core");
        return;
    }
    MediaWidgets::BasicPreviewRenderer renderer(3, nullptr);
    double delivered = 0;
    for (auto _ : state) {
        std::mutex mutex;
        std::condition_variable ended;
        bool atEnd = false;
        std::atomic<int> frames{0};
        MediaPlayer player;
        player.setOutputSize(QSize(320, 240), true);
        const auto start = std::chrono::steady_clock::now();
        const bool opened = player.open(clip, [&](qint64 timeMs, const Image &image) {
            if (timeMs == MediaPlayer::endTimestamp) {
                std::lock_guard lock(mutex);
                atEnd = true;
                ended.notify_all();
                return;
            }
            ++frames;
            renderer.renderFrame(timeMs, image, {});
            // Nobody paints here: the frame counts as shown at once, which
            // frees its slot as a painter keeping up would.
            renderer.takeNewestSlot();
        });
        if (!opened) {
            state.SkipWithError("the player cannot open the clip");
            return;
        }
        player.play();
        std::unique_lock lock(mutex);
        ended.wait(lock, [&] { return atEnd; });
        lock.unlock();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        player.close();
        state.SetIterationTime(elapsed.count());
        delivered = double(frames.load()) / double(Seconds * Rate);
    }
    state.counters["delivered_share"] = delivered;
    state.counters["clip_s"] = Seconds;
}
BENCHMARK(BM_PreviewOf1080pOnOneCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

ORVELLO_BENCHMARK_MAIN();
