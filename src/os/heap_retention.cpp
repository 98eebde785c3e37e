/*
 * Limits how much freed memory glibc's allocator holds on to, through mallopt settings and an
 * explicit trim. With another C library or under a sanitizer the functions compile to nothing, and
 * the bounding one reports success.
 */
#include "os/heap_retention.h"

#include <QtGlobal>

// Under a sanitizer its own allocator stands in for the C library's and
// refuses these settings.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVELLO_SANITIZED_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ORVELLO_SANITIZED_MALLOC 1
#endif
#endif

#if defined(Q_OS_LINUX) && defined(__GLIBC__) && !defined(ORVELLO_SANITIZED_MALLOC)
#include <malloc.h>
#define ORVELLO_GLIBC_MALLOC 1
#endif

namespace Os {

bool boundHeapRetention()
{
#ifdef ORVELLO_GLIBC_MALLOC
    bool applied = true;
    // mallopt returns 1 on success. A variable that is set but empty counts as unset, so the limit
    // is then applied.
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX") && mallopt(M_ARENA_MAX, heapArenaLimit) != 1) {
        qWarning("The allocator refused a limit of %d arenas", heapArenaLimit);
        applied = false;
    }
    // Tried even if the arena limit was refused, as the two settings are independent; either
    // refusal makes the result false.
    if (qEnvironmentVariableIsEmpty("MALLOC_MMAP_THRESHOLD_") &&
        mallopt(M_MMAP_THRESHOLD, int(fixedMapThreshold)) != 1) {
        qWarning("The allocator refused a mapping threshold of %zu bytes", fixedMapThreshold);
        applied = false;
    }
    return applied;
#else
    return true;
#endif
}

void returnFreedHeap()
{
#ifdef ORVELLO_GLIBC_MALLOC
    malloc_trim(0);
#endif
}

} // namespace Os
