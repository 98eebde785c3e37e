#pragma once

#include "forvane/third_party_devices/advatek/advatek_config.h"
#include "forvane/third_party_devices/third_party_device_types.h"
#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <variant>

class InStream;
class OutStream;

namespace Forvane {

// Which outside device a record means: its model and a second byte.
struct ThirdPartyDeviceKey : StoredValue<TypeCode::ThirdPartyDeviceKey>
{
    ThirdPartyDevices::HardwareType hardwareType = ThirdPartyDevices::unsetHardwareType;
    quint8 keyByte = 0;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const ThirdPartyDeviceKey &, const ThirdPartyDeviceKey &) = default;
    friend auto operator<=>(const ThirdPartyDeviceKey &, const ThirdPartyDeviceKey &) = default;
};

namespace ThirdPartyDevices {

// What a configuration keeps of an Advatek controller beside the controller's
// own record: whether the user changed it, and its name.
struct DeviceConfigState : StoredValue<TypeCode::ThirdPartyDevicesDeviceConfigValue>
{
    bool modified = false;
    QString name;

    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const DeviceConfigState &, const DeviceConfigState &) = default;
};

// An outside device's configuration: none, or an Advatek controller's.
class DeviceConfig : public StoredValue<TypeCode::ThirdPartyDevicesDeviceConfig>
{
public:
    using Variant = std::variant<std::monostate, Advatek::DeviceConfig>;

    DeviceConfig() = default;
    explicit DeviceConfig(const Advatek::DeviceConfig &advatek) : m_config(advatek) {}

    // An alternative index other than 0 or 1 fails the read: nothing after
    // it could be read in step.
    void read(InStream &in);
    void write(OutStream &out) const;

    const Variant &get() const { return m_config; }
    const Advatek::DeviceConfig *advatek() const { return std::get_if<Advatek::DeviceConfig>(&m_config); }
    Advatek::DeviceConfig *advatek() { return std::get_if<Advatek::DeviceConfig>(&m_config); }

    // Empty for the empty alternative, which keeps no name.
    QString getName() const;
    void setName(const QString &name);
    bool isModified() const;
    void clearModified();

    // Same alternative, and for two Advatek configurations what their
    // ordering says (their name and modified flag take no part).
    friend bool operator==(const DeviceConfig &, const DeviceConfig &) = default;

private:
    Variant m_config;
};

} // namespace ThirdPartyDevices

// An outside pixel controller of the project, with its labels and the
// configuration the sibling product gives it.
class ThirdPartyDevice : public StoredRecord<ThirdPartyDevice, TypeCode::ThirdPartyDevice>
{
public:
    static constexpr quint32 arrayId = 58;

    ThirdPartyDevice() = default;
    // A catalogue model gets its Advatek configuration; any other key none.
    explicit ThirdPartyDevice(const ThirdPartyDeviceKey &key);

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    const ThirdPartyDeviceKey &getKey() const { return m_key; }
    quint32 getReferenceId() const { return m_referenceId; }
    void setReferenceId(quint32 id) { m_referenceId = id; }

    const std::map<quint32, QString> &getLabels() const { return m_labels; }
    // A null string when the number has no label.
    QString label(quint32 number) const;
    void setLabel(quint32 number, const QString &text) { m_labels.insert_or_assign(number, text); }

    const ThirdPartyDevices::DeviceConfig &getConfig() const { return m_config; }
    ThirdPartyDevices::DeviceConfig &config() { return m_config; }
    QString getName() const { return m_config.getName(); }
    // Stored as one line; nothing happens without a configuration.
    void setName(const QString &name);

    // Every field, the configuration's name and modified flag included.
    friend bool operator==(const ThirdPartyDevice &a, const ThirdPartyDevice &b);

private:
    ThirdPartyDeviceKey m_key;
    quint32 m_referenceId = 0xFFFFFFFFu;
    std::map<quint32, QString> m_labels;
    ThirdPartyDevices::DeviceConfig m_config;
};

} // namespace Forvane
