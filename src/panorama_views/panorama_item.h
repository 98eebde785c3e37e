#pragma once

#include "talvik_core/archive/object_base.h"

#include <QColor>
#include <QGraphicsItem>
#include <QPen>
#include <QRect>

namespace Kiv {
class PanoramaContentInstance;
} // namespace Kiv

// One content instance on a panorama's plan: a translucent rectangle in the
// colour of its content target, outlined so that it stands out against the
// panorama's background. Without an instance it is the preview of a drop.
// Its rectangle is kept in scene coordinates; the item itself stays at the
// origin, except the drop preview, which the scene places with setPos.
class PanoramaItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1104 };
    // Item data key 0: whether the body is drawn (the plan view's preview
    // mode turns it off).
    static constexpr int drawBodyKey = 0;

    explicit PanoramaItem(QGraphicsItem *parent = nullptr);
    ~PanoramaItem() override;

    int type() const override { return Type; }

    void setFromInstance(const Kiv::PanoramaContentInstance &instance);
    void updateFromInstance(const Kiv::PanoramaContentInstance &instance);
    void setContentTarget(quint8 target);
    // The drop preview: white and black until its content target is set.
    void setPreviewRect(const QRect &rect);
    void setRect(const QRect &rect);
    // After the panorama's background changed.
    void refreshOutline();
    // A plan view keeps the content that is not selected in a layer of its
    // own and paints it from there; the scene then skips the item
    // (ItemHasNoContents) and the item tells the view what it changes.
    void syncLayering();
    bool isLayered() const { return m_layered; }
    // While a large selection is dragged the view carries it as one picture:
    // the scene skips the item, and the item's moves repaint nothing.
    void setCarried(bool carried);
    bool isCarried() const { return m_carried; }

    const QRect &rect() const { return m_rect; }
    quint32 instanceId() const { return m_instanceId; }
    quint32 panoramaId() const { return m_panoramaId; }
    qint32 databaseId() const { return m_databaseId; }
    quint8 contentTarget() const { return m_contentTarget; }
    const QColor &fillColour() const { return m_fillColour; }
    const QPen &pen() const { return m_pen; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Opaque: black for pixel matrices and for anything outside the eight
    // content targets.
    static QColor fillColourFor(quint8 target);
    // The outline that stands out on the panorama's background; the fill
    // itself without a panorama.
    static QColor outlineColourFor(const QColor &fill, quint32 panoramaId);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void takeIds(const Kiv::PanoramaContentInstance &instance);
    // The area changed on the plan: a layered item's pixels are the view's to
    // repaint; a selected item's may move the selection frame.
    void changed(const QRectF &before);
    void tellViews(const QRectF &area, bool layer) const;

    void applyContentsFlag();

    QRect m_rect;
    bool m_layered = false;
    bool m_carried = false;
    quint32 m_instanceId = Archive::noObjectId;
    quint32 m_panoramaId = Archive::noObjectId;
    qint32 m_databaseId = -1;
    quint8 m_contentTarget = 254;
    QColor m_fillColour{Qt::black};
    QPen m_pen;
};
