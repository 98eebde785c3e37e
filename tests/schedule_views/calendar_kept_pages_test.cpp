// The Schedule page's calendar keeps the pages it left expanded; whatever
// changes while another page shows (an event, a playlist's name or colour,
// the Calendar Locale, the language) shows on the way back, as the location's
// changes reach the page through its forwarders.

#include "schedule_views/calendar.h"

#include "calendar_test_support.h"

#include "controllers_views/playlist_archive_model.h"
#include "kiv/view_states.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "scheduling/event/location_data.h"
#include "talvik_core/archive/transponder.h"

#include "../scheduling/scheduling_sites.h"

#include <QEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace CalendarTest;

// What one item shows, copied by value so that a list taken from one page can still be compared
// after the model has moved to another. Title and priority are asked of the model, which is how a
// playlist's new name or colour enters the comparison.
struct Shown
{
    quint32 eventId;
    QDateTime start;
    qint64 duration;
    qint32 day;
    qint32 overlapCount;
    QString title;
    qint32 priority;
    friend bool operator==(const Shown &, const Shown &) = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the lists when a
// comparison fails.
void PrintTo(const Shown &shown, std::ostream *out)
{
    *out << "{" << shown.eventId << ", " << qPrintable(shown.start.toString(Qt::ISODate)) << " for " << shown.duration
         << " s, day " << shown.day << ", overlaps " << shown.overlapCount << ", " << qPrintable(shown.title)
         << ", tag " << shown.priority << "}";
}

// Keeps the order of the model's items, so two lists are equal only if the order agrees too.
std::vector<Shown> shownBy(const ScheduleModel &model)
{
    std::vector<Shown> items;
    for (const ScheduleModelItem &item : model.items())
        items.push_back({item.getEventId(), item.instance->getStart(), item.instance->getDuration(), item.day,
                         item.overlapCount, model.getEventTitle(item), model.getEventPriority(item)});
    return items;
}

// Shows a real schedule page at Lyon and connects it to the archive: three transponders pass
// changes to events, playlists and the view state on to the page's handlers, so an edit made in a
// test reaches the calendar without the test calling it.
class CalendarKeptPagesTest : public CalendarTestBase
{
protected:
    CalendarKeptPagesTest()
    {
        // Titles contain month names, so the locale is fixed here instead of being taken from the
        // machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        setPreviewSite(SchedulingTest::lyon());
        playlists.setClipboardIdSource([this] { return identity; });
        view = std::make_unique<ScheduleViewWidget>(nullptr, &playlists);
        view->setPreferences(&preferences);
        // The callbacks dereference the view, so it has to exist before they are set.
        scheduleChanges.setCallback(
            [this](const Archive::ArrayChangeSignal &change) { asView().onScheduleArrayChanged(change); });
        playlistChanges.setCallback([this](const Archive::ArrayChangeSignal &change) {
            asView().onPlaylistArrayChanged(Archive::ArrayChange<Kiv::Playlist>(change));
        });
        stateChanges.setCallback(
            [this](const Archive::ObjectChangeSignal &change) { asView().onUiStateChanged(change); });
        ProgressHandler progress;
        asView().activate(progress);
        view->resize(1100, 800);
        view->show();
        // EXPECT and not ASSERT, as GoogleTest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    ~CalendarKeptPagesTest() override
    {
        // The page is destroyed while the playlist model it points to is still alive, and before
        // the default locale changes under it.
        view.reset();
        QLocale::setDefault(QLocale::c());
    }

    OrvelloView &asView() { return *view; }
    ScheduleCalendar &calendar() { return *view->calendar(); }

    // The shown range as a model expanded now shows it.
    std::vector<Shown> freshlyExpanded()
    {
        // A new model has no pages kept from earlier, so its items can only come from the archive
        // as it is now. Location, overlap counting and range are the inputs it has to share with
        // the calendar's model for the two lists to be comparable.
        ScheduleModel fresh(nullptr);
        // Read from the archive and not from the calendar, so that a location change the calendar
        // missed shows as a difference.
        fresh.setLocation(
            Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId)->getPreviewLocation());
        fresh.setOverlapCounting(calendar().model()->isOverlapCounting());
        const auto [from, to] = calendar().model()->getInstanceModel().getRange();
        fresh.setRange(from, to);
        return shownBy(fresh);
    }

    // Declared before the view, which holds its address: members are destroyed in reverse order.
    PlaylistArchiveModel playlists;
    std::unique_ptr<ScheduleViewWidget> view;
    Archive::ArrayTransponder scheduleChanges{Scheduling::Event::arrayId};
    Archive::ArrayTransponder playlistChanges{Kiv::Playlist::arrayId};
    Archive::ObjectTransponder stateChanges{Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId};
};

// Each case visits a page, leaves it, changes something and returns. A page kept without regard to
// the change would still equal the list taken before it; the right one equals a fresh expansion.
TEST_F(CalendarKeptPagesTest, ChangesMadeOnAnotherPageShowOnTheReturn)
{
    struct Case
    {
        const char *name;
        int viewIndex;
        std::function<void(quint32 timed, qint32 playlist)> change;
    };
    const Case cases[] = {
        {"event moved", ScheduleCalendar::ColumnViewIndex,
         [this](quint32 timed, qint32) {
             Scheduling::Event event = storedEvent(timed);
             Scheduling::Extent extent = event.getExtent();
             // The extent is a copy, so the new start reaches the event only through setExtent,
             // and the archive only through the edit that follows.
             extent.setStartTime(QTime(15, 0));
             event.setExtent(extent);
             EditCommandsTest::commitEdit(
                 [&] { *Archive::editObject(Scheduling::Event::arrayId, timed).as<Scheduling::Event>() = event; });
         }},
        {"event added", ScheduleCalendar::MonthViewIndex,
         [this](quint32, qint32 playlist) { storeEvent(wallClock(2025, 3, 5, 18), 900, playlist); }},
        {"playlist renamed", ScheduleCalendar::GridViewIndex,
         [](quint32, qint32 playlist) {
             EditCommandsTest::commitEdit([&] {
                 Archive::editObject(Kiv::Playlist::arrayId, quint32(playlist))
                     .as<Kiv::Playlist>()
                     ->setUserName(QStringLiteral("Evening"));
             });
         }},
        {"playlist colour", ScheduleCalendar::ColumnViewIndex,
         [](quint32, qint32 playlist) {
             EditCommandsTest::commitEdit([&] {
                 Archive::editObject(Kiv::Playlist::arrayId, quint32(playlist)).as<Kiv::Playlist>()->setTag(3);
             });
         }},
        {"calendar locale", ScheduleCalendar::MonthViewIndex,
         [this](quint32, qint32) {
             // A sunset start depends on the site, which is why each case stores such an event
             // beside the daily one.
             setPreviewSite(SchedulingTest::siteAt({0, 60, 10, 0}, {0, 24, 56, 0}, 120));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh schedule for each case: a daily event and one at sunset.
        const qint32 playlist = addPlaylist();
        // Starts on 20 February so that the series is already running when the page of 3 March is
        // shown.
        Scheduling::Event daily = *Scheduling::makeEvent(wallClock(2025, 2, 20, 10), 3600).as<Scheduling::Event>();
        daily.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
        daily.setRecurrenceEnd(Scheduling::RecurrenceEnd());
        daily.setDataObjectId(playlist);
        const quint32 timed = storeEvent(daily);
        // Copied from the daily event, so it has the same recurrence and playlist; only its start
        // differs.
        Scheduling::Event sunset = daily;
        Scheduling::Extent extent = sunset.getExtent();
        extent.setStartAstro({Scheduling::AstroEventKind::Sunset, 0});
        sunset.setExtent(extent);
        const quint32 atSunset = storeEvent(sunset);

        calendar().setViewIndex(c.viewIndex);
        calendar().setDate(QDate(2025, 3, 3));
        const std::vector<Shown> before = shownBy(*calendar().model());
        ASSERT_FALSE(before.empty());
        // The first two steps show the next page and come back, so both have been visited. The
        // third leaves again, and the change is then made while the page of 3 March is out of
        // sight.
        calendar().stepPage(true);
        calendar().stepPage(false);
        calendar().stepPage(true);
        c.change(timed, playlist);
        calendar().stepPage(false);
        const std::vector<Shown> fresh = freshlyExpanded();
        // Without this, a change that altered nothing on the page would let the next check pass
        // even for a stale page.
        EXPECT_NE(fresh, before);
        EXPECT_EQ(shownBy(*calendar().model()), fresh);

        // The events go and the site returns to Lyon, so the next case does not start with
        // leftovers. The playlist stays, but the next case adds its own.
        EditCommandsTest::commitEdit([&] {
            for (const quint32 id : {timed, atSunset})
                Archive::removeObject(Scheduling::Event::arrayId, Archive::getObject(Scheduling::Event::arrayId, id));
        });
        setPreviewSite(SchedulingTest::lyon());
    }
}

// From a page change on, the pages on either side of the shown one are
// expanded ahead: a step either way shows one of them, as a fresh expansion
// would show it.
TEST_F(CalendarKeptPagesTest, ThePagesOnEitherSideAreExpandedAhead)
{
    const qint32 playlist = addPlaylist();
    Scheduling::Event daily = *Scheduling::makeEvent(wallClock(2025, 2, 20, 10), 3600).as<Scheduling::Event>();
    daily.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEnd(Scheduling::RecurrenceEnd());
    daily.setDataObjectId(playlist);
    storeEvent(daily);
    for (const int index : {int(ScheduleCalendar::ColumnViewIndex), int(ScheduleCalendar::GridViewIndex),
                            int(ScheduleCalendar::MonthViewIndex)}) {
        // Each direction starts anew from 3 March, since a step changes which pages are the
        // neighbours.
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(QStringLiteral("view %1, %2").arg(index).arg(forward ? "forward" : "back").toStdString());
            calendar().setViewIndex(index);
            // Nothing kept from before: only the sides can be kept then.
            calendar().model()->clear();
            calendar().setDate(QDate(2025, 3, 3));
            const ScheduleModel &model = *calendar().model();
            const auto shown = model.getInstanceModel().getRange();
            // The wait runs the event loop, which lets the expansion ahead proceed. Two kept pages
            // mean one on each side.
            ASSERT_TRUE(QTest::qWaitFor([&] { return (model.getKeptPageCount()) == (std::size_t(2)); }, 10000))
                << "waiting for: model.getKeptPageCount() == std::size_t(2)";
            // Copied before the step, because only ranges kept by then prove that the page was
            // ready ahead of time.
            const auto kept = model.getKeptRanges();
            calendar().stepPage(forward);
            const auto stepped = model.getInstanceModel().getRange();
            EXPECT_NE(stepped, shown);
            EXPECT_NE(std::find(kept.begin(), kept.end(), stepped), kept.end());
            EXPECT_EQ(shownBy(model), freshlyExpanded());
        }
    }
}

// A language switch names the range anew at once, on every page.
TEST_F(CalendarKeptPagesTest, ALanguageSwitchRenamesTheRangeOnEveryPage)
{
    const qint32 playlist = addPlaylist();
    storeEvent(wallClock(2025, 3, 4, 10), 3600, playlist);
    for (const int index : {int(ScheduleCalendar::ColumnViewIndex), int(ScheduleCalendar::GridViewIndex),
                            int(ScheduleCalendar::MonthViewIndex)}) {
        SCOPED_TRACE(index);
        // The previous pass ended in French, so each pass first goes back to English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QEvent english(QEvent::LanguageChange);
        QApplication::sendEvent(&calendar(), &english);
        calendar().setViewIndex(index);
        calendar().setDate(QDate(2025, 3, 3));
        // Visits the neighbour in English too, so there are pages from before the switch to come
        // back to.
        calendar().stepPage(true);
        calendar().stepPage(false);
        const QString englishTitle = calendar().titleText();
        ASSERT_TRUE(englishTitle.contains(QStringLiteral("March")) || englishTitle.contains(QStringLiteral("Mar")))
            << qPrintable(englishTitle);

        // The locale has to change before the event is sent: sendEvent delivers at once, and the
        // title is checked right after it.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        QEvent french(QEvent::LanguageChange);
        QApplication::sendEvent(&calendar(), &french);
        // The search is case-sensitive and "mars" does not occur in "March", so a title left in
        // English fails here.
        EXPECT_TRUE(calendar().titleText().contains(QStringLiteral("mars"))) << qPrintable(calendar().titleText());
        // Leaves and returns once more: a page visited before the switch must not bring its
        // English title back.
        calendar().stepPage(true);
        calendar().stepPage(false);
        EXPECT_TRUE(calendar().titleText().contains(QStringLiteral("mars"))) << qPrintable(calendar().titleText());
        EXPECT_EQ(shownBy(*calendar().model()), freshlyExpanded());
    }
}

} // namespace
