#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <map>

// The discovery packet that finds the show controllers: a version byte (1), a
// kind byte (1 request, 2 reply), a big-endian length, a zero-terminated UTF-8
// text and a checksum byte that makes the 8-bit sum of the packet 0. A reply's
// text is a comma-separated list of "(key=value)" pairs.
namespace Discovery {

inline constexpr quint32 kGroupAddress = 0xEFC02607u; // 239.192.38.7
inline constexpr quint16 kPort = 38007;
inline constexpr qsizetype kMaxPacketLength = 1021;
inline constexpr qsizetype kMinPacketLength = 5;
// The reply text with its zero byte must leave room for the 5 framing bytes.
inline constexpr qsizetype kMaxReplyTextLength = 1016;

enum PacketKind : quint8 { Request = 1, Reply = 2 };

using Pairs = std::map<QString, QString>;

// The 6 bytes 01 01 00 06 00 F8.
QByteArray buildRequest();
// Nothing (an empty array) when the text does not fit.
QByteArray buildReply(QByteArrayView text);

// At least 5 bytes, version 1, a length field of at least 5 and at most the
// bytes received, and a received content that sums to 0.
bool isValidPacket(QByteArrayView packet);
// The kind byte of a valid packet; 0 otherwise.
quint8 packetKind(QByteArrayView packet);
// The text of a valid packet, up to its first zero byte and never past the
// length field: bytes after it are received but are not the sender's packet.
QByteArray packetText(QByteArrayView packet);
// The same as a view into the packet, for a reader that allocates nothing
// before it decides to keep the reply.
QByteArrayView packetTextView(QByteArrayView packet);

// The pairs of a reply text; of a key given twice the first value is kept.
Pairs collectPairs(const QString &text);

} // namespace Discovery
