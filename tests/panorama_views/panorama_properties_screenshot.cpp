/*
 * Puts the panorama properties panel and the preview controls into fixed states and hands them to
 * expectScreenshot under a name and at a set size. The tests first commit panorama or clip records
 * to the archive through the fixture, then point a widget at the record ids, so what is drawn
 * comes from stored data rather than from values pushed into the widget. Image and clip files live
 * in the fixture's temporary directory. The playing clip needs a visible page and a running event
 * loop, while the other cases capture widgets that were never shown by the test.
 */
#include "media_library_views/media_preview_controls.h"
#include "media_library_views/media_preview_renderer.h"
#include "panorama_views/panorama_preview_controls.h"
#include "panorama_views/panorama_properties_widget.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include "panorama_location.h"

#include <QBoxLayout>
#include <QScopeGuard>
#include <QSlider>
#include <QtTest/QTest>

namespace {

using namespace PanoramaViewsTest;

class PanoramaPropertiesScreenshot : public PanoramaLocation
{
protected:
    void setImage(quint32 id, const QString &path)
    {
        commitEdit(
            [&] { Archive::editObject(Kiv::Panorama::arrayId, id).as<Kiv::Panorama>()->setBackgroundImagePath(path); });
    }

    // As a fixture member it outlives the locals of the test body, so the files are still there
    // while the widgets that use them are being destroyed.
    OrvelloTest::TempDir dir;
};

TEST_F(PanoramaPropertiesScreenshot, OnePanoramaWithItsBackgroundImage)
{
    const QString image = OrvelloTest::makeStillImage(dir.path(), QStringLiteral("stage_backdrop.png"));
    const quint32 id = addPanorama(QSize(3840, 1080), QStringLiteral("Main stage"));
    setImage(id, image);
    PanoramaPropertiesWidget panel;
    panel.setPanorama(int(id));
    OrvelloTest::expectScreenshot(panel, QStringLiteral("panorama_properties"), QSize(420, 400));
}

TEST_F(PanoramaPropertiesScreenshot, AMixedSelectionReadOnly)
{
    const quint32 a = addPanorama(QSize(1920, 1080));
    const quint32 b = addPanorama(QSize(1280, 1080), QStringLiteral("Side wall"));
    // Hiding the grid on b alone makes that setting mixed too. Width and name already differ,
    // while the height of 1080 is common, so the picture holds both shared and mixed values.
    commitEdit([&] { Archive::editObject(Kiv::Panorama::arrayId, b).as<Kiv::Panorama>()->setGridVisible(false); });
    PanoramaPropertiesWidget panel;
    panel.setPanoramas(idSet({a, b}));
    panel.setReadOnly(true);
    OrvelloTest::expectScreenshot(panel, QStringLiteral("panorama_properties_mixed_read_only"), QSize(420, 400));
}

// The preview controls playing a clip into the surface above them, as the
// panorama page shows them.
TEST_F(PanoramaPropertiesScreenshot, ThePreviewControlsPlayingAClip)
{
    OrvelloTest::VideoClipOptions options;
    options.seconds = 4;
    const QString path = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("countdown.mp4"), options);
    ASSERT_FALSE(path.isEmpty());
    Forvane::MediaClip clip(1, QStringLiteral("Countdown"));
    clip.setSourcePath(path);
    const quint32 clipId = OrvelloTest::commitRecord(Forvane::MediaClip::locationArrayId, clip);

    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *surface = new MediaWidgets::PreviewRendererWidget;
    surface->setFitMode(1);
    layout->addWidget(surface, 1);
    // Adding the controls to the layout makes them a child of page. Deleting them early is fine,
    // because a deleted child leaves its parent's list and page does not delete it again.
    auto *controls = new PanoramaPreviewControls(surface->renderer(), nullptr);
    layout->addWidget(controls);
    // The decoder's thread renders into the surface, an earlier child of the
    // page: it stops first, as the panorama view stops it.
    const auto stopFirst = qScopeGuard([controls] { delete controls; });
    // The same size as the screenshot below, so the layout is settled before playback starts.
    page.resize(320, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    controls->previewClip(clipId);
    // A slider past 500 shows that playback really advances, not just that the clip was accepted.
    // The click that follows comes while the clip is running, so it acts as pause.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return controls->transportControls()->slider()->value() > 500; }, 30000));
    QTest::mouseClick(controls->transportControls()->playPauseButton(), Qt::LeftButton);
    OrvelloTest::expectScreenshot(page, QStringLiteral("panorama_preview_controls"), QSize(320, 400));
}

TEST_F(PanoramaPropertiesScreenshot, ThePreviewControlsWithAClipThatCannotBeOpened)
{
    Forvane::MediaClip clip(1, QStringLiteral("Broken"));
    // The file exists and has 2048 bytes, but a run of the letter x is no video container, so
    // opening fails on the content and not on a missing path.
    clip.setSourcePath(dir.writeFile(QStringLiteral("broken.mp4"), QByteArray(2048, 'x')));
    const quint32 clipId = OrvelloTest::commitRecord(Forvane::MediaClip::locationArrayId, clip);

    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *surface = new MediaWidgets::PreviewRendererWidget;
    layout->addWidget(surface, 1);
    auto *controls = new PanoramaPreviewControls(surface->renderer(), nullptr);
    layout->addWidget(controls);
    controls->previewClip(clipId);
    OrvelloTest::expectScreenshot(page, QStringLiteral("panorama_preview_controls_unplayable"), QSize(320, 400));
}

} // namespace
