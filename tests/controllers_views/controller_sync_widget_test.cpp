// The sync dialog on its own (rows, texts, the timed activation) and driven
// by a real sync of simulated controllers through the real zsync client.
#include "sync_location.h"

#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "forvane/output/project_replication.h"
#include "kiv/issues/abstract_issue_tracker.h"
#include "kiv/issues/issues_model.h"

#include <QListView>
#include <QStackedWidget>
#include "orvello_test/netns.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/sim_frames.h"

#include <QAction>
#include <QCloseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpServer>
#include <QLabel>
#include <QTest>
#include <QTimeEdit>
#include <QTranslator>

#include <set>

#include <gtest/gtest.h>

namespace {

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;
using Status = ControllerSyncModel::Status;

using SyncTest::keyOf;
using SyncTest::SyncDialogTest;

// The fixture's project yields four rows: serials 0202, 0203 and 0204 for replications 0 to 2 of
// controller 1, and 0205 for controller 2. Rows are looked up by key, so their order in the model
// does not matter here.
TEST_F(SyncDialogTest, RowsNameEachReplicationAndShowWhyAControllerIsNotReady)
{
    // Replication 1 has a name, replication 2 a record without one and
    // replication 0 no record at all.
    OrvelloTest::commitRecord(Forvane::ProjectReplication::arrayId,
                              Forvane::ProjectReplication(QStringLiteral("Balcony"), QUuid::createUuid()), 1,
                              location.projectDatabaseId);
    // An empty name falls back to the replication's number, so 0204 shows "(Replication 2)", while
    // replication 0, which has no record, gets no suffix.
    OrvelloTest::commitRecord(Forvane::ProjectReplication::arrayId,
                              Forvane::ProjectReplication(QString(), QUuid::createUuid()), 2,
                              location.projectDatabaseId);
    // One simulator runs, so one row is ready and 0205 is offline. The statuses are read below
    // without a wait, so the controller has to be known by the time the dialog is built.
    startSims({"0202"});
    ControllerSyncWidget dialog(nodeController, preferences, nullptr);
    ControllerSyncModel &model = *dialog.controllerModel();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 4);
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    // Each replication of controller 1 is named after the controller and
    // then its replication in parentheses, unless the replication has no
    // name to show; controller 2 has one serial and no suffix.
    QString second = model.rowOf(keyOf("0205"))->name;
    // Just the start is compared. Whatever follows it in the row of 0205 is carried over to the
    // expected names, which therefore need not spell it out.
    EXPECT_TRUE(second.startsWith(QStringLiteral("0: Stage 2"))) << second.toStdString();
    const QString first = QString(second).replace(QStringLiteral("Stage 2"), QStringLiteral("Stage 1"));
    // Built from the name of 0205 with the stage number swapped: the plain name for 0202, the same
    // plus a suffix for the other two. This holds as long as the names of both controllers differ
    // in nothing but the stage.
    const std::pair<const char *, QString> expected[] = {
        {"0202", first},
        {"0203", first + QStringLiteral(" (Balcony)")},
        {"0204", first + QStringLiteral(" (Replication 2)")},
    };
    for (const auto &[serial, name] : expected)
        EXPECT_EQ(model.rowOf(keyOf(QString::fromLatin1(serial)))->name, name) << serial;
    EXPECT_EQ(model.rowOf(keyOf("0202"))->status, int(Status::Ready));
    EXPECT_EQ(model.rowOf(keyOf("0205"))->status, int(Status::Offline));
    // The simulator's loopback address ends in the number of its serial, so 0202 is found at 202.
    EXPECT_EQ(model.rowOf(keyOf("0202"))->address.ip().toString().toStdString(), "127.0.0.202");
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Status"));
    // The view gets no row headers from the model: a vertical section answers with an invalid
    // QVariant.
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    // Enabled and nothing else: a row can be neither selected nor edited.
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsEnabled);
}

TEST(ControllerSyncModelTexts, EveryStatusHasItsTextAndIcon)
{
    // Statuses are written as plain numbers, so renumbering the enum shows up here as a wrong
    // text. For 1 and 13 the text has to be empty, not a placeholder.
    const std::vector<std::pair<int, const char *>> texts = {
        {0, "This controller is offline"},
        {1, ""},
        {2, "This controller is running the wrong firmware"},
        {3, "This controller is on a different network"},
        {4, "This controller requires authentication"},
        {5, "This controller is not running the correct project"},
        {6, "This controller is not running the correct revision of the project"},
        {7, "Building media for controller"},
        {9, "Sync failed"},
        {10, "Sync timed out"},
        {11, "Sync complete"},
        {12, "The connection to the controller was lost"},
        {13, ""},
    };
    for (const auto &[status, text] : texts)
        EXPECT_EQ(ControllerSyncModel::statusText(status).toStdString(), std::string(text)) << status;
}

TEST_F(SyncDialogTest, StatusesProgressAndSortingOfTheRows)
{
    // 0202 and 0203 run and go through the status changes below; 0205 is not started and serves as
    // the offline row without an address.
    startSims({"0202", "0203"});
    ControllerSyncWidget dialog(nodeController, preferences, nullptr);
    ControllerSyncModel &model = *dialog.controllerModel();
    // Finds a row by the serial in column 1, so the checks do not depend on the row order. Column
    // 2 holds the address and column 3 the status. An unknown serial gives an invalid index, whose
    // data is an invalid QVariant.
    const auto rowIndex = [&](const QString &serial, int column) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 1).data().toString() == serial)
                return model.index(row, column);
        return QModelIndex();
    };
    // An offline row carries an icon beside its text, a ready one has a null icon.
    EXPECT_FALSE(rowIndex("0205", 3).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(rowIndex("0202", 3).data(Qt::DecorationRole).value<QIcon>().isNull());
    // Created after the dialog and its rows, so that the signals counted come from the four calls
    // that follow.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    dialog.setControllerStatus(keyOf("0202"), SyncStatus::Syncing);
    model.onSyncProgress(keyOf("0202"), 1, 3, 50, 200);
    // Serial 9999 has no row. Progress and status for such a key have to be dropped without adding
    // a row or signalling a change.
    model.onSyncProgress(keyOf("9999"), 1, 3, 50, 200);
    dialog.setControllerStatus(keyOf("9999"), SyncStatus::Failed);
    // One signal for the new status of 0202 and one for its progress; the two calls for 9999 add
    // nothing.
    EXPECT_EQ(changed.count(), 2);
    // While a row is syncing, its status cell returns a ProgressVariant in place of a string, and
    // the delegate's content is computed from that. The arguments 1, 3, 50, 200 become "file 1 of
    // 3" with 50 done out of 200.
    const QVariant bar = rowIndex("0202", 3).data();
    ASSERT_EQ(bar.metaType(), QMetaType::fromType<ProgressVariant>());
    EXPECT_EQ(bar.value<ProgressVariant>(), (ProgressVariant{50, 200, QStringLiteral("Syncing file 1 of 3")}));
    // A syncing row has no decoration at all, which differs from the null icon of a ready row:
    // here the variant itself is invalid.
    EXPECT_FALSE(rowIndex("0202", 3).data(Qt::DecorationRole).isValid());
    // 50 of 200 is 25 percent. The number is both the bar's progress and appended to its text.
    const ProgressBarContent content = progressBarContent(bar.value<ProgressVariant>());
    EXPECT_EQ(content.text, QStringLiteral("Syncing file 1 of 3 25%"));
    EXPECT_EQ(content.progress, 25);
    // Leaving the syncing state turns the cell back into a plain string.
    dialog.setControllerStatus(keyOf("0203"), SyncStatus::Complete);
    EXPECT_EQ(rowIndex("0203", 3).data().toString(), QStringLiteral("Sync complete"));

    // Addresses sort as numbers: 127.0.0.202 before 127.0.0.203, none first.
    EXPECT_EQ(rowIndex("0205", 2).data(ControllerSyncModel::SortRole).toUInt(), 0u);
    // The sort role gives a number because text would sort wrongly: a last octet of 9 would come
    // after 202. A controller without an address yields 0 and so sorts before those that have one.
    EXPECT_LT(rowIndex("0202", 2).data(ControllerSyncModel::SortRole).toUInt(),
              rowIndex("0203", 2).data(ControllerSyncModel::SortRole).toUInt());
}

TEST_F(SyncDialogTest, TheTimedActivationIsWrittenOnceAfterABurstAndOnClosing)
{
    // Held by pointer so that the test can destroy the dialog while a write is still pending.
    auto dialog = std::make_unique<ControllerSyncWidget>(nodeController, preferences, nullptr);
    Ui::ControllerSyncWidget &ui = dialog->form();
    // A null time means that no activation is scheduled: the box is unticked, the time field is
    // closed and the preference reads false.
    dialog->setScheduledTime(QTime());
    EXPECT_FALSE(ui.scheduleTimeEdit->isChecked());
    EXPECT_FALSE(ui.loadTimeEdit->isEnabled());
    EXPECT_FALSE(preferences.value(SyncPreference::SyncAtTime).toBool());

    // Ticking the box is stored at once, unlike an edit of the time, which is delayed.
    ui.scheduleTimeEdit->setChecked(true);
    EXPECT_TRUE(preferences.value(SyncPreference::SyncAtTime).toBool());
    EXPECT_TRUE(ui.loadTimeEdit->isEnabled());
    // Created after the box was ticked, so that write is not counted and the spy sees just the
    // writes of the time.
    QSignalSpy written(&preferences, &Preferences::valueChanged);
    ui.loadTimeEdit->setTime(QTime(21, 0));
    ui.loadTimeEdit->setTime(QTime(21, 30));
    // Neither of the two edits has been written yet. Once the burst is over a single write
    // follows, and it carries the last time, 21:30, not 21:00.
    EXPECT_EQ(written.count(), 0);
    EXPECT_TRUE(waitUntil([&] { return written.count() == 1; }, 10000));
    EXPECT_EQ(preferences.value(SyncPreference::SyncScheduleTime).toTime(), QTime(21, 30));

    // The dialog is destroyed right after this edit, while its delayed write is still outstanding.
    // The destructor has to store the time itself, which is why the next check reads 22:15 without
    // waiting.
    ui.loadTimeEdit->setTime(QTime(22, 15));
    dialog.reset();
    EXPECT_EQ(preferences.value(SyncPreference::SyncScheduleTime).toTime(), QTime(22, 15));
}

TEST_F(SyncDialogTest, ARealSyncOfTwoControllersThenStartsTheNewProgramming)
{
    // Two places at once, so that neither controller has to wait for the other.
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 2);
    startSims({"0202", "0205"});
    int syncingSeen = 0;
    // Counts progress reports that arrive while the row shows Syncing, to prove that the dialog
    // followed the sync and did not jump straight to the end. The dialog pointer is tested first
    // because a report may come when no dialog is open.
    QObject::connect(&nodeController, &NodeController::nodeOrvelloSyncProgress, [&] {
        if (current && statusOf("0202") == SyncStatus::Syncing)
            ++syncingSeen;
    });
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->isVisible());
    EXPECT_EQ(current->windowTitle(), QStringLiteral("Controller Sync"));
    EXPECT_EQ(current->form().statusLabel->text(), QStringLiteral("Syncing..."));
    EXPECT_EQ(statusOf("0203"), int(Status::Offline));
    // The Close button appears when the sync has ended, so these tests wait for it as the sign of
    // the end. The wait runs the event loop, in which the dialog may go away, hence the test of
    // the pointer on each pass.
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    // The total counts the rows, not the controllers that were asked: two synced and two offline
    // give "2 of 4".
    EXPECT_EQ(current->form().statusLabel->text(), QStringLiteral("2 of 4 controllers synced"));
    EXPECT_EQ(statusOf("0202"), SyncStatus::Complete);
    EXPECT_EQ(statusOf("0205"), SyncStatus::Complete);
    EXPECT_TRUE(current->form().activateButton->isVisible());
    EXPECT_TRUE(current->form().activateButton->isEnabled());
    // Cancel and the automatic start box make sense just while the sync runs, so at the end they
    // give way to Activate and Close.
    EXPECT_FALSE(current->form().cancelButton->isVisible());
    EXPECT_FALSE(current->form().autoLoadEdit->isVisible());
    EXPECT_GT(syncingSeen, 0);
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_TRUE(progressSeen.back().text.startsWith(QStringLiteral("Syncing file ")));
    EXPECT_FALSE(sim("0202").fetchedFiles().isEmpty());

    // Activate closes the dialog and sends the start to the synced controllers, so their command
    // lists grow from the one request to request and start.
    current->form().activateButton->click();
    EXPECT_TRUE(dialogGone());
    // The list holds C strings, so the loop variable is a QString by value, converted on each
    // pass.
    for (const QString serial : {"0202", "0205"})
        EXPECT_TRUE(waitUntil([&] { return sim(serial).syncCommands().size() == 2; }, 5000)) << serial.toStdString();
    EXPECT_EQ(sim("0205").syncCommands(),
              std::vector<int>({OrvelloTest::SimFrames::SyncRequest, OrvelloTest::SimFrames::SyncStart}));
}

// Controllers that name themselves otherwise (one another serial, one
// another type) from the moment they are asked until after their report are
// still the controllers that were asked: their progress and completion reach
// their rows, the sync ends, and Activate and Stop reach them by the name
// they were asked under.
TEST_F(SyncDialogTest, ControllersNamedOtherwiseWhileTheySyncStillCountAsTheOnesAsked)
{
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 2);
    // A NodeKey is made of a hardware type and a serial. One simulator changes its serial and the
    // other its type, so both halves of the key are covered.
    const NodeKey otherSerial = keyOf("7202");
    const NodeKey otherType(Forvane::HardwareType(2), QStringLiteral("0205"));
    // The callback adjusts the options of each simulator as it is set up: 0202 will answer as
    // 7202, and 0205 keeps its serial but gives type 2.
    startSims({"0202", "0205"}, SimOptions::SyncAnswer::Fetch, [](SimOptions &options) {
        if (options.serial == QStringLiteral("0202"))
            options.hostile.serialWhileSyncing = QStringLiteral("7202");
        else
            options.hostile.deviceTypeWhileSyncing = 2;
    });
    // Two sets kept apart: the names under which controllers turned up, and the names under which
    // progress and completion were signalled. The first has to contain the other names, the second
    // must not.
    std::set<NodeKey> found, reported;
    QObject::connect(&nodeController, &NodeController::nodeFound, [&](const NodeKey &key) { found.insert(key); });
    QObject::connect(&nodeController, &NodeController::nodeOrvelloSyncProgress,
                     [&](const NodeKey &key) { reported.insert(key); });
    QObject::connect(&nodeController, &NodeController::nodeOrvelloSyncComplete,
                     [&](const NodeKey &key) { reported.insert(key); });

    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(current->form().statusLabel->text(), QStringLiteral("2 of 4 controllers synced"));
    EXPECT_EQ(statusOf("0202"), SyncStatus::Complete);
    EXPECT_EQ(statusOf("0205"), SyncStatus::Complete);
    // The last argument is the controller's number in the project: 0202 belongs to controller 1
    // and 0205 to controller 2. Equal lists show that a renamed controller still got the files of
    // its own controller, not those of the other.
    EXPECT_EQ(sim("0202").fetchedFiles(), SyncServer::manifest(folders, location.projectUuid, 1));
    EXPECT_EQ(sim("0205").fetchedFiles(), SyncServer::manifest(folders, location.projectUuid, 2));
    // Guards the test itself: without this, simulators that had not renamed themselves would pass
    // the other checks as well.
    EXPECT_TRUE(found.count(otherSerial) && found.count(otherType)) << "the other names were taken in";
    // An exact comparison, so a single report under 7202 or under type 2 would fail it.
    EXPECT_EQ(reported, std::set<NodeKey>({keyOf("0202"), keyOf("0205")}));
    ASSERT_FALSE(progressSeen.empty());

    // Activate as soon as the sync ends, whatever they call themselves now.
    current->form().activateButton->click();
    EXPECT_TRUE(dialogGone());
    for (const QString serial : {"0202", "0205"}) {
        EXPECT_TRUE(waitUntil([&] { return sim(serial).syncCommands().size() == 2; }, 5000)) << serial.toStdString();
        EXPECT_EQ(sim(serial).syncCommands(),
                  std::vector<int>({OrvelloTest::SimFrames::SyncRequest, OrvelloTest::SimFrames::SyncStart}));
    }

    // Stopped while both go by their other names: the cancel reaches them.
    ASSERT_TRUE(waitUntil(
        [&] { return nodeController.hasNode(keyOf("0202")) && nodeController.hasNode(keyOf("0205")); }, 10000));
    // Silence keeps the second sync from completing, so there is still something to cancel. The
    // long rename time makes the other names outlast the waits below, and the status sent here
    // lets the controller table take in the present state.
    for (auto &each : sims) {
        each->options().syncAnswer = SimOptions::SyncAnswer::Silence;
        each->options().hostile.renameMs = 600000;
        each->sendStatus();
    }
    // Looks each controller up under the key it is asked by and waits until its status carries the
    // project's uuid, so that the second sync starts from a settled state and not in the middle of
    // the first activation.
    for (const QString serial : {"0202", "0205"})
        ASSERT_TRUE(waitUntil(
            [&] { return nodeController.getNodeInfo(keyOf(serial)).status.statusUuid == location.projectUuid; },
            10000));
    ASSERT_TRUE(manager.sync());
    // Cancel is clicked after both other names have appeared. Clicked earlier, it could reach the
    // controllers under their usual names and prove nothing.
    ASSERT_TRUE(
        waitUntil([&] { return nodeController.hasNode(otherSerial) && nodeController.hasNode(otherType); }, 10000));
    ASSERT_TRUE(current);
    current->form().cancelButton->click();
    EXPECT_TRUE(dialogGone());
    // The command lists keep growing over both syncs, so the last entry is compared: request,
    // start, request and then the cancel.
    for (const QString serial : {"0202", "0205"})
        EXPECT_TRUE(waitUntil(
            [&] { return sim(serial).syncCommands().back() == int(OrvelloTest::SimFrames::SyncCancel); }, 5000))
            << serial.toStdString();
}

// A second record of the same revision names the same controllers again:
// each is still one row, asked once and counted once.
TEST_F(SyncDialogTest, AControllerNamedByTwoProjectsIsOneRowAndCountsOnce)
{
    {
        // The copy differs from the project in its name alone and therefore lists the same four
        // controllers. Rows made per project instead of per controller would come to eight. The
        // block ends the transaction before the sync reads the projects.
        Archive::EditTransaction transaction;
        quint32 id = Archive::noObjectId;
        auto again = std::make_shared<Kiv::Project>(*Archive::getConstObject<Kiv::Project>(location.projectId));
        again->setName(QStringLiteral("Stage again"));
        Archive::addObject(Kiv::Project::arrayId, id, Archive::ObjectPtr(again), 0);
        transaction.commit();
    }
    // Makes sure that the second record is really there; with one project the row counts below
    // would hold for the wrong reason.
    ASSERT_EQ(Archive::getArrayObjectCount(Kiv::Project::arrayId), 2u);
    startSims({"0202", "0205"});
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->controllerModel()->rowCount(), 4);
    // Checks the model that the table shows as well as the dialog's own, since a double could come
    // in at either.
    EXPECT_EQ(current->form().controllerTable->model()->rowCount(), 4);
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(current->form().statusLabel->text(), QStringLiteral("2 of 4 controllers synced"));
    // The exact list of one request: a controller asked once for each project would show two.
    for (const QString serial : {"0202", "0205"})
        EXPECT_EQ(sim(serial).syncCommands(), std::vector<int>({OrvelloTest::SimFrames::SyncRequest}))
            << serial.toStdString();
    EXPECT_EQ(statusOf("0202"), SyncStatus::Complete);
}

// The timed activation and the start when all is sent are Admin settings:
// a dialog opened for anyone else shows them closed, changes neither and
// gives the shared action back as it found it.
TEST_F(SyncDialogTest, TheSyncSettingsAreClosedWhenNotEditable)
{
    // Both settings start switched off, so that a write by the closed dialog would be seen as a
    // change.
    preferences.setValue(SyncPreference::SyncAtTime, false);
    QAction shared(QStringLiteral("Start new programming when all data has been sent to the controllers"));
    shared.setCheckable(true);
    // Ties the preference to the action, so that a toggle of the shared action shows in SyncAtSend
    // as well as in the action's own state.
    QObject::connect(&shared, &QAction::toggled,
                     [this](bool on) { preferences.setValue(SyncPreference::SyncAtSend, on); });
    {
        ControllerSyncWidget dialog(nodeController, preferences, nullptr);
        dialog.setAutoLoadAction(&shared);
        // Closed before the time is set. Setting 6:00 ticks the box from code, and that must not
        // be stored as if the user had ticked it: SyncAtTime is still false below.
        dialog.setSettingsEditable(false);
        dialog.setScheduledTime(QTime(6, 0));
        dialog.show();
        Ui::ControllerSyncWidget &ui = dialog.form();
        EXPECT_TRUE(ui.scheduleTimeEdit->isChecked()) << "the running sync's time is still shown";
        EXPECT_FALSE(ui.scheduleTimeEdit->isEnabled());
        EXPECT_FALSE(ui.loadTimeEdit->isEnabled());
        EXPECT_FALSE(ui.autoLoadEdit->isEnabled());
        EXPECT_FALSE(shared.isEnabled());
        // Real mouse clicks, because setChecked would change a disabled box too and would not show
        // whether the user is kept out.
        QTest::mouseClick(ui.scheduleTimeEdit, Qt::LeftButton);
        QTest::mouseClick(ui.autoLoadEdit, Qt::LeftButton);
        EXPECT_FALSE(preferences.value(SyncPreference::SyncAtTime).toBool());
        EXPECT_FALSE(preferences.value(SyncPreference::SyncAtSend).toBool());
        EXPECT_FALSE(shared.isChecked());
    }
    // The dialog disabled the shared action while it was open and has to enable it again when it
    // is destroyed, or the action would stay dead wherever else it is used.
    EXPECT_TRUE(shared.isEnabled());

    // The same dialog with the settings open: the clicks that did nothing above now reach the
    // action and the preferences. The time field stays closed until its box is ticked, because the
    // null time schedules nothing.
    ControllerSyncWidget dialog(nodeController, preferences, nullptr);
    dialog.setAutoLoadAction(&shared);
    dialog.setSettingsEditable(true);
    dialog.setScheduledTime(QTime());
    dialog.show();
    EXPECT_TRUE(dialog.form().scheduleTimeEdit->isEnabled());
    EXPECT_FALSE(dialog.form().loadTimeEdit->isEnabled());
    QTest::mouseClick(dialog.form().autoLoadEdit, Qt::LeftButton);
    EXPECT_TRUE(preferences.value(SyncPreference::SyncAtSend).toBool());
    QTest::mouseClick(dialog.form().scheduleTimeEdit, Qt::LeftButton);
    EXPECT_TRUE(preferences.value(SyncPreference::SyncAtTime).toBool());
    EXPECT_TRUE(dialog.form().loadTimeEdit->isEnabled());
}

// Marks the dialog's texts, as a language whose words the test can tell.
class MarkingTranslator : public QTranslator
{
public:
    // QTranslator counts as empty when no translation file was loaded, and Qt sends no language
    // change for an empty translator. Without this override, installing it would not retranslate
    // the open dialog.
    bool isEmpty() const override { return false; }
    // Puts "T:" before the source text, placeholders included, so "Status" becomes "T:Status" and
    // %1 is still filled in afterwards. For other contexts it returns a null string, which makes
    // Qt go on to the next translator and in the end to the source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Wrapped in a QByteArray so that the comparison is by content; comparing the bare
        // pointers would not be.
        const QByteArray where(context);
        if (where == "ControllerSyncWidget" || where == "ControllerSyncModel")
            return QStringLiteral("T:") + QString::fromUtf8(sourceText);
        return {};
    }
};

// Installs or removes the translator and brings the change to the widgets before returning, so
// that callers can check texts on the next line.
void switchLanguage(QTranslator *translator, bool install)
{
    if (install)
        QCoreApplication::installTranslator(translator);
    else
        QCoreApplication::removeTranslator(translator);
    // Qt posts the change to the top-level windows rather than delivering it at once. Just this
    // type of event is flushed, so a running sync makes no progress in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// A change of language while the dialog is open, during the sync and at its
// end: the status line says the same in the new language instead of going
// blank, and the rows' statuses, the headers and the tabs follow.
TEST_F(SyncDialogTest, ALanguageChangeKeepsTheStatusLine)
{
    startSims({"0202", "0205"});
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    Ui::ControllerSyncWidget &ui = current->form();
    EXPECT_EQ(ui.statusLabel->text(), QStringLiteral("Syncing..."));
    // During the sync the status line holds words handed to the dialog as a finished string, which
    // it can show again but not translate. At the end it knows the counts and can build the line
    // anew.
    MarkingTranslator marking;
    switchLanguage(&marking, true);
    EXPECT_EQ(ui.statusLabel->text(), QStringLiteral("Syncing...")) << "the sync's own words stay until it says more";
    // Taken off again so that the sync ends in the plain language and the same end can then be
    // compared in both.
    switchLanguage(&marking, false);

    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(ui.statusLabel->text(), QStringLiteral("2 of 4 controllers synced"));
    switchLanguage(&marking, true);
    // The mark goes on before the numbers are filled in: "T:%1 of %2 controllers synced" gives
    // "T:2 of 4 controllers synced". The line therefore has to be rebuilt from the kept counts.
    EXPECT_EQ(ui.statusLabel->text(), QStringLiteral("T:%1 of %2 controllers synced").arg(2).arg(4));
    EXPECT_EQ(current->tabModel()->tabText(0), QStringLiteral("T:Controllers"));
    QAbstractItemModel *rows = ui.controllerTable->model();
    EXPECT_EQ(rows->headerData(3, Qt::Horizontal).toString(), QStringLiteral("T:Status"));
    // Collected into a list because the table may order its rows in its own way; what matters is
    // that both texts occur.
    QStringList statuses;
    for (int row = 0; row < rows->rowCount(); ++row)
        statuses.append(rows->index(row, 3).data().toString());
    EXPECT_TRUE(statuses.contains(QStringLiteral("T:Sync complete"))) << statuses.join(", ").toStdString();
    EXPECT_TRUE(statuses.contains(QStringLiteral("T:This controller is offline"))) << statuses.join(", ").toStdString();

    switchLanguage(&marking, false);
    EXPECT_EQ(ui.statusLabel->text(), QStringLiteral("2 of 4 controllers synced"));
    EXPECT_EQ(rows->index(0, 3).data().toString().startsWith(QStringLiteral("T:")), false);
}

// The status set before the dialog is first shown survives the form's
// retranslation that the first show runs.
TEST_F(SyncDialogTest, TheStatusSetBeforeTheFirstShowStays)
{
    ControllerSyncWidget dialog(nodeController, preferences, nullptr);
    // Text that came from outside cannot be restored by the form's own retranslation, so the
    // dialog has to remember it and set it again.
    dialog.setStatusText(QStringLiteral("Preparing..."));
    dialog.show();
    EXPECT_EQ(dialog.form().statusLabel->text(), QStringLiteral("Preparing..."));
}

TEST_F(SyncDialogTest, ClosingTheWindowWhileSyncingStopsTheSync)
{
    // A silent controller leaves the sync running, so the window is closed in the middle of it.
    startSims({"0202"}, SimOptions::SyncAnswer::Silence);
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    ASSERT_EQ(statusOf("0202"), SyncStatus::Syncing);
    QCloseEvent close;
    // Delivers the close event straight to the dialog, as a window system would cause it, instead
    // of pressing Cancel.
    QCoreApplication::sendEvent(current.data(), &close);
    EXPECT_TRUE(dialogGone());
    EXPECT_TRUE(waitUntil(
        [&] {
            // Taken once, so that begin and end belong to the same list.
            const auto commands = sim("0202").syncCommands();
            return std::count(commands.begin(), commands.end(), int(OrvelloTest::SimFrames::SyncCancel)) == 1;
        },
        5000));
}

// A controller that has completed gets neither a start nor a cancel when the window is closed, so
// its list still holds the single request.
TEST_F(SyncDialogTest, ClosingTheWindowAtTheEndStartsNothing)
{
    startSims({"0202"});
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000));
    current->close();
    EXPECT_TRUE(dialogGone());
    EXPECT_EQ(sim("0202").syncCommands(), std::vector<int>({OrvelloTest::SimFrames::SyncRequest}));
}

// Simulators keep their command lists for the whole test, so the cases below compare this count
// before and after instead of expecting fixed lists.
int countOf(const std::vector<int> &commands, int command)
{
    return int(std::count(commands.begin(), commands.end(), command));
}

// Controllers that report a failure have ended their part: the sync ends,
// says how many could not fetch and from where, and leaves the start of the
// new programming to the user even with "start when all is sent" ticked:
// Activate starts the synced ones only, Close nothing. The words follow a
// change of language.
TEST_F(SyncDialogTest, AfterFailuresTheSyncEndsSaysWhereFromAndStartsOnlyOnActivate)
{
    // One round of the sync: who fails, the whole status line, how the dialog is left and who is
    // started after that. The two offline controllers count in the total of 4 but not among those
    // that could not fetch.
    struct Case
    {
        const char *name;
        QStringList failing;
        QString status;
        bool activate; // else Close
        QStringList started;
    } cases[] = {
        {"every controller fails",
         {"0202", "0205"},
         "0 of 4 controllers synced. 2 could not fetch the files from 127.0.0.1.",
         false,
         {}},
        {"one of two fails",
         {"0205"},
         "1 of 4 controllers synced. 1 could not fetch the files from 127.0.0.1.",
         true,
         {"0202"}},
    };
    // With this set, a sync without failures would start the new programming by itself; a single
    // failure has to hold that back.
    preferences.setValue(SyncPreference::SyncAtSend, true);
    startSims({"0202", "0205"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The simulators are reused, so the answer of each is set anew for the round: 0202 fails
        // in the first case and fetches in the second.
        for (const QString serial : {"0202", "0205"})
            sim(serial).options().syncAnswer =
                c.failing.contains(serial) ? SimOptions::SyncAnswer::Fail : SimOptions::SyncAnswer::Fetch;
        std::map<QString, int> startsBefore;
        for (const QString serial : {"0202", "0205"})
            startsBefore[serial] = countOf(sim(serial).syncCommands(), OrvelloTest::SimFrames::SyncStart);
        ASSERT_TRUE(manager.sync());
        ASSERT_TRUE(current);
        EXPECT_TRUE(current->form().autoLoadEdit->isChecked());
        ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
            << "the sync ends; " << current->form().statusLabel->text().toStdString();
        Ui::ControllerSyncWidget &ui = current->form();
        EXPECT_EQ(ui.statusLabel->text(), c.status);
        EXPECT_FALSE(ui.cancelButton->isVisible());
        EXPECT_TRUE(ui.activateButton->isVisible());
        // Activate is shown in both cases but can be pressed just when something was synced:
        // disabled at 0 of 4, enabled at 1 of 4.
        EXPECT_EQ(ui.activateButton->isEnabled(), !c.started.isEmpty());
        for (const QString serial : {"0202", "0205"})
            EXPECT_EQ(statusOf(serial), c.failing.contains(serial) ? SyncStatus::Failed : SyncStatus::Complete)
                << serial.toStdString();
        // Failures on the controllers' side are told in the status line, without a prompt.
        EXPECT_TRUE(prompter.prompts().empty()) << prompter.summaries().join("\n").toStdString();

        MarkingTranslator marking;
        switchLanguage(&marking, true);
        // One mark at the front stands for the whole line. A second sentence translated on its own
        // would carry a mark of its own in the middle.
        EXPECT_EQ(ui.statusLabel->text(), "T:" + c.status);
        switchLanguage(&marking, false);
        EXPECT_EQ(ui.statusLabel->text(), c.status);

        // A condition that stays false makes this a pause of 200 ms with the event loop running,
        // which gives an unwanted start the time to arrive. The result is ignored on purpose.
        waitUntil([] { return false; }, 200);
        for (const QString serial : {"0202", "0205"})
            EXPECT_EQ(countOf(sim(serial).syncCommands(), OrvelloTest::SimFrames::SyncStart), startsBefore[serial])
                << "nothing starts by itself after a failure";
        QTest::mouseClick(c.activate ? ui.activateButton : ui.closeButton, Qt::LeftButton);
        EXPECT_TRUE(dialogGone());
        for (const QString &serial : c.started)
            EXPECT_TRUE(waitUntil(
                [&] {
                    return countOf(sim(serial).syncCommands(), OrvelloTest::SimFrames::SyncStart) ==
                           startsBefore[serial] + 1;
                },
                5000))
                << serial.toStdString();
        // A second pause, now after the dialog was left: it would reveal a start sent twice, or
        // one sent to a controller that failed.
        waitUntil([] { return false; }, 200);
        for (const QString serial : {"0202", "0205"})
            EXPECT_EQ(countOf(sim(serial).syncCommands(), OrvelloTest::SimFrames::SyncStart),
                      startsBefore[serial] + (c.started.contains(serial) ? 1 : 0))
                << serial.toStdString();
    }
}

// However the user leaves a sync that ended with a failure (the Close
// button, Escape, or Activate, which starts the synced ones), the failed
// controller is told to cancel, as Stop tells it: it may still hold, or be
// fetching, a half-written set. The synced one is told nothing more unless
// Activate starts it.
TEST_F(SyncDialogTest, HoweverTheDialogIsLeftAfterAFailureTheFailedControllerCancels)
{
    enum class Leave { Close, Escape, Activate };
    const struct
    {
        const char *name;
        Leave leave;
    } cases[] = {{"Close", Leave::Close}, {"Escape", Leave::Escape}, {"Activate", Leave::Activate}};
    startSims({"0202", "0205"});
    // 0205 fails in all three rounds while 0202 keeps fetching, so the rounds differ just in how
    // the dialog is left.
    sim("0205").options().syncAnswer = SimOptions::SyncAnswer::Fail;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Copies of the full lists, not counts: comparing them whole later also checks the order
        // of the commands.
        const std::vector<int> before202 = sim("0202").syncCommands();
        const std::vector<int> before205 = sim("0205").syncCommands();
        ASSERT_TRUE(manager.sync());
        // The message is built when the wait has failed, and by then the dialog may be gone, so
        // the pointer is tested there too.
        ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
            << "the sync ends; " << (current ? current->form().statusLabel->text().toStdString() : "");
        EXPECT_EQ(current->form().statusLabel->text(),
                  "1 of 4 controllers synced. 1 could not fetch the files from 127.0.0.1.");
        EXPECT_EQ(statusOf("0205"), SyncStatus::Failed);
        switch (c.leave) {
        case Leave::Close: QTest::mouseClick(current->form().closeButton, Qt::LeftButton); break;
        case Leave::Escape: QTest::keyClick(current.data(), Qt::Key_Escape); break;
        case Leave::Activate: QTest::mouseClick(current->form().activateButton, Qt::LeftButton); break;
        }
        EXPECT_TRUE(dialogGone());
        // What the round should add: request and cancel for the failed controller, the request for
        // the synced one, and a start for it after Activate. Over the three rounds 0205 collects
        // six commands and 0202 four.
        std::vector<int> expected205 = before205, expected202 = before202;
        expected205.insert(expected205.end(),
                           {OrvelloTest::SimFrames::SyncRequest, OrvelloTest::SimFrames::SyncCancel});
        expected202.push_back(OrvelloTest::SimFrames::SyncRequest);
        if (c.leave == Leave::Activate)
            expected202.push_back(OrvelloTest::SimFrames::SyncStart);
        // Waits for the expected lengths first, then pauses, so that a surplus command has time to
        // arrive before the contents are compared.
        EXPECT_TRUE(waitUntil([&] { return sim("0205").syncCommands().size() == expected205.size(); }, 5000));
        EXPECT_TRUE(waitUntil([&] { return sim("0202").syncCommands().size() == expected202.size(); }, 5000));
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(sim("0205").syncCommands(), expected205);
        EXPECT_EQ(sim("0202").syncCommands(), expected202);
    }
}

// A controller that names itself a device of another kind (no playback
// controller) while it syncs leaves the node table with its session, and no
// report of it can come: it has ended its part, so its row says that its
// connection was lost (it fetched what it could; the files were there) and
// the sync ends as after any failure, instead of staying "Syncing..." until
// it times out.
TEST_F(SyncDialogTest, AControllerWhoseSessionGoesWhileItSyncsHasEndedItsPart)
{
    // One place at a time: 0205 is asked once the place of 0202 is free. If a lost session kept
    // its place, 0205 would never be reached and the sync would not end.
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 1);
    preferences.setValue(SyncPreference::SyncAtSend, true);
    startSims({"0202", "0205"}, SimOptions::SyncAnswer::Fetch, [](SimOptions &options) {
        if (options.serial == QStringLiteral("0202"))
            options.hostile.deviceTypeWhileSyncing = 7;
    });
    // A vector and not a set, so that a loss signalled twice would be noticed.
    std::vector<NodeKey> lost;
    QObject::connect(&nodeController, &NodeController::nodeLost, [&](const NodeKey &key) { lost.push_back(key); });
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
        << "the sync ends; " << (current ? current->form().statusLabel->text().toStdString() : "");
    EXPECT_EQ(lost, std::vector<NodeKey>({keyOf("0202")}));
    // A lost connection has a sentence of its own and is not added to those that could not fetch.
    EXPECT_EQ(current->form().statusLabel->text(),
              "1 of 4 controllers synced. For 1 of them the connection to the controller was lost.");
    EXPECT_EQ(statusOf("0202"), SyncStatus::ConnectionLost);
    EXPECT_EQ(ControllerSyncModel::statusText(SyncStatus::ConnectionLost), "The connection to the controller was lost");
    // The row says so beside its warning, not the icon alone.
    EXPECT_EQ(statusIndexOf("0202").data().toString(), QStringLiteral("The connection to the controller was lost"));
    EXPECT_FALSE(statusIndexOf("0202").data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(statusOf("0205"), SyncStatus::Complete);
    EXPECT_FALSE(sim("0205").fetchedFiles().isEmpty()) << "its place went to the next one";
    // The lost controller must not be left among the active ones, where it would hold up the end
    // of the sync.
    EXPECT_TRUE(manager.activeControllers().empty());
    // After a failure nothing starts by itself; Activate starts the synced one.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(sim("0205").syncCommands(), std::vector<int>({OrvelloTest::SimFrames::SyncRequest}));
    QTest::mouseClick(current->form().activateButton, Qt::LeftButton);
    EXPECT_TRUE(dialogGone());
    EXPECT_TRUE(waitUntil([&] { return sim("0205").syncCommands().size() == 2; }, 5000));
    EXPECT_EQ(sim("0205").syncCommands().back(), int(OrvelloTest::SimFrames::SyncStart));
    // Unlike a controller that reported a failure, the one whose session is gone gets no cancel:
    // its list stays at the one request.
    EXPECT_EQ(sim("0202").syncCommands(), std::vector<int>({OrvelloTest::SimFrames::SyncRequest}));
}

// With no server address set a controller fetches from the address its
// session reaches this computer at, wherever that is: the loopback, which
// the server always serves besides the interfaces it is given, or an
// address that came up after the server started, which it is made to serve
// before anyone is asked. In a network namespace of the test's own, whose
// veth side holds the interface addresses.
struct ReachCase
{
    const char *name;
    QStringList listen; // what the server is given
    std::map<QString, QString> simHosts; // serial to address; else 127.0.0.k
    QStringList extraAddresses; // of the namespace's veth side
};

// GoogleTest finds this by argument lookup and uses it to print the parameter; without it the
// report would show the bytes of the struct.
void PrintTo(const ReachCase &c, std::ostream *out)
{
    *out << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SyncReachTest : public SyncDialogTest, public ::testing::WithParamInterface<ReachCase>
{};

TEST_P(SyncReachTest, EveryControllerFetchesWhereItReachesThisComputer)
{
    const ReachCase &c = GetParam();
    QString why;
    // Null when the namespaces cannot be set up on this machine, with the reason in why; the test
    // is then skipped, not failed.
    const auto pair = OrvelloTest::NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    for (const QString &address : c.extraAddresses)
        ASSERT_TRUE(pair->ipInA({"addr", "add", address + "/24", "dev", OrvelloTest::NetnsPair::kInterfaceA}));
    // On Linux a socket belongs to the namespace its thread was in when it was created, so this
    // comes before the server's addresses are set and the simulators start. Declared after the
    // pair, it is also left before the pair is taken down.
    OrvelloTest::NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    QList<QHostAddress> listen;
    for (const QString &address : c.listen)
        listen.append(QHostAddress(address));
    server().setListenAddresses(listen);
    // Has to be filled before startSims, which places the simulators; a serial without an entry
    // stays on the loopback.
    for (const auto &[serial, host] : c.simHosts)
        simHosts[serial] = QHostAddress(host);
    startSims({"0202", "0205"});

    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
        << "the sync ends; " << current->form().statusLabel->text().toStdString();
    EXPECT_EQ(current->form().statusLabel->text(), QStringLiteral("2 of 4 controllers synced"));
    EXPECT_TRUE(current->form().activateButton->isEnabled());
    EXPECT_TRUE(prompter.prompts().empty()) << prompter.summaries().join("\n").toStdString();
    for (const QString serial : {"0202", "0205"}) {
        EXPECT_EQ(statusOf(serial), SyncStatus::Complete) << serial.toStdString();
        EXPECT_FALSE(sim(serial).fetchedFiles().isEmpty()) << serial.toStdString();
        // Asks for the local end of each controller's session, since that is the address the
        // controller was told to fetch from.
        EXPECT_TRUE(server().listensOn(nodeController.sessionLocalAddress(keyOf(serial)))) << serial.toStdString();
    }
    // Serving further addresses must not cost the server the ones it was given.
    for (const QString &address : c.listen)
        EXPECT_TRUE(server().listensOn(QHostAddress(address))) << address.toStdString();
}

// In the first case the server has the interface address and the controllers stay on the loopback;
// in the second it has none and both controllers come in on interface addresses. GoogleTest builds
// the test names from the case names, so those must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Addresses, SyncReachTest,
                         ::testing::Values(ReachCase{"ControllersOnTheLoopbackWithTheServerGivenTheInterfaceOnly",
                                                     {OrvelloTest::NetnsPair::kAddressA},
                                                     {},
                                                     {}},
                                           ReachCase{
                                               "ControllersOnInterfacesThatCameUpAfterTheServerStarted",
                                               {},
                                               {{"0202", OrvelloTest::NetnsPair::kAddressA}, {"0205", "10.213.0.3"}},
                                               {"10.213.0.3"}}),
                         [](const ::testing::TestParamInfo<ReachCase> &info) { return std::string(info.param.name); });

// A controller that reaches this computer at an address where the server
// cannot listen (here its port is another program's there) is not asked to
// fetch: its row fails at once, the user is told which controllers, where
// and what to do, and the others sync.
TEST_F(SyncDialogTest, AControllerAtAnAddressTheServerCannotServeIsNotAskedAndTheUserIsToldWhy)
{
    QString why;
    const auto pair = OrvelloTest::NetnsPair::create(&why);
    if (!pair)
        GTEST_SKIP() << why.toStdString();
    OrvelloTest::NetnsScope inA(pair->nameA());
    ASSERT_TRUE(inA.isEntered());
    const QHostAddress taken(QString::fromLatin1(OrvelloTest::NetnsPair::kAddressA));
    // Listens on a port the system picks, at this one address. Giving the sync server the same
    // port makes it fail there, while the port remains free on the loopback, where 0202 fetches.
    QTcpServer other;
    ASSERT_TRUE(other.listen(taken));
    preferences.setValue(SyncPreference::WebServerPort, int(other.serverPort()));
    // Moves just 0205 to the occupied address, before the simulators are started; 0202 keeps its
    // place on the loopback and has to sync as usual.
    simHosts["0205"] = taken;
    startSims({"0202", "0205"});

    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(current);
    // Read without a wait: the row has failed and the user has been told by the time sync returns,
    // while 0202 is still to be served.
    EXPECT_EQ(statusOf("0205"), SyncStatus::Failed);
    const auto errors = prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u) << prompter.summaries().join("\n").toStdString();
    // The prompt names a controller by its model name and serial, put together here in the same
    // way.
    const QString name = keyOf("0205").getModelName(0, false) + " 0205";
    EXPECT_EQ(errors[0].message.text, "The controllers " + name + " reach this computer at " + taken.toString() +
                                          ", where the sync server cannot listen. They are not synced.");
    // The text between the address and the advice is the reason for the failure, which is not
    // compared because its words may vary; just both ends are checked.
    EXPECT_TRUE(errors[0].message.informativeText.startsWith(taken.toString() + ": "))
        << errors[0].message.informativeText.toStdString();
    EXPECT_TRUE(errors[0].message.informativeText.endsWith(
        "Set the web server address in Preferences to an address of this computer that these controllers can reach."))
        << errors[0].message.informativeText.toStdString();

    ASSERT_TRUE(waitUntil([&] { return current && current->form().closeButton->isVisible(); }, 60000))
        << "the sync ends; " << current->form().statusLabel->text().toStdString();
    // A controller that was not asked still counts among those that could not fetch, and the line
    // names the address where it was tried.
    EXPECT_EQ(current->form().statusLabel->text(),
              "1 of 4 controllers synced. 1 could not fetch the files from " + taken.toString() + ".");
    EXPECT_EQ(statusOf("0202"), SyncStatus::Complete);
    EXPECT_EQ(statusOf("0205"), SyncStatus::Failed);
    // Not even a request was sent, which tells this case from a controller that was asked and then
    // failed.
    EXPECT_TRUE(sim("0205").syncCommands().empty());
    EXPECT_FALSE(server().listensOn(taken));
    // The list outlives the sync, so it can still be read once the dialog shows the end.
    EXPECT_EQ(manager.unreachableControllers(), std::vector<NodeKey>({keyOf("0205")}));
}

TEST_F(SyncDialogTest, WithoutProjectsNothingIsSyncedAndActivateStaysOff)
{
    // The project is removed and committed before the dialog is built, because the rows come from
    // the projects found at that moment.
    Archive::EditTransaction transaction;
    Archive::removeObject(Kiv::Project::arrayId, Archive::getCurrentObject(Kiv::Project::arrayId, location.projectId));
    transaction.commit();
    ControllerSyncWidget dialog(nodeController, preferences, nullptr);
    EXPECT_EQ(dialog.controllerModel()->rowCount(), 0);
    // Ends with nothing synced out of no rows: the line has to read "0 of 0" and Activate must
    // stay disabled, as there is nothing to start.
    dialog.setSyncedCount(0);
    EXPECT_EQ(dialog.form().statusLabel->text(), QStringLiteral("0 of 0 controllers synced"));
    EXPECT_FALSE(dialog.form().activateButton->isEnabled());
    dialog.show();
    EXPECT_EQ(dialog.tabModel()->currentIndex(), 0);
}

// An issue list the test fills by hand.
class HandIssues : public AbstractIssueTracker
{
protected:
    // Does nothing, so the tracker finds no issues of its own and its list holds what the test
    // puts in with setIssue.
    void checkObject(const Archive::ObjectTag &) override {}
    QString objectTitle(const Archive::ObjectTag &, const IssueEntry &) const override
    {
        return QStringLiteral("Playlist 1");
    }
};

TEST_F(SyncDialogTest, ShowingTheDialogOpensTheIssuesWhenThereAreAny)
{
    HandIssues issues;
    {
        // With a tracker that holds no issues the dialog opens on the first tab, just as it does
        // with no tracker at all.
        ControllerSyncWidget dialog(nodeController, preferences, &issues);
        dialog.show();
        EXPECT_EQ(dialog.tabModel()->currentIndex(), 0);
        EXPECT_EQ(dialog.form().stackedWidget->currentIndex(), 0);
    }
    AbstractIssueTracker::IssueEntry entry;
    entry.problems = {QStringLiteral("The playlist has no media.")};
    // Set before the dialog is built, so the issue is already there when show decides which tab to
    // open.
    issues.setIssue(5, 1, entry);
    ControllerSyncWidget dialog(nodeController, preferences, &issues);
    dialog.show();
    EXPECT_EQ(dialog.tabModel()->currentIndex(), 1);
    // The tab bar and the stacked pages are separate widgets, so both are checked: one could move
    // without the other.
    EXPECT_EQ(dialog.form().stackedWidget->currentIndex(), 1);
    // The list works on the tracker's own model, not on a copy, so later changes reach it through
    // the model's signals.
    EXPECT_EQ(dialog.form().issuesList->model(), issues.model());
}

// With no issue the Issues tab says so rather than showing an empty list;
// the list takes its place while there are issues, and gives it back.
TEST_F(SyncDialogTest, TheIssuesTabSaysWhenThereAreNone)
{
    HandIssues issues;
    ControllerSyncWidget dialog(nodeController, preferences, &issues);
    dialog.show();
    // Without issues the dialog opens on the other tab, so the test goes to this one as a user
    // would. That is needed for the checks below: isVisible is false for a widget on a page that
    // is not shown.
    QTest::mouseClick(dialog.form().tabBar, Qt::LeftButton, {}, dialog.form().tabBar->tabRect(1).center());
    ASSERT_EQ(dialog.form().stackedWidget->currentIndex(), 1);
    // Looked up by object name, so renaming the label breaks this test.
    auto *none = dialog.findChild<QLabel *>(QStringLiteral("noIssuesLabel"));
    ASSERT_NE(none, nullptr) << "the tab has words for no issues";
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(),
              QStringLiteral("No issues: the playlists, the schedule and the media they use are ready to sync."));
    EXPECT_FALSE(dialog.form().issuesList->isVisible());

    AbstractIssueTracker::IssueEntry entry;
    entry.problems = {QStringLiteral("Not assigned to a panorama")};
    issues.setIssue(5, 1, entry);
    issues.rebuild();
    // The dialog is open while the issues change, so the swap of label and list is waited for
    // instead of being read at once.
    ASSERT_TRUE(waitUntil([&] { return dialog.form().issuesList->isVisible(); }));
    EXPECT_FALSE(none->isVisible());

    // An entry without problems clears the issue set above under the same numbers, which brings
    // the tab back to its words for no issues.
    issues.setIssue(5, 1, AbstractIssueTracker::IssueEntry());
    issues.rebuild();
    ASSERT_TRUE(waitUntil([&] { return none->isVisible(); }));
    EXPECT_FALSE(dialog.form().issuesList->isVisible());
}

} // namespace
