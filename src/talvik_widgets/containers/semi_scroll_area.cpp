/*
 * Fits one content widget into the viewport and moves it by the scroll bar of a single axis.
 * Viewport resizes and layout requests lead to sizeContent, which sizes the widget and calls
 * updateScrollBar; that recomputes the range and ends in positionContent, which moves the widget
 * to minus the bar's value. The bar holds the scroll position, and m_orientation decides which bar
 * and which dimension the helpers read.
 */
#include "talvik_widgets/containers/semi_scroll_area.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace Talvik {

SemiScrollArea::SemiScrollArea(Qt::Orientation orientation, QWidget *parent)
    : QAbstractScrollArea(parent), m_orientation(orientation)
{
    setOrientation(orientation);
}

void SemiScrollArea::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    const bool vertical = orientation == Qt::Vertical;
    setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    positionContent();
}

void SemiScrollArea::setWidget(QWidget *widget)
{
    if (widget == m_widget)
        return;
    delete m_widget.data();
    m_widget = widget;
    if (!widget)
        return;
    // Reparenting hides the widget, hence the show() below. The event filter goes on after the
    // first sizing, which updates the bar itself.
    widget->setParent(viewport());
    widget->move(0, 0);
    sizeContent();
    widget->installEventFilter(this);
    widget->show();
}

void SemiScrollArea::setFillViewport(bool fill)
{
    m_fillViewport = fill;
    sizeContent();
}

// With a viewport of 200 at value 0, position 500 and margin 20 give 500 + 20 - 200 = 320, which
// shows 320 to 520.
void SemiScrollArea::ensureVisible(int position, int margin)
{
    QScrollBar *bar = axisScrollBar();
    const int value = bar->value();
    if (position - margin < value)
        bar->setValue(std::max(0, position - margin));
    else if (value + viewportExtent() - margin < position)
        bar->setValue(std::min(bar->maximum(), position + margin - viewportExtent()));
}

void SemiScrollArea::ensureWidgetVisible(QWidget *descendant, int margin)
{
    if (!m_widget || !descendant)
        return;
    // The descendant must lie inside the content widget, as mapTo() needs an ancestor. At 100 with
    // extent 40 and margin 10, the call below is ensureVisible(120, 50), asking for 70 to 170.
    const QPoint topLeft = descendant->mapTo(m_widget, QPoint(0, 0));
    const bool vertical = m_orientation == Qt::Vertical;
    const int position = vertical ? topLeft.y() : topLeft.x();
    const int extent = vertical ? descendant->height() : descendant->width();
    ensureVisible(position + extent / 2, extent + margin);
}

QSize SemiScrollArea::minimumSizeHint() const
{
    const int around =
        style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (!m_widget)
        return {around + 50, 100};
    const QSize content = m_widget->minimumSizeHint();
    if (m_orientation == Qt::Vertical)
        return {around + content.width(), 100};
    return {100, around + content.height()};
}

QSize SemiScrollArea::sizeHint() const
{
    return minimumSizeHint();
}

void SemiScrollArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    sizeContent();
}

bool SemiScrollArea::viewportEvent(QEvent *event)
{
    // The content's layout changes arrive here because the viewport is its parent. The area's own
    // hint depends on the content's minimum, so it is announced too.
    if (event->type() == QEvent::LayoutRequest) {
        sizeContent();
        updateGeometry();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SemiScrollArea::scrollContentsBy(int, int)
{
    // The position comes from the bar, so the deltas are not needed. While the range reaches past
    // the content, scrolling back trims it.
    positionContent();
    if (m_rangeOverhang)
        updateScrollBar();
}

bool SemiScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::Resize)
        updateScrollBar();
    return false;
}

QScrollBar *SemiScrollArea::axisScrollBar() const
{
    return m_orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

int SemiScrollArea::viewportExtent() const
{
    return m_orientation == Qt::Vertical ? viewport()->height() : viewport()->width();
}

int SemiScrollArea::contentExtent() const
{
    if (!m_widget)
        return 0;
    return m_orientation == Qt::Vertical ? m_widget->height() : m_widget->width();
}

void SemiScrollArea::sizeContent()
{
    if (!m_widget) {
        updateScrollBar();
        return;
    }
    const QSize available = viewport()->size();
    // This honours the widget's size limits and height-for-width; only the length along the axis
    // is taken from it.
    const QSize acceptable = QLayout::closestAcceptableSize(m_widget, available);
    if (m_orientation == Qt::Vertical) {
        const int height = m_fillViewport ? std::max(acceptable.height(), available.height()) : acceptable.height();
        m_widget->resize(available.width(), height);
    } else {
        const int width = m_fillViewport ? std::max(acceptable.width(), available.width()) : acceptable.width();
        m_widget->resize(width, available.height());
    }
    updateScrollBar();
}

void SemiScrollArea::updateScrollBar()
{
    QScrollBar *bar = axisScrollBar();
    const int extent = viewportExtent();
    const int content = contentExtent();
    const int value = bar->value();
    // With viewport 200, value 300 and content shrunk from 500 to 350, the maximum stays max(500,
    // 350) - 200 = 300; scrolled back to 100, it becomes 150. The maximum is never below the
    // value, so setRange() does not move the bar.
    m_rangeOverhang = extent + value - content > 0;
    bar->setRange(0, std::max(value + extent, content) - extent);
    bar->setSingleStep(extent / 10);
    bar->setPageStep(extent);
    positionContent();
}

void SemiScrollArea::positionContent()
{
    if (!m_widget)
        return;
    const int offset = -std::max(0, axisScrollBar()->value());
    if (m_orientation == Qt::Vertical)
        m_widget->move(0, offset);
    else
        m_widget->move(offset, 0);
}

} // namespace Talvik
