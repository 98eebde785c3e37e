#include "panorama_views/panorama_plan_view.h"

#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "panorama_views/panorama_item.h"
#include "panorama_views/panorama_plan_scene.h"
#include "panorama_views/panorama_preview_controls.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

QRectF instanceRect(const Kiv::PanoramaContentInstance &instance)
{
    return QRectF(instance.getPosition().x(), instance.getPosition().y(), instance.getWidth(), instance.getHeight());
}

// Outlines are cosmetic and reach a pixel or two past an item's rectangle.
constexpr int outlineReach = 3;

// Past this many separate mends of the background cache in one step, a
// repaint of all of it costs less than the bookkeeping.
constexpr std::size_t mostLayerMends = 32;

} // namespace

void PanoramaMinimapScene::setPanoramaId(quint32 id)
{
    if (id == m_panoramaId)
        return;
    m_panoramaId = id;
    updateSceneRect();
    m_rectangles.clear();
    if (id != quint32(-1)) {
        for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
                 Archive::getArray(Kiv::PanoramaContentInstance::arrayId));
             it.advance();) {
            if (quint32(it->getPanoramaId()) == id)
                m_rectangles[it.objectId()] = instanceRect(*it);
        }
    }
    invalidate();
}

void PanoramaMinimapScene::updateSceneRect()
{
    if (m_panoramaId == quint32(-1)) {
        setSceneRect(QRectF(0, 0, 0, 0));
        return;
    }
    if (const auto panorama = Archive::getConstObject<Kiv::Panorama>(m_panoramaId))
        setSceneRect(QRectF(QPointF(0, 0), QSizeF(panorama->getSize())));
}

void PanoramaMinimapScene::applyContentsChange(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    const auto mine = [this](const Kiv::PanoramaContentInstance &instance) {
        return m_panoramaId != quint32(-1) && quint32(instance.getPanoramaId()) == m_panoramaId;
    };
    for (const auto &added : change.added()) {
        if (mine(*added))
            m_rectangles.emplace(added->getObjectId(), instanceRect(*added));
    }
    for (const auto &removed : change.removed()) {
        if (mine(*removed))
            m_rectangles.erase(removed->getObjectId());
    }
    for (const auto &[before, after] : change.modified()) {
        if (!mine(*after))
            continue;
        const auto found = m_rectangles.find(after->getObjectId());
        if (found != m_rectangles.end())
            found->second = instanceRect(*after);
    }
    invalidate();
}

void PanoramaMinimapScene::drawBackground(QPainter *painter, const QRectF &)
{
    if (m_panoramaId == quint32(-1))
        return;
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::black);
    painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    for (const auto &[id, rect] : m_rectangles)
        painter->fillRect(rect.toRect(), Qt::black);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

PanoramaPlanView::PanoramaPlanView(QWidget *parent)
    : Talvik::PlanView(parent), m_minimapScene(nullptr), m_renderer(5, this)
{
    setMouseTracking(true);
    auto *minimap = new Talvik::PlanMinimap;
    m_minimapScene = new PanoramaMinimapScene(this);
    minimap->setScene(m_minimapScene);
    // The minimap keeps its own light scene instead of the plan's items.
    minimap->setFlag(Talvik::PlanMinimap::ShowsViewScene, false);
    setMinimap(minimap);
    // Only what changed is repainted; many changes at once become their
    // bounding rectangle. The preview repaints the whole background itself.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setCacheMode(QGraphicsView::CacheBackground);
}

PanoramaPlanView::~PanoramaPlanView()
{
    // Frames still in flight are posted to this view; none may be painted
    // from a renderer that is going away.
    m_renderer.clear();
    dropCarried();
    // A scene that outlives its view draws all its content again.
    if (QGraphicsScene *shown = scene()) {
        setScene(nullptr);
        relayer(shown);
    }
}

void PanoramaPlanView::setPanoramaId(quint32 id)
{
    if (id == m_panoramaId)
        return;
    m_panoramaId = id;
    m_minimapScene->setPanoramaId(id);
}

void PanoramaPlanView::setPlanScene(Talvik::PlanScene *scene)
{
    // The clip path belongs to the panorama it was made for; another
    // panorama's frame must not be clipped to it.
    m_itemClipPath = QPainterPath();
    QGraphicsScene *previous = this->scene();
    if (previous != scene)
        dropCarried();
    Talvik::PlanView::setPlanScene(scene);
    if (previous != this->scene()) {
        // The scene left behind draws all its content again.
        if (previous)
            relayer(previous);
        if (this->scene())
            relayer(this->scene());
        m_shownFrame = QRectF();
        resetCachedContent();
        checkSelectionFrame();
    }
    applyItemVisibility();
    repaintBackground();
}

void PanoramaPlanView::relayer(QGraphicsScene *scene)
{
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() == PanoramaItem::Type)
            static_cast<PanoramaItem *>(item)->syncLayering();
    }
}

void PanoramaPlanView::contentItemChanged(const QRectF &sceneArea, bool layer)
{
    if (!m_frameCheckPending) {
        // After the step's other changes, before its paint.
        m_frameCheckPending = true;
        QMetaObject::invokeMethod(this, &PanoramaPlanView::checkSelectionFrame, Qt::QueuedConnection);
    }
    if (!layer || !scene() || m_cacheMends > mostLayerMends)
        return;
    if (++m_cacheMends > mostLayerMends) {
        resetCachedContent();
        return;
    }
    const double reach = outlineReach / std::max(transform().m11(), 1e-6);
    scene()->invalidate(sceneArea.adjusted(-reach, -reach, reach, reach), QGraphicsScene::BackgroundLayer);
}

void PanoramaPlanView::carrySelection(bool carry)
{
    if (!carry) {
        dropCarried();
        return;
    }
    auto *panorama = qobject_cast<PanoramaPlanScene *>(scene());
    if (!panorama || isCarryingSelection())
        return;
    const QRectF frame = panorama->selectionFrame();
    const QRect area =
        mapFromScene(frame).boundingRect().adjusted(-outlineReach, -outlineReach, outlineReach + 1, outlineReach + 1);
    // A selection reaching far past the window would make a picture larger
    // than drawing its items costs; it stays with the scene.
    const qint64 shown = qint64(viewport()->width()) * viewport()->height();
    if (area.isEmpty() || qint64(area.width()) * area.height() > 4 * shown)
        return;
    const qreal ratio = viewport()->devicePixelRatioF();
    QPixmap picture(area.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(renderHints());
    const QTransform toPicture = viewportTransform() * QTransform::fromTranslate(-area.left(), -area.top());
    QStyleOptionGraphicsItem option;
    const double reach = outlineReach / std::max(transform().m11(), 1e-6);
    std::vector<PanoramaItem *> carried;
    // Bottom first, as the scene stacks them.
    for (QGraphicsItem *item : panorama->items(frame.adjusted(-reach, -reach, reach, reach),
                                               Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        if (item->type() != PanoramaItem::Type || !item->isSelected() || !item->isVisible())
            continue;
        auto *content = static_cast<PanoramaItem *>(item);
        if (content->isLayered() || content->instanceId() == Archive::noObjectId ||
            panorama->contentItem(content->instanceId()) != content)
            continue;
        option.state = QStyle::State_Selected;
        if (item->isEnabled())
            option.state |= QStyle::State_Enabled;
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        painter.setWorldTransform(item->sceneTransform() * toPicture);
        item->paint(&painter, &option, viewport());
        carried.push_back(content);
    }
    painter.end();
    if (carried.empty())
        return;
    m_carried = picture;
    m_carriedMadeAt = area;
    m_carriedShown = area;
    m_carriedTransform = viewportTransform();
    m_carriedAnchor = carried.front()->instanceId();
    m_carriedAnchorAt = carried.front()->boundingRect().topLeft();
    m_carriedIds.clear();
    for (PanoramaItem *content : carried) {
        m_carriedIds.push_back(content->instanceId());
        content->setCarried(true);
    }
}

QRect PanoramaPlanView::carriedArea() const
{
    const auto *panorama = qobject_cast<const PanoramaPlanScene *>(scene());
    const PanoramaItem *anchor = panorama ? panorama->contentItem(m_carriedAnchor) : nullptr;
    if (!anchor)
        return m_carriedMadeAt;
    const QPointF moved =
        m_carriedTransform.map(anchor->boundingRect().topLeft()) - m_carriedTransform.map(m_carriedAnchorAt);
    return m_carriedMadeAt.translated(moved.toPoint());
}

void PanoramaPlanView::dropCarried()
{
    if (!isCarryingSelection())
        return;
    viewport()->update(m_carriedShown);
    m_carried = QPixmap();
    // Each item paints itself again where it now is.
    if (const auto *panorama = qobject_cast<const PanoramaPlanScene *>(scene())) {
        for (const quint32 id : m_carriedIds) {
            if (PanoramaItem *item = panorama->contentItem(id))
                item->setCarried(false);
        }
    }
    m_carriedIds.clear();
    m_carriedAnchor = quint32(-1);
}

void PanoramaPlanView::drawForeground(QPainter *painter, const QRectF &rect)
{
    if (isCarryingSelection()) {
        painter->save();
        painter->resetTransform();
        painter->drawPixmap(carriedArea().topLeft(), m_carried);
        painter->restore();
    }
    Talvik::PlanView::drawForeground(painter, rect);
}

void PanoramaPlanView::checkSelectionFrame()
{
    m_frameCheckPending = false;
    if (isCarryingSelection()) {
        // The picture holds what was selected when it was made: any other
        // selection is the scene's to draw.
        const auto *panorama = qobject_cast<const PanoramaPlanScene *>(scene());
        bool same = panorama && panorama->selection().count() == m_carriedIds.size();
        for (std::size_t i = 0; same && i < m_carriedIds.size(); ++i)
            same = m_carriedIds[i] < panorama->selection().size() && panorama->selection().test(m_carriedIds[i]);
        if (!same) {
            dropCarried();
        } else {
            const QRect area = carriedArea();
            if (area != m_carriedShown) {
                viewport()->update(m_carriedShown);
                viewport()->update(area);
                m_carriedShown = area;
            }
        }
    }
    // The scene draws a frame round a selection of more than one item; the
    // frame's old and new edges must be repainted when it changes.
    QRectF frame;
    if (const auto *panorama = qobject_cast<const PanoramaPlanScene *>(scene())) {
        if (panorama->selection().count() > 1)
            frame = panorama->selectionFrame();
    }
    if (frame == m_shownFrame)
        return;
    updateFrameEdges(m_shownFrame);
    updateFrameEdges(frame);
    m_shownFrame = frame;
}

void PanoramaPlanView::updateFrameEdges(const QRectF &frame)
{
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    const QRect r = mapFromScene(frame).boundingRect();
    const int reach = outlineReach;
    viewport()->update(QRect(r.left() - reach, r.top() - reach, r.width() + 2 * reach, 2 * reach + 1));
    viewport()->update(QRect(r.left() - reach, r.bottom() - reach, r.width() + 2 * reach, 2 * reach + 1));
    viewport()->update(QRect(r.left() - reach, r.top() - reach, 2 * reach + 1, r.height() + 2 * reach));
    viewport()->update(QRect(r.right() - reach, r.top() - reach, 2 * reach + 1, r.height() + 2 * reach));
}

void PanoramaPlanView::setPreviewMode(int mode)
{
    m_previewMode = mode;
    applyItemVisibility();
    repaintBackground();
}

void PanoramaPlanView::applyItemVisibility()
{
    if (!scene())
        return;
    const bool drawBodies = m_previewMode == PreviewOff;
    bool changed = false;
    for (QGraphicsItem *item : scene()->items()) {
        if (item->data(PanoramaItem::drawBodyKey).toBool() != drawBodies) {
            item->setData(PanoramaItem::drawBodyKey, drawBodies);
            item->update();
            changed = true;
        }
    }
    if (changed)
        resetCachedContent();
}

void PanoramaPlanView::repaintBackground()
{
    if (scene())
        scene()->invalidate(mapToScene(QRect(0, 0, width(), height())).boundingRect(), QGraphicsScene::BackgroundLayer);
    resetCachedContent();
    viewport()->update();
}

void PanoramaPlanView::onContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    m_minimapScene->applyContentsChange(change);
    m_itemClipPath = QPainterPath();
    dropCarried();
    // The cached background holds the preview clipped to the old places.
    if (m_renderer.newestIndex() >= 0)
        repaintBackground();
    // Items made for new instances draw their bodies; the mode says
    // whether they may. The others keep what the mode gave them.
    if (!change.added().empty())
        applyItemVisibility();
}

void PanoramaPlanView::onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &)
{
    m_minimapScene->updateSceneRect();
}

void PanoramaPlanView::resizeEvent(QResizeEvent *event)
{
    m_resizing = true;
    Talvik::PlanView::resizeEvent(event);
    m_resizing = false;
}

bool PanoramaPlanView::event(QEvent *event)
{
    if (m_renderer.handleEvent(event)) {
        if (scene() && isVisible()) {
            repaintBackground();
        } else {
            // Nothing shows the frame, yet the player waits for each one to
            // be shown before it decodes the next: pass it on unpainted.
            const int slot = m_renderer.takeNewestSlot();
            m_renderer.notifyFrameShown(slot, m_renderer.preferredSize());
        }
        return true;
    }
    return Talvik::PlanView::event(event);
}

void PanoramaPlanView::drawBackground(QPainter *painter, const QRectF &rect)
{
    paintBackdrop(painter, rect);
    paintLayeredItems(painter, rect);
}

void PanoramaPlanView::paintLayeredItems(QPainter *painter, const QRectF &rect)
{
    if (!scene())
        return;
    const QTransform view = painter->worldTransform();
    const double reach = outlineReach / std::max(transform().m11(), 1e-6);
    const QRectF area = rect.adjusted(-reach, -reach, reach, reach);
    // A large selection leaves little or nothing in the layer, and the
    // scene's query sorts every item it finds by stacking before this walk
    // skips them: it is asked only when a layered item is there to paint.
    // The items are grown a pixel, as an empty one still shows its outline.
    if (const auto *panorama = qobject_cast<const PanoramaPlanScene *>(scene())) {
        const auto &items = panorama->contentItems();
        if (std::none_of(items.begin(), items.end(), [&](const auto &entry) {
                const PanoramaItem *item = entry.second;
                return item->isLayered() && item->isVisible() &&
                       area.intersects(item->sceneBoundingRect().adjusted(-1, -1, 1, 1));
            }))
            return;
    }
    QStyleOptionGraphicsItem option;
    option.state = isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
    painter->save();
    for (QGraphicsItem *item : scene()->items(area, Qt::IntersectsItemBoundingRect, Qt::AscendingOrder)) {
        if (item->type() != PanoramaItem::Type || !static_cast<PanoramaItem *>(item)->isLayered() || !item->isVisible())
            continue;
        painter->setWorldTransform(item->sceneTransform() * view);
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        item->paint(painter, &option, viewport());
    }
    painter->restore();
}

void PanoramaPlanView::paintEvent(QPaintEvent *event)
{
    // The background cache follows scrolls and resizes by itself, not a
    // new zoom.
    if (transform() != m_cachedTransform) {
        m_cachedTransform = transform();
        resetCachedContent();
    }
    m_cacheMends = 0;
    // The picture was made for the view as it was: a scroll or a zoom hands
    // its items back to the scene, which paints them where they are.
    if (isCarryingSelection() && viewportTransform() != m_carriedTransform) {
        dropCarried();
        viewport()->update();
    }
    Talvik::PlanView::paintEvent(event);
}

void PanoramaPlanView::scrollContentsBy(int dx, int dy)
{
    Talvik::PlanView::scrollContentsBy(dx, dy);
    // The message stays in the middle of the window while the plan under it
    // moves: the scrolled background cache and the moved pixels would carry
    // it along, and only the uncovered strip would be drawn afresh.
    if (m_messageShown) {
        resetCachedContent();
        viewport()->update();
    }
}

void PanoramaPlanView::paintBackdrop(QPainter *painter, const QRectF &rect)
{
    if (m_renderer.newestIndex() < 0 || !scene()) {
        m_messageShown = false;
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    static const QBrush veil(QColor(230, 230, 230, 192), Qt::SolidPattern);
    const int slot = m_renderer.takeNewestSlot();
    const QImage image = m_renderer.slotImage(slot);
    const QRectF area = scene()->sceneRect();
    if (m_itemClipPath.isEmpty()) {
        for (const QGraphicsItem *item : scene()->items())
            m_itemClipPath.addRect(item->mapRectToScene(item->boundingRect()));
        m_itemClipPath = m_itemClipPath.simplified();
    }
    // The painter may be the background cache's, clipped to the part being
    // mended: the clips narrow that part, never widen it.
    painter->save();
    if (m_previewMode == PreviewItemsOnly) {
        QGraphicsView::drawBackground(painter, rect);
        painter->setClipPath(m_itemClipPath, Qt::IntersectClip);
    } else {
        painter->setClipRect(area, Qt::IntersectClip);
    }
    if (image.isNull()) {
        painter->fillRect(area, QColor(153, 153, 153));
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(area, image);
    }
    if (m_previewMode == PreviewDual) {
        QPainterPath outside;
        outside.addRect(area);
        painter->setClipPath(outside.subtracted(m_itemClipPath), Qt::IntersectClip);
        painter->fillRect(area, veil);
    }
    painter->restore();
    m_messageShown = image.isNull();
    if (image.isNull()) {
        // Written whole wherever the paint is clipped to, so that a part
        // repainted later meets the rest of it in the same place.
        painter->save();
        painter->resetTransform();
        painter->setClipping(false);
        painter->setPen(Qt::black);
        painter->drawText(QRect(0, 0, viewport()->width(), viewport()->height()), Qt::AlignCenter,
                          tr("Unable to preview media"));
        painter->restore();
    }
    m_renderer.notifyFrameShown(slot, m_renderer.preferredSize());
}
