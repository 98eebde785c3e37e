// The schedule model of a location with 1,000 scheduled events (a third
// single, a third daily, a third weekly; one in ten without an end, lasting
// as long as its playlist): filling a six-week calendar view and a year, and
// following the edit of one event. The year is to take 60 ms or less.

#include "kiv/media_metadata_source.h"
#include "kiv/playlist.h"
#include "schedule/schedule_model.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/format_descriptor.h"

#include "../../tests/schedule/model_schedule.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

namespace {

using ScheduleTest::modelScheduleEvent;
constexpr quint32 eventCount = ScheduleTest::modelScheduleEventCount;
constexpr quint32 playlistCount = ScheduleTest::modelSchedulePlaylistCount;
const QDate viewStart = ScheduleTest::modelScheduleViewStart;

// Answers every clip id with the same duration of 10000, so the clips of a playlist add up by
// their number alone and no media file has to exist.
class ClipsOfTenSeconds : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override
    {
        Kiv::MediaMetaData data;
        data.duration = 10000;
        return data;
    }
};

// A location database, the default while it lives, with the playlists and
// the events.
class BenchLocation
{
public:
    // Makes the new database current before filling it, as the models in the benchmarks are given
    // no database id of their own. Playlists and events share one transaction, and its commit has
    // to stay after both loops.
    BenchLocation()
    {
        m_id = Archive::createDatabase(Archive::makeLocationFormat(INT32_MAX, INT32_MAX),
                                       Archive::locationArrayDefinitions());
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        for (quint32 id = 0; id < playlistCount; ++id) {
            // Constructed with id + 1 but stored under id: the record with id 0 gets 1.
            Kiv::Playlist playlist(id + 1, QString());
            // The bound is inclusive, so no playlist is left empty: id 0 gets one clip, id 3 gets
            // four, and id 4 starts again at one.
            for (quint32 clip = 0; clip <= id % 4; ++clip)
                playlist.insertPlayAction(Kiv::MediaPlayAction(clip), Kiv::Playlist::Main, 0xFFFFFFFFu);
            quint32 objectId = id;
            Archive::addObject(Kiv::Playlist::arrayId, objectId, Archive::ObjectPtr(playlist.clone()), m_id);
        }
        for (quint32 id = 0; id < eventCount; ++id) {
            quint32 objectId = id;
            Archive::addObject(Scheduling::Event::arrayId, objectId, Archive::ObjectPtr(modelScheduleEvent(id).clone()),
                               m_id);
        }
        transaction.commit();
    }
    // Each benchmark declares its location ahead of its model. Locals are destroyed in reverse
    // order, so the model is gone before its database; keep that order when adding a benchmark.
    ~BenchLocation() { Archive::destroyDatabase(m_id); }
    // A copy would carry the same id, and the database would then be destroyed twice.
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

    quint32 id() const { return m_id; }

private:
    quint32 m_id = 0;
};

// Location, clips and model are built ahead of the loop, so the measured time holds only the
// setting of the range and the reading of the item count.
void fillRange(benchmark::State &state, qint64 days)
{
    BenchLocation location;
    ClipsOfTenSeconds clips;
    ScheduleModel model(&clips);
    model.setOverlapCounting(true);
    for (auto _ : state) {
        // The range includes its last date, hence the minus one: 42 days run from viewStart to
        // viewStart plus 41.
        model.setDateRange(viewStart, viewStart.addDays(days - 1));
        benchmark::DoNotOptimize(model.getItemCount());
    }
    state.counters["items"] = double(model.getItemCount());
}

void BM_ScheduleModelSixWeeks(benchmark::State &state)
{
    fillRange(state, 42);
}
BENCHMARK(BM_ScheduleModelSixWeeks)->Unit(benchmark::kMillisecond);

void BM_ScheduleModelYear(benchmark::State &state)
{
    // 366 days take in a whole year even when it contains a leap day.
    fillRange(state, 366);
}
BENCHMARK(BM_ScheduleModelYear)->Unit(benchmark::kMillisecond);

// The change sets of one event's start moving by an hour, and back.
struct ToggledEvent
{
    // Prepares both signals up front, so a timed loop only hands them to a model. Nothing is
    // written back: the database keeps the unmoved event throughout. The id has to name a stored
    // event, as the record is dereferenced at once.
    explicit ToggledEvent(quint32 databaseId, quint32 eventId)
    {
        const Archive::ObjectPtr stored = Archive::getObject(Scheduling::Event::arrayId, eventId, databaseId);
        // The edit is made on a copy, because the stored record serves as the other side of both
        // signals.
        auto moved = std::make_shared<Scheduling::Event>(*stored.as<Scheduling::Event>());
        Scheduling::Extent extent = moved->getExtent();
        extent.setStartTime(extent.getStartTime().addSecs(3600));
        moved->setExtent(extent);
        // The copy never passes through addObject, so its id is set by hand.
        moved->setObjectId(eventId);
        // One above the stored sequence, as a later version of the same record. The way back
        // therefore ends at the lower number again.
        const Archive::ObjectPtr edited(std::shared_ptr<Archive::ObjectBase>(std::move(moved)),
                                        stored.getSequence() + 1);
        forward = signalOf(databaseId, eventId, edited, stored);
        back = signalOf(databaseId, eventId, stored, edited);
    }

    // The new version comes before the old one, both here and in ArrayObjectChange. Swapping them
    // would turn a forward move into a backward one.
    static Archive::ArrayChangeSignal signalOf(quint32 databaseId, quint32 eventId, const Archive::ObjectPtr &after,
                                               const Archive::ObjectPtr &before)
    {
        auto changes = std::make_shared<Archive::ArrayChangeSet>();
        changes->insert(Archive::ArrayObjectChange{eventId, after, before});
        return Archive::ArrayChangeSignal(databaseId, Scheduling::Event::arrayId, changes);
    }

    Archive::ArrayChangeSignal forward;
    Archive::ArrayChangeSignal back;
};

// The signal goes straight to the model's handler, with no transaction or notification in the
// measured time.
void BM_ScheduleModelOneEditedEvent(benchmark::State &state)
{
    BenchLocation location;
    ClipsOfTenSeconds clips;
    ScheduleModel model(&clips);
    model.setOverlapCounting(true);
    model.setDateRange(viewStart, viewStart.addDays(41));
    // A daily event, so the edit moves several instances.
    const ToggledEvent toggled(location.id(), 499);
    // Tells which version the model holds, so that the old side of the next signal matches it. The
    // range was filled from the stored event, so the first signal is forward, the second back, the
    // third forward again.
    bool moved = false;
    for (auto _ : state) {
        model.onScheduleArrayChanged(moved ? toggled.back : toggled.forward);
        moved = !moved;
        benchmark::DoNotOptimize(model.getItemCount());
    }
    state.counters["items"] = double(model.getItemCount());
}
BENCHMARK(BM_ScheduleModelOneEditedEvent)->Unit(benchmark::kMicrosecond);

// The same edit applied to an EventInstanceModel directly, to be compared with the time of the
// whole ScheduleModel above.
void BM_InstanceModelOneEditedEvent(benchmark::State &state)
{
    BenchLocation location;
    ClipsOfTenSeconds clips;
    EventInstanceModel::PlaylistLengths lengths;
    EventInstanceModel model(&clips, &lengths);
    model.setDateRange(viewStart, viewStart.addDays(41));
    const ToggledEvent toggled(location.id(), 499);
    // This model takes the typed change rather than the signal, so both are converted here,
    // outside the timed loop.
    const Archive::ArrayChange<Scheduling::Event> forward(toggled.forward);
    const Archive::ArrayChange<Scheduling::Event> back(toggled.back);
    bool moved = false;
    for (auto _ : state) {
        model.applyArrayChange(moved ? back : forward);
        moved = !moved;
        benchmark::DoNotOptimize(model.getInstanceCount());
    }
}
BENCHMARK(BM_InstanceModelOneEditedEvent)->Unit(benchmark::kMicrosecond);

// The drag preview following the pointer: a copy that is not stored.
void BM_ScheduleModelDragPreview(benchmark::State &state)
{
    BenchLocation location;
    ClipsOfTenSeconds clips;
    ScheduleModel model(&clips);
    model.setOverlapCounting(true);
    model.setDateRange(viewStart, viewStart.addDays(41));
    Scheduling::Event preview = modelScheduleEvent(7);
    int step = 0;
    for (auto _ : state) {
        Scheduling::Extent extent = preview.getExtent();
        // Moves by whole hours and wraps after 23:00: step 23 gives 23:00 and step 24 gives 00:00.
        // Successive updates thus always differ in their start time.
        extent.setStartTime(QTime(step % 24, 0));
        preview.setExtent(extent);
        ++step;
        benchmark::DoNotOptimize(model.updateEvent(preview));
    }
    model.removeAllEvents();
}
BENCHMARK(BM_ScheduleModelDragPreview)->Unit(benchmark::kMicrosecond);

} // namespace
