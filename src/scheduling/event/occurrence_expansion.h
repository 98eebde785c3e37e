#pragma once

#include "scheduling/event/scheduled_event.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <stdexcept>

class AstronomicalEventCalculator;

// The expansion of a series into the dates of its occurrences. Dates listed
// are rule dates (the key of a modified occurrence); an invalid from or to
// date means no bound, and a limit of -1 no limit.
namespace Scheduling {

// A series and the calculator that resolves its sun times at the site.
struct EventAndCalculator
{
    const EventSeries &event;
    AstronomicalEventCalculator &calculator;
};

// An expansion that nothing bounds and that cannot reach its count: its
// occurrences are never valid, or it would run beyond the calendar's end.
class occurrence_expansion_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The occurrence dates from `from` to before `to`, ascending. An occurrence
// counts when its extent is valid at the site; an excluded one is not listed
// but uses up a count end. Without `to`, a series that never ends lists
// nothing unless a limit is given; with a limit, such a series lists on past
// `to` until the limit is reached.
// occurrence_expansion_error when the expansion has no bound and cannot end.
QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, const QDate &from, const QDate &to, int limit);
QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair);
QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, int limit);
QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, const QDate &to);
QList<QDate> expandOccurrenceDates(const EventAndCalculator &pair, const QDate &from, const QDate &to);

// The expansion with the series' start date added in front when the rule
// does not produce it (a weekly rule on Mondays for a series that starts on
// a Friday), as long as it lies within the bounds and is not excluded
// (unless includeExcludedStart).
QList<QDate> getOccurrenceDatesWithStart(const EventAndCalculator &pair, const QDate &from, const QDate &to,
                                         bool includeExcludedStart);

// One date of getOccurrenceDatesWithStart with the occurrence the schedule
// views show there: the date's own when it was modified, else the one that
// starts on it (findOccurrenceStartingOn: another occurrence moved onto the
// date, an anniversary's own end day, or none), resolved at the site. The
// extent is null and the times invalid when none starts there; the times are
// invalid too when they do not resolve.
struct ResolvedOccurrence
{
    QDate date;
    QDate ruleDate;
    Extent extent;
    QDateTime start;
    QDateTime end;
};

// The occurrences of getOccurrenceDatesWithStart, found and resolved in the
// one walk over the rule that lists them.
QList<ResolvedOccurrence> getResolvedOccurrences(const EventAndCalculator &pair, const QDate &from, const QDate &to,
                                                 bool includeExcludedStart);

// How many occurrences the expansion gives, the start date counted too when
// the rule does not produce it.
int countOccurrences(const EventAndCalculator &pair, const QDate &from, const QDate &to, int limit);
int countOccurrences(const EventAndCalculator &pair);
int countOccurrences(const EventAndCalculator &pair, int limit);
int countOccurrences(const EventAndCalculator &pair, const QDate &to);
int countOccurrences(const EventAndCalculator &pair, const QDate &from, const QDate &to);

// The rule date of the last occurrence within [from, to] that is neither
// excluded nor moved (or of the latest moved occurrence starting there);
// invalid when there is none or `to` is invalid.
QDate getLastOccurrenceDate(const EventAndCalculator &pair, const QDate &from, const QDate &to);

} // namespace Scheduling

// Every member moves by its bytes, so a growing list of them does too.
Q_DECLARE_TYPEINFO(Scheduling::ResolvedOccurrence, Q_RELOCATABLE_TYPE);
