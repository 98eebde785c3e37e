#include "shell_application.h"

#include "shell/gui/orvello_gui.h"
#include "talvik_widgets/launch_dialog.h"

#include "orvello_test/wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

// Notes the launch dialog and whether the views existed when it was first
// shown.
class DialogShowWatch : public QObject
{
public:
    DialogShowWatch() { qApp->installEventFilter(this); }
    ~DialogShowWatch() override { qApp->removeEventFilter(this); }

    QPointer<Talvik::LaunchDialog> dialog;
    bool viewsExisted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !dialog)
            if (auto *launch = qobject_cast<Talvik::LaunchDialog *>(watched)) {
                dialog = launch;
                viewsExisted = OrvelloGui::instance() != nullptr;
            }
        return false;
    }
};

} // namespace

// The launch dialog comes up first; the views, which take most of the start,
// are built once it is on screen, while it waits for the user.
TEST(LaunchStart, TheViewsAreBuiltOnceTheLaunchDialogIsOnScreen)
{
    if (app().isLaunched() || OrvelloGui::instance())
        GTEST_SKIP() << "an earlier test of this process did the launch work";
    DialogShowWatch watch;
    bool viewsWhileItWaits = false;
    // Runs inside the dialog's own loop: the views come while it is up; it
    // is left with Escape once they are there (or when they never come).
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!watch.dialog || !watch.dialog->isVisible())
            return;
        viewsWhileItWaits = OrvelloGui::instance() != nullptr;
        if (viewsWhileItWaits || clock.elapsed() > 10000) {
            poll.stop();
            QTest::keyClick(watch.dialog, Qt::Key_Escape);
        }
    });
    poll.start();
    // What the constructor posted: the launch work, which asks for the dialog.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !poll.isActive(); }, 20000));
    EXPECT_FALSE(watch.viewsExisted);
    EXPECT_TRUE(viewsWhileItWaits);
    EXPECT_TRUE(takeExitRequest());
}
