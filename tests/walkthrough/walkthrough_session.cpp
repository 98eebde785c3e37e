/*
 * Grabs windows as the X server shows them, finds the tool button of an action, and waits while
 * the event loop runs. A grab first exposes, repaints and drains events, then reads the window
 * back, numbers the picture and checks it. Its ASSERTs return from the helper only, so a caller
 * goes on after a failed grab.
 */
#include "walkthrough_session.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace Walkthrough {

void screenshot(QWidget *widget, const QString &name)
{
    // Lives as long as the process and rises just before a picture is saved, so 0 marks the first
    // grab, the one that clears the folder.
    static int number = 0;
    ASSERT_NE(widget, nullptr) << name.toStdString();
    QWidget *top = widget->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top, 10000)) << name.toStdString() << " never showed";
    // Paint now, then let the server take the flushed image before it is
    // read back.
    top->repaint();
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QScreen *screen = top->windowHandle() ? top->windowHandle()->screen() : nullptr;
    ASSERT_NE(screen, nullptr);
    const QImage image = screen->grabWindow(top->winId()).toImage();
    const QString folder = OrvelloTest::screenshotDirectory();
    QDir().mkpath(folder);
    // The numbers are this run's: the pictures of an earlier run go.
    if (number == 0) {
        QDir old(folder);
        for (const QString &name : old.entryList({QStringLiteral("*.png")}, QDir::Files))
            old.remove(name);
    }
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(++number, 2, 10, QLatin1Char('0')).arg(name));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_FALSE(OrvelloTest::isFlatColour(image)) << path.toStdString() << " shows one flat colour";
}

QToolButton *buttonFor(QWidget *parent, const QAction *action)
{
    // The first match wins; null when no visible button has the action as its default.
    for (QToolButton *button : parent->findChildren<QToolButton *>()) {
        if (button->defaultAction() == action && button->isVisible())
            return button;
    }
    return nullptr;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return OrvelloTest::waitUntil(condition, timeoutMs);
}

} // namespace Walkthrough
