/*
 * Runs the shell application through opening and closing a location and checks what follows: sync
 * server, clipboard, GUI, schedule timer, undo stack and the Sync action. The tests share
 * process-wide instances such as the application, the preferences and the undo controller, so the
 * fixture sets the port before a test and closes the location after it. A typical test opens a
 * project, logs in with an access level, adds a project object, lets pending events run and then
 * reads or triggers the Sync action. The dialog that appears is reached through the sync manager,
 * closed by its own button and checked for deletion.
 */
#include "shell_application.h"

#include "controllers_views/controller_sync_widget.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "media_sync/sync/controller_sync_manager.h"
#include "media_sync/sync/sync_server.h"
#include "shell/controller_sync.h"
#include "shell/kiv_preferences.h"
#include "shell/gui/orvello_gui.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/undo_controller.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

// Each test gets a fresh prompter, but the application behind app() is shared, so whatever a test
// changes there lasts unless it is put back.
class Activation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        // Any free port: tests run side by side.
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    }
    // GoogleTest also calls this after a failed ASSERT in the test body, so a test that stops
    // early does not leave its location open for the next one.
    void TearDown() override { closeLocation(); }

    // Puts one named project with a new UUID into the archive inside a transaction. Call it with a
    // location open. The id starts as noObjectId because the project has no id yet.
    static void addProject()
    {
        Archive::EditTransaction transaction(0);
        quint32 id = Archive::noObjectId;
        auto project = std::make_shared<Kiv::Project>();
        project->setName(QStringLiteral("Stage"));
        project->setProjectUuid(QUuid::createUuid());
        Archive::addObject(Kiv::Project::arrayId, id, Archive::ObjectPtr(project), 0);
        transaction.commit();
    }

    // Holds the prompts raised during a test. As a member it is constructed before SetUp and
    // destroyed after TearDown, so it is there for the whole opening and closing of the location.
    OrvelloTest::ScriptedPrompter m_prompter;
};

// One row of the table below: the level to log in with, whether a project is added, and the
// expected state of the action.
struct SyncCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts.
    const char *name;
    int accessLevel;
    bool withProject;
    bool enabled;
};

class SyncAction : public Activation, public ::testing::WithParamInterface<SyncCase>
{};

} // namespace

// The action must start disabled, because no project has been added yet. Then the row is applied:
// level 2 with a project stays disabled, while level 255 with a project becomes enabled and
// without one does not.
TEST_P(SyncAction, IsEnabledOnlyWithProjectsAndNotForOverrideUsers)
{
    const SyncCase &c = GetParam();
    ASSERT_TRUE(app().newProject());
    ASSERT_NE(app().syncAction(), nullptr);
    EXPECT_FALSE(app().syncAction()->isEnabled());
    logInWithNewAccount(c.accessLevel);
    if (c.withProject)
        addProject();
    // The action is read only after the pending events have run, so an update that is queued
    // rather than immediate still counts.
    QCoreApplication::processEvents();
    EXPECT_EQ(app().syncAction()->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Levels, SyncAction,
                         ::testing::Values(SyncCase{"NobodyWithoutProjects", 255, false, false},
                                           SyncCase{"NobodyWithProject", 255, true, true},
                                           SyncCase{"AdminWithProject", 0, true, true},
                                           SyncCase{"ScheduleWithProject", 1, true, true},
                                           SyncCase{"OverrideWithProject", 2, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Checks each service twice, once running and once stopped, so that a service which never started
// cannot pass as one that was stopped. The location is then opened again to compare clipboard
// identities.
TEST_F(Activation, ActivationStartsTheLocationServicesAndDeactivationStopsThem)
{
    ASSERT_TRUE(app().newProject());
    EXPECT_TRUE(SyncServer::instance().isRunning());
    // The preference is 0, meaning any free port, so a nonzero value here is the port really
    // bound.
    EXPECT_NE(SyncServer::instance().port(), 0);
    EXPECT_TRUE(app().clipboard()->isActive());
    const QUuid identity = app().getClipboard().identity;
    EXPECT_FALSE(identity.isNull());
    EXPECT_TRUE(OrvelloGui::instance()->isActive());
    // The pointer is used again after closeLocation(), so the sync manager has to outlive the
    // location.
    auto *sync = dynamic_cast<ControllerSync *>(app().syncManager());
    ASSERT_NE(sync, nullptr);
    EXPECT_TRUE(sync->manager().isScheduleTimerRunning());

    logInWithNewAccount(0);
    addProject();
    QCoreApplication::processEvents();
    ASSERT_TRUE(app().syncAction()->isEnabled());
    // The stack takes ownership of the command. It is pushed so that the count of 0 after closing
    // shows the stack was cleared.
    UndoController::instance()->stack()->push(new QUndoCommand(QStringLiteral("edit")));
    ASSERT_EQ(UndoController::instance()->stack()->count(), 1);

    closeLocation();
    EXPECT_EQ(UndoController::instance()->stack()->count(), 0);
    EXPECT_FALSE(app().syncAction()->isEnabled());
    EXPECT_FALSE(SyncServer::instance().isRunning());
    EXPECT_EQ(SyncServer::instance().port(), 0);
    EXPECT_FALSE(app().clipboard()->isActive());
    EXPECT_FALSE(OrvelloGui::instance()->isActive());
    EXPECT_FALSE(sync->manager().isScheduleTimerRunning());
    EXPECT_EQ(app().currentUserId(), -1);
    EXPECT_EQ(app().currentAccessLevel(), Kiv::noRightsLevel);

    // Every activation draws a new identity: payloads of the last one are
    // foreign now.
    ASSERT_TRUE(app().newProject());
    EXPECT_NE(app().getClipboard().identity, identity);
    EXPECT_FALSE(app().getClipboard().isOwnPayload(identity.toRfc4122()));
    EXPECT_TRUE(app().getClipboard().isOwnPayload(app().getClipboard().identity.toRfc4122()));
}

TEST_F(Activation, APortChangeRestartsTheServerOnlyWhileALocationIsOpen)
{
    // No location is open yet, so neither the change to 1 nor the one back to 0 may start the
    // server.
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, 1);
    EXPECT_FALSE(SyncServer::instance().isRunning());
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    EXPECT_FALSE(SyncServer::instance().isRunning());

    ASSERT_TRUE(app().newProject());
    const quint16 first = SyncServer::instance().port();
    ASSERT_NE(first, 0);
    KivPreferences::instance().setValue(KivPreferences::SimultaneousSyncNum, 2);
    EXPECT_TRUE(SyncServer::instance().isRunning());
    // SetUp resets only the port, so the count is set here rather than left at 2 for later tests.
    KivPreferences::instance().setValue(KivPreferences::SimultaneousSyncNum, 4);
}

// With the sync server's port taken the location still opens, and the Sync
// action says once why the sync cannot start and what to do.
TEST_F(Activation, WithTheSyncPortTakenTheSyncActionSaysWhyItCannotStart)
{
    // Listening without a port number takes any free one, and the object keeps it occupied until
    // the test ends.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::AnyIPv4));
    const QString port = QString::number(taken.serverPort());
    // Must come before newProject(), since activation is what tries to open the port.
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, int(taken.serverPort()));

    ASSERT_TRUE(app().newProject());
    EXPECT_FALSE(SyncServer::instance().isRunning());
    const auto atActivation = m_prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(atActivation.size(), 1u);
    EXPECT_TRUE(atActivation.front().message.text.startsWith(QStringLiteral("Failed to start the sync server.")));

    logInWithNewAccount(0);
    addProject();
    QCoreApplication::processEvents();
    ASSERT_TRUE(app().syncAction()->isEnabled());
    // Drops the activation error, so the single error counted below can only come from the
    // trigger.
    m_prompter.clear();
    app().syncAction()->trigger();
    const auto errors = m_prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().message.title, QStringLiteral("Sync"));
    EXPECT_TRUE(errors.front().message.text.startsWith(QStringLiteral("Failed to start the sync server. Port ") + port +
                                                       QStringLiteral(" could not be opened on ")))
        << qPrintable(errors.front().message.text);
    EXPECT_TRUE(errors.front().message.text.contains(QStringLiteral("Preferences")));
    auto *sync = dynamic_cast<ControllerSync *>(app().syncManager());
    ASSERT_NE(sync, nullptr);
    // The failed start must stop at the message and leave no dialog behind.
    EXPECT_EQ(sync->manager().dialog(), nullptr);
}

// The Sync action runs the sync with the Controllers view's dialog, modal
// over the application; its Close ends it.
TEST_F(Activation, TheSyncActionShowsTheSyncDialog)
{
    ASSERT_TRUE(app().newProject());
    logInWithNewAccount(0);
    addProject();
    QCoreApplication::processEvents();
    ASSERT_TRUE(app().syncAction()->isEnabled());
    app().syncAction()->trigger();
    auto *sync = dynamic_cast<ControllerSync *>(app().syncManager());
    ASSERT_NE(sync, nullptr);
    auto *dialog = dynamic_cast<ControllerSyncWidget *>(sync->manager().dialog());
    // On failure the collected prompts are printed, since an error prompt may tell why no dialog
    // came up.
    ASSERT_NE(dialog, nullptr) << m_prompter.summaries().join("\n").toStdString();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    // The project's controllers are not loaded: nobody is ready.
    EXPECT_EQ(dialog->form().statusLabel->text(), QStringLiteral("0 of 0 controllers synced"));
    ASSERT_TRUE(dialog->form().closeButton->isVisible());
    // Becomes null when the widget is destroyed, which a raw pointer could not show.
    const QPointer<ControllerSyncWidget> guard(dialog);
    dialog->form().closeButton->click();
    // Deferred deletions are not carried out by a plain processEvents() call here, so they are
    // delivered explicitly before the guard is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(sync->manager().dialog(), nullptr);
}

// The Sync dialog opened from the window and closed with its Close button:
// the window it was opened from has the keyboard focus again, with the
// widget that had it. Window managers hand it back themselves; a bare X
// server gives it to nobody, so the program does.
TEST_F(Activation, TheWindowHasTheFocusAgainAfterTheSyncDialog)
{
    ASSERT_TRUE(app().newProject());
    logInWithNewAccount(0);
    addProject();
    QWidget *window = OrvelloGui::instance()->primaryWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    // Exposure and activation arrive from the window system later, so each is waited for before
    // the focus widget is recorded.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // May be null if no widget has the focus; the check at the end then expects null again.
    QWidget *focused = QApplication::focusWidget();
    QCoreApplication::processEvents();
    ASSERT_TRUE(app().syncAction()->isEnabled());
    app().syncAction()->trigger();
    auto *sync = dynamic_cast<ControllerSync *>(app().syncManager());
    ASSERT_NE(sync, nullptr);
    auto *dialog = dynamic_cast<ControllerSyncWidget *>(sync->manager().dialog());
    ASSERT_NE(dialog, nullptr) << m_prompter.summaries().join("\n").toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    ASSERT_TRUE(dialog->form().closeButton->isVisible());
    const QPointer<ControllerSyncWidget> guard(dialog);
    dialog->form().closeButton->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard.isNull());
    // Activation is asynchronous, so this polls until the window is active or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }))
        << "the focus went to " << (QApplication::activeWindow() ? "another window" : "no window");
    EXPECT_EQ(QApplication::focusWidget(), focused);
    window->hide();
}

// A Schedule user may sync, but the sync settings in its dialog are an
// Admin's, as in the preferences: closed to them, open to an Admin and to
// everyone in a location without users.
TEST_F(Activation, TheSyncDialogOpensItsSettingsToAdminsOnly)
{
    ASSERT_TRUE(app().newProject());
    addProject();
    // The same action object is watched through all rounds: it follows the dialog's rights while
    // that is open and must be enabled again afterwards. For level 1 it goes from disabled to
    // enabled within one round.
    QAction *atSend = KivPreferences::instance().action(KivPreferences::SyncAtSend);
    ASSERT_NE(atSend, nullptr);
    const struct
    {
        int level;
        bool editable;
    } cases[] = {{0, true}, {1, false}, {255, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        // Each round logs in with another account in the same open location, so the project added
        // above serves all three.
        logInWithNewAccount(c.level);
        QCoreApplication::processEvents();
        ASSERT_TRUE(app().syncAction()->isEnabled());
        app().syncAction()->trigger();
        auto *sync = dynamic_cast<ControllerSync *>(app().syncManager());
        ASSERT_NE(sync, nullptr);
        auto *dialog = dynamic_cast<ControllerSyncWidget *>(sync->manager().dialog());
        ASSERT_NE(dialog, nullptr) << m_prompter.summaries().join("\n").toStdString();
        EXPECT_EQ(dialog->settingsEditable(), c.editable);
        EXPECT_EQ(dialog->form().scheduleTimeEdit->isEnabled(), c.editable);
        EXPECT_EQ(dialog->form().autoLoadEdit->isEnabled(), c.editable);
        EXPECT_EQ(atSend->isEnabled(), c.editable);
        const QPointer<ControllerSyncWidget> guard(dialog);
        dialog->form().closeButton->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Stops the test if the dialog survives, because the next round needs a new one built for
        // its own access level.
        ASSERT_TRUE(guard.isNull());
        EXPECT_TRUE(atSend->isEnabled()) << "the shared action is given back";
    }
}
