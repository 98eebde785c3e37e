/*
 * Shows a run of days as side-by-side columns with time running down, where a column starts at a
 * chosen hour rather than at midnight. layoutItems turns the model's items into rectangles and
 * per-column buckets, and painting, tags and edge resizing read those rectangles. The scale is the
 * pixel height of one hour: zooming or fitting changes it, sets the widget height from it and lays
 * out again. Dragging an edge previews an operation on mouse moves and runs it on release. A
 * header widget can wrap the view in a scroll area, where it draws day names, weekend shading and
 * marks for items scrolled out of sight. The view also works without it, so uses of m_header test
 * it first.
 */
#include "schedule_views/schedule_column_view.h"

#include "application_framework/settings/preferences.h"
#include "edit_commands/operation_commands.h"
#include "edit_commands/scheduled_event_operations.h"
#include "schedule_views/schedule_grid_view.h"
#include "schedule_views/schedule_views_resources.h"
#include "shell_dialogs/preference_ids.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_widgets/utilities/widget_utilities.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

// Column tops are UTC times, so a day has this length on daylight saving dates too.
constexpr qint64 secondsPerDay = 86400;
constexpr float wheelNotchFactor = 1.2f;

bool isPreview(const ScheduleModelItem &item)
{
    return item.getEventId() == Scheduling::EventInstance::unstoredEventId;
}

// Half away from zero, as the layout rounds pixel positions.
int roundPixels(float value)
{
    // 0.49999997 is the largest float below a half. Adding 0.5 itself to a value just under a half
    // would round the sum up to 1 and give pixel 1 instead of 0, while 2.5 still gives 3 this way.
    return int(value + (value < 0 ? -0.49999997f : 0.49999997f));
}

} // namespace

ScheduleColumnView::ScheduleColumnView(int days, ScheduleViewOwner *owner, QWidget *parent)
    : Talvik::TranslatableWidget<AbstractScheduleView, Ui::NoForm>(owner, parent)
{
    m_dayCount = days;
    m_computeOverlaps = true;
    // The gutter is sized once from a sample hour label, with the spaces as its padding.
    m_gutterWidth = fontMetrics().horizontalAdvance(QStringLiteral("   00:00   "));
    m_headerHeight = 2 * fontMetrics().height();
    clearBuckets();
    initialiseScheduleViewsResources();

    m_zoomOutAction = new QAction(QIcon(QStringLiteral("qnta:/icons/zoom_out.svg")), QString(), this);
    m_zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    m_zoomOutAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Zooming out starts disabled. The header's resizeEvent enables it once the day is known to be
    // at least as tall as the scroll area.
    m_zoomOutAction->setEnabled(false);
    // -1 says there is no pointer to anchor on, so zoom picks an anchor from the scroll position.
    // The factors of the two actions are inverse, but the hour height is cut to whole pixels: 25
    // zooms in to 37 and back out to 24.
    connect(m_zoomOutAction, &QAction::triggered, this, [this] { zoom(-1, 2.0f / 3.0f); });

    m_zoomInAction = new QAction(QIcon(QStringLiteral("qnta:/icons/zoom_in.svg")), QString(), this);
    m_zoomInAction->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    m_zoomInAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_zoomInAction, &QAction::triggered, this, [this] { zoom(-1, 1.5f); });

    m_zoomToFitAction = new QAction(QIcon(QStringLiteral("qnta:/icons/zoom_fit.svg")), QString(), this);
    m_zoomToFitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_zoomToFitAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is not made checkable, so checked is false and 0 is passed, which keeps the
    // height stored by the header.
    connect(m_zoomToFitAction, &QAction::triggered, this, [this](bool checked) { zoomToFit(checked ? 1 : 0); });

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumSize(20, 24 * m_hourHeight);
    setFixedHeight(24 * m_hourHeight);
    // Without tracking, moves arrive only while a button is held, and mouseMoveEvent could not
    // show the resize cursor that mousePressEvent looks for.
    setMouseTracking(true);
    // Has to follow the creation of the three actions, whose texts it sets.
    retranslate();
}

// The preferences outlive the view, and their handler reads it: it ends
// before the base classes' destructors run.
ScheduleColumnView::~ScheduleColumnView()
{
    if (m_preferences)
        disconnect(m_preferences, nullptr, this, nullptr);
}

void ScheduleColumnView::setPreferences(Preferences *preferences)
{
    // Dropping the old handler first keeps one connection at a time, also when the same object is
    // set twice.
    if (m_preferences)
        disconnect(m_preferences, nullptr, this, nullptr);
    AbstractScheduleView::setPreferences(preferences);
    if (!preferences)
        return;
    // The value is read once here because the signal reports later changes only. 4 stands in when
    // nothing is stored, and a value that does not convert to a number reads as 0, which starts
    // the columns at midnight.
    setColumnStartHour(preference(PreferenceIds::ScheduleColumnStart, 4u).toULongLong());
    connect(preferences, &Preferences::valueChanged, this, [this](unsigned int id, const QVariant &value) {
        if (id == PreferenceIds::ScheduleColumnStart)
            setColumnStartHour(value.toULongLong());
    });
}

void ScheduleColumnView::setColumnStartHour(quint64 hour)
{
    // A stored value beyond the day would put every column top on a later
    // day; the preferences dialog only offers the hours of one day.
    m_columnStartHour = hour % 24;
    // The date stays the same. It is set again because modelRange and the column tops depend on
    // the start hour.
    setDate(m_firstDate);
    update();
    if (m_header)
        m_header->update();
}

void ScheduleColumnView::retranslate()
{
    m_zoomOutAction->setText(tr("Zoom Out"));
    m_zoomInAction->setText(tr("Zoom In"));
    m_zoomToFitAction->setText(tr("Zoom To Fit"));
    for (QAction *action : {m_zoomOutAction, m_zoomInAction, m_zoomToFitAction}) {
        action->setToolTip(QString());
        Talvik::setActionToolTip(action, QKeySequence(), QString());
    }
}

QString ScheduleColumnView::title() const
{
    const QLocale::Language language = QLocale().language();
    if (language == QLocale::Chinese || language == QLocale::Japanese)
        return AbstractScheduleView::title();
    // The last day is inclusive: seven days from a Monday end on the Sunday, six days later.
    return ScheduleGridView::rangeTitle(m_firstDate, m_firstDate.addDays(m_dayCount - 1));
}

// Geometry.

// The first column is the first date from the ColumnStart hour, whatever the
// hour: taking the day before would show the week a day early (Sunday to
// Saturday under a title of Monday to Sunday) and leave the last day out.
QDate ScheduleColumnView::firstColumnDate() const
{
    return m_firstDate;
}

// Each column runs from its date's ColumnStart hour to the next day's: until
// that hour the moment still belongs to the column of the day before.
QDate ScheduleColumnView::todayPageDate(const QDateTime &now) const
{
    // With a start hour of 4, 03:59 on the 10th belongs to the 9th and 04:00 to the 10th.
    const QDateTime site = siteTime(now);
    if (quint64(site.time().hour()) < m_columnStartHour)
        return site.date().addDays(-1);
    return site.date();
}

QDateTime ScheduleColumnView::columnTop(int column) const
{
    return QDateTime(firstColumnDate().addDays(column), QTime(int(m_columnStartHour), 0), Qt::UTC);
}

// Maps a time of day to its distance below the column top, from 0 to 86399. With a start hour of
// 4, 05:00 gives 3600 and 03:00 gives 82800, 23 hours down. The date is not part of the result, so
// the caller has to know the column.
qint64 ScheduleColumnView::secondsFromColumnTop(const QTime &time) const
{
    const qint64 seconds = time.msecsSinceStartOfDay() / 1000;
    const qint64 start = qint64(m_columnStartHour);
    if (quint64(time.hour()) >= m_columnStartHour)
        return seconds - start * 3600;
    return seconds + (24 - start) * 3600;
}

// At 48 pixels an hour a pixel is 75 seconds. The hour height must be at least 1, which zoom and
// fitToHeight both ensure.
float ScheduleColumnView::secondsPerPixel() const
{
    return (1.0f / float(m_hourHeight)) * 3600.0f;
}

// The range ends at the top of the column after the last one, so it includes the early hours of
// the day after the last date.
std::pair<QDateTime, QDateTime> ScheduleColumnView::modelRange(const QDate &first) const
{
    const QDateTime from(first, QTime(int(m_columnStartHour), 0), Qt::UTC);
    return {from, from.addDays(m_dayCount)};
}

// Returns an invalid time for the gutter, the top row, the space right of the columns, or a view
// with no width or date yet; callers test isValid. With a start hour of 4 and 48 pixels an hour, y
// = 72 in the first column is 5400 seconds down, 05:30.
QDateTime ScheduleColumnView::timeAt(const QPoint &point) const
{
    if (point.y() <= 0 || point.x() <= m_gutterWidth || point.x() - m_gutterWidth >= m_columnWidth * m_dayCount ||
        m_columnWidth <= 0 || !m_firstDate.isValid())
        return {};
    // The first pixel of a column is one past its left line. With a gutter of 60 and columns of
    // 100, x = 61 to 160 is column 0 and 161 begins column 1.
    const int column = (point.x() - m_gutterWidth - 1) / m_columnWidth;
    return columnTop(column).addSecs(qint64(float(point.y()) * (1.0f / float(m_hourHeight)) * 3600.0f));
}

// A bucket is a column here. Only x counts, and -1 means no column.
int ScheduleColumnView::bucketAt(const QPoint &point) const
{
    if (point.x() <= m_gutterWidth || m_columnWidth <= 0)
        return -1;
    const int column = (point.x() - m_gutterWidth - 1) / m_columnWidth;
    return column < m_dayCount ? column : -1;
}

void ScheduleColumnView::updateCursorTime(const QPoint &point)
{
    const auto clear = [this] {
        m_cursorPos = QPoint();
        m_cursorLineLength = 0;
        m_cursorTime = QDateTime();
    };
    // A null point is how callers clear the time cursor. It would lie in the gutter anyway, so no
    // real position is lost.
    if (point.isNull()) {
        clear();
        return;
    }
    // The offset from beginDrag moves the pointer to the top of the dragged label, so the time
    // read is the new start rather than the time under the mouse.
    const QPoint grabbed = point + m_grabOffset;
    const QDateTime time = timeAt(grabbed);
    if (!time.isValid()) {
        clear();
        return;
    }
    const qint64 day = columnTop(0).secsTo(time) / secondsPerDay;
    if (day < 0)
        return;
    m_cursorTime = time;
    m_cursorLineLength = m_columnWidth - 1;
    // The line is placed from the time, not from the pointer, so it shows the time that is stored.
    m_cursorPos = QPoint(m_gutterWidth + int(day) * m_columnWidth + 1,
                         roundPixels(float(secondsFromColumnTop(time.time())) / secondsPerPixel()));
}

void ScheduleColumnView::beginDrag(const QPoint &press, const Item *item)
{
    // An instance that began before the first column has no label to hold it
    // by: an offset from its null rectangle would put the time cursor outside
    // the days, and the drag could never be dropped. It is held where it was
    // grabbed instead.
    if (item->day < 0 || item->rect.isNull()) {
        m_grabOffset = QPoint();
        return;
    }
    // A label whose top is at 100, pressed at 120, gives a vertical offset of -20. Horizontally
    // the centre of the label counts, so a drag changes column when that centre crosses the
    // border, wherever the label was grabbed.
    m_grabOffset = QPoint((item->rect.left() + item->rect.right()) / 2 - press.x(), item->rect.top() - press.y());
}

void ScheduleColumnView::endDrag()
{
    m_grabOffset = QPoint();
}

// Layout.

void ScheduleColumnView::layoutItems()
{
    // placeItem fills the buckets again, so they have to be empty first or items would be listed
    // twice.
    clearBuckets();
    if (m_model) {
        // The current cluster of overlapping items in start order, each with
        // its lane, and the start and end of the last item of each lane:
        // the lane search compares those rather than reading every lane's
        // last instance through its pointer, as a busy day holds dozens of
        // lanes and thousands of items.
        struct Placed
        {
            const Item *item;
            int lane;
        };
        struct LaneEnd
        {
            qint64 startMSecs;
            qint64 endMSecs;
        };
        std::vector<Placed> cluster;
        std::vector<LaneEnd> lanes;
        std::vector<int> laneStarts;
        std::vector<const Item *> laneOrder;
        // Sorts the cluster by lane in linear time, keeping start order within a lane. For A, B, C
        // in lanes 0, 1, 0 the counts become starts 0, 2, 3. Filling puts A at 0, B at 2 and C at
        // 1, so the order is A, C, B. An empty cluster runs through without placing anything, so
        // placeItem does not get a lane count of 0.
        const auto placeCluster = [&] {
            const int count = int(lanes.size());
            // Lane after lane, each in start order, as the buckets expect.
            laneStarts.assign(std::size_t(count) + 1, 0);
            for (const Placed &placed : cluster)
                ++laneStarts[std::size_t(placed.lane) + 1];
            for (int lane = 0; lane < count; ++lane)
                laneStarts[std::size_t(lane) + 1] += laneStarts[std::size_t(lane)];
            laneOrder.resize(cluster.size());
            for (const Placed &placed : cluster)
                laneOrder[std::size_t(laneStarts[std::size_t(placed.lane)]++)] = placed.item;
            int lane = 0;
            for (std::size_t i = 0; i < laneOrder.size(); ++i) {
                // Filling has moved each lane's start on to its end, so an index at or past that
                // value belongs to a later lane. In the example the values are now 2, 3, 3, and
                // index 2 moves on to lane 1.
                while (std::size_t(laneStarts[std::size_t(lane)]) <= i)
                    ++lane;
                // The whole cluster shares one lane count, so its items are equally wide even
                // where fewer of them overlap.
                placeItem(*laneOrder[i], count, lane);
            }
            cluster.clear();
            lanes.clear();
        };
        for (const Item &item : m_model->items()) {
            // The preview stays out of the clusters, so the stored events keep their lanes while
            // something is dragged.
            if (isPreview(item)) {
                placeItem(item, 1, 0);
                continue;
            }
            // A count of 0 opens a new cluster, so the one collected so far is complete and can be
            // placed. This relies on the model listing its items in start order.
            if (item.overlapCount == 0)
                placeCluster();
            const qint64 start = item.instance->getStartMSecs();
            const qint64 end = item.instance->getEndMSecs();
            // What itemsOverlap tells of the lane's last item and this one.
            const auto lane = std::find_if(lanes.begin(), lanes.end(), [start, end](const LaneEnd &last) {
                // Ends are exclusive: an item from 10:00 to 11:00 can follow one from 9:00 to
                // 10:00 in the same lane. The search takes the leftmost free lane, and a new lane
                // is added only when none is free.
                return !(last.startMSecs < end && start < last.endMSecs);
            });
            if (lane == lanes.end()) {
                cluster.push_back({&item, int(lanes.size())});
                lanes.push_back({start, end});
            } else {
                cluster.push_back({&item, int(lane - lanes.begin())});
                *lane = {start, end};
            }
        }
        // No later item closes the last cluster, so it is placed here.
        placeCluster();
    }
    if (m_header)
        m_header->setOutOfViewTagsDirty();
}

bool ScheduleColumnView::placePreview(const std::vector<const Item *> &previews)
{
    // The preview takes the whole column over the other items, as a full
    // layout places it.
    for (const Item *item : previews)
        placeItem(*item, 1, 0);
    if (m_header)
        m_header->setOutOfViewTagsDirty();
    return true;
}

// Writes the item's rectangles and enters it in the bucket of each column it is drawn in. rect is
// the label in the column where the instance starts, and dayRects are its continuations in later
// columns.
void ScheduleColumnView::placeItem(const Item &item, int laneCount, int lane)
{
    // With a column of 100 and a margin of 5, three lanes are 30 wide and start at 5, 35 and 65.
    // Pixels left over by the division stay free on the right.
    const int laneWidth = (m_columnWidth - 2 * m_laneMargin) / laneCount;
    const int laneX = m_laneMargin + lane * laneWidth;
    const Scheduling::EventInstance &instance = *item.instance;
    const qint64 s = secondsFromColumnTop(instance.getStart().time());
    const qint64 d = instance.getDuration();
    const float perPixel = secondsPerPixel();
    const int day = item.day;
    if (day >= 0) {
        const int columnX = laneX + m_gutterWidth + m_columnWidth * day;
        const int top = roundPixels(float(s) / perPixel);
        // At least two pixels, so that a very short event remains visible at a small scale.
        const int height = std::max(2, roundPixels(float(d) / perPixel));
        item.rect = QRect(columnX + 1, top, laneWidth, height);
        addToBucket(day, &item);
    } else {
        // An instance that started before the first column has no label. The null rect is what
        // beginDrag and addTag test for.
        item.rect = QRect();
    }
    // Items are laid out again on resize and zoom, so old continuations have to go first.
    item.dayRects.clear();
    if (d < secondsPerDay - s)
        return;
    // Counts the full days beyond the first continuation. With columns from midnight, 36 hours
    // from 18:00 leave 108000 seconds after the first midnight. That is one full day, so the last
    // column is day + 2, where the event ends at 06:00.
    const qint64 extra = (d - (secondsPerDay - s)) / secondsPerDay;
    const qint64 lastColumn = qint64(day) + extra + 1;
    // A negative day starts at column 0, and columns after the last one shown are cut off.
    for (qint64 j = std::max(day, -1) + 1; j <= lastColumn && j < m_dayCount; ++j) {
        const int left = m_gutterWidth + 1 + m_columnWidth * int(j) + laneX;
        // Only the last column has a real end. The others reach ten pixels beyond the widget at
        // top and bottom, so that no edge shows where the event merely continues.
        const int bottom = j == lastColumn
                               ? roundPixels(float(secondsFromColumnTop(instance.getEnd().time())) / perPixel) - 1
                               : height() + 10;
        item.dayRects.append(QRect(QPoint(left, -10), QPoint(left + laneWidth - 1, bottom)));
        addToBucket(int(j), &item);
    }
}

// Painting.

QRegion ScheduleColumnView::eventArea(int top, int bottom) const
{
    QRegion area;
    if (!model())
        return area;
    // Both rows count, hence the + 1.
    const QRect band(0, top, width(), bottom - top + 1);
    for (const ScheduleModelItem &item : model()->items()) {
        if (item.day >= 0 && item.rect.intersects(band))
            area += item.rect;
        for (const QRect &rect : item.dayRects) {
            if (rect.intersects(band))
                area += rect;
        }
    }
    return area;
}

void ScheduleColumnView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QLocale locale;
    const int h = m_hourHeight;
    const int fh = painter.fontMetrics().height();
    const int start = int(m_columnStartHour);
    const bool halfHours = 8 * fh < h;
    QPen halfHourPen(m_gridColour, 1, Qt::DotLine);
    // When an hour is no taller than two text lines, every second hour is labelled: the first,
    // third, fifth and so on after the start. The loop still runs 23 times, and its later rows
    // fall below the widget. Half hours need more than eight text lines, so both never apply
    // together.
    const int step = h <= 2 * fh ? 2 * h : h;
    QTime time(start, 0);
    int y = h;
    for (int i = 0; i < 23; ++i) {
        time = time.addSecs(3600);
        painter.setPen(m_textColour);
        painter.drawText(QRect(QPoint(0, y - fh), QPoint(m_gutterWidth - 1, y + fh - 1)), Qt::AlignCenter,
                         locale.toString(time, QStringLiteral("hh:mm")));
        painter.setPen(m_gridColour);
        painter.drawLine(m_gutterWidth, y, width(), y);
        if (halfHours) {
            painter.setPen(halfHourPen);
            painter.drawLine(m_gutterWidth, y - step / 2, width(), y - step / 2);
        }
        if (step == 2 * h)
            time = time.addSecs(3600);
        y += step;
    }
    painter.setPen(m_gridColour);
    painter.drawLine(m_gutterWidth, 24 * h - 1, width(), 24 * h - 1);
    // With columns from midnight, the foot of the view is itself a day border and gets a double
    // line.
    if (start == 0)
        painter.drawLine(m_gutterWidth, 24 * h - 2, width(), 24 * h - 2);
    // With a start hour of 4 and 48 pixels an hour, midnight is at 960.
    const int midnight = int(float(24 - start) / (1.0f / float(h)));
    // The scroll area moves the view up as it scrolls, so the negated y is the scroll position.
    const int scrolled = m_header ? -this->y() : 0;
    // Once midnight has scrolled off the top, the row is left out, and the header names the later
    // day instead (see columnDate).
    if (start != 0 && (!m_header || scrolled < midnight)) {
        // The row lies behind the events: an event across midnight hides
        // it, as it hides the day area, rather than wearing its lines and
        // day names through its own words.
        painter.save();
        painter.setClipRegion(QRegion(rect()) - eventArea(midnight - int(1.25 * fh), midnight + 1));
        for (const int line : {midnight - 2, midnight, midnight + 1})
            painter.drawLine(m_gutterWidth, line, width(), line);
        painter.setPen(m_textColour);
        const int top = midnight - int(1.25 * fh);
        for (int column = 0; column < m_dayCount; ++column) {
            const int left = m_gutterWidth + column * m_columnWidth;
            // What lies below midnight belongs to the next date, hence column + 1.
            painter.drawText(QRect(QPoint(left + 1, top), QPoint(left + m_columnWidth, top + fh - 1)), Qt::AlignCenter,
                             dayLabel(firstColumnDate().addDays(column + 1), painter.fontMetrics(), m_columnWidth - 2));
        }
        painter.restore();
    }
    m_exposed = event->region();
    // The items go over the grid and the midnight row, and the time cursor over the items.
    drawItems(&painter, true);
    drawCursorTime(&painter);
}

// Resizing and zoom.

void ScheduleColumnView::resizeEvent(QResizeEvent *event)
{
    AbstractScheduleView::resizeEvent(event);
    // Column widths depend on the width alone. Height changes come from zoom and fitToHeight,
    // which lay out themselves.
    if (event->size().width() == event->oldSize().width())
        return;
    m_columnWidth = (width() - m_gutterWidth) / std::max(m_dayCount, 1);
    m_laneMargin = m_columnWidth / 20;
    layoutItems();
}

void ScheduleColumnView::fitToHeight()
{
    // Rounded down so that the day fits without scrolling: 500 pixels give 20 an hour, 480 in all.
    // The minimum of 1 keeps secondsPerPixel finite.
    m_hourHeight = std::max(1, m_fitHeight / 24);
    m_zoomInAction->setEnabled(true);
    // The fitted height is the smallest scale, so only zooming in is left.
    m_zoomOutAction->setEnabled(false);
    m_zoomToFitAction->setEnabled(false);
    setFixedHeight(24 * m_hourHeight);
    layoutItems();
}

void ScheduleColumnView::zoomToFit(int height)
{
    if (height != 0)
        m_fitHeight = height;
    fitToHeight();
}

// Scales the hour height and scrolls so that the anchor stays where it was. A valid anchorTime
// returns to the given fraction of the page. Without one, the sign of fraction decides: negative
// keeps the top, positive the bottom, and 0 goes to the middle.
void ScheduleColumnView::zoom(int anchorY, float factor)
{
    QTime anchorTime;
    float fraction = 0.5f;
    QScrollBar *bar = m_header ? m_header->scrollArea()->verticalScrollBar() : nullptr;
    // The anchor is read in the first column: only its time of day counts.
    const int anchorX = m_gutterWidth + 1;
    if (bar) {
        const int value = bar->value();
        const int page = std::max(bar->pageStep(), 1);
        if (anchorY >= 0) {
            anchorTime = timeAt(QPoint(anchorX, anchorY + value)).time();
            fraction = float(anchorY) / float(page);
        } else if (!bar->isVisible()) {
            fraction = 0;
        } else if (value == bar->minimum()) {
            fraction = -1;
        } else if (value == bar->maximum()) {
            fraction = 1;
        } else {
            // At 60 pixels an hour, a start hour of 4, a page of 600 and a scroll value of 300,
            // the middle is y = 600, or 14:00. A factor of 1.5 moves 14:00 to 900, and the new
            // value of 600 centres it again.
            anchorTime = timeAt(QPoint(anchorX, value + page / 2)).time();
        }
    }
    m_hourHeight = std::max(1, int(float(m_hourHeight) * factor));
    if (factor < 1) {
        // The day never shrinks below the fitted height. Nothing is left to scroll then, so the
        // anchor is dropped.
        if (24 * m_hourHeight < m_fitHeight) {
            fitToHeight();
            return;
        }
        m_zoomInAction->setEnabled(true);
    } else {
        // Tested after scaling, so the step that passes 200 still happens: 150 becomes 225, and
        // only then is zooming in disabled.
        if (m_hourHeight > 200)
            m_zoomInAction->setEnabled(false);
        m_zoomOutAction->setEnabled(true);
        m_zoomToFitAction->setEnabled(true);
    }
    // The height has to change before the scroll bar is set, since the bar clamps a value to its
    // current range.
    setFixedHeight(24 * m_hourHeight);
    layoutItems();
    if (!bar)
        return;
    if (anchorTime.isValid()) {
        const float position = float(secondsFromColumnTop(anchorTime)) / secondsPerPixel();
        bar->setValue(int(float(roundPixels(position)) - float(bar->pageStep()) * fraction));
    } else if (fraction < 0) {
        bar->setValue(bar->minimum());
    } else if (fraction > 0) {
        bar->setValue(bar->maximum());
    } else {
        bar->setValue((bar->maximum() - bar->minimum()) / 2);
    }
}

// Handles Ctrl (zoom) and Shift (change the day), and returns false for a plain wheel so that the
// caller lets it scroll. viewportY is relative to the visible area, as zoom expects of its anchor.
bool ScheduleColumnView::handleWheel(QWheelEvent *event, int viewportY)
{
    // Some platforms report a wheel turned with a modifier key as horizontal, so x is used when y
    // is 0.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (event->modifiers() & Qt::ControlModifier) {
        const int vertical = event->angleDelta().y();
        // A notch (120) zooms by a fifth, finer than the actions' steps so
        // that the wheel can settle on a height. A power of the step, so that
        // small touchpad deltas zoom the way the wheel turns, never the
        // other way.
        const float factor = std::pow(wheelNotchFactor, float(vertical) / 120.0f);
        if (vertical > 0 && m_zoomInAction->isEnabled())
            zoom(viewportY, factor);
        else if (vertical < 0 && m_zoomOutAction->isEnabled())
            zoom(viewportY, factor);
        // Accepted even at the zoom limits, so that a Ctrl wheel does not suddenly scroll there.
        event->accept();
        return true;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        if (delta != 0)
            stepDay(delta > 0);
        event->accept();
        return true;
    }
    return false;
}

void ScheduleColumnView::wheelEvent(QWheelEvent *event)
{
    const QWidget *viewport = m_header ? m_header->scrollArea()->viewport() : nullptr;
    // The event position counts from the top of the whole day, so it is mapped to the viewport
    // first.
    const int y = int(viewport ? mapTo(viewport, event->position()).y() : event->position().y());
    if (!handleWheel(event, y))
        event->ignore();
}

bool ScheduleColumnView::eventFilter(QObject *watched, QEvent *event)
{
    // The header installs the view as a filter on the viewport. Returning true here keeps the
    // scroll area from scrolling as well. The position is already in viewport coordinates.
    if (m_header && watched == m_header->scrollArea()->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        return handleWheel(wheel, int(wheel->position().y()));
    }
    return AbstractScheduleView::eventFilter(watched, event);
}

// Resizing an instance by its edges.

void ScheduleColumnView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_readOnly) {
        AbstractScheduleView::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // With no drag under way, this only looks for an edge under the pointer. The cursor shape,
    // m_resizingStart and m_resizeAnchor set here are what a following press and drag rely on. The
    // anchor is the end of the instance that stays in place.
    if (m_dragKind == NoDrag) {
        const QDateTime time = timeAt(point);
        if (const Item *item = itemAt(point, time)) {
            const QRect &label = item->rect;
            // At most a third of the label, so a low one keeps a middle part for ordinary
            // dragging: 12 pixels high gives edges of 4.
            const int edge = std::min(label.height() / 3, 10);
            if (label.contains(point) && point.y() - edge < label.top()) {
                setCursor(Qt::SizeVerCursor);
                m_resizingStart = true;
                m_resizeAnchor = item->instance->getEnd();
                return;
            }
            // The foot of the label is the real end only when the instance does not continue in
            // another column.
            if (label.contains(point) && item->dayRects.isEmpty() && label.bottom() < point.y() + edge) {
                setCursor(Qt::SizeVerCursor);
                m_resizingStart = false;
                m_resizeAnchor = item->instance->getStart();
                return;
            }
            // Otherwise the end is the foot of the last continuation. One cut off at the last
            // column reaches ten pixels below the widget, and as the edge is at most 10, its foot
            // cannot be grabbed.
            if (!label.contains(point) && !item->dayRects.isEmpty() && item->day + item->dayRects.size() < m_dayCount &&
                item->dayRects.last().contains(point) && item->dayRects.last().bottom() < point.y() + edge) {
                setCursor(Qt::SizeVerCursor);
                m_resizingStart = false;
                m_resizeAnchor = item->instance->getStart();
                return;
            }
        }
        unsetCursor();
        AbstractScheduleView::mouseMoveEvent(event);
        return;
    }
    if (m_dragKind == EdgeResize) {
        updateCursorTime(point);
        // The dragged edge has crossed the fixed one. Clearing the cursor time also makes a
        // release here change nothing, since mouseReleaseEvent runs the operation only for a valid
        // time.
        if ((m_resizingStart && m_cursorTime > m_resizeAnchor) || (!m_resizingStart && m_cursorTime < m_resizeAnchor)) {
            updateCursorTime(QPoint());
            setCursor(Qt::ForbiddenCursor);
            removePreview();
        } else {
            setCursor(Qt::SizeVerCursor);
            if (const auto operation = resizeOperation()) {
                // Only the area returned for the preview is repainted. The full update below is
                // for moves that leave no operation to preview.
                update(previewOperation(*operation));
                return;
            }
        }
        update();
        return;
    }
    unsetCursor();
    AbstractScheduleView::mouseMoveEvent(event);
}

void ScheduleColumnView::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // The resize cursor is the sign that the last move found an edge. Other presses, and items
    // with no stored event, go to the base class.
    if (!m_readOnly && event->button() == Qt::LeftButton && cursor().shape() == Qt::SizeVerCursor) {
        const QDateTime time = timeAt(point);
        const Item *item = itemAt(point, time);
        const auto stored = item ? Archive::getConstObject<Scheduling::Event>(item->getEventId())
                                 : Archive::ConstObjectPtr<Scheduling::Event>();
        if (item && stored) {
            // For one occurrence of a repeating event, keeps how many days it lies after the
            // event's own start: 7 for an occurrence on the 8th of an event that starts on the
            // 1st.
            if (item->instance->getOccurrenceDate().isValid())
                m_dragDayOffset = int(stored->getStartDate().daysTo(item->instance->getStart().date()));
            m_selectedEventId = int(item->getEventId());
            m_dragKind = EdgeResize;
            m_showCursorTime = true;
            updateCursorTime(point);
            m_draggedCopy =
                std::shared_ptr<Scheduling::Event>(static_cast<Scheduling::Event *>(stored->clone().release()));
            update();
            return;
        }
    }
    AbstractScheduleView::mousePressEvent(event);
}

// Used for both the preview and the drop, so the result matches what was shown. Null means there
// is no valid drop time, and both callers test for it.
std::unique_ptr<AbstractOperation<Scheduling::Event>> ScheduleColumnView::resizeOperation() const
{
    const QDateTime time = dropStartTime();
    if (!time.isValid())
        return nullptr;
    if (m_resizingStart)
        return std::make_unique<MoveScheduledEventOp>(time, false);
    return std::make_unique<ChangeScheduledEventEndTypeOp>(time);
}

void ScheduleColumnView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragKind != EdgeResize) {
        AbstractScheduleView::mouseReleaseEvent(event);
        return;
    }
    // The operation has to run before the reset below, which clears the event id, the cursor time
    // and the day offset.
    if (m_cursorTime.isValid()) {
        if (auto operation = resizeOperation())
            runEventOperation(UndoController::instance(), m_selectedEventId, std::move(operation));
    }
    // The reset runs whether or not anything was changed, so a cancelled drag leaves no state
    // behind for the next one.
    m_draggedCopy.reset();
    removePreview();
    m_selectedEventId = -1;
    unsetCursor();
    m_showCursorTime = false;
    m_cursorPos = QPoint();
    m_cursorLineLength = 0;
    m_cursorTime = QDateTime();
    m_dragKind = NoDrag;
    m_dragDayOffset = 0;
    m_pressPos = QPoint();
    event->accept();
    update();
}

// The header.

ScheduleColumnHeader::ScheduleColumnHeader(ScheduleColumnView *view, QWidget *parent)
    : QWidget(parent), m_scrollArea(new QScrollArea(this)), m_view(view)
{
    // From here on the view reaches its scroll bar and viewport through this pointer.
    m_view->m_header = this;
    m_view->setParent(this);
    m_scrollArea->setWidget(m_view);
    // The view's width follows the viewport, while its fixed height of 24 hours makes the area
    // scroll vertically.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->viewport()->installEventFilter(m_view);
    QPalette palette = m_scrollArea->palette();
    // The header paints the weekend fill and column lines behind the view, so the scroll area must
    // not cover them.
    palette.setBrush(QPalette::All, QPalette::Window, Qt::transparent);
    m_scrollArea->setPalette(palette);
    m_scrollArea->move(0, m_view->headerHeight());
    m_tagPen = QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // Scrolling and zooming both change which items are out of sight.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ScheduleColumnHeader::setOutOfViewTagsDirty);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ScheduleColumnHeader::setOutOfViewTagsDirty);
}

// Only marks the tags as stale. They are computed on the next read, so a burst of scroll or layout
// changes costs a single pass over the items.
void ScheduleColumnHeader::setOutOfViewTagsDirty()
{
    m_tagsDirty = true;
    update();
}

// Gives midnight in the header's own coordinates. With a header of 30, a scroll of 200, a start
// hour of 4 and 48 pixels an hour it is 30 - 200 + 960 = 790.
int ScheduleColumnHeader::midnightY() const
{
    return int(float(m_view->headerHeight() + m_view->y()) +
               float(24 - int(m_view->columnStartHour())) * float(m_view->hourHeight()));
}

// When midnight has scrolled under the headings, only the later day's hours are visible, so the
// column is named after that day.
QDate ScheduleColumnHeader::columnDate(int column) const
{
    const QDate top = m_view->firstColumnDate().addDays(column);
    return midnightY() < m_view->headerHeight() ? top.addDays(1) : top;
}

const std::map<int, std::pair<quint8, quint8>> &ScheduleColumnHeader::outOfViewTags()
{
    if (m_tagsDirty)
        updateOutOfViewTags();
    return m_outOfViewTags;
}

void ScheduleColumnHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The two pixels left at the bottom are where paintEvent draws the marks for items further
    // down.
    m_scrollArea->setFixedSize(width(), std::max(0, height() - m_view->headerHeight() - 2));
    m_view->m_fitHeight = m_scrollArea->height();
    // A day shorter than the area is stretched to fill it. Otherwise the user's scale is kept, and
    // zooming out becomes possible.
    if (24 * m_view->m_hourHeight < m_view->m_fitHeight) {
        m_view->fitToHeight();
    } else {
        m_view->m_zoomOutAction->setEnabled(true);
        m_view->m_zoomToFitAction->setEnabled(true);
    }
}

void ScheduleColumnHeader::updateOutOfViewTags()
{
    m_outOfViewTags.clear();
    m_tagsDirty = false;
    ScheduleModel *model = m_view->model();
    if (!model)
        return;
    const int top = m_scrollArea->verticalScrollBar()->value();
    const int bottom = top + m_scrollArea->height() - 1;
    for (const ScheduleModelItem &item : model->items()) {
        const int tag = model->getEventPriority(item);
        // One bit for each tag, so tag 2 gives 4. A negative tag gives no bits and leaves no mark.
        const quint8 mask = tag < 0 ? 0 : quint8(1u << (unsigned(tag) % 32));
        addTag(item.day, mask, item.rect, top, bottom);
        int column = item.day;
        for (const QRect &rect : item.dayRects)
            addTag(++column, mask, rect, top, bottom);
    }
}

void ScheduleColumnHeader::addTag(int column, quint8 mask, const QRect &rect, int visibleTop, int visibleBottom)
{
    // A null rect is an instance without a label, which began before the first column.
    if (column < 0 || rect.isNull() || column > m_view->dayCount())
        return;
    // The entry is created even if no bit is set, so paintEvent skips empty ones.
    auto &[above, below] = m_outOfViewTags[column];
    if ((above & mask) && (below & mask))
        return;
    if (rect.bottom() < visibleTop)
        above |= mask;
    else if (visibleBottom < rect.top())
        below |= mask;
}

void ScheduleColumnHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int g = m_view->gutterWidth();
    const int w = m_view->columnWidth();
    const int r = m_view->headerHeight();
    const int h = m_view->hourHeight();
    const QColor weekendFill(0xf2, 0xf2, 0xf2);
    // The grid ends at the foot of the day or of the widget, whichever comes first.
    const int bottom = std::min(24 * h + r, height());
    painter.setPen(m_view->m_gridColour);
    painter.drawLine(g, r, g, bottom);

    const int midnight = midnightY();
    const bool midnightVisible = midnight >= r && midnight < height();
    int x = g + 1;
    for (int column = 0; column < m_view->dayCount(); ++column) {
        QDate date = columnDate(column);
        // Saturday and Sunday are 6 and 7. If midnight is in view, this fill stops there, and the
        // part below is filled according to the next date.
        if (date.dayOfWeek() >= 6) {
            painter.fillRect(QRect(QPoint(x, r), QPoint(x + w - 1, (midnightVisible ? midnight : bottom) - 1)),
                             weekendFill);
            painter.setPen(m_view->m_mutedColour);
        } else {
            painter.setPen(m_view->m_textColour);
        }
        painter.drawText(QRect(QPoint(x, 0), QPoint(x + w - 1, r - 3)), Qt::AlignCenter,
                         AbstractScheduleView::dayLabel(date, painter.fontMetrics(), w - 2));
        date = date.addDays(1);
        painter.setPen(m_view->m_gridColour);
        int upperEnd = bottom;
        if (midnightVisible) {
            if (date.dayOfWeek() >= 6)
                painter.fillRect(QRect(QPoint(x, midnight), QPoint(x + w - 1, bottom - 1)), weekendFill);
            // The double line before the first of a month follows midnight. In the column of the
            // 31st it runs down the right side as far as midnight, then continues on the left side
            // below it, where the 1st begins.
            if (date.day() == 1) {
                painter.drawLine(x - 4, midnight, x - 4, bottom);
                painter.drawLine(x - 2, midnight, x - 2, bottom);
            }
            upperEnd = midnight;
        }
        if (date.day() == 1) {
            painter.drawLine(x + w - 4, r, x + w - 4, upperEnd);
            painter.drawLine(x + w - 2, r, x + w - 2, upperEnd);
        }
        painter.drawLine(x + w - 1, r, x + w - 1, bottom);
        x += w;
    }
    painter.drawLine(0, r - 2, width(), r - 2);
    painter.drawLine(0, r - 1, width(), r - 1);

    if (m_scrollArea->verticalScrollBar()->isVisible()) {
        const int margin = m_view->laneMargin();
        for (const auto &[column, masks] : outOfViewTags()) {
            const auto [above, below] = masks;
            if (!above && !below)
                continue;
            // The tags present share the column: with a width of 100, a margin of 5 and two tags,
            // each mark gets 45 pixels.
            const int a = above ? (w - 2 * margin) / std::popcount(unsigned(above)) : 0;
            const int b = below ? (w - 2 * margin) / std::popcount(unsigned(below)) : 0;
            int xa = g + margin + column * w;
            int xb = xa;
            for (int tag = 0; tag < 4; ++tag) {
                m_tagPen.setColor(AbstractScheduleView::tagColours(tag).first);
                painter.setPen(m_tagPen);
                if (above & (1u << tag)) {
                    painter.drawLine(xa + 2, r - 3, xa + a - 2, r - 3);
                    xa += a;
                }
                if (below & (1u << tag)) {
                    painter.drawLine(xb + 2, bottom - 1, xb + b - 2, bottom - 1);
                    xb += b;
                }
            }
        }
    } else {
        // Without a scroll bar the whole day is in view, so there is nothing to mark.
        m_outOfViewTags.clear();
        m_tagsDirty = false;
        painter.setPen(QPen(m_view->m_gridColour, 1, Qt::DotLine));
        painter.drawLine(g, bottom, width(), bottom);
    }
}
