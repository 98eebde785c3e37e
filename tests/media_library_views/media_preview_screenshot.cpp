/*
 * Puts the media preview, and then its control bar alone, into a fixed state and hands each to
 * expectScreenshot with a name and a size. Both take their icons from the application's style
 * through one set of options. The first test plays a generated clip and has to wait for the right
 * frame, while the second feeds duration and position to the bar directly and needs no player.
 */
#include "media_library_views/media_preview_controller.h"
#include "media_library_views/media_preview_controls.h"
#include "media_library_views/media_preview_renderer.h"
#include "media_library_views/media_preview_widget.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/screenshot.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace MediaWidgets;

PreviewOptions styleOptions()
{
    PreviewOptions options;
    QStyle *style = QApplication::style();
    options.playIcon = style->standardIcon(QStyle::SP_MediaPlay);
    options.pauseIcon = style->standardIcon(QStyle::SP_MediaPause);
    options.jumpForwardsIcon = style->standardIcon(QStyle::SP_MediaSeekForward);
    options.jumpBackwardsIcon = style->standardIcon(QStyle::SP_MediaSeekBackward);
    options.stopIcon = style->standardIcon(QStyle::SP_MediaStop);
    options.iconSize = QSize(20, 20);
    options.fitMode = 1;
    return options;
}

TEST(MediaPreviewScreenshot, APausedClipWithItsTransportBar)
{
    OrvelloTest::TempDir dir;
    OrvelloTest::VideoClipOptions clipOptions;
    clipOptions.seconds = 5;
    const QString clip = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("preview.mp4"), clipOptions);
    ASSERT_FALSE(clip.isEmpty());

    PreviewWidget preview(styleOptions());
    preview.resize(360, 340);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.controller()->setMedia(clip);
    // The first click starts the clip and the second pauses it, so the picture rests on the frame
    // the slider picks next.
    QTest::mouseClick(preview.controls()->playPauseButton(), Qt::LeftButton);
    QTest::mouseClick(preview.controls()->playPauseButton(), Qt::LeftButton);
    preview.controls()->slider()->setValue(2500);
    // The label shows whole seconds: 2500 ms reads 00:00:02.
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] { return preview.controls()->timeLabel()->text() == QStringLiteral("00:00:02"); }, 30000));
    OrvelloTest::expectScreenshot(preview, QStringLiteral("media_preview_bar"), QSize(360, 340));
}

TEST(MediaPreviewScreenshot, TheOneRowBarWithoutStop)
{
    PreviewOptions options = styleOptions();
    // A null stop icon selects the one-row layout.
    options.stopIcon = QIcon();
    ControlsWidget controls(options);
    controls.setDuration(65000);
    QTest::mouseClick(controls.playPauseButton(), Qt::LeftButton);
    // The position has to lie within the duration set above: 42 s of 1 min 5 s.
    controls.setPosition(42000);
    OrvelloTest::expectScreenshot(controls, QStringLiteral("media_preview_bar_one_row"), QSize(360, 44));
}

} // namespace
