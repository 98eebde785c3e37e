/*
 * Tests a provider that finds out the properties and thumbnail of media clips, and the cache files
 * it keeps them in. A clip record in the database leads by its resource key to a file; a request
 * is answered from memory, from the cache files, or by a queued extraction that announces the
 * clip's id when it succeeds. The tests therefore commit the resource index and the clip first,
 * request, call waitForRequests() and request again. The counted announcements tell a fresh
 * extraction from a cached answer. The last tests cover the cache file format and the helpers
 * without a database.
 */
#include "media_sync/media/media_metadata_provider.h"

#include "forvane/media_clip.h"
#include "kiv/resource_manager.h"
#include "media_sync/media/clip_info_cache.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using Forvane::MediaClip;
using namespace OrvelloTest;

namespace {

// Registers the types during static initialisation, ahead of the fixtures that build a database
// from them.
const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

// Turns a fraction such as "30000/1001" into about 29.97. Text that is no fraction, or one with a
// zero denominator such as "0/0", gives 0 instead of a division by zero.
double parseRate(const QString &text)
{
    const QStringList parts = text.split('/');
    return parts.size() == 2 && parts[1].toDouble() != 0 ? parts[0].toDouble() / parts[1].toDouble() : 0;
}

// A location database made the default, a working folder for the cache and
// a folder of clips; clips and the resource index are committed as a
// location holds them.
class MetaDataProviderTest : public ::testing::Test
{
protected:
    MetaDataProviderTest()
        : database(Archive::makeLocationFormat(INT32_MAX, INT32_MAX), Archive::locationArrayDefinitions(),
                   Archive::kChooseDatabaseId, ScopedDatabase::Default::Become)
    {
        provider.activate(working.path());
        // The direct connection runs the lambda on whichever thread emits the signal, so an id is
        // recorded without an event loop and is there once waitForRequests() returns. It is also
        // why the vector needs a mutex.
        QObject::connect(
            &provider, &MediaMetaDataProvider::metaDataChanged, &provider,
            [this](Archive::ObjectId id) {
                const std::lock_guard lock(announcedMutex);
                announced.push_back(id);
            },
            Qt::DirectConnection);
    }

    // The mutex and the vector are declared after the provider and so are destroyed before it.
    // Without this wait, a worker that finishes late could announce into members that are already
    // gone.
    ~MetaDataProviderTest() override { provider.waitForRequests(); }

    // Enters the file into the resource index with one more clip reference
    // per use, and commits the index.
    QUuid addResource(const QString &path, int uses = 1)
    {
        const QUuid key = resources.importFile(path);
        for (int i = 0; i < uses; ++i)
            resources.updateReference(key, ::ResourceManager::MediaClipSource, true);
        commitResources();
        return key;
    }
    // The index is one record under a fixed id: the first commit adds it and later ones overwrite
    // it.
    void commitResources() { commitOver(Kiv::ResourceManager::arrayId, resources, Kiv::ResourceManager::objectId); }
    // Adds the clip, or changes the one with that id.
    quint32 addClip(const QUuid &key, quint32 id, const QString &path = {})
    {
        MediaClip clip(int(id), "clip");
        clip.setSourceResourceKey(key);
        clip.setSourcePath(path);
        commitOver(MediaClip::locationArrayId, clip, id);
        return id;
    }
    // Adds the record if the array has none with this id, otherwise overwrites the stored one
    // inside a transaction. The second path makes it a change of an existing object, which the
    // listener in the changed-media test depends on. It returns void because ASSERT_NE needs that.
    template<class T>
    void commitOver(quint32 arrayId, const T &record, quint32 id)
    {
        if (Archive::getObject(arrayId, id).isNull()) {
            database.commit(arrayId, record, id);
            return;
        }
        Archive::EditTransaction transaction(database.id());
        T *edited = Archive::editObject(arrayId, id, database.id()).template as<T>();
        ASSERT_NE(edited, nullptr);
        *edited = record;
        // The assignment above replaces the whole object, so the id is set again before the commit
        // to keep the record under the id it was looked up by.
        edited->setObjectId(id);
        transaction.commit();
    }
    // Returns a copy taken under the lock, so that a test can compare it while workers go on
    // announcing.
    std::vector<Archive::ObjectId> announcements()
    {
        const std::lock_guard lock(announcedMutex);
        return announced;
    }
    QString infoPath(const QUuid &key) { return ClipInfoCache::clipInfoPath(working.path(), key); }
    QString thumbnailPath(const QUuid &key) { return ClipInfoCache::thumbnailPath(working.path(), key); }

    const bool registered = typesRegistered;
    ScopedDatabase database;
    TempDir working;
    TempDir media;
    Kiv::ResourceManager resources;
    // Declared after the database, the folders and the index, hence destroyed before them.
    MediaMetaDataProvider provider;
    std::mutex announcedMutex;
    std::vector<Archive::ObjectId> announced;
};

struct ContentCase
{
    const char *name;
    const char *fileName;
    bool video;
    bool audio;
    // The expected kind as bits: 1 for sound, 2 for picture, 3 for both, as the three cases below
    // show.
    quint8 content;
};

// The parameter comes in through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would add that base a second time.
class MetaDataContent : public MetaDataProviderTest, public ::testing::WithParamInterface<ContentCase>
{};

TEST_P(MetaDataContent, ExtractedOnceCachedAndAnnounced)
{
    const ContentCase &c = GetParam();
    QString path;
    if (c.video) {
        VideoClipOptions options;
        options.width = 192;
        options.height = 108;
        options.sineAudio = c.audio;
        path = makeVideoClip(media.path(), c.fileName, options);
    } else {
        path = makeAudioClip(media.path(), c.fileName, 1.25, 22050, 1);
    }
    ASSERT_FALSE(path.isEmpty());
    const QUuid key = addResource(path);
    const quint32 id = addClip(key, 4);

    // The first request queues the extraction and finds nothing yet.
    EXPECT_FALSE(provider.getMetaData(id, false));
    provider.waitForRequests();
    const std::optional<MediaMetaData> found = provider.getMetaData(id, false);
    ASSERT_TRUE(found);
    EXPECT_EQ(announcements(), std::vector<Archive::ObjectId>{id});
    EXPECT_EQ(found->content, c.content);
    EXPECT_EQ(MediaMetaDataProvider::hasAudio(*found), c.audio);
    EXPECT_EQ(MediaMetaDataProvider::hasVideo(*found), c.video);
    EXPECT_FALSE(found->beatsPerMinute);

    const QJsonObject format = probeMedia(path).value("format").toObject();
    // The bit rate the stream states, else (Matroska states none per
    // stream) the container's over the whole file.
    const auto statedKbps = [&](const QJsonObject &stream) {
        // A missing "bit_rate" converts to 0 and so selects the container's rate. Both are in bits
        // per second, and the division gives the kilobits the provider reports.
        const double ofStream = stream.value("bit_rate").toString().toDouble();
        return (ofStream > 0 ? ofStream : format.value("bit_rate").toString().toDouble()) / 1000;
    };
    if (c.video) {
        const QJsonObject stream = probeStream(path, "video");
        EXPECT_EQ(found->format, stream.value("codec_name").toString());
        EXPECT_EQ(found->width, 192);
        EXPECT_EQ(found->height, 108);
        EXPECT_EQ(MediaMetaDataProvider::dimensionsText(*found), "192x108");
        EXPECT_NEAR(found->frameRate, parseRate(stream.value("avg_frame_rate").toString()), 1e-9);
        EXPECT_NEAR(found->bitrate, statedKbps(stream), 1e-6);
        EXPECT_GT(found->bitrate, 0);
        // A stream without a duration of its own falls back to the container's, as with the bit
        // rate.
        const double seconds = stream.contains("duration") ? stream.value("duration").toString().toDouble()
                                                           : format.value("duration").toString().toDouble();
        EXPECT_NEAR(double(found->duration), seconds * 1000, 1.0);
        // This holds for the clip with sound too: where there is a picture, the format and rate
        // fields describe the video stream and the sample rate stays 0.
        EXPECT_EQ(found->sampleRate, 0);
        EXPECT_FALSE(MediaMetaDataProvider::isStillImage(*found));
        const QImage thumbnail(thumbnailPath(key));
        // The thumbnail is square although the picture is 192x108, so the aspect ratio is not kept
        // in its size.
        EXPECT_EQ(thumbnail.size(), QSize(100, 100));
        EXPECT_TRUE(provider.getThumbnail(id, false));
    } else {
        EXPECT_EQ(found->format, "pcm_s16le");
        EXPECT_EQ(found->width, 0);
        EXPECT_EQ(found->height, 0);
        EXPECT_EQ(found->frameRate, 0);
        EXPECT_EQ(found->sampleRate, 22050);
        // The clip of 1.25 seconds gives 1250; fractions of a millisecond are cut off.
        EXPECT_EQ(found->duration, qint64(format.value("duration").toString().toDouble() * 1000));
        EXPECT_NEAR(found->bitrate, statedKbps(probeStream(path, "audio")), 1e-6);
        EXPECT_FALSE(QFileInfo::exists(thumbnailPath(key)));
        EXPECT_FALSE(provider.getThumbnail(id, false));
    }

    // The clip-info file holds the same values and reads back equal.
    ASSERT_TRUE(QFileInfo::exists(infoPath(key)));
    EXPECT_EQ(ClipInfoCache::readClipInfo(infoPath(key)), *found);

    // Later requests are answered from memory: no second extraction.
    EXPECT_EQ(provider.getMetaData(id, true), found);
    provider.waitForRequests();
    EXPECT_EQ(announcements().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, MetaDataContent,
                         ::testing::Values(ContentCase{"VideoAndSound", "both.mkv", true, true, 3},
                                           ContentCase{"VideoOnly", "picture.mp4", true, false, 2},
                                           ContentCase{"SoundOnly", "sound.wav", false, true, 1}),
                         [](const ::testing::TestParamInfo<ContentCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(MetaDataProviderTest, WaitingRequestGetsTheValuesAtOnce)
{
    const QString path = makeAudioClip(media.path(), "short.wav", 0.5);
    const quint32 id = addClip(addResource(path), 2);
    // With true the call itself waits for the extraction, so no waitForRequests() is needed before
    // looking at the result.
    const std::optional<MediaMetaData> found = provider.getMetaData(id, true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->duration, 500);
}

// Clips of one content in two files share the key, which names the first
// file: with that file gone, the clip of the other file is still looked into,
// in its own file.
TEST_F(MetaDataProviderTest, AClipOfTheSameContentIsLookedIntoInItsOwnFileWhenTheKeysFileWent)
{
    const QString first = makeAudioClip(media.path(), "first.wav", 0.5);
    const QString second = media.filePath("second.wav");
    ASSERT_TRUE(QFile::copy(first, second));
    // Two references, one for each of the clips added below under the same key.
    const QUuid key = addResource(first, 2);
    ASSERT_EQ(resources.importFile(second), key) << "one content, one key";
    ASSERT_TRUE(QFile::remove(first));
    // The clips differ in their own source path alone; the key, and with it the name of the cache
    // files, is the same for both.
    const quint32 gone = addClip(key, 5, first);
    const quint32 kept = addClip(key, 6, second);
    EXPECT_FALSE(provider.getMetaData(gone, true)) << "the first clip's file is gone";
    const std::optional<MediaMetaData> found = provider.getMetaData(kept, true);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->duration, 500);
}

TEST_F(MetaDataProviderTest, ThumbnailShowsTheFrameAtHalfTheDuration)
{
    VideoClipOptions options;
    options.width = 64;
    options.height = 48;
    options.seconds = 30;
    // At 25 frames a second the middle of the clip is frame 375, which is no multiple of 250. A
    // reader that stopped at a key frame after seeking would show a picture from another time.
    options.keyInterval = 250;
    const QString path = makeVideoClip(media.path(), "thirty.mp4", options);
    ASSERT_FALSE(path.isEmpty());
    const QUuid key = addResource(path);
    const quint32 id = addClip(key, 1);
    provider.getMetaData(id, false);
    provider.waitForRequests();
    ASSERT_TRUE(provider.getMetaData(id, false));
    EXPECT_EQ(provider.getMetaData(id, false)->duration, 30000);

    QImage thumbnail(thumbnailPath(key));
    ASSERT_EQ(thumbnail.size(), QSize(100, 100));
    thumbnail = thumbnail.convertToFormat(QImage::Format_RGB32);
    // ffmpeg's frames at a few times, scaled the way the reader scales.
    auto differenceAt = [&](double seconds) {
        const QByteArray frame =
            decodeRawVideo(path, QString("select='eq(n\\,%1)',scale=100:100").arg(qRound(seconds * 25)), "bgra",
                           "bicubic+accurate_rnd+full_chroma_int");
        // Too little output means ffmpeg delivered no whole frame; the huge value then fails the
        // limit of 3.0 for the middle frame.
        if (frame.size() < 100 * 100 * 4)
            return 1e9;
        double total = 0;
        for (int y = 0; y < 100; ++y) {
            // A Format_RGB32 row lies in memory as blue, green, red and a filler byte on
            // little-endian machines, the order of ffmpeg's "bgra". A row has 400 bytes, and the
            // fourth of each pixel is left out, which leaves 100 x 100 x 3 values to average.
            const uchar *row = thumbnail.constScanLine(y);
            for (int x = 0; x < 100 * 4; ++x) {
                if (x % 4 != 3)
                    total += std::abs(int(row[x]) - int(uchar(frame[y * 400 + x])));
            }
        }
        return total / (100 * 100 * 3);
    };
    // The absolute limit allows for small scaling differences; the comparisons after it show that
    // the frame fits better than those one second to either side, at a quarter, and at the start.
    const double atHalf = differenceAt(15);
    EXPECT_LT(atHalf, 3.0);
    for (double other : {14.0, 16.0, 7.5, 0.0})
        EXPECT_LT(atHalf, differenceAt(other)) << other;
}

TEST_F(MetaDataProviderTest, CacheFilesAnswerWithoutDecodingEvenWhenTheFileChanged)
{
    // The source is a real clip, but the cache says something else: the
    // cache wins and nothing is decoded.
    const QString path = makeAudioClip(media.path(), "changed.wav", 1);
    const QUuid key = addResource(path);
    MediaMetaData cached;
    cached.format = "h264";
    cached.frameRate = 29.97;
    cached.duration = 12345;
    cached.bitrate = 880.5;
    cached.width = 640;
    cached.height = 360;
    cached.content = 3;
    cached.beatsPerMinute = 120;
    // Both cache files have to be in place before the first request, since a request that finds
    // none would queue an extraction.
    ASSERT_TRUE(ClipInfoCache::writeClipInfo(infoPath(key), cached));
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(thumbnailPath(key), "PNG"));

    const quint32 id = addClip(key, 6);
    // The answer comes at once even without waiting, and it carries the 12345 ms of the cache
    // file, not the 1000 ms of the sound file.
    EXPECT_EQ(provider.getMetaData(id, false), cached);
    provider.waitForRequests();
    EXPECT_EQ(provider.getMetaData(id, false), cached);
    // An announcement stands for a finished extraction, so an empty list shows that nothing was
    // decoded.
    EXPECT_TRUE(announcements().empty());
    EXPECT_TRUE(provider.getThumbnail(id, false));
}

TEST_F(MetaDataProviderTest, NothingForNoClipAMissingFileOrAFileNoReaderOpens)
{
    // Asking with true must return here as well, since there is no extraction that could be waited
    // for.
    EXPECT_FALSE(provider.getMetaData(Archive::noObjectId, true));
    EXPECT_FALSE(provider.getMetaData(77, false)); // no such clip

    // A missing file queues nothing, and nothing is remembered for it: the
    // file that appears later is looked into at the next request. Waiting
    // for a file that is not there returns at once.
    const QString later = media.filePath("later.wav");
    const QString existing = makeAudioClip(media.path(), "existing.wav", 0.5);
    const QUuid key = addResource(existing);
    // Renaming after the import leaves the index with a key whose file is absent.
    QFile::rename(existing, later);
    const quint32 missing = addClip(key, 8);
    EXPECT_FALSE(provider.getMetaData(missing, false));
    EXPECT_FALSE(provider.getMetaData(missing, true));
    provider.waitForRequests();
    EXPECT_FALSE(QFileInfo::exists(infoPath(key)));
    QFile::rename(later, existing);
    EXPECT_FALSE(provider.getMetaData(missing, false)) << "queued, not yet decoded";
    provider.waitForRequests();
    ASSERT_TRUE(provider.getMetaData(missing, false));
    EXPECT_EQ(provider.getMetaData(missing, false)->content, MediaMetaData::Audio);
    EXPECT_TRUE(QFileInfo::exists(infoPath(key)));
    EXPECT_EQ(announcements(), std::vector<Archive::ObjectId>{missing});

    // The suffix suggests a video but the content is plain text, so the request is queued and the
    // extraction fails. A failure leaves no entry, no cache files and no announcement.
    const QUuid textKey = addResource(media.writeFile("notes.mov", "just words\n"));
    const quint32 unreadable = addClip(textKey, 9);
    EXPECT_FALSE(provider.getMetaData(unreadable, false));
    provider.waitForRequests();
    EXPECT_FALSE(provider.getMetaData(unreadable, false));
    EXPECT_FALSE(QFileInfo::exists(infoPath(textKey)));
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(textKey)));
    EXPECT_EQ(announcements(), std::vector<Archive::ObjectId>{missing}) << "nothing for the unreadable file";
}

// A command that makes clips asks for their lengths inside its own edit,
// before the clips are committed: nothing is known yet, and nothing is held
// against the clip. Once committed, it is looked into like any other.
TEST_F(MetaDataProviderTest, AClipAskedForBeforeItIsCommittedIsLookedIntoAfterwards)
{
    VideoClipOptions options;
    options.width = 64;
    options.height = 48;
    const QUuid key = addResource(makeVideoClip(media.path(), "new.mp4", options));
    constexpr quint32 id = 12;
    {
        Archive::EditTransaction transaction(database.id());
        MediaClip clip(int(id), "new");
        clip.setSourceResourceKey(key);
        // addObject() takes the id through a variable; the check after the call makes sure the
        // clip was stored under 12, the id used in the requests below.
        quint32 added = id;
        Archive::addObject(MediaClip::locationArrayId, added, Archive::ObjectPtr::make<MediaClip>(clip), database.id());
        ASSERT_EQ(added, id);
        // The call is made inside the open transaction with waiting allowed, so it must come back
        // with nothing instead of blocking the edit.
        EXPECT_FALSE(provider.getMetaData(id, true)) << "not committed: nothing to look into";
        transaction.commit();
    }
    EXPECT_FALSE(provider.getMetaData(id, false)) << "queued now";
    provider.waitForRequests();
    const std::optional<MediaMetaData> found = provider.getMetaData(id, false);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->width, 64);
    EXPECT_TRUE(provider.getThumbnail(id, false).has_value());
    EXPECT_EQ(announcements(), std::vector<Archive::ObjectId>{id});
}

TEST_F(MetaDataProviderTest, ChangedMediaKeepsCacheFilesOfResourcesStillUsed)
{
    VideoClipOptions options;
    options.width = 64;
    options.height = 48;
    // Two references for the clips a and b, which both start on this file; the second file begins
    // with none. The widths 64 and 80 tell the two files apart in the results.
    const QUuid first = addResource(makeVideoClip(media.path(), "first.mp4", options), 2);
    options.width = 80;
    const QUuid second = addResource(makeVideoClip(media.path(), "second.mp4", options), 0);
    const quint32 a = addClip(first, 1);
    const quint32 b = addClip(first, 2);
    provider.getMetaData(a, false);
    provider.getMetaData(b, false);
    provider.waitForRequests();
    ASSERT_EQ(provider.getMetaData(a, false)->width, 64);
    ASSERT_TRUE(QFileInfo::exists(infoPath(first)));

    // Set up after the clips were added and extracted, so the callback sees just the two moves
    // below.
    Archive::ArrayTransponder listener(MediaClip::locationArrayId);
    listener.setCallback([&](const Archive::ArrayChangeSignal &signal) { provider.onMediaClipArrayChanged(signal); });

    // Clip a moves to the second file; clip b still uses the first.
    resources.updateReference(first, ::ResourceManager::MediaClipSource, false);
    resources.updateReference(second, ::ResourceManager::MediaClipSource, true);
    // The index is committed before the clip, because the clip's commit runs the callback and the
    // reference counts must by then be those after the move. The first file still has one
    // reference here, so its cache files stay.
    commitResources();
    addClip(second, a);
    EXPECT_TRUE(QFileInfo::exists(infoPath(first)));
    EXPECT_TRUE(QFileInfo::exists(thumbnailPath(first)));
    // No request was made since the clip moved, yet the values are there after this wait: the
    // change notice itself started the extraction of the second file.
    provider.waitForRequests();
    ASSERT_TRUE(provider.getMetaData(a, false));
    EXPECT_EQ(provider.getMetaData(a, false)->width, 80);
    EXPECT_EQ(provider.getMetaData(b, false)->width, 64);

    // Clip b follows: nothing names the first file any more.
    resources.updateReference(first, ::ResourceManager::MediaClipSource, false);
    resources.updateReference(second, ::ResourceManager::MediaClipSource, true);
    // This takes the last clip reference from the first file, so the callback for the next commit
    // may delete its two cache files.
    commitResources();
    addClip(second, b);
    EXPECT_FALSE(QFileInfo::exists(infoPath(first)));
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(first)));
    // Its entry was dropped, and the next request reads the second file's
    // cache.
    ASSERT_TRUE(provider.getMetaData(b, false));
    EXPECT_EQ(provider.getMetaData(b, false)->width, 80);
}

TEST_F(MetaDataProviderTest, ResetForgetsEntriesAndTheCacheFolder)
{
    const quint32 id = addClip(addResource(makeAudioClip(media.path(), "tone.wav", 0.5)), 3);
    provider.getMetaData(id, false);
    provider.reset();
    EXPECT_TRUE(provider.cacheFolder().isEmpty());
    // There was no waitForRequests(), so the single announcement shows that reset() let the queued
    // extraction finish before it returned.
    EXPECT_EQ(announcements().size(), 1u);
    // Without a cache folder the clip is decoded again, and nothing is
    // written anywhere.
    EXPECT_TRUE(provider.getMetaData(id, true));
    // A second announcement proves that the entry was gone and the file was decoded anew.
    EXPECT_EQ(announcements().size(), 2u);
}

// The GUI thread asks while the workers store; run under ThreadSanitizer
// this shows that every entry is read and written under the lock.
TEST_F(MetaDataProviderTest, GettersAndWorkersShareTheEntries)
{
    std::vector<quint32> ids;
    for (int i = 0; i < 6; ++i) {
        const QString path = makeAudioClip(media.path(), QString("tone%1.wav").arg(i), 0.2 + 0.1 * i);
        ids.push_back(addClip(addResource(path), quint32(10 + i)));
    }
    // The results are ignored on purpose: 300 requests run against the six extractions, and an id
    // may be asked for before, during or after its own.
    for (int round = 0; round < 50; ++round) {
        for (quint32 id : ids)
            provider.getMetaData(id, false);
    }
    provider.waitForRequests();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::optional<MediaMetaData> found = provider.getMetaData(ids[i], false);
        ASSERT_TRUE(found) << i;
        // Each clip has its own length, so values stored under the wrong id would show; for i = 3
        // the clip lasts 0.5 seconds and 500 is expected.
        EXPECT_EQ(found->duration, qint64(200 + 100 * i));
    }
}

TEST(ClipInfoCache, ReadsMembersByNameAndToleratesOddFiles)
{
    TempDir dir;
    struct Case
    {
        const char *name;
        QByteArray json;
        MediaMetaData expected;
    };
    // The expected value has no tempo although the JSON states "beatsPerMinute": 0, since 0 stands
    // for none.
    MediaMetaData reordered;
    reordered.sampleRate = 44100;
    reordered.content = 1;
    reordered.duration = 2500;
    reordered.format = "mp3float";
    MediaMetaData truncated;
    // 1999.9 is cut to 1999, not rounded to 2000. The width differs: a fraction there makes the
    // member count as missing.
    truncated.duration = 1999;
    truncated.frameRate = 23.976;
    truncated.width = 0; // 1.5 is no integer
    truncated.height = 720;
    MediaMetaData tempo;
    tempo.format = "aac";
    tempo.beatsPerMinute = 120;
    // The last three cases give default values throughout: a document that is no object, text cut
    // off in the middle, and members of the wrong type. The string "1920" is not converted to a
    // number, nor true to 1.
    const Case cases[] = {
        {"reordered",
         R"({"sampleRate": 44100, "content": 1, "duration": 2500, "format": "mp3float", "beatsPerMinute": 0})",
         reordered},
        {"truncated", R"({"duration": 1999.9, "frameRate": 23.976, "width": 1.5, "height": 720})", truncated},
        {"tempo", R"({"format": "aac", "beatsPerMinute": 120})", tempo},
        {"array", R"([1, 2, 3])", MediaMetaData()},
        {"broken", R"({"format": "h2)", MediaMetaData()},
        {"mistyped", R"({"format": 5, "width": "1920", "content": true})", MediaMetaData()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipInfoCache::readClipInfo(dir.writeFile(QString(c.name) + ".json", c.json)), c.expected);
    }
    EXPECT_EQ(ClipInfoCache::readClipInfo(dir.filePath("absent.json")), MediaMetaData());

    // Written indented, with every member, and read back equal.
    const QString path = dir.filePath("round.json");
    ASSERT_TRUE(ClipInfoCache::writeClipInfo(path, tempo));
    const QByteArray written = TempDir::readFile(path);
    EXPECT_TRUE(written.contains("\n    \"beatsPerMinute\": 120"));
    const QJsonObject object = QJsonDocument::fromJson(written).object();
    // QJsonObject returns its keys sorted, so the list is alphabetical whatever order they were
    // written in.
    EXPECT_EQ(object.keys(), (QStringList{"beatsPerMinute", "bitrate", "content", "duration", "format", "frameRate",
                                          "height", "sampleRate", "width"}));
    EXPECT_EQ(ClipInfoCache::readClipInfo(path), tempo);
    tempo.beatsPerMinute.reset();
    ASSERT_TRUE(ClipInfoCache::writeClipInfo(path, tempo));
    // An unset tempo is written as 0, not left out; the default of -1 would show a missing member.
    // Reading turns the 0 back into an unset tempo, so the comparison below holds.
    EXPECT_EQ(QJsonDocument::fromJson(TempDir::readFile(path)).object().value("beatsPerMinute").toInt(-1), 0);
    EXPECT_EQ(ClipInfoCache::readClipInfo(path), tempo);
}

TEST(ClipInfoCache, FilesLieInMediaImagesNamedByTheKey)
{
    TempDir dir;
    const QUuid key("{12345678-9abc-4def-8123-456789abcdef}");
    EXPECT_EQ(ClipInfoCache::clipInfoPath(dir.path(), key),
              dir.path() + "/media_images/{12345678-9abc-4def-8123-456789abcdef}_clipinfo.json");
    EXPECT_EQ(ClipInfoCache::thumbnailPath(dir.path(), key),
              dir.path() + "/media_images/{12345678-9abc-4def-8123-456789abcdef}_thumbnail.png");
    // Nothing has been written yet, so asking for the paths already created the folder. The test
    // with prepared cache files needs this, as it saves straight to these paths.
    EXPECT_TRUE(QFileInfo(dir.filePath("media_images")).isDir());
}

TEST(MediaMetaDataHelpers, StillImagesAndEmptiness)
{
    MediaMetaData still;
    EXPECT_TRUE(still.isEmpty());
    still.format = "png";
    still.frameRate = 25;
    // At 25 frames a second one frame lasts 1000 / 25 = 40 ms, so this is a clip of exactly one
    // frame and counts as a still image; 41 ms below is already too long.
    still.duration = 40;
    EXPECT_FALSE(still.isEmpty());
    EXPECT_TRUE(MediaMetaDataProvider::isStillImage(still));
    MediaMetaData clip = still;
    clip.duration = 41;
    EXPECT_FALSE(MediaMetaDataProvider::isStillImage(clip));
    // Without a frame rate no frame length can be worked out, and the clip counts as a still image
    // whatever its duration.
    clip.frameRate = 0;
    EXPECT_TRUE(MediaMetaDataProvider::isStillImage(clip));
    // Sound has no frame rate either, so the content has to be checked too, or sound files would
    // pass for pictures.
    clip.content = MediaMetaData::Audio;
    EXPECT_FALSE(MediaMetaDataProvider::isStillImage(clip));
    // Content, sample rate and tempo do not count towards being filled: a record with nothing else
    // set is still empty.
    MediaMetaData onlyContent;
    onlyContent.content = 3;
    onlyContent.sampleRate = 48000;
    onlyContent.beatsPerMinute = 90;
    EXPECT_TRUE(onlyContent.isEmpty());
}

} // namespace
