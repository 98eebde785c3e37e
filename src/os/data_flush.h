#pragma once

// Putting written data on the disk file by file: a save or an unpack starts
// the write-back of each file as it goes, so that the disk is busy while the
// rest is written. Both then wait for exactly their own files, never for the
// whole file system: another program's unwritten gigabytes are not theirs
// to pay for, and its write errors are not theirs to report.

#include "os/file_descriptor.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Os {

// Starts writing a file's data to disk without waiting.
void startWriteBack(int fd);

// Waits until a file's data is on the disk. File systems without ranged
// write-back get a data sync of the file instead. False when the data could
// not be written (errno says why).
bool waitForData(int fd);

// Syncs the files and folders handed to it from a few threads of its own,
// while the caller goes on writing the next ones. A sync costs a journal
// commit and a flush of the disk's cache, mostly waiting: several in flight
// share both, and those of files written early are paid while the later
// ones are still being made, so that what is left at the end is the last
// few. At most a bounded number of descriptors wait at a time; add blocks
// until there is room, so a tree of any size needs no more.
class FlushQueue
{
public:
    enum class Kind { File, Folder };

    // At most capacity descriptors wait or are being synced at a time (at
    // least Threads, at most MaxWaiting).
    explicit FlushQueue(std::size_t capacity = MaxWaiting);
    // Waits for the syncs under way and closes the rest unsynced; their
    // results are dropped.
    ~FlushQueue();
    FlushQueue(const FlushQueue &) = delete;
    FlushQueue &operator=(const FlushQueue &) = delete;

    // Takes the descriptor; a file gets a data sync, a folder a full sync
    // (its new names), and both are closed after it.
    void add(FileDescriptor fd, Kind kind);
    // Waits until everything added is synced and closed. 0 when all went to
    // disk, else the errno of the first failure.
    int finish();

    std::size_t capacity() const { return m_capacity; }

    static constexpr std::size_t MaxWaiting = 256;
    static constexpr unsigned Threads = 4;

    // What a queue may hold out of a reserve of descriptors that other work
    // shares: a quarter of it, so that the queue and a batch of folders
    // waiting to join it stay well inside. Unlimited (nothing): MaxWaiting.
    static std::size_t capacityForReserve(std::optional<long long> reserve);

private:
    struct Job
    {
        FileDescriptor fd;
        Kind kind;
    };
    void work();

    std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_room;
    std::deque<Job> m_jobs;
    std::size_t m_busy = 0;
    int m_error = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace Os
