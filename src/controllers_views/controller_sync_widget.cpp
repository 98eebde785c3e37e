/*
 * Lists the controllers of the imported projects with the reason each one can or cannot be synced,
 * and shows the dialog that accompanies a sync. The model takes one snapshot of the node
 * controller as it is built; after that a row changes only through setStatus and the progress
 * signal, both of which pass through update. The dialog shows the model through a sorting proxy,
 * and a delegate paints a progress bar while a row is syncing. The dialog does not sync anything
 * itself: it emits cancelClicked and activateClicked, and its owner reports back through
 * setControllerStatus and then setSyncedCount, which switches the buttons to their final set.
 */
#include "controllers_views/controller_sync_widget.h"

#include "application_framework/gui/style/look_resources.h"
#include "application_framework/gui/style/tamsel_style.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "application_framework/settings/preferences.h"
#include "controller_network/node_controller.h"
#include "forvane/output/controller.h"
#include "forvane/output/project_replication.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/issues/issues_model.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/sync/sync_server.h"
#include "net/socket.h"
#include "talvik_core/archive/archive_api.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTimeEdit>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a global function and does not
// work when it is expanded inside one.
static void registerControllersViewsSyncResources()
{
    Q_INIT_RESOURCE(controllers_views);
}

namespace {

using Forvane::NodeKey;

// The columns are used by number throughout: 0 name, 1 serial, 2 address, 3 status. The delegate,
// the row measuring and the change signals rely on 3 being the status, so a new column has to be
// worked into all of them.
constexpr int columnCountOfRows = 4;

// Translated each time a model is made, shared by all of them.
QStringList &statusTexts()
{
    static QStringList texts;
    return texts;
}

// A status is the position of its text in this list, so the order has to follow the status values.
// The empty strings at positions 1 and 8 hold the places of statuses without a text; dropping one
// would shift every later text by one.
void translateStatusTexts()
{
    statusTexts() = {
        ControllerSyncModel::tr("This controller is offline"),
        QString(),
        ControllerSyncModel::tr("This controller is running the wrong firmware"),
        ControllerSyncModel::tr("This controller is on a different network"),
        ControllerSyncModel::tr("This controller requires authentication"),
        ControllerSyncModel::tr("This controller is not running the correct project"),
        // A controller on the right project but another revision is told
        // apart, so that the user knows a sync (not a re-patch) fixes it.
        ControllerSyncModel::tr("This controller is not running the correct revision of the project"),
        ControllerSyncModel::tr("Building media for controller"),
        QString(),
        ControllerSyncModel::tr("Sync failed"),
        ControllerSyncModel::tr("Sync timed out"),
        ControllerSyncModel::tr("Sync complete"),
        ControllerSyncModel::tr("The connection to the controller was lost"),
    };
}

// Decides which rows get the warning icon. A status that is not listed here gets none, so a new
// failure status has to be added by hand.
bool warns(int status)
{
    switch (status) {
    case ControllerSyncModel::Offline:
    case ControllerSyncModel::WrongFirmware:
    case ControllerSyncModel::DifferentNetwork:
    case ControllerSyncModel::NeedsAuthentication:
    case ControllerSyncModel::WrongProject:
    case ControllerSyncModel::WrongRevision:
    case ControllerSyncModel::Failed:
    case ControllerSyncModel::TimedOut:
    case ControllerSyncModel::ConnectionLost: return true;
    default: return false;
    }
}

} // namespace

// ---- ControllerSyncModel ----

ControllerSyncModel::ControllerSyncModel(NodeController &nodeController, QObject *parent) : QAbstractTableModel(parent)
{
    // The resources are registered before the icon that is named by its resource path is made.
    registerControllersViewsSyncResources();
    Tamsel::initialiseLookResources();
    m_warningIcon = QIcon(QStringLiteral("qnta:/icons/sync_warning.svg"));
    translateStatusTexts();
    buildRows(nodeController);
    // Connected once the rows exist, because a report for a key without a row is dropped. No other
    // signal of the node controller is followed, so a controller that goes offline later keeps its
    // status until setStatus is called.
    connect(&nodeController, &NodeController::nodeOrvelloSyncProgress, this, &ControllerSyncModel::onSyncProgress);
}

// Walks project, controller and replication, and makes one row for each serial number. A
// controller with serials for replications 1 and 2 gives two rows with the same base name, told
// apart by the replication name in brackets.
void ControllerSyncModel::buildRows(NodeController &nodeController)
{
    for (Archive::ArrayIterator<Kiv::Project> project(Archive::getArray(Kiv::Project::arrayId)); project.advance();) {
        const qint32 databaseId = Kiv::databaseIdForProject(project->getProjectUuid());
        // A negative id means there is no database to read the controllers from. It has to be
        // caught before the cast below, which would turn -1 into 4294967295.
        if (databaseId < 0)
            continue;
        const quint32 database = quint32(databaseId);
        for (Archive::ArrayIterator<Forvane::Controller> controller(
                 Archive::getArray(Forvane::Controller::arrayId, database));
             controller.advance();) {
            const std::map<quint32, QString> serials = controller->getSerialNumbers();
            for (const auto &[replication, serial] : serials) {
                Row row;
                row.key = NodeKey(Forvane::HardwareType(controller->getKind()), serial);
                row.name = Forvane::getControllerDisplayName(controller->getObjectId(), true, 0, nullptr, database);
                if (serials.size() > 1) {
                    // A serial kept under a number the project has no
                    // replication for has no name to show: no empty brackets.
                    const QString replicationName = Forvane::getReplicationDisplayName(replication, nullptr, database);
                    if (!replicationName.isEmpty())
                        row.name += QStringLiteral(" (") + replicationName + QLatin1Char(')');
                }
                const NodeInfo info = nodeController.getNodeInfo(row.key);
                // Without a source address the node is not being heard. The row then keeps its
                // default address and revisions, and none of the checks below are made.
                if (info.sourceAddress.ip().isNull()) {
                    row.status = Offline;
                } else {
                    // A controller reached at a typed-in address has no
                    // address of its own on record; it shows where it is
                    // reached.
                    row.address = info.configuredAddress.ip().isNull() ? info.sourceAddress : info.configuredAddress;
                    // Known to the user by their IPv4 address, and sorted by it.
                    row.address.setIp(Net::plainAddress(row.address.ip()));
                    row.runningRevision = info.status.statusNumber7;
                    row.expectedRevision = project->getRevision();
                    // The first test that applies gives the status, so a controller with both the
                    // wrong firmware and an old revision shows only the firmware. The project is
                    // compared before the revision, since revision numbers mean something only
                    // within one project. Any difference counts: with revision 7 expected, a
                    // controller on 6 and one on 9 are both WrongRevision.
                    if (info.has(NodeInfo::VersionMismatch))
                        row.status = WrongFirmware;
                    else if (info.has(NodeInfo::Unreachable))
                        row.status = DifferentNetwork;
                    else if (!nodeController.isAuthenticated(row.key))
                        row.status = NeedsAuthentication;
                    else if (info.status.statusUuid != project->getProjectUuid())
                        row.status = WrongProject;
                    else if (info.status.statusNumber7 != project->getRevision())
                        row.status = WrongRevision;
                    else
                        row.status = Ready;
                }
                // A controller named by two projects is one controller to
                // sync: its row is the first project's.
                m_rows.push_back(row);
            }
        }
    }
}

int ControllerSyncModel::rowCount(const QModelIndex &) const
{
    return int(m_rows.size());
}

int ControllerSyncModel::columnCount(const QModelIndex &) const
{
    return columnCountOfRows;
}

QVariant ControllerSyncModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return tr("Name");
    case 1: return tr("Serial Number");
    case 2: return tr("Address");
    case 3: return tr("Status");
    default: return {};
    }
}

Qt::ItemFlags ControllerSyncModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Static, so it may be called before any model has filled the list; it then fills the list itself.
// A status outside the list gives an empty text.
QString ControllerSyncModel::statusText(int status)
{
    if (statusTexts().isEmpty())
        translateStatusTexts();
    return status >= 0 && status < statusTexts().size() ? statusTexts().at(status) : QString();
}

QVariant ControllerSyncModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCountOfRows)
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    // The type of the value carries meaning: a syncing row gives a ProgressVariant, the others a
    // text or nothing. The delegate and measuredText both tell a progress bar from a text by that
    // type.
    const auto statusValue = [&row]() -> QVariant {
        if (row.status == Syncing)
            return QVariant::fromValue(row.progress);
        if (row.status < 0 || row.status > ConnectionLost)
            return {};
        return statusText(row.status);
    };
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0: return row.name;
        case 1: return row.key.getSerial();
        case 2: return row.address.ip().isNull() ? QString() : row.address.ip().toString();
        default: return statusValue();
        }
    case Qt::ToolTipRole:
        // The whole text, also where a narrow column wraps it.
        switch (index.column()) {
        case 0: return row.name;
        case 3:
            // The tooltip role needs plain text, so the caption is taken out of the progress value
            // instead of handing over the value itself.
            if (row.status == Syncing)
                return progressBarContent(row.progress).text.trimmed();
            return row.status == Ready ? QVariant() : statusValue();
        default: return {};
        }
    case Qt::DecorationRole:
        if (index.column() != 3)
            return {};
        if (row.status == Ready)
            return m_emptyIcon;
        return warns(row.status) ? QVariant(m_warningIcon) : QVariant();
    case SortRole:
        switch (index.column()) {
        case 0: return row.name;
        case 1: return row.key.getSerial();
        case 2: {
            const QHostAddress ip = row.address.ip();
            if (ip.protocol() == QAbstractSocket::IPv6Protocol)
                return ip.toString();
            return ip.isNull() ? 0u : ip.toIPv4Address();
        }
        default: return statusValue();
        }
    default: return {};
    }
}

// The shared texts are replaced before the signals go out, because views read the new texts in
// answer to them.
void ControllerSyncModel::retranslate()
{
    translateStatusTexts();
    emit headerDataChanged(Qt::Horizontal, 0, columnCountOfRows - 1);
    // With no rows the last index would be row -1, which is not a valid range to report.
    if (!m_rows.empty())
        emit dataChanged(index(0, 3), index(rowCount() - 1, 3));
}

QStringList ControllerSyncModel::revisionIssues() const
{
    // A sync sends the media of the location's revision; the programming of
    // that revision reaches the controllers only from the program that made
    // it, so the user is sent there first.
    QStringList issues;
    // Works from the present status, so a row leaves this list as soon as setStatus gives it
    // another one, although its two revision numbers stay stored.
    for (const Row &row : m_rows) {
        if (row.status != WrongRevision)
            continue;
        // Each arg call replaces every occurrence of the lowest number left, so %4 is filled in
        // both places. A controller on 6 with 7 expected is told that it runs revision 6, not
        // revision 7, and to load revision 7.
        issues.append(tr("%1 (%2) runs revision %3 of the project, not revision %4: load revision %4 on the "
                         "controller first, then sync again.")
                          .arg(row.name, row.key.getSerial())
                          .arg(row.runningRevision)
                          .arg(row.expectedRevision));
    }
    return issues;
}

// Returns null for an unknown key. The pointer leads into m_rows, and changes have to go through
// update so that the indexes and the views follow.
const ControllerSyncModel::Row *ControllerSyncModel::rowOf(const NodeKey &key) const
{
    const auto &byKey = m_rows.get<ByKey>();
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : &*found;
}

// The one way to change a row after the model is built. An unknown key is ignored without a
// signal. Only the status cell is reported as changed, so a change function that touched the name
// or the address would leave the view showing the old one.
void ControllerSyncModel::update(const NodeKey &key, const std::function<void(Row &)> &change)
{
    auto &byKey = m_rows.get<ByKey>();
    const auto found = byKey.find(key);
    if (found == byKey.end())
        return;
    // Elements of a multi_index container are constant through their iterators; modify applies the
    // change and then puts the element back in order in every index.
    byKey.modify(found, change);
    // Projects the key iterator onto the random access index, whose distance from the beginning is
    // the source row: the third row gives 2.
    const int row = int(m_rows.project<0>(found) - m_rows.begin());
    emit dataChanged(index(row, 3), index(row, 3));
}

void ControllerSyncModel::setStatus(const NodeKey &key, int status)
{
    update(key, [status](Row &row) { row.status = status; });
}

// Stores the progress without touching the status, so a report shows only while the row is
// Syncing. One that arrives before or after is kept but not displayed.
void ControllerSyncModel::onSyncProgress(const NodeKey &key, int fileNumber, int fileCount, int value, int maximum)
{
    const ProgressVariant progress{qint64(value), qint64(maximum),
                                   tr("Syncing file %1 of %2").arg(fileNumber).arg(fileCount)};
    update(key, [&progress](Row &row) { row.progress = progress; });
}

// ---- ControllerSyncDelegate ----

void ControllerSyncDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    // The exact type is required, not just a possible conversion, so that status texts go on to
    // the default painting below.
    if (value.canConvert<ProgressVariant>() && value.metaType() == QMetaType::fromType<ProgressVariant>()) {
        paintProgressVariant(value, painter, option);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

// ---- ControllerSyncWidget ----

QString ControllerSyncWidget::autoLoadText()
{
    return tr("Start new programming when all data has been sent to the controllers");
}

// The order of the parts matters. The model has to exist before the proxy, the measured texts and
// the revision issues can use it, and the stored preferences are put into the widgets before their
// signals are connected, so that opening the dialog writes nothing back.
ControllerSyncWidget::ControllerSyncWidget(NodeController &nodeController, Preferences &preferences,
                                           AbstractIssueTracker *issues, QWidget *parent)
    : Talvik::TranslatableWidget<QDialog, Ui::ControllerSyncWidget>(parent),
      m_nodeController(nodeController),
      m_preferences(preferences),
      m_issues(issues),
      m_timeEditor(this)
{
    // CustomizeWindowHint without a close button hint leaves the title bar without that button.
    // The window can still be asked to close by other means, which closeEvent and reject handle.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(tr("Controller Sync"));
    resize(600, 400);

    // The designed margin moves from the outermost layout to verticalLayout_4. It has to be read
    // before the next line sets it to zero.
    const QMargins outer = ui.verticalLayout->contentsMargins();
    ui.verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui.verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    ui.verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    ui.verticalLayout_4->setContentsMargins(outer);

    m_tabs = new Tamsel::TamselTabBarModel(this);
    m_tabs->addTab(tr("Controllers"));
    m_tabs->addTab(tr("Issues"));
    // No tab is chosen yet. showEvent picks one when it is known whether there are issues.
    m_tabs->setCurrentIndex(-1);
    ui.tabBar->setModel(m_tabs);
    connect(m_tabs, &Tamsel::TamselTabBarModel::currentChanged, ui.stackedWidget, &QStackedWidget::setCurrentIndex);

    if (m_issues) {
        ui.issuesList->setModel(m_issues->model());
        // An empty tab would look as if the list had failed to fill.
        QAbstractItemModel *issueRows = m_issues->model();
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(issueRows, signal, this, &ControllerSyncWidget::showWhetherThereAreIssues);
        connect(issueRows, &QAbstractItemModel::modelReset, this, &ControllerSyncWidget::showWhetherThereAreIssues);
    }
    ui.issuesList->setSelectionMode(QAbstractItemView::NoSelection);
    ui.issuesList->setFrameShape(QFrame::NoFrame);
    showWhetherThereAreIssues();

    QFont headline = font();
    headline.setPointSize(16);
    ui.statusLabel->setFont(headline);
    QPalette palette = ui.statusLabel->palette();
    palette.setBrush(QPalette::WindowText, QColor(0, 128, 255));
    ui.statusLabel->setPalette(palette);

    m_model = new ControllerSyncModel(nodeController, this);
    // Called a second time because the first call ran before the model existed and could not count
    // controllers on another revision.
    showWhetherThereAreIssues();
    auto *proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(m_model);
    // Without the sort role the proxy would compare the displayed values, and addresses would sort
    // as text.
    proxy->setSortRole(ControllerSyncModel::SortRole);
    proxy->setDynamicSortFilter(true);
    proxy->sort(0, Qt::AscendingOrder);
    // The view does not take ownership of a column's delegate, so the table is made its parent and
    // deletes it.
    ui.controllerTable->setItemDelegateForColumn(3, new ControllerSyncDelegate(ui.controllerTable));
    ui.controllerTable->setFrameShape(QFrame::NoFrame);
    ui.controllerTable->setSelectionMode(QAbstractItemView::NoSelection);
    ui.controllerTable->setSortingEnabled(true);
    ui.controllerTable->setModel(proxy);
    ui.controllerTable->sortByColumn(0, Qt::AscendingOrder);
    QHeaderView *header = ui.controllerTable->horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // On a small screen the dialog is narrower than the longest reasons a
    // controller is not ready: they wrap onto more lines of their row
    // rather than lose their end.
    ui.controllerTable->setWordWrap(true);
    // A row is measured again when its status text changes, and only then:
    // a header that fits its rows to their contents measures every row at
    // every change, and a sync of a few hundred controllers, each reporting
    // a dozen times, froze the window for seconds; measuring the changed row
    // at every report of its progress still spent a third of the thread on
    // text layout.
    ui.controllerTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Holds the text each row was last measured with, by source row. Source rows keep their
    // numbers for the life of the dialog, while the proxy's rows move with the sorting.
    m_measuredTexts.resize(std::size_t(m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_measuredTexts[std::size_t(row)] = measuredText(m_model->index(row, 3));
    connect(proxy, &QAbstractItemModel::dataChanged, this, &ControllerSyncWidget::onRowsChanged);
    // The rows' heights follow the columns' widths, which the dialog's width
    // sets; the sections of one layout pass are measured for once.
    connect(header, &QHeaderView::sectionResized, this, &ControllerSyncWidget::fitRowsLater);

    const bool atTime = m_preferences.value(SyncPreference::SyncAtTime).toBool();
    ui.scheduleTimeEdit->setChecked(atTime);
    ui.loadTimeEdit->setEnabled(atTime);
    ui.loadTimeEdit->setTime(m_preferences.value(SyncPreference::SyncScheduleTime).toTime());
    // The application's own action for the preference comes through
    // setAutoLoadAction; until then one of the dialog's keeps the same value.
    auto *atSend = new QAction(autoLoadText(), this);
    atSend->setCheckable(true);
    atSend->setChecked(m_preferences.value(SyncPreference::SyncAtSend).toBool());
    // Connected after setChecked, so that loading the preference does not store it again.
    connect(atSend, &QAction::toggled, this,
            [this](bool on) { m_preferences.setValue(SyncPreference::SyncAtSend, on); });
    setAutoLoadAction(atSend);

    ui.cancelButton->setDescription(tr("Stop syncing data to the controllers"));
    ui.activateButton->setDescription(tr("Instruct controllers to load and run the new data."));
    ui.closeButton->setDescription(tr("Close the dialog without loading the new data on the controllers."));
    ui.activateButton->hide();
    ui.closeButton->hide();

    // Connected only now, since the slot stores the preference and moves the focus to the time
    // field, neither of which should happen while the dialog is being filled.
    connect(ui.scheduleTimeEdit, &QCheckBox::toggled, this, &ControllerSyncWidget::onScheduleToggled);
    // Goes through m_timeEditor instead of straight to the preferences, because the signal comes
    // at every step of an edit; the commit function below does the storing.
    connect(ui.loadTimeEdit, &QTimeEdit::timeChanged, this,
            [this](const QTime &time) { m_timeEditor.setValue(0u, time); });
    connect(ui.activateButton, &QPushButton::clicked, this, &ControllerSyncWidget::activateClicked);
    connect(ui.cancelButton, &QPushButton::clicked, this, &ControllerSyncWidget::cancelClicked);
    connect(ui.closeButton, &QPushButton::clicked, this, &QObject::deleteLater);

    m_timeEditor.setDelay(2000);
    m_timeEditor.setCommitFunction([this](unsigned int, const QTime &time, unsigned) {
        m_preferences.setValue(SyncPreference::SyncScheduleTime, time);
    });

    // Widths come first, since the height of a wrapped text depends on the width of its column.
    // The heights are queued, so they are measured when this constructor has finished.
    fitToRows();
    fitRowsLater();

    m_overlay = new ProgressOverlayWidget(this);
    m_overlay->hide();
    connect(m_overlay, &ProgressOverlayWidget::canceled, this, [this] { m_waitCancelled = true; });
    m_overlayTimer = new QTimer(this);
    m_overlayTimer->setInterval(500);
    connect(m_overlayTimer, &QTimer::timeout, this, [this] {
        // The count may also grow during the wait, hence the lower bound. With 20 tasks at the
        // start and 5 left it shows 15 of 20; with 23 left it shows 0 rather than a negative
        // number turned into a huge unsigned one.
        const int pending = PlaylistBuilder::pendingTaskCount();
        m_overlay->setProgress(std::uint64_t(std::max(0, m_initialPending - pending)), std::uint64_t(m_initialPending));
    });
}

ControllerSyncWidget::~ControllerSyncWidget()
{
    // The action may belong to the application and outlive the dialog. Without this it would stay
    // disabled after a dialog that had locked it.
    releaseAutoLoadAction();
}

// Replaces the action behind the check box; null changes nothing. The previous action gets its
// enabled state back first, and the new one is locked in turn while the settings may not be
// edited.
void ControllerSyncWidget::setAutoLoadAction(QAction *action)
{
    if (!action)
        return;
    releaseAutoLoadAction();
    ui.autoLoadEdit->setAction(action);
    ui.autoLoadEdit->setText(action->text());
    if (!m_settingsEditable)
        lockAutoLoadAction();
}

// The time field needs both conditions, being editable and having the schedule ticked, so it stays
// disabled when editing is allowed but no time is scheduled.
void ControllerSyncWidget::setSettingsEditable(bool editable)
{
    m_settingsEditable = editable;
    ui.scheduleTimeEdit->setEnabled(editable);
    ui.loadTimeEdit->setEnabled(editable && ui.scheduleTimeEdit->isChecked());
    if (editable)
        releaseAutoLoadAction();
    else
        lockAutoLoadAction();
}

void ControllerSyncWidget::lockAutoLoadAction()
{
    QAction *action = ui.autoLoadEdit->action();
    // Locking the same action twice would record its disabled state as the one to restore, and it
    // could then never be enabled again. An earlier, different action is released before the new
    // one is taken.
    if (action && action != m_lockedAction) {
        releaseAutoLoadAction();
        m_lockedAction = action;
        m_lockedActionWasEnabled = action->isEnabled();
        action->setEnabled(false);
    }
    ui.autoLoadEdit->setEnabled(false);
}

// Gives the locked action the state it had before, which may itself have been disabled. It also
// works with nothing locked, when it only brings the check box in line with its action.
void ControllerSyncWidget::releaseAutoLoadAction()
{
    if (m_lockedAction)
        m_lockedAction->setEnabled(m_lockedActionWasEnabled);
    m_lockedAction.clear();
    if (ui.autoLoadEdit->action())
        ui.autoLoadEdit->setEnabled(ui.autoLoadEdit->action()->isEnabled());
    else
        ui.autoLoadEdit->setEnabled(true);
}

void ControllerSyncWidget::onScheduleToggled(bool on)
{
    ui.loadTimeEdit->setEnabled(on);
    m_preferences.setValue(SyncPreference::SyncAtTime, on);
    if (on)
        ui.loadTimeEdit->setFocus(Qt::OtherFocusReason);
}

// Shows a time without storing it as a preference. An invalid time clears the tick and disables
// the field but leaves the time it shows.
void ControllerSyncWidget::setScheduledTime(const QTime &time)
{
    // With the signals blocked, onScheduleToggled does not run, so the enabled state of the time
    // field has to be set by hand below.
    const QSignalBlocker quietBox(ui.scheduleTimeEdit);
    const QSignalBlocker quietTime(ui.loadTimeEdit);
    if (time.isValid())
        ui.loadTimeEdit->setTime(time);
    ui.scheduleTimeEdit->setChecked(time.isValid());
    ui.loadTimeEdit->setEnabled(time.isValid() && m_settingsEditable);
}

// Goes back to a free text: a synced count of -1 tells statusText that there is no result to put
// together.
void ControllerSyncWidget::setStatusText(const QString &text)
{
    m_statusText = text;
    m_syncedCount = -1;
    m_failedCount = 0;
    m_lostCount = 0;
    ui.statusLabel->setText(text);
}

// Builds the result from the counts each time, so that a change of language can rebuild it. With 3
// of 5 synced, 1 failed and 1 lost, it says that 3 of 5 synced, that 1 could not fetch the files,
// and then that the connection was lost for 1 of them.
QString ControllerSyncWidget::statusText() const
{
    if (m_syncedCount < 0)
        return m_statusText;
    QString text;
    if (m_failedCount > 0)
        text = tr("%1 of %2 controllers synced. %3 could not fetch the files from %4.")
                   .arg(m_syncedCount)
                   .arg(m_model->rowCount())
                   .arg(m_failedCount)
                   .arg(m_failedFrom.isEmpty() ? tr("this computer's address on their network") : m_failedFrom);
    else
        text = tr("%1 of %2 controllers synced").arg(m_syncedCount).arg(m_model->rowCount());
    // The failure text ends with a full stop and the plain one does not. The stop is removed here,
    // as the pattern adds its own.
    if (m_lostCount > 0)
        text = tr("%1. For %2 of them the connection to the controller was lost.")
                   .arg(text.endsWith(QLatin1Char('.')) ? text.chopped(1) : text)
                   .arg(m_lostCount);
    if (!m_model->revisionIssues().isEmpty())
        text += QLatin1Char('\n') + tr("Controllers that run another revision of the project are not synced: load "
                                       "the new revision on the controllers first, then sync again.");
    return text;
}

void ControllerSyncWidget::retranslate()
{
    // The first polish may come before the constructor made the parts.
    if (!m_model)
        return;
    m_tabs->setTabText(0, tr("Controllers"));
    m_tabs->setTabText(1, tr("Issues"));
    ui.cancelButton->setDescription(tr("Stop syncing data to the controllers"));
    ui.activateButton->setDescription(tr("Instruct controllers to load and run the new data."));
    ui.closeButton->setDescription(tr("Close the dialog without loading the new data on the controllers."));
    if (QAction *action = ui.autoLoadEdit->action()) {
        // The application retranslates its own action; the stand-in is ours.
        if (action->parent() == this)
            action->setText(autoLoadText());
        ui.autoLoadEdit->setText(action->text());
    }
    ui.statusLabel->setText(statusText());
    m_model->retranslate();
    showWhetherThereAreIssues();
    fitToRows();
}

// Returns false when the user cancelled, and true at once when nothing is pending. The flag is
// cleared first so that an earlier cancel does not end this wait.
bool ControllerSyncWidget::waitForBackgroundTasks()
{
    m_waitCancelled = false;
    m_initialPending = PlaylistBuilder::pendingTaskCount();
    if (m_initialPending > 0) {
        m_overlay->setCancelVisible(true);
        m_overlay->setText(tr("Waiting for background tasks to finish..."), QString());
        m_overlay->setProgress(0, std::uint64_t(m_initialPending));
        m_overlayTimer->start();
        // Given the address of the flag, which the overlay's cancel and closeByUser set, so that
        // the wait can learn of a cancel while it is under way.
        PlaylistBuilder::wait(&m_waitCancelled);
        m_overlayTimer->stop();
        m_overlay->setProgress(1, 1);
    }
    return !m_waitCancelled;
}

void ControllerSyncWidget::setControllerStatus(const NodeKey &key, int status)
{
    m_model->setStatus(key, status);
}

// Has to come after setSyncedCount, which resets this count to 0; before it, the label still shows
// the free text. An empty address is replaced by a general phrase in statusText.
void ControllerSyncWidget::setFailedCount(int failed, const QString &fetchAddress)
{
    m_failedCount = failed;
    m_failedFrom = fetchAddress;
    ui.statusLabel->setText(statusText());
}

void ControllerSyncWidget::setLostCount(int lost)
{
    m_lostCount = lost;
    ui.statusLabel->setText(statusText());
}

// Marks the end of the sync. It clears the failed and lost counts, so those are set afterwards,
// and it swaps Cancel for Activate and Close, which also changes what closeByUser does.
void ControllerSyncWidget::setSyncedCount(int count)
{
    m_syncedCount = count;
    m_failedCount = 0;
    m_lostCount = 0;
    ui.statusLabel->setText(statusText());
    // With nothing synced there is nothing to load, so the button is shown but cannot be pressed.
    ui.activateButton->setEnabled(count != 0);
    ui.autoLoadEdit->hide();
    ui.activateButton->show();
    ui.closeButton->show();
    ui.cancelButton->hide();
}

// Widens the dialog until the columns fit, up to nine tenths of the screen, and never narrows it.
// On a screen 1366 wide, columns needing 1500 give 1229; a need of 540 leaves a dialog of 600 as
// it is.
void ControllerSyncWidget::fitToRows()
{
    QTableView *table = ui.controllerTable;
    QHeaderView *header = table->horizontalHeader();
    header->resizeSections(QHeaderView::ResizeToContents);
    // QTableView makes sizeHintForColumn protected, while the base class has it public, so the
    // call goes through the base.
    const auto *view = static_cast<const QAbstractItemView *>(table);
    int needed = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    // The sections just took their contents' widths, all but the stretched
    // last one: measuring every row again for them costs a long table's
    // dialog a visible pause as it opens.
    const int last = header->logicalIndex(header->count() - 1);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // The stretched last section is as wide as the space left over, which says nothing about
        // its need, so its header and contents are measured instead.
        needed += column == last ? std::max(header->sectionSizeHint(column), view->sizeHintForColumn(column))
                                 : header->sectionSize(column);
    }
    // The margins of the layouts between the table and the window.
    for (QWidget *widget = table; widget && widget != this; widget = widget->parentWidget()) {
        // Climbs from the table to the dialog and adds the side margins of each parent's layout,
        // since the table gets only what they leave.
        if (QLayout *layout = widget->parentWidget() ? widget->parentWidget()->layout() : nullptr) {
            const QMargins margins = layout->contentsMargins();
            needed += margins.left() + margins.right();
        }
    }
    int room = needed;
    // Without a screen the room stays equal to the need, so no limit applies.
    if (const QScreen *shownOn = screen())
        room = shownOn->availableGeometry().width() * 9 / 10;
    const int wanted = std::min(needed, room);
    if (width() < wanted)
        resize(wanted, height());
}

QString ControllerSyncWidget::measuredText(const QModelIndex &status)
{
    // A progress bar takes one line whatever its caption says.
    const QVariant shown = status.data(Qt::DisplayRole);
    return shown.metaType() == QMetaType::fromType<ProgressVariant>() ? QString() : shown.toString();
}

// Measures a row again only when its text differs from the last one measured. A row going from the
// building text to Syncing is measured once, with an empty text; the progress reports that follow
// compare empty with empty and cost no layout.
void ControllerSyncWidget::onRowsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const auto *proxy = static_cast<const QSortFilterProxyModel *>(ui.controllerTable->model());
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex status = proxy->mapToSource(proxy->index(row, 3));
        if (!status.isValid() || std::size_t(status.row()) >= m_measuredTexts.size())
            continue;
        QString text = measuredText(status);
        QString &measured = m_measuredTexts[std::size_t(status.row())];
        if (text == measured)
            continue;
        measured = std::move(text);
        ui.controllerTable->resizeRowToContents(row);
    }
}

// Gathers several requests into one pass: four columns resized in a row lead to one measuring when
// control returns to the event loop. The call is bound to this dialog and is dropped if the dialog
// is deleted first.
void ControllerSyncWidget::fitRowsLater()
{
    if (m_rowsFitPending)
        return;
    m_rowsFitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before measuring, so that a column resized by the measuring itself can queue
            // another pass.
            m_rowsFitPending = false;
            ui.controllerTable->resizeRowsToContents();
        },
        Qt::QueuedConnection);
}

// Works without an issue tracker and before the model is made; either then counts as having no
// issues. The label for no issues appears only when both sources are empty.
void ControllerSyncWidget::showWhetherThereAreIssues()
{
    const bool any = m_issues && m_issues->model() && m_issues->model()->rowCount() > 0;
    // The controllers that run another revision are issues of this sync,
    // not of the location's contents: they come first, in their own words.
    const QStringList controllers = m_model ? m_model->revisionIssues() : QStringList();
    ui.controllerIssuesLabel->setText(controllers.join(QLatin1Char('\n')));
    ui.controllerIssuesLabel->setVisible(!controllers.isEmpty());
    ui.issuesList->setVisible(any);
    ui.noIssuesLabel->setVisible(!any && controllers.isEmpty());
}

void ControllerSyncWidget::showEvent(QShowEvent *event)
{
    // Brought up to date before the tab is chosen, so that the choice rests on the current issues.
    // This happens each time the dialog is shown.
    if (m_issues)
        m_issues->updateNow();
    m_tabs->setCurrentIndex(m_issues && m_issues->hasIssues() ? 1 : 0);
    QDialog::showEvent(event);
}

// The visible buttons tell whether the sync is over. While the dialog is hidden neither button
// counts as visible, and that is treated as a cancel too.
void ControllerSyncWidget::closeByUser()
{
    // Cancel while the sync runs: the sync stops its controllers and
    // deletes the dialog. At the end, Close: nothing is started.
    if (ui.cancelButton->isVisible() || !ui.closeButton->isVisible()) {
        // Ends a wait for background tasks that may be under way, before the owner hears of the
        // cancel.
        m_waitCancelled = true;
        emit cancelClicked();
        return;
    }
    deleteLater();
}

void ControllerSyncWidget::closeEvent(QCloseEvent *event)
{
    // The window stays until the sync (or Close) deletes it, so that a sync
    // never runs on without its window.
    event->ignore();
    closeByUser();
}

// Escape arrives here and not in closeEvent. The base version would hide the dialog at once, so it
// is not called.
void ControllerSyncWidget::reject()
{
    closeByUser();
}
