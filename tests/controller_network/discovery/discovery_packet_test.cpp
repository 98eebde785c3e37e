/*
 * Checks the discovery packet functions against hand-written bytes: building a request and a
 * reply, accepting or rejecting received packets, and splitting reply text into key and value
 * pairs. Malformed packets are mostly made by altering a good one or by balancing new bytes with a
 * fresh checksum, so that the checksum alone does not explain a rejection.
 */
#include "controller_network/discovery/discovery_packet.h"

#include <gtest/gtest.h>

using namespace Discovery;

namespace {

// Takes ints so that values such as 0xF8 can stand in a braced list without a narrowing error.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A reply whose last byte balances the sum of everything before it.
QByteArray withChecksum(QByteArray packet)
{
    quint8 sum = 0;
    for (char c : packet)
        sum = quint8(sum + quint8(c));
    // The negation wraps modulo 256: the request's first five bytes sum to 8, so its last byte is
    // 0xF8.
    packet.append(char(quint8(-sum)));
    return packet;
}

} // namespace

TEST(DiscoveryPacket, RequestAndReplyBytes)
{
    EXPECT_EQ(buildRequest(), bytes({0x01, 0x01, 0x00, 0x06, 0x00, 0xF8}));

    const QByteArray reply = buildReply("(type=1)");
    ASSERT_EQ(reply.size(), 8 + 1 + 5);
    EXPECT_EQ(reply.first(4), bytes({0x01, 0x02, 0x00, 0x0E}));
    EXPECT_TRUE(isValidPacket(reply));
    EXPECT_EQ(packetKind(reply), Reply);
    EXPECT_EQ(packetText(reply), "(type=1)");

    // The frame adds 6 bytes to the text, so 1015 characters just reach the limit and one more
    // gives an empty packet.
    EXPECT_FALSE(buildReply(QByteArray(1015, 'x')).isEmpty());
    EXPECT_TRUE(buildReply(QByteArray(1016, 'x')).isEmpty());
    EXPECT_EQ(buildReply(QByteArray(1015, 'x')).size(), kMaxPacketLength);
}

TEST(DiscoveryPacket, Validation)
{
    const QByteArray good = buildReply("(a=b)");
    QByteArray offByOne = good;
    offByOne[offByOne.size() - 1] = char(offByOne.back() + 1);
    QByteArray version2 = good;
    // The old checksum is cut off and recomputed below, leaving the version as the only fault.
    version2[0] = 2;
    // Received bytes past the length field (10): accepted when the whole
    // content sums to 0, but the text stops inside the field.
    const QByteArray trailing = withChecksum(bytes({1, 2, 0, 10}) + "(a=b)X" + QByteArray(1, '\0') + "(c=d)");

    struct Case
    {
        const char *name;
        QByteArray packet;
        bool valid;
    } cases[] = {
        {"good", good, true},
        {"checksum off by one", offByOne, false},
        {"version 2", withChecksum(version2.chopped(1)), false},
        {"four bytes", bytes({1, 2, 0, 4}), false},
        {"length field above the bytes read", withChecksum(bytes({1, 2, 0, 9, 0})), false},
        {"length field below the frame", withChecksum(bytes({1, 2, 0, 3, 0})), false},
        {"longer than its length field", trailing, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidPacket(c.packet), c.valid) << c.name;

    EXPECT_EQ(packetText(offByOne), QByteArray());
    EXPECT_EQ(packetText(trailing), "(a=b)");
}

TEST(DiscoveryPacket, Pairs)
{
    // The first value of a repeated key stays, a comma inside parentheses belongs to the value,
    // and the value starts after the first equals sign. A pair that follows another without a
    // comma is ignored.
    struct Case
    {
        const char *text;
        Pairs expected;
    } cases[] = {
        {"(type=1),(serial=0042),(type=2)", {{"serial", "0042"}, {"type", "1"}}},
        {"(web=80,443)", {{"web", "80,443"}}},
        {"(a=b)c,(d=e)", {{"a", "b"}, {"d", "e"}}},
        {"(a=b)(c=d)", {{"a", "b"}}},
        {"", {}},
        {"no pairs here", {}},
        {"(key=)", {{"key", ""}}},
        {"(x=1=2)", {{"x", "1=2"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(collectPairs(QString::fromUtf8(c.text)), c.expected) << c.text;
}
