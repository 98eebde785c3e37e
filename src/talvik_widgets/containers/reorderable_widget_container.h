#pragma once

#include "talvik_widgets/utilities/focus_watch.h"

#include <QPoint>
#include <QScrollArea>

class QBoxLayout;
class QLayoutItem;
class QMimeData;
class QSpacerItem;

namespace Talvik {

class ReorderableWidgetContainer;

// A row of a ReorderableWidgetContainer that knows its container: it reports
// its own removal and shows the hand cursor that says it can be dragged.
class ReorderableWidget : public QWidget
{
    Q_OBJECT

public:
    // Joins the container as its last row.
    explicit ReorderableWidget(ReorderableWidgetContainer *container);
    // While still in the layout, emits the container's widgetRemoved, unless
    // the container itself is being destroyed.
    ~ReorderableWidget() override;

    ReorderableWidgetContainer *container() const { return m_container; }
    // The layout index in the container; -1 without one.
    int index() const;
    // Leaves the container and becomes a parentless widget.
    void removeFromContainer();
    // Moves into another container at the index (-1: at the end).
    void setContainer(ReorderableWidgetContainer *container, int index = -1);
    // True while a row of the container is dragged or an outside drag hovers
    // over it; rows draw and offer menus differently then.
    bool isContainerDropActive() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void leaveContainerLayout();

    ReorderableWidgetContainer *m_container = nullptr;
};

// A scroll area with a column (or row) of widgets that the user puts in
// another order by dragging them with the left button; drags from outside
// can become new rows. The inner layout always ends with a trailing gap and
// a stretch, so the number of rows is the layout's count minus 2; during a
// drag a gap of the dragged row's size stands in its place, and during an
// outside drag the trailing gap moves among the rows as the drop indicator.
// The signals are emitted after the layout has changed.
class ReorderableWidgetContainer : public QScrollArea
{
    Q_OBJECT

public:
    explicit ReorderableWidgetContainer(QWidget *parent = nullptr);
    ~ReorderableWidgetContainer() override;

    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation);

    void addWidget(QWidget *widget);
    // At the index, or after the last row when it is beyond.
    void insertWidget(QWidget *widget, int index);
    int indexOf(QWidget *widget) const;
    QWidget *widgetAt(int index) const;
    int count() const;
    // Takes every row out and deletes them later; no widgetRemoved for them.
    void clear();
    // Lays the rows' fields into the window's Tab order where the area
    // stands, row by row as they are laid out; for a subclass to call once
    // it has filled or changed its rows.
    void chainTabOrder();

    QWidget *innerWidget() const { return m_innerWidget; }
    QBoxLayout *boxLayout() const { return m_layout; }
    bool isPlaceholderShown() const { return m_placeholderShown; }

    virtual bool acceptsMimeFormat(const QString &format) const;
    virtual bool canAcceptMimeData(const QMimeData *data) const;
    // The new row for dropped data, or null to refuse the drop.
    virtual QWidget *createWidgetForMimeData(const QMimeData *data);

signals:
    void widgetReordered(int oldIndex, int newIndex);
    void widgetDropped(int index);
    void widgetRemoved(int index, const Talvik::ReorderableWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class ReorderableWidget;

    bool isRow(QObject *object) const;
    bool isDragging() const { return m_dragPlaceholder != nullptr; }
    int targetIndex(QPoint point) const;
    QSpacerItem *makeSpacer(int length) const;
    void moveItem(QLayoutItem *item, int index);
    void startRowDrag(QWidget *row);
    void finishRowDrag(QWidget *row);
    void cancelRowDrag();
    void removeDropIndicator();
    void onFocusChanged(QWidget *now);
    bool filterMouseMove(QObject *watched, QMouseEvent *event);

    QWidget *m_innerWidget = nullptr;
    QBoxLayout *m_layout = nullptr;
    QPoint m_pressPos;
    bool m_placeholderShown = false;
    int m_dragSourceIndex = -1;
    int m_placeholderIndex = -1;
    QSpacerItem *m_dragPlaceholder = nullptr;
    // Only compared, never followed: it may be gone when it is looked at.
    QObject *m_draggedRow = nullptr;
    QSpacerItem *m_trailingSpacer = nullptr;
    Qt::Orientation m_orientation = Qt::Vertical;
    bool m_destroying = false;
    FocusWatch m_focusWatch;
};

} // namespace Talvik
