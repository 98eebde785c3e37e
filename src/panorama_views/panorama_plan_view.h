#pragma once

#include "media_library_views/media_preview_renderer.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_widgets/plan/plan_view.h"

#include <QGraphicsScene>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <cstddef>
#include <map>
#include <vector>

namespace Kiv {
class Panorama;
class PanoramaContentInstance;
} // namespace Kiv

// The minimap's own scene: every content instance of one panorama as a black
// rectangle on the panorama's area, cheaper to draw than the items.
class PanoramaMinimapScene : public QGraphicsScene
{
public:
    explicit PanoramaMinimapScene(QObject *parent = nullptr) : QGraphicsScene(parent) {}

    void setPanoramaId(quint32 id);
    quint32 panoramaId() const { return m_panoramaId; }
    void updateSceneRect();
    void applyContentsChange(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    const std::map<quint32, QRectF> &rectangles() const { return m_rectangles; }

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    quint32 m_panoramaId = quint32(-1);
    std::map<quint32, QRectF> m_rectangles;
};

// The plan of one panorama with a live media preview painted under or over
// the content items, and a minimap of the panorama. Frames come from the
// preview's decoder thread into the renderer; the view takes the newest one
// on the GUI thread as it paints.
//
// A panorama may hold thousands of content items: the view repaints only
// what changed, and keeps the background with the content that is not
// selected in its background cache, mended where an item changes. The scene
// draws only the selected content (which selecting raises above the rest)
// and its own overlays over it.
class PanoramaPlanView : public Talvik::PlanView
{
    Q_OBJECT

public:
    explicit PanoramaPlanView(QWidget *parent = nullptr);
    ~PanoramaPlanView() override;

    void setPanoramaId(quint32 id);
    quint32 panoramaId() const { return m_panoramaId; }
    void setPreviewMode(int mode);
    int previewMode() const { return m_previewMode; }
    void onContentsArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    void onPanoramaArrayChanged(const Archive::ArrayChange<Kiv::Panorama> &change);
    void setPlanScene(Talvik::PlanScene *scene) override;
    // From the layered items: the scene area to repaint, and whether the
    // layer itself shows it. Any change may move the selection's frame.
    void contentItemChanged(const QRectF &sceneArea, bool layer);
    // From the scene: a large selection starts or stops moving. While it
    // moves the view paints it as one picture made at the start, shifted by
    // the distance moved, instead of thousands of items each step.
    void carrySelection(bool carry);
    bool isCarryingSelection() const { return !m_carried.isNull(); }

    MediaWidgets::BasicPreviewRenderer *previewRenderer() { return &m_renderer; }
    PanoramaMinimapScene *minimapScene() const { return m_minimapScene; }
    // The union of the items' rectangles that the items-only and dual modes
    // clip to; empty until the next paint needs it.
    const QPainterPath &itemClipPath() const { return m_itemClipPath; }
    // True while the view takes a new size: the centre it then reports is
    // the window's doing, not a place the user chose.
    bool isResizing() const { return m_resizing; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void applyItemVisibility();
    void repaintBackground();
    void paintBackdrop(QPainter *painter, const QRectF &rect);
    void paintLayeredItems(QPainter *painter, const QRectF &rect);
    void relayer(QGraphicsScene *scene);
    void checkSelectionFrame();
    void updateFrameEdges(const QRectF &frame);
    void dropCarried();
    QRect carriedArea() const;

    // The transform the background cache was painted with, and the mends
    // asked of it since the last paint.
    QTransform m_cachedTransform;
    std::size_t m_cacheMends = 0;
    // The selection's frame as last painted, in scene coordinates.
    QRectF m_shownFrame;
    bool m_frameCheckPending = false;
    // The carried selection: its picture, the viewport area it was made
    // for, the transform and the anchor item's place then, the items in it
    // and the area last asked to be painted.
    QPixmap m_carried;
    QRect m_carriedMadeAt;
    QTransform m_carriedTransform;
    quint32 m_carriedAnchor = quint32(-1);
    QPointF m_carriedAnchorAt;
    std::vector<quint32> m_carriedIds;
    QRect m_carriedShown;
    QPainterPath m_itemClipPath;
    int m_previewMode = 3;
    bool m_resizing = false;
    // The last paint wrote "Unable to preview media" across the window.
    bool m_messageShown = false;
    quint32 m_panoramaId = quint32(-1);
    PanoramaMinimapScene *m_minimapScene;
    MediaWidgets::BasicPreviewRenderer m_renderer;
};
