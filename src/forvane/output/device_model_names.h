#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace Forvane {

// The names of the maker's device models and manufacturers per brand
// variant. Their tables belong to the controller network, which sits above
// the imported model; node keys ask for them through this interface, and the
// controller network installs its tables at start-up.
class DeviceModelNames
{
public:
    virtual ~DeviceModelNames() = default;

    // The model name of a maker device type in a brand variant.
    virtual QString deviceTypeName(quint8 type, quint8 brandVariant, bool shortForm) const = 0;
    // The name of the maker's manufacturer for a brand variant.
    virtual QString manufacturerName(quint8 brandVariant, bool shortForm) const = 0;
    // The touch screen of a maker device type, width by height in pixels;
    // an invalid size for a type without one.
    virtual QSize deviceTypeScreenSize(quint8 type) const = 0;
    // The DMX outputs of a maker device type; 0 for a type without any.
    virtual int dmxOutputCount(quint8 type) const = 0;

protected:
    DeviceModelNames() = default;
    DeviceModelNames(const DeviceModelNames &) = default;
    DeviceModelNames &operator=(const DeviceModelNames &) = default;
};

// The tables that node keys use; not owned, and they must outlive their
// installation. Null (the state before any installation) makes every maker
// name empty. Safe to call from any thread.
void setDeviceModelNames(const DeviceModelNames *names);
const DeviceModelNames *deviceModelNames();

} // namespace Forvane
