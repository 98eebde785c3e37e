/*
 * Draws a ruler whose labels thin out as the plan is zoomed out, with a box showing the cursor
 * value. A plan value v lies at pixel v * scale + start, so value 0 sits at the range's start; the
 * label factor changes the printed numbers but not their places. The setters store a value and
 * request a repaint when it differs, and paintEvent() derives the label spacing and the cursor box
 * afresh from the stored state.
 */
#include "talvik_widgets/plan/plan_ruler_widget.h"

#include <QPainter>

#include <algorithm>

namespace Talvik {

PlanRulerWidget::PlanRulerWidget(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    QFont rulerFont = font();
    rulerFont.setPointSize(7);
    setFont(rulerFont);
    const QFontMetrics metrics(rulerFont);
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("0000"));
    m_minimumLabelSpacing = orientation == Qt::Horizontal ? labelWidth : metrics.height();
    // Takes the larger of text height and label width for both orientations, so a horizontal and a
    // vertical ruler with the same font are equally thick.
    m_thickness = std::max(metrics.height(), labelWidth) + 2;
    if (orientation == Qt::Horizontal)
        setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
}

QSize PlanRulerWidget::sizeHint() const
{
    return QSize(m_thickness, m_thickness);
}

void PlanRulerWidget::setRange(double start, double end)
{
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    update();
}

void PlanRulerWidget::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void PlanRulerWidget::setLabelFactor(double factor)
{
    if (factor == m_labelFactor)
        return;
    m_labelFactor = factor;
    update();
}

void PlanRulerWidget::setGridSpacing(int spacing)
{
    if (spacing == m_gridSpacing)
        return;
    m_gridSpacing = spacing;
    update();
}

void PlanRulerWidget::setSubdivisions(int subdivisions)
{
    if (subdivisions == m_subdivisions)
        return;
    m_subdivisions = subdivisions;
    update();
}

void PlanRulerWidget::setCursor(double cursor)
{
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    update();
}

// Returns how many grid lines lie between labels, or 0 for no labels. With a grid of 10, a scale
// of 2 and a minimum spacing of 28, a step is 20 pixels, too narrow for a label on each line; with
// 5 subdivisions the first try, 5 * 20 = 100, fits. From 5 the tries are 5, 10, 20 and 40, the
// last one before giving up.
int PlanRulerWidget::labelStride() const
{
    const double step = m_gridSpacing * m_scale;
    if (int(step) >= m_minimumLabelSpacing)
        return 1;
    // Doubling past 32 groups would only label a handful of lines at a
    // zoom where the numbers say nothing any more.
    for (int k = m_subdivisions; k > 0; k *= 2) {
        if (int(k * step) >= m_minimumLabelSpacing)
            return k;
        if (k >= 33)
            break;
    }
    return 0;
}

QRect PlanRulerWidget::cursorBox() const
{
    if (m_cursor == NoCursor)
        return QRect();
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("0000"));
    const int fontHeight = metrics.height();
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double c = m_cursor * m_scale + m_start;
    const int n = horizontal ? labelWidth + 4 : fontHeight + 4;
    const int length = horizontal ? width() : height();
    // Centres the box on the cursor, then pushes it back inside the ruler. With n = 28 and the
    // cursor at pixel 110 it starts at 96; in a ruler 100 long it moves back to 72.
    double boxStart = c - n / 2;
    if (boxStart < 0)
        boxStart = 0;
    if (boxStart + n > length)
        boxStart = length - n;
    const int s = int(boxStart);
    // The sizes are one less than the space reserved, because drawRect() with a one-pixel pen
    // covers an extra pixel to the right and below.
    if (horizontal)
        return QRect(s, height() - fontHeight - 4, labelWidth + 3, fontHeight + 3);
    return QRect(0, s, width() - 1, fontHeight + 3);
}

void PlanRulerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));

    const QFontMetrics metrics(font());
    const double step = m_gridSpacing * m_scale;
    const int k = labelStride();
    // The test on step keeps the loop below from running forever on an advance of 0.
    if (k > 0 && step > 0) {
        painter.setPen(palette().color(QPalette::WindowText));
        const int stride = int(step) >= m_minimumLabelSpacing ? 1 : k;
        const double advance = stride * step;
        int i = 0;
        // `i` counts grid lines, not labels, so with a stride of 5 and a grid of 10 the labels
        // read 0, 50, 100 at a factor of 1. The end is extended by almost one step, so a label
        // just past the range can still show its visible half.
        for (double p = m_start; p < m_end + step - 1; p += advance, i += stride) {
            const QString text = QString::number(m_gridSpacing * i * m_labelFactor, 'g', 6);
            if (m_orientation == Qt::Horizontal) {
                const int textWidth = metrics.horizontalAdvance(text);
                const QRect box(int(p) - textWidth / 2, 0, textWidth, height() - 2);
                painter.drawText(box, Qt::AlignBottom | Qt::AlignHCenter, text);
            } else {
                const QRect box(0, int(p) - metrics.height() / 2, width() - 2, metrics.height());
                painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
            }
        }
    }

    // Drawn last, so that the filled box covers the labels beneath it. Without a cursor the box is
    // null and painting ends here.
    const QRect box = cursorBox();
    if (box.isNull())
        return;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    // The conversion drops the fraction: 12.7 is shown as 12 at a factor of 1 and as 127 at a
    // factor of 10.
    painter.drawText(box, Qt::AlignCenter, QString::number(qint64(m_cursor * m_labelFactor)));
}

} // namespace Talvik
