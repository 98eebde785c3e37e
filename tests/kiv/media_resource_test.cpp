/*
 * Checks how a media resource works out its target, content id, suffix, length and UUID, and how a
 * usage index relates resource keys and clips to resource ids. The fixture first commits a path
 * lookup, several clips and two content instances to a scoped location. Resources are then built
 * from bare ids, so the details have to come from what the location holds. The usage tests work on
 * an index alone and follow its entries through adding, retargeting, copying and removal.
 */
#include "location_record_samples.h"
#include "location_record_support.h"

#include "forvane/media_clip.h"
#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "kiv/resource_path_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using Forvane::MediaClip;

namespace {

using namespace KivTest;
using Kiv::MediaResource;
using Kiv::MediaResourceKey;
using Kiv::MediaResourceUsage;

// The location's resource manager as the media resources see it: keys and
// the paths of their files.
class StandInResourceManager : public Archive::Record<StandInResourceManager, TypeCode::ObjectBase>,
                               public Kiv::ResourcePathLookup
{
public:
    std::map<QUuid, QString> paths;

    // A key that is not in the map gives a null string, so a clip with an unknown key ends up
    // without a path and so without a suffix.
    QString findResource(const QUuid &key) const override
    {
        const auto it = paths.find(key);
        return it == paths.end() ? QString() : it->second;
    }
};

const QUuid movKey = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000001}"));
const QUuid bareKey = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000002}"));
const QUuid unknownKey = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000003}"));

// Object ids in the clip array. The fixture commits nothing under missingClip, so looking it up
// finds no clip.
enum : quint32 {
    movClip = 0,
    clipWithoutKey = 1,
    clipWithoutSuffix = 2,
    clipUnknownToManager = 3,
    missingClip = 40,
};

enum : quint32 {
    pixelMatrixInstance = 1,
    compositionInstance = 2,
    missingInstance = 30,
};

// The record's own path ends in "avi" while the manager's path for movKey ends in "mov". A suffix
// of "avi" would therefore show that the path was taken from the clip and not from the manager.
MediaClip clipWithKey(const QUuid &key)
{
    MediaClip clip(1, QStringLiteral("clip"));
    clip.setSourceResourceKey(key);
    clip.setSourcePath(QStringLiteral("/wherever/the/record/says.avi"));
    return clip;
}

// Both ids are set to different values so that the content id shows which one was chosen:
// pixelMatrixTarget has to give 8, and a composition target such as 3 has to give 5.
Kiv::PanoramaContentInstance instanceOn(quint8 target)
{
    Kiv::PanoramaContentInstance instance;
    instance.setContentTarget(target);
    instance.setCompositionId(5);
    instance.setPixelMatrixId(8);
    return instance;
}

class MediaResourceMaking : public ::testing::Test
{
protected:
    MediaResourceMaking()
    {
        StandInResourceManager manager;
        manager.paths[movKey] = QStringLiteral("/data/My.Disk/opening.mov");
        manager.paths[bareKey] = QStringLiteral("/data/My.Disk/opening");
        // The lookup has to be stored under the array and object id that ResourcePathLookup names,
        // since the resources are given no pointer to it.
        location.commit(Kiv::ResourcePathLookup::arrayId, manager, Kiv::ResourcePathLookup::objectId);
        location.commit(MediaClip::locationArrayId, clipWithKey(movKey), movClip);
        // A null key and a key the manager does not know are separate cases: here the clip names
        // no resource at all, while unknownKey below is a real key without a path.
        location.commit(MediaClip::locationArrayId, clipWithKey(QUuid()), clipWithoutKey);
        location.commit(MediaClip::locationArrayId, clipWithKey(bareKey), clipWithoutSuffix);
        location.commit(MediaClip::locationArrayId, clipWithKey(unknownKey), clipUnknownToManager);
        location.commit(Kiv::PanoramaContentInstance::arrayId,
                        instanceOn(Kiv::PanoramaContentInstance::pixelMatrixTarget), pixelMatrixInstance);
        location.commit(Kiv::PanoramaContentInstance::arrayId, instanceOn(3), compositionInstance);
    }

    // The instance id is also the last part of the key, so resources made on different instances
    // get different keys.
    MediaResource make(quint32 clipId, quint32 instanceId, qint64 length = 0)
    {
        return MediaResource(MediaResourceKey(4, 2, instanceId), clipId, instanceId, length);
    }

    ScopedLocationDatabase location;
};

TEST_F(MediaResourceMaking, TakesTheContentInstanceAndTheClipsSuffix)
{
    const MediaResource onComposition = make(movClip, compositionInstance, 12345);
    EXPECT_EQ(onComposition.getKey(), MediaResourceKey(4, 2, compositionInstance));
    EXPECT_EQ(onComposition.getMediaClipId(), movClip);
    EXPECT_EQ(onComposition.getContentTarget(), 3u);
    EXPECT_EQ(onComposition.getContentId(), 5u);
    // The length is stored in tenths of the value passed in, with the remainder dropped: 12345 /
    // 10 gives 1234. In the same way 99 gives 9 and 54321 gives 5432 further down.
    EXPECT_EQ(onComposition.getLength(), 1234u);
    // Only the file name's own suffix counts, not the dot in the folder.
    EXPECT_EQ(onComposition.getSuffix(), "mov");
    EXPECT_FALSE(onComposition.getUuid().isNull());

    const MediaResource onPixelMatrix = make(movClip, pixelMatrixInstance);
    EXPECT_EQ(onPixelMatrix.getContentTarget(), 252u);
    EXPECT_EQ(onPixelMatrix.getContentId(), 8u);
    // The clip is the same one that gave "mov" above, so the empty suffix comes from the pixel
    // matrix target.
    EXPECT_TRUE(onPixelMatrix.getSuffix().isEmpty());

    // Equal arguments still have to give a new UUID on each construction.
    EXPECT_NE(make(movClip, compositionInstance).getUuid(), onComposition.getUuid());
}

TEST_F(MediaResourceMaking, ClipsWithoutAPlainSuffixGiveNone)
{
    for (quint32 clipId : {clipWithoutKey, clipWithoutSuffix, clipUnknownToManager, missingClip}) {
        SCOPED_TRACE(clipId);
        const MediaResource resource = make(clipId, compositionInstance);
        EXPECT_TRUE(resource.getSuffix().isEmpty());
        EXPECT_EQ(resource.getContentId(), 5u);
    }
}

TEST_F(MediaResourceMaking, SeesTheCallersPendingContentInstance)
{
    Archive::EditTransaction transaction(location.id());
    quint32 id = 12;
    // This instance exists only in the open transaction, which is never committed. Reading target
    // 6 back shows that the constructor sees the caller's pending edits and not just committed
    // records.
    Archive::addObject(Kiv::PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instanceOn(6).clone()));
    const MediaResource resource = make(movClip, 12);
    EXPECT_EQ(resource.getContentTarget(), 6u);
    EXPECT_EQ(resource.getSuffix(), "mov");
}

TEST_F(MediaResourceMaking, MissingContentInstanceLeavesTheTarget)
{
    const MediaResource resource = make(movClip, missingInstance, 99);
    // Without an instance the target stays at 254, and no suffix is taken although the clip has
    // one. The length and the UUID do not depend on the instance and are still set.
    EXPECT_EQ(resource.getContentTarget(), 254u);
    EXPECT_TRUE(resource.getSuffix().isEmpty());
    EXPECT_EQ(resource.getLength(), 9u);
    EXPECT_FALSE(resource.getUuid().isNull());
}

TEST_F(MediaResourceMaking, RetargetingTakesTheNewClip)
{
    MediaResource resource = make(clipWithoutKey, compositionInstance, 1000);
    EXPECT_TRUE(resource.getSuffix().isEmpty());
    const QUuid first = resource.getUuid();

    // Retargeting repeats what construction does with a clip: it divides the length by ten, looks
    // up the suffix again and draws a new UUID.
    resource.setMediaClip(movClip, 54321);
    EXPECT_EQ(resource.getMediaClipId(), movClip);
    EXPECT_EQ(resource.getLength(), 5432u);
    EXPECT_EQ(resource.getSuffix(), "mov");
    EXPECT_NE(resource.getUuid(), first);
    EXPECT_FALSE(resource.getUuid().isNull());

    // A clip that cannot be found has to clear the earlier "mov" rather than leave it behind.
    resource.setMediaClip(missingClip, 0);
    EXPECT_TRUE(resource.getSuffix().isEmpty());
    EXPECT_EQ(resource.getLength(), 0u);

    // Frame-array content has no file suffix to follow.
    MediaResource frames = make(movClip, pixelMatrixInstance);
    // The suffix is set by hand because movClip would supply "mov" if retargeting looked it up;
    // "kept" has to survive.
    frames.setSuffix(QStringLiteral("kept"));
    frames.setMediaClip(movClip, 10);
    EXPECT_EQ(frames.getSuffix(), "kept");
}

TEST(MediaResourceTest, RoundTrips)
{
    MediaResourceKey madeByRegistry;
    // A default key has every field at 0xFFFFFFFF, not at zero, so it differs from a key made of
    // zeros.
    EXPECT_EQ(madeByRegistry, MediaResourceKey(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF));
    OrvelloTest::expectRoundTrip(StreamForm::Binary, MediaResourceKey(1, 2, 3));

    expectRoundTrip(MediaResource());
    expectRoundTrip(fullMediaResource());
}

TEST(MediaResourceTest, KeysCompareFieldByFieldInOrder)
{
    // The smaller key has the larger later fields here and in the next pair, so a comparison that
    // did not let the earliest differing field decide would fail.
    EXPECT_LT(MediaResourceKey(1, 9, 9), MediaResourceKey(2, 0, 0));
    EXPECT_LT(MediaResourceKey(1, 1, 9), MediaResourceKey(1, 2, 0));
    EXPECT_LT(MediaResourceKey(1, 1, 1), MediaResourceKey(1, 1, 2));
    EXPECT_EQ(MediaResourceKey(1, 1, 1), MediaResourceKey(1, 1, 1));
}

// Puts ids in a fixed order so that the tests do not depend on the order in which the index
// returns them.
std::vector<quint32> sorted(std::vector<quint32> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(MediaResourceUsageTest, FindsResourcesByKey)
{
    MediaResourceUsage usage;
    const MediaResourceKey key(1, 2, 3);
    // 0xFFFFFFFF is the answer for a key that has no entry.
    EXPECT_EQ(usage.getResourceId(key), 0xFFFFFFFFu);
    usage.addUser(key, 40, 7);
    EXPECT_EQ(usage.getResourceId(key), 40u);
    EXPECT_EQ(usage.getEntryCount(), 1u);

    // The first entry for a key wins: a second one changes neither the resource id nor the clip,
    // so clip 8 does not become used.
    usage.addUser(key, 41, 8);
    EXPECT_EQ(usage.getEntryCount(), 1u);
    EXPECT_EQ(usage.getResourceId(key), 40u);
    EXPECT_FALSE(usage.usesMediaClip(8));

    usage.removeUser(key);
    EXPECT_EQ(usage.getResourceId(key), 0xFFFFFFFFu);
    // Removing a key that is already gone has no effect, and the count stays at zero.
    usage.removeUser(key);
    EXPECT_EQ(usage.getEntryCount(), 0u);
}

TEST(MediaResourceUsageTest, IndexesResourcesByClip)
{
    MediaResourceUsage usage;
    usage.addUser(MediaResourceKey(1, 0, 1), 10, 7);
    usage.addUser(MediaResourceKey(1, 0, 2), 11, 7);
    usage.addUser(MediaResourceKey(2, 3, 1), 12, 7);
    usage.addUser(MediaResourceKey(2, 4, 1), 13, 8);
    MediaResource resource;
    resource.setKey(MediaResourceKey(3, 0, 0));
    resource.setMediaClipId(8);
    resource.setObjectId(14);
    // This overload reads the key, clip id and object id from the record itself, so all three have
    // to be set first; the entry becomes resource 14 under clip 8.
    usage.addUser(resource);

    EXPECT_EQ(sorted(usage.getResourceIdsForMediaClip(7)), (std::vector<quint32>{10, 11, 12}));
    EXPECT_EQ(sorted(usage.getResourceIdsForMediaClip(8)), (std::vector<quint32>{13, 14}));
    EXPECT_TRUE(usage.getResourceIdsForMediaClip(9).empty());
    EXPECT_EQ(usage.getResourceId(MediaResourceKey(3, 0, 0)), 14u);

    // Re-targeting moves the entry to its new clip.
    usage.setMediaClipId(MediaResourceKey(1, 0, 2), 9);
    EXPECT_EQ(sorted(usage.getResourceIdsForMediaClip(7)), (std::vector<quint32>{10, 12}));
    EXPECT_EQ(usage.getResourceIdsForMediaClip(9), std::vector<quint32>{11});
    // Retargeting an unknown key must not create an entry, so the count stays at five.
    usage.setMediaClipId(MediaResourceKey(5, 5, 5), 9);
    EXPECT_EQ(usage.getEntryCount(), 5u);

    const auto copy = usage.clone();
    const auto *copied = dynamic_cast<const MediaResourceUsage *>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getEntryCount(), 5u);

    // Clip 7 still has resources 10 and 12, so five entries drop to three. Resource 11 stays
    // because it was moved to clip 9 above.
    usage.removeMediaClip(7);
    EXPECT_TRUE(usage.getResourceIdsForMediaClip(7).empty());
    EXPECT_FALSE(usage.usesMediaClip(7));
    EXPECT_TRUE(usage.usesMediaClip(8));
    EXPECT_EQ(usage.getEntryCount(), 3u);
    EXPECT_EQ(usage.getResourceId(MediaResourceKey(1, 0, 1)), 0xFFFFFFFFu);
    // The copy was taken before the removal and still knows clip 7, so the two indexes share no
    // entries.
    EXPECT_TRUE(copied->usesMediaClip(7));
}

} // namespace
