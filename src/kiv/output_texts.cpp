/*
 * Turns output records, addresses and keys into display text. The functions that take a record id
 * look the record up with Texts::find and hand its fields to the formatters that take an address
 * or a key. That path can lead back to a lookup: a universe's address may itself name a power
 * supply or remote device, whose display name is then set into the address text. A remote device
 * without a name falls back to the text of its key. Apart from the list patterns, which are built
 * once and kept, no state is held here.
 */
#include "kiv/output_texts.h"

#include "forvane/output/controller.h"
#include "forvane/output/device_model_names.h"
#include "forvane/output/node_key.h"
#include "forvane/output/power_supply.h"
#include "forvane/project/remote_device.h"
#include "kiv/imported_record_lookup.h"
#include "talvik_core/core/file_utils.h"

#include <QStringList>

using Forvane::Controller;
using Forvane::DeviceModelNames;
using Forvane::KinetPowerSupply;
using Forvane::NodeKey;
using Forvane::RDKey;
using Forvane::RemoteDevice;
using Forvane::Universe;
using Forvane::deviceModelNames;
using Forvane::getControllerDisplayName;
using Forvane::universeKindName;

namespace Texts = Kiv::ImportedTexts;

namespace {

// Marks an address that points at no record. It is tested before the value is cast to qint32,
// where it would become -1 and give only the empty text.
constexpr quint32 noReference = 0xFFFFFFFFu;
// The controller's text without model name.
constexpr quint8 uploadNameBrand = 6;
// The DMX unit setting that turns a ZUV SDI output into UltraDMX.
constexpr quint32 ultraDmxSetting = 11;

QString deviceTypeName(quint8 type, quint8 nameVariant)
{
    // Without a name table the type reads as empty text, so callers can join the result without a
    // check.
    const DeviceModelNames *names = deviceModelNames();
    return names ? names->deviceTypeName(type, nameVariant, false) : QString();
}

quint32 lowIndex(quint32 value)
{
    // Keeps the low 16 bits, so adding 1 to the result cannot wrap: 0xFFFF becomes 65536.
    return value & 0xFFFF;
}

bool isStationWithoutAddress(quint8 type)
{
    return (type >= 111 && type <= 113) || (type >= 116 && type <= 118);
}

// Runs of consecutive numbers as "first-last", joined by ", ".
QString rangesText(const BitSet &bits, quint32 offset)
{
    QStringList parts;
    // Each pass takes one run: last moves on while the next set bit is adjacent, then i jumps to
    // the first bit beyond the gap. With bits 0, 1, 2, 3 and 6 and offset 1, the first run ends at
    // last = 3 and gives "1-4", the second gives "7". An empty set gives the empty text.
    for (auto i = bits.find_first(); i != BitSet::npos;) {
        auto last = i;
        auto next = bits.find_next(i);
        while (next != BitSet::npos && next == last + 1) {
            last = next;
            next = bits.find_next(next);
        }
        const QString first = QString::number(quint64(i) + offset);
        parts << (last == i ? first : first + QLatin1Char('-') + QString::number(quint64(last) + offset));
        i = next;
    }
    return parts.join(QStringLiteral(", "));
}

QRegularExpression listPatternFor(const char *number)
{
    // The number's expression must bring its own parentheses, or its alternatives would split the
    // whole pattern. It goes in at all four places, so "1-4, 8" matches as a number, a range end
    // and a further item. The anchors make the whole text count, so "1-4," fails.
    QString pattern = QStringLiteral("^%1\\s*(-\\s*%1)?(,\\s*%1\\s*(-\\s*%1)?)*$");
    pattern.replace(QStringLiteral("%1"), QLatin1String(number));
    QRegularExpression expression(pattern);
    // Compiled here, once, rather than by the first caller that matches.
    expression.optimize();
    return expression;
}

} // namespace

QString outputKindName(quint16 kind)
{
    const QString name = universeKindName(kind);
    return name.isEmpty() ? Texts::translated("Unknown") : name;
}

QString getUniverseDisplayName(qint32 universeId, bool numberOnly, quint8 nameVariant)
{
    const auto universe = Texts::find<Universe>(Universe::arrayId, universeId);
    return universe ? universeAddressText(universe->getAddress(), numberOnly, nameVariant) : QString();
}

QString universeAddressText(const Universe::Address &address, bool numberOnly, quint8 nameVariant)
{
    const quint16 kind = address.getKind();
    const quint32 value = address.getNumber();
    const quint32 port = address.getIndex();
    switch (kind) {
    case Universe::ArtNet:
        // The plain number stays counted from 0, unlike the default branch, which adds 1.
        if (numberOnly)
            return QString::number(lowIndex(value));
        // The value packs net (bits 8 to 14), sub-net (bits 4 to 7) and universe (bits 0 to 3):
        // 0x125, or 293, reads Net 1 Sub-Net 2 Universe 5.
        return Texts::translated("%1 Net %2 Sub-Net %3 Universe %4")
            .arg(outputKindName(kind))
            .arg((value >> 8) & 0x7F)
            .arg((value >> 4) & 0xF)
            .arg(value & 0xF);
    case Universe::Kinet:
        // Here the number is a power supply's id and the index a port counted from 0, so port 0
        // shows as 1. numberOnly has no effect on this kind or on those that name a remote device.
        if (value == noReference)
            return Texts::translated("No power supply assigned");
        return Texts::translated("%1 (port %2)")
            .arg(getKinetPowerSupplyDisplayName(qint32(value), true, true))
            .arg(port + 1);
    case Universe::FeqDmx:
        if (value == noReference)
            return Texts::translated("No remote device assigned");
        return getRemoteDeviceDisplayName(qint32(value), nameVariant, false, false);
    case Universe::ZuvDmx:
    case Universe::ZuvSdi: {
        if (value == noReference)
            return Texts::translated("No remote device assigned");
        // The device is read here as well as in getRemoteDeviceDisplayName because the SDI wording
        // depends on its setting; a missing device leaves the whole text empty.
        const auto device = Texts::find<RemoteDevice>(RemoteDevice::arrayId, qint32(value));
        if (!device)
            return QString();
        QString output = QStringLiteral("DMX");
        if (kind == Universe::ZuvSdi)
            output = device->setting(RemoteDevice::Setting::C) == ultraDmxSetting ? QStringLiteral("UltraDMX")
                                                                                  : QStringLiteral("SDI");
        return Texts::translated("%1 (%2 port %3)")
            .arg(getRemoteDeviceDisplayName(qint32(value), nameVariant, false, false), output)
            .arg(port + 1);
    }
    case Universe::Zephra: return outputKindName(kind);
    default:
        if (numberOnly)
            return QString::number(lowIndex(value) + 1);
        return Texts::translated("%1 universe %2").arg(outputKindName(kind)).arg(lowIndex(value) + 1);
    }
}

QString universeNumberText(quint16 kind, quint32 value)
{
    switch (kind) {
    case Universe::Dmx:
    case Universe::Kestrand:
    case Universe::Sacn: return QString::number(lowIndex(value) + 1);
    case Universe::ArtNet:
        // Same bit split as in universeAddressText, and the two must stay in step: 293 becomes
        // "1/2/5", where numberOnly there gives "293".
        return QStringLiteral("%1/%2/%3").arg((value >> 8) & 0x7F).arg((value >> 4) & 0xF).arg(value & 0xF);
    default: return QString();
    }
}

QString universeSetText(quint16 kind, const BitSet &universes)
{
    if (kind == Universe::Sacn)
        return outputKindName(kind) + QLatin1Char(' ') + rangesText(universes, 1);
    if (kind != Universe::ArtNet)
        return QString();
    QStringList numbers;
    // Art-Net bits are listed one by one, since the last part restarts at 0 after 15: bits 15 and
    // 16 read "0/0/15, 0/1/0".
    for (auto i = universes.find_first(); i != BitSet::npos; i = universes.find_next(i))
        numbers << universeNumberText(kind, quint32(i));
    return outputKindName(kind) + QLatin1Char(' ') + numbers.join(QStringLiteral(", "));
}

std::optional<QRegularExpression> universeListPattern(quint16 kind)
{
    // Each built on first use (thread-safe), then handed out as shared copies.
    switch (kind) {
    case Universe::Dmx:
    case Universe::Sacn:
    case Universe::FeqDmx: {
        // Accepts 1 to 63999: up to four digits without a leading zero, then 10000 to 59999, then
        // 60000 to 63999.
        static const QRegularExpression pattern = listPatternFor(R"(([1-9]\d{0,3}|[1-5]\d{4}|6[0-3]\d{3}))");
        return pattern;
    }
    case Universe::Kestrand: {
        // Accepts 1 to 64, without leading zeros.
        static const QRegularExpression pattern = listPatternFor(R"(([1-9]|[1-5][0-9]|6[0-4]))");
        return pattern;
    }
    case Universe::ArtNet: {
        // Accepts 0 to 32767, the range of the 15 address bits, counted from 0 like the numberOnly
        // text. Numbers of up to four digits may start with zeros, so "0007" passes.
        static const QRegularExpression pattern =
            listPatternFor(R"((\d{1,4}|[1-2]\d{4}|3[0-1]\d{3}|32[0-6]\d{2}|327[0-5]\d|3276[0-7]))");
        return pattern;
    }
    case Universe::Kinet: {
        // Accepts 1 to 65536; the last three alternatives close in on the limit with 65000 to
        // 65499, 65500 to 65529 and 65530 to 65536.
        static const QRegularExpression pattern =
            listPatternFor(R"(([1-9]\d{0,3}|[1-5]\d{4}|6[0-4]\d{3}|65[0-4]\d{2}|655[0-2]\d|6553[0-6]))");
        return pattern;
    }
    case Universe::ZuvDmx:
    case Universe::ZuvSdi: {
        // Accepts 1 to 20.
        static const QRegularExpression pattern = listPatternFor(R"(([1-9]|1[0-9]|20))");
        return pattern;
    }
    default:
        // "*" is no valid expression: handing it out would make every text
        // fail, where these kinds have no rule at all.
        return std::nullopt;
    }
}

QString getKinetPowerSupplyDisplayName(qint32 supplyId, bool withNumber, bool useFallback, bool *isDefault)
{
    const auto supply = Texts::find<KinetPowerSupply>(KinetPowerSupply::arrayId, supplyId);
    // Returning before nameOrDefault is what leaves *isDefault untouched for a missing supply.
    if (!supply)
        return QString();
    const QString madeUp = useFallback ? supply->getDetails().detailText : QString();
    return Texts::nameOrDefault(supply->getName(), quint32(supply->getNumber()), madeUp, withNumber, isDefault);
}

QString getRemoteDeviceDisplayName(qint32 deviceId, quint8 nameVariant, bool withNumber, bool withModel,
                                   bool *isDefault, quint32 databaseId)
{
    const auto device = Texts::find<RemoteDevice>(RemoteDevice::arrayId, deviceId, databaseId);
    if (!device)
        return QString();
    const RDKey &key = device->getKey();
    // Reports on the stored name alone, whatever number or model is added below.
    if (isDefault)
        *isDefault = device->getName().isEmpty();
    QString text =
        device->getName().isEmpty() ? remoteDeviceKeyText(key, nameVariant, false, false) : device->getName();
    if (withNumber)
        text = Texts::withNumberPrefix(key.address, text);
    if (withModel)
        text += QStringLiteral(" (") + deviceTypeName(key.type, nameVariant) + QLatin1Char(')');
    return text;
}

QString remoteDeviceKeyText(const RDKey &key, quint8 nameVariant, bool anyAllowed, bool capital)
{
    const QString typeName =
        key.type == RDKey::noType || key.type == 100 ? QStringLiteral("???") : deviceTypeName(key.type, nameVariant);
    // The order of the tests matters. A set address wins over anyAllowed, and anyAllowed wins over
    // the station types. With address 0, a key of type 111 reads "any" and its type name where
    // that is allowed, and the bare type name where it is not.
    if (key.address != 0)
        return typeName + QStringLiteral(" number ") + QString::number(key.address);
    if (anyAllowed)
        return (capital ? Texts::translated("Any %1") : Texts::translated("any %1")).arg(typeName);
    if (isStationWithoutAddress(key.type))
        return typeName;
    return typeName + QStringLiteral(" number ???");
}

QString remoteDeviceKeyText(const RDKey &key, bool anyAllowed, bool capital)
{
    return remoteDeviceKeyText(key, 0, anyAllowed, capital);
}

QString remoteDeviceKeyText(const std::pair<RDKey, quint8> &keyAndVariant)
{
    return remoteDeviceKeyText(keyAndVariant.first, keyAndVariant.second, false, false);
}

QString nodeKeyText(const NodeKey &key, quint8 nameVariant)
{
    return key.getModelName(nameVariant, false) + QLatin1Char(' ') + key.getSerial();
}

QString controllerUploadFileName(qint32 controllerId, const QString &suffix)
{
    QString baseName;
    if (const auto controller = Texts::find<Controller>(Controller::arrayId, controllerId)) {
        baseName = controller->getSerialNumber(0);
        // Asked for only when the serial number is empty.
        if (baseName.isEmpty())
            baseName = getControllerDisplayName(quint32(controllerId), false, uploadNameBrand);
    }
    // Done before the fixed parts are joined on, so their dots stay, and the suffix is used as
    // given. A base name "A12" with suffix "xml" gives ".A12.upload.xml".
    FileUtils::sanitiseFileName(baseName, QLatin1Char('_'));
    return QLatin1Char('.') + baseName + QStringLiteral(".upload.") + suffix;
}
