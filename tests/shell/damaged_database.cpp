/*
 * Walks the folder tree once, remembering the largest stored file met so far, then truncates that
 * file in place.
 */
#include "damaged_database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace ShellTest {

QString halveLargestDatabaseFile(const QString &database)
{
    QString largest;
    QDirIterator it(database, {QStringLiteral("*.vesk")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Strictly greater, so of two equally large files the one met first stays.
        if (largest.isEmpty() || QFileInfo(file).size() > QFileInfo(largest).size())
            largest = file;
    }
    if (largest.isEmpty() || !QFile(largest).resize(QFileInfo(largest).size() / 2))
        return {};
    return largest;
}

} // namespace ShellTest
