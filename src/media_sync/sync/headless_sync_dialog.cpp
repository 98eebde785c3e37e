/*
 * Turns the calls of a sync into log lines and keeps the latest values for the accessors. A new
 * synced count clears the failed and lost counts, so those two must be set after it.
 */
#include "media_sync/sync/headless_sync_dialog.h"

#include "media_sync/build/playlist_builder.h"
#include "talvik_core/core/log.h"

HeadlessSyncDialog::HeadlessSyncDialog(QObject *parent) : QObject(parent)
{
}

void HeadlessSyncDialog::show()
{
    logLine(LogLevel::Info, "sync: started");
}

void HeadlessSyncDialog::setStatusText(const QString &text)
{
    m_statusText = text;
    logLine(LogLevel::Info, "sync: %s", qUtf8Printable(text));
}

bool HeadlessSyncDialog::waitForBackgroundTasks()
{
    // Clears a cancel left from an earlier wait, which would otherwise make this one return false
    // even with no job pending.
    m_waitCancelled = false;
    if (PlaylistBuilder::pendingTaskCount() > 0) {
        logLine(LogLevel::Info, "sync: waiting for %d content build jobs", PlaylistBuilder::pendingTaskCount());
        // The builder is handed the address of the flag that cancelWait() sets, so a cancel can
        // arrive during this call.
        PlaylistBuilder::wait(&m_waitCancelled);
    }
    return !m_waitCancelled;
}

void HeadlessSyncDialog::setControllerStatus(const Forvane::NodeKey &key, int status)
{
    m_statuses[key] = status;
    logLine(LogLevel::Info, "sync: controller %s status %d", qUtf8Printable(key.getSerial()), status);
}

std::optional<int> HeadlessSyncDialog::controllerStatus(const Forvane::NodeKey &key) const
{
    const auto found = m_statuses.find(key);
    // No value means no status was ever set, which a stored 0 would not tell.
    return found == m_statuses.end() ? std::nullopt : std::optional<int>(found->second);
}

void HeadlessSyncDialog::setSyncedCount(int count)
{
    m_syncedCount = count;
    // After 2 failed, setSyncedCount(5) leaves 5 synced and 0 failed.
    m_failedCount = 0;
    m_lostCount = 0;
    logLine(LogLevel::Info, "sync: %d controllers synced", count);
}

void HeadlessSyncDialog::setFailedCount(int failed, const QString &fetchAddress)
{
    m_failedCount = failed;
    logLine(LogLevel::Warning, "sync: %d controllers could not fetch the files from %s", failed,
            fetchAddress.isEmpty() ? "this machine's address on their network" : qUtf8Printable(fetchAddress));
}

void HeadlessSyncDialog::setLostCount(int lost)
{
    m_lostCount = lost;
    logLine(LogLevel::Warning, "sync: the connection to %d controllers was lost while they fetched", lost);
}
