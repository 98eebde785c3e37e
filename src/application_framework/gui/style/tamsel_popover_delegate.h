#pragma once

#include "talvik_widgets/popover/popover.h"

#include <QIcon>
#include <QMargins>
#include <QPixmap>

namespace Tamsel {

// Draws every popover of the application as a white bubble with a soft
// shadow, an arrow towards its anchor and, when closable, a close button in
// its top right corner. The application makes one and sets it as the
// popovers' default delegate.
class TamselPopoverWidgetDelegate : public Talvik::Popover::WidgetDelegate
{
public:
    TamselPopoverWidgetDelegate();
    ~TamselPopoverWidgetDelegate() override;

    void setArrowEdge(Qt::Edge edge) override;
    QMargins contentsMargins(bool closable) const override;
    bool closeButtonContains(const QRect &popoverRect, const QPoint &position) const override;
    void paint(QPainter *painter, const QRect &popoverRect, Qt::Edge arrowEdge, int arrowOffset, bool closable,
               bool closeHovered) const override;

    // Where the close button is drawn and hit, in popover coordinates.
    QRect closeButtonRect(const QRect &popoverRect) const;

private:
    QPixmap m_upArrow;
    QPixmap m_downArrow;
    QPixmap m_leftArrow;
    QPixmap m_rightArrow;
    QPixmap m_border;
    QIcon m_closeIcon;
    QMargins m_arrowMargins;
};

} // namespace Tamsel
