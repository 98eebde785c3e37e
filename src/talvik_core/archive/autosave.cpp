// Autosave: a changed database saves itself in place after a quiet time. A
// debounce timer restarts with every change; a maximum-delay timer, started
// by the first change after a save, bounds the wait while changes keep
// coming. Both run on the database's own thread, where timerEvent saves.

#include "talvik_core/archive/database.h"

#include "talvik_core/core/log.h"

#include <QTimerEvent>

#include <stdexcept>

namespace Archive {

namespace {

// The log level of autosave failures.
constexpr unsigned kAutoSaveLogLevel = 114;

} // namespace

bool Database::isAutoSavePending() const
{
    return m_autoSaveTimerId != 0 || m_autoSaveMaxTimerId != 0;
}

void Database::startAutoSaveTimer()
{
    if (m_autoSaveDelay == INT32_MAX)
        return;
    if (m_autoSaveTimerId != 0)
        killTimer(m_autoSaveTimerId);
    m_autoSaveTimerId = startTimer(m_autoSaveDelay, Qt::CoarseTimer);
    if (m_autoSaveMaxTimerId == 0 && m_autoSaveMaxDelay != INT32_MAX)
        m_autoSaveMaxTimerId = startTimer(m_autoSaveMaxDelay, Qt::CoarseTimer);
}

void Database::timerEvent(QTimerEvent *event)
{
    const int timerId = event->timerId();
    if (timerId == 0 || (timerId != m_autoSaveTimerId && timerId != m_autoSaveMaxTimerId))
        return;

    DatabaseLockGuard state(m_stateLock);
    try {
        // A database saved by hand meanwhile is not modified and not written.
        save(false, false);
    } catch (const std::runtime_error &error) {
        // The database stays modified; the next change asks for a save again.
        logLine(kAutoSaveLogLevel, "Error autosaving database\n");
        _gDebugPrint("%s\n", error.what());
    }
    for (int *id : {&m_autoSaveTimerId, &m_autoSaveMaxTimerId}) {
        if (*id != 0)
            killTimer(*id);
        *id = 0;
    }
}

} // namespace Archive
