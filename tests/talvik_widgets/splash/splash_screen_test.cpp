/*
 * Drives a splash screen through its progress stages and checks when it hides and when it is
 * deleted. Closing the outermost stage finishes it. It then hides at once, or waits for its timer
 * if a minimum display time is still running; once that timer has fired before the end, it stays
 * until a mouse press. Deletion is deferred in these cases, so the lifetime tests watch a heap
 * object through a QPointer.
 */
#include "talvik_widgets/splash/splash_screen.h"

#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using Talvik::SplashScreen;

namespace {

QPixmap picture()
{
    QPixmap pixmap(320, 200);
    pixmap.fill(QColor(30, 60, 90));
    return pixmap;
}

// Lets deleteLater take effect.
void flushDeletes()
{
    // processEvents leaves deferred deletes pending when no event loop is running, so they are
    // delivered by type first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

TEST(SplashScreen, ReachingTheEndHidesAndDeletesIt)
{
    QPointer<SplashScreen> splash = new SplashScreen(picture());
    splash->setProgressVisible(true);
    splash->show();
    splash->pushStage(5);
    splash->advance(2);
    splash->report();
    EXPECT_EQ(splash->progressBar()->maximum(), 5);
    EXPECT_TRUE(splash->isVisible());
    // Closing the operation's stage reports its end.
    splash->popStage();
    // Hidden but not yet deleted: the pending deletion keeps the next two calls valid.
    ASSERT_TRUE(splash);
    EXPECT_FALSE(splash->isVisible());
    EXPECT_TRUE(splash->isFinished());
    flushDeletes();
    EXPECT_FALSE(splash);
}

TEST(SplashScreen, AMinimumDisplayTimeHoldsItUntilTheTimerFires)
{
    QPointer<SplashScreen> splash = new SplashScreen(picture());
    splash->setMinimumDisplayTime(80);
    splash->show();
    splash->pushStage(5);
    splash->popStage();
    // Finished and hidden are separate states: the 80 ms minimum keeps a finished splash on
    // screen.
    EXPECT_TRUE(splash->isFinished());
    EXPECT_TRUE(splash->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!splash); }, 3000)) << "waiting for: !splash";

    // A timer that fires before the end: the end no longer hides it.
    QPointer<SplashScreen> early = new SplashScreen(picture());
    early->setMinimumDisplayTime(20);
    early->show();
    early->pushStage(4);
    const QPointer<QTimer> displayTimer = early->findChild<QTimer *>();
    ASSERT_TRUE(displayTimer);
    // Waiting on the timer while the stage is still open puts its firing before the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !displayTimer->isActive(); }, 3000));
    early->popStage();
    EXPECT_TRUE(early->isFinished());
    EXPECT_TRUE(early->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), early->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the handler has run, so the hiding can be checked at once.
    QCoreApplication::sendEvent(early, &press);
    ASSERT_TRUE(early);
    EXPECT_FALSE(early->isVisible());
    // Its owner may still report before the deletion runs.
    early->pushStage(2);
    early->advance(1);
    early->report();
    early->popStage();
    flushDeletes();
    EXPECT_FALSE(early);
}

TEST(SplashScreen, MessagesAndLayout)
{
    SplashScreen splash(picture());
    QSignalSpy messages(&splash, &SplashScreen::messageChanged);
    splash.setMessageTop(150);
    splash.setMessageSideMargin(10);
    splash.setProgressTop(180);
    splash.setProgressSideMargin(20);
    splash.showMessage(QStringLiteral("Loading fixtures..."), Qt::AlignRight, Qt::white);
    // The splash itself is never shown here, so isVisible would be false either way.
    EXPECT_TRUE(splash.messageLabel()->isVisibleTo(&splash));
    EXPECT_EQ(splash.messageLabel()->geometry().left(), 10);
    // QRect::right() is the last column inside: 320 - 1 - 10 = 309.
    EXPECT_EQ(splash.messageLabel()->geometry().right(), 320 - 1 - 10);
    EXPECT_EQ(splash.messageLabel()->geometry().top(), 150);
    EXPECT_EQ(splash.progressBar()->geometry().left(), 20);
    EXPECT_EQ(splash.progressBar()->geometry().right(), 320 - 1 - 20);
    EXPECT_EQ(splash.messageLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    splash.clearMessage();
    EXPECT_FALSE(splash.messageLabel()->isVisibleTo(&splash));
    // One signal for the message and one for its clearing; the layout setters emit none.
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Loading fixtures..."));
    EXPECT_EQ(messages.at(1).at(0).toString(), QString());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
}
