// The calendar views over a location of 1,000 scheduled events, half of them
// daily at a clock time and half daily at sunset (with offsets) at Lyon, on
// the offscreen platform: a month's and a week's navigation are to take
// 30 ms and 15 ms at most, one step of an event drag and one paint 8 ms.

#include "schedule_bench_location.h"

#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QImage>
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

void BM_MonthNavigation(benchmark::State &state)
{
    Calendar calendar;
    calendar.month.setModel(&calendar.model);
    bool forward = true;
    for (auto _ : state) {
        calendar.month.stepPage(forward);
        forward = !forward;
    }
    state.counters["items"] = double(calendar.model.getItemCount());
}
BENCHMARK(BM_MonthNavigation)->Unit(benchmark::kMillisecond);

void BM_WeekNavigation(benchmark::State &state)
{
    Calendar calendar;
    calendar.columns.setModel(&calendar.model);
    bool forward = true;
    for (auto _ : state) {
        calendar.columns.stepPage(forward);
        forward = !forward;
    }
    state.counters["items"] = double(calendar.model.getItemCount());
}
BENCHMARK(BM_WeekNavigation)->Unit(benchmark::kMillisecond);

// Page after page forward, the event loop idle between the steps as between
// a user's clicks: the idle time expands the next page ahead.
void forwardSteps(benchmark::State &state, AbstractScheduleView &view, ScheduleModel &model)
{
    view.setModel(&model);
    QApplication::processEvents();
    for (auto _ : state) {
        view.stepPage(true);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_MonthForwardSteps(benchmark::State &state)
{
    Calendar calendar;
    forwardSteps(state, calendar.month, calendar.model);
}
BENCHMARK(BM_MonthForwardSteps)->Unit(benchmark::kMillisecond);

void BM_WeekForwardSteps(benchmark::State &state)
{
    Calendar calendar;
    forwardSteps(state, calendar.columns, calendar.model);
}
BENCHMARK(BM_WeekForwardSteps)->Unit(benchmark::kMillisecond);

// Steps of a drag of one daily event across the week: each re-expands the
// moved copy and lays the columns out again.
void BM_DragMoveStep(benchmark::State &state)
{
    Calendar calendar;
    calendar.columns.setModel(&calendar.model);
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
BENCHMARK(BM_DragMoveStep)->Unit(benchmark::kMillisecond);

void BM_PaintColumns(benchmark::State &state)
{
    Calendar calendar;
    calendar.columns.setModel(&calendar.model);
    QImage image(calendar.columns.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        calendar.columns.render(&image);
}
BENCHMARK(BM_PaintColumns)->Unit(benchmark::kMillisecond);

void BM_PaintMonth(benchmark::State &state)
{
    Calendar calendar;
    calendar.month.setModel(&calendar.model);
    QImage image(calendar.month.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        calendar.month.render(&image);
}
BENCHMARK(BM_PaintMonth)->Unit(benchmark::kMillisecond);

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
