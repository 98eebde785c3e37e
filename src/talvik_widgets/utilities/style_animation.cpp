/*
 * Paces the style's animations. Each change of the animation's current time goes through
 * isUpdateNeeded, and only when that agrees is the target sent an event. The progress variant
 * narrows this further to times at which the step number has changed, so its target is not told
 * twice about one step.
 */
#include "talvik_widgets/utilities/style_animation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace Talvik {

StyleAnimation::StyleAnimation(QObject *target) : QAbstractAnimation(target), m_startTime(QTime::currentTime())
{
}

void StyleAnimation::updateTarget()
{
    if (!target())
        return;
    QEvent event(QEvent::StyleAnimationUpdate);
    QCoreApplication::sendEvent(target(), &event);
}

void StyleAnimation::updateCurrentTime(int)
{
    if (auto *widget = qobject_cast<QWidget *>(target())) {
        if (!widget->isVisible() || widget->window()->isMinimized())
            stop();
    }
    if (isUpdateNeeded())
        updateTarget();
}

bool StyleAnimation::isUpdateNeeded() const
{
    return currentTime() > m_delay;
}

ProgressStyleAnimation::ProgressStyleAnimation(int speed, QObject *target) : StyleAnimation(target), m_speed(speed)
{
}

int ProgressStyleAnimation::animationStep() const
{
    // A speed of 0 or above 1000 steps a second would divide by zero.
    const int stepLength = std::max(1, 1000 / std::max(1, m_speed));
    return currentTime() / stepLength;
}

int ProgressStyleAnimation::progressStep(int width) const
{
    if (width <= 0)
        return 0;
    // At speed 50 and width 100, 1500 ms give step 75 and position 150; that lies on the way back,
    // so the result is 100 − 50 = 50.
    const int position = animationStep() * width / std::max(1, m_speed);
    if (position % (2 * width) < width)
        return position % width;
    return width - position % width;
}

bool ProgressStyleAnimation::isUpdateNeeded() const
{
    if (!StyleAnimation::isUpdateNeeded())
        return false;
    const int step = animationStep();
    if (m_lastStep != -1 && step == m_lastStep)
        return false;
    // Asking records the step, so a second call within the same step answers false.
    m_lastStep = step;
    return true;
}

} // namespace Talvik
