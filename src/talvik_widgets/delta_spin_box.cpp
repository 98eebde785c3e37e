#include "talvik_widgets/delta_spin_box.h"

#include <QLineEdit>

#include <limits>

namespace Talvik {

namespace {

// Sizes are measured with the text a value would show, so that a blank box
// keeps the width it has with a value.
class ComputingSize
{
public:
    explicit ComputingSize(bool &flag) : m_flag(flag) { m_flag = true; }
    ~ComputingSize() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

DeltaSpinBox::DeltaSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setKeyboardTracking(false);
}

void DeltaSpinBox::setDeltaMode(bool on)
{
    if (on == isDeltaMode())
        return;
    const bool wereBlocked = blockSignals(true);
    m_deltaMode = on ? 1 : 0;
    if (on) {
        m_savedSuffix = suffix();
        setSuffix(QString());
        setValue(std::numeric_limits<int>::max());
        lineEdit()->clear();
    } else {
        setSuffix(m_savedSuffix);
        m_savedSuffix.clear();
    }
    blockSignals(wereBlocked);
}

void DeltaSpinBox::stepBy(int steps)
{
    if (isDeltaMode()) {
        emit valueStepped(steps);
        return;
    }
    QSpinBox::stepBy(steps);
}

QSize DeltaSpinBox::sizeHint() const
{
    ComputingSize computing(m_computingSize);
    return QSpinBox::sizeHint();
}

QAbstractSpinBox::StepEnabled DeltaSpinBox::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

QString DeltaSpinBox::textFromValue(int value) const
{
    if (isDeltaMode() && !m_computingSize)
        return QString();
    return QSpinBox::textFromValue(value);
}

DeltaDoubleSpinBox::DeltaDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setKeyboardTracking(false);
}

void DeltaDoubleSpinBox::setDeltaMode(bool on)
{
    if (on == isDeltaMode())
        return;
    const bool wereBlocked = blockSignals(true);
    m_deltaMode = on ? 1 : 0;
    if (on) {
        m_savedSuffix = suffix();
        setSuffix(QString());
        lineEdit()->clear();
    } else {
        setSuffix(m_savedSuffix);
        m_savedSuffix.clear();
    }
    blockSignals(wereBlocked);
}

void DeltaDoubleSpinBox::stepBy(int steps)
{
    if (isDeltaMode()) {
        emit valueStepped(double(steps));
        return;
    }
    QDoubleSpinBox::stepBy(steps);
}

QString DeltaDoubleSpinBox::textFromValue(double value) const
{
    if (isDeltaMode() && !m_computingSize)
        return QString();
    return QDoubleSpinBox::textFromValue(value);
}

QSize DeltaDoubleSpinBox::sizeHint() const
{
    ComputingSize computing(m_computingSize);
    return QDoubleSpinBox::sizeHint();
}

QSize DeltaDoubleSpinBox::minimumSizeHint() const
{
    ComputingSize computing(m_computingSize);
    return QDoubleSpinBox::minimumSizeHint();
}

QAbstractSpinBox::StepEnabled DeltaDoubleSpinBox::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

} // namespace Talvik
