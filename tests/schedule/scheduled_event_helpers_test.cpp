/*
 * Checks the helpers around scheduled events: the capacity limit, the defaults of a new event, the
 * undo record that removes and restores one, occurrence dates, the ends that follow a moved start,
 * and the search for finished events. Tests that need stored events first create a location, then
 * commit events into its array and query them by id. The tests of moved starts work on plain event
 * values and pass the same record of displaced dates to each call, since a later call takes the
 * old dates back from it. Times are wall-clock values, so several tests set the computer's zone
 * far from UTC to show that it has no influence.
 */
#include "schedule/scheduled_event_helpers.h"

#include "../kiv/usage_test_support.h"
#include "../scheduling/scheduling_sites.h"

#include "scheduling/event/astronomical_event_calculator.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/containers/bit_vector.h"

#include "orvello_test/archive_error_code.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/time_zone_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Scheduling;
using SchedulingTest::wallClock;

// The reference leads into the object behind the handle, so it must not outlive that object;
// makeSeries copies the event out of its temporary handle for this reason.
const Event &eventOf(const Archive::ObjectPtr &handle)
{
    return *handle.as<Event>();
}

// Builds on makeEvent for the start and duration, then replaces the recurrence. With the default
// arguments the result is a single event.
Event makeSeries(const QDateTime &start, qint64 seconds, const RecurrenceRule &rule = RecurrenceRule(),
                 const RecurrenceEnd &end = RecurrenceEnd())
{
    Event event = eventOf(makeEvent(start, seconds));
    event.setRecurrenceRule(rule);
    event.setRecurrenceEnd(end);
    return event;
}

// The last argument is the offset from UTC in minutes: 600 is ten hours east.
LocationData sydney()
{
    return SchedulingTest::siteAt({1, 33, 52, 0}, {0, 151, 12, 0}, 600);
}

// Adds the given number of equal events in a single commit. Each gets its own clone and an id
// picked by the archive, which the callers here can predict: in an empty array the ids run up from
// 0.
void storeEvents(quint32 count)
{
    const Archive::ObjectPtr prototype = makeEvent(wallClock(QDate(2024, 6, 1), 8), 600);
    KivUsageTest::commitEdit([&] {
        for (quint32 i = 0; i < count; ++i) {
            quint32 id = Archive::noObjectId;
            Archive::addObject(eventArrayId, id, Archive::ObjectPtr(prototype->clone()));
        }
    });
}

// ---- capacity ----

TEST(ScheduledEventCapacity, OneMoreFitsUntilTheScheduleIsFull)
{
    KivUsageTest::UsageLocation location;
    OrvelloTest::ScriptedPrompter prompter;

    // Filling to one below the limit tests both sides of it: the check must pass silently with one
    // place left, and fail with exactly one warning once that place is taken.
    storeEvents(eventCapacity - 1);
    EXPECT_TRUE(checkEventCapacity());
    EXPECT_EQ(prompter.count(), 0u);

    storeEvents(1);
    ASSERT_EQ(Archive::getArrayObjectCount(eventArrayId), eventCapacity);
    EXPECT_FALSE(checkEventCapacity());
    const auto warnings = prompter.prompts(Talvik::PromptSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message.text,
              QStringLiteral("Scheduled event limit reached. This event will not be created."));
    EXPECT_EQ(prompter.count(), 1u);
}

// ---- new events ----

TEST(ScheduledEventMaking, NewEventHasTheDefaultsOfASingleEvent)
{
    const QDateTime start = wallClock(QDate(2024, 3, 5), 21, 15);
    const Archive::ObjectPtr handle = makeEvent(start, 5400);
    ASSERT_TRUE(handle.as<Event>());
    // The handle was never stored, so its sequence word is still 0 and the event has no object id.
    EXPECT_EQ(handle.getSequence(), 0u);
    const Event &event = eventOf(handle);
    EXPECT_EQ(event.getObjectId(), Archive::noObjectId);
    EXPECT_EQ(event.getStartDate(), start.date());
    EXPECT_EQ(event.getExtent().getStartTime(), start.time());
    EXPECT_EQ(event.getExtent().getEndType(), EventEndType::Duration);
    EXPECT_EQ(event.getExtent().getDuration(), 5400);
    EXPECT_EQ(event.getRecurrenceRule().getType(), RecurrenceType::Once);
    EXPECT_EQ(event.getRecurrenceRule().getInterval(), 1);
    EXPECT_EQ(event.getRecurrenceEnd().getType(), RecurrenceEndType::Never);
    // An end of kind Never has no count, which reads as -1 and not as 0.
    EXPECT_EQ(event.getRecurrenceEnd().getCount(), -1);
    EXPECT_TRUE(event.getExceptionRanges().empty());
    EXPECT_TRUE(event.getModifiedOccurrences().empty());
    EXPECT_EQ(event.getDataObjectId(), -1);

    // No location is set on the calculator: a clock start with a duration needs no sun times, and
    // 21:15 plus 5400 seconds is 22:45.
    AstronomicalEventCalculator calculator;
    EXPECT_EQ(event.calculateEnd(calculator), start.addSecs(5400));
}

// ---- undo data ----

bool playlistUsedBy(quint32 playlistId, qint32 eventId)
{
    // Reads the usage set kept for the playlist, in which the bit number is the event id.
    return BitVector::test(Kiv::UsageTracker::getPlaylistEventUsage(playlistId), quint32(eventId));
}

TEST(ScheduledEventUndoData, RemoveAndRestoreKeepTheIdAndThePlaylistUsage)
{
    KivUsageTest::UsageLocation location;
    constexpr quint32 playlistId = 4;
    // Ids 0 and 1 are taken first, so the event under test gets id 2. An id of 0 could not be told
    // from a default value.
    storeEvents(2);

    ScheduledEventUndoData data;
    Archive::ObjectPtr event = makeEvent(wallClock(QDate(2024, 6, 1), 20), 1800);
    event.as<Event>()->setDataObjectId(qint32(playlistId));
    // The undo data adds the event itself and keeps the id it was given; the playlist usage is set
    // by the same call, without help from the test.
    KivUsageTest::commitEdit([&] { data.add(event); });
    const qint32 id = data.getEventId();
    EXPECT_EQ(id, 2);
    ASSERT_TRUE(Archive::ConstObjectPtr<Event>(Archive::getObject(eventArrayId, quint32(id))));
    EXPECT_TRUE(playlistUsedBy(playlistId, id));

    // Undo and redo several times: each restore must pass the archive's
    // check of the sequence word.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        KivUsageTest::commitEdit([&] { data.remove(); });
        EXPECT_TRUE(Archive::getObject(eventArrayId, quint32(id)).isNull());
        EXPECT_FALSE(playlistUsedBy(playlistId, id));
        // The removed event has to stay in the undo data, with its playlist, because restore puts
        // back both the event and its usage bit from there.
        ASSERT_TRUE(data.getEvent());
        EXPECT_EQ(data.getEvent()->getDataObjectId(), qint32(playlistId));

        KivUsageTest::commitEdit([&] { data.restore(); });
        const Archive::ConstObjectPtr<Event> back(Archive::getObject(eventArrayId, quint32(id)));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getObjectId(), quint32(id));
        EXPECT_EQ(back->getExtent(), data.getEvent()->getExtent());
        EXPECT_EQ(data.getEventId(), id);
        EXPECT_TRUE(playlistUsedBy(playlistId, id));
    }
    // The two events stored first plus the restored one: the rounds left no copies behind.
    EXPECT_EQ(Archive::getArrayObjectCount(eventArrayId), 3u);
}

TEST(ScheduledEventUndoData, EventWithoutPlaylistTouchesNoUsage)
{
    KivUsageTest::UsageLocation location;
    ScheduledEventUndoData data;
    KivUsageTest::commitEdit([&] { data.add(makeEvent(wallClock(QDate(2024, 6, 1), 20), 60)); });
    // The array was empty, so the first id handed out is 0, which is a valid id.
    EXPECT_EQ(data.getEventId(), 0);
    KivUsageTest::commitEdit([&] { data.remove(); });
    KivUsageTest::commitEdit([&] { data.restore(); });
    EXPECT_TRUE(Archive::ConstObjectPtr<Event>(Archive::getObject(eventArrayId, 0)));
    // The data object id is still -1 here. Taken as a playlist number it would have left an event
    // set behind.
    EXPECT_TRUE(KivUsageTest::committedUsage<Kiv::PlaylistUsage>()->getEventSets().empty());
}

TEST(ScheduledEventUndoData, RemovingAnIdWithoutAnEventFailsAndKeepsNothing)
{
    KivUsageTest::UsageLocation location;
    // Made from an id alone, with nothing stored under it, so there is no event to take out.
    ScheduledEventUndoData data(7);
    // Opened by hand rather than through commitEdit, so that both failing calls are caught one by
    // one within the same transaction.
    Archive::EditTransaction transaction;
    EXPECT_EQ(OrvelloTest::errorCodeOf([&] { data.remove(); }), Archive::Error::RemovedInvalidObject);
    EXPECT_FALSE(data.getEvent());
    // The failed remove kept no event, so restore has nothing to put back and must report an error
    // of its own.
    EXPECT_EQ(OrvelloTest::errorCodeOf([&] { data.restore(); }), Archive::Error::RestoredInvalidObject);
}

// ---- occurrence dates ----

TEST(ScheduledEventOccurrences, DatesOfTheStoredEventBetweenTheBounds)
{
    KivUsageTest::UsageLocation location;
    location.commit(
        eventArrayId,
        makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, RecurrenceRule::makeDaily(1), RecurrenceEnd::makeCount(5)), 3);
    // The series runs from 1 to 5 June. Asking from 2 to 4 June gives the 2nd and 3rd: the first
    // bound is included, the last is not.
    EXPECT_EQ(getEventOccurrenceDates(3, QDate(2024, 6, 2), QDate(2024, 6, 4)),
              (QList<QDate>{QDate(2024, 6, 2), QDate(2024, 6, 3)}));
    // An id without an event gives an empty list, not an error.
    EXPECT_TRUE(getEventOccurrenceDates(4, QDate(2024, 6, 1), QDate(2024, 7, 1)).isEmpty());
}

// ---- end after start ----

struct MovedStart
{
    const char *name;
    QDateTime newStart;
    QDateTime endAfterMove;
};

// An event on D from 08:00 with a fixed end on D at 09:00.
void checkFixedEndTable(AstronomicalEventCalculator &calculator)
{
    const QDate d(2024, 6, 10);
    // The end keeps its time of day and moves to the first day on which it lies strictly after the
    // start. A start on 11 June at 08:00 gives an end that day at 09:00; a start at 09:00 or 10:00
    // gives 12 June, since an end equal to the start is not after it.
    const std::vector<MovedStart> cases = {
        {"next day before the end's time", wallClock(d.addDays(1), 8), wallClock(d.addDays(1), 9)},
        {"next day after the end's time", wallClock(d.addDays(1), 10), wallClock(d.addDays(2), 9)},
        {"next day at the end's time", wallClock(d.addDays(1), 9), wallClock(d.addDays(2), 9)},
        {"same day still before the end", wallClock(d, 8, 30), wallClock(d, 9)},
    };
    for (const MovedStart &movedStart : cases) {
        SCOPED_TRACE(movedStart.name);
        // The zero duration is only a placeholder, replaced by the fixed end just below.
        Event event = makeSeries(wallClock(d, 8), 0);
        Extent extent = event.getExtent();
        extent.setEnd(wallClock(d, 9));
        event.setExtent(extent);
        // Slot 0 holds the event's own end date and slot 1 the until date, as they were before a
        // move. An invalid date means that nothing is displaced.
        DisplacedEndDates displaced;

        extent.setStartDate(movedStart.newStart.date());
        extent.setStartTime(movedStart.newStart.time());
        event.setExtent(extent);
        keepEndAfterStart(event, displaced, calculator);
        EXPECT_EQ(event.getExtent().getEnd(), movedStart.endAfterMove);

        // Read again from the event, because the local copy still has the original end. Writing
        // that copy back would restore the end by itself and hide whether the helper did.
        extent = event.getExtent();
        extent.setStartDate(d);
        extent.setStartTime(QTime(8, 0));
        event.setExtent(extent);
        keepEndAfterStart(event, displaced, calculator);
        EXPECT_EQ(event.getExtent().getEnd(), wallClock(d, 9));
        // Once the old end is back its slot must be empty, or a later move could bring back an
        // outdated date.
        EXPECT_FALSE(displaced[0].isValid());
        EXPECT_FALSE(displaced[1].isValid());
    }
}

TEST(KeepEndAfterStart, FixedEndMovesPastTheNewStartAndComesBack)
{
    AstronomicalEventCalculator calculator;
    checkFixedEndTable(calculator);
}

// The engine's values are wall-clock values whatever the computer's zone.
TEST(KeepEndAfterStart, FixedEndTableHoldsFarFromUtc)
{
    // POSIX zone strings count west of Greenwich as positive, so "<+14>-14" is 14 hours ahead of
    // UTC and "<-11>11" is 11 hours behind.
    for (const char *zone : {"<+14>-14", "<-11>11"}) {
        SCOPED_TRACE(zone);
        OrvelloTest::TimeZoneScope scope(zone);
        AstronomicalEventCalculator calculator;
        checkFixedEndTable(calculator);
    }
}

// Changes the date alone; the start time and the end stay as they were, which can leave the end
// before the start until keepEndAfterStart runs.
void moveStartTo(Event &event, const QDate &date)
{
    Extent extent = event.getExtent();
    extent.setStartDate(date);
    event.setExtent(extent);
}

TEST(KeepEndAfterStart, UntilDateBeforeTheNewStartMovesAndComesBack)
{
    AstronomicalEventCalculator calculator;
    const QDate d(2024, 6, 10);
    struct Case
    {
        const char *name;
        QDate newStart;
        QDate untilAfterMove;
    };
    // The until date is 12 June. A start on 15 June moves it to the day after, 16 June, while a
    // start on 12 June leaves it, because an until date may equal the start date, unlike a fixed
    // end.
    const std::vector<Case> cases = {
        {"start after the until date", d.addDays(5), d.addDays(6)},
        {"start on the until date", d.addDays(2), d.addDays(2)},
        {"start before the until date", d.addDays(1), d.addDays(2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Event event =
            makeSeries(wallClock(d, 8), 3600, RecurrenceRule::makeDaily(1), RecurrenceEnd::makeDate(d.addDays(2)));
        DisplacedEndDates displaced;
        moveStartTo(event, c.newStart);
        keepEndAfterStart(event, displaced, calculator);
        EXPECT_EQ(event.getRecurrenceEnd().getDate(), c.untilAfterMove);
        // A duration is relative to the start, so it stays at 3600 seconds even when the until
        // date moves.
        EXPECT_EQ(event.getExtent().getDuration(), 3600);

        moveStartTo(event, d);
        keepEndAfterStart(event, displaced, calculator);
        EXPECT_EQ(event.getRecurrenceEnd().getDate(), d.addDays(2));
        EXPECT_FALSE(displaced[1].isValid());
    }
}

TEST(KeepEndAfterStart, DurationAndAstronomicalEndsAreLeftAlone)
{
    AstronomicalEventCalculator calculator;
    const QDate d(2024, 6, 10);
    Event event = makeSeries(wallClock(d, 8), 5400);
    DisplacedEndDates displaced;
    moveStartTo(event, d.addDays(3));
    keepEndAfterStart(event, displaced, calculator);
    EXPECT_EQ(event.getExtent().getEndType(), EventEndType::Duration);
    EXPECT_EQ(event.getExtent().getDuration(), 5400);

    // Now the end is a sunset on 10 June while the start is already on 13 June. Even though it
    // lies before the start, an astronomical end is not moved and nothing is recorded as
    // displaced.
    Extent extent = event.getExtent();
    extent.setEndDate(d);
    extent.setEndAstro(AstroTime{AstroEventKind::Sunset, 0});
    event.setExtent(extent);
    keepEndAfterStart(event, displaced, calculator);
    EXPECT_EQ(event.getExtent().getEndType(), EventEndType::Astro);
    EXPECT_EQ(event.getExtent().getEndDate(), d);
    EXPECT_FALSE(displaced[0].isValid());
}

// A sunset start resolved at a site ten hours east of UTC, compared with a
// fixed end half an hour before and after it, in a computer zone that is
// neither.
TEST(KeepEndAfterStart, AstronomicalStartComparesInTheSiteClock)
{
    OrvelloTest::TimeZoneScope scope("<-11>11");
    AstronomicalEventCalculator calculator;
    calculator.setLocation(sydney());
    const QDate d(2024, 6, 10);
    // Asked for at noon, in the middle of the site's day, and then checked to fall on the same
    // date, since the ends below are built from that date and the sunset's time.
    const QDateTime sunset = calculator.getSunset(wallClock(d, 12));
    ASSERT_TRUE(sunset.isValid());
    ASSERT_EQ(sunset.date(), d);

    for (const int minutes : {-30, 30}) {
        SCOPED_TRACE(minutes);
        // Takes the sunset's wall-clock time and labels it UTC, the form in which the schedule
        // keeps its times. No conversion takes place.
        const QDateTime fixedEnd = QDateTime(d, sunset.time(), Qt::UTC).addSecs(minutes * 60);
        Event event = makeSeries(wallClock(d, 8), 0);
        Extent extent = event.getExtent();
        extent.setStartAstro(AstroTime{AstroEventKind::Sunset, 0});
        extent.setEnd(fixedEnd);
        event.setExtent(extent);
        DisplacedEndDates displaced;
        keepEndAfterStart(event, displaced, calculator);
        // Half an hour before sunset the end is overtaken and moves one day on; half an hour
        // after, it stays. Reading the sunset in the computer's zone, 21 hours behind the site,
        // would upset this comparison.
        const QDateTime expected = minutes < 0 ? fixedEnd.addDays(1) : fixedEnd;
        EXPECT_EQ(event.getExtent().getEnd(), expected);
    }
}

// ---- finished events ----

struct FinishedCase
{
    const char *name;
    Event event;
    bool finished;
};

// Takes the event by value, so the caller's event is unchanged and the altered copy can go
// straight into the table.
Event withAstroEnd(Event event, const QDate &endDate)
{
    Extent extent = event.getExtent();
    extent.setEndDate(endDate);
    extent.setEndAstro(AstroTime{AstroEventKind::Sunset, 0});
    event.setExtent(extent);
    return event;
}

Event withAstroStart(Event event)
{
    Extent extent = event.getExtent();
    extent.setStartAstro(AstroTime{AstroEventKind::Sunset, 0});
    event.setExtent(extent);
    return event;
}

// An end of kind Date whose date was never set, as opposed to one of kind Never. An event with it
// must not count as finished.
RecurrenceEnd untilWithoutDate()
{
    RecurrenceEnd end;
    end.setType(RecurrenceEndType::Date);
    return end;
}

// Events checked at 12:00 on 10 June 2024.
std::vector<FinishedCase> finishedCases()
{
    const QDate today(2024, 6, 10);
    const auto daily = RecurrenceRule::makeDaily(1);
    // An event is finished when its last occurrence has ended, and an end exactly at now counts:
    // 11:00 plus 3600 seconds is 12:00. Ten daily occurrences from 1 June end with 10 June at
    // 08:10, which is over. The until date alone does not decide: an occurrence starting on 9 June
    // at 23:00 and lasting 14 hours runs until 13:00 on the 10th. Ends that cannot be worked out,
    // such as a sunset without a site, leave the event unfinished.
    return {
        {"single, ends exactly now", makeSeries(wallClock(today, 11), 3600), true},
        {"single, ends a second after now", makeSeries(wallClock(today, 11), 3601), false},
        {"single, ended yesterday", makeSeries(wallClock(today.addDays(-1), 11), 3600), true},
        {"single, tomorrow", makeSeries(wallClock(today.addDays(1), 11), 3600), false},
        {"recurs forever", makeSeries(wallClock(QDate(2020, 1, 1), 8), 600, daily, RecurrenceEnd()), false},
        {"count, last occurrence past",
         makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, daily, RecurrenceEnd::makeCount(3)), true},
        {"count, last occurrence today before now",
         makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, daily, RecurrenceEnd::makeCount(10)), true},
        {"count, occurrences to come",
         makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, daily, RecurrenceEnd::makeCount(20)), false},
        {"until before today",
         makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, daily, RecurrenceEnd::makeDate(QDate(2024, 6, 5))), true},
        {"until today, last occurrence over",
         makeSeries(wallClock(QDate(2024, 6, 1), 11), 1800, daily, RecurrenceEnd::makeDate(today)), true},
        {"until today, last occurrence runs past now",
         makeSeries(wallClock(QDate(2024, 6, 1), 11), 7200, daily, RecurrenceEnd::makeDate(today)), false},
        {"until after today",
         makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, daily, RecurrenceEnd::makeDate(today.addDays(2))), false},
        {"until yesterday, last occurrence runs into today past now",
         makeSeries(wallClock(QDate(2024, 6, 1), 23), 14 * 3600, daily, RecurrenceEnd::makeDate(today.addDays(-1))),
         false},
        {"until kind without a date", makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, daily, untilWithoutDate()),
         false},
        {"single, sunset end without a site",
         withAstroEnd(makeSeries(wallClock(QDate(2024, 6, 1), 8), 0), QDate(2024, 6, 1)), false},
        {"count, sunset start without a site",
         withAstroStart(makeSeries(wallClock(QDate(2024, 6, 1), 8), 600, daily, RecurrenceEnd::makeCount(3))), false},
    };
}

TEST(FindFinishedEvents, EveryKindOfEnd)
{
    KivUsageTest::UsageLocation location;
    const std::vector<FinishedCase> cases = finishedCases();
    // Each event is stored under its index in the table, so that a bit of the result leads back to
    // its case.
    for (quint32 id = 0; id < cases.size(); ++id)
        location.commit(eventArrayId, cases[id].event, id);

    AstronomicalEventCalculator calculator;
    // An invalid from date sets no lower bound, so the series from 2020 is looked at too. The
    // calculator has no site, which the two sunset cases rely on.
    const BitSet finished = findFinishedEvents(QDate(), wallClock(QDate(2024, 6, 10), 12), calculator);
    ASSERT_EQ(finished.size(), eventCapacity);
    for (quint32 id = 0; id < cases.size(); ++id)
        EXPECT_EQ(finished.test(id), cases[id].finished) << cases[id].name;
    // The loop above covers only the ids of the table; the total also catches bits set for ids
    // that hold no event.
    EXPECT_EQ(finished.count(),
              std::size_t(std::count_if(cases.begin(), cases.end(), [](const FinishedCase &c) { return c.finished; })));
}

TEST(FindFinishedEvents, SunsetThatNeverComesIsNotAnEnd)
{
    KivUsageTest::UsageLocation location;
    location.commit(eventArrayId, withAstroEnd(makeSeries(wallClock(QDate(2024, 6, 20), 20), 0), QDate(2024, 6, 20)),
                    0);
    // The event with a plain duration is the counterpart: it shows that the search does run at
    // this site and that only the missing sunset holds the other event back.
    location.commit(eventArrayId, makeSeries(wallClock(QDate(2024, 6, 20), 20), 600), 1);

    AstronomicalEventCalculator calculator;
    // The sun does not set there in June.
    calculator.setLocation(SchedulingTest::longyearbyen());
    ASSERT_FALSE(calculator.getSunset(wallClock(QDate(2024, 6, 20), 12)).isValid());
    const BitSet finished = findFinishedEvents(QDate(), wallClock(QDate(2024, 7, 1), 0), calculator);
    EXPECT_FALSE(finished.test(0));
    EXPECT_TRUE(finished.test(1));
}

TEST(FindFinishedEvents, EventsStartingBeforeFromAreLeftOut)
{
    KivUsageTest::UsageLocation location;
    location.commit(eventArrayId, makeSeries(wallClock(QDate(2024, 5, 31), 8), 600), 0);
    location.commit(eventArrayId, makeSeries(wallClock(QDate(2024, 6, 1), 8), 600), 1);
    // Stored under id 5 to leave a gap, which shows that the bits follow event ids and not the
    // order in which events are found.
    location.commit(eventArrayId, makeSeries(wallClock(QDate(2024, 6, 3), 8), 600), 5);

    AstronomicalEventCalculator calculator;
    // All three events are over by 10 June, so only the from date can leave one out. The event on
    // 1 June itself is included.
    const BitSet finished = findFinishedEvents(QDate(2024, 6, 1), wallClock(QDate(2024, 6, 10), 0), calculator);
    EXPECT_FALSE(finished.test(0));
    EXPECT_TRUE(finished.test(1));
    EXPECT_TRUE(finished.test(5));
    EXPECT_EQ(finished.count(), 2u);
}

// "Now" given in the computer's own zone is read by its wall clock, like
// every other time of the schedule.
TEST(FindFinishedEvents, NowIsReadAsWallClock)
{
    OrvelloTest::TimeZoneScope scope("<+14>-14");
    KivUsageTest::UsageLocation location;
    location.commit(eventArrayId, makeSeries(wallClock(QDate(2024, 6, 10), 11), 3600), 0);
    AstronomicalEventCalculator calculator;
    // In UTC this moment is 21:59 on 9 June. Were it converted, the event ending on 10 June at
    // 12:00 would still be unfinished a minute later, and the second check would fail.
    const QDateTime localNow(QDate(2024, 6, 10), QTime(11, 59), Qt::LocalTime);
    EXPECT_FALSE(findFinishedEvents(QDate(), localNow, calculator).test(0));
    EXPECT_TRUE(findFinishedEvents(QDate(), localNow.addSecs(60), calculator).test(0));
}

} // namespace
