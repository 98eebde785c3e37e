#include "schedule_views/calendar.h"

#include "calendar_test_support.h"

#include "controllers_views/playlist_archive_model.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "schedule_views/schedule_item_editor.h"
#include "shell_views_kit/object_edit_request_event.h"
#include "talvik_core/archive/transponder.h"

#include "../scheduling/scheduling_sites.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace CalendarTest;

// The Schedule view with its calendars on a location: what the user does in
// them reaches the location through the commands, and the location's changes
// come back through the view's forwarders as the GUI delivers them.
class ScheduleCalendarTest : public CalendarTestBase
{
protected:
    ScheduleCalendarTest()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        playlists.setClipboardIdSource([this] { return identity; });
        view = std::make_unique<ScheduleViewWidget>(nullptr, &playlists);
        view->setPreferences(&preferences);
        scheduleChanges.setCallback(
            [this](const Archive::ArrayChangeSignal &change) { asView().onScheduleArrayChanged(change); });
        ProgressHandler progress;
        asView().activate(progress);
        view->resize(1100, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    ~ScheduleCalendarTest() override { view.reset(); }

    OrvelloView &asView() { return *view; }
    ScheduleCalendar &calendar() { return *view->calendar(); }
    ScheduleColumnView &columns() { return *calendar().columnView(); }

    PlaylistArchiveModel playlists;
    std::unique_ptr<ScheduleViewWidget> view;
    Archive::ArrayTransponder scheduleChanges{Scheduling::Event::arrayId};
};

// Answers the event dialog from inside its own loop, after noting which
// event it shows: Save, or else close it (an unchanged event has nothing to
// save).
void answerEventDialog(int &shownEvent, bool save = true)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &shownEvent, save] {
        auto *dialog = qobject_cast<UndoDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (auto *editor = qobject_cast<ScheduleItemEditor *>(dialog->contentWidget()))
            shownEvent = editor->eventId();
        if (save)
            dialog->saveButton()->click();
        else
            dialog->reject();
    });
    timer->start();
}

// A click on an empty place opens the event dialog on a new event there;
// Save stores it and the calendar shows it.
TEST_F(ScheduleCalendarTest, AClickInTheColumnsCreatesAnEventThatTheCalendarThenShows)
{
    addPlaylist();
    const QDate today = AbstractScheduleView::siteToday();
    EXPECT_EQ(calendar().viewIndex(), ScheduleCalendar::ColumnViewIndex);
    EXPECT_EQ(columns().firstDate(), today);
    columns().zoomToFit(24 * 60);
    const int column = int(columns().firstColumnDate().daysTo(today));
    const int minutes = int(columns().secondsFromColumnTop(QTime(14, 5)) / 60);
    const QPoint point(columns().gutterWidth() + column * columns().columnWidth() + 10, minutes);
    int shown = 0;
    answerEventDialog(shown);
    QTest::mouseClick(&columns(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(shown, DialogUndoController::newObjectId);

    const auto ids = EditCommandsTest::idsIn(Scheduling::Event::arrayId);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(storedEvent(ids[0]).getStartDate(), today);
    EXPECT_EQ(storedEvent(ids[0]).getExtent().getStartTime(), QTime(14, 0));
    EXPECT_EQ(storedEvent(ids[0]).getExtent().getDuration(), 10800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!itemsOf(*calendar().model(), ids[0]).empty()); }, 10000))
        << "waiting for: !itemsOf(*calendar().model(), ids[0]).empty()";
}

TEST_F(ScheduleCalendarTest, ADoubleClickOnAnInstanceOpensItsEditor)
{
    const QDate today = AbstractScheduleView::siteToday();
    const quint32 event = storeEvent(QDateTime(today, QTime(12, 0), Qt::UTC), 7200, addPlaylist());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!itemsOf(*calendar().model(), event).empty()); }, 10000))
        << "waiting for: !itemsOf(*calendar().model(), event).empty()";
    const QRect rect = itemsOf(*calendar().model(), event).front()->rect;
    ASSERT_TRUE(rect.isValid());
    int shown = 0;
    answerEventDialog(shown, false);
    QTest::mouseDClick(&columns(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shown) == (int(event)); }, 10000)) << "waiting for: shown == int(event)";
    // Neither the clicks on the instance nor the double click's own release
    // created an event.
    EXPECT_EQ(EditCommandsTest::idsIn(Scheduling::Event::arrayId).size(), 1u);
}

// The calendar on its own keeps its bar of view buttons, navigation and
// zoom (the page shows controls of its own instead).
TEST_F(ScheduleCalendarTest, TheSwitcherAndNavigationMoveThroughTheViews)
{
    const QDate today = AbstractScheduleView::siteToday();
    ScheduleCalendar alone(nullptr);
    alone.setPreferences(&preferences);
    alone.activate();
    alone.resize(1100, 800);
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    ASSERT_TRUE(alone.isNavigationBarVisible());
    auto *next = alone.findChild<QToolButton *>(QStringLiteral("nextButton"));
    auto *previous = alone.findChild<QToolButton *>(QStringLiteral("previousButton"));
    auto *todayButton = alone.findChild<QToolButton *>(QStringLiteral("todayButton"));
    auto *title = alone.findChild<QLabel *>(QStringLiteral("calendarTitle"));
    ASSERT_TRUE(next && previous && todayButton && title);
    ScheduleColumnView &columns = *alone.columnView();

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(columns.firstDate(), today.addDays(7));
    EXPECT_EQ(title->text(), columns.title());
    QTest::mouseClick(previous, Qt::LeftButton);
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(columns.firstDate(), today.addDays(-7));
    QTest::mouseClick(todayButton, Qt::LeftButton);
    EXPECT_EQ(columns.firstDate(), today);

    // Only the shown view follows the model; the zoom actions go with the
    // columns.
    alone.setViewIndex(ScheduleCalendar::MonthViewIndex);
    EXPECT_EQ(alone.monthView()->model(), alone.model());
    EXPECT_EQ(columns.model(), nullptr);
    EXPECT_EQ(alone.monthView()->monthDate(), QDate(today.year(), today.month(), 1));
    EXPECT_FALSE(columns.zoomInAction()->isVisible());
    QTest::mouseClick(next, Qt::LeftButton);
    const QDate nextMonth = QDate(today.year(), today.month(), 1).addMonths(1);
    EXPECT_EQ(alone.monthView()->monthDate(), nextMonth);
    EXPECT_EQ(title->text(), alone.monthView()->title());
    // Leaving the month, the grid starts at the month grid's first row.
    alone.setViewIndex(ScheduleCalendar::GridViewIndex);
    EXPECT_EQ(alone.gridView()->firstDate(), nextMonth.addDays(-(nextMonth.dayOfWeek() - 1)));
    EXPECT_EQ(alone.gridView()->dayCount(), 28);
}

TEST_F(ScheduleCalendarTest, TheOverrideLevelMakesTheCalendarsReadOnly)
{
    asView().setAccessLevel(2);
    EXPECT_TRUE(columns().isReadOnly());
    EXPECT_TRUE(calendar().gridView()->isReadOnly());
    QTest::mouseClick(&columns(), Qt::LeftButton, Qt::NoModifier, QPoint(columns().gutterWidth() + 20, 100));
    EXPECT_TRUE(EditCommandsTest::idsIn(Scheduling::Event::arrayId).empty());
    asView().setAccessLevel(0);
    EXPECT_FALSE(columns().isReadOnly());
}

// "Today" is the site's date, not the machine's.
TEST_F(ScheduleCalendarTest, TodayIsTheDateAtTheSite)
{
    const QDateTime lateEvening(QDate(2025, 1, 10), QTime(23, 30), Qt::UTC);
    setPreviewSite(SchedulingTest::lyon()); // UTC+1 in winter
    EXPECT_EQ(AbstractScheduleView::siteToday(lateEvening), QDate(2025, 1, 11));
    LocationData west = SchedulingTest::siteAt({1, 40, 0, 0}, {1, 74, 0, 0}, -300);
    setPreviewSite(west);
    EXPECT_EQ(AbstractScheduleView::siteToday(QDateTime(QDate(2025, 1, 11), QTime(2, 0), Qt::UTC)), QDate(2025, 1, 10));
}

// Items above or below the visible part of a column show as dashes in their
// playlists' tag colours at the top or bottom of the header.
TEST_F(ScheduleCalendarTest, TheHeaderMarksInstancesOutOfView)
{
    const QDate today = AbstractScheduleView::siteToday();
    const qint32 playlist = addPlaylist();
    const int column = int(columns().firstColumnDate().daysTo(today));
    const quint32 morning = storeEvent(QDateTime(today, QTime(6, 0), Qt::UTC), 3600, playlist);
    const quint32 evening = storeEvent(QDateTime(today, QTime(22, 0), Qt::UTC), 1800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!itemsOf(*calendar().model(), evening).empty()); }, 10000))
        << "waiting for: !itemsOf(*calendar().model(), evening).empty()";
    (void)morning;
    columns().zoomToFit(24 * 200);
    ScheduleColumnHeader &header = *calendar().columnHeader();
    QScrollBar *bar = header.scrollArea()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(bar->maximum() > 0); }, 10000)) << "waiting for: bar->maximum() > 0";
    // Noon in view: the morning (tag 0, blue) above, the evening (no
    // playlist: nothing drawn) below.
    bar->setValue(int(columns().secondsFromColumnTop(QTime(12, 0)) * columns().hourHeight() / 3600));
    const auto tags = header.outOfViewTags();
    ASSERT_TRUE(tags.count(column));
    EXPECT_EQ(tags.at(column).first, 1);
    EXPECT_EQ(tags.at(column).second, 0);
}

// With the columns starting at 04:00 the header names the day at the top of
// each column, the days of the week the title gives; once the midnight line
// has scrolled away above, the day that began there.
TEST_F(ScheduleCalendarTest, TheHeaderNamesTheDayEachColumnShows)
{
    preferences.setValue(PreferenceIds::ScheduleColumnStart, 4u);
    const QDate monday(2025, 3, 10);
    calendar().setDate(monday);
    ASSERT_EQ(columns().columnStartHour(), 4u);
    ASSERT_EQ(columns().firstDate(), monday);
    EXPECT_EQ(columns().title(), "Monday 10 - Sunday 16 March 2025");
    columns().zoomToFit(24 * 400);
    ScheduleColumnHeader &header = *calendar().columnHeader();
    QScrollBar *bar = header.scrollArea()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }, 10000));
    const auto timeOnTop = [&](int column) {
        const QPoint point(columns().gutterWidth() + column * columns().columnWidth() + 10, bar->value() + 1);
        return columns().timeAt(point);
    };

    bar->setValue(0);
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(header.columnDate(column), monday.addDays(column));
        EXPECT_EQ(timeOnTop(column).date(), monday.addDays(column));
        EXPECT_EQ(timeOnTop(column).time().hour(), 4);
    }
    // Scrolled past midnight (down to 01:00): the next days show.
    bar->setValue(int(columns().secondsFromColumnTop(QTime(1, 0)) * columns().hourHeight() / 3600));
    ASSERT_GT(bar->value(), int(20 * columns().hourHeight()));
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(header.columnDate(column), monday.addDays(column + 1));
        EXPECT_EQ(timeOnTop(column).date(), monday.addDays(column + 1));
    }
}

} // namespace
