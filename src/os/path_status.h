#pragma once

#include <QDateTime>
#include <QString>

#include <cerrno>
#include <cstdint>

struct stat;

namespace Os {

// What the system says is at a path, asked once: something there (its kind,
// size and modification time), nothing there (ENOENT, or ENOTDIR for a path
// through a file), or no answer (the errno of the failed look). A look that
// failed says nothing about whether the name exists; callers treat it as a
// failed read, never as absence.
class PathStatus
{
public:
    enum class Kind { File, Folder, Link, Other };
    enum class Links { Follow, Stay };

    // stat, or lstat with Links::Stay.
    static PathStatus of(const QString &path, Links links = Links::Follow);
    // fstat of an open descriptor.
    static PathStatus ofDescriptor(int fd);
    static PathStatus fromErrno(int error);

    bool isPresent() const { return m_error == 0; }
    bool isAbsent() const { return m_error == ENOENT || m_error == ENOTDIR; }
    // The look failed: m_error is the system's reason.
    bool couldNotLook() const { return !isPresent() && !isAbsent(); }
    // The errno of the look; 0 when something is there.
    int error() const { return m_error; }

    Kind kind() const { return m_kind; }
    bool isFile() const { return isPresent() && m_kind == Kind::File; }
    bool isFolder() const { return isPresent() && m_kind == Kind::Folder; }
    bool isLink() const { return isPresent() && m_kind == Kind::Link; }
    std::int64_t size() const { return m_size; }
    std::uint64_t device() const { return m_device; }
    std::uint64_t inode() const { return m_inode; }
    // Nanoseconds since the epoch.
    std::int64_t modifiedNs() const { return m_modifiedNs; }
    QDateTime modified() const;

private:
    static PathStatus fromStat(const struct stat &found);

    int m_error = 0;
    Kind m_kind = Kind::Other;
    std::int64_t m_size = 0;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    std::int64_t m_modifiedNs = 0;
};

} // namespace Os
