/*
 * Drives the preview panel as a user would, choosing clips, picking a mode, playing, pausing and
 * stopping, and checks what it announces and what reaches the renderer. The fixture lets the panel
 * play generated clips into a small surface and collects its modeChanged signals in a vector, so
 * tests can compare which modes were sent and in which order. Edits of clip records travel from
 * the archive through a transponder to the panel's list. Playback is asynchronous, so progress is
 * read from the transport's slider, with generous time limits. The last tests use a whole page and
 * a thread-recording renderer in place of the fixture's panel.
 */
#include "panorama_views/panorama_preview_controls.h"

#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_view_widget.h"

#include "media_library_views/media_preview_controls.h"
#include "media_library_views/media_preview_renderer.h"
#include "talvik_widgets/input/search_field.h"
#include "talvik_widgets/input/searchable_combo_box.h"
#include "talvik_widgets/input/segmented_control.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include "panorama_location.h"

#include <QLabel>
#include <QSlider>
#include <QThread>
#include <QToolButton>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using namespace PanoramaViewsTest;
using Forvane::MediaClip;
using MediaWidgets::ControlsWidget;

// The panel over an open location whose clips are real files made by
// ffmpeg, playing into a preview surface shown offscreen; the clip array's
// changes reach it as the panorama view passes them on.
class PanoramaPreviewControlsTest : public PanoramaLocation
{
protected:
    void SetUp() override
    {
        OrvelloTest::VideoClipOptions options;
        // Long enough for the test that skips forwards, which expects the slider to reach 2000.
        options.seconds = 3;
        firstPath = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("first.mp4"), options);
        secondPath = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("second.mp4"), options);
        ASSERT_FALSE(firstPath.isEmpty());
        ASSERT_FALSE(secondPath.isEmpty());
        // Both clips are committed before the panel is made, so its list must hold them from the
        // start and not just pick up later changes.
        first = addClip(QStringLiteral("Alpha"), firstPath);
        second = addClip(QStringLiteral("Beta"), secondPath);

        surface.resize(320, 240);
        surface.show();
        panel = std::make_unique<PanoramaPreviewControls>(surface.renderer(), nullptr);
        // Connected after construction, so a mode sent by the constructor would not be recorded
        // and modes starts out empty.
        QObject::connect(panel.get(), &PanoramaPreviewControls::modeChanged, panel.get(),
                         [this](PanoramaPreviewMode mode) { modes.push_back(int(mode)); });
        clips = std::make_unique<Archive::ArrayTransponder>(MediaClip::locationArrayId);
        QObject::connect(clips.get(), &Archive::ArrayTransponder::arrayChanged, panel.get(),
                         [this](const Archive::ArrayChangeSignal &change) {
                             panel->onMediaClipArrayChanged(Archive::ArrayChange<MediaClip>(change));
                         });
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // The transponder goes first, so that no archive change is passed to a panel that is gone. The
    // panel goes before the surface, whose renderer it was given.
    void TearDown() override
    {
        clips.reset();
        panel.reset();
    }

    quint32 addClip(const QString &name, const QString &path)
    {
        MediaClip clip(++clipNumber, name);
        clip.setSourcePath(path);
        return OrvelloTest::commitRecord(MediaClip::locationArrayId, clip);
    }

    ControlsWidget &transport() const { return *panel->transportControls(); }
    int position() const { return transport().slider()->value(); }

    // The user picks the entry of the clip list, as from its pop-up.
    void choose(quint32 clipId)
    {
        // The row is found by clip id and not by a fixed number, because the list is sorted by
        // name and rows shift when clips are added or renamed.
        Talvik::SearchableComboBox *combo = panel->clipComboBox();
        const int index = combo->findData(clipId, PanoramaPreviewControls::clipIdRole);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        // In Qt, activated stands for a choice by the user and is not sent by setCurrentIndex(),
        // so it is emitted by hand to complete the imitation.
        emit combo->activated(index);
    }
    void clickSegment(int segment)
    {
        Talvik::SegmentedControl *picker = panel->modePicker();
        // Takes the centre of one of three equal segments: at a width of 300, segments 0, 1 and 2
        // give 50, 150 and 250. The hit is confirmed with indexAt() before the click, so a changed
        // layout fails here and not later in a puzzling way.
        const QPoint at(picker->width() * (2 * segment + 1) / 6, picker->height() / 2);
        ASSERT_EQ(picker->indexAt(at), segment);
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, at);
    }
    // The button toggles between playing and pausing, so this starts a clip only when it is
    // stopped or paused.
    void play() { QTest::mouseClick(transport().playPauseButton(), Qt::LeftButton); }
    // Measures from where the slider stands, so it also works part of the way into a clip. It
    // returns false after the time limit instead of failing by itself, so callers have to assert
    // the result.
    bool framesArrive()
    {
        const int from = position();
        return OrvelloTest::waitUntil([&] { return position() > from + 200; }, 30000);
    }

    OrvelloTest::TempDir dir;
    QString firstPath;
    QString secondPath;
    quint32 first = 0;
    quint32 second = 0;
    quint32 clipNumber = 0;
    MediaWidgets::PreviewRendererWidget surface;
    std::unique_ptr<PanoramaPreviewControls> panel;
    std::unique_ptr<Archive::ArrayTransponder> clips;
    std::vector<int> modes;
};

TEST_F(PanoramaPreviewControlsTest, StartsWithNoClipAndTheDualSegment)
{
    EXPECT_EQ(panel->clipComboBox()->count(), 2);
    EXPECT_EQ(panel->clipComboBox()->currentIndex(), -1);
    EXPECT_EQ(panel->clipComboBox()->itemText(0), QStringLiteral("Alpha"));
    EXPECT_FALSE(transport().isEnabled());
    // The value quint32(-1) stands for no clip, matching the list's current index of -1.
    EXPECT_EQ(panel->currentClip(), quint32(-1));
    EXPECT_EQ(panel->modePicker()->currentIndex(), 1);
    EXPECT_EQ(panel->selectedMode(), PreviewDual);
    // The segments are not in the order of the mode values: the middle one carries mode 2 and the
    // last one mode 1. The mode must therefore be read from the segment's data and not from its
    // index.
    const struct
    {
        int segment;
        const char *text;
        int mode;
    } segments[] = {{0, "Items Only", 0}, {1, "Dual", 2}, {2, "Panorama Only", 1}};
    for (const auto &s : segments) {
        EXPECT_EQ(panel->modePicker()->segmentData(s.segment).toInt(), s.mode) << s.text;
        EXPECT_EQ(panel->modePicker()->currentIndex() >= 0, true);
    }
    EXPECT_EQ(panel->controller().loops(), true);
}

TEST_F(PanoramaPreviewControlsTest, TheModeIsOffUntilPlayAndFollowsThePickerWhilePlaying)
{
    choose(first);
    // Choosing a clip sends the off mode exactly once and does not start playback.
    EXPECT_EQ(modes, std::vector<int>{PreviewOff});
    EXPECT_EQ(panel->currentClip(), first);
    EXPECT_TRUE(transport().isEnabled());
    EXPECT_EQ(transport().playState(), ControlsWidget::Stopped);
    EXPECT_FALSE(panel->messageLabel()->isVisibleTo(panel.get()));

    modes.clear();
    // Picks the items-only segment while stopped. The vector must stay empty here, and the choice
    // shows up as the single mode sent by play() below.
    clickSegment(0);
    EXPECT_TRUE(modes.empty()) << "a change while stopped waits for the next start";

    play();
    EXPECT_EQ(modes, std::vector<int>{PreviewItemsOnly});
    ASSERT_TRUE(framesArrive()) << "the clip is decoded into the surface";
    // An index of 0 or more means that the renderer holds at least one frame; it is -1 when empty.
    EXPECT_GE(surface.renderer()->newestIndex(), 0);

    modes.clear();
    clickSegment(2);
    EXPECT_EQ(modes, std::vector<int>{PreviewPanoramaOnly}) << "at once while playing";

    modes.clear();
    QTest::mouseClick(transport().stopButton(), Qt::LeftButton);
    EXPECT_EQ(modes, std::vector<int>{PreviewOff});
    EXPECT_TRUE(panel->controller().isStopped());
    EXPECT_EQ(position(), 0);

    modes.clear();
    // The clip was stopped and back at 0, so this button has to start it before it can skip. The
    // mode sent is the segment picked last, panorama only.
    QTest::mouseClick(transport().jumpForwardsButton(), Qt::LeftButton);
    EXPECT_EQ(modes, std::vector<int>{PreviewPanoramaOnly}) << "skipping forwards starts the preview too";
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return position() >= 2000; }, 30000)) << "started and skipped";
}

TEST_F(PanoramaPreviewControlsTest, PreviewClipChoosesAndPlaysInTheCurrentMode)
{
    panel->previewClip(second);
    EXPECT_EQ(panel->clipComboBox()->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(panel->currentClip(), second);
    // The order matters: choosing the clip first turns the preview off, and starting it then sends
    // the picker's mode.
    EXPECT_EQ(modes, (std::vector<int>{PreviewOff, PreviewDual}));
    EXPECT_EQ(transport().playState(), ControlsWidget::Playing);
    EXPECT_FALSE(panel->controller().isStopped());
    ASSERT_TRUE(framesArrive());

    // Another clip while this one plays: the preview goes off and the new
    // clip waits at its start.
    modes.clear();
    choose(first);
    // Only the final mode is compared, so the panel may send others on the way as long as it ends
    // with the preview off.
    EXPECT_EQ(modes.back(), PreviewOff);
    EXPECT_EQ(panel->currentClip(), first);
    EXPECT_EQ(transport().playState(), ControlsWidget::Stopped);
    EXPECT_TRUE(panel->controller().isStopped());
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(panel->controller().mediaPath(), firstPath);
}

TEST_F(PanoramaPreviewControlsTest, HidingThePanelPausesAPlayingPreview)
{
    panel->previewClip(first);
    ASSERT_TRUE(framesArrive());
    panel->hide();
    EXPECT_EQ(transport().playState(), ControlsWidget::Paused);
    // The position is kept from the moment of hiding. The check after resuming counts from this
    // value and not from wherever the slider stands once playback is running again.
    const int at = position();
    panel->show();
    play();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return position() > at + 200; }, 30000)) << "resumes";
}

TEST_F(PanoramaPreviewControlsTest, DeletingThePreviewedClipClearsThePanel)
{
    panel->previewClip(first);
    ASSERT_TRUE(framesArrive());
    modes.clear();
    commitEdit([&] {
        Archive::removeObject(MediaClip::locationArrayId, Archive::getObject(MediaClip::locationArrayId, first));
    });
    EXPECT_EQ(panel->clipComboBox()->currentIndex(), -1);
    EXPECT_EQ(panel->clipComboBox()->count(), 1);
    EXPECT_EQ(panel->currentClip(), quint32(-1));
    EXPECT_FALSE(transport().isEnabled());
    EXPECT_TRUE(panel->controller().isStopped());
    // back() on an empty vector is undefined, so the test must end here if no mode was sent at
    // all.
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), PreviewOff);
}

TEST_F(PanoramaPreviewControlsTest, ANewSourceFileReloadsTheClipAndAddedClipsLeaveNoSelection)
{
    // Uses the same file as the first clip, so the two records can be told apart by their id and
    // name but not by their path.
    const quint32 third = addClip(QStringLiteral("Gamma"), firstPath);
    EXPECT_EQ(panel->clipComboBox()->count(), 3);
    EXPECT_EQ(panel->clipComboBox()->currentIndex(), -1) << "the grown list chooses nothing";

    panel->previewClip(third);
    ASSERT_TRUE(framesArrive());
    modes.clear();
    // The clip keeps its id and just its path changes, so the panel has to compare more than the
    // id to notice that the playing file is out of date.
    commitEdit(
        [&] { Archive::editObject(MediaClip::locationArrayId, third).as<MediaClip>()->setSourcePath(secondPath); });
    EXPECT_EQ(modes.back(), PreviewOff);
    EXPECT_EQ(panel->controller().mediaPath(), secondPath);
    EXPECT_EQ(transport().playState(), ControlsWidget::Stopped);

    // The new name sorts before Alpha, which takes the clip from the last row to the first. The
    // selected clip moves with its row, and the player must keep its file.
    commitEdit([&] { Archive::editObject(MediaClip::locationArrayId, third).as<MediaClip>()->setName("Aaa"); });
    EXPECT_EQ(panel->clipComboBox()->itemText(0), QStringLiteral("Aaa")) << "renamed and sorted again";
    EXPECT_EQ(panel->controller().mediaPath(), secondPath);
}

TEST_F(PanoramaPreviewControlsTest, AClipThatCannotBeOpenedSaysSoInsteadOfPlayingNothing)
{
    const QString broken = dir.writeFile(QStringLiteral("broken.mp4"), QByteArray(4096, 'x'));
    // The import refuses GIFs; one in a location all the same does not play.
    const QString gif = OrvelloTest::makeStillImage(dir.path(), QStringLiteral("moving.gif"));
    ASSERT_FALSE(gif.isEmpty());
    // Three ways to fail, each chosen right after the one before, so the message must also be
    // right when the previous clip was unplayable too.
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"not a video", broken},
        {"missing file", dir.filePath(QStringLiteral("gone.mp4"))},
        {"a GIF animation", gif},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quint32 id = addClip(QString::fromLatin1(c.name), c.path);
        choose(id);
        EXPECT_TRUE(panel->messageLabel()->isVisible());
        EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("Unable to preview media"));
        EXPECT_FALSE(transport().isEnabled());
        // The surface gets the undecodable frame and paints the same words.
        ASSERT_GE(surface.renderer()->newestIndex(), 0);
        // A slot with a null image is how an undecodable frame is marked; the slot itself exists,
        // so newestIndex() is not -1.
        EXPECT_TRUE(surface.renderer()->slotImage(surface.renderer()->newestIndex()).isNull());
    }
    // A good clip after the failures must take the message away and enable the transport again.
    choose(first);
    EXPECT_FALSE(panel->messageLabel()->isVisible());
    EXPECT_TRUE(transport().isEnabled());
}

// The clip list's pop-up filters while the user types; Return takes the
// entry that the typed text leaves highlighted, whichever clip was chosen
// before and however the name is capitalised.
TEST_F(PanoramaPreviewControlsTest, TypingAClipsNameAndReturnChoosesIt)
{
    const quint32 gamma = addClip(QStringLiteral("Gamma"), firstPath);
    addClip(QStringLiteral("Delta"), secondPath);
    // The list holds Alpha, Beta, Delta and Gamma in this order. The text "eta" fits Beta alone;
    // "e" fits Beta and Delta, so with Gamma chosen the first one shown wins; "a" fits all four,
    // so the chosen Gamma stays.
    const struct
    {
        const char *name;
        quint32 before; // chosen before the pop-up opens; -1: none
        const char *typed;
        quint32 expected;
    } cases[] = {
        {"nothing chosen yet, whole name", quint32(-1), "Beta", second},
        {"another clip chosen, part of the name", first, "eta", second},
        {"other capitals", first, "GAMMA", gamma},
        {"the chosen clip itself", second, "Beta", second},
        {"a text that two names hold, the chosen one not: the first shown", gamma, "e", second},
        {"a text that the chosen name holds too keeps it", gamma, "a", gamma},
    };
    Talvik::SearchableComboBox *combo = panel->clipComboBox();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one panel, so a row names the clip it needs beforehand. The first row
        // can skip this because nothing has been chosen yet.
        if (c.before != quint32(-1))
            choose(c.before);
        QTest::mouseClick(combo, Qt::LeftButton);
        ASSERT_TRUE(combo->popup());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->popup()));
        QTest::keyClicks(combo->popup()->searchField(), QString::fromLatin1(c.typed));
        QTest::keyClick(combo->popup()->searchField(), Qt::Key_Return);
        EXPECT_FALSE(combo->popup()->isVisible());
        // The panel's clip and the list's current row are checked separately, since one could
        // change without the other.
        EXPECT_EQ(panel->currentClip(), c.expected);
        EXPECT_EQ(combo->currentData(PanoramaPreviewControls::clipIdRole).toUInt(), c.expected);
    }

    // A text no name holds leaves the choice and the pop-up as they are.
    QTest::mouseClick(combo, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->popup()));
    QTest::keyClicks(combo->popup()->searchField(), QStringLiteral("Omega"));
    QTest::keyClick(combo->popup()->searchField(), Qt::Key_Return);
    EXPECT_TRUE(combo->popup()->isVisible());
    EXPECT_EQ(panel->currentClip(), gamma);
    // After the text that fits nothing, Escape closes the pop-up, which Return had left open.
    QTest::keyClick(combo->popup()->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(combo->popup()->isVisible());
}

// The panel on the panorama page: the location's clips reach it through the
// page, and the clip plays on the page's plan in the chosen mode while the
// transport plays, also for users who may not edit.
TEST_F(PanoramaPreviewControlsTest, ThePagePlaysTheChosenClipOnThePlanForEveryAccessLevel)
{
    // This page has a preview panel of its own, separate from the fixture's, with its own
    // transponder for the same clip array.
    PanoramaViewWidget view(nullptr);
    Archive::ArrayTransponder pageClips(MediaClip::locationArrayId);
    QObject::connect(&pageClips, &Archive::ArrayTransponder::arrayChanged, &view,
                     [&](const Archive::ArrayChangeSignal &change) {
                         view.onMediaClipArrayChanged(Archive::ArrayChange<MediaClip>(change));
                     });
    ProgressHandler progress;
    view.activate(progress);
    view.resize(800, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PanoramaPreviewControls &controls = *view.previewControls();
    PanoramaPlanView &plan = *view.canvas()->planView();
    EXPECT_EQ(controls.clipComboBox()->count(), 2);
    const quint32 third = addClip(QStringLiteral("Gamma"), secondPath);
    EXPECT_EQ(controls.clipComboBox()->count(), 3);
    EXPECT_EQ(plan.previewMode(), int(PreviewOff));

    for (const int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        view.setAccessLevel(level);
        // Level 1 plays the clip that was added after activation, so the page's list is shown to
        // follow later changes and not just the clips it found at first.
        controls.previewClip(level == 1 ? third : first);
        EXPECT_EQ(plan.previewMode(), int(PreviewDual)) << "the picker's mode after start-up";
        const int from = controls.transportControls()->slider()->value();
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controls.transportControls()->slider()->value() > from + 200; },
                                           30000));
        EXPECT_GE(plan.previewRenderer()->newestIndex(), 0);
        QTest::mouseClick(controls.transportControls()->stopButton(), Qt::LeftButton);
        EXPECT_EQ(plan.previewMode(), int(PreviewOff)) << "the preview is off when stopped";
        EXPECT_EQ(plan.previewRenderer()->newestIndex(), -1) << "stopping empties the plan's frames";
    }

    // Left playing on purpose: deactivating must stop the clip, empty the list and turn the plan's
    // preview off without a click on stop.
    controls.previewClip(first);
    view.deactivate();
    EXPECT_EQ(controls.currentClip(), quint32(-1));
    EXPECT_EQ(controls.clipComboBox()->count(), 0) << "no clips without a location";
    EXPECT_TRUE(controls.controller().isStopped());
    EXPECT_EQ(plan.previewMode(), int(PreviewOff));
}

// Records the thread that hands each frame over.
class ThreadRecordingRenderer : public MediaWidgets::BasicPreviewRenderer
{
public:
    explicit ThreadRecordingRenderer(QWidget *target) : BasicPreviewRenderer(3, target) {}

    // Runs on whichever thread delivers the frame. It counts first and then passes the frame on
    // unchanged, so the preview works as it would without the recording.
    void renderFrame(qint64 timeMs, const Image &image, ShownCallback shown) override
    {
        frames.fetch_add(1);
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            onGuiThread.fetch_add(1);
        BasicPreviewRenderer::renderFrame(timeMs, image, std::move(shown));
    }

    // Atomic because the frames are counted on the delivering thread while the test reads the
    // numbers from the GUI thread.
    std::atomic<int> frames{0};
    std::atomic<int> onGuiThread{0};
};

TEST_F(PanoramaPreviewControlsTest, FramesAreDecodedOffTheGuiThread)
{
    QWidget target;
    // Declared before the controls, so it is destroyed after them and outlives the player that
    // hands it frames.
    ThreadRecordingRenderer renderer(&target);
    PanoramaPreviewControls controls(&renderer, nullptr);
    controls.show();
    controls.previewClip(first);
    // Waits for ten frames, so the check for zero frames on the GUI thread covers running playback
    // and not just the first picture.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return renderer.frames.load() >= 10; }, 30000));
    EXPECT_EQ(renderer.onGuiThread.load(), 0);
    QTest::mouseClick(controls.transportControls()->stopButton(), Qt::LeftButton);
}

} // namespace
