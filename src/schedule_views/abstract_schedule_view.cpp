/*
 * Base widget of the schedule pages: it asks a ScheduleModel for a range of days, paints the
 * resulting items, finds the item under the mouse and turns clicks, drags and menu choices into
 * edits. A page change runs from setDate to the model, whose itemsChanged signal leads back to a
 * new layout, or during a drag step to placing the preview alone. The buckets filled by the layout
 * point into the model's items, so they must be rebuilt or translated whenever those change. The
 * mouse and drag handlers share the press position, drag kind, dragged copy and cursor time, which
 * resetDrag clears or leaves for the next drag. Stored events are changed through commands on the
 * undo controller or requests to the owner.
 */
#include "schedule_views/abstract_schedule_view.h"

#include "application_framework/settings/preferences.h"
#include "edit_commands/operation_commands.h"
#include "edit_commands/scheduled_event_commands.h"
#include "edit_commands/scheduled_event_operations.h"
#include "kiv/view_states.h"
#include "playlist_views/playlist_list_delegate.h"
#include "schedule/scheduled_event_helpers.h"
#include "scheduling/event/astronomical_event_calculator.h"
#include "shell_dialogs/preference_ids.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/undo_controller.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QKeySequence>
#include <QLocale>
#include <QRegularExpression>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QStaticText>
#include <QTextOption>
#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

// Three hours (3 * 3600 s), the length of an event made by a click, from the menu or by dropping a
// playlist on a free place.
constexpr qint64 newEventSeconds = 10800;

// Posted to the view when its window comes to the front: a press that the
// window manager delivers with the activation must not create an event on
// release.
QEvent::Type activationEventType()
{
    // Registered once and kept, so that the type event() posts is the same one it later
    // recognises.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The event being dragged is shown through items with this id, so layout, painting and hit test
// can tell them from committed events.
bool isPreview(const ScheduleModelItem &item)
{
    return item.getEventId() == Scheduling::EventInstance::unstoredEventId;
}

// The site the schedule is previewed at; none without a location.
std::optional<LocationData> previewLocation()
{
    if (Archive::getCurrentDatabaseId() < 0)
        return std::nullopt;
    const auto state = Archive::getConstObject<Kiv::ScheduleViewState>(Kiv::ScheduleViewState::objectId);
    if (!state)
        return std::nullopt;
    return state->getPreviewLocation();
}

// Whether the instance is the one on its event's start date: a one-time
// event's only one, or a series' first. The calendar keeps that occurrence
// even where an exception covers the date, so an exception added there
// would be stored and never seen, and a separated copy would play beside
// the event it was to replace.
bool isStartDateInstance(const ScheduleModelItem &item)
{
    if (Archive::getCurrentDatabaseId() < 0)
        return false;
    const auto event = Archive::getConstObject<Scheduling::Event>(item.getEventId());
    return event && item.instance->getOccurrenceDate() == event->getStartDate();
}

const std::vector<const ScheduleModelItem *> &noItems()
{
    // Static, because bucket() hands out a reference that must outlive the call.
    static const std::vector<const ScheduleModelItem *> empty;
    return empty;
}

} // namespace

std::pair<QColor, QColor> AbstractScheduleView::tagColours(int tag)
{
    return playlistTagColours(tag);
}

AbstractScheduleView::AbstractScheduleView(ScheduleViewOwner *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    // Wheel focus includes click and tab focus. The widget gets key events, and so the C key that
    // shows the cursor time, while it has the focus.
    setFocusPolicy(Qt::WheelFocus);
    setAcceptDrops(true);
    setMinimumSize(600, 400);
}

AbstractScheduleView::~AbstractScheduleView() = default;

void AbstractScheduleView::setModel(ScheduleModel *model)
{
    // The old model may live on, and its signals must no longer lay out this view.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // The buckets still point into the old model's items, so they are emptied before anything can
    // walk them.
    clearBuckets();
    if (!m_model)
        return;
    m_model->setOverlapCounting(m_computeOverlaps);
    connect(m_model, &ScheduleModel::itemsChanged, this, &AbstractScheduleView::onItemsChanged);
    connect(m_model, &ScheduleModel::minorChange, this, qOverload<>(&QWidget::update));
    // Loaded last, after the signals are connected, so that the change of items this causes
    // reaches onItemsChanged.
    setDate(pageDate());
}

void AbstractScheduleView::refreshLayout()
{
    layoutItems();
    update();
}

void AbstractScheduleView::onItemsChanged()
{
    // m_itemsBefore is set only while previewOperation updates the model. If the preview can be
    // placed alone, the flag tells previewOperation that a partial repaint is enough; otherwise
    // the whole page is laid out as for any other change.
    if (m_itemsBefore && placePreviewOnly(*m_itemsBefore)) {
        m_previewPlaced = true;
        return;
    }
    refreshLayout();
}

// The base cannot place a preview by itself. Returning false makes onItemsChanged lay out
// everything, so a view that does not override this still shows the right picture, at a higher
// cost.
bool AbstractScheduleView::placePreview(const std::vector<const Item *> &)
{
    return false;
}

// Carries the buckets over to the model's new items without a layout: each old pointer is turned
// into a position, the position is corrected for previews that came or went, and the old previews
// are dropped. On false the buckets may be half translated, so the caller must follow with a full
// layout.
bool AbstractScheduleView::placePreviewOnly(const ItemsBefore &before)
{
    const ScheduleModel::ItemsInOrder &items = m_model->items();
    std::vector<const Item *> previews;
    std::vector<std::size_t> previewPositions;
    for (std::size_t position = 0; position < items.size(); ++position) {
        if (isPreview(items[position])) {
            previews.push_back(&items[position]);
            previewPositions.push_back(position);
        }
    }
    // The other items are the same ones in the same order, at new places
    // wherever preview items came or went before them.
    if (items.size() - previews.size() != before.count - before.previews.size())
        return false;
    // The old items may be gone by now, so their addresses are used as plain numbers and never
    // dereferenced.
    const auto oldFirst = reinterpret_cast<std::uintptr_t>(before.first);
    for (std::vector<const Item *> &column : m_buckets) {
        std::size_t kept = 0;
        for (const Item *item : column) {
            // The subtraction is unsigned: an address below the old first item wraps to a huge
            // position and fails the range check below, as one past the end does.
            const std::size_t oldPosition = (reinterpret_cast<std::uintptr_t>(item) - oldFirst) / sizeof(Item);
            if (oldPosition >= before.count)
                return false;
            const auto oldPreviewsBefore =
                std::lower_bound(before.previews.begin(), before.previews.end(), oldPosition);
            // The old position is itself a preview's; previews get their places anew from
            // placePreview.
            if (oldPreviewsBefore != before.previews.end() && *oldPreviewsBefore == oldPosition)
                continue;
            // The rank among the other items, then past the new preview
            // items up to it.
            std::size_t position = oldPosition - std::size_t(oldPreviewsBefore - before.previews.begin());
            // With old items A, P, B, C (P the preview), C is at 3 and has rank 3 - 1 = 2. If the
            // new order is A, B, P, C, the preview at 2 is not beyond rank 2, so C moves on to 3;
            // B has rank 1 and stays there. This needs the preview positions in rising order, as
            // collected above.
            for (std::size_t previewPosition : previewPositions) {
                if (previewPosition > position)
                    break;
                ++position;
            }
            // Compacts in place: `kept` never runs ahead of the item being read, so no unread
            // pointer is overwritten.
            column[kept++] = &items[position];
        }
        column.resize(kept);
    }
    // The remaining items are in the buckets by now, so the subclass has only the previews left to
    // place.
    return placePreview(previews);
}

// The area the preview covers at this moment. previewOperation takes it before and after a step,
// since the old place has to be repainted as well as the new one.
QRegion AbstractScheduleView::previewRegion() const
{
    QRegion region;
    if (!m_model)
        return region;
    // The outline reaches a pixel beyond each segment; the dotted one of a
    // selection a little further.
    constexpr int outline = 2;
    for (const Item &item : m_model->items()) {
        if (!isPreview(item))
            continue;
        if (!item.rect.isNull())
            region += item.rect.adjusted(-outline, -outline, outline, outline);
        for (const QRect &rect : item.dayRects)
            region += rect.adjusted(-outline, -outline, outline, outline);
    }
    return region;
}

QVariant AbstractScheduleView::preference(quint32 id, const QVariant &fallback) const
{
    // Views work without preferences, and an id without a stored value counts as unset; both give
    // the caller's fallback.
    if (!m_preferences)
        return fallback;
    const QVariant value = m_preferences->value(id);
    return value.isValid() ? value : fallback;
}

// Navigation.

void AbstractScheduleView::setDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // Kept even without a model, so that the view has its page before there is anything to load.
    // It is set before updateModelRange, because the neighbouring pages are counted from it.
    m_firstDate = date;
    if (!m_model)
        return;
    updateModelRange(date);
    if (m_owner)
        m_owner->updateNavigation();
}

void AbstractScheduleView::updateModelRange(const QDate &first)
{
    const auto [from, to] = modelRange(first);
    // The model expands the pages on either side on other threads while
    // this page is shown, laid out and painted, so that a step to either
    // takes no expansion. Asked for first, they start before the work of
    // the step; the first page of a model has no neighbours before it shows.
    prepareNeighbourPages();
    m_model->setRange(from, to);
    prepareNeighbourPages();
}

// The end is the last second of the day after the page's last day. Seven days from 1 March give 1
// March 00:00 to 8 March 23:59:59, while title() names 1 to 7 March; clearBuckets makes the
// matching extra column.
std::pair<QDateTime, QDateTime> AbstractScheduleView::modelRange(const QDate &first) const
{
    // As the model's setDateRange takes the dates.
    return {QDateTime(first, QTime(0, 0), Qt::UTC), QDateTime(first.addDays(m_dayCount), QTime(23, 59, 59), Qt::UTC)};
}

QDate AbstractScheduleView::neighbourPageDate(bool forward) const
{
    // The same step as stepPage takes. If the two differed, prepareNeighbourPages would expand
    // ranges that paging does not ask for.
    return m_firstDate.addDays(forward ? m_dayCount : -m_dayCount);
}

void AbstractScheduleView::prepareNeighbourPages()
{
    if (!m_model)
        return;
    // The page ahead is asked for first.
    for (const bool forward : {true, false}) {
        const QDate first = neighbourPageDate(forward);
        if (!first.isValid())
            continue;
        const auto [from, to] = modelRange(first);
        m_model->prepareRange(from, to);
    }
}

QString AbstractScheduleView::title() const
{
    const QLocale locale;
    return locale.toString(m_firstDate, QLocale::LongFormat) + QStringLiteral(" - ") +
           locale.toString(m_firstDate.addDays(m_dayCount - 1), QLocale::LongFormat);
}

void AbstractScheduleView::stepPage(bool forward)
{
    setDate(m_firstDate.addDays(forward ? m_dayCount : -m_dayCount));
}

void AbstractScheduleView::stepDay(bool forward)
{
    setDate(m_firstDate.addDays(forward ? 1 : -1));
}

namespace {

// One clock for all views. While it is empty, now() uses the system time.
std::function<QDateTime()> &viewClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime AbstractScheduleView::now()
{
    if (const auto &clock = viewClock())
        return clock();
    return QDateTime::currentDateTimeUtc();
}

// Returns the clock it replaces, so the caller can put that back afterwards; an empty function
// brings back the system time.
std::function<QDateTime()> AbstractScheduleView::setClock(std::function<QDateTime()> clock)
{
    return std::exchange(viewClock(), std::move(clock));
}

// Without a previewed site, or without a time zone rule for it, the computer's own zone stands in.
QDateTime AbstractScheduleView::siteTime(const QDateTime &now)
{
    if (const auto location = previewLocation()) {
        if (const auto rule = location->getTimeZoneRule())
            return rule->toSiteTime(now);
    }
    return now.toLocalTime();
}

QDate AbstractScheduleView::siteToday(const QDateTime &now)
{
    return siteTime(now).date();
}

QDate AbstractScheduleView::siteToday()
{
    return siteToday(now());
}

QDate AbstractScheduleView::todayPageDate(const QDateTime &now) const
{
    return siteToday(now);
}

// The first of a month also names the month, which shows where it changes within a page. The
// formats go through the translator, so a language can order or punctuate them its own way.
QString AbstractScheduleView::dayLabel(const QDate &date)
{
    const QString format = date.day() == 1 ? QCoreApplication::translate("QObject", " ddd d MMM", "format: Mon 1 Feb")
                                           : QCoreApplication::translate("QObject", "ddd d", "format: Tue 2");
    return QLocale().toString(date, format);
}

QString AbstractScheduleView::dayLabel(const QDate &date, const QFontMetrics &metrics, int width)
{
    // With a letter's room to spare: the glyphs of a fallback font (a
    // script the font lacks) carry their ink past what the font measures.
    const auto fits = [&](const QString &text) {
        return metrics.horizontalAdvance(text) + metrics.averageCharWidth() <= width;
    };
    const QString whole = dayLabel(date);
    // The format for the first of a month begins with a space; it is left out of the measuring but
    // stays in the label.
    if (fits(whole.trimmed()))
        return whole;
    // The weekday stands in the column's place in the week and in the
    // page's title; the date is what the column must not lose.
    const QString format = date.day() == 1 ? QCoreApplication::translate("QObject", " ddd d MMM", "format: Mon 1 Feb")
                                           : QCoreApplication::translate("QObject", "ddd d", "format: Tue 2");
    // Takes out a weekday of three or four d's with its dot, brackets and spaces. " ddd d MMM"
    // becomes "d MMM" and "ddd d" becomes "d": the single d of the day number is too short to
    // match.
    static const QRegularExpression weekday(QStringLiteral("[(\\[]?\\s*d{3,4}\\.?\\s*[)\\]]?"));
    const QString shortFormat = QString(format).remove(weekday).simplified();
    if (!shortFormat.isEmpty()) {
        const QString shortLabel = QLocale().toString(date, shortFormat);
        if (fits(shortLabel))
            return shortLabel;
    }
    // The last resort is returned without measuring, so even the narrowest column shows its day
    // number.
    return QLocale().toString(date, QStringLiteral("d"));
}

// Buckets.

void AbstractScheduleView::clearBuckets()
{
    // One column more than the page has days: a week gets columns 0 to 7. A negative day count
    // still leaves one column.
    m_buckets.assign(std::size_t(std::max(m_dayCount, 0)) + 1, {});
}

void AbstractScheduleView::addToBucket(int column, const Item *item)
{
    if (column < 0 || std::size_t(column) >= m_buckets.size())
        return;
    auto &items = m_buckets[std::size_t(column)];
    // An item with several segments in one column is listed once. Only the last entry is compared,
    // so a layout has to add all segments of an item to a column before it goes on to the next
    // item.
    if (items.empty() || items.back() != item)
        items.push_back(item);
}

const std::vector<const ScheduleModelItem *> &AbstractScheduleView::bucket(int column) const
{
    if (column < 0 || std::size_t(column) >= m_buckets.size())
        return noItems();
    return m_buckets[std::size_t(column)];
}

// Hit test.

const ScheduleModelItem *AbstractScheduleView::itemAt(const QPoint &point, const QDateTime &time) const
{
    // A null point is how m_pressPos says that there is no press, so callers can pass it on
    // unchecked.
    if (point.isNull() || !time.isValid())
        return nullptr;
    // A label less than 2 * 2 = 4 pixels high is grown by 2 above and below, so a 1-pixel label is
    // hit over 5 pixels. Its time is not tested, since the added pixels may stand for times
    // outside the instance.
    constexpr int margin = 2;
    // The whole column is walked, not only the items that start before the
    // time: a thin item is hit a little above its start too.
    for (const Item *item : bucket(bucketAt(point))) {
        // A preview has no committed event behind it, and callers use the id of what they get to
        // open or change one.
        if (isPreview(*item))
            continue;
        // An instance that began before the first day has no label, only its
        // continuations; it is hit by them like a tall one.
        const bool labelShown = item->day >= 0 && !item->rect.isNull();
        if (!labelShown || item->rect.height() >= 2 * margin) {
            if (!ScheduleModel::itemContains(*item, time))
                continue;
            if (item->rect.contains(point))
                return item;
            for (const QRect &rect : item->dayRects) {
                if (rect.contains(point))
                    return item;
            }
        } else if (item->rect.adjusted(0, -margin, 0, margin).contains(point)) {
            return item;
        }
    }
    return nullptr;
}

// Drawing.

QString AbstractScheduleView::itemText(const Item &item, const QFontMetrics &metrics, int width, bool twoLines,
                                       bool endTime) const
{
    const Scheduling::EventInstance &instance = *item.instance;
    // The end time stands alone at the bottom of the box, without the name.
    if (endTime)
        return clockText(instance.getEnd().time(), ClockForm::Alone);
    const QString name = m_model ? m_model->getEventTitle(item) : QString();
    if (name.isEmpty())
        return clockText(instance.getStart().time(), ClockForm::Alone);
    // On one line the time and name are shortened together. In the two-line form the time ends in
    // a line break, so only the name is measured against the width.
    if (!twoLines)
        return elided(clockText(instance.getStart().time(), ClockForm::BeforeName) + name, metrics, width);
    return clockText(instance.getStart().time(), ClockForm::AboveName) + elided(name, metrics, width);
}

QString AbstractScheduleView::elided(const QString &text, const QFontMetrics &metrics, int width) const
{
    // A daily event shows the same label at the same width on every day of
    // the week, and eliding measures the whole text each time.
    if (!m_cachingClockTexts)
        return metrics.elidedText(text, Qt::ElideRight, width);
    // The font is not part of the key. That holds because the cache is used only within one
    // drawItems call, which measures with a single set of metrics.
    const std::pair<QString, int> key{text, width};
    if (const auto found = m_elidedTexts.constFind(key); found != m_elidedTexts.cend())
        return *found;
    const QString result = metrics.elidedText(text, Qt::ElideRight, width);
    m_elidedTexts.insert(key, result);
    return result;
}

QString AbstractScheduleView::clockText(const QTime &time, ClockForm form) const
{
    // Indexed by ClockForm, so the order must follow that enum.
    static const QString patterns[] = {QStringLiteral("hh:mm"), QStringLiteral("hh:mm - "), QStringLiteral("hh:mm \n")};
    if (!m_cachingClockTexts)
        return QLocale().toString(time, patterns[int(form)]);
    // One number for each minute and form: 14:05 in form 1 is (14 * 60 + 5) * 3 + 1 = 2536. The
    // factor 3 is the number of patterns and has to grow with them. Seconds are left out, as no
    // pattern shows them.
    const int key = (time.hour() * 60 + time.minute()) * 3 + int(form);
    if (const auto found = m_clockTexts.constFind(key); found != m_clockTexts.cend())
        return *found;
    const QString text = QLocale().toString(time, patterns[int(form)]);
    m_clockTexts.insert(key, text);
    return text;
}

void AbstractScheduleView::drawBottomRight(QPainter &painter, const QRect &rect, const QStaticText &text)
{
    // Placed as QPainter::drawText places a text aligned right and bottom
    // in the rectangle, and clipped to it when it does not fit; laid out
    // once, it is only drawn.
    if (rect.isEmpty())
        return;
    const QSizeF size = text.size();
    // In a rectangle at x 10 and 100 wide, a text 30 wide starts at 10 + 70 = 80. A text larger
    // than the rectangle gets a negative offset and sticks out to the left or the top, where the
    // clip below cuts it off.
    const QRectF bounds(rect.x() + (rect.width() - size.width()), rect.y() + (rect.height() - size.height()),
                        size.width(), size.height());
    if (QRectF(rect).contains(bounds)) {
        painter.drawStaticText(bounds.topLeft(), text);
        return;
    }
    // The narrower clip must not reach the items painted after this one.
    painter.save();
    painter.setClipRect(QRectF(rect), Qt::IntersectClip);
    painter.drawStaticText(bounds.topLeft(), text);
    painter.restore();
}

void AbstractScheduleView::drawOutline(QPainter &painter, const QRect &rect, const QColor &colour)
{
    // What a solid two-pixel pen with mitred corners covers when it strokes
    // the rectangle without antialiasing: a pixel on either side of each
    // edge. Four fills cost a fraction of the stroker's path; a rectangle
    // too small for four separate bands keeps the pen.
    if (rect.width() < 2 || rect.height() < 2) {
        QPen pen(colour, 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect));
        return;
    }
    // For a rectangle at 10, 10 of 20 by 5 pixels the top band covers rows 9 and 10, the bottom
    // band rows 14 and 15, and the sides rows 11 to 13. The bands meet without overlapping, so a
    // translucent colour is not laid on twice at the corners.
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    painter.fillRect(QRect(x - 1, y - 1, w + 2, 2), colour);
    painter.fillRect(QRect(x - 1, y + h - 1, w + 2, 2), colour);
    painter.fillRect(QRect(x - 1, y + 1, 2, h - 2), colour);
    painter.fillRect(QRect(x + w - 1, y + 1, 2, h - 2), colour);
}

// Paints in two passes, committed items first and previews on top. The caches filled on the way
// are valid for this one call, because the font, the locale and the events' data may differ at the
// next.
void AbstractScheduleView::drawItems(QPainter *painter, bool showEndTimes)
{
    if (!m_model)
        return;
    const QFontMetrics metrics = painter->fontMetrics();
    // With a line height of 15, a label must be higher than 30 pixels to put the name under the
    // time, or higher than 45 when end times need a line too.
    const int twoLineLimit = (showEndTimes ? 3 : 2) * metrics.height();
    // The clock texts follow the locale, which may change between paints.
    m_clockTexts.clear();
    m_elidedTexts.clear();
    m_cachingClockTexts = true;
    // Runs on every way out, so a text asked for outside painting is made afresh instead of coming
    // from a stale cache.
    const auto endCaching = qScopeGuard([this] {
        m_cachingClockTexts = false;
        m_clockTexts.clear();
        m_elidedTexts.clear();
        m_endTimeTexts.clear();
        m_eventTags.clear();
        m_narrowClockFonts.clear();
    });
    // From this width on a time surely fits, and drawNarrowLabel can return without measuring the
    // text.
    m_wideClockWidth = metrics.horizontalAdvance(QStringLiteral("00:00")) + 2;
    // Narrower than an ellipsis (either form, less a pixel for rounding), a
    // one-line label elides to nothing; measuring it to find that out is the
    // dearest part of a crowded week.
    m_noLabelWidth =
        std::min(metrics.horizontalAdvance(QString(QChar(0x2026))), metrics.horizontalAdvance(QStringLiteral("..."))) -
        1;
    // Held back so that the dragged event is not hidden behind the items it passes over.
    std::vector<const Item *> previews;
    for (const Item &item : m_model->items()) {
        if (isPreview(item))
            previews.push_back(&item);
        else
            drawItem(*painter, item, false, metrics, twoLineLimit, showEndTimes);
    }
    for (const Item *item : previews)
        drawItem(*painter, *item, true, metrics, twoLineLimit, showEndTimes);
}

// Paints one item in the order fill, start label, end time, outline, so that the text lies over
// the fill and the outline over both.
void AbstractScheduleView::drawItem(QPainter &painter, const Item &item, bool preview, const QFontMetrics &metrics,
                                    int twoLineLimit, bool showEndTimes)
{
    const QRect &label = item.rect;
    const bool labelShown = item.day >= 0 && label.left() <= label.right() && label.top() <= label.bottom();
    // The segments never overlap, so each is filled and outlined on its own:
    // the same picture as one path of all of them, without the path.
    QVarLengthArray<QRect, 4> segments;
    if (labelShown)
        segments.append(label);
    for (const QRect &rect : item.dayRects)
        segments.append(rect);
    if (segments.isEmpty())
        return;
    // An empty m_exposed means that the exposed area is not known, and then everything is drawn.
    if (!m_exposed.isEmpty()) {
        const bool seen = std::any_of(segments.begin(), segments.end(),
                                      [this](const QRect &rect) { return m_exposed.intersects(rect); });
        if (!seen)
            return;
    }
    // Every instance of an event has the event's playlist and so its tag;
    // looking it up in the archive once an event is enough for a paint.
    auto tag = m_eventTags.constFind(item.getEventId());
    if (tag == m_eventTags.cend())
        tag = m_eventTags.insert(item.getEventId(), m_model->getEventPriority(item));
    const auto [outline, fill] = tagColours(*tag);
    // The end time belongs in the segment where the instance ends: the last continuation, or the
    // label if there is none.
    const QRect last = item.dayRects.isEmpty() ? label : item.dayRects.last();
    const QBrush brush(fill, preview ? Qt::DiagCrossPattern : Qt::SolidPattern);
    for (const QRect &rect : segments)
        painter.fillRect(rect, brush);
    painter.setPen(m_textColour);
    const int descent = metrics.descent();
    if (item.day >= 0) {
        // The font's descent serves as a small left margin that grows with the font.
        const QRect textRect(QPoint(label.left() + descent, label.top()), label.bottomRight());
        const bool twoLines = twoLineLimit < label.height();
        // drawText clips to the rectangle: an empty one shows nothing.
        const bool shown = !textRect.isEmpty() && (twoLines || textRect.width() >= m_noLabelWidth || !m_model ||
                                                   m_model->getEventTitle(item).isEmpty());
        if (shown && !drawNarrowLabel(painter, item, textRect, metrics, twoLines))
            painter.drawText(textRect, itemText(item, metrics, textRect.width(), twoLines, false), QTextOption());
    }
    // The last segment must be more than two lines high, so that the end time at its bottom stays
    // clear of a start time at its top.
    if (showEndTimes && 2 * metrics.height() < last.height() && last.width() > descent) {
        const QString text = itemText(item, metrics, last.width() - descent, false, true);
        auto found = m_endTimeTexts.find(text);
        if (found == m_endTimeTexts.end()) {
            QStaticText laidOut(text);
            laidOut.setTextFormat(Qt::PlainText);
            // Laid out for the painter's present font and transform, so that each further draw of
            // this text in the same paint can reuse it.
            laidOut.prepare(painter.transform(), painter.font());
            found = m_endTimeTexts.insert(text, laidOut);
        }
        drawBottomRight(painter, last.adjusted(0, 0, -descent, 0), *found);
    }
    // The selected event gets a dotted outline instead of the solid one. The test for -1 comes
    // first, because as a quint32 "no selection" would be compared like a real id.
    if (m_selectedEventId != -1 && quint32(m_selectedEventId) == item.getEventId()) {
        QPen pen(outline, 2, Qt::DotLine);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const QRect &rect : segments)
            painter.drawRect(QRectF(rect));
        return;
    }
    for (const QRect &rect : segments)
        drawOutline(painter, rect, outline);
}

// Returns true when it has drawn the label itself, in a smaller type, and false when the time fits
// and the caller should draw the normal label.
bool AbstractScheduleView::drawNarrowLabel(QPainter &painter, const Item &item, const QRect &textRect,
                                           const QFontMetrics &metrics, bool twoLines)
{
    if (textRect.width() >= m_wideClockWidth)
        return false;
    const QString clock = clockText(item.instance->getStart().time(), ClockForm::Alone);
    // Measured as laid out, in fractions of a pixel: a rounded width may
    // fit where the last pixel column of the text does not.
    if (QFontMetricsF(painter.font()).horizontalAdvance(clock) <= textRect.width())
        return false;
    // A time cut between its digits ("16:2") reads as another time: a
    // smaller type, down to 6 points, keeps it whole.
    const std::pair<QString, int> key{clock, textRect.width()};
    auto font = m_narrowClockFonts.constFind(key);
    if (font == m_narrowClockFonts.cend()) {
        QFont smaller = painter.font();
        // A font set in pixels reports a negative point size, so the search then runs in pixels,
        // with 8 as its lower limit instead of 6.
        const bool inPoints = smaller.pointSizeF() > 0;
        for (qreal size = (inPoints ? smaller.pointSizeF() : smaller.pixelSize()) - 1; size >= (inPoints ? 6 : 8);
             size -= 1) {
            if (inPoints)
                smaller.setPointSizeF(size);
            else
                smaller.setPixelSize(int(size));
            // From 9 points the sizes 8, 7 and 6 are tried in turn. If none fits, the smallest one
            // tried is used, and the drawing clips what is left over.
            if (QFontMetricsF(smaller).horizontalAdvance(clock) <= textRect.width())
                break;
        }
        font = m_narrowClockFonts.insert(key, smaller);
    }
    // The caller goes on with metrics of the normal font, so it is put back right after the time;
    // the name below uses it as well.
    const QFont normal = painter.font();
    painter.setFont(*font);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, clock);
    painter.setFont(normal);
    const QString name = twoLines && m_model ? m_model->getEventTitle(item) : QString();
    if (!name.isEmpty()) {
        // The name starts one line of the normal font down, although the time above it is smaller,
        // so names line up between narrow and wide labels.
        const QRect nameRect(textRect.left(), textRect.top() + metrics.height(), textRect.width(),
                             textRect.height() - metrics.height());
        // A name of which only the ellipsis would be left is no name: the
        // time stands alone.
        const QString shownName = elided(name, metrics, textRect.width());
        if (!nameRect.isEmpty() && shownName != QString(QChar(0x2026)) && shownName != QStringLiteral("..."))
            painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shownName);
    }
    return true;
}

void AbstractScheduleView::drawCursorTime(QPainter *painter)
{
    // While an event is dragged, its preview shows the time, and a second time at the cursor is
    // left out.
    if (!m_showCursorTime || m_cursorPos.isNull() || m_draggedCopy)
        return;
    const QFontMetrics metrics = painter->fontMetrics();
    const QString text = QLocale().toString(m_cursorTime, QStringLiteral(" hh:mm"));
    QRect box;
    box.setLeft(m_cursorPos.x());
    // A QRect's right edge is its last pixel, hence the -1. The two extra spaces in the sample
    // leave room for the leading space of the text and a margin.
    box.setRight(box.left() + metrics.horizontalAdvance(QStringLiteral("00:00  ")) - 1);
    // Centred on the cursor: at y 100 with a line height of 16 the box starts at 92. The line
    // drawn below then leaves the box at half its height.
    box.setTop(m_cursorPos.y() - metrics.height() / 2);
    box.setHeight(metrics.height());
    painter->fillRect(box, QColor(0xfd, 0xfd, 0xfd));
    painter->setPen(m_textColour);
    painter->drawRect(box);
    painter->drawText(box, text, QTextOption());
    painter->drawLine(box.right() + 1, m_cursorPos.y(), m_cursorPos.x() + m_cursorLineLength, m_cursorPos.y());
}

// Nothing here sets m_cursorPos or m_cursorTime. A view that accepts drops has to do so in its
// override, because dragMoveEvent and dropStartTime read the cursor time after this call. A null
// point means that the cursor time is to go.
void AbstractScheduleView::updateCursorTime(const QPoint &)
{
}

void AbstractScheduleView::beginDrag(const QPoint &, const Item *)
{
}

// Called at the start of resetDrag, while the drag kind and the dragged copy are still set. An
// override may run twice for one drag, after the drop and again when the drag loop returns, and
// also for a playlist drop that had no beginDrag.
void AbstractScheduleView::endDrag()
{
}

// Events.

bool AbstractScheduleView::event(QEvent *event)
{
    // Posted rather than acted on here: mousePressEvent clears the flag, so it has to be set after
    // the press that arrives with the activation.
    if (event->type() == QEvent::WindowActivate)
        QCoreApplication::postEvent(this, new QEvent(activationEventType()));
    if (event->type() == activationEventType()) {
        m_swallowNextRelease = true;
        return true;
    }
    return QWidget::event(event);
}

void AbstractScheduleView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_C && !event->isAutoRepeat()) {
        m_showCursorTime = true;
        return;
    }
    QWidget::keyPressEvent(event);
}

void AbstractScheduleView::keyReleaseEvent(QKeyEvent *event)
{
    // A held key sends releases of its own while it repeats; taking them as real would switch the
    // cursor time off at once.
    if (event->key() == Qt::Key_C && !event->isAutoRepeat()) {
        m_showCursorTime = false;
        updateCursorTime(QPoint());
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void AbstractScheduleView::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    // Any other button leaves a null position, and without a press position no drag can start.
    m_pressPos = event->button() == Qt::LeftButton ? event->position().toPoint() : QPoint();
    // A new press begins a new click, so a mark left from an earlier double click or activation
    // must not swallow its release.
    m_swallowNextRelease = false;
}

void AbstractScheduleView::mouseReleaseEvent(QMouseEvent *event)
{
    // Looking around is no edit: a read-only page keeps the clicked day too.
    if (event->button() == Qt::LeftButton && m_owner) {
        const QDateTime time = timeAt(event->position().toPoint());
        if (time.isValid())
            m_owner->focusDay(time.date());
    }
    if (m_readOnly)
        return;
    // Comes after the day was focused: a swallowed release still selects the day, but creates
    // nothing.
    if (m_swallowNextRelease) {
        m_swallowNextRelease = false;
        return;
    }
    // Value 0, also the default, creates events on a single click, and value 1 on a double click
    // (see mouseDoubleClickEvent); any other value leaves neither.
    if (event->button() == Qt::LeftButton && preference(PreferenceIds::ScheduleCreateOnClick, 0).toInt() == 0)
        createEventAt(event->position().toPoint());
    m_pressPos = QPoint();
}

void AbstractScheduleView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    const QPoint point = event->position().toPoint();
    // The release that ends a double click is no click of its own: it would
    // create an event on top of the one being opened, or a second one.
    m_swallowNextRelease = true;
    const QDateTime time = timeAt(point);
    if (time.isValid()) {
        // An event under the cursor is opened whatever the creation preference says, and the
        // return keeps a new one from being created over it.
        if (const Item *item = itemAt(point, time)) {
            if (m_owner)
                m_owner->editEvent(int(item->getEventId()));
            return;
        }
    }
    if (preference(PreferenceIds::ScheduleCreateOnClick, 0).toInt() == 1)
        createEventAt(point);
}

void AbstractScheduleView::createEventAt(const QPoint &point)
{
    const QDateTime time = timeAt(point);
    if (!time.isValid() || itemAt(m_pressPos, time))
        return;
    const int hour = time.time().hour();
    const int minute = time.time().minute();
    QDateTime start;
    // Starts snap to the nearest quarter hour: (minute + 7) / 15 in whole numbers turns 14:07 into
    // 14:00, 14:08 into 14:15 and 14:53 into 15:00. From 23:53 on that is midnight of the next
    // day, which is built directly.
    if (hour == 23 && minute >= 53)
        start = QDateTime(time.date().addDays(1), QTime(0, 0), Qt::UTC);
    else
        start = QDateTime(time.date(), QTime(hour, 0), Qt::UTC).addSecs(qint64((minute + 7) / 15) * 15 * 60);
    if (m_owner)
        m_owner->createEvent(start, newEventSeconds, false);
}

void AbstractScheduleView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    // A drag begins once the mouse is farther from the press than the platform's drag distance, so
    // a shaky click remains a click.
    if (m_dragKind == NoDrag && !m_readOnly && !m_pressPos.isNull() &&
        (point - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
        startEventDrag(point);
        return;
    }
    if (m_showCursorTime) {
        updateCursorTime(point);
        update();
    }
}

void AbstractScheduleView::startEventDrag(const QPoint &)
{
    // The item is looked up where the button went down; by now the mouse may be over another one.
    const QDateTime time = timeAt(m_pressPos);
    const Item *item = time.isValid() ? itemAt(m_pressPos, time) : nullptr;
    if (!item)
        return;
    if (Archive::getCurrentDatabaseId() < 0)
        return;
    const auto stored = Archive::getConstObject<Scheduling::Event>(item->getEventId());
    if (!stored)
        return;
    m_dragKind = EventDrag;
    // Any instance of a series can be dragged, but the move applies to the series' start. The
    // offset remembers how many days lie between the two, and dropStartTime takes it off again.
    if (item->instance->getOccurrenceDate().isValid())
        m_dragDayOffset = int(stored->getStartDate().daysTo(item->instance->getStart().date()));
    // A private copy, so that the drag can apply and take back moves for the preview without
    // touching the committed event.
    m_draggedCopy = std::shared_ptr<Scheduling::Event>(static_cast<Scheduling::Event *>(stored->clone().release()));
    beginDrag(m_pressPos, item);
    m_selectedEventId = int(item->getEventId());

    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The data only proves where the drag comes from. Which event it is stays in m_selectedEventId
    // and m_draggedCopy, so another view that receives this drag has no event to move.
    data->setData(scheduleMimeType(), clipboardId().toString(QUuid::WithBraces).toUtf8());
    drag->setMimeData(data);
    // A runner, if set, takes the place of the blocking drag loop. The drag and drop handlers of
    // this view run inside either call.
    if (m_dragRunner)
        m_dragRunner(*drag);
    else
        drag->exec(Qt::MoveAction);
    drag->deleteLater();
    // A drop on this view has reset the state already; a drag that was cancelled or ended
    // elsewhere has not.
    resetDrag();
}

void AbstractScheduleView::resetDrag()
{
    // Goes first, while the state of the drag is still there for an override to read.
    endDrag();
    removePreview();
    m_draggedCopy.reset();
    m_dragKind = NoDrag;
    m_dragDayOffset = 0;
    m_pressPos = QPoint();
    m_selectedEventId = -1;
    m_showCursorTime = false;
    update();
}

void AbstractScheduleView::removePreview()
{
    if (!m_model)
        return;
    // The model drops the preview silently; the views lay out what is left.
    m_model->removeAllEvents();
    // Needed even if nothing seems to move: the buckets would otherwise still point at the model's
    // former items.
    layoutItems();
}

QDateTime AbstractScheduleView::dropStartTime() const
{
    if (!m_cursorTime.isValid())
        return {};
    // Seconds are cut off, so an event starts on a full minute.
    const QTime time(m_cursorTime.time().hour(), m_cursorTime.time().minute());
    // For a series that starts on 1 March, dragging its instance of 8 March gives an offset of 7;
    // dropped on 10 March, the series starts on 3 March. Playlist drags have an offset of 0.
    return QDateTime(m_cursorTime.date().addDays(-m_dragDayOffset), time, Qt::UTC);
}

// Shows the dragged event as the operation would leave it and returns the region to repaint: the
// whole view, unless the preview could be placed alone.
QRegion AbstractScheduleView::previewOperation(AbstractOperation<Scheduling::Event> &operation)
{
    if (!m_draggedCopy || !m_model)
        return rect();
    // A refused move shows no preview at all, rather than the one of the last accepted position.
    if (!operation.validate(*m_draggedCopy)) {
        removePreview();
        return rect();
    }
    // A step of a drag changes the preview alone: the other items keep
    // their layout, and only where the preview was and is gets painted,
    // rather than the whole view laid out and painted for every step.
    const QRegion was = previewRegion();
    // Taken before the model changes, because the old positions cannot be worked out afterwards.
    // It lives on this stack frame, so the guard below must clear the pointer on every way out.
    ItemsBefore before;
    const ScheduleModel::ItemsInOrder &items = m_model->items();
    before.first = items.data();
    before.count = items.size();
    for (std::size_t position = 0; position < items.size(); ++position) {
        if (isPreview(items[position]))
            before.previews.push_back(position);
    }
    m_itemsBefore = &before;
    m_previewPlaced = false;
    const auto done = qScopeGuard([this] { m_itemsBefore = nullptr; });
    // The model has to be updated between apply and revert, while the copy holds the moved times.
    // The revert makes the next step start from the original event, not from this step's result.
    operation.apply(*m_draggedCopy);
    m_model->updateEvent(*m_draggedCopy);
    operation.revert(*m_draggedCopy);
    if (!m_previewPlaced)
        return rect();
    // The old place is in the region too, or the outline of the previous step would stay on the
    // screen.
    return was + previewRegion();
}

bool AbstractScheduleView::runEventOperation(UndoController *controller, int eventId,
                                             std::unique_ptr<AbstractOperation<Scheduling::Event>> operation)
{
    auto command = std::make_unique<ArchiveOperationCommand<Scheduling::Event>>(quint32(eventId), std::move(operation));
    // On a failed check the unique_ptr deletes the command, and nothing reaches the undo history.
    if (!command->precheck())
        return false;
    // From here on the controller owns the command.
    controller->push(command.release());
    return true;
}

// Drag and drop.

AbstractScheduleView::DragKind AbstractScheduleView::classifyDrag(const QMimeData *data) const
{
    if (!data)
        return NoDrag;
    // Data counts as ours only if it carries this same id, so a playlist or event dragged in from
    // elsewhere is refused.
    const QUuid id = clipboardId();
    if (data->hasFormat(playlistMimeType())) {
        QDataStream in(data->data(playlistMimeType()));
        QUuid carried;
        in >> carried;
        // The stream status is tested as well, because data that ends too early would leave the id
        // unreliable.
        if (in.status() == QDataStream::Ok && carried == id)
            return PlaylistDrag;
    }
    if (data->hasFormat(scheduleMimeType()) &&
        QUuid::fromString(QString::fromUtf8(data->data(scheduleMimeType()))) == id)
        return EventDrag;
    return NoDrag;
}

void AbstractScheduleView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    // Worked out anew on each entry. For an event dragged from this view it gives EventDrag again,
    // as startEventDrag had set.
    m_dragKind = classifyDrag(event->mimeData());
    if (m_dragKind == NoDrag) {
        event->ignore();
        return;
    }
    m_showCursorTime = true;
    updateCursorTime(event->position().toPoint());
    event->acceptProposedAction();
}

void AbstractScheduleView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    // Must come before anything below, which depends on the time now under the cursor.
    updateCursorTime(point);
    // Everything is repainted unless the preview step reports a smaller region.
    QRegion changed = rect();
    if (m_cursorTime.isValid()) {
        m_showCursorTime = true;
        if (m_dragKind == EventDrag) {
            MoveScheduledEventOp move(dropStartTime(), true);
            changed = previewOperation(move);
        } else if (m_dragKind == PlaylistDrag) {
            // Over an event a drop would give that event the playlist, so it is highlighted; over
            // a free place a drop would create an event, so its start time is shown instead.
            if (const Item *item = itemAt(point, m_cursorTime)) {
                m_showCursorTime = false;
                m_selectedEventId = int(item->getEventId());
            } else {
                m_showCursorTime = true;
                m_selectedEventId = -1;
            }
        }
        event->acceptProposedAction();
    } else {
        m_showCursorTime = false;
        event->ignore();
        if (m_dragKind == PlaylistDrag)
            m_selectedEventId = -1;
        // Outside the times of the page there is nowhere to drop, so the preview goes until the
        // cursor is back.
        removePreview();
    }
    update(changed);
}

void AbstractScheduleView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_showCursorTime = false;
    removePreview();
    // A playlist drag is forgotten on leaving and recognised again on entry. An event drag keeps
    // its selection, because the drag loop is still running and may return to this view.
    if (m_dragKind == PlaylistDrag) {
        m_selectedEventId = -1;
        m_dragKind = NoDrag;
    }
    update();
}

void AbstractScheduleView::dropEvent(QDropEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    const QMimeData *data = event->mimeData();
    const QPoint point = event->position().toPoint();
    if (data && data->hasFormat(playlistMimeType())) {
        QDataStream in(data->data(playlistMimeType()));
        QUuid carried;
        qint32 playlistId = -1;
        in >> carried >> playlistId;
        // A payload that cannot be read in full is treated as carrying no playlist, and the drop
        // is ignored.
        if (in.status() != QDataStream::Ok)
            playlistId = -1;
        const QDateTime start = dropStartTime();
        if (playlistId != -1 && start.isValid()) {
            // Uses the same test as dragMoveEvent, so the drop changes the event that was
            // highlighted, or creates one where none was.
            if (const Item *item = itemAt(point, m_cursorTime)) {
                auto *command = new SetSchedulePlaylistCommand(qint32(item->getEventId()), playlistId);
                // Pushing hands the command to the controller. One that fails its check is still
                // owned here and must be deleted.
                if (command->precheck())
                    UndoController::instance()->push(command);
                else
                    delete command;
            } else {
                auto *command = new CreateScheduledEventCommand(start, newEventSeconds, playlistId);
                if (command->precheck())
                    UndoController::instance()->push(command);
                else
                    delete command;
            }
            event->acceptProposedAction();
        } else {
            event->ignore();
        }
    } else if (m_selectedEventId != -1 && m_draggedCopy && dropStartTime().isValid()) {
        auto move = std::make_unique<MoveScheduledEventOp>(dropStartTime(), true);
        // With Ctrl held the original stays and a moved copy is added; without it the stored event
        // itself is moved, as one undoable operation.
        if (event->modifiers() & Qt::ControlModifier) {
            if (move->validate(*m_draggedCopy)) {
                // No revert follows: the copy has served its purpose, and resetDrag discards it
                // below.
                move->apply(*m_draggedCopy);
                auto *command = new AddScheduledEventCommand(Archive::ObjectPtr(m_draggedCopy->clone()));
                if (command->precheck())
                    UndoController::instance()->push(command);
                else
                    delete command;
            }
        } else {
            runEventOperation(UndoController::instance(), m_selectedEventId, std::move(move));
        }
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    // Runs for refused drops too, so that no preview or selection is left behind.
    resetDrag();
}

// Context menu.

void AbstractScheduleView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_readOnly)
        return;
    const QPoint point = event->pos();
    const QDateTime time = timeAt(point);
    if (!time.isValid())
        return;
    QMenu menu(this);
    menu.addSection(QLocale().toString(time.time(), QStringLiteral("hh:mm")));
    connect(menu.addAction(tr("Create schedule event here...")), &QAction::triggered, this, [this, time] {
        if (m_owner)
            m_owner->createEvent(time, newEventSeconds, false);
    });
    // Shared, because the menu action's handler keeps its own hold on the calculator.
    auto calculator = std::make_shared<AstronomicalEventCalculator>();
    if (const auto location = previewLocation())
        calculator->setLocation(*location);
    connect(menu.addAction(tr("Remove preceding events")), &QAction::triggered, this, [time, calculator] {
        // The invalid date sets no lower limit, so all events that are over by the clicked time
        // are taken, however long ago they began. An event still running at that time stays.
        const BitSet finished = Scheduling::findFinishedEvents(QDate(), time, *calculator);
        auto *command = new DeleteScheduledEventCommand(finished);
        if (command->precheck())
            UndoController::instance()->push(command);
        else
            delete command;
    });
    if (const Item *item = itemAt(point, time)) {
        // The values are copied out of the item now. The menu runs its own event loop, during
        // which the model may replace its items, so the handlers must not keep the pointer.
        const int eventId = int(item->getEventId());
        const QDateTime start = item->instance->getStart();
        const qint64 duration = item->instance->getDuration();
        const qint32 playlistId = m_model ? m_model->getEventPlaylistId(*item) : -1;
        menu.addSeparator();
        connect(menu.addAction(tr("Edit...")), &QAction::triggered, this, [this, eventId] {
            if (m_owner)
                m_owner->editEvent(eventId);
        });
        const QString modifier = QKeySequence(Qt::ControlModifier).toString(QKeySequence::NativeText);
        connect(menu.addAction(tr("Duplicate... (%1 Drag)").arg(modifier)), &QAction::triggered, this, [this, eventId] {
            if (m_owner)
                m_owner->duplicateEvent(eventId);
        });
        connect(menu.addAction(tr("Delete schedule event")), &QAction::triggered, this, [eventId] {
            auto *command = new DeleteScheduledEventCommand(eventId);
            if (command->precheck())
                UndoController::instance()->push(command);
            else
                delete command;
        });
        if (item->instance->getOccurrenceDate().isValid() && !isStartDateInstance(*item)) {
            menu.addSeparator();
            connect(menu.addAction(tr("Separate this instance")), &QAction::triggered, this,
                    [eventId, start, duration, playlistId] {
                        // Separating takes two edits, an exception in the series on this date and
                        // a single event with the same start, length and playlist. The compound
                        // makes them one undo step, so neither can be undone without the other.
                        auto *compound =
                            new CompoundCommand(QCoreApplication::translate("QObject", "Separate schedule instance"));
                        new ArchiveOperationCommand<Scheduling::Event>(
                            quint32(eventId), std::make_unique<ChangeScheduledEventExceptionOp>(start.date(), true),
                            compound);
                        new CreateScheduledEventCommand(start, duration, playlistId, compound);
                        // The children were created with the compound as their parent, so if one
                        // of them cannot run, deleting the compound disposes of them all and
                        // nothing is changed.
                        if (compound->prepareChildren())
                            UndoController::instance()->push(compound);
                        else
                            delete compound;
                    });
            connect(menu.addAction(tr("Delete this instance")), &QAction::triggered, this, [eventId, start] {
                // The exception alone, with no event put in its place: the series goes on around
                // the gap.
                runEventOperation(UndoController::instance(), eventId,
                                  std::make_unique<ChangeScheduledEventExceptionOp>(start.date(), true));
            });
        }
    }
    menu.exec(event->globalPos());
}
