// The whole Schedule page over a location of 200 playlists and 1,000 daily
// events (half at sunset) at Lyon, shown at 1400 x 900 on the offscreen
// platform: its activation when the location opens (the playlists panel, the
// editors' models, the calendar bound to the model on today's week), and one
// step of its own navigation strip in the week and in the month view (the
// strip, the date button and the tool bar following the calendar). The
// calendar's own targets hold for the steps: 15 ms a week, 30 ms a month.
// Each time is the user's: the action (with any wait for the page, expanded
// ahead on another thread), then the event loop until idle (the deferred
// layout, the paint of the page).

#include "schedule_bench_location.h"
#include "view_action.h"

#include "controllers_views/playlist_archive_model.h"
#include "controllers_views/playlist_sort_model.h"
#include "schedule_views/calendar.h"
#include "schedule_views/schedule_view_widget.h"
#include "talvik_widgets/input/segmented_control.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace ScheduleBench;

constexpr quint32 playlistCount = 200;

struct Page
{
    Page()
    {
        playlists.loadPlaylists();
        page = std::make_unique<ScheduleViewWidget>(nullptr, &playlists);
        page->resize(1400, 900);
        page->show();
        // The calendar and the panels are the page's children.
        paints = std::make_unique<OrvelloBench::PaintCount>(QCoreApplication::instance());
    }
    ~Page() { page.reset(); }

    void activate()
    {
        ProgressHandler progress;
        static_cast<OrvelloView &>(*page).activate(progress);
    }

    // The event loop until idle after an action that should have painted
    // the page.
    void settle(benchmark::State &state)
    {
        OrvelloBench::runUntilIdle();
        if (!paints->takePainted())
            state.SkipWithError("the page was not painted");
    }

    BenchLocation location{playlistCount};
    PlaylistArchiveModel playlists;
    std::unique_ptr<ScheduleViewWidget> page;
    std::unique_ptr<OrvelloBench::PaintCount> paints;
};

void BM_PageActivation(benchmark::State &state)
{
    Page page;
    OrvelloBench::runUntilIdle();
    for (auto _ : state) {
        page.activate();
        page.settle(state);
        state.PauseTiming();
        static_cast<OrvelloView &>(*page.page).deactivate();
        OrvelloBench::runUntilIdle();
        page.paints->takePainted();
        state.ResumeTiming();
    }
    page.activate();
    state.counters["playlists"] = double(page.page->playlistSortModel()->rowCount());
    state.counters["items"] = double(page.page->calendar()->model()->getItemCount());
}
BENCHMARK(BM_PageActivation)->Unit(benchmark::kMillisecond)->UseRealTime();

// ">>" of the page's strip page after page, as a user clicks through.
void navigationStep(benchmark::State &state, int view)
{
    Page page;
    page.activate();
    page.page->setViewIndex(view);
    page.page->setDate(viewStart);
    OrvelloBench::runUntilIdle();
    Talvik::SegmentedControl *strip = page.page->navigationStrip();
    for (auto _ : state) {
        strip->clickSegment(ScheduleViewWidget::PageForwardSegment);
        page.settle(state);
    }
    state.counters["items"] = double(page.page->calendar()->model()->getItemCount());
}

void BM_WeekStep(benchmark::State &state)
{
    navigationStep(state, ScheduleCalendar::ColumnViewIndex);
}
BENCHMARK(BM_WeekStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MonthStep(benchmark::State &state)
{
    navigationStep(state, ScheduleCalendar::MonthViewIndex);
}
BENCHMARK(BM_MonthStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The view picker between the week and the month: the model is unbound from
// one view and expanded for the other's range.
void BM_ViewSwitch(benchmark::State &state)
{
    Page page;
    page.activate();
    page.page->setDate(viewStart);
    OrvelloBench::runUntilIdle();
    Talvik::SegmentedControl *picker = page.page->viewPicker();
    bool month = true;
    for (auto _ : state) {
        picker->clickSegment(month ? ScheduleCalendar::MonthViewIndex : ScheduleCalendar::ColumnViewIndex);
        page.settle(state);
        month = !month;
    }
}
BENCHMARK(BM_ViewSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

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
