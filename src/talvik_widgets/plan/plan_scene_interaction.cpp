// The plan scene's interaction engine: mouse, keyboard, moves and snapping.
#include "talvik_widgets/plan/plan_scene.h"

#include <QApplication>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QTimerEvent>

#include <cmath>

namespace Talvik {

namespace {

int manhattan(const QPoint &a, const QPoint &b)
{
    return (a - b).manhattanLength();
}

// Built-in states are those in which the scene itself follows a pressed button; Idle and subclass
// states are not among them.
bool isBuiltIn(int state)
{
    return state > 0 && state < PlanScene::FirstSubclassState;
}

} // namespace

// The new state is in place before the hook runs, so a subclass that calls interactionState()
// there sees the new value and knows the old one only from the argument.
void PlanScene::changeState(int state)
{
    const int old = m_interactionState;
    m_interactionState = state;
    interactionStateChanged(old, state);
}

void PlanScene::setInteractionState(int state)
{
    if (state == m_interactionState)
        return;
    // The engine's own states carry data with them, such as a shown band or a pressed button, so
    // they are neither entered nor left from here. A request for Idle during a rubber band is
    // ignored; abortDrag is the way out.
    const bool fromAllowed = m_interactionState == Idle || m_interactionState >= FirstSubclassState;
    const bool toAllowed = state == Idle || state >= FirstSubclassState;
    if (fromAllowed && toAllowed)
        changeState(state);
}

void PlanScene::forceInteractionState(int state)
{
    changeState(state);
}

void PlanScene::interactionStateChanged(int, int)
{
}

void PlanScene::pressed(QGraphicsSceneMouseEvent *, int)
{
}

void PlanScene::hovered(QGraphicsSceneMouseEvent *)
{
}

void PlanScene::released(QGraphicsSceneMouseEvent *)
{
}

bool PlanScene::contextMenuRequested(QGraphicsSceneContextMenuEvent *)
{
    return false;
}

void PlanScene::showContextMenu(QGraphicsSceneContextMenuEvent *)
{
}

// The default treats the three phases alike. A band without area is not searched, so selectItems
// then gets an empty list.
void PlanScene::rubberBandSelect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers, int)
{
    const QRectF rect = QRectF(anchor, current).normalized();
    QList<QGraphicsItem *> found;
    if (rect.width() > 0 && rect.height() > 0)
        found = items(rect, rubberBandMode == 0 ? Qt::ContainsItemBoundingRect : Qt::IntersectsItemShape,
                      Qt::AscendingOrder, QTransform());
    // The band is in the scene during the drag and would otherwise find itself.
    found.removeAll(m_bandItem);
    found.removeAll(m_lassoItem);
    selectItems(found, modifiers);
}

void PlanScene::lassoSelect(const QPolygonF &polygon, Qt::KeyboardModifiers modifiers, int)
{
    QList<QGraphicsItem *> found = items(polygon, Qt::ContainsItemShape, Qt::AscendingOrder, QTransform());
    found.removeAll(m_bandItem);
    found.removeAll(m_lassoItem);
    selectItems(found, modifiers);
}

void PlanScene::selectItems(const QList<QGraphicsItem *> &, Qt::KeyboardModifiers)
{
}

bool PlanScene::nudgeSelection(const QPointF &)
{
    return false;
}

double PlanScene::nudgeStep(Qt::KeyboardModifiers modifiers)
{
    return nudgeSteps(modifiers).x();
}

// Gives a full grid cell or a single grid unit. With unit 1, spacing 10, a visible grid and the
// default modifier, an arrow key moves by 10 and with Shift by 1. Without a grid the step is one
// unit either way, unless gridStepWithoutGrid is set.
QPointF PlanScene::nudgeSteps(Qt::KeyboardModifiers modifiers)
{
    const bool gridActive = m_gridStyle != NoGrid || gridStepWithoutGrid;
    const bool fine = bool(modifiers & fineStepModifier) != invertFineStep;
    if (gridActive && !fine)
        return QPointF(m_gridUnit * m_gridSpacing.x(), m_gridUnit * m_gridSpacing.y());
    return QPointF(m_gridUnit, m_gridUnit);
}

void PlanScene::deletePressed(Qt::KeyboardModifiers)
{
}

bool PlanScene::canCopyOnMove(Qt::KeyboardModifiers)
{
    return false;
}

QRectF PlanScene::movingItemsRect()
{
    return QRectF();
}

bool PlanScene::moveItemsBy(QPointF &, Qt::KeyboardModifiers)
{
    return false;
}

QRectF PlanScene::moveLimits()
{
    return sceneRect();
}

bool PlanScene::applyMove(QPointF &, int, bool)
{
    return false;
}

void PlanScene::showBand(const QRectF &rect)
{
    m_bandRect = rect;
    m_bandItem->setRect(rect);
    // The item joins the scene on the first call of a drag; later calls just resize it.
    if (m_bandItem->scene() != this)
        addItem(m_bandItem);
}

void PlanScene::hideItem(QGraphicsItem *item)
{
    if (item->scene() == this)
        removeItem(item);
}

// Clicks are timed by their events, as Qt's own double-click detection
// does: what counts is when the user pressed, not when the event was handled.
void PlanScene::countClick(QGraphicsSceneMouseEvent *event)
{
    const qint64 now = qint64(event->timestamp());
    const int button = int(event->button());
    // The position is stored only here, when a run begins at another place or with another button.
    // Later presses are measured from that point, so small steps cannot add up: presses at x 100,
    // 102 and 104 count 1, 2 and then 1 again.
    if (button != m_lastPressButton || manhattan(event->screenPos(), m_lastPressScreenPos) > 2) {
        m_clickCount = 1;
        m_lastPressButton = button;
        m_lastPressScreenPos = event->screenPos();
    } else if (now - m_lastPressTime > QApplication::doubleClickInterval()) {
        m_clickCount = 1;
    } else {
        ++m_clickCount;
    }
    // The interval runs from press to press, so a third quick press counts 3.
    m_lastPressTime = now;
}

void PlanScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    handlePress(event);
}

void PlanScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Qt sends a double-click in place of the second press; one that follows
    // a press this closely is the same click seen twice.
    if (qint64(event->timestamp()) - m_lastPressTime <= 50)
        return;
    handlePress(event);
}

void PlanScene::handlePress(QGraphicsSceneMouseEvent *event)
{
    // Starts as not accepted, so that after pressed() the flag tells whether the hook took the
    // press. An accepted press starts no rubber band.
    event->setAccepted(false);
    countClick(event);
    if (m_interactionState == Idle || m_interactionState >= FirstSubclassState) {
        pressed(event, m_clickCount);
        // Tested after the hook, since pressed() may have changed the state. The middle button
        // arms the zoom rectangle whether or not the hook accepted the press.
        if (m_interactionState == Idle && event->button() == Qt::MiddleButton) {
            m_anchorPoint = event->scenePos();
            m_bandCurrentPoint = m_anchorPoint;
            showBand(QRectF(m_anchorPoint, QSizeF(0, 0)));
            m_pressedButton = int(event->button());
            changeState(ZoomRectArmed);
            return;
        }
    }
    if (m_interactionState < FirstSubclassState) {
        // Another button is still held. Leaving here keeps m_pressedButton on the button that
        // started the drag.
        if (event->buttons() & ~event->button())
            return;
        // Also reached when pressed() has called beginMove, because mouseReleaseEvent matches the
        // release of a move with this button too.
        m_pressedButton = int(event->button());
    }
    if (rubberBandEnabled && !event->isAccepted() && m_interactionState == Idle && event->button() == Qt::LeftButton) {
        m_anchorPoint = event->scenePos();
        if (liveSelection)
            m_pressModifiers = event->modifiers();
        m_bandCurrentPoint = m_anchorPoint;
        showBand(QRectF(m_anchorPoint, QSizeF(0, 0)));
        changeState(RubberBandArmed);
    }
}

void PlanScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const int state = m_interactionState;
    // An armed drag becomes active once the pointer is startDragDistance() away from the press, so
    // a click with a slightly moving hand stays a click.
    if (state == RubberBandArmed || state == LassoArmed || state == ZoomRectArmed) {
        const QPoint down = event->buttonDownScreenPos(Qt::MouseButton(m_pressedButton));
        if (m_pressedButton != 0 && manhattan(event->screenPos(), down) >= QApplication::startDragDistance())
            changeState(state + 1);
    }

    // Reads the state again, because the step above may just have made the drag active; the same
    // event then draws the first band.
    switch (m_interactionState) {
    case RubberBand:
    case ZoomRect:
        m_bandCurrentPoint = event->scenePos();
        showBand(QRectF(m_anchorPoint, m_bandCurrentPoint).normalized());
        // The modifiers of the press are passed on, so letting go of a key midway does not change
        // the kind of selection.
        if (m_interactionState == RubberBand && liveSelection)
            rubberBandSelect(m_anchorPoint, m_bandCurrentPoint, m_pressModifiers, SelectionDragging);
        return;
    case Lasso:
        m_lassoPolygon.append(event->scenePos());
        m_lassoItem->setPolygon(m_lassoPolygon);
        if (m_lassoItem->scene() != this)
            addItem(m_lassoItem);
        if (liveSelection)
            lassoSelect(m_lassoPolygon, m_pressModifiers, SelectionDragging);
        return;
    case Moving:
    case CopyMoving: {
        // Measured from the last shown position, not from the press, so each event carries only
        // the step still to be shown.
        QPointF offset = event->scenePos() - m_movePoint;
        // Until the drag distance is passed m_movePoint stays at the press, so the first step
        // covers the whole distance and the items do not trail the pointer.
        if (!m_moveActive) {
            const QPoint down = event->buttonDownScreenPos(Qt::LeftButton);
            if (manhattan(event->screenPos(), down) < QApplication::startDragDistance())
                return;
            // Ctrl is looked at only before the move becomes active, so pressing or releasing it
            // later does not turn a move into a copy or back.
            if ((event->modifiers() & Qt::ControlModifier) && canCopyOnMove(event->modifiers()))
                changeState(CopyMoving);
            m_axisLock = NoAxisLock;
            // Written through the virtual accessor, so a subclass's own storage is filled. If
            // nothing can move, the rectangle is empty and the move does not become active.
            moveBounds() = movingItemsRect();
            if (moveBounds().width() <= 0 || moveBounds().height() <= 0)
                return;
            m_moveActive = true;
        }
        if (event->modifiers() & axisLockModifier) {
            // The axis is chosen from the first step with the modifier held and then kept: a step
            // of (8, 3) locks to horizontal and its 3 is dropped. Equal distances count as
            // horizontal.
            if (m_axisLock == NoAxisLock)
                m_axisLock = std::abs(offset.x()) >= std::abs(offset.y()) ? HorizontalAxis : VerticalAxis;
            if (m_axisLock == HorizontalAxis)
                offset.setY(0);
            else
                offset.setX(0);
        } else {
            // Letting go frees the axis. m_movePoint has not advanced on the blocked one, so the
            // next step makes up the distance the pointer has gone there.
            m_axisLock = NoAxisLock;
        }
        const bool moved = moveItemsBy(offset, event->modifiers());
        // The first shown change starts the timer and later ones find it running, so continued
        // movement does not put the commit off. A copy starts no timer here and waits for the
        // release.
        if (moved && m_interactionState == Moving && m_commitTimer == 0 && commitInterval != 0)
            m_commitTimer = startTimer(commitInterval, Qt::CoarseTimer);
        // Adds what moveItemsBy left in offset. If it allowed 6 of 10 units, the other 4 are
        // offered again with the next event.
        m_movePoint += offset;
        return;
    }
    default: hovered(event);
    }
}

void PlanScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    const int state = m_interactionState;
    // Only the button that began the drag can end it. In Idle and in subclass states this check
    // does not apply.
    if (isBuiltIn(state)) {
        if (int(event->button()) != m_pressedButton)
            return;
        m_pressedButton = 0;
    }
    const Qt::KeyboardModifiers modifiers = liveSelection ? m_pressModifiers : event->modifiers();
    switch (state) {
    case RubberBandArmed:
    case LassoArmed:
    case ZoomRectArmed:
        // The drag distance was not reached, so this was a click: the band goes without a
        // selection call, and released() gets the event with the state back at Idle.
        abortDrag(false);
        released(event);
        return;
    case RubberBand:
        if (event->button() != Qt::LeftButton)
            return;
        rubberBandSelect(m_anchorPoint, m_bandCurrentPoint, modifiers, SelectionFinished);
        hideItem(m_bandItem);
        m_pressModifiers = {};
        changeState(Idle);
        return;
    case Lasso:
        if (event->button() != Qt::LeftButton)
            return;
        lassoSelect(m_lassoPolygon, modifiers, SelectionFinished);
        hideItem(m_lassoItem);
        // A kept outline would be extended by the next lasso, which would
        // then select by a shape the user never drew.
        m_lassoPolygon.clear();
        m_lassoItem->setPolygon(m_lassoPolygon);
        m_pressModifiers = {};
        changeState(Idle);
        return;
    case ZoomRect:
        if (event->button() != Qt::MiddleButton)
            return;
        // A release outside the view, or a rectangle without area, ends the drag without zooming.
        if (m_pointerInView && m_bandRect.width() > 0 && m_bandRect.height() > 0) {
            // The view under the pointer is the cursor widget's view.
            for (QGraphicsView *view : views()) {
                if (view->viewport() == m_cursorWidget || view == m_cursorWidget) {
                    // Called by name, so the scene needs to know no particular view class; the
                    // view has to offer zoomToRect(QRectF) as a slot or invokable method.
                    QMetaObject::invokeMethod(view, "zoomToRect", Qt::DirectConnection, Q_ARG(QRectF, m_bandRect));
                    break;
                }
            }
        }
        hideItem(m_bandItem);
        changeState(Idle);
        return;
    case Moving:
    case CopyMoving:
        // An active move ends with a commit and moveFinished(), and released() is not called. A
        // press that never became a move counts as a click and does reach it.
        if (m_moveActive && int(event->button()) == m_moveButton) {
            finishMove(true);
            return;
        }
        changeState(Idle);
        released(event);
        return;
    default: released(event);
    }
}

// Only prepares the move: m_moveActive stays false until mouseMoveEvent sees enough distance.
// Called from pressed(), it leaves the state at Moving, which keeps handlePress from arming a
// rubber band as well.
void PlanScene::beginMove(QGraphicsSceneMouseEvent *event)
{
    m_moveButton = int(event->button());
    m_anchorPoint = event->scenePos();
    m_movePoint = m_anchorPoint;
    changeState(Moving);
}

// The commit comes first because it needs the state, the points and the bounds that are cleared
// below. moveFinished() also runs before the clearing, so it still sees interactionState() and
// isMoveActive() as they were.
void PlanScene::finishMove(bool commit)
{
    const bool copy = m_interactionState == CopyMoving;
    if (commit)
        commitMove(true);
    stopCommitTimer();
    moveFinished();
    // A new number separates the next drag from this one; copies leave it as it is.
    if (!copy)
        ++m_moveSequence;
    m_moveActive = false;
    m_moveButton = 0;
    m_axisLock = NoAxisLock;
    moveBounds() = QRectF();
    m_movePoint = QPointF(0, 0);
    changeState(Idle);
}

void PlanScene::endMove()
{
    if (m_interactionState == Moving || m_interactionState == CopyMoving)
        finishMove(false);
}

// A running move is kept, not undone: what is still open is committed now. Bands and lassos are
// left to abortDrag.
void PlanScene::cancelInteraction()
{
    if (m_interactionState == Moving || m_interactionState == CopyMoving)
        finishMove(true);
    if (m_interactionState >= FirstSubclassState)
        changeState(Idle);
}

void PlanScene::stopCommitTimer()
{
    if (m_commitTimer) {
        killTimer(m_commitTimer);
        m_commitTimer = 0;
    }
}

void PlanScene::startCommitTimer()
{
    if (m_commitTimer == 0 && commitInterval != 0)
        m_commitTimer = startTimer(commitInterval, Qt::CoarseTimer);
}

// Changes offset so that low to high stays within the limits, and reports the part cut off. With
// items at 10 to 30, limits 0 to 100 and offset -25, the low edge would land on -15, so offset
// becomes -10 and correction -15. Without a cut correction is not written, so callers start it at
// 0.
void PlanScene::clampAxis(double &offset, double low, double high, double limitLow, double limitHigh,
                          double &correction) const
{
    if (limitLow > low + offset) {
        const double clamped = limitLow - low;
        correction = offset - clamped;
        offset = clamped;
    }
    // Checked after the low edge so that items wider than the limits end on
    // the high edge.
    if (high + offset > limitHigh) {
        const double clamped = limitHigh - high;
        correction = offset - clamped;
        offset = clamped;
    }
}

// Hands the distance between anchor and shown position to applyMove. With the anchor at 100 and
// the items shown at 130, 30 is applied and the anchor goes to 130, so the next commit carries
// only what comes after. If applyMove refuses, anchor and bounds stay as they are.
void PlanScene::commitMove(bool final)
{
    // Each commit ends the running interval; the next shown step starts a new one.
    stopCommitTimer();
    QPointF offset = m_movePoint - m_anchorPoint;
    const QRectF limits = moveLimits();
    if (limits.width() != 0 || limits.height() != 0) {
        const QRectF bounds = moveBounds();
        double ignored = 0;
        clampAxis(offset.rx(), bounds.left(), bounds.right(), limits.left(), limits.right(), ignored);
        clampAxis(offset.ry(), bounds.top(), bounds.bottom(), limits.top(), limits.bottom(), ignored);
    }
    // A copy is made even with a zero offset, so this comes before the null test.
    if (m_interactionState == CopyMoving) {
        applyMove(offset, m_moveSequence, true);
        return;
    }
    // Nothing new since the last commit, as when the timer has just run. applyMove is then not
    // called, not even with final set.
    if (offset.isNull())
        return;
    if (applyMove(offset, m_moveSequence, final)) {
        m_anchorPoint = m_movePoint;
        // applyMove may have changed offset; the bounds follow the value it left.
        moveBounds().translate(offset);
    }
}

bool PlanScene::abortDrag(bool notify)
{
    switch (m_interactionState) {
    case RubberBandArmed:
    case RubberBand:
        // Both points are made equal before the hook is called, so a cancelled band covers
        // nothing.
        m_bandCurrentPoint = m_anchorPoint;
        m_bandRect = QRectF(0, 0, -1, -1);
        if (m_interactionState == RubberBand && notify)
            rubberBandSelect(m_anchorPoint, m_bandCurrentPoint, m_pressModifiers, SelectionCancelled);
        hideItem(m_bandItem);
        break;
    case LassoArmed:
    case Lasso:
        // Cleared before the hook too, which then gets an empty outline.
        m_lassoPolygon.clear();
        m_lassoItem->setPolygon(m_lassoPolygon);
        if (m_interactionState == Lasso && notify)
            lassoSelect(m_lassoPolygon, m_pressModifiers, SelectionCancelled);
        hideItem(m_lassoItem);
        break;
    case ZoomRectArmed:
    case ZoomRect: hideItem(m_bandItem); break;
    // The false tells callers that there was nothing to abort, so event() leaves Escape to others.
    default: return false;
    }
    changeState(Idle);
    return true;
}

bool PlanScene::nudge(int key, Qt::KeyboardModifiers modifiers)
{
    if (m_interactionState != Idle)
        return false;
    QPointF step;
    // Equal axes use the single-value hook, so a subclass that overrides nudgeStep alone gets its
    // step on both axes. Otherwise nudgeSteps supplies one step per axis.
    if (m_gridSpacing.x() == m_gridSpacing.y() && m_gridSubdivisions.x() == m_gridSubdivisions.y()) {
        const double n = nudgeStep(modifiers);
        step = QPointF(n, n);
    } else {
        step = nudgeSteps(modifiers);
    }
    QPointF offset;
    switch (key) {
    case Qt::Key_Left: offset = QPointF(-step.x(), 0); break;
    case Qt::Key_Up: offset = QPointF(0, -step.y()); break;
    case Qt::Key_Right: offset = QPointF(step.x(), 0); break;
    case Qt::Key_Down: offset = QPointF(0, step.y()); break;
    default: return false;
    }
    // The result decides whether keyPressEvent uses up the key or passes it to the base class.
    return nudgeSelection(offset);
}

bool PlanScene::duplicateSelection(const QPointF &offset, Qt::KeyboardModifiers modifiers)
{
    if (!canCopyOnMove(modifiers))
        return false;
    // CopyMoving is set around the call, though no mouse is involved, so that an applyMove which
    // looks at the state sees a copy and not a move.
    changeState(CopyMoving);
    // applyMove may write to its offset, and the parameter is const.
    QPointF applied = offset;
    applyMove(applied, m_moveSequence, true);
    changeState(Idle);
    return true;
}

void PlanScene::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(false);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (m_interactionState == Idle && nudge(event->key(), event->modifiers())) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_D:
        if ((event->modifiers() & Qt::ControlModifier) && duplicateSelection(QPointF(5, 5), event->modifiers())) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deletePressed(event->modifiers());
        // A drag in progress ends with the deletion, and the key counts as used even when nothing
        // was deleted.
        abortDrag(true);
        event->accept();
        return;
    // Still goes on to the base class, so an item with the focus can see Escape as well.
    case Qt::Key_Escape: abortDrag(true); break;
    default: break;
    }
    QGraphicsScene::keyPressEvent(event);
}

void PlanScene::keyReleaseEvent(QKeyEvent *event)
{
    // The lock goes only when both the live keyboard state and the event say the modifier is up;
    // releasing some other key leaves it in place.
    if (m_axisLock != NoAxisLock && !(QApplication::queryKeyboardModifiers() & axisLockModifier) &&
        !(event->modifiers() & axisLockModifier))
        m_axisLock = NoAxisLock;
}

bool PlanScene::event(QEvent *event)
{
    // Ids assigned at run time cannot be case labels, hence the comparisons before the switch.
    if (event->type() == GraphicsSceneEnterEvent::type()) {
        m_pointerInView = true;
        setCursorWidget(static_cast<GraphicsSceneEnterEvent *>(event)->view);
        return true;
    }
    if (event->type() == GraphicsSceneLeaveEvent::type()) {
        m_pointerInView = false;
        // Also takes the scene cursor off the widget that was left.
        setCursorWidget(nullptr);
        return true;
    }
    switch (event->type()) {
    // Activation stops here and is not passed to QGraphicsScene; a subclass learns of it through
    // windowActivated().
    case QEvent::WindowActivate:
        windowActivated();
        event->accept();
        return true;
    case QEvent::WindowDeactivate: event->accept(); return true;
    case QEvent::ShortcutOverride:
        // Accepting the override makes Qt deliver Escape as a key press instead of firing a
        // shortcut, so ending a drag does not also trigger, say, a dialog's cancel action. The key
        // press that follows finds the drag already gone.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && abortDrag(true)) {
            event->accept();
            return true;
        }
        break;
    default: break;
    }
    return QGraphicsScene::event(event);
}

void PlanScene::timerEvent(QTimerEvent *event)
{
    if (m_commitTimer != 0 && event->timerId() == m_commitTimer) {
        commitMove(false);
        return;
    }
    QGraphicsScene::timerEvent(event);
}

void PlanScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // No menu opens in the middle of a drag or a move.
    if (isBuiltIn(m_interactionState)) {
        event->ignore();
        return;
    }
    // True means the hook has dealt with the request. Otherwise the items get it through the base
    // class, and showContextMenu runs only if none of them accepts it.
    if (contextMenuRequested(event))
        return;
    event->ignore();
    QGraphicsScene::contextMenuEvent(event);
    if (!event->isAccepted())
        showContextMenu(event);
}

// Replaces offset by one that puts origin on a multiple of the lattice. With cells of 10, origin
// 12 and offset 5, the target 17 rounds to 20 and offset becomes 8. Halves go up, also below zero:
// 15 gives 20 and -15 gives -10.
void PlanScene::snapToGrid(const QPointF &origin, QPointF &offset, double step) const
{
    QPointF lattice;
    // An explicit step takes precedence over the grid settings.
    if (step != 0)
        lattice = QPointF(step, step);
    else if (m_snapToGridCells)
        lattice = QPointF(m_gridUnit * m_gridSpacing.x(), m_gridUnit * m_gridSpacing.y());
    else
        lattice = QPointF(m_gridUnit, m_gridUnit);
    const auto snapAxis = [](double at, double by, double cell) {
        return std::floor((at + by) / cell + 0.5) * cell - at;
    };
    offset = QPointF(snapAxis(origin.x(), offset.x(), lattice.x()), snapAxis(origin.y(), offset.y(), lattice.y()));
    if (snapThresholdPixels != 0) {
        const double scale = viewScale();
        if (std::abs(offset.x()) * scale > snapThresholdPixels)
            offset.setX(0);
        if (std::abs(offset.y()) * scale > snapThresholdPixels)
            offset.setY(0);
    }
}

// rect is the moved rectangle, with base already in it. A left edge at 103 near another at 100,
// with base 20 and tolerance 5, gives 100 - 103 + 20 = 17. The first match wins, not the nearest:
// left and top are tried before right and bottom, and the other's low side before its high side.
// An axis already marked done is skipped, so earlier results stand.
void PlanScene::snapEdges(const QRectF &rect, int edges, const QRectF &other, const QPointF &base, QPointF &offset,
                          double tolerance, bool &doneX, bool &doneY)
{
    const auto snapAxis = [tolerance](double edge, double otherLow, double otherHigh, double baseValue, double &value) {
        if (std::abs(edge - otherLow) <= tolerance) {
            value = otherLow - edge + baseValue;
            return true;
        }
        if (std::abs(edge - otherHigh) <= tolerance) {
            value = otherHigh - edge + baseValue;
            return true;
        }
        return false;
    };
    if (!doneX) {
        bool matched = (edges & LeftEdge) && snapAxis(rect.left(), other.left(), other.right(), base.x(), offset.rx());
        if (!matched && (edges & RightEdge))
            matched = snapAxis(rect.right(), other.left(), other.right(), base.x(), offset.rx());
        doneX = matched;
    }
    if (!doneY) {
        bool matched = (edges & TopEdge) && snapAxis(rect.top(), other.top(), other.bottom(), base.y(), offset.ry());
        if (!matched && (edges & BottomEdge))
            matched = snapAxis(rect.bottom(), other.top(), other.bottom(), base.y(), offset.ry());
        doneY = matched;
    }
}

void PlanScene::snapToRect(const QRectF &rect, int edges, const QRectF &other, QPointF &offset, bool &doneX,
                           bool &doneY) const
{
    // Five screen pixels, but not less than one scene unit: 10 units at a scale of 0.5, 2.5 at 2
    // and 1 at 10.
    const double tolerance = std::max(1.0, 5 / viewScale());
    // offset is both input and output, so its start value is copied for snapEdges to build on.
    const QPointF base = offset;
    snapEdges(rect, edges, other, base, offset, tolerance, doneX, doneY);
}

void PlanScene::snapToItems(const QRectF &rect, QPointF &offset, bool &doneX, bool &doneY,
                            const std::function<bool(const QGraphicsItem *)> &filter) const
{
    const double tolerance = std::max(1.0, 5 / viewScale());
    // Covers the place the items come from and the one they go to, widened so that neighbours just
    // within the tolerance are found.
    const QRectF area = (rect | rect.translated(-offset)).adjusted(-tolerance, -tolerance, tolerance, tolerance);
    const QPointF base = offset;
    const auto candidates = items(area, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform());
    for (const QGraphicsItem *item : candidates) {
        // Nothing but the filter leaves out the moving items, which may lie in the searched area;
        // without one, rect can snap to its own items.
        if (item == m_bandItem || item == m_lassoItem || (filter && !filter(item)))
            continue;
        snapEdges(rect, LeftEdge | TopEdge | BottomEdge | RightEdge, item->sceneBoundingRect(), base, offset, tolerance,
                  doneX, doneY);
        // Items come topmost first, so the upper ones win where several are in reach.
        if (doneX && doneY)
            break;
    }
}

// Works on the whole uncommitted move, because moveBounds() stands at the anchor. With bounds 0 to
// 10, limits 0 to 40, 20 already shown and a step of 15, the total of 35 is cut to 30 and the step
// in offset to 10. The total is returned.
QPointF PlanScene::clampMoveDelta(QPointF &offset)
{
    QPointF total = offset + m_movePoint - m_anchorPoint;
    const QRectF limits = moveLimits();
    if (limits.width() == 0 && limits.height() == 0)
        return total;
    const QRectF bounds = moveBounds();
    QPointF correction;
    clampAxis(total.rx(), bounds.left(), bounds.right(), limits.left(), limits.right(), correction.rx());
    clampAxis(total.ry(), bounds.top(), bounds.bottom(), limits.top(), limits.bottom(), correction.ry());
    offset -= correction;
    return total;
}

// Does the same for a single offset and a given rectangle, and returns what was cut off: 30 to 40
// with a limit at 50 and offset 15 leaves offset 10 and returns 5.
QPointF PlanScene::clampToMoveLimits(QPointF &offset, const QRectF &rect)
{
    const QRectF limits = moveLimits();
    if (limits.width() == 0 && limits.height() == 0)
        return QPointF(0, 0);
    QPointF correction;
    clampAxis(offset.rx(), rect.left(), rect.right(), limits.left(), limits.right(), correction.rx());
    clampAxis(offset.ry(), rect.top(), rect.bottom(), limits.top(), limits.bottom(), correction.ry());
    return correction;
}

// Gives 0 outside a rubber band, else 1 to 8. The quadrant supplies an even number, and a mostly
// horizontal drag takes one less: (30, 10) is 1, (10, 30) is 2, (-30, 10) is 3 and (30, -10) is 5.
// Lengths are compared in whole units, and a tie keeps the even number.
int PlanScene::rubberBandOctant() const
{
    if (m_interactionState != RubberBand)
        return 0;
    const QPointF d = m_bandCurrentPoint - m_anchorPoint;
    const qint64 ix = std::abs(qint64(d.x()));
    const qint64 iy = std::abs(qint64(d.y()));
    int base;
    if (d.x() >= 0)
        base = d.y() >= 0 ? 2 : 6;
    else
        base = d.y() >= 0 ? 4 : 8;
    return iy < ix ? base - 1 : base;
}

} // namespace Talvik
