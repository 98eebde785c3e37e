/*
 * Drives one playlist editor page through mouse, keyboard and model changes, and checks both what
 * the page shows and what lands in the playlist data. A test stores a playlist with addPlaylist,
 * opens it on the page, makes a gesture and compares the outcome. Opened through openInDialog,
 * edits go to the working copy of the dialog undo controller, read back with copy() and counted
 * with steps(). Where no controller is set, the page works on the stored playlist, and edits are
 * read from the archive and the shared undo stack.
 */
#include "playlist_editor_test_support.h"

#include "application_framework/gui/tabs/tamsel_tab_bar.h"
#include "application_framework/gui/tabs/tamsel_tab_bar_model.h"
#include "playlist_views/playlist_editor_widget.h"
#include "playlist_views/playlist_properties_widget.h"
#include "edit_commands/play_action_operations.h"
#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/popover/popover.h"

#include "orvello_test/tab_stops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>

namespace {

using namespace PlaylistEditorTest;
using EditCommandsTest::committed;
using EditCommandsTest::undoStack;

using Description = std::vector<std::pair<int, qint64>>;

// The page is declared last, so it is destroyed before the panorama model and the controller it
// points to; the clip model in the base class outlives it as well. Keep that order when adding
// members.
class PageFixture : public Fixture
{
protected:
    PageFixture()
    {
        // Panorama ids sit under Qt::UserRole + 1, whereas the base fixture's clip ids sit under
        // Qt::UserRole + 2.
        for (qint32 id : {21, 22}) {
            auto *item = new QStandardItem(QStringLiteral("Panorama %1").arg(id));
            item->setData(id, Qt::UserRole + 1);
            panoramas.appendRow(item);
        }
        page.setPanoramaModel(&panoramas);
        page.setClipboardIdSource([this] { return clipboard; });
        page.resize(800, 500);
    }

    // The controller is set before the playlist, so that the playlist is opened as a working copy.
    // Pending events are processed after show() because the tests go on to read visibility and
    // item positions. May be called again with another id on the same page.
    void openInDialog(quint32 id)
    {
        page.setDialogUndoController(&controller);
        page.setPlaylist(qint32(id));
        page.show();
        QCoreApplication::processEvents();
    }

    // Aims at the centre of the row's rectangle, so the page has to be shown and laid out first.
    void doubleClickType(int row)
    {
        Talvik::ShrinkWrappedListView *types = page.actionTypeList();
        const QPoint point = types->visualRect(types->model()->index(row, 0)).center();
        QTest::mouseDClick(types->viewport(), Qt::LeftButton, {}, point);
    }

    // Counts undone steps too as long as they can be redone, since it takes the stack's count and
    // not its index.
    int steps() const { return controller.undoStack()->count(); }
    // Needs a playlist opened through openInDialog, as the controller's pointer is dereferenced
    // unchecked.
    const Playlist &copy() const { return *controller.getPlaylist(); }

    QStandardItemModel panoramas;
    DialogUndoController controller{&metaData};
    PlaylistEditorWidget page{&clips};
};

TEST_F(PageFixture, TheSectionTabsShowOnlyWithStartOrEndAndFallBackToMain)
{
    const quint32 plain = addPlaylist(list(delayAction(1)));
    openInDialog(plain);
    EXPECT_FALSE(page.sectionTabBar()->isVisible());

    // Playlist number 2, because the first playlist already took the default number 1.
    const quint32 withEnd = addPlaylist(list(delayAction(1)), {}, list(intensityAction(5)), false, false, 2);
    openInDialog(withEnd);
    EXPECT_TRUE(page.sectionTabBar()->isVisible());
    Tamsel::TamselTabBarModel *tabs = page.sectionTabModel();
    // With End alone switched on, the Start tab still exists in the model but is disabled.
    EXPECT_FALSE(tabs->isTabEnabled(tabs->findTab(Playlist::Start)));
    EXPECT_TRUE(tabs->isTabEnabled(tabs->findTab(Playlist::End)));
    tabs->setCurrentIndex(tabs->findTab(Playlist::End));
    EXPECT_EQ(page.section(), Playlist::End);
    EXPECT_EQ(page.actionList()->section(), Playlist::End);
    EXPECT_TRUE(page.actionTypeModel()->isMediaAndDelayDisabled());

    // The operation runs on the controller, not through a control of the page, so the page has to
    // notice by itself that its shown section is gone.
    runPlaylistOperation(&controller, qint32(withEnd), std::make_unique<RemovePlaylistSectionOp>(Playlist::End));
    EXPECT_EQ(page.section(), Playlist::Main);
    EXPECT_EQ(page.actionList()->section(), Playlist::Main);
    EXPECT_FALSE(page.actionTypeModel()->isMediaAndDelayDisabled());
    EXPECT_FALSE(page.sectionTabBar()->isVisible());
}

TEST_F(PageFixture, DoubleClickingAnActionTypeAppendsItToTheShownSection)
{
    const quint32 id = addPlaylist(list(delayAction(1)), list(intensityAction(5)));
    openInDialog(id);
    page.loopButton()->click();
    ASSERT_TRUE(copy().isLoopEnabled());
    EXPECT_TRUE(page.hintLabel()->isVisible());

    // Main: appended before the loop jump; the hint goes from two actions on.
    doubleClickType(3);
    // Row 3 is the intensity type and arrives with level 100; describe() gives the level as the
    // second number.
    EXPECT_EQ(describe(copy(), Playlist::Main), (Description{{PlayAction::Delay, 1}, {PlayAction::Intensity, 100}}));
    EXPECT_TRUE(copy().isLoopEnabled());
    EXPECT_FALSE(page.hintLabel()->isVisible());
    EXPECT_EQ(page.actionList()->count(), 2);

    // Start: play media and delay are off and append nothing, nor does
    // empty space; the click is swallowed all the same.
    page.sectionTabModel()->setCurrentIndex(page.sectionTabModel()->findTab(Playlist::Start));
    ASSERT_EQ(page.section(), Playlist::Start);
    // The hint follows the shown section: Start holds one action, so it is back although Main has
    // two.
    EXPECT_TRUE(page.hintLabel()->isVisible());
    // An unchanged step count shows that the two double clicks below left no undo step, not merely
    // that the section looks the same.
    const int before = steps();
    doubleClickType(1);
    QTest::mouseDClick(page.actionTypeList()->viewport(), Qt::LeftButton, {},
                       QPoint(5, page.actionTypeList()->viewport()->height() - 2));
    EXPECT_EQ(steps(), before);
    doubleClickType(6);
    EXPECT_EQ(describe(copy(), Playlist::Start), (Description{{PlayAction::Intensity, 5}, {PlayAction::Timeline, 2}}));
}

// Return on the action type list appends the current type as a double
// click does; a type that is off in the shown section appends nothing.
TEST_F(PageFixture, ReturnAppendsTheCurrentActionType)
{
    const quint32 id = addPlaylist(list(delayAction(1)), list(intensityAction(5)));
    openInDialog(id);
    Talvik::ShrinkWrappedListView *types = page.actionTypeList();
    types->setFocus();
    types->setCurrentIndex(types->model()->index(3, 0));
    QTest::keyClick(types, Qt::Key_Return);
    EXPECT_EQ(describe(copy(), Playlist::Main), (Description{{PlayAction::Delay, 1}, {PlayAction::Intensity, 100}}));

    page.sectionTabModel()->setCurrentIndex(page.sectionTabModel()->findTab(Playlist::Start));
    ASSERT_EQ(page.section(), Playlist::Start);
    const int before = steps();
    // The row is next made current through the selection model, because the view's own
    // setCurrentIndex ignores a disabled index.
    types->setFocus();
    // The view keeps a row that was current before it was turned off.
    types->selectionModel()->setCurrentIndex(types->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    // Enter on the numeric keypad is a different key code from the Return used above, so both are
    // covered.
    QTest::keyClick(types, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(steps(), before);
    types->setCurrentIndex(types->model()->index(6, 0));
    QTest::keyClick(types, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(describe(copy(), Playlist::Start), (Description{{PlayAction::Intensity, 5}, {PlayAction::Timeline, 2}}));
}

TEST_F(PageFixture, NameLoopAndPanoramaAreEditedOnTheWorkingCopy)
{
    const quint32 id = addPlaylist(list(delayAction(1)), {}, {}, false, false, 4);
    openInDialog(id);
    EXPECT_TRUE(page.nameEdit()->text().isEmpty());
    EXPECT_EQ(page.nameEdit()->placeholderText(), "Playlist 4");

    QTest::keyClicks(page.nameEdit(), QStringLiteral("Late"));
    EXPECT_EQ(copy().getUserName(), "Late");
    EXPECT_EQ(page.nameEdit()->text(), "Late");

    // Three clicks switch the loop on, off and on again, yet add a single step. One undo therefore
    // goes back to the state before the first click, which is off.
    const int before = steps();
    page.loopButton()->click();
    page.loopButton()->click();
    EXPECT_FALSE(copy().isLoopEnabled());
    page.loopButton()->click();
    EXPECT_TRUE(copy().isLoopEnabled());
    ASSERT_EQ(steps(), before + 1);
    controller.undoStack()->undo();
    EXPECT_FALSE(copy().isLoopEnabled());
    EXPECT_FALSE(page.loopButton()->isChecked());

    // Setting the index from code does not emit activated(), which a combo box sends for a user's
    // choice, so it is emitted by hand. Index 1 is the second panorama, id 22.
    page.panoramaEdit()->setCurrentIndex(1);
    emit page.panoramaEdit()->activated(1);
    EXPECT_EQ(copy().getPanoramaId(), 22);
    // The last entry is the panorama step: pushing it dropped the undone loop step that could
    // still be redone.
    EXPECT_EQ(controller.undoStack()->text(controller.undoStack()->count() - 1), "Set playlist panorama");
}

TEST_F(PageFixture, ThePropertiesButtonShowsThePanelOnTheWorkingCopy)
{
    // End is switched on without actions, so clearing its check box leaves Main alone and the tabs
    // disappear.
    const quint32 id = addPlaylist(list(delayAction(1)), {}, {}, false, true);
    openInDialog(id);
    page.propertiesButton()->click();
    PlaylistPropertiesWidget *panel = page.propertiesWidget();
    // The panel may appear with a delay, so the test polls for up to five seconds, and does the
    // same for closing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(panel->isVisible()); }, 5000)) << "waiting for: panel->isVisible()";
    EXPECT_TRUE(panel->endPlaylistEdit()->isChecked());
    panel->endPlaylistEdit()->setChecked(false);
    EXPECT_FALSE(copy().hasSection(Playlist::End));
    EXPECT_FALSE(page.sectionTabBar()->isVisible());
    Talvik::Popover::closeAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!panel->isVisible()); }, 5000)) << "waiting for: !panel->isVisible()";
}

TEST_F(PageFixture, TheRemovalOfTheShownPlaylistClearsAndDisablesTheControls)
{
    const quint32 id = addPlaylist(list(delayAction(1)));
    page.setPlaylist(qint32(id));
    page.show();
    EXPECT_TRUE(page.nameEdit()->isEnabled());

    // Builds the removal notice by hand: the change carries the old object and no new one. It goes
    // straight to the page's slot while the archive itself still holds the playlist.
    auto changes = std::make_shared<Archive::ArrayChangeSet>();
    Archive::ArrayObjectChange change;
    change.objectId = id;
    change.oldObject = Archive::getObject(Playlist::arrayId, id);
    changes->insert(change);
    page.onPlaylistArrayChanged(
        Archive::ArrayChange<Playlist>(Archive::ArrayChangeSignal(0, Playlist::arrayId, changes)));
    EXPECT_EQ(page.playlistId(), -1);
    // The casts give the list one element type, which the range-based for needs to deduce it.
    for (QWidget *control :
         {static_cast<QWidget *>(page.nameEdit()), static_cast<QWidget *>(page.panoramaEdit()),
          static_cast<QWidget *>(page.loopButton()), static_cast<QWidget *>(page.propertiesButton())})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(PageFixture, WithoutADialogTheNameIsRenamedOnTheStoredPlaylist)
{
    const quint32 id = addPlaylist(list(delayAction(1)));
    page.setPlaylist(qint32(id));
    page.show();
    QTest::keyClicks(page.nameEdit(), QStringLiteral("Day"));
    EXPECT_EQ(committed<Playlist>(id)->getUserName(), "Day");
    // Three typed letters make one step on the shared stack, and storing the playlist beforehand
    // added none.
    EXPECT_EQ(undoStack().count(), 1);
}

// No playlist is opened here, so the texts checked are those the page has from its construction.
TEST_F(PageFixture, TheConstructorsTextsFollowALanguageChange)
{
    struct German : QTranslator
    {
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            // A null string tells Qt that this translator has no text, so the lookup moves on and
            // other contexts stay untranslated.
            if (QByteArray(context) != "PlaylistEditorWidget")
                return QString();
            return QStringLiteral("[de] ") + QString::fromUtf8(source);
        }
        // The base class reports a translator without loaded data as empty, although this one
        // computes its texts.
        bool isEmpty() const override { return false; }
    } translator;
    QCoreApplication::installTranslator(&translator);
    QEvent change(QEvent::LanguageChange);
    // Sent directly, so the page has handled the change when the call returns and no event loop is
    // needed.
    QCoreApplication::sendEvent(&page, &change);
    EXPECT_EQ(page.loopButton()->toolTip(), "[de] Loop main playlist");
    EXPECT_EQ(page.propertiesButton()->toolTip(), "[de] Playlist properties");
    EXPECT_EQ(page.hintLabel()->text(), "[de] Drag actions or media above to create a playlist");
    Tamsel::TamselTabBarModel *tabs = page.sectionTabModel();
    EXPECT_EQ(tabs->tabText(tabs->findTab(Playlist::Main)), "[de] Main");
    // The checks above are EXPECTs, which carry on after a failure, so the removal is reached
    // before the local translator goes out of scope.
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

// Every Tab stop of the playlist editor, with rows of several kinds, draws
// where the focus is: the list of rows is no stop of its own, its rows'
// fields are.
TEST_F(PageFixture, EveryTabStopShowsTheFocus)
{
    // timelineAction(1, 2) is mode 1 on timeline number 2. The first playlist mixes value rows
    // with reference rows, the second has just the two reference rows.
    const quint32 mixed =
        addPlaylist(list(delayAction(1500), intensityAction(40), timelineAction(1, 2), triggerAction(1)));
    const quint32 references = addPlaylist(list(timelineAction(1, 2), triggerAction(1)), {}, {}, false, false, 2);
    for (const quint32 id : {mixed, references}) {
        SCOPED_TRACE(id);
        openInDialog(id);
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        // The walk starts at the widget after the page in the focus chain, and the window must be
        // active by then for focus to be shown.
        const std::vector<OrvelloTest::TabStop> stops = OrvelloTest::tabStops(page.nextInFocusChain());
        // The lower bound keeps the loop below from passing on an empty or nearly empty list of
        // stops.
        EXPECT_GE(stops.size(), 6u);
        for (const OrvelloTest::TabStop &stop : stops) {
            EXPECT_TRUE(stop.showsFocus) << stop.name;
            // A row's editor hands the focus to its fields.
            EXPECT_FALSE(stop.widget && stop.widget->inherits("AbstractPlaylistItemEditor")) << stop.name;
        }
    }
}
