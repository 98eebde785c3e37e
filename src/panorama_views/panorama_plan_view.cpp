#include "panorama_views/panorama_plan_view.h"

#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "panorama_views/panorama_item.h"
#include "panorama_views/panorama_preview_controls.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"

#include <QGraphicsItem>
#include <QPainter>

#include <cmath>

namespace {

QRectF instanceRect(const Kiv::PanoramaContentInstance &instance)
{
    return QRectF(instance.getPosition().x(), instance.getPosition().y(), instance.getWidth(), instance.getHeight());
}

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
}

PanoramaPlanView::~PanoramaPlanView()
{
    // Frames still in flight are posted to this view; none may be painted
    // from a renderer that is going away.
    m_renderer.clear();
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
    Talvik::PlanView::setPlanScene(scene);
    applyItemVisibility();
    repaintBackground();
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
    for (QGraphicsItem *item : scene()->items()) {
        if (item->data(PanoramaItem::drawBodyKey).toBool() != drawBodies) {
            item->setData(PanoramaItem::drawBodyKey, drawBodies);
            item->update();
        }
    }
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
    // Items made for new instances draw their bodies; the mode says
    // whether they may.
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
    if (m_renderer.newestIndex() < 0 || !scene()) {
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
    painter->save();
    if (m_previewMode == PreviewItemsOnly) {
        QGraphicsView::drawBackground(painter, rect);
        painter->setClipPath(m_itemClipPath, Qt::ReplaceClip);
    } else {
        painter->setClipRect(area, Qt::ReplaceClip);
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
        painter->setClipPath(outside.subtracted(m_itemClipPath), Qt::ReplaceClip);
        painter->fillRect(area, veil);
    }
    painter->restore();
    if (image.isNull()) {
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
