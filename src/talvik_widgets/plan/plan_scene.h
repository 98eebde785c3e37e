/*
 * Splits the plan's scene into settings, drawing, an interaction state machine and virtual hooks.
 * Presses, moves and releases change m_interactionState, and that state decides whether a hook or
 * a built-in action handles the next event. During a move three values belong together:
 * m_anchorPoint marks how far applyMove has accepted the move, m_movePoint how far the items have
 * been shown, and moveBounds() is their rectangle at the anchor. Enter and leave events set the
 * widget that shows the scene cursor. Grid unit and spacing are shared by drawing, snapping and
 * nudging, so a change to them affects all three.
 */
#pragma once

#include "talvik_widgets/plan/layer_compositor.h"

#include <QBrush>
#include <QCursor>
#include <QEvent>
#include <QGraphicsScene>
#include <QPen>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <limits>
#include <memory>

class QGraphicsPolygonItem;
class QGraphicsRectItem;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneContextMenuEvent;

namespace Talvik {

// The pointer entered a view of the plan.
class GraphicsSceneEnterEvent : public QEvent
{
public:
    GraphicsSceneEnterEvent(QWidget *view, const QPointF &scenePos) : QEvent(type()), view(view), scenePos(scenePos) {}
    static QEvent::Type type();

    // Becomes the scene's cursor widget when the event arrives.
    QWidget *view;
    QPointF scenePos;
};

// The pointer left a view of the plan.
class GraphicsSceneLeaveEvent : public QEvent
{
public:
    explicit GraphicsSceneLeaveEvent(QWidget *view) : QEvent(type()), view(view) {}
    static QEvent::Type type();

    QWidget *view;
};

// A view of the plan scrolled by itself during a drag, by this much in
// scene units.
class ViewAutoScrollEvent : public QEvent
{
public:
    explicit ViewAutoScrollEvent(const QPointF &offset) : QEvent(type()), offset(offset) {}
    static QEvent::Type type();

    QPointF offset;
};

// The scene of a 2-D plan: a bounded area with a grid, background layers
// and its own interaction engine (rubber band, lasso, zoom rectangle, moves
// committed as they go, nudges, copy-on-move, snapping). Mouse events never
// reach QGraphicsScene: hit testing, selecting and moving content is left to
// the virtual hooks that an editor's subclass fills in.
class PlanScene : public QGraphicsScene
{
    Q_OBJECT

public:
    // Each armed state is followed directly by its active one, and mouseMoveEvent gets from one to
    // the other by adding 1, so the order must stay. States 1 to 127 belong to the scene; a
    // subclass numbers its own from FirstSubclassState upwards.
    enum InteractionState {
        Idle = 0,
        RubberBandArmed = 1,
        RubberBand = 2,
        LassoArmed = 3,
        Lasso = 4,
        ZoomRectArmed = 5,
        ZoomRect = 6,
        Moving = 7,
        CopyMoving = 8,
        FirstSubclassState = 128,
    };
    enum GridStyle { NoGrid = 0, LineGrid = 1, DotGrid = 2 };
    // Tells rubberBandSelect and lassoSelect whether the drag is still running, was released or
    // was aborted.
    enum SelectionPhase { SelectionDragging = 0, SelectionFinished = 1, SelectionCancelled = 2 };
    // Bit flags, combined to name the edges that may snap.
    enum Edge { TopEdge = 1, LeftEdge = 2, BottomEdge = 4, RightEdge = 8 };
    enum AxisLock { NoAxisLock = 0, HorizontalAxis = 1, VerticalAxis = 2 };

    explicit PlanScene(QObject *parent = nullptr);
    ~PlanScene() override;

    // Opacity of the fine grid lines, from 0 to 255.
    int minorLineAlpha = 128;
    // Smallest distance on screen between grid lines or dots; denser ones are left out.
    unsigned int minGridSpacingPixels = 5;
    // When set, nudges step by grid cells even while no grid is shown.
    bool gridStepWithoutGrid = false;
    // Swaps the two nudge steps: plain arrow keys then take the fine one and the modifier gives
    // the cell step.
    bool invertFineStep = false;
    Qt::KeyboardModifiers fineStepModifier = Qt::ShiftModifier;
    // Holding it during a move keeps the items on one axis.
    Qt::KeyboardModifiers axisLockModifier = Qt::AltModifier;
    unsigned int snapThresholdPixels = 0;
    bool rubberBandEnabled = true;
    // 0 selects items whose bounding rectangle lies wholly inside the band, other values those
    // whose shape meets it.
    int rubberBandMode = 0;
    // Selects during the drag and not just on release, with the modifiers held at the press.
    bool liveSelection = false;
    // Milliseconds from the first shown change of a move to its commit; 0 starts no timer and
    // leaves the commit to the end of the move.
    int commitInterval = 250;

    // Background and grid.
    const QBrush &outsideBrush() const { return m_outsideBrush; }
    void setOutsideBrush(const QBrush &brush);
    const QColor &backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(const QColor &colour);
    double gridUnit() const { return m_gridUnit; }
    void setGridUnit(double unit);
    int gridStyle() const { return m_gridStyle; }
    void setGridStyle(int style);
    // Reports the horizontal spacing, also when the two axes differ.
    uint gridSpacing() const { return uint(m_gridSpacing.x()); }
    QPoint asymmetricGridSpacing() const { return m_gridSpacing; }
    void setGridSpacing(uint spacing);
    void setAsymmetricGridSpacing(const QPoint &spacing);
    uint gridSubdivisions() const { return uint(m_gridSubdivisions.x()); }
    QPoint asymmetricGridSubdivisions() const { return m_gridSubdivisions; }
    void setGridSubdivisions(uint subdivisions);
    void setAsymmetricGridSubdivisions(const QPoint &subdivisions);
    bool isGridClippedToSceneRect() const { return m_clipGridToSceneRect; }
    void setGridClippedToSceneRect(bool clipped);
    const QColor &gridColour() const { return m_gridColour; }
    void setGridColour(const QColor &colour);
    // Chooses the step of snapToGrid: whole cells when set, single grid units otherwise.
    bool snapToGridCells() const { return m_snapToGridCells; }
    void setSnapToGridCells(bool snap) { m_snapToGridCells = snap; }

    // Background layers.
    const std::shared_ptr<LayerCompositor> &layerCompositor() const { return m_compositor; }
    void setLayerCompositor(const std::shared_ptr<LayerCompositor> &compositor);
    const std::shared_ptr<ImageLayer> &backgroundImageLayer();
    void setBackgroundImage(const QString &path);
    QRect backgroundImageRect() const;
    void setBackgroundImageMultiply(bool on);
    void setBackgroundImageRect(const QRect &rect);
    void setBackgroundImageScaling(int mode);

    // Band and lasso look.
    void setSelectionColour(const QColor &colour);
    void setSelectionPenAndBrush(const QPen &pen, const QBrush &brush);
    // Band and lasso belong to the scene object, also while they are not shown.
    QGraphicsRectItem *bandItem() const { return m_bandItem; }
    QGraphicsPolygonItem *lassoItem() const { return m_lassoItem; }
    const QRectF &bandRect() const { return m_bandRect; }
    const QPolygonF &lassoPolygon() const { return m_lassoPolygon; }

    // The cursor shown over the plan's view.
    void setSceneCursor(const QCursor &cursor);
    void unsetSceneCursor();
    void setCursorWidget(QWidget *widget);
    QWidget *cursorWidget() const { return m_cursorWidget; }
    bool isPointerInView() const { return m_pointerInView; }

    // Interaction.
    int interactionState() const { return m_interactionState; }
    // Switches between Idle and subclass states only; asked to enter or leave a built-in state, it
    // does nothing.
    void setInteractionState(int state);
    // Skips that check, and reports the change even when the state stays the same.
    void forceInteractionState(int state);
    // 1 for a single press, 2 for a double and so on, as counted at the last press.
    int clickCount() const { return m_clickCount; }
    bool isMoveActive() const { return m_moveActive; }
    int axisLock() const { return m_axisLock; }
    // The same for all commits of one drag, so applyMove can tell them from those of the next.
    int moveSequence() const { return m_moveSequence; }
    const QPointF &anchorPoint() const { return m_anchorPoint; }
    const QPointF &movePoint() const { return m_movePoint; }
    bool hasVisibleView() const;
    int rubberBandOctant() const;

    void beginMove(QGraphicsSceneMouseEvent *event);
    // Ends the move without a last commit; parts committed earlier remain.
    void endMove();
    void commitMove(bool final);
    // Returns false when no band, lasso or zoom rectangle is in progress; a move is left running.
    bool abortDrag(bool notify);
    void startCommitTimer();
    bool nudge(int key, Qt::KeyboardModifiers modifiers);
    bool duplicateSelection(const QPointF &offset, Qt::KeyboardModifiers modifiers);

    void snapToGrid(const QPointF &origin, QPointF &offset, double step = 0) const;
    static void snapEdges(const QRectF &rect, int edges, const QRectF &other, const QPointF &base, QPointF &offset,
                          double tolerance, bool &doneX, bool &doneY);
    void snapToRect(const QRectF &rect, int edges, const QRectF &other, QPointF &offset, bool &doneX,
                    bool &doneY) const;
    void snapToItems(const QRectF &rect, QPointF &offset, bool &doneX, bool &doneY,
                     const std::function<bool(const QGraphicsItem *)> &filter = {}) const;
    QPointF clampMoveDelta(QPointF &offset);
    QPointF clampToMoveLimits(QPointF &offset, const QRectF &rect);

    double viewScale() const;
    void drawLayers(QPainter *painter, const QRectF &rect);
    void drawGrid(QPainter *painter, const QRectF &rect);

    // Hooks for editors.
    virtual QRectF fitRect() const;
    virtual QRectF selectionBoundingRect();
    virtual void selectAll() {}
    virtual bool acceptsAutoScroll(const QPoint &viewportPosition);
    virtual void resetInteraction();
    // Returned by reference because the engine writes through it: a subclass that overrides it
    // supplies the storage.
    virtual QRectF &moveBounds() { return m_moveBounds; }
    virtual void drawBelowGrid(QPainter *painter, const QRectF &exposed);
    virtual void drawAboveGrid(QPainter *painter, const QRectF &exposed);
    virtual void cancelInteraction();
    virtual void interactionStateChanged(int oldState, int newState);
    virtual void windowActivated() {}
    virtual void pressed(QGraphicsSceneMouseEvent *event, int clickCount);
    virtual void hovered(QGraphicsSceneMouseEvent *event);
    virtual void released(QGraphicsSceneMouseEvent *event);
    virtual bool contextMenuRequested(QGraphicsSceneContextMenuEvent *event);
    virtual void showContextMenu(QGraphicsSceneContextMenuEvent *event);
    virtual void rubberBandSelect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers,
                                  int phase);
    virtual void lassoSelect(const QPolygonF &polygon, Qt::KeyboardModifiers modifiers, int phase);
    virtual void selectItems(const QList<QGraphicsItem *> &items, Qt::KeyboardModifiers modifiers);
    virtual bool nudgeSelection(const QPointF &offset);
    virtual double nudgeStep(Qt::KeyboardModifiers modifiers);
    virtual QPointF nudgeSteps(Qt::KeyboardModifiers modifiers);
    virtual void deletePressed(Qt::KeyboardModifiers modifiers);
    virtual bool canCopyOnMove(Qt::KeyboardModifiers modifiers);
    virtual QRectF movingItemsRect();
    // Receives the step since the last shown position, not the whole move, and may change it to
    // what was really shown. A true result lets the commit timer start.
    virtual bool moveItemsBy(QPointF &offset, Qt::KeyboardModifiers modifiers);
    // A rectangle of zero width and zero height means no limits.
    virtual QRectF moveLimits();
    // Returning true accepts the offset, and the next commit starts from there. After false the
    // same distance is offered again.
    virtual bool applyMove(QPointF &offset, int sequence, bool final);
    // Called at the end of each move, even when the last commit had nothing left to apply.
    virtual void moveFinished() {}

public slots:
    void invalidateSelectionRect();

signals:
    void gridSpacingChanged(uint spacing);
    void gridSubdivisionsChanged(uint subdivisions);
    void asymmetricGridSpacingChanged(QPoint spacing);
    void asymmetricGridSubdivisionsChanged(QPoint subdivisions);

protected:
    void drawBackground(QPainter *painter, const QRectF &exposed) override;
    bool event(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void invalidateBackground();
    void changeState(int state);
    void countClick(QGraphicsSceneMouseEvent *event);
    void handlePress(QGraphicsSceneMouseEvent *event);
    void finishMove(bool commit);
    void stopCommitTimer();
    void showBand(const QRectF &rect);
    void hideItem(QGraphicsItem *item);
    void applyCursor();
    void clampAxis(double &offset, double boundsLow, double boundsHigh, double limitLow, double limitHigh,
                   double &correction) const;
    void drawGridLines(QPainter *painter, const QRectF &exposed);
    void drawGridDots(QPainter *painter, const QRectF &exposed);

    QMetaObject::Connection m_selectionConnection;
    int m_interactionState = Idle;
    QBrush m_outsideBrush{Qt::NoBrush};
    QColor m_backgroundColour;
    std::shared_ptr<LayerCompositor> m_compositor;
    QMetaObject::Connection m_compositorConnection;
    // Set only while the compositor made by backgroundImageLayer is in use, null otherwise.
    std::shared_ptr<ImageLayer> m_imageLayer;
    double m_gridUnit = 1.0;
    int m_gridStyle = NoGrid;
    QPoint m_gridSpacing{10, 10};
    QPoint m_gridSubdivisions{1, 1};
    bool m_clipGridToSceneRect = true;
    QColor m_gridColour{Qt::black};
    bool m_snapToGridCells = false;
    bool m_selectionRectStale = false;
    QRectF m_selectionRect;
    QRectF m_bandRect;
    QPointF m_bandCurrentPoint{0, 0};
    QGraphicsRectItem *m_bandItem;
    Qt::KeyboardModifiers m_pressModifiers;
    QPolygonF m_lassoPolygon;
    QGraphicsPolygonItem *m_lassoItem;
    QPoint m_lastPressScreenPos{0, 0};
    int m_lastPressButton = 0;
    int m_clickCount = 0;
    // Far enough back that no first press counts as a repeat.
    qint64 m_lastPressTime = std::numeric_limits<qint32>::min();
    // The button that started the current drag; releases of other buttons are ignored until it
    // comes up.
    int m_pressedButton = 0;
    // The button given to beginMove, whose release commits an active move.
    int m_moveButton = 0;
    // Set only after the pointer has passed the drag distance and the moving items have an area.
    bool m_moveActive = false;
    int m_axisLock = NoAxisLock;
    // Scene position of the press, advanced by accepted commits during a move.
    QPointF m_anchorPoint{0, 0};
    // How far the shown items have got; it may lag behind the pointer when moveItemsBy shortens a
    // step.
    QPointF m_movePoint{0, 0};
    QRectF m_moveBounds;
    // Timer id, 0 while none runs.
    int m_commitTimer = 0;
    int m_moveSequence = 0;
    bool m_pointerInView = false;
    // Turns null by itself when the widget is destroyed, so the cursor code can simply test it.
    QPointer<QWidget> m_cursorWidget;
    QCursor m_sceneCursor{Qt::ArrowCursor};
    bool m_sceneCursorSet = false;
};

} // namespace Talvik
