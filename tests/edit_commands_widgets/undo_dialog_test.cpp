/*
 * Drives the undo dialog through its buttons, shortcuts and window events, and checks what gets
 * written, what is asked and what stays in memory. The fixture holds one dialog with a plain label
 * as its editor; a test loads or creates an object through the dialog's controller, opens the
 * window without blocking, then clicks or types. Edits go to the controller's copy and its own
 * undo stack, and Save or Apply carries them to the committed archive, so the tests look at both
 * sides. Answers to questions are queued in prompter beforehand, and actions for a modal run are
 * queued with a timer, because both block until they are handled.
 */
#include "../edit_commands/edit_commands_test_support.h"

#include "edit_commands/dialog/dialog_undo_controller.h"
#include "edit_commands/play_action_operations.h"
#include "edit_commands_widgets/undo_dialog.h"
#include "kiv/display_names.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/media_command_event.h"
#include "kiv/operations/playlist_operations.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/scheduled_event.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

namespace {

using namespace EditCommandsTest;
using Kiv::Playlist;
using Talvik::PromptButton;

constexpr qint32 newId = DialogUndoController::newObjectId;

// Answers each request with no metadata, so clip ids such as 1 and 2 need no media behind them.
struct NoMetaData : Kiv::MediaMetaDataSource
{
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// A media library command that deletes the clips of a set: it counts its
// runs and, after its first, posts the event the application hands on to an
// open dialog.
class DeleteClipsCommand : public ArchiveCommand
{
public:
    explicit DeleteClipsCommand(BitSet clips) : ArchiveCommand(QStringLiteral("Delete media")), m_clips(clips) {}
    // A net count: a run adds one and an undo takes one off, so 1 means done and 0 means undone.
    int runs = 0;

protected:
    // Changes no archive data; the test needs only the count and the event.
    void doArchiveEdit() override { ++runs; }
    void undoArchiveEdit() override { --runs; }
    void afterEdit() override
    {
        // Limits the event to the first run, so a redo does not relay the same deletion a second
        // time. The event is made with new because postEvent takes ownership of it.
        if (state() == NotRun)
            QCoreApplication::postEvent(QCoreApplication::instance(), new KivOperations::MediaCommandEvent(m_clips));
    }

private:
    BitSet m_clips;
};

class UndoDialogTest : public LocationTest
{
protected:
    UndoDialogTest()
    {
        editor.setMinimumSize(200, 100);
        dialog.setContentWidget(&editor);
    }

    // Stores the playlist and reserves its number within one edit, so that the usage tracker knows
    // the number is taken. The clips go in by the order given; the media deletion test counts on
    // {1, 2} putting clip 2 at index 1.
    quint32 addPlaylist(const std::vector<quint32> &clipIds, quint32 number = 1)
    {
        Playlist playlist(number, QString());
        for (const quint32 clip : clipIds)
            playlist.insertPlayAction(Kiv::MediaPlayAction(clip), Playlist::Main, Playlist::notFound);
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            id = quint32(KivOperations::addPlaylist(metaData, playlist).playlistId);
            Kiv::UsageTracker::reserveNumber(Kiv::UsageTracker::playlistNumberKind, number, false);
        });
        return id;
    }

    DialogUndoController &controller() { return dialog.controller(); }

    // Runs through the dialog's controller, so the edit lands on the dialog's stack as one step
    // that a single Ctrl+Z takes back.
    void insertDelay()
    {
        runOperation<Playlist>(&controller(), Archive::noObjectId,
                               std::make_unique<InsertPlayActionOp>(Kiv::DelayPlayAction(5), Playlist::Main));
    }

    // Shows the dialog as runModal would, without blocking the test.
    void open()
    {
        // The title and buttons are set from the controller's object at this point, so open()
        // belongs after load(), createPlaylist() or newScheduledEvent().
        dialog.updateWindowTitle();
        dialog.updateButtons();
        dialog.show();
        // An ASSERT inside a helper leaves only the helper: a failure is recorded, but the calling
        // test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    struct ButtonState
    {
        bool saveEnabled;
        QString cancelText;
    };
    // saveEnabled is true only when Save and Apply are both on.
    ButtonState buttons() const
    {
        return {dialog.saveButton()->isEnabled() && dialog.applyButton()->isEnabled(), dialog.cancelButton()->text()};
    }

    // The order of these members matters. The dialog is given a pointer to metaData and shows the
    // editor, so it is declared last and thereby destroyed first, while both still exist.
    NoMetaData metaData;
    QLabel editor{QStringLiteral("editor")};
    UndoDialog dialog{&metaData};
};

TEST_F(UndoDialogTest, ANewPlaylistCanBeSavedWithoutEdits)
{
    ASSERT_TRUE(controller().createPlaylist());
    open();
    EXPECT_TRUE(buttons().saveEnabled);
    EXPECT_EQ(buttons().cancelText, "Cancel");
    EXPECT_EQ(dialog.windowTitle(), getPlaylistDisplayName(*controller().getPlaylist()));
    click(dialog.saveButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(idsIn(Playlist::arrayId).size(), 1u);
    // Saving makes the controller let go of its playlist, while the stored one remains. The
    // application's stack, unlike the dialog's, gets the whole creation as one command.
    EXPECT_FALSE(controller().getPlaylist());
    EXPECT_EQ(undoStack().count(), 1);
}

// Undoing every edit turns the dialog back into one with nothing to write,
// which closes without a question.
TEST_F(UndoDialogTest, UndoingEveryEditDisablesSaveAndClosesWithoutAsking)
{
    controller().load(Archive::ObjectTag(0, Playlist::arrayId, addPlaylist({1})));
    open();
    struct Step
    {
        const char *what;
        std::function<void()> act;
        ButtonState expected;
    };
    // The steps build on each other. Two inserts bring the dialog's stack to 2, two undos take it
    // to 0 and Ctrl+Y back to 1; setIndex(0) then undoes whatever stands. Save is on only while at
    // least one edit stands, and the last step must end at 0 for the close without a question
    // below.
    const Step steps[] = {
        {"loaded", [] {}, {false, "Close"}},
        {"one edit", [this] { insertDelay(); }, {true, "Cancel"}},
        {"two edits", [this] { insertDelay(); }, {true, "Cancel"}},
        {"Ctrl+Z", [this] { QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier); }, {true, "Cancel"}},
        {"Ctrl+Z again", [this] { QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier); }, {false, "Close"}},
        {"Ctrl+Y", [this] { QTest::keyClick(&dialog, Qt::Key_Y, Qt::ControlModifier); }, {true, "Cancel"}},
        {"Ctrl+Shift+Z is no redo left",
         [this] { QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
         {true, "Cancel"}},
        {"undo all", [this] { controller().undoStack()->setIndex(0); }, {false, "Close"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(buttons().saveEnabled, step.expected.saveEnabled);
        EXPECT_EQ(buttons().cancelText, step.expected.cancelText);
    }
    click(dialog.cancelButton());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompter.count(), 0u);
}

TEST_F(UndoDialogTest, CancelWithEditsAsksAndKeepsThemWhenTheUserSaysCancel)
{
    const quint32 id = addPlaylist({1});
    controller().load(Archive::ObjectTag(0, Playlist::arrayId, id));
    open();
    insertDelay();

    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is still being handled.
    prompter.answer(PromptButton::Cancel);
    click(dialog.cancelButton());
    ASSERT_EQ(prompter.count(), 1u);
    const auto asked = prompter.prompts().back();
    EXPECT_EQ(asked.message.text, "Are you sure you want to discard your changes?");
    EXPECT_TRUE(asked.message.title.isEmpty());
    EXPECT_EQ(asked.message.severity, Talvik::PromptSeverity::Warning);
    EXPECT_EQ(asked.buttons, PromptButton::Discard | PromptButton::Cancel);
    // With Cancel as the default, pressing Enter on the question keeps the edits.
    EXPECT_EQ(asked.defaultButton, PromptButton::Cancel);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(controller().getPlaylistEditCount(), 1);

    // Closing the window is Cancel.
    prompter.answer(PromptButton::Discard);
    // The window's close must take the same path as the button: a second question, and then
    // Rejected as the result.
    dialog.close();
    EXPECT_EQ(prompter.count(), 2u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(controller().getPlaylist());
    // The inserted delay lived only in the dialog's copy, so the stored playlist still has its one
    // clip.
    EXPECT_EQ(committed<Playlist>(id)->getSectionSize(Playlist::Main), 1u);
}

TEST_F(UndoDialogTest, ApplyKeepsEditingAndASecondApplyReplacesTheNewPlaylist)
{
    ASSERT_TRUE(controller().createPlaylist());
    open();
    click(dialog.applyButton());
    // Apply turns the new playlist into a stored one: its id is no longer negative, and the
    // controller goes on with it as loaded, so Save stays off until the next edit.
    const qint32 id = controller().getPlaylistId();
    ASSERT_GE(id, 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(buttons().saveEnabled);
    ASSERT_TRUE(controller().getPlaylist());

    insertDelay();
    EXPECT_TRUE(buttons().saveEnabled);
    click(dialog.applyButton());
    EXPECT_EQ(controller().getPlaylistId(), id);
    // The second Apply must write to the same id. Another id in this list would mean that it had
    // added a further playlist.
    EXPECT_EQ(idsIn(Playlist::arrayId), std::vector<quint32>{quint32(id)});
    // One insertDelay and yet a size of 2: the new playlist already starts with one action.
    EXPECT_EQ(committed<Playlist>(quint32(id))->getSectionSize(Playlist::Main), 2u);
    // The dialog edits a fresh copy, never the stored playlist.
    EXPECT_NE(controller().getPlaylist().get(), committed<Playlist>(quint32(id)).get());
}

TEST_F(UndoDialogTest, ANewEventWithANewPlaylistIsWrittenWithBoth)
{
    // The last argument asks for a new playlist along with the event. The next test passes false
    // and finds -1 as the event's data object id.
    ASSERT_TRUE(controller().newScheduledEvent(QDateTime(QDate(2026, 3, 1), QTime(9, 0)), 60, true));
    open();
    EXPECT_TRUE(buttons().saveEnabled);
    click(dialog.saveButton());
    ASSERT_EQ(idsIn(Scheduling::Event::arrayId).size(), 1u);
    const quint32 eventId = idsIn(Scheduling::Event::arrayId).front();
    // The playlist gets its stored id only with this save, so the event written with it must carry
    // that id and not a placeholder.
    EXPECT_EQ(committed<Scheduling::Event>(eventId)->getDataObjectId(), qint32(idsIn(Playlist::arrayId).front()));
}

TEST_F(UndoDialogTest, AnEventAloneWithoutPlaylistCannotBeSaved)
{
    ASSERT_TRUE(controller().newScheduledEvent(QDateTime(QDate(2026, 3, 1), QTime(9, 0)), 60, false));
    ASSERT_EQ(controller().getScheduledEvent()->getDataObjectId(), -1);
    open();
    // The event is new, but without a playlist it does not count as something to write, so the
    // last button reads Close as well.
    EXPECT_FALSE(buttons().saveEnabled);
    EXPECT_EQ(buttons().cancelText, "Close");
}

// The stored playlist went while the dialog was open: Save reports the
// failed write and the dialog stays open with its edits.
TEST_F(UndoDialogTest, AFailedSaveKeepsTheDialogOpenWithItsEdits)
{
    const quint32 id = addPlaylist({1});
    controller().load(Archive::ObjectTag(0, Playlist::arrayId, id));
    open();
    insertDelay();
    commitEdit([&] { Archive::removeObject(Playlist::arrayId, Archive::editObject(Playlist::arrayId, id)); });
    click(dialog.saveButton());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(buttons().saveEnabled);
    EXPECT_EQ(controller().getPlaylistEditCount(), 1);
    // Counting by severity keeps the error about the failed write apart from the Warning that the
    // closing question adds below.
    EXPECT_EQ(prompter.prompts(Talvik::PromptSeverity::Error).size(), 1u);

    prompter.answer(PromptButton::Discard);
    click(dialog.cancelButton());
    EXPECT_EQ(prompter.prompts(Talvik::PromptSeverity::Warning).size(), 1u);
    EXPECT_FALSE(dialog.isVisible());
}

// A media deletion run from inside the dialog, relayed onto its stack:
// Ctrl+Z in the dialog undoes the deletion and gives the actions their clip
// back.
TEST_F(UndoDialogTest, ARelayedMediaDeletionIsUndoneInsideTheDialog)
{
    controller().load(Archive::ObjectTag(0, Playlist::arrayId, addPlaylist({1, 2})));
    open();
    // A size of 3 gives bits 0 to 2, one per clip id, so that bit 2 for clip 2 exists.
    BitSet deleted(3);
    deleted.set(2);
    // The pointer is kept to read runs after the undo and the redo, so the command must stay alive
    // on a stack until then.
    auto *command = new DeleteClipsCommand(deleted);
    UndoController::instance()->push(command);
    // The application hands the event on to the open dialog's views.
    for (const auto &event : takePostedEvents<KivOperations::MediaCommandEvent>())
        controller().relayMedia(*event);
    // Fetches the playlist anew at each call, so nothing is held across an undo or redo. The
    // static_cast relies on index 1 being a media action, which addPlaylist({1, 2}) ensures.
    auto secondClip = [&] {
        const Playlist &copy = *controller().getPlaylist();
        return static_cast<const Kiv::MediaPlayAction *>(copy.getPlayAction(copy.getPlayActionIds(Playlist::Main)[1]))
            ->getMediaClipId();
    };
    EXPECT_EQ(secondClip(), Archive::noObjectId);
    EXPECT_TRUE(buttons().saveEnabled);

    // One Ctrl+Z must revert both halves: runs drops from 1 to 0, the second action gets clip 2
    // back, and nothing is left to save.
    QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(command->runs, 0);
    EXPECT_EQ(secondClip(), 2u);
    EXPECT_FALSE(buttons().saveEnabled);
    QTest::keyClick(&dialog, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(command->runs, 1);
    EXPECT_EQ(secondClip(), Archive::noObjectId);
}

TEST_F(UndoDialogTest, RunModalDimsTheOtherWindowsAndKeepsItsGeometry)
{
    std::vector<QString> calls;
    UndoDialog::setHooks({
        [&](bool shown) { calls.push_back(shown ? "dim" : "undim"); },
        [&](QWidget *window, const QString &name, const QRect &rect) {
            calls.push_back("restore " + name);
            // Applies the rectangle the dialog hands over, so the 800x500 seen once it is shown is
            // the dialog's own proposal.
            window->setGeometry(rect);
        },
        [&](QWidget *, const QString &name) { calls.push_back("save " + name); },
    });
    ASSERT_TRUE(controller().createPlaylist());
    // Queued before runModal(), which blocks. The timer fires once the dialog's event loop runs,
    // and the click on Save is what ends that loop.
    QTimer::singleShot(0, &dialog, [&] {
        calls.push_back(QStringLiteral("shown %1x%2").arg(dialog.width()).arg(dialog.height()));
        click(dialog.saveButton());
    });
    const int result = dialog.runModal();
    // The hooks are static and capture the local vector by reference. Left installed, they would
    // write into a dead object when a later dialog runs.
    UndoDialog::setHooks({});
    EXPECT_EQ(result, QDialog::Accepted);
    // The order counts: the geometry is restored before the window is seen, and the dimming ends
    // before the geometry is saved.
    EXPECT_EQ(calls,
              (std::vector<QString>{"dim", "restore PlaylistDialog", "shown 800x500", "undim", "save PlaylistDialog"}));
}

TEST_F(UndoDialogTest, TheEditorSurvivesTheDialog)
{
    QLabel survivor(QStringLiteral("survivor"));
    {
        // setContentWidget makes the label a Qt child, and a Qt parent deletes its children. The
        // dialog must therefore give the label back before it goes, or it would delete an object
        // that lives on the stack.
        UndoDialog scoped(&metaData);
        scoped.setContentWidget(&survivor);
        EXPECT_EQ(survivor.parentWidget(), &scoped);
    }
    EXPECT_EQ(survivor.parentWidget(), nullptr);
}

// The playlist and event pages wait hidden between dialogs: the next dialog
// shows them again instead of an empty window.
TEST_F(UndoDialogTest, AContentPageHiddenAfterAnEarlierDialogShowsInTheNext)
{
    QLabel page(QStringLiteral("page"));
    // Run 0 shows the page for the first time and ends with it hidden; run 1 is the one that has
    // to bring it back.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        bool shown = false;
        {
            UndoDialog dialog(&metaData);
            dialog.setContentWidget(&page);
            // Visibility must be read while the dialog is up, as a child of a closed window counts
            // as not visible. reject() then ends exec().
            QTimer::singleShot(0, &dialog, [&] {
                shown = page.isVisible();
                dialog.reject();
            });
            dialog.exec();
        }
        EXPECT_TRUE(shown);
        // A widget hidden explicitly stays hidden when its parent is shown, so the next dialog has
        // to show the page itself.
        page.hide();
    }
}

} // namespace
