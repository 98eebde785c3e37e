#include "panorama_canvas_test_support.h"

#include "forvane/media_clip.h"
#include "media_library_views/media_preview_controls.h"
#include "panorama_views/panorama_preview_controls.h"
#include "panorama_views/panorama_view_widget.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/wait_until.h"

#include <QAction>
#include <QDir>
#include <QScopeGuard>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace {

using namespace PanoramaCanvasTest;

class PanoramaPageScreenshot : public ShowLocation
{};

// The page owns its tool bar, which the window's layout holds beside it.
// However a test ends, the page goes before the window: deactivated, its
// tool bar taken out of the window (else the window deletes it first and
// the page deletes it again), its preview's decoder stopped.
auto releasePage(PanoramaViewWidget *page)
{
    return qScopeGuard([page] {
        page->deactivate();
        page->toolbarWidget()->setParent(nullptr);
        delete page;
    });
}

// The whole page as the main window holds it, tool bar on top: a panorama of
// the show's outputs with its minimap, and a clip previewed under the plan
// in the dual mode (the area outside the outputs veiled).
TEST_F(PanoramaPageScreenshot, OutputsWithTheMinimapAndAClipPreviewedUnderThePlan)
{
    OrvelloTest::TempDir dir;
    OrvelloTest::VideoClipOptions options;
    options.width = 640;
    options.height = 360;
    options.seconds = 4;
    const QString path = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("harbour.mp4"), options);
    ASSERT_FALSE(path.isEmpty());
    Forvane::MediaClip clip(1, QStringLiteral("Harbour"));
    clip.setSourcePath(path);
    const quint32 clipId = OrvelloTest::commitRecord(Forvane::MediaClip::locationArrayId, clip);

    const quint32 panoramaId = addPanorama(QSize(1920, 1080), 0xff303338);
    setCurrentPanorama(panoramaId);
    place(panoramaId, {60, 60}, {960, 540}, 0);
    place(panoramaId, {1140, 60}, {640, 360}, 1);
    place(panoramaId, {1140, 560}, {400, 400}, 252, matrixId);
    place(panoramaId, {60, 700}, {480, 270}, 0);

    QDir::setSearchPaths(QStringLiteral("qnta"), {QStringLiteral(":/")});
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PanoramaViewWidget *page = new PanoramaViewWidget(nullptr);
    Archive::ObjectTransponder state(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId);
    QObject::connect(&state, &Archive::ObjectTransponder::objectChanged, page,
                     [page](const Archive::ObjectChangeSignal &change) { page->onUiStateChanged(change); });
    layout->addWidget(page->toolbarWidget());
    layout->addWidget(page, 1);
    ProgressHandler progress;
    page->activate(progress);
    const auto release = releasePage(page);
    window.resize(1400, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PanoramaPlanView &plan = *page->canvas()->planView();
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan.viewport()->width() > 500; }));
    plan.showMinimapAction()->setChecked(true);
    plan.zoomToFit();

    PanoramaPreviewControls &controls = *page->previewControls();
    controls.previewClip(clipId);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controls.transportControls()->slider()->value() > 800; }, 30000));
    QTest::mouseClick(controls.transportControls()->playPauseButton(), Qt::LeftButton);
    ASSERT_EQ(plan.previewMode(), int(PreviewDual));
    OrvelloTest::expectScreenshot(window, QStringLiteral("panorama_page"), QSize(1400, 800));
    controls.clearClip();
}

// The page with every tab closed: the tab bar says that no panorama is
// selected and the plan's place holds only the button for a new one.
TEST_F(PanoramaPageScreenshot, EveryTabClosedLeavesTheNewPanoramaButton)
{
    const quint32 panoramaId = addPanorama(QSize(1920, 1080), 0xff303338);
    place(panoramaId, {60, 60}, {960, 540}, 0);
    commitEdit([] {
        auto &state = *Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
                           .as<Kiv::PanoramaViewState>();
        state.setTabIds({});
        state.setCurrentTabId(-1);
    });

    QDir::setSearchPaths(QStringLiteral("qnta"), {QStringLiteral(":/")});
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PanoramaViewWidget *page = new PanoramaViewWidget(nullptr);
    layout->addWidget(page->toolbarWidget());
    layout->addWidget(page, 1);
    ProgressHandler progress;
    page->activate(progress);
    const auto release = releasePage(page);
    window.resize(1400, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QToolButton *button = page->canvas()->newPanoramaButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return button->isVisible(); }));
    EXPECT_FALSE(page->canvas()->planView()->isVisible());
    OrvelloTest::expectScreenshot(window, QStringLiteral("panorama_page_no_panorama"), QSize(1400, 800));
}

} // namespace
