#pragma once

// The sanitizers' options of the test programs, for their mains
// (sanitizer_defaults.h) and for the programs that tests start
// (sanitizer_environment.h).

#ifdef __SANITIZE_ADDRESS__
// GCC 12's runtime records each thread's dynamic TLS blocks (those of
// libraries loaded with dlopen: Qt's plugins, Mesa's drivers) from
// __tls_get_addr, and takes a block that starts 16 bytes into a page for one
// with the header of glibc 2.18 and older: it reads the two words before it,
// which are the allocator's own, as the block's place and length. The leak
// check at exit then scans that made-up range and dies on it ("Tracer caught
// signal 11"), whenever a thread with such a block is still there. Left
// alone, the blocks are still scanned: they are heap blocks that the thread's
// control block reaches through its DTV.
inline constexpr char orvelloAsanOptions[] = "intercept_tls_get_addr=0";
#endif

// ThreadSanitizer: libraries that Debian builds without it have none of
// their own accesses checked (their code is not instrumented), and none of
// the atomics and futex-based locks with which they hand data between their
// own threads is seen. What the tool does see of them are their calls to
// the C library functions it intercepts (memcpy, free, posix_memalign, ...):
// those accesses, booked without the hand-offs that order them, show as
// races between two of the library's own threads (FFmpeg's frame threads,
// Qt's pool, Qt Qml's caches, libdbus, CivetWeb's workers). With this option
// the memory accesses of an interceptor called from such a library go
// unchecked, as the library's own accesses do anyway, while its locks and
// thread starts (pthread_mutex_lock, pthread_create) are still booked and
// every access of the project's code is still checked, wherever the library
// called it from (a slot, a timer, a handler). What goes unseen is a race
// between the project's code and a copy or a free made inside such a
// library (libstdc++'s compiled std::string members among them).
// "called_from_lib:" entries would skip the locks of those calls as well,
// so that a lock taken in one library and released in another was seen by
// halves.
inline constexpr char orvelloTsanOptions[] = "ignore_noninstrumented_modules=1";

// UBSan's own entry point, present only in its builds: GCC marks none.
extern "C" void __ubsan_get_current_report_data(const char **, const char **, const char **, unsigned *, unsigned *,
                                                char **) __attribute__((weak));

inline bool orvelloUbsanBuild()
{
    return &__ubsan_get_current_report_data != nullptr;
}
