/*
 * Draws a popover's bubble from a stretched border picture, an arrow picture and an optional close
 * button, and tells the popover how much room they take. setArrowEdge() stores the arrow's side as
 * margins, which contentsMargins(), closeButtonRect() and the frame in paint() all build on.
 * paint() also receives the edge, but only to choose and place the arrow picture, so both have to
 * be given the same edge for frame and arrow to meet.
 */
#include "application_framework/gui/style/tamsel_popover_delegate.h"

#include "application_framework/gui/style/look_resources.h"

#include <QPainter>
#include <qdrawutil.h>

namespace Tamsel {

namespace {

// The room the frame's shadow and rounded corners take on every side.
constexpr int frameMargin = 13;
// The room an arrow takes on its side.
constexpr int arrowDepth = 10;
// The close button sits below the frame's top edge, raising the top margin.
constexpr int closeButtonSize = 12;
// The border picture's corners and edges are not stretched.
constexpr int borderSlice = 19;

} // namespace

TamselPopoverWidgetDelegate::TamselPopoverWidgetDelegate()
{
    initialiseLookResources();
    m_upArrow.load(QStringLiteral("qnta:/popover/up_arrow.png"));
    m_downArrow.load(QStringLiteral("qnta:/popover/down_arrow.png"));
    m_leftArrow.load(QStringLiteral("qnta:/popover/left_arrow.png"));
    m_rightArrow.load(QStringLiteral("qnta:/popover/right_arrow.png"));
    m_border.load(QStringLiteral("qnta:/popover/border.png"));
    m_closeIcon.addPixmap(QPixmap(QStringLiteral("qnta:/theme/images/close_tab_normal.svg")), QIcon::Normal,
                          QIcon::Off);
    m_closeIcon.addPixmap(QPixmap(QStringLiteral("qnta:/theme/images/close_tab_hover.svg")), QIcon::Active, QIcon::Off);
}

TamselPopoverWidgetDelegate::~TamselPopoverWidgetDelegate() = default;

void TamselPopoverWidgetDelegate::setArrowEdge(Qt::Edge edge)
{
    // Cleared first so that one side at most holds arrow room: going from top to left gives left
    // 10 and top 0.
    m_arrowMargins = QMargins();
    switch (edge) {
    case Qt::LeftEdge: m_arrowMargins.setLeft(arrowDepth); break;
    case Qt::TopEdge: m_arrowMargins.setTop(arrowDepth); break;
    case Qt::RightEdge: m_arrowMargins.setRight(arrowDepth); break;
    case Qt::BottomEdge: m_arrowMargins.setBottom(arrowDepth); break;
    }
}

QMargins TamselPopoverWidgetDelegate::contentsMargins(bool closable) const
{
    // With the arrow on top and a close button the top margin is 10 + 13 + 12 = 35, and the other
    // three are 13.
    QMargins margins = m_arrowMargins + frameMargin;
    if (closable)
        margins.setTop(margins.top() + closeButtonSize);
    return margins;
}

QRect TamselPopoverWidgetDelegate::closeButtonRect(const QRect &popoverRect) const
{
    // Only the width is used, so the result counts from the popover's own corner. With a width of
    // 200 and the arrow on the right, x is 200 - 10 - 13 - 12 = 165.
    return QRect(popoverRect.width() - m_arrowMargins.right() - frameMargin - closeButtonSize,
                 m_arrowMargins.top() + frameMargin, closeButtonSize, closeButtonSize);
}

bool TamselPopoverWidgetDelegate::closeButtonContains(const QRect &popoverRect, const QPoint &position) const
{
    return closeButtonRect(popoverRect).contains(position);
}

void TamselPopoverWidgetDelegate::paint(QPainter *painter, const QRect &popoverRect, Qt::Edge arrowEdge,
                                        int arrowOffset, bool closable, bool closeHovered) const
{
    const int width = popoverRect.width();
    const int height = popoverRect.height();
    const QPixmap *arrow = nullptr;
    QPoint arrowPosition;
    switch (arrowEdge) {
    case Qt::TopEdge:
        arrow = &m_upArrow;
        // The offset moves the arrow from the middle of its edge: a 20-pixel arrow on a width of
        // 200 with offset 15 starts at 105.
        arrowPosition = QPoint(arrowOffset + (width - arrow->width()) / 2, 0);
        break;
    case Qt::LeftEdge:
        arrow = &m_leftArrow;
        arrowPosition = QPoint(0, (height - arrow->height()) / 2 + arrowOffset);
        break;
    case Qt::RightEdge:
        arrow = &m_rightArrow;
        arrowPosition = QPoint(width - arrow->width(), (height - arrow->height()) / 2 + arrowOffset);
        break;
    case Qt::BottomEdge:
        arrow = &m_downArrow;
        arrowPosition = QPoint((width - arrow->width()) / 2 + arrowOffset, height - arrow->height());
        break;
    }
    // Without a loaded picture there is nothing to join, so the frame is drawn unclipped and
    // whole.
    if (arrow && arrow->isNull())
        arrow = nullptr;

    painter->save();
    // The position so far counts from the popover's corner; painting needs it in the painter's
    // coordinates.
    const QRect arrowRect = arrow ? QRect(arrowPosition + popoverRect.topLeft(), arrow->size()) : QRect();
    if (arrow) {
        // The frame stops where the arrow joins it.
        painter->setClipRegion(QRegion(popoverRect).subtracted(QRegion(arrowRect)));
    }
    const QRect framed = popoverRect.marginsRemoved(m_arrowMargins);
    if (!m_border.isNull()) {
        const QMargins slices(borderSlice, borderSlice, borderSlice, borderSlice);
        qDrawBorderPixmap(painter, framed, slices, m_border, m_border.rect(), slices);
    }
    if (arrow) {
        // The clip leaves out exactly the arrow's rectangle, so it has to go before the arrow can
        // be drawn there.
        painter->setClipping(false);
        painter->drawPixmap(arrowRect.topLeft(), *arrow);
    }
    if (closable) {
        const QPixmap close = m_closeIcon.pixmap(QSize(closeButtonSize, closeButtonSize),
                                                 closeHovered ? QIcon::Active : QIcon::Normal, QIcon::Off);
        // QRect::right() is the last column inside, hence the + 1. For a popover at the origin
        // this is the same place closeButtonRect() gives, which keeps the drawn button and its hit
        // area together; change both alike.
        const QPoint topLeft(framed.right() + 1 - frameMargin - closeButtonSize, framed.top() + frameMargin);
        painter->drawPixmap(QRect(topLeft, QSize(closeButtonSize, closeButtonSize)), close);
    }
    painter->restore();
}

} // namespace Tamsel
