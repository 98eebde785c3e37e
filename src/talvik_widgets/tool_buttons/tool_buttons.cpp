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

} // namespace Talvik
