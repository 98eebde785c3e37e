/*
 * Keeps one process-wide callback and runs it when the location is marked as modified. A mutex
 * guards the stored function, so installing and calling may happen on different threads.
 */
#include "kiv/location_hooks.h"

#include <mutex>
#include <utility>

namespace {

struct LocationModifiedHook
{
    std::mutex mutex;
    std::function<void()> hook;
};

LocationModifiedHook &locationModifiedHook()
{
    static LocationModifiedHook instance;
    return instance;
}

} // namespace

void markLocationModified()
{
    std::function<void()> hook;
    {
        // Called outside the lock, so a hook may replace itself.
        LocationModifiedHook &installed = locationModifiedHook();
        std::lock_guard lock(installed.mutex);
        // The copy keeps the callable alive for this call even if another thread replaces the hook
        // meanwhile.
        hook = installed.hook;
    }
    if (hook)
        hook();
}

void setLocationModifiedHook(std::function<void()> hook)
{
    LocationModifiedHook &installed = locationModifiedHook();
    std::lock_guard lock(installed.mutex);
    installed.hook = std::move(hook);
}
