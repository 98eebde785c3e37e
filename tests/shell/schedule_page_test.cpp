// The Schedule page in the real main window, driven as the user drives it:
// a playlist dragged from the list onto the calendar, a recurrence picked
// for an event, the 7-day view's row of day names at midnight, and the
// "Remove events in range..." popover's dates.
#include "shell_application.h"

#include "playlist_views/playlist_list_view.h"
#include "schedule_views/abstract_schedule_view.h"
#include "schedule_views/calendar.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/gui/orvello_view_tab_bar.h"
#include "shell/gui/view_kinds.h"
#include "talvik_core/archive/archive_api.h"

#include "orvello_test/segment_clicks.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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
