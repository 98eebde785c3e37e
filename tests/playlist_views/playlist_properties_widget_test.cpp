/*
 * Drives a PlaylistPropertiesWidget through its controls and checks what reaches the playlist and
 * the undo stack. With a DialogUndoController set, edits land in the controller's working copy and
 * on its own stack; without one they are committed to the stored playlist and counted on the
 * shared stack. openInDialog() prepares the first route and has to run before steps() and copy()
 * are read, since both look into the controller it loads.
 */
#include "playlist_editor_test_support.h"

#include "playlist_views/playlist_properties_widget.h"
#include "talvik_widgets/input/natural_time_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

namespace {

using namespace PlaylistEditorTest;
using EditCommandsTest::committed;
using EditCommandsTest::undoStack;

class PropertiesFixture : public Fixture
{
protected:
    void openInDialog(quint32 id)
    {
        // The controller is loaded first so that it holds the playlist by the time the widget is
        // pointed at it. The widget is shown before the refresh because a hidden one merely marks
        // the refresh as pending.
        controller.load(Archive::ObjectTag(0, Playlist::arrayId, id));
        widget.setDialogUndoController(&controller);
        widget.setPlaylist(qint32(id));
        widget.show();
        widget.refresh();
    }
    int steps() const { return controller.undoStack()->count(); }
    const Playlist &copy() const { return *controller.getPlaylist(); }

    DialogUndoController controller{&metaData};
    PlaylistPropertiesWidget widget;
};

TEST_F(PropertiesFixture, ShowingAPlaylistPushesNothing)
{
    const quint32 id = addPlaylist(list(delayAction(1)), {}, {}, true, false);
    openInDialog(id);
    EXPECT_TRUE(widget.startPlaylistEdit()->isChecked());
    EXPECT_FALSE(widget.endPlaylistEdit()->isChecked());
    EXPECT_EQ(widget.priorityEdit()->currentText(), "Normal");
    EXPECT_EQ(widget.tagEdit()->currentText(), "Blue");
    EXPECT_EQ(widget.fadeEdit()->time(), 2000);
    // The refresh fills the same controls a user edits, so a step here would mean that filling
    // them was written back as an edit.
    EXPECT_EQ(steps(), 0);

    // Another playlist without the sections: the boxes follow, nothing is
    // removed.
    const quint32 other = addPlaylist(list(delayAction(1)), {}, {}, false, false, 2);
    openInDialog(other);
    EXPECT_FALSE(widget.startPlaylistEdit()->isChecked());
    EXPECT_EQ(steps(), 0);
    EXPECT_TRUE(committed<Playlist>(id)->hasSection(Playlist::Start));
}

TEST_F(PropertiesFixture, EachControlWritesItsProperty)
{
    const quint32 id = addPlaylist(list(delayAction(1)));
    openInDialog(id);
    widget.priorityEdit()->setCurrentIndex(2);
    EXPECT_EQ(copy().getPriority(), Playlist::AboveNormal);
    widget.tagEdit()->setCurrentIndex(3);
    EXPECT_EQ(copy().getTag(), 3u);
    widget.hiddenEdit()->setChecked(true);
    EXPECT_TRUE(copy().isHidden());
    widget.endPlaylistEdit()->setChecked(true);
    EXPECT_TRUE(copy().hasSection(Playlist::End));
    ASSERT_EQ(steps(), 4);
    EXPECT_EQ(controller.undoStack()->text(0), "Set playlist priority");
    EXPECT_EQ(controller.undoStack()->text(1), "Set playlist colour");
    EXPECT_EQ(controller.undoStack()->text(2), "Set playlist override visibility");
}

TEST_F(PropertiesFixture, TypingAFadeIsOneStepAndAnEmptiedFieldStoresTheDefault)
{
    const quint32 id = addPlaylist(list(delayAction(1)));
    openInDialog(id);
    Talvik::NaturalTimeEditWidget *fade = widget.fadeEdit();
    fade->setFocus();
    fade->selectAll();
    QTest::keyClicks(fade, QStringLiteral("1:30"));
    // One minute thirty is 90 s, stored as 90000 ms. The value is there before Return is pressed,
    // and the four key strokes share a single step.
    EXPECT_EQ(copy().getFade(), 90000);
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(controller.undoStack()->text(0), "Set playlist fade");
    // The field shows its clock text again at the end: the same time.
    QTest::keyClick(fade, Qt::Key_Return);
    EXPECT_EQ(steps(), 1);

    controller.undoStack()->clear();
    fade->selectAll();
    QTest::keyClick(fade, Qt::Key_Backspace);
    EXPECT_EQ(copy().getFade(), PlaylistPropertiesWidget::defaultFade);
}

TEST_F(PropertiesFixture, SwitchingOffTheStartSectionTakesItsActionsInOneStep)
{
    const quint32 id =
        addPlaylist(list(delayAction(1)), list(intensityAction(1), intensityAction(2), intensityAction(3)));
    openInDialog(id);
    widget.startPlaylistEdit()->setChecked(false);
    EXPECT_FALSE(copy().hasSection(Playlist::Start));
    ASSERT_EQ(steps(), 1);
    // One undo has to bring back both the section and its three actions; a step per action would
    // leave it part filled.
    controller.undoStack()->undo();
    EXPECT_TRUE(copy().hasSection(Playlist::Start));
    EXPECT_EQ(copy().getSectionSize(Playlist::Start), 3u);
}

TEST_F(PropertiesFixture, WithoutADialogItEditsTheStoredPlaylistAndWaitsWhileHidden)
{
    const quint32 id = addPlaylist(list(delayAction(1)));
    widget.setPlaylist(qint32(id));
    widget.refresh();
    // The widget is still hidden, so refresh() just records that one is due; show() then carries
    // it out.
    EXPECT_TRUE(widget.isRefreshPending());
    EXPECT_EQ(widget.tagEdit()->currentIndex(), 0);
    widget.show();
    EXPECT_FALSE(widget.isRefreshPending());
    widget.tagEdit()->setCurrentIndex(1);
    EXPECT_EQ(committed<Playlist>(id)->getTag(), 1u);
    widget.tagEdit()->setCurrentIndex(2);
    // Two changes of the same property in a row, index 0 to 1 to 2, share one step on the shared
    // stack.
    EXPECT_EQ(undoStack().count(), 1);

    widget.setPlaylist(-1);
    widget.refresh();
    // An id of -1 means no playlist: the list has no selection and the fade is blank instead of
    // keeping the former values.
    EXPECT_EQ(widget.tagEdit()->currentIndex(), -1);
    EXPECT_TRUE(widget.fadeEdit()->text().isEmpty());
}

TEST_F(PropertiesFixture, TheConstructorsPriorityTextsFollowALanguageChange)
{
    struct Swedish : QTranslator
    {
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            if (QByteArray(context) == "PlaylistPropertiesWidget" && QByteArray(source) == "Normal")
                return QStringLiteral("Normal (sv)");
            // A null string makes Qt fall back to the source text, so the other texts stay as they
            // are.
            return QString();
        }
        // A QTranslator with no file loaded reports itself empty, and installTranslator() refuses
        // an empty one.
        bool isEmpty() const override { return false; }
    } translator;
    QCoreApplication::installTranslator(&translator);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&widget, &change);
    EXPECT_EQ(widget.priorityEdit()->itemText(1), "Normal (sv)");
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
