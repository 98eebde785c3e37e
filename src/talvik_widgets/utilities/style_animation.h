#pragma once

#include <QAbstractAnimation>
#include <QTime>

namespace Talvik {

// A timing object of the application style: while it runs it sends its
// target (its parent) QEvent::StyleAnimationUpdate events, and it stops
// itself once the target widget is hidden or its window minimised.
class StyleAnimation : public QAbstractAnimation
{
    Q_OBJECT
public:
    explicit StyleAnimation(QObject *target);

    QObject *target() const { return parent(); }

    // −1 runs until stopped.
    int duration() const override { return m_duration; }
    void setDuration(int duration) { m_duration = duration; }

    // No updates are sent before this many milliseconds have run.
    int delay() const { return m_delay; }
    void setDelay(int delay) { m_delay = delay; }

    QTime startTime() const { return m_startTime; }
    void setStartTime(const QTime &time) { m_startTime = time; }

    void updateTarget();

protected:
    void updateCurrentTime(int time) override;
    virtual bool isUpdateNeeded() const;

private:
    int m_delay = 0;
    int m_duration = -1;
    QTime m_startTime;
};

// The busy bar of a progress bar without a count: a position that runs from
// 0 to the bar's width in one second and back in the next, whatever the
// speed; the speed only sets how many steps (and so updates of the target)
// there are per second.
class ProgressStyleAnimation : public StyleAnimation
{
    Q_OBJECT
public:
    ProgressStyleAnimation(int speed, QObject *target);

    int speed() const { return m_speed; }
    void setSpeed(int speed) { m_speed = speed; }

    int animationStep() const;
    int progressStep(int width) const;

protected:
    bool isUpdateNeeded() const override;

private:
    int m_speed;
    mutable int m_lastStep = -1;
};

} // namespace Talvik
