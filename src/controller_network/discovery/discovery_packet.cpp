/*
 * Builds, checks and parses discovery packets: a byte of 1, the kind, a two-byte length with the
 * high byte first, text, a zero and a checksum. The readers go through isValidPacket before they
 * trust the length field.
 */
#include "controller_network/discovery/discovery_packet.h"

#include <QRegularExpression>

#include <algorithm>

namespace Discovery {

namespace {

// Returns the byte that brings the sum to 0 modulo 256, so one function both makes and verifies
// checksums. Bytes adding up to 9 give 247, and summing all of them again gives 0.
quint8 checksumFor(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum = quint8(sum + quint8(c));
    return quint8(-sum);
}

QByteArray buildPacket(PacketKind kind, QByteArrayView text)
{
    const qsizetype length = text.size() + 1 + kMinPacketLength;
    QByteArray packet;
    packet.reserve(length);
    packet.append(char(1));
    packet.append(char(kind));
    packet.append(char(length >> 8));
    packet.append(char(length & 0xFF));
    packet.append(text.data(), text.size());
    packet.append('\0');
    packet.append(char(checksumFor(packet)));
    return packet;
}

qsizetype lengthField(QByteArrayView packet)
{
    // Without the casts a byte above 127 could turn negative. Bytes 1 and 44 give 300.
    return qsizetype(quint8(packet[2])) << 8 | quint8(packet[3]);
}

} // namespace

QByteArray buildRequest()
{
    return buildPacket(Request, {});
}

QByteArray buildReply(QByteArrayView text)
{
    if (text.size() >= kMaxReplyTextLength)
        return {};
    return buildPacket(Reply, text);
}

bool isValidPacket(QByteArrayView packet)
{
    if (packet.size() < kMinPacketLength || quint8(packet[0]) != 1)
        return false;
    const qsizetype length = lengthField(packet);
    if (length < kMinPacketLength || length > packet.size())
        return false;
    // The sum covers the whole datagram, including bytes beyond the length field.
    return checksumFor(packet) == 0;
}

quint8 packetKind(QByteArrayView packet)
{
    return isValidPacket(packet) ? quint8(packet[1]) : 0;
}

QByteArray packetText(QByteArrayView packet)
{
    return packetTextView(packet).toByteArray();
}

QByteArrayView packetTextView(QByteArrayView packet)
{
    if (!isValidPacket(packet))
        return {};
    // The last byte inside the length field is the checksum.
    const QByteArrayView body = packet.sliced(4, lengthField(packet) - kMinPacketLength);
    // The view points into the caller's buffer and ends before the first zero.
    const qsizetype end = body.indexOf('\0');
    return end < 0 ? body : body.first(end);
}

Pairs collectPairs(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("(?:^|,)\\((.*?)=(.*?)\\)"));
    Pairs pairs;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The first of duplicate keys wins: "(a=1),(b=2=3),(a=9)" gives a as 1 and b as "2=3".
        pairs.try_emplace(match.captured(1), match.captured(2));
    }
    return pairs;
}

} // namespace Discovery
