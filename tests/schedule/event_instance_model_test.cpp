/*
 * Checks the times and the order of single instances, then how the model expands the events of a
 * location into instances over a date range. The model tests fill the location with events and
 * playlists, set a range and compare the instances read back. Edits made after that reach the
 * model when the recorded changes are passed to applyArrayChange, and two signal counters show
 * what it announced. Events without an end get their length from the playlist, through a table of
 * lengths that the fixture shares with the model.
 */
#include "schedule_test_support.h"

#include "schedule/event_instance.h"
#include "schedule/event_instance_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace ScheduleTest;
using Scheduling::EventInstance;
using Scheduling::RecurrenceRule;

TEST(EventInstanceTest, SpannedDaysStopAtMidnight)
{
    struct Case
    {
        QDateTime start;
        qint64 seconds;
        qint64 days;
    };
    // The end itself is not covered: 86400 seconds from 00:00 stop at the next midnight and span
    // no further day, while 86401 reach one second into it. From 23:00, 7200 seconds end at 01:00
    // and span one.
    const Case cases[] = {
        {at(2024, 5, 1, 10), 3600, 0},      {at(2024, 5, 1, 23), 7200, 1},
        {at(2024, 5, 1, 22), 7200, 0}, // ends exactly at 00:00
        {at(2024, 5, 1, 0), 86400, 0},      {at(2024, 5, 1, 0), 86401, 1},
        {at(2024, 5, 1, 12), 3 * 86400, 3}, {at(2024, 5, 1, 12), 0, 0},
    };
    for (const Case &c : cases) {
        const EventInstance instance(1, QDate(), c.start, c.seconds);
        EXPECT_EQ(instance.getSpannedDays(), c.days) << qPrintable(c.start.toString()) << " + " << c.seconds;
        EXPECT_EQ(instance.getEnd(), c.start.addSecs(c.seconds));
    }
}

TEST(EventInstanceTest, OrderByStartThenDurationThenUnsignedId)
{
    // The shortest instance has the highest of the plain ids, 9, and must still come first, which
    // shows that the length is compared before the id.
    const EventInstance first(9, QDate(), at(2024, 5, 1, 10), 600);
    const EventInstance longer(1, QDate(), at(2024, 5, 1, 10), 1200);
    const EventInstance lowerId(0, QDate(), at(2024, 5, 1, 10), 1200);
    // Start and length equal those of ids 0 and 1, so the id decides. Compared as unsigned,
    // unstored comes after both, and a preview sorts behind the stored events it coincides with.
    const EventInstance preview(unstored, QDate(), at(2024, 5, 1, 10), 1200);
    const EventInstance later(0, QDate(), at(2024, 5, 1, 11), 60);
    const std::vector<EventInstance> expected = {first, lowerId, longer, preview, later};
    std::vector<EventInstance> sorted = {later, preview, longer, first, lowerId};
    std::sort(sorted.begin(), sorted.end(), Scheduling::EventInstanceOrder());
    EXPECT_EQ(sorted, expected);
}

TEST(EventInstanceTest, StartInUtcAndOccurrenceDateDefaultsToStartDate)
{
    const QDateTime local(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime);
    const EventInstance instance(3, QDate(), local, 60);
    // The clock time is taken over and relabelled as UTC, not converted: 10:00 local reads 10:00
    // UTC in whatever time zone the test runs.
    EXPECT_EQ(instance.getStart().timeSpec(), Qt::UTC);
    EXPECT_EQ(instance.getStart().time(), QTime(10, 0));
    EXPECT_EQ(instance.getOccurrenceDate(), QDate(2024, 5, 1));
    EXPECT_TRUE(instance.getFlag());
    EXPECT_NE(instance, EventInstance(3, QDate(2024, 4, 30), local, 60)) << "the rule date takes part";
}

// Counts the two signals of a model. The connected lambdas capture this, so the object has to stay
// at its address for as long as the model may emit.
struct SignalCounts
{
    explicit SignalCounts(Scheduling::AbstractModel &model)
    {
        QObject::connect(&model, &Scheduling::AbstractModel::scheduleChanged, [this] { ++changed; });
        QObject::connect(&model, &Scheduling::AbstractModel::scheduleObjectsChanged, [this] { ++objects; });
    }
    // Returns the scheduleChanged count first and the scheduleObjectsChanged count second, and
    // resets both, so each call covers just what happened since the one before.
    std::pair<int, int> take()
    {
        const std::pair<int, int> counts{changed, objects};
        changed = objects = 0;
        return counts;
    }
    int changed = 0;
    int objects = 0;
};

using Starts = std::vector<std::pair<quint32, QDateTime>>;

// Keeps the model's order, so a comparison with a Starts list checks the sorting as well as the
// content.
Starts startsOf(const Scheduling::AbstractModel &model)
{
    Starts starts;
    for (const EventInstance &instance : model.instancesInOrder())
        starts.emplace_back(instance.getEventId(), instance.getStart());
    return starts;
}

class EventInstanceModelTest : public ::testing::Test
{
protected:
    // Taking empties the recorder, so each change passed to the model holds just the edits made
    // since the previous take.
    Archive::ArrayChange<Scheduling::Event> takeChange()
    {
        return Archive::ArrayChange<Scheduling::Event>(events.take());
    }

    ScheduleLocation location;
    ChangeRecorder events{eventArrayId};
    // The model is given pointers to durations and lengths. Members are destroyed in reverse
    // order, so these two have to be declared before it to outlive it.
    KivTest::KnownDurations durations;
    EventInstanceModel::PlaylistLengths lengths;
    EventInstanceModel model{&durations, &lengths};
    SignalCounts signals_{model};
};

TEST_F(EventInstanceModelTest, NewModelHoldsNothingAndAReversedRangeStaysEmpty)
{
    location.addEvent(timedEvent(at(2024, 5, 1, 10), 3600, RecurrenceRule::makeDaily(1)));
    EXPECT_FALSE(model.isRangeValid());
    EXPECT_EQ(model.getInstanceCount(), 0u);

    // With its end before its start the range yields no instances, and as the model was empty
    // before, no signal is due either.
    model.setRange(at(2024, 5, 3, 0), at(2024, 5, 1, 0));
    EXPECT_EQ(model.getInstanceCount(), 0u);
    EXPECT_EQ(signals_.take(), std::make_pair(0, 0));

    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 3));
    // The range ends at 00:00 after its last day, so May 3 is covered in full and the end reads
    // May 4. That end's own date is expanded too, hence at least three instances below.
    EXPECT_EQ(model.getRange().second, at(2024, 5, 4, 0));
    EXPECT_GE(model.getInstanceCount(), 3u);
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));

    // Clearing drops the range along with the instances, and sends no signal although instances
    // were held.
    model.clear();
    EXPECT_FALSE(model.isRangeValid());
    EXPECT_EQ(model.getInstanceCount(), 0u);
    EXPECT_EQ(signals_.take(), std::make_pair(0, 0));
}

TEST_F(EventInstanceModelTest, EventRunningOverMidnightReachesIntoTheNextDay)
{
    const quint32 id = location.addEvent(timedEvent(at(2024, 5, 1, 23), 7200));
    // The event ends at 01:00 on May 2, so it overlaps the range. It is listed with its real start
    // on May 1, not cut off at midnight.
    model.setDateRange(QDate(2024, 5, 2), QDate(2024, 5, 2));
    EXPECT_EQ(startsOf(model), (Starts{{id, at(2024, 5, 1, 23)}}));
}

TEST_F(EventInstanceModelTest, EqualInstancesAreHeldOnceAndEqualTimesOfTwoEventsTwice)
{
    const quint32 a = location.addEvent(timedEvent(at(2024, 5, 1, 9), 600));
    const quint32 b = location.addEvent(timedEvent(at(2024, 5, 1, 9), 600));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    EXPECT_EQ(startsOf(model), (Starts{{a, at(2024, 5, 1, 9)}, {b, at(2024, 5, 1, 9)}}));

    // Expanding the event again over the same day meets the instance already held, so nothing is
    // added and the result is false.
    EXPECT_FALSE(model.addEventInstances(*location.event(a), QDate(2024, 5, 1), QDate(2024, 5, 1)));
    EXPECT_FALSE(model.insertInstance(EventInstance(a, QDate(2024, 5, 1), at(2024, 5, 1, 9), 600)));
    EXPECT_EQ(model.getInstanceCount(), 2u);
}

TEST_F(EventInstanceModelTest, ResizingOntoAnotherInstanceDropsIt)
{
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    const EventInstance shorter(4, QDate(), at(2024, 5, 1, 9), 60);
    ASSERT_TRUE(model.insertInstance(shorter));
    ASSERT_TRUE(model.insertInstance(EventInstance(4, QDate(2024, 4, 30), at(2024, 5, 1, 9), 120)));
    // The result is true because the key was found, although the resized instance is the one that
    // goes. The other differs just in its occurrence date, which does not keep the two apart.
    EXPECT_TRUE(model.setInstanceDuration(shorter, 120));
    EXPECT_EQ(model.getInstanceCount(), 1u);
    EXPECT_FALSE(model.setInstanceDuration(shorter, 30)) << "no longer held";
}

TEST_F(EventInstanceModelTest, RecurrenceKindsExpandOverTheRange)
{
    const quint32 daily = location.addEvent(timedEvent(at(2024, 4, 29, 8), 1800, RecurrenceRule::makeDaily(2)));
    // Wednesdays and Fridays.
    const quint32 weekly = location.addEvent(timedEvent(at(2024, 4, 24, 12), 900, RecurrenceRule::makeWeekly(0x14)));
    const quint32 monthly =
        location.addEvent(timedEvent(at(2024, 1, 31, 18), 600, RecurrenceRule::makeMonthlyByDate(31)));
    // The count includes the start date, so three occurrences are May 1, 2 and 3, and the range's
    // last two days stay empty.
    Scheduling::Event counted = timedEvent(at(2024, 5, 1, 6), 300, RecurrenceRule::makeDaily(1));
    counted.setRecurrenceEnd(Scheduling::RecurrenceEnd::makeCount(3));
    const quint32 three = location.addEvent(counted);

    // The day after the range is expanded as well, but none of the rules falls on May 6, so the
    // result can be compared as an exact set.
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 5));
    std::set<std::pair<quint32, QDateTime>> found;
    for (const auto &start : startsOf(model))
        found.insert(start);
    const std::set<std::pair<quint32, QDateTime>> expected = {
        {daily, at(2024, 5, 1, 8)},   {daily, at(2024, 5, 3, 8)},   {daily, at(2024, 5, 5, 8)},
        {weekly, at(2024, 5, 1, 12)}, {weekly, at(2024, 5, 3, 12)}, {three, at(2024, 5, 1, 6)},
        {three, at(2024, 5, 2, 6)},   {three, at(2024, 5, 3, 6)},
    };
    // Nothing of the monthly event falls into May before its 31st.
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(model.hasInstancesOfEvent(monthly));
}

TEST_F(EventInstanceModelTest, MovedOccurrencesShowWhereTheyStart)
{
    // Both changes are stored under the date the rule gives, May 25 and May 21, not under the date
    // moved to. The model therefore has to look at rule dates outside the range as well.
    Scheduling::Event event = timedEvent(at(2024, 5, 1, 10), 3600, RecurrenceRule::makeDaily(1));
    Scheduling::Extent movedIn = event.getExtent();
    movedIn.moveToDate(QDate(2024, 5, 20));
    movedIn.setStartTime(QTime(15, 0));
    event.setModifiedOccurrence(QDate(2024, 5, 25), movedIn); // from after the range into it
    Scheduling::Extent movedOut = event.getExtent();
    movedOut.moveToDate(QDate(2024, 5, 30));
    event.setModifiedOccurrence(QDate(2024, 5, 21), movedOut); // from the range to after it
    event.setRecurrenceEnd(Scheduling::RecurrenceEnd::makeDate(QDate(2024, 5, 31)));
    const quint32 id = location.addEvent(event);

    model.setDateRange(QDate(2024, 5, 20), QDate(2024, 5, 21));
    // Start and rule date are collected as a pair because a moved occurrence keeps its rule date:
    // the one at 15:00 on May 20 still belongs to May 25 and stands beside that day's regular one
    // at 10:00.
    std::set<std::tuple<QDateTime, QDate>> found;
    for (const EventInstance &instance : model.instancesInOrder()) {
        EXPECT_EQ(instance.getEventId(), id);
        found.emplace(instance.getStart(), instance.getOccurrenceDate());
    }
    EXPECT_TRUE(found.count({at(2024, 5, 20, 10), QDate(2024, 5, 20)}));
    EXPECT_TRUE(found.count({at(2024, 5, 20, 15), QDate(2024, 5, 25)})) << "moved in from a later rule date";
    EXPECT_FALSE(found.count({at(2024, 5, 21, 10), QDate(2024, 5, 21)})) << "moved away";
}

TEST_F(EventInstanceModelTest, OpenEndsLastAsLongAsTheirPlaylist)
{
    // These are milliseconds, while instances and the shared table hold seconds. 600000 gives 600,
    // but the 20 seconds of the short playlist come out as 60.
    durations.durations = {{1, 20000}, {2, 600000}};
    const quint32 shortList = location.addPlaylist(playlistOf(1, "Short", {1}));
    const quint32 longList = location.addPlaylist(playlistOf(2, "Long", {2}));
    const quint32 shortEvent = location.addEvent(openEvent(at(2024, 5, 1, 10), qint32(shortList)));
    const quint32 longEvent = location.addEvent(openEvent(at(2024, 5, 1, 11), qint32(longList)));
    // Neither -1 nor 150 leads to a playlist, so these events have no length to take and get no
    // instance. They leave no entry in the table of lengths either.
    const quint32 noPlaylist = location.addEvent(openEvent(at(2024, 5, 1, 12), -1));
    const quint32 gonePlaylist = location.addEvent(openEvent(at(2024, 5, 1, 13), 150));

    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    std::map<quint32, qint64> seconds;
    for (const EventInstance &instance : model.instancesInOrder())
        seconds[instance.getEventId()] = instance.getDuration();
    EXPECT_EQ(seconds, (std::map<quint32, qint64>{{shortEvent, 60}, {longEvent, 600}}));
    EXPECT_FALSE(seconds.count(noPlaylist));
    EXPECT_FALSE(seconds.count(gonePlaylist));
    EXPECT_EQ(lengths, (EventInstanceModel::PlaylistLengths{{qint32(shortList), 60}, {qint32(longList), 600}}));
}

TEST_F(EventInstanceModelTest, OccurrenceWithoutEndTakesThePlaylistLengthWhateverTheEventHas)
{
    // A page resolves open ends only for events that may have one: an
    // occurrence's own open end counts as much as the event's.
    durations.durations = {{1, 300000}};
    const qint32 playlist = qint32(location.addPlaylist(playlistOf(1, "Five minutes", {1})));
    Scheduling::Event timed = timedEvent(at(2024, 5, 1, 8), 3600, RecurrenceRule::makeDaily(1), playlist);
    // Only a start is set, so this occurrence has no end of its own. It must last the playlist's
    // 300 seconds and not the event's 3600.
    Scheduling::Extent openOccurrence;
    openOccurrence.setStartDate(QDate(2024, 5, 2));
    openOccurrence.setStartTime(QTime(9, 0));
    timed.setModifiedOccurrence(QDate(2024, 5, 2), openOccurrence);
    const quint32 timedId = location.addEvent(timed);
    Scheduling::Event open = openEvent(at(2024, 5, 1, 20), playlist, RecurrenceRule::makeDaily(1));
    // The reverse case: the event has no end, but its occurrence on May 2 is given 1200 seconds,
    // which must win over the playlist's 300.
    Scheduling::Extent timedOccurrence = open.getExtent();
    timedOccurrence.moveToDate(QDate(2024, 5, 2));
    timedOccurrence.setDuration(1200);
    open.setModifiedOccurrence(QDate(2024, 5, 2), timedOccurrence);
    const quint32 openId = location.addEvent(open);

    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 3));
    // The start is part of the key because one event has different lengths on different days.
    std::map<std::pair<quint32, QDateTime>, qint64> seconds;
    for (const EventInstance &instance : model.instancesInOrder())
        seconds[{instance.getEventId(), instance.getStart()}] = instance.getDuration();
    const std::map<std::pair<quint32, QDateTime>, qint64> expected = {
        {{timedId, at(2024, 5, 1, 8)}, 3600},
        {{timedId, at(2024, 5, 2, 9)}, 300},
        {{timedId, at(2024, 5, 3, 8)}, 3600},
        {{openId, at(2024, 5, 1, 20)}, 300},
        {{openId, at(2024, 5, 2, 20)}, 1200},
        {{openId, at(2024, 5, 3, 20)}, 300},
        // The range ends at 00:00 of the day after, whose date is expanded too.
        {{timedId, at(2024, 5, 4, 8)}, 3600},
        {{openId, at(2024, 5, 4, 20)}, 300},
    };
    EXPECT_EQ(seconds, expected);
}

TEST_F(EventInstanceModelTest, LengthMarkedForRecomputationIsComputedAgain)
{
    durations.durations = {{1, 120000}};
    const quint32 playlist = location.addPlaylist(playlistOf(1, "Two minutes", {1}));
    const quint32 id = location.addEvent(openEvent(at(2024, 5, 1, 10), qint32(playlist)));

    lengths[qint32(playlist)] = 900; // a value the model trusts as it stands
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    ASSERT_EQ(model.getInstanceCount(), 1u);
    EXPECT_EQ(model.instancesInOrder().begin()->getDuration(), 900);

    // The largest qint64 marks the entry as out of date. The next expansion must replace it with
    // 120, from 120000 milliseconds, and not use it as a length.
    lengths[qint32(playlist)] = std::numeric_limits<qint64>::max();
    // The growing number of requests shows that the new length was worked out from the durations
    // again. The refresh needs no new range and expands the present one.
    const std::size_t askedBefore = durations.asked.size();
    model.refresh();
    EXPECT_GT(durations.asked.size(), askedBefore);
    EXPECT_EQ(lengths[qint32(playlist)], 120);
    EXPECT_EQ(startsOf(model), (Starts{{id, at(2024, 5, 1, 10)}}));
    EXPECT_EQ(model.instancesInOrder().begin()->getDuration(), 120);
}

TEST_F(EventInstanceModelTest, LongPlaylistReachesIntoTheRangeFromTheDayBefore)
{
    durations.durations = {{1, 3 * 3600 * 1000}};
    const quint32 playlist = location.addPlaylist(playlistOf(1, "Three hours", {1}));
    const quint32 id = location.addEvent(openEvent(at(2024, 5, 1, 22), qint32(playlist), RecurrenceRule::makeDaily(1)));
    // The occurrence of May 2 runs from 22:00 to 01:00 and so reaches into the range, while that
    // of May 1 is over by then. The length has to be known before it can be decided how far back
    // to look.
    model.setDateRange(QDate(2024, 5, 3), QDate(2024, 5, 3));
    const Starts starts = startsOf(model);
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front(), std::make_pair(id, at(2024, 5, 2, 22)));
    EXPECT_EQ(model.instancesInOrder().begin()->getDuration(), 3 * 3600);
}

TEST_F(EventInstanceModelTest, ChangesReExpandOnlyTheChangedEvent)
{
    const quint32 playlist = location.addPlaylist(playlistOf(1, "One", {}));
    const quint32 other = location.addPlaylist(playlistOf(2, "Two", {}));
    const quint32 steady =
        location.addEvent(timedEvent(at(2024, 5, 1, 9), 3600, RecurrenceRule::makeDaily(1), qint32(playlist)));
    const quint32 edited =
        location.addEvent(timedEvent(at(2024, 5, 1, 14), 3600, RecurrenceRule::makeDaily(1), qint32(playlist)));
    const quint32 outside = location.addEvent(timedEvent(at(2024, 8, 1, 14), 3600, {}, qint32(playlist)));
    // The additions made so far are thrown away, because setDateRange reads the events from the
    // location itself. Left in the recorder, they would be part of the first change applied below.
    events.take();
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 7));
    signals_.take();
    // The addresses are kept, not copies, so the comparisons below would notice instances of this
    // event being made anew even with equal values.
    const std::vector<const EventInstance *> steadyBefore = model.getInstancesOfEvent(steady);
    ASSERT_FALSE(steadyBefore.empty());

    // The playlist alone: the views repaint.
    location.editEvent(edited, [&](Scheduling::Event &event) { event.setDataObjectId(qint32(other)); });
    model.applyArrayChange(takeChange());
    EXPECT_EQ(signals_.take(), std::make_pair(0, 1));

    // An event without instances in the range: nothing to tell.
    location.editEvent(outside, [&](Scheduling::Event &event) { event.setDataObjectId(qint32(other)); });
    model.applyArrayChange(takeChange());
    EXPECT_EQ(signals_.take(), std::make_pair(0, 0));

    // A new start time re-expands the event; the other event's instances
    // stay where they are, not made again.
    location.editEvent(edited, [](Scheduling::Event &event) {
        Scheduling::Extent extent = event.getExtent();
        extent.setStartTime(QTime(16, 0));
        event.setExtent(extent);
    });
    model.applyArrayChange(takeChange());
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));
    EXPECT_EQ(model.getInstancesOfEvent(steady), steadyBefore);
    // The look-up goes by event and occurrence date. Moving the start time leaves that date alone,
    // so May 2 still finds the instance, now at 16:00.
    ASSERT_TRUE(model.findInstance(edited, QDate(2024, 5, 2)));
    EXPECT_EQ(model.findInstance(edited, QDate(2024, 5, 2))->getStart(), at(2024, 5, 2, 16));

    // Only the until date.
    location.editEvent(edited, [](Scheduling::Event &event) {
        event.setRecurrenceEnd(Scheduling::RecurrenceEnd::makeDate(QDate(2024, 5, 3)));
    });
    model.applyArrayChange(takeChange());
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));
    // The until date is itself included, which leaves May 1, 2 and 3 of the seven days in the
    // range.
    EXPECT_EQ(model.getInstancesOfEvent(edited).size(), 3u);
    EXPECT_EQ(model.getInstancesOfEvent(steady), steadyBefore);

    location.removeEvent(edited);
    model.applyArrayChange(takeChange());
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));
    EXPECT_FALSE(model.hasInstancesOfEvent(edited));
    EXPECT_EQ(model.getInstancesOfEvent(steady), steadyBefore);

    const quint32 added = location.addEvent(timedEvent(at(2024, 5, 4, 20), 60));
    model.applyArrayChange(takeChange());
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));
    EXPECT_EQ(model.getInstancesOfEvent(added).size(), 1u);
}

TEST_F(EventInstanceModelTest, PreviewCopyExpandsWithoutBeingStored)
{
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 2));
    signals_.take();
    const Scheduling::Event preview = timedEvent(at(2024, 5, 2, 7), 1200);
    ASSERT_EQ(preview.getObjectId(), unstored);
    // The event is handed over directly and never enters the location. updateEvent reports by its
    // result that instances changed and sends no signal, as the last check confirms.
    EXPECT_TRUE(model.updateEvent(preview));
    EXPECT_EQ(startsOf(model), (Starts{{unstored, at(2024, 5, 2, 7)}}));
    // The event now lies outside the range, so its earlier instance has to go. The update runs
    // first and hasInstancesOfEvent is asked only if it returned true, so the look-up sees the new
    // state.
    EXPECT_FALSE(model.updateEvent(timedEvent(at(2024, 6, 2, 7), 1200)) && model.hasInstancesOfEvent(unstored));
    EXPECT_EQ(signals_.take(), std::make_pair(0, 0));
}

TEST_F(EventInstanceModelTest, ExpansionFlagKeepsAnExcludedStartDate)
{
    Scheduling::Event event = timedEvent(at(2024, 5, 1, 10), 600, RecurrenceRule::makeDaily(1));
    event.addException(QDate(2024, 5, 1));
    const quint32 id = location.addEvent(event);
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    // The exception takes out May 1, the event's own start date, so by default there is no
    // instance to find.
    EXPECT_EQ(model.findInstance(id, QDate(2024, 5, 1)), nullptr);
    // The flag takes effect at once, without the range being set again, and brings the excluded
    // start date back as an instance.
    model.setExpansionFlag(true);
    const Scheduling::EventInstance *start = model.findInstance(id, QDate(2024, 5, 1));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getDuration(), 600) << "its own length, not an open end's";
}

} // namespace
