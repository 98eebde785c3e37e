/*
 * Lays out, paints and steers a calendar of day cells, with a month variant on top. layoutItems()
 * walks the model once and turns it into box rectangles, day buckets and labels for what did not
 * fit; painting, hit testing and time inference read that result, so the cell sizes must be set
 * before it runs. Cells have no time axis: inferTimeAt() works out a time from the boxes around a
 * point, for timeAt() and updateCursorTime() alike. During a drag the item is found again by event
 * id and start. The month view begins its grid on the Monday of the week that holds the 1st.
 */
#include "schedule_views/schedule_grid_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// In seconds: the furthest an inferred time may lie from the single box it is measured from.
constexpr qint64 threeHours = 10800;

bool isPreview(const ScheduleModelItem &item)
{
    return item.getEventId() == Scheduling::EventInstance::unstoredEventId;
}

// A default QRect has its right edge one less than its left, so an item that layoutItems() gave no
// box fails this test.
bool isShown(const QRect &rect)
{
    return rect.left() <= rect.right() && rect.top() <= rect.bottom();
}

QDateTime at(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

ScheduleGridView::ScheduleGridView(int rows, ScheduleViewOwner *owner, QWidget *parent)
    : AbstractScheduleView(owner, parent),
      m_rows(rows),
      m_labelWidth(fontMetrics().horizontalAdvance(QStringLiteral(" MMM ")))
{
    m_dayCount = rows * 7;
    m_computeOverlaps = false;
    clearBuckets();
}

QString ScheduleGridView::rangeTitle(const QDate &first, const QDate &last)
{
    // From 29 December 2025 to 25 January 2026 both parts are added: "Monday 29 December 2025 -
    // Sunday 25 January 2026". Within one month the first date is just weekday and day.
    QString format = QStringLiteral("dddd d");
    if (first.month() != last.month())
        format += QStringLiteral(" MMMM");
    if (first.year() != last.year())
        format += QStringLiteral(" yyyy");
    const QLocale locale;
    return locale.toString(first, format) + QStringLiteral(" - ") +
           locale.toString(last, QStringLiteral("dddd d MMMM yyyy"));
}

QString ScheduleGridView::title() const
{
    const QLocale::Language language = QLocale().language();
    if (language == QLocale::Chinese || language == QLocale::Japanese)
        return AbstractScheduleView::title();
    return rangeTitle(m_firstDate, m_firstDate.addDays(m_dayCount - 1));
}

QPoint ScheduleGridView::cellOrigin(int day) const
{
    return {(day % 7) * m_cellWidth, m_headerHeight + (day / 7) * m_cellHeight};
}

// Geometry.

ScheduleGridView::BoxColumn ScheduleGridView::boxColumn(int day) const
{
    const QPoint cell = cellOrigin(day);
    const int beside = m_cellWidth - (m_itemGap + m_labelWidth);
    // A box shows its start time and, below it, as much of the playlist's
    // name as its width holds. Beside the day numbers a narrow cell (a small
    // screen, a language with long words in the page's other parts) leaves
    // room for a letter of the name and the rest of the cell empty: there
    // the boxes take the cell's width below the day's label instead.
    if (beside >= 2 * fontMetrics().horizontalAdvance(QStringLiteral("00:00")))
        return {cell + QPoint(m_labelWidth, 0), beside, m_itemGap};
    // The 1st has its month name above the number, so its boxes start a line lower. With a 16
    // pixel font and a gap of 7 the first offset is 1 + 16 + 3 = 20, or 36 on the 1st.
    const int labelLines = m_firstDate.addDays(day).day() == 1 ? 2 : 1;
    return {cell + QPoint(m_itemGap, 0), m_cellWidth - 2 * m_itemGap,
            1 + labelLines * fontMetrics().height() + m_itemGap / 2};
}

void ScheduleGridView::resizeEvent(QResizeEvent *event)
{
    AbstractScheduleView::resizeEvent(event);
    // Whole pixels: a width of 705 gives cells of 100, and the 5 pixels left over on the right
    // belong to no day.
    m_cellHeight = (height() - m_headerHeight) / m_rows;
    m_cellWidth = width() / 7;
    layoutItems();
}

// Relies on the model giving a day's items one after another: a change of day closes the day
// before and starts a new stack. The rectangles are written into the model's own items, so a model
// that rebuilds its items needs a new layout.
void ScheduleGridView::layoutItems()
{
    m_moreItems.clear();
    clearBuckets();
    if (m_model) {
        const int fontHeight = fontMetrics().height();
        const int boxHeight = int(2.5 * fontHeight);
        bool started = false;
        qint32 day = 0;
        int offset = m_itemGap;
        QPoint cell;
        int boxWidth = 0;
        int hidden = 0;
        const auto finishDay = [&] {
            if (!started || hidden == 0)
                return;
            const BoxColumn column = boxColumn(day);
            const QPoint cellTop = cellOrigin(day);
            int x = column.origin.x();
            const int bottom = cellTop.y() + m_cellHeight - 1;
            // Beside the boxes the label column is empty below the day's
            // label: the text, drawn to the right, may run into it rather
            // than lose its end ("1 more it...") with the cell's room unused.
            const int labelLines = m_firstDate.addDays(day).day() == 1 ? 2 : 1;
            if (x > cellTop.x() + 1 && m_cellHeight >= (labelLines + 1) * fontHeight + 2)
                x = cellTop.x() + 1;
            // Its right end keeps two pixels clear of the grid line.
            const int right = std::max(column.origin.x() + column.width - 1, cellTop.x() + m_cellWidth - 3);
            m_moreItems.append({hidden, QRect(QPoint(x, bottom - fontHeight + 1), QPoint(right, bottom))});
        };
        for (const Item &item : m_model->items()) {
            if (!started || item.day != day) {
                // Must come before day and hidden are overwritten, as it reports on the day just
                // ended.
                finishDay();
                started = true;
                day = item.day;
                hidden = 0;
                const BoxColumn column = boxColumn(std::max(day, 0));
                const bool inGrid = day >= 0 && day <= m_dayCount;
                offset = inGrid ? column.firstOffset : m_itemGap;
                boxWidth = column.width;
                cell = inGrid ? column.origin : QPoint();
            }
            item.dayRects.clear();
            // An item from before the first date gets neither box nor bucket and is not counted as
            // hidden.
            if (item.day < 0) {
                item.rect = QRect();
                continue;
            }
            // A box must leave more than two gaps free below it. With a 16 pixel font (box 40), a
            // gap of 7 and a cell of 120 the limit is 66: offsets 7 and 54 fit, 101 does not. The
            // offset grows only when a box is placed and the boxes are equally high, so after the
            // first miss the rest of the day misses too; inferTimeAt() counts on that.
            if (offset < m_cellHeight - (2 * m_itemGap + boxHeight)) {
                item.rect = QRect(QPoint(cell.x(), cell.y() + offset),
                                  QPoint(cell.x() + boxWidth - 1, cell.y() + offset + boxHeight - 1));
                offset += boxHeight + m_itemGap;
            } else {
                item.rect = QRect();
                if (!isPreview(item))
                    ++hidden;
            }
            // Items without a box go into the bucket too, so draggedItem() can still find them.
            addToBucket(item.day, &item);
        }
        // No change of day follows the last item, so its day is closed here.
        finishDay();
    }
    // Without tracking, Qt reports moves only while a button is held, and the hand cursor over a
    // label needs them at other times. With no labels left the flag must drop, or the next release
    // would count as a click on one.
    setMouseTracking(!m_moreItems.isEmpty());
    if (m_moreItems.isEmpty())
        m_overMoreLabel = false;
}

int ScheduleGridView::dayIndexAt(const QPoint &point) const
{
    if (point.isNull() || point.y() <= m_headerHeight || point.x() < 0 || point.x() >= 7 * m_cellWidth ||
        point.y() >= m_headerHeight + m_rows * m_cellHeight || m_cellWidth <= 0 || m_cellHeight <= 0)
        return -1;
    // With cells of 100 by 80 under the 26 pixel header, (250, 130) is column 2 and row (130 - 26)
    // / 80 = 1, so day 9. The size tests above keep a zero from reaching these divisions.
    return point.x() / m_cellWidth + ((point.y() - m_headerHeight) / m_cellHeight) * 7;
}

int ScheduleGridView::bucketAt(const QPoint &point) const
{
    return dayIndexAt(point);
}

const ScheduleModelItem *ScheduleGridView::draggedItem() const
{
    if (!m_dragging || !m_model)
        return nullptr;
    for (const Item *item : bucket(int(m_firstDate.daysTo(m_draggedStart.date())))) {
        // The start is compared as well, because instances of one event share its id.
        if (item->getEventId() == m_draggedEventId && item->instance->getStart() == m_draggedStart)
            return item;
    }
    return nullptr;
}

// Time under a point.

QDateTime ScheduleGridView::timeAt(const QPoint &point) const
{
    return inferTimeAt(point, nullptr);
}

QDateTime ScheduleGridView::inferTimeAt(const QPoint &point, QPoint *cursor) const
{
    const Item *dragged = draggedItem();
    // Over its own box the dragged item has no new time; updateCursorTime() then takes the cursor
    // line away.
    if (dragged && dragged->rect.contains(point))
        return {};
    const int day = dayIndexAt(point);
    if (day < 0)
        return {};
    const Item *prev = nullptr;
    const Item *next = nullptr;
    // Finds the boxes around the point. The middle of a box decides: above it the point comes
    // before that item, otherwise after. The first item without a box ends the search, so below
    // the last visible box there is no next, even if hidden items follow.
    for (const Item *item : bucket(day)) {
        if (isPreview(*item))
            continue;
        if (!isShown(item->rect))
            break;
        if ((item->rect.top() + item->rect.bottom()) / 2 > point.y()) {
            next = item;
            break;
        }
        prev = item;
    }
    const QDate date = m_firstDate.addDays(day);
    // A dragged item tries to keep its time of day, so that moving it to another cell changes just
    // its date; the branches below drop that time where it does not fit between the neighbours.
    const std::optional<QTime> draggedTime =
        m_dragging ? std::optional<QTime>(m_draggedStart.time()) : std::optional<QTime>();
    const auto setCursor = [cursor](const QPoint &p) {
        if (cursor)
            *cursor = p;
    };

    if (!prev && !next) {
        setCursor(QPoint(boxColumn(day).origin.x(), cellOrigin(day).y() + m_cellHeight / 2));
        return at(date, draggedTime ? *draggedTime : QTime(12, 0));
    }
    if (prev && !next) {
        const QDateTime prevStart = prev->instance->getStart();
        if (draggedTime && prevStart.time() < *draggedTime)
            return at(prevStart.date(), *draggedTime);
        setCursor(QPoint(prev->rect.left(), prev->rect.bottom() + m_itemGap));
        // Measured from the end, or from the start if the item runs into another day. Goes half
        // the way to midnight but at most three hours: after 22:00 that is 23:00, after 10:00 it
        // is 13:00.
        const QDateTime t = prev->instance->getSpannedDays() == 0 ? prev->instance->getEnd() : prevStart;
        const qint64 toMidnight = t.secsTo(at(t.date().addDays(1), QTime(0, 0)));
        return t.addSecs(std::min(toMidnight / 2, threeHours));
    }
    const QDateTime nextStart = next->instance->getStart();
    if (!prev) {
        if (draggedTime && *draggedTime < nextStart.time())
            return at(nextStart.date(), *draggedTime);
        setCursor(QPoint(next->rect.left(), next->rect.top() - m_itemGap));
        // The mirror of the case above, counted back towards midnight: before 04:00 it gives 02:00
        // (half), before 10:00 it gives 07:00 (three hours).
        const qint64 s = nextStart.time().msecsSinceStartOfDay() / 1000;
        return at(nextStart.date(), QTime(0, 0)).addSecs(std::max(s - threeHours, s / 2));
    }
    setCursor(QPoint(prev->rect.left(), prev->rect.bottom() + m_itemGap / 2 + 1));
    const QDateTime prevEnd = prev->instance->getEnd();
    // If the previous item is still running when the next starts, its start is used, so that the
    // result does not pass the next. 09:00 to 10:00 followed by 12:00 gives 11:00; if the first
    // ran until 13:00 it would be 10:30.
    const QDateTime t = prevEnd < nextStart ? prevEnd : prev->instance->getStart();
    if (draggedTime) {
        const QDateTime kept = at(prev->instance->getStart().date(), *draggedTime);
        if (t <= kept && kept < nextStart)
            return kept;
    }
    return t.addSecs(t.secsTo(nextStart) / 2);
}

void ScheduleGridView::updateCursorTime(const QPoint &point)
{
    QPoint cursor = m_cursorPos;
    m_cursorTime = inferTimeAt(point, &cursor);
    if (m_cursorTime.isValid()) {
        // From the box column to the cell's left edge.
        m_cursorPos = QPoint(cursor.x() - cursor.x() % std::max(m_cellWidth, 1), cursor.y());
        m_cursorLineLength = m_cellWidth;
    } else {
        m_cursorPos = QPoint();
        m_cursorLineLength = 0;
    }
}

const ScheduleModelItem *ScheduleGridView::itemAt(const QPoint &point, const QDateTime &time) const
{
    if (!time.isValid())
        return nullptr;
    const Item *hit = nullptr;
    for (const Item *item : bucket(int(m_firstDate.daysTo(time.date())))) {
        if (item->rect.contains(point))
            hit = item;
    }
    return hit;
}

// The press point is unused: times here are inferred, so there is no grab offset to keep. The id
// and start stay set after endDrag(); m_dragging alone says whether they count.
void ScheduleGridView::beginDrag(const QPoint &, const Item *item)
{
    m_dragging = item != nullptr;
    if (item) {
        m_draggedEventId = item->getEventId();
        m_draggedStart = item->instance->getStart();
    }
}

void ScheduleGridView::endDrag()
{
    m_dragging = false;
}

// Painting.

void ScheduleGridView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QColor weekendFill(0xf2, 0xf2, 0xf2);
    const QColor todayColour(0x00, 0x80, 0xff);
    const QLocale locale;
    const int w = m_cellWidth;
    const int r = m_headerHeight;
    for (int column = 0; column < 7; ++column) {
        const QDate date = m_firstDate.addDays(column);
        const int x = column * w;
        const bool weekend = date.dayOfWeek() >= 6;
        // The fill reaches the pixels of the next grid line, which the next pass draws over it.
        if (weekend)
            painter.fillRect(QRect(QPoint(x + 1, r), QPoint(x + w, height())), weekendFill);
        painter.setPen(weekend ? m_mutedColour : m_textColour);
        painter.drawText(QRect(QPoint(x + 1, 0), QPoint(x + w, r - 3)), Qt::AlignCenter,
                         locale.toString(date, QStringLiteral("ddd")));
        if (column > 0) {
            painter.setPen(m_gridColour);
            painter.drawLine(x, r, x, height());
        }
    }
    painter.setPen(m_gridColour);
    painter.drawLine(0, r - 2, width(), r - 2);
    painter.drawLine(0, r - 1, width(), r - 1);

    const QDate today = siteToday();
    int y = r;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < 7; ++column) {
            const QDate date = m_firstDate.addDays(row * 7 + column);
            const int x = column * w;
            // On the 1st, extra lines beside the grid run down the cell's left, rightwards from
            // its top and leftwards from its bottom, making a stepped border between the months.
            if (date.day() == 1) {
                painter.setPen(m_gridColour);
                painter.drawLine(x - 3, y, x - 3, y + m_cellHeight);
                painter.drawLine(x - 1, y, x - 1, y + m_cellHeight);
                painter.drawLine(x - 3, y - 1, width(), y - 1);
                painter.drawLine(0, y + m_cellHeight - 1, x, y + m_cellHeight - 1);
            }
            QColor colour = m_textColour;
            // Today wins over muting. A highlight month of -1 mutes weekends alone.
            if (date == today)
                colour = todayColour;
            else if (date.dayOfWeek() >= 6 || (m_highlightMonth != -1 && date.month() != m_highlightMonth))
                colour = m_mutedColour;
            painter.setPen(colour);
            const QString format = date.day() == 1 ? QStringLiteral(" MMM\n d") : QStringLiteral(" d");
            painter.drawText(QRect(QPoint(x + 1, y + 1), QPoint(x + m_labelWidth, y + m_cellHeight - 2)),
                             Qt::AlignTop | Qt::AlignLeft, locale.toString(date, format));
        }
        painter.setPen(m_gridColour);
        painter.drawLine(0, y + m_cellHeight, width(), y + m_cellHeight);
        y += m_cellHeight;
    }
    m_exposed = event->region();
    drawItems(&painter, false);
    drawCursorTime(&painter);
    painter.setPen(m_textColour);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const MoreItems &more : m_moreItems) {
        painter.drawText(
            more.rect, Qt::AlignRight | Qt::AlignBottom,
            metrics.elidedText(tr("%1 more items").arg(more.hiddenCount), Qt::ElideRight, more.rect.width()));
    }
}

// Navigation and the "more items" label.

void ScheduleGridView::wheelEvent(QWheelEvent *event)
{
    // A sideways swipe has no vertical movement and moves nothing.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    setDate(m_firstDate.addDays(delta < 0 ? 7 : -7));
    event->accept();
}

void ScheduleGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragKind == NoDrag) {
        for (const MoreItems &more : m_moreItems) {
            if (more.rect.contains(point)) {
                setCursor(Qt::PointingHandCursor);
                m_overMoreLabel = true;
                return;
            }
        }
    }
    m_overMoreLabel = false;
    unsetCursor();
    AbstractScheduleView::mouseMoveEvent(event);
}

void ScheduleGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag comes from the last move. A click on a label opens its day through the owner, and
    // the base class does not get the release.
    if (event->button() == Qt::LeftButton && m_overMoreLabel) {
        m_overMoreLabel = false;
        const int day = dayIndexAt(event->position().toPoint());
        if (day >= 0 && m_owner) {
            const QDate date = m_firstDate.addDays(day);
            m_owner->setViewIndex(0);
            m_owner->setDate(date);
        }
        return;
    }
    AbstractScheduleView::mouseReleaseEvent(event);
}

// The month view.

ScheduleMonthView::ScheduleMonthView(ScheduleViewOwner *owner, QWidget *parent) : ScheduleGridView(6, owner, parent)
{
}

void ScheduleMonthView::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    m_highlightMonth = date.month();
    m_monthDate = QDate(date.year(), date.month(), 1);
    // For 15 March 2025 the 1st is a Saturday (6), so the grid starts five days earlier, on Monday
    // 24 February. At most 6 days come before the 1st, so 42 cells hold even the longest month (6
    // + 31 = 37).
    ScheduleGridView::setDate(m_monthDate.addDays(-(m_monthDate.dayOfWeek() - 1)));
}

QString ScheduleMonthView::title() const
{
    return QLocale().toString(m_monthDate, tr("MMMM yyyy", "month title format"));
}

QDate ScheduleMonthView::neighbourPageDate(bool forward) const
{
    // Gives the first cell of that page, not its month: forward from March 2025 it is 31 March,
    // which setDate() would take for March again.
    const QDate month = m_monthDate.addMonths(forward ? 1 : -1);
    return month.addDays(-(month.dayOfWeek() - 1));
}

void ScheduleMonthView::stepPage(bool forward)
{
    // m_monthDate is a 1st, so adding a month cannot shorten the day as it could from the 31st.
    setDate(m_monthDate.addMonths(forward ? 1 : -1));
}

void ScheduleMonthView::stepDay(bool forward)
{
    stepPage(forward);
}

void ScheduleMonthView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    stepDay(delta < 0);
    event->accept();
}
