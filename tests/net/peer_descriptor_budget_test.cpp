#include "net/peer_descriptor_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace Net;

namespace {

TEST(PeerDescriptorShares, EachLimitKeepsItsReserveAndSplitsTheRest)
{
    struct Case
    {
        std::optional<long long> openFiles;
        long long reserve;
        int discovered;
        int typed;
        int web;
    } cases[] = {
        // The ordinary limit: a quarter kept back, a quarter each.
        {1024, 256, 256, 256, 256},
        // Below 1,024 the reserve stays at 256 (half of the limit below 512).
        {512, 257, 85, 85, 85},
        {256, 130, 42, 42, 42},
        {64, 34, 10, 10, 10},
        {0, 0, 0, 0, 0},
        // Above it, each share up to its cap; what the caps leave is kept back.
        {4096, 1792, 256, 1024, 1024},
        {65536, 65536 - 256 - 1024 - 8192, 256, 1024, 8192},
        {1048576, 1048576 - 256 - 1024 - 8192, 256, 1024, 8192},
        // Unlimited or unknown: the caps.
        {std::nullopt, 0, 256, 1024, 8192},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.openFiles ? std::to_string(*c.openFiles) : std::string("unlimited"));
        const PeerDescriptorShares shares = peerDescriptorShares(c.openFiles);
        EXPECT_EQ(shares.openFiles, c.openFiles);
        EXPECT_EQ(shares.reserve, c.reserve);
        EXPECT_EQ(shares.discoveredSessions, c.discovered);
        EXPECT_EQ(shares.typedAddresses, c.typed);
        EXPECT_EQ(shares.webFront, c.web);
        if (c.openFiles) {
            EXPECT_EQ(shares.reserve + shares.peers(), *c.openFiles);
            EXPECT_GE(shares.reserve * 4, *c.openFiles) << "at least a quarter is kept back";
        }
    }
    // Every limit from 0 to well past the caps: the peers never take more
    // than the limit less its reserve, and the reserve never less than a
    // quarter, 256, or half of a limit below 512.
    for (long long limit = 0; limit <= 40000; ++limit) {
        const PeerDescriptorShares shares = peerDescriptorShares(limit);
        ASSERT_EQ(shares.peers() + shares.reserve, limit) << limit;
        ASSERT_GE(shares.reserve, std::max(limit / 4, std::min(256LL, limit / 2))) << limit;
    }
}

} // namespace
