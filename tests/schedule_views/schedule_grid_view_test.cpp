/*
 * Exercises the week grid and the month view with real mouse, wheel and drag events against a
 * fixed range starting Monday 3 March 2025. The fixture ties a shown four-week view to a model and
 * a recording owner. Tests store events, call reload so that the model has boxes to aim at, then
 * send input to pixel positions worked out from those boxes. Results are read from the view, the
 * owner's records, the stored events or the undo stack. The title and month tests need no model or
 * visible window, and set the locale themselves.
 */
#include "schedule_views/schedule_grid_view.h"

#include "calendar_test_support.h"

#include "orvello_test/screenshot.h"

#include <QFontMetrics>
#include <QLocale>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace CalendarTest;

const QDate monday(2025, 3, 3);

class ScheduleGridViewTest : public CalendarTestBase
{
protected:
    ScheduleGridViewTest()
    {
        // The default locale applies to the whole process, so it is fixed here rather than taken
        // from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        prepare(view);
        view.setDate(monday);
        view.setModel(&model);
        // Cells tall enough for two boxes each.
        view.resize(7 * 150, 26 + 4 * (7 * fontHeight() + 20));
        view.show();
        // Waits for the window system to show the window, so that the size and the mouse positions
        // are real before a test uses them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // A destructor's body runs before the members are destroyed, so the view lets go of the model
    // while both still exist.
    ~ScheduleGridViewTest() override { view.setModel(nullptr); }

    int fontHeight() const { return view.fontMetrics().height(); }

    // A wrong count is reported but does not stop the test, so a reference must still be returned.
    // With no match it is a static placeholder that outlives the call; with several it is the
    // first.
    const ScheduleModelItem &onlyItem(quint32 eventId)
    {
        static const Scheduling::EventInstance none;
        static const ScheduleModelItem missing(&none);
        const auto items = itemsOf(model, eventId);
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? missing : *items.front();
    }
    // QRect::bottom() is the last row inside the box: with top 100 and height 20 it is 119, and
    // the point lies at 122, just clear of the box.
    QPoint below(quint32 eventId) { return {onlyItem(eventId).rect.left() + 5, onlyItem(eventId).rect.bottom() + 3}; }
    QPoint above(quint32 eventId) { return {onlyItem(eventId).rect.left() + 5, onlyItem(eventId).rect.top() - 2}; }
    // Days count on through the rows: 0 is the first Monday, 7 the Monday below it.
    QPoint middleOf(int day) const
    {
        return view.cellOrigin(day) + QPoint(view.cellWidth() / 2, view.cellHeight() / 2);
    }

    ScheduleGridView view{4, &owner};
};

// The day is an offset from the first Monday: on(9, 10) is Wednesday 12 March, 10:00 UTC.
QDateTime on(int day, int hour, int minute = 0)
{
    return QDateTime(monday.addDays(day), QTime(hour, minute), Qt::UTC);
}

// Without a time axis the time under the pointer comes from its place among
// the day's boxes.
TEST_F(ScheduleGridViewTest, InfersTheTimeFromThePlaceAmongTheBoxes)
{
    // The second argument of storeEvent is a length in seconds: 18:00 plus 7200 ends at 20:00. The
    // expected times fit one rule, three hours away from the box but no more than halfway to
    // midnight: 20:00 gives 22:00 rather than 23:00, and 02:00 gives 01:00 because three hours
    // earlier would be the day before.
    const quint32 endsAt20 = storeEvent(on(1, 18), 7200);
    const quint32 endsAt23 = storeEvent(on(2, 22), 3600);
    const quint32 startsAt9 = storeEvent(on(3, 9), 3600);
    const quint32 startsAt2 = storeEvent(on(4, 2), 3600);
    const quint32 morning = storeEvent(on(5, 8), 7200);
    const quint32 afternoon = storeEvent(on(5, 16), 3600);
    reload(view);
    // Halfway down the gap between the two boxes. The first ends at 10:00 and the second starts at
    // 16:00, so the time expected there is 13:00.
    const QPoint between((below(morning).x()), (onlyItem(morning).rect.bottom() + onlyItem(afternoon).rect.top()) / 2);

    const struct
    {
        const char *name;
        QPoint point;
        QDateTime expected;
    } cases[] = {
        {"an empty day: noon", middleOf(0), on(0, 12)},
        {"below a box ending at 20:00: halfway to midnight", below(endsAt20), on(1, 22)},
        {"below a box ending at 23:00", below(endsAt23), on(2, 23, 30)},
        {"above a box at 09:00: three hours before", above(startsAt9), on(3, 6)},
        {"above a box at 02:00: halfway from midnight", above(startsAt2), on(4, 1)},
        {"between 10:00 and 16:00", between, on(5, 13)},
        {"in the header", QPoint(10, 5), QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(view.timeAt(c.point), c.expected) << c.name;
}

// A dragged event keeps its time of day wherever that time fits the place.
TEST_F(ScheduleGridViewTest, ADraggedEventKeepsItsTimeWhereItFits)
{
    const quint32 dragged = storeEvent(on(7, 14), 3600);
    const quint32 earlier = storeEvent(on(9, 10), 3600);
    const quint32 later = storeEvent(on(10, 16), 3600);
    reload(view);
    // The points are copied out before the press, so the runner does not look up boxes while a
    // drag is going on.
    const QPoint press = onlyItem(dragged).rect.center();
    const QPoint belowEarlier = below(earlier);
    const QPoint belowLater = below(later);

    std::vector<QDateTime> seen;
    // The runner takes the place of the drag's own event loop, which lets the test question the
    // view while the drag is under way.
    view.setDragRunner([&](QDrag &) {
        for (const QPoint &point : {middleOf(8), belowEarlier, belowLater, press})
            seen.push_back(view.timeAt(point));
    });
    sendMouse(&view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // Moving 20 pixels with the button held turns the press into a drag. The runner is called
    // within this move, so the list is complete when it is compared below.
    moveMouse(&view, press + QPoint(0, 20), Qt::LeftButton);
    // 14:00 fits an empty day and also the space after a box ending at 11:00. After one ending at
    // 17:00 it does not, so the inferred time, three hours later, is used. Over the event's own
    // box there is no time at all.
    const std::vector<QDateTime> expected{on(8, 14), on(9, 14), on(10, 20), QDateTime()};
    EXPECT_EQ(seen, expected);
}

TEST_F(ScheduleGridViewTest, DroppingAnEventOnAnotherDayMovesItAndWithControlCopiesIt)
{
    const quint32 event = storeEvent(on(1, 14), 3600);
    reload(view);
    // The box is looked up anew on every call because an earlier drop may have moved it. The
    // runner refers to this call's arguments, so it is valid only until dragTo returns; each call
    // installs its own before dragging.
    const auto dragTo = [this, event](int day, Qt::KeyboardModifiers modifiers) {
        const QPoint from = onlyItem(event).rect.center();
        view.setDragRunner(
            [&](QDrag &drag) { EXPECT_TRUE(dragAndDrop(&view, drag.mimeData(), middleOf(day), modifiers)); });
        sendMouse(&view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        moveMouse(&view, from + QPoint(0, 20), Qt::LeftButton);
        reload(view);
    };
    dragTo(2, Qt::NoModifier);
    EXPECT_EQ(storedEvent(event).getStartDate(), monday.addDays(2));
    EXPECT_EQ(storedEvent(event).getExtent().getStartTime(), QTime(14, 0));
    dragTo(4, Qt::ControlModifier);
    // The copy is a new event; the dragged one stays on Wednesday.
    EXPECT_EQ(storedEvent(event).getStartDate(), monday.addDays(2));
    // The copy is taken to be the last id in the list.
    const auto ids = EditCommandsTest::idsIn(Scheduling::Event::arrayId);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(storedEvent(ids.back()).getStartDate(), monday.addDays(4));
    EXPECT_EQ(storedEvent(ids.back()).getExtent().getStartTime(), QTime(14, 0));
    // Command 0 is the move and command 1 the copy, which is recorded as adding an event.
    EXPECT_EQ(EditCommandsTest::undoStack().command(1)->text(), QStringLiteral("Add New Scheduled Event"));
    EXPECT_EQ(view.dragKind(), AbstractScheduleView::NoDrag);
    // The temporary item shown during a drag carries this id; none may stay in the model after the
    // drop.
    EXPECT_TRUE(itemsOf(model, Scheduling::EventInstance::unstoredEventId).empty());
}

TEST_F(ScheduleGridViewTest, DroppingAnEventOnItsOwnBoxChangesNothing)
{
    const quint32 event = storeEvent(on(1, 14), 3600);
    reload(view);
    const QPoint press = onlyItem(event).rect.center();
    // The drop is refused here, in keeping with timeAt giving no time over the dragged event's own
    // box.
    view.setDragRunner([&](QDrag &drag) { EXPECT_FALSE(dragAndDrop(&view, drag.mimeData(), press)); });
    sendMouse(&view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    moveMouse(&view, press + QPoint(0, 20), Qt::LeftButton);
    EXPECT_EQ(EditCommandsTest::undoStack().count(), 0);
}

TEST_F(ScheduleGridViewTest, ADayWithTooManyBoxesOffersTheRestInTheColumnView)
{
    // Four short events on Wednesday, in a cell with room for two boxes, leave two hidden.
    for (int hour = 8; hour < 12; ++hour)
        storeEvent(on(2, hour), 600);
    reload(view);
    ASSERT_EQ(view.moreItems().size(), 1);
    const auto more = view.moreItems().front();
    EXPECT_EQ(more.hiddenCount, 2);
    // Without mouse tracking Qt sends no move events while no button is down, and the cursor could
    // not change on hovering.
    EXPECT_TRUE(view.hasMouseTracking());
    moveMouse(&view, more.rect.center());
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, more.rect.center());
    EXPECT_EQ(owner.viewIndex, 0);
    EXPECT_EQ(owner.date, monday.addDays(2));
    // The click must not also count as one in an empty day, which would create an event.
    EXPECT_TRUE(owner.created.empty());
}

// However narrow the column beside the day numbers, "2 more items" shows
// whole wherever the cell itself has the room: it runs into the label
// column, empty at the cell's bottom, rather than being cut.
TEST_F(ScheduleGridViewTest, TheMoreItemsTextShowsWholeWhereTheCellHasRoom)
{
    for (int hour = 8; hour < 12; ++hour)
        storeEvent(on(2, hour), 600);
    const QFontMetrics metrics = view.fontMetrics();
    const int text = metrics.horizontalAdvance(QStringLiteral("2 more items"));
    const int label = metrics.horizontalAdvance(QStringLiteral(" MMM "));
    const int times = 2 * metrics.horizontalAdvance(QStringLiteral("00:00"));
    // The second width leaves the column beside the label 4 pixels short of the text, though the
    // whole cell has room. With a text of 80 and a label of 40 the cell is 116 wide, and the text
    // must still get min(80, 112) = 80.
    for (const int cellWidth : {label + times + 12, label + text - 4, label + text + 20, text + 6, 150}) {
        SCOPED_TRACE(cellWidth);
        view.resize(7 * cellWidth, view.height());
        // The resize of a visible window may take effect later, and the boxes must be laid out for
        // the new width.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.cellWidth() == cellWidth; }));
        reload(view);
        ASSERT_EQ(view.moreItems().size(), 1);
        const QRect shown = view.moreItems().front().rect;
        EXPECT_GE(shown.width(), std::min(text, cellWidth - 4));
        EXPECT_GE(shown.left(), view.cellOrigin(2).x()) << "inside its own cell";
        // QRect::right() is the last column inside the rectangle, so it has to stay below the next
        // cell's origin.
        EXPECT_LT(shown.right(), view.cellOrigin(3).x());
        if (cellWidth == label + text - 4)
            OrvelloTest::keepScreenshot(view, QStringLiteral("grid_more_items_in_a_narrow_cell"), view.size());
    }
}

TEST_F(ScheduleGridViewTest, AClickInAnEmptyDayCreatesAnEventAtNoon)
{
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, middleOf(3));
    ASSERT_EQ(owner.created.size(), 1u);
    EXPECT_EQ(owner.created[0].start, on(3, 12));
    // Three hours is the length given to an event made by a click.
    EXPECT_EQ(owner.created[0].seconds, 10800);
}

TEST_F(ScheduleGridViewTest, TheWheelMovesByAWeek)
{
    // Qt counts 120 units for one notch of an ordinary wheel; negative values turn towards the
    // user and go to later weeks.
    const auto wheel = [this](int delta) {
        QWheelEvent event(QPointF(middleOf(0)), QPointF(view.mapToGlobal(middleOf(0))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    };
    wheel(-120);
    EXPECT_EQ(view.firstDate(), monday.addDays(7));
    wheel(120);
    EXPECT_EQ(view.firstDate(), monday);
    // A sideways swipe has no vertical movement and stays.
    wheel(0);
    EXPECT_EQ(view.firstDate(), monday);
}

// Four weeks end 27 days after the first date: 31 March leads to 27 April. The first date leaves
// out the year, and then the month, when the last date has the same.
TEST(ScheduleGridViewTitle, NamesTheRangeSayingOnlyWhatTheLastDateDoesNot)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const struct
    {
        QDate first;
        QString expected;
    } cases[] = {
        {QDate(2025, 3, 31), QStringLiteral("Monday 31 March - Sunday 27 April 2025")},
        {QDate(2025, 3, 3), QStringLiteral("Monday 3 - Sunday 30 March 2025")},
        {QDate(2025, 12, 15), QStringLiteral("Monday 15 December 2025 - Sunday 11 January 2026")},
    };
    RecordingOwner owner;
    ScheduleGridView view(4, &owner);
    for (const auto &c : cases) {
        view.setDate(c.first);
        EXPECT_EQ(view.title(), c.expected);
    }
    // In Japanese nothing is left out: both dates appear in the locale's full long format.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    view.setDate(QDate(2025, 3, 3));
    EXPECT_EQ(view.title(), QLocale().toString(QDate(2025, 3, 3), QLocale::LongFormat) + QStringLiteral(" - ") +
                                QLocale().toString(QDate(2025, 3, 30), QLocale::LongFormat));
    // Puts back the locale the other tests use, since the default outlives this test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

TEST(ScheduleMonthView, ShowsTheWholeMonthFromTheMondayOnOrBeforeItsFirst)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RecordingOwner owner;
    ScheduleMonthView view(&owner);
    view.setDate(QDate(2025, 9, 17));
    EXPECT_EQ(view.firstDate(), QDate(2025, 9, 1)); // a Monday
    EXPECT_EQ(view.highlightMonth(), 9);
    EXPECT_EQ(view.title(), QStringLiteral("September 2025"));
    view.stepPage(true);
    // 1 October 2025 is a Wednesday, so the grid starts two days earlier, in September.
    EXPECT_EQ(view.firstDate(), QDate(2025, 9, 29));
    EXPECT_EQ(view.monthDate(), QDate(2025, 10, 1));
    view.stepDay(false);
    EXPECT_EQ(view.monthDate(), QDate(2025, 9, 1));
    // Six full weeks, even though September 2025 starts on a Monday and would fit in five.
    EXPECT_EQ(view.dayCount(), 42);
}

} // namespace
