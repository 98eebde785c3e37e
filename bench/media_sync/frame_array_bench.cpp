// Building the frame array of 60 s of 25 fps 1080p video for a pixel matrix
// of 64 x 64 cells, with the copies of 8 controllers, beside ffmpeg cutting
// and scaling the same clip to raw 64 x 64 BGRA frames (what a user would run
// to get the cell colours by hand). ffmpeg runs as a child process and its
// wall time is counted; ours runs in process, decode included. The clip is
// made when the benchmark starts.

#include "media_sync/build/frame_array_build.h"
#include "media_sync/media/video_reader.h"

#include "bench_clip.h"
#include "frame_array_grid.h"
#include "peer_comparison.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int Cells = 64;
constexpr int Controllers = 8;
constexpr int Seconds = 60;
constexpr int Rate = 25;
const QString Filter = QStringLiteral("crop=1440:1080:240:0,scale=64:64");

// One element per cell, all of one RGB model; controller c outputs the rows
// c * 8 to c * 8 + 7.
FrameArrayTarget makeTarget(const QString &folder)
{
    FrameArrayTarget target = Bench::frameArrayGrid(folder, Cells, Seconds * Rate);
    auto masks = std::make_shared<std::vector<BitSet>>();
    for (int c = 0; c < Controllers; ++c) {
        BitSet mask = BitVector::make(Cells * Cells);
        for (int e = c * Cells * Cells / Controllers; e < (c + 1) * Cells * Cells / Controllers; ++e)
            BitVector::set(mask, quint32(e), false);
        masks->push_back(std::move(mask));
        target.copyControllers.push_back(quint32(c + 1));
    }
    target.maskOf = [masks](quint32 controllerId) { return &(*masks)[controllerId - 1]; };
    return target;
}

void BM_FrameArrayOf60sOf1080p(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString clip = Bench::makeTestClip(dir, QSize(1920, 1080), Rate, Seconds);
    if (clip.isEmpty()) {
        state.SkipWithError("ffmpeg cannot make the clip");
        return;
    }
    const QString folder = dir.filePath(QStringLiteral("content")) + QLatin1Char('/');
    qint64 bytesPerBuild = 0;
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const FrameArrayTarget target = makeTarget(folder);
        comparison.run(
            [&] {
                VideoReader reader;
                if (!reader.open(clip)) {
                    state.SkipWithError("cannot open the clip");
                    return;
                }
                const FrameArrayOutcome outcome =
                    writeFrameArrays(target, [&](const std::function<void(const Image &)> &sink) {
                        const DecodeCancelFlag never{0};
                        return reader.decodeAll(
                            Filter, [&](int64_t, const Image &image) { sink(image); }, never);
                    });
                if (outcome != FrameArrayOutcome::Built)
                    state.SkipWithError("the build failed");
            },
            [&] {
                const int code = QProcess::execute(
                    QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), clip, QStringLiteral("-vf"),
                     Filter, QStringLiteral("-pix_fmt"), QStringLiteral("bgra"), QStringLiteral("-f"),
                     QStringLiteral("rawvideo"), QStringLiteral("-y"), dir.filePath(QStringLiteral("peer.raw"))});
                if (code != 0)
                    state.SkipWithError("ffmpeg failed");
            });
        bytesPerBuild = QFile(frameArrayPath(folder, target.key)).size();
        for (quint32 controller : target.copyControllers)
            bytesPerBuild += QFile(frameArrayPath(folder + QString::number(controller) + '/', target.key)).size();
    }
    comparison.report();
    state.counters["frames_per_s"] =
        benchmark::Counter(double(Seconds * Rate) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB_per_s"] =
        benchmark::Counter(double(bytesPerBuild) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameArrayOf60sOf1080p)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

ORVELLO_BENCHMARK_MAIN();
