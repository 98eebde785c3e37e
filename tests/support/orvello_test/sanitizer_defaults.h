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
#include "orvello_test/tsan_suppressions.h"

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>
#include <cstdlib>

// Reports wholly inside libraries built without ThreadSanitizer, each with
// its reason in tests/support/tsan.supp. A suppressions file named in
// TSAN_OPTIONS applies as well. ORVELLO_TSAN_ALL_REPORTS=1 leaves the list
// out, to see what it hides. Called before the sanitizer has its shadow
// memory, so it reads the environment uninstrumented.
extern "C" __attribute__((no_sanitize("thread"))) const char *__tsan_default_suppressions()
{
    const char *all = std::getenv("ORVELLO_TSAN_ALL_REPORTS");
    if (all && *all && *all != '0')
        return "";
    return orvelloTsanSuppressions;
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
