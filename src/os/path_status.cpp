/*
 * Turns one stat, lstat or fstat call into a PathStatus value. Each look ends in fromErrno() or
 * fromStat(): the first sets only the error, the second leaves the error at 0, which is what marks
 * something as present.
 */
#include "os/path_status.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace Os {

namespace {

PathStatus::Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return PathStatus::Kind::File;
    if (S_ISDIR(mode))
        return PathStatus::Kind::Folder;
    if (S_ISLNK(mode))
        return PathStatus::Kind::Link;
    return PathStatus::Kind::Other;
}

} // namespace

PathStatus PathStatus::fromErrno(int error)
{
    PathStatus status;
    // A zero here would make a failed look read as present, so it becomes EIO.
    status.m_error = error != 0 ? error : EIO;
    return status;
}

PathStatus PathStatus::fromStat(const struct stat &found)
{
    PathStatus status;
    status.m_kind = kindOf(found.st_mode);
    status.m_size = std::int64_t(found.st_size);
    status.m_device = std::uint64_t(found.st_dev);
    status.m_inode = std::uint64_t(found.st_ino);
    // Seconds are widened to 64 bits before the multiplication: 2 s and 5 ns give 2000000005.
    status.m_modifiedNs = std::int64_t(found.st_mtim.tv_sec) * 1000000000 + found.st_mtim.tv_nsec;
    return status;
}

PathStatus PathStatus::of(const QString &path, Links links)
{
    if (path.isEmpty())
        return fromErrno(ENOENT);
    const QByteArray encoded = QFile::encodeName(path);
    struct stat found
    {};
    errno = 0;
    // Only lstat can report Kind::Link; stat follows the link and describes its target, or fails
    // with ENOENT when the target is gone.
    const int result =
        links == Links::Stay ? ::lstat(encoded.constData(), &found) : ::stat(encoded.constData(), &found);
    if (result != 0)
        return fromErrno(errno);
    return fromStat(found);
}

PathStatus PathStatus::ofDescriptor(int fd)
{
    struct stat found
    {};
    errno = 0;
    // A negative descriptor is answered with EBADF without asking the system.
    if (fd < 0)
        return fromErrno(EBADF);
    if (::fstat(fd, &found) != 0)
        return fromErrno(errno);
    return fromStat(found);
}

// Cut to whole milliseconds, so compare modifiedNs() where finer differences matter. Invalid when
// nothing is present.
QDateTime PathStatus::modified() const
{
    if (!isPresent())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(m_modifiedNs / 1000000, Qt::UTC);
}

} // namespace Os
