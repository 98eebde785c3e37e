/*
 * Declares a graphics view whose zoom and centre come from a controller that other widgets can
 * share, and an event that carries a scene rectangle to such a view. User input enters through the
 * overridden Qt handlers, while the private handlers take in a new centre or zoom level. The
 * flags, the pending rectangle and the timer are members because they must outlast a single
 * handler call. The scene and the controller are held by guarded pointers, so both can be
 * destroyed before the view.
 */
#pragma once

#include "talvik_widgets/plan/auto_scroll_controller.h"
#include "talvik_widgets/plan/plan_minimap.h"
#include "talvik_widgets/plan/plan_scene.h"
#include "talvik_widgets/plan/plan_transform_controller.h"
#include "talvik_widgets/translatable_widget.h"

#include <QEvent>
#include <QGraphicsView>
#include <QPointer>
#include <QTimer>

#include <climits>

class QAction;
class QActionGroup;

namespace Talvik {

class PlanRulerWidget;

// Asks a plan view to show a scene rectangle, now or at its first resize.
class FitInViewRequestEvent : public QEvent
{
public:
    // The base class needs the event number before this object exists, which works only because
    // type() is static. The rectangle is copied, so a posted event does not depend on the sender's
    // variable.
    explicit FitInViewRequestEvent(const QRectF &rect) : QEvent(type()), rect(rect) {}
    static QEvent::Type type();

    QRectF rect;
};

// The view of a plan scene. Its zoom and centre follow a transform
// controller that minimaps and tool bars share; it adds zoom to fit and to a
// rectangle, pinch and Ctrl-wheel zoom about the pointer, scroll-drag while
// Space is held, auto-scroll during scene drags, rulers with a crosshair and
// a minimap pinned to a corner.
class PlanView : public TranslatableWidget<QGraphicsView>
{
    Q_OBJECT

public:
    enum SceneMarginMode { NoSceneMargin = 0, FixedSceneMargin = 1, ProportionalSceneMargin = 2 };
    // Each corner is the sum of two side bits: top 1, left 2, bottom 4, right 8. TopRight is 1 + 8
    // = 9, so testing a corner with & 1 finds both top ones. These are not Qt::Edge values, where
    // top and right together give 5.
    enum Corner { TopLeft = 3, TopRight = 9, BottomLeft = 6, BottomRight = 12 };

    explicit PlanView(QWidget *parent = nullptr);
    ~PlanView() override;

    void retranslate() override;
    virtual void setPlanScene(PlanScene *scene);
    virtual void zoomToFit();
    // Room for an editor's own rectangle; the kit has no use for it.
    virtual QRectF customRect() const { return QRectF(); }

    // Null once the scene has been destroyed, so check the result at each use instead of keeping
    // it.
    PlanScene *planScene() const { return m_scene; }
    PlanTransformController *transformController() const { return m_controller; }
    void setTransformController(PlanTransformController *controller);
    PlanMinimap *minimap() const { return m_minimap; }
    void setMinimap(PlanMinimap *minimap);
    int minimapCorner() const { return m_minimapCorner; }
    void setMinimapCorner(int corner);
    void syncCornerActions(int corner);
    bool rulersVisible() const { return m_rulersVisible; }
    void setRulersVisible(bool on);
    PlanRulerWidget *horizontalRuler() const { return m_horizontalRuler; }
    PlanRulerWidget *verticalRuler() const { return m_verticalRuler; }
    void setSceneMargin(int mode, double value);
    double displayScale() const { return m_displayScale; }
    void setDisplayScale(double scale);
    bool centerPresetZoomOnSelection() const { return m_centerPresetZoomOnSelection; }
    void setCenterPresetZoomOnSelection(bool on) { m_centerPresetZoomOnSelection = on; }
    int fitMargin() const { return m_fitMargin; }
    // Only stores the number: the current zoom stays as it is until something fits the view again.
    void setFitMargin(int pixels) { m_fitMargin = pixels; }
    // Refers to a member of the view, so the reference must not be kept longer than the view
    // lives.
    AutoScrollController &autoScrollController() { return m_autoScroll; }

    QAction *zoomToFitAction() const { return m_zoomToFitAction; }
    QAction *showMinimapAction() const { return m_showMinimapAction; }
    QAction *cornerAction(int corner) const;

    // The scene rectangle the viewport shows.
    QRectF visibleSceneRect() const;

public slots:
    void zoomToRect(const QRectF &rect);
    void applyZoom(int operation);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // Qt passes on the viewport's paint events here, so a painter has to be opened on viewport(),
    // not on the view itself.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // Qt calls this whenever a scroll bar value changes, from code as well as by hand. The base
    // version moves the picture, so an override has to call it.
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyTransform();
    void reportCenter();
    void onCenterChanged(const QPointF &center);
    void onZoomLevelChanged(double percent, PlanTransformController::ZoomOperation operation);
    void onScrollDragToggled(bool checked);
    void applySceneMargin(const QRectF &rect);
    void updateRulers();
    void updateRulerCursor(const QPoint &viewportPosition);
    void updateRulerCursorFromPointer();
    void layoutMinimap();
    void keepScenePointUnder(const QPointF &scenePoint, const QPoint &viewportPoint);
    // Takes a copy, so the rectangle can be adjusted here without changing the caller's, even when
    // that is a member of this view.
    void applyZoomRect(QRectF rect);
    bool awaitsFirstResize() const;

    int m_fitMargin = 5;
    AutoScrollController m_autoScroll;
    QPointer<PlanScene> m_scene;
    double m_displayScale = 1.0;
    bool m_fitPending = false;
    bool m_inResize = false;
    bool m_zoomRectPending = false;
    QRectF m_pendingZoomRect;
    bool m_centerPresetZoomOnSelection = false;
    bool m_zoomChangeInProgress = false;
    double m_pinchStartZoom = 0;
    QTimer m_centerTimer;
    bool m_reporting = false;
    bool m_centring = false;
    int m_sceneMarginMode = NoSceneMargin;
    double m_sceneMargin = 1.0;
    bool m_rulersVisible = false;
    QPoint m_rulerCursor{0, 0};
    PlanRulerWidget *m_horizontalRuler = nullptr;
    PlanRulerWidget *m_verticalRuler = nullptr;
    // The action pointers have no initial value, unlike the other pointers here: the constructor
    // must set them before an accessor reads them.
    QAction *m_zoomToFitAction;
    QAction *m_topLeftAction;
    QAction *m_topRightAction;
    QAction *m_bottomLeftAction;
    QAction *m_bottomRightAction;
    QAction *m_showMinimapAction;
    QPointer<PlanTransformController> m_controller;
    // Destroying a Connection does not disconnect it, so disconnect each entry before clearing
    // this list or the one below.
    QList<QMetaObject::Connection> m_controllerConnections;
    QList<QMetaObject::Connection> m_sceneConnections;
    PlanMinimap *m_minimap = nullptr;
    int m_minimapCorner = BottomRight;
};

} // namespace Talvik
