/*
 * Answers two questions about a trigger's event by building a type key from the trigger and
 * passing it to the lookups behind the project's type tracker.
 */
#include "forvane/io_modules/io_m_trigger_lookup.h"

#include "forvane/io_modules/io_m_type_tracker.h"
#include "forvane/triggers/trigger.h"

#include <optional>

namespace Forvane {

namespace {

std::optional<IoMTypeKey> eventKey(const Trigger &trigger)
{
    if (!TriggerEventData::isIoModuleKind(trigger.eventKind()))
        return std::nullopt;
    return IoMTypeKey(ioModuleEventCategory, trigger.ioModuleTypeId());
}

} // namespace

bool triggerCarriesValue(const Trigger &trigger, quint32 databaseId)
{
    // A negative kind is no kind the value test knows.
    if (trigger.eventKind() < 0)
        return false;
    // Kinds 9 to 13, 23 and 24 carry a value without a key, so a missing key is passed on rather
    // than refused here.
    return triggerEventCarriesValue(quint32(trigger.eventKind()), eventKey(trigger), databaseId);
}

QString triggerEventTemplateName(const Trigger &trigger, quint32 databaseId)
{
    const std::optional<IoMTypeKey> key = eventKey(trigger);
    return key ? ioModuleTriggerTemplateName(*key, databaseId) : QString();
}

} // namespace Forvane
