#pragma once

#include "talvik_widgets/translatable_widget.h"

#include <QWidget>

#include <chrono>

class QSpinBox;
class QTimeEdit;

// A duration in whole seconds as days plus a time of day. Every value from
// one second to 31 days 23:59:59 shows as itself and reads back unchanged;
// longer ones show as the longest.
class DurationWidget : public Talvik::TranslatableWidget<QWidget>
{
    Q_OBJECT

public:
    static constexpr int maximumDays = 31;

    explicit DurationWidget(QWidget *parent = nullptr);

    std::chrono::seconds value() const;
    // Emits nothing.
    void setValue(std::chrono::seconds value);

    QSpinBox *daysBox() const { return m_days; }
    QTimeEdit *timeBox() const { return m_time; }

    void retranslate() override;

signals:
    void editingFinished(std::chrono::seconds value);
    void valueChanged(std::chrono::seconds value);

private:
    QSpinBox *m_days;
    QTimeEdit *m_time;
};
