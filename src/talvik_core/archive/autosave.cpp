// Autosave: a changed database saves itself in place after a quiet time. A
// debounce timer restarts with every change; a maximum-delay timer, started
// by the first change after a save, bounds the wait while changes keep
// coming. Both run on the database's own thread, where timerEvent saves.
//
// Only the half of the save that reads records runs there, under the state
// lock; the rest (carrying the unchanged files over, reading the files the
// manifest has no digest of, the flushes and the switch) runs on a thread of
// its own, so that a location with large files does not stop its windows
// for seconds. Its outcome comes back to the database's thread.

#include "talvik_core/archive/database.h"

#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/database_disk.h"
#include "talvik_core/core/log.h"

#include <QMetaObject>
#include <QTimerEvent>

#include <stdexcept>
#include <system_error>

namespace Archive {

namespace {

// The log level of autosave failures.
constexpr unsigned kAutoSaveLogLevel = 114;

QString failureText(const std::exception &error)
{
    if (const auto *archiveError = dynamic_cast<const archive_exception *>(&error))
        return archiveError->reason();
    return QString::fromUtf8(error.what());
}

} // namespace

bool Database::isAutoSavePending() const
{
    return m_autoSaveTimerId != 0 || m_autoSaveMaxTimerId != 0 || m_autoSaveUnsettled.load();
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

void Database::finishAutoSave()
{
    if (!m_autoSaveUnsettled.load())
        return;
    std::thread worker;
    {
        const std::lock_guard taken(m_autoSaveMutex);
        worker = std::move(m_autoSaveThread);
    }
    // Not under the mutex: the worker takes it to leave its outcome.
    if (worker.joinable())
        worker.join();
    std::unique_lock lock(m_autoSaveMutex);
    // Another caller may be settling it already.
    if (!m_autoSaveUnsettled.load() || !m_autoSaveInFlight)
        return;
    std::unique_ptr<DatabaseDisk::FolderSave> save = std::move(m_autoSaveInFlight);
    const QString failure = std::exchange(m_autoSaveFailure, QString());
    lock.unlock();
    if (!failure.isEmpty()) {
        // The database stays modified; the next change asks for a save again.
        DatabaseLockGuard state(m_stateLock);
        save->giveBackDirtyMarks();
        m_modified = true;
    }
    save.reset();
    // Only now does isModified stop counting the save as under way.
    m_autoSaveUnsettled = false;
    if (failure.isEmpty() && m_hooks.saveNotification)
        m_hooks.saveNotification(m_id, false);
    if (!failure.isEmpty()) {
        logLine(kAutoSaveLogLevel, "Error autosaving database\n");
        _gDebugPrint("%s\n", qUtf8Printable(failure));
    }
    reportSaved(true, failure);
    // A change that came while the save was being completed.
    if (!m_autoSavesHeld && std::exchange(m_autoSaveAgain, false) && m_modified)
        startAutoSaveTimer();
}

void Database::holdAutoSaves(bool held)
{
    m_autoSavesHeld = held;
    if (held) {
        finishAutoSave();
        return;
    }
    if (std::exchange(m_autoSaveAgain, false) && m_modified)
        startAutoSaveTimer();
}

void Database::onAutoSaveCompleted()
{
    finishAutoSave();
}

void Database::timerEvent(QTimerEvent *event)
{
    const int timerId = event->timerId();
    if (timerId == 0 || (timerId != m_autoSaveTimerId && timerId != m_autoSaveMaxTimerId))
        return;
    for (int *id : {&m_autoSaveTimerId, &m_autoSaveMaxTimerId}) {
        if (*id != 0)
            killTimer(*id);
        *id = 0;
    }
    // One save at a time: the change waits for the one being completed, or
    // for the end of a hold.
    if (m_autoSaveRunning.load() || m_autoSavesHeld) {
        m_autoSaveAgain = true;
        return;
    }
    finishAutoSave();
    if (!isSetUp())
        return;

    bool written = false;
    std::unique_ptr<DatabaseDisk::FolderSave> rest;
    try {
        // A database saved by hand meanwhile is not modified and not written.
        rest = beginSave(false, false, written);
    } catch (const std::runtime_error &error) {
        // The database stays modified; the next change asks for a save again.
        logLine(kAutoSaveLogLevel, "Error autosaving database\n");
        _gDebugPrint("%s\n", error.what());
        reportSaved(true, failureText(error));
        return;
    }
    if (!rest) {
        if (written)
            reportSaved(true, QString());
        return;
    }

    std::unique_lock lock(m_autoSaveMutex);
    DatabaseDisk::FolderSave *save = rest.get();
    m_autoSaveInFlight = std::move(rest);
    m_autoSaveUnsettled = true;
    m_autoSaveRunning = true;
    const auto complete = [this, save] {
        QString failure;
        try {
            save->complete();
        } catch (const std::exception &error) {
            logLine(LogLevel::Error, "Writing database %u failed: %s", m_id, error.what());
            failure = failureText(error);
            if (failure.isEmpty())
                failure = archive_exception::errorText(Error::FileSaveError);
        }
        {
            const std::lock_guard done(m_autoSaveMutex);
            m_autoSaveFailure = failure;
        }
        m_autoSaveRunning = false;
        QMetaObject::invokeMethod(this, &Database::onAutoSaveCompleted, Qt::QueuedConnection);
    };
    try {
        m_autoSaveThread = std::thread(complete);
    } catch (const std::system_error &failure) {
        // A system without a thread to spare completes the save here.
        logLine(LogLevel::Warning, "Completing the autosave on the database's thread: %s", failure.what());
        lock.unlock();
        complete();
    }
}

} // namespace Archive
