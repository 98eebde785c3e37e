/*
 * Shows a widget, reads its picture back, saves it as a PNG and checks it. keepScreenshot chooses
 * the way: on xcb through expectScreenshot and grabFromServer, elsewhere by letting the widget
 * paint itself. grabFromServer reports failure as an empty image, which isFlatColour counts as
 * flat.
 */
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
    // The fixed size stays on the widget after the grab.
    widget.setFixedSize(size);
    widget.move(0, 0);
    widget.show();
    widget.raise();
    widget.activateWindow();
    if (!QTest::qWaitForWindowExposed(&widget, 5000))
        return {};
    QScreen *screen = widget.windowHandle() ? widget.windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // The first expose paints into the backing store and the server takes
    // the flushed image a few round trips later: read it back until it shows
    // more than one colour and two reads agree. A picture that really is
    // one colour is taken as it stands when the wait is over.
    QImage image;
    const bool settled = QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            QImage next = screen->grabWindow(widget.winId()).toImage();
            // The first read is compared with a null image, so it takes at least two: blank,
            // drawn, drawn settles at the third.
            const bool settled = !isFlatColour(next) && next == image;
            image = std::move(next);
            return settled;
        },
        3000);
    // A flat picture ends the wait without a warning, since it can never settle; judging it is
    // left to the caller.
    if (!settled && !isFlatColour(image))
        qWarning("The server's picture of %s still changed after 3 s; the last one is kept",
                 qPrintable(widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                          : widget.objectName()));
    return image;
}

bool isFlatColour(const QImage &image)
{
    if (image.isNull())
        return true;
    // Format_RGB32 keeps each pixel in one 32-bit word, which lets the scan lines below be read as
    // QRgb whatever the source format.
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
    // Leaves the function at once, so no file is written for an empty image.
    ASSERT_FALSE(image.isNull()) << "the window of " << name.toStdString() << " was never exposed";
    const QString folder = screenshotDirectory();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + ".png");
    EXPECT_TRUE(image.save(path)) << "cannot write " << path.toStdString();
    // The grab counts device pixels: 320x200 at a ratio of 2 must come back as 640x400.
    const QSize expected = size * widget.devicePixelRatio();
    EXPECT_EQ(image.size(), expected) << name.toStdString() << ": the grab is " << image.width() << "x"
                                      << image.height();
    // Checked after saving, so that a flat picture is still on disk to look at.
    EXPECT_FALSE(isFlatColour(image)) << name.toStdString() << " shows one flat colour: " << path.toStdString();
}

void keepScreenshot(QWidget &widget, const QString &name, QSize size)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        expectScreenshot(widget, name, size);
        return;
    }
    const QImage shown = widget.grab().toImage();
    EXPECT_FALSE(isFlatColour(shown)) << name.toStdString();
    QDir().mkpath(screenshotDirectory());
    EXPECT_TRUE(shown.save(QDir(screenshotDirectory()).filePath(name + QStringLiteral(".png"))));
}

} // namespace OrvelloTest
