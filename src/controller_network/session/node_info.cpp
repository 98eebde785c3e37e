/*
 * Derives values from a controller's stored facts and changes two groups of them in place: the
 * Uninitialised flag and what the online service reported.
 */
#include "controller_network/session/node_info.h"

int NodeInfo::deviceType() const
{
    if (const auto *maker = std::get_if<Forvane::HardwareType>(&type))
        return *maker;
    return Forvane::unsetHardwareType;
}

bool NodeInfo::setInitialised(bool initialised)
{
    const quint32 before = flags;
    flags = initialised ? flags & ~Uninitialised : flags | Uninitialised;
    return flags != before;
}

quint32 NodeInfo::aerwynStatusWord() const
{
    quint32 word = 0;
    if (hasAerwynData())
        word |= 1;
    if (aerwynState.state != 0)
        word |= 2;
    // Link state 3 sets both bits: with nothing else known, link state 1 gives 4 and link state 3
    // gives 12.
    if (aerwynState.linkState == 3)
        word |= 4 | 8;
    else if (aerwynState.linkState != 0)
        word |= 4;
    return word;
}

void NodeInfo::clearAerwynData()
{
    aerwynTexts = {};
    aerwynState.state = 0;
    aerwynState.further.clear();
    aerwynSeen = 0;
    aerwynStatus = 0;
}
