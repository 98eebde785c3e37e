/*
 * Drives the panorama plan with simulated pointer, key and drop events and checks what reaches the
 * archive, the undo stack and the selection. PanoramaPlanSceneTest makes a current panorama and a
 * view at scale one; its helpers turn scene points into events, and the outcome is read back
 * through geometryOf() and panoramaSize(). Instances that a test places itself do not count as
 * undo steps, so undoStack().count() gives the number of gestures that changed something. The last
 * two tests run the whole view widget instead, with callbacks handing it the archive's changes,
 * and check that its parts agree.
 */
#include "panorama_canvas_test_support.h"

#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_item_properties_widget.h"
#include "panorama_views/panorama_item_property_model.h"
#include "panorama_views/project_contents_widget.h"
#include "panorama_views/panorama_view_widget.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_widgets/plan/plan_view.h"

#include "orvello_test/wait_until.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeView>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace PanoramaCanvasTest;

// Builds the drag payload that dropAt() carries. The five 32-bit values are streamed without names
// or tags, so a reader has to take them in this order and width. In the first drop test, target
// comes back as the stored content target and outputId as the composition id.
QByteArray projectContent(qint32 projectId, qint32 target, qint32 width, qint32 height, qint32 outputId)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << projectId << target << width << height << outputId;
    return payload;
}

// The coordinates used by the tests count on the panorama made here: it is current from the start
// and, as the tests check, 1920 x 1080 with its origin at 0, 0.
class PanoramaPlanSceneTest : public ShowLocation
{
protected:
    PanoramaPlanSceneTest()
    {
        panoramaId = addPanorama();
        setCurrentPanorama(panoramaId);
    }
    ~PanoramaPlanSceneTest() override { view.reset(); }

    // A view at one screen pixel per panorama pixel, so that the pointer's
    // positions are the scene's.
    QGraphicsView &showView()
    {
        // Created on first use, so a test that just drops onto the scene opens no window, and one
        // that uses view itself must call showView() before touching it.
        if (!view) {
            view = std::make_unique<QGraphicsView>(&scene(panoramaId));
            view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            view->setFrameShape(QFrame::NoFrame);
            view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Hovering shows the resize cursor, as the plan view does.
            view->viewport()->setMouseTracking(true);
            // Larger than the 1920 x 1080 panorama, so nothing scrolls; with no frame and top left
            // alignment, scene point 0, 0 falls on viewport pixel 0, 0.
            view->resize(2000, 1200);
            view->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
            // The view scale that snapping reads is this view's alone.
            canvas().planView()->setPlanScene(nullptr);
        }
        return *view;
    }

    // mapFromScene() rounds to whole pixels, so a fractional point loses its fraction before an
    // event is sent: 190.4, 170.6 becomes 190, 171.
    QPoint at(QPointF scenePoint) { return showView().mapFromScene(scenePoint); }

    // The pointer moved with the buttons held and the keys given.
    void moveTo(QPointF scenePoint, Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers modifiers = {})
    {
        // Built by hand because QTest::mouseMove() takes neither buttons nor modifiers. A move
        // reports NoButton as the button that caused it; the buttons held go in the separate
        // state.
        QWidget *viewport = showView().viewport();
        const QPoint local = at(scenePoint);
        QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(viewport->mapToGlobal(local)), Qt::NoButton,
                          buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }

    void moveHeld(QPointF scenePoint, Qt::KeyboardModifiers modifiers)
    {
        moveTo(scenePoint, Qt::LeftButton, modifiers);
    }

    // A left drag in steps of the pointer, as the user makes it; the keys
    // of the press and those held while moving may differ.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {}, int steps = 8,
              std::optional<Qt::KeyboardModifiers> moveModifiers = std::nullopt)
    {
        QWidget *viewport = showView().viewport();
        // Comes to the start without a button first, so that the scene has its hover state for
        // that point before the press.
        moveTo(from);
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, at(from));
        // Counts from 1 so that the last held move lands exactly on the end point, where the
        // release follows. Dragging from 0 to 80 in 8 steps visits 10, 20 and so on up to 80.
        // Without moveModifiers the keys of the press stay in force.
        for (int i = 1; i <= steps; ++i)
            moveHeld(from + (to - from) * i / steps, moveModifiers.value_or(modifiers));
        QTest::mouseRelease(viewport, Qt::LeftButton, moveModifiers.value_or(modifiers), at(to));
    }

    void click(QPointF point, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(showView().viewport(), Qt::LeftButton, modifiers, at(point));
    }

    void dropAt(QPointF scenePoint, QByteArray payload, Qt::KeyboardModifiers modifiers = {})
    {
        // Goes straight to the scene, without a view: enter, move and drop are sent in the order a
        // real drag brings them, with the same data and scene position. The events take just a
        // pointer to the data, which lives in this function until the last of them is handled.
        PanoramaPlanScene &plan = scene(panoramaId);
        QMimeData data;
        data.setData(QStringLiteral("application/x-com-quentacontrols-projectcontentdata"), payload);
        for (QEvent::Type type :
             {QEvent::GraphicsSceneDragEnter, QEvent::GraphicsSceneDragMove, QEvent::GraphicsSceneDrop}) {
            QGraphicsSceneDragDropEvent event(type);
            event.setMimeData(&data);
            event.setScenePos(scenePoint);
            event.setModifiers(modifiers);
            event.setPossibleActions(Qt::CopyAction);
            event.setProposedAction(Qt::CopyAction);
            QCoreApplication::sendEvent(&plan, &event);
        }
    }

    static std::vector<quint32> ids(const BitSet &set)
    {
        std::vector<quint32> found;
        for (const std::size_t id : BitVector::setBits(set))
            found.push_back(quint32(id));
        return found;
    }

    quint32 panoramaId = 0;
    std::unique_ptr<QGraphicsView> view;
};

TEST_F(PanoramaPlanSceneTest, TheSceneShowsTheContentOfItsPanoramaAndFollowsTheArchive)
{
    const quint32 other = addPanorama();
    const quint32 a = place(panoramaId, {10, 20}, {100, 50});
    const quint32 elsewhere = place(other, {0, 0}, {100, 50});
    PanoramaPlanScene &plan = scene(panoramaId);
    EXPECT_EQ(plan.sceneRect(), QRectF(0, 0, 1920, 1080));
    ASSERT_EQ(plan.contentItems().size(), 1u);
    EXPECT_EQ(plan.contentItem(a)->boundingRect(), QRectF(10, 20, 100, 50));
    EXPECT_EQ(plan.contentItem(elsewhere), nullptr);
    EXPECT_TRUE(PanoramaActions::cropToContents()->isEnabled());
    EXPECT_EQ(canvas().planView()->planScene(), &plan) << "the view shows the current panorama";

    const quint32 b = place(panoramaId, {300, 300}, {640, 360}, 1);
    ASSERT_NE(plan.contentItem(b), nullptr);
    // The second corner of a QRect is inclusive: the second instance ends at 300 + 640 = 940 and
    // 300 + 360 = 660, so the corner is 939, 659. The first instance still gives the top left.
    EXPECT_EQ(plan.contentBounds(), QRect(QPoint(10, 20), QPoint(939, 659)));
    commitEdit([&] {
        Archive::removeObject(Kiv::PanoramaContentInstance::arrayId,
                              Archive::editObject(Kiv::PanoramaContentInstance::arrayId, a));
    });
    EXPECT_EQ(plan.contentItem(a), nullptr);
    EXPECT_EQ(plan.contentItems().size(), 1u);
}

TEST_F(PanoramaPlanSceneTest, PressMoveReleaseIsOneUndoStep)
{
    const quint32 a = place(panoramaId, {100, 100}, {200, 100});
    const quint32 b = place(panoramaId, {400, 100}, {200, 100});
    QSignalSpy reports(&scene(panoramaId), &PanoramaPlanScene::sceneSelectionChanged);
    // The plain click selects one item and the Ctrl click adds the other; the drag then starts on
    // an item already selected, which is what lets it carry both.
    click({150, 150});
    click({450, 150}, Qt::ControlModifier);
    EXPECT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{a, b}));
    ASSERT_FALSE(reports.isEmpty());

    drag({150, 150}, {190.4, 170.6}, {}, 12);
    EXPECT_EQ(undoStack().count(), 1) << "one drag, one step";
    // The pointer goes from 150, 150 to the pixel nearest 190.4, 170.6, which is 190, 171. Both
    // items move by 40, 21, and the twelve moves on the way leave one undo step.
    EXPECT_EQ(geometryOf(a), QRect(140, 121, 200, 100));
    EXPECT_EQ(geometryOf(b), QRect(440, 121, 200, 100));
    EXPECT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{a, b})) << "a drag keeps the selection";

    undoStack().undo();
    EXPECT_EQ(geometryOf(a), QRect(100, 100, 200, 100));
    EXPECT_EQ(geometryOf(b), QRect(400, 100, 200, 100));
    EXPECT_EQ(scene(panoramaId).contentItem(a)->boundingRect(), QRectF(100, 100, 200, 100));

    // Pressed and released without moving: the only one selected.
    click({170, 160});
    EXPECT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{a}));
}

TEST_F(PanoramaPlanSceneTest, AMoveStaysInsideThePanoramaAndShiftLocksTheAxis)
{
    const quint32 a = place(panoramaId, {100, 100}, {200, 100});
    click({150, 150});
    drag({150, 150}, {-200, 180});
    // The pointer asks for -350, 30. That would put the left edge at -250, so x stops at 0 while y
    // still takes its full 30.
    EXPECT_EQ(geometryOf(a), QRect(0, 130, 200, 100));

    // Shift is held for the moves and the release but not for the press. Of the displacement 70,
    // 10 the larger part stays and the other becomes 0, so y remains 130.
    drag({50, 150}, {120, 160}, {}, 8, Qt::ShiftModifier);
    EXPECT_EQ(geometryOf(a), QRect(70, 130, 200, 100)) << "Shift keeps the dominant axis only";
    EXPECT_EQ(undoStack().count(), 2);
}

TEST_F(PanoramaPlanSceneTest, GridAndWholePixelSnappingFollowTheTable)
{
    struct Case
    {
        bool gridOn;
        quint32 spacing;
        QPointF displacement;
        Qt::KeyboardModifiers modifiers;
        QPointF expected;
    };
    // The grid applies to the item's resulting corner, not to the displacement. From 20, 20 with
    // spacing 24, moving by 16, 0 gives 36, 20; 36 is halfway between two lines and goes up to 48,
    // and 20 goes to 24, so the displacement becomes 28, 4. With the grid off, or with Shift held,
    // the displacement is just rounded: 10.4, 3.6 becomes 10, 4.
    const Case cases[] = {
        {false, 24, {10.4, 3.6}, {}, {10, 4}}, {true, 24, {10, 0}, {}, {4, 4}},
        {true, 24, {16, 0}, {}, {28, 4}},      {true, 24, {10.4, 3.6}, Qt::ShiftModifier, {10, 4}},
        {true, 10, {3, 7}, {}, {0, 10}},
    };
    const quint32 a = place(panoramaId, {20, 20}, {100, 100});
    PanoramaPlanScene &plan = scene(panoramaId);
    for (const Case &c : cases) {
        plan.setGridSpacing(c.spacing);
        plan.setSnapToGridCells(c.gridOn);
        QPointF displacement = c.displacement;
        plan.snapDisplacement(*plan.contentItem(a), displacement, c.modifiers);
        EXPECT_EQ(displacement, c.expected) << c.gridOn << " " << c.spacing << " " << c.displacement.x();
    }
}

TEST_F(PanoramaPlanSceneTest, ContentSnapsToTheEdgesOfOtherContentWithinFiveScreenPixels)
{
    const quint32 moving = place(panoramaId, {100, 100}, {100, 100});
    const quint32 fixed = place(panoramaId, {300, 150}, {100, 100});
    PanoramaPlanScene &plan = scene(panoramaId);
    PanoramaActions::snapToContent()->setChecked(true);
    ASSERT_TRUE(plan.snapToContent());
    showView();
    plan.setSelectedContents(idSet({moving}));

    struct Case
    {
        double viewScale;
        QPointF displacement;
        Qt::KeyboardModifiers modifiers;
        QPointF expected;
    };
    // The moving item's right edge starts at 200 and the other's left edge is at 300, so a full
    // snap is 100. Moving by 97 leaves 3 to go, within the reach of 5 divided by the view scale: 5
    // at scale 1, 10 at 0.5 and 1 at 5. Vertically the edges lie 50 apart, so y stays 0. Shift
    // turns the snap off.
    const Case cases[] = {
        {1.0, {97, 0}, {}, {100, 0}}, // right edge meets the other's left edge
        {1.0, {94, 0}, {}, {94, 0}}, // six pixels away: no snap
        {0.5, {91, 0}, {}, {100, 0}}, // ten panorama pixels at half scale
        {5.0, {99, 0}, {}, {100, 0}}, // never less than one pixel
        {5.0, {98, 0}, {}, {98, 0}},  {1.0, {97, 0}, Qt::ShiftModifier, {97, 0}},
    };
    // The drop preview is the one thing that snaps outside a move; content
    // snapping for a moving item is tried through a move.
    for (const Case &c : cases) {
        view->setTransform(QTransform::fromScale(c.viewScale, c.viewScale));
        plan.forceInteractionState(Talvik::PlanScene::Moving);
        QPointF displacement = c.displacement;
        plan.snapDisplacement(*plan.contentItem(moving), displacement, c.modifiers);
        plan.forceInteractionState(Talvik::PlanScene::Idle);
        EXPECT_EQ(displacement, c.expected) << c.viewScale << " " << c.displacement.x();
    }
    view->setTransform(QTransform());

    // Selected items never snap to each other.
    plan.setSelectedContents(idSet({moving, fixed}));
    plan.forceInteractionState(Talvik::PlanScene::Moving);
    QPointF displacement(97, 0);
    plan.snapDisplacement(*plan.contentItem(moving), displacement, {});
    plan.forceInteractionState(Talvik::PlanScene::Idle);
    EXPECT_EQ(displacement, QPointF(97, 0));
    // Switched off again because PanoramaActions hands out the action without reference to this
    // test or its scene, so a checked state could outlast the test.
    PanoramaActions::snapToContent()->setChecked(false);
}

TEST_F(PanoramaPlanSceneTest, AnOutputDroppedAtTheRightEdgeMeetsItAndBecomesTheSelection)
{
    QSignalSpy reports(&scene(panoramaId), &PanoramaPlanScene::sceneSelectionChanged);
    dropAt({1900, 500}, projectContent(projectId(), 1, 640, 360, qint32(compositionId)));
    ASSERT_EQ(undoStack().count(), 1);
    const auto &items = scene(panoramaId).contentItems();
    ASSERT_EQ(items.size(), 1u);
    const quint32 id = items.begin()->first;
    // The output is centred on the pointer: 1900 - 320 = 1580 and 500 - 180 = 320. From 1580 it
    // would reach 2220, past the panorama's 1920, so x is pulled back to 1920 - 640 = 1280.
    EXPECT_EQ(geometryOf(id), QRect(1280, 320, 640, 360));
    EXPECT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{id}));
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(ids(reports.last().at(1).value<BitSet>()), (std::vector<quint32>{id}));
    EXPECT_EQ(scene(panoramaId).dropPreview(), nullptr);
    const auto stored = Archive::getConstObject<Kiv::PanoramaContentInstance>(id);
    EXPECT_EQ(stored->getContentTarget(), 1);
    EXPECT_EQ(stored->getCompositionId(), compositionId);
}

TEST_F(PanoramaPlanSceneTest, AnOversizeDropGrowsThePanoramaAndOneUndoShrinksIt)
{
    // Twice the panorama's width, so the panorama grows to 3840 x 1080. Centred on the pointer the
    // output would start at -1020, -40, and it lands at 0, 0 instead. Growing and adding share one
    // undo step, so a single undo takes back both.
    dropAt({900, 500}, projectContent(projectId(), 0, 3840, 1080, qint32(compositionId)));
    EXPECT_EQ(panoramaSize(panoramaId), QSize(3840, 1080));
    EXPECT_EQ(scene(panoramaId).sceneRect(), QRectF(0, 0, 3840, 1080));
    const quint32 id = scene(panoramaId).contentItems().begin()->first;
    EXPECT_EQ(geometryOf(id), QRect(0, 0, 3840, 1080));
    ASSERT_EQ(undoStack().count(), 1);
    undoStack().undo();
    EXPECT_EQ(panoramaSize(panoramaId), QSize(1920, 1080));
    EXPECT_EQ(scene(panoramaId).sceneRect(), QRectF(0, 0, 1920, 1080));
    EXPECT_TRUE(scene(panoramaId).contentItems().empty());
}

TEST_F(PanoramaPlanSceneTest, DropsOfUnknownOrRefusedOutputsChangeNothingAndSelectNothingLater)
{
    // An output whose size could not be found: the log says so, the user is
    // not asked about something the drag never showed.
    prompter.clear();
    dropAt({500, 500}, projectContent(projectId(), 0, -1, -1, qint32(compositionId)));
    EXPECT_EQ(undoStack().count(), 0);
    // A refused drop must not leave the scene waiting to select the next instance added, or the
    // unrelated one placed at the end of this test would be selected.
    EXPECT_FALSE(scene(panoramaId).selectsNextAdded());
    EXPECT_EQ(prompter.count(), 0u);
    // Larger than any panorama may be: refused with the reason, as Add to
    // Panorama refuses it.
    dropAt({500, 500}, projectContent(projectId(), 0, 20000, 100, qint32(compositionId)));
    // The width of 20000 alone is over the limit of 16384, which is enough to refuse the drop, and
    // the panorama keeps its size rather than growing as far as it could.
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_EQ(panoramaSize(panoramaId), QSize(1920, 1080));
    const auto warnings = prompter.prompts(Talvik::PromptSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().message.title, QStringLiteral("Add to Panorama"));
    EXPECT_EQ(warnings.front().message.text,
              QStringLiteral("The output is 20000 x 100 pixels, too large to place on a panorama."));
    EXPECT_EQ(warnings.front().message.informativeText,
              QStringLiteral("The maximum panorama dimensions are 16384 x 16384"));
    prompter.clear();
    // A project the location does not hold: the command refuses.
    dropAt({500, 500}, projectContent(projectId() + 7, 0, 100, 100, qint32(compositionId)));
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_FALSE(scene(panoramaId).selectsNextAdded());

    const quint32 later = place(panoramaId, {0, 0}, {100, 100});
    ASSERT_NE(scene(panoramaId).contentItem(later), nullptr);
    EXPECT_TRUE(scene(panoramaId).selection().none()) << "an unrelated new instance is not selected";
}

TEST_F(PanoramaPlanSceneTest, DeleteRemovesTheSelectionButNotWhileReadOnly)
{
    const quint32 a = place(panoramaId, {100, 100}, {200, 100});
    const quint32 b = place(panoramaId, {400, 100}, {200, 100});
    click({150, 150});
    canvas().setReadOnly(true);
    // Both delete keys are tried while read-only. The archive and the undo stack must stay as they
    // were, and the earlier selection survives, so the same key works on it once editing is
    // allowed again.
    QTest::keyClick(&showView(), Qt::Key_Delete);
    QTest::keyClick(&showView(), Qt::Key_Backspace);
    EXPECT_EQ(undoStack().count(), 0);
    EXPECT_TRUE(geometryOf(a).isValid());
    click({450, 150});
    EXPECT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{a})) << "no selecting while read-only";

    canvas().setReadOnly(false);
    QTest::keyClick(&showView(), Qt::Key_Delete);
    EXPECT_EQ(undoStack().count(), 1);
    EXPECT_FALSE(geometryOf(a).isValid());
    EXPECT_TRUE(geometryOf(b).isValid());
    undoStack().undo();
    // Undo brings the instance back under the same id, so a still finds it in the archive and in
    // the scene.
    EXPECT_EQ(geometryOf(a), QRect(100, 100, 200, 100));
    EXPECT_NE(scene(panoramaId).contentItem(a), nullptr);
}

TEST_F(PanoramaPlanSceneTest, LockedContentDoesNotMoveOrResizeAndShowsItsLock)
{
    const quint32 a = place(panoramaId, {100, 100}, {200, 100});
    // A lock does not rule out selecting: the click still selects the item, and lockedSelection()
    // reports it.
    setLocked(a, true);
    PanoramaActions::indicateLockedItems()->setChecked(true);
    click({150, 150});
    EXPECT_TRUE(scene(panoramaId).lockedSelection().test(a));

    QWidget *viewport = showView().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at({150, 150}));
    for (int i = 1; i <= 6; ++i)
        moveTo({150.0 + 10 * i, 150});
    EXPECT_TRUE(scene(panoramaId).showsLockIcons());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at({210, 150}));
    EXPECT_FALSE(scene(panoramaId).showsLockIcons());
    EXPECT_EQ(geometryOf(a), QRect(100, 100, 200, 100));
    EXPECT_EQ(undoStack().count(), 0);

    // Hovering the corner offers no resize.
    moveTo({298, 198});
    moveTo({299, 199});
    drag({299, 199}, {350, 250});
    EXPECT_EQ(geometryOf(a), QRect(100, 100, 200, 100));
    PanoramaActions::indicateLockedItems()->setChecked(false);
}

TEST_F(PanoramaPlanSceneTest, ACornerDragResizesInAspectStepsAsOneUndoStep)
{
    const quint32 a = place(panoramaId, {0, 0}, {160, 90});
    click({50, 50});
    QWidget *viewport = showView().viewport();
    moveTo({158, 88});
    moveTo({160, 90});
    // 12 is the value at the bottom right corner; in the tests below the right edge alone gives 8.
    // The pointer comes in from 158, 88, so the hover is settled before the press.
    ASSERT_EQ(scene(panoramaId).hoverEdges(), 12);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at({160, 90}));
    for (const QPointF step : {QPointF(165, 92), QPointF(172, 93), QPointF(179, 94)})
        moveHeld(step, {});
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at({179, 94}));
    // 160 x 90 is 16:9, so the size goes in steps of 16 by 9. The pointer ends at 179, 94, which
    // is 19 further right but 4 further down, so the width leads: 179 gives 11 steps, and 11 x 16
    // by 11 x 9 is 176 x 99.
    EXPECT_EQ(geometryOf(a), QRect(0, 0, 176, 99));
    EXPECT_EQ(undoStack().count(), 1);
    undoStack().undo();
    EXPECT_EQ(geometryOf(a), QRect(0, 0, 160, 90));
}

// Moves and resizes are steps of their own, in any order: one Undo takes
// back the last gesture only.
TEST_F(PanoramaPlanSceneTest, MovesAndResizesAreSeparateUndoStepsWithTheirOwnTexts)
{
    enum Gesture { Move, Resize };
    struct Case
    {
        const char *name;
        std::vector<Gesture> gestures;
    };
    const Case cases[] = {
        {"move", {Move}},
        {"resize", {Resize}},
        {"move then resize", {Move, Resize}},
        {"resize then move", {Resize, Move}},
        {"move, resize, move", {Move, Resize, Move}},
    };
    const QString moveText = QStringLiteral("Move Panorama Content Instance");
    const QString resizeText = QStringLiteral("Resize Panorama Content Instance");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const quint32 a = place(panoramaId, {100, 100}, {200, 100});
        click({150, 150});
        ASSERT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{a}));
        QStringList expectedTexts;
        std::vector<QRect> before;
        for (const Gesture gesture : c.gestures) {
            const QRect rect = geometryOf(a);
            before.push_back(rect);
            if (gesture == Move) {
                drag(rect.center(), rect.center() + QPointF(40, 30));
                EXPECT_EQ(geometryOf(a), rect.translated(40, 30));
                expectedTexts << moveText;
            } else {
                // The right edge, hovered first as the pointer comes to it.
                const QPointF edge(rect.x() + rect.width(), rect.center().y());
                // The edge is at x + width, which is 300 for the first rectangle; QRect::right()
                // would give 299. Coming in from 3 pixels inside settles the hover, and the
                // assertion makes sure that the drag will resize and not move.
                moveTo(edge - QPointF(3, 0));
                moveTo(edge);
                ASSERT_EQ(scene(panoramaId).hoverEdges(), 8);
                drag(edge, edge + QPointF(50, 0));
                EXPECT_EQ(geometryOf(a), rect.adjusted(0, 0, 50, 0));
                expectedTexts << resizeText;
            }
            QStringList texts;
            // Compares the whole stack as one line, so a gesture that left two steps, or merged
            // into the one before it, shows up in the message with its texts.
            for (int i = 0; i < undoStack().count(); ++i)
                texts << undoStack().text(i);
            EXPECT_EQ(texts.join(QStringLiteral(" | ")).toStdString(),
                      expectedTexts.join(QStringLiteral(" | ")).toStdString());
        }
        // Each Undo takes back one gesture, the last first.
        for (auto rect = before.rbegin(); rect != before.rend(); ++rect) {
            undoStack().undo();
            EXPECT_EQ(geometryOf(a), *rect);
        }
        // The stack is emptied before the instance is removed, so that the next case counts from
        // nothing and no step is left that refers to the removed instance.
        undoStack().clear();
        commitEdit([&] {
            Archive::removeObject(Kiv::PanoramaContentInstance::arrayId,
                                  Archive::editObject(Kiv::PanoramaContentInstance::arrayId, a));
        });
    }
}

TEST_F(PanoramaPlanSceneTest, DraggingTheFrameOfSeveralWidensEachByTheSameAmount)
{
    const quint32 a = place(panoramaId, {100, 100}, {100, 50});
    const quint32 b = place(panoramaId, {300, 300}, {200, 100});
    scene(panoramaId).setSelectedContents(idSet({a, b}));
    // The frame round both items runs from 100, 100 to 500, 400. At 500, 250 the pointer is on its
    // right edge but above the second item, which starts at y 300, so it is the frame that is
    // grabbed.
    moveTo({497, 250});
    moveTo({500, 250});
    ASSERT_EQ(scene(panoramaId).hoverEdges(), 8);
    drag({500, 250}, {550, 250});
    // The 50 pixels are added to both widths, 100 to 150 and 200 to 250, not shared out in
    // proportion, and the left edges stay.
    EXPECT_EQ(geometryOf(a), QRect(100, 100, 150, 50));
    EXPECT_EQ(geometryOf(b), QRect(300, 300, 250, 100));
    EXPECT_EQ(undoStack().count(), 1);
}

TEST_F(PanoramaPlanSceneTest, CropToContentsFitsThePanoramaAndMovesTheContent)
{
    const quint32 a = place(panoramaId, {100, 50}, {200, 100});
    const quint32 b = place(panoramaId, {400, 300}, {100, 100});
    canvas();
    PanoramaActions::cropToContents()->trigger();
    // The content spans 100 to 500 across and 50 to 400 down, so the panorama becomes 400 x 350.
    // The corner at 100, 50 becomes the origin, which takes the second instance from 400, 300 to
    // 300, 250. One undo takes back the size and the moves.
    EXPECT_EQ(panoramaSize(panoramaId), QSize(400, 350));
    EXPECT_EQ(geometryOf(a), QRect(0, 0, 200, 100));
    EXPECT_EQ(geometryOf(b), QRect(300, 250, 100, 100));
    EXPECT_EQ(scene(panoramaId).sceneRect(), QRectF(0, 0, 400, 350));
    undoStack().undo();
    EXPECT_EQ(panoramaSize(panoramaId), QSize(1920, 1080));
    EXPECT_EQ(geometryOf(a), QRect(100, 50, 200, 100));
}

TEST_F(PanoramaPlanSceneTest, RubberBandSelectsWhatItEnclosesAndEscapeClearsQuietly)
{
    const quint32 a = place(panoramaId, {100, 100}, {100, 100});
    const quint32 b = place(panoramaId, {300, 100}, {100, 100});
    const quint32 c = place(panoramaId, {600, 100}, {100, 100});
    // The band starts on empty ground at 50, 50, so the drag selects instead of moving. It covers
    // the first two items, which end at 400, 200, and stops short of the third at 600. With Ctrl
    // the second band adds to the selection rather than replacing it.
    drag({50, 50}, {450, 250});
    EXPECT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{a, b}));
    drag({550, 50}, {750, 250}, Qt::ControlModifier);
    EXPECT_EQ(ids(scene(panoramaId).selection()), (std::vector<quint32>{a, b, c}));

    QSignalSpy reports(&scene(panoramaId), &PanoramaPlanScene::sceneSelectionChanged);
    scene(panoramaId).resetInteraction();
    EXPECT_TRUE(scene(panoramaId).selection().none());
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(PanoramaPlanSceneTest, EscapeInThePlanViewClearsTheSelectionWithoutAReport)
{
    const quint32 a = place(panoramaId, {100, 100}, {100, 100});
    PanoramaCanvas &shown = canvas();
    shown.resize(900, 500);
    shown.show();
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    shown.planView()->setFocus();
    scene(panoramaId).setSelectedContents(idSet({a}));
    ASSERT_TRUE(scene(panoramaId).selection().test(a));
    QSignalSpy reports(&scene(panoramaId), &PanoramaPlanScene::sceneSelectionChanged);
    QTest::keyClick(shown.planView(), Qt::Key_Escape);
    EXPECT_TRUE(scene(panoramaId).selection().none());
    EXPECT_TRUE(reports.isEmpty());
}

// Select all in the project contents panel hands the scene every item at
// once: the panel hears back one report of the whole selection, not one
// per item.
TEST_F(PanoramaPlanSceneTest, ASelectionFromThePanelIsReportedOnceWhole)
{
    std::vector<quint32> placed;
    BitSet given(PanoramaPlanScene::selectionSize);
    for (int i = 0; i < 6; ++i) {
        placed.push_back(place(panoramaId, {i * 120, 0}, {100, 100}));
        given.set(placed.back());
    }
    QSignalSpy reports(&scene(panoramaId), &PanoramaPlanScene::sceneSelectionChanged);
    scene(panoramaId).setSelectedContents(given);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(ids(reports.front().at(1).value<BitSet>()), placed);
    EXPECT_EQ(ids(scene(panoramaId).selection()), placed);

    // The same selection again changes nothing, yet the panel still hears
    // it once; an empty one is not reported.
    reports.clear();
    scene(panoramaId).setSelectedContents(given);
    EXPECT_EQ(reports.size(), 1);
    reports.clear();
    scene(panoramaId).setSelectedContents(BitSet());
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(scene(panoramaId).selection().none());
}

TEST_F(PanoramaPlanSceneTest, OverlappingContentIsOfferedHighestStackingFirst)
{
    const quint32 a = place(panoramaId, {0, 0}, {100, 100});
    const quint32 b = place(panoramaId, {0, 0}, {100, 100});
    const quint32 c = place(panoramaId, {0, 0}, {100, 100});
    // The three cover the same rectangle, and neither the order of placing nor its reverse gives
    // the expected b, c, a, so the result must come from the stacking values 9, 7 and 5.
    const std::pair<quint32, qint32> stacking[] = {{a, 5}, {b, 9}, {c, 7}};
    commitEdit([&] {
        for (const auto &[id, z] : stacking)
            Archive::editObject(Kiv::PanoramaContentInstance::arrayId, id)
                .as<Kiv::PanoramaContentInstance>()
                ->setZOrder(z);
    });
    std::vector<PanoramaItem *> items;
    for (const quint32 id : {a, b, c})
        items.push_back(scene(panoramaId).contentItem(id));
    std::sort(items.begin(), items.end(), overlapOrder);
    EXPECT_EQ(items[0]->instanceId(), b);
    EXPECT_EQ(items[1]->instanceId(), c);
    EXPECT_EQ(items[2]->instanceId(), a);
}

TEST_F(PanoramaPlanSceneTest, EachSceneKeepsItsOwnSnapToGridAndOnlyTheCurrentOneReports)
{
    const quint32 second = addPanorama();
    const quint32 onSecond = place(second, {0, 0}, {100, 100});
    const quint32 onFirst = place(panoramaId, {0, 0}, {100, 100});
    PanoramaSceneManager &manager = *canvas().sceneManager();
    QAction *snap = PanoramaActions::snapToGrid();
    // The action works on the current scene: the first takes the setting and the second keeps its
    // own. Switching panoramas must then update the action without writing its state into the
    // other scene, which the return to the first one at the end confirms.
    snap->setChecked(true);
    EXPECT_TRUE(manager.sceneFor(panoramaId)->snapToGridCells());
    EXPECT_FALSE(manager.sceneFor(second)->snapToGridCells());

    QSignalSpy reports(&manager, &PanoramaSceneManager::contentSelectionChanged);
    setCurrentPanorama(second);
    EXPECT_EQ(manager.currentPanoramaId(), second);
    EXPECT_FALSE(snap->isChecked()) << "the action shows the current scene's own setting";
    EXPECT_EQ(canvas().planView()->planScene(), manager.sceneFor(second));
    // Drops whatever the switch itself reported, so the counts below come from the two selections
    // alone.
    reports.clear();
    manager.sceneFor(panoramaId)->setSelectedContents(idSet({onFirst}));
    EXPECT_TRUE(reports.isEmpty());
    manager.sceneFor(second)->setSelectedContents(idSet({onSecond}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.front().at(0).value<quint32>(), second);

    setCurrentPanorama(panoramaId);
    EXPECT_TRUE(snap->isChecked());
    snap->setChecked(false);
}

TEST(PanoramaItem, OutlinesStandOutAgainstTheBackground)
{
    EXPECT_EQ(PanoramaItem::fillColourFor(252), QColor(Qt::black));
    EXPECT_EQ(PanoramaItem::fillColourFor(254), QColor(Qt::black));
    EXPECT_EQ(PanoramaItem::fillColourFor(0), QColor(0, 0, 255));
    EXPECT_EQ(PanoramaItem::outlineColourFor(QColor(0, 0, 255), Archive::noObjectId), QColor(0, 0, 255));
}

TEST_F(PanoramaPlanSceneTest, ContentOutlinesFollowThePanoramaBackground)
{
    struct Case
    {
        quint32 background;
        bool image;
        QColor outline;
    };
    // White is the outline on black and on 0xff0000f0, where the blue used on white would hardly
    // show. A background image gives white too, even over a white background: the last case
    // differs from the second by the image alone.
    const Case cases[] = {{0xff000000, false, Qt::white},
                          {0xffffffff, false, QColor(0, 0, 255)},
                          {0xff0000f0, false, Qt::white},
                          {0xffffffff, true, Qt::white}};
    for (const Case &c : cases) {
        const quint32 panorama = addPanorama(QSize(800, 600), c.background);
        if (c.image) {
            // A random key names no stored image, so having a key is enough to count as an image
            // background.
            commitEdit([&] {
                Archive::editObject(Kiv::Panorama::arrayId, panorama)
                    .as<Kiv::Panorama>()
                    ->setBackgroundImageResourceKey(QUuid::createUuid());
            });
        }
        const quint32 id = place(panorama, {10, 20}, {100, 50});
        const PanoramaItem *item = scene(panorama).contentItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->pen().color(), c.outline) << std::hex << c.background << " " << c.image;
        EXPECT_EQ(item->boundingRect(), QRectF(10, 20, 100, 50));
    }
}

} // namespace

namespace {

using namespace PanoramaCanvasTest;

// The Panorama view as the shell drives it: activated on the location, the
// access level applied and the archive's changes handed to it.
TEST_F(ShowLocation, ThePanoramaViewShowsThePlanOfTheCurrentPanoramaAndFollowsTheArchive)
{
    const quint32 first = addPanorama();
    const quint32 second = addPanorama();
    PanoramaViewWidget view(nullptr);
    // The transponders are declared after the view that their callbacks hold by reference, so they
    // are destroyed before it. Keep that order when adding another.
    Archive::ArrayTransponder contents(Kiv::PanoramaContentInstance::arrayId);
    contents.setCallback([&view](const Archive::ArrayChangeSignal &change) {
        view.onPanoramaContentsArrayChanged(Archive::ArrayChange<Kiv::PanoramaContentInstance>(change));
    });
    Archive::ObjectTransponder viewState(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId);
    viewState.setCallback([&view](const Archive::ObjectChangeSignal &change) { view.onUiStateChanged(change); });
    ProgressHandler progress;
    view.activate(progress);
    PanoramaSceneManager &manager = *view.canvas()->sceneManager();
    EXPECT_EQ(view.canvas()->planView()->planScene(), nullptr) << "without a current tab no panorama is shown";
    EXPECT_FALSE(view.canvas()->placeholder()->isHidden());

    setCurrentPanorama(first);
    EXPECT_EQ(view.canvas()->planView()->planScene(), manager.sceneFor(first));
    EXPECT_TRUE(view.canvas()->placeholder()->isHidden());
    const quint32 id = place(first, {10, 10}, {640, 360}, 1);
    EXPECT_NE(manager.sceneFor(first)->contentItem(id), nullptr);
    setCurrentPanorama(second);
    EXPECT_EQ(view.canvas()->planView()->planScene(), manager.sceneFor(second));

    view.setAccessLevel(2);
    EXPECT_TRUE(manager.sceneFor(second)->isReadOnly());
    view.setAccessLevel(0);
    EXPECT_FALSE(manager.sceneFor(second)->isReadOnly());
    view.deactivate();
    // The scenes go with deactivation but the manager does not, so the reference taken after
    // activation still serves here.
    EXPECT_TRUE(manager.scenes().empty());
    EXPECT_EQ(view.canvas()->planView()->planScene(), nullptr);
}

// Whichever panel takes the selection away, the properties panel follows:
// an edit typed there afterwards changes nothing.
TEST_F(ShowLocation, ADeselectionInEitherPanelLeavesNothingToEditInThePropertiesPanel)
{
    const quint32 stage = addPanorama();
    setCurrentPanorama(stage);
    const quint32 a = place(stage, {100, 100}, {640, 360}, 1);
    PanoramaViewWidget view(nullptr);
    Archive::ObjectTransponder viewState(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId);
    viewState.setCallback([&view](const Archive::ObjectChangeSignal &change) { view.onUiStateChanged(change); });
    Archive::ArrayTransponder contents(Kiv::PanoramaContentInstance::arrayId);
    contents.setCallback([&view](const Archive::ArrayChangeSignal &change) {
        view.onPanoramaContentsArrayChanged(Archive::ArrayChange<Kiv::PanoramaContentInstance>(change));
    });
    ProgressHandler progress;
    view.activate(progress);
    view.resize(1400, 900);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto *stack = view.findChild<QStackedWidget *>(QStringLiteral("panoramaPropertiesStack"));
    ASSERT_NE(stack, nullptr);
    PanoramaPlanView *plan = view.canvas()->planView();
    ProjectContentsWidget *tree = view.canvas()->projectContents();
    // The second output of the show's composition, placed on the stage.
    QModelIndex sourceRow;
    // Walks down the tree, the index of one round being the parent of the next: row 0 at the top,
    // then rows 1, 0 and 1 below it. The empty starting index stands for the root.
    for (const int r : {0, 1, 0, 1})
        sourceRow = tree->itemModel()->index(r, 0, sourceRow);
    const QModelIndex outputRow = tree->filterModel()->mapFromSource(sourceRow);
    ASSERT_TRUE(outputRow.isValid());
    // Scrolled into sight first, because visualRect() is in viewport coordinates; the centre is
    // taken once and reused by the later clicks in the tree.
    tree->treeView()->scrollTo(outputRow);
    const QPoint rowCentre = tree->treeView()->visualRect(outputRow).center();
    // The layout settles after the window is shown, and fitting the zoom earlier would scale the
    // plan for a width it does not keep. Clicks go through mapFromScene(), so they follow whatever
    // zoom results.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return plan->viewport()->width() > 200; }));
    plan->zoomToFit();

    const auto clickPlan = [&](QPointF scenePoint, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(plan->viewport(), Qt::LeftButton, modifiers, plan->mapFromScene(scenePoint));
    };
    const auto clickTree = [&](Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(tree->treeView()->viewport(), Qt::LeftButton, modifiers, rowCentre);
    };
    struct Case
    {
        const char *name;
        std::function<void()> select;
        std::function<void()> deselect;
    };
    // The point 400, 300 lies inside the instance, which spans 100 to 740 across and 100 to 460
    // down; 1500, 900 is empty panorama. In the tree a Ctrl click on the selected row takes it out
    // of the selection. Each case ends with nothing selected, which is where the next one starts.
    const Case cases[] = {
        {"the plan",
         [&] {
             clickPlan({400, 300});
         },
         [&] {
             clickPlan({1500, 900});
         }},
        {"the project contents", [&] { clickTree(); }, [&] { clickTree(Qt::ControlModifier); }},
        {"selected in the plan, deselected in the project contents",
         [&] {
             clickPlan({400, 300});
         },
         [&] { clickTree(Qt::ControlModifier); }},
    };
    auto *x = view.propertiesWidget()->findChild<QAbstractSpinBox *>(QStringLiteral("xEditSpinBox"));
    ASSERT_NE(x, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        ASSERT_TRUE(view.canvas()->sceneManager()->sceneFor(stage)->selection().test(a));
        ASSERT_EQ(stack->currentWidget(), view.propertiesWidget());
        EXPECT_TRUE(x->isEnabled());

        c.deselect();
        EXPECT_TRUE(view.canvas()->sceneManager()->sceneFor(stage)->selection().none());
        EXPECT_EQ(stack->currentIndex(), 0) << "\"No item selected\"";
        EXPECT_FALSE(x->isEnabled());
        EXPECT_EQ(view.propertyModel()->flags(PanoramaItemPropertyModel::X), 0u);
        // Whatever still reaches the model edits nothing.
        QTest::keyClicks(x, QStringLiteral("500"));
        QTest::keyClick(x, Qt::Key_Return);
        // Goes past the panel and straight to the model, so the edit must be refused there too and
        // not merely by the disabled spin box. The instance keeps its place and nothing is put on
        // the undo stack.
        view.propertyModel()->setValue(PanoramaItemPropertyModel::X, 500);
        EXPECT_EQ(geometryOf(a), QRect(100, 100, 640, 360));
        EXPECT_EQ(undoStack().count(), 0);
    }
    view.deactivate();
}

} // namespace
