#include "talvik_core/core/core_thread.h"

#include "talvik_core/core/debug.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>

#include <cxxabi.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

static_assert(sizeof(pthread_t) <= sizeof(CoreThread::Handle), "a thread handle must fit its integer form");

namespace {

// One lock and one condition for every CoreThread: each finished thread
// wakes all waiters, and each waiter re-checks its own flag.
//
// Both are never destroyed. The threads are detached and nobody has to wait
// for them, so one may still be finishing while the process exits and runs
// the destructors of function-local statics; an immortal lock and condition
// stay valid for it until the process is gone.
struct FinishSignal
{
    std::mutex mutex;
    std::condition_variable condition;
};

FinishSignal &finishSignal()
{
    static FinishSignal *signal = new FinishSignal;
    return *signal;
}

std::mutex &sharedMutex()
{
    return finishSignal().mutex;
}

std::condition_variable &sharedCondition()
{
    return finishSignal().condition;
}

class ThreadAttributes
{
public:
    ThreadAttributes()
    {
        pthread_attr_init(&m_attributes);
        pthread_attr_setdetachstate(&m_attributes, PTHREAD_CREATE_DETACHED);
    }
    ~ThreadAttributes() { pthread_attr_destroy(&m_attributes); }
    ThreadAttributes(const ThreadAttributes &) = delete;
    ThreadAttributes &operator=(const ThreadAttributes &) = delete;

    pthread_attr_t *get() { return &m_attributes; }

    void requestPriority(int priority)
    {
        int policy = SCHED_OTHER;
        if (pthread_attr_getschedpolicy(&m_attributes, &policy) != 0) {
            _gDebugPrint("Unable to set thread priority: couldn't get policy\n");
            return;
        }
        if (priority >= 4)
            policy = SCHED_RR;
        const int lowest = sched_get_priority_min(policy);
        const int highest = sched_get_priority_max(policy);
        if (lowest == -1 || highest == -1) {
            _gDebugPrint("Unable to set thread priority: couldn't get range\n");
            return;
        }
        sched_param parameters{};
        parameters.sched_priority = lowest + (highest - lowest) * priority / 6;
        if (pthread_attr_setinheritsched(&m_attributes, PTHREAD_EXPLICIT_SCHED) != 0 ||
            pthread_attr_setschedpolicy(&m_attributes, policy) != 0 ||
            pthread_attr_setschedparam(&m_attributes, &parameters) != 0) {
            inheritScheduling();
            _gDebugPrint("Unable to set thread priority\n");
        }
    }

    void inheritScheduling() { pthread_attr_setinheritsched(&m_attributes, PTHREAD_INHERIT_SCHED); }

private:
    pthread_attr_t m_attributes;
};

} // namespace

CoreThread::~CoreThread()
{
    // A callback that destroys its own thread object cannot wait for itself.
    if (handle() != currentThreadId())
        wait();
}

void CoreThread::start(Callback callback, void *userData, const QByteArray &name, int priority)
{
    if (TALVIK_LOGIC_ERROR_IF(isRunning()))
        return;
    m_callback = callback;
    m_userData = userData;
    m_name = name;
    {
        std::lock_guard lock(sharedMutex());
        m_finished = false;
        m_handle = 0;
    }

    ThreadAttributes attributes;
    attributes.requestPriority(std::clamp(priority, 0, 6));

    // The lock keeps handle() and isRunning() from seeing the thread before
    // its handle is stored, however fast the thread finishes.
    std::lock_guard lock(sharedMutex());
    pthread_t thread{};
    int result = pthread_create(&thread, attributes.get(), &CoreThread::run, this);
    if (result == EPERM) {
        // Real-time priorities need privileges that a desktop user rarely has.
        attributes.inheritScheduling();
        result = pthread_create(&thread, attributes.get(), &CoreThread::run, this);
    }
    if (result != 0) {
        _gDebugPrint("Unable to create thread, error code %d\n", result);
        m_finished = true;
        return;
    }
    m_handle = Handle(thread);
}

void CoreThread::wait()
{
    std::unique_lock lock(sharedMutex());
    if (m_handle == 0)
        return;
    sharedCondition().wait(lock, [this] { return m_finished; });
    m_handle = 0;
}

bool CoreThread::isRunning() const
{
    std::lock_guard lock(sharedMutex());
    return m_handle != 0 && !m_finished;
}

CoreThread::Handle CoreThread::handle() const
{
    std::lock_guard lock(sharedMutex());
    return m_handle;
}

void *CoreThread::run(void *self)
{
    auto *thread = static_cast<CoreThread *>(self);
    if (!thread->m_name.isEmpty())
        pthread_setname_np(pthread_self(), thread->m_name.left(15).constData());
    try {
        thread->m_callback(thread->m_userData);
    } catch (abi::__forced_unwind &) {
        thread->markFinished();
        throw;
    } catch (...) {
        _gDebugPrint("Thread %s exited due to uncaught exception\n", thread->m_name.constData());
    }
    thread->markFinished();
    return nullptr;
}

void CoreThread::markFinished()
{
    // Notifying under the lock: once a waiter sees the flag it may destroy
    // this object, and nothing here touches it after the lock is released.
    std::lock_guard lock(sharedMutex());
    m_finished = true;
    sharedCondition().notify_all();
}

CoreThread::Handle currentThreadId()
{
    return CoreThread::Handle(pthread_self());
}

void sleepMilliseconds(std::uint32_t milliseconds)
{
    timespec duration{};
    duration.tv_sec = time_t(milliseconds / 1000);
    duration.tv_nsec = long(milliseconds % 1000) * 1000000L;
    nanosleep(&duration, nullptr);
}

void yieldThread()
{
    sched_yield();
}
