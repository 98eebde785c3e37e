#pragma once

// The controller network's device tables sit above the project model; its
// tests install this small stand-in, which shows what it was asked.

#include "forvane/output/device_model_names.h"

#include <QSize>
#include <QString>

namespace KivTest {

class FakeDeviceModelNames : public Forvane::DeviceModelNames
{
public:
    QString deviceTypeName(quint8 type, quint8 brandVariant, bool shortForm) const override
    {
        return QStringLiteral("Model %1/%2%3").arg(type).arg(brandVariant).arg(shortForm ? "s" : "");
    }
    QString manufacturerName(quint8, bool) const override { return QString(); }
    QSize deviceTypeScreenSize(quint8) const override { return QSize(); }
    int dmxOutputCount(quint8) const override { return 0; }
};

// Installed for the scope's life.
class ScopedDeviceModelNames
{
public:
    ScopedDeviceModelNames() { Forvane::setDeviceModelNames(&m_names); }
    ~ScopedDeviceModelNames() { Forvane::setDeviceModelNames(nullptr); }
    ScopedDeviceModelNames(const ScopedDeviceModelNames &) = delete;
    ScopedDeviceModelNames &operator=(const ScopedDeviceModelNames &) = delete;

private:
    FakeDeviceModelNames m_names;
};

} // namespace KivTest
