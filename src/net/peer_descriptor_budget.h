#pragma once

#include <optional>

namespace Net {

// How the process's open-files limit is shared among the descriptors it opens
// for peers on the network: sessions with discovered controllers, sessions
// with controllers at the addresses the user typed, and the sync web server's
// front (a client's socket, and a second while its request is handed on or
// its connection closes). A fixed reserve is never given to peers: saves,
// opens and imports, the media build and the libraries' own descriptors
// live there, so that no crowd of peers, forged or real, can make a save
// fail for want of a descriptor. Each kind has its own share, so that one
// kind cannot take another's either.
struct PeerDescriptorShares
{
    // The limit the shares were made for; nothing when unlimited or unknown.
    std::optional<long long> openFiles;
    long long reserve = 0;
    int discoveredSessions = 0;
    int typedAddresses = 0;
    // Descriptors, two per connection the front holds.
    int webFront = 0;

    long long peers() const { return discoveredSessions + typedAddresses + webFront; }
};

// Each share is at most this, however high the limit: more than any site has
// and more than the controller table holds.
constexpr int kMaxDiscoveredSessionSockets = 256;
constexpr int kMaxTypedAddressSockets = 1024;
constexpr int kMaxWebFrontDescriptors = 8192;

// The shares for a limit of open files: a quarter of the limit is kept back
// (at least 256, or half of a limit below 512), and each kind gets a third
// of the rest up to its cap.
PeerDescriptorShares peerDescriptorShares(std::optional<long long> openFiles);
// The same for the limit in force now.
PeerDescriptorShares currentPeerDescriptorShares();

} // namespace Net
