#include "forvane/output/universe_key.h"

#include "forvane/output/device_model_names.h"

#include <QDataStream>

#include <cstdio>

namespace Rdm {

namespace {

// Keys travel in queued signals and variants under this name.
[[maybe_unused]] const bool universeKeyMetaTypeRegistered = [] {
    qRegisterMetaType<UniverseKey>("Rdm::UniverseKey");
    return true;
}();

} // namespace

namespace {

// Device type codes are one byte; a wider value names no model.
int remoteDeviceDmxOutputs(quint16 type)
{
    const Forvane::DeviceModelNames *names = Forvane::deviceModelNames();
    if (!names || type > 0xFF)
        return 0;
    return names->dmxOutputCount(quint8(type));
}

} // namespace

QByteArray UniverseKey::toString() const
{
    // The controllers' texts are formatted into 36 bytes; ours keep that
    // bound so that labels line up with theirs.
    char text[36];
    switch (m_kind) {
    case DmxOutput: std::snprintf(text, sizeof text, "DMX output %d", int(m_payload + 1)); break;
    case ArtNetUniverse: std::snprintf(text, sizeof text, "Art-Net universe %d", int(m_payload)); break;
    case RemoteDeviceOutput:
        std::snprintf(text, sizeof text, "ZUV %d number %d, output %d", remoteDeviceDmxOutputs(remoteDeviceType()),
                      int(remoteDeviceNumber()), int(remoteDeviceOutputIndex()) + 1);
        break;
    default: return QByteArrayLiteral("unknown universe");
    }
    return QByteArray(text);
}

QDataStream &operator<<(QDataStream &out, const UniverseKey &key)
{
    return out << key.getKind() << key.getPayload();
}

QDataStream &operator>>(QDataStream &in, UniverseKey &key)
{
    quint16 kind = UniverseKey::NoKind;
    quint32 payload = 0;
    in >> kind >> payload;
    key = in.status() == QDataStream::Ok ? UniverseKey(kind, payload) : UniverseKey();
    return in;
}

} // namespace Rdm
