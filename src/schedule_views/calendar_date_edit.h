#pragma once

#include <QDateEdit>
#include <QDateTimeEdit>

// Date fields whose day, month and year step as a calendar turns: the day
// past the month's last into the next month, the month past December into
// January of the next year, within the field's range. Qt's own fields stop
// each section at its largest value (or wrap it round within the same year).
class CalendarDateEdit : public QDateEdit
{
public:
    explicit CalendarDateEdit(QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};

// The same for a field that shows a time too; its time sections step as
// Qt's do.
class CalendarDateTimeEdit : public QDateTimeEdit
{
public:
    explicit CalendarDateTimeEdit(QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};
