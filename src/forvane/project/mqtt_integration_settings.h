#pragma once

#include "record_kit/record_base.h"

#include <QString>
#include <QtGlobal>

namespace Forvane {

// The settings of the sibling product's MQTT integration, kept and saved
// with the project when it holds them; the system does not act on them.
class MqttIntegrationSettings : public StoredRecord<MqttIntegrationSettings, TypeCode::MqttIntegrationSettings>
{
public:
    // The standard MQTT port.
    static constexpr quint16 defaultPort = 1883;

    void read(InStream &in) override;
    void write(OutStream &out) const override;

    bool flag1 = false;
    QString text1;
    quint16 port = defaultPort;
    bool flag2 = false;
    QString text2;
    QString text3;
    QString text4;

    friend bool operator==(const MqttIntegrationSettings &, const MqttIntegrationSettings &) = default;
};

} // namespace Forvane
