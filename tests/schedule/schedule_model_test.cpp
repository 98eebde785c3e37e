/*
 * Checks the schedule model against small schedules whose items, days, overlap counts and signals
 * can be worked out by hand. A test fills the location, sets a date range so that the model
 * expands the events into items, then compares copies of those items with expected lists. Later
 * changes reach the model in two ways: recorded changes of the location are forwarded to it, or
 * updateEvent passes it an event that need not match the stored one. Signal counts are taken
 * between steps to tell a rebuild of the items from a minor change. Overlap counting has to be on
 * before the range is set, because switching it on empties the model.
 */
#include "schedule_test_support.h"

#include "kiv/playlist_length.h"
#include "schedule/schedule_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ScheduleTest;
using Scheduling::RecurrenceRule;

// The offset has to be a floor division: dividing towards zero would put everything in the last
// day before the range on day 0, together with the range's first day.
TEST(ScheduleModelDayTest, DaysBeforeTheRangeRoundDown)
{
    const QDateTime origin = at(2024, 5, 10, 0);
    struct Case
    {
        qint64 seconds;
        qint32 day;
    };
    // One second past a full day back, -86401 s, already belongs to day -2, while exactly -86400 s
    // is still day -1. After the origin, 86399 s is the last second of day 0.
    const Case cases[] = {
        {-36 * 3600, -2}, {-24 * 3600, -1}, {-24 * 3600 - 1, -2}, {-1, -1},
        {0, 0},           {86399, 0},       {86400, 1},           {25 * 3600, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScheduleModel::getDayOffset(origin, origin.addSecs(c.seconds)), c.day) << c.seconds;
}

// Tells rebuilds of the items from minor changes. The connected lambdas hold this object's
// address, so a counter must stay where it is while the model can still emit.
struct SignalCounts
{
    explicit SignalCounts(ScheduleModel &model)
    {
        QObject::connect(&model, &ScheduleModel::itemsChanged, [this] { ++items; });
        QObject::connect(&model, &ScheduleModel::minorChange, [this] { ++minor; });
    }
    // Returns the counts since the previous call and resets them, so each expectation covers just
    // the steps after the last take.
    std::pair<int, int> take()
    {
        const std::pair<int, int> counts{items, minor};
        items = minor = 0;
        return counts;
    }
    int items = 0;
    int minor = 0;
};

// Holds an item's values, not its instance pointer, so a list taken earlier can be compared after
// the model has changed its items, or with the list of another model.
struct Shown
{
    quint32 eventId;
    QDateTime start;
    qint32 overlapCount;
    qint32 day;
    friend bool operator==(const Shown &, const Shown &) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shown;
// without it a failed comparison would print raw bytes.
void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << "{" << shown.eventId << ", " << qPrintable(shown.start.toString(Qt::ISODate)) << ", overlaps "
         << shown.overlapCount << ", day " << shown.day << "}";
}

// The members are built in the order of their declaration: durations must come before the model
// that takes its address, and the model before the counter that connects to it.
class ScheduleModelTest : public ::testing::Test
{
protected:
    // Keeps the model's own order, so comparing two lists also checks how the items are sorted.
    std::vector<Shown> shown() const
    {
        std::vector<Shown> items;
        for (const ScheduleModelItem &item : model.items())
            items.push_back({item.getEventId(), item.instance->getStart(), item.overlapCount, item.day});
        return items;
    }

    // Hands the model what the recorder has gathered. A test that calls take on the recorder
    // itself throws those changes away, which keeps the setup out of the next forward.
    void forwardEvents() { model.onScheduleArrayChanged(events.take()); }
    void forwardPlaylists() { model.onPlaylistArrayChanged(Archive::ArrayChange<Kiv::Playlist>(playlists.take())); }

    ScheduleLocation location;
    ChangeRecorder events{eventArrayId};
    ChangeRecorder playlists{Kiv::Playlist::arrayId};
    KivTest::KnownDurations durations;
    ScheduleModel model{&durations};
    // The underscore keeps the name clear of Qt's signals macro.
    SignalCounts signals_{model};
};

// An item counts the earlier items it overlaps, so of two overlapping items just the later one
// shows it: b starts at 10:30 inside a, which lasts until 11:00, and gets 1 while a stays at 0.
TEST_F(ScheduleModelTest, OverlapCountsFollowInsertionAndRemoval)
{
    model.setOverlapCounting(true);
    const quint32 a = location.addEvent(timedEvent(at(2024, 5, 1, 10), 3600));
    const quint32 b = location.addEvent(timedEvent(at(2024, 5, 1, 10, 30), 3600));
    const quint32 c = location.addEvent(timedEvent(at(2024, 5, 1, 12), 3600));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));
    EXPECT_EQ(shown(),
              (std::vector<Shown>{
                  {a, at(2024, 5, 1, 10), 0, 0}, {b, at(2024, 5, 1, 10, 30), 1, 0}, {c, at(2024, 5, 1, 12), 0, 0}}));

    // Moved over all three: it comes first and the others count it.
    Scheduling::Event early = *location.event(c);
    // The edit is made on a copy and the location keeps c at 12:00, which is what lets the last
    // step restore it from there.
    Scheduling::Extent extent = early.getExtent();
    extent.setStartTime(QTime(9, 0));
    // Four hours from 9:00 reach 13:00, past the end of b at 11:30. So a now counts c, and b
    // counts both c and a.
    extent.setDuration(4 * 3600);
    early.setExtent(extent);
    EXPECT_TRUE(model.updateEvent(early));
    EXPECT_EQ(shown(),
              (std::vector<Shown>{
                  {c, at(2024, 5, 1, 9), 0, 0}, {a, at(2024, 5, 1, 10), 1, 0}, {b, at(2024, 5, 1, 10, 30), 2, 0}}));

    // Back where it was stored: the counts drop again.
    EXPECT_TRUE(model.updateEvent(*location.event(c)));
    EXPECT_EQ(shown(),
              (std::vector<Shown>{
                  {a, at(2024, 5, 1, 10), 0, 0}, {b, at(2024, 5, 1, 10, 30), 1, 0}, {c, at(2024, 5, 1, 12), 0, 0}}));
}

// An event that was never stored appears among the items under the id unstored. It sorts by its
// start like the others, but neither gets a count nor adds to one.
TEST_F(ScheduleModelTest, DragPreviewTakesNoPartInOverlapCounting)
{
    model.setOverlapCounting(true);
    const quint32 a = location.addEvent(timedEvent(at(2024, 5, 1, 10), 3600));
    const quint32 b = location.addEvent(timedEvent(at(2024, 5, 1, 10, 30), 3600));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    const std::vector<Shown> stored = shown();

    // The preview runs from 10:15 to 11:15 and overlaps both events, yet its own count stays 0 and
    // b still counts a alone.
    EXPECT_TRUE(model.updateEvent(timedEvent(at(2024, 5, 1, 10, 15), 3600)));
    // One rebuild comes from setting the range and one from the preview.
    EXPECT_EQ(signals_.take(), std::make_pair(2, 0));
    EXPECT_EQ(shown(), (std::vector<Shown>{{a, at(2024, 5, 1, 10), 0, 0},
                                           {unstored, at(2024, 5, 1, 10, 15), 0, 0},
                                           {b, at(2024, 5, 1, 10, 30), 1, 0}}));

    // Despite its name the call leaves the stored events' items in place and takes out the
    // preview. It emits nothing, so views are not told by a signal.
    model.removeAllEvents();
    EXPECT_EQ(shown(), stored);
    EXPECT_FALSE(model.getInstanceModel().hasInstancesOfEvent(unstored));
    EXPECT_EQ(signals_.take(), std::make_pair(0, 0));
}

// Events that began before the range get negative days. The first starts 36 hours before 10 May
// 00:00 and so has day -2, though it is shown because it runs until 10 May 12:00.
TEST_F(ScheduleModelTest, ItemDaysCountFromTheRangeStart)
{
    // Each reaches into the range, so each is shown.
    const quint32 dayAndHalf = location.addEvent(timedEvent(at(2024, 5, 8, 12), 2 * 86400));
    const quint32 wholeDay = location.addEvent(timedEvent(at(2024, 5, 9, 0), 86400 + 60));
    // Starts one second before the range and ends at 00:00:59 inside it: the smallest step back
    // that must give day -1 and not 0.
    const quint32 second = location.addEvent(timedEvent(at(2024, 5, 9, 23, 59, 59), 60));
    const quint32 inside = location.addEvent(timedEvent(at(2024, 5, 11, 8), 60));
    model.setDateRange(QDate(2024, 5, 10), QDate(2024, 5, 12));
    EXPECT_EQ(shown(), (std::vector<Shown>{{dayAndHalf, at(2024, 5, 8, 12), 0, -2},
                                           {wholeDay, at(2024, 5, 9, 0), 0, -1},
                                           {second, at(2024, 5, 9, 23, 59, 59), 0, -1},
                                           {inside, at(2024, 5, 11, 8), 0, 1}}));
    // The end date is inclusive: the range runs to the last second of 12 May.
    EXPECT_EQ(model.getInstanceModel().getRange().second, at(2024, 5, 12, 23, 59, 59));
}

TEST_F(ScheduleModelTest, ItemQueries)
{
    Kiv::Playlist tagged = playlistOf(4, "Evening show", {});
    tagged.setTag(7);
    const quint32 playlist = location.addPlaylist(tagged);
    location.addEvent(timedEvent(at(2024, 5, 1, 18, 30, 15), 3600, {}, qint32(playlist)));
    // The three events cover a playlist that exists, no playlist (-1) and an id that the location
    // does not hold (77).
    location.addEvent(timedEvent(at(2024, 5, 1, 20), 3600, {}, -1));
    location.addEvent(timedEvent(at(2024, 5, 1, 22), 600, {}, 77));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    ASSERT_EQ(model.getItemCount(), 3u);
    // Items come in order of start, so the iterator meets the events as they were added. The
    // references below hold because nothing rebuilds the items afterwards.
    auto it = model.items().begin();
    const ScheduleModelItem &first = *it++;
    const ScheduleModelItem &unplayed = *it++;
    const ScheduleModelItem &missing = *it;

    EXPECT_EQ(model.getEventTitle(first), QStringLiteral("Evening show"));
    EXPECT_EQ(model.getEventPlaylistId(first), qint32(playlist));
    // The priority is the playlist's tag, set to 7 above.
    EXPECT_EQ(model.getEventPriority(first), 7);
    EXPECT_EQ(model.getStartTimeOfDay(first), 18 * 3600 + 30 * 60 + 15);
    EXPECT_TRUE(first.rect.isNull());
    EXPECT_TRUE(first.dayRects.isEmpty());

    EXPECT_EQ(model.getEventTitle(unplayed), QString());
    EXPECT_EQ(model.getEventPlaylistId(unplayed), -1);
    EXPECT_EQ(model.getEventPriority(unplayed), -1);
    // With an unknown playlist the priority falls back to -1, but the id is still reported as the
    // event stores it.
    EXPECT_EQ(model.getEventPriority(missing), -1);
    EXPECT_EQ(model.getEventPlaylistId(missing), 77);

    EXPECT_FALSE(ScheduleModel::itemsOverlap(first, unplayed)) << "one ends as the other starts";
    // The time an item covers includes its start and excludes its end, here 18:30:15 and 19:30:15.
    EXPECT_TRUE(ScheduleModel::itemContains(first, at(2024, 5, 1, 18, 30, 15)));
    EXPECT_FALSE(ScheduleModel::itemContains(first, at(2024, 5, 1, 19, 30, 15)));
    // The day is counted from the given origin, not from the model's range: 18:30:15 on 1 May lies
    // before 2 May 00:00, hence -1. It can be set through a const item.
    ScheduleModel::setItemDay(first, at(2024, 5, 2, 0));
    EXPECT_EQ(first.day, -1);
}

TEST_F(ScheduleModelTest, ScheduleChangesRebuildTheItems)
{
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 3));
    // Drops the signal of the first expansion, so that the next count is of the forwarded change
    // alone.
    signals_.take();
    const quint32 id = location.addEvent(timedEvent(at(2024, 5, 2, 9), 600, RecurrenceRule::makeDaily(1)));
    forwardEvents();
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));
    // The daily event starts on 2 May and the range ends on 3 May, which leaves two occurrences.
    EXPECT_EQ(model.getItemCount(), 2u);

    const quint32 playlist = location.addPlaylist(playlistOf(1, "Morning", {}));
    location.editEvent(id, [&](Scheduling::Event &event) { event.setDataObjectId(qint32(playlist)); });
    forwardEvents();
    EXPECT_EQ(signals_.take(), std::make_pair(1, 1)) << "a playlist of its own reaches the views as a minor change";
    EXPECT_EQ(model.getEventTitle(*model.items().begin()), QStringLiteral("Morning"));

    location.removeEvent(id);
    forwardEvents();
    EXPECT_EQ(model.getItemCount(), 0u);
}

// After each forwarded change the edited model must equal one expanded from scratch, in order,
// days and counts.
TEST_F(ScheduleModelTest, OverlapCountsAfterEditsMatchAFreshModel)
{
    model.setOverlapCounting(true);
    std::vector<quint32> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(location.addEvent(
            timedEvent(at(2024, 5, 1, 8 + i % 4, 20 * i % 60), 3600 + 600 * i, RecurrenceRule::makeDaily(1))));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 2));
    // The expansion above already contains these events, so their recorded additions must not be
    // forwarded with the first edit.
    events.take();

    const auto expectFresh = [this](const char *step) {
        ScheduleModel fresh(&durations);
        fresh.setOverlapCounting(true);
        fresh.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 2));
        std::vector<Shown> expected;
        for (const ScheduleModelItem &item : fresh.items())
            expected.push_back({item.getEventId(), item.instance->getStart(), item.overlapCount, item.day});
        EXPECT_EQ(shown(), expected) << step;
    };

    location.editEvent(ids[2], [](Scheduling::Event &event) {
        Scheduling::Extent extent = event.getExtent();
        // Moves the event from 10:40 to 7:45, ahead of all the others, so counts change both where
        // it was and where it lands.
        extent.setStartTime(QTime(7, 45));
        event.setExtent(extent);
    });
    forwardEvents();
    expectFresh("moved earlier");

    location.removeEvent(ids[5]);
    forwardEvents();
    expectFresh("removed");

    location.addEvent(timedEvent(at(2024, 5, 1, 9, 30), 5400, RecurrenceRule::makeDaily(1)));
    forwardEvents();
    expectFresh("added");
    // One signal for the range and one for each of the three forwarded changes. The fresh models
    // are not connected to this counter.
    EXPECT_EQ(signals_.take().first, 4);
}

TEST_F(ScheduleModelTest, IncrementalEditsKeepEveryCountExact)
{
    // With positive lengths an overlap count is the number of earlier items
    // that overlap, whatever order the items came in.
    model.setOverlapCounting(true);
    std::vector<quint32> ids;
    for (int i = 0; i < 6; ++i)
        ids.push_back(location.addEvent(timedEvent(at(2024, 5, 1, 8 + i % 3, 25 * i % 60), 2400 + 1500 * i,
                                                   RecurrenceRule::makeDaily(quint16(1 + i % 2)))));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 6));
    const std::vector<Shown> stored = shown();

    // Checks the items against the definition instead of a second model: the same instances in the
    // same order, strictly sorted, with every count worked out again pair by pair.
    const auto expectExact = [this](int step) {
        const Scheduling::EventInstanceOrder less;
        const auto &items = model.items();
        std::vector<const Scheduling::EventInstance *> instances;
        for (const Scheduling::EventInstance &instance : model.getInstanceModel().instancesInOrder())
            instances.push_back(&instance);
        ASSERT_EQ(items.size(), instances.size()) << "step " << step;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Compares addresses, so an item still pointing at an instance that was replaced fails
            // even if its values are equal.
            EXPECT_EQ(items[i].instance, instances[i]) << "step " << step << ", item " << i;
            if (i > 0) {
                EXPECT_TRUE(less(*items[i - 1].instance, *items[i].instance)) << "step " << step;
            }
            EXPECT_EQ(items[i].day, ScheduleModel::getDayOffset(model.getInstanceModel().getRangeStart(),
                                                                items[i].instance->getStart()));
            if (items[i].getEventId() == unstored) {
                EXPECT_EQ(items[i].overlapCount, 0) << "step " << step;
                continue;
            }
            qint32 earlier = 0;
            // Skips the preview as an earlier item too, since it must not raise the count of a
            // stored event.
            for (std::size_t j = 0; j < i; ++j)
                earlier += items[j].getEventId() != unstored && ScheduleModel::itemsOverlap(items[j], items[i]);
            EXPECT_EQ(items[i].overlapCount, earlier) << "step " << step << ", item " << i;
        }
    };

    // With six events, 24 steps edit each one four times. Step 7, for example, moves the second
    // event to 9:10 for 4500 s and puts the preview at 7:35 for two hours.
    for (int step = 0; step < 24; ++step) {
        // A stored event edited in place and the drag preview, each moving
        // over the others' instances.
        Scheduling::Event edited = *location.event(ids[std::size_t(step) % ids.size()]);
        Scheduling::Extent extent = edited.getExtent();
        extent.setStartTime(QTime(7 + step % 5, 10 * (step % 6)));
        extent.setDuration(1800 + 900 * (step % 4));
        edited.setExtent(extent);
        // The edit goes to the model alone, so it stays there while later steps move other events,
        // and the overlaps keep shifting.
        EXPECT_TRUE(model.updateEvent(edited));
        expectExact(step);
        EXPECT_TRUE(model.updateEvent(timedEvent(at(2024, 5, 2, 6 + step % 6, 5 * step % 60), 3600 * (1 + step % 3),
                                                 RecurrenceRule::makeDaily(1))));
        expectExact(step);
    }

    // Takes out the preview; passing in each stored event then undoes the edits. The result must
    // equal the first expansion, so no count may have drifted on the way.
    model.removeAllEvents();
    for (quint32 id : ids)
        model.updateEvent(*location.event(id));
    EXPECT_EQ(shown(), stored);
}

TEST_F(ScheduleModelTest, PlaylistChanges)
{
    // Clip lengths are in milliseconds, event lengths in seconds: clip 1 makes the open event last
    // 300 s.
    durations.durations = {{1, 300000}, {2, 900000}};
    const quint32 playlist = location.addPlaylist(playlistOf(1, "Loop", {1}));
    const quint32 fixedList = location.addPlaylist(playlistOf(2, "Fixed", {2}));
    const quint32 open =
        location.addEvent(openEvent(at(2024, 5, 1, 10), qint32(playlist), RecurrenceRule::makeDaily(1)));
    const quint32 fixed = location.addEvent(timedEvent(at(2024, 5, 1, 12), 600, {}, qint32(fixedList)));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 2));
    playlists.take();
    signals_.take();
    // The length is cached because the open event needs it to know its end.
    ASSERT_EQ(model.getPlaylistLengths().count(qint32(playlist)), 1u);
    EXPECT_EQ(model.getInstanceModel().findInstance(open, QDate(2024, 5, 1))->getDuration(), 300);

    location.editPlaylist(playlist, [](Kiv::Playlist &list) { list.setUserName("Renamed"); });
    forwardPlaylists();
    // A new name changes no length, so the views get a minor change and the items are not rebuilt.
    EXPECT_EQ(signals_.take(), std::make_pair(0, 1));
    EXPECT_EQ(model.getInstanceModel().findInstance(open, QDate(2024, 5, 1))->getDuration(), 300);

    location.editPlaylist(playlist, [](Kiv::Playlist &list) {
        list.insertPlayAction(Kiv::MediaPlayAction(2), Kiv::Playlist::Main, 0xFFFFFFFFu);
    });
    forwardPlaylists();
    EXPECT_EQ(signals_.take(), std::make_pair(1, 0));
    // The second clip adds 900 s to the 300 s, and as the open event's end moves, the items are
    // rebuilt.
    EXPECT_EQ(model.getPlaylistLengths().at(qint32(playlist)), 1200);
    // Two days of the open event and the single fixed one.
    EXPECT_EQ(model.getItemCount(), 3u);
    for (const ScheduleModelItem &item : model.items()) {
        if (item.getEventId() == open) {
            EXPECT_EQ(item.instance->getDuration(), 1200);
        }
    }

    // A playlist whose events all end by themselves keeps no length; its
    // length only got into the cache through an event that was asked.
    model.getInstanceModel().getPlaylistLength(*location.event(fixed));
    ASSERT_EQ(model.getPlaylistLengths().count(qint32(fixedList)), 1u);
    location.editPlaylist(fixedList, [](Kiv::Playlist &list) { list.setTag(3); });
    forwardPlaylists();
    // The length is dropped rather than measured again, as no event shown takes its end from this
    // playlist.
    EXPECT_EQ(model.getPlaylistLengths().count(qint32(fixedList)), 0u);
    EXPECT_EQ(signals_.take(), std::make_pair(0, 1));

    location.removePlaylist(playlist);
    forwardPlaylists();
    EXPECT_EQ(model.getPlaylistLengths().count(qint32(playlist)), 0u);
    // Removing a playlist clears its length from the cache but emits no signal, even though an
    // event still names it.
    EXPECT_EQ(signals_.take(), std::make_pair(0, 0));
}

// Items expanded without counting are dropped when it is switched on, and without a signal, so the
// caller has to set the range again to get them back.
TEST_F(ScheduleModelTest, SwitchingOverlapCountingOnEmptiesUntilTheNextRange)
{
    location.addEvent(timedEvent(at(2024, 5, 1, 10), 3600));
    location.addEvent(timedEvent(at(2024, 5, 1, 10, 30), 3600));
    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    ASSERT_EQ(model.getItemCount(), 2u);
    signals_.take();

    model.setOverlapCounting(false);
    EXPECT_EQ(model.getItemCount(), 2u);
    model.setOverlapCounting(true);
    EXPECT_EQ(model.getItemCount(), 0u);
    // With the range invalid, setting the very same dates below expands the events again.
    EXPECT_FALSE(model.getInstanceModel().isRangeValid());
    EXPECT_EQ(signals_.take(), std::make_pair(0, 0));

    model.setDateRange(QDate(2024, 5, 1), QDate(2024, 5, 1));
    // Counting is already on, so this must not empty the model a second time.
    model.setOverlapCounting(true);
    EXPECT_EQ(model.getItemCount(), 2u);
    // The second event starts at 10:30, before the first ends at 11:00.
    EXPECT_EQ((std::next(model.items().begin()))->overlapCount, 1);
    model.setOverlapCounting(false);
    EXPECT_EQ(model.getItemCount(), 2u);

    // Unlike the switch back to no counting, clear drops both the items and the instances behind
    // them.
    model.clear();
    EXPECT_EQ(model.getItemCount(), 0u);
    EXPECT_EQ(model.getInstanceModel().getInstanceCount(), 0u);
}

} // namespace
