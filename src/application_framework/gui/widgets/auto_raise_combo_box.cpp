/*
 * Paints the combo box itself from a style option, taking the frame out of that option while
 * auto-raise is on and the box has neither focus nor pointer.
 */
#include "application_framework/gui/widgets/auto_raise_combo_box.h"

#include <QPainter>
#include <QStyleOptionComboBox>

AutoRaiseComboBox::AutoRaiseComboBox(QWidget *parent) : QComboBox(parent)
{
    // Hover events make the box repaint as the pointer enters and leaves.
    setAttribute(Qt::WA_Hover, m_autoRaise);
}

void AutoRaiseComboBox::setAutoRaise(bool autoRaise)
{
    if (autoRaise == m_autoRaise)
        return;
    m_autoRaise = autoRaise;
    setAttribute(Qt::WA_Hover, autoRaise);
    if (autoRaise == underMouse())
        update();
}

void AutoRaiseComboBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (m_autoRaise && !hasFocus() && !underMouse())
        option.subControls &= ~QStyle::SC_ComboBoxFrame;
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    // The complex control covers the frame and arrow; the current item's text and icon are a
    // separate element, so they stay visible without the frame.
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
}
