/*
 * Checks VideoReader against ffprobe and ffmpeg on clips and pictures generated for each test.
 * Stream properties are compared with probed values, and decoded pictures with raw frames by their
 * byte differences. An open reader keeps its place in the clip between calls, so in the seeking
 * tests the order of the requests decides whether a seek is expected. Further tests cover files
 * that must not open, output formats, the decoder's thread budget, and decoding a whole clip
 * through a filter or until it is cancelled.
 */
#include "media_sync/media/video_reader.h"

#include "media_sync/media/audio_reader.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace OrvelloTest;

namespace {

// ffprobe writes a rate as a fraction, for example 30000/1001 for 29.97. Text without exactly one
// slash, or with a zero denominator as in 0/0, gives 0 instead of a division by zero.
double parseRate(const QString &text)
{
    const QStringList parts = text.split('/');
    if (parts.size() != 2 || parts[1].toDouble() == 0)
        return 0;
    return parts[0].toDouble() / parts[1].toDouble();
}

// The mean absolute difference of two equally long byte strings.
double meanDifference(const uchar *a, const uchar *b, qsizetype size)
{
    double total = 0;
    for (qsizetype i = 0; i < size; ++i)
        total += std::abs(int(a[i]) - int(b[i]));
    // Empty input gives 0 instead of a division by zero.
    return size ? total / double(size) : 0;
}

// The rows of a packed 32-bit image as one tight byte string.
QByteArray packedBytes(const Image &image)
{
    QByteArray bytes;
    // A row may be padded, so its start is found with bytesPerLine but just width * 4 bytes are
    // taken. Without this the result could not be compared with raw video, which has no padding.
    // The offset is computed in qsizetype so that a large picture does not overflow an int.
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(image.constBits() + qsizetype(y) * image.bytesPerLine()),
                     image.width() * 4);
    return bytes;
}

struct ClipCase
{
    // Becomes part of the generated test name, so it must be unique and made of letters, digits
    // and underscores.
    const char *name;
    const char *fileName;
    VideoClipOptions options;
    int matrix; // what an MPEG-2 rendition is to be tagged with
};

// GoogleTest prints the parameter of a failing case with this operator; without it the struct
// would appear as raw bytes.
std::ostream &operator<<(std::ostream &out, const ClipCase &clip)
{
    return out << clip.name;
}

class VideoReaderProperties : public ::testing::TestWithParam<ClipCase>
{};

TEST_P(VideoReaderProperties, MatchFfprobe)
{
    const ClipCase &clip = GetParam();
    TempDir dir;
    const QString path = makeVideoClip(dir.path(), clip.fileName, clip.options);
    ASSERT_FALSE(path.isEmpty());
    const QJsonObject video = probeStream(path, "video");
    const QJsonObject format = probeMedia(path).value("format").toObject();
    ASSERT_FALSE(video.isEmpty());

    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.path(), path);
    EXPECT_EQ(reader.codecName(), video.value("codec_name").toString());
    EXPECT_EQ(reader.frameSize(), QSize(video.value("width").toInt(), video.value("height").toInt()));
    EXPECT_EQ(reader.videoStreamIndex(), video.value("index").toInt());
    EXPECT_EQ(reader.hasAudio(), !probeStream(path, "audio").isEmpty());
    EXPECT_NEAR(reader.frameRate(), parseRate(video.value("avg_frame_rate").toString()), 1e-9);
    // Some containers, Matroska among them, give no duration for the single stream; the duration
    // of the whole file is taken then.
    const double seconds = video.contains("duration") ? video.value("duration").toString().toDouble()
                                                      : format.value("duration").toString().toDouble();
    // The reader counts whole milliseconds while ffprobe gives fractions of a second, hence the
    // tolerance of one.
    EXPECT_NEAR(double(reader.durationMs()), seconds * 1000, 1.0);
    if (video.contains("bit_rate")) {
        EXPECT_NEAR(reader.bitRateKbps(), video.value("bit_rate").toString().toDouble() / 1000, 1e-6);
    }
    if (video.contains("nb_frames")) {
        EXPECT_EQ(reader.frameCountEstimate(), video.value("nb_frames").toString().toLongLong());
    } else {
        // Without a stored frame count the estimate is rate times duration, rounded to the nearest
        // whole number: 25 frames per second over 400 ms give 10.
        EXPECT_EQ(reader.frameCountEstimate(),
                  qint64(std::floor(reader.frameRate() * reader.durationMs() / 1000 + 0.5)));
    }
    EXPECT_EQ(reader.isFullRange(), clip.options.fullRange);
    EXPECT_EQ(reader.matrixCoefficients(), clip.matrix);
    // FFmpeg has a separate format number for full-range 4:2:0, so the number is checked for
    // limited range alone.
    if (clip.options.pixelFormat == "yuv420p" && !clip.options.fullRange) {
        EXPECT_EQ(reader.pixelFormat(), 0); // AV_PIX_FMT_YUV420P
    }

    // Closing must bring back the values of a reader without a clip. The pixel format is then -1,
    // since 0 is a real format, and the range reads as full, so neither says anything about a clip
    // unless the reader is open.
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_TRUE(reader.path().isEmpty());
    EXPECT_EQ(reader.frameSize(), QSize(0, 0));
    EXPECT_EQ(reader.matrixCoefficients(), 0);
    EXPECT_EQ(reader.pixelFormat(), -1);
    EXPECT_TRUE(reader.isFullRange());
}

// The default of 0.4 seconds is ten frames at 25 frames per second, enough for comparing
// properties while keeping the encoding short.
VideoClipOptions clip(int width, int height, ColourTag colour = ColourTag::None, double seconds = 0.4)
{
    VideoClipOptions options;
    options.width = width;
    options.height = height;
    options.colour = colour;
    options.seconds = seconds;
    return options;
}

// Takes the options by value and returns the changed copy, so a case can adjust one field inside
// the table. The change is a plain function pointer, so the lambdas passed in cannot capture
// anything.
VideoClipOptions with(VideoClipOptions options, void (*change)(VideoClipOptions &))
{
    change(options);
    return options;
}

// Clips tagged Bt709, Bt470bg and Smpte170m are expected to give 1, 5 and 6. Untagged clips are
// judged by their size: 1280x720 and 1920x1080 give 1, 720x480 and 720x486 give 6, and 720x576,
// 640x360 and 320x240 give 5.
INSTANTIATE_TEST_SUITE_P(
    Clips, VideoReaderProperties,
    ::testing::Values(
        ClipCase{"HdBt709", "hd.mp4", clip(1920, 1080, ColourTag::Bt709), 1},
        ClipCase{"HdUntagged", "hd_untagged.mp4", clip(1920, 1080), 1},
        ClipCase{"PalBt470bg", "pal.mov", clip(720, 576, ColourTag::Bt470bg), 5},
        ClipCase{"PalUntagged", "pal_untagged.mp4", clip(720, 576), 5},
        ClipCase{"NtscSmpte170m", "ntsc.mkv", clip(720, 480, ColourTag::Smpte170m), 6},
        ClipCase{"NtscUntagged", "ntsc_untagged.mp4", clip(720, 480), 6},
        ClipCase{"SmallUntagged", "small.mp4", clip(640, 360), 5},
        ClipCase{"HdReadyUntagged", "720p.mp4", clip(1280, 720), 1},
        ClipCase{"Ntsc486Untagged", "d1.mp4", clip(720, 486), 6},
        // A colour space that an MPEG-2 header cannot carry becomes "unspecified".
        ClipCase{"Bt2020", "uhd_colour.mp4", clip(320, 240, ColourTag::Bt2020), 2},
        ClipCase{"FullRange", "full.mp4", with(clip(320, 240), [](VideoClipOptions &o) { o.fullRange = true; }), 5},
        ClipCase{"Mpeg2WithAudio", "mpeg2.mpg",
                 with(clip(320, 240, ColourTag::None, 1),
                      [](VideoClipOptions &o) {
                          o.codec = "mpeg2video";
                          o.sineAudio = true;
                      }),
                 5},
        ClipCase{"Mpeg4InAvi", "mpeg4.avi", with(clip(320, 240), [](VideoClipOptions &o) { o.codec = "mpeg4"; }), 5},
        ClipCase{"MatroskaWithAudio", "audio.mkv",
                 with(clip(320, 240), [](VideoClipOptions &o) { o.sineAudio = true; }), 5},
        ClipCase{"CoverArtFirst", "cover.mp4",
                 with(clip(320, 240),
                      [](VideoClipOptions &o) {
                          // The cover is a video stream as well, so size, codec and stream index
                          // must all come from the real video and not from the picture.
                          o.coverArt = true;
                          o.sineAudio = true;
                      }),
                 5},
        ClipCase{"VariableRate", "vfr.mp4",
                 with(clip(320, 240, ColourTag::None, 1), [](VideoClipOptions &o) { o.variableRate = true; }), 5}),
    [](const ::testing::TestParamInfo<ClipCase> &info) { return std::string(info.param.name); });

TEST(VideoReader, CoverArtFirstIsSkippedForTheNextVideoStream)
{
    TempDir dir;
    VideoClipOptions options = clip(160, 120);
    options.coverArt = true;
    const QString path = makeVideoClip(dir.path(), "cover.mp4", options);
    ASSERT_FALSE(path.isEmpty());
    // The layout of the file is confirmed before the reader is tried: if the cover were not stream
    // 0, finding the video at index 1 would prove nothing about skipping it.
    const QJsonArray streams = probeMedia(path).value("streams").toArray();
    ASSERT_EQ(streams.size(), 2);
    ASSERT_EQ(streams[0].toObject().value("disposition").toObject().value("attached_pic").toInt(), 1)
        << "the clip maker did not put the cover first";

    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.videoStreamIndex(), 1);
    EXPECT_EQ(reader.frameSize(), QSize(160, 120));
    EXPECT_EQ(reader.codecName(), "h264");
}

// The probe sees a JPEG of a couple of kilobytes whole and takes it for a
// JPEG stream, which knows no duration; the import takes such a picture.
TEST(VideoReader, AJpegSmallEnoughForTheProbeToSeeWholeOpensAsOneFrame)
{
    TempDir dir;
    const QString path = makeStillImage(dir.path(), "tiny.jpg", 64, 48);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_LT(QFileInfo(path).size(), 2048) << "no longer small enough to be probed whole";
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.frameSize(), QSize(64, 48));
    // One frame at 25 frames per second lasts 40 ms; this takes the place of the duration that the
    // stream does not have.
    EXPECT_EQ(reader.durationMs(), 40);
    EXPECT_EQ(reader.frameCountEstimate(), 1);
    Image image;
    // A size of -1 by -1 asks for the picture in its own size.
    ASSERT_TRUE(reader.decodeAt(0, QSize(-1, -1), image));
    EXPECT_EQ(image.width(), 64);
}

TEST(VideoReader, StillImagesOpenAsOneFrameAndGifDoesNot)
{
    TempDir dir;
    for (const char *name : {"still.png", "still.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = makeStillImage(dir.path(), name, 96, 64);
        ASSERT_FALSE(path.isEmpty());
        VideoReader reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_EQ(reader.frameSize(), QSize(96, 64));
        // The file extension doubles as the expected codec name: still.png must report png,
        // still.bmp must report bmp.
        EXPECT_EQ(reader.codecName(), QString(name).section('.', 1));
        EXPECT_EQ(reader.frameRate(), 25.0); // the image sequence's default rate
        EXPECT_EQ(reader.durationMs(), 40);
        EXPECT_EQ(reader.frameCountEstimate(), 1);
        Image image;
        ASSERT_TRUE(reader.decodeAt(0, QSize(-1, -1), image));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 96);
        EXPECT_EQ(image.height(), 64);

        // The picture itself, against ffmpeg's conversion of the same file.
        const QByteArray expected = decodeRawVideo(path, {}, "bgra");
        const QByteArray actual = packedBytes(image);
        // Checked before the comparison, because meanDifference reads the same number of bytes
        // from both buffers.
        ASSERT_EQ(actual.size(), expected.size());
        // Less than one step out of 255 on average leaves room for rounding in the conversion, but
        // not for swapped channels or shifted rows.
        EXPECT_LT(meanDifference(reinterpret_cast<const uchar *>(actual.constData()),
                                 reinterpret_cast<const uchar *>(expected.constData()), actual.size()),
                  1.0);
    }
    // A GIF does not open, whatever it is called.
    const QString gif = makeStillImage(dir.path(), "moving.gif");
    ASSERT_FALSE(gif.isEmpty());
    // The same bytes under a PNG name: the refusal has to come from the content, not from the
    // extension.
    const QString disguised = dir.filePath("moving.png");
    ASSERT_TRUE(QFile::copy(gif, disguised));
    for (const QString &path : {gif, disguised}) {
        SCOPED_TRACE(path.toStdString());
        VideoReader reader;
        EXPECT_FALSE(reader.open(path));
        EXPECT_FALSE(reader.isOpen());
    }
}

// The metadata workers open every clip with both readers: a picture whose
// header announces more than any output shows opens with neither, and
// neither decodes it to find out.
TEST(VideoReader, APictureBombIsRefusedByItsHeader)
{
    TempDir dir;
    const QString bomb = OrvelloTest::makePictureBomb(dir.path(), "bomb.png", 16384, 12288);
    ASSERT_FALSE(bomb.isEmpty());
    // ru_maxrss is counted in kilobytes on Linux, hence the factor. It is a high-water mark that
    // does not fall again, so memory that a reader took and gave back before open returned still
    // shows.
    const auto peak = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return std::int64_t(usage.ru_maxrss) * 1024;
    };
    const std::int64_t before = peak();
    VideoReader video;
    EXPECT_FALSE(video.open(bomb));
    AudioReader audio;
    EXPECT_FALSE(audio.open(bomb));
    // The header announces 16384 x 12288, about 201 million pixels. Even at three bytes a pixel a
    // decoded picture would take some 600 MB, far more than the 64 MiB allowed here.
    EXPECT_LT(peak() - before, std::int64_t(64) << 20);
}

TEST(VideoReader, FilesWithoutVideoDoNotOpen)
{
    TempDir dir;
    // One reader goes through all three failures: a missing file, a file with sound but no video,
    // and plain text. After them it must still answer like a reader that was never opened, and
    // decodeAt must return false.
    VideoReader reader;
    EXPECT_FALSE(reader.open(dir.filePath("missing.mp4")));
    EXPECT_FALSE(reader.open(makeAudioClip(dir.path(), "tone.wav")));
    EXPECT_FALSE(reader.open(dir.writeFile("text.mp4", "not a clip at all\n")));
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.codecName(), QString());
    EXPECT_EQ(reader.durationMs(), 0);
    EXPECT_EQ(reader.bitRateKbps(), 0);
    Image image;
    EXPECT_FALSE(reader.decodeAt(0, QSize(-1, -1), image));
}

// A clip is a user's file: a playlist inside it must not make the reader
// reach out over the network.
TEST(VideoReader, OpensNothingButLocalFiles)
{
    TempDir dir;
    QTcpServer server;
    // Port 0 lets the system choose a free port, which is then written into the playlist.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray playlist =
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nhttp://127.0.0.1:" + QByteArray::number(server.serverPort()) +
        "/segment.ts\n#EXT-X-ENDLIST\n";
    VideoReader reader;
    EXPECT_FALSE(reader.open(dir.writeFile("list.m3u8", playlist)));
    // A connection made while open was running would be waiting in the listening socket's queue
    // and be reported here, so the check also covers the time before this call.
    EXPECT_FALSE(server.waitForNewConnection(200));
}

// A 25 frames-per-second clip of eight seconds with a key frame every
// second; each step asks for one time and says whether the reader seeks.
struct Step
{
    int64_t timeMs;
    bool ok;
    // The reader's total since it was opened, not the seeks of this step: a step that needs no
    // seek repeats the number of the step before.
    quint32 seeksAfter;
    int64_t deliveredMs; // -1: no frame delivered
};

class VideoReaderSeeking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VideoClipOptions options = clip(160, 120, ColourTag::None, 8);
        // 25 frames at 25 frames per second put a key frame at each full second, the places where
        // decoding can start after a seek.
        options.keyInterval = 25;
        path = makeVideoClip(dir.path(), "eight.mp4", options);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // path.
        ASSERT_FALSE(path.isEmpty());
    }

    // Works through the steps in order on one reader. Its position and seek count carry over from
    // step to step, and from one call of run to the next, so moving a step changes what the later
    // ones must expect.
    void run(VideoReader &reader, const std::vector<Step> &steps)
    {
        for (const Step &step : steps) {
            SCOPED_TRACE(testing::Message() << "at " << step.timeMs << " ms");
            // Stays -1 if the callback is not called, which is how a step says that no frame was
            // delivered.
            int64_t delivered = -1;
            const bool ok =
                reader.decodeAt(step.timeMs, QSize(-1, -1), [&](int64_t ms, const Image &) { delivered = ms; });
            EXPECT_EQ(ok, step.ok);
            EXPECT_EQ(reader.seekCount(), step.seeksAfter);
            EXPECT_EQ(delivered, step.deliveredMs);
        }
    }

    TempDir dir;
    QString path;
};

TEST_F(VideoReaderSeeking, NearStartDecodesWithoutSeekingAndForwardStaysForward)
{
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    // Frames lie 40 ms apart, and the one delivered is the last that starts at or before the
    // requested time: 500 gives 480, and 3999 gives 3960. Going from 1000 to 3999 is 2999 ms and
    // is decoded straight through; from there to 7100 is over 3000 ms and costs the first seek.
    // Going back to 5000 costs the second, and the next frame at 5040 costs none.
    run(reader, {
                    {500, true, 0, 480},
                    {1000, true, 0, 1000}, // forward within three seconds
                    {1000, true, 0, 1000}, // the current frame again
                    {3999, true, 0, 3960}, // 2999 ms on: still forward
                    {7100, true, 1, 7080}, // more than three seconds on
                    {5000, true, 2, 5000}, // back
                    {5040, true, 2, 5040},
                });
}

TEST_F(VideoReaderSeeking, FreshReaderSeeksOnlyPastTheFirstSecond)
{
    VideoReader atOneSecond;
    ASSERT_TRUE(atOneSecond.open(path));
    run(atOneSecond, {{1000, true, 0, 1000}});
    VideoReader later;
    ASSERT_TRUE(later.open(path));
    // Five seconds into a fresh reader takes one seek. The frame after it follows by plain
    // decoding, so the count stays at 1.
    run(later, {{5000, true, 1, 5000}, {5040, true, 1, 5040}});
}

TEST_F(VideoReaderSeeking, AfterTheEndOnlyEarlierTimesSeekBack)
{
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    run(reader, {
                    {6000, true, 1, 6000},
                    {7960, true, 1, 7960}, // the last frame
                    {8500, true, 1, -1}, // past the end: reads to the end, finds nothing
                });
    EXPECT_EQ(reader.decodeState(), VideoReader::Finished);
    // Once the end has been reached, 7960 is refused although a frame with that time exists, and
    // so is 9000, both without a seek. Asking for 2000 seeks back and makes the reader usable
    // again.
    run(reader, {
                    {7960, false, 1, -1},
                    {9000, false, 1, -1},
                    {2000, true, 2, 2000},
                });
}

TEST_F(VideoReaderSeeking, DeliveredFramesAreTheRequestedPictures)
{
    // The reader converts to packed RGB with these flags.
    const QByteArray all = decodeRawVideo(path, {}, "bgra", "bicubic+accurate_rnd+full_chroma_int");
    const qsizetype frameBytes = 160 * 120 * 4;
    // Eight seconds at 25 frames per second are 200 frames of 76800 bytes each. The search below
    // indexes into this buffer, so the size must be right before it starts.
    ASSERT_EQ(all.size(), frameBytes * 200);
    // Compares the picture with all 200 reference frames and returns the index of the closest. A
    // failure therefore names the frame that was delivered instead of merely saying that the
    // picture is wrong.
    auto closestFrame = [&](const Image &image) {
        const QByteArray bytes = packedBytes(image);
        int best = -1;
        double bestDifference = 1e9;
        for (int i = 0; i < 200; ++i) {
            const double d =
                meanDifference(reinterpret_cast<const uchar *>(bytes.constData()),
                               reinterpret_cast<const uchar *>(all.constData()) + i * frameBytes, frameBytes);
            if (d < bestDifference) {
                bestDifference = d;
                best = i;
            }
        }
        // The closest frame must also be a real match; otherwise a damaged picture would still be
        // given some index.
        EXPECT_LT(bestDifference, 1.0);
        return best;
    };
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    // The expected index is the time divided by 40, rounded down: 5039 / 40 is 125.98, so frame
    // 125. The times share one reader, and 2020 after 5039 makes it go backwards.
    for (const auto &[ms, frame] :
         std::vector<std::pair<int64_t, int>>{{0, 0}, {500, 12}, {5000, 125}, {5039, 125}, {2020, 50}, {7999, 199}}) {
        SCOPED_TRACE(ms);
        Image image;
        ASSERT_TRUE(reader.decodeAt(ms, QSize(-1, -1), image));
        ASSERT_EQ(image.format(), Image::FormatRgb32);
        EXPECT_EQ(closestFrame(image), frame);
    }
}

TEST_F(VideoReaderSeeking, RangeDeliversEveryFrameUpToTheEnd)
{
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    std::vector<int64_t> times;
    const DecodeCancelFlag cancel{0};
    ASSERT_TRUE(reader.decodeAt(
        0, 400, QSize(32, 24), [&](int64_t ms, const Image &) { times.push_back(ms); }, cancel));
    // Both ends belong to the range, so 0 to 400 in steps of 40 gives eleven frames, not ten.
    EXPECT_EQ(times, (std::vector<int64_t>{0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}));
    EXPECT_EQ(reader.image().width(), 32);

    const DecodeCancelFlag cancelled{1};
    times.clear();
    // With the flag set from the start no frame is delivered, yet the call returns true: being
    // cancelled is not a failure. An end before the start, or a negative start, does return false.
    EXPECT_TRUE(reader.decodeAt(
        440, 2000, QSize(32, 24), [&](int64_t ms, const Image &) { times.push_back(ms); }, cancelled));
    EXPECT_TRUE(times.empty());
    EXPECT_FALSE(reader.decodeAt(500, 400, QSize(32, 24), {}, cancel));
    EXPECT_FALSE(reader.decodeAt(-1, 400, QSize(32, 24), {}, cancel));
}

TEST(VideoReader, OutputFormatsAndSizes)
{
    TempDir dir;
    const QString path = makeVideoClip(dir.path(), "formats.mp4", clip(320, 240));
    ASSERT_FALSE(path.isEmpty());
    struct Case
    {
        int32_t format;
        int planes;
        // Packed formats use four bytes a pixel, so a width of 100 gives 400. In the planar ones
        // the first plane has one byte a pixel and gives 100, which also shows that its rows carry
        // no padding.
        int bytesPerLine0;
    };
    for (const Case &c :
         {Case{Image::FormatRgb32, 1, 400}, Case{Image::FormatArgb32, 1, 400}, Case{Image::FormatYuv420, 3, 100},
          Case{Image::FormatYuv422, 3, 100}, Case{Image::FormatYuv444, 3, 100}}) {
        SCOPED_TRACE(c.format);
        VideoReader reader;
        ASSERT_TRUE(reader.open(path));
        reader.setOutputFormat(c.format);
        Image image;
        ASSERT_TRUE(reader.decodeAt(0, QSize(100, 100), image));
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.width(), 100);
        EXPECT_EQ(image.height(), 100);
        EXPECT_EQ(image.planeCount(), c.planes);
        EXPECT_EQ(image.bytesPerLine(), c.bytesPerLine0);
    }
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    // The setter has no result to check, so a format that cannot be produced shows up in the
    // decoding calls: both return false, and the image stays null.
    reader.setOutputFormat(Image::FormatGrayscale8);
    Image image;
    EXPECT_FALSE(reader.decodeAt(0, QSize(100, 100), image));
    EXPECT_TRUE(image.isNull());
    EXPECT_FALSE(reader.decodeAll("null", {}, DecodeCancelFlag{0}));
}

// A 4K clip is decoded into the size asked for, by a decoder whose threads
// hold no more pictures of the clip's size than the reader's budget: the
// default, a preview's, the builds'. A budget below one picture still
// decodes, on one thread; small pictures take FFmpeg's own count.
TEST(VideoReader, ALargeClipIsDecodedIntoTheAskedSizeByThreadsItsBudgetHolds)
{
    TempDir dir;
    VideoClipOptions options;
    options.width = 3840;
    options.height = 2160;
    options.seconds = 0.2;
    const QString path = makeVideoClip(dir.path(), "large.mp4", options);
    ASSERT_FALSE(path.isEmpty());
    // A 4:2:0 picture takes one and a half bytes a pixel: 3840 x 2160 makes 12441600 bytes.
    const qint64 picture = qint64(3840) * 2160 * 3 / 2;
    // FFmpeg's own count depends on the machine, so it is asked for with a small picture and then
    // used as the upper limit for the large clip.
    const int automatic = MediaInput::decoderThreadsFor(QSize(64, 48), 0, MediaInput::defaultPictureBudget);
    EXPECT_GE(automatic, 2) << "FFmpeg's own count for a small picture: a core and one";
    for (const qint64 budget : {MediaInput::defaultPictureBudget, qint64(32) << 20, qint64(16) << 20, qint64(1)}) {
        SCOPED_TRACE(budget);
        VideoReader reader;
        reader.setPictureBudget(budget);
        ASSERT_TRUE(reader.open(path));
        const int threads = reader.decoderThreads();
        EXPECT_GE(threads, 1);
        // One thread is the least there can be, so it is allowed even where a single picture is
        // larger than the budget.
        EXPECT_TRUE(threads == 1 || threads * picture <= budget) << threads << " threads";
        // 32 MiB hold 2.7 pictures and allow two threads, 16 MiB hold 1.3 and allow one, and a
        // budget of one byte gives 0, which is raised to one. The machine's own count can lower
        // the result further.
        EXPECT_EQ(threads, std::clamp<int>(int(budget / picture), 1, automatic));
        Image image;
        ASSERT_TRUE(reader.decodeAt(100, QSize(320, 180), image));
        EXPECT_EQ(image.width(), 320);
        EXPECT_EQ(image.height(), 180);
    }
}

TEST(VideoReader, Bgra32ReadsAsNativeArgbWithOpaqueAlpha)
{
    TempDir dir;
    const QString path = makeStillImage(dir.path(), "still.png", 64, 48);
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    Image image;
    ASSERT_TRUE(reader.decodeAt(0, QSize(-1, -1), image));
    const QByteArray rgb = decodeRawVideo(path, {}, "rgb24");
    ASSERT_EQ(rgb.size(), 64 * 48 * 3);
    // Steps of 7 rows and 5 columns check 91 pixels spread over the picture instead of all 3072.
    for (int y = 0; y < 48; y += 7) {
        for (int x = 0; x < 64; x += 5) {
            // Read as one 32-bit number, a pixel has alpha in the top byte, followed by red, green
            // and blue, whatever the byte order of the machine. The row is found through
            // bytesPerLine, while the rgb24 reference has no padding and is indexed by width.
            const quint32 pixel = reinterpret_cast<const quint32 *>(image.constBits() + y * image.bytesPerLine())[x];
            const uchar *expected = reinterpret_cast<const uchar *>(rgb.constData()) + (y * 64 + x) * 3;
            EXPECT_EQ(pixel >> 24, 0xffu);
            EXPECT_NEAR(int((pixel >> 16) & 0xff), expected[0], 2);
            EXPECT_NEAR(int((pixel >> 8) & 0xff), expected[1], 2);
            EXPECT_NEAR(int(pixel & 0xff), expected[2], 2);
        }
    }
}

// With B-frames the decoder holds frames back for reordering; they come out
// only when the end of the input is signalled, and must still pass the
// filter graph.
TEST(VideoReader, DecodeAllDeliversDelayedFramesThroughTheFilter)
{
    TempDir dir;
    VideoClipOptions options = clip(128, 96, ColourTag::None, 1);
    options.bFrames = 3;
    const QString path = makeVideoClip(dir.path(), "bframes.mp4", options);
    ASSERT_FALSE(path.isEmpty());
    // Cuts 64x48 pixels at x 32 and y 16 out of the 128x96 frame and shrinks them to 16x12. If the
    // crop were skipped, the size would still be right but the pixels would not.
    const QString filter = "crop=64:48:32:16,scale=16:12";
    const QByteArray expected = decodeRawVideo(path, filter, "bgra");
    const qsizetype frameBytes = 16 * 12 * 4;
    ASSERT_EQ(expected.size(), frameBytes * 25);
    const QList<double> expectedTimes = probeFrameTimes(path);
    ASSERT_EQ(expectedTimes.size(), 25);

    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    QByteArray actual;
    QList<int64_t> times;
    ASSERT_TRUE(reader.decodeAll(
        filter,
        [&](int64_t ms, const Image &image) {
            EXPECT_EQ(image.width(), 16);
            EXPECT_EQ(image.height(), 12);
            actual += packedBytes(image);
            times.append(ms);
        },
        DecodeCancelFlag{0}));
    // Held frames that were lost at the end of the input would make this fewer than 25. It is
    // fatal because the loop below indexes the list.
    ASSERT_EQ(times.size(), 25);
    // The probed times are in seconds and are rounded to the nearest millisecond, the unit the
    // reader delivers.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(times[i], std::llround(expectedTimes[i] * 1000)) << "frame " << i;
    ASSERT_EQ(actual.size(), expected.size());
    // Takes the largest single difference, not the mean, so one wrong frame or a few wrong pixels
    // cannot disappear among 25 good frames.
    int worst = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        worst = std::max(worst, std::abs(int(uchar(actual[i])) - int(uchar(expected[i]))));
    EXPECT_LE(worst, 2);
    EXPECT_EQ(reader.decodeState(), VideoReader::Finished);
    EXPECT_TRUE(reader.image().isNull()) << "the image must not outlive the filtered frame";
    // Only a fresh reader decodes the whole clip.
    EXPECT_FALSE(reader.decodeAll(filter, {}, DecodeCancelFlag{0}));
}

TEST(VideoReader, DecodeAllStopsWhenCancelledAndRejectsABadFilter)
{
    TempDir dir;
    // Two seconds make 50 frames, so a run that ignored the flag would reach the upper bound
    // below.
    const QString path = makeVideoClip(dir.path(), "cancel.mp4", clip(64, 48, ColourTag::None, 2));
    ASSERT_FALSE(path.isEmpty());
    VideoReader reader;
    ASSERT_TRUE(reader.open(path));
    DecodeCancelFlag cancel{0};
    int frames = 0;
    EXPECT_TRUE(reader.decodeAll(
        "null",
        [&](int64_t, const Image &) {
            // The flag is set from inside the callback at the fifth frame. A few more frames may
            // still arrive after that, so the count is checked as a range from 5 to 49, and the
            // cancelled run still returns true.
            if (++frames == 5)
                cancel.store(1);
        },
        cancel));
    EXPECT_GE(frames, 5);
    EXPECT_LT(frames, 50);

    // A new reader, because the first has already decoded part of its clip and would be refused
    // for that reason, whatever the filter.
    VideoReader other;
    ASSERT_TRUE(other.open(path));
    EXPECT_FALSE(other.decodeAll("no_such_filter=1", {}, DecodeCancelFlag{0}));
}

} // namespace

namespace {

// With forced parameters the stream information is not read: the decoder
// takes the given size and pixel format and still decodes.
TEST(VideoReader, ForcedParametersSkipTheStreamInformation)
{
    TempDir dir;
    const QString path = makeVideoClip(dir.path(), "forced.mp4", clip(160, 120));
    ASSERT_FALSE(path.isEmpty());
    // Pixel format, width and height, in that order. They agree with the clip that was just made,
    // so the decoder can work with them as they are.
    const VideoReader::ForcedParameters forced{0, 160, 120}; // AV_PIX_FMT_YUV420P
    VideoReader reader;
    ASSERT_TRUE(reader.open(path, &forced));
    EXPECT_EQ(reader.frameSize(), QSize(160, 120));
    EXPECT_EQ(reader.pixelFormat(), 0);
    Image image;
    // Asks for half the forced size, so scaling must work from the given values as well.
    ASSERT_TRUE(reader.decodeAt(0, QSize(80, 60), image));
    EXPECT_EQ(image.width(), 80);
}

} // namespace
