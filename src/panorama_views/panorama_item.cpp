#include "panorama_views/panorama_item.h"

#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "kiv/project_database_source.h"
#include "panorama_views/panorama_plan_view.h"
#include "record_kit/enum_names.h"
#include "talvik_core/archive/archive_api.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOptionGraphicsItem>

#include <iterator>

namespace {

QPen cosmeticPen(const QColor &colour)
{
    QPen pen(colour, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

PanoramaItem::PanoramaItem(QGraphicsItem *parent) : QGraphicsItem(parent)
{
    setFlags(QGraphicsItem::ItemIsSelectable);
    setData(drawBodyKey, true);
}

PanoramaItem::~PanoramaItem()
{
    // The view's layer shows the item until it is told otherwise.
    if (isLayered())
        tellViews(sceneBoundingRect(), true);
}

void PanoramaItem::syncLayering()
{
    bool layered = false;
    if (m_instanceId != Archive::noObjectId && !isSelected() && scene()) {
        for (const QGraphicsView *view : scene()->views())
            layered = layered || qobject_cast<const PanoramaPlanView *>(view);
    }
    if (layered == m_layered)
        return;
    m_layered = layered;
    applyContentsFlag();
}

void PanoramaItem::setCarried(bool carried)
{
    if (carried == m_carried)
        return;
    m_carried = carried;
    applyContentsFlag();
    // Back in the scene's hands: its pixels are the scene's to paint again.
    if (!carried && !m_layered)
        update();
}

void PanoramaItem::applyContentsFlag()
{
    const bool hidden = m_layered || m_carried;
    if (bool(flags() & ItemHasNoContents) != hidden)
        setFlag(ItemHasNoContents, hidden);
}

void PanoramaItem::tellViews(const QRectF &area, bool layer) const
{
    if (!scene())
        return;
    for (QGraphicsView *view : scene()->views()) {
        if (auto *plan = qobject_cast<PanoramaPlanView *>(view))
            plan->contentItemChanged(area, layer);
    }
}

void PanoramaItem::changed(const QRectF &before)
{
    if (isLayered() || isSelected())
        tellViews(before | sceneBoundingRect(), isLayered());
}

QVariant PanoramaItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    case ItemSceneChange:
        // Removed from a scene: the views of the one it leaves let it go.
        if (isLayered())
            tellViews(sceneBoundingRect(), true);
        break;
    case ItemSceneHasChanged:
        syncLayering();
        if (isLayered())
            tellViews(sceneBoundingRect(), true);
        break;
    case ItemSelectedHasChanged: {
        // Selected content is drawn by the scene over the layer (selecting
        // raises it to the top); unselected content goes back into the
        // layer at its own stacking place.
        const bool wasLayered = isLayered();
        syncLayering();
        tellViews(sceneBoundingRect(), wasLayered || isLayered());
        break;
    }
    case ItemZValueHasChanged:
    case ItemVisibleHasChanged:
        if (isLayered())
            tellViews(sceneBoundingRect(), true);
        break;
    default: break;
    }
    return QGraphicsItem::itemChange(change, value);
}

QColor PanoramaItem::fillColourFor(quint8 target)
{
    if (target > 7)
        return QColor(Qt::black);
    QColor colour = QColor::fromRgb(contentTargetColour(qint8(target)));
    colour.setAlpha(255);
    return colour;
}

QColor PanoramaItem::outlineColourFor(const QColor &fill, quint32 panoramaId)
{
    QColor opaque = fill;
    opaque.setAlpha(255);
    if (panoramaId == Archive::noObjectId)
        return opaque;
    const auto panorama = Archive::getConstObject<Kiv::Panorama>(panoramaId);
    if (!panorama)
        return opaque;
    if (!panorama->getBackgroundImageResourceKey().isNull())
        return QColor(Qt::white);
    const QColor background = QColor::fromRgb(panorama->getBackgroundColour());
    const int hue = opaque.hue() + (background.hue() >= 311 ? 360 : 0) - background.hue();
    const int saturation = opaque.saturation() - background.saturation();
    const int value = opaque.value() - background.value();
    if (hue * hue + saturation * saturation + value * value < 1000)
        return QColor(Qt::white);
    if (background.value() < 60)
        return QColor(Qt::white);
    return opaque;
}

void PanoramaItem::takeIds(const Kiv::PanoramaContentInstance &instance)
{
    const bool firstIds = m_instanceId == Archive::noObjectId;
    m_instanceId = instance.getObjectId();
    m_panoramaId = quint32(instance.getPanoramaId());
    m_databaseId = Kiv::databaseIdForProject(instance.getProjectUuid());
    m_rect = QRect(instance.getPosition(), QSize(instance.getWidth(), instance.getHeight()));
    setZValue(instance.getZOrder());
    if (firstIds)
        syncLayering();
}

void PanoramaItem::setFromInstance(const Kiv::PanoramaContentInstance &instance)
{
    const QRectF before = sceneBoundingRect();
    prepareGeometryChange();
    takeIds(instance);
    setContentTarget(instance.getContentTarget());
    changed(before);
}

void PanoramaItem::updateFromInstance(const Kiv::PanoramaContentInstance &instance)
{
    const QRectF before = sceneBoundingRect();
    prepareGeometryChange();
    takeIds(instance);
    update();
    changed(before);
}

void PanoramaItem::setContentTarget(quint8 target)
{
    m_contentTarget = target;
    m_fillColour = fillColourFor(target);
    m_pen = cosmeticPen(outlineColourFor(m_fillColour, m_panoramaId));
    update();
    if (isLayered())
        tellViews(sceneBoundingRect(), true);
}

void PanoramaItem::refreshOutline()
{
    m_pen = cosmeticPen(outlineColourFor(m_fillColour, m_panoramaId));
    update();
    if (isLayered())
        tellViews(sceneBoundingRect(), true);
}

void PanoramaItem::setPreviewRect(const QRect &rect)
{
    prepareGeometryChange();
    m_rect = rect;
    m_fillColour = QColor(Qt::white);
    m_pen = cosmeticPen(Qt::black);
    update();
}

void PanoramaItem::setRect(const QRect &rect)
{
    if (rect == m_rect)
        return;
    const QRectF before = sceneBoundingRect();
    prepareGeometryChange();
    m_rect = rect;
    update();
    changed(before);
}

QRectF PanoramaItem::boundingRect() const
{
    return QRectF(m_rect.left(), m_rect.top(), m_rect.right() - m_rect.left() + 1, m_rect.bottom() - m_rect.top() + 1);
}

namespace {

// A selected item's look at one size on the device, made once: its dotted
// outline four pixels wide goes through the dash stroker, which costs many
// times a fill, and a band or a move can select or repaint thousands of
// items of a few sizes at once.
constexpr int selectedOutlineReach = 3;
constexpr int largestCachedLook = 256;

// The body's outline is the item's pen in the fill's colour; it is made
// only when the look is, as a pen changed per paint costs an allocation.
QPixmap selectedLook(const QSize &size, const QColor &fill, bool drawBody, const QPen &itemPen,
                     QPainter::RenderHints hints)
{
    // Made without formatting: a paint looks up thousands.
    // Code units copied as they are, never decoded.
    const QChar parts[] = {QChar(u'P'),
                           QChar(char16_t(size.width())),
                           QChar(char16_t(size.height())),
                           QChar(char16_t(fill.rgba() >> 16)),
                           QChar(char16_t(fill.rgba() & 0xffff)),
                           QChar(char16_t(drawBody ? 1 : 0)),
                           QChar(char16_t(int(hints)))};
    const QString key(parts, qsizetype(std::size(parts)));
    QPixmap look;
    if (QPixmapCache::find(key, &look))
        return look;
    look = QPixmap(size + QSize(2 * selectedOutlineReach, 2 * selectedOutlineReach));
    look.fill(Qt::transparent);
    QPainter painter(&look);
    painter.setRenderHints(hints);
    painter.translate(selectedOutlineReach, selectedOutlineReach);
    const QRectF body(0, 0, size.width(), size.height());
    if (drawBody) {
        QPen bodyPen = itemPen;
        bodyPen.setColor(fill);
        painter.setPen(bodyPen);
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.drawRect(body);
    }
    QPen outline(Qt::darkGray, 4, Qt::DotLine);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(body);
    painter.end();
    QPixmapCache::insert(key, look);
    return look;
}

} // namespace

void PanoramaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const bool selected = option->state & QStyle::State_Selected;
    // In the widget's own pixels: the world transform leaves out where the
    // widget sits in its window.
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QTransform device = painter->worldTransform() * QTransform::fromScale(ratio, ratio);
    // Large items are few and would make large pictures: drawn directly.
    const QRect whole = device.mapRect(boundingRect()).toRect();
    if (selected && device.type() <= QTransform::TxScale && whole.width() <= largestCachedLook &&
        whole.height() <= largestCachedLook) {
        QColor fill = m_fillColour;
        fill.setAlpha(100);
        const QPixmap look =
            selectedLook(whole.size(), fill, data(drawBodyKey).toBool(), m_pen, painter->renderHints());
        // Only the transform changes: a whole save and restore of the
        // painter's state costs more than the picture's copy.
        const QTransform world = painter->worldTransform();
        painter->setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter->drawPixmap(whole.topLeft() - QPoint(selectedOutlineReach, selectedOutlineReach), look);
        painter->setWorldTransform(world);
        return;
    }
    QColor fill = m_fillColour;
    QPen pen = m_pen;
    if (selected) {
        fill.setAlpha(100);
        pen.setColor(fill);
    } else {
        // The outline was worked out when the target or the panorama's
        // background last changed, not on every paint.
        pen.setWidth(0);
        fill.setAlpha(100);
    }
    painter->setPen(pen);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    const QRectF body = boundingRect();
    if (data(drawBodyKey).toBool())
        painter->drawRect(body);
    if (selected) {
        QPen outline(Qt::darkGray, 4, Qt::DotLine);
        outline.setCosmetic(true);
        painter->setPen(outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(body);
    }
}
