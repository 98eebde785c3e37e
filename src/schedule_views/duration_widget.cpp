/*
 * Edits a duration through a box of days and a box for the time within a day. value joins the two
 * into seconds and setValue splits them again, with the days capped at maximumDays. Changes in
 * either box are reported as the whole duration, never as one part.
 */
#include "schedule_views/duration_widget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr qint64 secondsPerDay = 86400;

} // namespace

DurationWidget::DurationWidget(QWidget *parent)
    : TranslatableWidget(parent), m_days(new QSpinBox(this)), m_time(new QTimeEdit(this))
{
    m_days->setObjectName(QStringLiteral("durationDaysEdit"));
    m_time->setObjectName(QStringLiteral("durationTimeEdit"));
    m_days->setRange(0, maximumDays);
    m_time->setTimeSpec(Qt::UTC);
    m_time->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    // The time part covers the whole day: a minimum above midnight would turn
    // whole days and durations under a minute into other values on their way
    // through the boxes.
    m_time->setMinimumTime(QTime(0, 0));
    m_time->setTime(QTime(0, 0));
    retranslate();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_days);
    layout->addWidget(m_time);
    layout->addStretch();

    connect(m_days, &QSpinBox::editingFinished, this, [this] { emit editingFinished(value()); });
    connect(m_time, &QTimeEdit::editingFinished, this, [this] { emit editingFinished(value()); });
    connect(m_days, &QSpinBox::valueChanged, this, [this] { emit valueChanged(value()); });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { emit valueChanged(value()); });
}

std::chrono::seconds DurationWidget::value() const
{
    // For example, 1 day and 01:01:01 give 86400 + 3661 = 90061 seconds.
    return std::chrono::seconds(qint64(m_days->value()) * secondsPerDay + QTime(0, 0).secsTo(m_time->time()));
}

void DurationWidget::setValue(std::chrono::seconds value)
{
    // Both boxes are silenced, or the first one set would report a mix of its new part and the
    // other's old one.
    const QSignalBlocker daysBlocker(m_days);
    const QSignalBlocker timeBlocker(m_time);
    // The cap is 32 * 86400 - 1 = 2764799 seconds, which is 31 days 23:59:59. Negative values
    // become 0, so the division and remainder below stay within both boxes.
    const qint64 longest = (maximumDays + 1) * secondsPerDay - 1;
    const qint64 seconds = std::clamp<qint64>(value.count(), 0, longest);
    m_days->setValue(int(seconds / secondsPerDay));
    m_time->setTime(QTime(0, 0).addSecs(int(seconds % secondsPerDay)));
}

void DurationWidget::retranslate()
{
    m_days->setSuffix(QCoreApplication::translate("DurationWidget", "d"));
}
