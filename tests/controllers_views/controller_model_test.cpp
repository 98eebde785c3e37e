/*
 * Runs the controller table model against a real node controller and simulated controllers, and
 * checks rows, texts, colours, stored addresses, logins and the notification that counts
 * controllers. A test usually adds projects, activates the model, which makes the rows, starts a
 * simulator and types its address into a row; the session and the status that follow change the
 * row. Network effects arrive later, so they are awaited with a time limit and not read at once.
 * Tests that need discovery put the controllers into one network namespace and the node controller
 * into another, and drive the node controller's tick themselves.
 */
#include "controllers_views/controller_model.h"

#include "controller_location.h"

#include "application_framework/gui/notifications/notification_controller.h"
#include "controllers_views/controller_sync_widget.h"
#include "orvello_test/forged_discovery.h"
#include "orvello_test/login_answer.h"
#include "orvello_test/netns.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/temp_dir.h"
#include "net/peer_descriptor_budget.h"
#include "edit_commands/project_commands.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/undo_controller.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

using ProjectsTest::keyOf;
using OrvelloTest::waitUntil;
using Column = ControllerModel::Column;

// Joins the model to the location: project changes reach it through the listener, and the node
// controller it watches belongs to the base class, which is built before the model and goes after
// it.
class ControllerModelTest : public ProjectsTest::ControllerLocation
{
protected:
    ControllerModelTest()
    {
        listen([this](const Archive::ArrayChange<Kiv::Project> &change) { model.onProjectArrayChanged(change); });
    }
    // The model lets go of the projects while the location and the node controller are still
    // there; the base class is destroyed after this.
    ~ControllerModelTest() override { model.deactivateProject(); }

    // Projects added before this call are in the table after it. The progress handler is needed by
    // the call and not looked at.
    void activate()
    {
        ProgressHandler progress;
        model.activateProject(progress);
    }

    std::string text(int row, int column) const { return model.index(row, column).data().toString().toStdString(); }
    QColor colour(int row, int column) const
    {
        return model.index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    // Gives the first row with this serial, or -1. A controller that is in two projects has two
    // rows, so such tests use row numbers instead.
    int rowOf(const QString &serial) const
    {
        for (int row = 0; row < model.rowCount(); ++row)
            if (text(row, Column::SerialColumn) == serial.toStdString())
                return row;
        return -1;
    }
    // An empty text stands for no notification, as -1 does for the level below, so a missing one
    // fails a comparison and does not crash the test.
    static std::string notificationText()
    {
        const auto notification =
            NotificationController::getNotification(ControllerModel::controllerCountNotificationId());
        return notification ? notification->text().toStdString() : std::string();
    }
    static int notificationLevel()
    {
        const auto notification =
            NotificationController::getNotification(ControllerModel::controllerCountNotificationId());
        return notification ? notification->level : -1;
    }
    // Types the sim's address into the row's Address cell and waits until
    // the row shows it online.
    bool bringOnline(int row, OrvelloTest::SimController &sim)
    {
        // A refused address ends this at once; otherwise the wait below would run its full ten
        // seconds for a session that cannot come.
        if (!model.setData(model.index(row, Column::AddressColumn), addressOf(sim), Qt::EditRole))
            return false;
        if (!waitConnected(sim.options().serial))
            return false;
        // The project and the revision a controller runs come with its status, so one is sent as
        // soon as there is a session to carry it.
        sim.sendStatus();
        const Forvane::NodeKey key = keyOf(sim.options().serial);
        // Online alone is not enough: the row can be online before the status has been taken in.
        // The wait also asks for the simulator's project in the node controller and its revision
        // in the row, so the caller can read the project columns straight away.
        return waitUntil(
            [&] {
                const NodeInfo info = nodeController.getNodeInfo(key);
                return model.entryAt(row).state == ControllerModel::Online &&
                       info.status.statusUuid == sim.options().projectUuid &&
                       model.entryAt(row).controllerRevision == qint32(sim.options().projectRevision);
            },
            10000);
    }

    ControllerModel model{&nodeController};
};

// With no controllers none is missing, so the notification gives its good text at level 0 and not
// "0 of 0".
TEST_F(ControllerModelTest, WithoutProjectsThereAreNoRowsAndAllControllersAreOnline)
{
    activate();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 12);
    EXPECT_EQ(notificationText(), std::string("All controllers are online"));
    EXPECT_EQ(notificationLevel(), 0);
}

TEST_F(ControllerModelTest, OneRowPerReplicationAndGreyRowsWithoutSerial)
{
    // Controller 1 has two replications, written out of order, and gets two rows sorted by
    // replication. Controllers 2 and 3, without a usable serial, add one grey row between them,
    // which makes three.
    addProject("Show", {{1, {{1, "0012"}, {0, "0011"}}}, {2, {}}, {3, {{0, ""}}}});
    activate();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(text(0, Column::SerialColumn), std::string("0011"));
    EXPECT_EQ(text(1, Column::SerialColumn), std::string("0012"));
    EXPECT_EQ(text(0, Column::ProjectColumn), std::string("Show"));
    EXPECT_EQ(text(0, Column::ControllerColumn), std::string("C1"));
    EXPECT_EQ(text(0, Column::OnlineColumn), std::string("Offline"));
    EXPECT_EQ(colour(0, Column::OnlineColumn), QColor(Qt::red));
    EXPECT_EQ(text(0, Column::FirmwareColumn), std::string());

    // The controller without serial: grey everywhere, no state, no edit.
    for (int column = 0; column < model.columnCount(); ++column)
        EXPECT_EQ(colour(2, column), QColor(Qt::lightGray)) << column;
    EXPECT_FALSE(model.index(2, Column::OnlineColumn).data().isValid());
    EXPECT_FALSE(model.flags(model.index(2, Column::AddressColumn)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, Column::AddressColumn)) & Qt::ItemIsEditable);
    // The flags keep a view from opening an editor; a direct call has to be refused as well.
    EXPECT_FALSE(model.setData(model.index(2, Column::AddressColumn), "10.0.0.1"));
    // The grey row counts among the 3, so a controller without a serial keeps the notification
    // from saying that all are online.
    EXPECT_EQ(notificationText(), std::string("0 of 3 controllers are online"));
    EXPECT_EQ(notificationLevel(), 2);
    EXPECT_EQ(model.headerData(Column::LocationDataColumn, Qt::Horizontal).toString(),
              QStringLiteral("Location Data State"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

TEST_F(ControllerModelTest, AddressInputsAreStoredNormalisedOrRefused)
{
    addProject("Show", {{1, {{0, "0021"}}}});
    activate();
    struct Case
    {
        const char *typed;
        bool taken;
        const char *stored;
    };
    // The cases run in order on one cell, so a refused input is expected to leave the text of the
    // last one taken. Port 0 is stored as no port, 70000 is past the highest port 65535, and 256
    // does not fit a part of an IPv4 address. Typing the stored address again is refused too,
    // since it changes nothing. An empty text is taken and clears the cell.
    const std::vector<Case> cases = {
        {"10.0.0.5:80", true, "10.0.0.5:80"},
        {"10.0.0.5:0", true, "10.0.0.5"},
        {"10.0.0.6", true, "10.0.0.6"},
        {"show.local:70000", false, "10.0.0.6"},
        {"show.local:65535", true, "show.local:65535"},
        {"controller", false, "show.local:65535"},
        {"10.0.0.256", false, "show.local:65535"},
        {"show.local:65535", false, "show.local:65535"},
        {"", true, ""},
    };
    for (const Case &item : cases) {
        EXPECT_EQ(model.setData(model.index(0, Column::AddressColumn), QString::fromUtf8(item.typed), Qt::EditRole),
                  item.taken)
            << item.typed;
        EXPECT_EQ(text(0, Column::AddressColumn), std::string(item.stored)) << item.typed;
    }
    // Each address is one undo step.
    QUndoStack &undo = *UndoController::instance()->stack();
    // Five of the nine inputs were taken. The refused ones, the repeated address among them, must
    // leave no step behind.
    EXPECT_EQ(undo.count(), 5);
    // The last step was the clearing, so taking it back brings the address before it back into the
    // cell.
    undo.undo();
    EXPECT_EQ(text(0, Column::AddressColumn), std::string("show.local:65535"));
    // Of the row's cells the address can be typed; the project's name is refused here.
    EXPECT_FALSE(model.setData(model.index(0, Column::ProjectColumn), "x", Qt::EditRole));
}

// The model refuses of itself while read-only, whatever the edit gate
// allows: the Address is no longer offered for editing (views ask again),
// and a text set on it (a paste, an editor opened before) stores nothing.
TEST_F(ControllerModelTest, WhileReadOnlyTheAddressIsNeitherEditableNorTaken)
{
    // A gate that allows everything leaves the model as the one that can refuse below.
    ArchiveCommand::setAccessGate([](int) { return true; });
    // The gate is static and would stay for later tests. The guard resets it even when an ASSERT
    // leaves this test early.
    const auto restoreGate = qScopeGuard([] { ArchiveCommand::setAccessGate({}); });
    addProject("Show", {{1, {{0, "0041"}}}});
    activate();
    const QModelIndex address = model.index(0, Column::AddressColumn);
    ASSERT_TRUE(model.setData(address, "10.2.2.1"));
    // Set up after the first address was stored, so that it counts the signals of the read-only
    // switch alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.setReadOnly(true);
    EXPECT_TRUE(model.isReadOnly());
    ASSERT_EQ(changed.count(), 1) << "the views ask the flags again";
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), address);
    EXPECT_FALSE(model.flags(address) & Qt::ItemIsEditable);
    // The cell loses its editing but stays enabled, so the row does not look switched off.
    EXPECT_TRUE(model.flags(address) & Qt::ItemIsEnabled);
    EXPECT_FALSE(model.setData(address, "10.2.2.2", Qt::EditRole));
    EXPECT_EQ(text(0, Column::AddressColumn), std::string("10.2.2.1"));
    // The one step is the address typed before the switch; the refused text added none.
    EXPECT_EQ(UndoController::instance()->stack()->count(), 1);

    model.setReadOnly(false);
    // Switching back has to be announced as well, or a view would go on treating the cell as
    // closed.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model.flags(address) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(address, "10.2.2.2", Qt::EditRole));
    EXPECT_EQ(text(0, Column::AddressColumn), std::string("10.2.2.2"));
}

TEST_F(ControllerModelTest, AnAddressTakenByAnotherControllerIsRefused)
{
    addProject("Show", {{1, {{0, "0031"}}}, {2, {{0, "0032"}}}});
    activate();
    EXPECT_TRUE(model.setData(model.index(0, Column::AddressColumn), "10.1.1.1"));
    // An address belongs to one controller. The second row refuses it and stays empty, and the
    // first keeps what it has.
    EXPECT_FALSE(model.setData(model.index(1, Column::AddressColumn), "10.1.1.1"));
    EXPECT_EQ(text(1, Column::AddressColumn), std::string());
}

TEST_F(ControllerModelTest, AControllerOnlineWithAnotherRevisionShowsWhyInRedAndCountsOnline)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0041"}}}, {2, {{0, "0042"}}}}, 4, project);
    activate();
    // The project expects revision 4 and this controller runs revision 3 of the same project, so
    // the project is correct and the revision is not.
    OrvelloTest::SimController &sim = startSim("0041", 41, project, 3);
    ASSERT_TRUE(bringOnline(rowOf("0041"), sim));
    const int row = rowOf("0041");
    EXPECT_EQ(text(row, Column::OnlineColumn), std::string("Online"));
    EXPECT_EQ(colour(row, Column::OnlineColumn), QColor(Qt::black));
    EXPECT_EQ(text(row, Column::FirmwareColumn), std::string("2.16.4"));
    EXPECT_EQ(colour(row, Column::FirmwareColumn), QColor(Qt::black));
    EXPECT_EQ(text(row, Column::CorrectProjectColumn), std::string("Correct"));
    EXPECT_EQ(text(row, Column::CorrectRevisionColumn), std::string("Incorrect"));
    EXPECT_EQ(colour(row, Column::CorrectRevisionColumn), QColor(Qt::red));
    EXPECT_EQ(model.index(row, Column::CorrectRevisionColumn).data(Qt::ToolTipRole).toString().toStdString(),
              std::string("The controller's project is revision 3, but revision 4 was expected"));
    // The state of the location data stays blank while the revision is wrong; it appears below,
    // once the controller runs revision 4.
    EXPECT_EQ(text(row, Column::LocationDataColumn), std::string());
    EXPECT_TRUE(model.index(row, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool());
    EXPECT_EQ(model.onlineCount(), 1);
    // A wrong revision does not keep a controller from counting as online. The missing one is
    // 0042, for which no simulator was started.
    EXPECT_EQ(notificationText(), std::string("1 of 2 controllers are online"));

    // The controller loads the expected revision.
    sim.options().projectRevision = 4;
    // Changing the options tells nobody. The new revision reaches the model with the status sent
    // here.
    sim.sendStatus();
    ASSERT_TRUE(waitUntil([&] { return text(row, Column::CorrectRevisionColumn) == std::string("Correct"); }, 10000));
    EXPECT_EQ(text(row, Column::LocationDataColumn), std::string("Not loaded"));
    // The tooltip explains a wrong revision, so it has to go when the revision is right.
    EXPECT_FALSE(model.index(row, Column::CorrectRevisionColumn).data(Qt::ToolTipRole).isValid());
}

TEST_F(ControllerModelTest, AnotherProjectAndOtherFirmwareShowInRed)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0051"}}}, {2, {{0, "0052"}}}}, 1, project);
    activate();
    // The revision number is 1, as expected, but it belongs to another project. The numbers say
    // nothing then, so the tooltip names the project as the reason.
    OrvelloTest::SimController &other = startSim("0051", 51, QUuid::createUuid(), 1);
    ASSERT_TRUE(bringOnline(rowOf("0051"), other));
    const int row = rowOf("0051");
    EXPECT_EQ(text(row, Column::CorrectProjectColumn), std::string("Incorrect"));
    EXPECT_EQ(colour(row, Column::CorrectProjectColumn), QColor(Qt::red));
    EXPECT_EQ(model.index(row, Column::CorrectRevisionColumn).data(Qt::ToolTipRole).toString().toStdString(),
              std::string("The controller's project is incorrect"));

    OrvelloTest::SimController &old = startSim(
        "0052", 52, project, 1, [](OrvelloTest::SimOptions &options) { options.version = SoftwareVersion(2, 15, 0); });
    const int oldRow = rowOf("0052");
    // bringOnline cannot be used here: it waits for the row to be Online, and this controller's
    // version makes it "Wrong Firmware".
    ASSERT_TRUE(model.setData(model.index(oldRow, Column::AddressColumn), addressOf(old)));
    ASSERT_TRUE(waitUntil([&] { return text(oldRow, Column::OnlineColumn) == std::string("Wrong Firmware"); }, 10000));
    EXPECT_EQ(colour(oldRow, Column::OnlineColumn), QColor(Qt::red));
    EXPECT_EQ(text(oldRow, Column::FirmwareColumn), std::string("2.15.0"));
    EXPECT_EQ(colour(oldRow, Column::FirmwareColumn), QColor(Qt::red));
    // The project columns stay empty for a controller with the wrong firmware, although it runs
    // the right project.
    EXPECT_EQ(text(oldRow, Column::CorrectProjectColumn), std::string());
    // A controller with the wrong firmware is reached but does not count: the 1 is 0051, which is
    // online with another project.
    EXPECT_EQ(notificationText(), std::string("1 of 2 controllers are online"));
}

TEST_F(ControllerModelTest, AControllerInTwoProjectsUpdatesBothRows)
{
    const QUuid first = QUuid::createUuid();
    addProject("First", {{1, {{0, "0061"}}}}, 1, first);
    // No uuid is given, so this is a different project from the first, and a controller that runs
    // the first is incorrect here.
    addProject("Second", {{5, {{0, "0061"}}}});
    activate();
    ASSERT_EQ(model.rowCount(), 2);
    OrvelloTest::SimController &sim = startSim("0061", 61, first, 1);
    ASSERT_TRUE(bringOnline(0, sim));
    // bringOnline watched row 0 alone, so the second row gets a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return model.entryAt(1).controllerRevision == 1; }, 10000));
    EXPECT_EQ(text(0, Column::CorrectProjectColumn), std::string("Correct"));
    EXPECT_EQ(text(1, Column::OnlineColumn), std::string("Online"));
    EXPECT_EQ(text(1, Column::CorrectProjectColumn), std::string("Incorrect"));
    // Rows are counted, not sessions: the one simulator makes two rows online.
    EXPECT_EQ(model.onlineCount(), 2);
    EXPECT_EQ(notificationText(), std::string("All controllers are online"));
}

TEST_F(ControllerModelTest, StoredLoginsRightAndWrongRunAfterActivation)
{
    const QUuid project = QUuid::createUuid();
    const quint32 projectId = addProject("Show", {{1, {{0, "0071"}}}, {2, {{0, "0072"}}}}, 1, project);
    OrvelloTest::SimController &right = startSim("0071", 71, project, 1, secured("sesame"));
    OrvelloTest::SimController &wrong = startSim("0072", 72, project, 1, secured("sesame"));
    storeCredentials(keyOf("0071"), "admin", "sesame");
    storeCredentials(keyOf("0072"), "admin", "guess");
    // Addresses as a location keeps them; the node controller already
    // reaches both controllers when the location becomes active.
    for (auto [controller, sim] : {std::pair{1u, &right}, std::pair{2u, &wrong}}) {
        // The model is not active yet, so the address is stored by a command and not typed into a
        // cell. The stack owns the command once it is pushed.
        auto *command = new SetControllerAddressCommand(qint32(projectId), {controller, 0u}, addressOf(*sim));
        ASSERT_TRUE(command->precheck());
        UndoController::instance()->push(command);
    }
    nodeController.setDirectAddresses({addressOf(right), addressOf(wrong)});
    // Both sessions have to be up and without a login before the activation, so that a login seen
    // later can be put down to the model.
    for (const char *serial : {"0071", "0072"})
        ASSERT_TRUE(waitUntil(
            [&] {
                return nodeController.getNodeInfo(keyOf(serial)).has(NodeInfo::Connected) &&
                       !nodeController.isAuthenticated(keyOf(serial));
            },
            10000));
    // Taken before the activation, so that the comparison below shows a login frame that the
    // activation caused.
    const int loginsBefore = right.countOf(OrvelloTest::SimFrames::Authentication);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    activate();
    EXPECT_EQ(reset.count(), 1);
    // Nothing logged in inside the reset: the logins follow it.
    EXPECT_TRUE(model.hasPendingLogins());
    // Still locked: the stored login is waiting, and nothing since the activation has waited for
    // an answer.
    EXPECT_FALSE(model.index(0, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool());
    // The wrong password has to leave the queue too, or this would run into its time limit. That
    // nothing is pending does not yet mean that a login was granted, so the row's role is awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !model.hasPendingLogins(); }, 10000));
    ASSERT_TRUE(waitUntil(
        [&] { return model.index(0, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool(); }, 10000));
    EXPECT_TRUE(nodeController.isAuthenticated(keyOf("0071")));
    EXPECT_GT(right.countOf(OrvelloTest::SimFrames::Authentication), loginsBefore);
    // "guess" was refused: the controller stays connected without a login, and its row keeps
    // asking for one.
    EXPECT_FALSE(nodeController.isAuthenticated(keyOf("0072")));
    EXPECT_FALSE(model.index(1, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool());
}

// What the node controller learns of a controller's login (that it asks
// one, and the address where one succeeded) is kept with the location's
// per-controller preferences and given to the next run's node controller as
// the location opens; another location knows nothing of it.
TEST_F(ControllerModelTest, ALearnedLoginIsKeptForTheNextRunOfTheLocation)
{
    OrvelloTest::SettingsScope settings;
    OrvelloTest::TempDir folder;
    const QString location = folder.filePath(QStringLiteral("show.orv"));
    // Set before the activation, because what is learned is kept under the location's path.
    model.setLocationPath(location);
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0081"}}}}, 1, project);
    OrvelloTest::SimController &sim = startSim("0081", 81, project, 1, secured("sesame"));
    const Forvane::NodeKey key = keyOf("0081");
    activate();
    ASSERT_TRUE(bringOnline(0, sim));
    // Known from the session alone: no login has been tried at this point.
    EXPECT_TRUE(nodeController.isLoginRequired(key));
    ASSERT_EQ(OrvelloTest::loginAnswer(nodeController, key, QStringLiteral("admin"), QStringLiteral("sesame")),
              NodeController::Authenticated);
    // The address is kept without a port, so the login counts for the host.
    const NodeController::LoginFacts learned{true, QHostAddress(QStringLiteral("127.0.0.81"))};
    EXPECT_EQ(nodeController.loginFacts(key), learned);
    // Ends this run before the next ones read what it kept.
    model.deactivateProject();

    // The same controller in two locations: the first has to give back what was learned, the
    // second must know nothing of it.
    struct Run
    {
        QString location;
        NodeController::LoginFacts facts;
    } runs[] = {{location, learned}, {folder.filePath(QStringLiteral("other.orv")), {}}};
    for (const Run &run : runs) {
        SCOPED_TRACE(run.location.toStdString());
        // A node controller that has met nobody: whatever it knows after the activation came from
        // the location. It is declared before the model, which uses it and is destroyed first.
        NodeController nextRun;
        ControllerModel nextModel(&nextRun);
        nextModel.setLocationPath(run.location);
        // Setting the path alone restores nothing; the facts come with the activation.
        EXPECT_EQ(nextRun.loginFacts(key), NodeController::LoginFacts{});
        ProgressHandler progress;
        nextModel.activateProject(progress);
        EXPECT_EQ(nextRun.loginFacts(key), run.facts);
        EXPECT_EQ(nextRun.isLoginRequired(key), run.facts.required);
        nextModel.deactivateProject();
    }
}

// A controller heard at another address than the one where the location
// saw a login to it succeed: the stored login is not sent there behind the
// user's back, the row keeps its padlock, and the user's own login there
// opens it.
TEST_F(ControllerModelTest, AtAnotherAddressTheStoredLoginWaitsForTheUser)
{
    // The namespaces cannot be made on every system. The test then skips and gives the reason.
    QString why;
    const std::unique_ptr<OrvelloTest::NetnsPair> pair = OrvelloTest::NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    const QHostAddress address(QString::fromLatin1(OrvelloTest::NetnsPair::kAddressB));
    const Forvane::NodeKey key = keyOf(QStringLiteral("0202"));
    addProject("Show", {{1, {{0, QStringLiteral("0202")}}}});
    storeCredentials(key, "admin", "sesame");
    // Says that a login succeeded at 10.213.0.5. The simulator below listens at another address,
    // which is the case under test.
    nodeController.restoreLoginFacts(key, {true, QHostAddress(QStringLiteral("10.213.0.5"))});
    std::unique_ptr<OrvelloTest::SimController> sim;
    {
        // A socket belongs to the namespace in which it is made, so the simulator listens inside
        // side B. The scope ends with the block, and the thread is outside again.
        OrvelloTest::NetnsScope inB(pair->nameB());
        OrvelloTest::SimOptions options;
        options.serial = QStringLiteral("0202");
        // startSim listens on loopback, so the options are filled in by hand and the change is
        // applied directly.
        secured("sesame")(options);
        sim = std::make_unique<OrvelloTest::SimController>(options);
        ASSERT_TRUE(sim->listen(address));
        // A login by datagram goes to the group, where it hears too.
        ASSERT_TRUE(sim->listenDatagrams(address, sim->port(), QHostAddress(QStringLiteral("239.192.38.8"))));
    }
    // Counts logins on both ways they can arrive, the session and the datagrams. Counting one of
    // them would miss a login sent by the other.
    const auto logins = [&] {
        const auto &datagrams = sim->datagrams();
        return sim->countOf(OrvelloTest::SimFrames::Authentication) +
               int(std::count_if(datagrams.begin(), datagrams.end(), [](const QByteArray &frame) {
                   return OrvelloTest::SimFrames::typeOf(frame) == OrvelloTest::SimFrames::Authentication;
               }));
    };
    const OrvelloTest::DiscoveryClaimer answering(
        pair->nameB(), address.toIPv4Address(), address.toIPv4Address(),
        OrvelloTest::discoveryReply(
            QStringLiteral("(type=KMQ),(serial=0202),(version=2.16.4),(subnet=24),(port=%1),(multicastKey=4660)")
                .arg(sim->port())
                .toLatin1()),
        0);
    // From here on this thread makes its sockets in side A. The scope is a local of the test, so
    // the node controller is started and stopped inside it.
    const OrvelloTest::NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    activate();
    const int row = rowOf(QStringLiteral("0202"));
    ASSERT_GE(row, 0);
    nodeController.start();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Discovery and sessions move on by the tick, which the wait calls itself.
            nodeController.tick();
            return nodeController.isReady(key) && model.entryAt(row).state == ControllerModel::Online;
        },
        15000));
    // Without this the zero below could mean that the stored login had not been decided yet, and
    // not that it was held back.
    ASSERT_TRUE(waitUntil([&] { return !model.hasPendingLogins(); }, 10000));
    EXPECT_EQ(logins(), 0) << "the stored login went to the new address";
    EXPECT_FALSE(nodeController.isAuthenticated(key));
    EXPECT_FALSE(model.index(row, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool());

    ASSERT_EQ(OrvelloTest::loginAnswer(nodeController, key, QStringLiteral("admin"), QStringLiteral("sesame")),
              NodeController::Authenticated);
    EXPECT_TRUE(waitUntil(
        [&] { return model.index(row, Column::StatusColumn).data(ControllerModel::NoLoginNeededRole).toBool(); },
        5000));
    // The user's login moves the proven address to the one where it succeeded.
    EXPECT_EQ(nodeController.loginFacts(key).provedAt, address);
    // Stopped while the thread is still in side A and the simulator still answers.
    nodeController.stop();
}

// A controller that holds no login says so in its row, and what it says of
// its project is not shown as correct: "Asks login" until the user logs in,
// "Logged out" once its session has lost a login it held and the remembered
// one was refused.
TEST_F(ControllerModelTest, ARowWithoutALoginSaysSoAndNeverCorrect)
{
    const QUuid project = QUuid::createUuid();
    addProject("Show", {{1, {{0, "0091"}}}}, 1, project);
    OrvelloTest::SimController &sim = startSim("0091", 91, project, 1, secured("sesame"));
    const Forvane::NodeKey key = keyOf("0091");
    activate();
    ASSERT_TRUE(bringOnline(0, sim));
    // Reads the three columns together, so that a wait ends when they agree and not on a row that
    // is half updated.
    const auto columns = [&] {
        return std::vector<std::string>{text(0, Column::StatusColumn), text(0, Column::CorrectProjectColumn),
                                        text(0, Column::CorrectRevisionColumn)};
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(columns(), (Texts{"Asks login", "Asks login", "Asks login"}));

    ASSERT_EQ(OrvelloTest::loginAnswer(nodeController, key, QStringLiteral("admin"), QStringLiteral("sesame")),
              NodeController::Authenticated);
    ASSERT_TRUE(waitUntil(
        [&] {
            // With a login the status text is empty and the project and revision are judged as
            // usual.
            return columns() == Texts{"", "Correct", "Correct"};
        },
        5000))
        << columns()[0] << " | " << columns()[1];

    // The controller's session begins anew without the login, and the
    // remembered one is refused this time.
    sim.options().acceptLogin = [](const QByteArray &, quint32) { return false; };
    // Counted before the new session begins, so that the wait below sees the login that is sent
    // again and not the first one.
    const int logins = sim.countOf(OrvelloTest::SimFrames::Authentication);
    sim.sendFrame(OrvelloTest::SimFrames::authSession(0, 0x4242));
    ASSERT_TRUE(waitUntil([&] { return sim.countOf(OrvelloTest::SimFrames::Authentication) > logins; }, 5000))
        << "the remembered login was not sent again";
    ASSERT_TRUE(waitUntil(
        [&] {
            return columns() == Texts{"Logged out", "Logged out", "Logged out"};
        },
        5000))
        << columns()[0] << " | " << columns()[1];
    // The refused login leaves no trace of the earlier success in the node controller either.
    EXPECT_FALSE(nodeController.isAuthenticated(key));
}

TEST_F(ControllerModelTest, ChangingNameAndRevisionKeepsTheRowsAndNewControllersMoveThemToTheEnd)
{
    const QUuid uuid = QUuid::createUuid();
    const quint32 first = addProject("First", {{1, {{0, "0081"}}}}, 1, uuid);
    addProject("Second", {{1, {{0, "0082"}}}});
    activate();
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // The same uuid with a new name and number is the same project: its row is updated in place,
    // which the two zero counts show. A view keeps its selection that way.
    replaceRevision(first, revision(uuid, "First again", 2));
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(text(0, Column::ProjectColumn), std::string("First again"));
    EXPECT_EQ(model.entryAt(0).expectedRevision, 2);

    Kiv::Project changed = revision(uuid, "First again", 3);
    // Now the project's list of objects names controllers 1 and 2, which is a change to its
    // controllers, so its rows are made again.
    changed.setObjectVersions({{Forvane::Controller::arrayId, {{1, 0x01000001}, {2, 0x01000001}}}});
    replaceRevision(first, changed);
    {
        Archive::EditTransaction transaction;
        Archive::ObjectPtr edited = Archive::editObject(Kiv::Project::arrayId, first);
        edited.as<Kiv::Project>()->setObjectVersions(changed.getObjectVersions());
        transaction.commit();
    }
    // The counts cover both edits above: together they take the row out once and put it in once.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    // Still two rows: controller 2 is named in the versions, but the project's database holds no
    // record of it.
    ASSERT_EQ(model.rowCount(), 2);
    // The new row goes to the end, so the second project's controller moves up to row 0.
    EXPECT_EQ(text(0, Column::SerialColumn), std::string("0082"));
    EXPECT_EQ(text(1, Column::SerialColumn), std::string("0081"));
}

TEST_F(ControllerModelTest, RefreshingNamesAnnouncesTheTextsAndHeaders)
{
    addProject("Show", {{1, {{0, "0111"}}}});
    activate();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    model.refreshNames();
    ASSERT_EQ(changed.count(), 1);
    // One signal covers the row from the first of these columns to the last, with the display role
    // alone, because names change texts and not colours or states.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model.index(0, Column::ReplicationColumn));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model.index(0, Column::LocationDataColumn));
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(), QList<int>{Qt::DisplayRole});
    ASSERT_EQ(headers.count(), 1);
    // The last section that changed: twelve columns, counted from 0.
    EXPECT_EQ(headers.at(0).at(2).toInt(), 11);
    EXPECT_EQ(text(0, Column::ControllerColumn), std::string("C1"));
}

// A controller that two different projects name is one controller to sync:
// the sync dialog has one row for it, the first project's, and counts it once.
TEST_F(ControllerModelTest, TheSyncDialogHasOneRowForASharedController)
{
    addProject("First", {{1, {{0, "0121"}}}});
    addProject("Second", {{4, {{0, "0121"}}}, {5, {{0, "0122"}}}});
    // The sync model finds the controllers by itself; the table model is not activated in this
    // test.
    ControllerSyncModel sync(nodeController);
    ASSERT_EQ(sync.rowCount(), 2);
    QSignalSpy changed(&sync, &QAbstractItemModel::dataChanged);
    sync.setStatus(keyOf("0121"), ControllerSyncModel::Syncing);
    sync.onSyncProgress(keyOf("0121"), 1, 2, 5, 10);
    // One change for the status and one for the progress. A second row for the shared controller
    // would raise the count.
    EXPECT_EQ(changed.count(), 2);
    int shared = 0;
    for (int row = 0; row < sync.rowCount(); ++row) {
        if (sync.index(row, 1).data().toString() != QStringLiteral("0121"))
            continue;
        ++shared;
        // The second project knows the same controller as C4, so the name shows which project the
        // row came from.
        EXPECT_TRUE(sync.index(row, 0).data().toString().contains(QStringLiteral("C1")))
            << "controller 1 of the first project";
        // The progress is 5 of 10, and the cell carries the 5.
        EXPECT_EQ(sync.index(row, 3).data().value<ProgressVariant>().value, 5);
    }
    EXPECT_EQ(shared, 1);
}

TEST_F(ControllerModelTest, NodeStateTable)
{
    struct Case
    {
        const char *what;
        bool reached;
        quint32 flags;
        QString presence;
        quint8 state;
    };
    // A node that was reached is online unless a flag says otherwise. An id from the service alone
    // leaves it offline, but with the flag for another network the row says so, although no
    // address was heard.
    const std::vector<Case> cases = {
        {"unknown", false, 0, QString(), ControllerModel::Offline},
        {"reached", true, 0, QString(), ControllerModel::Online},
        {"other network", true, NodeInfo::Unreachable, QString(), ControllerModel::WrongNetwork},
        {"old firmware", true, NodeInfo::VersionMismatch, QString(), ControllerModel::WrongFirmware},
        {"seen by the service", false, 0, QStringLiteral("id"), ControllerModel::Offline},
        {"service, other network", false, NodeInfo::Unreachable, QStringLiteral("id"), ControllerModel::WrongNetwork},
    };
    for (const Case &item : cases) {
        NodeInfo info;
        // A source address is what makes a node count as reached; without one the info keeps its
        // empty default.
        if (item.reached)
            info.sourceAddress.setIp(QHostAddress(QStringLiteral("10.0.0.1")));
        info.flags = item.flags;
        info.aerwynTexts[0] = item.presence;
        EXPECT_EQ(ControllerModel::nodeState(info), item.state) << item.what;
    }
}

// More typed addresses than their share of a lowered open-files limit: the
// sessions stay within the share, the rest of the limit stays free for the
// location's files, the rows past the share say they wait, and each gets
// its turn at the next tick once another address gives its connection up.
// Another device that claims a discovered controller's serial while the
// controller's session answers is shown on the controller's row, which
// keeps the controller's own address and session.
TEST_F(ControllerModelTest, ARowShowsAnotherDevicesClaimToItsController)
{
    QString why;
    const std::unique_ptr<OrvelloTest::NetnsPair> pair = OrvelloTest::NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    const QHostAddress genuine(QString::fromLatin1(OrvelloTest::NetnsPair::kAddressB));
    const QHostAddress forger(QStringLiteral("10.213.0.66"));
    // Gives side B a second address in the same /24, from which the other device can answer.
    ASSERT_TRUE(pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"), forger.toString() + "/24",
                             QStringLiteral("dev"), QString::fromLatin1(OrvelloTest::NetnsPair::kInterfaceB)}));
    addProject("Show", {{1, {{0, QStringLiteral("0201")}}}});
    activate();
    const int row = rowOf(QStringLiteral("0201"));
    ASSERT_GE(row, 0);
    std::unique_ptr<OrvelloTest::SimController> sim;
    {
        OrvelloTest::NetnsScope inB(pair->nameB());
        OrvelloTest::SimOptions options;
        options.serial = QStringLiteral("0201");
        options.sessionGroups = NetMessage::authenticatedGroup;
        sim = std::make_unique<OrvelloTest::SimController>(options);
        ASSERT_TRUE(sim->listen(genuine));
    }
    // Both devices send the same text with the same serial; the port is the one part that differs.
    const auto reply = [&](quint16 port) {
        return OrvelloTest::discoveryReply(
            QStringLiteral("(type=KMQ),(serial=0201),(version=2.16.4),(subnet=24),(port=%1),(multicastKey=0)")
                .arg(port)
                .toLatin1());
    };
    const OrvelloTest::DiscoveryClaimer answering(pair->nameB(), genuine.toIPv4Address(), genuine.toIPv4Address(),
                                                  reply(sim->port()), 0);
    // The controller's sessions are made on this thread, in side A.
    const OrvelloTest::NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    nodeController.start();
    const Forvane::NodeKey key = keyOf(QStringLiteral("0201"));
    ASSERT_TRUE(waitUntil(
        [&] {
            nodeController.tick();
            return nodeController.isReady(key);
        },
        15000));
    // Nothing is shown before the second device speaks, so the text awaited below comes from its
    // claim.
    EXPECT_EQ(text(row, Column::StatusColumn), "");

    // Claims the serial from the second address with port 9, where this test starts no simulator:
    // the claim is shown without a session behind it.
    const OrvelloTest::DiscoveryClaimer claiming(pair->nameB(), genuine.toIPv4Address(), forger.toIPv4Address(),
                                                 reply(9), 2);
    ASSERT_TRUE(waitUntil(
        [&] {
            nodeController.tick();
            return text(row, Column::StatusColumn) == "Also claimed by the device at 10.213.0.66";
        },
        15000))
        << text(row, Column::StatusColumn);
    // The claim must not cost the controller its session, nor put the other device's address in
    // the place of its own.
    EXPECT_TRUE(nodeController.isReady(key));
    EXPECT_EQ(nodeController.getNodeInfo(key).sourceAddress.ip(), genuine);
    nodeController.stop();
}

TEST_F(ControllerModelTest, RowsOfAddressesPastTheSessionsShareSayTheyWait)
{
    // Lowered only around the part under test, and to what the fixture holds
    // now and a few hundred more: the location's files stay open and the
    // shares stay small.
    const int baseline = OrvelloTest::openDescriptors();
    // Relative to what is open now, because a fixed limit could lie below what the fixture already
    // holds.
    const rlim_t lowered = rlim_t(baseline + 200);
    // Worked out for the lowered limit in advance, since the number of rows depends on the share
    // and the rows are made before the limit is lowered.
    const Net::PeerDescriptorShares shares = Net::peerDescriptorShares((long long)lowered);
    const int share = shares.typedAddresses;
    const int past = 6;
    // By controller, then by replication: i = 5 goes to controller 2, replication 1, with serial
    // 1006.
    std::map<quint32, std::map<quint32, QString>> controllers;
    // Four replications a controller: the project's table of controllers is
    // shorter than the rows wanted.
    for (int i = 0; i < share + past; ++i)
        controllers[quint32(i / 4 + 1)][quint32(i % 4)] = QStringLiteral("%1").arg(i + 1001);
    addProject("Crowd", controllers);
    activate();
    ASSERT_EQ(model.rowCount(), share + past);
    // One listener on every loopback address takes every session, each row
    // at an address of its own. All answer as one controller, which the
    // table takes in once; the other sessions stay as they are.
    OrvelloTest::SimOptions options;
    // The rows' serials start at 1001, so no row belongs to this controller and the status column
    // speaks of the typed addresses alone.
    options.serial = QStringLiteral("0999");
    options.sessionGroups = NetMessage::authenticatedGroup;
    OrvelloTest::SimController crowd(options);
    ASSERT_TRUE(crowd.listen(QHostAddress::AnyIPv4));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // If the limit were already this low, the call below would raise it or leave it, and the test
    // would show nothing.
    ASSERT_LT(lowered, saved.rlim_cur) << "the limit is already lower than the test needs";
    rlimit low = saved;
    // The soft limit alone is lowered. The hard one stays, so the process may raise the soft one
    // again without special rights.
    low.rlim_cur = lowered;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // The limit holds for the whole process. The guard restores it when an ASSERT ends the test
    // early as well.
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &saved); });
    // The node controller was built under the old limit and has to be given the shares of the new
    // one. The next line checks that they match the number worked out above.
    nodeController.setPeerDescriptorShares(Net::currentPeerDescriptorShares());
    ASSERT_EQ(nodeController.typedAddressSocketLimit(), share);

    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_TRUE(model.setData(model.index(row, Column::AddressColumn),
                                  QStringLiteral("127.0.3.%1:%2").arg(row + 1).arg(crowd.port()), Qt::EditRole))
            << row;
    const QString waitingText = QStringLiteral("Waiting for a free connection");
    // Looks through the table anew at each call, since rows stop waiting as connections come free.
    const auto waitingRows = [&] {
        std::vector<int> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, Column::StatusColumn).data().toString() == waitingText)
                rows.push_back(row);
        return rows;
    };
    ASSERT_TRUE(waitUntil([&] { return crowd.connectionCount() == share; }, 20000)) << crowd.connectionCount();
    EXPECT_EQ(nodeController.typedAddressSocketsInUse(), share);
    // share + 6 addresses for share connections leave 6 rows without one.
    EXPECT_EQ(waitingRows().size(), std::size_t(past));
    // A waiting row also has a tooltip, and the node controller agrees that its address waits, so
    // the text is not the model's guess.
    for (int row : waitingRows()) {
        EXPECT_FALSE(model.index(row, Column::StatusColumn).data(Qt::ToolTipRole).toString().isEmpty());
        EXPECT_TRUE(nodeController.isDirectAddressWaiting(QString::fromStdString(text(row, Column::AddressColumn))));
    }

    // The sessions and the crowd's end of each are all that was added: the
    // rest of the limit is there for a save's files.
    const int held = OrvelloTest::openDescriptors();
    // The simulator is in this process too, so a session costs two descriptors, one at each end.
    // The 16 leave room for the few others that are opened on the way.
    EXPECT_LE(held, baseline + 2 * share + 16);
    OrvelloTest::TempDir folder;
    std::vector<std::unique_ptr<QFile>> files;
    // Opens half of the reserve and holds the files open together, as the limit counts what is
    // open at the same time.
    for (int i = 0; i < int(shares.reserve) / 2; ++i) {
        files.push_back(std::make_unique<QFile>(folder.filePath(QStringLiteral("f%1").arg(i))));
        ASSERT_TRUE(files.back()->open(QIODevice::WriteOnly)) << i << " of " << shares.reserve / 2;
    }
    // Closes the files again, so that they take nothing from the connections that change below.
    files.clear();

    // Three addresses that had a session are given up: three of those that
    // wait get theirs at the next tick, the others still wait. (The table's
    // one keeps its session until it falls silent.)
    const QString tableHost = nodeController.getNodeInfo(keyOf(QStringLiteral("0999"))).host;
    std::vector<int> connectedRows;
    for (int row = 0; row < model.rowCount() && connectedRows.size() < 3; ++row) {
        const QString address = QString::fromStdString(text(row, Column::AddressColumn));
        if (model.index(row, Column::StatusColumn).data().toString().isEmpty() &&
            !address.startsWith(tableHost + QLatin1Char(':')))
            connectedRows.push_back(row);
    }
    ASSERT_EQ(connectedRows.size(), 3u);
    // Clearing the cell gives the address up, and its connection with it.
    for (int row : connectedRows)
        ASSERT_TRUE(model.setData(model.index(row, Column::AddressColumn), QString(), Qt::EditRole));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The sessions given up go as the application's event loop
            // would delete them; the edits ran outside any event.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // The tick hands the connections that came free to addresses that wait: of 6 waiting
            // rows 3 get one and 3 are left.
            nodeController.tick();
            return waitingRows().size() == std::size_t(past - 3);
        },
        10000))
        << waitingRows().size() << " rows wait, " << nodeController.typedAddressSocketsInUse() << " sockets of "
        << share << " in use";
    // Three sessions went and three came, so the simulator counts the full share again. It may see
    // the old ones close a little later, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return crowd.connectionCount() == share; }, 10000)) << crowd.connectionCount();
    // The share is a ceiling: handing connections on must not go above it.
    EXPECT_LE(nodeController.typedAddressSocketsInUse(), share);
}

} // namespace
