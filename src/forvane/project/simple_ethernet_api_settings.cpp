#include "forvane/project/simple_ethernet_api_settings.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(SimpleEthernetApiSettings)

void SimpleEthernetApiSettings::read(InStream &in)
{
    in.read(firstSwitch).read(firstPort).read(secondSwitch).read(value).read(secondPort);
    // These formats saved an unset port as 0; the interface needs a port.
    if (in.before(553) || in.between(580, 609)) {
        if (firstPort == 0)
            firstPort = defaultPort;
        if (secondPort == 0)
            secondPort = defaultPort;
    }
}

void SimpleEthernetApiSettings::write(OutStream &out) const
{
    out.writeBool(firstSwitch).writeUInt16(firstPort).writeBool(secondSwitch).writeUInt32(value);
    out.writeUInt16(secondPort);
}

} // namespace Forvane
