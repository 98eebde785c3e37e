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

// UBSan's own entry point, present only in its builds: GCC marks none.
extern "C" void __ubsan_get_current_report_data(const char **, const char **, const char **, unsigned *, unsigned *,
                                                char **) __attribute__((weak));

inline bool orvelloUbsanBuild()
{
    return &__ubsan_get_current_report_data != nullptr;
}
