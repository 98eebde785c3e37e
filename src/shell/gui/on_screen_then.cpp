/*
 * Waits in two steps, for the widget's Show and then for its window's Expose, and hands the action
 * to a zero timer.
 */
#include "shell/gui/on_screen_then.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

OnScreenThen::OnScreenThen(QWidget *watched, std::function<void()> action, QObject *parent)
    : QObject(parent), m_widget(watched), m_action(std::move(action))
{
    // A window shown already waits for its exposure alone.
    QWindow *window = watched->isVisible() ? watched->windowHandle() : nullptr;
    // A hidden widget may have no native window yet, so its Show event is awaited first.
    if (!window)
        watched->installEventFilter(this);
    else if (window->isExposed())
        QTimer::singleShot(0, this, std::exchange(m_action, {}));
    else
        window->installEventFilter(this);
}

bool OnScreenThen::eventFilter(QObject *watched, QEvent *event)
{
    // The exchange that starts the timer leaves m_action empty, so a later event cannot start it
    // twice.
    if (!m_action)
        return false;
    if (watched == m_widget && event->type() == QEvent::Show) {
        m_widget->removeEventFilter(this);
        if (QWindow *window = m_widget->windowHandle())
            window->installEventFilter(this);
        else
            QTimer::singleShot(0, this, std::exchange(m_action, {}));
    } else if (watched != m_widget && event->type() == QEvent::Expose) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, std::exchange(m_action, {}));
    }
    return false;
}
