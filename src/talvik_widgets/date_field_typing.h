#pragma once

// A date or time field takes typed digits and month names only into a
// section whose text is selected: a click leaves the cursor inside "24",
// and a typed "01" would make "2401", which the field refuses without a
// sign. So a click selects the section under the pointer, as date fields
// elsewhere on the desktop do, and what the user types replaces it.

class QApplication;
class QEvent;
class QObject;

namespace DateFieldTyping {

// For the application-wide event filter; never keeps the event.
bool onEvent(QObject *watched, QEvent *event);

// Watches the whole application from now on, once however often it is
// called: every date, time and date-time field, in forms and pop-ups alike.
void install(QApplication &application);

} // namespace DateFieldTyping
