#pragma once

#include <QString>
#include <QtGlobal>

namespace Forvane {

class Trigger;

// What a trigger's I/O-module event takes from the module that defines its
// type: events are the types of category 16.
inline constexpr quint32 ioModuleEventCategory = 16;

// Whether the trigger's event carries a value (for an I/O-module event:
// whether its template says so).
bool triggerCarriesValue(const Trigger &trigger, quint32 databaseId = 0);
// The display name of an I/O-module event's template; empty for other
// events and when the template cannot be found.
QString triggerEventTemplateName(const Trigger &trigger, quint32 databaseId = 0);

} // namespace Forvane
