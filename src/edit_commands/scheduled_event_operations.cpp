/*
 * Carries out the edits of a single event's start, end, exceptions and recurrence. Most operations
 * hold the value to set and swap it with the event's own, so the same step serves apply and
 * revert, and the object holds the other value after each call. Changes to times go through a copy
 * of the event's extent, which takes effect only when setExtent writes it back. The move and the
 * recurrence change work out a matching end in validate, from the event as it was, so validate
 * must run before the first apply.
 */
#include "edit_commands/scheduled_event_operations.h"

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/event_extent.h"

#include <QCoreApplication>

#include <typeinfo>

namespace {

using Scheduling::AstroTime;
using Scheduling::EventEndType;
using Scheduling::Extent;

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

void exchangeEventStart(Scheduling::Event &event, Scheduling::StartValue &held)
{
    Extent extent = event.getExtent();
    Scheduling::exchangeStart(extent, held);
    event.setExtent(extent);
}

// The day an astronomical end falls on: the first such sun time after the
// resolved start. Where none comes (no site chosen yet, or the sun never
// reaches that height there), the start date, so that the end still names a
// day the user can correct.
QDate astronomicalEndDate(const Scheduling::Event &event, const AstroTime &astro)
{
    AstronomicalEventCalculator calculator;
    Scheduling::setToPreviewSite(calculator);
    const QDateTime start = event.calculateStart(calculator);
    if (start.isValid()) {
        // The search begins at the start's own date and time: for a start on 10 May at 20:00 and
        // an end at sunrise, the end date is 11 May.
        const QDateTime end = Scheduling::resolveAstroTime(calculator, astro, start.date(), start.time());
        if (end.isValid())
            return end.date();
    }
    return event.getStartDate();
}

} // namespace

// ---- the mergeable edits ----

bool MergeableScheduledEventOperation::validate(const Scheduling::Event &)
{
    return true;
}

bool MergeableScheduledEventOperation::mergeWith(const ScheduledEventOperation *later)
{
    // The exact type must match, not just the base: a date change and a time change hold different
    // values. The match also makes the static_cast below valid.
    if (!later || !later->isMergeable() || typeid(*later) != typeid(*this))
        return false;
    // Only the follow-up is taken over, because this operation already holds the oldest value.
    // After 8:00 to 9:00 and 9:00 to 10:00 it holds 8:00 and the later one 9:00; a revert swaps
    // 8:00 with the event's 10:00, which is then there for the redo.
    m_followUp.takeOver(static_cast<const MergeableScheduledEventOperation &>(*later).m_followUp);
    return true;
}

// ---- start type ----

ChangeScheduledEventStartTypeOp::ChangeScheduledEventStartTypeOp(const AstroTime &astroStart)
    : m_start{QTime(), astroStart}
{
}

ChangeScheduledEventStartTypeOp::ChangeScheduledEventStartTypeOp(const QTime &startTime) : m_start{startTime, {}}
{
}

QString ChangeScheduledEventStartTypeOp::text() const
{
    // The text follows the start held at the moment: the wanted one before the first apply, the
    // replaced one after it.
    return m_start.astro.isNone() ? translated(QT_TRANSLATE_NOOP("QObject", "Switch schedule start to time"))
                                  : translated(QT_TRANSLATE_NOOP("QObject", "Switch schedule start to astro"));
}

void ChangeScheduledEventStartTypeOp::apply(Scheduling::Event &event)
{
    exchangeStart(event);
    // The follow-up sees the event with its new start already in place.
    m_followUp.afterApply(event);
}

void ChangeScheduledEventStartTypeOp::revert(Scheduling::Event &event)
{
    exchangeStart(event);
    m_followUp.afterRevert(event);
}

// An exchange of the whole start rather than of one kind for the other: a
// switch to the kind the event already has would otherwise lose its start
// on the way back.
void ChangeScheduledEventStartTypeOp::exchangeStart(Scheduling::Event &event)
{
    exchangeEventStart(event, m_start);
}

// ---- end type ----

ChangeScheduledEventEndTypeOp::ChangeScheduledEventEndTypeOp() = default;

ChangeScheduledEventEndTypeOp::ChangeScheduledEventEndTypeOp(const QDateTime &end)
{
    // An invalid end asks for no end: kind None falls to the default branch of apply, which clears
    // it.
    m_end.kind = end.isValid() ? EventEndType::Time : EventEndType::None;
    m_end.dateTime = end;
}

ChangeScheduledEventEndTypeOp::ChangeScheduledEventEndTypeOp(qint64 durationSeconds)
{
    m_end.kind = durationSeconds != 0 ? EventEndType::Duration : EventEndType::None;
    m_end.duration = durationSeconds;
}

ChangeScheduledEventEndTypeOp::ChangeScheduledEventEndTypeOp(const AstroTime &astroEnd)
{
    // The date is left invalid here, which tells apply to work out the day from the event.
    m_end.kind = astroEnd.isNone() ? EventEndType::None : EventEndType::Astro;
    m_end.astro = astroEnd;
}

QString ChangeScheduledEventEndTypeOp::text() const
{
    if (!m_end.astro.isNone())
        return translated(QT_TRANSLATE_NOOP("QObject", "Switch schedule end to astro"));
    if (m_end.dateTime.isValid())
        return translated(QT_TRANSLATE_NOOP("QObject", "Switch schedule end to time"));
    if (m_end.duration != 0)
        return translated(QT_TRANSLATE_NOOP("QObject", "Switch schedule end to duration"));
    return translated(QT_TRANSLATE_NOOP("QObject", "Switch schedule end to auto"));
}

ChangeScheduledEventEndTypeOp::EndValue ChangeScheduledEventEndTypeOp::endOf(const Extent &extent)
{
    // Only the fields of the end's own kind are filled and the rest stay empty, because text()
    // goes by which field is set. An astronomical end keeps its date too, so that undo brings back
    // the same day instead of working out a new one.
    EndValue end;
    end.kind = extent.getEndType();
    switch (end.kind) {
    case EventEndType::Duration: end.duration = extent.getDuration(); break;
    case EventEndType::Time: end.dateTime = extent.getEnd(); break;
    case EventEndType::Astro:
        end.date = extent.getEndDate();
        end.astro = extent.getEndAstro();
        break;
    default:
        // An end of a kind this version does not know comes back as none.
        end.kind = EventEndType::None;
        break;
    }
    return end;
}

void ChangeScheduledEventEndTypeOp::apply(Scheduling::Event &event)
{
    Extent extent = event.getExtent();
    // The wanted end is copied before m_end takes the current one. If the event lasts 3600 seconds
    // and the operation wants an end at 18:00, the event then ends at 18:00 and m_end holds the
    // 3600 seconds for the way back.
    const EndValue wanted = m_end;
    m_end = endOf(extent);
    switch (wanted.kind) {
    case EventEndType::Duration: extent.setDuration(wanted.duration); break;
    case EventEndType::Time: extent.setEnd(wanted.dateTime); break;
    case EventEndType::Astro: {
        // A date saved by an earlier exchange wins. A new astronomical end has none, and its day
        // is worked out from the event, whose extent is still the old one at this point.
        const QDate date = wanted.date.isValid() ? wanted.date : astronomicalEndDate(event, wanted.astro);
        extent.setEndAstro(wanted.astro);
        extent.setEndDate(date);
        break;
    }
    default: extent.clearEnd(); break;
    }
    event.setExtent(extent);
}

void ChangeScheduledEventEndTypeOp::revert(Scheduling::Event &event)
{
    apply(event);
}

// ---- start date ----

ChangeScheduledEventStartDateOp::ChangeScheduledEventStartDateOp(const QDate &startDate) : m_startDate(startDate)
{
}

QString ChangeScheduledEventStartDateOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Change schedule start date"));
}

void ChangeScheduledEventStartDateOp::apply(Scheduling::Event &event)
{
    exchangeStart(event);
    m_followUp.afterApply(event);
}

void ChangeScheduledEventStartDateOp::revert(Scheduling::Event &event)
{
    exchangeStart(event);
    m_followUp.afterRevert(event);
}

// Only the date is swapped; the clock time or sun time of the start is not touched here.
void ChangeScheduledEventStartDateOp::exchangeStart(Scheduling::Event &event)
{
    Extent extent = event.getExtent();
    const QDate previous = extent.getStartDate();
    extent.setStartDate(m_startDate);
    m_startDate = previous;
    event.setExtent(extent);
}

// ---- start time ----

ChangeScheduledEventStartTimeOp::ChangeScheduledEventStartTimeOp(const QTime &startTime) : m_start{startTime, {}}
{
}

ChangeScheduledEventStartTimeOp::ChangeScheduledEventStartTimeOp(const AstroTime &astroStart)
    : m_start{QTime(), astroStart}
{
}

QString ChangeScheduledEventStartTimeOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Change schedule start"));
}

void ChangeScheduledEventStartTimeOp::apply(Scheduling::Event &event)
{
    exchangeStart(event);
    m_followUp.afterApply(event);
}

void ChangeScheduledEventStartTimeOp::revert(Scheduling::Event &event)
{
    exchangeStart(event);
    m_followUp.afterRevert(event);
}

void ChangeScheduledEventStartTimeOp::exchangeStart(Scheduling::Event &event)
{
    // The same swap as for a start type change, but in a class of its own, so mergeWith does not
    // join the two.
    exchangeEventStart(event, m_start);
}

// ---- exception ----

ChangeScheduledEventExceptionOp::ChangeScheduledEventExceptionOp(const QDate &date, bool add)
    : ScheduledEventOperation(false), m_add(add), m_date(date)
{
}

QString ChangeScheduledEventExceptionOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "%1 a schedule exception"))
        .arg(m_add ? translated(QT_TRANSLATE_NOOP("QObject", "Add"))
                   : translated(QT_TRANSLATE_NOOP("QObject", "Remove")));
}

bool ChangeScheduledEventExceptionOp::validate(const Scheduling::Event &)
{
    return true;
}

void ChangeScheduledEventExceptionOp::apply(Scheduling::Event &event)
{
    // m_noChange marks an apply that found nothing to do, so that the next call skips the event
    // too. Adding 5 May where it is already an exception sets the flag; the revert then clears it
    // and leaves the event's own exception in place. m_add flips on each call, so that a real add
    // is followed by a remove.
    if (m_noChange) {
        m_noChange = false;
    } else {
        const Scheduling::DateRange day(m_date);
        const bool present = event.getExceptionRanges().count(day) != 0;
        if (present == m_add)
            m_noChange = true;
        else if (m_add)
            event.addException(day);
        else
            event.removeException(day);
    }
    m_add = !m_add;
}

void ChangeScheduledEventExceptionOp::revert(Scheduling::Event &event)
{
    apply(event);
}

// ---- move ----

MoveScheduledEventOp::MoveScheduledEventOp(const QDateTime &newStart, bool keepLength)
    : ScheduledEventOperation(false),
      m_keepLength(keepLength),
      m_startDate(newStart.date()),
      m_start{newStart.time(), {}}
{
}

QString MoveScheduledEventOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Move Scheduled Event"));
}

// The end is settled before the start moves: kept as a length, or pinned to
// where it was. An end that does not resolve at the site is left as it is
// rather than turned into an automatic one.
bool MoveScheduledEventOp::validate(const Scheduling::Event &event)
{
    m_endChange.reset();
    AstronomicalEventCalculator calculator;
    Scheduling::setToPreviewSite(calculator);
    const EventEndType endType = event.getExtent().getEndType();
    // Only an end that would not follow the wish by itself is converted. To keep the length, an
    // event from 9:00 to 11:00 gets a duration of 7200 seconds, so a move to 14:00 ends it at
    // 16:00. To keep the end, an event at 10:00 lasting 3600 seconds gets the fixed end 11:00.
    if (m_keepLength && (endType == EventEndType::Time || (endType == EventEndType::Astro && m_start.time.isValid()))) {
        const QDateTime start = event.calculateStart(calculator);
        const QDateTime end = event.calculateEnd(calculator);
        if (start.isValid() && end.isValid())
            m_endChange = std::make_unique<ChangeScheduledEventEndTypeOp>(start.secsTo(end));
    } else if (!m_keepLength && endType == EventEndType::Duration) {
        const QDateTime end = event.calculateEnd(calculator);
        if (end.isValid())
            m_endChange = std::make_unique<ChangeScheduledEventEndTypeOp>(end);
    }
    return true;
}

void MoveScheduledEventOp::apply(Scheduling::Event &event)
{
    if (m_endChange)
        m_endChange->apply(event);
    exchangeStart(event);
    m_followUp.afterApply(event);
}

// The steps of apply backwards: the end dates come back before the end's
// kind does.
void MoveScheduledEventOp::revert(Scheduling::Event &event)
{
    exchangeStart(event);
    m_followUp.afterRevert(event);
    // Since apply, m_endChange holds the original end, so applying it again puts that end back.
    if (m_endChange)
        m_endChange->apply(event);
}

void MoveScheduledEventOp::exchangeStart(Scheduling::Event &event)
{
    Extent extent = event.getExtent();
    const QDate previousDate = extent.getStartDate();
    extent.setStartDate(m_startDate);
    m_startDate = previousDate;
    // m_start was built without a sun time, so an astronomical start gives way to the clock time
    // and is kept here for undo.
    Scheduling::exchangeStart(extent, m_start);
    event.setExtent(extent);
}

// ---- recurrence ----

ChangeScheduledEventRecurrenceOp::ChangeScheduledEventRecurrenceOp(const Scheduling::RecurrenceRule &rule,
                                                                   bool defaultEnd)
    : ScheduledEventOperation(false), m_defaultEnd(defaultEnd), m_rule(rule)
{
}

QString ChangeScheduledEventRecurrenceOp::text() const
{
    return translated(QT_TRANSLATE_NOOP("QObject", "Change schedule recurrence"));
}

bool ChangeScheduledEventRecurrenceOp::validate(const Scheduling::Event &event)
{
    if (event.getRecurrenceRule() == m_rule)
        return false;
    m_end.reset();
    // A default end is worked out only for an event that did not recur so far; one that already
    // recurs has an end of its own. Where the start does not resolve at the site, the stored start
    // date is used.
    if (m_defaultEnd && event.getRecurrenceRule().getType() == Scheduling::RecurrenceType::Once) {
        AstronomicalEventCalculator calculator;
        Scheduling::setToPreviewSite(calculator);
        const QDateTime start = event.calculateStart(calculator);
        const QDate startDate = start.isValid() ? start.date() : event.getStartDate();
        m_end = Scheduling::RecurrenceEnd::makeDate(Scheduling::defaultRecurrenceEndDate(m_rule.getType(), startDate));
    }
    return true;
}

// The rule goes in first: a recurring rule fills a missing until date, and
// the end put in place afterwards must win over that.
void ChangeScheduledEventRecurrenceOp::apply(Scheduling::Event &event)
{
    // Both old values are read before the new rule goes in, because setting the rule can change
    // the end as well.
    const Scheduling::RecurrenceEnd previousEnd = event.getRecurrenceEnd();
    const Scheduling::RecurrenceRule previousRule = event.getRecurrenceRule();
    event.setRecurrenceRule(m_rule);
    m_rule = previousRule;
    if (m_end)
        event.setRecurrenceEnd(*m_end);
    // The old end is kept when this call set one or the rule alone changed it, and the next call
    // puts it back after the rule. If neither happened, m_end stays empty and the end is left
    // alone both ways.
    if (m_end || event.getRecurrenceEnd() != previousEnd)
        m_end = previousEnd;
}

void ChangeScheduledEventRecurrenceOp::revert(Scheduling::Event &event)
{
    apply(event);
}
