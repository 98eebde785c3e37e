#pragma once

// Header-only: only the programs that link framework_settings include it.

#include "application_framework/settings/versioned_settings.h"

#include "orvello_test/temp_dir.h"

#include <QSettings>
#include <QStringList>

#include <atomic>
#include <memory>

namespace OrvelloTest {

// Settings in a temporary folder instead of the user's: points Qt's settings
// paths there, gives each scope an application name of its own and puts a
// versioned store on it in the place of the process-wide one for the scope's
// lifetime. Other stores on the same settings (another installed version)
// come from open(); raw() shows the stored keys as they are on disk.
class SettingsScope
{
public:
    explicit SettingsScope(SoftwareVersion version = SoftwareVersion())
        : m_application(QStringLiteral("settings-%1").arg(nextNumber()))
    {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_dir.path());
            QSettings::setPath(format, QSettings::SystemScope, m_dir.filePath(QStringLiteral("system")));
        }
        m_store = open(version);
        m_previous = VersionedSettings::setInstance(m_store.get());
    }
    ~SettingsScope() { VersionedSettings::setInstance(m_previous); }
    SettingsScope(const SettingsScope &) = delete;
    SettingsScope &operator=(const SettingsScope &) = delete;

    VersionedSettings &store() { return *m_store; }
    // Replaces the installed store by one of another version, as a new
    // installation starting on the same settings would see them.
    VersionedSettings &restart(SoftwareVersion version)
    {
        m_store = open(version);
        VersionedSettings::setInstance(m_store.get());
        return *m_store;
    }
    std::unique_ptr<VersionedSettings> open(SoftwareVersion version) const
    {
        return std::make_unique<VersionedSettings>(organisation(), m_application, version);
    }
    // The file as the changes so far left it: the settings writer has written
    // them, and writes nothing over what this object then writes.
    std::unique_ptr<QSettings> raw() const
    {
        VersionedSettings::waitForWriter();
        return std::make_unique<QSettings>(organisation(), m_application);
    }
    // Every stored key with its text, sorted, "key=value" (lists joined by ",").
    QStringList rawEntries() const
    {
        const std::unique_ptr<QSettings> settings = raw();
        QStringList entries;
        const QStringList keys = settings->allKeys();
        for (const QString &key : keys) {
            const QVariant value = settings->value(key);
            entries.append(key + QLatin1Char('=') +
                           (value.metaType().id() == QMetaType::QStringList
                                ? value.toStringList().join(QLatin1Char(','))
                                : value.toString()));
        }
        entries.sort();
        return entries;
    }

    static QString organisation() { return QStringLiteral("OrvelloTest"); }
    QString application() const { return m_application; }
    TempDir &folder() { return m_dir; }

private:
    static int nextNumber()
    {
        static std::atomic<int> number{0};
        return ++number;
    }

    TempDir m_dir;
    QString m_application;
    std::unique_ptr<VersionedSettings> m_store;
    VersionedSettings *m_previous = nullptr;
};

} // namespace OrvelloTest
