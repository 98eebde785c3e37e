#pragma once

#include "forvane/interactions/interaction_property_key.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace Forvane {

using InteractionValueGetter = std::function<InteractionValue()>;

// The process-wide table of the properties that interactions can bind: each
// property id with its value type and the getter of its current value. The
// ids are constants of the registering code, so a bad or repeated id is a
// programming fault and ends the process.
QUuid registerInteractionProperty(const QString &idText, qint32 valueType, InteractionValueGetter getter);

// Only the key's property id takes part in these look-ups. An unregistered
// id gives the all-zero value and type Unknown; a registered entry without
// a getter raises std::bad_function_call.
InteractionValue interactionPropertyValue(const InteractionPropertyKey &key);
qint32 interactionPropertyValueType(const InteractionPropertyKey &key);
bool sameInteractionValueType(const InteractionPropertyKey &a, const InteractionPropertyKey &b);

} // namespace Forvane
