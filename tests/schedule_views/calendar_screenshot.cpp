/*
 * Takes pictures of the whole schedule page in its column, grid and month views, once in English
 * and once in French. The fixture's constructor fills the archive with playlists and events; the
 * test then builds a page over that data, activates it and moves its calendar from view to view,
 * handing each to expectScreenshot.
 */
#include "schedule_views/calendar.h"

#include "calendar_test_support.h"

#include "controllers_views/playlist_archive_model.h"
#include "kiv/operations/edited_record.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_view_widget.h"

#include "../scheduling/scheduling_sites.h"

#include "orvello_test/screenshot.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using namespace CalendarTest;

// Event days count from this Monday, so the pictures do not depend on the day they are taken.
const QDate firstMonday(2025, 3, 3);

// The day may be negative: at(-2, 8) is 1 March at 08:00, and at(8, 12) is Tuesday 11 March at
// noon.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(firstMonday.addDays(day), QTime(hour, minute), Qt::UTC);
}

struct Shot
{
    // Ends both the picture's name and the test's name, so it must hold only characters GoogleTest
    // accepts in a parameter name.
    const char *suffix;
    QLocale locale;
};

// The Schedule view's calendars over a fortnight of events: single ones,
// overlapping ones, a daily series, a daily sunset start at Lyon, one
// without a playlist and one across midnight, all of them long finished.
class CalendarScreenshot : public CalendarTestBase, public ::testing::WithParamInterface<Shot>
{
protected:
    CalendarScreenshot()
    {
        setPreviewSite(SchedulingTest::lyon());
        const qint32 blue = namedPlaylist(QStringLiteral("Morning loop"), 0);
        const qint32 green = namedPlaylist(QStringLiteral("Gallery"), 1);
        const qint32 yellow = namedPlaylist(QStringLiteral("Opening"), 2);
        const qint32 red = namedPlaylist(QStringLiteral("Night show"), 3);
        storeEvent(at(0, 10), 7200, blue);
        // Overlaps the event above from 11:00 to 12:00.
        storeEvent(at(0, 11), 7200, green);
        storeEvent(at(2, 14), 12600, green);
        storeEvent(at(4, 10, 30), 9000);
        // Runs from 20:00 on Thursday 13 March to 02:00 on Friday.
        storeEvent(at(10, 20), 6 * 3600, red);
        // Four events on one day, one for each playlist; the first two touch at 13:00 without
        // overlapping.
        storeEvent(at(8, 12), 3600, yellow);
        storeEvent(at(8, 13), 1800, blue);
        storeEvent(at(8, 15), 1800, green);
        storeEvent(at(8, 17), 1800, red);

        // Both series begin two days before the first Monday, so they are already running on it.
        Scheduling::Event daily = *Scheduling::makeEvent(at(-2, 8), 3600).as<Scheduling::Event>();
        daily.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
        daily.setRecurrenceEnd(Scheduling::RecurrenceEnd());
        daily.setDataObjectId(yellow);
        storeEvent(daily);

        Scheduling::Event sunset = *Scheduling::makeEvent(at(-2, 18), 5400).as<Scheduling::Event>();
        Scheduling::Extent extent = sunset.getExtent();
        // Replaces the 18:00 start given above, so the start follows the sun at the preview site
        // from day to day.
        extent.setStartAstro({Scheduling::AstroEventKind::Sunset, 0});
        sunset.setExtent(extent);
        sunset.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
        sunset.setRecurrenceEnd(Scheduling::RecurrenceEnd());
        sunset.setDataObjectId(red);
        storeEvent(sunset);
    }

    qint32 namedPlaylist(const QString &name, quint32 tag)
    {
        const qint32 id = addPlaylist();
        EditCommandsTest::commitEdit([&] {
            auto *playlist = Archive::editObject(Kiv::Playlist::arrayId, quint32(id)).as<Kiv::Playlist>();
            playlist->setUserName(name);
            playlist->setTag(tag);
        });
        return id;
    }
};

TEST_P(CalendarScreenshot, EachViewOverAFortnight)
{
    // A default-constructed QLocale is a copy of the current default, kept to be restored at the
    // end.
    const QLocale previous;
    QLocale::setDefault(GetParam().locale);
    {
        // The inner block destroys the page before the default locale is put back.
        PlaylistArchiveModel playlists;
        ScheduleViewWidget page(nullptr, &playlists);
        page.setPreferences(&preferences);
        ProgressHandler progress;
        static_cast<OrvelloView &>(page).activate(progress);
        ScheduleCalendar &calendar = *page.calendar();
        const struct
        {
            int index;
            const char *name;
        } views[] = {{ScheduleCalendar::ColumnViewIndex, "columns"},
                     {ScheduleCalendar::GridViewIndex, "four_weeks"},
                     {ScheduleCalendar::MonthViewIndex, "month"}};
        for (const auto &view : views) {
            calendar.setViewIndex(view.index);
            // The columns open on the second week, which holds the four-playlist day and the event
            // across midnight; the other two views open on 3 March.
            calendar.setDate(view.index == ScheduleCalendar::ColumnViewIndex ? firstMonday.addDays(7) : firstMonday);
            // Guards against a picture of an empty calendar.
            EXPECT_FALSE(calendar.model()->items().empty());
            OrvelloTest::expectScreenshot(
                page, QStringLiteral("schedule_%1_%2").arg(QLatin1String(view.name), QLatin1String(GetParam().suffix)),
                QSize(1100, 760));
        }
    }
    QLocale::setDefault(previous);
}

INSTANTIATE_TEST_SUITE_P(Languages, CalendarScreenshot,
                         ::testing::Values(Shot{"en", QLocale(QLocale::English, QLocale::UnitedKingdom)},
                                           Shot{"fr", QLocale(QLocale::French, QLocale::France)}),
                         [](const auto &info) { return std::string(info.param.suffix); });

} // namespace
