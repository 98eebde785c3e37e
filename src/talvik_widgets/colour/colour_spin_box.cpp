/*
 * Sends typed edits and steps alike through emitColour, which compares the value with m_lastValue
 * and so reports a change once.
 */
#include "talvik_widgets/colour/colour_spin_box.h"

namespace Talvik {

ColourSpinBox::ColourSpinBox(ColourSlider::Component component, QWidget *parent)
    : QSpinBox(parent), m_component(component)
{
    connect(this, &QAbstractSpinBox::editingFinished, this, &ColourSpinBox::emitColour);
    if (component == ColourSlider::Hue) {
        setRange(0, 359);
        setWrapping(true);
    } else {
        setRange(0, 255);
    }
    m_lastValue = value();
}

void ColourSpinBox::clear()
{
    QSpinBox::clear();
    m_lastValue = -1;
}

void ColourSpinBox::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    if (steps != 0)
        emitColour();
}

void ColourSpinBox::emitColour()
{
    // A cleared box has no text although value() still returns a number, so leaving it untouched
    // must report nothing.
    if (m_lastValue == -1 && cleanText().isEmpty())
        return;
    if (value() == m_lastValue)
        return;
    m_lastValue = value();
    emit colourChanged(m_component, m_lastValue);
}

} // namespace Talvik
