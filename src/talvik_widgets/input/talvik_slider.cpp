/*
 * Extends QSlider with a marked default value that the handle snaps to and a double-click
 * restores, and with an indeterminate state in which no handle is drawn. The mouse handlers turn a
 * pixel into a value through pixelPosToRangeValue(), which applies the snapping, and
 * m_pressedControl carries the pressed part from press through move to release. The default
 * value's pixel is cached in m_defaultPosition, where -1 means not computed; changes of size,
 * range, orientation or default value reset it. Pixel positions along the slider refer to the
 * leading edge of the handle, not to its centre.
 */
#include "talvik_widgets/input/talvik_slider.h"

#include "talvik_widgets/high_resolution.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace Talvik {

TalvikSlider::TalvikSlider(QWidget *parent) : QSlider(parent)
{
}

TalvikSlider::TalvikSlider(Qt::Orientation orientation, QWidget *parent) : QSlider(orientation, parent)
{
}

// NoDefault removes the default and its status tip. A value outside the range is accepted, but
// computeDefaultPosition() gives it no position, so it is neither marked nor snapped to.
void TalvikSlider::setDefaultValue(int value)
{
    m_defaultValue = value;
    m_defaultPosition = -1;
    setStatusTip(value == NoDefault
                     ? QString()
                     : tr("Double-click handle for default value. Hold Alt to disable snapping to default value."));
    update();
}

void TalvikSlider::resetToDefault()
{
    if (m_defaultValue != NoDefault)
        setValue(m_defaultValue);
}

void TalvikSlider::setIndeterminate(bool indeterminate)
{
    if (indeterminate == m_indeterminate)
        return;
    m_indeterminate = indeterminate;
    if (indeterminate) {
        // Tracking has to be off before the position moves: only then does setSliderPosition()
        // leave value() alone. A value of 5 in a range of 0 to 10 gets the position 6, and a value
        // of 10 the position 0.
        setTracking(false);
        // Moving the position away from the value makes the next pick, even
        // of the same value, a change the owner hears about.
        setSliderPosition(value() == maximum() ? minimum() : value() + 1);
    } else {
        setTracking(true);
    }
    update();
}

void TalvikSlider::setIndeterminate()
{
    setIndeterminate(true);
    update();
}

// Asks the style anew on each call, so the result follows the present size and slider position.
// sliderMin and sliderMax bound the handle's leading edge: a groove from 0 to 99 with a handle of
// 10 gives 0 and 90, and a span of 90.
TalvikSlider::Geometry TalvikSlider::geometry() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Geometry g;
    g.groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    g.handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (orientation() == Qt::Horizontal) {
        g.handleLength = g.handle.width();
        g.sliderMin = g.groove.x();
        g.sliderMax = g.groove.right() - g.handleLength + 1;
    } else {
        g.handleLength = g.handle.height();
        g.sliderMin = g.groove.y();
        g.sliderMax = g.groove.bottom() - g.handleLength + 1;
    }
    g.span = g.sliderMax - g.sliderMin;
    return g;
}

int TalvikSlider::along(const QPoint &point) const
{
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}

// Fills the cache once and leaves it at -1 if there is no default or it lies outside the range.
// With a range of 0 to 100, a span of 90 and a default of 25, the offset is 2250 / 100 = 22
// pixels, counted from the far end if the slider is upside down.
void TalvikSlider::computeDefaultPosition(const Geometry &g) const
{
    if (m_defaultPosition != -1 || m_defaultValue == NoDefault || m_defaultValue < minimum() ||
        m_defaultValue > maximum())
        return;
    // Computed in 64 bits, because both the difference of two int limits and its product with the
    // span can exceed an int.
    const qint64 range = qint64(maximum()) - minimum();
    const int offset = range == 0 ? 0 : int(qint64(g.span) * (qint64(m_defaultValue) - minimum()) / range);
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_defaultPosition = option.upsideDown ? g.sliderMax - offset : g.sliderMin + offset;
}

int TalvikSlider::defaultPosition() const
{
    computeDefaultPosition(geometry());
    return m_defaultPosition;
}

// Expects the handle's leading edge, so callers subtract half a handle or the grab offset first.
// Pixels beyond either end of the span give the value at that end.
int TalvikSlider::pixelPosToRangeValue(int pixel, bool snap) const
{
    const Geometry g = geometry();
    computeDefaultPosition(g);
    if (snap && m_defaultPosition != -1) {
        const int reach = int(scaledLength(5.0));
        // Both limits are exclusive: with a reach of 5 and the default at 22, pixels 18 to 26
        // snap.
        if (pixel > m_defaultPosition - reach && pixel < m_defaultPosition + reach)
            return m_defaultValue;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pixel - g.sliderMin, g.span, option.upsideDown);
}

int TalvikSlider::mappedValue(const QPoint &position, Qt::KeyboardModifiers modifiers) const
{
    return pixelPosToRangeValue(along(position), !(modifiers & Qt::AltModifier));
}

void TalvikSlider::mousePressEvent(QMouseEvent *event)
{
    // The exclusive or removes the button just pressed from those held; anything left means
    // another button was already down, and a drag in progress is not disturbed.
    if (maximum() == minimum() || (event->buttons() ^ event->button())) {
        event->ignore();
        return;
    }
    event->accept();
    QStyleOptionSlider option;
    initStyleOption(&option);
    const Geometry g = geometry();
    const QPoint position = event->position().toPoint();
    const int halfHandle = g.handleLength / 2;
    // Shifting by half a handle brings the handle's centre, not its edge, under the pointer.
    const QPoint centred =
        orientation() == Qt::Horizontal ? position - QPoint(halfHandle, 0) : position - QPoint(0, halfHandle);
    const int button = int(event->button());
    // The style decides which buttons jump straight to the pressed place and which move by pages.
    // After a jump SliderMove commits the position as the value, and the press goes on as a drag
    // of the handle.
    if (button & style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, &option, this)) {
        setSliderPosition(mappedValue(centred, event->modifiers()));
        triggerAction(SliderMove);
        setRepeatAction(SliderNoAction);
        m_pressedControl = QStyle::SC_SliderHandle;
        update();
    } else if (button & style()->styleHint(QStyle::SH_Slider_PageSetButtons, &option, this)) {
        m_pressedControl = style()->hitTestComplexControl(QStyle::CC_Slider, &option, position, this);
        if (m_pressedControl == QStyle::SC_SliderGroove) {
            const int pressValue = mappedValue(centred, event->modifiers());
            if (pressValue > value()) {
                triggerAction(SliderPageStepAdd);
                // The page step repeats after 500 milliseconds and then every 50 until the release
                // cancels it.
                setRepeatAction(SliderPageStepAdd, 500, 50);
            } else if (pressValue < value()) {
                triggerAction(SliderPageStepSub);
                setRepeatAction(SliderPageStepSub, 500, 50);
            }
        }
    } else {
        event->ignore();
        return;
    }
    if (m_pressedControl == QStyle::SC_SliderHandle) {
        setRepeatAction(SliderNoAction);
        // Read again because a jump above has moved the handle since g was taken. The offset keeps
        // the grabbed point under the pointer: with the handle at 40 and a press at 43 it is 3,
        // and a move to 60 puts the handle at 57.
        const Geometry now = geometry();
        m_clickOffset = along(position) - along(now.handle.topLeft());
        update(now.handle);
        setSliderDown(true);
    }
}

void TalvikSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedControl != QStyle::SC_SliderHandle) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(pixelPosToRangeValue(along(event->position().toPoint()) - m_clickOffset,
                                           !(event->modifiers() & Qt::AltModifier)));
}

void TalvikSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // While another button is still held the press continues, and the last release ends it.
    if (m_pressedControl == 0 || event->buttons()) {
        event->ignore();
        return;
    }
    event->accept();
    const int released = m_pressedControl;
    m_pressedControl = 0;
    setRepeatAction(SliderNoAction);
    // With tracking off, this is where the dragged position becomes the value.
    if (released == QStyle::SC_SliderHandle)
        setSliderDown(false);
    QStyleOptionSlider option;
    initStyleOption(&option);
    update(style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SubControl(released), this));
}

// Only a left double-click on the handle restores the default. Elsewhere the base class treats the
// event as another press, so quick clicks on the groove still count one by one.
void TalvikSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_defaultValue != NoDefault) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        if (style()->hitTestComplexControl(QStyle::CC_Slider, &option, event->position().toPoint(), this) ==
            QStyle::SC_SliderHandle) {
            setValue(m_defaultValue);
            event->accept();
            return;
        }
    }
    QSlider::mouseDoubleClickEvent(event);
}

void TalvikSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove;
    if (!m_indeterminate)
        option.subControls |= QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;

    if (m_defaultValue != NoDefault) {
        // Called only to fill m_defaultPosition; the returned value is not needed.
        if (m_defaultPosition == -1)
            pixelPosToRangeValue(0, true);
        if (m_defaultPosition != -1) {
            // Half a handle is added because the cached position is the handle's leading edge,
            // while the line marks its centre. It is drawn before the slider, so groove and handle
            // lie over it.
            const int p = m_defaultPosition + geometry().handleLength / 2;
            const QPen previous = painter.pen();
            painter.setPen(palette().color(QPalette::WindowText));
            if (orientation() == Qt::Horizontal)
                painter.drawLine(p, 0, p, height() - 1);
            else
                painter.drawLine(0, p, width() - 1, p);
            painter.setPen(previous);
        }
    }
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

// Over the handle its own tip is shown; everywhere else, or if that tip is empty, the slider's
// normal tip applies.
bool TalvikSlider::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !handleToolTip.isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QRect handle = geometry().handle;
        if (handle.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), handleToolTip, this, handle, toolTipDuration());
            return true;
        }
    }
    return QSlider::event(event);
}

void TalvikSlider::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setDefaultValue(m_defaultValue);
    QSlider::changeEvent(event);
}

void TalvikSlider::resizeEvent(QResizeEvent *event)
{
    if (m_defaultValue != NoDefault)
        m_defaultPosition = -1;
    QSlider::resizeEvent(event);
}

void TalvikSlider::sliderChange(SliderChange change)
{
    if ((change == SliderRangeChange || change == SliderOrientationChange) && m_defaultValue != NoDefault)
        m_defaultPosition = -1;
    // A change of value by whatever means ends the indeterminate state and turns tracking back on.
    // setIndeterminate() does not end up here itself, as it moves only the position.
    if (change == SliderValueChange && m_indeterminate) {
        m_indeterminate = false;
        setTracking(true);
    }
    QSlider::sliderChange(change);
}

} // namespace Talvik
