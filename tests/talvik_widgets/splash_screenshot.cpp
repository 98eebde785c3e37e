/*
 * Paints a sample picture and hands a splash screen with a message and a half filled bar to the
 * screenshot check. The layout setters place both below the painted titles, and the stage is left
 * open so that the splash stays on screen.
 */
#include "talvik_widgets/splash/splash_screen.h"

#include "orvello_test/screenshot.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

QPixmap splashPicture()
{
    QPixmap picture(480, 280);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 480, 280);
    gradient.setColorAt(0, QColor(20, 34, 64));
    gradient.setColorAt(1, QColor(26, 110, 128));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(QPen(QColor(255, 255, 255, 36), 2));
    // A line moves 280 pixels right while it rises 280, so the first starts at -280 and ends in
    // the top left corner. Starting at 0 would leave that corner bare.
    for (int x = -280; x < 480; x += 32)
        painter.drawLine(x, 280, x + 280, 0);
    QFont title = painter.font();
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(28, 60, 440, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvello"));
    QFont subtitle = painter.font();
    subtitle.setPixelSize(16);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    painter.setPen(QColor(210, 228, 240));
    painter.drawText(QRect(30, 118, 440, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Media for your show controllers"));
    return picture;
}

} // namespace

TEST(SplashScreenshot, MessageAtHalfProgress)
{
    QPointer<Talvik::SplashScreen> splash = new Talvik::SplashScreen(splashPicture());
    splash->setMessageTop(206);
    splash->setMessageSideMargin(28);
    splash->setProgressTop(236);
    splash->setProgressSideMargin(28);
    splash->setProgressVisible(true);
    splash->showMessage(QStringLiteral("Loading the location..."), Qt::AlignLeft, QColor(230, 240, 248));
    splash->pushStage(10);
    // 5 of the stage's 10 steps give the half.
    splash->advance(5);
    splash->report();
    OrvelloTest::expectScreenshot(*splash, QStringLiteral("splash_screen_half_progress"), QSize(480, 280));
    // The stage was never popped, so the splash has not scheduled its own deletion.
    delete splash;
}
