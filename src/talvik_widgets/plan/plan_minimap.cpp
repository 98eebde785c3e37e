/*
 * Shows a whole scene in small and steers a plan through its transform controller. Mouse positions
 * in the overview are mapped to scene coordinates and become the controller's centre; the slider
 * and the two buttons drive its zoom, and its zoom signal moves the slider back. Scene size flows
 * the other way: a changed scene rectangle alters the overview's size hint, and the panel's
 * fixed-size layout follows. Without a controller the mouse does nothing and the slider has an
 * empty range.
 */
#include "talvik_widgets/plan/plan_minimap.h"

#include "talvik_widgets/input/talvik_slider.h"
#include "talvik_widgets/plan/plan_geometry.h"
#include "talvik_widgets/plan/plan_transform_controller.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QWheelEvent>

namespace Talvik {

PlanMinimapView::PlanMinimapView()
{
    setFrameStyle(QFrame::Panel | QFrame::Plain);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // With this flag the view doesn't save the painter around drawForeground(), so that method has
    // to put back the pen and brush it changes.
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setInteractive(false);
}

// Hides the base method, which isn't virtual, so a call through a QGraphicsView pointer would skip
// the connection and the reset made here.
void PlanMinimapView::setScene(QGraphicsScene *scene)
{
    if (scene == QGraphicsView::scene())
        return;
    // The slot is a lambda and can't be named, hence the null: it drops this view's connections to
    // that signal of the old scene.
    if (QGraphicsView::scene())
        disconnect(QGraphicsView::scene(), &QGraphicsScene::sceneRectChanged, this, nullptr);
    QGraphicsView::setScene(scene);
    m_visibleRect = QRectF();
    if (scene)
        connect(scene, &QGraphicsScene::sceneRectChanged, this, [this] {
            updateGeometry();
            fitInView(sceneRect(), Qt::IgnoreAspectRatio);
        });
    updateGeometry();
}

void PlanMinimapView::setVisibleRect(const QRectF &rect)
{
    if (fuzzyEqualPlanRects(rect, m_visibleRect) || !scene())
        return;
    // Clipped to the scene, so the outline stays within the overview when the plan view shows
    // space beyond the scene's edges.
    m_visibleRect = rect & scene()->sceneRect();
    viewport()->update();
}

QSize PlanMinimapView::sizeHint() const
{
    return minimumSizeHint();
}

// The longer side becomes 200 and the other keeps the scene's proportions: 1000 x 500 gives 200 x
// 100, and 300 x 600 gives 100 x 200. That is why fitInView() can ignore the aspect ratio without
// visible distortion. An empty scene yields 0 x 0, which also avoids dividing by zero.
QSize PlanMinimapView::minimumSizeHint() const
{
    if (!scene())
        return QSize(0, 0);
    const QRectF r = scene()->sceneRect();
    if (r.width() <= 0 || r.height() <= 0)
        return QSize(0, 0);
    if (r.width() >= r.height())
        return QSize(200, int(200 * r.height() / r.width()));
    return QSize(int(200 * r.width() / r.height()), 200);
}

void PlanMinimapView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (scene())
        fitInView(scene()->sceneRect(), Qt::IgnoreAspectRatio);
}

void PlanMinimapView::drawForeground(QPainter *painter, const QRectF &)
{
    if (m_visibleRect.width() <= 0 || m_visibleRect.height() <= 0)
        return;
    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    QPen red(QColor(255, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // A cosmetic pen stays one pixel wide on screen; otherwise the outline would shrink with the
    // scale that fits the scene into the overview.
    red.setCosmetic(true);
    painter->setPen(red);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_visibleRect);
    painter->setPen(pen);
    painter->setBrush(brush);
}

void PlanMinimapView::centreAt(const QPointF &position)
{
    if (m_controller)
        m_controller->setCenter(mapToScene(position.toPoint()));
}

void PlanMinimapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        centreAt(event->position());
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so without
// this override that press would not recentre.
void PlanMinimapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        centreAt(event->position());
}

void PlanMinimapView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        centreAt(event->position());
}

void PlanMinimapView::wheelEvent(QWheelEvent *event)
{
    if (!m_controller || !(event->modifiers() & Qt::ControlModifier))
        return;
    // A usual wheel notch is 120 units, so one notch zooms by one step, in or out by its sign.
    // Centring afterwards puts the scene point under the pointer in the middle of the plan.
    m_controller->zoomBy(event->angleDelta().y() / 120);
    centreAt(event->position());
    event->accept();
}

void PlanMinimapView::contextMenuEvent(QContextMenuEvent *event)
{
    // The plan view's filter on the minimap offers the corner menu.
    event->ignore();
}

PlanMinimap::PlanMinimap(QWidget *parent)
    : QFrame(parent),
      m_zoomOutButton(new QToolButton(this)),
      m_zoomInButton(new QToolButton(this)),
      m_zoomSlider(new TalvikSlider(Qt::Horizontal, this)),
      m_overview(new PlanMinimapView)
{
    m_zoomSlider->setDefaultValue(100);
    auto *layout = new QVBoxLayout(this);
    // The overview is created without a parent; adding it to the installed layout makes this panel
    // its parent and owner.
    layout->addWidget(m_overview, 1, Qt::AlignHCenter);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_zoomOutButton);
    bar->addWidget(m_zoomSlider, 1);
    bar->addWidget(m_zoomInButton);
    layout->addLayout(bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_zoomSlider->setRange(0, 0);
    retranslate();
}

void PlanMinimap::retranslate()
{
    m_zoomSlider->setToolTip(tr("Zoom level"));
}

void PlanMinimap::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

// Unbinds the old controller completely before binding the new one: connections, then button
// actions. Leaving the old connections would let the slider drive two controllers.
void PlanMinimap::setTransformController(PlanTransformController *controller)
{
    if (controller == m_controller)
        return;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    for (QToolButton *button : {m_zoomOutButton, m_zoomInButton}) {
        if (QAction *old = button->defaultAction())
            button->removeAction(old);
        button->setDefaultAction(nullptr);
    }
    m_controller = controller;
    m_overview->setTransformController(controller);

    // Changing the range can move the value, and setValue() follows; listeners on the slider must
    // not take either for a user's choice of zoom.
    const QSignalBlocker blocker(m_zoomSlider);
    if (!controller) {
        m_zoomSlider->setRange(0, 0);
        return;
    }
    m_zoomOutButton->setDefaultAction(controller->zoomOutAction());
    m_zoomInButton->setDefaultAction(controller->zoomInAction());
    m_zoomSlider->setRange(int(controller->minimumZoom()), int(controller->maximumZoom()));
    m_zoomSlider->setValue(int(controller->zoomLevel()));
    m_connections.append(connect(m_zoomSlider, &QSlider::valueChanged, controller,
                                 qOverload<double>(&PlanTransformController::setZoomLevel)));
    m_connections.append(connect(controller, &PlanTransformController::zoomLevelChanged, this, [this](double percent) {
        // Breaks the loop back to the controller. The slider holds whole numbers, so a zoom of
        // 133.7 becomes 133 here, and without the blocker that 133 would be sent back as the new
        // zoom.
        const QSignalBlocker sliderBlocker(m_zoomSlider);
        m_zoomSlider->setValue(int(percent));
    }));
}

void PlanMinimap::setScene(QGraphicsScene *scene)
{
    m_overview->setScene(scene);
}

void PlanMinimap::setVisibleRect(const QRectF &rect)
{
    m_overview->setVisibleRect(rect);
}

void PlanMinimap::setFlag(int flag, bool on)
{
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

} // namespace Talvik
