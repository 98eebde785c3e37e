#pragma once

#include "application_framework/settings/versioned_settings.h"

#include <QBitArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <map>
#include <optional>

// The registry of typed preference values, addressed by small ids. Each
// preference has a settings key, a default and a declared type: values are
// kept in that type in the store whatever type a caller passes, and read back
// converted to the type of the value in memory. The application derives its
// table from this class and registers its ids in its constructor.
//
// Disabling an id is only a flag for the views (a preference that does not
// apply in the current state); the value stays readable and writable.
class Preferences : public QObject
{
    Q_OBJECT

public:
    explicit Preferences(SoftwareVersion version, QObject *parent = nullptr);
    Preferences(const QString &organisation, const QString &application, SoftwareVersion version,
                QObject *parent = nullptr);

    // Registers an id, or registers it again with a new key, default and type,
    // and loads its stored value. Emits nothing.
    void addPreference(quint32 id, const QString &key, const QVariant &defaultValue);
    void addPreference(quint32 id, const QString &key, const QVariant &defaultValue, int declaredType);

    // Invalid for an id that was never registered.
    QVariant value(quint32 id) const;
    // Stores and signals a value that differs from the current one.
    void setValue(quint32 id, const QVariant &value);
    void resetToDefault(quint32 id);

    void setEnabled(quint32 id, bool enabled);
    bool isEnabled(quint32 id) const;

    // A setting that is not a preference, read with fall-back to older
    // versions; empty for the key of a registered preference.
    std::optional<QVariant> settingValue(const QString &key, const QVariant &defaultValue = QVariant());
    // Removes a setting that is not a preference from every version group;
    // false, removing nothing, for the key of a registered preference.
    bool removeSetting(const QString &key);

    VersionedSettings &store() { return m_store; }

signals:
    void valueChanged(unsigned int id, const QVariant &value);
    void enabledChanged(unsigned int id, bool enabled);

protected:
    // Writes the value, converted to the declared type, under the id's key.
    virtual void storeValue(quint32 id, const QVariant &value);
    // The stored value with fall-back, converted to the current value's type.
    virtual QVariant loadValue(quint32 id, const QVariant &defaultValue);

private:
    struct Entry
    {
        QString key;
        QVariant value;
        QVariant defaultValue;
        int valueType = 0;
        int declaredType = 0;
    };

    bool isPreferenceKey(const QString &key) const;

    std::map<quint32, Entry> m_entries;
    QBitArray m_disabled;
    VersionedSettings m_store;
};
