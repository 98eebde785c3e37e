/*
 * Keeps user-defined text properties for database objects in nested maps: array id to property
 * names, and each name to the texts of the objects that have one. A property has to exist before
 * setValue can fill it, while addValues creates missing properties in an array that already has an
 * entry. New values go through storeValue, except in read, which fills the maps directly. The add
 * methods check size limits because the stored form has narrow counts. Lookups answer with an
 * empty text when the array, the property or the value is missing, so callers cannot tell these
 * cases apart.
 */
#include "forvane/project/custom_properties.h"

#include "talvik_core/core/log.h"

#include <optional>

namespace Forvane {

ORVELLO_ATTACH_RECORD(CustomProperties)

namespace {

// Values put back or copied in bulk have no caller that could take a refusal.
void logDroppedValue(quint32 arrayId, const QString &name)
{
    logLine(LogLevel::Warning,
            "A value of custom property '%s' of array %u was not added: the stored form holds no more",
            qPrintable(name), arrayId);
}

} // namespace

// This list is not consulted when properties are added: canAddArray looks only at the entries
// present and the room left, so keeping to these arrays is up to the caller.
const std::vector<quint32> &CustomProperties::supportedArrays()
{
    static const std::vector<quint32> arrays{2, 23, 14};
    return arrays;
}

// The counts are narrowed to 8, 8 and 16 bits. A larger map would be written with a wrong count
// and the reader would lose its place, so code that adds entries has to keep to the limits.
void CustomProperties::write(OutStream &out) const
{
    out.writeUInt8(quint8(m_properties.size()));
    for (const auto &[array, names] : m_properties) {
        out.writeUInt32(array).writeUInt8(quint8(names.size()));
        for (const auto &[name, values] : names) {
            out.writeString(name).writeUInt16(quint16(values.size()));
            for (const auto &[object, text] : values)
                out.writeUInt32(object).writeString(text);
        }
    }
}

// Nothing is cleared first: stored entries are added to those already held, and a stored text
// replaces the one held for the same object.
void CustomProperties::read(InStream &in)
{
    const int arrayCount = in.readUInt8();
    for (int a = 0; a < arrayCount; ++a) {
        Names &names = m_properties[in.readUInt32()];
        const int nameCount = in.readUInt8();
        for (int n = 0; n < nameCount; ++n) {
            Values &values = names[in.readString()];
            // The count of values grew from one byte to two at format 23; the wrong width would
            // shift everything after it.
            const int valueCount = in.since(23) ? int(in.readUInt16()) : int(in.readUInt8());
            for (int v = 0; v < valueCount; ++v) {
                // Read in a statement of its own because the order in which call arguments are
                // evaluated is not fixed, and the id comes before the text in the stream.
                const quint32 object = in.readUInt32();
                values.insert_or_assign(object, in.readString());
            }
        }
    }
}

// Uses find, so asking about an unknown array does not create an entry for it. The pointer leads
// into the map and is good only while that entry exists.
const CustomProperties::Names *CustomProperties::names(quint32 arrayId) const
{
    const auto found = m_properties.find(arrayId);
    return found == m_properties.end() ? nullptr : &found->second;
}

// An array that already has an entry passes even at the limit, since it takes no further room.
bool CustomProperties::canAddArray(quint32 arrayId) const
{
    return m_properties.contains(arrayId) || m_properties.size() < maxArrays;
}

// False means only that there was no room for a new object. Removing with an empty text and
// replacing an existing text succeed even when the map is full.
bool CustomProperties::storeValue(Values &values, quint32 objectId, const QString &value)
{
    if (value.isEmpty()) {
        values.erase(objectId);
        return true;
    }
    if (auto found = values.find(objectId); found != values.end()) {
        found->second = value;
        return true;
    }
    if (values.size() >= maxValues)
        return false;
    values.emplace(objectId, value);
    return true;
}

QStringList CustomProperties::propertyNames(quint32 arrayId) const
{
    QStringList result;
    if (const Names *entry = names(arrayId)) {
        for (const auto &[name, values] : *entry)
            result.append(name);
    }
    return result;
}

int CustomProperties::propertyCount(quint32 arrayId) const
{
    const Names *entry = names(arrayId);
    return entry ? int(entry->size()) : 0;
}

bool CustomProperties::addProperty(quint32 arrayId, const QString &name)
{
    // Has to come before the index operator below, which would otherwise create the array's entry
    // even when there is no room for it.
    if (!canAddArray(arrayId))
        return false;
    Names &entry = m_properties[arrayId];
    if (entry.contains(name) || entry.size() >= maxNames)
        return false;
    entry.emplace(name, Values());
    return true;
}

// The array's entry stays when its last property goes, so addValues can still bring properties
// back into it.
void CustomProperties::removeProperty(quint32 arrayId, const QString &name)
{
    if (auto found = m_properties.find(arrayId); found != m_properties.end())
        found->second.erase(name);
}

void CustomProperties::renameProperty(quint32 arrayId, const QString &oldName, const QString &newName)
{
    auto entry = m_properties.find(arrayId);
    if (entry == m_properties.end() || oldName == newName)
        return;
    auto old = entry->second.find(oldName);
    if (old == entry->second.end())
        return;
    // The values are moved out before the erase, which destroys the old entry. If newName already
    // exists, its values are replaced by the moved ones and one property fewer remains.
    Values moved = std::move(old->second);
    entry->second.erase(old);
    entry->second.insert_or_assign(newName, std::move(moved));
}

QString CustomProperties::value(quint32 arrayId, quint32 objectId, const QString &name) const
{
    const Names *entry = names(arrayId);
    if (!entry)
        return {};
    const auto found = entry->find(name);
    if (found == entry->end())
        return {};
    const auto value = found->second.find(objectId);
    return value == found->second.end() ? QString() : value->second;
}

// An object without a value counts as having an empty text, so a selection in which one object has
// "a" and another has nothing gives an empty result, as does an empty selection.
QString CustomProperties::commonValue(quint32 arrayId, const QString &name, const BitSet &objectIds) const
{
    const Names *entry = names(arrayId);
    if (!entry || !entry->contains(name))
        return {};
    // The optional tells "no object seen yet" from a first object whose text is empty; with a
    // plain string, an empty text followed by "a" could be taken for agreement.
    std::optional<QString> common;
    for (auto id = objectIds.find_first(); id != BitSet::npos; id = objectIds.find_next(id)) {
        const QString text = value(arrayId, quint32(id), name);
        if (common && *common != text)
            return {};
        common = text;
    }
    return common.value_or(QString());
}

bool CustomProperties::setValue(quint32 arrayId, quint32 objectId, const QString &name, const QString &value)
{
    auto entry = m_properties.find(arrayId);
    if (entry == m_properties.end())
        return false;
    auto found = entry->second.find(name);
    if (found == entry->second.end())
        return false;
    return storeValue(found->second, objectId, value);
}

void CustomProperties::setValues(quint32 arrayId, const QString &name, const BitSet &objectIds, const QString &value)
{
    for (auto id = objectIds.find_first(); id != BitSet::npos; id = objectIds.find_next(id))
        setValue(arrayId, quint32(id), name, value);
}

std::map<QString, QString> CustomProperties::values(quint32 arrayId, quint32 objectId) const
{
    std::map<QString, QString> result;
    if (const Names *entry = names(arrayId)) {
        for (const auto &[name, values] : *entry) {
            if (const auto found = values.find(objectId); found != values.end())
                result.emplace(name, found->second);
        }
    }
    return result;
}

// Existing texts win: a value is added only where the object has none. Together with takeValues
// this puts an object's values back, and recreates properties that were removed in between.
void CustomProperties::addValues(quint32 arrayId, quint32 objectId, const std::map<QString, QString> &values)
{
    auto entry = m_properties.find(arrayId);
    if (entry == m_properties.end())
        return;
    Names &names = entry->second;
    for (const auto &[name, text] : values) {
        // Skipped before the lookup so that an empty text does not create a property.
        if (text.isEmpty())
            continue;
        auto found = names.find(name);
        if (found == names.end()) {
            if (names.size() >= maxNames) {
                logDroppedValue(arrayId, name);
                continue;
            }
            found = names.emplace(name, Values()).first;
        }
        // The contains test comes first, so a value that is already there is neither replaced nor
        // logged as dropped.
        if (!found->second.contains(objectId) && !storeValue(found->second, objectId, text))
            logDroppedValue(arrayId, name);
    }
}

std::map<QString, QString> CustomProperties::takeValues(quint32 arrayId, quint32 objectId)
{
    // Copied before the erase below. The properties themselves remain, even those left without any
    // value.
    std::map<QString, QString> taken = values(arrayId, objectId);
    if (auto entry = m_properties.find(arrayId); entry != m_properties.end()) {
        for (auto &[name, values] : entry->second)
            values.erase(objectId);
    }
    return taken;
}

void CustomProperties::copyValues(quint32 arrayId, quint32 fromObjectId, quint32 toObjectId)
{
    auto entry = m_properties.find(arrayId);
    if (entry == m_properties.end())
        return;
    // Values the target already has are kept, so copying an object onto itself changes nothing.
    // Each property is handled on its own: one that is full is logged and the rest are still
    // copied.
    for (auto &[name, values] : entry->second) {
        const auto from = values.find(fromObjectId);
        if (from != values.end() && !values.contains(toObjectId) &&
            !storeValue(values, toObjectId, QString(from->second)))
            logDroppedValue(arrayId, name);
    }
}

} // namespace Forvane
