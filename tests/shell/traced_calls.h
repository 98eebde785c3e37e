#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the tests of the window's thread read from a traced child: the marks
// the child's main thread leaves around the steps that count, the facts it
// writes at its end, and the calls of the trace between the marks.
namespace ShellTest {

// Syncs a new file at path from this thread: a mark in the trace.
bool syncMarker(const QString &path);

// The child's end: its process id (its main thread's) and the canonical
// path of folder, one a line, into the file at path.
bool writeChildFacts(const QString &path, const QString &folder);

struct ChildFacts
{
    QString mainThread;
    QString folder;
};
// What writeChildFacts left; nothing when the child did not get there.
std::optional<ChildFacts> readChildFacts(const QString &path);

struct TracedCall
{
    QString thread;
    QString name;
    // The first path the call names: a descriptor's as strace shows it, or
    // a name given as text; empty when it names none.
    QString file;
    QString line;
};

struct MarkedCalls
{
    // Whether the marks marker + "-begin" and marker + "-end" were found.
    bool begun = false;
    bool ended = false;
    std::vector<TracedCall> calls;
};

// The calls of an strace trace (-f) between the two marks.
MarkedCalls callsBetweenMarks(const QStringList &trace, const QString &marker);

// Whether file is folder or lies in it.
bool isUnder(const QString &file, const QString &folder);

} // namespace ShellTest
