#pragma once

// The sanitizers' default options for every test program; each main includes
// this once and calls OrvelloTest::prepareSanitizers() once its application
// object exists. Options set in the environment still take precedence.

#if defined(__SANITIZE_THREAD__)
#define ORVELLO_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVELLO_TSAN_BUILD 1
#endif
#endif

#ifdef ORVELLO_TSAN_BUILD
#include "orvello_test/tsan_suppressions.h"

#include <QProcess>
#include <QString>

#include <thread>

// QProcess starts its children with a clone that shares the parent's memory
// until exec; ThreadSanitizer takes it for a fork of the whole process and
// would end the test at its next new thread.
extern "C" const char *__tsan_default_options()
{
    return "die_after_fork=0";
}

// Reports wholly inside libraries built without ThreadSanitizer, each with
// its reason in tests/support/tsan.supp. A suppressions file named in
// TSAN_OPTIONS applies as well.
extern "C" const char *__tsan_default_suppressions()
{
    return orvelloTsanSuppressions;
}

namespace OrvelloTest {

// The first child process that Qt starts in a process leaves ThreadSanitizer
// (GCC 12's runtime) blind to the starting thread's locks from then on: every
// later lock that thread takes is missed, so correctly locked data it shares
// with other threads shows as races (a Qt Core program of a few lines that
// starts "true" and then locks a mutex shared with one thread shows it). The
// test helpers start ffmpeg on the main thread, so the first start happens
// here, on a thread that ends at once.
inline void prepareSanitizers()
{
    std::thread([] {
        QProcess process;
        process.start(QStringLiteral("true"), QStringList());
        process.waitForFinished();
    }).join();
}

} // namespace OrvelloTest
#else
namespace OrvelloTest {
inline void prepareSanitizers()
{
}
} // namespace OrvelloTest
#endif
