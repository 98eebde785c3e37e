#pragma once

// The sanitizers' default options for every test program; each main includes
// this once. Options set in the environment still take precedence.

#if defined(__SANITIZE_THREAD__)
#define ORVELLO_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVELLO_TSAN_BUILD 1
#endif
#endif

#ifdef ORVELLO_TSAN_BUILD
// QProcess starts its children with a clone that shares the parent's memory
// until exec; ThreadSanitizer takes it for a fork of the whole process and
// would end the test at its next new thread.
extern "C" const char *__tsan_default_options()
{
    return "die_after_fork=0";
}
#endif
