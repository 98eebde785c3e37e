#pragma once

// Screenshots of widgets as the X server shows them. Screenshot programs run
// under xvfb-run (see orvello_add_screenshot_test): the widget is shown at a
// fixed size on the xcb platform, its window is read back from the server,
// written as <name>.png into the artefact folder and checked: the grab has the
// widget's size and is not one flat colour (a window that never painted).

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace OrvelloTest {

// Where the PNGs go: $ORVELLO_SCREENSHOT_DIR, else "screenshots" in the
// working folder.
QString screenshotDirectory();

// Shows the top-level widget at the given size, waits until the server has
// painted it and grabs it. An empty image when the widget never became
// exposed.
QImage grabFromServer(QWidget &widget, QSize size);

// Grabs, saves and checks; records a GoogleTest failure for each fault.
void expectScreenshot(QWidget &widget, const QString &name, QSize size);

// The widget as the user sees it, kept under the name: read back from the X
// server at the size when there is one, painted by the widget itself at its
// present size on the offscreen platform (checked alike, and saved).
void keepScreenshot(QWidget &widget, const QString &name, QSize size);

// True when every pixel of the image has the same colour.
bool isFlatColour(const QImage &image);

} // namespace OrvelloTest
