/*
 * Raises a window and gives it the keyboard focus. After undoing a minimised state and raising the
 * window, bringToFront() talks to the X server directly in builds with XCB, and falls back on Qt's
 * activateWindow() wherever that path reports false. The direct path sends a running window
 * manager a message through the root window, and sets the input focus itself where no window
 * manager answers.
 */
#include "application_framework/gui/app/window_activation.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef ORVELLO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace Talvik {

namespace {

#ifdef ORVELLO_HAVE_XCB
// Creates the atom if the server lacks it (the 0 is only_if_exists), so XCB_ATOM_NONE means the
// request failed. Blocks until the reply arrives.
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Whether a window manager that follows the desktop conventions runs: it
// names its check window on the root.
bool hasWindowManager(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    // A window id takes 32 bits, so a set property gives 4 bytes and an unset one gives 0.
    const bool found = reply && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return found;
}

// True means the request was sent, not that the focus was granted.
bool activateOnX11(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem)
        return false;
    const xcb_window_t root = screens.data->root;
    const auto id = xcb_window_t(window->winId());
    if (hasWindowManager(connection, root)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atomNamed(connection, "_NET_ACTIVE_WINDOW");
        // Source 2: a pager, acting for the user; time 0: now.
        event.data.data32[0] = 2;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // Window managers select these substructure events on the root, so the message reaches
        // them there.
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
    } else {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    // xcb buffers requests; unflushed, this one could wait until something else is sent.
    xcb_flush(connection);
    return true;
}
#endif

} // namespace

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
#ifdef ORVELLO_HAVE_XCB
    // The X server rejects focus for a window that is not viewable, so a hidden one is left to Qt.
    if (window->isVisible() && activateOnX11(window))
        return;
#endif
    window->activateWindow();
}

} // namespace Talvik
