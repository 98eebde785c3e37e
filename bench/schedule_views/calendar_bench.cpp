// The calendar views over a location of 1,000 scheduled events, half of them
// daily at a clock time and half daily at sunset (with offsets) at Lyon, on
// the offscreen platform: a month's and a week's navigation are to take
// 30 ms and 15 ms at most, one step of an event drag and one paint 8 ms.

#include "kiv/playlist.h"
#include "kiv/root_objects.h"
#include "kiv/view_states.h"
#include "record_kit/stored_types.h"
#include "schedule/scheduled_event_helpers.h"
#include "schedule_views/schedule_column_view.h"
#include "schedule_views/schedule_grid_view.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <climits>

namespace {

const QDate viewStart(2025, 3, 3);

struct Owner : ScheduleViewOwner
{
    void editEvent(int) override {}
    void createEvent(const QDateTime &, qint64, bool) override {}
    void duplicateEvent(int) override {}
    void updateNavigation() override {}
    void setViewIndex(int) override {}
    void setDate(const QDate &) override {}
};

LocationData lyon()
{
    LocationData site;
    site.latitude = {0, 45, 45, 0};
    site.longitude = {0, 4, 50, 0};
    site.gmtOffset = 60;
    site.daylightOn = {3, 7, 0, 2, 60};
    site.daylightOff = {10, 7, 0, 2, 60};
    return site;
}

// A location database, the default while it lives, with 20 playlists and
// the events.
class BenchLocation
{
public:
    BenchLocation()
    {
        registerArchiveTypes();
        m_id = Archive::createDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX),
                                       Archive::locationArrayDefinitions());
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        Kiv::ensureRootObjects();
        Archive::editObject(Kiv::ScheduleViewState::arrayId, Kiv::ScheduleViewState::objectId)
            .as<Kiv::ScheduleViewState>()
            ->setPreviewLocation(lyon());
        for (quint32 id = 0; id < 20; ++id) {
            Kiv::Playlist playlist(id + 1, QStringLiteral("Playlist %1").arg(id + 1));
            playlist.setTag(id % 5);
            quint32 objectId = id;
            Archive::addObject(Kiv::Playlist::arrayId, objectId, Archive::ObjectPtr(playlist.clone()), m_id);
        }
        for (quint32 id = 0; id < 1000; ++id) {
            const QDateTime start(viewStart.addDays(-int(id % 30)), QTime(int(id % 24), int(id % 4) * 15), Qt::UTC);
            auto event = *Scheduling::makeEvent(start, 1800 + (id % 7) * 900).as<Scheduling::Event>();
            if (id % 2) {
                Scheduling::Extent extent = event.getExtent();
                extent.setStartAstro({Scheduling::AstroEventKind::Sunset, qint64(id % 13) * 600 - 3600});
                event.setExtent(extent);
            }
            event.setRecurrenceRule(Scheduling::RecurrenceRule::makeDaily(1));
            event.setRecurrenceEnd(Scheduling::RecurrenceEnd());
            event.setDataObjectId(qint32(id % 20));
            quint32 objectId = id;
            Archive::addObject(Scheduling::Event::arrayId, objectId, Archive::ObjectPtr(event.clone()), m_id);
        }
        transaction.commit();
    }
    ~BenchLocation() { Archive::destroyDatabase(m_id); }
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

private:
    quint32 m_id = 0;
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
