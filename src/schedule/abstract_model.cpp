/*
 * Keeps event instances in reusable slots, lists them by event and puts them in time order only
 * when that is needed. A range starts a fill: refresh empties the model and passes the range's
 * dates to populate, which is expected to call insertInstance. Each insertion adds a slot to its
 * event's list and an entry to the order; erasing or resizing raises the slot's stamp, so the old
 * entry goes stale. settleOrder later drops stale entries and merges new ones in. Slots, lists,
 * order and counts depend on one another and must change together.
 */
#include "schedule/abstract_model.h"

#include <QTime>

#include <algorithm>

namespace Scheduling {

namespace {

bool equalInOrder(const EventInstance &a, const EventInstance &b)
{
    const EventInstanceOrder less;
    return !less(a, b) && !less(b, a);
}

// Sorts by start into buckets of a few entries each, then each bucket on
// its own. A year's fill is tens of thousands of entries spread evenly over
// the range, where a comparison sort of the whole spends most of its time on
// entries that lie far apart. Entries bunched at one start (or an invalid
// one far from the rest) end up in few buckets and are sorted as before.
template<class Entry>
void sortByStart(std::vector<Entry> &entries, std::size_t first)
{
    const auto begin = entries.begin() + std::ptrdiff_t(first);
    const std::size_t count = entries.size() - first;
    constexpr std::size_t entriesPerBucket = 8;
    // This branch also takes an empty tail, for which minmax_element would return an end iterator
    // that must not be dereferenced.
    if (count < 64 * entriesPerBucket) {
        std::sort(begin, entries.end());
        return;
    }
    const auto [low, high] = std::minmax_element(
        begin, entries.end(), [](const Entry &a, const Entry &b) { return a.startMSecs < b.startMSecs; });
    const quint64 lowest = quint64(low->startMSecs);
    const quint64 span = quint64(high->startMSecs) - lowest;
    const std::size_t bucketCount = count / entriesPerBucket;
    // The added 1 prevents a division by zero when all starts are equal and keeps the highest
    // start within the last bucket. With 800 entries over a span of 1000 there are 100 buckets of
    // width 11, and the highest start falls into bucket 1000 / 11 = 90.
    const quint64 width = span / bucketCount + 1;
    const auto bucketOf = [&](const Entry &entry) { return std::size_t((quint64(entry.startMSecs) - lowest) / width); };

    // Counts are stored one place up, so the running sum below turns them into start positions:
    // buckets of 3, 0 and 2 entries give 0, 3, 3, 5.
    std::vector<std::size_t> bucketStart(bucketCount + 1, 0);
    for (auto it = begin; it != entries.end(); ++it)
        ++bucketStart[bucketOf(*it) + 1];
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket)
        bucketStart[bucket + 1] += bucketStart[bucket];
    std::vector<Entry> sorted(count);
    std::vector<std::size_t> next(bucketStart.begin(), bucketStart.end() - 1);
    for (auto it = begin; it != entries.end(); ++it)
        sorted[next[bucketOf(*it)]++] = *it;
    for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
        const auto bucketBegin = sorted.begin() + std::ptrdiff_t(bucketStart[bucket]);
        const auto bucketEnd = sorted.begin() + std::ptrdiff_t(bucketStart[bucket + 1]);
        if (bucketEnd - bucketBegin > 1)
            std::sort(bucketBegin, bucketEnd);
    }
    std::copy(sorted.begin(), sorted.end(), begin);
}

} // namespace

AbstractModel::AbstractModel(QObject *parent) : QObject(parent)
{
}

AbstractModel::~AbstractModel() = default;

void AbstractModel::setRange(const QDateTime &start, const QDateTime &end)
{
    m_rangeStart = start;
    m_rangeEnd = end;
    refresh();
}

void AbstractModel::setDateRange(const QDate &from, const QDate &to)
{
    // For 1 to 3 May the bounds become 00:00 UTC on 1 May and on 4 May, and populate is given
    // those two dates.
    setRange(QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to.addDays(1), QTime(0, 0), Qt::UTC));
}

void AbstractModel::refresh()
{
    dropInstances();
    if (!isRangeValid())
        return;
    populate(m_rangeStart.date(), m_rangeEnd.date());
}

void AbstractModel::clear()
{
    dropInstances();
    m_rangeStart = QDateTime();
    m_rangeEnd = QDateTime();
}

void AbstractModel::dropInstances()
{
    // The blocks stay for the next fill; their places are released so that
    // no date-time outlives the model's contents, and each stamp moves on so
    // that nothing made before can pass for live.
    for (std::size_t i = 0; i < m_slotsUsed; ++i) {
        Slot &slot = m_blocks[i / slotsPerBlock][i % slotsPerBlock];
        slot.instance = EventInstance();
        ++slot.stamp;
    }
    m_slotsUsed = 0;
    m_freeSlots.clear();
    m_instanceCount = 0;
    m_byEvent.clear();
    // The pointer leads into m_byEvent, whose nodes are gone now.
    m_lastEvent = nullptr;
    m_order.clear();
    m_settledCount = 0;
    m_staleCount = 0;
}

bool AbstractModel::isRangeValid() const
{
    return m_rangeStart.isValid() && m_rangeEnd.isValid() && m_rangeStart <= m_rangeEnd;
}

AbstractModel::InstancesInOrder AbstractModel::instancesInOrder() const
{
    // The view points straight into m_order, so stale entries must be gone and the rest sorted
    // before it is made.
    settleOrder();
    return InstancesInOrder(m_order.data(), m_order.data() + m_order.size());
}

// On entry the first m_settledCount entries are sorted and the rest stand as appended; on return
// all are live and sorted.
void AbstractModel::settleOrder() const
{
    if (m_staleCount > 0) {
        const auto settledEnd = m_order.begin() + std::ptrdiff_t(m_settledCount);
        // The live entries of the sorted part are counted before the erase shifts them. With 5
        // sorted entries, 2 of them stale, and 3 newer ones, 1 of them stale, 5 entries remain and
        // the first 3 are sorted.
        const auto liveSettled =
            std::count_if(m_order.begin(), settledEnd, [](const OrderEntry &entry) { return entry.isLive(); });
        // Removal keeps the relative order, so the settled part stays sorted.
        std::erase_if(m_order, [](const OrderEntry &entry) { return !entry.isLive(); });
        m_settledCount = std::size_t(liveSettled);
        m_staleCount = 0;
    }
    if (m_settledCount == m_order.size())
        return;
    sortByStart(m_order, m_settledCount);
    const auto settledEnd = m_order.begin() + std::ptrdiff_t(m_settledCount);
    std::inplace_merge(m_order.begin(), settledEnd, m_order.end());
    m_settledCount = m_order.size();
}

const AbstractModel::EventInstances *AbstractModel::eventInstances(quint32 eventId) const
{
    const auto found = m_byEvent.find(eventId);
    return found == m_byEvent.end() ? nullptr : &found->second;
}

AbstractModel::EventInstances &AbstractModel::eventInstancesForInsertion(quint32 eventId)
{
    // A run of insertions for one event skips the map look-up. The cached pointer holds because
    // std::map keeps its nodes in place and only dropInstances erases them.
    if (!m_lastEvent || m_lastEventId != eventId) {
        m_lastEvent = &m_byEvent[eventId];
        m_lastEventId = eventId;
    }
    return *m_lastEvent;
}

std::size_t AbstractModel::findEqual(const EventInstances &list, const EventInstance &key)
{
    const EventInstanceOrder less;
    if (list.inOrder) {
        const auto found =
            std::lower_bound(list.held.begin(), list.held.end(), key,
                             [&less](const Slot *slot, const EventInstance &k) { return less(slot->instance, k); });
        if (found != list.held.end() && !less(key, (*found)->instance))
            return std::size_t(found - list.held.begin());
        return list.held.size();
    }
    for (std::size_t i = 0; i < list.held.size(); ++i) {
        if (equalInOrder(list.held[i]->instance, key))
            return i;
    }
    return list.held.size();
}

AbstractModel::Slot *AbstractModel::takeSlot()
{
    // A reused slot keeps its raised stamp, so order entries made for its former instance stay
    // stale.
    if (!m_freeSlots.empty()) {
        Slot *slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }
    // m_slotsUsed includes freed slots. At 1024 with one block, that block is used up: a second is
    // added and the new slot is index 0 of block 1. Growing m_blocks moves the block pointers, not
    // the slots.
    if (m_slotsUsed == m_blocks.size() * slotsPerBlock)
        m_blocks.push_back(std::make_unique<Slot[]>(slotsPerBlock));
    Slot *slot = &m_blocks[m_slotsUsed / slotsPerBlock][m_slotsUsed % slotsPerBlock];
    ++m_slotsUsed;
    return slot;
}

void AbstractModel::settleWhenMostlyStale()
{
    // Edits that nobody reads in between (a drag preview following the
    // pointer) would otherwise grow the order without end.
    if (m_staleCount > m_instanceCount + staleAllowance)
        settleOrder();
}

void AbstractModel::appendOrderEntry(Slot *slot)
{
    const EventInstance &instance = slot->instance;
    const OrderEntry entry{instance.getStartMSecs(), instance.getDuration(), instance.getEventId(), slot->stamp, slot};
    // Entries that arrive in order extend the sorted part and need no sort later. One that arrives
    // out of order stops this until the next settling.
    const bool extendsSettled = m_settledCount == m_order.size() && (m_order.empty() || m_order.back() < entry);
    m_order.push_back(entry);
    if (extendsSettled)
        ++m_settledCount;
    settleWhenMostlyStale();
}

// A held slot has exactly one live order entry, so one release makes one entry stale. Taking the
// slot out of its event's list is left to the caller.
void AbstractModel::releaseSlot(Slot *slot)
{
    slot->instance = EventInstance();
    ++slot->stamp;
    ++m_staleCount;
    m_freeSlots.push_back(slot);
    --m_instanceCount;
}

void AbstractModel::eraseAt(EventInstances &list, std::size_t position)
{
    releaseSlot(list.held[position]);
    list.held.erase(list.held.begin() + std::ptrdiff_t(position));
    if (list.held.empty())
        list.inOrder = true;
}

bool AbstractModel::insertInstance(const EventInstance &instance)
{
    EventInstances &list = eventInstancesForInsertion(instance.getEventId());
    const EventInstanceOrder less;
    // Equal in the instance order means the same event, so the event's own
    // instances are all there is to compare with.
    const bool afterLast = list.held.empty() || less(list.held.back()->instance, instance);
    // An instance after the last one of a sorted list can't be a duplicate, so the search is
    // skipped. When 11:00 follows 10:00 and 12:00, it is searched for, then appended at the end,
    // and inOrder turns false.
    if (!afterLast || !list.inOrder) {
        if (findEqual(list, instance) != list.held.size())
            return false;
        list.inOrder = list.inOrder && afterLast;
    }
    Slot *slot = takeSlot();
    slot->instance = instance;
    list.held.push_back(slot);
    appendOrderEntry(slot);
    ++m_instanceCount;
    return true;
}

bool AbstractModel::removeInstancesOfEvent(quint32 eventId)
{
    const auto found = m_byEvent.find(eventId);
    if (found == m_byEvent.end() || found->second.held.empty())
        return false;
    for (Slot *slot : found->second.held)
        releaseSlot(slot);
    // The map node itself stays, as m_lastEvent may point into it.
    found->second.held.clear();
    found->second.inOrder = true;
    settleWhenMostlyStale();
    return true;
}

bool AbstractModel::hasInstancesOfEvent(quint32 eventId) const
{
    const EventInstances *list = eventInstances(eventId);
    return list && !list->held.empty();
}

bool AbstractModel::removeInstance(quint32 eventId, const QDateTime &start)
{
    const auto found = m_byEvent.find(eventId);
    if (found == m_byEvent.end())
        return false;
    EventInstances &list = found->second;
    for (std::size_t i = 0; i < list.held.size(); ++i) {
        if (list.held[i]->instance.getStart() == start) {
            eraseAt(list, i);
            return true;
        }
    }
    return false;
}

bool AbstractModel::removeInstance(quint32 eventId, const QDate &startDate)
{
    const auto found = m_byEvent.find(eventId);
    if (found == m_byEvent.end())
        return false;
    EventInstances &list = found->second;
    for (std::size_t i = 0; i < list.held.size(); ++i) {
        // If the event has several starts on that date, only the one inserted first goes.
        if (list.held[i]->instance.getStart().date() == startDate) {
            eraseAt(list, i);
            return true;
        }
    }
    return false;
}

bool AbstractModel::setInstanceDuration(const EventInstance &instance, qint64 seconds)
{
    const auto found = m_byEvent.find(instance.getEventId());
    if (found == m_byEvent.end())
        return false;
    EventInstances &list = found->second;
    const std::size_t position = findEqual(list, instance);
    if (position == list.held.size())
        return false;
    Slot *slot = list.held[position];
    if (slot->instance.getDuration() == seconds)
        return true;

    // The copy is looked up while the list still holds the old duration; changing the slot first
    // would let it match itself and could upset the binary search. If instances of 1800 and 3600
    // seconds share a start, resizing the first to 3600 erases it.
    EventInstance resized = slot->instance;
    resized.setDuration(seconds);
    const std::size_t other = findEqual(list, resized);
    if (other != list.held.size()) {
        // Equal in the instance order to another held instance: one too
        // many, so the resized one goes.
        eraseAt(list, position);
        return true;
    }
    slot->instance.setDuration(seconds);
    ++slot->stamp;
    ++m_staleCount;
    appendOrderEntry(slot);
    // Only the neighbours need checking, as no other instance changed. A list already out of order
    // isn't tested again and stays so until it is emptied.
    if (list.inOrder) {
        const EventInstanceOrder less;
        const bool afterPrevious = position == 0 || less(list.held[position - 1]->instance, slot->instance);
        const bool beforeNext =
            position + 1 == list.held.size() || less(slot->instance, list.held[position + 1]->instance);
        list.inOrder = afterPrevious && beforeNext;
    }
    return true;
}

const EventInstance *AbstractModel::findInstance(quint32 eventId, const QDate &date) const
{
    // Insertion doesn't check the range, so an instance that starts outside it can be held without
    // being found here.
    if (!isRangeValid() || date < m_rangeStart.date() || date > m_rangeEnd.date())
        return nullptr;
    const EventInstances *list = eventInstances(eventId);
    if (!list)
        return nullptr;
    for (const Slot *slot : list->held) {
        if (slot->instance.getStart().date() == date)
            return &slot->instance;
    }
    return nullptr;
}

std::vector<const EventInstance *> AbstractModel::getInstancesOfEvent(quint32 eventId) const
{
    std::vector<const EventInstance *> found;
    if (const EventInstances *list = eventInstances(eventId)) {
        found.reserve(list->held.size());
        for (const Slot *slot : list->held)
            found.push_back(&slot->instance);
    }
    return found;
}

} // namespace Scheduling
