#pragma once

class QWidget;

namespace Talvik {

// Brings a window of this process forward with the keyboard focus, for a
// request the user made elsewhere (the program started again from a shell or
// a file manager). On X11 the server refuses the focus to a request stamped
// with this process's last event time once the user has focused another
// window since, and window managers take an application's own request for
// focus stealing; the request is made as a pager makes it, for the user, at
// the server's current time.
void bringToFront(QWidget *window);

} // namespace Talvik
