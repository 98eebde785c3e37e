/*
 * Shows a plan scene at the zoom and centre of a shared transform controller, and writes the
 * user's scrolling, wheel, pinch and fit requests back into it. Zoom goes to the controller first
 * and returns as a signal that sets the transform; scrolling happens in the view first and is
 * reported afterwards. The flags m_centring and m_reporting mark which side started a change, so
 * that neither answers its own echo. Fit requests made before the view has its real size wait for
 * the first resize. Rulers and the minimap are laid out again from the view's mapping whenever it
 * moves.
 */
#include "talvik_widgets/plan/plan_view.h"

#include "talvik_widgets/plan/plan_minimap.h"
#include "talvik_widgets/plan/plan_ruler_widget.h"
#include "talvik_widgets/plan/plan_scene.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QCursor>
#include <QGestureEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPinchGesture>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace Talvik {

namespace {

// Marks the absence of a pointer position. Zero or negative coordinates would not do, because a
// pointer beside the viewport can really have them.
const QPoint NoRulerCursor(INT_MIN, INT_MIN);

} // namespace

// The number is registered on the first call and kept, so the code that posts the event and the
// test in event() compare the same type.
QEvent::Type FitInViewRequestEvent::type()
{
    static const QEvent::Type registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

PlanView::PlanView(QWidget *parent)
    : TranslatableWidget<QGraphicsView>(parent),
      m_autoScroll(this),
      m_zoomToFitAction(new QAction(this)),
      m_topLeftAction(new QAction(this)),
      m_topRightAction(new QAction(this)),
      m_bottomLeftAction(new QAction(this)),
      m_bottomRightAction(new QAction(this)),
      m_showMinimapAction(new QAction(this))
{
    m_centerTimer.setParent(this);
    m_centerTimer.setSingleShot(true);
    // A zero interval waits for the event loop, so a burst of scroll steps leads to one report of
    // the final centre.
    m_centerTimer.setInterval(0);
    connect(&m_centerTimer, &QTimer::timeout, this, &PlanView::reportCenter);
    connect(&m_autoScroll, &AutoScrollController::scrolled, this, [this](QPoint delta) {
        if (m_scene) {
            // Subtracting the mapped origin removes the scroll offset and leaves a pure distance
            // in scene units: at scale 2, a delta of 10 pixels becomes 5.
            ViewAutoScrollEvent event(mapToScene(delta) - mapToScene(QPoint(0, 0)));
            QCoreApplication::sendEvent(m_scene, &event);
        }
    });

    m_zoomToFitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(m_zoomToFitAction, &QAction::triggered, this, &PlanView::zoomToFit);
    m_showMinimapAction->setCheckable(true);
    connect(m_showMinimapAction, &QAction::toggled, this, [this](bool on) {
        if (m_minimap)
            m_minimap->setVisible(on);
        layoutMinimap();
    });
    auto *corners = new QActionGroup(this);
    corners->setExclusive(true);
    const struct
    {
        QAction *action;
        int corner;
    } cornerActions[] = {
        {m_topLeftAction, TopLeft},
        {m_topRightAction, TopRight},
        {m_bottomLeftAction, BottomLeft},
        {m_bottomRightAction, BottomRight},
    };
    for (const auto &entry : cornerActions) {
        entry.action->setCheckable(true);
        corners->addAction(entry.action);
        const int corner = entry.corner;
        // Connected to triggered, not toggled, so that setChecked() in syncCornerActions() does
        // not call setMinimapCorner() again. The corner is captured by value because the table
        // ends with the constructor.
        connect(entry.action, &QAction::triggered, this, [this, corner] { setMinimapCorner(corner); });
    }
    m_bottomRightAction->setChecked(true);
    for (QAction *action : {m_zoomToFitAction, m_topLeftAction, m_topRightAction, m_bottomLeftAction,
                            m_bottomRightAction, m_showMinimapAction}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut of an action works only once the action belongs to a widget, and the
        // context set above then limits it to this view and its children.
        addAction(action);
    }
    auto *selectAll = new QShortcut(QKeySequence::SelectAll, this);
    selectAll->setContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAll, &QShortcut::activated, this, [this] {
        if (m_scene)
            m_scene->selectAll();
    });

    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_MouseTracking);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    grabGesture(Qt::PinchGesture);
    // Scroll bars come and go with the zoom; the minimap stays beside them.
    horizontalScrollBar()->installEventFilter(this);
    verticalScrollBar()->installEventFilter(this);
    retranslate();
}

PlanView::~PlanView()
{
    // Stopped here, while the view's other members still exist, so that no scroll step reaches a
    // half-destroyed view.
    m_autoScroll.stop(AutoScrollController::BothAxes);
}

void PlanView::retranslate()
{
    m_zoomToFitAction->setText(tr("Zoom To Fit"));
    m_showMinimapAction->setText(tr("Show Minimap"));
    m_topLeftAction->setText(tr("Top left"));
    m_topRightAction->setText(tr("Top right"));
    m_bottomLeftAction->setText(tr("Bottom left"));
    m_bottomRightAction->setText(tr("Bottom right"));
    m_zoomToFitAction->setToolTip(QString());
    // The tooltip is built from the action's text, so the texts have to be set before this.
    setActionToolTip(m_zoomToFitAction, QKeySequence(), m_zoomToFitAction->text());
    if (m_controller)
        m_controller->retranslate();
    if (m_minimap)
        m_minimap->retranslate();
}

QAction *PlanView::cornerAction(int corner) const
{
    switch (corner) {
    case TopLeft: return m_topLeftAction;
    case TopRight: return m_topRightAction;
    case BottomLeft: return m_bottomLeftAction;
    case BottomRight: return m_bottomRightAction;
    default: return nullptr;
    }
}

// Qt marks a widget that was resized while hidden and sends the event when it is shown; until then
// the size is not final. Inside resizeEvent() the viewport can still carry the mark, so m_inResize
// overrides it, or a waiting fit would put itself off again.
bool PlanView::awaitsFirstResize() const
{
    if (m_inResize)
        return false;
    return viewport()->testAttribute(Qt::WA_PendingResizeEvent) || testAttribute(Qt::WA_PendingResizeEvent);
}

QRectF PlanView::visibleSceneRect() const
{
    return QRectF(mapToScene(QPoint(0, 0)), mapToScene(QPoint(viewport()->width(), viewport()->height())));
}

void PlanView::applyTransform()
{
    // The transform is replaced, not multiplied, so repeated calls do no harm. A level of 150 with
    // a display scale of 2 gives a scale of 3; without a controller the scale is 1.
    const double scale = m_controller ? m_controller->zoomLevel() * m_displayScale / 100 : 1.0;
    setTransform(QTransform::fromScale(scale, scale));
    if (m_rulersVisible)
        updateRulers();
}

void PlanView::applyZoom(int operation)
{
    if (!m_scene)
        return;
    // The new scale has to be in place before centring, because the scroll range that limits
    // centerOn() depends on it.
    applyTransform();
    if (operation == PlanTransformController::ZoomInPreset && m_centerPresetZoomOnSelection) {
        const QRectF selection = m_scene->selectionBoundingRect();
        // An empty selection, or one without width or height, leaves the centre where it was.
        if (selection.width() > 0 && selection.height() > 0) {
            if (m_controller)
                m_controller->setCenter(selection.center());
            else
                centerOn(selection.center());
        }
    }
    if (m_rulersVisible)
        updateRulers();
}

// Keeps the middle of the viewport fixed during a change that comes from the controller, wherever
// the mouse is. Callers that want another fixed point, such as the wheel, correct the position
// afterwards with keepScenePointUnder().
void PlanView::onZoomLevelChanged(double, PlanTransformController::ZoomOperation operation)
{
    m_zoomChangeInProgress = true;
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    applyZoom(operation);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_zoomChangeInProgress = false;
}

void PlanView::onCenterChanged(const QPointF &center)
{
    if (!m_scene)
        return;
    // A report still waiting would write the position from before this change back to the
    // controller, so it is dropped even when this view is the source.
    m_centerTimer.stop();
    if (m_reporting)
        return;
    // Near the edge of the scene centerOn() may stop short of the wanted point. The flag keeps
    // scrollContentsBy() from reporting that limited position as a new centre to the other views.
    m_centring = true;
    centerOn(center);
    m_centring = false;
}

// Hands the scene point in the middle of the viewport to the controller. The other views follow
// its signal, while m_reporting makes this one ignore it.
void PlanView::reportCenter()
{
    if (!m_controller)
        return;
    m_reporting = true;
    m_controller->setCenter(mapToScene(QPoint(viewport()->width() / 2, viewport()->height() / 2)));
    m_reporting = false;
}

void PlanView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    layoutMinimap();
    // Only scrolling that did not come from centring is reported. A running timer is left alone,
    // so steady scrolling cannot keep postponing the report.
    if (!m_centring && !m_centerTimer.isActive())
        m_centerTimer.start();
    if (m_rulersVisible) {
        updateRulers();
        if (underMouse())
            updateRulerCursorFromPointer();
        // The cross lines are painted in viewport coordinates. Scrolling moves the pixels already
        // drawn, so a full repaint is needed to remove the shifted lines.
        viewport()->update();
    }
}

void PlanView::resizeEvent(QResizeEvent *event)
{
    // The base class may scroll to hold its resize anchor. That must not start a delayed report,
    // since the branches below settle the centre themselves.
    m_centring = true;
    QGraphicsView::resizeEvent(event);
    m_centring = false;
    // The viewport's own resize event is still pending when the view's
    // arrives, but its size is settled by now.
    m_inResize = true;
    // One branch runs at most: a waiting fit comes before a waiting rectangle, and only a resize
    // without either reports the new middle.
    if (m_fitPending) {
        zoomToFit();
    } else if (m_zoomRectPending) {
        applyZoomRect(m_pendingZoomRect);
    } else if (m_controller) {
        reportCenter();
    }
    m_inResize = false;
    if (m_rulersVisible)
        updateRulers();
    layoutMinimap();
}

void PlanView::setTransformController(PlanTransformController *controller)
{
    if (controller == m_controller)
        return;
    // A waiting report belongs to the old controller and would otherwise write its centre into the
    // new one.
    m_centerTimer.stop();
    for (const auto &connection : std::as_const(m_controllerConnections))
        disconnect(connection);
    m_controllerConnections.clear();
    m_controller = controller;
    if (m_scene)
        applyTransform();
    if (controller) {
        m_controllerConnections.append(
            connect(controller, &PlanTransformController::zoomLevelChanged, this, &PlanView::onZoomLevelChanged));
        m_controllerConnections.append(
            connect(controller, &PlanTransformController::centerChanged, this, &PlanView::onCenterChanged));
        m_controllerConnections.append(
            connect(controller->scrollDragAction(), &QAction::toggled, this, &PlanView::onScrollDragToggled));
    }
    if (m_minimap)
        m_minimap->setTransformController(controller);
    // Takes over the toggle's present state, as the connection above tells only of later changes.
    // Without a controller dragging is switched off.
    onScrollDragToggled(controller && controller->scrollDragAction()->isChecked());
}

void PlanView::onScrollDragToggled(bool checked)
{
    const DragMode wanted = checked ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag;
    if (dragMode() == wanted)
        return;
    setDragMode(wanted);
    // While the hand drags the view, items must not react to the mouse, so interaction is the
    // opposite of the toggle.
    setInteractive(!checked);
}

void PlanView::setPlanScene(PlanScene *scene)
{
    if (scene == m_scene)
        return;
    m_centerTimer.stop();
    if (m_scene) {
        for (const auto &connection : std::as_const(m_sceneConnections))
            disconnect(connection);
        // The pointer does not leave the widget when the scene is exchanged, so Qt sends no event
        // for it. The old scene is told here and the new one further down.
        if (underMouse()) {
            GraphicsSceneLeaveEvent leave(this);
            QCoreApplication::sendEvent(m_scene, &leave);
        }
    }
    m_sceneConnections.clear();
    m_scene = scene;
    setScene(scene);
    if (scene) {
        // Without an anchor the transform does not move the view towards the mouse. Margin and
        // transform come first because centerOn() needs the final scene rectangle and scale; the
        // anchor is restored afterwards.
        setTransformationAnchor(QGraphicsView::NoAnchor);
        applySceneMargin(scene->sceneRect());
        applyTransform();
        if (m_controller && !m_reporting) {
            m_centring = true;
            centerOn(m_controller->center());
            m_centring = false;
        }
        if (underMouse()) {
            GraphicsSceneEnterEvent enter(this, mapToScene(viewport()->mapFromGlobal(QCursor::pos())));
            QCoreApplication::sendEvent(scene, &enter);
        }
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        // The two rulers are created together, so testing the horizontal one covers both.
        if (m_horizontalRuler) {
            m_horizontalRuler->setGridSpacing(scene->asymmetricGridSpacing().x());
            m_horizontalRuler->setSubdivisions(scene->asymmetricGridSubdivisions().x());
            m_verticalRuler->setGridSpacing(scene->asymmetricGridSpacing().y());
            m_verticalRuler->setSubdivisions(scene->asymmetricGridSubdivisions().y());
        }
        m_sceneConnections.append(connect(scene, &PlanScene::gridSpacingChanged, this, [this](uint spacing) {
            if (m_horizontalRuler) {
                m_horizontalRuler->setGridSpacing(int(spacing));
                m_verticalRuler->setGridSpacing(int(spacing));
            }
        }));
        m_sceneConnections.append(connect(scene, &PlanScene::gridSubdivisionsChanged, this, [this](uint count) {
            if (m_horizontalRuler) {
                m_horizontalRuler->setSubdivisions(int(count));
                m_verticalRuler->setSubdivisions(int(count));
            }
        }));
        m_sceneConnections.append(
            connect(scene, &PlanScene::asymmetricGridSpacingChanged, this, [this](QPoint spacing) {
                if (m_horizontalRuler) {
                    m_horizontalRuler->setGridSpacing(spacing.x());
                    m_verticalRuler->setGridSpacing(spacing.y());
                }
            }));
        m_sceneConnections.append(
            connect(scene, &PlanScene::asymmetricGridSubdivisionsChanged, this, [this](QPoint count) {
                if (m_horizontalRuler) {
                    m_horizontalRuler->setSubdivisions(count.x());
                    m_verticalRuler->setSubdivisions(count.y());
                }
            }));
        // Only the view's own rectangle is changed in response, not the scene's, so this
        // connection cannot trigger itself.
        m_sceneConnections.append(connect(scene, &QGraphicsScene::sceneRectChanged, this, &PlanView::applySceneMargin));
    } else {
        resetTransform();
        setTransformationAnchor(QGraphicsView::NoAnchor);
    }
    if (m_minimap) {
        if (m_minimap->flags() & PlanMinimap::ShowsViewScene)
            m_minimap->setScene(scene);
        else
            m_minimap->setVisibleRect(visibleSceneRect());
    }
}

void PlanView::setSceneMargin(int mode, double value)
{
    if (mode == m_sceneMarginMode && value == m_sceneMargin)
        return;
    m_sceneMarginMode = mode;
    m_sceneMargin = value;
    applySceneMargin(m_scene ? m_scene->sceneRect() : sceneRect());
}

// Widens the area that can be scrolled to. For a scene of 100 by 50 at the origin, a fixed margin
// of 10 gives 120 by 70 starting at (-10, -10); a proportional value of 3 gives 300 by 150
// starting at (-100, -50), with the scene in the middle.
void PlanView::applySceneMargin(const QRectF &r)
{
    const double m = m_sceneMargin;
    if (m_sceneMarginMode == FixedSceneMargin)
        setSceneRect(r.adjusted(-m, -m, m, m));
    else if (m_sceneMarginMode == ProportionalSceneMargin)
        setSceneRect(QRectF(r.x() - r.width(), r.y() - r.height(), m * r.width(), m * r.height()));
    if (m_rulersVisible)
        updateRulers();
    if (m_minimap)
        m_minimap->setVisibleRect(visibleSceneRect());
}

// Changes how large a given percentage is drawn and how the rulers are labelled. The controller's
// level stays the same, so other views are not affected.
void PlanView::setDisplayScale(double scale)
{
    if (scale == m_displayScale)
        return;
    m_displayScale = scale;
    applyTransform();
    if (m_horizontalRuler) {
        m_horizontalRuler->setLabelFactor(scale);
        m_verticalRuler->setLabelFactor(scale);
    }
}

void PlanView::zoomToFit()
{
    // The latest request wins: a fit cancels a waiting rectangle, as zoomToRect() cancels a
    // waiting fit.
    m_zoomRectPending = false;
    if (awaitsFirstResize()) {
        m_fitPending = true;
        return;
    }
    QRectF r;
    if (m_scene) {
        setTransformationAnchor(QGraphicsView::NoAnchor);
        r = m_scene->fitRect();
    }
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A hidden scroll bar may appear after the zoom and take space, so its width is reserved. A
    // visible one has already been taken off the viewport.
    const int h = m_fitMargin + (verticalScrollBar()->isHidden() ? extent : 0);
    const int v = m_fitMargin + (horizontalScrollBar()->isHidden() ? extent : 0);
    if (m_controller && r.width() > 0 && r.height() > 0) {
        const double w = viewport()->width() - h - m_fitMargin;
        const double hh = viewport()->height() - v - m_fitMargin;
        // The tighter direction decides. A viewport of 800 by 600, a margin of 10 and hidden bars
        // of 16 leave 764 by 564; a scene area of 400 by 200 is relatively wider, so 764 / 400
        // gives 1.91, or 191 percent at display scale 1.
        const double scale = r.width() / r.height() < w / hh ? hh / r.height() : w / r.width();
        m_controller->setZoomLevel(scale * 100 / m_displayScale);
        // Centring follows the zoom, as the scroll range of the old scale could keep the centre
        // out of reach.
        m_controller->setCenter(r.center());
    } else if (!r.isNull()) {
        centerOn(r.center());
    }
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_fitPending = false;
    m_zoomRectPending = false;
}

void PlanView::zoomToRect(const QRectF &rect)
{
    m_fitPending = false;
    if (awaitsFirstResize()) {
        m_zoomRectPending = true;
        m_pendingZoomRect = rect;
        return;
    }
    applyZoomRect(rect);
}

void PlanView::applyZoomRect(QRectF rect)
{
    if (m_controller) {
        setTransformationAnchor(QGraphicsView::NoAnchor);
        // Never beyond the maximum zoom: a smaller rectangle grows about its
        // centre to what the viewport shows there.
        const double maximumScale = m_controller->maximumZoom() * m_displayScale / 100;
        // At a maximum of 400 percent and display scale 1, a viewport of 800 by 600 shows 200 by
        // 150 scene units, so a rectangle of 50 by 50 grows to that size.
        const QSizeF least(viewport()->width() / maximumScale, viewport()->height() / maximumScale);
        const QPointF centre = rect.center();
        if (rect.width() < least.width())
            rect.setWidth(least.width());
        if (rect.height() < least.height())
            rect.setHeight(least.height());
        // Setting the width or height moves only the right or bottom edge, so the centre has to be
        // put back.
        rect.moveCenter(centre);
        fitInView(rect, Qt::KeepAspectRatio);
        // The inverse of applyTransform(): a scale of 3 at display scale 2 is 150 percent. It
        // brings the controller in line with what fitInView() chose.
        m_controller->setZoomLevel(transform().m22() * 100 / m_displayScale);
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    }
    m_fitPending = false;
    m_zoomRectPending = false;
}

// Scrolls until scene point p lies under viewport position c, as far as the scroll range allows.
// It asks for a rectangle as large as the visible area, placed so that p falls on c; with about
// 400 units visible in 800 pixels, p at 150 and c at 200 put its left edge near 50.
void PlanView::keepScenePointUnder(const QPointF &p, const QPoint &c)
{
    m_reporting = true;
    m_centring = true;
    const QSizeF viewportSize(viewport()->width(), viewport()->height());
    const QPointF origin = mapToScene(QPoint(0, 0));
    const QSizeF s(mapToScene(QPoint(viewport()->width() - 1, 0)).x() - origin.x(),
                   mapToScene(QPoint(0, viewport()->height() - 1)).y() - origin.y());
    const QPointF corner(p.x() - c.x() * s.width() / viewportSize.width(),
                         p.y() - c.y() * s.height() / viewportSize.height());
    ensureVisible(QRectF(corner, s), 0, 0);
    const QPointF q = mapToScene(c);
    // The second pass moves the rectangle by the distance still left between p and the point now
    // found under c, which makes up for whole-pixel scrolling.
    ensureVisible(QRectF(p + (corner - q), s), 0, 0);
    if (m_controller)
        m_controller->setCenter(mapToScene(QPoint(viewport()->width() / 2, viewport()->height() / 2)));
    m_centring = false;
    m_reporting = false;
}

bool PlanView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestureEvent = static_cast<QGestureEvent *>(event);
        if (auto *pinch = static_cast<QPinchGesture *>(gestureEvent->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted && m_controller) {
                m_pinchStartZoom = m_controller->zoomLevel();
                gestureEvent->accept(pinch);
            } else if (pinch->state() == Qt::GestureUpdated &&
                       (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) && m_controller) {
                const QPoint c = viewport()->mapFromGlobal(pinch->centerPoint().toPoint());
                const QPointF p = mapToScene(c);
                // The factor counts from the start of the gesture, so it is applied to the saved
                // level: from 100, factors of 1.1 and then 1.2 end at 120, not 132.
                m_controller->setZoomLevel(pinch->totalScaleFactor() * m_pinchStartZoom);
                if (!c.isNull() && !p.isNull())
                    keepScenePointUnder(p, c);
            }
            gestureEvent->accept(pinch);
            event->accept();
            return true;
        }
    }
    if (event->type() == FitInViewRequestEvent::type()) {
        m_fitPending = false;
        zoomToRect(static_cast<FitInViewRequestEvent *>(event)->rect);
    }
    return TranslatableWidget<QGraphicsView>::event(event);
}

void PlanView::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(false);
    if (event->modifiers() & Qt::ControlModifier) {
        if (m_controller && dragMode() != QGraphicsView::ScrollHandDrag) {
            const QPoint p = event->position().toPoint();
            // Taken before the zoom, since the same position maps to another scene point
            // afterwards.
            const QPointF s = mapToScene(p);
            // Wheel angles come in eighths of a degree and a usual notch is 120, so one notch is
            // one zoom step and finer wheels give fractions.
            m_controller->zoomBy(event->angleDelta().y() / 120.0);
            keepScenePointUnder(s, p);
            event->accept();
        }
    } else {
        QPoint delta = event->angleDelta();
        Qt::KeyboardModifiers modifiers = event->modifiers();
        if (modifiers & Qt::ShiftModifier) {
            // Shift turns vertical wheel movement into horizontal scrolling. It is removed from
            // the copy so that the base class handles a plain wheel event.
            delta = QPoint(delta.y(), delta.x());
            modifiers &= ~Qt::ShiftModifier;
        }
        QWheelEvent copy(event->position(), event->globalPosition(), event->pixelDelta(), delta, event->buttons(),
                         modifiers, event->phase(), event->inverted(), event->source());
        QGraphicsView::wheelEvent(&copy);
        // Accepted even when the view cannot scroll further, so that a surrounding scroll area
        // does not start moving instead.
        event->accept();
    }
    // The pointer has not moved, but another scene point may now lie under it.
    updateRulerCursorFromPointer();
}

void PlanView::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(false);
    if (event->key() == Qt::Key_Space) {
        // Space held down gives a temporary hand drag. Repeats are swallowed, and a pressed mouse
        // button blocks the switch so that a running drag keeps its mode. Going through the action
        // keeps other views of the same controller in step.
        if (!event->isAutoRepeat() && QGuiApplication::mouseButtons() == Qt::NoButton && m_controller)
            m_controller->scrollDragAction()->setChecked(true);
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void PlanView::keyReleaseEvent(QKeyEvent *event)
{
    event->setAccepted(false);
    if (event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat() && dragMode() != QGraphicsView::NoDrag && m_controller)
            m_controller->scrollDragAction()->setChecked(false);
        event->accept();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

void PlanView::mouseMoveEvent(QMouseEvent *event)
{
    // Auto-scroll serves drags inside the scene, so it needs a held button and no drag mode of the
    // view itself.
    if (event->buttons() != Qt::NoButton && dragMode() == QGraphicsView::NoDrag && m_scene) {
        const QPoint position = event->position().toPoint();
        if (m_scene->acceptsAutoScroll(position) && m_autoScroll.isInBand(position))
            m_autoScroll.start(AutoScrollController::BothAxes);
    }
    updateRulerCursorFromPointer();
    QGraphicsView::mouseMoveEvent(event);
}

void PlanView::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // Stopped after the base class, so the scene handles the release first; this happens on the
    // release of any button.
    m_autoScroll.stop(AutoScrollController::BothAxes);
}

bool PlanView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest: layoutMinimap(); break;
    case QEvent::Leave:
        if (m_scene) {
            GraphicsSceneLeaveEvent leave(this);
            QCoreApplication::sendEvent(m_scene, &leave);
        }
        // Clears the cursor marks in both rulers and the cross lines, which would otherwise stay
        // at the last position.
        updateRulerCursor(NoRulerCursor);
        break;
    case QEvent::Enter:
        if (m_scene) {
            GraphicsSceneEnterEvent enter(this, mapToScene(viewport()->mapFromGlobal(QCursor::pos())));
            QCoreApplication::sendEvent(m_scene, &enter);
        }
        break;
    default: break;
    }
    return QGraphicsView::viewportEvent(event);
}

void PlanView::paintEvent(QPaintEvent *event)
{
    // The scene is painted first so that the half-transparent cross lines lie on top of it.
    QGraphicsView::paintEvent(event);
    if (!m_rulersVisible || !viewport()->underMouse() || m_rulerCursor == NoRulerCursor)
        return;
    QPainter painter(viewport());
    painter.setOpacity(0.5);
    painter.drawLine(0, m_rulerCursor.y(), viewport()->width() - 1, m_rulerCursor.y());
    painter.drawLine(m_rulerCursor.x(), 0, m_rulerCursor.x(), viewport()->height() - 1);
}

void PlanView::updateRulerCursorFromPointer()
{
    updateRulerCursor(viewport()->mapFromGlobal(QCursor::pos()));
}

void PlanView::updateRulerCursor(const QPoint &position)
{
    if (!m_rulersVisible || !m_horizontalRuler)
        return;
    // The cross lines use the viewport position, while the rulers get the scene point below. The
    // repaint at the end covers the whole viewport and so removes the old lines.
    m_rulerCursor = position;
    if (position == NoRulerCursor) {
        m_horizontalRuler->setCursor(PlanRulerWidget::NoCursor);
        m_verticalRuler->setCursor(PlanRulerWidget::NoCursor);
    } else {
        const QPointF scenePoint = mapToScene(position);
        m_horizontalRuler->setCursor(scenePoint.x());
        m_verticalRuler->setCursor(scenePoint.y());
    }
    viewport()->update();
}

void PlanView::setRulersVisible(bool on)
{
    if (on == m_rulersVisible)
        return;
    m_rulersVisible = on;
    // The rulers are made on first use and afterwards only shown or hidden, so the setup from the
    // scene is needed once here; later changes arrive through the scene connections.
    if (on && !m_horizontalRuler) {
        m_horizontalRuler = new PlanRulerWidget(Qt::Horizontal, this);
        m_verticalRuler = new PlanRulerWidget(Qt::Vertical, this);
        for (PlanRulerWidget *ruler : {m_horizontalRuler, m_verticalRuler})
            ruler->setLabelFactor(m_displayScale);
        if (m_scene) {
            m_horizontalRuler->setGridSpacing(m_scene->asymmetricGridSpacing().x());
            m_horizontalRuler->setSubdivisions(m_scene->asymmetricGridSubdivisions().x());
            m_verticalRuler->setGridSpacing(m_scene->asymmetricGridSpacing().y());
            m_verticalRuler->setSubdivisions(m_scene->asymmetricGridSubdivisions().y());
        }
        updateRulers();
        auto *grid = new QGridLayout(this);
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(m_horizontalRuler, 0, 1);
        grid->addWidget(m_verticalRuler, 1, 0);
        grid->addWidget(viewport(), 1, 1);
    }
    if (m_horizontalRuler) {
        m_horizontalRuler->setVisible(on);
        m_verticalRuler->setVisible(on);
    }
    setViewportMargins(on ? 20 : 0, on ? 20 : 0, 0, 0);
    // The new margins move and resize the viewport, so the ranges are computed again after them.
    if (on)
        updateRulers();
}

void PlanView::updateRulers()
{
    if (!m_horizontalRuler || !m_verticalRuler)
        return;
    const QRectF r = m_scene ? m_scene->sceneRect() : sceneRect();
    // Ranges are in viewport pixels and hold only for the present scroll position and zoom. At
    // scale 2, a scene from 0 to 100 whose left edge is at pixel 30 gives 30 to 230.
    const QPoint topLeft = mapFromScene(r.topLeft());
    const QPoint bottomRight = mapFromScene(r.bottomRight());
    m_horizontalRuler->setRange(topLeft.x(), bottomRight.x());
    m_verticalRuler->setRange(topLeft.y(), bottomRight.y());
    if (m_controller) {
        const double scale = m_controller->zoomLevel() * m_displayScale / 100;
        m_horizontalRuler->setScale(scale);
        m_verticalRuler->setScale(scale);
    }
}

void PlanView::setMinimap(PlanMinimap *minimap)
{
    if (minimap == m_minimap)
        return;
    // The view owns its minimap, so the former one is deleted; passing null just removes it.
    delete m_minimap;
    m_minimap = minimap;
    if (!minimap)
        return;
    minimap->setAutoFillBackground(true);
    minimap->setFrameStyle(QFrame::Panel | QFrame::Plain);
    if (m_controller)
        minimap->setTransformController(m_controller);
    minimap->setParent(this);
    minimap->installEventFilter(this);
    // Changing the parent hides a widget, so the visibility has to be set after setParent().
    minimap->setVisible(m_showMinimapAction->isChecked());
    if (minimap->flags() & PlanMinimap::ShowsViewScene)
        minimap->setScene(m_scene);
    layoutMinimap();
}

void PlanView::setMinimapCorner(int corner)
{
    // Runs even when the corner is unchanged, so the checked action agrees with the corner also
    // after a call from code.
    syncCornerActions(corner);
    if (corner == m_minimapCorner)
        return;
    m_minimapCorner = corner;
    layoutMinimap();
}

void PlanView::syncCornerActions(int corner)
{
    if (QAction *action = cornerAction(corner))
        action->setChecked(true);
}

void PlanView::layoutMinimap()
{
    if (!m_minimap)
        return;
    const QSize size = m_minimap->sizeHint();
    // A changed size sends a resize event that leads back here through eventFilter(). The second
    // call finds the size already set, which ends the recursion.
    m_minimap->resize(size);
    int x = 0;
    int y = 0;
    // Bit 8 selects the right edge and bit 4 the bottom. With a view 800 wide, a minimap of 200
    // and a visible bar of 16, x is 584; unset bits leave the minimap at the left or top.
    if (m_minimapCorner & 8)
        x = width() - size.width() - (verticalScrollBar()->isVisibleTo(this) ? verticalScrollBar()->width() : 0);
    if (m_minimapCorner & 4)
        y = height() - size.height() - (horizontalScrollBar()->isVisibleTo(this) ? horizontalScrollBar()->height() : 0);
    m_minimap->move(x, y);
    m_minimap->setVisibleRect(visibleSceneRect());
}

bool PlanView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == horizontalScrollBar() || watched == verticalScrollBar()) &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize))
        layoutMinimap();
    if (watched == m_minimap) {
        switch (event->type()) {
        // The minimap covers the plan, so the rulers should not mark a scene point hidden beneath
        // it.
        case QEvent::Enter: updateRulerCursor(NoRulerCursor); break;
        case QEvent::ContextMenu: {
            QMenu menu(this);
            menu.addAction(m_topLeftAction);
            menu.addAction(m_topRightAction);
            menu.addAction(m_bottomLeftAction);
            menu.addAction(m_bottomRightAction);
            menu.addSeparator();
            menu.addAction(m_showMinimapAction);
            menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
            // The event ends here, so the minimap does not handle the same request after the menu
            // has closed.
            return true;
        }
        case QEvent::Resize: layoutMinimap(); break;
        default: break;
        }
    }
    return TranslatableWidget<QGraphicsView>::eventFilter(watched, event);
}

} // namespace Talvik
