/*
 * Wraps file access in a temporary folder so that errors become test failures; ADD_FAILURE does
 * not stop the test, so callers still get a path or empty bytes.
 */
#include "orvello_test/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace OrvelloTest {

TempDir::TempDir()
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a temporary folder: " << m_dir.errorString().toStdString();
}

QString TempDir::writeFile(const QString &relativePath, const QByteArray &contents) const
{
    const QString path = filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray TempDir::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tells an unreadable file from an empty one, as both return no bytes.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

} // namespace OrvelloTest
