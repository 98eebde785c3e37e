/*
 * Runs a MediaPlayer on a short generated clip and judges it by the frames that reach its
 * callback. The tests that use the clip open the player with a recorder, ask for a seek, a step or
 * playback, and then poll the recorder until the wanted timestamp or the end marker appears or the
 * time limit passes. The recorder locks a mutex because frames arrive on another thread than the
 * one that checks them. Two further tests need no clip and check the size and frame interval
 * arithmetic alone.
 */
#include "media_sync/media/media_player.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <vector>

namespace {

// What the decoder thread handed over, kept apart from the player.
class Frames
{
public:
    // Pixels are not kept, just the size and whether the image was null, so a record does not
    // depend on the image after the callback has returned.
    struct Frame
    {
        qint64 timestamp;
        QSize size;
        bool null;
    };

    // The returned function holds a bare pointer to this object, which must therefore stay alive
    // for as long as the function may be called.
    MediaPlayer::FrameCallback callback()
    {
        return [this](int64_t timestamp, const Image &image) {
            std::lock_guard lock(m_mutex);
            m_frames.push_back(
                {timestamp, image.isNull() ? QSize() : QSize(image.width(), image.height()), image.isNull()});
        };
    }
    // Returns a copy taken under the lock, so callers can loop over it while the player's thread
    // goes on appending.
    std::vector<Frame> list() const
    {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_frames.clear();
    }
    // An end marker needs both the end timestamp and a null image. The comparison adds 1 or 0 to
    // the count.
    int endMarkers() const
    {
        int count = 0;
        for (const Frame &frame : list())
            count += frame.timestamp == MediaPlayer::endTimestamp && frame.null;
        return count;
    }
    // The test runs on the copy from list(), with the mutex already released, so a slow test does
    // not hold up the recording thread.
    bool has(const std::function<bool(const Frame &)> &test) const
    {
        for (const Frame &frame : list()) {
            if (test(frame))
                return true;
        }
        return false;
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    std::vector<Frame> m_frames;
};

// Accepts one 40 ms frame either way: for a target of 1000, timestamps from 960 to 1040 pass. The
// end marker is ruled out first, so its value never enters the subtraction.
bool near(qint64 timestamp, qint64 target)
{
    return timestamp != MediaPlayer::endTimestamp && std::abs(timestamp - target) <= 40;
}

class MediaPlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        clips = new OrvelloTest::TempDir;
        OrvelloTest::VideoClipOptions options;
        options.width = 160;
        options.height = 120;
        // At 40 ms a frame this makes about 50 frames, the last one near 1960 ms.
        options.seconds = 2;
        clip = new QString(OrvelloTest::makeVideoClip(clips->path(), QStringLiteral("clip.mp4"), options));
        ASSERT_FALSE(clip->isEmpty());
    }
    static void TearDownTestSuite()
    {
        delete clip;
        delete clips;
    }

    static OrvelloTest::TempDir *clips;
    static QString *clip;
    // GoogleTest builds a new fixture for each test, so this starts empty, and it outlives a
    // player that is local to the test body.
    Frames frames;
};

OrvelloTest::TempDir *MediaPlayerTest::clips = nullptr;
QString *MediaPlayerTest::clip = nullptr;

TEST(MediaPlayerSizes, EffectiveSizeFitsTheClip)
{
    struct Case
    {
        QSize requested;
        bool keepAspect;
        double aspect;
        QSize expected;
    };
    // At 16:9 the width decides: 400 / 1.78 is 225, which fits into 300. At 9:16 the height
    // decides: 300 * 0.5625 is 168.75, which comes out as 168. A request with a negative side is
    // handed back unchanged, even if the other side is set.
    const Case cases[] = {
        {{400, 300}, true, 1920.0 / 1080.0, {400, 225}},
        {{400, 300}, true, 1080.0 / 1920.0, {168, 300}},
        {{400, 300}, false, 1920.0 / 1080.0, {400, 300}},
        {{-1, -1}, true, 1920.0 / 1080.0, {-1, -1}},
        {{-1, 300}, true, 2.0, {-1, 300}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MediaPlayer::effectiveSize(c.requested, c.keepAspect, c.aspect), c.expected)
            << c.requested.width() << "x" << c.requested.height();
}

TEST(MediaPlayerSizes, FrameIntervalOfARate)
{
    // The interval is 1000 / rate in whole milliseconds: 29.97 gives 33.4, so 33. A rate of 5000
    // gives 0.2, which is raised to 1 because 0 is the answer for a rate that cannot be used.
    EXPECT_EQ(MediaPlayer::frameIntervalFor(25), 40);
    EXPECT_EQ(MediaPlayer::frameIntervalFor(29.97), 33);
    EXPECT_EQ(MediaPlayer::frameIntervalFor(5000), 1) << "a fast clip is still paced";
    EXPECT_EQ(MediaPlayer::frameIntervalFor(0), 0) << "no rate: shown once";
    EXPECT_EQ(MediaPlayer::frameIntervalFor(std::nan("")), 0);
}

TEST_F(MediaPlayerTest, OpensPausedShowingTheFirstFrame)
{
    MediaPlayer player;
    // The same player is used again below: a failed open must not spoil the next one.
    EXPECT_FALSE(player.open(clips->filePath("missing.mp4"), frames.callback()));
    ASSERT_TRUE(player.open(*clip, frames.callback()));
    EXPECT_EQ(player.frameIntervalMs(), 40);
    EXPECT_NEAR(double(player.durationMs()), 2000.0, 40.0);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !frames.list().empty(); }, 5000));
    EXPECT_EQ(frames.list().front().timestamp, 0);
    EXPECT_EQ(frames.list().front().size, QSize(160, 120));
    EXPECT_TRUE(player.isPaused());
    player.close();
    EXPECT_EQ(player.durationMs(), 0);
}

// A request made while a pass runs (here: from inside the first frame's
// callback, after the pass has read the position) is taken up by the next
// pass; a wake-up sent before the thread waits must not be lost.
TEST_F(MediaPlayerTest, RequestsMadeDuringAPassAreNeverLost)
{
    struct Case
    {
        const char *name;
        std::function<void(MediaPlayer &)> request;
        std::function<bool(const Frames &)> done;
    };
    const Case cases[] = {
        {"seek", [](MediaPlayer &player) { player.seek(1000); },
         [](const Frames &shown) { return shown.has([](auto &f) { return near(f.timestamp, 1000); }); }},
        {"play", [](MediaPlayer &player) { player.play(); },
         [](const Frames &shown) { return shown.endMarkers() > 0; }},
        {"step", [](MediaPlayer &player) { player.stepForward(600); },
         [](const Frames &shown) { return shown.has([](auto &f) { return near(f.timestamp, 600); }); }},
    };
    for (const Case &c : cases) {
        MediaPlayer player;
        Frames shown;
        std::atomic<bool> asked{false};
        const MediaPlayer::FrameCallback record = shown.callback();
        ASSERT_TRUE(player.open(*clip, [&](int64_t timestamp, const Image &image) {
            record(timestamp, image);
            // The exchange returns the old value, so the request is made for the first frame
            // alone. Without it, the frame shown by a seek would ask for the same seek again,
            // without end.
            if (!asked.exchange(true))
                c.request(player);
        }));
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return c.done(shown); }, 5000)) << c.name;
    }
    // And from another thread, right after opening.
    for (int round = 0; round < 5; ++round) {
        // Drops the previous round's records; its end marker would otherwise satisfy the wait
        // below at once.
        frames.clear();
        MediaPlayer player;
        ASSERT_TRUE(player.open(*clip, frames.callback()));
        player.seek(1500);
        player.play();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return frames.endMarkers() > 0; }, 5000)) << "round " << round;
        EXPECT_TRUE(frames.has([](auto &f) { return near(f.timestamp, 1500); }));
    }
}

TEST_F(MediaPlayerTest, PlaysToTheEndOnceAndStaysPaused)
{
    MediaPlayer player;
    ASSERT_TRUE(player.open(*clip, frames.callback()));
    player.seek(1600);
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return frames.has([](auto &f) { return near(f.timestamp, 1600); }); }, 5000));
    player.play();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return frames.endMarkers() > 0; }, 5000));
    // The condition is never true, so this is a plain 200 ms pause in which a second end marker
    // could still turn up.
    OrvelloTest::waitUntil([] { return false; }, 200);
    EXPECT_EQ(frames.endMarkers(), 1);
    EXPECT_TRUE(player.isPaused());
    // Played frames are paced: from 1600 ms to the end is about ten frames.
    const std::vector<Frames::Frame> shown = frames.list();
    // The list also holds the end marker and perhaps the opening frame at 0, so about twelve
    // records are expected; the bounds leave room for uneven timing.
    EXPECT_GE(shown.size(), 5u);
    EXPECT_LE(shown.size(), 14u);

    frames.clear();
    player.seek(0);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !frames.list().empty(); }, 5000));
    OrvelloTest::waitUntil([] { return false; }, 200);
    EXPECT_EQ(frames.list().size(), 1u) << "a paused player shows a seek once";
    EXPECT_TRUE(player.isPaused()) << "after the end, play must be asked again";
}

TEST_F(MediaPlayerTest, StepsAndSizes)
{
    MediaPlayer player;
    // Set before open, so the very first frame is already scaled: 160x120 fitted into 80x80 gives
    // 80x60.
    player.setOutputSize(QSize(80, 80), true);
    ASSERT_TRUE(player.open(*clip, frames.callback()));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !frames.list().empty(); }, 5000));
    EXPECT_EQ(frames.list().front().size, QSize(80, 60));

    // Steps add up without waiting for a frame: 400 + 400 is 800 at once. Stepping back by more
    // than that stops at 0.
    player.stepForward(400);
    player.stepForward(400);
    EXPECT_EQ(player.position(), 800);
    player.stepBackward(5000);
    EXPECT_EQ(player.position(), 0);
    // Negative sizes ask for the clip's own size again. The wait below wants 520 ms and 160x120 in
    // the same frame, so a late small frame does not count.
    player.setOutputSize(QSize(-1, -1), true);
    player.stepForward(520);
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] { return frames.has([](auto &f) { return near(f.timestamp, 520) && f.size == QSize(160, 120); }); }, 5000));
}

TEST_F(MediaPlayerTest, OpeningAgainWhilePlayingReplacesTheThread)
{
    MediaPlayer player;
    ASSERT_TRUE(player.open(*clip, frames.callback()));
    player.play();
    // A paused player shows a single frame, so more than three prove that playback is under way
    // when the second open comes.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return frames.list().size() > 3; }, 5000));
    Frames second;
    ASSERT_TRUE(player.open(*clip, second.callback()));
    // Counted after open has returned. If the first callback were still being called, the number
    // would grow during the 100 ms pause below.
    const std::size_t firstCount = frames.list().size();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !second.list().empty(); }, 5000));
    EXPECT_EQ(second.list().front().timestamp, 0);
    EXPECT_TRUE(player.isPaused());
    OrvelloTest::waitUntil([] { return false; }, 100);
    EXPECT_EQ(frames.list().size(), firstCount) << "the old thread has ended";
}

} // namespace
