/*
 * Copies the palette's text colour into the button text role at construction and on palette
 * changes, with a flag that stops the copy from triggering itself.
 */
#include "application_framework/gui/widgets/action_group_label.h"

#include <QEvent>

ActionGroupLabel::ActionGroupLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    applyTextColour();
    setContentsMargins(10, 0, 10, 0);
}

bool ActionGroupLabel::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        applyTextColour();
        return true;
    }
    return QLabel::event(event);
}

void ActionGroupLabel::applyTextColour()
{
    // Setting the palette sends another palette change; that one is ours.
    if (m_applying)
        return;
    m_applying = true;
    QPalette adjusted = palette();
    // color reads the current group; setBrush without a group writes all of them.
    adjusted.setBrush(QPalette::ButtonText, QBrush(adjusted.color(QPalette::Text)));
    setPalette(adjusted);
    m_applying = false;
}
