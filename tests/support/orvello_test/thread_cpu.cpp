/*
 * Reads per-thread processor time and read counters from the text files of Linux's /proc, giving
 * nothing when a file or field is absent.
 */
#include "orvello_test/thread_cpu.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace OrvelloTest {

std::optional<double> threadCpuSeconds(const char *name)
{
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        // comm ends in a newline, hence the trim. The kernel keeps 15 characters of a name, so a
        // longer one finds no match. A thread that ended since the listing is skipped.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The name in parentheses may hold spaces; the fields after it start
        // with the state, and user and system time are the 12th and 13th.
        const QByteArray line = stat.readAll();
        // The last ')' is sought because the name may hold one itself; + 2 also skips the space.
        // "7 (a b) S 1" leaves "S" as field 0.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return std::nullopt;
        const double ticks = double(fields.at(11).toLongLong() + fields.at(12).toLongLong());
        // 250 ticks at 100 per second are 2.5 seconds.
        return ticks / double(::sysconf(_SC_CLK_TCK));
    }
    return std::nullopt;
}

std::optional<qint64> bytesRead(const QString &ioFile)
{
    QFile file(ioFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("rchar:"))
            continue;
        bool ok = false;
        // "rchar: 1234" gives 1234.
        const qint64 value = line.mid(6).trimmed().toLongLong(&ok);
        if (ok)
            return value;
    }
    return std::nullopt;
}

} // namespace OrvelloTest
