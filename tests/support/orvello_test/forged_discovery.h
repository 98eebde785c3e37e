#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace OrvelloTest {

// A discovery reply as any device on the show network can send one: version
// 1, kind 2, the length, the key=value text with its NUL and the byte that
// makes the sum zero. Tests forge floods of them with their own small code,
// never with the application's codec.
QByteArray discoveryReply(const QByteArray &text);

// A UDP socket bound to the address and port (0 for any), with address reuse;
// -1 when it cannot be bound. The caller closes it.
int udpSocketBoundTo(quint32 address, quint16 port);

// The descriptors the process holds now.
int openDescriptors();

} // namespace OrvelloTest
