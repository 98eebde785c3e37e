#include "application_framework/gui/widgets/stepped_spin_box.h"

#include <algorithm>
#include <limits>

SteppedSpinBox::SteppedSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setRange(1, std::numeric_limits<int>::max());
}

void SteppedSpinBox::stepBy(int steps)
{
    // Summed wide: a step up from the top of the range must not wrap.
    const qint64 target = qint64(value()) + steps;
    setValue(int(std::clamp<qint64>(target, minimum(), maximum())));
    emit stepped();
}
