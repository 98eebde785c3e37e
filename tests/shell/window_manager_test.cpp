// The windows of the program under a window manager, on the smallest screen
// it serves: each one comes up with its whole frame, title bar included,
// inside the screen. Run by tests/support/with-window-manager under
// xvfb-run; without a window manager (the other runs of this program) there
// is no frame to look at and the tests skip.
#include "shell_application.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"
#include "playlist_views/playlist_list_view.h"
#include "kiv/playlist.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/gui/view_kinds.h"
#include "shell/kiv_preferences.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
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

// A playlist editor opened from the Schedule page's list, as the user opens
// it (the row chosen, Return), comes up over its main window with its frame
// on the screen; the second one too, after the first was closed, and one
// asked for from another page, while the Schedule page is in no window.
TEST_F(UnderAWindowManager, EachPlaylistEditorOpensOverItsWindowWithItsTitleBarOnTheScreen)
{
    OrvelloGui &gui = *OrvelloGui::instance();
    gui.tabBar(window)->selectTab(scheduleViewKind);
    QCoreApplication::processEvents();
    auto *schedule = dynamic_cast<ScheduleViewWidget *>(gui.scheduleView());
    ASSERT_NE(schedule, nullptr);
    PlaylistView *list = schedule->playlistPanel()->view();
    ASSERT_NE(list, nullptr);
    list->newPlaylist();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return list->model() && list->model()->rowCount() == 1; }));
    const QModelIndex row = list->model()->index(0, 0);
    const quint32 playlistId = row.data(257).toUInt();

    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(testing::Message() << "opening " << opening);
        OrvelloTest::ModalDriver driver;
        bool seen = false;
        driver.then([&](QWidget *modal) {
            const auto closeIt = qScopeGuard([box = QPointer<QWidget>(modal)] {
                if (box && box->isVisible())
                    OrvelloTest::ModalDriver::reject()(box);
            });
            ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
            EXPECT_TRUE(OrvelloTest::waitUntil([&] { return framedInsideTheScreen(modal); }, 10000)) << describe(modal);
            // Over the window it belongs to: centred on it, where it fits.
            const QPoint offset = modal->frameGeometry().center() - window->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 40) << describe(modal) << "; its window " << describe(window);
            keepScreen(QStringLiteral("playlist_editor_%1_under_a_window_manager").arg(opening));
            seen = true;
        });
        if (opening == 1) {
            gui.tabBar(window)->selectTab(controllersViewKind);
            QCoreApplication::processEvents();
            ASSERT_FALSE(schedule->isVisible());
            QCoreApplication::postEvent(QCoreApplication::instance(),
                                        new ObjectEditRequestEvent(Kiv::Playlist::arrayId, playlistId));
        } else {
            gui.tabBar(window)->selectTab(scheduleViewKind);
            QCoreApplication::processEvents();
            const QModelIndex shown = list->model()->index(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(shown).center());
            ASSERT_TRUE(list->selectionModel()->isSelected(shown));
            QTest::keyClick(list, Qt::Key_Return);
        }
        EXPECT_TRUE(
            OrvelloTest::waitUntil([&] { return driver.pending() == 0u && !QApplication::activeModalWidget(); }));
        EXPECT_TRUE(seen);
    }
}

} // namespace
