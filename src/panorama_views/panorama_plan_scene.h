#pragma once

#include "talvik_core/archive/array_change.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/containers/bit_vector.h"
#include "talvik_widgets/plan/plan_scene.h"

#include <QMetaType>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class PanoramaItem;

namespace Kiv {
class MediaMetaDataSource;
class Panorama;
class PanoramaContentInstance;
} // namespace Kiv

namespace Talvik {
class ImageLayer;
class LayerCompositor;
} // namespace Talvik

// Filters that choose which items may serve as snap targets.
using PanoramaItemFilter = std::function<bool(const QGraphicsItem *)>;

struct IsNotSelected
{
    bool operator()(const QGraphicsItem *item) const;
};

// A top-level item of the scene: no child of a content item is a target.
struct IsOrphan
{
    bool operator()(const QGraphicsItem *item) const;
};

class IsNotItem
{
public:
    explicit IsNotItem(const QGraphicsItem *item) : m_item(item) {}
    bool operator()(const QGraphicsItem *item) const { return item != m_item; }

private:
    const QGraphicsItem *m_item;
};

// The order in which overlapping content is offered: highest stored
// stacking value first.
bool overlapOrder(const PanoramaItem *a, const PanoramaItem *b);

// The plan of one panorama: an item per content instance, the panorama's
// size, background and grid, and the editing of the content with the mouse
// (select, move, resize, snap, drop project outputs, delete, crop). The
// scene never edits the archive itself: each change is an undoable command,
// and the items follow the archive through the change sets the scene
// manager hands on. Selections are sets of the content-instance array's
// capacity, bit n for instance n.
class PanoramaPlanScene : public Talvik::PlanScene
{
    Q_OBJECT

public:
    static constexpr std::size_t selectionSize = 5000;
    static constexpr int resizingState = 129;
    // From this many selected items on, a drag moves them as one picture
    // that the view carries; fewer are cheaper to draw each time.
    static constexpr std::size_t carriedSelection = 64;
    enum SelectOperation { AddToSelection, RemoveFromSelection, ReplaceSelection };

    explicit PanoramaPlanScene(Kiv::MediaMetaDataSource &metaData, QObject *parent = nullptr);
    ~PanoramaPlanScene() override;

    void setPanorama(const Kiv::Panorama &panorama);
    void showPanorama(quint32 panoramaId);
    // Empties the scene when its panorama is removed.
    void reset();
    void onContentArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change);
    void onPanoramaChanged(const Kiv::Panorama &oldPanorama, const Kiv::Panorama &newPanorama);
    // The panorama view state changed: another current panorama drops this
    // scene's selection.
    void onViewStateChanged(const Archive::ObjectChangeSignal &change);
    void setReadOnly(bool readOnly);
    // A selection made elsewhere (the project contents panel).
    void setSelectedContents(const BitSet &selection);
    void cropToContents();
    // Stacking of the selected content.
    void sendSelectionToFront();
    void sendSelectionToBack();

    // The displacement of a moving item or of the drop preview adjusted
    // onto the grid (or whole pixels) and then onto other content's edges.
    void snapDisplacement(const PanoramaItem &item, QPointF &displacement, Qt::KeyboardModifiers modifiers);
    void snapContentItems(const PanoramaItem &item, const QPointF &gridSnapped, QPointF &displacement,
                          Qt::KeyboardModifiers modifiers);

    quint32 panoramaId() const { return m_panoramaId; }
    const BitSet &selection() const { return m_selection; }
    const BitSet &lockedSelection() const { return m_lockedSelection; }
    const std::map<quint32, PanoramaItem *> &contentItems() const { return m_items; }
    PanoramaItem *contentItem(quint32 instanceId) const;
    const QRect &contentBounds() const { return m_contentBounds; }
    QRectF selectionFrame() const;
    bool isReadOnly() const { return m_readOnly; }
    bool snapToContent() const { return m_snapToContent; }
    bool indicateLocked() const { return m_indicateLocked; }
    bool showsLockIcons() const { return m_showLockIcons; }
    int hoverEdges() const { return m_hoverEdges; }
    PanoramaItem *dropPreview() const { return m_dropPreview; }
    bool selectsNextAdded() const { return m_selectNextAdded; }
    const std::shared_ptr<Talvik::ImageLayer> &imageLayer() const { return m_imageLayer; }

    // The plan scene's hooks.
    void resetInteraction() override;
    void cancelInteraction() override;

public slots:
    void deleteSelection();
    void onInternalSelectionChange();

signals:
    void sceneSelectionChanged(quint32 panoramaId, const BitSet &selectedPanoramaItems);

protected:
    void pressed(QGraphicsSceneMouseEvent *event, int clickCount) override;
    void hovered(QGraphicsSceneMouseEvent *event) override;
    void released(QGraphicsSceneMouseEvent *event) override;
    bool contextMenuRequested(QGraphicsSceneContextMenuEvent *event) override;
    void showContextMenu(QGraphicsSceneContextMenuEvent *event) override;
    void rubberBandSelect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers,
                          int phase) override;
    QRectF movingItemsRect() override;
    bool moveItemsBy(QPointF &offset, Qt::KeyboardModifiers modifiers) override;
    bool applyMove(QPointF &offset, int sequence, bool final) override;
    void moveFinished() override;

    bool event(QEvent *event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    struct DropData
    {
        qint32 projectId = -1;
        qint32 outputId = -1;
        qint32 width = -1;
        qint32 height = -1;
        quint8 contentTarget = 254;
    };

    void applyPanorama(const Kiv::Panorama &panorama, bool sizeChanged, const QRectF &oldRect);
    void rebuild();
    void addItem(const Kiv::PanoramaContentInstance &instance);
    void removeContentItem(quint32 instanceId);
    void indexItem(quint32 instanceId, PanoramaItem *item);
    void updateItem(const Kiv::PanoramaContentInstance &instance, std::vector<QRectF> &changedAreas);
    void carrySelection(bool carry);
    void recomputeContentBounds();
    void setCropEnabled();

    void selectId(quint32 id);
    void deselectId(quint32 id);
    void clearContentSelection();
    void selectOne(quint32 id, SelectOperation operation);
    void selectSet(const BitSet &ids, SelectOperation operation);
    void report();
    bool hasLockedInSelection() const;

    PanoramaItem *itemAt(const QPointF &scenePos, bool offerChoice) const;

    // Resizing.
    void updateHoverEdges(QGraphicsSceneMouseEvent *event);
    void updateHoverCursor(const QPointF &scenePos);
    void startResize(const QPointF &pressPos);
    void resizeStep(const QPointF &scenePos, Qt::KeyboardModifiers modifiers);
    void commitResize();

    // Dropping.
    void placePreview(const QPointF &topLeft, Qt::KeyboardModifiers modifiers);
    void removePreview();
    void setLockIconsShown(bool shown);

    Kiv::MediaMetaDataSource &m_metaData;
    std::shared_ptr<Talvik::LayerCompositor> m_compositor;
    std::shared_ptr<Talvik::ImageLayer> m_imageLayer;
    quint32 m_panoramaId = Archive::noObjectId;
    std::map<quint32, PanoramaItem *> m_items;
    // The same items by instance below the selection's size: a gesture over
    // thousands looks each up several times.
    std::vector<PanoramaItem *> m_itemIndex;
    BitSet m_selection;
    BitSet m_lockedSelection;
    BitSet m_rubberBandHits;
    BitSet m_savedSelection;
    bool m_rubberBandStart = true;
    std::map<quint32, QRectF> m_moveBaseRects;
    std::map<quint32, QRectF> m_resizeBaseRects;
    int m_hoverEdges = 0;
    double m_hoverTolerance = 0;
    QPointF m_resizePressPos;
    bool m_resizePending = false;
    int m_resizeGesture = 0;
    PanoramaItem *m_moveAnchor = nullptr;
    bool m_carrying = false;
    quint32 m_pendingSoleSelection = Archive::noObjectId;
    bool m_emptyPress = false;
    bool m_suppressReport = false;
    bool m_readOnly = false;
    bool m_snapToContent = false;
    bool m_indicateLocked = false;
    bool m_showLockIcons = false;
    PanoramaItem *m_dropPreview = nullptr;
    DropData m_drop;
    bool m_selectNextAdded = false;
    QRect m_contentBounds;
};
