/*
 * Fills the plan scene's hooks with just enough behaviour to select and drag boxes, and logs the
 * calls in public vectors and counters that a test reads. A press goes through pressed, which
 * hands over to beginMove; moveItemsBy shifts the boxes, while applyMove only records the offset
 * it is given. The band and lasso hooks record first and then run the base version. Nothing here
 * clears the logs, so entries add up over a scene's life.
 */
#pragma once

// A plan scene with plain rectangle items, as the editors' scenes fill the
// hooks: a press on an item selects it and starts a move, moves shift the
// selected items at once and commits are recorded. Header-only, so that only
// programs that link the widget kit pay for it.

#include "talvik_widgets/plan/plan_scene.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>

#include <vector>

namespace OrvelloTest {

class RectPlanScene : public Talvik::PlanScene
{
public:
    struct Commit
    {
        QPointF offset;
        int sequence;
        bool final;
    };
    struct Selection
    {
        // Both points stay at (0, 0) for a lasso, whose outline goes to lassoPolygons instead.
        QPointF anchor;
        QPointF current;
        Qt::KeyboardModifiers modifiers;
        int phase;
    };

    explicit RectPlanScene(const QRectF &rect = QRectF(0, 0, 400, 300)) { setSceneRect(rect); }

    QGraphicsRectItem *addBox(const QRectF &rect)
    {
        // The rectangle is in item coordinates and pos() starts at (0, 0), so after moves pos() is
        // the total shift.
        auto *item = new QGraphicsRectItem(rect);
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        item->setBrush(QColor(230, 160, 60));
        // Without a pen the bounding rectangle is the rectangle itself.
        item->setPen(Qt::NoPen);
        addItem(item);
        return item;
    }

    void pressed(QGraphicsSceneMouseEvent *event, int clickCount) override
    {
        // Recorded before the early return, so presses on empty ground count too.
        clickCounts.push_back(clickCount);
        QGraphicsItem *hit = itemAt(event->scenePos(), QTransform());
        if (!hit || hit == bandItem() || hit == lassoItem() || event->button() != Qt::LeftButton)
            return;
        // Pressing a box that is already selected keeps the whole selection, so several boxes can
        // be dragged together.
        if (!hit->isSelected()) {
            clearSelection();
            hit->setSelected(true);
        }
        event->accept();
        beginMove(event);
    }
    void released(QGraphicsSceneMouseEvent *) override { ++releases; }
    void interactionStateChanged(int, int newState) override { states.push_back(newState); }
    void rubberBandSelect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers,
                          int phase) override
    {
        selections.push_back({anchor, current, modifiers, phase});
        PlanScene::rubberBandSelect(anchor, current, modifiers, phase);
    }
    void lassoSelect(const QPolygonF &polygon, Qt::KeyboardModifiers modifiers, int phase) override
    {
        lassoPolygons.push_back(polygon);
        selections.push_back({{}, {}, modifiers, phase});
        PlanScene::lassoSelect(polygon, modifiers, phase);
    }
    void selectItems(const QList<QGraphicsItem *> &items, Qt::KeyboardModifiers) override
    {
        // The modifiers play no part: the given items replace the selection.
        clearSelection();
        for (QGraphicsItem *item : items)
            item->setSelected(true);
    }
    bool nudgeSelection(const QPointF &offset) override
    {
        // Only recorded, the items stay put; the result tells whether anything was selected.
        nudges.push_back(offset);
        return !selectedItems().isEmpty();
    }
    bool canCopyOnMove(Qt::KeyboardModifiers) override { return copyAllowed; }
    QRectF movingItemsRect() override { return selectionBoundingRect(); }
    bool moveItemsBy(QPointF &offset, Qt::KeyboardModifiers) override
    {
        // The corner handed over is the start corner plus the pointer's way from the anchor: (10,
        // 10) + (40, 15) - (15, 15) = (35, 10).
        if (snapToGridWhileMoving)
            snapToGrid(moveBounds().topLeft() + movePoint() - anchorPoint(), offset);
        // Clamped after snapping, so that a grid step cannot undo the clamp.
        clampMoveDelta(offset);
        for (QGraphicsItem *item : selectedItems())
            item->moveBy(offset.x(), offset.y());
        invalidateSelectionRect();
        // The caller sees the adjusted offset through the reference; false means that nothing was
        // left of it.
        return !offset.isNull();
    }
    // Null means zero width and height, so limits left at its default falls back to the scene
    // rectangle.
    QRectF moveLimits() override { return limits.isNull() ? sceneRect() : limits; }
    bool applyMove(QPointF &offset, int sequence, bool final) override
    {
        commits.push_back({offset, sequence, final});
        return true;
    }
    void moveFinished() override { ++moveEnds; }
    void deletePressed(Qt::KeyboardModifiers) override { ++deletes; }

    bool copyAllowed = false;
    bool snapToGridWhileMoving = false;
    QRectF limits;
    std::vector<int> clickCounts;
    std::vector<int> states;
    std::vector<Selection> selections;
    std::vector<QPolygonF> lassoPolygons;
    std::vector<QPointF> nudges;
    std::vector<Commit> commits;
    int releases = 0;
    int moveEnds = 0;
    int deletes = 0;
};

} // namespace OrvelloTest
