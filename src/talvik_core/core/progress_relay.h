#pragma once

#include "talvik_core/core/progress_tracker.h"

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

// The progress of work that runs beside the thread that shows it. The work
// reports to tracker(), which only keeps what it was told; the showing
// thread passes that on to its own tracker in each turn of its wait (pass).
// There the work's progress is one stage of unknown length, counting what
// the work's stages of unknown length counted, and its title and detail are
// those it set last. The two trackers share the cancel flag.
class ProgressRelay
{
public:
    // shown may be null: the work then reports to no tracker.
    explicit ProgressRelay(ProgressTracker *shown);
    // Passes on what is left and closes the stage; on the showing thread,
    // once the work has ended.
    ~ProgressRelay();
    ProgressRelay(const ProgressRelay &) = delete;
    ProgressRelay &operator=(const ProgressRelay &) = delete;

    // For the work; null when nothing is shown.
    ProgressTracker *tracker() { return m_shown ? &m_work : nullptr; }
    // On the showing thread.
    void pass();

private:
    static void takeProgress(std::uint64_t done, std::uint64_t total, void *relay);
    static void takeText(const QString *title, const QString *detail, void *relay);

    ProgressTracker *m_shown;
    ProgressTracker m_work;
    std::mutex m_mutex;
    // Under the mutex: what the work counted in all, the position of its
    // stage last reported, and the text not passed on yet.
    std::uint64_t m_counted = 0;
    std::uint64_t m_lastPosition = 0;
    std::optional<std::pair<QString, QString>> m_text;
    // On the showing thread.
    std::uint64_t m_passed = 0;
};
