#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace OrvelloTest {

// A temporary folder that lives as long as the test that owns it.
class TempDir
{
public:
    TempDir();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes the bytes to a file below the folder, making the folders between.
    QString writeFile(const QString &relativePath, const QByteArray &contents) const;
    static QByteArray readFile(const QString &path);

private:
    QTemporaryDir m_dir;
};

} // namespace OrvelloTest
