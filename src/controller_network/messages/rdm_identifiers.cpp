#include "controller_network/messages/rdm_identifiers.h"

#include <QRegularExpression>

namespace Rdm {

namespace {

// The node controller's signals carry these across threads and in variants;
// the keys are compared in maps and models, so their operators go along.
[[maybe_unused]] const bool rdmMetaTypesRegistered = [] {
    qRegisterMetaType<DeviceId>("Rdm::DeviceId");
    qRegisterMetaType<DescriptionKey>("Rdm::DescriptionKey");
    qRegisterMetaType<DeviceInfo>("Rdm::DeviceInfo");
    return true;
}();

} // namespace

QString DeviceId::toString() const
{
    QString text = QString::asprintf("%04x:%08x", unsigned(manufacturer), unsigned(device));
    if (dmxAddress != 0)
        text += QString::asprintf(":%d", int(dmxAddress));
    return text;
}

std::optional<DeviceId> DeviceId::fromString(const QString &text)
{
    // Not anchored: an identifier is found inside a longer label too.
    static const QRegularExpression pattern(
        QStringLiteral("([0-9a-fA-F]{4}):([0-9a-fA-F]{8})(?::(51[0-2]|50[0-9]|[0-4]?[0-9]?[0-9]))?"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool manufacturerOk = false;
    bool deviceOk = false;
    bool addressOk = true;
    DeviceId id;
    id.manufacturer = quint16(match.capturedView(1).toUInt(&manufacturerOk, 16));
    id.device = match.capturedView(2).toUInt(&deviceOk, 16);
    if (match.hasCaptured(3))
        id.dmxAddress = quint16(match.capturedView(3).toUInt(&addressOk, 10));
    if (!manufacturerOk || !deviceOk || !addressOk)
        return std::nullopt;
    return id;
}

} // namespace Rdm
