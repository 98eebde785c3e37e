/*
 * Fills the schedule with the occurrences of the archive's events and keeps it in step with edits.
 * populate walks the array and expands one event at a time: its dates are widened, its occurrences
 * listed and the usable ones inserted as instances. A second pass then gives open-ended instances
 * their real lengths, with the changes applied after the walk because resizing re-sorts. For later
 * edits, applyArrayChange re-expands the events that need it and updateEvent does so for a single
 * one, stored or not. Lengths are resolved before scheduleChanged goes out, so listeners don't see
 * provisional ones.
 */
#include "schedule/archive_model.h"

#include "scheduling/event/astronomical_event_calculator.h"
#include "scheduling/event/occurrence_expansion.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace Scheduling {

namespace {

// An open end reaches no later than its start date as far as the rule dates
// go; the playlist length that stretches it further is the derived model's
// business.
QDate lastDateOf(const Extent &extent)
{
    const QDate end = extent.getEndDate();
    return end.isValid() ? end : extent.getStartDate();
}

} // namespace

bool haveSameTiming(const EventSeries &a, const EventSeries &b)
{
    // applyArrayChange keeps the existing instances when this is true, so whatever can move, add
    // or drop an occurrence has to be compared here.
    return a.getExtent() == b.getExtent() && a.getRecurrenceRule() == b.getRecurrenceRule() &&
           a.getRecurrenceEnd() == b.getRecurrenceEnd() && a.getExceptionRanges() == b.getExceptionRanges() &&
           a.getModifiedOccurrences() == b.getModifiedOccurrences();
}

ArchiveModel::ArchiveModel(quint32 arrayId, AstronomicalEventCalculator *calculator, QObject *parent)
    : AbstractModel(parent), m_arrayId(arrayId), m_calculator(calculator)
{
    if (!m_calculator)
        throw std::invalid_argument("The schedule's instance model needs a sun-time calculator");
}

ArchiveModel::~ArchiveModel() = default;

void ArchiveModel::setExpansionFlag(bool includeExcludedStart)
{
    if (m_expansionFlag == includeExcludedStart)
        return;
    m_expansionFlag = includeExcludedStart;
    refresh();
}

Archive::ConstObjectPtr<Event> ArchiveModel::findEvent(quint32 eventId) const
{
    // An unstored event can't be read from the archive, so the copy kept by updateEvent answers
    // for it.
    if (eventId == EventInstance::unstoredEventId)
        return Archive::ConstObjectPtr<Event>(m_unstoredEvent);
    if (!m_resolving)
        return Archive::ConstObjectPtr<Event>(Archive::getObject(m_arrayId, eventId));
    // During a resolving walk an id is read once: of an event's 300 instances, the first causes
    // the look-up and the other 299 reuse it.
    auto [held, inserted] = m_resolvingEvents.try_emplace(eventId);
    if (inserted)
        held->second = Archive::ConstObjectPtr<Event>(Archive::getObject(m_arrayId, eventId));
    return held->second;
}

void ArchiveModel::populate(const QDate &from, const QDate &to)
{
    // Only the instances of events that may run open-ended can take an
    // automatic duration; asking every instance of a page costs an event
    // look-up and an extent copy each, for nothing in a schedule whose
    // events all have their ends.
    std::vector<quint32> openEnded;
    try {
        Archive::ArrayHandle events = Archive::getArray(m_arrayId);
        // Setting m_abandoned ends the walk between two events; what was inserted by then is still
        // resolved and announced below.
        while (!m_abandoned && events.next()) {
            if (const auto *event = events.current().as<Event>()) {
                if (addEventInstances(*event, from, to) && mayHaveAutomaticDuration(*event))
                    openEnded.push_back(event->getObjectId());
            }
        }
    } catch (const std::exception &error) {
        // The schedule then shows what was read so far rather than nothing.
        logLine(LogLevel::Error, "The scheduled events could not be read for the schedule: %s", error.what());
    }
    // The order matters: lengths are resolved, then the hook runs, and only then do listeners hear
    // of it.
    resolveAutomaticDurationsOf(openEnded);
    afterPopulate();
    emit scheduleChanged();
}

std::pair<QDate, QDate> ArchiveModel::widenedDates(const Event &event, const QDate &from, const QDate &to) const
{
    // An occurrence that began before the range can still reach into it, so the lower bound moves
    // back by the days the event spans. With a span of 1, the range 10 to 12 May is expanded over
    // 9 to 13 May.
    const qint64 span = getSpannedDays(event.calculateStart(*m_calculator), event.calculateEnd(*m_calculator));
    QDate low = from.addDays(-span);
    QDate high = to.addDays(1);
    for (const auto &[ruleDate, extent] : event.getModifiedOccurrences()) {
        // An occurrence moved into these dates is listed only if its rule date is covered too.
        // Moved from 20 to 11 May, it pushes the upper bound to 21 May; moved from 2 to 11 May, it
        // pulls the lower one back to 2 May.
        if (extent.getStartDate() > high || lastDateOf(extent) < low)
            continue;
        if (ruleDate < low)
            low = ruleDate;
        // The expansion stops before its upper date, so the bound goes one
        // day past the rule date for that date to be listed.
        if (ruleDate >= high)
            high = ruleDate.addDays(1);
    }
    return {low, high};
}

bool ArchiveModel::addEventInstances(const Event &event, const QDate &from, const QDate &to)
{
    if (!acceptEvent(event, from, to))
        return false;
    QList<ResolvedOccurrence> occurrences;
    QList<QDate> extraDates;
    // Listing is finished before the first insertion, so an event that fails here adds nothing and
    // populate goes on with the next.
    try {
        const auto [low, high] = widenedDates(event, from, to);
        occurrences = getResolvedOccurrences(EventAndCalculator{event, *m_calculator}, low, high, m_expansionFlag);
        if (const std::optional<QList<QDate>> extra = getExtraDates(event, from)) {
            for (const QDate &date : *extra) {
                const auto listed = std::find_if(occurrences.cbegin(), occurrences.cend(),
                                                 [&](const ResolvedOccurrence &o) { return o.date == date; });
                if (listed == occurrences.cend() && !extraDates.contains(date))
                    extraDates.append(date);
            }
        }
    } catch (const std::exception &error) {
        logLine(LogLevel::Error, "The occurrences of scheduled event %u could not be listed: %s", event.getObjectId(),
                error.what());
        return false;
    }
    bool inserted = false;
    for (const ResolvedOccurrence &occurrence : occurrences) {
        if (occurrence.extent.isNull())
            continue;
        // The call stands to the left of || so that it runs even when an earlier one has
        // succeeded.
        inserted = addResolved(event, occurrence.start, occurrence.end, occurrence.ruleDate) || inserted;
        // Another occurrence moved onto this date hides the date's own one
        // from that query; both run, so both are shown.
        if (occurrence.ruleDate != occurrence.date)
            inserted = addOccurrence(event, ownOccurrenceOn(event, occurrence.date), occurrence.date) || inserted;
    }
    for (const QDate &date : extraDates)
        inserted = addOccurrencesOn(event, date) || inserted;
    return inserted;
}

// One date at a time, for the dates the expansion does not list.
bool ArchiveModel::addOccurrencesOn(const Event &event, const QDate &date)
{
    if (const std::optional<Extent> modified = event.findModifiedOccurrence(date))
        return addOccurrence(event, *modified, date);
    const auto [extent, ruleDate] = event.findOccurrenceStartingOn(date);
    if (extent.isNull())
        return false;
    bool inserted = addOccurrence(event, extent, ruleDate);
    if (ruleDate != date)
        inserted = addOccurrence(event, ownOccurrenceOn(event, date), date) || inserted;
    return inserted;
}

// Takes back, in a copy, the changes that land on the date, then asks the rule again. If the
// occurrence of 3 May was moved to 5 May, the copy has it back on 3 May, which leaves the one that
// belongs to 5 May. The loop reads the original, so removing from the copy doesn't disturb it.
Extent ArchiveModel::ownOccurrenceOn(const EventSeries &event, const QDate &date)
{
    EventSeries unmoved = event;
    for (const auto &[ruleDate, extent] : event.getModifiedOccurrences()) {
        if (extent.getStartDate() == date)
            unmoved.removeModifiedOccurrence(ruleDate);
    }
    return unmoved.findOccurrenceStartingOn(date).first;
}

bool ArchiveModel::addOccurrence(const Event &event, const Extent &extent, const QDate &ruleDate)
{
    if (extent.isNull())
        return false;
    const QDateTime start = Extent::calculateStart(extent, *m_calculator);
    return addResolved(event, start, Extent::calculateEnd(extent, *m_calculator, start), ruleDate);
}

bool ArchiveModel::addResolved(const Event &event, const QDateTime &start, const QDateTime &end, const QDate &ruleDate)
{
    if (!start.isValid() || !end.isValid())
        return false;
    // Zero and negative lengths are refused: 22:00 to 22:00 gives 0 seconds and no instance. False
    // can also mean that an equal instance is held already.
    const qint64 duration = start.secsTo(end);
    if (duration <= 0)
        return false;
    return insertInstance(makeInstance(start, duration, event, ruleDate));
}

void ArchiveModel::updateAutomaticDurations()
{
    // Pointers to instances survive a re-sort, which the iterators of instancesInOrder do not. No
    // signal follows, so telling listeners is left to the caller.
    std::vector<const EventInstance *> instances;
    instances.reserve(getInstanceCount());
    for (const EventInstance &instance : instancesInOrder())
        instances.push_back(&instance);
    resolveAutomaticDurations(instances);
}

void ArchiveModel::resolveAutomaticDurationsOf(const std::vector<quint32> &eventIds)
{
    std::vector<const EventInstance *> instances;
    for (quint32 eventId : eventIds) {
        for (const EventInstance *instance : getInstancesOfEvent(eventId))
            instances.push_back(instance);
    }
    // In the instance order, as a walk over all instances meets them.
    const EventInstanceOrder less;
    std::sort(instances.begin(), instances.end(),
              [&less](const EventInstance *a, const EventInstance *b) { return less(*a, *b); });
    resolveAutomaticDurations(instances);
}

void ArchiveModel::resolveAutomaticDurations(const std::vector<const EventInstance *> &instances)
{
    // The events read stay for this walk only: the next one may come after
    // a commit.
    struct ResolvingScope
    {
        explicit ResolvingScope(ArchiveModel &model) : model(model) { model.m_resolving = true; }
        // Runs on an exception too, so no cached event outlives a failed walk.
        ~ResolvingScope()
        {
            model.m_resolving = false;
            model.m_resolvingEvents.clear();
        }
        ArchiveModel &model;
    } scope(*this);
    // Copies, because setInstanceDuration finds the instance by its old length and a released slot
    // no longer holds its instance.
    std::vector<std::pair<EventInstance, qint64>> resized;
    std::vector<EventInstance> dropped;
    for (const EventInstance *instance : instances) {
        if (!hasAutomaticDuration(*instance))
            continue;
        const qint64 seconds = getAutomaticDuration(*instance);
        // An instance without a length is dropped. This check comes before the one for
        // computeAgain, so that constant must be positive to be turned into unboundedDuration.
        if (seconds <= 0) {
            dropped.push_back(*instance);
            continue;
        }
        const qint64 duration = seconds == computeAgain ? unboundedDuration : seconds;
        if (duration != instance->getDuration())
            resized.emplace_back(*instance, duration);
    }
    // Resizing re-sorts, so it waits until the walk is over.
    for (const auto &[instance, seconds] : resized)
        setInstanceDuration(instance, seconds);
    for (const EventInstance &instance : dropped)
        removeInstance(instance.getEventId(), instance.getStart());
}

bool ArchiveModel::addInstancesOverRange(const Event &event)
{
    if (!isRangeValid())
        return false;
    return addEventInstances(event, getRangeStart().date(), getRangeEnd().date());
}

bool ArchiveModel::replaceEventInstances(const Event &event)
{
    // Both steps must run and either counts as a change: an event moved out of the range only
    // removes, one moved into it only adds.
    const bool removed = removeInstancesOfEvent(event.getObjectId());
    const bool added = addInstancesOverRange(event);
    return removed || added;
}

void ArchiveModel::applyArrayChange(const Archive::ArrayChange<Event> &change)
{
    // Only the re-expanded events' instances need their open ends resolved;
    // every other instance kept the length it had.
    std::vector<quint32> expanded;
    bool details = false;
    for (const auto &event : change.added()) {
        if (addInstancesOverRange(*event))
            expanded.push_back(event->getObjectId());
    }
    bool removed = false;
    for (const auto &event : change.removed()) {
        if (removeInstancesOfEvent(event->getObjectId()))
            removed = true;
    }
    for (const auto &[oldEvent, newEvent] : change.modified()) {
        // An event without instances may just have come into the range, so it is expanded without
        // comparing the timing.
        if (!hasInstancesOfEvent(newEvent->getObjectId())) {
            if (addInstancesOverRange(*newEvent))
                expanded.push_back(newEvent->getObjectId());
        } else if (haveSameTiming(*oldEvent, *newEvent)) {
            if (eventDetailsChanged(*oldEvent, *newEvent))
                details = true;
        } else if (replaceEventInstances(*newEvent)) {
            // An event that only lost instances lands here too; it adds nothing to the walk below,
            // but the list is then not empty and scheduleChanged is sent.
            expanded.push_back(newEvent->getObjectId());
        }
    }
    if (removed || !expanded.empty()) {
        std::vector<const EventInstance *> instances;
        for (quint32 eventId : expanded) {
            for (const EventInstance *instance : getInstancesOfEvent(eventId))
                instances.push_back(instance);
        }
        resolveAutomaticDurations(instances);
        afterChange();
        emit scheduleChanged();
    } else if (details) {
        emit scheduleObjectsChanged();
    }
}

bool ArchiveModel::updateEvent(const Event &event)
{
    // Stored before the expansion, so that findEvent already gives the new state while lengths are
    // resolved.
    if (event.getObjectId() == EventInstance::unstoredEventId)
        m_unstoredEvent = std::make_shared<const Event>(event);
    const bool changed = replaceEventInstances(event);
    // The fresh instances carry the open end's stand-in length until their
    // playlist's length is put in; the other events' instances have theirs.
    if (changed)
        resolveAutomaticDurations(getInstancesOfEvent(event.getObjectId()));
    // Neither afterChange nor a signal follows, so the caller learns of the change from this
    // result alone.
    return changed;
}

bool ArchiveModel::acceptEvent(const Event &, const QDate &, const QDate &)
{
    return true;
}

EventInstance ArchiveModel::makeInstance(const QDateTime &start, qint64 durationSeconds, const Event &event,
                                         const QDate &occurrenceDate)
{
    // The callers here pass the rule date, so a moved occurrence keeps the date it came from
    // rather than the one it starts on.
    return EventInstance(event.getObjectId(), occurrenceDate, start, durationSeconds);
}

qint64 ArchiveModel::getAutomaticDuration(const EventInstance &)
{
    return defaultAutomaticDuration;
}

bool ArchiveModel::hasAutomaticDuration(const EventInstance &)
{
    return false;
}

// populate resolves only events for which this is true, so it must hold for each event with an
// instance that hasAutomaticDuration accepts. applyArrayChange and updateEvent don't ask it.
bool ArchiveModel::mayHaveAutomaticDuration(const Event &)
{
    return false;
}

std::optional<QList<QDate>> ArchiveModel::getExtraDates(const Event &, const QDate &)
{
    return std::nullopt;
}

bool ArchiveModel::eventDetailsChanged(const Event &, const Event &)
{
    return false;
}

// applyArrayChange calls this once lengths are resolved, just before scheduleChanged.
void ArchiveModel::afterChange()
{
}

void ArchiveModel::afterPopulate()
{
}

} // namespace Scheduling
