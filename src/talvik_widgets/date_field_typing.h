#pragma once

// A date or time field takes typed digits and month names only into a
// section whose text is selected: a click leaves the cursor inside "24",
// and a typed "01" would make "2401", which the field refuses without a
// sign. So a click selects the section under the pointer, as date fields
// elsewhere on the desktop do, and what the user types replaces it. A field
// with a lower bound also refuses a digit whose date on the way lies below
// it ("2" of "28" where the 10th is the least): the bound waits until the
// date typed is whole, and the field tells nothing of the dates on the way;
// a date left below the bound becomes the bound. A date typed over the
// whole text (a triple click, Ctrl+A) is written from the first section on,
// a separator after a section filled by its digits not moving on twice.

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
