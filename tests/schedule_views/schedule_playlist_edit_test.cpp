/*
 * Drives the schedule view's handling of playlist edit requests through a running dialog. The
 * fixture stores a playlist; a repeating timer then finds the visible dialog from inside its event
 * loop, clicks the loop button and then Save. Once the request returns, the test checks the stored
 * playlist, the application's undo stack and the page the view keeps. The second test asks for an
 * id that it never stored and expects no undo step.
 */
#include "../edit_commands/edit_commands_test_support.h"

#include "edit_commands/dialog/apply_command.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "playlist_views/playlist_editor_widget.h"
#include "schedule_views/schedule_view_widget.h"
#include "shell_views_kit/object_edit_request_event.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using EditCommandsTest::committed;
using EditCommandsTest::undoStack;
using Kiv::Playlist;

struct NoMetaData : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

class SchedulePlaylistEdit : public EditCommandsTest::LocationTest
{
protected:
    quint32 addPlaylist()
    {
        Playlist playlist(1, QString());
        playlist.insertPlayAction(Kiv::DelayPlayAction(), Playlist::Main, Playlist::notFound);
        // Assigned inside the lambda, this variable carries the new playlist's id out of the
        // commit.
        quint32 id = Archive::noObjectId;
        EditCommandsTest::commitEdit([&] {
            id = quint32(KivOperations::addPlaylist(metaData, playlist).playlistId);
            Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, 1, false);
        });
        return id;
    }

    static UndoDialog *openDialog()
    {
        // A dialog that exists but is not yet shown is skipped, so the caller gets null and tries
        // again on its next tick.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<UndoDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    NoMetaData metaData;
};

// An edit request for a playlist opens the editor in the editing dialog; what
// the user saves there is one step on the application's stack.
TEST_F(SchedulePlaylistEdit, AnEditRequestOpensThePlaylistInTheEditingDialog)
{
    const quint32 id = addPlaylist();
    ScheduleViewWidget view(nullptr, nullptr);

    bool seen = false;
    QTimer driver;
    // Runs inside the dialog's own event loop until the dialog is up.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        UndoDialog *dialog = openDialog();
        if (!dialog)
            return;
        // Stopped before the clicks, so that a tick during them cannot run the script again. The
        // later isActive check relies on this to show that a dialog was found.
        driver.stop();
        auto *page = qobject_cast<PlaylistEditorWidget *>(dialog->contentWidget());
        ASSERT_TRUE(page);
        seen = page->playlistId() == qint32(id) && page->dialogUndoController() == &dialog->controller();
        page->loopButton()->click();
        dialog->saveButton()->click();
    });
    // Has to start before the request, which returns only after the dialog closes.
    driver.start(1);

    ObjectEditRequestEvent request(Playlist::arrayId, id);
    view.onObjectEditRequest(request);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(driver.isActive());
    // A count of 1 also shows that the commit in addPlaylist left no step on this stack.
    ASSERT_EQ(undoStack().count(), 1);
    EXPECT_TRUE(dynamic_cast<const ApplyCommand *>(undoStack().command(0)));
    EXPECT_TRUE(committed<Playlist>(id)->isLoopEnabled());
    // The page stays with the view for the next edit, detached.
    ASSERT_TRUE(view.playlistEditor());
    EXPECT_EQ(view.playlistEditor()->parentWidget(), &view);
    EXPECT_EQ(view.playlistEditor()->dialogUndoController(), nullptr);

    undoStack().undo();
    EXPECT_FALSE(committed<Playlist>(id)->isLoopEnabled());
}

TEST_F(SchedulePlaylistEdit, AnEditRequestForAMissingPlaylistOpensNothing)
{
    ScheduleViewWidget view(nullptr, nullptr);
    ObjectEditRequestEvent request(Playlist::arrayId, 42);
    view.onObjectEditRequest(request);
    // The direct call reports the missing playlist by its return value; after the request there is
    // just the stack to look at.
    EXPECT_FALSE(view.editPlaylist(42));
    EXPECT_EQ(undoStack().count(), 0);
}

} // namespace
