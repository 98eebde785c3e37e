/*
 * Checks the schedule's edit operations by running them on stored events and comparing the event,
 * the undo text and the stack count before and after undo and redo. The first tests take
 * hand-picked cases: store an event, run one operation, compare, undo, compare with the original,
 * and usually redo. The last two draw events and operations from a seeded generator, first calling
 * apply and revert directly, then sending equal operations through the stored event and the
 * dialog's copy side by side. Undo steps of the same kind on the same event can merge, so the
 * tests store new events, clear the stack or undo between cases to keep them apart.
 */
#include "scheduled_event_test_support.h"

#include "../scheduling/scheduling_sites.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/scheduled_event_operations.h"
#include "scheduling/event/astronomical_event_calculator.h"

#include <QUndoStack>

#include <functional>
#include <memory>
#include <random>

namespace {

using namespace EditCommandsTest;
using Scheduling::AstroEventKind;
using Scheduling::AstroTime;
using Scheduling::Event;
using Scheduling::EventEndType;
using Scheduling::RecurrenceEnd;
using Scheduling::RecurrenceRule;
using Scheduling::RecurrenceType;

using OperationPtr = std::unique_ptr<ScheduledEventOperation>;
using Maker = std::function<OperationPtr()>;

// Stands at namespace scope so that the lambdas without captures in the case tables can use it.
const AstroTime sunset{AstroEventKind::Sunset, 0};

// Builds an event with a clock start and a fixed clock end. The end may be an invalid QDateTime
// when the caller replaces it afterwards, as RandomOperations::event() does.
Event timedEvent(const QDateTime &start, const QDateTime &end)
{
    Event event;
    Scheduling::Extent extent;
    extent.setStartDate(start.date());
    extent.setStartTime(start.time());
    extent.setEnd(end);
    event.setExtent(extent);
    return event;
}

class ScheduledEventOperationsTest : public ScheduledEventTest
{
protected:
    // The null dialog sends the operation to the stored event with this id and to the main undo
    // stack. Tests of the editor call runOperation with &dialog and noObjectId instead.
    void run(quint32 eventId, OperationPtr operation) { runOperation<Event>(nullptr, eventId, std::move(operation)); }

    // Points at the base class's metaData, which is built before this member and destroyed after
    // it.
    DialogUndoController dialog{&metaData};
};

TEST_F(ScheduledEventOperationsTest, EachOperationNamesItsUndoStep)
{
    // Holds a maker rather than an operation, because a case needs two of them: one to ask for its
    // text, and one that run() takes over.
    struct Case
    {
        Maker make;
        const char *text;
    };
    // The type of the constructor argument picks the kind of start or end, hence the qint64 casts.
    // The text names the kind switched to, and a duration of 0 seconds counts as a switch to the
    // automatic end, not to a duration.
    const std::vector<Case> cases = {
        {[] { return std::make_unique<ChangeScheduledEventStartTypeOp>(QTime(8, 0)); },
         "Switch schedule start to time"},
        {[] { return std::make_unique<ChangeScheduledEventStartTypeOp>(sunset); }, "Switch schedule start to astro"},
        {[] { return std::make_unique<ChangeScheduledEventEndTypeOp>(sunset); }, "Switch schedule end to astro"},
        {[] { return std::make_unique<ChangeScheduledEventEndTypeOp>(wallClock(2024, 1, 1, 9)); },
         "Switch schedule end to time"},
        {[] { return std::make_unique<ChangeScheduledEventEndTypeOp>(qint64(60)); }, "Switch schedule end to duration"},
        {[] { return std::make_unique<ChangeScheduledEventEndTypeOp>(); }, "Switch schedule end to auto"},
        {[] { return std::make_unique<ChangeScheduledEventEndTypeOp>(qint64(0)); }, "Switch schedule end to auto"},
        {[] { return std::make_unique<ChangeScheduledEventStartDateOp>(QDate(2024, 1, 2)); },
         "Change schedule start date"},
        {[] { return std::make_unique<ChangeScheduledEventStartTimeOp>(QTime(9, 0)); }, "Change schedule start"},
        {[] { return std::make_unique<ChangeScheduledEventStartTimeOp>(sunset); }, "Change schedule start"},
        {[] { return std::make_unique<ChangeScheduledEventExceptionOp>(QDate(2024, 1, 2), true); },
         "Add a schedule exception"},
        {[] { return std::make_unique<ChangeScheduledEventExceptionOp>(QDate(2024, 1, 2), false); },
         "Remove a schedule exception"},
        {[] { return std::make_unique<MoveScheduledEventOp>(wallClock(2024, 1, 3, 9), true); }, "Move Scheduled Event"},
        {[] { return std::make_unique<ChangeScheduledEventRecurrenceOp>(RecurrenceRule::makeDaily(1), true); },
         "Change schedule recurrence"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.make()->text(), QString::fromLatin1(c.text));
        const quint32 eventId = storeEvent(wallClock(2024, 1, 1, 8), 600);
        // With the stack emptied first, the undo text below can only come from this case's
        // operation; a refused one would leave it empty and fail the check.
        undoStack().clear();
        run(eventId, c.make());
        EXPECT_EQ(undoStack().undoText(), QString::fromLatin1(c.text));
    }
}

// A fixed end that a later start overtakes moves to the start's day (or the
// next day when its time of day is not after the start's); undo puts it
// back. The move keeps the date like the other start edits.
TEST_F(ScheduledEventOperationsTest, AStartEditMovesAFixedEndAndUndoPutsItBack)
{
    struct Case
    {
        const char *name;
        Maker make;
        // The end expected after the edit, and again after redo, for an event that ran from 10:00
        // to 12:00 on 1 May.
        QDateTime movedEnd;
    };
    // A start of 13:00 on 1 May passes the 12:00 end, and 12:00 is not after 13:00, so the end
    // goes to 2 May. A start date of 3 May keeps 10:00, so 12:00 on 3 May will do. The two moves
    // show both sides of the rule: 11:30 on 4 May ends that day at 12:00, 14:00 ends on 5 May.
    const std::vector<Case> cases = {
        {"start time", [] { return std::make_unique<ChangeScheduledEventStartTimeOp>(QTime(13, 0)); },
         wallClock(2024, 5, 2, 12)},
        {"start date", [] { return std::make_unique<ChangeScheduledEventStartDateOp>(QDate(2024, 5, 3)); },
         wallClock(2024, 5, 3, 12)},
        {"start type", [] { return std::make_unique<ChangeScheduledEventStartTypeOp>(QTime(12, 30)); },
         wallClock(2024, 5, 2, 12)},
        {"move", [] { return std::make_unique<MoveScheduledEventOp>(wallClock(2024, 5, 4, 11, 30), false); },
         wallClock(2024, 5, 4, 12)},
        {"move later in the day",
         [] { return std::make_unique<MoveScheduledEventOp>(wallClock(2024, 5, 4, 14), false); },
         wallClock(2024, 5, 5, 12)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Event before = timedEvent(wallClock(2024, 5, 1, 10), wallClock(2024, 5, 1, 12));
        // Each case gets its own event, so its step cannot merge with the step of the case before,
        // which is still on the stack.
        const quint32 eventId = storeEvent(before);
        run(eventId, c.make());
        EXPECT_EQ(storedEvent(eventId).getExtent().getEnd(), c.movedEnd);
        undoStack().undo();
        // Compares the whole event, so the start and the pushed end must both return from a single
        // undo.
        EXPECT_EQ(storedEvent(eventId), before);
        undoStack().redo();
        EXPECT_EQ(storedEvent(eventId).getExtent().getEnd(), c.movedEnd);
    }
}

// An until date that the new start overtakes moves along as a fixed end does. The rule runs until
// 10 May; with the start moved to 1 June the until date becomes 2 June, the day after the start,
// and undo brings back 10 May.
TEST_F(ScheduledEventOperationsTest, AStartEditMovesAnEarlierUntilDate)
{
    Event before = timedEvent(wallClock(2024, 5, 1, 10), wallClock(2024, 5, 1, 12));
    before.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    before.setRecurrenceEnd(RecurrenceEnd::makeDate(QDate(2024, 5, 10)));
    const quint32 eventId = storeEvent(before);
    run(eventId, std::make_unique<ChangeScheduledEventStartDateOp>(QDate(2024, 6, 1)));
    EXPECT_EQ(storedEvent(eventId).getRecurrenceEnd().getDate(), QDate(2024, 6, 2));
    undoStack().undo();
    EXPECT_EQ(storedEvent(eventId), before);
}

// The day of a sun-time end is worked out when the operation first runs and then remembered. The
// start is 22:00 on 1 June, after that day's sunrise, so the end falls on 2 June.
TEST_F(ScheduledEventOperationsTest, AnAstronomicalEndFindsItsDayOnce)
{
    setPreviewSite(SchedulingTest::lyon());
    const Event before = timedEvent(wallClock(2024, 6, 1, 22), wallClock(2024, 6, 1, 23));
    const quint32 eventId = storeEvent(before);
    run(eventId, std::make_unique<ChangeScheduledEventEndTypeOp>(AstroTime{AstroEventKind::Sunrise, 0}));
    const Scheduling::Extent ended = storedEvent(eventId).getExtent();
    ASSERT_EQ(ended.getEndType(), EventEndType::Astro);
    EXPECT_EQ(ended.getEndDate(), QDate(2024, 6, 2)) << "the first sunrise after the start";

    undoStack().undo();
    EXPECT_EQ(storedEvent(eventId), before);
    // Neither a new start nor another site changes the day of the redo.
    setPreviewSite(SchedulingTest::longyearbyen());
    // Changes the start behind the operation's back, between its undo and its redo. A redo that
    // searched again would begin at 1 July and could not arrive at 2 June. The test relies on this
    // commit leaving the undone step available for redo.
    commitEdit([&] {
        Scheduling::Extent extent = before.getExtent();
        extent.setStartDate(QDate(2024, 7, 1));
        KivOperations::editedRecord<Event>(Event::arrayId, eventId).setExtent(extent);
    });
    undoStack().redo();
    EXPECT_EQ(storedEvent(eventId).getExtent().getEndDate(), QDate(2024, 6, 2));
}

// Undo gives back the end in the form it had: an end of zero seconds stays a
// duration, not the automatic end that a zero duration means when asked for.
TEST_F(ScheduledEventOperationsTest, AnEndChangeGivesBackTheEndItReplaced)
{
    // The forms of end that the event may have before the change. They are set directly on the
    // extent, so a duration of 0 is stored as such instead of being turned into the automatic end.
    const std::vector<std::function<void(Scheduling::Extent &)>> ends = {
        [](auto &x) { x.setDuration(0); },
        [](auto &x) { x.setDuration(5400); },
        [](auto &x) { x.setEnd(wallClock(2024, 6, 2, 1)); },
        [](auto &x) {
            x.setEndAstro(sunset);
            // Setting the sun time does not go through the operation that looks for its day, so
            // the day is given here.
            x.setEndDate(QDate(2024, 6, 1));
        },
        [](auto &x) { x.clearEnd(); },
    };
    const std::vector<Maker> changes = {
        [] { return std::make_unique<ChangeScheduledEventEndTypeOp>(); },
        [] { return std::make_unique<ChangeScheduledEventEndTypeOp>(qint64(600)); },
        [] { return std::make_unique<ChangeScheduledEventEndTypeOp>(wallClock(2024, 6, 1, 23)); },
        [] {
            return std::make_unique<ChangeScheduledEventEndTypeOp>(AstroTime{AstroEventKind::NauticalDusk, 60});
        },
    };
    // Pairs the 5 original ends with the 4 changes, 20 runs in all. Undo must restore the old form
    // of the end whatever form replaced it.
    for (std::size_t e = 0; e < ends.size(); ++e) {
        for (std::size_t c = 0; c < changes.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "end " << e << ", change " << c);
            Event before = timedEvent(wallClock(2024, 6, 1, 20), wallClock(2024, 6, 1, 21));
            Scheduling::Extent extent = before.getExtent();
            ends[e](extent);
            before.setExtent(extent);
            // A new event for each pair keeps its step from merging with the previous pair's end
            // change.
            const quint32 eventId = storeEvent(before);
            run(eventId, changes[c]());
            // Taken before the undo, as the result that redo has to reproduce in full.
            const Event changed = storedEvent(eventId);
            undoStack().undo();
            EXPECT_EQ(storedEvent(eventId), before);
            undoStack().redo();
            EXPECT_EQ(storedEvent(eventId), changed);
        }
    }
}

// Without a site (or where the sun never reaches the height) no sun time
// follows the start: the end falls on the start date, a day the user sees
// and can change, rather than on no date at all.
TEST_F(ScheduledEventOperationsTest, AnAstronomicalEndWithoutASiteEndsOnTheStartDate)
{
    // An empty site leaves the fixture's setting alone. That case has to come first, since the
    // loop sets a site but does not remove one again.
    struct Case
    {
        std::optional<LocationData> site;
        QDate startDate;
    };
    // On 21 June the sun stays above the horizon all day in Longyearbyen, so there is a site but
    // no sunset to find near the start.
    for (const Case &c :
         {Case{std::nullopt, QDate(2024, 6, 1)}, Case{SchedulingTest::longyearbyen(), QDate(2024, 6, 21)}}) {
        if (c.site)
            setPreviewSite(*c.site);
        const quint32 eventId = storeEvent(
            timedEvent(QDateTime(c.startDate, QTime(20, 0), Qt::UTC), QDateTime(c.startDate, QTime(21, 0), Qt::UTC)));
        run(eventId, std::make_unique<ChangeScheduledEventEndTypeOp>(sunset));
        const Scheduling::Extent extent = storedEvent(eventId).getExtent();
        // The end still becomes a sun time; only its day falls back to the start date.
        EXPECT_EQ(extent.getEndType(), EventEndType::Astro);
        EXPECT_EQ(extent.getEndDate(), c.startDate);
    }
}

// Goes from 19:45 to sunset and back. The fixed end at 23:00 must come through unchanged too,
// since the whole event is compared.
TEST_F(ScheduledEventOperationsTest, SwitchingToSunsetAndBackKeepsTheClockTime)
{
    const Event before = timedEvent(wallClock(2024, 5, 1, 19, 45), wallClock(2024, 5, 1, 23));
    const quint32 eventId = storeEvent(before);
    run(eventId, std::make_unique<ChangeScheduledEventStartTypeOp>(sunset));
    EXPECT_EQ(storedEvent(eventId).getExtent().getStartAstro(), sunset);
    undoStack().undo();
    EXPECT_EQ(storedEvent(eventId), before);
    // Puts the switch to sunset back in place, so that the next operation has a step to merge with
    // and a sun-time start to replace.
    undoStack().redo();
    // The switch back is a step of the same edit: one undo step for both.
    run(eventId, std::make_unique<ChangeScheduledEventStartTypeOp>(QTime(19, 45)));
    EXPECT_EQ(storedEvent(eventId), before);
    // The count is what proves the merge, because the event looks the same after the switch back
    // as it does after the undo.
    EXPECT_EQ(undoStack().count(), 1);
    undoStack().undo();
    EXPECT_EQ(storedEvent(eventId), before);
}

// A switch to the kind of start the event has already changes the value,
// and undo gives the old one back.
TEST_F(ScheduledEventOperationsTest, SwitchingToTheSameKindOfStartIsUndone)
{
    const AstroTime dawn{AstroEventKind::CivilDawn, 0};
    struct Case
    {
        // Carries a clock time and a sun time, of which each case fills in one to give the event
        // its starting kind.
        Scheduling::StartValue start;
        Maker make;
    };
    const std::vector<Case> cases = {
        {{QTime(19, 45), {}}, [] { return std::make_unique<ChangeScheduledEventStartTypeOp>(QTime(18, 0)); }},
        {{QTime(), dawn}, [] { return std::make_unique<ChangeScheduledEventStartTypeOp>(sunset); }},
    };
    for (const Case &c : cases) {
        // The end lies on the evening of the next day, so none of these starts overtakes it and
        // the start alone changes.
        Event before = timedEvent(wallClock(2024, 5, 1, 19, 45), wallClock(2024, 5, 2, 23));
        Scheduling::Extent extent = before.getExtent();
        // The cases are const, so exchangeStart is given a copy it may write to.
        Scheduling::StartValue start = c.start;
        Scheduling::exchangeStart(extent, start);
        before.setExtent(extent);
        const quint32 eventId = storeEvent(before);
        run(eventId, c.make());
        // Without this check an operation that did nothing for an equal kind would pass the undo
        // check below.
        EXPECT_NE(storedEvent(eventId), before);
        undoStack().undo();
        EXPECT_EQ(storedEvent(eventId), before);
    }
}

TEST_F(ScheduledEventOperationsTest, ExceptionsComeAndGoWithUndo)
{
    Event before = timedEvent(wallClock(2024, 5, 1, 10), wallClock(2024, 5, 1, 12));
    before.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    before.addException(QDate(2024, 5, 3));
    const quint32 eventId = storeEvent(before);
    struct Case
    {
        QDate date;
        bool add;
        // Whether the date is an exception after the operation, and again after its redo.
        bool present;
    };
    // An add of an exception that is there, or a removal of one that is not,
    // changes nothing either way.
    for (const Case c : {Case{QDate(2024, 5, 4), true, true}, Case{QDate(2024, 5, 3), false, false},
                         Case{QDate(2024, 5, 3), true, true}, Case{QDate(2024, 5, 9), false, false}}) {
        run(eventId, std::make_unique<ChangeScheduledEventExceptionOp>(c.date, c.add));
        EXPECT_EQ(storedEvent(eventId).isExceptionDate(c.date), c.present);
        // Undo cannot simply do the opposite. Adding 3 May, which is there already, must not end
        // with its removal, and removing 9 May, which is not there, must not end with its
        // addition.
        undoStack().undo();
        EXPECT_EQ(storedEvent(eventId), before);
        undoStack().redo();
        EXPECT_EQ(storedEvent(eventId).isExceptionDate(c.date), c.present);
        // Brings the event back to its single exception on 3 May, which the next case counts on.
        undoStack().undo();
    }
}

TEST_F(ScheduledEventOperationsTest, ARecurrenceChangeGetsADefaultEndAndUndoEndsItNever)
{
    const Event before = timedEvent(wallClock(2024, 1, 31, 10), wallClock(2024, 1, 31, 12));
    ASSERT_EQ(before.getRecurrenceEnd().getType(), Scheduling::RecurrenceEndType::Never);
    const quint32 eventId = storeEvent(before);

    // A default rule equals the rule of an event that does not recur. The count of 0 also shows
    // that storing the event leaves no undo step.
    run(eventId, std::make_unique<ChangeScheduledEventRecurrenceOp>(RecurrenceRule(), true));
    EXPECT_EQ(undoStack().count(), 0) << "the rule the event has already is refused";

    struct Case
    {
        RecurrenceRule rule;
        // Asks the operation to supply an end when the event goes from not recurring to recurring.
        bool defaultEnd;
        RecurrenceEnd end;
    };
    // Counted from the start on 31 January 2024, the daily end is 7 days on, the monthly one 6
    // months on and the yearly one 5 years on. The weekly end is 29 February, the last day of a
    // month that has no 31st. With the flag off the end stays the default one, which is never.
    const std::vector<Case> cases = {
        {RecurrenceRule::makeDaily(1), true, RecurrenceEnd::makeDate(QDate(2024, 2, 7))},
        {RecurrenceRule::makeWeekly(0x1), true, RecurrenceEnd::makeDate(QDate(2024, 2, 29))},
        {RecurrenceRule::makeMonthlyByDate(31), true, RecurrenceEnd::makeDate(QDate(2024, 7, 31))},
        {RecurrenceRule::makeYearly(), true, RecurrenceEnd::makeDate(QDate(2029, 1, 31))},
        {RecurrenceRule::makeDaily(2), false, RecurrenceEnd()},
    };
    for (const Case &c : cases) {
        run(eventId, std::make_unique<ChangeScheduledEventRecurrenceOp>(c.rule, c.defaultEnd));
        EXPECT_EQ(storedEvent(eventId).getRecurrenceRule(), c.rule);
        EXPECT_EQ(storedEvent(eventId).getRecurrenceEnd(), c.end);
        undoStack().undo();
        EXPECT_EQ(storedEvent(eventId), before);
        // Undo must drop the supplied end together with the rule, or an event that no longer
        // recurs would keep an until date.
        EXPECT_EQ(storedEvent(eventId).getRecurrenceEnd().getType(), Scheduling::RecurrenceEndType::Never);
        undoStack().redo();
        EXPECT_EQ(storedEvent(eventId).getRecurrenceEnd(), c.end);
        // The next case needs an event that does not recur; a recurring one would keep its present
        // end and get no default, as the last part of this test shows.
        undoStack().undo();
    }

    // A recurring event keeps its end whatever the flag says.
    Event daily = before;
    daily.setRecurrenceRule(RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEnd(RecurrenceEnd::makeCount(4));
    const quint32 dailyId = storeEvent(daily);
    run(dailyId, std::make_unique<ChangeScheduledEventRecurrenceOp>(RecurrenceRule::makeWeekly(0x7), true));
    EXPECT_EQ(storedEvent(dailyId).getRecurrenceEnd(), RecurrenceEnd::makeCount(4));
}

TEST_F(ScheduledEventOperationsTest, AMoveKeepsTheLengthOrTheEnd)
{
    struct Case
    {
        const char *name;
        bool keepLength;
        std::function<void(Scheduling::Extent &)> end;
        // A move settles the form of the end: keeping the length leaves a duration even where a
        // clock time stood, and keeping the end leaves a clock time even where a duration stood.
        EventEndType endType;
        QDateTime resolvedEnd;
    };
    // From 10:00 to 12:30 is 9000 seconds, so both ways of writing the end mean the same event.
    // Moved to 7:00 on 8 May, the kept length ends at 9:30, and the kept end stays at 12:30 on the
    // new day.
    const std::vector<Case> cases = {
        {"clock end, keep length", true, [](auto &x) { x.setEnd(wallClock(2024, 5, 1, 12, 30)); },
         EventEndType::Duration, wallClock(2024, 5, 8, 9, 30)},
        {"duration, keep length", true, [](auto &x) { x.setDuration(9000); }, EventEndType::Duration,
         wallClock(2024, 5, 8, 9, 30)},
        // The end stays at its time of day and follows the start to its day.
        {"duration, keep the end", false, [](auto &x) { x.setDuration(9000); }, EventEndType::Time,
         wallClock(2024, 5, 8, 12, 30)},
        {"clock end, keep the end", false, [](auto &x) { x.setEnd(wallClock(2024, 5, 1, 12, 30)); }, EventEndType::Time,
         wallClock(2024, 5, 8, 12, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Event before = timedEvent(wallClock(2024, 5, 1, 10), wallClock(2024, 5, 1, 12));
        Scheduling::Extent extent = before.getExtent();
        // Replaces the 12:00 end given just above with the form under test.
        c.end(extent);
        before.setExtent(extent);
        const quint32 eventId = storeEvent(before);

        run(eventId, std::make_unique<MoveScheduledEventOp>(wallClock(2024, 5, 8, 7), c.keepLength));
        const Event moved = storedEvent(eventId);
        EXPECT_EQ(moved.getStartDate(), QDate(2024, 5, 8));
        EXPECT_EQ(moved.getExtent().getStartTime(), QTime(7, 0));
        EXPECT_EQ(moved.getExtent().getEndType(), c.endType);
        // A calculator with no site is enough, because neither the start nor the end of these
        // cases is a sun time.
        AstronomicalEventCalculator noSite;
        EXPECT_EQ(moved.calculateEnd(noSite), c.resolvedEnd);
        undoStack().undo();
        EXPECT_EQ(storedEvent(eventId), before);
        undoStack().redo();
        EXPECT_EQ(storedEvent(eventId), moved);
    }
}

// Steps of the same edit make one undo step; the dates the later steps
// pushed aside come back with it.
TEST_F(ScheduledEventOperationsTest, StepsOfOneEditMergeIntoOneUndoStep)
{
    const Event before = timedEvent(wallClock(2024, 5, 1, 10), wallClock(2024, 5, 2, 12));
    const quint32 eventId = storeEvent(before);
    // The end at 12:00 on 2 May still fits a start on 2 May, then is pushed on by the starts on 3,
    // 4 and 5 May. The merged step must remember the end from before the first push, not the one
    // before the last.
    for (int day = 2; day <= 5; ++day)
        run(eventId, std::make_unique<ChangeScheduledEventStartDateOp>(QDate(2024, 5, day)));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(storedEvent(eventId).getExtent().getEnd(), wallClock(2024, 5, 5, 12));
    // A change of start time is another kind of operation than a change of start date, so it opens
    // a second step. The two exceptions that follow add one step each, although they are of the
    // same kind.
    run(eventId, std::make_unique<ChangeScheduledEventStartTimeOp>(QTime(9, 0)));
    run(eventId, std::make_unique<ChangeScheduledEventExceptionOp>(QDate(2024, 6, 1), true));
    run(eventId, std::make_unique<ChangeScheduledEventExceptionOp>(QDate(2024, 6, 2), true));
    EXPECT_EQ(undoStack().count(), 4) << "another kind, and exceptions, start new steps";
    undoStack().undo();
    undoStack().undo();
    undoStack().undo();
    undoStack().undo();
    EXPECT_EQ(storedEvent(eventId), before);

    // Another event's edits do not merge in.
    undoStack().clear();
    const quint32 other = storeEvent(before);
    // The same operation with the same date goes to two events, so the event is the one thing that
    // can keep the steps apart.
    run(eventId, std::make_unique<ChangeScheduledEventStartDateOp>(QDate(2024, 5, 2)));
    run(other, std::make_unique<ChangeScheduledEventStartDateOp>(QDate(2024, 5, 2)));
    EXPECT_EQ(undoStack().count(), 2);

    // And in the editor the same.
    dialog.load(Archive::ObjectTag(0, Event::arrayId, other));
    // The dialog edits its loaded copy, so no object id is given, and the steps go to the dialog's
    // own stack.
    for (int day = 2; day <= 4; ++day)
        runOperation<Event>(&dialog, Archive::noObjectId,
                            std::make_unique<ChangeScheduledEventStartDateOp>(QDate(2024, 6, day)));
    EXPECT_EQ(dialog.undoStack()->count(), 1);
    dialog.undoStack()->undo();
    // The stored event was not touched by the dialog's edits, so one undo must make the copy equal
    // to it again.
    EXPECT_EQ(*dialog.getScheduledEvent(), storedEvent(other));
}

// ---- random sequences ----

struct RandomOperations
{
    // The single source of chance for a sequence: each draw advances it, so adding, removing or
    // reordering draws changes what a seed produces from there on. A seed may also give another
    // sequence with another standard library.
    std::mt19937 random;

    // Gives 0 to count - 1; count must be at least 1, since the distribution needs a range that is
    // not reversed.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    // Stays within 1 March to 29 May 2024. So narrow a range makes starts overtake ends and until
    // dates, and lets exceptions hit the same day again.
    QDate day() { return QDate(2024, 3, 1).addDays(pick(90)); }
    QTime time() { return QTime(pick(24), 15 * pick(4)); }
    // Draws one of the kinds numbered 0 to 5 and an offset from -1800 to 1800 seconds in steps of
    // 600.
    AstroTime astro() { return AstroTime{AstroEventKind(pick(6)), qint64(pick(7) - 3) * 600}; }
    RecurrenceRule rule()
    {
        switch (pick(6)) {
        case 0: return RecurrenceRule();
        case 1: return RecurrenceRule::makeDaily(quint16(1 + pick(3)));
        // The added 1 keeps the value from being 0, so at least one of its seven bits is set.
        case 2: return RecurrenceRule::makeWeekly(quint8(1 + pick(127)));
        case 3: return RecurrenceRule::makeMonthlyByDate(quint8(1 + pick(31)));
        case 4: return RecurrenceRule::makeMonthlyByDay(quint8(1 + pick(31)), quint8(1 + pick(127)));
        default: return RecurrenceRule::makeYearly();
        }
    }

    Event event()
    {
        // The invalid end is a placeholder; each branch of the switch below puts another end in
        // its place.
        Event event = timedEvent(QDateTime(day(), time(), Qt::UTC), QDateTime());
        Scheduling::Extent extent = event.getExtent();
        if (pick(3) == 0)
            extent.setStartAstro(astro());
        switch (pick(4)) {
        case 0: extent.setDuration(600 * (1 + pick(20))); break;
        // 23:45 is the latest time that time() can draw, so even on the start date this end does
        // not come before a clock start.
        case 1: extent.setEnd(QDateTime(extent.getStartDate().addDays(pick(3)), QTime(23, 45), Qt::UTC)); break;
        case 2:
            extent.setEndAstro(astro());
            extent.setEndDate(extent.getStartDate().addDays(1));
            break;
        default: extent.clearEnd(); break;
        }
        event.setExtent(extent);
        event.setRecurrenceRule(rule());
        // An end and an exception are given only to events that recur. The until date is drawn
        // without regard to the start, so it may lie before it.
        if (event.getRecurrenceRule().isRecurring()) {
            const int kind = pick(3);
            event.setRecurrenceEnd(kind == 0   ? RecurrenceEnd::makeDate(day())
                                   : kind == 1 ? RecurrenceEnd::makeCount(1 + pick(9))
                                               : RecurrenceEnd());
            event.addException(day());
        }
        return event;
    }

    // Two operations alike: one for each setting it runs in.
    Maker operation()
    {
        // Values are drawn here and captured by value, not drawn inside the lambdas, so each call
        // of the returned maker builds an equal operation. Exceptions and moves hold two of the
        // eleven numbers each and so come up twice as often as the other cases.
        switch (pick(11)) {
        case 0: {
            const QTime t = time();
            return [t] { return std::make_unique<ChangeScheduledEventStartTypeOp>(t); };
        }
        case 1: {
            const AstroTime a = astro();
            return [a] { return std::make_unique<ChangeScheduledEventStartTypeOp>(a); };
        }
        case 2: {
            const int kind = pick(4);
            const QDateTime end(day(), time(), Qt::UTC);
            // Ranges from 0 to 8700 seconds; 0 is wanted here, because it asks for the automatic
            // end.
            const qint64 seconds = 300 * pick(30);
            const AstroTime a = astro();
            return [=]() -> OperationPtr {
                switch (kind) {
                case 0: return std::make_unique<ChangeScheduledEventEndTypeOp>(end);
                case 1: return std::make_unique<ChangeScheduledEventEndTypeOp>(seconds);
                case 2: return std::make_unique<ChangeScheduledEventEndTypeOp>(a);
                default: return std::make_unique<ChangeScheduledEventEndTypeOp>();
                }
            };
        }
        case 3: {
            const QDate d = day();
            return [d] { return std::make_unique<ChangeScheduledEventStartDateOp>(d); };
        }
        case 4: {
            const QTime t = time();
            return [t] { return std::make_unique<ChangeScheduledEventStartTimeOp>(t); };
        }
        case 5: {
            const AstroTime a = astro();
            return [a] { return std::make_unique<ChangeScheduledEventStartTimeOp>(a); };
        }
        case 6:
        case 7: {
            const QDate d = day();
            const bool add = pick(2) != 0;
            return [d, add] { return std::make_unique<ChangeScheduledEventExceptionOp>(d, add); };
        }
        case 8:
        case 9: {
            const QDateTime start(day(), time(), Qt::UTC);
            const bool keep = pick(2) != 0;
            return [start, keep] { return std::make_unique<MoveScheduledEventOp>(start, keep); };
        }
        default: {
            const RecurrenceRule r = rule();
            const bool defaultEnd = pick(2) != 0;
            return [r, defaultEnd] { return std::make_unique<ChangeScheduledEventRecurrenceOp>(r, defaultEnd); };
        }
        }
    }
};

// Takes the seed as its parameter and shares the fixture's dialog and run setup with the
// hand-written tests.
class ScheduledEventOperationSequence : public ScheduledEventOperationsTest,
                                        public ::testing::WithParamInterface<unsigned>
{};

// Every operation alone: apply, revert, apply gives the first apply's
// result, and the revert between gives back the event it started from.
TEST_P(ScheduledEventOperationSequence, ApplyRevertApplyRepeatsTheFirstApply)
{
    setPreviewSite(SchedulingTest::lyon());
    RandomOperations make{std::mt19937(GetParam())};
    for (int round = 0; round < 40; ++round) {
        // One event lasts through the 15 steps of a round, so later operations meet the states
        // that earlier ones left behind.
        Event event = make.event();
        for (int step = 0; step < 15; ++step) {
            // The first call draws the operation's values, the second builds it.
            OperationPtr operation = make.operation()();
            // Drawn operations may not suit the event; apply is called only on those that accept
            // it.
            if (!operation->validate(event))
                continue;
            const QString text = operation->text();
            const Event before = event;
            operation->apply(event);
            const Event first = event;
            // Called directly and not through an undo stack, so no merging can hide a revert that
            // restores too little.
            operation->revert(event);
            ASSERT_EQ(event, before) << text.toStdString() << " round " << round << " step " << step;
            operation->apply(event);
            ASSERT_EQ(event, first) << text.toStdString() << " round " << round << " step " << step;
        }
    }
}

// The same operations on the stored event and on the editor's copy of it,
// with undo and redo between, give the same event.
TEST_P(ScheduledEventOperationSequence, BothSettingsGiveTheSameEvent)
{
    setPreviewSite(SchedulingTest::lyon());
    // For QUndoStack a limit of 0 means no limit. A limited stack could drop its oldest steps, and
    // the undo loop at the end would then not get back to the starting event.
    UndoController::instance()->setUndoLimit(0);
    dialog.setUndoLimit(0);
    // The offset gives this test seeds of its own, so it does not replay the start of the
    // sequences used above.
    RandomOperations make{std::mt19937(GetParam() + 100)};
    const Event start = make.event();
    const quint32 eventId = storeEvent(start);
    dialog.load(Archive::ObjectTag(0, Event::arrayId, eventId));
    QUndoStack &dialogStack = *dialog.undoStack();

    for (int step = 0; step < 200; ++step) {
        // Two numbers in five undo or redo, the rest run an operation. Undo or redo with nothing
        // to do is harmless on a QUndoStack, so no check is needed first.
        switch (make.pick(5)) {
        case 0:
            undoStack().undo();
            dialogStack.undo();
            break;
        case 1:
            undoStack().redo();
            dialogStack.redo();
            break;
        default: {
            const Maker operation = make.operation();
            // Each setting takes ownership of its operation and keeps state in it, so the maker is
            // called once for each.
            runOperation<Event>(nullptr, eventId, operation());
            runOperation<Event>(&dialog, Archive::noObjectId, operation());
            // Undo and redo of the step just made give its result again.
            const Event applied = storedEvent(eventId);
            // If the operation merged into the step before it, this undoes the whole merged step,
            // and redo must arrive at the merged result.
            undoStack().undo();
            dialogStack.undo();
            undoStack().redo();
            dialogStack.redo();
            ASSERT_EQ(storedEvent(eventId), applied) << "step " << step;
            break;
        }
        }
        // Equal counts mean that both settings refuse and merge the same operations, which equal
        // events alone would not show.
        ASSERT_EQ(undoStack().count(), dialogStack.count()) << "step " << step;
        ASSERT_EQ(storedEvent(eventId), *dialog.getScheduledEvent()) << "step " << step;
    }
    // Asking one stack is enough, since both have had the same undos and redos and their counts
    // were equal after each step.
    while (undoStack().canUndo()) {
        undoStack().undo();
        dialogStack.undo();
    }
    EXPECT_EQ(storedEvent(eventId), start);
    EXPECT_EQ(*dialog.getScheduledEvent(), start);
    // None of the edits in the sequence may have led to a prompt.
    EXPECT_EQ(prompter.count(), 0u);
    // The controller is shared through instance(), so its usual limit is put back for later tests.
    // The stack is cleared first because a QUndoStack accepts a new limit only while it is empty.
    undoStack().clear();
    UndoController::instance()->setUndoLimit(UndoController::DefaultUndoLimit);
}

// Runs both random tests once for each seed. A failure names its seed through the parameter, so
// the sequence can be run again.
INSTANTIATE_TEST_SUITE_P(Seeds, ScheduledEventOperationSequence, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

} // namespace
