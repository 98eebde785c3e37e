#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

// Work that goes on beside its caller on a detached thread of its own, such
// as the removal of a tree the program has given up: a folder of a few
// hundred megabytes takes a good part of a second to delete. Each piece is
// named by a key until it has ended, so that a caller about to use what a
// piece works on waits for it (waitUntilDone); the object's end waits for
// all that still runs. Where no thread can be started, the pieces run on the
// calling thread, which the log says.
class DetachedWork
{
public:
    struct Piece
    {
        QString key;
        std::function<void()> work;
    };

    DetachedWork() = default;
    ~DetachedWork();
    DetachedWork(const DetachedWork &) = delete;
    DetachedWork &operator=(const DetachedWork &) = delete;

    // Runs the pieces one after the other on one new thread. what names them
    // in the log ("Removing old working folders").
    void start(std::vector<Piece> pieces, const QString &what);
    // Returns once no piece named key runs or waits to run.
    void waitUntilDone(const QString &key);
    void waitForAll();

private:
    void runAll(std::vector<Piece> &pieces);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::multiset<QString> m_running;
};
