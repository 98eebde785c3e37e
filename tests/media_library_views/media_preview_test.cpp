/*
 * Exercises the media preview from its parts to the whole. The controls bar is driven alone with
 * clicks and set positions, and the fixture then plays generated clips through a complete
 * PreviewWidget, where button and slider input reaches the controller and the bar's position
 * follows the frames as they are painted. The renderer's ring of slots is tested last, first step
 * by step and then with a writer thread against a polling reader. Because decoding runs on another
 * thread, results that depend on a frame are waited for, while changes of state are checked right
 * after the call.
 */
#include "media_library_views/media_preview_controller.h"
#include "media_library_views/media_preview_controls.h"
#include "media_library_views/media_preview_renderer.h"
#include "media_library_views/media_preview_widget.h"
#include "media_sync/media/media_player.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace MediaWidgets;

// Where the slider's handle is now, so that a press grabs it.
QPoint handleCentre(const QSlider *slider)
{
    // QSlider keeps initStyleOption protected, so the option is filled by hand with the range,
    // position and orientation from which the style places the handle.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

PreviewOptions drawnOptions(bool withStop)
{
    PreviewOptions options;
    QStyle *style = QApplication::style();
    options.playIcon = style->standardIcon(QStyle::SP_MediaPlay);
    options.pauseIcon = style->standardIcon(QStyle::SP_MediaPause);
    options.jumpForwardsIcon = style->standardIcon(QStyle::SP_MediaSeekForward);
    options.jumpBackwardsIcon = style->standardIcon(QStyle::SP_MediaSeekBackward);
    if (withStop)
        options.stopIcon = style->standardIcon(QStyle::SP_MediaStop);
    // A quarter of the fixture's two-second clip, so one jump from the start lands well inside it.
    options.jumpStepMs = 500;
    // Mode 1 scales a frame to the largest size that fits the area with its aspect kept; the
    // fitRect cases at the end show the numbers.
    options.fitMode = 1;
    return options;
}

TEST(MediaPreviewControls, WithoutAStopIconTheControlsSitInOneRow)
{
    // Default options carry no stop icon. The layout's class tells the two arrangements apart: a
    // horizontal box for one row, a grid when there is a stop button.
    ControlsWidget bare(PreviewOptions{});
    EXPECT_EQ(bare.stopButton(), nullptr);
    EXPECT_EQ(bare.findChild<QToolButton *>("stopButton"), nullptr);
    EXPECT_NE(qobject_cast<QHBoxLayout *>(bare.layout()), nullptr);
    // With the position at 0 there is nothing to jump back to; the next test sees the button
    // enabled at 5000.
    EXPECT_FALSE(bare.jumpBackwardsButton()->isEnabled());

    ControlsWidget full(drawnOptions(true));
    ASSERT_NE(full.stopButton(), nullptr);
    EXPECT_NE(qobject_cast<QGridLayout *>(full.layout()), nullptr);
    EXPECT_FALSE(full.stopButton()->isEnabled());
}

TEST(MediaPreviewControls, TheTimeLabelFollowsThePositionAlsoWhileTheSliderIsHeld)
{
    ControlsWidget controls(drawnOptions(true));
    controls.show();
    controls.setDuration(10000);
    QSignalSpy played(&controls, &ControlsWidget::playClicked);
    // No controller is connected here, so the state, tooltip and stop button change through the
    // bar's own handling of the click.
    QTest::mouseClick(controls.playPauseButton(), Qt::LeftButton);
    ASSERT_EQ(played.count(), 1);
    EXPECT_EQ(controls.playState(), ControlsWidget::Playing);
    EXPECT_EQ(controls.playPauseButton()->toolTip(), QStringLiteral("Pause"));
    EXPECT_TRUE(controls.stopButton()->isEnabled());

    // Half of the 10000 ms duration also puts the handle in the middle of the slider, where the
    // press below has to hit it.
    controls.setPosition(5000);
    EXPECT_EQ(controls.timeLabel()->text(), QStringLiteral("00:00:05"));
    EXPECT_EQ(controls.slider()->value(), 5000);
    EXPECT_TRUE(controls.jumpBackwardsButton()->isEnabled());

    QSignalSpy grabbed(&controls, &ControlsWidget::positionControlGrabbed);
    const QRect handle = controls.slider()->rect();
    QTest::mousePress(controls.slider(), Qt::LeftButton, {}, QPoint(handle.width() / 2, handle.height() / 2));
    ASSERT_TRUE(controls.isSliderHeld());
    EXPECT_EQ(grabbed.count(), 1);
    // Read after the press, so the later comparison is with whatever value the grab itself left
    // behind.
    const int held = controls.slider()->value();
    controls.setPosition(7000);
    EXPECT_EQ(controls.timeLabel()->text(), QStringLiteral("00:00:07"));
    EXPECT_EQ(controls.slider()->value(), held) << "the slider keeps the user's position";
    QTest::mouseRelease(controls.slider(), Qt::LeftButton, {}, QPoint(handle.width() / 2, handle.height() / 2));
    EXPECT_FALSE(controls.isSliderHeld());

    // The spy is made only now, so it counts the stops from here on: one from the click, and none
    // from the second stop().
    QSignalSpy stopped(&controls, &ControlsWidget::stopped);
    QTest::mouseClick(controls.stopButton(), Qt::LeftButton);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(controls.playState(), ControlsWidget::Stopped);
    EXPECT_EQ(controls.slider()->value(), 0);
    controls.stop();
    EXPECT_EQ(stopped.count(), 1) << "a stopped bar does not stop again";
}

// A preview over a real clip made by ffmpeg, decoded by the media player on
// its own thread and painted by the offscreen platform.
class MediaPreviewTest : public ::testing::Test
{
protected:
    // A failed ASSERT in here makes gtest skip the test body, so the tests can rely on a clip that
    // exists and a preview that is exposed. Exposure matters because the tests wait for frames to
    // be painted.
    void SetUp() override
    {
        OrvelloTest::VideoClipOptions options;
        options.seconds = 2;
        options.frameRate = 25;
        clip = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("clip.mp4"), options);
        ASSERT_FALSE(clip.isEmpty());
        preview = std::make_unique<PreviewWidget>(drawnOptions(true));
        preview->resize(360, 320);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    }

    ControlsWidget &controls() const { return *preview->controls(); }
    AbstractController &controller() const { return *preview->controller(); }
    BasicPreviewRenderer &renderer() const { return *preview->rendererWidget()->renderer(); }
    // Reads the slider, so this is the position in milliseconds that the user sees, which trails
    // the player until a frame is painted.
    int position() const { return controls().slider()->value(); }

    // Declared first and therefore destroyed last: the preview is gone before the directory that
    // holds its clip is removed.
    OrvelloTest::TempDir dir;
    QString clip;
    std::unique_ptr<PreviewWidget> preview;
};

TEST_F(MediaPreviewTest, PlaysToTheEndAndReturnsToTheStartPaused)
{
    preview->playMedia(clip);
    EXPECT_EQ(controls().playState(), ControlsWidget::Playing);
    EXPECT_TRUE(controller().isPlaying());
    EXPECT_FALSE(controller().isStopped());
    // The slider's maximum is the duration in milliseconds. Two seconds give 2000, and the
    // tolerance of 100 covers two and a half frames of 40 ms.
    EXPECT_NEAR(controls().slider()->maximum(), 2000, 100);

    // The player keeps the clip's own pace whatever the painter's: on a
    // loaded machine the end may be handled in the same turn of the event
    // loop as a frame from the middle, so the test follows the positions as
    // they come and waits for the end.
    int furthest = 0;
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            furthest = std::max(furthest, position());
            return controls().playState() == ControlsWidget::Paused;
        },
        30000))
        << "the end of the clip pauses the preview";
    EXPECT_FALSE(controller().isPlaying());
    EXPECT_EQ(controls().playPauseButton()->toolTip(), QStringLiteral("Play"));
    // The bar pauses before the first frame is back on screen, so this is a second wait. Equal
    // newest and shown indices mean the painter has caught up, and an index of at least 0 rules
    // out an empty ring, where both are -1.
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            furthest = std::max(furthest, position());
            return renderer().shownIndex() >= 0 && renderer().newestIndex() == renderer().shownIndex() &&
                   position() == 0;
        },
        30000))
        << "the first frame is shown again, at " << position();
    EXPECT_GT(furthest, 0) << "frames after the first were painted";
    EXPECT_FALSE(controller().isPlaying()) << "the end does not loop";
}

TEST_F(MediaPreviewTest, WithTheLoopOptionPlaybackStartsOverAtTheEnd)
{
    controller().setLoop(true);
    preview->playMedia(clip);
    int furthest = 0;
    bool wrapped = false;
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            furthest = std::max(furthest, position());
            // A wrap needs a position past 1500 seen earlier and a small one now, for example 1960
            // followed by 120. Zero is excluded because a clip that ends without looping also
            // returns to 0, so only a frame after the first proves that playback went on.
            wrapped = furthest > 1500 && position() < 500 && position() > 0;
            return wrapped;
        },
        60000));
    EXPECT_EQ(controls().playState(), ControlsWidget::Playing);
    EXPECT_TRUE(controller().isPlaying());
}

TEST_F(MediaPreviewTest, StopClosesTheClipAndTheNextPlayOpensItAgain)
{
    preview->playMedia(clip);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return position() > 200; }, 30000));
    QTest::mouseClick(controls().stopButton(), Qt::LeftButton);
    EXPECT_EQ(controls().playState(), ControlsWidget::Stopped);
    EXPECT_TRUE(controller().isStopped());
    EXPECT_FALSE(controller().isPlaying());
    // Closing the clip takes its duration away too, which leaves the slider without a range.
    EXPECT_EQ(controls().slider()->maximum(), 0);
    EXPECT_EQ(renderer().newestIndex(), -1) << "the frames are gone";

    // No setMedia comes before this click: the controller still knows the clip after a stop, and
    // play opens it again with its full duration.
    QTest::mouseClick(controls().playPauseButton(), Qt::LeftButton);
    EXPECT_EQ(controls().playState(), ControlsWidget::Playing);
    EXPECT_NEAR(controls().slider()->maximum(), 2000, 100);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return position() > 200; }, 30000));
}

TEST_F(MediaPreviewTest, SeekingWithTheSliderShowsThatFrameAndKeepsAPausedPreviewPaused)
{
    // Setting a clip does not start it. The preview stays stopped until the first click below
    // plays it, and the second click then pauses it.
    controller().setMedia(clip);
    EXPECT_TRUE(controller().isStopped());
    EXPECT_EQ(controls().playState(), ControlsWidget::Stopped);
    QTest::mouseClick(controls().playPauseButton(), Qt::LeftButton);
    QTest::mouseClick(controls().playPauseButton(), Qt::LeftButton);
    ASSERT_EQ(controls().playState(), ControlsWidget::Paused);
    EXPECT_FALSE(controller().isPlaying());

    // A value set from code seeks just as a drag does, although the slider is not held.
    controls().slider()->setValue(1200);
    // The label drops the part of a second, so 1200 ms reads 00:00:01. Waiting for the text also
    // waits for the frame, since the label changes when the frame is shown.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controls().timeLabel()->text() == "00:00:01"; }, 30000))
        << "the frame at the new position is painted";
    EXPECT_FALSE(controller().isPlaying()) << "a paused preview stays paused";

    // Grabbing a playing preview pauses it until the release.
    QTest::mouseClick(controls().playPauseButton(), Qt::LeftButton);
    ASSERT_TRUE(controller().isPlaying());
    // Worked out only now because the handle has moved with the seek and the playback. A press
    // beside it may page the slider instead of grabbing it, depending on the style.
    const QPoint middle = handleCentre(controls().slider());
    QTest::mousePress(controls().slider(), Qt::LeftButton, {}, middle);
    EXPECT_FALSE(controller().isPlaying());
    // The release starts playback again because the preview was playing when it was grabbed.
    QTest::mouseRelease(controls().slider(), Qt::LeftButton, {}, middle);
    EXPECT_TRUE(controller().isPlaying());
}

TEST_F(MediaPreviewTest, JumpsPrepareAStoppedPreviewAndStopAtTheStart)
{
    controller().setMedia(clip);
    controller().stop();
    // A jump on a stopped preview first opens and starts the clip, then moves by the 500 ms step.
    QTest::mouseClick(controls().jumpForwardsButton(), Qt::LeftButton);
    EXPECT_EQ(controls().playState(), ControlsWidget::Playing);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return position() >= 500; }, 30000)) << "started and jumped";
    QTest::mouseClick(controls().playPauseButton(), Qt::LeftButton);
    ASSERT_EQ(controls().playState(), ControlsWidget::Paused);
    // The clip is only 2000 ms long, so going back 5000 leads before the start from any position
    // and has to end at 0.
    controller().seek(-5000, true);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return position() == 0; }, 30000)) << "not below the start";
}

TEST_F(MediaPreviewTest, HidingPausesAndAFileThatCannotBePlayedSaysSo)
{
    preview->playMedia(clip);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return position() > 100; }, 30000));
    // Hiding pauses but does not stop: the clip stays open and the bar reads Paused instead of
    // Stopped.
    preview->hide();
    EXPECT_EQ(controls().playState(), ControlsWidget::Paused);
    EXPECT_FALSE(controller().isPlaying());

    // The file exists and has a video suffix, so it is the opening of its content that fails, not
    // the search for the path.
    const QString broken = dir.writeFile(QStringLiteral("broken.mp4"), QByteArray("not a clip"));
    preview->show();
    preview->playMedia(broken);
    EXPECT_EQ(controls().slider()->maximum(), 0);
    EXPECT_EQ(controls().playState(), ControlsWidget::Playing);
    // The failure travels through the ring like a frame: a slot becomes the newest one but holds a
    // null image, and the painter draws the message when it takes that slot.
    ASSERT_GE(renderer().newestIndex(), 0);
    EXPECT_TRUE(renderer().slotImage(renderer().newestIndex()).isNull());
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return renderer().shownIndex() >= 0; }, 30000))
        << "\"Unable to preview media\" is painted";
}

// A 4K clip previewed: the frames reach the ring at the preview's size, and
// the decoder keeps no more pictures of the clip's own size in flight than
// the preview's budget holds (a thread per core held hundreds of megabytes).
TEST_F(MediaPreviewTest, AFourKClipIsDecodedIntoThePreviewsSizeWithFewPicturesInFlight)
{
    OrvelloTest::VideoClipOptions options;
    options.width = 3840;
    options.height = 2160;
    // Long enough to deliver frames while keeping the making of a 4K clip short.
    options.seconds = 0.4;
    const QString large = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("large.mp4"), options);
    ASSERT_FALSE(large.isEmpty());
    preview->playMedia(large);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return renderer().shownIndex() >= 0; }, 30000));
    const QImage shown = renderer().slotImage(renderer().shownIndex());
    // The clip is 16:9, so a width of 320 gives a height of 320 * 9 / 16 = 180, which stays under
    // 240.
    EXPECT_EQ(shown.size(), QSize(320, 180)) << "the 320 x 240 box at the clip's aspect";
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return renderer().preferredSize() == QSize(320, 180); }, 30000))
        << renderer().preferredSize().width() << "x" << renderer().preferredSize().height();

    // The fixture hands out the abstract controller, and the thread count is read from the
    // concrete class.
    auto *player = dynamic_cast<PreviewController *>(&controller());
    ASSERT_NE(player, nullptr);
    const int threads = player->decoderThreads();
    // Bytes of one decoded picture at one and a half bytes per pixel, as in 8-bit 4:2:0 video:
    // 12441600. The 64-bit type keeps the product with the thread count from overflowing.
    const qint64 picture = qint64(3840) * 2160 * 3 / 2;
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads * picture, MediaPlayer::pictureBudget) << threads << " threads";
    preview->stopMedia();
    EXPECT_EQ(player->decoderThreads(), 0) << "the decoder is closed with the clip";
}

TEST(MediaPreviewRenderer, TheRingNeverWritesTheShownSlotNorDropsTheNewestFrame)
{
    QWidget target;
    // Three slots are the fewest that leave the writer a free one while one slot is being shown
    // and another holds the newest frame.
    BasicPreviewRenderer renderer(3, &target);
    Image frame(4, 2, Image::FormatRgb32);
    frame.fill(0xFF102030u);
    renderer.renderFrame(0, frame, {});
    EXPECT_EQ(renderer.newestIndex(), 0);
    EXPECT_EQ(renderer.takeNewestSlot(), 0);
    // Slot 0 is now the shown one, so 40 goes to slot 1 and 80 to slot 2.
    renderer.renderFrame(40, frame, {});
    renderer.renderFrame(80, frame, {});
    EXPECT_EQ(renderer.newestIndex(), 2);
    // Slot 0 is shown and slot 2 is the newest, which leaves slot 1: the frame of 40 is
    // overwritten by 120 before anyone took it.
    renderer.renderFrame(120, frame, {});
    EXPECT_EQ(renderer.newestIndex(), 1) << "slot 0 is being shown: the free slot takes the frame";
    EXPECT_EQ(renderer.shownIndex(), 0);
    EXPECT_EQ(renderer.slotAt(1)->timeMs, 120);
    EXPECT_EQ(renderer.slotAt(2)->timeMs, 80) << "skipped, never painted";
    EXPECT_EQ(renderer.takeNewestSlot(), 1);
    EXPECT_EQ(renderer.slotImage(1).pixel(3, 1), 0xFF102030u);

    QSize shownSize;
    qint64 shownTime = -1;
    // The callback is kept with its frame and runs when that frame is reported as shown, not when
    // it is written. It receives the frame's own size, 4 x 2, and not the 320 x 240 given to
    // notifyFrameShown.
    renderer.renderFrame(160, frame, [&](qint64 time, QSize size) {
        shownTime = time;
        shownSize = size;
    });
    renderer.notifyFrameShown(renderer.takeNewestSlot(), QSize(320, 240));
    EXPECT_EQ(shownTime, 160);
    EXPECT_EQ(shownSize, QSize(4, 2));

    renderer.clear();
    EXPECT_EQ(renderer.newestIndex(), -1);
    EXPECT_EQ(renderer.shownIndex(), -1);

    // Two slots have none free while the painter is behind.
    BasicPreviewRenderer pair(2, &target);
    pair.renderFrame(0, frame, {});
    EXPECT_EQ(pair.takeNewestSlot(), 0);
    pair.renderFrame(40, frame, {});
    // Slot 0 is shown and slot 1 holds the newest frame, 40, so 80 finds no slot and is dropped;
    // slot 1 still reads 40 afterwards.
    pair.renderFrame(80, frame, {});
    EXPECT_EQ(pair.newestIndex(), 1);
    EXPECT_EQ(pair.slotAt(1)->timeMs, 40);
}

// The player's thread and the painter at full speed: the painter never sees
// a frame being written (each frame is one colour throughout) nor an older
// frame after a newer one. Under ThreadSanitizer a painter adopting a slot
// that the writer has meanwhile taken shows as a race.
TEST(MediaPreviewRenderer, APainterRacingTheWriterSeesWholeFramesInOrder)
{
    // There is no target widget to repaint; the loop below takes the painter's part by polling for
    // the newest slot.
    BasicPreviewRenderer renderer(3, nullptr);
    constexpr int frames = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        Image frame(32, 8, Image::FormatRgb32);
        for (int i = 1; i <= frames; ++i) {
            // The colour carries the frame's number in its low 24 bits, which 20000 fits. The
            // reader can thus check a slot's pixels against its time as well as against each
            // other.
            frame.fill(0xFF000000u | quint32(i));
            renderer.renderFrame(i, frame, {});
        }
        // Set only after the last renderFrame has returned, so a reader that sees it knows no
        // further frame will come.
        done = true;
    });
    // Frames are numbered from 1, so even the first one differs from this start value and counts
    // as adopted.
    qint64 lastTime = 0;
    int torn = 0;
    int backwards = 0;
    int adopted = 0;
    // The loop outlives the writer until the newest slot is also the shown one; ending on done
    // alone could leave the last frame untaken and fail the check of lastTime.
    while (!done.load() || renderer.newestIndex() != renderer.shownIndex()) {
        const int slot = renderer.takeNewestSlot();
        // Negative until the writer has delivered its first frame.
        if (slot < 0)
            continue;
        const qint64 time = renderer.slotAt(slot)->timeMs;
        const QImage image = renderer.slotImage(slot);
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                torn += image.pixel(x, y) != first;
        }
        torn += first != (0xFF000000u | quint32(time));
        backwards += time < lastTime;
        // The same slot can be returned again while nothing newer has arrived, so only a change of
        // time counts as a new frame.
        adopted += time != lastTime;
        lastTime = time;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    EXPECT_EQ(lastTime, frames) << "the last frame is never dropped";
    EXPECT_GT(adopted, 0);
}

TEST(MediaPreviewRenderer, FitModesPlaceTheFrameAroundTheCentre)
{
    const QRect area(0, 0, 400, 300);
    struct Case
    {
        int mode;
        QSize image;
        QRect expected;
    };
    // Mode 0 keeps the size and centres it: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125. Mode 1
    // takes the smaller scale of 400 / 200 = 2 and 300 / 50 = 6, giving 400 x 100 with 100 above
    // it. Mode 2 takes the larger, giving 1200 x 300, which overhangs by 400 on either side. Mode
    // 3 fills the area and ignores the aspect.
    const Case cases[] = {
        {0, {100, 50}, {150, 125, 100, 50}},
        {1, {200, 50}, {0, 100, 400, 100}},
        {2, {200, 50}, {-400, 0, 1200, 300}},
        {3, {200, 50}, {0, 0, 400, 300}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewRendererWidget::fitRect(area, c.mode, c.image), c.expected) << c.mode;
}

} // namespace
