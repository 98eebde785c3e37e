// A burst of learned settings: each of N controllers' login facts stored as
// its login's answer comes in, one event-loop turn a controller, as the
// controller model keeps them. Ours is the versioned store, whose writer
// thread writes the file at most once a second; the peer is Qt's settings
// alone, as the store used them before, which rewrite and sync the whole
// file from the event loop of the thread that stored the change. Both files
// hold the same other settings first (about 30 KB, as a program that has run
// a while has).
//
// Timed: the burst on the storing thread, its turns included. Counters: the
// longest turn (the window's longest gap in the burst) and the processor
// time of the busiest one, for both sides, and how often each file was
// replaced for the burst (ours: in it, and by the write that follows it). Arg 1 keeps the disk busy beside the burst: a
// thread writes and syncs a large file on the same file system all along.

#include "busy_disk.h"
#include "peer_comparison.h"

#include "application_framework/settings/versioned_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QTemporaryDir *g_root = nullptr;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QString groupOf(int controller)
{
    return QStringLiteral("Locations/0123456789abcdef0123456789abcdef/Controllers/SN-%1")
        .arg(controller, 6, 10, QLatin1Char('0'));
}

struct Burst
{
    double longestTurnMs = 0;
    double busiestTurnCpuMs = 0;
    int replacements = 0;
};

// The file's identity: each replacement gives it a new inode.
ino_t inodeOf(const QString &path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

template<class Store>
Burst burst(Store &&setValue, const QString &file, int controllers, int round)
{
    Burst result;
    ino_t inode = inodeOf(file);
    QElapsedTimer turn;
    for (int controller = 0; controller < controllers; ++controller) {
        turn.start();
        const double cpu = threadCpuMs();
        setValue(groupOf(controller) + QStringLiteral("/AsksLogin"), true);
        setValue(groupOf(controller) + QStringLiteral("/LoginProvedAt"),
                 QStringLiteral("10.%1.%2.%3").arg(round % 250).arg(controller / 250).arg(controller % 250));
        QCoreApplication::processEvents();
        result.longestTurnMs = std::max(result.longestTurnMs, double(turn.nsecsElapsed()) / 1e6);
        result.busiestTurnCpuMs = std::max(result.busiestTurnCpuMs, threadCpuMs() - cpu);
        const ino_t now = inodeOf(file);
        result.replacements += now != inode ? 1 : 0;
        inode = now;
    }
    return result;
}

void fill(const std::function<void(const QString &, const QVariant &)> &setValue)
{
    for (int i = 0; i < 300; ++i)
        setValue(QStringLiteral("Recent/Folders/%1").arg(i),
                 QStringLiteral("/home/show/locations/venue-%1/season-%2.ovl").arg(i).arg(i % 7));
}

void BM_LearnedSettingsBurst(benchmark::State &state)
{
    const int controllers = int(state.range(0));
    std::unique_ptr<OrvelloBench::BusyDisk> busy;
    if (state.range(1) != 0)
        busy = std::make_unique<OrvelloBench::BusyDisk>(g_root->filePath(QStringLiteral("busy.bin")));

    VersionedSettings ours(QStringLiteral("OrvelloBench"), QStringLiteral("Ours"), SoftwareVersion(2, 16, 4));
    QSettings peer(QStringLiteral("OrvelloBench"), QStringLiteral("Peer"));
    const auto oursSet = [&](const QString &key, const QVariant &value) { ours.setValue(key, value); };
    // The store before kept its keys in the same version group.
    const auto peerSet = [&](const QString &key, const QVariant &value) {
        peer.setValue(QStringLiteral("2.16.4/") + key, value);
    };
    fill(oursSet);
    fill(peerSet);
    ours.sync();
    peer.sync();

    OrvelloBench::PeerComparison comparison(state);
    Burst oursWorst;
    Burst peerWorst;
    int oursReplacements = 0;
    int peerReplacements = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        Burst oursBurst;
        Burst peerBurst;
        comparison.run([&] { oursBurst = burst(oursSet, ours.fileName(), controllers, round); },
                       [&] { peerBurst = burst(peerSet, peer.fileName(), controllers, round); });
        // What the writer still had to write goes before the next round,
        // outside the timing, so that each burst starts alike; its write of
        // the burst counts with the burst.
        const ino_t beforeWriter = inodeOf(ours.fileName());
        VersionedSettings::waitForWriter();
        oursBurst.replacements += inodeOf(ours.fileName()) != beforeWriter ? 1 : 0;
        oursReplacements += oursBurst.replacements;
        peerReplacements += peerBurst.replacements;
        oursWorst.longestTurnMs = std::max(oursWorst.longestTurnMs, oursBurst.longestTurnMs);
        oursWorst.busiestTurnCpuMs = std::max(oursWorst.busiestTurnCpuMs, oursBurst.busiestTurnCpuMs);
        peerWorst.longestTurnMs = std::max(peerWorst.longestTurnMs, peerBurst.longestTurnMs);
        peerWorst.busiestTurnCpuMs = std::max(peerWorst.busiestTurnCpuMs, peerBurst.busiestTurnCpuMs);
    }
    comparison.report();
    const double iterations = double(state.iterations());
    state.counters["longestTurnMs"] = oursWorst.longestTurnMs;
    state.counters["busiestTurnCpuMs"] = oursWorst.busiestTurnCpuMs;
    state.counters["peer_longestTurnMs"] = peerWorst.longestTurnMs;
    state.counters["peer_busiestTurnCpuMs"] = peerWorst.busiestTurnCpuMs;
    state.counters["fileWritesPerBurst"] = double(oursReplacements) / iterations;
    state.counters["peer_fileWritesPerBurst"] = double(peerReplacements) / iterations;
}

BENCHMARK(BM_LearnedSettingsBurst)
    ->ArgsProduct({{200}, {0, 1}})
    ->ArgNames({"controllers", "busyDisk"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir root;
    g_root = &root;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, root.filePath(QStringLiteral("config")));
    QCoreApplication app(argc, argv);
    return OrvelloBench::runWithDefaults(argc, argv);
}
