#pragma once

#include <QSpinBox>

// An integer box whose arrows always move by one, whatever the single step,
// and say so through stepped: views use the single step for typing ranges
// while the arrows nudge. Range 1 to the largest int.
class SteppedSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SteppedSpinBox(QWidget *parent = nullptr);

    void stepBy(int steps) override;

signals:
    void stepped();
};
