/*
 * Runs a real panorama page over an open location and checks what its plan does with archive
 * changes, stored transforms, tab switches, access levels and clip playback. Committed records
 * reach the page through transponders that the fixture connects, and results are read back from
 * the minimap, the transform controller, the view state or the painted pixels. The tests commit
 * their panoramas and open their tabs first and then call activate(), which shows the window and
 * waits for its layout. Clips are decoded on another thread, so their progress is awaited with
 * waitUntil and not read at once.
 */
#include "panorama_views/panorama_plan_view.h"

#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_preview_controls.h"
#include "panorama_views/panorama_scene_manager.h"
#include "panorama_views/panorama_tab_bar_model.h"
#include "panorama_views/panorama_view_widget.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "forvane/media_clip.h"
#include "media_library_views/media_library_widget.h"
#include "media_library_views/media_preview_controls.h"
#include "talvik_widgets/input/searchable_combo_box.h"
#include "talvik_widgets/popover/popover.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include "panorama_location.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <QToolButton>
#include <QToolBar>
#include <QtTest/QTest>

#include <memory>
#include <thread>

namespace {

using namespace PanoramaViewsTest;
using Forvane::MediaClip;
using Kiv::Panorama;
using Kiv::PanoramaContentInstance;
using Kiv::PanoramaViewState;

// The panorama page over an open location, fed the archive's changes as the
// shell routes them.
class PanoramaPageTest : public PanoramaLocation
{
protected:
    PanoramaPageTest()
    {
        view = std::make_unique<PanoramaViewWidget>(nullptr);
        // The lambdas keep this raw pointer, which is sound because the page is also the context
        // object of each connection: Qt drops the connections when the page is destroyed. That
        // lets a test reset view while the transponders live on.
        PanoramaViewWidget *page = view.get();
        panoramas = std::make_unique<Archive::ArrayTransponder>(Panorama::arrayId);
        QObject::connect(panoramas.get(), &Archive::ArrayTransponder::arrayChanged, page,
                         [page](const Archive::ArrayChangeSignal &change) {
                             page->onPanoramaArrayChanged(Archive::ArrayChange<Panorama>(change));
                         });
        contents = std::make_unique<Archive::ArrayTransponder>(PanoramaContentInstance::arrayId);
        QObject::connect(contents.get(), &Archive::ArrayTransponder::arrayChanged, page,
                         [page](const Archive::ArrayChangeSignal &change) {
                             page->onPanoramaContentsArrayChanged(
                                 Archive::ArrayChange<PanoramaContentInstance>(change));
                         });
        clips = std::make_unique<Archive::ArrayTransponder>(MediaClip::locationArrayId);
        QObject::connect(clips.get(), &Archive::ArrayTransponder::arrayChanged, page,
                         [page](const Archive::ArrayChangeSignal &change) {
                             page->onMediaClipArrayChanged(Archive::ArrayChange<MediaClip>(change));
                         });
        // The view state is a single object and not an array, so it is watched by array id and
        // object id, and its signal goes to the page without a typed wrapper.
        state = std::make_unique<Archive::ObjectTransponder>(PanoramaViewState::arrayId, PanoramaViewState::objectId);
        QObject::connect(state.get(), &Archive::ObjectTransponder::objectChanged, page,
                         [page](const Archive::ObjectChangeSignal &change) { page->onUiStateChanged(change); });
    }
    // This body runs before the members are destroyed, so the page still exists while its pop-ups
    // are closed and its clip is let go. It dereferences view, so a test that destroys the page
    // has to put another in its place.
    ~PanoramaPageTest() override
    {
        Talvik::Popover::closeAll();
        view->previewControls()->clearClip();
        // No event loop runs between two tests, so objects waiting in deleteLater() are deleted
        // here and do not linger into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Commit the panoramas and open the tabs before calling this. The ASSERT macros return from
    // the function they stand in, so the helper must return void, and a failure here ends the
    // helper but not the test that called it.
    void activate()
    {
        ProgressHandler progress;
        view->activate(progress);
        view->resize(1000, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // An exposed window need not have its final layout yet. Zooming to fit and mapping scene
        // points depend on the viewport's size, so the helper waits until the plan has a usable
        // width.
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().viewport()->width() > 300; }));
    }

    // Looked up through view on each call, so the reference follows a replaced page. It must not
    // be called while view is null.
    PanoramaPlanView &plan() const { return *view->canvas()->planView(); }
    Talvik::PlanTransformController &controller() const { return *plan().transformController(); }

    // The counter gives each clip of a test its own number. The returned value is the id under
    // which the tests preview or edit the clip later.
    quint32 addClip(const QString &name, const QString &path)
    {
        MediaClip clip(++clipNumber, name);
        clip.setSourcePath(path);
        return OrvelloTest::commitRecord(MediaClip::locationArrayId, clip);
    }

    // Members are destroyed in reverse order of declaration, so the transponders declared below go
    // before the page they report to.
    std::unique_ptr<PanoramaViewWidget> view;
    std::unique_ptr<Archive::ArrayTransponder> panoramas;
    std::unique_ptr<Archive::ArrayTransponder> contents;
    std::unique_ptr<Archive::ArrayTransponder> clips;
    std::unique_ptr<Archive::ObjectTransponder> state;
    quint32 clipNumber = 0;
};

TEST_F(PanoramaPageTest, TheMinimapShowsOnlyTheCurrentPanoramasInstances)
{
    // The same scene object is used before activation, after edits and after a tab switch, so the
    // page must refill it and not replace it.
    PanoramaMinimapScene &minimap = *plan().minimapScene();
    EXPECT_EQ(minimap.sceneRect(), QRectF(0, 0, 0, 0)) << "no panorama";
    EXPECT_TRUE(minimap.rectangles().empty());

    // The two sizes differ, so the scene rectangle alone tells which panorama the minimap shows.
    const quint32 a = addPanorama(QSize(1920, 1080));
    const quint32 b = addPanorama(QSize(800, 600));
    const quint32 first = addInstance(a, QPoint(10, 20), QSize(100, 50));
    addInstance(b, QPoint(0, 0), QSize(300, 300));
    openTabs({qint32(a), qint32(b)}, qint32(a));
    activate();
    EXPECT_EQ(plan().panoramaId(), a);
    EXPECT_EQ(minimap.sceneRect(), QRectF(0, 0, 1920, 1080));
    ASSERT_EQ(minimap.rectangles().size(), 1u);
    EXPECT_EQ(minimap.rectangles().at(first), QRectF(10, 20, 100, 50));

    // Changes of this panorama's instances follow; the other's do not.
    const quint32 second = addInstance(a, QPoint(500, 500), QSize(200, 100));
    // Added while the other panorama is shown: the minimap must ignore it now but have it after
    // the switch to b further down.
    addInstance(b, QPoint(10, 10), QSize(20, 20));
    commitEdit([&] {
        Archive::editObject(PanoramaContentInstance::arrayId, first)
            .as<PanoramaContentInstance>()
            ->setPosition(QPoint(40, 60));
    });
    EXPECT_EQ(minimap.rectangles().size(), 2u);
    EXPECT_EQ(minimap.rectangles().at(first), QRectF(40, 60, 100, 50));
    EXPECT_EQ(minimap.rectangles().at(second), QRectF(500, 500, 200, 100));
    commitEdit([&] {
        Archive::removeObject(PanoramaContentInstance::arrayId,
                              Archive::getObject(PanoramaContentInstance::arrayId, second));
    });
    EXPECT_EQ(minimap.rectangles().size(), 1u);

    openTabs({qint32(a), qint32(b)}, qint32(b));
    EXPECT_EQ(plan().panoramaId(), b);
    EXPECT_EQ(minimap.sceneRect(), QRectF(0, 0, 800, 600));
    // One instance was made before activation and one while a was shown, so the switch has to
    // collect b's instances from the archive and cannot rely on changes it took in earlier.
    EXPECT_EQ(minimap.rectangles().size(), 2u);
    commitEdit([&] { Archive::editObject(Panorama::arrayId, b).as<Panorama>()->setSize(QSize(1024, 768)); });
    EXPECT_EQ(minimap.sceneRect(), QRectF(0, 0, 1024, 768)) << "a resize reaches the minimap";

    plan().showMinimapAction()->setChecked(true);
    EXPECT_TRUE(plan().minimap()->isVisible());
}

// Zoom and centre belong to each panorama and live in the view state, so a
// switch of tab or a reopen of the location shows a panorama as it was left.
TEST_F(PanoramaPageTest, ZoomAndCentreAreKeptPerPanorama)
{
    const quint32 a = addPanorama(QSize(4000, 3000));
    const quint32 b = addPanorama(QSize(4000, 3000));
    openTabs({qint32(a), qint32(b)}, qint32(a));
    activate();

    controller().setZoomLevel(400);
    controller().setCenter(QPointF(1000, 800));
    // Zoom and centre are set by two calls, so the stored state may pass through a half-way value;
    // the wait ends when both have arrived. The pointer is tested first because a panorama without
    // a stored transform has no item state.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        const auto stored = viewState()->itemState(a);
        return stored && stored->zoomLevel == 400 && stored->centre == QPointF(1000, 800);
    }));

    openTabs({qint32(a), qint32(b)}, qint32(b));
    EXPECT_EQ(controller().zoomLevel(), 100) << "a panorama without a stored transform";
    // The fraction is cut off and not rounded: 133.7 is stored as 133, where rounding would give
    // 134. The controller itself may hold the fraction until the value is loaded again.
    controller().setZoomLevel(133.7);
    controller().setCenter(QPointF(3000, 2000));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        const auto stored = viewState()->itemState(b);
        return stored && stored->zoomLevel == 133 && stored->centre == QPointF(3000, 2000);
    })) << "the zoom is stored as a whole percent";

    openTabs({qint32(a), qint32(b)}, qint32(a));
    EXPECT_EQ(controller().zoomLevel(), 400);
    EXPECT_EQ(controller().center(), QPointF(1000, 800));
    // The controller could report the right centre while the view stands elsewhere, so the middle
    // of the viewport is mapped back into the scene. The tolerance of 2 allows for scroll bars
    // that move in whole pixels.
    const QPointF shown = plan().mapToScene(plan().viewport()->rect().center());
    EXPECT_NEAR(shown.x(), 1000, 2);
    EXPECT_NEAR(shown.y(), 800, 2);
    // Both tabs share one controller, so loading a's 400 percent changes its zoom just as a user
    // would. That change must not be written to b, whose 133 has to survive.
    EXPECT_EQ(viewState()->itemState(b)->zoomLevel, 133u) << "switching does not write the new one's transform";

    // The location closes and opens again.
    view->deactivate();
    // Moves the controller away from the expected values while the location is closed. The 400
    // found after activation must then come from the stored state and cannot be left over from
    // before; the 50 must not have been stored either.
    controller().setZoomLevel(50);
    ProgressHandler progress;
    view->activate(progress);
    EXPECT_EQ(controller().zoomLevel(), 400);
    EXPECT_EQ(controller().center(), QPointF(1000, 800));
    openTabs({qint32(a), qint32(b)}, qint32(b));
    EXPECT_EQ(controller().zoomLevel(), 133);
    EXPECT_EQ(controller().center(), QPointF(3000, 2000));
}

TEST_F(PanoramaPageTest, ReadOnlyLevelsDisableEveryEditingAction)
{
    // With exactly one panorama at the start of each round, a duplicate shows as a count of two
    // and a deletion as zero.
    const quint32 a = addPanorama();
    addInstance(a, QPoint(0, 0), QSize(100, 100));
    openTabs({qint32(a)}, qint32(a));
    activate();
    auto *toolBar = static_cast<QToolBar *>(view->toolbarWidget());
    const QList<QAction *> editing{view->newPanoramaAction(), view->deletePanoramaAction(),
                                   view->managePanoramasAction(), view->panoramaPropertiesAction()};
    // Levels 1 and 2 both lock the page, but level 2 alone restricts the media library as well.
    // Level 0 comes again at the end to check that leaving a read-only level enables everything
    // once more.
    const struct
    {
        int level;
        bool readOnly;
        bool libraryRestricted;
        const char *caption;
    } cases[] = {{0, false, false, "Panorama"},
                 {1, true, false, "Panorama - Read Only"},
                 {2, true, true, "Panorama - Read Only"},
                 {0, false, false, "Panorama"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        view->setAccessLevel(c.level);
        for (QAction *action : editing)
            EXPECT_EQ(action->isEnabled(), !c.readOnly) << action->objectName().toStdString();
        EXPECT_EQ(view->tabBarModel()->closable, !c.readOnly);
        EXPECT_EQ(view->tabBarModel()->movable, !c.readOnly);
        EXPECT_EQ(view->tabBarModel()->editable, !c.readOnly);
        EXPECT_EQ(view->propertiesWidget()->isEnabled(), !c.readOnly);
        EXPECT_EQ(view->mediaLibrary()->isReadOnly(), c.libraryRestricted);
        EXPECT_EQ(toolBar->actions().first()->text(), QString::fromLatin1(c.caption));
        // Viewing stays: zooming and the preview.
        EXPECT_TRUE(controller().zoomInAction()->isEnabled());
        EXPECT_TRUE(view->previewControls()->isEnabled());

        view->setFocus();
        QTest::keyClick(view.get(), Qt::Key_D, Qt::ControlModifier);
        EXPECT_EQ(panoramaIds().size(), c.readOnly ? 1u : 2u) << "Ctrl+D duplicates only when editable";
        if (!c.readOnly) {
            // One undo step must take back the whole duplicate, or the deletion below would not
            // end at zero.
            undoStack().undo();
            ASSERT_EQ(panoramaIds().size(), 1u);
        }
        // Called directly and not through its action, which is disabled when read-only, so the
        // method itself has to refuse.
        view->deletePanorama();
        EXPECT_EQ(panoramaIds().size(), c.readOnly ? 1u : 0u);
        if (!c.readOnly) {
            undoStack().undo();
            ASSERT_EQ(panoramaIds().size(), 1u);
            // Sets the tabs again so that the next round starts from the same state, whatever the
            // deletion and its undo did to them.
            openTabs({qint32(a)}, qint32(a));
        }
    }
}

TEST_F(PanoramaPageTest, CtrlTabStepsThroughThePanoramaTabs)
{
    const quint32 a = addPanorama();
    const quint32 b = addPanorama();
    const quint32 c = addPanorama();
    openTabs({qint32(a), qint32(b), qint32(c)}, qint32(a));
    activate();
    view->setAccessLevel(1); // switching tabs is not editing
    plan().setFocus();
    // The shortcut has to work while the plan holds the keyboard focus, and focus may arrive later
    // than the call that asks for it.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().hasFocus(); }));
    QTest::keyClick(&plan(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(currentTab(), qint32(b));
    EXPECT_EQ(plan().panoramaId(), b);
    QTest::keyClick(&plan(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(currentTab(), qint32(c));
    // Qt usually reports Tab with Shift as Key_Backtab, so stepping back is sent in that form here
    // and as a plain Key_Tab with Shift further down.
    QTest::keyClick(&plan(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(currentTab(), qint32(b));
    QTest::keyClick(&plan(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(currentTab(), qint32(a));
    QTest::keyClick(&plan(), Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(currentTab(), qint32(a)) << "Alt+Tab is the window manager's";

    // The keys are the ones every tabbed view steps with; Ctrl+Shift+Tab
    // also as a Tab with Shift, the way some keyboards send it.
    QTest::keySequence(&plan(), Talvik::nextTabKeySequence());
    EXPECT_EQ(currentTab(), qint32(b));
    QTest::keySequence(&plan(), Talvik::previousTabKeySequence());
    EXPECT_EQ(currentTab(), qint32(a));
    // The current tab is a, the first of three, so a step that wrapped around would land on c.
    QTest::keyClick(&plan(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(currentTab(), qint32(a)) << "the first tab is as far back as it goes";
    // Goes forward to b and then back with the key that had no effect on the first tab. This shows
    // that the key does work and was stopped above by the end of the row.
    QTest::keySequence(&plan(), Talvik::nextTabKeySequence());
    QTest::keyClick(&plan(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(currentTab(), qint32(a));
}

// A clip made by ffmpeg plays on the plan; each mode is told apart by the
// pixels inside and outside the content item.
class PanoramaPreviewOnPlanTest : public PanoramaPageTest
{
protected:
    // The tabs are opened before activate(), and zoomToFit() comes last because it needs the
    // laid-out viewport. With the whole panorama in view, each scene point that a test samples
    // falls on a visible pixel.
    void SetUp() override
    {
        OrvelloTest::VideoClipOptions options;
        options.seconds = 4;
        clipPath = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("clip.mp4"), options);
        ASSERT_FALSE(clipPath.isEmpty());
        clip = addClip(QStringLiteral("Harbour"), clipPath);
        panorama = addPanorama(QSize(1920, 1080));
        // The background is dark, 0x20 or 32 in each channel, which keeps it well apart from the
        // veil of the dual mode, expected at 170 or more.
        commitEdit(
            [&] { Archive::editObject(Panorama::arrayId, panorama).as<Panorama>()->setBackgroundColour(0xff202020); });
        item = addInstance(panorama, QPoint(200, 200), QSize(600, 400));
        openTabs({qint32(panorama)}, qint32(panorama));
        activate();
        plan().zoomToFit();
    }

    // Renders the viewport at once, without waiting for a paint event. Its pixels line up with the
    // points from at() when the device pixel ratio is 1.
    QImage grab() { return plan().viewport()->grab().toImage(); }
    QPoint at(QPointF scenePoint) const { return plan().mapFromScene(scenePoint); }
    // Gives -1 when the shown index has no slot, so a caller can compare times without checking
    // for a frame first.
    qint64 shownFrameTime() const
    {
        const auto *slot = plan().previewRenderer()->slotAt(plan().previewRenderer()->shownIndex());
        return slot ? slot->timeMs : -1;
    }

    OrvelloTest::TempDir dir;
    QString clipPath;
    quint32 clip = 0;
    quint32 panorama = 0;
    quint32 item = 0;
};

TEST_F(PanoramaPreviewOnPlanTest, EachModePaintsTheClipWhereItSays)
{
    // The item spans 200 to 800 across and 200 to 600 down, so this point is its centre, while
    // (1500, 800) lies clear of it on the bare panorama.
    const QPointF insideItem(500, 400);
    const QPointF outsideItem(1500, 800);
    const QImage idle = grab();
    PanoramaPreviewControls &controls = *view->previewControls();
    controls.previewClip(clip);
    EXPECT_EQ(plan().previewMode(), int(PreviewDual));
    MediaWidgets::ControlsWidget &transport = *controls.transportControls();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return transport.slider()->value() > 400; }, 30000));
    // Paused, the last frame stays for the comparisons.
    QTest::mouseClick(transport.playPauseButton(), Qt::LeftButton);
    // Pausing does not end the matter at once, since a decoded frame may still wait to be shown.
    // When the newest frame is also the shown one, no later frame is left to change the picture
    // between grabs.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] {
        return plan().previewRenderer()->newestIndex() == plan().previewRenderer()->shownIndex() &&
               !controls.controller().isPlaying();
    }));

    std::map<int, QImage> grabs;
    // The grabs can be compared only if all four show the same frame. The frame's time is read
    // before and after each set, and the set is taken again, up to five times, if a late frame
    // came in between.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const qint64 frame = shownFrameTime();
        for (const int mode : {PreviewItemsOnly, PreviewPanoramaOnly, PreviewDual, PreviewOff}) {
            plan().setPreviewMode(mode);
            grabs[mode] = grab();
        }
        if (shownFrameTime() == frame)
            break;
    }
    const QPoint in = at(insideItem);
    const QPoint out = at(outsideItem);
    const QImage &itemsOnly = grabs[PreviewItemsOnly];
    const QImage &panoramaOnly = grabs[PreviewPanoramaOnly];
    const QImage &dual = grabs[PreviewDual];
    const QImage &off = grabs[PreviewOff];
    EXPECT_EQ(itemsOnly.pixel(out), idle.pixel(out)) << "items only: the panorama keeps its background";
    EXPECT_NE(itemsOnly.pixel(in), idle.pixel(in));
    EXPECT_EQ(itemsOnly.pixel(in), panoramaOnly.pixel(in)) << "the frame inside the item, without its body";
    EXPECT_NE(panoramaOnly.pixel(out), idle.pixel(out)) << "panorama only: the frame everywhere";
    EXPECT_EQ(dual.pixel(in), panoramaOnly.pixel(in));
    EXPECT_NE(dual.pixel(out), panoramaOnly.pixel(out)) << "dual: veiled outside the items";
    const QColor veiled = QColor::fromRgb(dual.pixel(out));
    // The darkest of the three channels is tested, so the whole pixel must be light: neither the
    // background at 32 nor a strongly coloured frame would pass.
    EXPECT_GE(std::min({veiled.red(), veiled.green(), veiled.blue()}), 170);
    // Switching the mode off keeps the frame in the renderer, so the frame still fills the
    // background. Stopping the transport, further down, is what empties the renderer and brings
    // the plain background back.
    EXPECT_EQ(off.pixel(out), panoramaOnly.pixel(out)) << "off with a frame held: as panorama only";
    EXPECT_NE(off.pixel(in), panoramaOnly.pixel(in)) << "off: the items are painted again";

    QTest::mouseClick(transport.stopButton(), Qt::LeftButton);
    EXPECT_EQ(plan().previewMode(), int(PreviewOff));
    EXPECT_EQ(plan().previewRenderer()->newestIndex(), -1);
    EXPECT_EQ(grab().pixel(out), idle.pixel(out)) << "stopped: the normal background again";
}

TEST_F(PanoramaPreviewOnPlanTest, ItemsOnlyWithoutItemsShowsNoFrameAndASwitchForgetsTheItems)
{
    const quint32 other = addPanorama(QSize(1920, 1080));
    openTabs({qint32(panorama), qint32(other)}, qint32(panorama));
    PanoramaPreviewControls &controls = *view->previewControls();
    controls.previewClip(clip);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controls.transportControls()->slider()->value() > 200; }, 30000));
    plan().setPreviewMode(PreviewItemsOnly);
    // The image is thrown away; the grab is there to make the viewport paint in the new mode
    // before the clip path is read.
    plan().viewport()->grab();
    EXPECT_FALSE(plan().itemClipPath().isEmpty());

    openTabs({qint32(panorama), qint32(other)}, qint32(other));
    // Read before anything is grabbed again, so the switch itself must have emptied the path and a
    // later paint cannot have done it.
    EXPECT_TRUE(plan().itemClipPath().isEmpty()) << "the other panorama's items are not clipped to";
    plan().zoomToFit();
    const QImage shown = plan().viewport()->grab().toImage();
    EXPECT_TRUE(plan().itemClipPath().isEmpty());
    // The first image was taken with a clip loaded and the second follows once the renderer is
    // empty. Equal pixels at (960, 540), the middle of the panorama, mean that the frame did not
    // show through.
    controls.clearClip();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().previewRenderer()->newestIndex() == -1; }));
    const QImage idle = plan().viewport()->grab().toImage();
    const QPoint middle = plan().mapFromScene(QPointF(960, 540));
    EXPECT_EQ(shown.pixel(middle), idle.pixel(middle)) << "no items: the frame is clipped away";
}

TEST_F(PanoramaPreviewOnPlanTest, ThePageGoesWhilePlayingWithoutFramesLeftForAGonePlan)
{
    PanoramaPreviewControls &controls = *view->previewControls();
    controls.previewClip(clip);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controls.transportControls()->slider()->value() > 200; }, 30000));
    // Makes sure that the page is destroyed under a player that is still running, which is the
    // case this test is about.
    ASSERT_FALSE(controls.controller().isStopped());
    view.reset();
    // Frames posted before the decoder stopped find no receiver.
    QCoreApplication::processEvents();
    // The fixture's destructor dereferences view, so it needs a page again. This one is not
    // connected to the transponders.
    view = std::make_unique<PanoramaViewWidget>(nullptr);
}

TEST_F(PanoramaPreviewOnPlanTest, ABrokenClipShowsAMessageInsteadOfHanging)
{
    const QString broken = dir.filePath(QStringLiteral("broken.mp4"));
    {
        // The file is closed at the end of this block, so its bytes are written out before the
        // clip is opened.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const quint32 bad = addClip(QStringLiteral("Broken"), broken);
    PanoramaPreviewControls &controls = *view->previewControls();
    controls.previewClip(bad);
    // Whatever the player makes of it, the page stays responsive.
    EXPECT_FALSE(plan().viewport()->grab().toImage().isNull());

    // A frame the decoder could not make arrives from its thread as a null
    // image: the panorama turns grey, with the message.
    plan().setPreviewMode(PreviewPanoramaOnly);
    // The frame is handed over from a foreign thread, as a decoder would do it. Joining ends that
    // thread's use of the captured references; the frame is shown later by the event loop, hence
    // the wait that follows.
    std::thread decoder([&] { plan().previewRenderer()->renderFrame(0, Image(), {}); });
    decoder.join();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().previewRenderer()->shownIndex() >= 0; }));
    const QImage grey = plan().viewport()->grab().toImage();
    // The point (100, 100) lies outside the item, which begins at 200, and far from the message in
    // the middle, so it shows the plain grey.
    EXPECT_EQ(QColor::fromRgb(grey.pixel(plan().mapFromScene(QPointF(100, 100)))), QColor(153, 153, 153));
    bool dark = false;
    // Searches a strip of 160 by 16 pixels around the middle for a single pixel darker than 60.
    // The grey around it is 153, so a hit must come from the writing.
    const QRect middle(grey.width() / 2 - 80, grey.height() / 2 - 8, 160, 16);
    for (int y = middle.top(); y <= middle.bottom() && !dark; ++y) {
        for (int x = middle.left(); x <= middle.right() && !dark; ++x)
            dark = qGray(grey.pixel(x, y)) < 60;
    }
    EXPECT_TRUE(dark) << "the message is written across the middle of the view";
    plan().previewRenderer()->clear();

    controls.previewClip(clip);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controls.transportControls()->slider()->value() > 200; }, 30000))
        << "a good clip plays after a broken one";
}

// The message of a clip that cannot be decoded stays whole in the middle of
// the window while the plan under it scrolls, though only the uncovered
// strip of the plan is drawn again.
TEST_F(PanoramaPreviewOnPlanTest, TheMessageOfABrokenClipStaysWholeThroughScrolls)
{
    const QString broken = dir.filePath(QStringLiteral("broken.mp4"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    PanoramaPreviewControls &controls = *view->previewControls();
    controls.previewClip(addClip(QStringLiteral("Broken"), broken));
    plan().setPreviewMode(PreviewPanoramaOnly);
    std::thread decoder([&] { plan().previewRenderer()->renderFrame(0, Image(), {}); });
    decoder.join();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().previewRenderer()->shownIndex() >= 0; }));
    // Held on the failed frame, zoomed in so that the plan scrolls.
    controller().setZoomLevel(400);
    // The scroll bar needs room to move, since a wheel step that changes nothing would make the
    // comparison below meaningless.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().verticalScrollBar()->maximum() > 200; }));
    // Paints everything now, so that the scrolls start from a complete picture and not from one
    // with an update still pending.
    plan().viewport()->repaint();

    const QPoint middle = plan().viewport()->rect().center();
    // A delta of 120 is one notch of a common mouse wheel, and a negative one scrolls down. The
    // rows go one notch down, one up, three down, and one with Shift held, which may move the
    // other scroll bar.
    const struct
    {
        QPoint delta;
        Qt::KeyboardModifiers modifiers;
    } scrolls[] = {{{0, -120}, {}}, {{0, 120}, {}}, {{0, -360}, {}}, {{0, -120}, Qt::ShiftModifier}};
    for (const auto &scroll : scrolls) {
        SCOPED_TRACE(scroll.delta.y());
        // Adding both scroll bars lets one check cover vertical and horizontal scrolling, as each
        // wheel event moves along one direction.
        const int before = plan().verticalScrollBar()->value() + plan().horizontalScrollBar()->value();
        QWheelEvent wheel(middle, plan().viewport()->mapToGlobal(middle), QPoint(), scroll.delta, Qt::NoButton,
                          scroll.modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(plan().viewport(), &wheel);
        ASSERT_NE(plan().verticalScrollBar()->value() + plan().horizontalScrollBar()->value(), before);
        const QImage shown = plan().viewport()->grab().toImage();
        // Drops the view's cached background, so the second grab is drawn from nothing. The first
        // grab, made after the scroll, must match it in each pixel.
        plan().resetCachedContent();
        const QImage fresh = plan().viewport()->grab().toImage();
        EXPECT_EQ(shown, fresh) << "the message was carried along or cut by the scroll";
    }
    plan().previewRenderer()->clear();
}

} // namespace

// Showing the page and resizing its window move the view's centre, but only
// the user's own moves are stored: an untouched panorama keeps no transform
// and the location stays unmodified.
TEST_F(PanoramaPageTest, ShowingAndResizingStoreNoCentre)
{
    const quint32 a = addPanorama(QSize(1920, 1080));
    openTabs({qint32(a)}, qint32(a));
    activate();
    // First smaller and then larger than the 1000 by 700 of activate(), so the centre is moved by
    // shrinking as well as by growing.
    view->resize(700, 500);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().viewport()->width() < 600; }));
    view->resize(1200, 800);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan().viewport()->width() > 600; }));
    // Gives a store that was merely posted the chance to run, so that its absence below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(viewState()->itemState(a)) << "a centre was stored by showing or resizing";

    // The counterpart of the check above: the same panorama does get a stored centre once it is
    // moved through the controller, so the empty state was not due to storing being out of action.
    controller().setCenter(QPointF(500, 400));
    EXPECT_TRUE(OrvelloTest::waitUntil([&] {
        const auto stored = viewState()->itemState(a);
        return stored && stored->centre == QPointF(500, 400);
    })) << "the user's own move is stored";
}
