#include "talvik_widgets/tool_buttons/tool_buttons.h"

#include <QAction>
#include <QActionEvent>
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
        if (const QAction *action = defaultAction())
            followVisibility(action);
        return QToolButton::event(event);
    default: return QToolButton::event(event);
    }
}

void TalvikToolButton::followVisibility(const QAction *action)
{
    // Only a change: showing a button that is already on its way to the
    // screen would show it twice.
    if (isHidden() != action->isVisible())
        return;
    setVisible(action->isVisible());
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

} // namespace Talvik
