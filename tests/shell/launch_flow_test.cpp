#include "shell_application.h"

#include "application_framework/settings/versioned_settings.h"
#include "application_framework/settings/file_opened_event.h"
#include "shell/application_events.h"
#include "shell/gui/orvello_gui.h"
#include "shell/window_geometry.h"
#include "talvik_widgets/launch_dialog.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/wait_until.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include "shell/gui/kiv_window.h"
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace ShellTest;
using OrvelloTest::ModalDriver;

namespace {

class LaunchFlow : public ::testing::Test
{
protected:
    void TearDown() override { closeLocation(); }
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

TEST_F(LaunchFlow, WithoutALocationTheDialogOffersNewAndNewOpensThePrimaryWindow)
{
    QString title;
    ModalDriver driver;
    driver.then([&title](QWidget *modal) {
        title = modal->windowTitle();
        ASSERT_NE(qobject_cast<Talvik::LaunchDialog *>(modal), nullptr);
        QTest::keyClick(modal, Qt::Key_N, Qt::ControlModifier);
    });
    // What the constructor posted: the launch work, then the dialog (when an
    // earlier test of this process did the launch work, the dialog alone).
    if (app().isLaunched())
        QCoreApplication::postEvent(&app(), new ShowLaunchDialogEvent);
    ASSERT_TRUE(OrvelloTest::waitUntil([] { return app().hasOpenProject(); }, 10000));
    EXPECT_EQ(title.left(10), QStringLiteral("Orvello - "));
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(", ").toStdString();
    EXPECT_EQ(app().launchDialog(), nullptr);

    QPointer<KivWindow> window = OrvelloGui::instance()->primaryWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Controllers - Unsaved - Orvello [Primary Window][*]"));

    // A location is open: the dialog's event does nothing.
    QCoreApplication::postEvent(&app(), new ShowLaunchDialogEvent);
    QTest::qWait(50);
    EXPECT_EQ(driver.seen().size(), 1);

    // Closing the location brings the dialog back; leaving it ends the
    // process's run.
    driver.then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    app().setProjectModified(false);
    ASSERT_TRUE(app().closeProject());
    EXPECT_TRUE(OrvelloTest::waitUntil([&driver] { return driver.seen().size() == 2; }, 5000));
    EXPECT_TRUE(takeExitRequest());
    EXPECT_FALSE(window && window->isVisible());
}

TEST_F(LaunchFlow, ALocationNamedAtTheStartOpensAfterTheLaunchWorkWithoutTheDialog)
{
    OrvelloTest::TempDir temp;
    const QString path = temp.filePath(QStringLiteral("named.ovl"));
    // In a process of its own (as CTest runs it) the launch work has not
    // run yet, so its order against the file is really tested; the file
    // stands for one saved by an earlier run.
    QCoreApplication::removePostedEvents(&app(), ApplicationLaunchedEvent::type());
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    closeLocation();
    // What the constructor posts for "orvello named.ovl", the file first:
    // the launch work still comes before it.
    bool launchedFirst = false;
    const QMetaObject::Connection opened =
        QObject::connect(&app(), &TalvikApp::projectPathChanged, [&launchedFirst](const QString &opened) {
            if (!opened.isEmpty())
                launchedFirst = app().isLaunched() && OrvelloGui::instance() != nullptr;
        });
    QCoreApplication::postEvent(&app(), new FileOpenedEvent(path), Qt::NormalEventPriority);
    QCoreApplication::postEvent(&app(), new ApplicationLaunchedEvent(false), Qt::HighEventPriority);
    ModalDriver driver;
    ASSERT_TRUE(OrvelloTest::waitUntil([] { return app().hasOpenProject(); }, 10000));
    QTest::qWait(50);
    QObject::disconnect(opened);
    EXPECT_EQ(app().getProjectPath(), path);
    EXPECT_TRUE(launchedFirst);
    EXPECT_TRUE(driver.seen().isEmpty()) << driver.seen().join(", ").toStdString();
    EXPECT_TRUE(OrvelloGui::instance()->primaryWindow()->isVisible());
}

TEST_F(LaunchFlow, AFileSentToTheOpenDialogEndsItAndOpensThatFile)
{
    ensureLaunched();
    OrvelloTest::TempDir temp;
    const QString path = temp.filePath(QStringLiteral("sent.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, path));
    closeLocation();

    ModalDriver driver;
    driver.then([path](QWidget *) { app().requestFileOpen(path); });
    QCoreApplication::sendPostedEvents();
    app().showLaunchDialog();
    EXPECT_TRUE(app().hasOpenProject());
    EXPECT_EQ(app().getProjectPath(), path);
    EXPECT_EQ(driver.seen().size(), 1);
}

TEST_F(LaunchFlow, ADialogClosedWithoutALocationLeavesNoWindowBehind)
{
    ensureLaunched();
    // Run with the other tests in one process, a window that an earlier test
    // left open is not this flow's.
    QList<QPointer<QWidget>> shownBefore;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shownBefore.append(widget);
    }
    ModalDriver driver;
    driver.then([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); });
    app().showLaunchDialog();
    EXPECT_FALSE(app().hasOpenProject());
    EXPECT_EQ(app().launchDialog(), nullptr);
    EXPECT_TRUE(takeExitRequest());
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!shownBefore.contains(widget)) {
            EXPECT_FALSE(widget->isVisible())
                << widget->metaObject()->className() << " " << widget->windowTitle().toStdString();
        }
    }
}

namespace {

struct GeometryCase
{
    const char *name;
    QPoint stored;
    bool storedAtAll;
};

class WindowGeometry : public ::testing::TestWithParam<GeometryCase>
{};

} // namespace

TEST_P(WindowGeometry, AWindowComesBackOnAScreen)
{
    const GeometryCase &c = GetParam();
    VersionedSettings &settings = VersionedSettings::instance();
    const QString name = QStringLiteral("Geometry test %1").arg(QString::fromLatin1(c.name));
    if (c.storedAtAll) {
        settings.setValue(QStringLiteral("Geometry/") + name + QStringLiteral("/Position"), c.stored);
        settings.setValue(QStringLiteral("Geometry/") + name + QStringLiteral("/Size"), QSize(300, 200));
    }
    QWidget widget;
    restoreWindowGeometry(settings, &widget, name, QRect());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.intersects(widget.geometry()));
    if (c.storedAtAll) {
        EXPECT_EQ(widget.size(), QSize(300, 200));
    }
    saveWindowGeometry(settings, &widget, name);
    EXPECT_EQ(settings.value(QStringLiteral("Geometry/") + name + QStringLiteral("/Position")).toPoint(), widget.pos());
    EXPECT_FALSE(settings.value(QStringLiteral("Geometry/") + name + QStringLiteral("/Maximised")).toBool());
}

INSTANTIATE_TEST_SUITE_P(Places, WindowGeometry,
                         ::testing::Values(GeometryCase{"OnScreen", QPoint(10, 10), true},
                                           GeometryCase{"DetachedScreen", QPoint(-5000, 9000), true},
                                           GeometryCase{"NothingStored", QPoint(), false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A dialog with nothing stored opens centred over the window it belongs to,
// wherever that window is, and not at its default place's corner; a place
// the user gave it comes back.
TEST(DialogGeometry, AFirstDialogOpensOverItsWindow)
{
    VersionedSettings &settings = VersionedSettings::instance();
    const QString name = QStringLiteral("Dialog over its window");
    settings.removeGroup(QStringLiteral("Geometry/") + name);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(QRect(available.topLeft() + QPoint(available.width() / 3, available.height() / 3),
                             QSize(available.width() / 2, available.height() / 2)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    const QSize size(available.width() / 4, available.height() / 4);
    restoreWindowGeometry(settings, &dialog, name, QRect(QPoint(0, 0), size));
    EXPECT_EQ(dialog.size(), size);
    EXPECT_LE((dialog.geometry().center() - window.geometry().center()).manhattanLength(), 1)
        << dialog.x() << "," << dialog.y() << " over " << window.x() << "," << window.y();

    const QPoint moved = available.topLeft() + QPoint(20, 40);
    dialog.move(moved);
    saveWindowGeometry(settings, &dialog, name);
    QDialog again(&window);
    restoreWindowGeometry(settings, &again, name, QRect(QPoint(0, 0), size));
    EXPECT_EQ(again.pos(), moved);
}

namespace {

struct FitCase
{
    const char *name;
    // Fractions of the available area, so that the cases hold on any screen.
    double x, y, width, height;
};

class WindowFit : public ::testing::TestWithParam<FitCase>
{};

} // namespace

// A place stored on a larger screen, or hanging over an edge, comes back with
// the whole window inside the screen: the window's inside, with room above it
// for the title bar that the window manager adds.
TEST_P(WindowFit, AStoredPlaceComesBackInsideTheScreen)
{
    const FitCase &c = GetParam();
    VersionedSettings &settings = VersionedSettings::instance();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QString name = QStringLiteral("Fit test %1").arg(QString::fromLatin1(c.name));
    settings.setValue(
        QStringLiteral("Geometry/") + name + QStringLiteral("/Position"),
        QPoint(available.x() + int(c.x * available.width()), available.y() + int(c.y * available.height())));
    settings.setValue(QStringLiteral("Geometry/") + name + QStringLiteral("/Size"),
                      QSize(int(c.width * available.width()), int(c.height * available.height())));
    QWidget widget;
    restoreWindowGeometry(settings, &widget, name, QRect());
    const int titleBar = widget.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &widget);
    const QRect whole(widget.pos(), widget.size() + QSize(0, titleBar));
    EXPECT_TRUE(available.contains(whole))
        << whole.x() << "," << whole.y() << " " << whole.width() << "x" << whole.height();
    // A place that fits keeps its size.
    if (c.width < 0.9 && c.height < 0.9) {
        EXPECT_EQ(widget.size(), QSize(int(c.width * available.width()), int(c.height * available.height())));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, WindowFit,
                         ::testing::Values(FitCase{"LargerThanTheScreen", 0.1, 0.1, 1.6, 1.4},
                                           FitCase{"OverTheBottomRight", 0.7, 0.8, 0.5, 0.5},
                                           FitCase{"OverTheTopLeft", -0.2, -0.1, 0.5, 0.5},
                                           FitCase{"ExactlyTheScreen", 0, 0, 1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });
