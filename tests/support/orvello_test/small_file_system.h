#pragma once

// A small tmpfs mounted for the length of a scope, for tests of what happens
// when a disk fills up. Mounting needs root (CI runs as root); where it is
// not permitted, isMounted() is false and error() says why, for the test's
// skip message.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace OrvelloTest {

class SmallFileSystem
{
public:
    explicit SmallFileSystem(std::uint64_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Bytes in use on it now.
    std::uint64_t usedBytes() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

} // namespace OrvelloTest
