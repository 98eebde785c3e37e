/*
 * Stores and restores an outside device: its key, a reference id, labels by number and a
 * configuration that is either empty or an Advatek controller's. The device reads and writes these
 * parts in one fixed order, and key and configuration each handle their own bytes. The
 * configuration holds no name or modified flag itself: its accessors pass through to the Advatek
 * alternative, and without one they change nothing or answer empty or false. In current formats
 * both travel in a DeviceConfigState, filled just for the write and unpacked after the read.
 */
#include "forvane/third_party_devices/third_party_device.h"

#include "record_kit/record_stream.h"
#include "talvik_core/archive/numbered_name.h"
#include "talvik_core/core/debug.h"

#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_RECORD(ThirdPartyDevice)
ORVELLO_ATTACH_VALUE(ThirdPartyDeviceKey)
ORVELLO_ATTACH_VALUE(ThirdPartyDevices::DeviceConfig)
ORVELLO_ATTACH_VALUE(ThirdPartyDevices::DeviceConfigState)

namespace {

// Up to this format the name came before the alternative and the modified
// flag at the end of the Advatek block; later formats keep both in a frame
// of their own after it.
constexpr quint16 lastFormatWithNameFirst = 769;

} // namespace

void ThirdPartyDeviceKey::read(InStream &in)
{
    in.read(hardwareType);
    in.read(keyByte);
}

void ThirdPartyDeviceKey::write(OutStream &out) const
{
    out.writeUInt16(hardwareType).writeUInt8(keyByte);
}

namespace ThirdPartyDevices {

void DeviceConfig::read(InStream &in)
{
    QString name;
    // The older formats put the name ahead of the alternative index, so it must be taken off the
    // stream even when the index turns out to be 0 and the name is dropped.
    if (in.until(lastFormatWithNameFirst))
        in.read(name);
    switch (in.readUInt8()) {
    case 0: m_config.emplace<std::monostate>(); return;
    case 1: {
        Advatek::DeviceConfig &advatek = m_config.emplace<Advatek::DeviceConfig>();
        in.readRecord(advatek);
        if (in.until(lastFormatWithNameFirst)) {
            advatek.setName(name);
            return;
        }
        DeviceConfigState state;
        in.readFramed(DeviceConfigState::staticTypeCode(), [&] { state.read(in); });
        advatek.setModified(state.modified);
        advatek.setName(state.name);
        return;
    }
    default:
        TALVIK_REPORT("Unhandled ThirdPartyDevices::DeviceConfig stream in variant index");
        throw std::runtime_error("Unhandled ThirdPartyDevices::DeviceConfig stream in variant index");
    }
}

void DeviceConfig::write(OutStream &out) const
{
    // The variant index itself is stored, so the order of the alternatives in Variant is part of
    // the format: 0 for empty, 1 for Advatek. An empty configuration ends after this byte, without
    // a state frame.
    out.writeUInt8(quint8(m_config.index()));
    if (const Advatek::DeviceConfig *config = advatek()) {
        out.writeRecord(*config);
        DeviceConfigState state;
        state.modified = config->isModified();
        state.name = config->getName();
        out.writeFramed(DeviceConfigState::staticTypeCode(), [&] { state.write(out); });
    }
}

void DeviceConfigState::read(InStream &in)
{
    modified = in.readBool();
    name = in.readString();
}

void DeviceConfigState::write(OutStream &out) const
{
    out.writeBool(modified).writeString(name);
}

QString DeviceConfig::getName() const
{
    const Advatek::DeviceConfig *config = advatek();
    return config ? config->getName() : QString();
}

void DeviceConfig::setName(const QString &name)
{
    if (Advatek::DeviceConfig *config = advatek())
        config->setName(name);
}

bool DeviceConfig::isModified() const
{
    const Advatek::DeviceConfig *config = advatek();
    return config && config->isModified();
}

void DeviceConfig::clearModified()
{
    if (Advatek::DeviceConfig *config = advatek())
        config->setModified(false);
}

} // namespace ThirdPartyDevices

ThirdPartyDevice::ThirdPartyDevice(const ThirdPartyDeviceKey &key) : m_key(key)
{
    // Type 3, for example, gets a configuration made for that model, while the unset 65535 leaves
    // m_config empty.
    if (ThirdPartyDevices::isKnownType(key.hardwareType))
        m_config = ThirdPartyDevices::DeviceConfig(Advatek::DeviceConfig(key.hardwareType));
}

void ThirdPartyDevice::read(InStream &in)
{
    in.readRecord(m_key);
    in.read(m_referenceId);
    readIntStringMap(in, m_labels);
    in.readRecord(m_config);
}

void ThirdPartyDevice::write(OutStream &out) const
{
    out.writeRecord(m_key);
    out.writeUInt32(m_referenceId);
    writeIntStringMap(out, m_labels);
    out.writeRecord(m_config);
}

QString ThirdPartyDevice::label(quint32 number) const
{
    const auto found = m_labels.find(number);
    return found == m_labels.end() ? QString() : found->second;
}

void ThirdPartyDevice::setName(const QString &name)
{
    m_config.setName(toSingleLine(name));
}

bool operator==(const ThirdPartyDevice &a, const ThirdPartyDevice &b)
{
    // Comparing m_config alone passes over the name and the modified flag, so both are compared
    // separately. Two empty configurations agree on them too.
    return a.m_key == b.m_key && a.m_referenceId == b.m_referenceId && a.m_labels == b.m_labels &&
           a.m_config == b.m_config && a.m_config.getName() == b.m_config.getName() &&
           a.m_config.isModified() == b.m_config.isModified();
}

} // namespace Forvane
