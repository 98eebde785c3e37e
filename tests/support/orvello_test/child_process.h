#pragma once

// A test that needs a second process (another instance holding a lock, a
// writer to kill part-way) runs its own test program again in a child mode:
// the test registers the mode's function, starts the child with startChild,
// and the test main runs that function instead of the tests.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace OrvelloTest {

// Gets the arguments after the mode's name; its result is the exit code.
using ChildMain = std::function<int(const QStringList &arguments)>;

// Registers a mode at static initialisation:
//     const OrvelloTest::ChildMode holder("hold-location", [](const QStringList &args) { ... });
class ChildMode
{
public:
    ChildMode(const char *name, ChildMain main);
};

// Called by the test main with the application object in place: the exit code
// of the asked mode, or nothing when the program runs its tests.
std::optional<int> runChildModeIfAsked(const QStringList &arguments);

// The test program in the given mode, started (not waited for). Its standard
// error goes to the test's, so that a failing child says why.
std::unique_ptr<QProcess> startChild(const QString &mode, const QStringList &arguments = {});
// The same with variables added to the test program's environment (a
// preloaded module and its settings).
std::unique_ptr<QProcess> startChild(const QString &mode, const QStringList &arguments, const QStringList &environment);

// The system calls named in calls (strace's list: "fsync,fchmod") that the
// test program makes in the given mode, run to its end under strace: one
// line each, every descriptor shown with the path it names, from all its
// threads in order. Nothing when strace is missing or may not trace here, or
// the child failed; *why then says which.
std::optional<QStringList> traceChild(const QString &mode, const QStringList &arguments, const QString &calls,
                                      QString *why);

// Reads the child's standard output up to the first line that holds text,
// which the child writes once it is ready (for example once it holds the lock).
bool waitForChildLine(QProcess &child, const QByteArray &text, int timeoutMs = 30000);

// Whether the process has ended within the time. Unlike
// QProcess::waitForFinished, a process that an event loop has already seen
// end (a QTest::qWait while the test polled a window) counts as ended.
bool waitForExit(QProcess &process, int timeoutMs = 30000);

} // namespace OrvelloTest
