/*
 * Drives the form for a new panorama and the panorama list inside real popovers, with clicks, keys
 * and actions. Results are checked where they land: the stored records, the undo stack, the open
 * tabs and whether the popover is still showing. Lists are fed as in the view: a commit makes the
 * transponder signal, the shared model updates, and the widget's own sorted model follows. Tests
 * that need rows add panoramas, call activate() on the model and only then build the widget.
 */
#include "panorama_views/new_panorama_widget.h"
#include "panorama_views/panorama_list_model.h"
#include "panorama_views/panorama_management_widget.h"
#include "panorama_views/panorama_tab_bar_model.h"

#include "talvik_widgets/lists/shrink_wrapped_list_view.h"
#include "talvik_widgets/popover/popover.h"

#include "orvello_test/wait_until.h"

#include "panorama_location.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>

namespace {

using namespace PanoramaViewsTest;
using Kiv::Panorama;
namespace Popover = Talvik::Popover;

// processEvents() alone does not deliver the deletions queued by deleteLater(), so these are sent
// first, for all receivers.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The two tool-bar popovers of the panorama view over an open location;
// the panorama model follows the panorama array as the view feeds it.
class PanoramaPopoversTest : public PanoramaLocation
{
protected:
    PanoramaPopoversTest()
    {
        commitEdit([] {
            for (const quint32 id : panoramaIds())
                Archive::removeObject(Panorama::arrayId, Archive::getObject(Panorama::arrayId, id));
        });
        // Keeps the clean-up above out of the count, so that a test's first step is number 0 on
        // the stack.
        undoStack().clear();
        panoramas = std::make_unique<Archive::ArrayTransponder>(Panorama::arrayId);
        QObject::connect(panoramas.get(), &Archive::ArrayTransponder::arrayChanged, &model,
                         [this](const Archive::ArrayChangeSignal &change) {
                             model.onPanoramaArrayChanged(Archive::ArrayChange<Panorama>(change));
                         });
        // The window is shown before any popover, because showInPopover expects its content to be
        // visible at once.
        window.resize(600, 400);
        window.show();
        anchor = new QPushButton(&window);
        anchor->setGeometry(10, 10, 40, 20);
        anchor->show();
    }
    // Closes what a test left open while window and model still exist, then lets the deferred
    // deletions run before the members go.
    ~PanoramaPopoversTest() override
    {
        Popover::closeAll();
        settle();
    }

    // The anchor is a direct child of the window, so its geometry is already in window
    // coordinates. Callers declare the content before the handle, which means the handle is
    // destroyed first.
    Popover::Handle showInPopover(QWidget &content)
    {
        Popover::Handle handle = Popover::show(&content, &window, anchor->geometry(), Qt::BottomEdge);
        EXPECT_TRUE(content.isVisible());
        return handle;
    }

    // Reads the model set on the view, so the names come in the order the user sees and not in
    // that of the shared model.
    QStringList listed(const PanoramaManagementWidget &widget) const
    {
        QStringList names;
        const QAbstractItemModel *list = widget.listView()->model();
        for (int row = 0; row < list->rowCount(); ++row)
            names << list->index(row, 0).data().toString();
        return names;
    }

    // Selects by display text, so the names must be present and unique: a missing or doubled one
    // makes the count differ, and the wait fails after 15 seconds. A failed ASSERT leaves only
    // this helper; the calling test carries on.
    void select(PanoramaManagementWidget &widget, const QStringList &names)
    {
        QAbstractItemModel *list = widget.listView()->model();
        widget.listView()->selectionModel()->clearSelection();
        for (int row = 0; row < list->rowCount(); ++row) {
            if (names.contains(list->index(row, 0).data().toString()))
                widget.listView()->selectionModel()->select(list->index(row, 0), QItemSelectionModel::Select);
        }
        // The pane settles its selection and actions after the event that
        // changed it; Duplicate is on for exactly one panorama.
        ASSERT_TRUE(OrvelloTest::waitUntil(
            [&] {
                return widget.selectedIds().count() == std::size_t(names.size()) &&
                       widget.deleteAction()->isEnabled() &&
                       widget.duplicateAction()->isEnabled() == (names.size() == 1);
            },
            15000));
    }

    // Members are destroyed from the bottom up: the window with its anchor, then the transponder,
    // then the model it feeds.
    PanoramaModel model;
    std::unique_ptr<Archive::ArrayTransponder> panoramas;
    QWidget window;
    QPushButton *anchor = nullptr;
};

TEST_F(PanoramaPopoversTest, AddWithTheFormUntouchedCreatesAFullHdPanoramaAndClosesThePopover)
{
    NewPanoramaWidget widget;
    EXPECT_EQ(widget.findChild<QSpinBox *>("widthSpinBox")->maximum(), 16384);
    Popover::Handle handle = showInPopover(widget);
    QSignalSpy created(&widget, &NewPanoramaWidget::panoramaCreated);

    QTest::mouseClick(widget.findChild<QPushButton *>("addPanoramaButton"), Qt::LeftButton);
    ASSERT_EQ(created.count(), 1);
    const quint32 id = created.at(0).at(0).toUInt();
    EXPECT_EQ(panorama(id)->getSize(), QSize(1920, 1080));
    // Creating the panorama and opening its tab leave a single step; the tab adds none of its own.
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("New Panorama"));
    EXPECT_FALSE(widget.isVisible()) << "the popover closes once the panorama is made";
    EXPECT_EQ(tabs(), std::vector<qint32>{qint32(id)});

    undoStack().undo();
    // Undo removes the record and redo brings it back under the same id, so the id from the signal
    // stays usable.
    EXPECT_FALSE(panorama(id));
    undoStack().redo();
    EXPECT_EQ(panorama(id)->getSize(), QSize(1920, 1080));
}

// Return in either size field presses Add, as it does in a dialog, with the
// size as typed; with a size that has no area it presses nothing.
TEST_F(PanoramaPopoversTest, ReturnInASizeFieldAddsThePanoramaAsTyped)
{
    NewPanoramaWidget widget;
    auto *width = widget.findChild<QSpinBox *>("widthSpinBox");
    auto *height = widget.findChild<QSpinBox *>("heightSpinBox");
    Popover::Handle handle = showInPopover(widget);
    QSignalSpy created(&widget, &NewPanoramaWidget::panoramaCreated);
    // Selecting the old text first makes the typed digits replace it instead of being added to it.
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("0"));
    QTest::keyClick(height, Qt::Key_Return);
    EXPECT_EQ(created.count(), 0);
    EXPECT_TRUE(widget.isVisible());

    // The same form is corrected after the refusal. The height is typed without Return, so the
    // Return in the width field has to pick up both values.
    height->selectAll();
    QTest::keyClicks(height, QStringLiteral("720"));
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("1280"));
    QTest::keyClick(width, Qt::Key_Return);
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(panorama(created.at(0).at(0).toUInt())->getSize(), QSize(1280, 720));
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_FALSE(widget.isVisible());
}

TEST_F(PanoramaPopoversTest, APanoramaWithoutAreaIsRefusedAndThePopoverStays)
{
    NewPanoramaWidget widget;
    auto *width = widget.findChild<QSpinBox *>("widthSpinBox");
    auto *height = widget.findChild<QSpinBox *>("heightSpinBox");
    auto *add = widget.findChild<QPushButton *>("addPanoramaButton");
    Popover::Handle handle = showInPopover(widget);
    const QSize cases[] = {{0, 0}, {0, 1080}, {1920, 0}};
    for (const QSize &size : cases) {
        width->setValue(size.width());
        height->setValue(size.height());
        EXPECT_FALSE(add->isEnabled());
        // Called directly, since a disabled button cannot be clicked: the refusal must hold in
        // createPanorama() itself as well.
        EXPECT_FALSE(widget.createPanorama());
        EXPECT_EQ(undoStack().count(), 0);
        EXPECT_TRUE(widget.isVisible());
    }
    // A valid size after three refusals shows that the form recovers, and the single stored
    // panorama that none of them left a record.
    width->setValue(640);
    height->setValue(480);
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(panoramaIds().size(), 1u);
    EXPECT_EQ(panorama(panoramaIds().front())->getSize(), QSize(640, 480));
}

TEST_F(PanoramaPopoversTest, AFullPanoramaArrayShowsTheCapacityMessageAndPushesNothing)
{
    // Fills the array to its limit; with 50 stored, the message below has to report 0 more. These
    // records add no undo steps, so the count of 0 speaks for the click alone.
    for (int i = 0; i < 50; ++i)
        addPanorama(QSize(10, 10));
    NewPanoramaWidget widget;
    Popover::Handle handle = showInPopover(widget);
    QTest::mouseClick(widget.findChild<QPushButton *>("addPanoramaButton"), Qt::LeftButton);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(widget.isVisible());
    // Asserted rather than expected, because front() on an empty list would be undefined.
    ASSERT_EQ(prompter.count(), 1u);
    EXPECT_EQ(prompter.prompts().front().message.text,
              QStringLiteral("There is insufficient capacity to create panorama."));
    EXPECT_EQ(prompter.prompts().front().message.informativeText,
              QStringLiteral("You can only create 0 more panorama(s)."));
}

TEST_F(PanoramaPopoversTest, TheListIsSortedNaturallyByDisplayName)
{
    addPanorama(QSize(10, 10), QStringLiteral("Stage 10"));
    addPanorama(QSize(10, 10), QStringLiteral("stage 2"));
    const quint32 renamed = addPanorama(QSize(10, 10), QStringLiteral("Arch"));
    model.activate();
    PanoramaManagementWidget widget(&metaData, &model);
    // Case is ignored and digits compare as numbers. By character codes the capital S would put
    // "Stage 10" before "stage 2", and so would the digit 1 before 2.
    EXPECT_EQ(listed(widget), (QStringList{"Arch", "stage 2", "Stage 10"}));

    // This was the third panorama made, so its number is 3 and its default name "Panorama 3". The
    // list must follow the commit without another activate().
    commitEdit([&] { Archive::editObject(Panorama::arrayId, renamed).as<Panorama>()->setUserName(QString()); });
    EXPECT_EQ(listed(widget), (QStringList{"Panorama 3", "stage 2", "Stage 10"}))
        << "an emptied name lists and sorts by the default name";
}

TEST_F(PanoramaPopoversTest, DoubleClickOpensAndTheActionsDeleteAndDuplicateAsOneStepEach)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 foyer = addPanorama(QSize(800, 600), QStringLiteral("Foyer"));
    addPanorama(QSize(640, 480), QStringLiteral("Bar"));
    model.activate();
    PanoramaManagementWidget widget(&metaData, &model);
    widget.resize(320, 400);
    Popover::Handle handle = showInPopover(widget);
    // The click position below comes from the view's layout, so the window has to be on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.window()));

    QSignalSpy selected(&widget, &PanoramaManagementWidget::panoramaSelected);
    QAbstractItemView *list = widget.listView();
    // Sorted, the rows are Bar, Foyer, Stage, which puts Foyer at row 1 although it was added
    // second of three.
    const QModelIndex foyerRow = list->model()->index(1, 0);
    ASSERT_EQ(foyerRow.data().toString(), QStringLiteral("Foyer"));
    const QPoint centre = list->visualRect(foyerRow).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    // One signal for the click and the double click together: a single click selects a row but
    // must not open it.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toUInt(), foyer);

    select(widget, {"Stage", "Foyer"});
    EXPECT_FALSE(widget.duplicateAction()->isEnabled());
    EXPECT_TRUE(widget.deleteAction()->isEnabled());
    widget.deleteAction()->trigger();
    // Two panoramas go in one step, so the one undo below restores both, and the list regains them
    // through the transponder.
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_EQ(undoStack().text(0), QStringLiteral("Delete Panoramas"));
    EXPECT_FALSE(panorama(stage));
    EXPECT_FALSE(panorama(foyer));
    EXPECT_EQ(listed(widget), QStringList{"Bar"});
    undoStack().undo();
    EXPECT_EQ(listed(widget), (QStringList{"Bar", "Foyer", "Stage"}));

    select(widget, {"Stage"});
    EXPECT_TRUE(widget.duplicateAction()->isEnabled());
    widget.duplicateAction()->trigger();
    // index() is the position after the last executed step. The undone deletion is discarded when
    // the duplicate is pushed, so index() is 1 and the text is read at 0.
    EXPECT_EQ(undoStack().text(undoStack().index() - 1), QStringLiteral("Duplicate Panorama"));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_FALSE(widget.isVisible()) << "a duplicate closes the popover";
    // The popover is closed by now, yet the shared model still follows the archive: 4 rows, 3
    // after undo, 4 after redo.
    undoStack().undo();
    EXPECT_EQ(model.rowCount(), 3);
    undoStack().redo();
    EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(PanoramaPopoversTest, OpenWithATabBarOpensTheSelectedPanoramasAsTabs)
{
    const quint32 stage = addPanorama(QSize(1920, 1080), QStringLiteral("Stage"));
    const quint32 foyer = addPanorama(QSize(800, 600), QStringLiteral("Foyer"));
    model.activate();
    PanoramaTabBarModel tabBar;
    PanoramaManagementWidget widget(&metaData, &model);
    // Gives the open action a tab bar to open into; the result is read back from the stored view
    // state.
    widget.setTabBarModel(&tabBar);
    Popover::Handle handle = showInPopover(widget);
    select(widget, {"Stage", "Foyer"});
    widget.openAction()->trigger();
    EXPECT_EQ(tabs().size(), 2u);
    EXPECT_NE(std::find(tabs().begin(), tabs().end(), qint32(stage)), tabs().end());
    EXPECT_NE(std::find(tabs().begin(), tabs().end(), qint32(foyer)), tabs().end());
    // Opening tabs changes the stored view state but is not undoable, unlike creating, deleting or
    // duplicating.
    EXPECT_EQ(undoStack().count(), 0);
}

} // namespace
