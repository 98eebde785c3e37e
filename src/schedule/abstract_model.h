#pragma once

#include "schedule/event_instance.h"

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <boost/multi_index/indexed_by.hpp>
#include <boost/multi_index/identity.hpp>
#include <boost/multi_index/mem_fun.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>

#include <memory_resource>
#include <utility>
#include <vector>

namespace Scheduling {

// The instances of the scheduled events inside one date-time range. Derived
// models fill it (populate); listeners walk the instances in time order and
// are told of changes by scheduleChanged (the set of instances changed) and
// scheduleObjectsChanged (only what the events show changed).
class AbstractModel : public QObject
{
    Q_OBJECT

public:
    struct ByEvent
    {
    };
    struct ByOrder
    {
    };
    // Element addresses stay put until the element is erased, so the views'
    // items may point into the container between rebuilds. Nodes come from
    // the model's own pool: a year view rebuilds tens of thousands of them
    // at every refresh, which the general heap serves slowly.
    using InstanceContainer = boost::multi_index_container<
        EventInstance,
        boost::multi_index::indexed_by<
            boost::multi_index::ordered_non_unique<
                boost::multi_index::tag<ByEvent>,
                boost::multi_index::const_mem_fun<EventInstance, quint32, &EventInstance::getEventId>>,
            boost::multi_index::ordered_unique<boost::multi_index::tag<ByOrder>,
                                               boost::multi_index::identity<EventInstance>, EventInstanceOrder>>,
        std::pmr::polymorphic_allocator<EventInstance>>;
    using EventIndex = InstanceContainer::index<ByEvent>::type;
    using OrderIndex = InstanceContainer::index<ByOrder>::type;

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
    quint64 getInstanceCount() const { return m_instances.size(); }

    const InstanceContainer &getInstances() const { return m_instances; }
    const OrderIndex &instancesInOrder() const { return m_instances.get<ByOrder>(); }
    const EventIndex &instancesByEvent() const { return m_instances.get<ByEvent>(); }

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
    std::vector<const EventInstance *> getInstancesOfEvent(quint32 eventId) const;

signals:
    void scheduleChanged();
    void scheduleObjectsChanged();

protected:
    // Fills the container for the dates of a valid range.
    virtual void populate(const QDate &from, const QDate &to) = 0;

private:
    std::pmr::unsynchronized_pool_resource m_nodePool;
    InstanceContainer m_instances;
    QDateTime m_rangeStart;
    QDateTime m_rangeEnd;
};

} // namespace Scheduling
