/*
 * Keeps one map from property id to value type and getter, shared by the whole process.
 * Registration fills it, and the look-ups go through findEntry, which turns a missing id into a
 * null pointer. Callers then answer with a default instead of failing.
 */
#include "forvane/interactions/interaction_property_registry.h"

#include "talvik_core/core/debug.h"

#include <map>
#include <utility>

namespace Forvane {

namespace {

struct PropertyEntry
{
    qint32 valueType = InteractionUnknown;
    InteractionValueGetter getter;
};

// Properties register from static initialisers of other libraries, so the
// map is made on first use rather than at this file's initialisation.
std::map<QUuid, PropertyEntry> &registry()
{
    static std::map<QUuid, PropertyEntry> properties;
    return properties;
}

const PropertyEntry *findEntry(const QUuid &id)
{
    const auto found = registry().find(id);
    // The pointer stays good while later properties register, since a std::map does not move its
    // entries.
    return found == registry().end() ? nullptr : &found->second;
}

} // namespace

QUuid registerInteractionProperty(const QString &idText, qint32 valueType, InteractionValueGetter getter)
{
    const QUuid uuid = QUuid::fromString(idText);
    TALVIK_ASSERT(!uuid.isNull());
    // An id already present keeps its first entry; emplace then reports false, which the assertion
    // below catches.
    const bool inserted = registry().emplace(uuid, PropertyEntry{valueType, std::move(getter)}).second;
    TALVIK_ASSERT(inserted);
    return uuid;
}

InteractionValue interactionPropertyValue(const InteractionPropertyKey &key)
{
    const PropertyEntry *entry = findEntry(key.propertyId);
    return entry ? entry->getter() : InteractionValue();
}

qint32 interactionPropertyValueType(const InteractionPropertyKey &key)
{
    const PropertyEntry *entry = findEntry(key.propertyId);
    return entry ? entry->valueType : InteractionUnknown;
}

bool sameInteractionValueType(const InteractionPropertyKey &a, const InteractionPropertyKey &b)
{
    // Two unregistered ids count as the same type, since both give Unknown.
    return interactionPropertyValueType(a) == interactionPropertyValueType(b);
}

} // namespace Forvane
