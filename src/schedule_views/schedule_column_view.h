#pragma once

#include "schedule_views/abstract_schedule_view.h"
#include "talvik_widgets/translatable_widget.h"

#include <QDateTime>
#include <QPen>
#include <QRegion>

#include <map>
#include <memory>

class QAction;
class QScrollArea;
class ScheduleColumnHeader;

// The schedule with a time axis: one column per day, each 24 hours tall from
// the ColumnStart hour, instances as boxes from their start down for their
// length, overlapping ones side by side in lanes, and an instance that runs
// past the end of its column continued at the top of the next. Edges can be
// dragged to change a start or an end; the view zooms in pixels per hour.
class ScheduleColumnView : public Talvik::TranslatableWidget<AbstractScheduleView, Ui::NoForm>
{
    Q_OBJECT
    friend class ScheduleColumnHeader;

public:
    ScheduleColumnView(int days, ScheduleViewOwner *owner, QWidget *parent = nullptr);
    ~ScheduleColumnView() override;

    void setPreferences(Preferences *preferences) override;
    void retranslate() override;
    QString title() const override;
    QDateTime timeAt(const QPoint &point) const override;
    using AbstractScheduleView::todayPageDate;
    QDate todayPageDate(const QDateTime &now) const override;

    void zoom(int anchorY, float factor);
    void zoomToFit(int height);

    QAction *zoomInAction() const { return m_zoomInAction; }
    QAction *zoomOutAction() const { return m_zoomOutAction; }
    QAction *zoomToFitAction() const { return m_zoomToFitAction; }
    ScheduleColumnHeader *header() const { return m_header; }
    int gutterWidth() const { return m_gutterWidth; }
    int columnWidth() const { return m_columnWidth; }
    int headerHeight() const { return m_headerHeight; }
    int hourHeight() const { return m_hourHeight; }
    int laneMargin() const { return m_laneMargin; }
    quint64 columnStartHour() const { return m_columnStartHour; }
    // The day whose ColumnStart hour is the top of the first column.
    QDate firstColumnDate() const;
    // Seconds from the top of a column to the time of day.
    qint64 secondsFromColumnTop(const QTime &time) const;

protected:
    void updateCursorTime(const QPoint &point) override;
    void layoutItems() override;
    bool placePreview(const std::vector<const Item *> &previews) override;
    void beginDrag(const QPoint &press, const Item *item) override;
    void endDrag() override;
    std::pair<QDateTime, QDateTime> modelRange(const QDate &first) const override;
    int bucketAt(const QPoint &point) const override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the events cover of the rows from top to bottom.
    QRegion eventArea(int top, int bottom) const;
    float secondsPerPixel() const;
    QDateTime columnTop(int column) const;
    void placeItem(const Item &item, int laneCount, int lane);
    void fitToHeight();
    // The wheel over the view or its viewport; whether it was taken.
    bool handleWheel(QWheelEvent *event, int viewportY);
    std::unique_ptr<AbstractOperation<Scheduling::Event>> resizeOperation() const;
    void setColumnStartHour(quint64 hour);

    QAction *m_zoomInAction = nullptr;
    QAction *m_zoomOutAction = nullptr;
    QAction *m_zoomToFitAction = nullptr;
    ScheduleColumnHeader *m_header = nullptr;
    int m_gutterWidth = 0;
    int m_columnWidth = 20;
    int m_headerHeight = 0;
    int m_hourHeight = 15;
    int m_laneMargin = 4;
    int m_fitHeight = 120;
    QPoint m_grabOffset;
    QDateTime m_resizeAnchor;
    bool m_resizingStart = false;
    quint64 m_columnStartHour = 4;
};

// The column view's page: the day names above a scroll area that holds the
// view, with short dashes in the playlists' tag colours for the instances
// above or below the visible part of each column.
class ScheduleColumnHeader : public QWidget
{
    Q_OBJECT

public:
    ScheduleColumnHeader(ScheduleColumnView *view, QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_scrollArea; }
    ScheduleColumnView *view() const { return m_view; }
    // Column index to (above mask, below mask).
    const std::map<int, std::pair<quint8, quint8>> &outOfViewTags();

    void setOutOfViewTagsDirty();
    // The day named above a column: the day at its top or, once the midnight
    // line has scrolled away above, the day that began there.
    QDate columnDate(int column) const;

protected:
    // Where the midnight line of the columns is, in the header's coordinates.
    int midnightY() const;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateOutOfViewTags();
    void addTag(int column, quint8 mask, const QRect &rect, int visibleTop, int visibleBottom);

    QScrollArea *m_scrollArea;
    ScheduleColumnView *m_view;
    std::map<int, std::pair<quint8, quint8>> m_outOfViewTags;
    bool m_tagsDirty = true;
    QPen m_tagPen;
};
