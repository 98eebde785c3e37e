#pragma once

#include "talvik_widgets/plan/plan_transform_controller.h"

#include <QFrame>
#include <QGraphicsView>
#include <QPointer>

class QToolButton;

namespace Talvik {

class TalvikSlider;

// The overview inside a minimap: a non-interactive view that always shows
// the whole scene, with the area the plan view shows outlined in red. A
// click or drag recentres the plan through its transform controller.
class PlanMinimapView : public QGraphicsView
{
    Q_OBJECT

public:
    PlanMinimapView();

    void setScene(QGraphicsScene *scene);
    void setVisibleRect(const QRectF &rect);
    const QRectF &visibleRect() const { return m_visibleRect; }
    void setTransformController(PlanTransformController *controller) { m_controller = controller; }
    PlanTransformController *transformController() const { return m_controller; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void centreAt(const QPointF &position);

    QPointer<PlanTransformController> m_controller;
    QRectF m_visibleRect;
};

// The panel a plan view pins to one of its corners: the overview and a zoom
// bar bound to the view's transform controller.
class PlanMinimap : public QFrame
{
    Q_OBJECT

public:
    enum Flag { ShowsViewScene = 1 };

    explicit PlanMinimap(QWidget *parent = nullptr);

    void setTransformController(PlanTransformController *controller);
    PlanTransformController *transformController() const { return m_controller; }
    void setScene(QGraphicsScene *scene);
    void setVisibleRect(const QRectF &rect);
    int flags() const { return m_flags; }
    void setFlag(int flag, bool on);
    void retranslate();

    PlanMinimapView *overview() const { return m_overview; }
    TalvikSlider *zoomSlider() const { return m_zoomSlider; }
    QToolButton *zoomOutButton() const { return m_zoomOutButton; }
    QToolButton *zoomInButton() const { return m_zoomInButton; }

protected:
    void changeEvent(QEvent *event) override;

private:
    int m_flags = ShowsViewScene;
    QToolButton *m_zoomOutButton;
    QToolButton *m_zoomInButton;
    TalvikSlider *m_zoomSlider;
    PlanMinimapView *m_overview;
    QPointer<PlanTransformController> m_controller;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace Talvik
