/*
 * Shows the launch dialog in its own event loop and checks it from inside. Two tests compare it
 * with named screenshots, without recent files and with three of them during the countdown; the
 * third presses the platform's Quit key. Because run() blocks, each test hands its checks to
 * runShown() as a step, and the handler's list of calls is examined after the loop has ended.
 */
#include "talvik_widgets/launch_dialog.h"
#include "talvik_widgets/recent_file_delegate.h"

#include "application_framework/settings/recent_files.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/temp_dir.h"

#include <QApplication>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using Talvik::LaunchDialog;

namespace {

QPixmap headerPicture()
{
    QPixmap picture(660, 110);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 660, 110);
    gradient.setColorAt(0, QColor(22, 46, 84));
    gradient.setColorAt(1, QColor(28, 120, 132));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 2));
    // Each stripe rises 110 pixels to the right, so the first starts 110 pixels left of the
    // picture to fill its upper left corner.
    for (int x = -110; x < 660; x += 36)
        painter.drawLine(x, 110, x + 110, 0);
    return picture;
}

void configure(LaunchDialog &dialog)
{
    dialog.setWindowTitle("Orvello");
    dialog.setHeaderPixmap(headerPicture());
    dialog.setHeaderCaption("Orvello\nMedia for your show controllers");
    dialog.setHeaderCaptionColour(Qt::white);
    dialog.setHeaderCaptionAlignment(Qt::AlignCenter);
}

// Says yes to each request and notes it in order, so a test can tell which one the dialog made, or
// that it made none.
class AcceptingHandler : public Talvik::LaunchDialogHandler
{
public:
    bool handleNew() override { return record("new"); }
    bool handleOpen() override { return record("open"); }
    bool handleOpenFile(const QString &path) override { return record("file " + path); }
    bool handleExit() override { return record("exit"); }
    bool handleResult(int result) override { return record(QString::number(result)); }

    QStringList calls;

private:
    bool record(const QString &call)
    {
        calls << call;
        return true;
    }
};

// Runs the dialog's loop and, once the dialog is up, the step.
void runShown(LaunchDialog &dialog, Talvik::LaunchDialogHandler &handler, std::function<void()> step)
{
    // The step has to be queued before run(), which does not return while the dialog is open; the
    // timer fires once the loop is turning. It is copied into the lambda and so does not depend on
    // the caller's argument.
    QTimer::singleShot(0, &dialog, [&dialog, step] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
        step();
        // Ends the loop when the step has not. A failed ASSERT inside a step leaves just the step,
        // so the dialog is closed in that case too.
        if (dialog.isVisible())
            dialog.reject();
    });
    dialog.run(handler);
}

} // namespace

TEST(LaunchDialogScreenshot, WithoutRecentFiles)
{
    RecentFiles recentFiles(5);
    LaunchDialog dialog(&recentFiles);
    configure(dialog);
    AcceptingHandler handler;
    runShown(dialog, handler,
             [&dialog] { OrvelloTest::expectScreenshot(dialog, "launch_dialog_empty", QSize(660, 424)); });
}

TEST(LaunchDialogScreenshot, ThreeRecentFilesCountingDown)
{
    OrvelloTest::TempDir dir;
    RecentFiles recentFiles(5);
    // The files are really written, and one has a long folder path and name to show how the list
    // copes with little room.
    for (const char *name : {"Shows/Harbour festival 2024.ovl",
                             "Shows/Winter garden/2025 season/projects/archive/"
                             "Opening night with the long name.ovl",
                             "Museum/Permanent exhibition.ovl"})
        recentFiles.add(dir.writeFile(name, "location"));
    ASSERT_EQ(recentFiles.files().size(), 3);

    LaunchDialog dialog(&recentFiles);
    configure(dialog);
    // Starting at 9 leaves time for the picture: the wait below ends at 8, after about a second,
    // and gives up after five, before the countdown can run out.
    dialog.setAutoLoadSeconds(9);
    AcceptingHandler handler;
    runShown(dialog, handler, [&dialog] {
        // One tick of the countdown, so that the picture shows it under way.
        QListView *list = dialog.findChild<QListView *>("recentFileList");
        ASSERT_NE(list, nullptr);
        const QModelIndex first = list->model()->index(0, 0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return first.data(Talvik::RecentFileDelegate::SecondsLeftRole) == QVariant(8); }, 5000));
        OrvelloTest::expectScreenshot(dialog, "launch_dialog_counting_down", QSize(660, 424));
    });
    // No file was opened by the countdown, and rejecting the dialog from the step asks nothing of
    // the handler.
    EXPECT_TRUE(handler.calls.isEmpty());
}

// The offscreen platform of the other widget tests has no Quit key; X11 has.
TEST(LaunchDialogOnX11, TheQuitKeyMeansExit)
{
    const QList<QKeySequence> quit = QKeySequence::keyBindings(QKeySequence::Quit);
    // A platform without a Quit key gives an empty list, and front() below needs an entry.
    ASSERT_FALSE(quit.isEmpty());
    RecentFiles recentFiles(5);
    LaunchDialog dialog(&recentFiles);
    AcceptingHandler handler;
    runShown(dialog, handler, [&dialog, &quit] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 5000));
        QListView *list = dialog.findChild<QListView *>("recentFileList");
        // The key is sent to the list because it holds the focus, as it would for a user; it has
        // to take effect for the whole dialog from there.
        EXPECT_TRUE(list->hasFocus());
        QTest::keySequence(list, quit.front());
    });
    // Exactly one request is expected: closing the dialog must not add a second.
    EXPECT_EQ(handler.calls, QStringList{"exit"});
}
