#pragma once

#include "forvane/output/node_key.h"

#include <QString>
#include <QTime>

class QObject;

// The states a sync gives a controller's row in the sync dialog.
namespace SyncStatus {
constexpr int Syncing = 8;
constexpr int Failed = 9;
constexpr int TimedOut = 10;
constexpr int Complete = 11;
// Its session went while it fetched.
constexpr int ConnectionLost = 12;
} // namespace SyncStatus

// The modal dialog through which the user follows a sync. The sync drives it
// through these operations and listens to its two signals; the dialog itself
// lives in the views, which the sync cannot see, so the views implement this
// interface (tests script it).
class ControllerSyncDialog
{
public:
    virtual ~ControllerSyncDialog() = default;

    // The dialog as an object: it emits cancelClicked() (Stop) and
    // activateClicked() (Activate), and deleting it (deleteLater) closes it.
    // Its Close button deletes it without telling anyone, so the sync holds
    // it only through a guarded pointer.
    virtual QObject *dialogObject() = 0;
    virtual void show() = 0;

    // The activation time of this sync; invalid when there is none.
    virtual void setScheduledTime(const QTime &time) = 0;
    virtual void setStatusText(const QString &text) = 0;
    // Waits, processing events, until no content build job is queued; false
    // when the user abandoned the wait.
    virtual bool waitForBackgroundTasks() = 0;
    // One of the SyncStatus codes for the row of that controller.
    virtual void setControllerStatus(const Forvane::NodeKey &key, int status) = 0;
    // The end state: "n of m controllers synced", Activate enabled when n is
    // not 0.
    virtual void setSyncedCount(int count) = 0;
    // After setSyncedCount, when controllers could not fetch: the status
    // also says how many and the address they were to fetch from (empty:
    // this computer's address on their network).
    virtual void setFailedCount(int failed, const QString &fetchAddress) = 0;
    // After setSyncedCount, when controllers lost their connection while
    // they fetched: the status also says how many.
    virtual void setLostCount(int lost) = 0;
};
