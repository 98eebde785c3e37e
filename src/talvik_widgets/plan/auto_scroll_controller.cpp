/*
 * Scrolls a view on a timer while at least one axis is active. isInBand() tests a viewport
 * position and start() sets the axes; from then on tick() reads the global cursor position itself,
 * moves the bars and emits the requested delta. An axis ends on the tick that finds the pointer
 * outside its bands, and the timer ends with the last axis. The view is held as a plain pointer
 * and used on ticks, so it must outlive a running timer.
 */
#include "talvik_widgets/plan/auto_scroll_controller.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>

namespace Talvik {

AutoScrollController::AutoScrollController(QAbstractScrollArea *view, QObject *parent) : QObject(parent), m_view(view)
{
}

AutoScrollController::~AutoScrollController()
{
    if (m_timer)
        killTimer(m_timer);
}

// The edges count from the last pixel: in a viewport 200 wide with margins of 16, x is in the band
// below 16 and from 199 - 16 = 183 on. Positions outside the viewport also count.
bool AutoScrollController::isInBand(const QPoint &p) const
{
    if (!m_enabled)
        return false;
    const QWidget *viewport = m_view->viewport();
    return p.x() < m_leftMargin || p.x() >= (viewport->width() - 1) - m_rightMargin || p.y() < m_topMargin ||
           p.y() >= (viewport->height() - 1) - m_bottomMargin;
}

// Replaces the active axes rather than adding to them. A running timer is kept, so repeated calls
// don't postpone the next tick, and a changed interval takes effect once the timer has been
// stopped and started again.
void AutoScrollController::start(int axes)
{
    if (!m_enabled)
        return;
    if (!m_timer)
        m_timer = startTimer(m_interval, Qt::CoarseTimer);
    m_activeAxes = axes & BothAxes;
}

void AutoScrollController::stop(int axes)
{
    m_activeAxes &= ~axes;
    if (m_activeAxes == 0 && m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

void AutoScrollController::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        stop(BothAxes);
}

void AutoScrollController::setMargins(int left, int top, int right, int bottom)
{
    m_leftMargin = left;
    m_topMargin = top;
    m_rightMargin = right;
    m_bottomMargin = bottom;
}

void AutoScrollController::setSteps(int minimum, int maximum)
{
    m_minimumStep = minimum;
    m_maximumStep = maximum;
}

// Ramps linearly from the minimum to the maximum step and stays there. With steps 16 to 64 and a
// ramp of 64, 32 pixels beyond the edge give 16 + 48 * 0.5 = 40. A ramp distance of 0 is handled
// first, since it would be a divisor.
int AutoScrollController::step(int beyond) const
{
    if (m_rampDistance == 0)
        return m_minimumStep;
    const double ramp = std::min(1.0, double(beyond) / m_rampDistance);
    return int(m_minimumStep + (m_maximumStep - m_minimumStep) * ramp);
}

void AutoScrollController::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer || m_timer == 0) {
        QObject::timerEvent(event);
        return;
    }
    tick();
}

void AutoScrollController::tick()
{
    QWidget *viewport = m_view->viewport();
    const QPoint c = viewport->mapFromGlobal(QCursor::pos());
    QScrollBar *horizontal = m_view->horizontalScrollBar();
    QScrollBar *vertical = m_view->verticalScrollBar();
    const int h = horizontal->value();
    const int v = vertical->value();
    const int w1 = viewport->width() - 1;
    const int h1 = viewport->height() - 1;

    int newH = h;
    if (m_activeAxes & Horizontal) {
        if (c.x() < m_leftMargin)
            newH = h - step(std::max(0, -c.x()));
        else if (c.x() >= w1 - m_rightMargin)
            newH = h + step(std::max(0, c.x() - w1));
    }
    int newV = v;
    if (m_activeAxes & Vertical) {
        if (c.y() < m_topMargin)
            newV = v - step(std::max(0, -c.y()));
        else if (c.y() >= h1 - m_bottomMargin)
            newV = v + step(std::max(0, c.y() - h1));
    }

    // An unchanged target means the axis is inactive, the pointer has left its bands or the step
    // is 0. The test uses the requested value, not the bar's clamped one, so an axis keeps running
    // at the end of the range.
    if (newH == h)
        stop(Horizontal);
    else
        horizontal->setValue(newH);
    if (newV == v)
        stop(Vertical);
    else
        vertical->setValue(newV);
    if (newH != h || newV != v)
        emit scrolled(QPoint(newH - h, newV - v));
}

} // namespace Talvik
