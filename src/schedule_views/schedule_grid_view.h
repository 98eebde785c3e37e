#pragma once

#include "schedule_views/abstract_schedule_view.h"

#include <QList>
#include <QRect>

// The schedule as a calendar of day cells, seven a row, one row per week.
// A cell has no time axis: its instances are stacked in start order, and
// the time under the pointer is inferred from its place among them.
class ScheduleGridView : public AbstractScheduleView
{
    Q_OBJECT

public:
    struct MoreItems
    {
        int hiddenCount = 0;
        QRect rect;
    };

    ScheduleGridView(int rows, ScheduleViewOwner *owner, QWidget *parent = nullptr);

    QString title() const override;
    QDateTime timeAt(const QPoint &point) const override;
    const Item *itemAt(const QPoint &point, const QDateTime &time) const override;

    // "Monday 3 - Sunday 30 March 2025": the first date says only what the
    // last one does not.
    static QString rangeTitle(const QDate &first, const QDate &last);

    int rows() const { return m_rows; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    int headerHeight() const { return m_headerHeight; }
    int labelWidth() const { return m_labelWidth; }
    int highlightMonth() const { return m_highlightMonth; }
    const QList<MoreItems> &moreItems() const { return m_moreItems; }
    // The top-left corner of the day's cell (0 = the first date).
    QPoint cellOrigin(int day) const;

    // Where a day's boxes stack: the column's top-left corner, its width and
    // the offset of the first box from that corner.
    struct BoxColumn
    {
        QPoint origin;
        int width = 0;
        int firstOffset = 0;
    };
    BoxColumn boxColumn(int day) const;

protected:
    // The inferred time under the point; where the time cursor goes when
    // asked.
    QDateTime inferTimeAt(const QPoint &point, QPoint *cursor) const;
    void updateCursorTime(const QPoint &point) override;
    void layoutItems() override;
    void beginDrag(const QPoint &press, const Item *item) override;
    void endDrag() override;
    int bucketAt(const QPoint &point) const override;
    int dayIndexAt(const QPoint &point) const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    int m_highlightMonth = -1;

private:
    int m_rows;
    int m_labelWidth;
    int m_cellWidth = 20;
    int m_cellHeight = 20;
    int m_headerHeight = 26;
    int m_itemGap = 7;
    // The dragged item as it is now: the model rebuilds its items while the
    // preview moves, so the view keeps the instance, not a pointer.
    const Item *draggedItem() const;
    bool m_dragging = false;
    quint32 m_draggedEventId = 0;
    QDateTime m_draggedStart;
    QList<MoreItems> m_moreItems;
    bool m_overMoreLabel = false;
};

// A grid of six weeks that always shows one whole month, from the Monday on
// or before its 1st; the neighbouring months' days are muted.
class ScheduleMonthView : public ScheduleGridView
{
    Q_OBJECT

public:
    explicit ScheduleMonthView(ScheduleViewOwner *owner, QWidget *parent = nullptr);

    void setDate(const QDate &date) override;
    QString title() const override;
    void stepPage(bool forward) override;
    void stepDay(bool forward) override;
    QDate monthDate() const { return m_monthDate; }

protected:
    // The month, not the Monday before its first: that Monday set again
    // would show the month before.
    QDate pageDate() const override { return m_monthDate; }
    QDate neighbourPageDate(bool forward) const override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QDate m_monthDate;
};
