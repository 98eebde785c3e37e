#include "controllers_views/projects_view_widget.h"

#include "application_look.h"
#include "contested_controller.h"
#include "controller_location.h"

#include "controllers_views/controller_model.h"
#include "application_framework/gui/notifications/notification_controller.h"
#include "controllers_views/edit_users_dialog.h"
#include "controllers_views/project_item_models.h"
#include "edit_commands/project_commands.h"
#include "kiv/view_states.h"
#include "shell_views_kit/node_login_widget.h"
#include "shell_views_kit/orvello_view_base.h"
#include "talvik_widgets/elided_label.h"
#include "talvik_widgets/high_resolution.h"
#include "application_framework/gui/password/password_widget.h"
#include "talvik_widgets/popover/popover_widget_action.h"
#include "orvello_test/qt_message_capture.h"
#include "orvello_test/array_changes.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/tab_stops.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolBar>
#include <QTest>
#include <QUndoStack>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

#include <memory>

namespace {

using ProjectsTest::keyOf;
using OrvelloTest::waitUntil;
using Column = ControllerModel::Column;

class ProjectsViewTest : public ProjectsTest::ControllerLocation
{
protected:
    ProjectsViewTest()
    {
        listen([this](const Archive::ArrayChange<Kiv::Project> &change) { page.onProjectsArrayChanged(change); });
        m_viewState = std::make_unique<Archive::ObjectTransponder>(Kiv::ProjectViewState::arrayId,
                                                                   Kiv::ProjectViewState::objectId, locationId());
        m_viewState->setCallback([this](const Archive::ObjectChangeSignal &change) { page.onUiStateChanged(change); });
        page.resize(900, 400);
    }
    ~ProjectsViewTest() override { page.deactivate(); }

    void activate(int level = 0)
    {
        ProgressHandler progress;
        page.activate(progress);
        page.setAccessLevel(level);
    }
    // Selects the table rows of these serials.
    void select(const QStringList &serials)
    {
        QTableView *table = page.tableView();
        table->clearSelection();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, Column::SerialColumn);
            if (serials.contains(index.data().toString()))
                table->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    int rowOfSerial(const QString &serial) const
    {
        ControllerModel *model = page.controllerModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->entryAt(row).key.getSerial() == serial)
                return row;
        return -1;
    }
    bool bringOnline(const QString &serial, OrvelloTest::SimController &sim)
    {
        ControllerModel *model = page.controllerModel();
        const int row = rowOfSerial(serial);
        if (!model->setData(model->index(row, Column::AddressColumn), addressOf(sim)))
            return false;
        if (!waitConnected(serial))
            return false;
        sim.sendStatus();
        return waitUntil([&] { return model->entryAt(rowOfSerial(serial)).controllerRevision != 0; }, 10000);
    }

    ProjectsViewWidget page{nullptr, &nodeController};

private:
    std::unique_ptr<Archive::ObjectTransponder> m_viewState;
};

TEST_F(ProjectsViewTest, TakesTheCallsOfTheControllersViewThroughItsInterface)
{
    ViewCallLog::entries().clear();
    OrvelloView &asView = page;
    EXPECT_EQ(asView.widget(), &page);
    EXPECT_EQ(asView.toolbarWidget()->objectName(), QStringLiteral("controllersToolBar"));

    ProgressHandler progress;
    asView.activate(progress);
    asView.setAccessLevel(1);
    EXPECT_TRUE(asView.isReadOnly());
    asView.setAccessLevel(0);
    EXPECT_FALSE(asView.isReadOnly());
    asView.onProjectsArrayChanged(
        Archive::ArrayChange<Kiv::Project>(OrvelloTest::addedRecordSignal<Kiv::Project>(Kiv::Project::arrayId, 9)));
    asView.onUiStateChanged(Archive::ObjectChangeSignal(0, 7, 1, {}, {}));
    // Changes the Controllers view does not listen to leave no trace.
    asView.onScheduleArrayChanged(OrvelloTest::addedRecordSignal<Kiv::Project>(6));
    asView.onArchiveEdit();
    asView.deactivate();

    const QStringList expected{"controllers.activate",
                               "controllers.setAccessLevel(1)",
                               "controllers.setAccessLevel(0)",
                               "controllers.onProjectsArrayChanged(+1 ~0 -0)",
                               "controllers.onUiStateChanged(7,1)",
                               "controllers.deactivate"};
    EXPECT_EQ(ViewCallLog::entries(), expected);
}

TEST_F(ProjectsViewTest, WithoutProjectsOnlyTheImportButtonShows)
{
    page.show();
    activate();
    EXPECT_FALSE(page.tableContainer()->isVisible());
    EXPECT_TRUE(page.emptyStateWidget()->isVisible());
    // Until the page is read-only, manage follows the actions' rule.
    addProject("Show", {{1, {{0, "0101"}}}});
    EXPECT_TRUE(page.tableContainer()->isVisible());
    EXPECT_FALSE(page.emptyStateWidget()->isVisible());
    EXPECT_TRUE(page.manageAction()->isEnabled());
    EXPECT_EQ(page.statusTextLabel()->text(), QStringLiteral("0 of 1 controllers are online"));
    EXPECT_TRUE(page.statusIconLabel()->isVisible() || NotificationController::levelIcon(2).isNull());
}

TEST_F(ProjectsViewTest, ActionsFollowTheSelection)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0111"}}}, {2, {{0, "0112"}}}, {3, {{0, ""}}}}, 1, project);
    activate();
    OrvelloTest::SimController &sim = startSim("0111", 111, project, 1);
    ASSERT_TRUE(bringOnline("0111", sim));

    select({"0111", "0112"});
    EXPECT_EQ(page.selectedKeys().size(), 2u);
    EXPECT_TRUE(page.deleteAction()->isEnabled());
    EXPECT_FALSE(page.loginAction()->isEnabled());
    EXPECT_FALSE(page.webInterfaceAction()->isEnabled());

    select({""});
    EXPECT_TRUE(page.selectedKeys().empty());
    EXPECT_TRUE(page.deleteAction()->isEnabled());
    EXPECT_FALSE(page.loginAction()->isEnabled());

    // An online controller without security and without a web port.
    select({"0111"});
    EXPECT_EQ(page.selectedKeys().size(), 1u);
    EXPECT_FALSE(page.loginAction()->isEnabled());
    EXPECT_FALSE(page.webInterfaceAction()->isEnabled());

    page.setAccessLevel(2);
    EXPECT_EQ(page.tableView()->selectionMode(), QAbstractItemView::NoSelection);
    for (QAction *action : {page.importAction(), page.deleteAction(), page.loginAction(), page.webInterfaceAction(),
                            static_cast<QAction *>(page.manageAction())})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_TRUE(page.isReadOnly());
}

TEST_F(ProjectsViewTest, WebPageAddressFromTheControllersPorts)
{
    NodeInfo info;
    info.sourceAddress.setIp(QHostAddress(QStringLiteral("10.0.0.7")));
    EXPECT_TRUE(ProjectsViewWidget::webPageUrl(info).isEmpty());
    info.secureWebPort = 443;
    EXPECT_EQ(ProjectsViewWidget::webPageUrl(info).toString(), QStringLiteral("https://10.0.0.7:443/default/"));
    info.webPort = 80;
    EXPECT_EQ(ProjectsViewWidget::webPageUrl(info).toString(), QStringLiteral("http://10.0.0.7:80/default/"));
}

// The login sent from the overlay has had its answer: the overlay closed or
// gave OK back.
bool waitAnswered(const NodeLoginWidget *login)
{
    return waitUntil([&] { return !login->isVisible() || login->okButton()->isEnabled(); },
                     4 * NodeController::kLoginWaitMs);
}

TEST_F(ProjectsViewTest, ALoginRightAndWrongThroughTheLoginWidgetIsRemembered)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0121"}}}}, 1, project);
    activate();
    page.show();
    OrvelloTest::SimController &sim = startSim("0121", 121, project, 1, secured("sesame"));
    ASSERT_TRUE(bringOnline("0121", sim));
    const int row = rowOfSerial("0121");
    ControllerModel *model = page.controllerModel();
    EXPECT_FALSE(model->index(row, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool());
    select({"0121"});
    ASSERT_TRUE(page.loginAction()->isEnabled());
    page.loginAction()->trigger();
    NodeLoginWidget *login = page.loginWidget();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());

    login->userEdit()->setText(QStringLiteral("admin"));
    login->passwordEdit()->setText(QStringLiteral("guess"));
    login->accept();
    ASSERT_TRUE(waitAnswered(login));
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(nodeController.isAuthenticated(keyOf("0121")));
    EXPECT_FALSE(Kiv::PasswordStore::canLogIn(
        Archive::getConstObject<Kiv::PasswordStore>(Kiv::PasswordStore::objectId)->getCredentials(keyOf("0121"))));

    login->passwordEdit()->setText(QStringLiteral("sesame"));
    login->accept();
    ASSERT_TRUE(waitAnswered(login));
    EXPECT_FALSE(login->isVisible());
    ASSERT_TRUE(waitUntil(
        [&] { return model->index(row, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool(); },
        10000));
    const Kiv::PasswordEntry stored =
        Archive::getConstObject<Kiv::PasswordStore>(Kiv::PasswordStore::objectId)->getCredentials(keyOf("0121"));
    EXPECT_EQ(stored.userName, QStringLiteral("admin"));
    EXPECT_EQ(stored.passwordHash, hashControllerPassword(QStringLiteral("sesame")));
    EXPECT_FALSE(page.loginAction()->isEnabled());
}

// The user selects the controller's row before it is found. When it comes
// online and asks for a login, Login is offered at once; a wrong password is
// explained, the right one logs in.
TEST_F(ProjectsViewTest, LoginIsOfferedWhenTheSelectedControllerAsksForIt)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0122"}}}}, 1, project);
    activate();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    select({"0122"});
    ASSERT_EQ(page.selectedKeys().size(), 1u);
    EXPECT_FALSE(page.loginAction()->isEnabled()) << "offline: nothing to log in to";

    OrvelloTest::SimController &sim = startSim("0122", 122, project, 1, secured("sesame"));
    ASSERT_TRUE(bringOnline("0122", sim));
    ASSERT_TRUE(waitUntil([&] { return page.loginAction()->isEnabled(); }, 10000))
        << "the selected row asks for a login";

    page.loginAction()->trigger();
    NodeLoginWidget *login = page.loginWidget();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    QTest::keyClicks(login->userEdit(), QStringLiteral("admin"));
    QTest::keyClicks(login->passwordEdit()->lineEdit(), QStringLiteral("guess"));
    QTest::keyClick(login->passwordEdit()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitAnswered(login));
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(login->errorLabel()->isVisible());
    EXPECT_TRUE(login->errorLabel()->text().contains(QStringLiteral("Incorrect user name or password entered")));

    QTest::keyClicks(login->passwordEdit()->lineEdit(), QStringLiteral("sesame"));
    QTest::keyClick(login->passwordEdit()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitAnswered(login));
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(nodeController.isAuthenticated(keyOf("0122")));
    ASSERT_TRUE(waitUntil([&] { return !page.loginAction()->isEnabled(); }, 10000))
        << "logged in: nothing more to log in to";
}

TEST_F(ProjectsViewTest, ColumnWidthsAndSortAreRememberedInPoints)
{
    addProject("Show", {{1, {{0, "0131"}}}});
    activate();
    QHeaderView *header = page.tableView()->horizontalHeader();
    const int dpi = Talvik::screenDpi();
    const auto state = [] { return Archive::getConstObject<Kiv::ProjectViewState>(Kiv::ProjectViewState::objectId); };
    ASSERT_TRUE(state());
    const auto widthsBefore = state()->getColumnWidths();
    header->resizeSection(Column::TypeColumn, 133);
    EXPECT_EQ(state()->getColumnWidths(), widthsBefore);
    header->resizeSection(Column::AddressColumn, 150);
    EXPECT_EQ(state()->getColumnWidth(4), qint32(150 * 72 / dpi));

    header->setSortIndicator(Column::AddressColumn, Qt::AscendingOrder);
    EXPECT_EQ(state()->getSortColumn(), 4);
    EXPECT_FALSE(state()->getSortOrder());
    header->setSortIndicator(Column::AddressColumn, Qt::DescendingOrder);
    EXPECT_TRUE(state()->getSortOrder());

    // A state written elsewhere (another window, an undo) is applied.
    Archive::runTransaction([] {
        Archive::ObjectPtr edited =
            Archive::editObject(Kiv::ProjectViewState::arrayId, Kiv::ProjectViewState::objectId);
        auto *record = edited.as<Kiv::ProjectViewState>();
        record->setColumnWidth(3, 72);
        record->setSortColumn(1);
        record->setSortOrder(false);
    });
    EXPECT_EQ(header->sectionSize(Column::SerialColumn), dpi);
    EXPECT_EQ(header->sortIndicatorSection(), int(Column::ProjectColumn));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(ProjectsViewTest, TheAddressEditorValidatesAndStoresThroughTheModel)
{
    addProject("Show", {{1, {{0, "0141"}}}});
    activate();
    page.show();
    QTableView *table = page.tableView();
    const QModelIndex cell = table->model()->index(0, Column::AddressColumn);
    table->setCurrentIndex(cell);
    table->edit(cell);
    auto *editor = table->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->placeholderText(), QStringLiteral("IP/Hostname(:Port)"));
    QTest::keyClicks(editor, QStringLiteral("10.0.0.9:-8"));
    EXPECT_EQ(editor->text(), QStringLiteral("10.0.0.9:8"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits from a queued call.
    EXPECT_TRUE(waitUntil([&] { return cell.data().toString() == QStringLiteral("10.0.0.9:8"); }, 5000));
    EXPECT_EQ(UndoController::instance()->stack()->count(), 1);
}

// The user's way: Return on the cell opens its editor, Return in the editor
// commits the typed address. That second Return reaches the table with the
// editor still open; it must not try to open it again (Qt then warns
// "edit: editing failed" on the terminal).
TEST_F(ProjectsViewTest, ReturnCommitsATypedAddressWithoutReopeningItsEditor)
{
    addProject("Show", {{1, {{0, "0143"}}}});
    activate();
    page.show();
    QTableView *table = page.tableView();
    const QModelIndex cell = table->model()->index(0, Column::AddressColumn);
    table->setCurrentIndex(cell);
    table->setFocus();
    const OrvelloTest::QtMessageCapture qtMessages;
    QTest::keyClick(table, Qt::Key_Return);
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("10.0.0.7"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return cell.data().toString() == QStringLiteral("10.0.0.7"); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return !table->indexWidget(cell); }, 5000));
    EXPECT_FALSE(qtMessages.contains(QStringLiteral("editing failed")))
        << qtMessages.messages().join('\n').toStdString();
}

// However narrow the Address column, its editor shows its whole hint.
TEST_F(ProjectsViewTest, TheAddressEditorShowsItsWholeHintInANarrowColumn)
{
    addProject("Show", {{1, {{0, "0142"}}}});
    activate();
    page.show();
    QTableView *table = page.tableView();
    table->horizontalHeader()->resizeSection(Column::AddressColumn, 40);
    const QModelIndex cell = table->model()->index(0, Column::AddressColumn);
    table->setCurrentIndex(cell);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    auto *editor = table->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->text().isEmpty());
    EXPECT_GT(editor->width(), editor->fontMetrics().horizontalAdvance(editor->placeholderText()));
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(ProjectsViewTest, DeletingTheSelectedRowsProjectIsOneUndoStep)
{
    addProject("First", {{1, {{0, "0151"}}}});
    addProject("Second", {{1, {{0, "0152"}}}});
    activate();
    page.show();
    ASSERT_EQ(page.controllerModel()->rowCount(), 2);
    select({"0151"});
    ASSERT_TRUE(page.deleteAction()->isEnabled());
    page.deleteAction()->trigger();
    ASSERT_EQ(page.controllerModel()->rowCount(), 1);
    EXPECT_EQ(page.controllerModel()->entryAt(0).key.getSerial(), QStringLiteral("0152"));
    EXPECT_EQ(page.projectModel()->rowCount(), 1);
    EXPECT_EQ(UndoController::instance()->stack()->undoText(), QStringLiteral("Delete Project"));
    select({"0152"});
    page.deleteAction()->trigger();
    EXPECT_EQ(page.controllerModel()->rowCount(), 0);
    EXPECT_TRUE(page.emptyStateWidget()->isVisible());
    EXPECT_FALSE(page.tableContainer()->isVisible());
}

// A language change renames the rows and leaves them selected: Login and
// Delete Project still act on them.
TEST_F(ProjectsViewTest, AfterALanguageChangeTheActionsStillActOnTheSelectedRows)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0171"}}}}, 1, project);
    addProject("Other", {{1, {{0, "0172"}}}});
    activate();
    page.show();
    OrvelloTest::SimController &sim = startSim("0171", 171, project, 1, secured("sesame"));
    ASSERT_TRUE(bringOnline("0171", sim));
    select({"0171"});
    ASSERT_TRUE(page.loginAction()->isEnabled());
    ASSERT_TRUE(page.deleteAction()->isEnabled());

    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_EQ(page.tableView()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(page.selectedKeys().size(), 1u);
    EXPECT_FALSE(page.webInterfaceAction()->isEnabled()) << "the controller offers no web page";
    ASSERT_TRUE(page.loginAction()->isEnabled());
    page.loginAction()->trigger();
    ASSERT_NE(page.loginWidget(), nullptr);
    EXPECT_TRUE(page.loginWidget()->isVisible());
    page.loginWidget()->hide();

    ASSERT_TRUE(page.deleteAction()->isEnabled());
    page.deleteAction()->trigger();
    ASSERT_EQ(page.controllerModel()->rowCount(), 1);
    EXPECT_EQ(page.controllerModel()->entryAt(0).key.getSerial(), QStringLiteral("0172"));
    EXPECT_EQ(UndoController::instance()->stack()->undoText(), QStringLiteral("Delete Project"));

    // With nothing selected any more, nothing stays enabled over it.
    page.tableView()->clearSelection();
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_FALSE(page.deleteAction()->isEnabled());
    EXPECT_FALSE(page.loginAction()->isEnabled());
    EXPECT_FALSE(page.webInterfaceAction()->isEnabled());
}

TEST(EditUsersDialog, ClosesWithoutAModel)
{
    EditUsersDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("EditUsersDialog"));
    dialog.show();
    dialog.reject();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

// No header text is cut off in a new location, where no width is stored,
// and fitting them is not taken for the user's choice of widths.
TEST_F(ProjectsViewTest, EveryHeaderFitsItsColumnWithoutStoringAWidth)
{
    addProject("Show", {{1, {{0, "0131"}}}});
    activate();
    QHeaderView *header = page.tableView()->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << page.tableView()->model()->headerData(column, Qt::Horizontal).toString().toStdString();
    const auto state = Archive::getConstObject<Kiv::ProjectViewState>(Kiv::ProjectViewState::objectId);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->getColumnWidths().empty());
}

// The Delete key in the table removes the selected row's project as one
// undo step; in the address editor it deletes text only.
TEST_F(ProjectsViewTest, TheDeleteKeyInTheTableDeletesTheSelectedProject)
{
    addProject("First", {{1, {{0, "0161"}}}});
    addProject("Second", {{1, {{0, "0162"}}}});
    activate();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::setActiveWindow(&page);
    QTableView *table = page.tableView();
    select({"0161"});
    const int row = [&] {
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (table->model()->index(r, Column::SerialColumn).data().toString() == QStringLiteral("0161"))
                return r;
        return -1;
    }();
    ASSERT_GE(row, 0);
    table->setFocus();
    table->edit(table->model()->index(row, Column::AddressColumn));
    auto *editor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(page.controllerModel()->rowCount(), 2);
    QTest::keyClick(editor, Qt::Key_Escape);

    table->setFocus();
    select({"0161"});
    QTest::keyClick(table, Qt::Key_Delete);
    ASSERT_EQ(page.controllerModel()->rowCount(), 1);
    EXPECT_EQ(page.controllerModel()->entryAt(0).key.getSerial(), QStringLiteral("0162"));
    EXPECT_EQ(UndoController::instance()->stack()->undoText(), QStringLiteral("Delete Project"));
}

// Two devices answer for a controller that asks no login (the genuine one
// came back after a device at another address had taken its entry): the row
// says so with both addresses, the tool bar offers each, and a click on the
// genuine one's button makes it the controller again, served at once.
TEST_F(ProjectsViewTest, TwoDevicesAnsweringForAControllerAreShownUntilTheUserPicksOne)
{
    QString why;
    const auto contested = ProjectsTest::ContestedController::create(QStringLiteral("0401"), &why);
    if (!contested)
        GTEST_SKIP() << why.toStdString();
    addProject("Show", {{1, {{0, "0401"}}}});
    activate();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(page.toolbarWidget());
    layout->addWidget(&page, 1);
    window.resize(1200, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto release = qScopeGuard([&] {
        contested->release(nodeController);
        page.setParent(nullptr);
        page.toolbarWidget()->setParent(nullptr);
    });
    std::string failed;
    ASSERT_TRUE(contested->contest(nodeController, &failed)) << failed;
    const Forvane::NodeKey key = ProjectsTest::keyOf(QStringLiteral("0401"));
    const QString genuine = contested->genuineAddress().toString();
    const QString claimer = contested->claimerAddress().toString();

    QTableView *table = page.tableView();
    const auto cell = [&](int column) {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, Column::SerialColumn).data().toString() == QStringLiteral("0401"))
                return table->model()->index(row, column);
        return QModelIndex();
    };
    ASSERT_TRUE(waitUntil([&] { return cell(Column::StatusColumn).data().toString().contains(genuine); }, 5000));
    EXPECT_EQ(cell(Column::StatusColumn).data().toString(),
              QStringLiteral("Two devices answer: %1 and %2").arg(claimer, genuine));
    EXPECT_TRUE(cell(Column::StatusColumn).data(Qt::ToolTipRole).toString().contains(genuine));
    EXPECT_NE(cell(Column::CorrectProjectColumn).data().toString(), QStringLiteral("Correct"));
    EXPECT_FALSE(page.pickClaimantAction(0)->isVisible()) << "offered before the row was selected";

    // The user selects the row: each device is offered.
    table->scrollTo(cell(Column::SerialColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell(Column::SerialColumn)).center());
    ASSERT_TRUE(page.pickClaimantAction(1)->isVisible());
    EXPECT_EQ(page.pickClaimantAction(0)->text(), QStringLiteral("Use the Device at %1").arg(claimer));
    EXPECT_EQ(page.pickClaimantAction(1)->text(), QStringLiteral("Use the Device at %1").arg(genuine));
    auto *toolbar = qobject_cast<QToolBar *>(page.toolbarWidget());
    ASSERT_NE(toolbar, nullptr);
    QWidget *button = toolbar->widgetForAction(page.pickClaimantAction(1));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    EXPECT_TRUE(nodeController.sessionPeerAddress(key).isNull()) << "a session stands during the contest";
    EXPECT_FALSE(nodeController.isAuthenticated(key));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(nodeController.contestedClaimants(key));
    EXPECT_FALSE(page.pickClaimantAction(1)->isVisible());
    ASSERT_TRUE(waitUntil(
        [&] {
            return nodeController.isAuthenticated(key) &&
                   QHostAddress(nodeController.sessionPeerAddress(key).toIPv4Address()) == contested->genuineAddress();
        },
        5000));
    EXPECT_EQ(contested->genuine().acceptedCount(), 1);
    // The other device is a claimer like any from now on.
    ASSERT_TRUE(waitUntil(
        [&] { return !cell(Column::StatusColumn).data().toString().startsWith(QStringLiteral("Two devices")); }, 5000))
        << cell(Column::StatusColumn).data().toString().toStdString();
}

namespace {

// What the row of the serial shows in the columns of the controller's state.
QStringList stateColumns(QTableView *table, const QString &serial)
{
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, Column::SerialColumn).data().toString() != serial)
            continue;
        QStringList texts;
        for (const int column : {Column::OnlineColumn, Column::CorrectProjectColumn, Column::CorrectRevisionColumn,
                                 Column::LocationDataColumn})
            texts.append(model->index(row, column).data().toString());
        return texts;
    }
    return {};
}

} // namespace

// The location is closed and opened again in the same run while its
// controllers run on. Each of them tells what it runs as soon as a session
// opens, before it is asked anything. Both openings show the controllers as
// running the right project and revision, and the reopening reuses the
// sessions the first one opened rather than opening a second one beside each.
TEST_F(ProjectsViewTest, AReopenedLocationShowsItsControllersAsAFreshStartDoes)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0171"}, {1, "0172"}}}}, 3, project);
    const auto tellsAtOnce = [](OrvelloTest::SimOptions &options) { options.statusOnConnect = true; };
    std::vector<OrvelloTest::SimController *> running{&startSim("0171", 171, project, 3, tellsAtOnce),
                                                      &startSim("0172", 172, project, 3, tellsAtOnce)};
    const QStringList expected{QStringLiteral("Online"), QStringLiteral("Correct"), QStringLiteral("Correct"),
                               QStringLiteral("Not loaded")};

    activate();
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTableView *table = page.tableView();
    // The user types each controller's address into its row.
    for (OrvelloTest::SimController *sim : running) {
        const QString serial = sim->options().serial;
        QModelIndex cell;
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, Column::SerialColumn).data().toString() == serial)
                cell = table->model()->index(row, Column::AddressColumn);
        }
        ASSERT_TRUE(cell.isValid()) << serial.toStdString();
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        auto *editor = table->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, addressOf(*sim));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return cell.data().toString() == addressOf(*sim); }, 5000));
    }
    for (OrvelloTest::SimController *sim : running) {
        const QString serial = sim->options().serial;
        EXPECT_TRUE(waitUntil([&] { return stateColumns(table, serial) == expected; }, 10000))
            << "first opening, " << serial.toStdString() << ": "
            << stateColumns(table, serial).join(", ").toStdString();
    }

    page.deactivate();
    for (OrvelloTest::SimController *sim : running)
        EXPECT_EQ(sim->acceptedCount(), 1);
    activate();
    for (OrvelloTest::SimController *sim : running) {
        const QString serial = sim->options().serial;
        EXPECT_TRUE(waitUntil([&] { return stateColumns(table, serial) == expected; }, 10000))
            << "reopened, " << serial.toStdString() << ": " << stateColumns(table, serial).join(", ").toStdString();
        // A frame sent now goes out after any connection the reopening
        // started: once the controller has it, a second session would have
        // been accepted too.
        const int before = sim->countOf(NetMessage::PlaylistFeedback);
        ASSERT_TRUE(nodeController.setPlaylistFeedback(keyOf(serial), project, true));
        ASSERT_TRUE(waitUntil([&] { return sim->countOf(NetMessage::PlaylistFeedback) > before; }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(sim->acceptedCount(), 1) << serial.toStdString() << ": the reopening opened a second session";
        EXPECT_EQ(stateColumns(table, serial), expected) << serial.toStdString();
    }
}

// The page in a window with a button after it, as the main window's Help
// button follows the page. After a login, and after a cancelled one, the
// user goes on in the table, not on the button that comes next.
TEST_F(ProjectsViewTest, AfterTheLoginOverlayTheFocusIsBackInTheTable)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0181"}}}}, 1, project);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    page.setParent(&window);
    // The page is the fixture's: it leaves the window before the window
    // goes, however the test ends.
    const auto release = qScopeGuard([this] {
        page.hide();
        page.setParent(nullptr);
    });
    layout->addWidget(&page);
    auto *help = new QPushButton(QStringLiteral("Help"), &window);
    layout->addWidget(help);
    window.resize(900, 480);
    activate();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    OrvelloTest::SimController &sim = startSim("0181", 181, project, 1, secured("sesame"));
    ASSERT_TRUE(bringOnline("0181", sim));
    QTableView *table = page.tableView();

    for (const bool cancelled : {true, false}) {
        const QModelIndex cell = table->model()->index(0, Column::SerialColumn);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        ASSERT_TRUE(waitUntil([&] { return page.loginAction()->isEnabled(); }, 10000));
        page.loginAction()->trigger();
        NodeLoginWidget *login = page.loginWidget();
        ASSERT_NE(login, nullptr);
        ASSERT_TRUE(login->isVisible());
        login->passwordEdit()->lineEdit()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return login->passwordEdit()->lineEdit()->hasFocus(); }, 5000));
        if (cancelled) {
            QTest::mouseClick(login->cancelButton(), Qt::LeftButton);
        } else {
            QTest::keyClicks(login->userEdit(), QStringLiteral("admin"));
            QTest::keyClicks(login->passwordEdit()->lineEdit(), QStringLiteral("sesame"));
            QTest::keyClick(login->passwordEdit()->lineEdit(), Qt::Key_Return);
            ASSERT_TRUE(waitAnswered(login));
        }
        EXPECT_FALSE(login->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), table)
            << (cancelled ? "cancelled: " : "logged in: ")
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        EXPECT_FALSE(help->hasFocus());
    }
    EXPECT_TRUE(nodeController.isAuthenticated(keyOf("0181")));
}

namespace {

// The page as the main window holds it: its tool bar above it, more
// controls (a Help button) after it. The page and its tool bar go back to
// the fixture when it ends.
class PageWindow
{
public:
    explicit PageWindow(ProjectsViewWidget &page) : m_page(page)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(page.toolbarWidget());
        page.setParent(&window);
        layout->addWidget(&page);
        help = new QPushButton(QStringLiteral("Help"), &window);
        layout->addWidget(help);
        window.resize(900, 480);
    }
    ~PageWindow()
    {
        m_page.hide();
        m_page.setParent(nullptr);
        m_page.toolbarWidget()->setParent(nullptr);
    }
    PageWindow(const PageWindow &) = delete;
    PageWindow &operator=(const PageWindow &) = delete;

    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QPushButton *help = nullptr;

private:
    ProjectsViewWidget &m_page;
};

} // namespace

// The table is one stop of the page's focus chain, as any list of records
// is: Tab and Shift+Tab leave it, Ctrl+Tab walks none of its cells, the
// arrow keys do; Return, the keypad's Enter and F2 edit the address cell.
TEST_F(ProjectsViewTest, TabLeavesTheTableAndReturnEnterOrF2EditTheAddress)
{
    addProject("Show", {{1, {{0, "0191"}, {1, "0192"}}}});
    PageWindow shown(page);
    QWidget &window = shown.window;
    QPushButton *help = shown.help;
    activate();
    ASSERT_TRUE(shown.showActive());
    QTableView *table = page.tableView();
    ASSERT_GE(table->model()->rowCount(), 2);
    const QModelIndex first = table->model()->index(0, Column::ProjectColumn);
    table->setFocus();
    table->setCurrentIndex(first);
    ASSERT_TRUE(waitUntil([&] { return table->hasFocus(); }));
    const auto focusName = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? std::string(focus->metaObject()->className()) + " " + focus->objectName().toStdString()
                     : std::string("nothing");
    };

    QTest::keyClick(table, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(table->hasFocus()) << focusName();
    EXPECT_EQ(table->currentIndex(), first) << "Ctrl+Tab walks no cells";

    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), help) << focusName();
    EXPECT_EQ(table->currentIndex(), first);
    QTest::keyClick(help, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(table->hasFocus()) << focusName();

    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget *before = QApplication::focusWidget();
    EXPECT_NE(before, table) << "Shift+Tab leaves the table";
    EXPECT_TRUE(before && window.isAncestorOf(before)) << focusName();
    for (int step = 0; step < 20 && !table->hasFocus(); ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(table->hasFocus()) << "Tab comes back round to the table; now " << focusName();
    EXPECT_EQ(table->currentIndex(), first) << "coming back keeps the current cell";

    for (int step = 0; step < Column::ColumnCount && table->currentIndex().column() != Column::AddressColumn; ++step)
        QTest::keyClick(table, Qt::Key_Right);
    ASSERT_EQ(table->currentIndex().column(), int(Column::AddressColumn));
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *name;
    } editKeys[] = {{Qt::Key_Return, Qt::NoModifier, "Return"}, {Qt::Key_Enter, Qt::KeypadModifier, "Enter"}};
    for (const auto &c : editKeys) {
        SCOPED_TRACE(c.name);
        const QModelIndex cell = table->currentIndex();
        QTest::keyClick(table, c.key, c.modifiers);
        auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(waitUntil([&] { return editor->hasFocus(); })) << focusName();
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !table->indexWidget(cell) && table->hasFocus(); })) << focusName();
    }

    // F2 is a page key of the main window, never the table's edit key, even
    // where no page takes it.
    QTest::keyClick(table, Qt::Key_F2);
    EXPECT_EQ(table->indexWidget(table->currentIndex()), nullptr) << "F2 opened an editor";

    // A cell that takes no text opens nothing on Return.
    table->setCurrentIndex(first);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(table->indexWidget(first), nullptr);
    EXPECT_TRUE(table->hasFocus()) << focusName();
}

namespace {

// Every Tab stop of the Controllers page, with its tool bar above it as the
// main window has it, draws where the focus is, in each state a user meets:
// no controllers, controllers offline with and without a selected row,
// online and asking for a login (the lock), with the login overlay open,
// logged in, and with the location locked against changes.
TEST_F(ProjectsViewTest, EveryTabStopShowsTheFocusInEveryStateOfThePage)
{
    const ControllersTest::ApplicationLook look;
    PageWindow shown(page);
    QWidget &window = shown.window;
    QPushButton *help = shown.help;
    activate();
    ASSERT_TRUE(shown.showActive());

    const auto check = [&](const char *state, QWidget *first, std::size_t atLeast) {
        SCOPED_TRACE(state);
        const std::vector<OrvelloTest::TabStop> stops = OrvelloTest::tabStops(first);
        EXPECT_GE(stops.size(), atLeast);
        for (const OrvelloTest::TabStop &stop : stops)
            EXPECT_TRUE(stop.showsFocus) << stop.name;
    };
    check("no controllers", help, 1);

    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0201"}}}, {2, {{0, "0202"}}}}, 1, project);
    ASSERT_TRUE(waitUntil([&] { return page.tableView()->model()->rowCount() == 2; }));
    check("offline, nothing selected", help, 2);
    select({"0201"});
    check("offline, a row selected", help, 2);

    OrvelloTest::SimController &secured = startSim("0201", 201, project, 1, this->secured("sesame"));
    OrvelloTest::SimController &open = startSim("0202", 202, project, 1);
    ASSERT_TRUE(bringOnline("0201", secured));
    ASSERT_TRUE(bringOnline("0202", open));
    page.tableView()->clearSelection();
    check("online, nothing selected", help, 2);
    select({"0201"});
    ASSERT_TRUE(waitUntil([&] { return page.loginAction()->isEnabled(); }, 10000));
    check("online, the locked row selected", help, 2);

    page.loginAction()->trigger();
    NodeLoginWidget *login = page.loginWidget();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    check("the login overlay open", login->userEdit(), 3);
    login->userEdit()->setText(QStringLiteral("admin"));
    login->passwordEdit()->setText(QStringLiteral("sesame"));
    login->accept();
    ASSERT_TRUE(waitUntil([&] { return nodeController.isAuthenticated(keyOf("0201")); }, 10000));
    select({"0201"});
    check("logged in, the row selected", help, 2);

    // A window narrower than the table, scrolled to its last column, the
    // current cell in the first: Tab into the table shows that cell.
    window.resize(420, 480);
    QTableView *table = page.tableView();
    table->setCurrentIndex(table->model()->index(0, 0));
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    ASSERT_GT(table->horizontalScrollBar()->value(), 0);
    check("the table scrolled sideways", help, 2);
    window.resize(900, 480);

    page.setAccessLevel(1);
    check("the location locked", help, 2);
}

// The page popped out as a window of its own, the focus in its table: its
// focus handler reads the page, and QWidget's destructor, which runs after
// the page's own, deactivates the window and takes the focus from the table.
// The handler is gone before that.
TEST_F(ProjectsViewTest, APageClosedAsAWindowKeepsNoFocusHandlerForItsBaseToCall)
{
    auto *window = new ProjectsViewWidget(nullptr, &nodeController);
    window->resize(900, 400);
    ProgressHandler progress;
    window->activate(progress);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->tableView()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return window->tableView()->hasFocus(); }));

    // The table goes in QWidget's destructor, with the focus. A handler of
    // the page's still there is taken off (and told) here.
    std::optional<bool> listenedAtTheTablesEnd;
    QObject::connect(window->tableView(), &QObject::destroyed, qApp, [&] {
        listenedAtTheTablesEnd = QObject::disconnect(qApp, &QApplication::focusChanged, window, nullptr);
    });
    window->deactivate();
    delete window;
    ASSERT_TRUE(listenedAtTheTablesEnd.has_value());
    EXPECT_FALSE(*listenedAtTheTablesEnd);
}

} // namespace
