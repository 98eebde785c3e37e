#include "orvello_test/screenshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace OrvelloTest {

QString screenshotDirectory()
{
    const QString configured = qEnvironmentVariable("ORVELLO_SCREENSHOT_DIR");
    return configured.isEmpty() ? QDir::current().filePath("screenshots") : configured;
}

QImage grabFromServer(QWidget &widget, QSize size)
{
    widget.setFixedSize(size);
    widget.move(0, 0);
    widget.show();
    widget.raise();
    widget.activateWindow();
    if (!QTest::qWaitForWindowExposed(&widget, 5000))
        return {};
    // The first expose paints into the backing store; give the server a few
    // round trips to take the flushed image before reading it back.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(20);
    }
    QScreen *screen = widget.windowHandle() ? widget.windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->grabWindow(widget.winId()).toImage();
}

bool isFlatColour(const QImage &image)
{
    if (image.isNull())
        return true;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != first)
                return false;
        }
    }
    return true;
}

void expectScreenshot(QWidget &widget, const QString &name, QSize size)
{
    const QImage image = grabFromServer(widget, size);
    ASSERT_FALSE(image.isNull()) << "the window of " << name.toStdString() << " was never exposed";
    const QString folder = screenshotDirectory();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + ".png");
    EXPECT_TRUE(image.save(path)) << "cannot write " << path.toStdString();
    const QSize expected = size * widget.devicePixelRatio();
    EXPECT_EQ(image.size(), expected) << name.toStdString() << ": the grab is " << image.width() << "x"
                                      << image.height();
    EXPECT_FALSE(isFlatColour(image)) << name.toStdString() << " shows one flat colour: " << path.toStdString();
}

} // namespace OrvelloTest
