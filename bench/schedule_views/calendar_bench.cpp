// The calendar views over a location of 1,000 scheduled events, half of them
// daily at a clock time and half daily at sunset (with offsets) at Lyon, on
// the offscreen platform: a month's and a week's navigation are to take
// 30 ms and 15 ms at most, one step of an event drag and one paint 8 ms.
// Each time is the user's: the step (with any wait for its page, which the
// step before began to expand on another thread), then the event loop until
// idle (the paint of the shown view).

#include "schedule_bench_location.h"
#include "view_action.h"

#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

using namespace ScheduleBench;

struct Owner : ScheduleViewOwner
{
    void editEvent(int) override {}
    void createEvent(const QDateTime &, qint64, bool) override {}
    void duplicateEvent(int) override {}
    void updateNavigation() override {}
    void setViewIndex(int) override {}
    void setDate(const QDate &) override {}
};

struct Calendar
{
    Calendar()
    {
        model.setLocation(lyon());
        month.resize(1400, 900);
        columns.resize(1400, 24 * 40);
        month.setDate(viewStart);
        columns.setDate(viewStart);
        columns.zoomToFit(24 * 40);
        // Shown, so that the sizes reach the views' layout.
        month.show();
        columns.show();
    }

    BenchLocation location;
    Owner owner;
    ScheduleModel model{nullptr};
    ScheduleMonthView month{&owner};
    ScheduleColumnView columns{7, &owner};
};

// The event loop until idle after a step that should have painted the view.
void settle(benchmark::State &state, OrvelloBench::PaintCount &paints)
{
    OrvelloBench::runUntilIdle();
    if (!paints.takePainted())
        state.SkipWithError("the view was not painted");
}

// ">>" page after page, as a user clicks through at once: each page began to
// expand on another thread when the one before was shown, and the step waits
// for what is left of it.
void forwardSteps(benchmark::State &state, AbstractScheduleView &view, ScheduleModel &model)
{
    OrvelloBench::PaintCount paints(QCoreApplication::instance());
    view.setModel(&model);
    OrvelloBench::runUntilIdle();
    paints.takePainted();
    for (auto _ : state) {
        view.stepPage(true);
        settle(state, paints);
    }
    state.counters["items"] = double(model.getItemCount());
}

void BM_MonthNavigation(benchmark::State &state)
{
    Calendar calendar;
    forwardSteps(state, calendar.month, calendar.model);
}
BENCHMARK(BM_MonthNavigation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WeekNavigation(benchmark::State &state)
{
    Calendar calendar;
    forwardSteps(state, calendar.columns, calendar.model);
}
BENCHMARK(BM_WeekNavigation)->Unit(benchmark::kMillisecond)->UseRealTime();

// A jump to a page nothing expanded ahead (the date picker ten pages on).
void jumps(benchmark::State &state, AbstractScheduleView &view, ScheduleModel &model)
{
    OrvelloBench::PaintCount paints(QCoreApplication::instance());
    view.setModel(&model);
    OrvelloBench::runUntilIdle();
    paints.takePainted();
    for (auto _ : state) {
        view.setDate(view.firstDate().addDays(10 * view.dayCount()));
        settle(state, paints);
    }
}

void BM_MonthJump(benchmark::State &state)
{
    Calendar calendar;
    jumps(state, calendar.month, calendar.model);
}
BENCHMARK(BM_MonthJump)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WeekJump(benchmark::State &state)
{
    Calendar calendar;
    jumps(state, calendar.columns, calendar.model);
}
BENCHMARK(BM_WeekJump)->Unit(benchmark::kMillisecond)->UseRealTime();

// Steps of a drag of one daily event across the week: each re-expands the
// moved copy, places it and paints where it was and is.
void BM_DragMoveStep(benchmark::State &state)
{
    Calendar calendar;
    OrvelloBench::PaintCount paints(QCoreApplication::instance());
    calendar.columns.setModel(&calendar.model);
    OrvelloBench::runUntilIdle();
    calendar.columns.setClipboardIdSource([] { return QUuid(); });
    const ScheduleModelItem *first = nullptr;
    for (const ScheduleModelItem &item : calendar.model.items()) {
        if (item.day >= 1 && item.rect.height() > 60) {
            first = &item;
            break;
        }
    }
    if (!first) {
        state.SkipWithError("no item to drag");
        return;
    }
    const QPoint press = first->rect.center();
    bool dragged = false;
    calendar.columns.setDragRunner([&](QDrag &drag) {
        dragged = true;
        QDragEnterEvent enter(press, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&calendar.columns, &enter);
        int step = 1;
        for (auto _ : state) {
            const QPoint point(press.x() + (step % 5) * calendar.columns.columnWidth(), press.y() + (step % 7) * 10);
            ++step;
            QDragMoveEvent move(point, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&calendar.columns, &move);
            settle(state, paints);
        }
    });
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(press), QPointF(press), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&calendar.columns, &down);
    // Within the box, away from its edges, beyond the drag distance.
    const QPoint away = press + QPoint(0, QApplication::startDragDistance() + 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(away), QPointF(away), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&calendar.columns, &move);
    if (!dragged)
        state.SkipWithError("the drag did not start");
}
BENCHMARK(BM_DragMoveStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// One paint of the whole shown view with nothing changed.
void repaints(benchmark::State &state, AbstractScheduleView &view, ScheduleModel &model)
{
    OrvelloBench::PaintCount paints(QCoreApplication::instance());
    view.setModel(&model);
    OrvelloBench::runUntilIdle();
    for (auto _ : state) {
        view.update();
        settle(state, paints);
    }
}

void BM_PaintColumns(benchmark::State &state)
{
    Calendar calendar;
    repaints(state, calendar.columns, calendar.model);
}
BENCHMARK(BM_PaintColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintMonth(benchmark::State &state)
{
    Calendar calendar;
    repaints(state, calendar.month, calendar.model);
}
BENCHMARK(BM_PaintMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
