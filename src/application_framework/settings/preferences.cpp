/*
 * Keeps a table of values in memory, addressed by id, in front of a versioned settings store.
 * Registering an id fills its entry from the store; later reads are answered from memory, and a
 * changed value goes to the store, then to memory, then out as a signal. Settings outside the
 * table pass straight to the store.
 */
#include "application_framework/settings/preferences.h"

#include "talvik_core/core/log.h"

Preferences::Preferences(SoftwareVersion version, QObject *parent) : QObject(parent), m_store(version)
{
}

Preferences::Preferences(const QString &organisation, const QString &application, SoftwareVersion version,
                         QObject *parent)
    : QObject(parent), m_store(organisation, application, version)
{
}

void Preferences::addPreference(quint32 id, const QString &key, const QVariant &defaultValue)
{
    addPreference(id, key, defaultValue, defaultValue.metaType().id());
}

void Preferences::addPreference(quint32 id, const QString &key, const QVariant &defaultValue, int declaredType)
{
    Entry &entry = m_entries[id];
    entry.key = key;
    entry.defaultValue = defaultValue;
    entry.valueType = defaultValue.metaType().id();
    entry.declaredType = declaredType;
    // The entry is filled first because loadValue looks it up by id and reads its key and value
    // type.
    entry.value = loadValue(id, defaultValue);
}

QVariant Preferences::value(quint32 id) const
{
    const auto found = m_entries.find(id);
    return found == m_entries.end() ? QVariant() : found->second.value;
}

void Preferences::setValue(quint32 id, const QVariant &value)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) {
        logString(LogLevel::Warning, QStringLiteral("Preference %1 is not registered; the value is not kept").arg(id));
        return;
    }
    Entry &entry = found->second;
    if (value == entry.value)
        return;
    storeValue(id, value);
    // Updated before the signal, so a receiver that calls value gets the new one. Memory keeps the
    // caller's type, whatever type was stored.
    entry.value = value;
    entry.valueType = value.metaType().id();
    emit valueChanged(id, value);
}

void Preferences::resetToDefault(quint32 id)
{
    const auto found = m_entries.find(id);
    // Going through setValue writes the default under the key instead of removing the key.
    if (found != m_entries.end())
        setValue(id, found->second.defaultValue);
}

void Preferences::setEnabled(quint32 id, bool enabled)
{
    if (enabled) {
        if (id >= quint32(m_disabled.size()))
            return;
        m_disabled.clearBit(qsizetype(id));
        emit enabledChanged(id, true);
        return;
    }
    // Ids past the end count as enabled, so only disabling grows the array: id 5 on an empty one
    // makes six bits, with 0 to 4 still clear.
    if (id >= quint32(m_disabled.size()))
        m_disabled.resize(qsizetype(id) + 1);
    m_disabled.setBit(qsizetype(id));
    emit enabledChanged(id, false);
}

bool Preferences::isEnabled(quint32 id) const
{
    return id >= quint32(m_disabled.size()) || !m_disabled.testBit(qsizetype(id));
}

std::optional<QVariant> Preferences::settingValue(const QString &key, const QVariant &defaultValue)
{
    if (isPreferenceKey(key))
        return std::nullopt;
    // The store copies a value found only in an older version's group into the current one, so
    // this read can write.
    return m_store.value(key, defaultValue, true);
}

bool Preferences::removeSetting(const QString &key)
{
    if (isPreferenceKey(key))
        return false;
    m_store.remove(key, true);
    return true;
}

void Preferences::storeValue(quint32 id, const QVariant &value)
{
    const Entry &entry = m_entries.at(id);
    if (value.metaType().id() == entry.declaredType) {
        m_store.setValue(entry.key, value);
        return;
    }
    // With a declared int, the text "5" is stored as the number 5 while value goes on returning
    // the text.
    QVariant converted = value;
    converted.convert(QMetaType(entry.declaredType));
    m_store.setValue(entry.key, converted);
}

QVariant Preferences::loadValue(quint32 id, const QVariant &defaultValue)
{
    const Entry &entry = m_entries.at(id);
    QVariant stored = m_store.value(entry.key, defaultValue, true);
    if (stored.metaType().id() != entry.valueType) {
        // A value that does not convert comes back as the type's null value.
        stored.convert(QMetaType(entry.valueType));
    }
    return stored;
}

bool Preferences::isPreferenceKey(const QString &key) const
{
    for (const auto &[id, entry] : m_entries) {
        if (entry.key == key)
            return true;
    }
    return false;
}
