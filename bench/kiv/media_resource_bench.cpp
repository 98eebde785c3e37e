// Re-targeting media resources when the clip of media play actions changes:
// 500 resources of a location holding 20,000, in the usage index alone and
// as the edit of the stored resources and the index in one transaction.

#include "forvane/media_clip.h"
#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "kiv/resource_path_lookup.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

using Forvane::MediaClip;

namespace {

using Kiv::MediaResource;
using Kiv::MediaResourceKey;
using Kiv::MediaResourceUsage;

// 200 playlists of 10 media actions, each on the 10 content instances of
// its panorama: 20,000 resources.
constexpr quint32 playlistCount = 200;
constexpr quint32 actionsPerPlaylist = 10;
constexpr quint32 instanceCount = 10;
// Two more clips are the new targets; the location holds at most 200.
constexpr quint32 clipCount = 198;
constexpr quint32 retargetedCount = 500;

// Splits the id by its decimal digits: the last is the instance, the one before it the action, the
// rest the playlist. Id 12345 gives playlist 123, action 4, instance 5. Each id below
// resourceCount so has a key of its own, and the ten instances of an action have ids in a row.
MediaResourceKey keyOf(quint32 resourceId)
{
    const quint32 instance = resourceId % instanceCount;
    const quint32 action = (resourceId / instanceCount) % actionsPerPlaylist;
    const quint32 playlist = resourceId / (instanceCount * actionsPerPlaylist);
    return MediaResourceKey(playlist, action, instance);
}

// Dividing first gives the ten instances of an action the same clip: ids 12340 to 12349 all give
// 1234 % 198 = 46. The result stays below clipCount, so no resource starts on one of the two
// target clips.
quint32 clipOf(quint32 resourceId)
{
    return (resourceId / instanceCount) % clipCount;
}

constexpr quint32 resourceCount = playlistCount * actionsPerPlaylist * instanceCount;

// The resources of 50 media actions spread over the location, 10 instances
// each.
std::vector<quint32> retargetedResources()
{
    std::vector<quint32> ids;
    // 20,000 / 500 * 10 = 400: the groups start at 0, 400, 800 and so on up to 19,600, which is
    // action 0 of every fourth playlist.
    const quint32 stride = resourceCount / retargetedCount * instanceCount;
    // The size is checked only between groups of ten, so the list ends at exactly retargetedCount
    // because that is a multiple of instanceCount.
    for (quint32 first = 0; ids.size() < retargetedCount; first += stride) {
        for (quint32 instance = 0; instance < instanceCount; ++instance)
            ids.push_back(first + instance);
    }
    return ids;
}

// BenchLocation::fill() enters the same keys and clips, so both benchmarks start from the same
// assignment.
MediaResourceUsage filledUsage()
{
    MediaResourceUsage usage;
    for (quint32 id = 0; id < resourceCount; ++id)
        usage.addUser(keyOf(id), id, clipOf(id));
    return usage;
}

void BM_RetargetInUsageIndex(benchmark::State &state)
{
    MediaResourceUsage usage = filledUsage();
    const std::vector<quint32> ids = retargetedResources();
    quint32 round = 0;
    for (auto _ : state) {
        // Alternates between clips 198 and 199, as the index is kept from round to round: each
        // round then moves all 500 resources to a clip they are not on. With one fixed target, the
        // rounds after the first would change nothing.
        const quint32 clip = clipCount + (round++ % 2);
        for (quint32 id : ids)
            usage.setMediaClipId(keyOf(id), clip);
        // The lookup by clip belongs to the timed round; using its result keeps it from being
        // optimized away.
        benchmark::DoNotOptimize(usage.getResourceIdsForMediaClip(clip).size());
    }
    state.SetItemsProcessed(state.iterations() * retargetedCount);
}
BENCHMARK(BM_RetargetInUsageIndex)->Unit(benchmark::kMicrosecond);

// Answers path lookups from a plain map, with an empty string for an unknown key. It is an archive
// record as well because fill() stores it in the location like the other objects.
class StandInResourceManager : public Archive::Record<StandInResourceManager, TypeCode::ObjectBase>,
                               public Kiv::ResourcePathLookup
{
public:
    std::map<QUuid, QString> paths;

    QString findResource(const QUuid &key) const override
    {
        const auto it = paths.find(key);
        return it == paths.end() ? QString() : it->second;
    }
};

// A location database with the clips, content instances, resources, the
// usage index and a resource manager, made the default for its lifetime.
class BenchLocation
{
public:
    BenchLocation()
    {
        Archive::DatabaseFormat format;
        format.name = "location bench";
        m_id = Archive::createDatabase(format, Archive::locationArrayDefinitions());
        // The editObject() calls of the benchmark name no database, so they rely on this one being
        // the current one.
        Archive::setCurrentDatabaseId(qint32(m_id));
        fill();
    }
    ~BenchLocation() { Archive::destroyDatabase(m_id); }
    // The destructor destroys the database by its id, so a copy would destroy the same one a
    // second time.
    BenchLocation(const BenchLocation &) = delete;
    BenchLocation &operator=(const BenchLocation &) = delete;

    quint32 id() const { return m_id; }

private:
    void add(quint32 arrayId, quint32 objectId, Archive::ObjectPtr object)
    {
        Archive::addObject(arrayId, objectId, std::move(object), m_id);
    }

    void fill()
    {
        Archive::EditTransaction transaction(m_id);
        auto manager = std::make_shared<StandInResourceManager>();
        // Two clips more than clipOf() hands out: 198 and 199 must exist as the targets of the
        // benchmark.
        for (quint32 clip = 0; clip < clipCount + 2; ++clip) {
            const QUuid key = QUuid::createUuid();
            manager->paths[key] = QStringLiteral("/media/Clips.2024/clip%1.mov").arg(clip);
            auto mediaClip = std::make_shared<MediaClip>(qint32(clip), QStringLiteral("clip"));
            mediaClip->setSourceResourceKey(key);
            add(MediaClip::locationArrayId, clip, Archive::ObjectPtr(mediaClip));
        }
        add(Kiv::ResourcePathLookup::arrayId, Kiv::ResourcePathLookup::objectId, Archive::ObjectPtr(manager));
        for (quint32 instance = 0; instance < instanceCount; ++instance) {
            auto content = std::make_shared<Kiv::PanoramaContentInstance>();
            content->setContentTarget(0);
            content->setCompositionId(instance);
            add(Kiv::PanoramaContentInstance::arrayId, instance, Archive::ObjectPtr(content));
        }
        auto usage = std::make_shared<MediaResourceUsage>();
        // The stored resource and its index entry are made from the same key and clip, so the two
        // agree from the start. The index is added after the loop, once it is complete.
        for (quint32 id = 0; id < resourceCount; ++id) {
            const MediaResourceKey key = keyOf(id);
            add(MediaResource::arrayId, id,
                Archive::ObjectPtr::make<MediaResource>(key, clipOf(id), key.contentInstanceId, 60000));
            usage->addUser(key, id, clipOf(id));
        }
        add(MediaResourceUsage::arrayId, MediaResourceUsage::objectId, Archive::ObjectPtr(usage));
        transaction.commit();
    }

    quint32 m_id = 0;
};

void BM_RetargetStoredResources(benchmark::State &state)
{
    BenchLocation location;
    const std::vector<quint32> ids = retargetedResources();
    quint32 round = 0;
    for (auto _ : state) {
        const quint32 clip = clipCount + (round++ % 2);
        // Opened before the first editObject() and committed after the last change, both within
        // the timed loop, so the cost of the transaction counts. The usage index is fetched anew
        // each round, inside that round's transaction.
        Archive::EditTransaction transaction(location.id());
        auto *usage =
            Archive::editObject(MediaResourceUsage::arrayId, MediaResourceUsage::objectId).as<MediaResourceUsage>();
        for (quint32 id : ids) {
            auto *resource = Archive::editObject(MediaResource::arrayId, id).as<MediaResource>();
            resource->setMediaClip(clip, 90000);
            // The clip is recorded twice, in the resource and in the index. Leaving out this call
            // would keep the resource listed under its former clip.
            usage->setMediaClipId(resource->getKey(), clip);
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * retargetedCount);
}
BENCHMARK(BM_RetargetStoredResources)->Unit(benchmark::kMillisecond);

} // namespace
