// Started on a location's file, the program shows its window first, with the
// open's progress and Cancel in it, and the location fills that window once
// loaded; a Cancel there ends the open with nothing open.
#include "shell_application.h"

#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "application_framework/settings/file_opened_event.h"
#include "shell/application_events.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"

#include "orvello_test/modal_driver.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ShellTest;
using OrvelloTest::ModalDriver;

namespace {

constexpr qint64 kLargeContentBytes = qint64(256) * 1024 * 1024;

// A saved location with a 256 MiB file beside its database: its unpack
// takes long enough for the window to be watched and cancelled meanwhile.
bool writeLargeLocation(OrvelloTest::ScriptedPrompter &prompter, const QString &path)
{
    if (!saveNewLocation(prompter, path))
        return false;
    {
        // Noise in every 64 KiB keeps the file below the unpack's ratio
        // ceiling; the rest is a hole.
        QFile content(app().getWorkingFolderPath() + QStringLiteral("/archive.dreb/content.bin"));
        if (!content.open(QIODevice::WriteOnly) || !content.resize(kLargeContentBytes))
            return false;
        QRandomGenerator noise(7);
        QByteArray bytes(640, Qt::Uninitialized);
        for (qint64 at = 0; at < kLargeContentBytes; at += 64 * 1024) {
            noise.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            if (!content.seek(at) || content.write(bytes) != bytes.size())
                return false;
        }
    }
    OrvelloApp::markLocationModified();
    if (!app().saveProject())
        return false;
    closeLocation();
    return true;
}

// The first paint of a main window's progress overlay while no location is
// open: which window, what it showed, and a screenshot of it taken at the
// next turn of the event loop (the open's own progress pass), where the
// Cancel is clicked when asked.
class OpeningWatch : public QObject
{
public:
    explicit OpeningWatch(bool cancel) : m_cancel(cancel) { qApp->installEventFilter(this); }
    ~OpeningWatch() override { qApp->removeEventFilter(this); }

    QPointer<KivWindow> window;
    bool overlayShown = false;
    bool cancelShown = false;
    QString title;
    QImage screenshot;
    bool cancelClicked = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The pointer is only looked at for a paint: the filter also sees the
        // events of a window's own end, where it is no window any more.
        if (event->type() != QEvent::Paint || !window.isNull() || app().hasOpenProject())
            return false;
        auto *overlay = qobject_cast<ProgressOverlayWidget *>(watched);
        auto *owner = overlay ? qobject_cast<KivWindow *>(overlay->window()) : nullptr;
        if (!owner || !overlay->isVisible())
            return false;
        window = owner;
        overlayShown = true;
        cancelShown = overlay->cancelButton()->isVisible() && overlay->cancelButton()->isEnabled();
        title = overlay->titleLabel()->text();
        QTimer::singleShot(0, overlay, [this, overlay] {
            if (window.isNull())
                return;
            screenshot = QGuiApplication::platformName() == QLatin1String("xcb")
                             ? window->screen()->grabWindow(window->winId()).toImage()
                             : window->grab().toImage();
            if (m_cancel && !app().hasOpenProject()) {
                QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
                cancelClicked = true;
            }
        });
        return false;
    }

private:
    bool m_cancel;
};

class WindowFirst : public ::testing::Test
{
protected:
    void TearDown() override { closeLocation(); }
    OrvelloTest::ScriptedPrompter m_prompter;
};

} // namespace

TEST_F(WindowFirst, StartedOnAFileTheWindowShowsTheOpensProgressAndCancelBeforeTheLocation)
{
    ensureLaunched();
    OrvelloTest::TempDir temp;
    const QString path = temp.filePath(QStringLiteral("large.ovl"));
    ASSERT_TRUE(writeLargeLocation(m_prompter, path));

    struct Case
    {
        const char *what;
        bool cancel;
    } const cases[] = {{"opening", false}, {"cancelling", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        closeLocation();
        // A window an earlier test of this process left up would be the
        // window the open shows its progress in.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                widget->hide();
        OpeningWatch watch(c.cancel);
        ModalDriver driver;
        // What the program does after a start on a file whose open came to
        // nothing: the launch dialog, left here with Escape.
        if (c.cancel)
            driver.then([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        // What the constructor posts for "orvello large.ovl".
        QCoreApplication::postEvent(&app(), new FileOpenedEvent(path), Qt::NormalEventPriority);
        if (c.cancel) {
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return driver.pending() == 0; }, 60000));
            EXPECT_TRUE(takeExitRequest());
        } else {
            ASSERT_TRUE(OrvelloTest::waitUntil([] { return app().hasOpenProject(); }, 60000));
        }

        // The window was painted, with the progress and its Cancel, before
        // the location was there.
        EXPECT_TRUE(watch.overlayShown);
        EXPECT_TRUE(watch.cancelShown);
        EXPECT_EQ(watch.title, QStringLiteral("Open location"));
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !watch.screenshot.isNull(); }, 5000));
        EXPECT_FALSE(OrvelloTest::isFlatColour(watch.screenshot));
        QDir().mkpath(OrvelloTest::screenshotDirectory());
        EXPECT_TRUE(watch.screenshot.save(OrvelloTest::screenshotDirectory() +
                                          QStringLiteral("/window-first-%1.png").arg(QLatin1String(c.what))));
        OrvelloGui *gui = OrvelloGui::instance();
        ASSERT_NE(gui, nullptr);
        if (c.cancel) {
            // Cancel ended the open: nothing is open and its window went.
            EXPECT_TRUE(watch.cancelClicked);
            EXPECT_FALSE(app().hasOpenProject());
            EXPECT_FALSE(watch.window && watch.window->isVisible());
            EXPECT_TRUE(gui->primaryWindow() == nullptr || !gui->primaryWindow()->isVisible());
            EXPECT_EQ(driver.seen().size(), 1);
        } else {
            // The location fills the window that showed its open.
            EXPECT_EQ(app().getProjectPath(), path);
            ASSERT_TRUE(watch.window);
            EXPECT_EQ(gui->primaryWindow(), watch.window.data());
            EXPECT_TRUE(watch.window->isVisible());
            EXPECT_FALSE(watch.window->progressOverlay()->isVisible());
            EXPECT_TRUE(driver.seen().isEmpty()) << driver.seen().join(", ").toStdString();
            // What the screen shows once the window has painted itself
            // without the progress panel: the page where the panel stood.
            const QPoint panel(watch.screenshot.width() / 2, watch.screenshot.height() / 2 - 40);
            QImage loaded;
            EXPECT_TRUE(OrvelloTest::waitUntil(
                [&] {
                    loaded = QGuiApplication::platformName() == QLatin1String("xcb")
                                 ? watch.window->screen()->grabWindow(watch.window->winId()).toImage()
                                 : watch.window->grab().toImage();
                    return loaded.size() == watch.screenshot.size() &&
                           loaded.pixel(panel) != watch.screenshot.pixel(panel);
                },
                5000));
            EXPECT_FALSE(OrvelloTest::isFlatColour(loaded));
            EXPECT_TRUE(loaded.save(OrvelloTest::screenshotDirectory() + QStringLiteral("/window-first-loaded.png")));
        }
    }
}
