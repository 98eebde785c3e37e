/*
 * Opens a set of loopback connections, sends the same HTTP request on each, and keeps a thread
 * that watches them and replaces those that are cut. ask() makes one connection; the constructor
 * calls it for every slot, and run() calls it again for a slot that was lost. Once the thread has
 * started, the sockets are its own until the destructor has joined it, and the test follows
 * progress through the atomic counters.
 */
#include "orvello_test/non_reading_crowd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace OrvelloTest {

NonReadingCrowd::NonReadingCrowd(quint16 port, int count, const std::string &path,
                                 std::function<std::string(int)> addressOf, Options options)
    : m_port(port),
      m_request("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"),
      m_addressOf(std::move(addressOf)),
      m_options(options),
      m_begun(std::size_t(std::max(count, 0)), false)
{
    for (int i = 0; i < count; ++i)
        m_clients.push_back(ask(i));
    // Started last, when the members that run() uses are all set up.
    m_thread = std::thread([this] { run(); });
}

// The thread is joined before the sockets are closed, so it cannot touch a descriptor that is
// already gone.
NonReadingCrowd::~NonReadingCrowd()
{
    m_done = true;
    m_thread.join();
    for (int client : m_clients)
        if (client >= 0)
            ::close(client);
}

// A connection that has sent its request; -1 when it cannot.
int NonReadingCrowd::ask(int i) const
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0)
        return -1;
    // Set before connecting, because the receive window is negotiated in the handshake.
    const int small = 4096;
    ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // A server that lets the system drop its attempts is asked again on the
    // next pass, as a crowd would, instead of waiting out the retries.
    const timeval patience{0, 200 * 1000};
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    const std::string from = m_addressOf ? m_addressOf(i) : std::string();
    sockaddr_in local{};
    local.sin_family = AF_INET;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(m_port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if ((!from.empty() && (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 ||
                           ::bind(client, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0)) ||
        ::connect(client, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0 ||
        ::send(client, m_request.data(), m_request.size(), MSG_NOSIGNAL) != ssize_t(m_request.size())) {
        ::close(client);
        return -1;
    }
    return client;
}

void NonReadingCrowd::run()
{
    std::vector<pollfd> waits(m_clients.size());
    char buffer[256];
    while (!m_done) {
        // A client is watched for its reply's first bytes until they come,
        // and for its cut always.
        for (std::size_t i = 0; i < m_clients.size(); ++i)
            waits[i] = {m_clients[i], short(POLLRDHUP | (m_begun[i] ? 0 : POLLIN)), 0};
        ::poll(waits.data(), waits.size(), m_options.restMs > 0 ? 0 : 10);
        for (std::size_t i = 0; i < m_clients.size() && !m_done; ++i) {
            int &client = m_clients[i];
            char first = 0;
            // Peeking leaves the byte in the socket, so the check itself reads nothing of the
            // reply. A slot counts once, even when it connects again later.
            if (!m_begun[i] && client >= 0 && ::recv(client, &first, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
                m_begun[i] = true;
                ++m_begunCount;
            }
            // A slot whose last attempt failed holds -1 and is treated as cut, so it is tried
            // again on this pass and counted in m_askedAgain too.
            const bool cut = client < 0 || (waits[i].revents & (POLLERR | POLLHUP | POLLRDHUP));
            if (!cut && m_options.slowly)
                ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (!cut)
                continue;
            if (client >= 0)
                ::close(client);
            client = ask(int(i));
            ++m_askedAgain;
        }
        if (m_options.restMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.restMs));
    }
}

} // namespace OrvelloTest
