#pragma once

// The sanitizers' settings for every test program; each main includes this
// once. Options set in the environment still take precedence.

#if defined(__SANITIZE_THREAD__)
#define ORVELLO_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVELLO_TSAN_BUILD 1
#endif
#endif

#ifdef ORVELLO_TSAN_BUILD
#include "orvello_test/sanitizer_options.h"
#include "orvello_test/tsan_suppressions.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>

// ORVELLO_TSAN_ALL_REPORTS=1 in the environment leaves the settings below
// out, to see what they hide. The sanitizer asks before the C library has
// its environment and before it has its own shadow memory: the variable is
// read from /proc with bare system calls, uninstrumented.
__attribute__((no_sanitize("thread"))) inline bool orvelloTsanAllReports()
{
    static char environment[1 << 16];
    const long file = syscall(SYS_openat, AT_FDCWD, "/proc/self/environ", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    long filled = 0;
    for (;;) {
        const long got = syscall(SYS_read, file, environment + filled, sizeof environment - 1 - filled);
        if (got <= 0)
            break;
        filled += got;
    }
    syscall(SYS_close, file);
    static const char name[] = "ORVELLO_TSAN_ALL_REPORTS=";
    bool atStart = true;
    for (long at = 0; at < filled; ++at) {
        if (atStart) {
            long matched = 0;
            while (name[matched] && at + matched < filled && environment[at + matched] == name[matched])
                ++matched;
            if (!name[matched] && at + matched < filled && environment[at + matched] != '\0' &&
                environment[at + matched] != '0')
                return true;
        }
        atStart = environment[at] == '\0';
    }
    return false;
}

// The interceptor calls of libraries built without ThreadSanitizer go
// unchecked (the reason in orvello_test/sanitizer_options.h).
// TSAN_OPTIONS in the environment still adds to this and wins.
extern "C" __attribute__((no_sanitize("thread"))) const char *__tsan_default_options()
{
    return orvelloTsanAllReports() ? "" : orvelloTsanOptions;
}

// Races whose accessing frame is a library's own code, each entry with its
// reason in tests/support/tsan.supp. A suppressions file named in
// TSAN_OPTIONS applies as well.
extern "C" __attribute__((no_sanitize("thread"))) const char *__tsan_default_suppressions()
{
    return orvelloTsanAllReports() ? "" : orvelloTsanSuppressions;
}

// QProcess starts its children with clone(CLONE_VM | CLONE_VFORK): the child
// runs in the parent's memory until exec. ThreadSanitizer (GCC 12's runtime)
// handles every clone as a fork and runs its after-fork code in that child,
// so the bookkeeping lands in the parent: the thread that started the child
// stops seeing its own locks (correctly locked data shows as races), and
// once the process has more than one thread every thread started later
// ignores all accesses (races go unseen; without die_after_fork=0 the
// parent ends with "starting new threads after multi-threaded fork is not
// supported"). A clone that shares the memory is no fork, so it goes to the
// C library directly; any other clone still passes through the sanitizer.
extern "C" int clone(int (*function)(void *), void *stack, int flags, void *argument, ...) noexcept
{
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    va_list rest;
    va_start(rest, argument);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    static const Clone sanitizerClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    static const Clone libcClone = reinterpret_cast<Clone>(dlsym(dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD), "clone"));
    const Clone real = (flags & CLONE_VM) ? libcClone : sanitizerClone;
    return real(function, stack, flags, argument, parentTid, tls, childTid);
}
#endif

// UBSan: reports from inside headers of libraries outside the project, each
// entry with its reason in tests/support/ubsan.supp. GCC marks no UBSan
// build, and nothing calls this outside one. UBSAN_OPTIONS in the
// environment still adds to it.
#include "orvello_test/ubsan_suppressions.h"

extern "C" const char *__ubsan_default_options()
{
    return orvelloUbsanOptions;
}

#ifdef __SANITIZE_ADDRESS__
#include "orvello_test/lsan_suppressions.h"
#include "orvello_test/sanitizer_options.h"

#include <dlfcn.h>

// The options of orvello_test/sanitizer_options.h; a program may add to
// them in ASAN_OPTIONS.
extern "C" const char *__asan_default_options()
{
    return orvelloAsanOptions;
}

// Libraries stay loaded to the end of the process. Mesa's software driver,
// which Qt's X11 support loads to learn what OpenGL offers, is unloaded when
// the X connection closes, before the leak check: the blocks that only its
// globals point to then read as leaks of an unknown module (two of 56 bytes
// in every program that showed Qt Quick under Xvfb). Kept loaded, they are
// reached from its globals, as they are all along. Nothing here counts on a
// library going away. The program a test starts gets the same through
// orvello_test_keep_loaded (exit/keep_loaded.cpp).
extern "C" int dlclose(void *) noexcept
{
    return 0;
}

// LeakSanitizer: memory that libraries keep to the end of the process, each
// entry with its reason in tests/support/lsan.supp. A suppressions file named
// in LSAN_OPTIONS applies as well.
extern "C" const char *__lsan_default_suppressions()
{
    return orvelloLsanSuppressions;
}
#endif
