/*
 * Runs batches of keyed work on detached threads, with a mutex-guarded multiset of unfinished keys
 * that start fills, runAll empties and the waiting methods watch.
 */
#include "talvik_core/core/detached_work.h"

#include "talvik_core/core/log.h"

#include <memory>
#include <system_error>
#include <thread>
#include <utility>

DetachedWork::~DetachedWork()
{
    waitForAll();
}

void DetachedWork::start(std::vector<Piece> pieces, const QString &what)
{
    if (pieces.empty())
        return;
    auto owned = std::make_shared<std::vector<Piece>>(std::move(pieces));
    {
        const std::lock_guard lock(m_mutex);
        // The keys go in before the thread starts, so a wait made right after start already sees
        // them.
        for (const Piece &piece : *owned)
            m_running.insert(piece.key);
    }
    try {
        std::thread([this, owned] { runAll(*owned); }).detach();
    } catch (const std::system_error &failure) {
        logLine(LogLevel::Warning, "%s on the calling thread: %s", qUtf8Printable(what), failure.what());
        runAll(*owned);
    }
}

void DetachedWork::waitUntilDone(const QString &key)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_running.contains(key); });
}

void DetachedWork::waitForAll()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_running.empty(); });
}

void DetachedWork::runAll(std::vector<Piece> &pieces)
{
    for (Piece &piece : pieces) {
        piece.work();
        const std::lock_guard lock(m_mutex);
        // Erasing by iterator takes out one entry; erasing by key would also drop equal keys still
        // to run.
        m_running.erase(m_running.find(piece.key));
        // Notified under the lock, so the destructor's wait cannot return and destroy m_changed
        // during this call.
        m_changed.notify_all();
    }
}
