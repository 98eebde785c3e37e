#pragma once

#include "media_sync/sync/controller_sync_dialog.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <optional>

// The sync dialog without a window, for a sync run where no views exist:
// it follows the sync in the log and keeps what it was told, waits for the
// content build as the dialog does, and is stopped or activated by calls
// instead of buttons.
class HeadlessSyncDialog : public QObject, public ControllerSyncDialog
{
    Q_OBJECT

public:
    explicit HeadlessSyncDialog(QObject *parent = nullptr);

    QObject *dialogObject() override { return this; }
    void show() override;
    void setScheduledTime(const QTime &time) override { m_scheduledTime = time; }
    void setStatusText(const QString &text) override;
    bool waitForBackgroundTasks() override;
    void setControllerStatus(const Forvane::NodeKey &key, int status) override;
    void setSyncedCount(int count) override;
    void setFailedCount(int failed, const QString &fetchAddress) override;
    void setLostCount(int lost) override;

    QTime scheduledTime() const { return m_scheduledTime; }
    QString statusText() const { return m_statusText; }
    std::optional<int> controllerStatus(const Forvane::NodeKey &key) const;
    std::optional<int> syncedCount() const { return m_syncedCount; }
    int failedCount() const { return m_failedCount; }
    int lostCount() const { return m_lostCount; }

public slots:
    // As the Stop and Activate buttons.
    void stop() { emit cancelClicked(); }
    void activate() { emit activateClicked(); }
    // Abandons a build wait under way.
    void cancelWait() { m_waitCancelled = true; }

signals:
    void cancelClicked();
    void activateClicked();

private:
    QTime m_scheduledTime;
    QString m_statusText;
    std::map<Forvane::NodeKey, int> m_statuses;
    std::optional<int> m_syncedCount;
    int m_failedCount = 0;
    int m_lostCount = 0;
    bool m_waitCancelled = false;
};
