// The whole Schedule page over a location of 200 playlists and 1,000 daily
// events (half at sunset) at Lyon, shown at 1400 x 900 on the offscreen
// platform: its activation when the location opens (the playlists panel, the
// editors' models, the calendar bound to the model on today's week), and one
// step of its own navigation strip in the week and in the month view (the
// strip, the date button and the tool bar following the calendar). The
// calendar's own targets hold for the steps: 15 ms a week, 30 ms a month.

#include "schedule_bench_location.h"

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
    }
    ~Page() { page.reset(); }

    void activate()
    {
        ProgressHandler progress;
        static_cast<OrvelloView &>(*page).activate(progress);
    }

    BenchLocation location{playlistCount};
    PlaylistArchiveModel playlists;
    std::unique_ptr<ScheduleViewWidget> page;
};

void BM_PageActivation(benchmark::State &state)
{
    Page page;
    for (auto _ : state) {
        page.activate();
        state.PauseTiming();
        static_cast<OrvelloView &>(*page.page).deactivate();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    page.activate();
    state.counters["playlists"] = double(page.page->playlistSortModel()->rowCount());
    state.counters["items"] = double(page.page->calendar()->model()->getItemCount());
}
BENCHMARK(BM_PageActivation)->Unit(benchmark::kMillisecond);

// ">>" and "<<" of the page's strip in turn, as a click does them.
void navigationStep(benchmark::State &state, int view)
{
    Page page;
    page.activate();
    page.page->setViewIndex(view);
    page.page->setDate(viewStart);
    Talvik::SegmentedControl *strip = page.page->navigationStrip();
    bool forward = true;
    for (auto _ : state) {
        strip->clickSegment(forward ? ScheduleViewWidget::PageForwardSegment : ScheduleViewWidget::PageBackSegment);
        forward = !forward;
    }
    state.counters["items"] = double(page.page->calendar()->model()->getItemCount());
}

void BM_WeekStep(benchmark::State &state)
{
    navigationStep(state, ScheduleCalendar::ColumnViewIndex);
}
BENCHMARK(BM_WeekStep)->Unit(benchmark::kMillisecond);

void BM_MonthStep(benchmark::State &state)
{
    navigationStep(state, ScheduleCalendar::MonthViewIndex);
}
BENCHMARK(BM_MonthStep)->Unit(benchmark::kMillisecond);

// The view picker between the week and the month: the model is unbound from
// one view and expanded for the other's range.
void BM_ViewSwitch(benchmark::State &state)
{
    Page page;
    page.activate();
    page.page->setDate(viewStart);
    Talvik::SegmentedControl *picker = page.page->viewPicker();
    bool month = true;
    for (auto _ : state) {
        picker->clickSegment(month ? ScheduleCalendar::MonthViewIndex : ScheduleCalendar::ColumnViewIndex);
        month = !month;
    }
}
BENCHMARK(BM_ViewSwitch)->Unit(benchmark::kMillisecond);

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
