#include "shell/window_geometry.h"

#include "application_framework/settings/versioned_settings.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

QString keyPrefix(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("Geometry/") : QStringLiteral("Geometry/") + name + QLatin1Char('/');
}

QRect centred(QSize size, const QRect &area)
{
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(area.center());
    return rect;
}

bool onSomeScreen(const QRect &rect)
{
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect))
            return true;
    return false;
}

QScreen *screenFor(QWidget *widget, QWidget *centreOn)
{
    if (centreOn && centreOn->screen())
        return centreOn->screen();
    if (widget->parentWidget() && widget->parentWidget()->screen())
        return widget->parentWidget()->screen();
    return QGuiApplication::primaryScreen();
}

// The screen that holds most of the rectangle; the primary one when none does.
QScreen *screenHolding(const QRect &rect)
{
    QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// Shrinks and moves a window's place (the frame's top left, as pos() gives
// it, and the inside's size) until the whole window, title bar and borders
// included, lies in the area: a window saved on a larger screen must not open
// with its close button out of reach. Before the window is first shown its
// frame is not known; the title bar's height stands in for it.
QRect keptInside(QRect rect, const QRect &area, const QWidget *widget)
{
    QSize frame(0, widget->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, widget));
    if (widget->isVisible() && widget->frameGeometry() != widget->geometry())
        frame = widget->frameGeometry().size() - widget->geometry().size();
    const QSize room = area.size() - frame;
    if (room.isEmpty())
        return rect;
    rect.setSize(rect.size().boundedTo(room).expandedTo(widget->minimumSize().boundedTo(room)));
    QRect outer(rect.topLeft(), rect.size() + frame);
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    rect.moveTopLeft(outer.topLeft());
    return rect;
}

} // namespace

void restoreWindowGeometry(VersionedSettings &settings, QWidget *widget, const QString &name, QRect defaultRect,
                           QWidget *centreOn)
{
    const QString prefix = keyPrefix(name);
    if (!defaultRect.isValid()) {
        QSize size = widget->sizeHint();
        if (!size.isValid())
            size = QSize(1024, 768);
        QRect area(0, 0, 1024, 768);
        if (QScreen *screen = screenFor(widget, centreOn))
            area = screen->availableGeometry();
        size = size.boundedTo(area.size());
        defaultRect = centred(size, area);
    }
    // A dialog met for the first time opens over the window it belongs to,
    // not at the corner of the screen its default place names. Its layout
    // widens it to what its contents need when it is first shown, keeping
    // the top left: the size it will be shown at is the one to centre.
    if (QWidget *parent = widget->parentWidget();
        parent && !settings.value(prefix + QStringLiteral("Position")).isValid()) {
        if (QLayout *layout = widget->layout())
            layout->activate();
        const QSize size = defaultRect.size().expandedTo(widget->minimumSize());
        const QWidget *window = parent->window();
        defaultRect = centred(size, window->isVisible() ? window->geometry() : defaultRect);
    }
    const QPoint position = settings.value(prefix + QStringLiteral("Position"), defaultRect.topLeft()).toPoint();
    const QSize size = settings.value(prefix + QStringLiteral("Size"), defaultRect.size()).toSize();
    const bool maximised = settings.value(prefix + QStringLiteral("Maximised"), false).toBool();

    QRect rect(position, size);
    if (!onSomeScreen(rect) && QGuiApplication::primaryScreen())
        rect = centred(size, QGuiApplication::primaryScreen()->availableGeometry());
    if (const QScreen *screen = screenHolding(rect))
        rect = keptInside(rect, screen->availableGeometry(), widget);
    widget->move(rect.topLeft());
    widget->resize(rect.size());

    if (QWidget *parent = widget->parentWidget()) {
        QWidget *window = parent->window();
        const QScreen *screen = window->screen();
        if (screen && !screen->availableGeometry().intersects(widget->geometry())) {
            const QPoint centre = window->mapToGlobal(window->rect().center());
            widget->move(centre - QPoint(widget->width() / 2, widget->height() / 2));
        }
    }
    if (maximised)
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
}

void saveWindowGeometry(VersionedSettings &settings, QWidget *widget, const QString &name)
{
    const QString prefix = keyPrefix(name);
    settings.setValue(prefix + QStringLiteral("Position"), widget->pos());
    settings.setValue(prefix + QStringLiteral("Size"), widget->geometry().size());
    settings.setValue(prefix + QStringLiteral("Maximised"), widget->isMaximized());
}
