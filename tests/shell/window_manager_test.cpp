// The windows of the program under a window manager, on the smallest screen
// it serves: each one comes up with its whole frame, title bar included,
// inside the screen. Run by tests/support/with-window-manager under
// xvfb-run; without a window manager (the other runs of this program) there
// is no frame to look at and the tests skip.
#include "shell_application.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/kiv_preferences.h"
#include "shell/application_events.h"
#include "controllers_views/login_dialog.h"
#include "controllers_views/password_widgets.h"
#include "controllers_views/user_model.h"
#include "kiv/user.h"
#include "talvik_core/core/password_hash.h"
#include "talvik_widgets/launch_dialog.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

std::string describe(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    const QRect screen = window->screen()->availableGeometry();
    return QStringLiteral("frame %1x%2 at %3,%4, inside at %5,%6, on %7x%8 at %9,%10")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .arg(inside.x())
        .arg(inside.y())
        .arg(screen.width())
        .arg(screen.height())
        .arg(screen.x())
        .arg(screen.y())
        .toStdString();
}

// Framed by the window manager, and the frame on the screen.
bool framedInsideTheScreen(const QWidget *window)
{
    return window->frameGeometry() != window->geometry() &&
           window->screen()->availableGeometry().contains(window->frameGeometry());
}

// The whole screen, frames and all, as the user sees it.
void keepScreen(const QString &name)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_FALSE(screen.isNull());
    const QString folder = OrvelloTest::screenshotDirectory();
    QDir().mkpath(folder);
    EXPECT_TRUE(screen.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

class UnderAWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("ORVELLO_WINDOW_MANAGER").isEmpty())
            GTEST_SKIP() << "needs a window manager: run through tests/support/with-window-manager";
        ensureLaunched();
        KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
        ASSERT_TRUE(app().newProject());
        window = OrvelloGui::instance()->primaryWindow();
        ASSERT_NE(window, nullptr);
        window->showMaximized();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        if (!window)
            return;
        closeLocation();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    KivWindow *window = nullptr;
};

// The help window (the page shown by the program itself, as on a desktop
// without a browser) opened from a maximised main window.
TEST_F(UnderAWindowManager, TheHelpWindowOpensWithItsTitleBarOnTheScreen)
{
    QAction *help = app().action(TalvikApp::HelpAction);
    ASSERT_NE(help, nullptr);
    help->trigger();
    QPointer<QWidget> shown;
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("HelpWindow") && widget->isVisible())
                shown = widget;
        return !shown.isNull();
    }));
    const auto closeIt = qScopeGuard([&] {
        if (shown)
            shown->close();
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return framedInsideTheScreen(shown); }, 10000)) << describe(shown);
    keepScreen(QStringLiteral("help_window_under_a_window_manager"));
}

// The about box, modal over the same window.
TEST_F(UnderAWindowManager, TheAboutBoxOpensWithItsTitleBarOnTheScreen)
{
    OrvelloTest::ModalDriver driver;
    bool seen = false;
    driver.then([&seen](QWidget *modal) {
        const auto closeIt = qScopeGuard([box = QPointer<QWidget>(modal)] {
            if (box && box->isVisible())
                box->close();
        });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return framedInsideTheScreen(modal); }, 10000)) << describe(modal);
        keepScreen(QStringLiteral("about_box_under_a_window_manager"));
        seen = true;
    });
    QAction *about = app().action(TalvikApp::AboutAction);
    ASSERT_NE(about, nullptr);
    about->trigger();
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0u && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(seen);
}

// From the launch dialog, as a user opens a location with users: Open,
// the file, the user and Login... The password dialog comes in front with
// the keyboard focus in its field, so the password typed goes there.
TEST_F(UnderAWindowManager, ThePasswordFieldHasTheFocusWhenTheLoginComesFromTheLaunchDialog)
{
    OrvelloTest::TempDir temp;
    OrvelloTest::ScriptedPrompter prompter;
    const QString path = temp.filePath(QStringLiteral("guarded.ovl"));
    Kiv::User user;
    user.setName(QStringLiteral("Ana"));
    user.setAccessLevel(Kiv::User::Admin);
    user.setNumber(1);
    user.setPasswordHash(hashControllerPassword(QStringLiteral("ana")));
    const quint32 ana = OrvelloTest::commitRecord(Kiv::User::arrayId, user);
    prompter.answerSaveFile(path);
    ASSERT_TRUE(app().saveProject());
    closeLocation();
    window = nullptr;

    OrvelloTest::ModalDriver driver;
    QString focused;
    bool active = false;
    driver
        .then([&](QWidget *modal) {
            ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr) << modal->metaObject()->className();
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            prompter.answerFiles({path});
            QTest::keyClick(modal, Qt::Key_O, Qt::ControlModifier);
        })
        .then([ana](QWidget *modal) {
            auto *login = qobject_cast<LoginUsersDialog *>(modal);
            ASSERT_NE(login, nullptr) << modal->metaObject()->className();
            login->usersTable()->setCurrentIndex(
                ArchiveObjectModel::indexForObjectId(login->usersTable()->model(), ana));
            QTest::mouseClick(login->form().loginButton, Qt::LeftButton);
        })
        .then([&](QWidget *modal) {
            ASSERT_NE(qobject_cast<PasswordDialog *>(modal), nullptr) << modal->metaObject()->className();
            active = OrvelloTest::waitUntil([modal] { return QApplication::activeWindow() == modal; }, 10000);
            QWidget *focus = QApplication::focusWidget();
            focused = focus ? focus->objectName() : QString();
            keepScreen(QStringLiteral("password_from_the_launch_dialog_under_a_window_manager"));
            if (focus && active) {
                QTest::keyClicks(focus, QStringLiteral("ana"));
                QTest::keyClick(focus, Qt::Key_Return);
            } else {
                modal->close();
            }
        });
    QCoreApplication::postEvent(&app(), new ShowLaunchDialogEvent);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0 && !app().isBusy(); }, 60000));
    EXPECT_TRUE(active) << "the password dialog is not the active window";
    EXPECT_EQ(focused, QStringLiteral("passwordEdit"));
    EXPECT_TRUE(OrvelloTest::waitUntil([] { return app().hasOpenProject(); }, 20000));
    EXPECT_EQ(app().currentUserId(), qint32(ana));
    if (app().launchDialog())
        app().launchDialog()->reject();
    window = OrvelloGui::instance()->primaryWindow();
}

} // namespace
