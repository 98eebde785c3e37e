/*
 * Gives a device key its stored form, its classification, its names and its order. A key pairs a
 * type, held either as a maker code or as an outside code, with a serial, and the methods branch
 * on which of the two is present. Maker names come from a table installed through
 * setDeviceModelNames and are empty until then; outside names come from ThirdPartyDevices and need
 * no table. Equality is defined through the ordering at the end, so the two agree.
 */
#include "forvane/output/node_key.h"

#include "forvane/output/device_model_names.h"
#include "record_kit/record_base.h"
#include "talvik_core/archive/stream.h"

#include <atomic>
#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_VALUE(NodeKey)

namespace {

std::atomic<const DeviceModelNames *> installedDeviceModelNames{nullptr};

// Keys travel in queued signals and variants under these names.
[[maybe_unused]] const bool nodeKeyMetaTypesRegistered = [] {
    qRegisterMetaType<NodeKey>("NodeKey");
    qRegisterMetaType<NodeKey::TypeVariant>("NodeKey::TypeVariant");
    return true;
}();

// Uses get_if and an explicit valueless test because std::visit would throw for an empty variant;
// isNull can therefore be asked of any key.
bool nodeKeyTypeIsUnset(const NodeKey::TypeVariant &type)
{
    if (type.valueless_by_exception())
        return true;
    if (const auto *maker = std::get_if<HardwareType>(&type))
        return *maker == unsetHardwareType;
    return std::get<ThirdPartyDevices::HardwareType>(type) == ThirdPartyDevices::unsetHardwareType;
}

QString nodeKeyMakerModelName(HardwareType type, quint8 brandVariant, bool flag)
{
    // Loaded once into a local, so the null test and the call use the same table even if another
    // is installed in between.
    const DeviceModelNames *names = deviceModelNames();
    return names ? names->deviceTypeName(type, brandVariant, flag) : QString();
}

// Takes 1 to 9 without 7, and 101 to 119 without 111 to 113. The groups overlap and leave gaps:
// 114 and 115 are in both, 10 is only in group two, 100 is in neither.
bool nodeKeyMakerGroupOne(HardwareType type)
{
    if (type >= 1 && type <= 9)
        return type != 7;
    if (type >= 101 && type <= 119)
        return type < 111 || type > 113;
    return false;
}

bool nodeKeyMakerGroupTwo(HardwareType type)
{
    return type == 7 || type == 10 || (type >= 111 && type <= 115);
}

} // namespace

// Only the pointer is kept, so the table must live for as long as names may be asked for.
void setDeviceModelNames(const DeviceModelNames *names)
{
    installedDeviceModelNames.store(names);
}

const DeviceModelNames *deviceModelNames()
{
    return installedDeviceModelNames.load();
}

void NodeKey::read(InStream &in)
{
    // Older formats hold a bare type byte without an index, which is taken as a maker type.
    if (in.before(variantIndexVersion)) {
        m_type.emplace<0>(in.readUInt8());
    } else {
        // The index decides the width of what follows, one byte for 0 and two for 1, so the order
        // of the alternatives in TypeVariant is part of the format. An unknown index throws before
        // either field has changed.
        switch (in.readUInt8()) {
        case 0: m_type.emplace<0>(in.readUInt8()); break;
        case 1: m_type.emplace<1>(in.readUInt16()); break;
        default: throw std::runtime_error("Unhandled NodeKey::TypeVariant variant index");
        }
    }
    m_serial = in.readString();
}

void NodeKey::write(OutStream &out) const
{
    // An empty variant's index (variant_npos) truncates to 255; the value
    // that should follow cannot be written, and the visit refuses.
    out.writeUInt8(quint8(m_type.index()));
    std::visit(
        [&out](auto value) {
            if constexpr (std::is_same_v<decltype(value), HardwareType>)
                out.writeUInt8(value);
            else
                out.writeUInt16(value);
        },
        m_type);
    out.writeString(m_serial);
}

bool NodeKey::isNull() const
{
    return nodeKeyTypeIsUnset(m_type) && m_serial.isEmpty();
}

bool NodeKey::hasType() const
{
    return std::visit(
        [](auto value) {
            if constexpr (std::is_same_v<decltype(value), HardwareType>)
                return value != unsetHardwareType;
            else
                return value != ThirdPartyDevices::unsetHardwareType;
        },
        m_type);
}

bool NodeKey::isKnownType() const
{
    // Subtracting 1 and narrowing to a byte tests both ends of the range at once: 10 gives 9 and
    // passes, 11 gives 10 and fails, 0 wraps to 255 and fails.
    if (const auto *maker = std::get_if<HardwareType>(&m_type))
        return quint8(*maker - 1u) < 10u;
    if (const auto *outside = std::get_if<ThirdPartyDevices::HardwareType>(&m_type))
        return ThirdPartyDevices::isKnownType(*outside);
    return false;
}

bool NodeKey::isTypeGroupOne() const
{
    if (const auto *maker = std::get_if<HardwareType>(&m_type))
        return nodeKeyMakerGroupOne(*maker);
    // Outside types all belong to group one; an empty variant does not, as its index is
    // variant_npos.
    return m_type.index() == 1;
}

bool NodeKey::isTypeGroupTwo() const
{
    if (const auto *maker = std::get_if<HardwareType>(&m_type))
        return nodeKeyMakerGroupTwo(*maker);
    return false;
}

QString NodeKey::getModelName(quint8 brandVariant, bool flag) const
{
    return std::visit(
        [&](auto value) {
            if constexpr (std::is_same_v<decltype(value), HardwareType>)
                return nodeKeyMakerModelName(value, brandVariant, flag);
            else
                return ThirdPartyDevices::getModelName(value, flag);
        },
        m_type);
}

QString NodeKey::getDisplayText(quint8 brandVariant) const
{
    return getModelName(brandVariant, false) + QStringLiteral(" (") + m_serial + QLatin1Char(')');
}

QString NodeKey::getManufacturerName(quint8 brandVariant, bool shortForm) const
{
    if (const auto *outside = std::get_if<ThirdPartyDevices::HardwareType>(&m_type))
        return ThirdPartyDevices::getManufacturerName(ThirdPartyDevices::manufacturerOf(*outside), shortForm);
    // Reached by maker types and by an empty variant alike, since only brandVariant selects the
    // name.
    const DeviceModelNames *names = deviceModelNames();
    return names ? names->manufacturerName(brandVariant, shortForm) : QString();
}

std::strong_ordering operator<=>(const NodeKey &a, const NodeKey &b)
{
    // std::variant orders exactly as keys want: an empty variant first, then
    // by alternative, then by value.
    if (a.m_type < b.m_type)
        return std::strong_ordering::less;
    if (b.m_type < a.m_type)
        return std::strong_ordering::greater;
    const int serials = QString::compare(a.m_serial, b.m_serial, Qt::CaseSensitive);
    return serials <=> 0;
}

} // namespace Forvane
