#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <netinet/in.h>

#include <atomic>

namespace OrvelloTest {

// A discovery reply as any device on the show network can send one: version
// 1, kind 2, the length, the key=value text with its NUL and the byte that
// makes the sum zero. Tests forge floods of them with their own small code,
// never with the application's codec.
QByteArray discoveryReply(const QByteArray &text);

// A UDP socket bound to the address and port (0 for any), with address reuse;
// -1 when it cannot be bound. The caller closes it.
int udpSocketBoundTo(quint32 address, quint16 port);

// Waits on a socket joined to the discovery group for a discovery request,
// polling 100 ms at a time for at most the given attempts or until *stop is
// set; true when one came, with its sender in requester.
bool awaitDiscoveryRequest(int listener, sockaddr_in &requester, int attempts, const std::atomic<bool> *stop = nullptr);

// The descriptors the process holds now.
int openDescriptors();

} // namespace OrvelloTest
