/*
 * Splits an open-files limit into a reserve and three equal, individually capped shares, or hands
 * out the caps themselves when there is no limit to split.
 */
#include "net/peer_descriptor_budget.h"

#include "os/open_files_limit.h"

#include <algorithm>

namespace Net {

PeerDescriptorShares peerDescriptorShares(std::optional<long long> openFiles)
{
    PeerDescriptorShares shares;
    shares.openFiles = openFiles;
    if (!openFiles) {
        shares.discoveredSessions = kMaxDiscoveredSessionSockets;
        shares.typedAddresses = kMaxTypedAddressSockets;
        shares.webFront = kMaxWebFrontDescriptors;
        return shares;
    }
    const long long limit = std::max(0LL, *openFiles);
    shares.reserve = *Os::descriptorReserve(limit);
    // With a limit of 4096 and a first reserve of 1024, a third is 1024: the shares become 256,
    // 1024 and 1024, and the final reserve 1792.
    const long long third = (limit - shares.reserve) / 3;
    shares.discoveredSessions = int(std::min<long long>(third, kMaxDiscoveredSessionSockets));
    shares.typedAddresses = int(std::min<long long>(third, kMaxTypedAddressSockets));
    shares.webFront = int(std::min<long long>(third, kMaxWebFrontDescriptors));
    // What a capped share leaves is kept back too.
    shares.reserve = limit - shares.peers();
    return shares;
}

PeerDescriptorShares currentPeerDescriptorShares()
{
    return peerDescriptorShares(Os::openFilesLimit());
}

} // namespace Net
