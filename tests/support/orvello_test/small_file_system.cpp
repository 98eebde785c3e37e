/*
 * Mounts a tmpfs of limited size over a temporary folder and detaches it again in the destructor.
 * A failed step leaves m_mounted false and a reason in m_error, and the destructor then unmounts
 * nothing.
 */
#include "orvello_test/small_file_system.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace OrvelloTest {

SmallFileSystem::SmallFileSystem(std::uint64_t bytes)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_dir.errorString());
        return;
    }
    // For 1048576 bytes this gives "size=1048576,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(qulonglong(bytes)) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_error =
            QStringLiteral("cannot mount a tmpfs (%1); needs root").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // Detached, so that a file a failed test left open does not keep it.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

std::uint64_t SmallFileSystem::usedBytes() const
{
    struct statvfs space
    {};
    // Without the mount this would measure the file system that holds the folder.
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &space) != 0)
        return 0;
    // Blocks are counted in f_frsize units: 256 in total with 250 free at 4096 bytes gives 24576.
    return std::uint64_t(space.f_blocks - space.f_bfree) * space.f_frsize;
}

} // namespace OrvelloTest
