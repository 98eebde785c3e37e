// Writing the control file of a 200 MB media file, beside zsyncmake (the
// tool a user would run by hand) on the same file in the same run. zsyncmake
// runs as a child process and its wall time is counted, ours in process.

#include "media_sync/zsync/zsync_maker.h"

#include "peer_comparison.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr qint64 FileBytes = 200LL * 1024 * 1024;

QString makeInput(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    quint64 x = 88172645463325252ULL;
    for (qint64 written = 0; written < FileBytes; written += chunk.size()) {
        for (char &c : chunk) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            c = char(x >> 56);
        }
        file.write(chunk);
    }
    return path;
}

void BM_ControlFileOf200MB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString input = makeInput(dir);
    if (input.isEmpty()) {
        state.SkipWithError("cannot write the input");
        return;
    }
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        comparison.run(
            [&] {
                if (!makeZsyncFile(input, QStringLiteral("media/clip.mp4"), {"media/clip.mp4"}))
                    state.SkipWithError("our maker failed");
            },
            [&] {
                const int code = QProcess::execute(
                    QStringLiteral("zsyncmake"), {QStringLiteral("-f"), QStringLiteral("media/clip.mp4"),
                                                  QStringLiteral("-u"), QStringLiteral("media/clip.mp4"),
                                                  QStringLiteral("-o"), input + QStringLiteral(".peer.zsync"), input});
                if (code != 0)
                    state.SkipWithError("zsyncmake failed");
            });
    }
    comparison.report();
}
BENCHMARK(BM_ControlFileOf200MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

ORVELLO_BENCHMARK_MAIN();
