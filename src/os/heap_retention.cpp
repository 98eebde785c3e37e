#include "os/heap_retention.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX) && defined(__GLIBC__)
#include <malloc.h>
#define ORVELLO_GLIBC_MALLOC 1
#endif

namespace Os {

bool boundHeapRetention()
{
#ifdef ORVELLO_GLIBC_MALLOC
    bool applied = true;
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX") && mallopt(M_ARENA_MAX, heapArenaLimit) != 1) {
        qWarning("The allocator refused a limit of %d arenas", heapArenaLimit);
        applied = false;
    }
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

} // namespace Os
