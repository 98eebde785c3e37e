/*
 * Collects stage times in one shared state and prints them as a single line at the first paint.
 * begin must run first, since it decides whether anything is recorded and starts the clock; after
 * the line is printed, further calls do nothing.
 */
#include "shell/startup_timing.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QtGlobal>

#include <cstdio>

namespace {

struct Timing
{
    bool asked = false;
    bool reported = false;
    QElapsedTimer sinceMain;
    QByteArray stages;
};

Timing &timing()
{
    static Timing state;
    return state;
}

// The distinct shared objects mapped into the process.
int loadedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    QSet<QByteArray> paths;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        // A library is usually mapped in several segments, one line each; the set counts its path
        // once.
        if (path.contains(".so"))
            paths.insert(path);
    }
    return int(paths.size());
}

} // namespace

namespace StartupTiming {

void begin()
{
    Timing &state = timing();
    state.asked = qEnvironmentVariableIsSet("ORVELLO_STARTUP_TIMING");
    if (state.asked)
        state.sinceMain.start();
}

void stageDone(const char *name)
{
    Timing &state = timing();
    if (!state.asked || state.reported)
        return;
    // Times are cumulative: 41 then 63 means the second stage took 22 ms.
    state.stages += ' ' + QByteArray(name) + ' ' + QByteArray::number(state.sinceMain.elapsed());
}

void firstPaintDone()
{
    Timing &state = timing();
    if (!state.asked || state.reported)
        return;
    // Must precede setting reported, after which stageDone drops its stage.
    stageDone("first-paint");
    state.reported = true;
    std::fprintf(stderr, "startup:%s libraries %d\n", state.stages.constData(), loadedLibraries());
    std::fflush(stderr);
}

} // namespace StartupTiming
