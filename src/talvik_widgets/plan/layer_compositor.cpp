/*
 * Keeps a stack of shared layers and paints them bottom to top, and loads, places and scales the
 * images of image layers. Setters on a layer emit `invalidated` with the affected area, and the
 * compositor forwards that signal from the moment a layer is appended until it is removed.
 * Painting clips a layer to its rectangle, so an image that overflows it is cut off there. Layers
 * can outlive the compositor through other shared pointers.
 */
#include "talvik_widgets/plan/layer_compositor.h"

#include "talvik_widgets/plan/plan_geometry.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace Talvik {

namespace {

bool fuzzyEqual(const QRectF &a, const QRectF &b)
{
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()) && qFuzzyCompare(a.width(), b.width()) &&
           qFuzzyCompare(a.height(), b.height());
}

} // namespace

CompositableLayer::CompositableLayer(QObject *parent) : QObject(parent)
{
}

QRectF CompositableLayer::boundingRect() const
{
    return m_rect;
}

// boundingRect() is virtual and may depend on m_rect, so the old area has to be read before the
// assignment. The union covers both the place the layer leaves and the one it takes.
void CompositableLayer::setRect(const QRectF &rect)
{
    if (fuzzyEqualPlanRects(rect, m_rect))
        return;
    const QRectF old = boundingRect();
    m_rect = rect;
    emit invalidated(old | boundingRect());
}

void CompositableLayer::setPosition(const QPointF &position)
{
    setRect(QRectF(position, m_rect.size()));
}

void CompositableLayer::setSize(const QSizeF &size)
{
    setRect(QRectF(m_rect.topLeft(), size));
}

void CompositableLayer::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit invalidated(boundingRect());
}

// Clamping comes before the comparison, so setting 1.5 on a fully opaque layer changes nothing and
// emits nothing.
void CompositableLayer::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    emit invalidated(boundingRect());
}

void CompositableLayer::setCompositionMode(int mode)
{
    if (mode == m_compositionMode)
        return;
    m_compositionMode = mode;
    emit invalidated(m_rect);
}

ImageLayer::ImageLayer(QObject *parent) : CompositableLayer(parent)
{
}

// For an image of 400 x 200 in a rectangle of 100 x 100, Fit gives 100 x 50 and Fill 200 x 100,
// both centred on the rectangle; Fill then sticks out by 50 on the left and right.
QRectF ImageLayer::targetRect() const
{
    const QRectF &r = rect();
    const QSizeF image(m_imageSize);
    switch (m_scalingMode) {
    case OwnSize: return QRectF(r.topLeft(), image);
    case Fit:
    case Fill: {
        const QSizeF size =
            image.scaled(r.size(), m_scalingMode == Fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        return QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    case Stretch: return r;
    default: return QRectF();
    }
}

QRectF ImageLayer::boundingRect() const
{
    if (m_scalingMode == OwnSize)
        return targetRect() & rect();
    return targetRect();
}

void ImageLayer::paint(QPainter &painter)
{
    if (m_pixmap.isNull() || m_scalingMode < OwnSize || m_scalingMode > Stretch)
        return;
    const QRect target = targetRect().toRect();
    if (target.isEmpty())
        return;
    if (target.size() == m_pixmap.size()) {
        painter.drawPixmap(target, m_pixmap);
        return;
    }
    // Shrinking a large image on every repaint costs more than a frame: the
    // copy made for the size on the device serves every repaint at that zoom.
    // Enlarging is left to the painter, a copy would only cost memory.
    const QRect device = painter.worldTransform().mapRect(QRectF(target)).toAlignedRect();
    // The cached copy is an upright pixmap made for a device size, which fits scaling and
    // translation but not rotation. An image 4000 wide drawn into a target of 1000 is cached at
    // 500 for a zoom of 50 % and made anew at 1000 for 100 %; at 500 % the device width of 5000
    // exceeds the image, and the painter enlarges the original.
    const bool simple = !painter.worldTransform().isRotating();
    if (!simple || device.width() > m_pixmap.width() || device.height() > m_pixmap.height()) {
        painter.drawPixmap(target, m_pixmap);
        return;
    }
    if (m_scaledFor != device.size()) {
        m_scaled = m_pixmap.scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledFor = device.size();
    }
    painter.drawPixmap(target, m_scaled);
}

// Reads the file synchronously, and reads nothing when path and clip are both unchanged. A missing
// file clears the image silently, while one that can't be read also logs a warning; both leave a
// null pixmap and a size of -1 x -1.
void ImageLayer::setImage(const QString &path, const QRect &clipRect)
{
    if (path == m_imagePath && clipRect == m_clipRect)
        return;
    const QRectF old = boundingRect();
    m_imagePath = path;
    m_clipRect = clipRect;
    // The cache is keyed by device size alone, so without this reset a new image shown at the same
    // size would be drawn from the old copy.
    m_scaled = QPixmap();
    m_scaledFor = QSize();
    if (QFileInfo::exists(path)) {
        QImageReader reader(path);
        reader.setClipRect(clipRect);
        const QImage image = reader.read();
        if (image.isNull())
            qWarning("Cannot read the image %s: %s", qPrintable(path), qPrintable(reader.errorString()));
        m_pixmap = QPixmap::fromImage(image);
        m_imageSize = image.isNull() ? QSize(-1, -1) : image.size();
    } else {
        m_pixmap = QPixmap();
        m_imageSize = QSize(-1, -1);
    }
    emit invalidated(old | boundingRect());
}

void ImageLayer::setScalingMode(int mode)
{
    if (mode == m_scalingMode)
        return;
    const QRectF old = boundingRect();
    m_scalingMode = mode;
    m_scaledFor = QSize();
    const QRectF now = boundingRect();
    if (!fuzzyEqual(old, now))
        emit invalidated(old | now);
}

LayerCompositor::LayerCompositor() = default;

LayerCompositor::~LayerCompositor()
{
    for (const auto &layer : m_layers)
        layer->disconnect(this);
}

void LayerCompositor::appendLayer(const LayerPointer &layer)
{
    m_layers.push_back(layer);
    // Signal to signal: a layer's later changes reach the owner without a slot here. A layer with
    // an empty rectangle, the default, is announced by its first setRect() instead.
    connect(layer.get(), &CompositableLayer::invalidated, this, &LayerCompositor::invalidated);
    const QRectF &r = layer->rect();
    if (r.width() > 0 && r.height() > 0)
        emit invalidated(r);
}

void LayerCompositor::removeLayer(const LayerPointer &layer)
{
    const auto removed = std::erase(m_layers, layer);
    if (removed == 0 || !layer)
        return;
    layer->disconnect(this);
    emit invalidated(layer->boundingRect());
}

// Disconnects first, so a layer still held elsewhere no longer reports through this compositor,
// then announces the former area once for the whole stack.
void LayerCompositor::clear()
{
    QRectF dirty;
    for (const auto &layer : m_layers) {
        layer->disconnect(this);
        dirty |= layer->rect();
    }
    m_layers.clear();
    emit invalidated(dirty);
}

// `before` is looked up after the erase, because erasing invalidates iterators. A null `before`,
// or one that isn't in the stack, puts the layer on top; a layer that isn't in the stack is left
// out.
void LayerCompositor::moveLayer(const LayerPointer &layer, const LayerPointer &before)
{
    const auto found = std::find(m_layers.begin(), m_layers.end(), layer);
    if (found == m_layers.end())
        return;
    m_layers.erase(found);
    auto target = before ? std::find(m_layers.begin(), m_layers.end(), before) : m_layers.end();
    m_layers.insert(target, layer);
    emit invalidated(layer->boundingRect());
}

QRectF LayerCompositor::boundingRect() const
{
    QRectF united;
    for (const auto &layer : m_layers)
        united |= layer->rect();
    return united;
}

void LayerCompositor::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    for (const auto &layer : m_layers) {
        if (!layer->isVisible() || layer->opacity() == 0 || !layer->rect().intersects(rect))
            continue;
        // ReplaceClip keeps one layer's clip from narrowing the next one's. It also replaces a
        // clip the caller had set, which the restore() at the end brings back along with opacity
        // and composition mode.
        painter.setClipRect(rect & layer->rect(), Qt::ReplaceClip);
        painter.setOpacity(layer->opacity());
        painter.setCompositionMode(QPainter::CompositionMode(layer->compositionMode()));
        layer->paint(painter);
    }
    painter.restore();
}

} // namespace Talvik
