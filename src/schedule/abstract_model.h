#pragma once

#include "schedule/event_instance.h"

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Scheduling {

// The instances of the scheduled events inside one date-time range. Derived
// models fill it (populate); listeners walk the instances in time order and
// are told of changes by scheduleChanged (the set of instances changed) and
// scheduleObjectsChanged (only what the events show changed).
//
// The instances are held twice over: by event id (each event's instances in
// the order they were inserted) and in the instance order, where an instance
// equal in that order to one already held is not inserted. An instance keeps
// its address until it is erased, so the views' items may point at it
// between rebuilds.
class AbstractModel : public QObject
{
    Q_OBJECT

    // One held instance and its place in the storage. The stamp changes
    // whenever the instance leaves its place in the instance order (it is
    // erased or resized), which marks every order entry made before as stale.
    struct Slot
    {
        EventInstance instance;
        quint32 stamp = 0;
    };
    // The instance order keeps the keys beside the slot: a year is sorted
    // and searched by them without touching tens of thousands of instances.
    struct OrderEntry
    {
        qint64 startMSecs;
        qint64 duration;
        quint32 eventId;
        quint32 stamp;
        Slot *slot;

        bool isLive() const { return slot->stamp == stamp; }
        friend bool operator<(const OrderEntry &a, const OrderEntry &b)
        {
            if (a.startMSecs != b.startMSecs)
                return a.startMSecs < b.startMSecs;
            if (a.duration != b.duration)
                return a.duration < b.duration;
            return a.eventId < b.eventId;
        }
    };
    struct EventInstances
    {
        std::vector<Slot *> held;
        // Whether the insertion order is also the instance order, which lets
        // a look-up by instance search instead of walk. An expansion inserts
        // an event's instances by date, so it nearly always is.
        bool inOrder = true;
    };

public:
    // The instances in the instance order. The view and its iterators hold
    // until the model next changes.
    class InstancesInOrder
    {
    public:
        class const_iterator
        {
        public:
            using iterator_category = std::random_access_iterator_tag;
            using value_type = EventInstance;
            using difference_type = std::ptrdiff_t;
            using pointer = const EventInstance *;
            using reference = const EventInstance &;

            const_iterator() = default;
            reference operator*() const { return m_entry->slot->instance; }
            pointer operator->() const { return &m_entry->slot->instance; }
            reference operator[](difference_type n) const { return m_entry[n].slot->instance; }
            const_iterator &operator++()
            {
                ++m_entry;
                return *this;
            }
            const_iterator operator++(int) { return const_iterator(m_entry++); }
            const_iterator &operator--()
            {
                --m_entry;
                return *this;
            }
            const_iterator operator--(int) { return const_iterator(m_entry--); }
            const_iterator &operator+=(difference_type n)
            {
                m_entry += n;
                return *this;
            }
            const_iterator &operator-=(difference_type n)
            {
                m_entry -= n;
                return *this;
            }
            friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
            friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
            friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
            friend difference_type operator-(const const_iterator &a, const const_iterator &b)
            {
                return a.m_entry - b.m_entry;
            }
            friend bool operator==(const const_iterator &a, const const_iterator &b) = default;
            friend auto operator<=>(const const_iterator &a, const const_iterator &b) = default;

        private:
            friend class InstancesInOrder;
            explicit const_iterator(const OrderEntry *entry) : m_entry(entry) {}
            const OrderEntry *m_entry = nullptr;
        };
        using iterator = const_iterator;

        const_iterator begin() const { return const_iterator(m_begin); }
        const_iterator end() const { return const_iterator(m_end); }
        std::size_t size() const { return std::size_t(m_end - m_begin); }
        bool empty() const { return m_begin == m_end; }

    private:
        friend class AbstractModel;
        InstancesInOrder(const OrderEntry *begin, const OrderEntry *end) : m_begin(begin), m_end(end) {}
        const OrderEntry *m_begin;
        const OrderEntry *m_end;
    };

    explicit AbstractModel(QObject *parent = nullptr);
    ~AbstractModel() override;

    void setRange(const QDateTime &start, const QDateTime &end);
    // From 00:00 of `from` to 00:00 of the day after `to`.
    void setDateRange(const QDate &from, const QDate &to);
    // Empties the model and fills it again for a valid range.
    void refresh();
    // Back to the state of a new model: no instances, no range. Emits nothing.
    void clear();

    std::pair<QDateTime, QDateTime> getRange() const { return {m_rangeStart, m_rangeEnd}; }
    const QDateTime &getRangeStart() const { return m_rangeStart; }
    const QDateTime &getRangeEnd() const { return m_rangeEnd; }
    bool isRangeValid() const;
    quint64 getInstanceCount() const { return m_instanceCount; }

    InstancesInOrder instancesInOrder() const;

    // False when an instance equal in the instance order is held already.
    bool insertInstance(const EventInstance &instance);
    // Whether there were any.
    bool removeInstancesOfEvent(quint32 eventId);
    bool hasInstancesOfEvent(quint32 eventId) const;
    // The instance of the event that starts at that moment, or on that date.
    bool removeInstance(quint32 eventId, const QDateTime &start);
    bool removeInstance(quint32 eventId, const QDate &startDate);
    // Re-sorts the held instance; it is erased when it then equals another
    // one in the instance order. False when no such instance is held.
    bool setInstanceDuration(const EventInstance &instance, qint64 seconds);
    // The instance of the event that starts on the date; null outside the
    // range's dates.
    const EventInstance *findInstance(quint32 eventId, const QDate &date) const;
    // In the order they were inserted.
    std::vector<const EventInstance *> getInstancesOfEvent(quint32 eventId) const;

signals:
    void scheduleChanged();
    void scheduleObjectsChanged();

protected:
    // Fills the container for the dates of a valid range.
    virtual void populate(const QDate &from, const QDate &to) = 0;

private:
    void dropInstances();
    const EventInstances *eventInstances(quint32 eventId) const;
    EventInstances &eventInstancesForInsertion(quint32 eventId);
    // The position in the event's list of the instance equal to `key` in
    // the instance order, or the list's size.
    static std::size_t findEqual(const EventInstances &list, const EventInstance &key);
    Slot *takeSlot();
    void appendOrderEntry(Slot *slot);
    void eraseAt(EventInstances &list, std::size_t position);
    void releaseSlot(Slot *slot);
    // Drops the stale order entries and sorts the fresh ones in.
    void settleOrder() const;
    void settleWhenMostlyStale();

    // Instances live in fixed blocks so that their addresses stay put;
    // erased places are reused. A block is as large as a busy week needs.
    static constexpr std::size_t slotsPerBlock = 1024;
    // Stale order entries allowed beyond one per held instance before the
    // order is settled unasked.
    static constexpr std::size_t staleAllowance = 1024;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    std::size_t m_slotsUsed = 0;
    std::vector<Slot *> m_freeSlots;
    quint64 m_instanceCount = 0;

    std::map<quint32, EventInstances> m_byEvent;
    // An expansion inserts one event's instances after another.
    EventInstances *m_lastEvent = nullptr;
    quint32 m_lastEventId = 0;

    // A bulk fill appends in expansion order and an edit leaves stale entries
    // behind; both are settled at once when the order is next read, rather
    // than paying for a sorted insert or erase per instance.
    mutable std::vector<OrderEntry> m_order;
    mutable std::size_t m_settledCount = 0;
    mutable std::size_t m_staleCount = 0;

    QDateTime m_rangeStart;
    QDateTime m_rangeEnd;
};

} // namespace Scheduling
