#include "os/data_flush.h"
#include "os/open_files_limit.h"

#include "orvello_test/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

Os::FileDescriptor openFile(const QString &path, int flags)
{
    return Os::FileDescriptor(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0644));
}

} // namespace

// More files than may wait at once, and the folder that names them: every
// one is synced and closed, and the caller is never refused room.
TEST(FlushQueue, SyncsAndClosesEveryFileAndFolderHandedToIt)
{
    OrvelloTest::TempDir temp;
    Os::FlushQueue queue;
    std::vector<int> handed;
    for (std::size_t i = 0; i < Os::FlushQueue::MaxWaiting * 2 + 3; ++i) {
        Os::FileDescriptor file = openFile(temp.filePath(QStringLiteral("file%1").arg(i)), O_WRONLY | O_CREAT);
        ASSERT_TRUE(file.isValid());
        ASSERT_EQ(::write(file.get(), "data", 4), 4);
        Os::startWriteBack(file.get());
        handed.push_back(file.get());
        queue.add(std::move(file), Os::FlushQueue::Kind::File);
    }
    Os::FileDescriptor folder = openFile(temp.path(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(folder.isValid());
    queue.add(std::move(folder), Os::FlushQueue::Kind::Folder);
    EXPECT_EQ(queue.finish(), 0);
    // Descriptor numbers are reused, so only the last ones say anything.
    EXPECT_FALSE(isOpen(handed.back()));
}

// A descriptor that cannot be synced (a pipe) fails the batch with its
// errno, and the others are still synced and closed.
TEST(FlushQueue, TheFirstFailedSyncIsReported)
{
    OrvelloTest::TempDir temp;
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Os::FileDescriptor reading(ends[0]);
    Os::FlushQueue queue;
    Os::FileDescriptor file = openFile(temp.filePath(QStringLiteral("good")), O_WRONLY | O_CREAT);
    ASSERT_TRUE(file.isValid());
    queue.add(std::move(file), Os::FlushQueue::Kind::File);
    queue.add(Os::FileDescriptor(ends[1]), Os::FlushQueue::Kind::File);
    EXPECT_EQ(queue.finish(), EINVAL);
    // The pipe's writing end was closed: its reader sees the end.
    char byte = 0;
    EXPECT_EQ(::read(reading.get(), &byte, 1), 0);
}

// A queue given nothing starts no threads and has nothing to report.
TEST(FlushQueue, AnEmptyQueueFinishesAtOnce)
{
    Os::FlushQueue queue;
    EXPECT_EQ(queue.finish(), 0);
}

// A queue takes a quarter of the descriptors kept back from the network
// peers, within its bounds; the reserve of a limit of 256 leaves it 32.
TEST(FlushQueue, ItsCapacityIsAQuarterOfTheReserveWithinItsBounds)
{
    struct Case
    {
        std::optional<long long> openFiles;
        std::size_t capacity;
    } cases[] = {
        {std::nullopt, Os::FlushQueue::MaxWaiting},
        {256, 32},
        {1024, 64},
        {1 << 20, Os::FlushQueue::MaxWaiting},
        {8, Os::FlushQueue::Threads},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.openFiles.value_or(-1));
        const std::size_t capacity = Os::FlushQueue::capacityForReserve(Os::descriptorReserve(c.openFiles));
        EXPECT_EQ(capacity, c.capacity);
        EXPECT_EQ(Os::FlushQueue(capacity).capacity(), c.capacity);
    }
    EXPECT_EQ(Os::FlushQueue(100000).capacity(), Os::FlushQueue::MaxWaiting);
    EXPECT_EQ(Os::FlushQueue(0).capacity(), Os::FlushQueue::Threads);
}
