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

// Both boxes enter and leave delta mode alike, with no value signal: the
// suffix is put away while the field is blank and comes back after. enter runs
// the box's own steps before the field is cleared.
template<typename Box, typename Enter>
void switchDeltaMode(Box &box, QLineEdit *edit, int &mode, QString &savedSuffix, bool on, Enter enter)
{
    const bool wereBlocked = box.blockSignals(true);
    mode = on ? 1 : 0;
    if (on) {
        savedSuffix = box.suffix();
        box.setSuffix(QString());
        enter();
        edit->clear();
    } else {
        box.setSuffix(savedSuffix);
        savedSuffix.clear();
    }
    box.blockSignals(wereBlocked);
}

} // namespace

DeltaSpinBox::DeltaSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setKeyboardTracking(false);
}

void DeltaSpinBox::setDeltaMode(bool on)
{
    if (on == isDeltaMode())
        return;
    switchDeltaMode(*this, lineEdit(), m_deltaMode, m_savedSuffix, on,
                    [this] { setValue(std::numeric_limits<int>::max()); });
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
    switchDeltaMode(*this, lineEdit(), m_deltaMode, m_savedSuffix, on, [] {});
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
