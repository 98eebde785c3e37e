/*
 * Marks out a stretch of a traced child's run and picks the calls of that stretch out of the
 * trace. syncMarker leaves a file whose path then shows in the trace, and callsBetweenMarks looks
 * for the two such paths and collects what lies between them. The child's process id and folder
 * travel separately through a small file, and isUnder sorts the collected paths by folder.
 */
#include "traced_calls.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace ShellTest {

bool syncMarker(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool synced = file >= 0 && ::fsync(file) == 0;
    if (file >= 0)
        ::close(file);
    return synced;
}

bool writeChildFacts(const QString &path, const QString &folder)
{
    QFile facts(path);
    return facts.open(QIODevice::WriteOnly) &&
           facts.write(QByteArray::number(qint64(::getpid())) + '\n' +
                       QFile::encodeName(QFileInfo(folder).canonicalFilePath())) > 0 &&
           facts.flush();
}

std::optional<ChildFacts> readChildFacts(const QString &path)
{
    QFile facts(path);
    if (!facts.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(facts.readAll()).split(QLatin1Char('\n'));
    if (lines.size() != 2 || lines.at(1).isEmpty())
        return std::nullopt;
    return ChildFacts{lines.at(0), lines.at(1)};
}

MarkedCalls callsBetweenMarks(const QStringList &trace, const QString &marker)
{
    const QString begin = QFileInfo(marker + QStringLiteral("-begin")).canonicalFilePath();
    const QString end = QFileInfo(marker + QStringLiteral("-end")).canonicalFilePath();
    // Group 3 is a path in angle brackets ahead of any quote, group 4 the first quoted text: "812
    // fsync(7</tmp/m-begin>)" gives thread 812, name fsync and file /tmp/m-begin.
    const QRegularExpression call(R"re(^(\d+)\s+(\w+)\((?:[^<"]*<([^>]*)>|[^"]*"([^"]*)")?)re");
    MarkedCalls marked;
    for (const QString &line : trace) {
        const QRegularExpressionMatch match = call.match(line);
        if (!match.hasMatch())
            continue;
        const QString file = match.captured(3).isEmpty() ? match.captured(4) : match.captured(3);
        if (file == begin) {
            marked.begun = true;
            continue;
        }
        if (file == end) {
            marked.ended = true;
            break;
        }
        if (marked.begun)
            marked.calls.push_back({match.captured(1), match.captured(2), file, line});
    }
    return marked;
}

bool isUnder(const QString &file, const QString &folder)
{
    // The slash keeps /tmp/ab from counting as inside /tmp/a.
    return !folder.isEmpty() && (file == folder || file.startsWith(folder + QLatin1Char('/')));
}

} // namespace ShellTest
