#include "orvello_test/sanitizer_defaults.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <thread>

// A race in the program's own code whose one side runs in a QTimer's slot, so
// that Qt Core's frames lie below it, as below every slot, timer and event
// handler of the application. Nothing orders the two writes: the flag is
// relaxed and only says when the other thread has written. Under the test
// programs' suppressions ThreadSanitizer must still report it.
namespace {

int shared = 0;
std::atomic<bool> written{false};

__attribute__((noinline)) void orvelloRaceFromThread()
{
    shared = 1;
    written.store(true, std::memory_order_relaxed);
}

__attribute__((noinline)) void orvelloRaceFromTimer()
{
    shared = 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    std::thread writer(orvelloRaceFromThread);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&application] {
        if (!written.load(std::memory_order_relaxed))
            return;
        orvelloRaceFromTimer();
        application.quit();
    });
    poll.start(1);
    const int result = application.exec();
    writer.join();
    return result;
}
