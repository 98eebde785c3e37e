/*
 * Runs the screenshot functions on two small windows: one with varied content must leave a PNG on
 * disk, one of a single colour must come back flat and in that colour.
 */
#include "orvello_test/screenshot.h"

#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// The harness itself, on the X server that every screenshot program gets.

TEST(ScreenshotHarness, GrabsWhatTheServerShowsAndKeepsThePng)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Screenshot harness"));
    layout->addWidget(new QPushButton("A button"));
    OrvelloTest::expectScreenshot(window, "screenshot_harness", QSize(320, 200));
    const QFileInfo png(QDir(OrvelloTest::screenshotDirectory()).filePath("screenshot_harness.png"));
    EXPECT_TRUE(png.exists());
    EXPECT_GT(png.size(), 0);
}

TEST(ScreenshotHarness, AWindowOfOneColourIsFlat)
{
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::darkCyan);
    window.setPalette(palette);
    // One colour never settles, so this grab waits its full 3 seconds.
    const QImage image = OrvelloTest::grabFromServer(window, QSize(64, 48));
    // Holds at a device pixel ratio of 1; stopping here also keeps pixel(10, 10) within the image.
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_TRUE(OrvelloTest::isFlatColour(image));
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::darkCyan));
}
