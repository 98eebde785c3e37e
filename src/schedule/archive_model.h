#pragma once

#include "schedule/abstract_model.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/array_change.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class AstronomicalEventCalculator;

namespace Scheduling {

// The instances of the scheduled events of one archive array. It follows the
// committed array only when its owner hands it the array's changes
// (applyArrayChange) or an edited copy (updateEvent); it never listens to
// the archive itself. Derived models decide which events to expand and how
// long occurrences without an end last.
class ArchiveModel : public AbstractModel
{
    Q_OBJECT

public:
    // An occurrence without an explicit end lasts this long unless a
    // derived model knows better.
    static constexpr qint64 defaultAutomaticDuration = 1800;
    // An automatic duration (or a cached playlist length) that is unknown
    // and must be computed again.
    static constexpr qint64 computeAgain = std::numeric_limits<qint64>::max();
    // What an automatic duration of computeAgain stands for: two thousand
    // years, so the instance reaches past every view.
    static constexpr qint64 unboundedDuration = 63072000000;

    // The calculator resolves sun times; it is not owned and must outlive
    // the model (std::invalid_argument for null).
    ArchiveModel(quint32 arrayId, AstronomicalEventCalculator *calculator, QObject *parent = nullptr);
    ~ArchiveModel() override;

    quint32 getArrayId() const { return m_arrayId; }
    AstronomicalEventCalculator &getCalculator() const { return *m_calculator; }

    // Whether an event's own start date stays among its occurrences when an
    // exception range covers it. A change refreshes the model.
    bool getExpansionFlag() const { return m_expansionFlag; }
    void setExpansionFlag(bool includeExcludedStart);

    // One commit's changes of the array: emits scheduleChanged when
    // instances were added or removed, else scheduleObjectsChanged when only
    // details of events with instances changed, else nothing.
    void applyArrayChange(const Archive::ArrayChange<Event> &change);
    // Expands the event again over the range (it need not be stored: the
    // views' preview copy has id -1). Whether anything changed; emits
    // nothing.
    bool updateEvent(const Event &event);
    // Whether any instance was inserted.
    bool addEventInstances(const Event &event, const QDate &from, const QDate &to);
    void updateAutomaticDurations();

    // Stops an expansion under way on another thread after the event it is
    // at; the model then holds part of its range and is only fit to go.
    void abandonExpansion() { m_abandoned = true; }
    bool isExpansionAbandoned() const { return m_abandoned; }

    // The committed event of the array, or for id -1 the copy last handed to
    // updateEvent; empty when gone.
    Archive::ConstObjectPtr<Event> findEvent(quint32 eventId) const;

protected:
    void populate(const QDate &from, const QDate &to) override;

    virtual bool acceptEvent(const Event &event, const QDate &from, const QDate &to);
    virtual EventInstance makeInstance(const QDateTime &start, qint64 durationSeconds, const Event &event,
                                       const QDate &occurrenceDate);
    // Seconds; 0 or less drops the instance, computeAgain stretches it to
    // unboundedDuration.
    virtual qint64 getAutomaticDuration(const EventInstance &instance);
    virtual bool hasAutomaticDuration(const EventInstance &instance);
    // False only when no instance of the event can have an automatic
    // duration (hasAutomaticDuration false for each).
    virtual bool mayHaveAutomaticDuration(const Event &event);
    // Rule dates before the range whose occurrences may still reach into it.
    virtual std::optional<QList<QDate>> getExtraDates(const Event &event, const QDate &from);
    virtual bool eventDetailsChanged(const Event &oldEvent, const Event &newEvent);
    virtual void afterChange();
    virtual void afterPopulate();

private:
    std::pair<QDate, QDate> widenedDates(const Event &event, const QDate &from, const QDate &to) const;
    bool addInstancesOverRange(const Event &event);
    bool addOccurrencesOn(const Event &event, const QDate &date);
    bool addOccurrence(const Event &event, const Extent &extent, const QDate &ruleDate);
    bool addResolved(const Event &event, const QDateTime &start, const QDateTime &end, const QDate &ruleDate);
    static Extent ownOccurrenceOn(const EventSeries &event, const QDate &date);
    bool replaceEventInstances(const Event &event);
    void resolveAutomaticDurations(const std::vector<const EventInstance *> &instances);
    // The instances of those events, in the instance order.
    void resolveAutomaticDurationsOf(const std::vector<quint32> &eventIds);

    quint32 m_arrayId;
    AstronomicalEventCalculator *m_calculator;
    bool m_expansionFlag = false;
    // The views' preview copy: its instances are sized like those of the
    // event it will become.
    std::shared_ptr<const Event> m_unstoredEvent;
    // While open ends are resolved each event is read from the archive once
    // rather than once per instance: a year repeats a daily event hundreds
    // of times, and every read takes the archive's locks.
    bool m_resolving = false;
    mutable std::unordered_map<quint32, Archive::ConstObjectPtr<Event>> m_resolvingEvents;
    std::atomic<bool> m_abandoned{false};
};

// Whether two events run at the same times: extents, rules, recurrence ends,
// exception ranges and modified occurrences all equal.
bool haveSameTiming(const EventSeries &a, const EventSeries &b);

} // namespace Scheduling
