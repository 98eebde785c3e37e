#include "media_library_fixture.h"

#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_library_widget.h"

#include "orvello_test/screenshot.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTest>

namespace {

using namespace MediaLibraryTest;

class MediaLibraryScreenshot : public LibraryLocation
{
protected:
    // A folder, two videos with thumbnails, a sound, a missing file and a
    // slot, with their metadata in place before the picture is taken.
    void fillLibrary()
    {
        addFolder(0, QStringLiteral("Backgrounds"));
        addFolder(0, QStringLiteral("Encore material for the second night"));
        OrvelloTest::VideoClipOptions options;
        options.width = 320;
        options.height = 180;
        const quint32 opening = addClip(0, OrvelloTest::makeVideoClip(media.path(), "opening.mp4", options),
                                        QStringLiteral("Opening titles"));
        options.width = 160;
        options.height = 120;
        options.seconds = 2;
        const quint32 loop =
            addClip(0, OrvelloTest::makeVideoClip(media.path(), "loop.mov", options), QStringLiteral("Stage loop"));
        const quint32 tone = addClip(0, audioFile(), QStringLiteral("Walk-in music"));
        const QString gone = media.writeFile(QStringLiteral("gone.mp4"), "gone");
        addClip(0, gone, QStringLiteral("Missing clip"));
        QFile::remove(gone);
        addSlot(0);
        model.reset();
        for (quint32 id : {opening, loop, tone}) {
            (void)rowOf(3, id).data(Qt::DecorationRole);
            waitForMetaData(id);
        }
        for (quint32 id : {opening, loop})
            ASSERT_TRUE(OrvelloTest::waitUntil([&] { return provider.getThumbnail(id, false).has_value(); }));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<MediaLibraryWidget> library()
    {
        auto widget = std::make_unique<MediaLibraryWidget>(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
        widget->addTab(MediaLibraryWidget::MediaClipTab, std::make_unique<KivMediaLibrary::MediaClipType>(&model));
        widget->selectFirstTab();
        return widget;
    }
};

TEST_F(MediaLibraryScreenshot, ListWithDetails)
{
    fillLibrary();
    auto widget = library();
    widget->itemView()->selectionModel()->select(widget->currentFilterModel()->index(2, 0),
                                                 QItemSelectionModel::ClearAndSelect);
    OrvelloTest::expectScreenshot(*widget, QStringLiteral("media_library_list"), QSize(340, 420));
}

TEST_F(MediaLibraryScreenshot, GridWithThumbnails)
{
    fillLibrary();
    auto widget = library();
    auto *segments = widget->findChild<Talvik::SegmentedControl *>(QStringLiteral("viewEdit"));
    ASSERT_NE(segments, nullptr);
    segments->clickSegment(1);
    ASSERT_EQ(widget->currentViewMode(), 1);
    widget->itemView()->selectionModel()->select(widget->currentFilterModel()->index(1, 0),
                                                 QItemSelectionModel::ClearAndSelect);
    OrvelloTest::expectScreenshot(*widget, QStringLiteral("media_library_grid"), QSize(340, 420));
}

// A clip whose file is deleted while the library is in view is marked at
// once, in the list and in the grid, beside one whose file is there.
TEST_F(MediaLibraryScreenshot, AClipWhoseFileWasDeletedIsMarked)
{
    OrvelloTest::VideoClipOptions options;
    options.width = 320;
    options.height = 180;
    const QString doomed = OrvelloTest::makeVideoClip(media.path(), "deleted.mp4", options);
    options.width = 160;
    const QString kept = OrvelloTest::makeVideoClip(media.path(), "kept.mp4", options);
    const quint32 gone = addClip(0, doomed, QStringLiteral("Deleted on disk"));
    const quint32 there = addClip(0, kept, QStringLiteral("Still on disk"));
    model.reset();
    for (quint32 id : {gone, there}) {
        (void)rowOf(3, id).data(Qt::DecorationRole);
        waitForMetaData(id);
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return provider.getThumbnail(id, false).has_value(); }));
    }
    auto widget = library();
    widget->resize(340, 240);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    ASSERT_FALSE(rowOf(3, gone).data(ObjectFolderModel::MediaMissingRole).toBool());
    ASSERT_TRUE(QFile::remove(doomed));
    ASSERT_TRUE(
        OrvelloTest::waitUntil([&] { return rowOf(3, gone).data(ObjectFolderModel::MediaMissingRole).toBool(); }));
    EXPECT_FALSE(rowOf(3, there).data(ObjectFolderModel::MediaMissingRole).toBool());
    OrvelloTest::expectScreenshot(*widget, QStringLiteral("media_library_deleted_file_list"), QSize(340, 240));
    auto *segments = widget->findChild<Talvik::SegmentedControl *>(QStringLiteral("viewEdit"));
    ASSERT_NE(segments, nullptr);
    segments->clickSegment(1);
    OrvelloTest::expectScreenshot(*widget, QStringLiteral("media_library_deleted_file_grid"), QSize(340, 240));
}

} // namespace
