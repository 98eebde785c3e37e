#pragma once

// Helpers of the walkthrough: screenshots of whole windows as the X server
// shows them, numbered in the order of the session, and small finders for
// the widgets a user would click.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QToolButton;

namespace Walkthrough {

// Grabs the window that holds the widget from the server and writes it as
// "<nn>-<name>.png" into the screenshot folder; a failure when the window
// never showed or shows one flat colour.
void screenshot(QWidget *widget, const QString &name);

// The visible tool button that shows the action, below the widget.
QToolButton *buttonFor(QWidget *parent, const QAction *action);

// Waits, running the events, until the condition holds (generous deadline).
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 20000);

// The visible widgets below the parent that are of the type.
template<typename T>
QList<T *> visibleChildren(QWidget *parent)
{
    QList<T *> found;
    for (T *child : parent->findChildren<T *>()) {
        if (child->isVisibleTo(parent) && child->isVisible())
            found.append(child);
    }
    return found;
}

} // namespace Walkthrough
