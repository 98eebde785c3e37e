// Preloaded into the program that a test starts, it kills the program with
// SIGKILL at one chosen point inside a save of its location database, as a
// crash or a power cut would end it there. ORVELLO_TEST_KILL_IN_SAVE names
// the point:
//   "flush:<n>"  at the n-th flush of anything written into the staged copy
//                of the database: a data or folder sync, or a wait for a
//                file's written-back data (the first comes after every file
//                is written, before the first one's data is known to be on
//                the disk)
//   "switch"     just before the staged copy takes the database's name
//   "switched"   just after it, before the copy it replaced is removed
// Without the variable, and for every other file, the calls pass untouched.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kDatabaseName[] = "archive.dreb";
constexpr char kStagedInfix[] = "archive.dreb.saving-";

struct Point
{
    enum Kind { None, Flush, Switch, Switched } kind = None;
    long count = 0;
};

Point parsePoint()
{
    Point point;
    const char *text = std::getenv("ORVELLO_TEST_KILL_IN_SAVE");
    if (!text)
        return point;
    if (std::strncmp(text, "flush:", 6) == 0) {
        point.kind = Point::Flush;
        point.count = std::strtol(text + 6, nullptr, 10);
    } else if (std::strcmp(text, "switch") == 0) {
        point.kind = Point::Switch;
    } else if (std::strcmp(text, "switched") == 0) {
        point.kind = Point::Switched;
    }
    return point;
}

const Point &chosenPoint()
{
    static const Point point = parsePoint();
    return point;
}

[[noreturn]] void die()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

bool inStagedCopy(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    return std::strstr(path, kStagedInfix) != nullptr;
}

std::atomic<long> stagedFlushes{0};

void beforeFlush(int fd)
{
    const Point &point = chosenPoint();
    if (point.kind == Point::Flush && inStagedCopy(fd) && ++stagedFlushes == point.count)
        die();
}

bool namesDatabase(const char *path)
{
    const std::size_t length = std::strlen(path);
    const std::size_t nameLength = sizeof kDatabaseName - 1;
    return length >= nameLength && std::strcmp(path + length - nameLength, kDatabaseName) == 0 &&
           (length == nameLength || path[length - nameLength - 1] == '/');
}

template<typename Function>
Function nextDefinition(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" __attribute__((visibility("default"))) int fsync(int fd)
{
    static const auto real = nextDefinition<int (*)(int)>("fsync");
    beforeFlush(fd);
    return real(fd);
}

extern "C" __attribute__((visibility("default"))) int fdatasync(int fd)
{
    static const auto real = nextDefinition<int (*)(int)>("fdatasync");
    beforeFlush(fd);
    return real(fd);
}

// A save waits for each file's data with a ranged write-back; only the
// waiting form counts, not the start of the write-back.
extern "C" __attribute__((visibility("default"))) int sync_file_range(int fd, off64_t offset, off64_t count,
                                                                      unsigned int flags)
{
    static const auto real = nextDefinition<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    if ((flags & SYNC_FILE_RANGE_WAIT_AFTER) != 0)
        beforeFlush(fd);
    return real(fd, offset, count, flags);
}

extern "C" __attribute__((visibility("default"))) int renameat2(int oldFolder, const char *oldPath, int newFolder,
                                                                const char *newPath, unsigned int flags) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    const Point &point = chosenPoint();
    const bool switching =
        (flags & RENAME_EXCHANGE) != 0 && namesDatabase(newPath) && std::strstr(oldPath, kStagedInfix) != nullptr;
    if (switching && point.kind == Point::Switch)
        die();
    const int result = real(oldFolder, oldPath, newFolder, newPath, flags);
    if (switching && point.kind == Point::Switched && result == 0)
        die();
    return result;
}
