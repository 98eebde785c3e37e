#pragma once

// A disk kept busy beside a benchmark: a thread writes a large file on the
// given path and syncs it, over and over, until the object goes. A sync of
// the benchmarked code then waits behind its write-back, as it does on a
// machine where another program writes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace OrvelloBench {

// Writes and syncs a large file over and over until stopped.
class BusyDisk
{
public:
    explicit BusyDisk(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~BusyDisk()
    {
        m_stop = true;
        m_thread.join();
        ::unlink(m_path.constData());
    }
    BusyDisk(const BusyDisk &) = delete;
    BusyDisk &operator=(const BusyDisk &) = delete;

private:
    void run()
    {
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = char(i * 131 + 7);
        while (!m_stop) {
            // 64 MiB, synced, then again from the start.
            for (int i = 0; i < 64 && !m_stop; ++i) {
                block[0] = char(i);
                if (::pwrite(fd, block.data(), block.size(), off_t(i) * off_t(block.size())) < 0)
                    break;
            }
            ::fdatasync(fd);
        }
        ::close(fd);
    }

    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace OrvelloBench
