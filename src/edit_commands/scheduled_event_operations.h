#pragma once

#include "edit_commands/operation_commands.h"
#include "schedule/scheduled_event_edits.h"
#include "scheduling/event/astro_time.h"
#include "scheduling/event/recurrence_end.h"
#include "scheduling/event/recurrence_rule.h"
#include "scheduling/event/scheduled_event.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <memory>
#include <optional>

// The reversible edits of one scheduled event's times, dates, recurrence and
// exceptions, run through runOperation on the stored event or on the event
// editor's working copy.
//
// Each apply exchanges the event's value with the one the operation holds,
// so the next apply takes the change back. Every edit of the start is
// followed by the rule that keeps a fixed end and an until date after the
// start (at the site the schedule is previewed at); the operation keeps the
// dates from before and after, so that undo and redo give exactly the
// event each of them found.

using ScheduledEventOperation = AbstractOperation<Scheduling::Event>;

// The four edits a user makes step by step in the editor (a spin box, a
// drag): successive ones of the same kind merge into one undo step.
class MergeableScheduledEventOperation : public ScheduledEventOperation
{
public:
    bool validate(const Scheduling::Event &event) override;
    // The later edit already changed the event; this one keeps what came
    // before both and takes the later one's result as its own.
    bool mergeWith(const ScheduledEventOperation *later) override;

protected:
    MergeableScheduledEventOperation() : ScheduledEventOperation(true) {}

    // The start edits: what the new start did to the ends.
    Scheduling::StartFollowUp m_followUp;
};

// Between a clock start and a sun event start.
class ChangeScheduledEventStartTypeOp : public MergeableScheduledEventOperation
{
public:
    explicit ChangeScheduledEventStartTypeOp(const Scheduling::AstroTime &astroStart);
    explicit ChangeScheduledEventStartTypeOp(const QTime &startTime);

    QString text() const override;
    void apply(Scheduling::Event &event) override;
    void revert(Scheduling::Event &event) override;

private:
    void exchangeStart(Scheduling::Event &event);

    Scheduling::StartValue m_start;
};

// The kind of end and its value; no argument makes the end automatic (the
// playlist's length).
class ChangeScheduledEventEndTypeOp : public MergeableScheduledEventOperation
{
public:
    ChangeScheduledEventEndTypeOp();
    explicit ChangeScheduledEventEndTypeOp(const QDateTime &end);
    explicit ChangeScheduledEventEndTypeOp(qint64 durationSeconds);
    explicit ChangeScheduledEventEndTypeOp(const Scheduling::AstroTime &astroEnd);

    QString text() const override;
    void apply(Scheduling::Event &event) override;
    void revert(Scheduling::Event &event) override;

private:
    struct EndValue
    {
        // The kind of end held. An event's own kind is kept as it is, so
        // that an end of zero seconds comes back as one and not as an
        // automatic end.
        Scheduling::EventEndType kind = Scheduling::EventEndType::None;
        qint64 duration = 0;
        QDateTime dateTime;
        // The date of an astronomical end; found from the start on the
        // first apply and kept, so that a redo ends on the same day.
        QDate date;
        Scheduling::AstroTime astro;
    };

    static EndValue endOf(const Scheduling::Extent &extent);

    EndValue m_end;
};

class ChangeScheduledEventStartDateOp : public MergeableScheduledEventOperation
{
public:
    explicit ChangeScheduledEventStartDateOp(const QDate &startDate);

    QString text() const override;
    void apply(Scheduling::Event &event) override;
    void revert(Scheduling::Event &event) override;

private:
    void exchangeStart(Scheduling::Event &event);

    QDate m_startDate;
};

class ChangeScheduledEventStartTimeOp : public MergeableScheduledEventOperation
{
public:
    explicit ChangeScheduledEventStartTimeOp(const QTime &startTime);
    explicit ChangeScheduledEventStartTimeOp(const Scheduling::AstroTime &astroStart);

    QString text() const override;
    void apply(Scheduling::Event &event) override;
    void revert(Scheduling::Event &event) override;

private:
    void exchangeStart(Scheduling::Event &event);

    Scheduling::StartValue m_start;
};

// Adds a one-day exception on the date, or removes it.
class ChangeScheduledEventExceptionOp : public ScheduledEventOperation
{
public:
    ChangeScheduledEventExceptionOp(const QDate &date, bool add);

    QString text() const override;
    bool validate(const Scheduling::Event &event) override;
    void apply(Scheduling::Event &event) override;
    void revert(Scheduling::Event &event) override;

private:
    bool m_add;
    QDate m_date;
    // An add of an exception the event already has (or a removal of one it
    // lacks) changes nothing, and so its revert must not either.
    bool m_noChange = false;
};

// A drag of the event to a new start. With keepLength the event keeps how
// long it runs (a fixed end becomes a duration); without, a duration end
// stays where it was (it becomes a fixed end).
class MoveScheduledEventOp : public ScheduledEventOperation
{
public:
    MoveScheduledEventOp(const QDateTime &newStart, bool keepLength);

    QString text() const override;
    bool validate(const Scheduling::Event &event) override;
    void apply(Scheduling::Event &event) override;
    void revert(Scheduling::Event &event) override;

private:
    void exchangeStart(Scheduling::Event &event);

    bool m_keepLength;
    QDate m_startDate;
    Scheduling::StartValue m_start;
    Scheduling::StartFollowUp m_followUp;
    std::unique_ptr<ChangeScheduledEventEndTypeOp> m_endChange;
};

// A new recurrence rule. With defaultEnd, a once event that starts to recur
// gets an until date that suits the rule.
class ChangeScheduledEventRecurrenceOp : public ScheduledEventOperation
{
public:
    ChangeScheduledEventRecurrenceOp(const Scheduling::RecurrenceRule &rule, bool defaultEnd);

    QString text() const override;
    // Refused for the rule the event already has.
    bool validate(const Scheduling::Event &event) override;
    void apply(Scheduling::Event &event) override;
    void revert(Scheduling::Event &event) override;

private:
    bool m_defaultEnd;
    Scheduling::RecurrenceRule m_rule;
    // The whole recurrence end to put in place, when the edit sets one: an
    // event whose recurrence never ended gets that back on revert, not the
    // default date.
    std::optional<Scheduling::RecurrenceEnd> m_end;
};
