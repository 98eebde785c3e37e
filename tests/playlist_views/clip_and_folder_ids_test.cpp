#include "../media_library_views/media_library_fixture.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_library_widget.h"
#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "playlist_views/play_action_item_editors.h"
#include "playlist_views/play_action_row.h"
#include "playlist_views/playlist_editor.h"
#include "playlist_views/playlist_editor_widget.h"
#include "talvik_widgets/input/searchable_combo_box.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using namespace MediaLibraryTest;
using Item = ObjectFolderModel;

// The library's folders and clips are numbered apart: a folder and a clip
// often share an id. The playlist editor, over the application's clip model
// with its library beside it, must never take one for the other.
class ClipAndFolderIds : public LibraryLocation
{
protected:
    ClipAndFolderIds()
    {
        folderListener = [this](const Archive::ArrayChangeSignal &change) {
            library->onObjectFolderArrayChanged(Archive::ArrayChange<Forvane::ObjectFolder>(change));
        };
        // Clip 0 would meet only the root folder, which no list shows.
        addClip(0, media.filePath(QStringLiteral("first.dv")), QStringLiteral("first.dv"));
        clipId = addClip(0, media.filePath(QStringLiteral("clip.dv")), QStringLiteral("clip.dv"));
        model.reset();
        library->addTab(MediaLibraryWidget::MediaClipTab, std::make_unique<KivMediaLibrary::MediaClipType>(&model));
        library->selectFirstTab();
        page.setClipboardIdSource([this] { return clipboardId; });
        page.setMediaLibraryWidget(library);

        Kiv::Playlist playlist(1, QStringLiteral("Show"));
        commitEdit([&] {
            playlistId = quint32(KivOperations::addPlaylist(provider, playlist).playlistId);
            Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, 1, false);
        });
        controller.load(Archive::ObjectTag(0, Kiv::Playlist::arrayId, playlistId));
        page.setDialogUndoController(&controller);
        page.setPlaylist(qint32(playlistId));
        page.resize(900, 600);
        page.show();
        page.activateWindow();
    }

    // The browsers' "Media" tab clicked, then "New Folder" in the library
    // until a folder has the clip's id.
    void makeFolderWithTheClipsId()
    {
        Tamsel::TamselTabBar *browsers = nullptr;
        for (auto *bar : page.findChildren<Tamsel::TamselTabBar *>()) {
            if (bar != page.sectionTabBar())
                browsers = bar;
        }
        ASSERT_NE(browsers, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(browsers, Qt::LeftButton, {}, browsers->tabRect(1).center());
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return library->isVisible(); }));
        auto *newFolder = library->findChild<QPushButton *>(QStringLiteral("newFolderButton"));
        ASSERT_NE(newFolder, nullptr);
        for (int tries = 0; tries < 8 && !rowOf(Item::FolderItem, clipId).isValid(); ++tries) {
            ASSERT_TRUE(newFolder->isEnabled());
            QTest::mouseClick(newFolder, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(rowOf(Item::FolderItem, clipId).isValid()) << "no folder took the id " << clipId;
        model.setData(rowOf(Item::FolderItem, clipId), QStringLiteral("Stills"));
        ASSERT_EQ(rowOf(Item::FolderItem, clipId).data().toString(), QStringLiteral("Stills"));
        // One more clip, passed on as the Schedule page passes the clips'
        // changes: the editor's lists sort again, "Stills" before "clip.dv".
        addClip(0, media.filePath(QStringLiteral("later.dv")), QStringLiteral("later.dv"));
        page.onMediaClipArrayChanged();
    }

    // The library's own drag record of the clip, dropped after the last row.
    bool dropClip()
    {
        std::unique_ptr<QMimeData> data(model.mimeData({rowOf(Item::MediaClipItem, clipId)}));
        PlaylistEditor *list = page.actionList();
        QPoint at(list->viewport()->width() / 2, list->viewport()->height() - 5);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    Talvik::SearchableComboBox *clipEditAt(int position) const
    {
        auto *row = qobject_cast<PlaylistItemEditorWidget *>(page.actionList()->widgetAt(position));
        auto *media = row ? qobject_cast<MediaPlaylistItemEditor *>(row->itemEditor()) : nullptr;
        return media ? media->mediaClipEdit() : nullptr;
    }

    quint32 storedClipAt(int position) const
    {
        const auto playlist = controller.getPlaylist();
        const auto ids = playlist->getPlayActionIds(Kiv::Playlist::Main);
        const auto *media = dynamic_cast<const Kiv::MediaPlayAction *>(playlist->getPlayAction(ids.at(position)));
        return media ? media->getMediaClipId() : Archive::noObjectId;
    }

    quint32 clipId = 0;
    quint32 playlistId = 0;
    DialogUndoController controller{&provider};
    MediaLibraryWidget *library = new MediaLibraryWidget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    PlaylistEditorWidget page{&model};
};

TEST_F(ClipAndFolderIds, ADroppedClipShowsAsItselfBesideAFolderOfTheSameId)
{
    makeFolderWithTheClipsId();
    ASSERT_TRUE(dropClip());
    ASSERT_EQ(page.actionList()->count(), 1);
    EXPECT_EQ(storedClipAt(0), clipId);
    Talvik::SearchableComboBox *first = clipEditAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentText(), QStringLiteral("clip.dv"));
    // The list offers clips alone: no folder to pick in place of a clip.
    QStringList offered;
    for (int row = 0; row < first->count(); ++row)
        offered << first->itemText(row);
    EXPECT_EQ(offered, (QStringList{"clip.dv", "first.dv", "later.dv"}));

    // The next row rebuilds the rows' lists; both still name the clip.
    ASSERT_TRUE(dropClip());
    ASSERT_EQ(page.actionList()->count(), 2);
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        ASSERT_NE(clipEditAt(position), nullptr);
        EXPECT_EQ(clipEditAt(position)->currentText(), QStringLiteral("clip.dv"));
        EXPECT_EQ(storedClipAt(position), clipId);
    }
}

// Picked in a row's list, by key as a user does, the clip is stored and
// stays shown as the rows change around it.
TEST_F(ClipAndFolderIds, AClipPickedInTheRowsListIsTheOneStoredAndShown)
{
    makeFolderWithTheClipsId();
    ASSERT_TRUE(dropClip());
    Talvik::SearchableComboBox *box = clipEditAt(0);
    ASSERT_NE(box, nullptr);
    const int firstRow = box->findText(QStringLiteral("first.dv"));
    ASSERT_GE(firstRow, 0);
    box->setCurrentIndex(firstRow);
    emit box->activated(firstRow);
    const quint32 firstId = storedClipAt(0);
    EXPECT_NE(firstId, clipId);
    EXPECT_TRUE(rowOf(Item::MediaClipItem, firstId).isValid()) << "the row stored a folder's id";

    box->setCurrentIndex(box->findText(QStringLiteral("clip.dv")));
    emit box->activated(box->currentIndex());
    EXPECT_EQ(storedClipAt(0), clipId);
    ASSERT_TRUE(dropClip());
    ASSERT_NE(clipEditAt(0), nullptr);
    EXPECT_EQ(clipEditAt(0)->currentText(), QStringLiteral("clip.dv"));
}

// The helpers every list of folders and clips goes through: a row names a
// clip only with its type, over every id that collides.
TEST_F(ClipAndFolderIds, AnIdNamesAClipOnlyWithTheRowsType)
{
    makeFolderWithTheClipsId();
    for (quint32 id = 0; id <= clipId; ++id) {
        SCOPED_TRACE(id);
        const QModelIndex folder = rowOf(Item::FolderItem, id);
        if (folder.isValid()) {
            EXPECT_EQ(Item::mediaClipIdAt(folder), std::nullopt);
        }
        const QModelIndex clip = rowOf(Item::MediaClipItem, id);
        ASSERT_TRUE(clip.isValid());
        EXPECT_EQ(Item::mediaClipIdAt(clip), id);
        const int row = Item::rowOfMediaClip(model, id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(model.index(row, 0).data(Item::ItemTypeRole).toUInt(), Item::MediaClipItem);
    }
    EXPECT_EQ(Item::rowOfMediaClip(model, clipId + 100), -1);
}

} // namespace
