/*
 * Exercises a ScheduleColumnView of seven day columns from the pointer to the stored events.
 * Simulated mouse, wheel, key and drag events go to the view; what follows is read from the
 * owner's record of requests, the stored events, the undo stack and the items laid out in the
 * model. The usual order is to store events, reload the view and then work out the pixels, since
 * positions depend on the layout and the zoom. A drag or resize in progress shows a preview under
 * the unstored event id, which has to be gone when the action ends. Dates and times are wall-clock
 * values carried as UTC, so no hour is skipped or doubled.
 */
#include "schedule_views/schedule_column_view.h"

#include "calendar_test_support.h"

#include "../scheduling/scheduling_sites.h"

#include "scheduling/event/astronomical_event_calculator.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace CalendarTest;

// Used as the first date of the view, so column 0 is this day and addDays(n) falls in column n
// when the columns start at midnight.
const QDate monday(2025, 3, 3);

QDateTime at(const QDate &date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), Qt::UTC);
}

class ScheduleColumnViewTest : public CalendarTestBase
{
protected:
    // Seven columns of 100 pixels beside the gutter give the tests whole column widths. The locale
    // comes first, so that whatever the view formats later uses it. The wait for exposure matters
    // because painting and screen grabs need a window that is really shown.
    ScheduleColumnViewTest()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        prepare(view);
        view.setDate(monday);
        view.setModel(&model);
        view.resize(view.gutterWidth() + 7 * 100, view.height());
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Takes the model away from the view while both still exist. The view is a member of this
    // class and is destroyed before the members of the base class.
    ~ScheduleColumnViewTest() override { view.setModel(nullptr); }

    // One pixel a minute, so that points name exact minutes.
    void minuteScale() { view.zoomToFit(24 * 60); }
    // The point of the column of the date at that wall-clock time.
    QPoint pointAt(const QDateTime &time, int dx = 50) const
    {
        // Hours before the column start belong to the column of the day before. With a start of 4,
        // Tuesday 02:00 is one day after Monday but goes back by one to column 0; with 0 no hour
        // is moved.
        const int column = int(view.firstColumnDate().daysTo(time.date())) -
                           (quint64(time.time().hour()) < view.columnStartHour() ? 1 : 0);
        // Seconds below the column top, scaled by the pixels of an hour. At 60 pixels an hour,
        // 10:07 with columns from midnight is 36420 * 60 / 3600 = 607.
        const int y = int(view.secondsFromColumnTop(time.time()) * view.hourHeight() / 3600);
        return {view.gutterWidth() + column * view.columnWidth() + dx, y};
    }
    const ScheduleModelItem &onlyItem(quint32 eventId)
    {
        static const Scheduling::EventInstance none;
        static const ScheduleModelItem missing(&none);
        const auto items = itemsOf(model, eventId);
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? missing : *items.front();
    }

    // The owner receives the view's requests to create, edit and duplicate, and the tests read
    // them from its lists.
    ScheduleColumnView view{7, &owner};
};

TEST_F(ScheduleColumnViewTest, AClickCreatesAThreeHourEventAtTheNearestQuarterHour)
{
    minuteScale();
    // The quarter hour turns over at seven and a half minutes: 10:07 goes down to 10:00 and 10:08
    // goes up to 10:15. The last row rounds up past midnight, so the date has to move on as well.
    const struct
    {
        QDateTime under;
        QDateTime expected;
    } cases[] = {
        {at(monday, 10, 7), at(monday, 10, 0)},   {at(monday, 10, 8), at(monday, 10, 15)},
        {at(monday, 10, 22), at(monday, 10, 15)}, {at(monday, 10, 23), at(monday, 10, 30)},
        {at(monday, 10, 52), at(monday, 10, 45)}, {at(monday, 10, 53), at(monday, 11, 0)},
        {at(monday, 23, 52), at(monday, 23, 45)}, {at(monday, 23, 55), at(monday.addDays(1), 0, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.under.toString(Qt::ISODate).toStdString());
        const QPoint point = pointAt(c.under);
        // Makes sure that the point names the intended minute before the click. Otherwise a wrong
        // pixel would look like wrong rounding.
        ASSERT_EQ(view.timeAt(point), c.under);
        owner.created.clear();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, point);
        ASSERT_EQ(owner.created.size(), 1u);
        EXPECT_EQ(owner.created[0].start, c.expected);
        EXPECT_EQ(owner.created[0].seconds, 10800);
        EXPECT_FALSE(owner.created[0].newPlaylist);
    }
}

TEST_F(ScheduleColumnViewTest, WithCreationByDoubleClickASingleClickCreatesNothing)
{
    minuteScale();
    // With 1 an event is created by a double click, with 0 by a single one. The view follows the
    // change without a reload.
    preferences.setValue(PreferenceIds::ScheduleCreateOnClick, 1);
    const quint32 event = storeEvent(at(monday, 9), 3600);
    reload(view);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, pointAt(at(monday, 14)));
    EXPECT_TRUE(owner.created.empty());
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, pointAt(at(monday, 14)));
    ASSERT_EQ(owner.created.size(), 1u);
    EXPECT_EQ(owner.created[0].start, at(monday, 14));
    // On an instance the double click asks for an edit of that event, and the number of created
    // events stays at one.
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, pointAt(at(monday, 9, 30)));
    EXPECT_EQ(owner.edited, std::vector<int>{int(event)});
    EXPECT_EQ(owner.created.size(), 1u);

    // Creating by single click, the release that ends a double click is no
    // second click: one event for a double click on an empty place, none on
    // an instance.
    preferences.setValue(PreferenceIds::ScheduleCreateOnClick, 0);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, pointAt(at(monday, 16)));
    // The count goes from 1 to 2, so the whole double click has created one event, not two.
    EXPECT_EQ(owner.created.size(), 2u);
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, pointAt(at(monday, 9, 30)));
    EXPECT_EQ(owner.created.size(), 2u);
    EXPECT_EQ(owner.edited.size(), 2u);
}

TEST_F(ScheduleColumnViewTest, TheClickThatActivatesTheWindowCreatesNothing)
{
    minuteScale();
    const QPoint point = pointAt(at(monday, 14));
    // The window becomes active between the press and the release, as it does when a click brings
    // it to the front. A full mouseClick would leave no room for that, so the two halves are sent
    // separately.
    sendMouse(&view, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&view, &activate);
    // Delivers what the activation may have queued for the view, so that it is handled before the
    // release arrives.
    QCoreApplication::sendPostedEvents(&view);
    sendMouse(&view, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(owner.created.empty());
}

// With ColumnStart 4 a column runs from its day's 04:00 to 04:00 the next day
// and an event past its end continues at the top of the next one; with 0 the
// columns are the days.
TEST_F(ScheduleColumnViewTest, LaysInstancesOutInTheColumnsOfTheColumnStartHour)
{
    // Runs from Monday 22:00 to Tuesday 06:00 and so crosses the end of the first column with
    // either start hour.
    const quint32 overnight = storeEvent(at(monday, 22), 8 * 3600);
    const quint32 small = storeEvent(at(monday.addDays(2), 2), 3600);
    const quint32 minute = storeEvent(at(monday.addDays(3), 12), 60);
    const int h = view.hourHeight();
    const int w = view.columnWidth();
    const int g = view.gutterWidth();
    const int laneWidth = w - 2 * view.laneMargin();
    const int laneX = view.laneMargin();
    // An instance begins one pixel to the right of the lane margin, counted from the left edge of
    // its column.
    const auto columnX = [&](int column) { return g + column * w + laneX + 1; };

    // With a start of 4, Monday 22:00 is 18 hours below the top, and Wednesday 02:00 is 22 hours
    // below the top of Tuesday's column, number 1. The overnight event ends at 06:00, 2 hours into
    // the next column, where the last pixel is 2 * h - 1. With 0 the same end is 6 hours down and
    // the 02:00 event is in its own day's column, number 2.
    const struct
    {
        quint32 start;
        // 22:00, 02:00 and 12:00 as pixels below the column top.
        int overnightTop, smallTop, minuteTop;
        // The columns of the three labels.
        int overnightColumn, smallColumn, minuteColumn;
        int continuationBottom;
    } cases[] = {
        {4, 18 * h, 22 * h, 8 * h, 0, 1, 3, 2 * h - 1},
        {0, 22 * h, 2 * h, 12 * h, 0, 2, 3, 6 * h - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        preferences.setValue(PreferenceIds::ScheduleColumnStart, c.start);
        reload(view);
        ASSERT_EQ(view.columnStartHour(), c.start);
        // The week starts on its first date whatever the hour at the top.
        EXPECT_EQ(view.firstColumnDate(), monday);
        const ScheduleModelItem &a = onlyItem(overnight);
        // The main rectangle keeps the full 8 hours although it runs past the bottom of the
        // column. The rest is shown by a second rectangle in the next column, which begins 10
        // pixels above the top.
        EXPECT_EQ(a.rect, QRect(columnX(c.overnightColumn), c.overnightTop, laneWidth, 8 * h));
        ASSERT_EQ(a.dayRects.size(), 1);
        EXPECT_EQ(a.dayRects[0], QRect(QPoint(columnX(c.overnightColumn + 1), -10),
                                       QPoint(columnX(c.overnightColumn + 1) + laneWidth - 1, c.continuationBottom)));
        const ScheduleModelItem &b = onlyItem(small);
        EXPECT_EQ(b.rect, QRect(columnX(c.smallColumn), c.smallTop, laneWidth, h));
        EXPECT_TRUE(b.dayRects.isEmpty());
        // A minute is at least two pixels tall.
        EXPECT_EQ(onlyItem(minute).rect, QRect(columnX(c.minuteColumn), c.minuteTop, laneWidth, 2));
        // The time at the top of the first column.
        EXPECT_EQ(view.timeAt(QPoint(g + 5, 1)).addSecs(-3600 / h), at(view.firstColumnDate(), int(c.start)));
    }
}

TEST_F(ScheduleColumnViewTest, OverlappingInstancesShareTheColumnInLanes)
{
    // The first two share the hour from 10:00 to 11:00 and are set side by side in two lanes. The
    // third overlaps neither, so it takes the width of both.
    const quint32 a = storeEvent(at(monday, 9), 7200);
    const quint32 b = storeEvent(at(monday, 10), 7200);
    const quint32 c = storeEvent(at(monday, 14), 3600);
    reload(view);
    const int laneWidth = (view.columnWidth() - 2 * view.laneMargin()) / 2;
    EXPECT_EQ(onlyItem(a).rect.width(), laneWidth);
    EXPECT_EQ(onlyItem(b).rect.width(), laneWidth);
    EXPECT_EQ(onlyItem(b).rect.left() - onlyItem(a).rect.left(), laneWidth);
    EXPECT_EQ(onlyItem(c).rect.width(), 2 * laneWidth);
}

// A lane is free again once its last instance has ended; a cluster of
// overlapping instances shares the column in as many lanes as it needs.
TEST_F(ScheduleColumnViewTest, ALaneIsTakenAgainOnceItsLastInstanceEnded)
{
    struct Case
    {
        int hour;
        int minute;
        qint64 seconds;
        int lane;
        int laneCount;
    };
    // The first three overlap and take lanes 0, 1 and 2. At 11:00 the first has just ended, so the
    // fourth takes lane 0 again: an end equal to a start is no overlap. It still gets a third of
    // the width, because it belongs to the same cluster. The last one starts after everything else
    // has ended and has the column to itself.
    const Case cases[] = {
        {9, 0, 7200, 0, 3}, {10, 0, 7200, 1, 3}, {10, 30, 3600, 2, 3}, {11, 0, 3600, 0, 3}, {13, 0, 3600, 0, 1},
    };
    std::vector<quint32> ids;
    for (const Case &c : cases)
        ids.push_back(storeEvent(at(monday, c.hour, c.minute), c.seconds));
    reload(view);
    // The left edge of Monday's column, from which the lanes are counted.
    const int columnLeft = view.gutterWidth() + view.columnWidth() * int(view.firstColumnDate().daysTo(monday));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(QStringLiteral("%1:%2").arg(c.hour).arg(c.minute).toStdString());
        const int laneWidth = (view.columnWidth() - 2 * view.laneMargin()) / c.laneCount;
        const QRect rect = onlyItem(ids[i]).rect;
        EXPECT_EQ(rect.width(), laneWidth);
        EXPECT_EQ(rect.left(), columnLeft + view.laneMargin() + c.lane * laneWidth + 1);
    }
}

// Hit-testing walks only the items of the column under the pointer; a thin
// instance is hit a little above and below.
TEST_F(ScheduleColumnViewTest, AThinInstanceIsHitTwoPixelsAboveAndBelow)
{
    const quint32 thin = storeEvent(at(monday, 12), 720);
    reload(view);
    const QRect rect = onlyItem(thin).rect;
    ASSERT_EQ(rect.height(), 3);
    // QRect::bottom() is the last row inside, so with a height of 3 these are two rows above, the
    // middle row and two rows below. Four rows above, checked afterwards, is outside the
    // tolerance.
    for (const int y : {rect.top() - 2, rect.top() + 1, rect.bottom() + 2}) {
        const QPoint point(rect.center().x(), y);
        const ScheduleModelItem *hit = view.itemAt(point, view.timeAt(point));
        ASSERT_NE(hit, nullptr) << y;
        EXPECT_EQ(hit->getEventId(), thin);
    }
    const QPoint farAbove(rect.center().x(), rect.top() - 4);
    EXPECT_EQ(view.itemAt(farAbove, view.timeAt(farAbove)), nullptr);
}

// A daily event dragged by its third occurrence two days later starts two
// days later; with Control the moved copy is a new event.
TEST_F(ScheduleColumnViewTest, DraggingAnOccurrenceMovesTheSeriesAndControlCopiesIt)
{
    minuteScale();
    Scheduling::Event daily = *Scheduling::makeEvent(at(monday, 9), 3600).as<Scheduling::Event>();
    daily.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEnd(Scheduling::RecurrenceEnd());
    const quint32 event = storeEvent(daily);
    reload(view);

    // Plays a whole drag by hand. The drag runner takes the place of the system's drag loop and
    // sends the enter, move and drop events that would come from it. The modifiers are those held
    // at the move and the drop, since that is where the choice between moving and copying shows.
    // The reload at the end brings the stored result into the model for the next call.
    const auto drag = [&](const QDate &from, const QDate &to, Qt::KeyboardModifiers modifiers) {
        const QPoint press = pointAt(at(from, 9, 30));
        std::vector<bool> previewDrawn;
        view.setDragRunner([&](QDrag &dragged) {
            const QPoint target = pointAt(at(to, 9, 30));
            QDragEnterEvent enter(target, Qt::MoveAction, dragged.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &enter);
            QDragMoveEvent move(target, Qt::MoveAction, dragged.mimeData(), Qt::LeftButton, modifiers);
            QApplication::sendEvent(&view, &move);
            previewDrawn.push_back(!itemsOf(model, Scheduling::EventInstance::unstoredEventId).empty());
            QDropEvent drop(QPointF(target), Qt::MoveAction, dragged.mimeData(), Qt::LeftButton, modifiers);
            QApplication::sendEvent(&view, &drop);
            EXPECT_TRUE(drop.isAccepted());
        });
        sendMouse(&view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        // 30 pixels are more than the usual distance at which a press becomes a drag. The runner
        // is called from within this move, so its result can be checked on the next line.
        moveMouse(&view, press + QPoint(0, 30), Qt::LeftButton);
        // A single true means that the runner ran once and that the preview was there after the
        // move.
        EXPECT_EQ(previewDrawn, std::vector<bool>{true});
        reload(view);
    };
    // Wednesday's occurrence dropped on Friday is a shift of two days, so the series that began on
    // Monday now begins on Wednesday. The hour stays, as the pointer is at 9:30 both times.
    drag(monday.addDays(2), monday.addDays(4), Qt::NoModifier);
    EXPECT_EQ(storedEvent(event).getStartDate(), monday.addDays(2));
    EXPECT_EQ(storedEvent(event).getExtent().getStartTime(), QTime(9, 0));
    EXPECT_EQ(EditCommandsTest::undoStack().text(0), QStringLiteral("Move Scheduled Event"));

    // Thursday to Friday is a shift of one day. The original keeps its Wednesday start, and the
    // copy begins one day later, on Thursday, with the recurrence copied too.
    drag(monday.addDays(3), monday.addDays(4), Qt::ControlModifier);
    EXPECT_EQ(storedEvent(event).getStartDate(), monday.addDays(2));
    const auto ids = EditCommandsTest::idsIn(Scheduling::Event::arrayId);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(storedEvent(ids.back()).getStartDate(), monday.addDays(3));
    EXPECT_EQ(storedEvent(ids.back()).getRecurrenceRule().getType(), Scheduling::RecurrenceType::Daily);
    EXPECT_EQ(EditCommandsTest::undoStack().text(1), QStringLiteral("Add New Scheduled Event"));
    EXPECT_TRUE(itemsOf(model, Scheduling::EventInstance::unstoredEventId).empty());
    // -1 stands for no selected event.
    EXPECT_EQ(view.selectedEventId(), -1);
}

// Each step of a drag moves the preview alone: only where it was and is gets
// painted, the other items stay where a full layout puts them, and the view
// on screen is the picture a full paint draws.
TEST_F(ScheduleColumnViewTest, ADragStepPaintsOnlyWhereThePreviewWasAndIs)
{
    minuteScale();
    // Stores a series that repeats daily from the given start, so that the columns have several
    // neighbours for the preview to pass.
    const auto daily = [&](const QDateTime &start, qint64 seconds) {
        Scheduling::Event event = *Scheduling::makeEvent(start, seconds).as<Scheduling::Event>();
        event.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
        event.setRecurrenceEnd(Scheduling::RecurrenceEnd());
        return storeEvent(event);
    };
    const quint32 dragged = daily(at(monday, 9), 3600);
    // Side by side with it, and one running past the end of its column.
    daily(at(monday, 9, 30), 3600);
    daily(at(monday, 10), 7200);
    daily(at(monday, 22), 8 * 3600);
    reload(view);
    // Kept for the end of the test: the drag is abandoned, so the series must show as many
    // instances as before.
    const std::size_t instances = itemsOf(model, dragged).size();

    struct Paints : QObject
    {
        // Notes the region and returns false, so that the view still gets the event and paints.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent *>(event)->region());
            return false;
        }
        std::vector<QRegion> regions;
    } paints;
    view.installEventFilter(&paints);
    // Takes a picture of the layout: the place of each item and the item found at its centre. The
    // last part covers hit-testing, which could go stale even where the rectangles are right.
    // Items are compared by address there, so both pictures must come from the same item objects.
    const auto layoutOf = [&] {
        std::vector<std::tuple<quint32, QDateTime, QRect, QList<QRect>, const ScheduleModelItem *>> layout;
        for (const ScheduleModelItem &item : model.items()) {
            // An item without a main rectangle is probed by its first continuation. For an empty
            // list value(0) gives an empty rectangle instead of failing.
            const QPoint centre = item.rect.isNull() ? item.dayRects.value(0).center() : item.rect.center();
            layout.emplace_back(item.getEventId(), item.instance->getStart(), item.rect, item.dayRects,
                                view.itemAt(centre, view.timeAt(centre)));
        }
        return layout;
    };

    // 10 pixels from the left of the column is inside the first lane, where the dragged event
    // lies. The default of 50 pixels is about where its neighbour from 9:30 begins.
    const QPoint press = pointAt(at(monday.addDays(1), 9, 10), 10);
    // The targets go to later and earlier days and to later and earlier hours, so that the old and
    // the new place of the preview differ in both directions.
    const QDateTime targets[] = {at(monday.addDays(3), 12), at(monday.addDays(1), 8), at(monday.addDays(5), 23),
                                 at(monday, 9, 45)};
    int steps = 0;
    view.setDragRunner([&](QDrag &drag) {
        QDragEnterEvent enter(press, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        for (const QDateTime &target : targets) {
            SCOPED_TRACE(qPrintable(target.toString(Qt::ISODate)));
            // Whatever was due before the step is painted first.
            view.repaint();
            // Drops the regions of the repaint above, so that what is gathered next belongs to
            // this step alone.
            paints.regions.clear();
            QDragMoveEvent move(pointAt(target, 10), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &move);
            // Qt paints an updated area later, from the event loop, so the test has to wait for
            // it. A failed assertion leaves just this lambda; the count of steps after the drag
            // reveals that it ended early.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.regions.empty(); }, 10000))
                << "waiting for the step's paint";
            ++steps;
            const auto previews = itemsOf(model, Scheduling::EventInstance::unstoredEventId);
            ASSERT_FALSE(previews.empty());
            // One step may be painted in several events, so their regions are joined before they
            // are judged.
            QRegion painted;
            for (const QRegion &region : paints.regions)
                painted += region;
            const auto covers = [&painted](const QRect &rect) { return QRegion(rect).subtracted(painted).isEmpty(); };
            // Guards the checks that follow, which a repaint of the whole view would pass without
            // showing anything.
            EXPECT_FALSE(covers(view.rect())) << "the whole view was painted";
            for (const ScheduleModelItem *preview : previews) {
                // Beyond the last column it is not shown at all.
                const QRect shown = preview->rect & view.rect();
                EXPECT_TRUE(shown.isEmpty() || covers(shown));
            }
            // Compares what has been painted piece by piece with a fresh full rendering. It comes
            // before refreshLayout, which could repaint and hide a stale spot. grab() sends paint
            // events of its own, but the region of this step is already joined and the list is
            // cleared at the next one.
            EXPECT_EQ(view.screen()->grabWindow(view.winId()).toImage(), view.grab().toImage())
                << "the screen differs from a full paint";
            const auto stepped = layoutOf();
            // Lays everything out anew and compares with the picture taken just before. This also
            // gives the next step a full layout to start from.
            view.refreshLayout();
            EXPECT_EQ(stepped, layoutOf()) << "a full layout places the items elsewhere";
        }
        // The drag leaves without a drop, so the preview has to go and nothing may be stored.
        QDragLeaveEvent leave;
        QApplication::sendEvent(&view, &leave);
    });
    sendMouse(&view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    moveMouse(&view, press + QPoint(0, 30), Qt::LeftButton);
    EXPECT_EQ(steps, int(std::size(targets)));
    EXPECT_TRUE(itemsOf(model, Scheduling::EventInstance::unstoredEventId).empty());
    EXPECT_EQ(itemsOf(model, dragged).size(), instances);
}

// An instance that began before the first column shows only its
// continuation; held by it, it is dropped where the pointer is.
TEST_F(ScheduleColumnViewTest, AnInstanceFromBeforeTheFirstColumnCanBeDragged)
{
    minuteScale();
    // Runs from Sunday 20:00 to Monday 08:00, so the view shows its last eight hours at the top of
    // Monday's column.
    const quint32 event = storeEvent(at(monday.addDays(-1), 20), 12 * 3600);
    reload(view);
    const auto items = itemsOf(model, event);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_LT(items[0]->day, 0);
    ASSERT_EQ(items[0]->dayRects.size(), 1);
    // Takes the middle of the continuation across and 06:00 down, which is ten hours after the
    // real start.
    const QPoint press(items[0]->dayRects[0].center().x(), pointAt(at(monday, 6)).y());
    const QPoint target = pointAt(at(monday.addDays(1), 6));
    bool dragged = false;
    view.setDragRunner([&](QDrag &drag) {
        dragged = true;
        EXPECT_TRUE(dragAndDrop(&view, drag.mimeData(), target));
    });
    sendMouse(&view, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    moveMouse(&view, press + QPoint(0, 30), Qt::LeftButton);
    EXPECT_TRUE(dragged);
    EXPECT_EQ(storedEvent(event).getStartDate(), monday.addDays(1));
    // The start lands on the pointer's time. Keeping the ten hours between the start and the grip
    // would have given Monday 20:00 instead.
    EXPECT_EQ(storedEvent(event).getExtent().getStartTime(), QTime(6, 0));
}

TEST_F(ScheduleColumnViewTest, PlaylistDropsSetThePlaylistOrCreateAnEvent)
{
    minuteScale();
    const qint32 playlist = addPlaylist();
    const quint32 event = storeEvent(at(monday, 9), 3600);
    reload(view);

    // The data holds the identity of this running copy and the playlist's id. It can be dropped
    // more than once, as it stays owned here.
    std::unique_ptr<QMimeData> data(playlistData(identity, playlist));
    // On an instance the drop changes that event's playlist and creates nothing.
    EXPECT_TRUE(dragAndDrop(&view, data.get(), pointAt(at(monday, 9, 30))));
    EXPECT_EQ(storedEvent(event).getDataObjectId(), playlist);
    EXPECT_EQ(EditCommandsTest::undoStack().text(0), QStringLiteral("Set schedule playlist"));

    // On an empty place the drop creates an event of three hours. Unlike a click it does not
    // round: 16:20 stays 16:20 and does not become 16:15.
    EXPECT_TRUE(dragAndDrop(&view, data.get(), pointAt(at(monday.addDays(1), 16, 20))));
    const auto ids = EditCommandsTest::idsIn(Scheduling::Event::arrayId);
    ASSERT_EQ(ids.size(), 2u);
    const Scheduling::Event created = storedEvent(ids.back());
    EXPECT_EQ(created.getStartDate(), monday.addDays(1));
    EXPECT_EQ(created.getExtent().getStartTime(), QTime(16, 20));
    EXPECT_EQ(created.getExtent().getDuration(), 10800);
    EXPECT_EQ(created.getDataObjectId(), playlist);
    EXPECT_EQ(view.selectedEventId(), -1);
    EXPECT_EQ(view.dragKind(), AbstractScheduleView::NoDrag);

    // Data of another running copy is refused on entry; a drag without a
    // playlist id is refused on the drop.
    std::unique_ptr<QMimeData> foreign(playlistData(QUuid::createUuid(), playlist));
    EXPECT_FALSE(dragAndDrop(&view, foreign.get(), pointAt(at(monday, 18))));
    auto noPlaylist = std::make_unique<QMimeData>();
    {
        // The stream holds the identity and then ends, so the data belongs to this copy but has no
        // playlist id to read.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << identity;
        noPlaylist->setData(AbstractScheduleView::playlistMimeType(), bytes);
    }
    EXPECT_FALSE(dragAndDrop(&view, noPlaylist.get(), pointAt(at(monday, 18))));
    // Neither refused drag has left a command, so the two from the accepted drops remain.
    EXPECT_EQ(EditCommandsTest::undoStack().count(), 2);
}

TEST_F(ScheduleColumnViewTest, APlaylistDragThatLeavesClearsTheTarget)
{
    minuteScale();
    const qint32 playlist = addPlaylist();
    const quint32 event = storeEvent(at(monday, 9), 3600);
    reload(view);
    std::unique_ptr<QMimeData> data(playlistData(identity, playlist));
    const QPoint point = pointAt(at(monday, 9, 30));
    // The enter and the move are sent without a drop, to see the state in the middle of a drag.
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    // The event under the pointer is selected as the target of the drop, and leaving the view has
    // to undo that.
    EXPECT_EQ(view.selectedEventId(), int(event));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.selectedEventId(), -1);
    EXPECT_EQ(view.dragKind(), AbstractScheduleView::NoDrag);
}

TEST_F(ScheduleColumnViewTest, DraggingTheEdgesChangesTheStartOrTheEnd)
{
    minuteScale();
    const quint32 event = storeEvent(at(monday, 10), 7200);
    reload(view);
    // Hovers first, because the resize cursor shows that the point counts as an edge before the
    // button goes down. The preview is checked while the button is held, and the release stores
    // the change. Reloading last makes the next edge be measured on the new rectangle. The
    // assertion ends this lambda and not the test around it.
    const auto resize = [&](const QPoint &from, const QPoint &to) {
        moveMouse(&view, from);
        ASSERT_EQ(view.cursor().shape(), Qt::SizeVerCursor);
        sendMouse(&view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(view.dragKind(), AbstractScheduleView::EdgeResize);
        moveMouse(&view, to, Qt::LeftButton);
        EXPECT_FALSE(itemsOf(model, Scheduling::EventInstance::unstoredEventId).empty());
        sendMouse(&view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(view.dragKind(), AbstractScheduleView::NoDrag);
        reload(view);
    };
    // The top edge an hour up: the start moves, the end stays at 12:00.
    const QRect before = onlyItem(event).rect;
    // One pixel inside the rectangle is still on the edge. The start goes from 10:00 to 9:00 with
    // the end fixed, so the event grows from two hours to three.
    resize(QPoint(before.center().x(), before.top() + 1), pointAt(at(monday, 9, 0)));
    Scheduling::Event moved = storedEvent(event);
    EXPECT_EQ(moved.getExtent().getStartTime(), QTime(9, 0));
    EXPECT_EQ(moved.getExtent().getEnd(), at(monday, 12));
    EXPECT_EQ(EditCommandsTest::undoStack().text(0), QStringLiteral("Move Scheduled Event"));

    // The bottom edge down to 13:30: a fixed end.
    const QRect after = onlyItem(event).rect;
    resize(QPoint(after.center().x(), after.bottom() - 1), pointAt(at(monday, 13, 30)));
    moved = storedEvent(event);
    EXPECT_EQ(moved.getExtent().getStartTime(), QTime(9, 0));
    EXPECT_EQ(moved.getExtent().getEnd(), at(monday, 13, 30));
    EXPECT_EQ(EditCommandsTest::undoStack().text(1), QStringLiteral("Switch schedule end to time"));

    // A start dragged past the end is forbidden and makes no command.
    const QRect last = onlyItem(event).rect;
    moveMouse(&view, QPoint(last.center().x(), last.top() + 1));
    sendMouse(&view, QEvent::MouseButtonPress, QPoint(last.center().x(), last.top() + 1), Qt::LeftButton,
              Qt::LeftButton);
    // The end is at 13:30, so a start at 15:00 would turn the event round. The forbidden cursor
    // shows it during the drag, and the undo count of 2 after the release proves that nothing was
    // stored.
    moveMouse(&view, pointAt(at(monday, 15)), Qt::LeftButton);
    EXPECT_EQ(view.cursor().shape(), Qt::ForbiddenCursor);
    sendMouse(&view, QEvent::MouseButtonRelease, pointAt(at(monday, 15)), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(EditCommandsTest::undoStack().count(), 2);
}

// Answers the context menu from a timer, as it runs its own loop.
void chooseFromContextMenu(QWidget *view, const QPoint &point, const QString &text, QStringList *shown = nullptr)
{
    // The menu blocks inside sendEvent at the end of this function until it is closed, so the
    // answer has to come from a timer that fires in the menu's own loop. The lambda may refer to
    // locals and arguments, since they live until sendEvent returns.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // The timer may fire before the menu is open. It repeats every 5 milliseconds and is
        // stopped once a menu is found, so that the answer is given once.
        if (!menu)
            return;
        answer.stop();
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (shown && !action->isSeparator())
                shown->append(action->text());
            if (action->text() == text)
                chosen = action;
        }
        // An entry is chosen by making it active and pressing Return. If the text is not in the
        // menu, the menu is closed, as the blocked sendEvent would otherwise not return. The tests
        // use this to ask for a command that is not offered.
        if (chosen) {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            menu->close();
        }
    });
    answer.start(5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->mapToGlobal(point));
    QApplication::sendEvent(view, &event);
}

TEST_F(ScheduleColumnViewTest, TheContextMenuEditsDuplicatesAndDeletes)
{
    minuteScale();
    const quint32 single = storeEvent(at(monday, 9), 3600);
    reload(view);
    QStringList shown;
    // The list is also a check on what is missing: a one-time event gets no commands for a single
    // instance.
    chooseFromContextMenu(&view, pointAt(at(monday, 9, 30)), QStringLiteral("Edit..."), &shown);
    const QStringList expected{QStringLiteral("Create schedule event here..."),
                               QStringLiteral("Remove preceding events"), QStringLiteral("Edit..."),
                               QStringLiteral("Duplicate... (Ctrl+ Drag)"), QStringLiteral("Delete schedule event")};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(owner.edited, std::vector<int>{int(single)});
    chooseFromContextMenu(&view, pointAt(at(monday, 9, 30)), expected[3]);
    EXPECT_EQ(owner.duplicated, std::vector<int>{int(single)});
    // Unrounded, to the second the pointer names.
    chooseFromContextMenu(&view, pointAt(at(monday, 14, 7)), QStringLiteral("Create schedule event here..."));
    ASSERT_EQ(owner.created.size(), 1u);
    EXPECT_EQ(owner.created[0].start, at(monday, 14, 7));

    // Nothing has finished before Monday 08:00: no undo step.
    chooseFromContextMenu(&view, pointAt(at(monday, 8)), QStringLiteral("Remove preceding events"));
    EXPECT_EQ(EditCommandsTest::undoStack().count(), 0);
    chooseFromContextMenu(&view, pointAt(at(monday, 12)), QStringLiteral("Remove preceding events"));
    EXPECT_TRUE(EditCommandsTest::idsIn(Scheduling::Event::arrayId).empty());
    EXPECT_EQ(EditCommandsTest::undoStack().text(0), QStringLiteral("Delete Scheduled Events"));
    // Brings the event back, so that there is something to delete through the other command.
    EditCommandsTest::undoStack().undo();
    reload(view);
    chooseFromContextMenu(&view, pointAt(at(monday, 9, 30)), QStringLiteral("Delete schedule event"));
    EXPECT_TRUE(EditCommandsTest::idsIn(Scheduling::Event::arrayId).empty());
}

// The instance commands on a one-time event, on a series' first date and on
// a later date: each either changes what the calendar shows as it says, or
// is not offered. The calendar keeps an event's start-date occurrence even
// when an exception covers it, so there neither may store anything.
TEST_F(ScheduleColumnViewTest, EachInstanceCommandDoesWhatItSaysOrIsNotOffered)
{
    minuteScale();
    const qint32 playlist = addPlaylist();
    // The one-time event is at 9:00 and the series at 13:00, so a start time names one event on
    // any day and the instances do not share lanes.
    const quint32 once = storeEvent(at(monday, 9), 3600, playlist);
    Scheduling::Event daily = *Scheduling::makeEvent(at(monday, 13), 3600).as<Scheduling::Event>();
    daily.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
    daily.setRecurrenceEnd(Scheduling::RecurrenceEnd());
    daily.setDataObjectId(playlist);
    const quint32 series = storeEvent(daily);
    const QString separate = QStringLiteral("Separate this instance");
    const QString remove = QStringLiteral("Delete this instance");

    enum Outcome { NotOffered, Separated, Deleted };
    // For the one-time event and the first date of the series both commands must be missing. The
    // two later dates take one command each, on Tuesday and on Wednesday.
    const struct
    {
        const char *name;
        quint32 event;
        QDateTime start;
        QString command;
        Outcome outcome;
    } cases[] = {
        {"one-time, separate", once, at(monday, 9), separate, NotOffered},
        {"one-time, delete", once, at(monday, 9), remove, NotOffered},
        {"first date, separate", series, at(monday, 13), separate, NotOffered},
        {"first date, delete", series, at(monday, 13), remove, NotOffered},
        {"later date, separate", series, at(monday.addDays(1), 13), separate, Separated},
        {"later date, delete", series, at(monday.addDays(2), 13), remove, Deleted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reload(view);
        // Finds the instances by their start, whatever event they come from. That way a separated
        // instance is found under its new event, and a leftover of the series at the same time
        // would be counted as well.
        const auto startingThere = [&] {
            std::vector<const ScheduleModelItem *> found;
            for (const ScheduleModelItem &item : model.items()) {
                if (item.instance->getStart() == c.start)
                    found.push_back(&item);
            }
            return found;
        };
        ASSERT_EQ(startingThere().size(), 1u);
        const std::size_t seriesShown = itemsOf(model, series).size();
        QStringList shown;
        // Half an hour after the start is the middle of the one-hour instance, well away from its
        // edges.
        chooseFromContextMenu(&view, pointAt(c.start.addSecs(1800)), c.command, &shown);
        EXPECT_EQ(shown.contains(c.command), c.outcome != NotOffered);
        EXPECT_EQ(shown.contains(separate), shown.contains(remove)) << "both or neither";
        reload(view);
        const auto there = startingThere();
        const auto ids = EditCommandsTest::idsIn(Scheduling::Event::arrayId);
        switch (c.outcome) {
        case NotOffered:
            // This relies on the stack being empty at the start of each round, which the clearing
            // at the end of the loop provides.
            EXPECT_EQ(EditCommandsTest::undoStack().count(), 0);
            EXPECT_TRUE(storedEvent(c.event).getExceptionDates().isEmpty());
            EXPECT_EQ(ids.size(), 2u);
            ASSERT_EQ(there.size(), 1u);
            EXPECT_EQ(there[0]->getEventId(), c.event);
            break;
        case Separated: {
            EXPECT_EQ(EditCommandsTest::undoStack().text(0), QStringLiteral("Separate schedule instance"));
            // Separating takes two changes in one command: the date becomes an exception of the
            // series, and a new one-time event with the same start, length and playlist takes its
            // place.
            EXPECT_EQ(storedEvent(series).getExceptionDates(), QList<QDate>{c.start.date()});
            ASSERT_EQ(ids.size(), 3u);
            const Scheduling::Event single = storedEvent(ids.back());
            EXPECT_FALSE(single.getRecurrenceRule().isRecurring());
            EXPECT_EQ(single.getStartDate(), c.start.date());
            EXPECT_EQ(single.getExtent().getStartTime(), c.start.time());
            EXPECT_EQ(single.getExtent().getDuration(), 3600);
            EXPECT_EQ(single.getDataObjectId(), playlist);
            // One instance there, the separated event's: the playlist does not
            // play twice.
            ASSERT_EQ(there.size(), 1u);
            EXPECT_EQ(there[0]->getEventId(), ids.back());
            break;
        }
        case Deleted:
            EXPECT_EQ(EditCommandsTest::undoStack().text(0), QStringLiteral("Add a schedule exception"));
            EXPECT_EQ(storedEvent(series).getExceptionDates(), QList<QDate>{c.start.date()});
            EXPECT_EQ(ids.size(), 2u);
            EXPECT_TRUE(there.empty());
            break;
        }
        // The days either side keep their instances.
        EXPECT_EQ(itemsOf(model, series).size(), c.outcome == NotOffered ? seriesShown : seriesShown - 1);

        // One undo takes the whole command back.
        if (EditCommandsTest::undoStack().count() > 0) {
            EditCommandsTest::undoStack().undo();
            // An undone command stays on the stack so that it can be redone and would still be
            // counted. Clearing it lets the next round expect its own command at index 0.
            EditCommandsTest::undoStack().clear();
        }
        EXPECT_TRUE(storedEvent(series).getExceptionDates().isEmpty());
        EXPECT_EQ(EditCommandsTest::idsIn(Scheduling::Event::arrayId).size(), 2u);
    }
}

TEST_F(ScheduleColumnViewTest, ReadOnlyViewsTakeNoEdits)
{
    minuteScale();
    const quint32 event = storeEvent(at(monday, 9), 3600);
    reload(view);
    view.setReadOnly(true);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, pointAt(at(monday, 14)));
    const QRect rect = onlyItem(event).rect;
    // This is the spot on the top edge that gives the resize cursor in a view that can be edited.
    moveMouse(&view, QPoint(rect.center().x(), rect.top() + 1));
    EXPECT_NE(view.cursor().shape(), Qt::SizeVerCursor);
    std::unique_ptr<QMimeData> data(playlistData(identity, addPlaylist()));
    EXPECT_FALSE(dragAndDrop(&view, data.get(), pointAt(at(monday, 18))));
    EXPECT_TRUE(owner.created.empty());
    EXPECT_EQ(EditCommandsTest::undoStack().count(), 0);
}

// A sunset start resolves for every occurrence date: the start moves from
// day to day as the sun tables say for the site.
TEST_F(ScheduleColumnViewTest, ASunsetEventMovesWithTheSunFromDayToDay)
{
    minuteScale();
    // The same site goes to the preview, the model and the calculator below. With different places
    // the expected sunsets would not be those of the shown instances.
    const LocationData site = SchedulingTest::lyon();
    setPreviewSite(site);
    model.setLocation(site);
    const QDate first(2025, 3, 24);
    // The series begins a week before the first column, so the days shown are all later
    // occurrences. Their starts have to be worked out for their own dates and cannot be taken over
    // from the first.
    Scheduling::Event sunset = *Scheduling::makeEvent(at(first.addDays(-7), 18), 3600).as<Scheduling::Event>();
    // The extent is changed in a copy and put back. Without setExtent the event would keep its
    // fixed start at 18:00.
    Scheduling::Extent extent = sunset.getExtent();
    extent.setStartAstro({Scheduling::AstroEventKind::Sunset, 0});
    sunset.setExtent(extent);
    sunset.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
    sunset.setRecurrenceEnd(Scheduling::RecurrenceEnd());
    const quint32 event = storeEvent(sunset);
    view.setDate(first);

    AstronomicalEventCalculator calculator;
    calculator.setLocation(site);
    const auto items = itemsOf(model, event);
    // From the column of Monday to the one of Sunday, and the Monday after
    // the last column (the model expands to the end of the range's last day).
    ASSERT_EQ(items.size(), 8u);
    QList<QTime> starts;
    for (const ScheduleModelItem *item : items) {
        const QDate date = item->instance->getStart().date();
        const QDateTime expected = calculator.getSunset(QDateTime(date, QTime(12, 0), Qt::UTC));
        EXPECT_EQ(item->instance->getStart(), expected) << date.toString(Qt::ISODate).toStdString();
        // The eighth item has day 7, one past the last column, so its position is not checked. Its
        // start time still is.
        if (item->day >= 0 && item->day < view.dayCount()) {
            // At one pixel a minute, seconds divided by 60 are pixels. One pixel of difference is
            // allowed for rounding.
            EXPECT_NEAR(item->rect.top(), view.secondsFromColumnTop(expected.time()) / 60, 1);
        }
        starts.append(item->instance->getStart().time());
    }
    // Later every day in spring, and an hour later across the change to
    // summer time on 30 March.
    for (qsizetype i = 1; i < starts.size(); ++i)
        EXPECT_GT(starts[i], starts[i - 1]) << i;
    // Index 5 is Saturday 29 March and index 6 is Sunday 30 March. The clock goes forward by 3600
    // seconds between them and the sun sets a little later too, so the step is more than an hour.
    EXPECT_GT(starts[5].secsTo(starts[6]), 3600);
}

TEST_F(ScheduleColumnViewTest, ZoomStepsAndTheirLimits)
{
    // Fitting 3600 pixels to 24 hours gives 150 pixels an hour, which is also the lower limit for
    // the steps that follow.
    view.zoomToFit(24 * 150);
    EXPECT_EQ(view.hourHeight(), 150);
    // A disabled action ignores trigger(), so it is enabled by hand to have the step carried out.
    // The view then sets the state itself: at 225, which is 150 * 1.5, zooming in is disabled.
    view.zoomInAction()->setEnabled(true);
    view.zoomInAction()->trigger();
    EXPECT_EQ(view.hourHeight(), 225);
    EXPECT_FALSE(view.zoomInAction()->isEnabled());
    EXPECT_TRUE(view.zoomOutAction()->isEnabled());
    view.zoomOutAction()->trigger();
    EXPECT_EQ(view.hourHeight(), 150);
    EXPECT_TRUE(view.zoomInAction()->isEnabled());
    EXPECT_EQ(view.height(), 24 * 150);
    // Never shorter than the fitted height.
    view.zoom(-1, 0.01f);
    EXPECT_EQ(view.hourHeight(), 150);
    EXPECT_FALSE(view.zoomOutAction()->isEnabled());
}

// The wheel with Control zooms the way it turns, by a fifth a notch and by a
// power of that for the small deltas of a touchpad; with Shift it steps a
// day; a sideways swipe does nothing.
TEST_F(ScheduleColumnViewTest, ControlWheelZoomsTheWayTheWheelTurns)
{
    view.zoomToFit(24 * 40);
    // Doubles the fitted 40 to 80, which leaves room to zoom out before the lower limit stops a
    // step.
    view.zoom(-1, 2.0f);
    ASSERT_EQ(view.hourHeight(), 80);
    const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
        const QPoint point(view.gutterWidth() + 50, 200);
        QWheelEvent event(QPointF(point), QPointF(view.mapToGlobal(point)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    };
    // The factor is 1.2 to the power of delta / 120, and the result is cut to whole pixels. For 30
    // it is about 1.047, so 80 becomes 83.7 and then 83; for 240 it is 1.44, so 78 becomes 112.
    // Each row starts from the height the row before has left, so their order matters.
    const struct
    {
        int delta;
        int expected;
    } steps[] = {{30, 83}, {-30, 79}, {120, 94}, {-120, 78}, {0, 78}, {240, 112}};
    for (const auto &s : steps) {
        wheel(s.delta, Qt::ControlModifier);
        EXPECT_EQ(view.hourHeight(), s.expected) << s.delta;
    }
    // Turning the wheel down goes back a day and turning it up goes forward, without touching the
    // zoom.
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(view.firstDate(), monday.addDays(-1));
    wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(view.firstDate(), monday);
}

// The time cursor shows while C is held and not during a drag.
TEST_F(ScheduleColumnViewTest, TheCKeyShowsTheTimeUnderThePointer)
{
    minuteScale();
    // The key is pressed and held, not clicked, because the time is shown for as long as it is
    // down. The release alone has to hide it, without another move of the mouse.
    QTest::keyPress(&view, Qt::Key_C);
    moveMouse(&view, pointAt(at(monday, 11, 41)));
    EXPECT_TRUE(view.isCursorTimeShown());
    EXPECT_EQ(view.cursorTime(), at(monday, 11, 41));
    QTest::keyRelease(&view, Qt::Key_C);
    EXPECT_FALSE(view.isCursorTimeShown());
    EXPECT_FALSE(view.cursorTime().isValid());
}

} // namespace
