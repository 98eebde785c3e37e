#pragma once

#include <QByteArray>

#include <cstdint>

// A detached worker thread with a name and a priority. Waiting goes through
// the thread's finished flag rather than a join, so a thread can be waited
// for from any thread, by several threads, or not at all.
class CoreThread
{
public:
    using Callback = void (*)(void *userData);
    using Handle = std::uintptr_t;

    CoreThread() = default;
    // Waits for a running thread: its function still refers to this object.
    ~CoreThread();
    CoreThread(const CoreThread &) = delete;
    CoreThread &operator=(const CoreThread &) = delete;

    // Priority 0 (lowest) to 6 (highest); 4 and above ask for round-robin
    // real-time scheduling, and the thread falls back to the inherited
    // scheduling when the system refuses it. A thread that is still running
    // is not started again.
    void start(Callback callback, void *userData, const QByteArray &name, int priority);
    void wait();
    // True from start until the thread function has returned.
    bool isRunning() const;
    // The system thread handle; 0 when not started or after wait.
    Handle handle() const;

private:
    static void *run(void *self);
    void markFinished();

    Callback m_callback = nullptr;
    void *m_userData = nullptr;
    QByteArray m_name;
    Handle m_handle = 0;
    bool m_finished = false;
};

CoreThread::Handle currentThreadId();
void sleepMilliseconds(std::uint32_t milliseconds);
void yieldThread();
