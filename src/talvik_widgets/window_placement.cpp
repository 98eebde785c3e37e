#include "talvik_widgets/window_placement.h"

#include "talvik_widgets/utilities/application_filter.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowPlacement {

namespace {

// Set on a window once it was placed with its frame known; cleared when it
// hides, so that it is placed again at its next showing.
constexpr const char *placedProperty = "orvelloPlacedInsideScreen";

// The offscreen platform draws no frames and has no window manager; the
// margins it reports are a fixed stand-in, with nothing to keep on a screen.
bool platformFramesWindows()
{
    static const bool frames = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                               QGuiApplication::platformName() != QLatin1String("minimal");
    return frames;
}

bool isPlacedWindow(const QWidget *widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QWidget *widgetOf(QWindow *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

void placeOnce(QWidget *widget)
{
    if (!isPlacedWindow(widget) || widget->property(placedProperty).toBool())
        return;
    if (keepInsideScreen(widget))
        widget->setProperty(placedProperty, true);
}

} // namespace

bool keepInsideScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return false;
    const QRect available = screen->availableGeometry();
    // Without a frame (none drawn yet, a bare X server, the offscreen
    // platform) there is no title bar to lose: the window stays where its
    // owner put it.
    const QSize margins = window->frameGeometry().size() - window->size();
    if (margins.isNull())
        return false;
    const QSize room = available.size() - margins;
    if (room.isEmpty())
        return true;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    // The window's minimum may still not fit: its top left, with the title
    // bar, is what must stay on the screen.
    const QRect frame(window->frameGeometry().topLeft(), window->size() + margins);
    const int x =
        std::clamp(frame.x(), available.left(), std::max(available.left(), available.right() + 1 - frame.width()));
    const int y =
        std::clamp(frame.y(), available.top(), std::max(available.top(), available.bottom() + 1 - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        window->move(x, y);
    return true;
}

bool onEvent(QObject *watched, QEvent *event)
{
    if (!platformFramesWindows())
        return false;
    switch (event->type()) {
    case QEvent::Expose:
        if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed())
            placeOnce(widgetOf(window));
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched->isWidgetType())
            placeOnce(static_cast<QWidget *>(watched));
        break;
    case QEvent::Hide:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            watched->setProperty(placedProperty, QVariant());
        break;
    default: break;
    }
    return false;
}

void install(QApplication &application)
{
    Talvik::installApplicationFilter(application, QStringLiteral("WindowPlacementFilter"), onEvent);
}

} // namespace WindowPlacement
