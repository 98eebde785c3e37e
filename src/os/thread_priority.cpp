/*
 * Moves the calling thread to SCHED_IDLE, a class whose static priority has to be 0.
 */
#include "os/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace Os {

bool makeCurrentThreadIdle()
{
    sched_param parameters{};
    parameters.sched_priority = 0;
    return pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters) == 0;
}

}  // namespace Os
