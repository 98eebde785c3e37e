#pragma once

// Spin boxes, combo boxes and the fields built on them change their value
// under the mouse wheel. In a form that scrolls, a wheel turned to scroll
// past them would change whatever field passes under the pointer, so they
// take the wheel only once the user has given them the focus; until then
// it scrolls what holds them.

class QApplication;
class QEvent;
class QObject;

namespace WheelFocus {

// Whether the wheel event was kept from the field (and left to its
// parents). For the application-wide event filter.
bool onEvent(QObject *watched, QEvent *event);

// Watches the whole application from now on, once however often it is
// called: every editor dialog behaves alike without each one asking.
void install(QApplication &application);

} // namespace WheelFocus
