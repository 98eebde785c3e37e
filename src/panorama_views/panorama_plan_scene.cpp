/*
 * Draws one panorama and turns mouse, key and drop input on it into undoable archive commands.
 * Archive content becomes graphics items: rebuild matches them to the archive when the panorama
 * changes, and onContentArrayChanged follows later edits. A press selects and may start a move or
 * a resize; items then follow the pointer from stored rectangles, and a command is pushed when the
 * gesture ends, with the rectangles put back if it is refused. The selection lives in bit sets
 * indexed by instance id, shared by reports, gestures and commands. The item map and the array
 * index beside it must change together.
 */
#include "panorama_views/panorama_plan_scene.h"

#include "edit_commands/content_instance_commands.h"
#include "edit_commands/panorama_size_commands.h"
#include "kiv/content_instance.h"
#include "kiv/display_names.h"
#include "kiv/panorama.h"
#include "kiv/resource_manager.h"
#include "kiv/view_states.h"
#include "panorama_views/output_placement.h"
#include "panorama_views/panorama_actions.h"
#include "panorama_views/panorama_item.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_resizing.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_widgets/plan/layer_compositor.h"

#include <QAction>
#include <QByteArray>
#include <QCursor>
#include <QDataStream>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Past this many changed items in one change set, their bounding rectangle
// is repainted instead of each.
constexpr std::size_t mostSeparateRepaints = 32;

const QString projectContentMimeType = QStringLiteral("application/x-com-quentacontrols-projectcontentdata");

Archive::ConstObjectPtr<Kiv::PanoramaContentInstance> storedInstance(quint32 id)
{
    return Archive::getConstObject<Kiv::PanoramaContentInstance>(id);
}

// Archive commands are vetted before they reach the stack: a refusal has
// already told the user why.
bool pushChecked(ArchiveCommand *command)
{
    if (!command->precheck()) {
        delete command;
        return false;
    }
    // The undo stack owns the command from here and a refused one was deleted above, so callers
    // must not use the pointer afterwards.
    UndoController::instance()->push(command);
    return true;
}

// Rounds to the nearest pixels; toAlignedRect would grow the rectangle outward instead, which
// could make an item larger.
QRect wholePixels(const QRectF &rect)
{
    return rect.toRect();
}

QSvgRenderer &lockRenderer()
{
    static QSvgRenderer renderer((PanoramaActions::ensureResources(), QStringLiteral(":/icons/lock.svg")));
    return renderer;
}

const IsNotSelected &isNotSelected()
{
    static const IsNotSelected filter;
    return filter;
}

const IsOrphan &isOrphan()
{
    static const IsOrphan filter;
    return filter;
}

} // namespace

bool IsNotSelected::operator()(const QGraphicsItem *item) const
{
    return !item->isSelected();
}

bool IsOrphan::operator()(const QGraphicsItem *item) const
{
    return item->parentItem() == nullptr;
}

// Highest stored z order first, for the menu of overlapping items. The stored value is used
// because selectId changes an item's own z value. An item without a record gets the lowest value
// and so sorts last.
bool overlapOrder(const PanoramaItem *a, const PanoramaItem *b)
{
    const auto first = storedInstance(a->instanceId());
    const auto second = storedInstance(b->instanceId());
    const qint32 za = first ? first->getZOrder() : std::numeric_limits<qint32>::min();
    const qint32 zb = second ? second->getZOrder() : std::numeric_limits<qint32>::min();
    return za > zb;
}

PanoramaPlanScene::PanoramaPlanScene(Kiv::MediaMetaDataSource &metaData, QObject *parent)
    : Talvik::PlanScene(parent),
      m_metaData(metaData),
      m_compositor(std::make_shared<Talvik::LayerCompositor>()),
      m_itemIndex(selectionSize, nullptr),
      m_selection(selectionSize),
      m_lockedSelection(selectionSize),
      m_rubberBandHits(selectionSize),
      m_savedSelection(selectionSize)
{
    rubberBandEnabled = true;
    liveSelection = true;
    // Many window managers take Alt-drag for themselves, so Shift locks
    // the axis too.
    axisLockModifier = Qt::AltModifier | Qt::ShiftModifier;
    m_imageLayer = m_compositor->addLayer<Talvik::ImageLayer>();
    m_imageLayer->setCompositionMode(QPainter::CompositionMode_Multiply);
    setLayerCompositor(m_compositor);
    // A scene made while an option is switched on starts with it on: the
    // action shows the state, and a checked action that did nothing in the
    // panoramas opened later would mislead.
    m_snapToContent = PanoramaActions::snapToContent()->isChecked();
    m_indicateLocked = PanoramaActions::indicateLockedItems()->isChecked();
    connect(PanoramaActions::snapToContent(), &QAction::toggled, this, [this](bool on) { m_snapToContent = on; });
    connect(PanoramaActions::indicateLockedItems(), &QAction::toggled, this, [this](bool on) {
        m_indicateLocked = on;
        invalidate(sceneRect(), QGraphicsScene::ForegroundLayer);
    });
}

PanoramaPlanScene::~PanoramaPlanScene()
{
    removePreview();
    // Deleting a graphics item takes it out of its scene, so no removeItem is needed and the base
    // destructor finds none of these items left to delete.
    for (auto &[id, item] : m_items)
        delete item;
    m_items.clear();
    std::fill(m_itemIndex.begin(), m_itemIndex.end(), nullptr);
}

// Ids below the index size are answered from the array alone, so a null there means no item;
// larger ids are looked up in the map. An insertion into or removal from m_items therefore needs
// the same change in m_itemIndex, or this returns null for a live item or a pointer to a deleted
// one.
PanoramaItem *PanoramaPlanScene::contentItem(quint32 instanceId) const
{
    if (instanceId < m_itemIndex.size())
        return m_itemIndex[instanceId];
    const auto found = m_items.find(instanceId);
    return found == m_items.end() ? nullptr : found->second;
}

// ---- the panorama and its content ----

void PanoramaPlanScene::setPanorama(const Kiv::Panorama &panorama)
{
    setSceneRect(QRectF(QPointF(0, 0), QSizeF(panorama.getSize())));
    // A different id rebuilds the items here; the same id keeps them. applyPanorama comes last and
    // is told that the size changed, so the image layer gets its rectangle even on the first call.
    showPanorama(panorama.getObjectId());
    m_selection.resize(selectionSize);
    m_lockedSelection.resize(selectionSize);
    m_rubberBandHits.resize(selectionSize);
    applyPanorama(panorama, true, QRectF());
}

void PanoramaPlanScene::applyPanorama(const Kiv::Panorama &panorama, bool sizeChanged, const QRectF &oldRect)
{
    const QRectF rect(QPointF(0, 0), QSizeF(panorama.getSize()));
    if (sizeChanged) {
        setSceneRect(rect);
        m_imageLayer->setRect(rect);
        // The old area is repainted too: shrinking from 2000 by 1000 to 1000 by 1000 leaves a
        // right half that the new rectangle does not cover.
        invalidate(oldRect | rect, QGraphicsScene::BackgroundLayer);
    }
    m_imageLayer->setScalingMode(panorama.getScaleMode());
    QColor background = QColor::fromRgb(panorama.getBackgroundColour());
    background.setAlpha(255);
    setBackgroundColour(background);
    QString imagePath;
    if (!panorama.getBackgroundImageResourceKey().isNull()) {
        if (const auto manager = Archive::getConstObject<Kiv::ResourceManager>(Kiv::ResourceManager::objectId))
            imagePath = manager->findResource(panorama.getBackgroundImageResourceKey());
    }
    if (m_imageLayer->imagePath() != imagePath) {
        m_imageLayer->setImagePath(imagePath);
        invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
    }
    setGridStyle(panorama.getGridVisible() ? LineGrid : NoGrid);
    setGridColour(QColor::fromRgba(panorama.getGridColour()));
    setGridSpacing(panorama.getGridSpacing());
    setGridSubdivisions(panorama.getGridSubdivisions());
}

void PanoramaPlanScene::onPanoramaChanged(const Kiv::Panorama &oldPanorama, const Kiv::Panorama &newPanorama)
{
    const bool sizeChanged = oldPanorama.getSize() != newPanorama.getSize();
    applyPanorama(newPanorama, sizeChanged, QRectF(QPointF(0, 0), QSizeF(oldPanorama.getSize())));
    if (oldPanorama.getBackgroundColour() != newPanorama.getBackgroundColour() ||
        oldPanorama.getBackgroundImageResourceKey() != newPanorama.getBackgroundImageResourceKey()) {
        for (auto &[id, item] : m_items)
            item->refreshOutline();
    }
}

void PanoramaPlanScene::showPanorama(quint32 panoramaId)
{
    if (panoramaId != m_panoramaId) {
        m_panoramaId = panoramaId;
        rebuild();
    }
    setCropEnabled();
}

void PanoramaPlanScene::setCropEnabled()
{
    PanoramaActions::cropToContents()->setEnabled(!m_items.empty() && !m_readOnly);
}

void PanoramaPlanScene::reset()
{
    m_selection.reset();
    m_lockedSelection.reset();
    m_rubberBandHits.reset();
    m_savedSelection.reset();
    m_moveBaseRects.clear();
    m_resizeBaseRects.clear();
    m_moveAnchor = nullptr;
    m_panoramaId = Archive::noObjectId;
    rebuild();
}

// Brings the items in line with the archive in two passes: the first updates items whose content
// is still on this panorama and deletes the others, the second creates items for content that has
// none yet. Kept items stay the same objects, so pointers to them remain valid.
void PanoramaPlanScene::rebuild()
{
    carrySelection(false);
    if (m_panoramaId == Archive::noObjectId) {
        m_moveAnchor = nullptr;
        for (auto &[id, item] : m_items) {
            removeItem(item);
            delete item;
        }
        m_items.clear();
        std::fill(m_itemIndex.begin(), m_itemIndex.end(), nullptr);
        recomputeContentBounds();
        return;
    }
    for (auto it = m_items.begin(); it != m_items.end();) {
        const auto instance = storedInstance(it->first);
        if (!instance || quint32(instance->getPanoramaId()) != m_panoramaId) {
            // The anchor is a plain pointer to an item, so it must be cleared before that item is
            // deleted.
            if (m_moveAnchor == it->second)
                m_moveAnchor = nullptr;
            delete it->second;
            indexItem(it->first, nullptr);
            it = m_items.erase(it);
            continue;
        }
        it->second->updateFromInstance(*instance);
        ++it;
    }
    for (Archive::ArrayIterator<Kiv::PanoramaContentInstance> it(
             Archive::getArray(Kiv::PanoramaContentInstance::arrayId));
         it.advance();) {
        // Content kept by the first pass is already in the map and must not get a second item.
        if (quint32(it->getPanoramaId()) != m_panoramaId || m_items.count(it.objectId()))
            continue;
        auto *item = new PanoramaItem;
        item->setFromInstance(*it);
        m_items.emplace(it.objectId(), item);
        indexItem(it.objectId(), item);
        QGraphicsScene::addItem(item);
    }
    setCropEnabled();
    recomputeContentBounds();
    update();
}

void PanoramaPlanScene::onContentArrayChanged(const Archive::ArrayChange<Kiv::PanoramaContentInstance> &change)
{
    if (m_panoramaId == Archive::noObjectId)
        return;
    // The items are about to change under the carried picture.
    carrySelection(false);
    for (const auto &added : change.added()) {
        if (quint32(added->getPanoramaId()) == m_panoramaId)
            addItem(*added);
    }
    for (const auto &removed : change.removed()) {
        if (quint32(removed->getPanoramaId()) == m_panoramaId)
            removeContentItem(removed->getObjectId());
    }
    // A move of thousands asks for one repaint of the area they cover:
    // each rectangle apart costs a region union in every view.
    std::vector<QRectF> changedAreas;
    for (const auto &[oldRecord, newRecord] : change.modified()) {
        if (quint32(oldRecord->getPanoramaId()) == m_panoramaId)
            updateItem(*newRecord, changedAreas);
    }
    // With 32 changed items each area is repainted on its own; with 33 they merge into one
    // rectangle.
    if (changedAreas.size() > mostSeparateRepaints) {
        QRectF all;
        for (const QRectF &area : changedAreas)
            all |= area;
        changedAreas = {all};
    }
    for (const QRectF &area : changedAreas)
        invalidate(area, QGraphicsScene::AllLayers);
    recomputeContentBounds();
}

void PanoramaPlanScene::addItem(const Kiv::PanoramaContentInstance &instance)
{
    const quint32 id = instance.getObjectId();
    if (m_items.count(id))
        return;
    auto *item = new PanoramaItem;
    item->setFromInstance(instance);
    m_items.emplace(id, item);
    indexItem(id, item);
    QGraphicsScene::addItem(item);
    PanoramaActions::cropToContents()->setEnabled(!m_readOnly);
    m_suppressReport = false;
    // dropEvent raises this flag before it pushes its command. The first item added afterwards is
    // selected, and the flag is spent at once so that later additions leave the selection alone.
    if (m_selectNextAdded) {
        m_selectNextAdded = false;
        selectOne(id, ReplaceSelection);
    }
}

// Removes the item together with its selection bits, its base rectangles and, where they refer to
// it, the move anchor and the pending selection. Unless a resize or an anchored move is running,
// losing one item clears the whole selection and not just its bit.
void PanoramaPlanScene::removeContentItem(quint32 id)
{
    if (id < selectionSize) {
        m_selection.reset(id);
        m_rubberBandHits.reset(id);
        m_lockedSelection.reset(id);
    }
    const auto found = m_items.find(id);
    if (found != m_items.end()) {
        if (m_moveAnchor == found->second)
            m_moveAnchor = nullptr;
        delete found->second;
        m_items.erase(found);
        indexItem(id, nullptr);
    }
    m_moveBaseRects.erase(id);
    m_resizeBaseRects.erase(id);
    if (m_items.empty())
        PanoramaActions::cropToContents()->setEnabled(false);
    if (m_pendingSoleSelection == id)
        m_pendingSoleSelection = Archive::noObjectId;
    m_emptyPress = false;
    clearContentSelection();
}

void PanoramaPlanScene::indexItem(quint32 instanceId, PanoramaItem *item)
{
    if (instanceId < m_itemIndex.size())
        m_itemIndex[instanceId] = item;
}

void PanoramaPlanScene::updateItem(const Kiv::PanoramaContentInstance &instance, std::vector<QRectF> &changedAreas)
{
    const quint32 id = instance.getObjectId();
    PanoramaItem *item = contentItem(id);
    if (!item)
        return;
    const QRectF before = item->sceneBoundingRect();
    item->updateFromInstance(instance);
    // The next move measures from this rectangle, so it must follow the committed geometry, for
    // instance after an undo.
    m_moveBaseRects[id] = item->boundingRect();
    if (id < selectionSize && m_selection.test(id)) {
        item->setZValue(nextStackingOrder());
        // A lock changed while the item is selected is taken over here, so that
        // hasLockedInSelection knows it without a new selection.
        m_lockedSelection.set(id, instance.getLocked());
    }
    // Old and new place in one rectangle: an item moved from x 0..100 to x 300..400 repaints
    // 0..400, which also wipes its old picture.
    changedAreas.push_back(before | item->sceneBoundingRect());
}

// Uniting with a null rectangle gives the other one, so the first item sets the bounds and an
// empty panorama leaves them null.
void PanoramaPlanScene::recomputeContentBounds()
{
    QRect bounds;
    for (const auto &[id, item] : m_items)
        bounds |= wholePixels(item->boundingRect());
    m_contentBounds = bounds;
}

// ---- selection ----

void PanoramaPlanScene::selectId(quint32 id)
{
    // Nothing is reported from here; selectOne, selectSet and setSelectedContents report once they
    // are done. Ids from selectionSize up have no bit in the sets and cannot be selected. The
    // rectangle stored below is the one a following move is measured from.
    PanoramaItem *item = contentItem(id);
    if (!item || id >= selectionSize)
        return;
    m_selection.set(id);
    const auto instance = storedInstance(id);
    m_lockedSelection.set(id, instance && instance->getLocked());
    item->setSelected(true);
    m_moveBaseRects[id] = item->boundingRect();
    item->setZValue(nextStackingOrder());
}

void PanoramaPlanScene::deselectId(quint32 id)
{
    if (id < selectionSize) {
        m_selection.reset(id);
        m_lockedSelection.reset(id);
    }
    m_moveBaseRects[id] = QRectF();
    if (PanoramaItem *item = contentItem(id)) {
        item->setSelected(false);
        const auto instance = storedInstance(id);
        // Undoes the raise from selectId: the item returns to its stored z order, or to 0 when its
        // record is gone.
        item->setZValue(instance ? instance->getZOrder() : 0);
    }
}

// Announces an empty selection first, unless reports are suppressed, and then deselects. During a
// resize or an anchored move the bits stay, because those gestures walk m_selection on their steps
// and again when they write their command.
void PanoramaPlanScene::clearContentSelection()
{
    if (!m_suppressReport)
        emit sceneSelectionChanged(m_panoramaId, BitSet());
    if (interactionState() == resizingState || (interactionState() == Moving && m_moveAnchor))
        return;
    // The walk needs a set of its own: deselecting changes the selection.
    const BitSet selected = m_selection;
    for (const std::size_t id : BitVector::setBits(selected))
        deselectId(quint32(id));
}

void PanoramaPlanScene::report()
{
    if (!m_suppressReport)
        emit sceneSelectionChanged(m_panoramaId, m_selection);
    m_suppressReport = false;
}

void PanoramaPlanScene::selectOne(quint32 id, SelectOperation operation)
{
    if (!contentItem(id)) {
        clearContentSelection();
        return;
    }
    m_suppressReport = false;
    const BitSet before = m_selection;
    switch (operation) {
    case ReplaceSelection:
        clearContentSelection();
        selectId(id);
        break;
    case AddToSelection: selectId(id); break;
    case RemoveFromSelection: deselectId(id); break;
    }
    // Replacing {3} by 5 sends the empty set from clearContentSelection and then {5} from here.
    // Adding an item that is already selected changes nothing and is not reported.
    if (m_selection != before || operation == ReplaceSelection)
        report();
    m_suppressReport = false;
}

void PanoramaPlanScene::selectSet(const BitSet &given, SelectOperation operation)
{
    // The caller may pass one of this scene's own sets, which the calls below change during the
    // walk.
    const BitSet ids = given;
    m_suppressReport = false;
    const BitSet before = m_selection;
    if (operation == ReplaceSelection)
        clearContentSelection();
    for (const std::size_t id : BitVector::setBits(ids)) {
        if (!contentItem(quint32(id)))
            continue;
        if (operation == RemoveFromSelection)
            deselectId(quint32(id));
        else
            selectId(quint32(id));
    }
    if (m_selection != before || operation == ReplaceSelection)
        report();
    m_suppressReport = false;
}

void PanoramaPlanScene::setSelectedContents(const BitSet &given)
{
    // The caller may hand in this scene's own selection, which clearing
    // empties.
    const BitSet selection = given;
    m_suppressReport = true;
    clearContentSelection();
    bool added = false;
    for (const std::size_t id : BitVector::setBits(selection)) {
        // A bit may still be set after clearing, since a running resize or anchored move keeps its
        // selection; such items need no second selectId.
        if (!contentItem(quint32(id)) || id >= selectionSize || m_selection.test(id))
            continue;
        selectId(quint32(id));
        added = true;
    }
    // One report for the whole selection: the panel answers each report by
    // selecting every reported row again, so a report per item made a
    // select-all of thousands cost their square.
    m_suppressReport = false;
    if (added)
        emit sceneSelectionChanged(m_panoramaId, m_selection);
}

void PanoramaPlanScene::onInternalSelectionChange()
{
    if (!m_suppressReport)
        emit sceneSelectionChanged(m_panoramaId, m_selection);
    m_suppressReport = false;
}

void PanoramaPlanScene::onViewStateChanged(const Archive::ObjectChangeSignal &change)
{
    const auto state = Archive::ConstObjectPtr<Kiv::PanoramaViewState>(change.newObject);
    if (state && quint32(state->getCurrentTabId()) != m_panoramaId)
        clearContentSelection();
}

bool PanoramaPlanScene::hasLockedInSelection() const
{
    return m_lockedSelection.any();
}

QRectF PanoramaPlanScene::selectionFrame() const
{
    QRectF frame;
    for (const std::size_t id : BitVector::setBits(m_selection)) {
        if (const PanoramaItem *item = contentItem(quint32(id)))
            frame |= item->boundingRect();
    }
    return frame;
}

void PanoramaPlanScene::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    rubberBandEnabled = !readOnly;
    PanoramaActions::snapToContent()->setEnabled(!readOnly);
    PanoramaActions::snapToGrid()->setEnabled(!readOnly);
    PanoramaActions::indicateLockedItems()->setEnabled(!readOnly);
    setCropEnabled();
}

// ---- commands ----

void PanoramaPlanScene::deleteSelection()
{
    if (m_readOnly || m_selection.none())
        return;
    // A gesture must end before its items go. A move drops its anchor and is closed; a resize is
    // abandoned with nothing pending, so no geometry is written for content about to be deleted.
    if (interactionState() == Moving) {
        moveFinished();
        endMove();
    } else if (interactionState() == resizingState) {
        m_resizePressPos = QPointF();
        m_resizePending = false;
        setInteractionState(Idle);
    }
    BitSet ids(selectionSize);
    for (const std::size_t id : BitVector::setBits(m_selection)) {
        if (contentItem(quint32(id)))
            ids.set(id);
    }
    pushChecked(new DeletePanoramaContentInstancesCommand(m_metaData, ids, qint32(m_panoramaId)));
}

void PanoramaPlanScene::cropToContents()
{
    if (m_items.empty() || m_readOnly)
        return;
    BitSet ids(selectionSize);
    for (const auto &[id, item] : m_items) {
        if (id < selectionSize)
            ids.set(id);
    }
    // The panorama takes the size of the content bounds, and the content moves so that the bounds
    // start at the origin: bounds at (100, 50) of 800 by 600 give an 800 by 600 panorama and an
    // offset of (-100, -50).
    const QRect bounds = m_contentBounds;
    pushChecked(new ResizePanoramaToContentsCommand(m_metaData, qint32(m_panoramaId), bounds.width(), bounds.height(),
                                                    ids, QPoint(-bounds.left(), -bounds.top())));
}

void PanoramaPlanScene::sendSelectionToFront()
{
    if (!m_readOnly && m_selection.any())
        pushChecked(new SendContentInstanceToFrontCommand(m_selection));
}

void PanoramaPlanScene::sendSelectionToBack()
{
    if (!m_readOnly && m_selection.any())
        pushChecked(new SendContentInstanceToBackCommand(m_selection));
}

// ---- the mouse ----

PanoramaItem *PanoramaPlanScene::itemAt(const QPointF &scenePos, bool offerChoice) const
{
    // The drop preview and items that cannot be selected are passed over. Without offerChoice, or
    // with a single candidate, the topmost one is taken; otherwise a menu lists the overlapping
    // items and blocks until it closes. Dismissing it gives null, which pressed treats like a
    // press beside the content.
    std::vector<PanoramaItem *> candidates;
    for (QGraphicsItem *item : items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())) {
        if (item->type() != PanoramaItem::Type || item == m_dropPreview ||
            !(item->flags() & QGraphicsItem::ItemIsSelectable))
            continue;
        candidates.push_back(static_cast<PanoramaItem *>(item));
    }
    if (candidates.empty())
        return nullptr;
    if (candidates.size() == 1 || !offerChoice)
        return candidates.front();
    std::stable_sort(candidates.begin(), candidates.end(), overlapOrder);
    QMenu menu;
    for (PanoramaItem *candidate : candidates) {
        QAction *action =
            menu.addAction(getContentInstanceDisplayName(qint32(candidate->instanceId()), candidate->databaseId()));
        action->setData(QVariant::fromValue(quintptr(candidate)));
    }
    QAction *chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return nullptr;
    return reinterpret_cast<PanoramaItem *>(chosen->data().value<quintptr>());
}

// Decides what a button press starts: a resize when the pointer rests on an edge of an unlocked
// selection, a cleared selection when no item is hit, or else a selection change that may lead
// into a move. It relies on m_hoverEdges from the last updateHoverEdges, so hovering must be
// tracked before the press.
void PanoramaPlanScene::pressed(QGraphicsSceneMouseEvent *event, int)
{
    if (m_panoramaId == Archive::noObjectId || m_readOnly)
        return;
    const auto buttons = event->buttons().toInt();
    // Non-zero when more than one button is down: left and right give 3, and 3 & 2 is 2, while
    // left alone gives 1 & 0, which is 0. A second button thus starts nothing during a gesture.
    if (buttons & (buttons - 1))
        return;
    m_emptyPress = false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool left = event->button() == Qt::LeftButton;
    // Shift may be held from the start to resize without the aspect lock.
    if (left && m_hoverEdges != 0 && !hasLockedInSelection()) {
        startResize(event->scenePos());
        event->accept();
        return;
    }
    PanoramaItem *item = itemAt(event->scenePos(), left && (modifiers & Qt::ShiftModifier));
    const bool control = modifiers & Qt::ControlModifier;
    if (!item || event->button() == Qt::MiddleButton) {
        if (left && !control) {
            m_suppressReport = false;
            clearContentSelection();
            // Makes released clear again; the start of a rubber band takes the flag back so that
            // what the band selects survives.
            m_emptyPress = true;
        }
        return;
    }
    const quint32 id = item->instanceId();
    const bool selected = id < selectionSize && m_selection.test(id);
    if (!selected) {
        selectOne(id, control ? AddToSelection : ReplaceSelection);
    } else if (control) {
        selectOne(id, RemoveFromSelection);
    } else if (left) {
        m_moveBaseRects[id] = item->boundingRect();
        // A press on one of several selected items may begin a drag of them together, so narrowing
        // the selection to this one waits. movingItemsRect drops the wish; if it has not run,
        // released carries it out.
        m_pendingSoleSelection = id;
    }
    if (left && !(modifiers & (Qt::ShiftModifier | Qt::AltModifier))) {
        m_moveAnchor = item;
        beginMove(event);
    }
    event->setAccepted(!(modifiers & Qt::AltModifier));
}

void PanoramaPlanScene::hovered(QGraphicsSceneMouseEvent *event)
{
    if (interactionState() == resizingState) {
        resizeStep(event->scenePos(), event->modifiers());
        return;
    }
    if (interactionState() != Idle)
        return;
    updateHoverEdges(event);
    updateHoverCursor(event->scenePos());
}

void PanoramaPlanScene::released(QGraphicsSceneMouseEvent *event)
{
    if (interactionState() == Idle) {
        updateHoverCursor(event->scenePos());
    } else if (interactionState() == resizingState) {
        commitResize();
        // The old number went with the command just pushed; a new one marks the next drag as a
        // gesture of its own.
        ++m_resizeGesture;
        m_resizePressPos = QPointF();
        m_resizePending = false;
        // Idle must come before the selection changes below, because clearContentSelection keeps
        // the bits while a resize is running.
        setInteractionState(Idle);
        updateHoverCursor(event->scenePos());
    }
    if (m_pendingSoleSelection != Archive::noObjectId) {
        const quint32 id = m_pendingSoleSelection;
        m_pendingSoleSelection = Archive::noObjectId;
        selectOne(id, ReplaceSelection);
    }
    if (m_emptyPress) {
        m_suppressReport = false;
        clearContentSelection();
        m_emptyPress = false;
    }
    setLockIconsShown(false);
}

void PanoramaPlanScene::setLockIconsShown(bool shown)
{
    if (m_showLockIcons == shown)
        return;
    m_showLockIcons = shown;
    invalidate(sceneRect(), QGraphicsScene::ForegroundLayer);
}

// ---- moving ----

QRectF PanoramaPlanScene::movingItemsRect()
{
    // The press has turned into a drag, so the selection changes saved for the release are
    // dropped. With a locked item in the selection, the lock icons appear and an empty rectangle
    // is returned in place of the selection frame.
    m_pendingSoleSelection = Archive::noObjectId;
    m_emptyPress = false;
    if (hasLockedInSelection()) {
        setLockIconsShown(true);
        return QRectF();
    }
    return selectionFrame();
}

// Snaps to the grid first, after which snapContentItems may replace that result. With Shift held a
// step of 1 is passed and content snapping returns at once, so the grid result stands.
void PanoramaPlanScene::snapDisplacement(const PanoramaItem &item, QPointF &displacement,
                                         Qt::KeyboardModifiers modifiers)
{
    const QPointF origin = item.sceneBoundingRect().topLeft();
    if (modifiers & Qt::ShiftModifier)
        snapToGrid(origin, displacement, 1);
    else
        snapToGrid(origin, displacement);
    const QPointF gridSnapped = displacement;
    snapContentItems(item, gridSnapped, displacement, modifiers);
}

// Looks for edges of other items near the moved rectangle. A dragged-in preview is compared with
// items other than itself, a move with items that are not selected, since the selected ones travel
// along. In other states, or with the option off, the displacement is left as it came.
void PanoramaPlanScene::snapContentItems(const PanoramaItem &item, const QPointF &gridSnapped, QPointF &displacement,
                                         Qt::KeyboardModifiers modifiers)
{
    if ((modifiers & Qt::ShiftModifier) || !m_snapToContent)
        return;
    // Both filters must be given: the second is always the orphan test.
    class AndItemFilter
    {
    public:
        AndItemFilter(const PanoramaItemFilter &first, const PanoramaItemFilter &second)
            : m_first(first), m_second(second)
        {
        }
        bool operator()(const QGraphicsItem *candidate) const { return m_first(candidate) && m_second(candidate); }

    private:
        const PanoramaItemFilter &m_first;
        const PanoramaItemFilter &m_second;
    };
    PanoramaItemFilter first;
    if (&item == m_dropPreview)
        first = IsNotItem(&item);
    else if (interactionState() == Moving || interactionState() == CopyMoving || interactionState() == RubberBand)
        first = isNotSelected();
    else
        return;
    // The combined filter holds references, so both filters must be named locals that outlive the
    // loop.
    const PanoramaItemFilter second = isOrphan();
    const AndItemFilter filter(first, second);
    const QRectF moved = item.mapRectToScene(item.boundingRect()).translated(gridSnapped);
    // Dividing by the view scale keeps the catch distance steady on screen: scale 0.5 gives 10
    // scene units, while scale 10 gives 0.5, which is raised to 1.
    const double threshold = std::max(1.0, 5 / viewScale());
    // Grown a little beyond the threshold: an edge exactly the threshold
    // away only touches the area, and touching rectangles do not intersect.
    const double reach = threshold + 0.5;
    const QRectF area = (moved | moved.translated(-gridSnapped)).adjusted(-reach, -reach, reach, reach);
    bool doneX = false;
    bool doneY = false;
    displacement = gridSnapped;
    for (const QGraphicsItem *candidate :
         items(area, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform())) {
        if (candidate->type() != PanoramaItem::Type || !filter(candidate))
            continue;
        snapEdges(moved,
                  Talvik::PlanScene::LeftEdge | Talvik::PlanScene::TopEdge | Talvik::PlanScene::RightEdge |
                      Talvik::PlanScene::BottomEdge,
                  candidate->sceneBoundingRect(), gridSnapped, displacement, threshold, doneX, doneY);
        if (doneX && doneY)
            break;
    }
}

// Shows the move without touching the archive. Items are placed from the rectangles stored before
// the move, not from where the last step left them, so rounding does not add up: from x 10, an
// offset of 3.4 gives 13 and one of 6.8 gives 17, while adding 3.4 twice with rounding would give
// 16. The offset is changed in place, so the caller sees the snapped value.
bool PanoramaPlanScene::moveItemsBy(QPointF &offset, Qt::KeyboardModifiers modifiers)
{
    if (!m_moveAnchor)
        return false;
    snapDisplacement(*m_moveAnchor, offset, modifiers);
    if (offset.isNull())
        return false;
    const QPointF total = clampMoveDelta(offset);
    if (m_selection.count() >= carriedSelection)
        carrySelection(true);
    for (const std::size_t id : BitVector::setBits(m_selection)) {
        PanoramaItem *item = contentItem(quint32(id));
        const auto base = m_moveBaseRects.find(quint32(id));
        if (item && base != m_moveBaseRects.end())
            item->setRect(wholePixels(base->second.translated(total)));
    }
    return true;
}

bool PanoramaPlanScene::applyMove(QPointF &offset, int, bool final)
{
    if (!m_moveAnchor)
        return false;
    // The items follow the pointer at once; the archive takes the whole drag
    // as one command when it ends.
    if (!final)
        return false;
    // The command takes whole pixels: (12.4, -3.6) becomes (12, -4).
    const QPoint whole(qRound(offset.x()), qRound(offset.y()));
    BitSet ids(selectionSize);
    for (const std::size_t id : BitVector::setBits(m_selection)) {
        if (contentItem(quint32(id)) && m_moveBaseRects.count(quint32(id)))
            ids.set(id);
    }
    if (ids.none() || whole.isNull())
        return true;
    // A move is its own kind of step: it never merges with a resize of the
    // same selection, whose gesture counter may hold the same number.
    if (!pushChecked(new MovePanoramaContentsCommand(m_metaData, ids, whole, moveSequence()))) {
        // The refused move was already shown, so the items go back to their stored rectangles. ids
        // holds just those with both an item and a rectangle, so these lookups succeed.
        for (const std::size_t id : BitVector::setBits(ids))
            contentItem(quint32(id))->setRect(wholePixels(m_moveBaseRects[quint32(id)]));
    }
    return true;
}

void PanoramaPlanScene::moveFinished()
{
    carrySelection(false);
    m_moveAnchor = nullptr;
}

// Tells the plan views to start or stop carrying the selection. The guard makes repeated calls
// cheap, so code about to change items can switch carrying off without asking whether it was on.
void PanoramaPlanScene::carrySelection(bool carry)
{
    if (carry == m_carrying)
        return;
    m_carrying = carry;
    for (QGraphicsView *view : views()) {
        if (auto *plan = qobject_cast<PanoramaPlanView *>(view))
            plan->carrySelection(carry);
    }
}

// ---- resizing ----

void PanoramaPlanScene::updateHoverEdges(QGraphicsSceneMouseEvent *event)
{
    if (m_selection.none()) {
        m_hoverEdges = 0;
        return;
    }
    const QPointF sceneStep = event->scenePos() - event->lastScenePos();
    const QPointF screenStep = QPointF(event->screenPos() - event->lastScreenPos());
    const double screenDistance = std::hypot(screenStep.x(), screenStep.y());
    // Three screen pixels in scene units, measured from the last mouse step: 20 scene units over
    // 10 screen pixels give 6. Without movement on screen the margin is 0, which also avoids a
    // division by zero.
    const double m = screenDistance == 0 ? 0 : 3 * std::hypot(sceneStep.x(), sceneStep.y()) / screenDistance;
    QRectF frame;
    if (m_selection.count() == 1) {
        const PanoramaItem *item = contentItem(quint32(m_selection.find_first()));
        if (!item)
            return;
        frame = item->boundingRect();
    } else {
        frame = selectionFrame();
    }
    const QPointF p = event->scenePos();
    const double x = frame.x();
    const double y = frame.y();
    const double right = frame.x() + frame.width();
    const double bottom = frame.y() + frame.height();
    const bool insideX = x - m <= p.x() && p.x() <= right + m;
    const bool insideY = y - m <= p.y() && p.y() <= bottom + m;
    int edges = 0;
    // Right is tested before left, and bottom before top, so where the margins overlap on a narrow
    // frame the right or bottom edge wins. With edges at 100 and 200 and a margin of 6, x from 194
    // to 206 counts as right.
    if (right - m <= p.x() && p.x() <= right + m && insideY)
        edges |= PanoramaResizing::Right;
    else if (x - m <= p.x() && p.x() <= x + m && insideY)
        edges |= PanoramaResizing::Left;
    if (bottom - m <= p.y() && p.y() <= bottom + m && insideX)
        edges |= PanoramaResizing::Bottom;
    else if (y - m <= p.y() && p.y() <= y + m && insideX)
        edges |= PanoramaResizing::Top;
    m_hoverEdges = edges;
}

void PanoramaPlanScene::updateHoverCursor(const QPointF &scenePos)
{
    if (m_readOnly || hasLockedInSelection()) {
        unsetSceneCursor();
        return;
    }
    // Single edge bits get a straight cursor. Sums of two bits are corners: 3 is 1 + 2 and 12 is 4
    // + 8, opposite corners with the same diagonal, while 6 and 9 lie on the other one.
    switch (m_hoverEdges) {
    case 0:
        if (itemAt(scenePos, false))
            setSceneCursor(Qt::SizeAllCursor);
        else
            unsetSceneCursor();
        break;
    case 1:
    case 4: setSceneCursor(Qt::SizeVerCursor); break;
    case 2:
    case 8: setSceneCursor(Qt::SizeHorCursor); break;
    case 3:
    case 12: setSceneCursor(Qt::SizeFDiagCursor); break;
    case 6:
    case 9: setSceneCursor(Qt::SizeBDiagCursor); break;
    default: unsetSceneCursor(); break;
    }
}

// Stores the rectangles at the press. resizeStep needs them for the aspect ratio and for the edges
// in a multiple selection, and commitResize puts them back when the command is refused. Clearing
// first keeps out leftovers of an earlier selection.
void PanoramaPlanScene::startResize(const QPointF &pressPos)
{
    setInteractionState(resizingState);
    m_resizePressPos = pressPos;
    m_resizeBaseRects.clear();
    for (const std::size_t id : BitVector::setBits(m_selection)) {
        if (const PanoramaItem *item = contentItem(quint32(id)))
            m_resizeBaseRects.emplace(quint32(id), item->boundingRect());
    }
}

void PanoramaPlanScene::resizeStep(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    const auto panorama = Archive::getConstObject<Kiv::Panorama>(m_panoramaId);
    if (!panorama)
        return;
    const bool single = m_selection.count() == 1;
    for (const std::size_t id : BitVector::setBits(m_selection)) {
        PanoramaItem *item = contentItem(quint32(id));
        const auto base = m_resizeBaseRects.find(quint32(id));
        if (!item || base == m_resizeBaseRects.end())
            continue;
        const QRectF current = item->boundingRect();
        // The shape the content had when the drag began, so that steps in
        // whole pixels do not drift from it.
        const double ratio = base->second.height() == 0 ? 0 : base->second.width() / base->second.height();
        QPointF target = scenePos;
        // A single item's edge goes to the pointer itself. In a larger selection each item's own
        // edge shifts by the pointer's way since the press: with the press at x 500 and the
        // pointer at 520, a right edge at 300 goes to 320.
        if (!single) {
            const QPointF moved = scenePos - m_resizePressPos;
            const QRectF &b = base->second;
            if (m_hoverEdges & PanoramaResizing::Top)
                target.setY(b.top() + moved.y());
            else if (m_hoverEdges & PanoramaResizing::Bottom)
                target.setY(b.top() + b.height() + moved.y());
            if (m_hoverEdges & PanoramaResizing::Left)
                target.setX(b.left() + moved.x());
            else if (m_hoverEdges & PanoramaResizing::Right)
                target.setX(b.left() + b.width() + moved.x());
        }
        const QRectF result = PanoramaResizing::resizeRect(
            target, current, m_hoverEdges, !(modifiers & Qt::ShiftModifier), ratio, panorama->getSize());
        if (result != current) {
            item->setRect(wholePixels(result));
            // Without a change nothing is pending, so a mere click on an edge pushes no command.
            m_resizePending = true;
        }
    }
}

// A resize, like a move, is drawn live and written once when the drag ends:
// one command per drag is one undo step, and the archive and the media
// resources that follow the instances are not rewritten while the pointer
// is still moving.
void PanoramaPlanScene::commitResize()
{
    if (!m_resizePending)
        return;
    m_resizePending = false;
    BitSet ids(selectionSize);
    std::vector<QRectF> geometries;
    // Ids and rectangles are gathered in one walk, so the rectangles stand in the order in which
    // setBits gives the ids.
    for (const std::size_t id : BitVector::setBits(m_selection)) {
        if (const PanoramaItem *item = contentItem(quint32(id))) {
            ids.set(id);
            geometries.push_back(item->boundingRect());
        }
    }
    if (geometries.empty())
        return;
    if (!pushChecked(new MoveAndResizePanoramaContentCommand(m_metaData, ids, geometries, m_resizeGesture))) {
        for (const auto &[id, rect] : m_resizeBaseRects) {
            if (PanoramaItem *item = contentItem(id))
                item->setRect(wholePixels(rect));
        }
    }
}

// A resize cut short is written like a finished one, not thrown away. The counter moves on so that
// the next drag is a gesture of its own.
void PanoramaPlanScene::cancelInteraction()
{
    if (interactionState() == resizingState) {
        commitResize();
        ++m_resizeGesture;
        m_resizePressPos = QPointF();
    }
    PlanScene::cancelInteraction();
}

// The gesture is ended before the selection is cleared, because commitResize walks the selection
// and clearContentSelection keeps the bits while a resize runs. The select-next flag goes as well,
// so content added later is not selected for an old drop.
void PanoramaPlanScene::resetInteraction()
{
    removePreview();
    m_drop = DropData();
    m_selectNextAdded = false;
    cancelInteraction();
    setSelectedContents(BitSet());
}

// ---- rubber band, context menu, keys ----

void PanoramaPlanScene::rubberBandSelect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers,
                                         int phase)
{
    // The first call of a band saves the selection it starts from, later calls apply the
    // difference to the previous step, and cancelling restores the saved set. m_rubberBandStart is
    // raised again at either end so that the next band starts afresh.
    if (phase == SelectionCancelled) {
        selectSet(m_savedSelection, ReplaceSelection);
        m_rubberBandStart = true;
        return;
    }
    if (m_rubberBandStart) {
        // The band takes the release: what it selects must not be cleared
        // as a press on empty canvas would be.
        m_emptyPress = false;
        m_rubberBandHits.reset();
        if (!(modifiers & Qt::ControlModifier)) {
            m_suppressReport = false;
            clearContentSelection();
        }
        // Saved after the clearing above, so cancelling a plain band leaves an empty selection,
        // while cancelling a Ctrl band gives back what was selected.
        m_savedSelection = m_selection;
        m_rubberBandStart = false;
    }
    // Drawing up or to the left gives negative sizes, which normalized turns round. A band without
    // width or height becomes one pixel at the anchor, since an empty rectangle intersects
    // nothing.
    QRectF band = QRectF(anchor, current).normalized();
    if (band.width() == 0 || band.height() == 0)
        band = QRectF(anchor, QSizeF(1, 1));
    BitSet hits(selectionSize);
    // Content items' shapes are their rectangles: the bounding test is the
    // same answer without a path per item. The hits are a set, so the items
    // are walked as they are kept: a scene query over thousands sorts them
    // all by stacking first.
    const bool touching = modifiers & Qt::AltModifier;
    for (const auto &[id, candidate] : m_items) {
        if (id >= selectionSize || !candidate->isVisible() || !(candidate->flags() & QGraphicsItem::ItemIsSelectable))
            continue;
        const QRectF rect = candidate->sceneBoundingRect();
        // With Alt an item counts when the band touches it; without Alt it must lie wholly inside.
        if (touching ? band.intersects(rect) : band.contains(rect))
            hits.set(id);
    }
    // Only the items whose state changes are touched: selecting raises an
    // item to the top, and a band over thousands moves on every pointer step.
    if (phase == SelectionFinished) {
        // The last step adds what the live steps have not selected yet and deselects nothing.
        const BitSet added = (hits - m_savedSelection) - m_selection;
        if (added.any())
            selectSet(added, AddToSelection);
        m_rubberBandHits.reset();
        m_rubberBandStart = true;
        return;
    }
    // With {1, 2} hit and selected before and {2, 3} hit now, 1 is deselected, 3 is selected and 2
    // is left alone.
    const BitSet dropped = m_rubberBandHits - hits;
    const BitSet added = hits - m_selection;
    if (added.any())
        selectSet(added, AddToSelection);
    if (dropped.any())
        selectSet(dropped, RemoveFromSelection);
    m_rubberBandHits = hits;
}

bool PanoramaPlanScene::contextMenuRequested(QGraphicsSceneContextMenuEvent *event)
{
    if (interactionState() == Idle && !m_readOnly)
        showContextMenu(event);
    return true;
}

void PanoramaPlanScene::showContextMenu(QGraphicsSceneContextMenuEvent *event)
{
    // A menu does not own actions added by pointer, so the shared ones outlive this local menu.
    QMenu menu;
    menu.addAction(PanoramaActions::removeFromPanorama());
    menu.addSeparator();
    menu.addAction(PanoramaActions::sendToFront());
    menu.addAction(PanoramaActions::sendToBack());
    menu.addSeparator();
    menu.addAction(PanoramaActions::snapToContent());
    menu.addAction(PanoramaActions::snapToGrid());
    menu.addAction(PanoramaActions::indicateLockedItems());
    menu.addSeparator();
    menu.addAction(PanoramaActions::cropToContents());
    menu.exec(event->screenPos());
}

bool PanoramaPlanScene::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            event->setAccepted(false);
            deleteSelection();
        }
    } else if (event->type() == Talvik::GraphicsSceneEnterEvent::type() && m_dropPreview) {
        placePreview(static_cast<Talvik::GraphicsSceneEnterEvent *>(event)->scenePos, Qt::NoModifier);
    } else if (event->type() == Talvik::GraphicsSceneLeaveEvent::type() && m_dropPreview) {
        m_dropPreview->hide();
        unsetSceneCursor();
    }
    return PlanScene::event(event);
}

// ---- dropping project outputs ----

void PanoramaPlanScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(projectContentMimeType) || m_readOnly) {
        event->ignore();
        return;
    }
    // The fields must be read in the order the drag source wrote them. The target arrives as 32
    // bits and is narrowed below.
    QDataStream in(event->mimeData()->data(projectContentMimeType));
    qint32 target = 254;
    in >> m_drop.projectId >> target >> m_drop.width >> m_drop.height >> m_drop.outputId;
    m_drop.contentTarget = quint8(target);
    if (!m_dropPreview) {
        m_dropPreview = new PanoramaItem;
        // The largest qint32, so no stored z order lies above the preview.
        m_dropPreview->setZValue(2147483647.0);
        QGraphicsScene::addItem(m_dropPreview);
    }
    m_dropPreview->setPreviewRect(QRect(0, 0, std::max(1, m_drop.width), std::max(1, m_drop.height)));
    m_dropPreview->setContentTarget(m_drop.contentTarget);
    event->accept();
}

void PanoramaPlanScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    const bool inside = sceneRect().contains(event->scenePos());
    event->setAccepted(inside);
    if (!m_dropPreview)
        return;
    if (inside) {
        m_dropPreview->show();
        setSceneCursor(Qt::BlankCursor);
        // Centres the preview on the pointer: for 400 by 300 at (500, 400) the top left is (300,
        // 250).
        placePreview(event->scenePos() - QPointF(m_drop.width / 2, m_drop.height / 2), event->modifiers());
    } else {
        m_dropPreview->hide();
        unsetSceneCursor();
    }
}

// Moves the preview towards a wanted top left corner, snapping first and then holding it inside
// the scene: in a scene 1000 wide, a preview 400 wide at x 700 would end at 1100 and is set to
// 600.
void PanoramaPlanScene::placePreview(const QPointF &topLeft, Qt::KeyboardModifiers modifiers)
{
    QPointF displacement = topLeft - m_dropPreview->scenePos();
    snapDisplacement(*m_dropPreview, displacement, modifiers);
    if (displacement.isNull())
        return;
    QPointF at = m_dropPreview->scenePos() + displacement;
    const QRectF scene = sceneRect();
    const QRectF size = m_dropPreview->boundingRect();
    if (at.x() < scene.left())
        at.setX(scene.left());
    else if (at.x() + size.width() > scene.right())
        at.setX(scene.right() - size.width());
    if (at.y() < scene.top())
        at.setY(scene.top());
    else if (at.y() + size.height() > scene.bottom())
        at.setY(scene.bottom() - size.height());
    m_dropPreview->setPos(at);
}

// Hides the preview but keeps it, so that dragEnterEvent can use it again if the drag returns.
void PanoramaPlanScene::dragLeaveEvent(QGraphicsSceneDragDropEvent *)
{
    if (m_dropPreview)
        m_dropPreview->hide();
    unsetSceneCursor();
    setInteractionState(Idle);
}

// Places the dropped output as new content. The position is worked out again from the drop point
// rather than read from the preview: centred on the pointer, held inside the scene and then
// snapped. Past the first test, the preview is removed and the drag data cleared whether or not a
// command was pushed.
void PanoramaPlanScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    if (m_drop.projectId == -1 || m_drop.outputId == -1 || m_readOnly) {
        event->ignore();
        return;
    }
    // An output whose size could not be found must not be stored as a
    // wrapped 65535 nor grow the panorama past what panoramas can be.
    const bool sizeValid = PanoramaPlacement::outputCanBePlaced(QSize(m_drop.width, m_drop.height), m_drop.projectId,
                                                                m_drop.outputId, m_drop.contentTarget);
    QPoint position(0, 0);
    if (m_dropPreview) {
        const QRectF scene = sceneRect();
        QPointF at = event->scenePos() - QPointF(m_drop.width / 2, m_drop.height / 2);
        if (at.x() < 0)
            at.setX(0);
        else if (at.x() + m_drop.width > scene.right())
            at.setX(scene.right() - m_drop.width);
        if (at.y() < 0)
            at.setY(0);
        else if (at.y() + m_drop.height > scene.bottom())
            at.setY(scene.bottom() - m_drop.height);
        QPointF displacement = at - m_dropPreview->scenePos();
        snapDisplacement(*m_dropPreview, displacement, event->modifiers());
        const QPointF placed = m_dropPreview->scenePos() + displacement;
        position = QPoint(qRound(placed.x()), qRound(placed.y()));
    }
    if (sizeValid) {
        m_selectNextAdded = true;
        // A refused drop must not leave the next unrelated new content to be
        // selected.
        if (!pushChecked(new CreatePanoramaContentInstanceCommand(
                m_metaData, qint32(m_panoramaId), m_drop.projectId, quint32(m_drop.outputId), position,
                QSize(m_drop.width, m_drop.height), m_drop.contentTarget)))
            m_selectNextAdded = false;
    }
    removePreview();
    m_drop = DropData();
    // Keyboard focus goes to the first view, so that a key such as Delete reaches this scene
    // without a click.
    const QList<QGraphicsView *> shown = views();
    if (!shown.isEmpty())
        shown.front()->setFocus(Qt::OtherFocusReason);
    event->setAccepted(sizeValid);
}

void PanoramaPlanScene::removePreview()
{
    if (!m_dropPreview)
        return;
    m_dropPreview->hide();
    unsetSceneCursor();
    if (m_dropPreview->scene() == this)
        removeItem(m_dropPreview);
    delete m_dropPreview;
    m_dropPreview = nullptr;
}

// ---- foreground ----

void PanoramaPlanScene::drawForeground(QPainter *painter, const QRectF &rect)
{
    // With several items selected a dashed frame marks their union, the same rectangle whose edges
    // updateHoverEdges offers for resizing.
    if (m_selection.count() > 1) {
        const QRectF frame = selectionFrame();
        if (frame.width() > 0 && frame.height() > 0) {
            QPen pen(QColor::fromRgba(0xffa0a0a4), 0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
            pen.setCosmetic(true);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(frame);
        }
    }
    // The icons need both the option switched on and a drag tried on a selection with a locked
    // item; released takes them away again.
    if (m_showLockIcons && m_indicateLocked) {
        for (const std::size_t id : BitVector::setBits(m_lockedSelection)) {
            if (const PanoramaItem *item = contentItem(quint32(id)))
                lockRenderer().render(painter, QRectF(item->boundingRect().topLeft(), QSizeF(24, 24)));
        }
    }
    PlanScene::drawForeground(painter, rect);
}
