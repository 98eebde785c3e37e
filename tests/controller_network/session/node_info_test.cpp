// The small helpers of a controller's information.
#include "controller_network/session/node_info.h"

#include <gtest/gtest.h>

namespace {

// The return value tells whether the state changed. A new NodeInfo counts as initialised, so
// setting it to true first reports no change. The state is kept inverted, as the Uninitialised
// flag.
TEST(NodeInfo, SetInitialisedReportsAFlip)
{
    NodeInfo info;
    EXPECT_FALSE(info.setInitialised(true));
    EXPECT_TRUE(info.setInitialised(false));
    EXPECT_TRUE(info.has(NodeInfo::Uninitialised));
    EXPECT_FALSE(info.setInitialised(false));
    EXPECT_TRUE(info.setInitialised(true));
    EXPECT_FALSE(info.has(NodeInfo::Uninitialised));
}

TEST(NodeInfo, AerwynStatusWord)
{
    struct Case
    {
        bool known; // the second text is set
        quint8 state;
        quint8 linkState;
        // Built from separate bits: 1 for a known second text, 2 for a nonzero state, 4 for a
        // nonzero link state and 8 more when the link state is 3. The last row sets them all: 1 +
        // 2 + 4 + 8 = 0xF.
        quint32 word;
    } cases[] = {
        {false, 0, 0, 0x0}, {true, 0, 0, 0x1},  {false, 5, 0, 0x2}, {false, 0, 1, 0x4},
        {false, 0, 2, 0x4}, {false, 0, 3, 0xC}, {true, 1, 3, 0xF},
    };
    for (const Case &c : cases) {
        NodeInfo info;
        if (c.known)
            info.aerwynTexts[1] = QStringLiteral("");
        info.aerwynState.state = c.state;
        info.aerwynState.linkState = c.linkState;
        EXPECT_EQ(info.aerwynStatusWord(), c.word) << c.known << " " << int(c.state) << " " << int(c.linkState);
    }
    // An empty text is still a text; only a null one means unknown.
    NodeInfo empty;
    empty.aerwynTexts[1] = QString();
    EXPECT_FALSE(empty.hasAerwynData());
}

TEST(NodeInfo, ClearingTheServiceDataKeepsTheLinkState)
{
    NodeInfo info;
    info.aerwynTexts = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("note")};
    // The state is 4, followed by two further bytes and link state 3. Only the link state survives
    // the clearing.
    info.aerwynState = {4, QByteArray("\x01\x02"), 3};
    info.aerwynSeen = 1234;
    info.aerwynStatus = 9;
    info.clearAerwynData();
    EXPECT_FALSE(info.hasAerwynData());
    EXPECT_TRUE(info.aerwynTexts[0].isNull());
    EXPECT_EQ(info.aerwynState.state, 0);
    EXPECT_TRUE(info.aerwynState.further.isEmpty());
    EXPECT_EQ(info.aerwynState.linkState, 3);
    EXPECT_EQ(info.aerwynSeen, 0);
    EXPECT_EQ(info.aerwynStatus, 0);
    // The kept link state 3 still gives 4 + 8 = 0xC, while the bits for text and state are gone.
    EXPECT_EQ(info.aerwynStatusWord(), 0xCu);
}

} // namespace
