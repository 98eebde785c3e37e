// Preloaded into a program that a test starts, it ends the program with
// SIGKILL just before it creates the n-th new name below a folder, as a crash
// would end it there, and can make the program's flushes return at once
// without writing anything, so that a test can then play a power loss.
//   ORVELLO_TEST_KILL_UNDER     the folder (absolute); names elsewhere pass
//   ORVELLO_TEST_KILL_AT_CREATE n: killed before the n-th creation (files
//                               opened with O_CREAT that did not exist,
//                               folders, links, rename targets); 0 or unset:
//                               never
//   ORVELLO_TEST_CREATED_LOG    a file that gets each created path, one a
//                               line, before it is created
//   ORVELLO_TEST_DROP_FLUSHES   "1": fsync, fdatasync, syncfs and
//                               sync_file_range do nothing
//   ORVELLO_TEST_COUNT_FROM    a path: creations are counted only from the
//                               first creation of that path on, which is
//                               the first counted
//   ORVELLO_TEST_COUNT_REPLACING "1": a rename onto an existing name counts
//                               as a creation too (the step of a save that
//                               replaces a file or a folder)
//   ORVELLO_TEST_EMFILE_OPENING a name: opens of existing files of that name
//                               below ORVELLO_TEST_KILL_UNDER fail with
//                               EMFILE, as when the process has no
//                               descriptor left, from the
//   ORVELLO_TEST_EMFILE_FROM    n-th such open on (1 when unset)
//   ORVELLO_TEST_FAIL_INODE     "device:inode" instead of a name: the opens
//                               of that file fail, by whatever name, as a
//                               bad sector fails them
//   ORVELLO_TEST_FAIL_ERRNO     the errno those opens (and looks) fail with:
//                               EMFILE (unset), EIO, ENOMEM, EACCES or a
//                               number
//   ORVELLO_TEST_FAIL_COUNT     how many opens fail from there; 0 or unset:
//                               every one
//   ORVELLO_TEST_FAILED_LOG     a file that gets the path of each open made
//                               to fail, one a line
//   ORVELLO_TEST_FAIL_ALLOC_AFTER a name: after the first open of a file of
//                               that name below ORVELLO_TEST_KILL_UNDER, the
//                               next allocation (malloc, calloc, realloc) of
//   ORVELLO_TEST_FAIL_ALLOC_OVER at least that many bytes fails, once; it is
//                               written to ORVELLO_TEST_FAILED_LOG as
//                               "allocation"
//   ORVELLO_TEST_FAIL_LOOKING_AT a name: looks at a path of that name below
//                               ORVELLO_TEST_KILL_UNDER (stat, lstat,
//                               fstatat, statx, access, faccessat and their
//                               64-bit forms) fail with
//                               ORVELLO_TEST_FAIL_ERRNO (EIO when unset),
//                               from the
//   ORVELLO_TEST_LOOK_FROM      n-th such look on (1 when unset), for
//                               ORVELLO_TEST_FAIL_COUNT looks (0 or unset:
//                               every one); each is written to
//                               ORVELLO_TEST_FAILED_LOG as "look <path>"
// Without the variables every call passes untouched.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template<typename Function>
Function nextDefinition(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

struct Settings
{
    std::string under;
    long killAt = 0;
    std::string log;
    bool dropFlushes = false;
    bool countReplacing = false;
    std::string failName;
    long failFrom = 1;
    std::string countFrom;
    int failErrno = EMFILE;
    long failCount = 0;
    std::string failedLog;
    std::string failInode;
    std::string lookName;
    long lookFrom = 1;
    bool errnoGiven = false;
};

const Settings &settings()
{
    static const Settings read = [] {
        Settings s;
        if (const char *under = std::getenv("ORVELLO_TEST_KILL_UNDER"))
            s.under = under;
        if (const char *at = std::getenv("ORVELLO_TEST_KILL_AT_CREATE"))
            s.killAt = std::strtol(at, nullptr, 10);
        if (const char *log = std::getenv("ORVELLO_TEST_CREATED_LOG"))
            s.log = log;
        if (const char *drop = std::getenv("ORVELLO_TEST_DROP_FLUSHES"))
            s.dropFlushes = std::strcmp(drop, "1") == 0;
        if (const char *replacing = std::getenv("ORVELLO_TEST_COUNT_REPLACING"))
            s.countReplacing = std::strcmp(replacing, "1") == 0;
        if (const char *from = std::getenv("ORVELLO_TEST_COUNT_FROM"))
            s.countFrom = from;
        if (const char *name = std::getenv("ORVELLO_TEST_EMFILE_OPENING"))
            s.failName = name;
        if (const char *from = std::getenv("ORVELLO_TEST_EMFILE_FROM"))
            s.failFrom = std::strtol(from, nullptr, 10);
        if (const char *code = std::getenv("ORVELLO_TEST_FAIL_ERRNO")) {
            s.errnoGiven = true;
            if (std::strcmp(code, "EACCES") == 0)
                s.failErrno = EACCES;
            else if (std::strcmp(code, "EIO") == 0)
                s.failErrno = EIO;
            else if (std::strcmp(code, "ENOMEM") == 0)
                s.failErrno = ENOMEM;
            else if (std::strcmp(code, "EMFILE") != 0)
                s.failErrno = int(std::strtol(code, nullptr, 10));
        }
        if (const char *count = std::getenv("ORVELLO_TEST_FAIL_COUNT"))
            s.failCount = std::strtol(count, nullptr, 10);
        if (const char *log = std::getenv("ORVELLO_TEST_FAILED_LOG"))
            s.failedLog = log;
        if (const char *inode = std::getenv("ORVELLO_TEST_FAIL_INODE"))
            s.failInode = inode;
        if (const char *name = std::getenv("ORVELLO_TEST_FAIL_LOOKING_AT"))
            s.lookName = name;
        if (const char *from = std::getenv("ORVELLO_TEST_LOOK_FROM"))
            s.lookFrom = std::strtol(from, nullptr, 10);
        return s;
    }();
    return read;
}

std::atomic<long> creations{0};
std::atomic<bool> counting{false};

// The absolute path a call names, relative paths taken from the folder
// descriptor (or the current folder).
std::string absolutePath(int folder, const char *path)
{
    if (!path)
        return {};
    if (path[0] == '/')
        return path;
    char link[64];
    char base[4096];
    ssize_t length = -1;
    if (folder == AT_FDCWD) {
        if (::getcwd(base, sizeof base))
            length = ssize_t(std::strlen(base));
    } else {
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
        length = ::readlink(link, base, sizeof base - 1);
    }
    if (length <= 0)
        return path;
    return std::string(base, std::size_t(length)) + "/" + path;
}

// The module's own looks, past its interposed definitions.
int realLstat(const char *path, struct stat *status)
{
    static const auto real = nextDefinition<int (*)(const char *, struct stat *)>("lstat");
    return real(path, status);
}

int realStat(const char *path, struct stat *status)
{
    static const auto real = nextDefinition<int (*)(const char *, struct stat *)>("stat");
    return real(path, status);
}

bool exists(const std::string &path)
{
    struct stat status
    {};
    return realLstat(path.c_str(), &status) == 0;
}

void beforeCreating(int folder, const char *path, bool replacing = false)
{
    const Settings &s = settings();
    if (s.under.empty())
        return;
    const std::string absolute = absolutePath(folder, path);
    if (absolute.compare(0, s.under.size(), s.under) != 0 || (exists(absolute) && !(replacing && s.countReplacing)))
        return;
    if (!s.log.empty()) {
        static const auto realOpen = nextDefinition<int (*)(const char *, int, ...)>("open");
        const int fd = realOpen(s.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string line = absolute + "\n";
            [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
            ::close(fd);
        }
    }
    if (!s.countFrom.empty() && !counting) {
        if (absolute != s.countFrom)
            return;
        counting = true;
    }
    if (s.killAt > 0 && ++creations == s.killAt) {
        ::kill(::getpid(), SIGKILL);
        for (;;)
            ::pause();
    }
}

std::atomic<long> namedOpens{0};

// Appends a line to the log of failures made, without allocating (the
// allocation failures write here too).
void logFailure(const char *path, const char *what)
{
    const char *log = std::getenv("ORVELLO_TEST_FAILED_LOG");
    if (!log || !*log)
        return;
    static const auto realOpen = nextDefinition<int (*)(const char *, int, ...)>("open");
    const int fd = realOpen(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%s %s\n", what, path);
    if (length > 0) [[maybe_unused]]
        const ssize_t written = ::write(fd, line, std::size_t(length) < sizeof line ? length : sizeof line - 1);
    ::close(fd);
}

// Whether this open is to fail (see ORVELLO_TEST_EMFILE_OPENING).
bool failsForWantOfDescriptors(int folder, const char *path, int flags)
{
    const Settings &s = settings();
    if ((s.failName.empty() && s.failInode.empty()) || s.under.empty() || (flags & O_CREAT) != 0 || !path)
        return false;
    const std::string absolute = absolutePath(folder, path);
    if (!s.failInode.empty()) {
        struct stat status
        {};
        if (realStat(absolute.c_str(), &status) != 0 ||
            std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) != s.failInode)
            return false;
    } else {
        const std::size_t slash = absolute.rfind('/');
        const std::string name = slash == std::string::npos ? absolute : absolute.substr(slash + 1);
        if (name != s.failName || absolute.compare(0, s.under.size(), s.under) != 0 || !exists(absolute))
            return false;
    }
    const long n = ++namedOpens;
    if (n < s.failFrom || (s.failCount > 0 && n >= s.failFrom + s.failCount))
        return false;
    logFailure(absolute.c_str(), "open");
    errno = s.failErrno;
    return true;
}

// Allocation failures, read without allocating: the settings above are
// made with std::string, which allocates.
long allocationBound()
{
    static std::atomic<long> bound{-1};
    long value = bound.load();
    if (value < 0) {
        const char *over = std::getenv("ORVELLO_TEST_FAIL_ALLOC_OVER");
        value = over ? std::strtol(over, nullptr, 10) : 0;
        bound = value;
    }
    return value;
}

// 0 until the named file is opened, 1 armed, 2 spent.
std::atomic<int> allocationFault{0};

void armAllocationFault(int folder, const char *path)
{
    if (allocationFault.load() != 0 || allocationBound() <= 0 || !path)
        return;
    const char *name = std::getenv("ORVELLO_TEST_FAIL_ALLOC_AFTER");
    const char *under = std::getenv("ORVELLO_TEST_KILL_UNDER");
    if (!name || !under)
        return;
    const char *slash = std::strrchr(path, '/');
    if (std::strcmp(slash ? slash + 1 : path, name) != 0)
        return;
    const std::string absolute = absolutePath(folder, path);
    if (absolute.compare(0, std::strlen(under), under) != 0)
        return;
    int expected = 0;
    allocationFault.compare_exchange_strong(expected, 1);
}

bool failsAllocation(std::size_t bytes)
{
    if (allocationFault.load(std::memory_order_relaxed) != 1 || bytes < std::size_t(allocationBound()))
        return false;
    int expected = 1;
    if (!allocationFault.compare_exchange_strong(expected, 2))
        return false;
    logFailure("", "allocation");
    errno = ENOMEM;
    return true;
}

std::atomic<long> namedLooks{0};

// Whether this look at a path is to fail (see ORVELLO_TEST_FAIL_LOOKING_AT);
// errno is set when it is.
bool lookFails(int folder, const char *path)
{
    const Settings &s = settings();
    if (s.lookName.empty() || s.under.empty() || !path || !*path)
        return false;
    const char *slash = std::strrchr(path, '/');
    if (s.lookName != (slash ? slash + 1 : path))
        return false;
    const std::string absolute = absolutePath(folder, path);
    if (absolute.compare(0, s.under.size(), s.under) != 0)
        return false;
    const long n = ++namedLooks;
    if (n < s.lookFrom || (s.failCount > 0 && n >= s.lookFrom + s.failCount))
        return false;
    logFailure(absolute.c_str(), "look");
    errno = s.errnoGiven ? s.failErrno : EIO;
    return true;
}

mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

#define ORVELLO_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" void *__libc_malloc(std::size_t);
extern "C" void *__libc_calloc(std::size_t, std::size_t);
extern "C" void *__libc_realloc(void *, std::size_t);

ORVELLO_EXPORT void *malloc(std::size_t bytes)
{
    return failsAllocation(bytes) ? nullptr : __libc_malloc(bytes);
}

ORVELLO_EXPORT void *calloc(std::size_t count, std::size_t size)
{
    return count != 0 && failsAllocation(count * size) ? nullptr : __libc_calloc(count, size);
}

ORVELLO_EXPORT void *realloc(void *pointer, std::size_t bytes)
{
    return failsAllocation(bytes) ? nullptr : __libc_realloc(pointer, bytes);
}

ORVELLO_EXPORT int open(const char *path, int flags, ...)
{
    static const auto real = nextDefinition<int (*)(const char *, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (flags & O_CREAT)
        beforeCreating(AT_FDCWD, path);
    if (failsForWantOfDescriptors(AT_FDCWD, path, flags))
        return -1;
    armAllocationFault(AT_FDCWD, path);
    return real(path, flags, mode);
}

ORVELLO_EXPORT int open64(const char *path, int flags, ...)
{
    static const auto real = nextDefinition<int (*)(const char *, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (flags & O_CREAT)
        beforeCreating(AT_FDCWD, path);
    if (failsForWantOfDescriptors(AT_FDCWD, path, flags))
        return -1;
    armAllocationFault(AT_FDCWD, path);
    return real(path, flags, mode);
}

ORVELLO_EXPORT int openat(int folder, const char *path, int flags, ...)
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (flags & O_CREAT)
        beforeCreating(folder, path);
    if (failsForWantOfDescriptors(folder, path, flags))
        return -1;
    armAllocationFault(folder, path);
    return real(folder, path, flags, mode);
}

ORVELLO_EXPORT int openat64(int folder, const char *path, int flags, ...)
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, ...)>("openat64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    if (flags & O_CREAT)
        beforeCreating(folder, path);
    if (failsForWantOfDescriptors(folder, path, flags))
        return -1;
    armAllocationFault(folder, path);
    return real(folder, path, flags, mode);
}

ORVELLO_EXPORT int creat(const char *path, mode_t mode)
{
    static const auto real = nextDefinition<int (*)(const char *, mode_t)>("creat");
    beforeCreating(AT_FDCWD, path);
    return real(path, mode);
}

ORVELLO_EXPORT int creat64(const char *path, mode_t mode)
{
    static const auto real = nextDefinition<int (*)(const char *, mode_t)>("creat64");
    beforeCreating(AT_FDCWD, path);
    return real(path, mode);
}

ORVELLO_EXPORT int mkdir(const char *path, mode_t mode)
{
    static const auto real = nextDefinition<int (*)(const char *, mode_t)>("mkdir");
    beforeCreating(AT_FDCWD, path);
    return real(path, mode);
}

ORVELLO_EXPORT int mkdirat(int folder, const char *path, mode_t mode)
{
    static const auto real = nextDefinition<int (*)(int, const char *, mode_t)>("mkdirat");
    beforeCreating(folder, path);
    return real(folder, path, mode);
}

ORVELLO_EXPORT int symlink(const char *target, const char *path) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, const char *)>("symlink");
    beforeCreating(AT_FDCWD, path);
    return real(target, path);
}

ORVELLO_EXPORT int symlinkat(const char *target, int folder, const char *path) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, int, const char *)>("symlinkat");
    beforeCreating(folder, path);
    return real(target, folder, path);
}

ORVELLO_EXPORT int link(const char *from, const char *path) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, const char *)>("link");
    beforeCreating(AT_FDCWD, path);
    return real(from, path);
}

ORVELLO_EXPORT int linkat(int fromFolder, const char *from, int folder, const char *path, int flags) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, const char *, int)>("linkat");
    beforeCreating(folder, path);
    return real(fromFolder, from, folder, path, flags);
}

ORVELLO_EXPORT int rename(const char *from, const char *path) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, const char *)>("rename");
    beforeCreating(AT_FDCWD, path, true);
    return real(from, path);
}

ORVELLO_EXPORT int renameat(int fromFolder, const char *from, int folder, const char *path) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, const char *)>("renameat");
    beforeCreating(folder, path, true);
    return real(fromFolder, from, folder, path);
}

ORVELLO_EXPORT int renameat2(int fromFolder, const char *from, int folder, const char *path,
                             unsigned int flags) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    beforeCreating(folder, path, true);
    return real(fromFolder, from, folder, path, flags);
}

ORVELLO_EXPORT int fsync(int fd)
{
    static const auto real = nextDefinition<int (*)(int)>("fsync");
    return settings().dropFlushes ? 0 : real(fd);
}

ORVELLO_EXPORT int fdatasync(int fd)
{
    static const auto real = nextDefinition<int (*)(int)>("fdatasync");
    return settings().dropFlushes ? 0 : real(fd);
}

ORVELLO_EXPORT int syncfs(int fd) noexcept
{
    static const auto real = nextDefinition<int (*)(int)>("syncfs");
    return settings().dropFlushes ? 0 : real(fd);
}

ORVELLO_EXPORT int sync_file_range(int fd, off64_t offset, off64_t bytes, unsigned int flags)
{
    static const auto real = nextDefinition<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    return settings().dropFlushes ? 0 : real(fd, offset, bytes, flags);
}

// Looks at a path without opening it.

ORVELLO_EXPORT int stat(const char *path, struct stat *status) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, struct stat *)>("stat");
    return lookFails(AT_FDCWD, path) ? -1 : real(path, status);
}

ORVELLO_EXPORT int lstat(const char *path, struct stat *status) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, struct stat *)>("lstat");
    return lookFails(AT_FDCWD, path) ? -1 : real(path, status);
}

ORVELLO_EXPORT int fstatat(int folder, const char *path, struct stat *status, int flags) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, struct stat *, int)>("fstatat");
    return lookFails(folder, path) ? -1 : real(folder, path, status, flags);
}

ORVELLO_EXPORT int stat64(const char *path, struct stat64 *status) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, struct stat64 *)>("stat64");
    return lookFails(AT_FDCWD, path) ? -1 : real(path, status);
}

ORVELLO_EXPORT int lstat64(const char *path, struct stat64 *status) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, struct stat64 *)>("lstat64");
    return lookFails(AT_FDCWD, path) ? -1 : real(path, status);
}

ORVELLO_EXPORT int fstatat64(int folder, const char *path, struct stat64 *status, int flags) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, struct stat64 *, int)>("fstatat64");
    return lookFails(folder, path) ? -1 : real(folder, path, status, flags);
}

ORVELLO_EXPORT int statx(int folder, const char *path, int flags, unsigned int mask, struct statx *status) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, unsigned int, struct statx *)>("statx");
    return lookFails(folder, path) ? -1 : real(folder, path, flags, mask, status);
}

ORVELLO_EXPORT int access(const char *path, int mode) noexcept
{
    static const auto real = nextDefinition<int (*)(const char *, int)>("access");
    return lookFails(AT_FDCWD, path) ? -1 : real(path, mode);
}

ORVELLO_EXPORT int faccessat(int folder, const char *path, int mode, int flags) noexcept
{
    static const auto real = nextDefinition<int (*)(int, const char *, int, int)>("faccessat");
    return lookFails(folder, path) ? -1 : real(folder, path, mode, flags);
}
