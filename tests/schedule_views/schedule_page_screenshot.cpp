/*
 * Renders the whole schedule page to reference screenshots, once alone with a week of events and
 * then under its tool bar on a narrow screen. Each test switches to a fixed locale and site,
 * stores named playlists and events placed relative to one Monday, and then loads the playlist
 * model and builds the page on it. The page is activated and set to the stored week before the
 * picture is taken. The default locale is process-wide state, so it is saved first and put back
 * last.
 */
#include "schedule_views/schedule_view_widget.h"

#include "calendar_test_support.h"

#include "controllers_views/playlist_archive_model.h"
#include "playlist_views/playlist_list_view.h"
#include "schedule_views/calendar.h"

#include "../scheduling/scheduling_sites.h"

#include "orvello_test/screenshot.h"

#include <QLocale>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace CalendarTest;

// Event times count from this day, so the week shown does not depend on the day the test runs.
const QDate monday(2025, 3, 10);

// Day 0 is the Monday itself: at(4, 19) is Friday 14 March 2025, 19:00.
QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(monday.addDays(day), QTime(hour, minute), Qt::UTC);
}

// The whole Schedule page: the playlists panel beside a week of events in
// the day columns.
class SchedulePageScreenshot : public CalendarTestBase
{
protected:
    // Adds the playlist first, then sets its name and tag in one committed edit; the returned id
    // is what storeEvent needs to schedule it.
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

TEST_F(SchedulePageScreenshot, PanelAndAWeekOfEvents)
{
    // A default-constructed QLocale takes the current default, so this must come before
    // setDefault.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setPreviewSite(SchedulingTest::lyon());
    const qint32 morning = namedPlaylist(QStringLiteral("Morning loop"), 0);
    const qint32 gallery = namedPlaylist(QStringLiteral("Gallery"), 1);
    const qint32 opening = namedPlaylist(QStringLiteral("Opening"), 2);
    const qint32 night = namedPlaylist(QStringLiteral("Night show"), 3);
    namedPlaylist(QStringLiteral("Spare (unscheduled)"), 0);
    storeEvent(at(0, 9), 7200, morning);
    storeEvent(at(1, 11), 5400, gallery);
    storeEvent(at(2, 14), 10800, gallery);
    storeEvent(at(3, 10), 3600, opening);
    storeEvent(at(3, 12), 3600, morning);
    // Durations are in seconds: four hours from 19:00, so the event ends at 23:00 on the same day.
    storeEvent(at(4, 19), 4 * 3600, night);
    storeEvent(at(5, 13), 7200, opening);
    storeEvent(at(6, 16), 3600, gallery);
    {
        PlaylistArchiveModel playlists;
        playlists.loadPlaylists();
        ScheduleViewWidget page(nullptr, &playlists);
        page.setPreferences(&preferences);
        ProgressHandler progress;
        static_cast<OrvelloView &>(page).activate(progress);
        page.calendar()->setViewIndex(ScheduleCalendar::ColumnViewIndex);
        page.calendar()->setDate(monday);
        EXPECT_FALSE(page.calendar()->model()->items().empty());
        // Four scheduled playlists plus the spare one, which the panel lists although no event
        // plays it.
        EXPECT_EQ(page.playlistPanel()->view()->model()->rowCount(), 5);
        OrvelloTest::expectScreenshot(page, QStringLiteral("schedule_page_panel_week"), QSize(1200, 760));
    }
    QLocale::setDefault(previous);
}

// The page under its tool bar (the range action and the zoom actions) as the
// main window shows it, at the width of a 1024-pixel screen: the strip, the
// date button and the view picker above the day columns.
TEST_F(SchedulePageScreenshot, PageWithItsToolBarOnASmallScreen)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    setPreviewSite(SchedulingTest::lyon());
    const qint32 morning = namedPlaylist(QStringLiteral("Morning loop"), 0);
    const qint32 gallery = namedPlaylist(QStringLiteral("Gallery"), 1);
    const qint32 night = namedPlaylist(QStringLiteral("Night show"), 3);
    storeEvent(at(0, 9), 7200, morning);
    storeEvent(at(2, 14), 10800, gallery);
    storeEvent(at(4, 19), 4 * 3600, night);
    {
        PlaylistArchiveModel playlists;
        playlists.loadPlaylists();
        // The layout below makes the host the parent of the page, so the page is on the heap and
        // is deleted by hand while host and model still exist.
        auto *page = new ScheduleViewWidget(nullptr, &playlists);
        page->setPreferences(&preferences);
        ProgressHandler progress;
        static_cast<OrvelloView &>(*page).activate(progress);
        page->setDate(monday);
        QWidget host;
        auto *toolBar = qobject_cast<QToolBar *>(static_cast<OrvelloView &>(*page).toolbarWidget());
        ASSERT_TRUE(toolBar);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(toolBar);
        // The stretch of 1 gives the page the height that the tool bar leaves.
        layout->addWidget(page, 1);
        OrvelloTest::expectScreenshot(host, QStringLiteral("schedule_page_toolbar_1024"), QSize(1024, 700));
        // The same page is switched to the month, so the second picture also covers changing the
        // view in place.
        page->setViewIndex(ScheduleCalendar::MonthViewIndex);
        OrvelloTest::expectScreenshot(host, QStringLiteral("schedule_page_toolbar_month"), QSize(1024, 700));
        // The page deletes its tool bar itself.
        toolBar->setParent(nullptr);
        delete page;
    }
    QLocale::setDefault(previous);
}

} // namespace
