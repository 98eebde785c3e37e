#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace Talvik {

// Spin boxes with a second mode for a property without a single value (a
// selection of objects that differ): in delta mode the box is blank and its
// arrows report steps through valueStepped instead of changing the value.
// Entering or leaving the mode emits no value signal.
class DeltaSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit DeltaSpinBox(QWidget *parent = nullptr);

    bool isDeltaMode() const { return m_deltaMode == 1; }
    void setDeltaMode(bool on);
    // The name the property panels know the mode by.
    void setMultipleValues(bool multiple) { setDeltaMode(multiple); }

    void stepBy(int steps) override;
    QSize sizeHint() const override;

signals:
    void valueStepped(int steps);

protected:
    StepEnabled stepEnabled() const override;
    QString textFromValue(int value) const override;

private:
    int m_deltaMode = 0;
    QString m_savedSuffix;
    mutable bool m_computingSize = false;
};

class DeltaDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DeltaDoubleSpinBox(QWidget *parent = nullptr);

    bool isDeltaMode() const { return m_deltaMode == 1; }
    void setDeltaMode(bool on);
    void setMultipleValues(bool multiple) { setDeltaMode(multiple); }

    void stepBy(int steps) override;
    QString textFromValue(double value) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueStepped(double steps);

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_deltaMode = 0;
    QString m_savedSuffix;
    mutable bool m_computingSize = false;
};

} // namespace Talvik
