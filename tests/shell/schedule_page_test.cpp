// The Schedule page in the real main window, driven as the user drives it:
// a playlist dragged from the list onto the calendar, the 7-day view's row
// of day names at midnight, and the "Remove events in range..." popover's
// dates.
#include "shell_application.h"

#include "playlist_views/playlist_list_view.h"
#include "schedule/schedule_model.h"
#include "schedule_views/abstract_schedule_view.h"
#include "schedule_views/calendar.h"
#include "schedule_views/remove_schedule_range_widget.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_view_widget.h"
#include "scheduling/event/scheduled_event.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/gui/view_kinds.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/popover/popover_widget_action.h"

#include "orvello_test/screenshot.h"
#include "orvello_test/segment_clicks.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ShellTest;

namespace {

OrvelloGui &gui()
{
    return *OrvelloGui::instance();
}

std::size_t eventCount()
{
    std::size_t count = 0;
    for (Archive::ArrayHandle array = Archive::getArray(Scheduling::Event::arrayId); array.next();)
        ++count;
    return count;
}

// The drag events the window system delivers to the widget under the
// pointer as a drag moves onto it and is let go there; whether the drop was
// taken.
bool dropOn(QWidget *widget, const QMimeData &data, const QPoint &point)
{
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

class SchedulePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        ASSERT_TRUE(app().newProject());
        m_window = gui().primaryWindow();
        ASSERT_NE(m_window, nullptr);
        m_schedule = dynamic_cast<ScheduleViewWidget *>(gui().scheduleView());
        ASSERT_NE(m_schedule, nullptr);
        m_window->resize(1280, 800);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        gui().tabBar(m_window)->selectTab(scheduleViewKind);
        QCoreApplication::processEvents();
        ASSERT_EQ(gui().windowViewKind(m_window), scheduleViewKind);
    }
    void TearDown() override
    {
        if (m_window)
            m_window->hide();
        closeLocation();
    }

    KivWindow *m_window = nullptr;
    ScheduleViewWidget *m_schedule = nullptr;
};

} // namespace

// A playlist dragged from the list onto the calendar, in the 7-day and the
// month view, as the user drags it: the drop makes an event, and the row is
// left as it looks once the pointer is gone, without the hover and the
// delete button beside the name (which made it look like a text field to
// type a new name into); the next key typed changes no name and opens no
// editor.
TEST_F(SchedulePage, APlaylistDraggedOntoTheCalendarLeavesItsRowAsThePointerLeftIt)
{
    ASSERT_NE(addEventPlayingANewPlaylist(), Archive::noObjectId);
    PlaylistView *list = m_schedule->playlistPanel()->view();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return list->model()->rowCount() == 1; }, 5000));
    const QModelIndex index = list->model()->index(0, 0);
    const QString name = index.data().toString();
    const QRect row = list->visualRect(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(list->selectionModel()->isSelected(index));

    for (const int shown : {ScheduleCalendar::ColumnViewIndex, ScheduleCalendar::MonthViewIndex}) {
        SCOPED_TRACE(testing::Message() << "view " << shown);
        OrvelloTest::clickSegment(m_schedule->viewPicker(), shown);
        ASSERT_EQ(m_schedule->calendar()->viewIndex(), shown);
        AbstractScheduleView *target = m_schedule->calendar()->currentView();
        const std::size_t events = eventCount();
        QTest::mouseMove(list->viewport(), row.center());
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseMove(list->viewport(), row.center() + QPoint(5, 0));
        // Far enough to start the drag. The offscreen platform's drag ends
        // at once; the window system's drag events reach the calendar as
        // they do on a screen, where the drag holds the pointer and the
        // list hears nothing of it leaving.
        QTest::mouseMove(list->viewport(), row.center() + QPoint(40, 0));
        const std::unique_ptr<QMimeData> data(list->model()->mimeData({index}));
        ASSERT_NE(data, nullptr);
        const QPoint drop(target->width() / 2, target->height() / 3);
        EXPECT_TRUE(dropOn(target, *data, drop));
        EXPECT_EQ(eventCount(), events + 1);
        QCoreApplication::processEvents();
        const QImage dropped = list->viewport()->grab(row).toImage();

        QTest::keyClick(list, Qt::Key_X);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->model()->rowCount(), 1);
        EXPECT_EQ(list->model()->index(0, 0).data().toString(), name);
        EXPECT_EQ(list->viewport()->findChild<QLineEdit *>(), nullptr);

        // The button let go and the pointer moving on over the calendar:
        // the row as it is with the pointer away from it.
        QTest::mouseRelease(target, Qt::LeftButton, {}, drop);
        QTest::mouseMove(target, drop + QPoint(10, 10));
        QCoreApplication::processEvents();
        EXPECT_EQ(dropped, list->viewport()->grab(row).toImage()) << "the row still showed the pointer over it";
    }
}

// The 7-day view's row of day names above its midnight line lies behind the
// events: an event across midnight, within its column (22:00 to 02:00) or
// past the column's end (23:00 to 05:00), shows its own fill where the row
// runs, with no line or letter of the row through it.
TEST_F(SchedulePage, TheMidnightRowIsNotDrawnThroughEventsAcrossMidnight)
{
    const struct
    {
        QDate date;
        QTime start;
        qint64 seconds;
    } events[] = {{QDate(2026, 12, 22), QTime(22, 0), 4 * 3600}, {QDate(2026, 12, 23), QTime(23, 0), 6 * 3600}};
    const quint32 first = addEventPlayingANewPlaylist(QDate(2026, 12, 21), QTime(9, 0));
    ASSERT_NE(first, Archive::noObjectId);
    const qint32 playlist = Archive::getConstObject<Scheduling::Event>(first)->getDataObjectId();
    std::vector<quint32> ids;
    for (const auto &e : events) {
        auto event = std::make_shared<Scheduling::Event>();
        Scheduling::Extent extent;
        extent.setStartDate(e.date);
        extent.setStartTime(e.start);
        extent.setDuration(e.seconds);
        event->setExtent(extent);
        event->setDataObjectId(playlist);
        quint32 id = Archive::noObjectId;
        Archive::EditTransaction transaction(Archive::getCurrentDatabaseId());
        Archive::addObject(Scheduling::Event::arrayId, id, Archive::ObjectPtr(event));
        transaction.commit();
        ids.push_back(id);
    }
    OrvelloTest::clickSegment(m_schedule->viewPicker(), ScheduleCalendar::ColumnViewIndex);
    m_schedule->setDate(QDate(2026, 12, 21));
    ScheduleColumnView *columns = m_schedule->calendar()->columnView();
    ASSERT_NE(columns->columnStartHour(), 0u);
    const int fh = columns->fontMetrics().height();
    // Hours tall enough that the events' own words (at their tops) stay
    // above the row; the midnight line kept in view.
    columns->zoomToFit(0);
    while (columns->hourHeight() < 5 * fh)
        columns->zoom(-1, 2.0f);
    const int midnight = int(float(24 - int(columns->columnStartHour())) / (1.0f / float(columns->hourHeight())));
    QScrollBar *scroll = m_schedule->calendar()->columnHeader()->scrollArea()->verticalScrollBar();
    scroll->setValue(midnight - scroll->pageStep() / 2);
    ASSERT_LT(scroll->value(), midnight);
    for (const quint32 id : ids) {
        SCOPED_TRACE(testing::Message() << "event " << id);
        QRect covering;
        ASSERT_TRUE(OrvelloTest::waitUntil(
            [&] {
                for (const ScheduleModelItem &item : columns->model()->items()) {
                    if (item.getEventId() != id)
                        continue;
                    for (const QRect &rect : QList<QRect>{item.rect} + item.dayRects) {
                        if (rect.top() < midnight - fh && rect.bottom() > midnight + fh)
                            covering = rect;
                    }
                }
                return covering.isValid();
            },
            5000));
        const QImage image = columns->grab().toImage();
        // The row's lines and names, inside the box's outline; the hour line
        // at midnight itself shows through as every hour line does.
        const QColor fill = image.pixelColor(covering.left() + 3, midnight - int(1.25 * fh) - 1);
        int through = 0;
        for (int y = midnight - int(1.25 * fh); y <= midnight + 1; ++y) {
            if (y == midnight)
                continue;
            for (int x = covering.left() + 3; x < covering.right() - 2; ++x)
                through += image.pixelColor(x, y) != fill;
        }
        EXPECT_EQ(through, 0) << "pixels of the row drawn through the event";
    }
    OrvelloTest::keepScreenshot(*m_window, QStringLiteral("schedule_midnight_row_behind_events"), m_window->size());
}

// "Remove events in range..." steps its dates as a calendar turns: the
// month past December into January of the next year and back, the day past
// a month's last, the year from 29 February to the 28th; the count follows.
TEST_F(SchedulePage, TheRangeDatesStepPastTheEndsOfMonthsAndYears)
{
    Talvik::PopoverWidgetAction *action = m_schedule->rangeAction();
    QToolButton *button = nullptr;
    for (QToolButton *candidate : m_window->findChildren<QToolButton *>()) {
        if (candidate->defaultAction() == action && candidate->isVisible())
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    RemoveScheduleRangeWidget *range = m_schedule->rangeWidget();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return range->isVisible(); }, 5000));
    QDateEdit *to = range->toEdit();
    const struct
    {
        QDate from;
        QDateTimeEdit::Section section;
        Qt::Key key;
        int presses;
        QDate expected;
    } cases[] = {
        {QDate(2026, 12, 15), QDateTimeEdit::MonthSection, Qt::Key_Up, 2, QDate(2027, 2, 15)},
        {QDate(2027, 1, 31), QDateTimeEdit::MonthSection, Qt::Key_Down, 1, QDate(2026, 12, 31)},
        {QDate(2026, 12, 31), QDateTimeEdit::MonthSection, Qt::Key_Up, 2, QDate(2027, 2, 28)},
        {QDate(2026, 12, 30), QDateTimeEdit::DaySection, Qt::Key_Up, 3, QDate(2027, 1, 2)},
        {QDate(2027, 3, 1), QDateTimeEdit::DaySection, Qt::Key_Down, 1, QDate(2027, 2, 28)},
        {QDate(2028, 2, 29), QDateTimeEdit::YearSection, Qt::Key_Up, 1, QDate(2029, 2, 28)},
        {QDate(2026, 12, 15), QDateTimeEdit::MonthSection, Qt::Key_PageUp, 1, QDate(2027, 10, 15)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        to->setDate(c.from);
        to->setFocus();
        to->setCurrentSection(c.section);
        for (int press = 0; press < c.presses; ++press)
            QTest::keyClick(to, c.key);
        EXPECT_EQ(to->date(), c.expected);
        EXPECT_EQ(to->currentSection(), c.section) << "the user goes on stepping the same part";
    }
    ASSERT_NE(addEventPlayingANewPlaylist(), Archive::noObjectId);
    ASSERT_NE(addEventPlayingANewPlaylist(QDate(2027, 1, 10), QTime(9, 0)), Archive::noObjectId);
    to->setDate(QDate(2026, 12, 31));
    to->setCurrentSection(QDateTimeEdit::MonthSection);
    EXPECT_EQ(range->countLabel()->text(), QStringLiteral("1")) << "the event of June 2026";
    QTest::keyClick(to, Qt::Key_Up);
    EXPECT_EQ(to->date(), QDate(2027, 1, 31));
    EXPECT_EQ(range->countLabel()->text(), QStringLiteral("2"));
    Talvik::Popover::closeAll();
}
