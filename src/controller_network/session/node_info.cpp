#include "controller_network/session/node_info.h"

int NodeInfo::deviceType() const
{
    if (const auto *maker = std::get_if<Forvane::HardwareType>(&type))
        return *maker;
    return Forvane::unsetHardwareType;
}
