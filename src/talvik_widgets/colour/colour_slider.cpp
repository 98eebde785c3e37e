/*
 * Draws a gradient bar with a marker at a level from 0 to 1 and lets the mouse, the wheel and step
 * move it. A new component or base colour rebuilds the gradient stops and their grey copies, and
 * painting picks one set by the enabled state. Input changes the level, repaints and then reports
 * through emitLevel, whereas setLevel and clearLevel emit nothing, so an owner can push values
 * back without a loop. markerPosition and levelAt convert between level and pixel and have to
 * agree on direction and range.
 */
#include "talvik_widgets/colour/colour_slider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

QSizePolicy policyFor(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred)
                                         : QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

QColor rgb(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

// The base colour's integer HSV as the gradients use it; an achromatic
// colour has no hue of its own and reads as red.
struct Hsv
{
    int hue;
    int saturation;
    int value;
};

Hsv hsvOf(const QColor &colour)
{
    // hsvHue() is -1 for greys, which becomes 0, so a Saturation bar for grey 128 runs from that
    // grey to the dark red (128, 0, 0).
    return {std::max(0, colour.hsvHue()), colour.hsvSaturation(), colour.value()};
}

} // namespace

ColourSlider::ColourSlider(Component component, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_component(component), m_orientation(orientation)
{
    // Queued connections and QVariant carry the component.
    static const int registered = qRegisterMetaType<ColourSlider::Component>("ColourSlider::Component");
    Q_UNUSED(registered);
    setSizePolicy(policyFor(orientation));
    setFocusPolicy(Qt::WheelFocus);
    rebuildGradient();
}

ColourSlider::ColourSlider(QWidget *parent) : ColourSlider(NoComponent, Qt::Vertical, parent)
{
}

QSize ColourSlider::sizeHint() const
{
    const int line = fontMetrics().lineSpacing();
    return m_orientation == Qt::Horizontal ? QSize(200, line) : QSize(line, 200);
}

QSize ColourSlider::minimumSizeHint() const
{
    const int line = fontMetrics().lineSpacing();
    return m_orientation == Qt::Horizontal ? QSize(50, line) : QSize(line, 50);
}

void ColourSlider::setComponent(Component component)
{
    if (component == m_component)
        return;
    m_component = component;
    rebuildGradient();
    update();
}

void ColourSlider::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    rebuildGradient();
    if (isVisible())
        repaint();
}

void ColourSlider::setGradient(const QGradientStops &stops)
{
    if (m_component != Temperature)
        return;
    m_stops = stops;
    rebuildGreyStops();
    update();
}

void ColourSlider::setLevel(float level)
{
    // A NaN never equals itself, so it always counts as a change.
    if (level == m_level)
        return;
    m_level = level;
    repaint();
}

void ColourSlider::clearLevel()
{
    if (!hasLevel())
        return;
    m_level = NoLevel;
    repaint();
}

void ColourSlider::step(float units)
{
    // One unit is 1/360 of the bar for hue and 1/255 otherwise, so step(51) on a Red slider moves
    // the level by 0.2. At an end of the range the clamp leaves the level as it was and nothing is
    // reported.
    const float level = std::clamp(m_level + units / unitsPerLevel(), 0.0f, 1.0f);
    if (level == m_level)
        return;
    m_level = level;
    repaint();
    emitLevel();
}

int ColourSlider::markerPosition(float level) const
{
    // The last pixel is length - 1, so level 1 stays on the bar. For length 201 and level 0.25, t
    // is 50, which is y 150 on a vertical bar, where level 0 is at the bottom.
    const int t = int((length() - 1) * level);
    return m_orientation == Qt::Vertical ? height() - 1 - t : t;
}

void ColourSlider::rebuildGradient()
{
    // These stops come from setGradient, so a switch to Temperature leaves the old ones in place
    // until it is called.
    if (m_component == Temperature)
        return;
    m_stops.clear();

    const QColor base = m_colour.isValid() ? m_colour : QColor(0, 0, 0);
    const int r = base.red();
    const int g = base.green();
    const int b = base.blue();
    switch (m_component) {
    case Red: m_stops = {{0.0, rgb(0, g, b)}, {1.0, rgb(255, g, b)}}; break;
    case Green: m_stops = {{0.0, rgb(r, 0, b)}, {1.0, rgb(r, 255, b)}}; break;
    case Blue: m_stops = {{0.0, rgb(r, g, 0)}, {1.0, rgb(r, g, 255)}}; break;
    // Cyan, magenta and yellow are the complements of red, green and blue, so their stops run the
    // other way.
    case Cyan: m_stops = {{0.0, rgb(255, g, b)}, {1.0, rgb(0, g, b)}}; break;
    case Magenta: m_stops = {{0.0, rgb(r, 255, b)}, {1.0, rgb(r, 0, b)}}; break;
    case Yellow: m_stops = {{0.0, rgb(r, g, 255)}, {1.0, rgb(r, g, 0)}}; break;
    case Hue: {
        const Hsv hsv = hsvOf(base);
        // Between neighbouring multiples of 60 degrees only one RGB channel changes, and linearly,
        // so seven stops are enough for the whole circle; hue 0 closes it in place of 360, which
        // fromHsv does not accept.
        const int hues[] = {0, 60, 120, 180, 240, 300, 0};
        for (int i = 0; i < 7; ++i)
            m_stops.append({i / 6.0, QColor::fromHsv(hues[i], hsv.saturation, hsv.value)});
        break;
    }
    case Saturation: {
        const Hsv hsv = hsvOf(base);
        m_stops = {{0.0, QColor::fromHsv(hsv.hue, 0, hsv.value)}, {1.0, QColor::fromHsv(hsv.hue, 255, hsv.value)}};
        break;
    }
    case Intensity: {
        const Hsv hsv = hsvOf(base);
        m_stops = {{0.0, QColor::fromHsv(hsv.hue, hsv.saturation, 0)},
                   {1.0, QColor::fromHsv(hsv.hue, hsv.saturation, 255)}};
        break;
    }
    case Alpha: m_stops = {{0.0, QColor(r, g, b, 0)}, {1.0, QColor(r, g, b, base.alpha())}}; break;
    case Temperature:
    case NoComponent: break;
    }
    rebuildGreyStops();
}

void ColourSlider::rebuildGreyStops()
{
    m_greyStops.clear();
    m_greyStops.reserve(m_stops.size());
    for (const QGradientStop &stop : std::as_const(m_stops)) {
        const QColor &c = stop.second;
        // Integer luminance; the weights add up to 32, so white stays 255, while pure red gives
        // 2805 / 32 = 87.
        const int grey = (11 * c.red() + 16 * c.green() + 5 * c.blue()) / 32;
        m_greyStops.append({stop.first, QColor(grey, grey, grey, c.alpha())});
    }
}

int ColourSlider::length() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

float ColourSlider::unitsPerLevel() const
{
    return m_component == Hue ? 360.0f : 255.0f;
}

void ColourSlider::emitLevel()
{
    emit levelChanged(m_level);
    emit levelChanged(m_component, m_level);
}

void ColourSlider::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    const bool horizontal = m_orientation == Qt::Horizontal;

    QPainter painter(this);
    // The vertical gradient runs from bottom to top, the same way markerPosition flips the level.
    QLinearGradient gradient = horizontal ? QLinearGradient(0, 0, 1, 0) : QLinearGradient(0, 1, 0, 0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setStops(isEnabled() ? m_stops : m_greyStops);
    painter.fillRect(horizontal ? QRect(0, 1, w, h - 2) : QRect(1, 0, w - 2, h), gradient);

    // A level that is no number (a colour component without a value) has no
    // place on the slider; converting it to a pixel would be undefined.
    if (!hasLevel() || !std::isfinite(m_level))
        return;
    const int p = markerPosition(m_level);
    constexpr int side = 3;
    const auto triangle = [&painter](const QColor &colour, const QPolygon &points) {
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawPolygon(points);
    };
    if (horizontal) {
        triangle(Qt::black, QPolygon({QPoint(p - side, 1), QPoint(p + side, 1), QPoint(p, 4)}));
        triangle(Qt::white, QPolygon({QPoint(p - side, h - 1), QPoint(p + side, h - 1), QPoint(p, h - 4)}));
    } else {
        triangle(Qt::black, QPolygon({QPoint(1, p - side), QPoint(1, p + side), QPoint(4, p)}));
        triangle(Qt::white, QPolygon({QPoint(w - 1, p - side), QPoint(w - 1, p + side), QPoint(w - 4, p)}));
    }
}

float ColourSlider::levelAt(const QPointF &position) const
{
    const qreal coordinate = m_orientation == Qt::Horizontal ? position.x() : position.y();
    const int c = int(std::round(coordinate)); // half away from zero
    const int span = length() - 1;
    // Clamping keeps a drag beyond the ends at 0 or 1, and the span check avoids dividing by zero
    // on a one pixel bar. At height 201, y 50 gives 0.25 and flips to 0.75, which markerPosition
    // puts at y 50 again.
    const float level = span > 0 ? std::clamp(float(c) / float(span), 0.0f, 1.0f) : 0.0f;
    return m_orientation == Qt::Vertical ? 1.0f - level : level;
}

void ColourSlider::setLevelFromPosition(const QPointF &position)
{
    // Reports even an unchanged level, unlike step and wheelEvent, which stop when nothing moved.
    m_level = levelAt(position);
    repaint();
    emitLevel();
}

void ColourSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Goes out before the first level, so an owner can open its edit before any value arrives.
    emit pressed();
    setLevelFromPosition(event->position());
}

void ColourSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::LeftButton) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setLevelFromPosition(event->position());
}

void ColourSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A release away from the last move (a pointer that jumped, or a
    // synthetic release) still ends the drag on the level under it.
    if (levelAt(event->position()) != m_level)
        setLevelFromPosition(event->position());
    // Comes after the last level, so whoever closes the edit here has the final value.
    emit released();
}

void ColourSlider::wheelEvent(QWheelEvent *event)
{
    // Accepted even when the level cannot move further, so a scroll area around the slider does
    // not start scrolling at the end of the range.
    event->accept();
    // A usual wheel notch is 120, so it moves one unit; a finer wheel that sends 30 moves a
    // quarter of one.
    const float units = event->angleDelta().y() / 120.0f;
    const float level = std::clamp(m_level + units / unitsPerLevel(), 0.0f, 1.0f);
    if (level == m_level)
        return;
    m_level = level;
    repaint();
    emitLevel();
}

} // namespace Talvik
