/*
 * Paints the plan's background and keeps the settings it is painted from. drawBackground works
 * from bottom to top: the area outside the scene rect, the background brush, the compositor's
 * layers, then the grid between two hooks. The grid and background setters store a value and
 * invalidate the background layer, so the next paint reads it from the members. The background
 * image is one layer in a compositor that the scene creates on first use, and changing the
 * compositor drops that layer. The band and lasso items are created here but not added to the
 * scene; showing and hiding them is left to the interaction code.
 */
#include "talvik_widgets/plan/plan_scene.h"

#include "talvik_widgets/plan/plan_geometry.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <limits>

namespace Talvik {

namespace {

// Qt hands out custom event ids at run time, so each class registers on first use and keeps its id
// in a static slot. Zero can mean "not yet registered" because Qt's custom ids start at
// QEvent::User (1000). Registering on each call would give a new id every time, and comparisons
// with type() would fail.
QEvent::Type registeredType(int &slot)
{
    if (slot == 0)
        slot = QEvent::registerEventType();
    return QEvent::Type(slot);
}

// Width 0 and the cosmetic flag keep the line one device pixel wide at any zoom; a scaled pen
// would turn the grid into thick bars when zoomed in.
QPen cosmeticPen(const QColor &colour)
{
    QPen pen(colour, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

QEvent::Type GraphicsSceneEnterEvent::type()
{
    static int slot = 0;
    return registeredType(slot);
}

QEvent::Type GraphicsSceneLeaveEvent::type()
{
    static int slot = 0;
    return registeredType(slot);
}

QEvent::Type ViewAutoScrollEvent::type()
{
    static int slot = 0;
    return registeredType(slot);
}

PlanScene::PlanScene(QObject *parent)
    : QGraphicsScene(parent), m_bandItem(new QGraphicsRectItem), m_lassoItem(new QGraphicsPolygonItem)
{
    // The largest z value keeps band and lasso above the plan's items.
    m_bandItem->setZValue(std::numeric_limits<double>::max());
    m_lassoItem->setZValue(std::numeric_limits<double>::max());
    // With winding fill a loop that crosses itself stays filled where it overlaps; the default
    // odd-even rule can leave holes there.
    m_lassoItem->setFillRule(Qt::WindingFill);
    // Needs both items to exist, since the colour goes straight to their pens and brushes.
    setSelectionColour(QColor(49, 106, 197));
    m_selectionConnection = connect(this, &QGraphicsScene::selectionChanged, this, &PlanScene::invalidateSelectionRect);
    // The image layer follows the scene rect, so a rectangle set with setBackgroundImageRect holds
    // only until the scene rect next changes.
    connect(this, &QGraphicsScene::sceneRectChanged, this, [this](const QRectF &rect) {
        if (m_imageLayer)
            m_imageLayer->setRect(rect);
    });
}

PlanScene::~PlanScene()
{
    // The base class destructor still clears the scene after this one has run. Cutting the
    // connection first keeps a selection change from calling a slot on a scene that is already
    // half destroyed.
    disconnect(m_selectionConnection);
    // The compositor is shared and may outlive the scene.
    disconnect(m_compositorConnection);
    stopCommitTimer();
    // The items may be out of the scene, which then would not delete them.
    if (m_bandItem->scene())
        removeItem(m_bandItem);
    if (m_lassoItem->scene())
        removeItem(m_lassoItem);
    delete m_bandItem;
    delete m_lassoItem;
}

void PlanScene::invalidateBackground()
{
    // A view may cache its background, and a plain update() would redraw from that cache;
    // invalidating makes it paint the layer anew.
    invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

// A brush of style Qt::NoBrush stands for the palette's Midlight brush; drawBackground makes that
// choice at paint time.
void PlanScene::setOutsideBrush(const QBrush &brush)
{
    m_outsideBrush = brush;
    invalidateBackground();
}

void PlanScene::setBackgroundColour(const QColor &colour)
{
    if (colour == m_backgroundColour)
        return;
    m_backgroundColour = colour;
    // drawBackground paints with backgroundBrush(), so the colour must reach the base class as a
    // brush; the member serves the comparison and the getter.
    setBackgroundBrush(QBrush(colour));
    invalidateBackground();
}

void PlanScene::setGridUnit(double unit)
{
    if (unit == m_gridUnit)
        return;
    m_gridUnit = unit;
    // The scene's own background uses the unit only for the grid, so no repaint is needed while
    // the grid is off.
    if (m_gridStyle != NoGrid)
        invalidateBackground();
}

void PlanScene::setGridStyle(int style)
{
    if (style == m_gridStyle)
        return;
    m_gridStyle = style;
    invalidateBackground();
}

void PlanScene::setGridColour(const QColor &colour)
{
    if (colour == m_gridColour)
        return;
    m_gridColour = colour;
    invalidateBackground();
}

void PlanScene::setGridClippedToSceneRect(bool clipped)
{
    if (clipped == m_clipGridToSceneRect)
        return;
    m_clipGridToSceneRect = clipped;
    invalidateBackground();
}

void PlanScene::setGridSpacing(uint spacing)
{
    // Zero and values that do not fit a signed int are ignored: 4294967295, which is what -1
    // becomes as a uint, would turn into -1 again in the QPoint.
    if (spacing == 0 || spacing >= 0x80000000u || int(spacing) == m_gridSpacing.x())
        return;
    m_gridSpacing = QPoint(int(spacing), int(spacing));
    invalidateBackground();
    emit asymmetricGridSpacingChanged(m_gridSpacing);
    emit gridSpacingChanged(spacing);
}

void PlanScene::setAsymmetricGridSpacing(const QPoint &spacing)
{
    // A spacing with one unusable axis is refused as a whole, so both axes keep their old values.
    if (spacing.x() <= 0 || spacing.y() <= 0 || spacing == m_gridSpacing)
        return;
    m_gridSpacing = spacing;
    invalidateBackground();
    emit asymmetricGridSpacingChanged(m_gridSpacing);
}

void PlanScene::setGridSubdivisions(uint subdivisions)
{
    // Zero is ignored, while a value too large for a signed int counts as 1 below: 4294967295
    // gives one subdivision. The stored count therefore stays at least 1, which the modulo in
    // drawGridLines needs.
    if (subdivisions == 0 || (subdivisions < 0x80000000u && int(subdivisions) == m_gridSubdivisions.x()))
        return;
    const int count = subdivisions >= 0x80000000u ? 1 : int(subdivisions);
    if (count != m_gridSubdivisions.x() || count != m_gridSubdivisions.y()) {
        m_gridSubdivisions = QPoint(count, count);
        invalidateBackground();
        emit asymmetricGridSubdivisionsChanged(m_gridSubdivisions);
    }
    emit gridSubdivisionsChanged(uint(m_gridSubdivisions.x()));
}

void PlanScene::setAsymmetricGridSubdivisions(const QPoint &subdivisions)
{
    // A zero or negative count on either axis resets both, so (0, 4) becomes (1, 1).
    const QPoint count = subdivisions.x() <= 0 || subdivisions.y() <= 0 ? QPoint(1, 1) : subdivisions;
    if (count == m_gridSubdivisions)
        return;
    m_gridSubdivisions = count;
    invalidateBackground();
    emit asymmetricGridSubdivisionsChanged(m_gridSubdivisions);
}

void PlanScene::setLayerCompositor(const std::shared_ptr<LayerCompositor> &compositor)
{
    if (compositor == m_compositor)
        return;
    // Collects the areas of the old and the new compositor, since layers that vanish need
    // repainting as much as those that appear.
    QRectF dirty;
    if (m_compositor) {
        dirty = m_compositor->boundingRect();
        disconnect(m_compositorConnection);
    }
    // The image layer belongs to the old compositor. If it were kept, the image setters would go
    // on changing a layer that is no longer painted.
    m_imageLayer.reset();
    m_compositor = compositor;
    if (m_compositor) {
        dirty |= m_compositor->boundingRect();
        // The connection is stored so that it can be cut when the compositor changes; a former one
        // may live on elsewhere and would still repaint this scene.
        m_compositorConnection = connect(m_compositor.get(), &LayerCompositor::invalidated, this,
                                         [this](const QRectF &rect) { invalidate(rect); });
    }
    invalidate(dirty, QGraphicsScene::BackgroundLayer);
}

// Creates the layer on first use, together with a new compositor that takes the place of one set
// before. The image setters go through here, so even switching multiply off creates the layer.
const std::shared_ptr<ImageLayer> &PlanScene::backgroundImageLayer()
{
    if (m_imageLayer)
        return m_imageLayer;
    auto compositor = std::make_shared<LayerCompositor>();
    setLayerCompositor(compositor);
    // Assigned after setLayerCompositor, which clears m_imageLayer.
    m_imageLayer = compositor->addLayer<ImageLayer>();
    m_imageLayer->setRect(sceneRect());
    return m_imageLayer;
}

void PlanScene::setBackgroundImage(const QString &path)
{
    ImageLayer &layer = *backgroundImageLayer();
    if (layer.imagePath() == path)
        return;
    // Taken before the change, because the new image may cover a smaller area and the rest of the
    // old one has to be repainted too.
    const QRectF old = layer.boundingRect();
    layer.setImagePath(path);
    invalidate(old | layer.boundingRect(), QGraphicsScene::BackgroundLayer);
}

QRect PlanScene::backgroundImageRect() const
{
    // Without a layer the result is an invalid rectangle of size -1 by -1.
    if (!m_imageLayer)
        return QRect(0, 0, -1, -1);
    // Gives the image's own size at the origin, not the area it is painted in.
    return QRect(QPoint(0, 0), m_imageLayer->imageSize());
}

void PlanScene::setBackgroundImageMultiply(bool on)
{
    ImageLayer &layer = *backgroundImageLayer();
    const int mode = on ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver;
    if (layer.compositionMode() == mode)
        return;
    layer.setCompositionMode(mode);
    invalidateBackground();
}

void PlanScene::setBackgroundImageRect(const QRect &rect)
{
    ImageLayer &layer = *backgroundImageLayer();
    if (fuzzyEqualPlanRects(layer.rect(), QRectF(rect)))
        return;
    const QRectF old = layer.boundingRect();
    layer.setRect(QRectF(rect));
    invalidate(old | layer.boundingRect(), QGraphicsScene::BackgroundLayer);
}

void PlanScene::setBackgroundImageScaling(int mode)
{
    ImageLayer &layer = *backgroundImageLayer();
    if (layer.scalingMode() == mode)
        return;
    const QRectF old = layer.boundingRect();
    layer.setScalingMode(mode);
    invalidate(old | layer.boundingRect(), QGraphicsScene::BackgroundLayer);
}

void PlanScene::setSelectionColour(const QColor &colour)
{
    QColor fill = colour;
    // 70 of 255 is about 27 percent, so the items under the band stay visible.
    fill.setAlpha(70);
    setSelectionPenAndBrush(cosmeticPen(colour), QBrush(fill));
}

void PlanScene::setSelectionPenAndBrush(const QPen &pen, const QBrush &brush)
{
    m_bandItem->setPen(pen);
    m_bandItem->setBrush(brush);
    m_lassoItem->setPen(pen);
    m_lassoItem->setBrush(brush);
}

// selectionChanged is not sent when selected items move or change size. Code that does either has
// to call this slot, or selectionBoundingRect keeps returning the old area.
void PlanScene::invalidateSelectionRect()
{
    m_selectionRectStale = true;
}

QRectF PlanScene::fitRect() const
{
    return sceneRect();
}

QRectF PlanScene::selectionBoundingRect()
{
    // United on demand and kept until the next invalidation. An empty selection gives a null
    // rectangle.
    if (m_selectionRectStale) {
        QRectF united;
        for (const QGraphicsItem *item : selectedItems())
            united |= item->mapRectToScene(item->boundingRect());
        m_selectionRect = united;
        m_selectionRectStale = false;
    }
    return m_selectionRect;
}

bool PlanScene::acceptsAutoScroll(const QPoint &)
{
    return true;
}

void PlanScene::resetInteraction()
{
    cancelInteraction();
}

void PlanScene::drawBelowGrid(QPainter *, const QRectF &)
{
}

void PlanScene::drawAboveGrid(QPainter *, const QRectF &)
{
}

// Grid density and snapping distances are measured in pixels, which needs one clear zoom. With no
// view, or with several, the scale counts as 1.
double PlanScene::viewScale() const
{
    const auto allViews = views();
    return allViews.size() == 1 ? allViews.first()->transform().m11() : 1.0;
}

void PlanScene::drawBackground(QPainter *painter, const QRectF &exposed)
{
    const QRectF scene = sceneRect();
    // Runs only when the exposed area reaches past the scene rect; subtracting the paths keeps the
    // outside brush off the plan itself.
    if (!scene.contains(exposed)) {
        QPainterPath outside;
        outside.addRect(exposed);
        QPainterPath inside;
        inside.addRect(scene);
        const QBrush brush =
            m_outsideBrush.style() != Qt::NoBrush ? m_outsideBrush : QApplication::palette().brush(QPalette::Midlight);
        painter->fillPath(outside.subtracted(inside), brush);
    }
    const QRectF visible = exposed & scene;
    painter->fillRect(visible, backgroundBrush());
    if (m_compositor)
        m_compositor->paint(*painter, visible);
    // The hooks get the full exposed area, not the part cut to the scene rect, so they may also
    // draw outside the plan.
    drawBelowGrid(painter, exposed);
    drawGrid(painter, exposed);
    drawAboveGrid(painter, exposed);
}

// Paints the layers without brush, grid or hooks, cut to the scene rect as in drawBackground.
void PlanScene::drawLayers(QPainter *painter, const QRectF &rect)
{
    if (m_compositor)
        m_compositor->paint(*painter, rect & sceneRect());
}

void PlanScene::drawGrid(QPainter *painter, const QRectF &rect)
{
    if (m_gridSpacing.x() == 0 && m_gridSpacing.y() == 0)
        return;
    if (m_gridStyle == LineGrid)
        drawGridLines(painter, rect);
    else if (m_gridStyle == DotGrid)
        drawGridDots(painter, rect);
}

void PlanScene::drawGridLines(QPainter *painter, const QRectF &exposed)
{
    // One unit of margin on each side keeps the lines that lie right on the edge of the exposed
    // area.
    QRectF r = exposed.adjusted(-1, -1, 1, 1);
    if (m_clipGridToSceneRect)
        r &= sceneRect();
    if (r.isEmpty())
        return;
    const double cw = m_gridUnit * m_gridSpacing.x();
    const double ch = m_gridUnit * m_gridSpacing.y();
    if (cw <= 0 || ch <= 0)
        return;
    const double s = viewScale();
    const double m = minGridSpacingPixels;
    // A cell must measure minGridSpacingPixels on both axes to be drawn. With cells of 10, 5
    // subdivisions, a minimum of 5 and a scale of 0.3, fine lines would be 3 pixels apart and are
    // dropped, while major lines at 15 pixels stay.
    const bool fineVisible = s * cw >= m && s * ch >= m;
    const bool majorVisible = s * cw * m_gridSubdivisions.x() >= m && s * ch * m_gridSubdivisions.y() >= m;
    if (!fineVisible && !majorVisible)
        return;

    // First and last grid line in r, as multiples of the cell. The -1 keeps a line that lies on
    // the left edge itself: with cells of 10, an edge at 20 gives 20 and an edge at 23 gives 30.
    double x0 = std::trunc((std::floor((r.x() - 1) / cw) + 1) * cw);
    double x1 = std::trunc(std::floor((r.x() + r.width()) / cw) * cw);
    double y0 = std::trunc((std::floor((r.y() - 1) / ch) + 1) * ch);
    double y1 = std::trunc(std::floor((r.y() + r.height()) / ch) * ch);
    if (m_clipGridToSceneRect) {
        if (x0 == r.left())
            x0 += m_gridSpacing.x();
        if (x1 == r.x() + r.width())
            x1 -= m_gridSpacing.x();
        if (y0 == r.top())
            y0 += m_gridSpacing.y();
        if (y1 == r.y() + r.height())
            y1 -= m_gridSpacing.y();
    }

    QVector<QLineF> major;
    QVector<QLineF> fine;
    // A generous count for reserve: 0 to 100 in cells of 10 holds 11 lines and reserves 12.
    const auto visibleLines = [](double from, double to, double cell) {
        return to >= from ? qsizetype((to - from) / cell) + 2 : 0;
    };
    major.reserve(visibleLines(x0, x1, cw) + visibleLines(y0, y1, ch));
    if (fineVisible)
        fine.reserve(major.capacity());
    for (double x = x0; x <= x1; x = std::trunc(x + cw)) {
        const QLineF line(x, r.y(), x, r.y() + r.height());
        // The line's index counted from the scene origin decides its kind, so the pattern does not
        // shift while scrolling. With cells of 10 and 5 subdivisions, 50 has index 5 and is major,
        // 60 has index 6 and is fine.
        if (qint64(std::abs(x) / cw) % m_gridSubdivisions.x() == 0)
            major.append(line);
        else if (fineVisible)
            fine.append(line);
    }
    for (double y = y0; y <= y1; y = std::trunc(y + ch)) {
        const QLineF line(r.x(), y, r.x() + r.width(), y);
        if (qint64(std::abs(y) / ch) % m_gridSubdivisions.y() == 0)
            major.append(line);
        else if (fineVisible)
            fine.append(line);
    }

    QColor faint = m_gridColour;
    faint.setAlpha(minorLineAlpha);
    // The same painter goes on to the hook that draws above the grid, so its pen is restored
    // afterwards.
    painter->save();
    // Once the fine lines are dropped, the major ones are drawn faint in their place.
    painter->setPen(cosmeticPen(fineVisible ? m_gridColour : faint));
    painter->drawLines(major);
    if (!fine.isEmpty()) {
        painter->setPen(cosmeticPen(faint));
        painter->drawLines(fine);
    }
    painter->restore();
}

void PlanScene::drawGridDots(QPainter *painter, const QRectF &exposed)
{
    QRectF r = exposed.adjusted(-1, -1, 1, 1);
    if (m_clipGridToSceneRect)
        r &= sceneRect();
    if (r.isEmpty())
        return;
    double cw = m_gridUnit * m_gridSpacing.x();
    double ch = m_gridUnit * m_gridSpacing.y();
    if (cw <= 0 || ch <= 0)
        return;
    // Dots follow the lines' visibility: a lattice of a few pixels on a
    // full-HD plan is millions of points and costs far more than a frame.
    // Where only the major cells are far enough apart, the dots mark those.
    const double s = viewScale();
    const double m = minGridSpacingPixels;
    if (s * cw < m || s * ch < m) {
        // With cells of 10, 5 subdivisions and a scale of 0.3 the dots move from every 10 units to
        // every 50, which is 15 pixels; if even that is too dense, nothing is drawn.
        cw *= m_gridSubdivisions.x();
        ch *= m_gridSubdivisions.y();
        if (s * cw < m || s * ch < m)
            return;
    }
    // Rounding both ends down to multiples of the cell ties the dots to the scene origin; from 23
    // with cells of 10 the first column is at 20.
    const double xFrom = std::floor(r.x() / cw) * cw;
    const double xTo = std::floor((r.x() + r.width()) / cw) * cw;
    const double yFrom = std::floor(r.y() / ch) * ch;
    const double yTo = std::floor((r.y() + r.height()) / ch) * ch;
    QVector<QPointF> points;
    points.reserve((qsizetype((xTo - xFrom) / cw) + 1) * (qsizetype((yTo - yFrom) / ch) + 1));
    for (double y = yFrom; y <= yTo; y += ch) {
        for (double x = xFrom; x <= xTo; x += cw)
            points.append(QPointF(x, y));
    }
    painter->save();
    painter->setPen(cosmeticPen(m_gridColour));
    painter->drawPoints(points);
    painter->restore();
}

void PlanScene::setSceneCursor(const QCursor &cursor)
{
    m_sceneCursor = cursor;
    m_sceneCursorSet = true;
    // During a move the cursor is only stored and the widget's own is left alone.
    if (!m_moveActive)
        applyCursor();
}

void PlanScene::unsetSceneCursor()
{
    m_sceneCursorSet = false;
    if (!m_moveActive)
        applyCursor();
}

void PlanScene::applyCursor()
{
    if (!m_cursorWidget)
        return;
    if (m_sceneCursorSet)
        m_cursorWidget->setCursor(m_sceneCursor);
    else
        m_cursorWidget->unsetCursor();
}

void PlanScene::setCursorWidget(QWidget *widget)
{
    if (widget == m_cursorWidget)
        return;
    // The old widget's cursor is reset only if a scene cursor is set; otherwise the scene has
    // nothing to take back from it.
    if (m_cursorWidget && m_sceneCursorSet)
        m_cursorWidget->unsetCursor();
    m_cursorWidget = widget;
    if (m_cursorWidget && m_sceneCursorSet)
        m_cursorWidget->setCursor(m_sceneCursor);
}

bool PlanScene::hasVisibleView() const
{
    const auto allViews = views();
    return std::any_of(allViews.begin(), allViews.end(), [](const QGraphicsView *view) { return view->isVisible(); });
}

} // namespace Talvik
