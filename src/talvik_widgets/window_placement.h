#pragma once

// Every window the application opens (main windows, dialogs, the help
// window) comes up inside the screen's available area with its frame: a
// title bar above the screen's top cannot be seen, clicked or dragged, and
// leaves the user only Escape. What a window manager adds around a window is
// known only once it has framed it, so each window is placed again when its
// frame is first known, and only then: where the user later drags it is the
// user's business.

class QApplication;
class QEvent;
class QObject;
class QWidget;

namespace WindowPlacement {

// Moves the window, shrinking it where it must, until its frame lies inside
// the available area of its screen. False, and nothing done, while the
// window has no frame. Maximised and full-screen windows are the window
// manager's to place: the event filter leaves them alone.
bool keepInsideScreen(QWidget *window);

// For the application-wide event filter; never keeps an event.
bool onEvent(QObject *watched, QEvent *event);

// Watches the whole application from now on, once however often it is
// called.
void install(QApplication &application);

} // namespace WindowPlacement
