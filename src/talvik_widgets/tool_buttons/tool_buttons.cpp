#include "talvik_widgets/tool_buttons/tool_buttons.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace Talvik {

TalvikToolButton::TalvikToolButton(QWidget *parent) : QToolButton(parent)
{
}

bool TalvikToolButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved: {
        // Asked before the base handling: a removed default action is no
        // longer the default afterwards.
        const QAction *action = static_cast<QActionEvent *>(event)->action();
        const bool concernsDefault = action && action == defaultAction();
        const bool handled = QToolButton::event(event);
        if (concernsDefault)
            followVisibility(action);
        return handled;
    }
    case QEvent::Polish:
        // A polish can come from inside show(), where showing again would
        // show twice; the action events have shown the button already.
        if (const QAction *action = defaultAction(); action && !action->isVisible())
            setVisible(false);
        return QToolButton::event(event);
    default: return QToolButton::event(event);
    }
}

void TalvikToolButton::followVisibility(const QAction *action)
{
    // An explicit hide, so that showing the parent later leaves the button
    // hidden; showing only undoes such a hide.
    if (!action->isVisible())
        setVisible(false);
    else if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        setVisible(true);
}

ToolButtonWithoutMenuArrow::ToolButtonWithoutMenuArrow(QWidget *parent) : QToolButton(parent)
{
}

void ToolButtonWithoutMenuArrow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.features &= ~QStyleOptionToolButton::HasMenu;
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}

ReturnKeyPress::ReturnKeyPress(QAbstractButton *button) : QObject(button)
{
    button->installEventFilter(this);
}

void ReturnKeyPress::install(QAbstractButton *button)
{
    if (button && !button->findChild<ReturnKeyPress *>(QString(), Qt::FindDirectChildrenOnly))
        new ReturnKeyPress(button);
}

bool ReturnKeyPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter)
        return false;
    // Space's own way through the button: pressed on the press, clicked on
    // the release, a held key not clicking again.
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
    QCoreApplication::sendEvent(watched, &space);
    event->setAccepted(space.isAccepted());
    return true;
}

} // namespace Talvik
