// The pages the schedule model keeps expanded after the views left them: a
// return to one shows it without expanding it again, and every change that
// may alter it (events, playlists, the site) shows on the return exactly as
// a model expanded afresh shows it.

#include "../scheduling/scheduling_sites.h"
#include "schedule_test_support.h"

#include "schedule/schedule_model.h"
#include "scheduling/event/location_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace ScheduleTest;
using Scheduling::RecurrenceRule;

const QDate pageA(2024, 5, 6);
const QDate pageB(2024, 5, 13);
const QDate pageC(2024, 5, 20);
constexpr int pageDays = 7;

struct Shown
{
    quint32 eventId;
    QDate occurrence;
    QDateTime start;
    qint64 duration;
    qint32 day;
    qint32 overlapCount;
    QString title;
    qint32 priority;
    friend bool operator==(const Shown &, const Shown &) = default;
};

void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << "{" << shown.eventId << ", " << qPrintable(shown.start.toString(Qt::ISODate)) << " for " << shown.duration
         << " s, day " << shown.day << ", overlaps " << shown.overlapCount << ", " << qPrintable(shown.title)
         << ", tag " << shown.priority << "}";
}

std::vector<Shown> shownBy(const ScheduleModel &model)
{
    std::vector<Shown> items;
    for (const ScheduleModelItem &item : model.items())
        items.push_back({item.getEventId(), item.instance->getOccurrenceDate(), item.instance->getStart(),
                         item.instance->getDuration(), item.day, item.overlapCount, model.getEventTitle(item),
                         model.getEventPriority(item)});
    return items;
}

void showPage(ScheduleModel &model, const QDate &first)
{
    model.setDateRange(first, first.addDays(pageDays));
}

void preparePage(ScheduleModel &model, const QDate &first)
{
    model.prepareRange(QDateTime(first, QTime(0, 0), Qt::UTC),
                       QDateTime(first.addDays(pageDays), QTime(23, 59, 59), Qt::UTC));
}

// A location with two playlists, a timed daily event, an open-ended daily
// event and one at sunset, and a model over it at Lyon that counts overlaps.
struct Schedule
{
    Schedule()
    {
        durations.durations = {{1, 300000}, {2, 900000}};
        loop = location.addPlaylist(playlistOf(1, "Loop", {1}));
        other = location.addPlaylist(playlistOf(2, "Other", {2}));
        timed = location.addEvent(timedEvent(at(2024, 5, 1, 10), 3600, RecurrenceRule::makeDaily(1), qint32(other)));
        open = location.addEvent(openEvent(at(2024, 5, 1, 10, 30), qint32(loop), RecurrenceRule::makeDaily(1)));
        Scheduling::Event atSunset = timedEvent(at(2024, 5, 1, 20), 1800, RecurrenceRule::makeDaily(1), qint32(loop));
        Scheduling::Extent extent = atSunset.getExtent();
        extent.setStartAstro({Scheduling::AstroEventKind::Sunset, 0});
        atSunset.setExtent(extent);
        sunset = location.addEvent(atSunset);
        events.take();
        playlists.take();
        model.setLocation(site);
        model.setOverlapCounting(true);
    }

    void forwardEvents() { model.onScheduleArrayChanged(events.take()); }
    void forwardPlaylists() { model.onPlaylistArrayChanged(Archive::ArrayChange<Kiv::Playlist>(playlists.take())); }

    // The page as a model made now shows it.
    std::vector<Shown> freshPage(const QDate &first)
    {
        ScheduleModel fresh(&durations);
        fresh.setLocation(site);
        fresh.setOverlapCounting(true);
        showPage(fresh, first);
        return shownBy(fresh);
    }
    std::vector<Shown> freshPageA() { return freshPage(pageA); }

    ScheduleLocation location;
    ChangeRecorder events{eventArrayId};
    ChangeRecorder playlists{Kiv::Playlist::arrayId};
    KivTest::KnownDurations durations;
    LocationData site = SchedulingTest::lyon();
    ScheduleModel model{&durations};
    quint32 loop = 0;
    quint32 other = 0;
    quint32 timed = 0;
    quint32 open = 0;
    quint32 sunset = 0;
};

TEST(ScheduleModelPagesTest, AReturnShowsTheKeptPageWithoutExpandingIt)
{
    Schedule schedule;
    ScheduleModel &model = schedule.model;
    showPage(model, pageA);
    const std::vector<Shown> first = shownBy(model);
    ASSERT_FALSE(first.empty());
    const Scheduling::EventInstance *instance = model.items().front().instance;

    showPage(model, pageB);
    EXPECT_EQ(model.getKeptPageCount(), 1u);
    EXPECT_NE(shownBy(model), first);

    int rebuilt = 0;
    QObject::connect(&model, &ScheduleModel::itemsChanged, [&rebuilt] { ++rebuilt; });
    showPage(model, pageA);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(shownBy(model), first);
    EXPECT_EQ(shownBy(model), schedule.freshPageA());
    // The very instances: nothing was expanded again.
    EXPECT_EQ(model.items().front().instance, instance);
    EXPECT_EQ(model.getKeptPageCount(), 1u);
}

TEST(ScheduleModelPagesTest, APageExpandedAheadShowsAsAFreshOne)
{
    Schedule schedule;
    ScheduleModel &model = schedule.model;
    // Nothing ahead of nothing shown.
    preparePage(model, pageB);
    EXPECT_EQ(model.getKeptPageCount(), 0u);

    showPage(model, pageA);
    preparePage(model, pageB);
    preparePage(model, pageB);
    preparePage(model, pageA);
    EXPECT_EQ(model.getKeptPageCount(), 1u);
    showPage(model, pageB);
    EXPECT_EQ(shownBy(model), schedule.freshPage(pageB));
    showPage(model, pageA);
    EXPECT_EQ(shownBy(model), schedule.freshPageA());
}

TEST(ScheduleModelPagesTest, OnlyAFewPagesAreKept)
{
    Schedule schedule;
    for (int page = 0; page < int(ScheduleModel::keptPageLimit) + 3; ++page)
        showPage(schedule.model, pageA.addDays(page * pageDays));
    EXPECT_EQ(schedule.model.getKeptPageCount(), ScheduleModel::keptPageLimit);
    showPage(schedule.model, pageA);
    EXPECT_EQ(shownBy(schedule.model), schedule.freshPageA());
}

// Each change made while page B is shown must show on the way back to page A.
TEST(ScheduleModelPagesTest, ChangesShowOnTheReturnToAKeptPage)
{
    struct Case
    {
        const char *name;
        std::function<void(Schedule &)> change;
    };
    const Case cases[] = {
        {"event moved",
         [](Schedule &s) {
             s.location.editEvent(s.timed, [](Scheduling::Event &event) {
                 Scheduling::Extent extent = event.getExtent();
                 extent.setStartTime(QTime(14, 0));
                 event.setExtent(extent);
             });
             s.forwardEvents();
         }},
        {"event added",
         [](Schedule &s) {
             s.location.addEvent(timedEvent(at(2024, 5, 8, 16), 600, {}, qint32(s.other)));
             s.forwardEvents();
         }},
        {"event removed",
         [](Schedule &s) {
             s.location.removeEvent(s.open);
             s.forwardEvents();
         }},
        {"playlist renamed",
         [](Schedule &s) {
             s.location.editPlaylist(s.other, [](Kiv::Playlist &list) { list.setUserName("Renamed"); });
             s.forwardPlaylists();
         }},
        {"playlist colour",
         [](Schedule &s) {
             s.location.editPlaylist(s.loop, [](Kiv::Playlist &list) { list.setTag(3); });
             s.forwardPlaylists();
         }},
        {"playlist length",
         [](Schedule &s) {
             s.location.editPlaylist(s.loop, [](Kiv::Playlist &list) {
                 list.insertPlayAction(Kiv::MediaPlayAction(2), Kiv::Playlist::Main, 0xFFFFFFFFu);
             });
             s.forwardPlaylists();
         }},
        {"site",
         [](Schedule &s) {
             s.site = SchedulingTest::longyearbyen();
             s.site.latitude = {0, 60, 10, 0};
             s.model.setLocation(s.site);
         }},
        {"stored event expanded again",
         [](Schedule &s) {
             s.location.editEvent(s.timed, [](Scheduling::Event &event) {
                 Scheduling::Extent extent = event.getExtent();
                 extent.setDuration(7200);
                 event.setExtent(extent);
             });
             s.events.take();
             s.model.updateEvent(*s.location.event(s.timed));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Schedule schedule;
        showPage(schedule.model, pageA);
        const std::vector<Shown> before = shownBy(schedule.model);
        showPage(schedule.model, pageB);
        // Both pages kept: A while B shows, B after the return; the page
        // after B expanded ahead.
        showPage(schedule.model, pageA);
        showPage(schedule.model, pageB);
        preparePage(schedule.model, pageC);
        ASSERT_EQ(schedule.model.getKeptPageCount(), 2u);

        c.change(schedule);
        showPage(schedule.model, pageA);
        const std::vector<Shown> fresh = schedule.freshPageA();
        EXPECT_NE(fresh, before);
        EXPECT_EQ(shownBy(schedule.model), fresh);
        showPage(schedule.model, pageC);
        EXPECT_EQ(shownBy(schedule.model), schedule.freshPage(pageC));
    }
}

// A page is expanded ahead on another thread; a change made while that
// expansion may still run shows on the page all the same.
TEST(ScheduleModelPagesTest, ChangesMadeWhileAPageIsExpandedAheadShowOnIt)
{
    struct Case
    {
        const char *name;
        std::function<void(Schedule &)> change;
    };
    const Case cases[] = {
        {"event moved",
         [](Schedule &s) {
             s.location.editEvent(s.open, [](Scheduling::Event &event) {
                 Scheduling::Extent extent = event.getExtent();
                 extent.setStartTime(QTime(7, 0));
                 event.setExtent(extent);
             });
             s.forwardEvents();
         }},
        {"event removed",
         [](Schedule &s) {
             s.location.removeEvent(s.sunset);
             s.forwardEvents();
         }},
        {"playlist length",
         [](Schedule &s) {
             s.location.editPlaylist(s.loop, [](Kiv::Playlist &list) {
                 list.insertPlayAction(Kiv::MediaPlayAction(2), Kiv::Playlist::Main, 0xFFFFFFFFu);
             });
             s.forwardPlaylists();
         }},
        {"site",
         [](Schedule &s) {
             s.site = SchedulingTest::longyearbyen();
             s.model.setLocation(s.site);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Schedule schedule;
        showPage(schedule.model, pageA);
        const std::vector<Shown> before = schedule.freshPage(pageC);
        preparePage(schedule.model, pageC);
        c.change(schedule);
        showPage(schedule.model, pageC);
        const std::vector<Shown> fresh = schedule.freshPage(pageC);
        EXPECT_NE(fresh, before);
        EXPECT_EQ(shownBy(schedule.model), fresh);
    }
}

// The expansion ahead takes playlist lengths from the cache alone; without
// one it needs, the page is expanded when it is shown.
TEST(ScheduleModelPagesTest, APageAheadLackingAPlaylistLengthIsExpandedWhenShown)
{
    Schedule schedule;
    ScheduleModel &model = schedule.model;
    showPage(model, pageA);
    // Only a timed event plays it: a rename drops its length from the cache.
    schedule.location.editPlaylist(schedule.other, [](Kiv::Playlist &list) { list.setUserName("Renamed"); });
    schedule.forwardPlaylists();
    ASSERT_FALSE(model.getPlaylistLengths().count(qint32(schedule.other)));
    preparePage(model, pageC);
    EXPECT_EQ(model.getKeptPageCount(), 0u);
    showPage(model, pageC);
    EXPECT_EQ(shownBy(model), schedule.freshPage(pageC));
    // The page's own expansion measured it for the next.
    EXPECT_TRUE(model.getPlaylistLengths().count(qint32(schedule.other)));
    preparePage(model, pageB);
    EXPECT_EQ(model.getKeptPageCount(), 2u);
    showPage(model, pageB);
    EXPECT_EQ(shownBy(model), schedule.freshPage(pageB));
}

// The drag preview's copy belongs to the page the drag runs over: a page
// left with it is expanded afresh on the return.
TEST(ScheduleModelPagesTest, APageLeftWithTheDragPreviewIsNotKept)
{
    Schedule schedule;
    ScheduleModel &model = schedule.model;
    showPage(model, pageA);
    const std::vector<Shown> first = shownBy(model);
    ASSERT_TRUE(model.updateEvent(timedEvent(at(2024, 5, 7, 9), 1800)));
    showPage(model, pageB);
    EXPECT_EQ(model.getKeptPageCount(), 0u);
    showPage(model, pageA);
    EXPECT_FALSE(model.getInstanceModel().hasInstancesOfEvent(unstored));
    EXPECT_EQ(shownBy(model), first);
}

// Counting switched on after a page was kept counts that page's overlaps
// on the return.
TEST(ScheduleModelPagesTest, AKeptPageFollowsTheOverlapCounting)
{
    Schedule schedule;
    ScheduleModel &model = schedule.model;
    model.setOverlapCounting(false);
    showPage(model, pageA);
    showPage(model, pageB);
    model.setOverlapCounting(true);
    showPage(model, pageA);
    EXPECT_EQ(shownBy(model), schedule.freshPageA());
}

} // namespace
