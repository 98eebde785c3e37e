#include "schedule/abstract_model.h"

#include <QTime>

namespace Scheduling {

AbstractModel::AbstractModel(QObject *parent)
    : QObject(parent), m_instances(InstanceContainer::ctor_args_list(), InstanceContainer::allocator_type(&m_nodePool))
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
    setRange(QDateTime(from, QTime(0, 0), Qt::UTC), QDateTime(to.addDays(1), QTime(0, 0), Qt::UTC));
}

void AbstractModel::refresh()
{
    m_instances.clear();
    if (!isRangeValid())
        return;
    populate(m_rangeStart.date(), m_rangeEnd.date());
}

void AbstractModel::clear()
{
    m_instances.clear();
    m_rangeStart = QDateTime();
    m_rangeEnd = QDateTime();
}

bool AbstractModel::isRangeValid() const
{
    return m_rangeStart.isValid() && m_rangeEnd.isValid() && m_rangeStart <= m_rangeEnd;
}

bool AbstractModel::insertInstance(const EventInstance &instance)
{
    return m_instances.insert(instance).second;
}

bool AbstractModel::removeInstancesOfEvent(quint32 eventId)
{
    return m_instances.get<ByEvent>().erase(eventId) > 0;
}

bool AbstractModel::hasInstancesOfEvent(quint32 eventId) const
{
    return m_instances.get<ByEvent>().count(eventId) > 0;
}

bool AbstractModel::removeInstance(quint32 eventId, const QDateTime &start)
{
    auto &byEvent = m_instances.get<ByEvent>();
    auto [it, end] = byEvent.equal_range(eventId);
    for (; it != end; ++it) {
        if (it->getStart() == start) {
            byEvent.erase(it);
            return true;
        }
    }
    return false;
}

bool AbstractModel::removeInstance(quint32 eventId, const QDate &startDate)
{
    auto &byEvent = m_instances.get<ByEvent>();
    auto [it, end] = byEvent.equal_range(eventId);
    for (; it != end; ++it) {
        if (it->getStart().date() == startDate) {
            byEvent.erase(it);
            return true;
        }
    }
    return false;
}

bool AbstractModel::setInstanceDuration(const EventInstance &instance, qint64 seconds)
{
    auto &byOrder = m_instances.get<ByOrder>();
    const auto it = byOrder.find(instance);
    if (it == byOrder.end())
        return false;
    // A collision with another instance makes boost erase the modified one,
    // which is what the instance order asks for.
    byOrder.modify(it, [seconds](EventInstance &held) { held.setDuration(seconds); });
    return true;
}

const EventInstance *AbstractModel::findInstance(quint32 eventId, const QDate &date) const
{
    if (!isRangeValid() || date < m_rangeStart.date() || date > m_rangeEnd.date())
        return nullptr;
    const auto [begin, end] = m_instances.get<ByEvent>().equal_range(eventId);
    for (auto it = begin; it != end; ++it) {
        if (it->getStart().date() == date)
            return &*it;
    }
    return nullptr;
}

std::vector<const EventInstance *> AbstractModel::getInstancesOfEvent(quint32 eventId) const
{
    std::vector<const EventInstance *> found;
    const auto [begin, end] = m_instances.get<ByEvent>().equal_range(eventId);
    for (auto it = begin; it != end; ++it)
        found.push_back(&*it);
    return found;
}

} // namespace Scheduling
