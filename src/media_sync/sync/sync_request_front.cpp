#include "media_sync/sync/sync_request_front.h"

#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <string>
#include <unordered_set>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t RelayBufferBytes = 64 * 1024;
// Accepts taken in one turn of the loop, so that a burst of connections
// cannot starve those already held.
constexpr int AcceptsPerTurn = 256;
// How long accepting rests when the bound is reached and nothing can make
// room, or no descriptor is left.
constexpr auto AcceptPause = std::chrono::milliseconds(100);
constexpr auto IdleCheckInterval = std::chrono::seconds(1);

const char headerTooLarge[] =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

struct Connection;

// What an event names: one side of a connection.
struct Side
{
    Connection *connection;
    bool back;
};

struct Connection
{
    int client = -1;
    int back = -1;
    Side clientSide{this, false};
    Side backSide{this, true};
    uint32_t clientEvents = 0;
    uint32_t backEvents = 0;
    bool clientWatched = false;
    bool backWatched = false;
    // While waiting: the header read so far. Then: the bytes owed to the
    // back, from toBackSent on.
    std::string toBack;
    std::size_t toBackSent = 0;
    // Bytes from the back not yet sent to the client, from toClientSent on.
    std::vector<char> toClient;
    std::size_t toClientSent = 0;
    bool relaying = false;
    bool backConnected = false;
    bool clientEof = false;
    bool backEof = false;
    bool closed = false;
    // The header deadline while waiting, the idle deadline while relaying.
    Clock::time_point deadline;
    std::list<Connection *>::iterator waitingPlace;
};

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Where the header ends (just past its empty line), or npos. Both line ends
// count, as the web server reads them.
std::size_t headerEnd(const std::string &bytes, std::size_t from)
{
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        if (i >= 1 && bytes[i - 1] == '\n')
            return i + 1;
        if (i >= 3 && bytes[i - 1] == '\r' && bytes[i - 2] == '\n' && bytes[i - 3] == '\r')
            return i + 1;
    }
    return std::string::npos;
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

sockaddr_in socketAddress(const QHostAddress &address, quint16 port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(address.toIPv4Address());
    return target;
}

class Loop
{
public:
    Loop(const std::vector<int> &listeners, int wakeFd, quint16 backPort, const SyncRequestFront::Limits &limits,
         int bound, std::atomic<int> &connections, std::atomic<int> &waitingCount)
        : m_listeners(listeners),
          m_wakeFd(wakeFd),
          m_backPort(backPort),
          m_limits(limits),
          m_bound(bound),
          m_connectionCount(connections),
          m_waitingCount(waitingCount)
    {
    }
    ~Loop()
    {
        for (Connection *connection : m_all) {
            closeFd(connection->client);
            closeFd(connection->back);
            delete connection;
        }
        for (Connection *connection : m_dropped)
            delete connection;
        m_connectionCount = 0;
        m_waitingCount = 0;
        closeFd(m_epoll);
    }

    void run();

private:
    bool isListener(const void *pointer) const
    {
        return pointer >= static_cast<const void *>(m_listeners.data()) &&
               pointer < static_cast<const void *>(m_listeners.data() + m_listeners.size());
    }
    void setListening(bool on);
    void acceptFrom(int listener);
    bool makeRoom();
    void readWaiting(Connection &connection);
    void startRelay(Connection &connection, std::size_t end);
    void readClient(Connection &connection);
    void readBack(Connection &connection);
    void flushToBack(Connection &connection);
    void flushToClient(Connection &connection);
    void watch(Connection &connection);
    void drop(Connection &connection);
    void progress(Connection &connection) { connection.deadline = Clock::now() + idleTimeout(); }
    std::chrono::milliseconds idleTimeout() const { return std::chrono::milliseconds(m_limits.idleTimeoutMs); }
    void expire();

    const std::vector<int> &m_listeners;
    int m_wakeFd;
    quint16 m_backPort;
    SyncRequestFront::Limits m_limits;
    int m_bound;
    std::atomic<int> &m_connectionCount;
    std::atomic<int> &m_waitingCount;
    int m_epoll = -1;
    bool m_listening = true;
    Clock::time_point m_resumeAccepting;
    Clock::time_point m_nextIdleCheck;
    std::unordered_set<Connection *> m_all;
    // Oldest first: the first to reach its header deadline, and the first to
    // make room.
    std::list<Connection *> m_waiting;
    std::vector<Connection *> m_dropped;
};

void Loop::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    for (const int &listener : m_listeners) {
        epoll_event event{};
        event.events = on ? EPOLLIN : 0;
        event.data.ptr = const_cast<int *>(&listener);
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, listener, &event);
    }
}

bool Loop::makeRoom()
{
    if (m_waiting.empty())
        return false;
    drop(*m_waiting.front());
    return true;
}

void Loop::acceptFrom(int listener)
{
    for (int i = 0; i < AcceptsPerTurn; ++i) {
        if (int(m_all.size()) >= m_bound && !makeRoom()) {
            // Every connection held is being served: the new ones wait in the
            // backlog until one ends.
            setListening(false);
            m_resumeAccepting = Clock::now() + AcceptPause;
            return;
        }
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            const int error = errno;
            if (error == EMFILE || error == ENFILE) {
                if (makeRoom())
                    continue;
                logLine(LogLevel::Warning, "sync server: cannot accept a connection: %s",
                        qUtf8Printable(FileUtils::systemErrorString(error)));
                setListening(false);
                m_resumeAccepting = Clock::now() + AcceptPause;
            }
            return;
        }
        auto *connection = new Connection;
        connection->client = client;
        connection->deadline = Clock::now() + std::chrono::milliseconds(m_limits.headerTimeoutMs);
        m_all.insert(connection);
        connection->waitingPlace = m_waiting.insert(m_waiting.end(), connection);
        m_connectionCount = int(m_all.size());
        m_waitingCount = int(m_waiting.size());
        watch(*connection);
    }
}

// The events each side waits for follow from the connection's state: a
// side is read only when what it sent before has gone on, so that a fast
// sender cannot fill the front's memory.
void Loop::watch(Connection &connection)
{
    uint32_t clientEvents = 0;
    uint32_t backEvents = 0;
    if (!connection.relaying) {
        clientEvents = EPOLLIN;
    } else {
        if (!connection.clientEof && connection.toBackSent == connection.toBack.size())
            clientEvents |= EPOLLIN;
        if (connection.toClientSent < connection.toClient.size())
            clientEvents |= EPOLLOUT;
        if (!connection.backConnected || connection.toBackSent < connection.toBack.size())
            backEvents |= EPOLLOUT;
        if (connection.backConnected && !connection.backEof && connection.toClientSent == connection.toClient.size())
            backEvents |= EPOLLIN;
    }
    const auto update = [this](int fd, Side *side, uint32_t wanted, uint32_t &current, bool &watched) {
        if (fd < 0 || (watched && wanted == current))
            return;
        epoll_event event{};
        event.events = wanted;
        event.data.ptr = side;
        ::epoll_ctl(m_epoll, watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event);
        current = wanted;
        watched = true;
    };
    update(connection.client, &connection.clientSide, clientEvents, connection.clientEvents, connection.clientWatched);
    update(connection.back, &connection.backSide, backEvents, connection.backEvents, connection.backWatched);
}

void Loop::drop(Connection &connection)
{
    if (connection.closed)
        return;
    connection.closed = true;
    if (!connection.relaying) {
        m_waiting.erase(connection.waitingPlace);
        m_waitingCount = int(m_waiting.size());
    }
    // Taken out of the epoll set by hand: a child process started meanwhile
    // may still share the sockets until it runs its program, and closing
    // alone would leave them registered. The object itself goes after this
    // turn's events, which may still name it.
    if (connection.clientWatched)
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.client, nullptr);
    if (connection.backWatched)
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.back, nullptr);
    closeFd(connection.client);
    closeFd(connection.back);
    m_all.erase(&connection);
    m_connectionCount = int(m_all.size());
    m_dropped.push_back(&connection);
    if (!m_listening)
        m_resumeAccepting = Clock::now();
}

void Loop::readWaiting(Connection &connection)
{
    char buffer[4096];
    for (;;) {
        const std::size_t room = std::size_t(m_limits.maxHeaderBytes) + 1 - connection.toBack.size();
        const ssize_t got = ::recv(connection.client, buffer, std::min(room, sizeof buffer), 0);
        if (got < 0 && wouldBlock(errno))
            return;
        if (got <= 0) {
            drop(connection);
            return;
        }
        const std::size_t before = connection.toBack.size();
        connection.toBack.append(buffer, std::size_t(got));
        const std::size_t end = headerEnd(connection.toBack, before >= 3 ? before - 3 : 0);
        if (end != std::string::npos) {
            startRelay(connection, end);
            return;
        }
        if (connection.toBack.size() > std::size_t(m_limits.maxHeaderBytes)) {
            ::send(connection.client, headerTooLarge, sizeof headerTooLarge - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            drop(connection);
            return;
        }
    }
}

void Loop::startRelay(Connection &connection, std::size_t)
{
    m_waiting.erase(connection.waitingPlace);
    m_waitingCount = int(m_waiting.size());
    connection.relaying = true;
    progress(connection);
    connection.back = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (connection.back < 0) {
        logLine(LogLevel::Warning, "sync server: cannot pass a request on: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
        drop(connection);
        return;
    }
    const sockaddr_in target = socketAddress(QHostAddress(QHostAddress::LocalHost), m_backPort);
    if (::connect(connection.back, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0) {
        connection.backConnected = true;
    } else if (errno != EINPROGRESS) {
        logLine(LogLevel::Warning, "sync server: cannot pass a request on: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
        drop(connection);
        return;
    }
    if (connection.backConnected)
        flushToBack(connection);
    if (!connection.closed)
        watch(connection);
}

void Loop::flushToBack(Connection &connection)
{
    while (connection.toBackSent < connection.toBack.size()) {
        const ssize_t sent = ::send(connection.back, connection.toBack.data() + connection.toBackSent,
                                    connection.toBack.size() - connection.toBackSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && wouldBlock(errno))
            return;
        if (sent <= 0) {
            drop(connection);
            return;
        }
        connection.toBackSent += std::size_t(sent);
        progress(connection);
    }
    connection.toBack.clear();
    connection.toBackSent = 0;
}

void Loop::readClient(Connection &connection)
{
    char buffer[16 * 1024];
    const ssize_t got = ::recv(connection.client, buffer, sizeof buffer, 0);
    if (got < 0 && wouldBlock(errno))
        return;
    if (got < 0) {
        drop(connection);
        return;
    }
    if (got == 0) {
        // The client has said all it will; the reply may still be read. The
        // web server is not told: it reads nothing after the request, and a
        // half-closed socket on its side would keep signalling.
        connection.clientEof = true;
        return;
    }
    progress(connection);
    connection.toBack.append(buffer, std::size_t(got));
    if (connection.backConnected)
        flushToBack(connection);
}

void Loop::readBack(Connection &connection)
{
    connection.toClient.resize(RelayBufferBytes);
    const ssize_t got = ::recv(connection.back, connection.toClient.data(), connection.toClient.size(), 0);
    if (got < 0 && wouldBlock(errno)) {
        connection.toClient.clear();
        return;
    }
    if (got <= 0) {
        connection.toClient.clear();
        connection.toClientSent = 0;
        if (got < 0) {
            drop(connection);
            return;
        }
        // The web server has answered and closed: the reply is complete once
        // it has reached the client.
        connection.backEof = true;
        ::shutdown(connection.client, SHUT_WR);
        drop(connection);
        return;
    }
    connection.toClient.resize(std::size_t(got));
    connection.toClientSent = 0;
    progress(connection);
    flushToClient(connection);
}

void Loop::flushToClient(Connection &connection)
{
    while (connection.toClientSent < connection.toClient.size()) {
        const ssize_t sent = ::send(connection.client, connection.toClient.data() + connection.toClientSent,
                                    connection.toClient.size() - connection.toClientSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && wouldBlock(errno))
            return;
        if (sent <= 0) {
            drop(connection);
            return;
        }
        connection.toClientSent += std::size_t(sent);
        progress(connection);
    }
    connection.toClient.clear();
    connection.toClientSent = 0;
}

void Loop::expire()
{
    const Clock::time_point now = Clock::now();
    while (!m_waiting.empty() && m_waiting.front()->deadline <= now)
        drop(*m_waiting.front());
    if (now < m_nextIdleCheck)
        return;
    m_nextIdleCheck = now + IdleCheckInterval;
    std::vector<Connection *> idle;
    for (Connection *connection : m_all)
        if (connection->relaying && connection->deadline <= now)
            idle.push_back(connection);
    for (Connection *connection : idle)
        drop(*connection);
}

void Loop::run()
{
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    if (m_epoll < 0) {
        logLine(LogLevel::Error, "sync server: cannot wait for connections: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
        return;
    }
    for (const int &listener : m_listeners) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = const_cast<int *>(&listener);
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, listener, &event);
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = &m_wakeFd;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeFd, &wake);

    std::vector<epoll_event> events(256);
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point until = now + IdleCheckInterval;
        if (!m_waiting.empty())
            until = std::min(until, m_waiting.front()->deadline);
        if (!m_listening)
            until = std::min(until, m_resumeAccepting);
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(std::max(until - now, Clock::duration(0)));
        const int count = ::epoll_wait(m_epoll, events.data(), int(events.size()), int(waitMs.count()));
        if (count < 0 && errno != EINTR) {
            logLine(LogLevel::Error, "sync server: waiting for connections failed: %s",
                    qUtf8Printable(FileUtils::systemErrorString(errno)));
            return;
        }
        for (int i = 0; i < count; ++i) {
            void *pointer = events[std::size_t(i)].data.ptr;
            const uint32_t flags = events[std::size_t(i)].events;
            if (pointer == &m_wakeFd)
                return;
            if (isListener(pointer)) {
                if (m_listening)
                    acceptFrom(*static_cast<int *>(pointer));
                continue;
            }
            const Side &side = *static_cast<Side *>(pointer);
            Connection &connection = *side.connection;
            if (connection.closed)
                continue;
            if (!connection.relaying) {
                readWaiting(connection);
            } else if (side.back) {
                if (connection.backConnected && (flags & (EPOLLERR | EPOLLHUP))) {
                    // The web server broke the connection off: the reply
                    // cannot be completed.
                    drop(connection);
                    continue;
                }
                if (!connection.backConnected) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(connection.back, SOL_SOCKET, SO_ERROR, &error, &length);
                    if (error != 0 || (flags & (EPOLLERR | EPOLLHUP))) {
                        logLine(LogLevel::Warning, "sync server: cannot pass a request on: %s",
                                qUtf8Printable(FileUtils::systemErrorString(error != 0 ? error : ECONNREFUSED)));
                        drop(connection);
                        continue;
                    }
                    connection.backConnected = true;
                }
                if (flags & EPOLLOUT)
                    flushToBack(connection);
                if (!connection.closed && (flags & EPOLLIN) && connection.toClientSent == connection.toClient.size())
                    readBack(connection);
            } else {
                if (flags & (EPOLLERR | EPOLLHUP)) {
                    // The client is gone: nothing more can reach it.
                    drop(connection);
                    continue;
                }
                if (flags & EPOLLOUT)
                    flushToClient(connection);
                if (!connection.closed && (flags & EPOLLIN) && !connection.clientEof)
                    readClient(connection);
            }
            if (!connection.closed)
                watch(connection);
        }
        expire();
        for (Connection *connection : m_dropped)
            delete connection;
        m_dropped.clear();
        if (!m_listening && Clock::now() >= m_resumeAccepting)
            setListening(true);
    }
}

} // namespace

SyncRequestFront::~SyncRequestFront()
{
    stop();
}

int SyncRequestFront::connectionBound(const Limits &limits)
{
    if (limits.maxConnections > 0)
        return limits.maxConnections;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 4096;
    // A relayed connection holds two descriptors here and one in the web
    // server: a quarter of the limit leaves the most of it to the rest of
    // the program.
    return int(std::clamp<rlim_t>(limit.rlim_cur / 4, 16, 4096));
}

std::optional<quint16> SyncRequestFront::start(const QList<QHostAddress> &addresses, quint16 port, quint16 backPort,
                                               const Limits &limits, QString *error)
{
    stop();
    const auto fail = [&](int code) -> std::optional<quint16> {
        if (error)
            *error = FileUtils::systemErrorString(code);
        for (int &listener : m_listeners)
            closeFd(listener);
        m_listeners.clear();
        return std::nullopt;
    };
    quint16 bound = port;
    for (const QHostAddress &address : addresses) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return fail(errno);
        m_listeners.push_back(listener);
        const int on = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in local = socketAddress(address, bound);
        if (::bind(listener, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
            ::listen(listener, SOMAXCONN) != 0)
            return fail(errno);
        if (bound == 0) {
            // One free port for every address: the one the first was given.
            sockaddr_in given{};
            socklen_t length = sizeof given;
            if (::getsockname(listener, reinterpret_cast<sockaddr *>(&given), &length) != 0)
                return fail(errno);
            bound = ntohs(given.sin_port);
        }
    }
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return fail(errno);
    m_backPort = backPort;
    m_limits = limits;
    const int connectionLimit = connectionBound(limits);
    m_thread = std::thread([this, connectionLimit] {
        Loop loop(m_listeners, m_wakeFd, m_backPort, m_limits, connectionLimit, m_connections, m_waiting);
        loop.run();
    });
    return bound;
}

void SyncRequestFront::stop()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        if (::write(m_wakeFd, &one, sizeof one) < 0)
            logLine(LogLevel::Error, "sync server: cannot stop its front: %s",
                    qUtf8Printable(FileUtils::systemErrorString(errno)));
        m_thread.join();
    }
    closeFd(m_wakeFd);
    for (int &listener : m_listeners)
        closeFd(listener);
    m_listeners.clear();
}
