#include "schedule/schedule_model.h"

#include "kiv/display_names.h"
#include "kiv/playlist.h"
#include "kiv/usage_tracker.h"
#include "scheduling/event/location_data.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_change.h"
#include "talvik_core/core/log.h"

#include <QSignalBlocker>
#include <QTime>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <queue>
#include <system_error>
#include <utility>
#include <vector>

// The model is the page's own until the expansion is over; the future's
// end waits for it, so it goes first.
struct ScheduleModel::PendingPage
{
    std::pair<QDateTime, QDateTime> range;
    std::unique_ptr<EventInstanceModel> instances;
    // Whether the expansion came out complete.
    std::future<bool> expanded;
};

namespace {

// The views ask for the pages on either side of the shown one, and of the
// one they go to before they show it: the page they go to is not given up.
constexpr std::size_t pendingPageLimit = 3;
constexpr qint64 secondsPerDay = 86400;
constexpr quint32 previewEventId = Scheduling::EventInstance::unstoredEventId;

// Whole days from the origin to the moment, rounded down; what getDayOffset
// gives for the two date-times.
qint32 dayOffsetOfMSecs(qint64 originMSecs, qint64 momentMSecs)
{
    const qint64 seconds = (momentMSecs - originMSecs) / 1000;
    qint64 days = seconds / secondsPerDay;
    if (seconds % secondsPerDay < 0)
        --days;
    return qint32(days);
}

bool overlaps(const Scheduling::EventInstance &a, const Scheduling::EventInstance &b)
{
    return a.getStartMSecs() < b.getEndMSecs() && b.getStartMSecs() < a.getEndMSecs();
}

} // namespace

ScheduleModel::ScheduleModel(Kiv::MediaMetaDataSource *mediaClipModel, QObject *parent)
    : QObject(parent),
      m_playlistLengths(std::make_unique<EventInstanceModel::PlaylistLengths>()),
      m_mediaClipModel(mediaClipModel)
{
    m_instanceModel = makeInstanceModel();
}

ScheduleModel::~ScheduleModel()
{
    abandonPendingPages();
    // Items point into the instance model.
    m_items.clear();
    m_keptPages.clear();
}

std::unique_ptr<EventInstanceModel> ScheduleModel::makeInstanceModel()
{
    auto model = std::make_unique<EventInstanceModel>(m_mediaClipModel, m_playlistLengths.get());
    // Neither refreshes anything yet: the model has no range.
    model->setExpansionFlag(true);
    if (m_location)
        model->setLocation(*m_location);
    connect(model.get(), &Scheduling::AbstractModel::scheduleObjectsChanged, this, &ScheduleModel::minorChange);
    return model;
}

void ScheduleModel::setRange(const QDateTime &from, const QDateTime &to)
{
    // Paging back and forth shows the same few ranges again and again; each
    // expansion of a page costs far more than keeping it.
    if (takeKeptPage(from, to)) {
        emit itemsChanged();
        return;
    }
    // The same range again is asked for a fresh expansion.
    if ((m_instanceModel->getRangeStart() != from || m_instanceModel->getRangeEnd() != to) && keepShownPage())
        m_instanceModel = instanceModelLeaving(keptPageLimit);
    dropItems();
    {
        const QSignalBlocker blocker(m_instanceModel.get());
        m_instanceModel->setRange(from, to);
        addAllItems();
    }
    emit itemsChanged();
}

void ScheduleModel::setDateRange(const QDate &from, const QDate &to)
{
    setRange(QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to, QTime(23, 59, 59), Qt::UTC));
}

std::vector<ScheduleModel::KeptPage>::iterator ScheduleModel::findKeptPage(const QDateTime &from, const QDateTime &to)
{
    return std::find_if(m_keptPages.begin(), m_keptPages.end(), [&](const KeptPage &page) {
        return page.instances->getRangeStart() == from && page.instances->getRangeEnd() == to;
    });
}

bool ScheduleModel::takeKeptPage(const QDateTime &from, const QDateTime &to)
{
    const std::pair<QDateTime, QDateTime> range{from, to};
    settlePendingPages(true, &range);
    const auto kept = findKeptPage(from, to);
    if (kept == m_keptPages.end())
        return false;
    KeptPage page = std::move(*kept);
    m_keptPages.erase(kept);
    keepShownPage();
    m_instanceModel = std::move(page.instances);
    if (page.itemsBuilt && page.overlapCounting == m_overlapCounting) {
        m_items = std::move(page.items);
    } else {
        page.items.clear();
        dropItems();
        addAllItems();
    }
    return true;
}

void ScheduleModel::prepareRange(const QDateTime &from, const QDateTime &to)
{
    if (!m_instanceModel->isRangeValid() || !from.isValid() || !to.isValid() || from > to)
        return;
    settlePendingPages(false);
    const std::pair<QDateTime, QDateTime> range{from, to};
    const bool underWay = std::any_of(m_pendingPages.begin(), m_pendingPages.end(),
                                      [&range](const auto &page) { return page->range == range; });
    if ((m_instanceModel->getRangeStart() == from && m_instanceModel->getRangeEnd() == to) ||
        findKeptPage(from, to) != m_keptPages.end() || underWay)
        return;
    // Pages asked for before and still under way were the neighbours of a
    // page left by now.
    while (m_pendingPages.size() >= pendingPageLimit) {
        m_pendingPages.front()->instances->abandonExpansion();
        m_pendingPages.front()->expanded.wait();
        m_pendingPages.erase(m_pendingPages.begin());
    }
    // A page's expansion would otherwise hold up the event loop after each
    // step, while the user waits for the step's paint; on another thread it
    // runs beside the step's layout and paint. The items wait for the page
    // to be shown: the overlap counting may change until then.
    auto page = std::make_unique<PendingPage>();
    page->range = range;
    page->instances = instanceModelLeaving(keptPageLimit - 1 - m_pendingPages.size());
    EventInstanceModel *expanding = page->instances.get();
    // Nobody hears the model until it is back on this thread.
    expanding->blockSignals(true);
    expanding->useKnownLengthsOnly(*m_playlistLengths);
    try {
        page->expanded = std::async(std::launch::async, [expanding, from, to] {
            try {
                expanding->setRange(from, to);
            } catch (const std::exception &error) {
                logLine(LogLevel::Warning, "A schedule page could not be expanded ahead: %s", error.what());
                return false;
            }
            return !expanding->lackedLength() && !expanding->isExpansionAbandoned();
        });
    } catch (const std::system_error &error) {
        // The page is then expanded when it is shown.
        logLine(LogLevel::Warning, "No thread to expand a schedule page ahead: %s", error.what());
        return;
    }
    m_pendingPages.push_back(std::move(page));
}

void ScheduleModel::settlePendingPages(bool wait, const std::pair<QDateTime, QDateTime> *range) const
{
    for (auto it = m_pendingPages.begin(); it != m_pendingPages.end();) {
        PendingPage &page = **it;
        const bool waitForIt = wait && (!range || page.range == *range);
        if (!waitForIt && page.expanded.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        const bool complete = page.expanded.get();
        page.instances->useSharedLengths(m_playlistLengths.get());
        page.instances->blockSignals(false);
        // An incomplete page is expanded afresh if it is shown.
        if (complete)
            m_keptPages.push_back(KeptPage{std::move(page.instances), {}, false, false});
        it = m_pendingPages.erase(it);
    }
    while (m_keptPages.size() > keptPageLimit)
        m_keptPages.erase(m_keptPages.begin());
}

void ScheduleModel::abandonPendingPages()
{
    for (const auto &page : m_pendingPages)
        page->instances->abandonExpansion();
    for (const auto &page : m_pendingPages)
        page->expanded.wait();
    m_pendingPages.clear();
}

std::unique_ptr<EventInstanceModel> ScheduleModel::instanceModelLeaving(std::size_t pageCount)
{
    std::unique_ptr<EventInstanceModel> model;
    while (m_keptPages.size() > pageCount) {
        m_keptPages.front().items.clear();
        model = std::move(m_keptPages.front().instances);
        m_keptPages.erase(m_keptPages.begin());
    }
    return model ? std::move(model) : makeInstanceModel();
}

bool ScheduleModel::keepShownPage()
{
    // Nothing worth keeping without a range, and the drag preview's
    // instances belong to the page the drag runs over.
    if (!m_instanceModel || !m_instanceModel->isRangeValid() || m_instanceModel->hasInstancesOfEvent(previewEventId)) {
        dropItems();
        return false;
    }
    m_keptPages.push_back(KeptPage{std::move(m_instanceModel), std::move(m_items), true, m_overlapCounting});
    m_items.clear();
    return true;
}

std::size_t ScheduleModel::getKeptPageCount() const
{
    settlePendingPages(true);
    return m_keptPages.size();
}

std::vector<std::pair<QDateTime, QDateTime>> ScheduleModel::getKeptRanges() const
{
    settlePendingPages(true);
    std::vector<std::pair<QDateTime, QDateTime>> ranges;
    ranges.reserve(m_keptPages.size());
    for (const KeptPage &page : m_keptPages)
        ranges.push_back(page.instances->getRange());
    return ranges;
}

void ScheduleModel::dropKeptPages()
{
    abandonPendingPages();
    m_keptPages.clear();
}

void ScheduleModel::setLocation(const LocationData &location)
{
    dropKeptPages();
    m_location = std::make_unique<LocationData>(location);
    dropItems();
    {
        const QSignalBlocker blocker(m_instanceModel.get());
        m_instanceModel->setLocation(location);
        addAllItems();
    }
    emit itemsChanged();
}

void ScheduleModel::setOverlapCounting(bool on)
{
    if (on && !m_overlapCounting) {
        // The page stays kept: its items are counted when it shows again.
        if (keepShownPage())
            m_instanceModel = instanceModelLeaving(keptPageLimit);
        m_overlapCounting = true;
        dropItems();
        m_instanceModel->clear();
        return;
    }
    m_overlapCounting = on;
}

void ScheduleModel::clear()
{
    dropKeptPages();
    dropItems();
    m_instanceModel->clear();
}

void ScheduleModel::onScheduleArrayChanged(const Archive::ArrayChangeSignal &change)
{
    // Items point into the instance model, whose change may move or erase
    // any instance: they are all made again, with fresh overlap counts.
    dropKeptPages();
    dropItems();
    m_instanceModel->applyArrayChange(Archive::ArrayChange<Scheduling::Event>(change));
    addAllItems();
    emit itemsChanged();
}

void ScheduleModel::onPlaylistArrayChanged(const Archive::ArrayChange<Kiv::Playlist> &change)
{
    // A new length moves the ends of other pages' instances too. Names and
    // colours are read as the items are drawn, but such edits are rare
    // enough for the kept pages to go with every playlist change.
    dropKeptPages();
    for (const auto &playlist : change.removed())
        m_playlistLengths->erase(qint32(playlist->getObjectId()));

    bool structural = false;
    bool minor = false;
    for (const auto &[oldPlaylist, newPlaylist] : change.modified()) {
        const qint32 playlistId = qint32(newPlaylist->getObjectId());
        if (refreshPlaylistLength(playlistId))
            structural = true;
        if (oldPlaylist->getUserName() != newPlaylist->getUserName() || oldPlaylist->getTag() != newPlaylist->getTag())
            minor = true;
    }
    if (structural)
        emit itemsChanged();
    else if (minor)
        emit minorChange();
}

bool ScheduleModel::refreshPlaylistLength(qint32 playlistId)
{
    const auto cached = m_playlistLengths->find(playlistId);
    if (cached == m_playlistLengths->end())
        return false;
    const qint64 before = cached->second;
    const BitSet users = Kiv::UsageTracker::getPlaylistEventUsage(quint32(playlistId));
    std::vector<Archive::ConstObjectPtr<Scheduling::Event>> openEvents;
    for (quint32 eventId : BitVector::setBits(users)) {
        auto event = m_instanceModel->findEvent(eventId);
        if (event && event->getExtent().getEndType() == Scheduling::EventEndType::None)
            openEvents.push_back(std::move(event));
    }
    if (openEvents.empty()) {
        m_playlistLengths->erase(cached);
        return false;
    }
    cached->second = EventInstanceModel::computeAgain;
    // A rename or a new colour leaves the length, and so every instance, as
    // it was: only a new length is worth expanding the events again.
    if (m_instanceModel->getPlaylistLength(*openEvents.front()) == before)
        return false;
    bool changed = false;
    for (const auto &event : openEvents) {
        if (updateEventItems(*event))
            changed = true;
    }
    return changed;
}

bool ScheduleModel::updateEvent(const Scheduling::Event &event)
{
    const bool changed = updateEventItems(event);
    emit itemsChanged();
    return changed;
}

bool ScheduleModel::updateEventItems(const Scheduling::Event &event)
{
    const quint32 eventId = event.getObjectId();
    // A stored event edited runs on other pages too; the preview copy only
    // over the page the drag runs on.
    if (eventId != previewEventId)
        dropKeptPages();
    removeItemsOfEvent(eventId);
    bool changed = false;
    {
        const QSignalBlocker blocker(m_instanceModel.get());
        changed = m_instanceModel->updateEvent(event);
    }
    if (changed)
        addItemsOfEvent(eventId);
    return changed;
}

void ScheduleModel::removeAllEvents()
{
    removeItemsOfEvent(previewEventId);
    m_instanceModel->removeInstancesOfEvent(previewEventId);
}

void ScheduleModel::rebuildItems()
{
    addAllItems();
    emit itemsChanged();
}

void ScheduleModel::dropItems()
{
    m_items.clear();
}

void ScheduleModel::addAllItems()
{
    const auto instances = m_instanceModel->instancesInOrder();
    const bool positive = std::all_of(instances.begin(), instances.end(),
                                      [](const Scheduling::EventInstance &i) { return i.getDuration() > 0; });
    if (!m_items.empty() || !positive) {
        std::vector<const Scheduling::EventInstance *> all;
        all.reserve(instances.size());
        for (const Scheduling::EventInstance &instance : instances)
            all.push_back(&instance);
        addItems(all);
        return;
    }
    // Into an empty model the instances come in the items' own order, so
    // each item is the last one so far and no later count changes. The
    // backward walk of addItems then counts the earlier items still running
    // at the new start, back to the latest one that has ended and counted
    // no overlap itself. Starts only grow, so an item that has ended stays
    // ended, and the walk's stop, the latest ended item of count zero, only
    // moves on. The count is then the number of running items less those
    // at or before the stop, both kept as the items come (a year holds tens
    // of thousands of overlapping items, too many to walk).
    const auto total = static_cast<qsizetype>(instances.size());
    std::vector<char> isRunning(std::size_t(total), 0);
    qint32 running = 0;
    qint32 runningUpToStop = 0;
    using Ending = std::pair<qint64, qsizetype>; // end, position
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> runningEnds;
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> runningZeroEnds;
    qsizetype stop = -1;
    qsizetype counted = 0;

    m_items.reserve(instances.size());
    const std::optional<qint64> origin = originMSecs();
    for (const Scheduling::EventInstance &instance : instances) {
        // The instance model holds no two instances equal in its order, so
        // every one gets its item.
        const ScheduleModelItem &item = m_items.emplace_back(&instance);
        item.day = dayOffset(origin, instance);
        if (!m_overlapCounting || instance.getEventId() == previewEventId)
            continue;
        const qint64 start = instance.getStartMSecs();
        while (!runningEnds.empty() && runningEnds.top().first <= start) {
            const qsizetype ended = runningEnds.top().second;
            isRunning[std::size_t(ended)] = 0;
            --running;
            if (ended <= stop)
                --runningUpToStop;
            runningEnds.pop();
        }
        qsizetype newStop = stop;
        while (!runningZeroEnds.empty() && runningZeroEnds.top().first <= start) {
            newStop = std::max(newStop, runningZeroEnds.top().second);
            runningZeroEnds.pop();
        }
        for (; stop < newStop; ++stop)
            runningUpToStop += isRunning[std::size_t(stop + 1)];
        item.overlapCount = running - runningUpToStop;
        isRunning[std::size_t(counted)] = 1;
        ++running;
        runningEnds.emplace(instance.getEndMSecs(), counted);
        if (item.overlapCount == 0)
            runningZeroEnds.emplace(instance.getEndMSecs(), counted);
        ++counted;
    }
}

void ScheduleModel::addItemsOfEvent(quint32 eventId)
{
    addItems(m_instanceModel->getInstancesOfEvent(eventId));
}

void ScheduleModel::addItems(const std::vector<const Scheduling::EventInstance *> &instances)
{
    const Scheduling::EventInstanceOrder less;
    const auto itemBefore = [&less](const ScheduleModelItem &item, const Scheduling::EventInstance *instance) {
        return less(*item.instance, *instance);
    };
    // The instances that get an item, by their turn: one equal in the
    // instance order to an item held, or to one earlier in turn, gets none.
    std::vector<std::size_t> turns;
    turns.reserve(instances.size());
    for (std::size_t turn = 0; turn < instances.size(); ++turn) {
        const Scheduling::EventInstance *instance = instances[turn];
        const auto held = std::lower_bound(m_items.begin(), m_items.end(), instance, itemBefore);
        if (held == m_items.end() || less(*instance, *held->instance))
            turns.push_back(turn);
    }
    std::stable_sort(turns.begin(), turns.end(),
                     [&](std::size_t a, std::size_t b) { return less(*instances[a], *instances[b]); });
    turns.erase(std::unique(turns.begin(), turns.end(),
                            [&](std::size_t a, std::size_t b) {
                                return !less(*instances[a], *instances[b]) && !less(*instances[b], *instances[a]);
                            }),
                turns.end());
    if (turns.empty())
        return;

    // One merge instead of an insertion each: room is made at the end and
    // the held items after the first fresh one move up in one pass from the
    // back. Until its turn comes an item counts as absent, so each count
    // comes out as if the items had been inserted one after another.
    ItemsInOrder fresh;
    fresh.reserve(turns.size());
    for (std::size_t turn : turns)
        fresh.emplace_back(instances[turn]);
    const std::size_t heldCount = m_items.size();
    m_items.insert(m_items.end(), fresh.begin(), fresh.end());
    std::vector<char> absent(m_items.size(), 0);
    std::vector<std::size_t> positionOfTurn(instances.size());
    std::size_t from = heldCount;
    std::size_t to = m_items.size();
    for (std::size_t i = fresh.size(); i-- > 0;) {
        // Searched rather than compared item by item: the comparison reads
        // each instance through its pointer.
        const auto heldBegin = m_items.begin();
        const auto later = std::lower_bound(heldBegin, heldBegin + std::ptrdiff_t(from), fresh[i].instance, itemBefore);
        const auto laterCount = std::size_t(heldBegin + std::ptrdiff_t(from) - later);
        std::move_backward(later, heldBegin + std::ptrdiff_t(from), heldBegin + std::ptrdiff_t(to));
        from -= laterCount;
        to -= laterCount;
        positionOfTurn[turns[i]] = --to;
        absent[to] = 1;
        m_items[to] = std::move(fresh[i]);
    }
    std::sort(turns.begin(), turns.end());

    const std::optional<qint64> origin = originMSecs();
    for (std::size_t turn : turns) {
        const std::size_t position = positionOfTurn[turn];
        absent[position] = 0;
        const ScheduleModelItem &item = m_items[position];
        const Scheduling::EventInstance &instance = *item.instance;
        item.day = dayOffset(origin, instance);
        if (!m_overlapCounting || instance.getEventId() == previewEventId)
            continue;
        countOverlapOnLaterItems(position, +1, &absent);
        for (std::size_t earlier = position; earlier > 0;) {
            --earlier;
            const ScheduleModelItem &other = m_items[earlier];
            if (absent[earlier] || other.getEventId() == previewEventId)
                continue;
            if (overlaps(*other.instance, instance))
                ++item.overlapCount;
            else if (other.overlapCount == 0)
                break;
        }
    }
}

void ScheduleModel::countOverlapOnLaterItems(std::size_t position, qint32 step, const std::vector<char> *absent)
{
    const Scheduling::EventInstance &instance = *m_items[position].instance;
    const qint64 end = instance.getEndMSecs();
    // Starts only grow along the items, so the first later start past the
    // end, whosever it is, ends the walk.
    for (std::size_t later = position + 1; later < m_items.size(); ++later) {
        const ScheduleModelItem &item = m_items[later];
        if (item.instance->getStartMSecs() > end)
            break;
        if (item.getEventId() == previewEventId || (absent && (*absent)[later]))
            continue;
        if (overlaps(*item.instance, instance))
            item.overlapCount += step;
    }
}

void ScheduleModel::removeItemsOfEvent(quint32 eventId)
{
    const auto ofEvent = [eventId](const ScheduleModelItem &item) { return item.getEventId() == eventId; };
    if (m_overlapCounting && eventId != previewEventId) {
        for (std::size_t position = 0; position < m_items.size(); ++position) {
            if (ofEvent(m_items[position]))
                countOverlapOnLaterItems(position, -1);
        }
    }
    std::erase_if(m_items, ofEvent);
}

QString ScheduleModel::getEventTitle(const ScheduleModelItem &item) const
{
    const auto event = m_instanceModel->findEvent(item.getEventId());
    if (!event || event->getDataObjectId() < 0)
        return QString();
    return getPlaylistDisplayName(event->getDataObjectId());
}

qint32 ScheduleModel::getEventPlaylistId(const ScheduleModelItem &item) const
{
    const auto event = m_instanceModel->findEvent(item.getEventId());
    return event ? event->getDataObjectId() : -1;
}

qint32 ScheduleModel::getEventPriority(const ScheduleModelItem &item) const
{
    const auto event = m_instanceModel->findEvent(item.getEventId());
    if (!event || event->getDataObjectId() < 0)
        return -1;
    const auto playlist = Archive::getConstObject<Kiv::Playlist>(quint32(event->getDataObjectId()));
    return playlist ? qint32(playlist->getTag()) : -1;
}

qint32 ScheduleModel::getStartTimeOfDay(const ScheduleModelItem &item) const
{
    return item.instance->getStart().time().msecsSinceStartOfDay() / 1000;
}

bool ScheduleModel::itemsOverlap(const ScheduleModelItem &a, const ScheduleModelItem &b)
{
    return overlaps(*a.instance, *b.instance);
}

bool ScheduleModel::itemContains(const ScheduleModelItem &item, const QDateTime &dateTime)
{
    return item.instance->getStart() <= dateTime && item.instance->getEnd() > dateTime;
}

void ScheduleModel::setItemDay(const ScheduleModelItem &item, const QDateTime &origin)
{
    item.day = getDayOffset(origin, item.instance->getStart());
}

qint32 ScheduleModel::getDayOffset(const QDateTime &origin, const QDateTime &moment)
{
    if (!origin.isValid() || !moment.isValid())
        return 0;
    return dayOffsetOfMSecs(origin.toMSecsSinceEpoch(), moment.toMSecsSinceEpoch());
}

std::optional<qint64> ScheduleModel::originMSecs() const
{
    const QDateTime &origin = m_instanceModel->getRangeStart();
    if (!origin.isValid())
        return std::nullopt;
    return origin.toMSecsSinceEpoch();
}

qint32 ScheduleModel::dayOffset(const std::optional<qint64> &originMSecs, const Scheduling::EventInstance &instance)
{
    // The start's own milliseconds: a year of items would otherwise convert
    // both date-times once per item.
    if (!originMSecs || !instance.getStart().isValid())
        return 0;
    return dayOffsetOfMSecs(*originMSecs, instance.getStartMSecs());
}
