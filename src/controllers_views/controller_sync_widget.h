#pragma once

#include "controllers_views/gated_editor.h"
#include "forvane/output/node_key.h"
#include "media_sync/sync/controller_sync_dialog.h"
#include "shell_views_kit/progress_variant.h"
#include "talvik_widgets/translatable_widget.h"
// The form holds a tab bar, whose header needs its model complete.
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "ui_controller_sync_widget.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QIcon>
#include <QNetworkAddressEntry>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTime>
#include <QTimer>

#include <functional>
#include <vector>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

class AbstractIssueTracker;
class NodeController;
class Preferences;
class ProgressOverlayWidget;
class QSortFilterProxyModel;

namespace Tamsel {
class TamselTabBarModel;
}

// Every controller of every imported project with its readiness for a sync,
// the state the sync gives it and the progress it reports. Rows are made
// once, when the dialog opens.
class ControllerSyncModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Status {
        Offline,
        Ready,
        WrongFirmware,
        DifferentNetwork,
        NeedsAuthentication,
        WrongProject,
        WrongRevision,
        Building,
        Syncing,
        Failed,
        TimedOut,
        Complete,
        ConnectionLost
    };
    static constexpr int SortRole = Qt::UserRole + 1;

    struct Row
    {
        Forvane::NodeKey key;
        QString name;
        QNetworkAddressEntry address;
        int status = Offline;
        ProgressVariant progress;
        // The revision of the project the controller runs, and the one the
        // location holds: told apart for a controller at another revision.
        quint32 runningRevision = 0;
        quint32 expectedRevision = 0;
    };

    ControllerSyncModel(NodeController &nodeController, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setStatus(const Forvane::NodeKey &key, int status);
    // The row of the controller; null when no row has the key.
    const Row *rowOf(const Forvane::NodeKey &key) const;
    static QString statusText(int status);
    // One sentence for each controller that runs another revision of its
    // project than the location holds, saying what to do about it: the sync
    // leaves such a controller out.
    QStringList revisionIssues() const;
    // The header and the status texts again, in the language now in use.
    void retranslate();

public slots:
    void onSyncProgress(const Forvane::NodeKey &key, int fileNumber, int fileCount, int value, int maximum);

private:
    struct ByKey
    {};
    using Rows = boost::multi_index_container<
        Row, boost::multi_index::indexed_by<
                 boost::multi_index::random_access<>,
                 boost::multi_index::ordered_unique<boost::multi_index::tag<ByKey>,
                                                    boost::multi_index::member<Row, Forvane::NodeKey, &Row::key>>>>;

    void buildRows(NodeController &nodeController);
    void update(const Forvane::NodeKey &key, const std::function<void(Row &)> &change);

    QIcon m_warningIcon;
    QIcon m_emptyIcon;
    Rows m_rows;
};

// Draws a cell's ProgressVariant as a progress bar; other cells as usual.
class ControllerSyncDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The modal dialog through which the user follows a sync and then starts the
// new programming. The sync drives it; it only shows and reports its two
// buttons. Closing it any other way than its own buttons does what Cancel
// (while syncing) or Close (at the end) would.
class ControllerSyncWidget : public Talvik::TranslatableWidget<QDialog, Ui::ControllerSyncWidget>,
                             public ControllerSyncDialog
{
    Q_OBJECT
public:
    // The preferences hold the timed activation; the tracker (may be null)
    // gives the Issues tab.
    ControllerSyncWidget(NodeController &nodeController, Preferences &preferences, AbstractIssueTracker *issues,
                         QWidget *parent = nullptr);
    ~ControllerSyncWidget() override;

    QSize sizeHint() const override { return {600, 400}; }

    QObject *dialogObject() override { return this; }
    void show() override { QDialog::show(); }
    void setScheduledTime(const QTime &time) override;
    void setStatusText(const QString &text) override;
    bool waitForBackgroundTasks() override;
    void setControllerStatus(const Forvane::NodeKey &key, int status) override;
    void setSyncedCount(int count) override;
    void setFailedCount(int failed, const QString &fetchAddress) override;
    void setLostCount(int lost) override;

    // The checkable action of "Preferences/Sync/AtSend" that the box shows.
    void setAutoLoadAction(QAction *action);
    // The timed activation and the start when all is sent are an Admin's
    // settings (the preferences give them to nobody else); a Schedule user
    // still syncs but sees them closed.
    void setSettingsEditable(bool editable);
    bool settingsEditable() const { return m_settingsEditable; }

    ControllerSyncModel *controllerModel() const { return m_model; }
    Tamsel::TamselTabBarModel *tabModel() const { return m_tabs; }
    ProgressOverlayWidget *overlay() const { return m_overlay; }
    Ui::ControllerSyncWidget &form() { return ui; }
    GatedEditor<unsigned int, QTime> &timeEditor() { return m_timeEditor; }

    // The words of the status line, for the count once there is one.
    QString statusText() const;

signals:
    void activateClicked();
    void cancelClicked();

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void onScheduleToggled(bool on);
    // The Issues tab lists the issues, or says that there are none.
    void showWhetherThereAreIssues();
    // The shared action is closed while this dialog holds it closed, and
    // opened again when the dialog lets it go.
    void lockAutoLoadAction();
    void releaseAutoLoadAction();
    // What the window manager's close and Escape do.
    void closeByUser();
    static QString autoLoadText();
    // Widens the window, as far as its screen lets it, until every column
    // shows its texts whole: the reasons a controller is not ready are long.
    void fitToRows();
    // Measures every row once control is back in the event loop, however
    // many columns changed their widths meanwhile.
    void fitRowsLater();
    // Measures the rows whose status text changed (a progress report changes
    // none: its bar takes one line).
    void onRowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // What a row's height depends on beyond the columns' widths, which stay:
    // the text of its status cell.
    static QString measuredText(const QModelIndex &status);

    NodeController &m_nodeController;
    Preferences &m_preferences;
    AbstractIssueTracker *m_issues;
    GatedEditor<unsigned int, QTime> m_timeEditor;
    ProgressOverlayWidget *m_overlay = nullptr;
    QTimer *m_overlayTimer = nullptr;
    int m_initialPending = 0;
    bool m_waitCancelled = false;
    Tamsel::TamselTabBarModel *m_tabs = nullptr;
    ControllerSyncModel *m_model = nullptr;
    bool m_settingsEditable = true;
    bool m_rowsFitPending = false;
    // By the model's row: the status text each row was last measured for.
    std::vector<QString> m_measuredTexts;
    // What the status line says, kept for its retranslation (which resets
    // the form's label): the sync's own text until the count is known (-1).
    QString m_statusText;
    int m_syncedCount = -1;
    int m_failedCount = 0;
    QString m_failedFrom;
    int m_lostCount = 0;
    QPointer<QAction> m_lockedAction;
    bool m_lockedActionWasEnabled = true;
};
