/*
 * Makes the day, month and year sections of two date fields step through the calendar. Both
 * overrides of stepBy() go through stepCalendar(), which moves the whole date-time, or hands the
 * step to Qt's own method when another section is current. calendarStepEnabled() applies the same
 * division to the arrows.
 */
#include "schedule_views/calendar_date_edit.h"

#include <algorithm>
#include <optional>

namespace {

// The field's date-time moved by whole days, months or years, as its current
// section counts; nullopt for the sections a calendar does not turn.
std::optional<QDateTime> calendarStep(const QDateTimeEdit &edit, int steps)
{
    const QDateTime now = edit.dateTime();
    QDateTime next;
    switch (edit.currentSection()) {
    // From 31 January 2024 one day up gives 1 February, and one month up gives 29 February, since
    // addMonths() falls back to the month's last day.
    case QDateTimeEdit::DaySection: next = now.addDays(steps); break;
    case QDateTimeEdit::MonthSection: next = now.addMonths(steps); break;
    case QDateTimeEdit::YearSection: next = now.addYears(steps); break;
    default: return std::nullopt;
    }
    if (!next.isValid())
        return now;
    return std::clamp(next, edit.minimumDateTime(), edit.maximumDateTime());
}

void stepCalendar(QDateTimeEdit &edit, int steps, void (*base)(QDateTimeEdit &, int))
{
    const QDateTimeEdit::Section section = edit.currentSection();
    const std::optional<QDateTime> next = calendarStep(edit, steps);
    if (!next) {
        base(edit, steps);
        return;
    }
    edit.setDateTime(*next);
    // The user goes on stepping the section they were on.
    edit.setSelectedSection(section);
}

QAbstractSpinBox::StepEnabled calendarStepEnabled(const QDateTimeEdit &edit, QAbstractSpinBox::StepEnabled base)
{
    // Zero steps move nothing; the call only asks whether the current section is one the calendar
    // turns.
    if (edit.isReadOnly() || !calendarStep(edit, 0))
        return base;
    QAbstractSpinBox::StepEnabled enabled = QAbstractSpinBox::StepNone;
    if (edit.dateTime() < edit.maximumDateTime())
        enabled |= QAbstractSpinBox::StepUpEnabled;
    if (edit.dateTime() > edit.minimumDateTime())
        enabled |= QAbstractSpinBox::StepDownEnabled;
    return enabled;
}

} // namespace

CalendarDateEdit::CalendarDateEdit(QWidget *parent) : QDateEdit(parent)
{
}

void CalendarDateEdit::stepBy(int steps)
{
    stepCalendar(*this, steps, [](QDateTimeEdit &edit, int count) {
        // The qualified call bypasses virtual dispatch; a plain stepBy() would return to this
        // override without end.
        static_cast<CalendarDateEdit &>(edit).QDateEdit::stepBy(count);
    });
}

QAbstractSpinBox::StepEnabled CalendarDateEdit::stepEnabled() const
{
    return calendarStepEnabled(*this, QDateEdit::stepEnabled());
}

CalendarDateTimeEdit::CalendarDateTimeEdit(QWidget *parent) : QDateTimeEdit(parent)
{
}

void CalendarDateTimeEdit::stepBy(int steps)
{
    stepCalendar(*this, steps, [](QDateTimeEdit &edit, int count) {
        static_cast<CalendarDateTimeEdit &>(edit).QDateTimeEdit::stepBy(count);
    });
}

QAbstractSpinBox::StepEnabled CalendarDateTimeEdit::stepEnabled() const
{
    // Passes Qt's answer along for the time sections and for a read-only field.
    return calendarStepEnabled(*this, QDateTimeEdit::stepEnabled());
}
