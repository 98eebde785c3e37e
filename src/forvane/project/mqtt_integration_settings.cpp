/*
 * Writes and reads seven fields in one shared order without a format check, so both chains must
 * change together.
 */
#include "forvane/project/mqtt_integration_settings.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(MqttIntegrationSettings)

void MqttIntegrationSettings::write(OutStream &out) const
{
    out.write(flag1).write(text1).write(port).write(flag2).write(text2).write(text3).write(text4);
}

void MqttIntegrationSettings::read(InStream &in)
{
    in.read(flag1).read(text1).read(port).read(flag2).read(text2).read(text3).read(text4);
}

} // namespace Forvane
