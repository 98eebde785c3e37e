#pragma once

#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace Talvik {

// One sheet of a plan's background: a rectangle in scene coordinates that
// the layer paints into, with its own visibility, opacity and composition
// mode. Every change that alters what is on screen reports the area through
// `invalidated`.
class CompositableLayer : public QObject
{
    Q_OBJECT

public:
    explicit CompositableLayer(QObject *parent = nullptr);

    virtual QRectF boundingRect() const;
    virtual void paint(QPainter &painter) = 0;

    const QRectF &rect() const { return m_rect; }
    bool isVisible() const { return m_visible; }
    double opacity() const { return m_opacity; }
    int compositionMode() const { return m_compositionMode; }

    void setRect(const QRectF &rect);
    void setPosition(const QPointF &position);
    void setSize(const QSizeF &size);
    void setVisible(bool visible);
    void setOpacity(double opacity);
    void setCompositionMode(int mode);

signals:
    void invalidated(QRectF rect);

private:
    QRectF m_rect{0, 0, 0, 0};
    bool m_visible = true;
    double m_opacity = 1.0;
    int m_compositionMode = QPainter::CompositionMode_SourceOver;
};

// An image file drawn into its layer's rectangle at its own size (scaling
// mode 0), fitted (1), filled (2) or stretched (3). At its own size the
// image sits at the rectangle's top-left corner.
class ImageLayer : public CompositableLayer
{
public:
    enum ScalingMode { OwnSize = 0, Fit = 1, Fill = 2, Stretch = 3 };

    explicit ImageLayer(QObject *parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter &painter) override;

    void setImage(const QString &path, const QRect &clipRect);
    void setImagePath(const QString &path) { setImage(path, m_clipRect); }
    void setClipRect(const QRect &clipRect) { setImage(m_imagePath, clipRect); }
    void setScalingMode(int mode);

    const QString &imagePath() const { return m_imagePath; }
    const QRect &clipRect() const { return m_clipRect; }
    const QSize &imageSize() const { return m_imageSize; }
    int scalingMode() const { return m_scalingMode; }
    const QPixmap &pixmap() const { return m_pixmap; }

    // Where the image lands for the current rectangle and mode; null for an
    // unknown mode.
    QRectF targetRect() const;

private:
    QString m_imagePath;
    QRect m_clipRect;
    QPixmap m_pixmap;
    QSize m_imageSize{-1, -1};
    int m_scalingMode = OwnSize;
    // Scaling a large image on every repaint costs more than a frame, so the
    // last scaled copy is kept with the device size it was made for.
    QPixmap m_scaled;
    QSize m_scaledFor;
};

// An ordered stack of layers, lowest first, painted into a plan's
// background; the layers' invalidations reach the owner through one signal.
class LayerCompositor : public QObject
{
    Q_OBJECT

public:
    using LayerPointer = std::shared_ptr<CompositableLayer>;

    LayerCompositor();
    ~LayerCompositor() override;

    template<class Layer, class... Args>
    std::shared_ptr<Layer> addLayer(Args &&...args)
    {
        auto layer = std::make_shared<Layer>(std::forward<Args>(args)...);
        appendLayer(layer);
        return layer;
    }

    void removeLayer(const LayerPointer &layer);
    void clear();
    void moveLayer(const LayerPointer &layer, const LayerPointer &before = {});
    void raiseLayer(const LayerPointer &layer) { moveLayer(layer); }

    const std::vector<LayerPointer> &layers() const { return m_layers; }
    QRectF boundingRect() const;
    void paint(QPainter &painter, const QRectF &rect) const;

signals:
    void invalidated(QRectF rect);

private:
    void appendLayer(const LayerPointer &layer);

    std::vector<LayerPointer> m_layers;
};

} // namespace Talvik
