#include "schedule_views/schedule_view_widget.h"

#include "calendar_test_support.h"

#include "controllers_views/playlist_archive_model.h"
#include "schedule_views/calendar.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"
#include "talvik_widgets/input/segmented_control.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include "orvello_test/segment_clicks.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLocale>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace CalendarTest;
using OrvelloTest::clickSegment;
using Talvik::SegmentedControl;

constexpr int columns = ScheduleCalendar::ColumnViewIndex;
constexpr int fourWeeks = ScheduleCalendar::GridViewIndex;
constexpr int month = ScheduleCalendar::MonthViewIndex;

const char *viewName(int index)
{
    return index == columns ? "7-day" : index == fourWeeks ? "4-week" : "Month";
}

// The page on a location, under its tool bar as the main window shows it,
// shown and active so that its keys reach it.
class ScheduleNavigation : public CalendarTestBase
{
protected:
    ScheduleNavigation()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        playlists.setClipboardIdSource([this] { return identity; });
        page = std::make_unique<ScheduleViewWidget>(nullptr, &playlists);
        page->setPreferences(&preferences);
        ProgressHandler progress;
        static_cast<OrvelloView &>(*page).activate(progress);
        toolBar = qobject_cast<QToolBar *>(static_cast<OrvelloView &>(*page).toolbarWidget());
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(toolBar);
        layout->addWidget(page.get(), 1);
        host.resize(1100, 800);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    ~ScheduleNavigation() override
    {
        Talvik::Popover::closeAll();
        // The page deletes its tool bar; the host must not as well.
        toolBar->setParent(nullptr);
        page.reset();
        QLocale::setDefault(previousLocale);
    }

    ScheduleCalendar &calendar() { return *page->calendar(); }
    SegmentedControl *strip() { return page->navigationStrip(); }
    SegmentedControl *picker() { return page->viewPicker(); }

    void showView(int index)
    {
        clickSegment(picker(), index);
        ASSERT_EQ(calendar().viewIndex(), index);
    }

    // What the shown view starts at: the month's 1st for the month view.
    QDate shownDate()
    {
        if (calendar().viewIndex() == month)
            return calendar().monthView()->monthDate();
        return calendar().currentView()->firstDate();
    }

    QToolButton *toolButton(QAction *action) { return qobject_cast<QToolButton *>(toolBar->widgetForAction(action)); }

    const QLocale previousLocale;
    PlaylistArchiveModel playlists;
    QWidget host;
    std::unique_ptr<ScheduleViewWidget> page;
    QToolBar *toolBar = nullptr;
};

// The page's strip replaces the calendar's bar; the calendar alone keeps it.
TEST_F(ScheduleNavigation, ThePageShowsItsOwnControlsInPlaceOfTheCalendarsBar)
{
    EXPECT_FALSE(calendar().isNavigationBarVisible());
    EXPECT_TRUE(strip()->isVisible());
    EXPECT_TRUE(picker()->isVisible());
    EXPECT_TRUE(page->dateButton()->isVisible());
    EXPECT_EQ(page->dateButton()->font().pointSize(), 16);
    ASSERT_EQ(strip()->count(), 5);
    const QStringList texts{"<<", "<", "Today", ">", ">>"};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(strip()->segments().at(index).text, texts[index]);
    ASSERT_EQ(picker()->count(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(picker()->segments().at(index).text, viewName(index));
    EXPECT_EQ(picker()->currentIndex(), columns);

    // The tool tips name the step in the shown view and its keys.
    EXPECT_EQ(strip()->segments().at(ScheduleViewWidget::PageForwardSegment).toolTip, "Next week (Alt+Right)");
    EXPECT_EQ(picker()->segments().at(month).toolTip, "Month (Ctrl+3)");
    showView(month);
    EXPECT_EQ(strip()->segments().at(ScheduleViewWidget::PageBackSegment).toolTip, "Previous month (Alt+Left)");

    ScheduleCalendar alone(nullptr);
    EXPECT_TRUE(alone.isNavigationBarVisible());
}

// Each segment in each view, from a Wednesday in the middle of a month.
TEST_F(ScheduleNavigation, EachSegmentMovesEachViewAsTheTableSays)
{
    const QDate start(2025, 3, 12);
    const QDate today = AbstractScheduleView::siteToday();
    const QDate thisMonth(today.year(), today.month(), 1);
    struct Case
    {
        int view;
        int segment;
        QDate expected;
    } cases[] = {
        {columns, ScheduleViewWidget::PageBackSegment, start.addDays(-7)},
        {columns, ScheduleViewWidget::DayBackSegment, start.addDays(-1)},
        {columns, ScheduleViewWidget::TodaySegment, today},
        {columns, ScheduleViewWidget::DayForwardSegment, start.addDays(1)},
        {columns, ScheduleViewWidget::PageForwardSegment, start.addDays(7)},
        {fourWeeks, ScheduleViewWidget::PageBackSegment, start.addDays(-28)},
        {fourWeeks, ScheduleViewWidget::DayBackSegment, start.addDays(-1)},
        {fourWeeks, ScheduleViewWidget::TodaySegment, today},
        {fourWeeks, ScheduleViewWidget::DayForwardSegment, start.addDays(1)},
        {fourWeeks, ScheduleViewWidget::PageForwardSegment, start.addDays(28)},
        {month, ScheduleViewWidget::PageBackSegment, QDate(2025, 2, 1)},
        // Disabled in the month view: nothing moves.
        {month, ScheduleViewWidget::DayBackSegment, QDate(2025, 3, 1)},
        {month, ScheduleViewWidget::TodaySegment, thisMonth},
        {month, ScheduleViewWidget::DayForwardSegment, QDate(2025, 3, 1)},
        {month, ScheduleViewWidget::PageForwardSegment, QDate(2025, 4, 1)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << viewName(test.view) << " segment " << test.segment);
        showView(test.view);
        page->setDate(start);
        clickSegment(strip(), test.segment);
        EXPECT_EQ(shownDate(), test.expected);
        EXPECT_EQ(calendar().viewIndex(), test.view);
        EXPECT_EQ(page->dateButton()->text(), calendar().currentView()->title());
        EXPECT_EQ(calendar().currentView()->model(), calendar().model()) << "the shown view follows the model";
        EXPECT_EQ(calendar().currentView()->dayCount(), test.view == columns ? 7 : test.view == month ? 42 : 28);
    }
}

// The keys do what the segments do, wherever the focus is on the page.
TEST_F(ScheduleNavigation, KeysStepSwitchAndGoToToday)
{
    const QDate start(2025, 3, 12);
    const QDate today = AbstractScheduleView::siteToday();
    struct Case
    {
        int view;
        QKeyCombination keys;
        int expectedView;
        QDate expected;
    } cases[] = {
        {columns, Qt::ALT | Qt::Key_Left, columns, start.addDays(-7)},
        {columns, Qt::ALT | Qt::Key_Right, columns, start.addDays(7)},
        {columns, Qt::ALT | Qt::SHIFT | Qt::Key_Left, columns, start.addDays(-1)},
        {columns, Qt::ALT | Qt::SHIFT | Qt::Key_Right, columns, start.addDays(1)},
        {columns, Qt::CTRL | Qt::Key_T, columns, today},
        {fourWeeks, Qt::ALT | Qt::Key_Right, fourWeeks, start.addDays(28)},
        {month, Qt::ALT | Qt::Key_Left, month, QDate(2025, 2, 1)},
        {month, Qt::ALT | Qt::SHIFT | Qt::Key_Right, month, QDate(2025, 3, 1)},
        {columns, Qt::CTRL | Qt::Key_2, fourWeeks, start},
        {columns, Qt::CTRL | Qt::Key_3, month, QDate(2025, 3, 1)},
        {month, Qt::CTRL | Qt::Key_1, columns, QDate(2025, 2, 24)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << viewName(test.view) << " "
                                        << QKeySequence(test.keys).toString().toStdString());
        showView(test.view);
        page->setDate(start);
        strip()->setFocus();
        QTest::keyClick(strip(), test.keys.key(), test.keys.keyboardModifiers());
        EXPECT_EQ(calendar().viewIndex(), test.expectedView);
        EXPECT_EQ(picker()->currentIndex(), test.expectedView);
        EXPECT_EQ(shownDate(), test.expected);
    }
}

// "Today" is marked exactly while the page starts at today (the month view:
// today's month of today's year); "<" and ">" are off in the month view.
TEST_F(ScheduleNavigation, TodayIsMarkedOnlyWhileThePageStartsAtToday)
{
    const QDate today = AbstractScheduleView::siteToday();
    EXPECT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));
    clickSegment(strip(), ScheduleViewWidget::DayForwardSegment);
    EXPECT_EQ(strip()->currentIndex(), -1);
    EXPECT_EQ(calendar().currentView()->firstDate(), today.addDays(1));
    clickSegment(strip(), ScheduleViewWidget::TodaySegment);
    EXPECT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));
    EXPECT_EQ(calendar().currentView()->firstDate(), today);

    showView(month);
    EXPECT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));
    EXPECT_FALSE(strip()->segments().at(ScheduleViewWidget::DayBackSegment).enabled);
    EXPECT_FALSE(strip()->segments().at(ScheduleViewWidget::DayForwardSegment).enabled);
    page->setDate(today.addYears(-1));
    EXPECT_EQ(strip()->currentIndex(), -1) << "the same month of another year";
    page->setDate(QDate(today.year(), today.month(), 1));
    EXPECT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));

    showView(fourWeeks);
    EXPECT_TRUE(strip()->segments().at(ScheduleViewWidget::DayBackSegment).enabled);
    EXPECT_TRUE(strip()->segments().at(ScheduleViewWidget::DayForwardSegment).enabled);
}

// Each week column runs from its date's start hour to the next day's: until
// that hour "Today" opens the columns at the day before, whose column holds
// the moment, and marks it there. The 4-week page holds whole dates.
TEST_F(ScheduleNavigation, TodayInTheColumnsStartsAtTheColumnThatHoldsNow)
{
    const QDate day(2025, 6, 18);
    struct Case
    {
        unsigned startHour;
        QTime time;
        QDate expected;
    } cases[] = {
        {4, QTime(0, 0), day.addDays(-1)},
        {4, QTime(3, 59), day.addDays(-1)},
        {4, QTime(4, 0), day},
        {4, QTime(23, 59), day},
        {0, QTime(0, 0), day},
        {6, QTime(5, 30), day.addDays(-1)},
        {6, QTime(6, 30), day},
        {23, QTime(22, 0), day.addDays(-1)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << "start " << test.startHour << ", now "
                                        << test.time.toString(QStringLiteral("HH:mm")).toStdString());
        preferences.setValue(PreferenceIds::ScheduleColumnStart, test.startHour);
        // No site is previewed: the machine's wall clock is the site's.
        const QDateTime now = QDateTime(day, test.time).toUTC();
        const ViewClockScope clock([now] { return now; });
        showView(columns);
        page->setDate(day.addDays(10));
        ASSERT_EQ(strip()->currentIndex(), -1);
        strip()->setFocus();
        QTest::keyClick(strip(), Qt::Key_T, Qt::ControlModifier);
        EXPECT_EQ(shownDate(), test.expected);
        EXPECT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));
        const QDateTime firstTop(calendar().columnView()->firstColumnDate(), QTime(int(test.startHour), 0), Qt::UTC);
        const QDateTime wallNow(day, test.time, Qt::UTC);
        EXPECT_LE(firstTop, wallNow);
        EXPECT_GT(firstTop.addDays(1), wallNow);

        showView(fourWeeks);
        clickSegment(strip(), ScheduleViewWidget::TodaySegment);
        EXPECT_EQ(shownDate(), day);
        EXPECT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));
    }
    preferences.setValue(PreferenceIds::ScheduleColumnStart, 4u);
}

// Leaving the month the other views start at the grid's first Monday; coming
// back from there shows the same month again.
TEST_F(ScheduleNavigation, SwitchingViewsKeepsThePlace)
{
    showView(month);
    page->setDate(QDate(2025, 4, 15));
    ASSERT_EQ(calendar().monthView()->firstDate(), QDate(2025, 3, 31));
    showView(columns);
    EXPECT_EQ(calendar().columnView()->firstDate(), QDate(2025, 3, 31)) << "not the 1st";
    showView(month);
    EXPECT_EQ(calendar().monthView()->monthDate(), QDate(2025, 4, 1));
    showView(fourWeeks);
    EXPECT_EQ(calendar().gridView()->firstDate(), QDate(2025, 3, 31));
    clickSegment(strip(), ScheduleViewWidget::DayForwardSegment);
    showView(month);
    EXPECT_EQ(calendar().monthView()->monthDate(), QDate(2025, 4, 1));
    // A month that starts on a Monday.
    page->setDate(QDate(2025, 9, 10));
    showView(columns);
    EXPECT_EQ(calendar().columnView()->firstDate(), QDate(2025, 9, 1));
    showView(month);
    EXPECT_EQ(calendar().monthView()->monthDate(), QDate(2025, 9, 1));
}

// Today asked for in the month view is today in the view switched to next,
// not the week at the top of the month's grid; once the page moved on from
// today the grid's first row is kept again.
TEST_F(ScheduleNavigation, TodayInTheMonthThenAnotherViewShowsToday)
{
    const QDate today = AbstractScheduleView::siteToday();
    for (const int next : {columns, fourWeeks}) {
        SCOPED_TRACE(viewName(next));
        showView(month);
        page->setDate(today.addMonths(-3));
        clickSegment(strip(), ScheduleViewWidget::TodaySegment);
        ASSERT_EQ(calendar().monthView()->monthDate(), QDate(today.year(), today.month(), 1));
        showView(next);
        const QDate first = calendar().currentView()->firstDate();
        EXPECT_TRUE(first <= today && today < first.addDays(next == columns ? 7 : 28))
            << first.toString(Qt::ISODate).toStdString() << " does not show "
            << today.toString(Qt::ISODate).toStdString();
    }
    // Moved on a month and back: the first row, as for any month.
    showView(month);
    clickSegment(strip(), ScheduleViewWidget::TodaySegment);
    clickSegment(strip(), ScheduleViewWidget::PageForwardSegment);
    clickSegment(strip(), ScheduleViewWidget::PageBackSegment);
    const QDate firstRow = calendar().monthView()->firstDate();
    showView(columns);
    EXPECT_EQ(calendar().columnView()->firstDate(), firstRow);
}

// The month already shows today: "Today" is current and its click changes
// no segment, yet the user asked for today, and the view switched to next
// shows it. A click on an event late in the month keeps that event's week
// in sight instead of the grid's first row.
TEST_F(ScheduleNavigation, TheDayAskedForOrClickedInTheMonthIsShownByTheNextView)
{
    const QDate christmas(2026, 12, 25);
    const ViewClockScope clock([christmas] { return QDateTime(christmas, QTime(12, 0), Qt::UTC); });
    const quint32 eventId = storeEvent(QDateTime(QDate(2026, 12, 30), QTime(14, 0), Qt::UTC), 3600);
    for (const int next : {columns, fourWeeks}) {
        SCOPED_TRACE(viewName(next));
        showView(month);
        page->setDate(christmas);
        ASSERT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));
        clickSegment(strip(), ScheduleViewWidget::TodaySegment);
        showView(next);
        EXPECT_EQ(calendar().currentView()->firstDate(), christmas) << "today in the first column";
        EXPECT_EQ(strip()->currentIndex(), int(ScheduleViewWidget::TodaySegment));
    }

    for (const int next : {columns, fourWeeks}) {
        SCOPED_TRACE(viewName(next));
        showView(month);
        page->setDate(QDate(2026, 12, 1));
        ScheduleMonthView *view = calendar().monthView();
        ASSERT_EQ(view->firstDate(), QDate(2026, 11, 30));
        const std::vector<const ScheduleModelItem *> items = itemsOf(*calendar().model(), eventId);
        ASSERT_EQ(items.size(), 1u);
        ASSERT_TRUE(items.front()->rect.isValid());
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, items.front()->rect.center());
        showView(next);
        const QDate first = calendar().currentView()->firstDate();
        EXPECT_EQ(first, QDate(2026, 12, 28)) << "the week of the event clicked on the 30th";
        EXPECT_EQ(calendar().currentView()->title(), page->dateButton()->text());
    }
}

// The page follows the calendar whoever moves it: the views themselves (a
// wheel turn, the "more" label of a grid day) and other code.
TEST_F(ScheduleNavigation, TheControlsFollowTheCalendarMovedFromElsewhere)
{
    calendar().setViewIndex(month);
    EXPECT_EQ(picker()->currentIndex(), month);
    EXPECT_EQ(page->dateButton()->text(), calendar().monthView()->title());
    EXPECT_FALSE(strip()->segments().at(ScheduleViewWidget::DayBackSegment).enabled);
    calendar().setDate(QDate(2024, 11, 5));
    EXPECT_EQ(page->dateButton()->text(), "November 2024");
    calendar().monthView()->stepDay(true);
    EXPECT_EQ(page->dateButton()->text(), "December 2024");

    // What a grid view asks of its owner when its "more" label is clicked.
    calendar().setViewIndex(columns);
    calendar().setDate(QDate(2024, 12, 9));
    EXPECT_EQ(picker()->currentIndex(), columns);
    EXPECT_EQ(strip()->currentIndex(), -1);
    EXPECT_TRUE(strip()->segments().at(ScheduleViewWidget::DayBackSegment).enabled);
    EXPECT_EQ(page->dateButton()->text(), "Monday 9 - Sunday 15 December 2024");
}

// The date button names the shown range as each view titles it.
TEST_F(ScheduleNavigation, TheDateButtonShowsTheRangePerView)
{
    const struct
    {
        int view;
        QDate date;
        const char *text;
    } cases[] = {
        {columns, QDate(2025, 3, 10), "Monday 10 - Sunday 16 March 2025"},
        {columns, QDate(2025, 3, 28), "Friday 28 March - Thursday 3 April 2025"},
        {columns, QDate(2025, 12, 29), "Monday 29 December 2025 - Sunday 4 January 2026"},
        {fourWeeks, QDate(2025, 3, 10), "Monday 10 March - Sunday 6 April 2025"},
        {month, QDate(2025, 3, 10), "March 2025"},
        {month, QDate(2026, 1, 31), "January 2026"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(testing::Message() << viewName(test.view) << " " << test.text);
        showView(test.view);
        page->setDate(test.date);
        EXPECT_EQ(page->dateButton()->text(), QString::fromUtf8(test.text));
        EXPECT_EQ(page->dateButton()->toolTip(), QString::fromUtf8(test.text));
    }
}

// The date button opens the picker on the shown date; a day chosen in it
// becomes the calendar's, and Return puts the picker away.
TEST_F(ScheduleNavigation, TheDatePopoverJumpsToTheChosenDate)
{
    page->setDate(QDate(2025, 3, 12));
    QCalendarWidget *datePicker = page->datePicker();
    QTest::mouseClick(page->dateButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(datePicker->isVisible()); }, 5000))
        << "waiting for: datePicker->isVisible()";
    EXPECT_EQ(Talvik::Popover::openCount(), 1);
    EXPECT_EQ(datePicker->selectedDate(), QDate(2025, 3, 12));
    EXPECT_EQ(datePicker->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    EXPECT_EQ(calendar().columnView()->firstDate(), QDate(2025, 3, 12)) << "opening moves nothing";

    auto *days = datePicker->findChild<QTableView *>();
    ASSERT_TRUE(days);
    QTest::keyClick(days, Qt::Key_Down);
    EXPECT_EQ(calendar().columnView()->firstDate(), QDate(2025, 3, 19));
    EXPECT_EQ(page->dateButton()->text(), calendar().columnView()->title());
    QTest::keyClick(days, Qt::Key_Right);
    EXPECT_EQ(calendar().columnView()->firstDate(), QDate(2025, 3, 20));
    QTest::keyClick(days, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!datePicker->isVisible()); }, 5000))
        << "waiting for: !datePicker->isVisible()";
    EXPECT_EQ(calendar().columnView()->firstDate(), QDate(2025, 3, 20));

    // The month view's picker opens on its month, not on the grid's Monday
    // of the month before; a day in it shows that day's month.
    showView(month);
    page->setDate(QDate(2025, 5, 20));
    strip()->setFocus();
    QTest::keyClick(strip(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(datePicker->isVisible()); }, 5000))
        << "waiting for: datePicker->isVisible()";
    EXPECT_EQ(datePicker->selectedDate(), QDate(2025, 5, 1));
    datePicker->setSelectedDate(QDate(2026, 2, 14));
    EXPECT_EQ(calendar().monthView()->monthDate(), QDate(2026, 2, 1));
    EXPECT_EQ(page->dateButton()->text(), "February 2026");
    QTest::mouseClick(page->dateButton(), Qt::LeftButton);
    EXPECT_EQ(Talvik::Popover::openCount(), 1) << "an open picker is not opened twice";
}

// The zoom actions sit on the page's tool bar after the range action, show
// only with the day columns, and stop at their limits.
TEST_F(ScheduleNavigation, ToolBarZoomActionsAndTheirLimits)
{
    ScheduleColumnView *view = calendar().columnView();
    const QList<QAction *> actions = toolBar->actions();
    const int range = int(actions.indexOf(page->rangeAction()));
    ASSERT_GE(range, 0);
    ASSERT_GE(actions.size(), range + 5);
    EXPECT_TRUE(actions[range + 1]->isSeparator());
    EXPECT_EQ(actions[range + 2], view->zoomOutAction());
    EXPECT_EQ(actions[range + 3], view->zoomInAction());
    EXPECT_EQ(actions[range + 4], view->zoomToFitAction());

    QToolButton *zoomIn = toolButton(view->zoomInAction());
    QToolButton *zoomOut = toolButton(view->zoomOutAction());
    QToolButton *fit = toolButton(view->zoomToFitAction());
    ASSERT_TRUE(zoomIn && zoomOut && fit);
    EXPECT_TRUE(zoomIn->isVisible());
    // Fitted to a day of 20 pixels an hour, as the header fits it to its
    // height.
    view->zoomToFit(24 * 20);

    const int fitted = view->hourHeight();
    EXPECT_FALSE(zoomOut->isEnabled()) << "fitted is as far out as it goes";
    EXPECT_FALSE(fit->isEnabled());
    int clicks = 0;
    while (zoomIn->isEnabled() && clicks < 50) {
        QTest::mouseClick(zoomIn, Qt::LeftButton);
        ++clicks;
    }
    EXPECT_LT(clicks, 50);
    EXPECT_GT(view->hourHeight(), 200);
    EXPECT_TRUE(zoomOut->isEnabled());
    EXPECT_TRUE(fit->isEnabled());
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    EXPECT_TRUE(zoomIn->isEnabled());
    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_EQ(view->hourHeight(), fitted);
    EXPECT_FALSE(zoomOut->isEnabled());

    // Their keys work with the focus in the page's strip, too.
    strip()->setFocus();
    QTest::keyClick(strip(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(view->hourHeight(), fitted);
    clicks = 0;
    while (view->zoomOutAction()->isEnabled() && clicks < 50) {
        QTest::keyClick(strip(), Qt::Key_Minus, Qt::ControlModifier);
        ++clicks;
    }
    EXPECT_EQ(view->hourHeight(), fitted);

    for (int index : {fourWeeks, month}) {
        showView(index);
        EXPECT_FALSE(zoomIn->isVisible());
        EXPECT_FALSE(view->zoomInAction()->isVisible());
        EXPECT_FALSE(view->zoomOutAction()->isVisible());
        EXPECT_FALSE(view->zoomToFitAction()->isVisible());
        EXPECT_FALSE(actions[range + 1]->isVisible()) << "the separator before them";
    }
    showView(columns);
    EXPECT_TRUE(zoomIn->isVisible());
    EXPECT_TRUE(actions[range + 1]->isVisible());
}

// Read-only (the Override level) changes nothing of the looking around:
// the strip, the picker, the date popover and the zoom all work; only the
// range removal is off.
TEST_F(ScheduleNavigation, ReadOnlyStillNavigates)
{
    EXPECT_EQ(toolBar->actions().first()->text(), "Schedule");
    EXPECT_EQ(page->rangeAction()->iconText(), "Remove events in range...");
    static_cast<OrvelloView &>(*page).setAccessLevel(2);
    ASSERT_TRUE(calendar().columnView()->isReadOnly());
    EXPECT_FALSE(page->rangeAction()->isEnabled());
    EXPECT_EQ(toolBar->actions().first()->text(), "Schedule - Read Only");
    // A language change keeps the state in the caption.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page.get(), &change);
    EXPECT_EQ(toolBar->actions().first()->text(), "Schedule - Read Only");
    page->setDate(QDate(2025, 3, 12));
    clickSegment(strip(), ScheduleViewWidget::PageForwardSegment);
    EXPECT_EQ(shownDate(), QDate(2025, 3, 19));
    showView(month);
    EXPECT_EQ(shownDate(), QDate(2025, 3, 1));
    showView(columns);
    QTest::mouseClick(toolButton(calendar().columnView()->zoomInAction()), Qt::LeftButton);
    EXPECT_TRUE(calendar().columnView()->zoomOutAction()->isEnabled());
    QTest::mouseClick(page->dateButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(page->datePicker()->isVisible()); }, 5000))
        << "waiting for: page->datePicker()->isVisible()";
    page->datePicker()->setSelectedDate(QDate(2025, 6, 2));
    EXPECT_EQ(shownDate(), QDate(2025, 6, 2));
    static_cast<OrvelloView &>(*page).setAccessLevel(0);
    EXPECT_EQ(toolBar->actions().first()->text(), "Schedule");
}

// Without a location the calendars are empty but can still be looked
// through; the range removal is off.
TEST(ScheduleNavigationWithoutLocation, TheEmptyCalendarsStillNavigate)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    {
        ScheduleViewWidget page(nullptr, nullptr);
        page.resize(1100, 800);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        EXPECT_FALSE(page.rangeAction()->isEnabled());
        ScheduleCalendar &calendar = *page.calendar();
        page.setDate(QDate(2025, 3, 10));
        EXPECT_EQ(page.dateButton()->text(), "Monday 10 - Sunday 16 March 2025");
        clickSegment(page.navigationStrip(), ScheduleViewWidget::PageForwardSegment);
        EXPECT_EQ(calendar.columnView()->firstDate(), QDate(2025, 3, 17));
        EXPECT_EQ(page.dateButton()->text(), "Monday 17 - Sunday 23 March 2025");
        clickSegment(page.viewPicker(), month);
        EXPECT_EQ(calendar.viewIndex(), int(month));
        EXPECT_EQ(page.dateButton()->text(), "March 2025");
        EXPECT_TRUE(calendar.model()->items().empty());
    }
    QLocale::setDefault(previous);
}

} // namespace
