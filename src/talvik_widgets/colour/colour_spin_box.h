#pragma once

#include "talvik_widgets/colour/colour_slider.h"

#include <QSpinBox>

namespace Talvik {

// A spin box for one colour component that reports its value with the
// component, once per real change: steps (arrows, page keys, the wheel) at
// once, typed values on Return or when the focus leaves. An owner that sets
// the value itself blocks the box's signals and records the value with
// setLastValue, so that a later editingFinished does not report it again.
class ColourSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ColourSpinBox(ColourSlider::Component component, QWidget *parent = nullptr);

    ColourSlider::Component component() const { return m_component; }

    // -1 after clear(); otherwise the value last reported or last set by the
    // owner.
    int lastValue() const { return m_lastValue; }
    void setLastValue(int value) { m_lastValue = value; }

    void stepBy(int steps) override;

public slots:
    // Empties the text, for a selection whose colours differ in this
    // component.
    void clear() override;

signals:
    void colourChanged(ColourSlider::Component component, int value);

protected slots:
    void emitColour();

private:
    ColourSlider::Component m_component;
    int m_lastValue = 0;
};

} // namespace Talvik
