#include "media_sync/sync/sync_request_front.h"

#include "net/peer_descriptor_budget.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

using Clock = std::chrono::steady_clock;

// Accepts taken in one turn of the loop, so that a burst of connections
// cannot starve those already held.
constexpr int AcceptsPerTurn = 256;
// How long accepting rests when the bound is reached and nothing can make
// room, or no descriptor is left.
constexpr auto AcceptPause = std::chrono::milliseconds(100);
constexpr auto IdleCheckInterval = std::chrono::seconds(1);
// While a request waits for a worker, how often the holders are looked at.
constexpr auto ContentionCheckInterval = std::chrono::milliseconds(20);
// Bytes a client may send after its request that are read and dropped in
// one turn.
constexpr std::size_t DiscardBytes = 16 * 1024;
// How long an address whose client was cut off for not taking its reply
// waits behind the others, and how many such addresses are remembered.
constexpr auto CutMemory = std::chrono::seconds(60);
constexpr std::size_t MostCutAddresses = 16384;

const char headerTooLarge[] =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

struct Connection;

// What an event names: one side of a connection.
struct Side
{
    Connection *connection;
    bool back;
};

enum class Stage {
    // The request header is arriving.
    Reading,
    // The request is whole and waits for a worker.
    Queued,
    // The request went on; the reply comes back and goes out.
    Relaying,
    // The reply is out; what the client still sends is dropped until it
    // closes.
    Closing,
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
    Stage stage = Stage::Reading;
    // The request header: while reading, what arrived so far; then the one
    // request owed to the back, from requestSent on.
    std::string request;
    std::size_t requestSent = 0;
    // Reply bytes from the back not yet taken by the client, from replySent
    // on.
    std::vector<char> reply;
    std::size_t replySent = 0;
    bool backEof = false;
    // The request has gone on whole and the back was told that nothing
    // follows it.
    bool requestEnded = false;
    bool clientEof = false;
    bool closed = false;
    bool holdsSlot = false;
    // The client's address: connections from one address share the bound
    // and the workers with those from every other.
    uint32_t peer = 0;
    Clock::time_point accepted;
    // The header deadline while reading, the idle or closing deadline after.
    Clock::time_point deadline;
    // When the connection last moved a byte: the order in which connections
    // make room.
    Clock::time_point lastProgress;
    // Reply bytes sent to the client's socket, and of those the ones its
    // side has taken in (what is left of them in this side's queue says
    // so: a socket's buffers hold megabytes, and a send tells nothing of
    // whether the client reads); when they were last seen to grow, and how
    // many there were when this period began.
    std::size_t sentTotal = 0;
    std::size_t delivered = 0;
    std::size_t deliveredAtPeriod = 0;
    Clock::time_point lastTaken;
    Clock::time_point slotSince;
    // Whether the client was there a whole period with reply bytes waiting,
    // and took too few in the last one.
    bool judged = false;
    bool slow = false;
    // Its place in the age order, or once closing in the closing order.
    std::list<Connection *>::iterator agePlace;
    std::list<Connection *>::iterator queuePlace;

    std::size_t pending() const { return reply.size() - replySent; }
};

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Closes with a reset, so that the peer stops at once: a worker blocked on a
// write is freed instead of waiting for its write deadline.
void abortFd(int &fd)
{
    if (fd < 0)
        return;
    const linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    closeFd(fd);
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

struct Counters
{
    std::atomic<int> &connections;
    std::atomic<int> &waiting;
};

// Where listeners added while the loop runs wait for it.
struct AddedListeners
{
    std::mutex &lock;
    std::vector<int> &waiting;
    int wakeFd;
};

class Loop
{
public:
    Loop(const std::vector<int> &listeners, int wakeFd, const std::string &backPath,
         const SyncRequestFront::Limits &limits, int bound, Counters counters, AddedListeners added)
        : m_listeners(listeners),
          m_wakeFd(wakeFd),
          m_backPath(backPath),
          m_limits(limits),
          m_bound(bound),
          m_counters(counters),
          m_added(added)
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
        m_counters.connections = 0;
        m_counters.waiting = 0;
        for (int &listener : m_addedListeners)
            closeFd(listener);
        closeFd(m_epoll);
    }

    void run();

private:
    bool isListener(const void *pointer) const
    {
        if (pointer >= static_cast<const void *>(m_listeners.data()) &&
            pointer < static_cast<const void *>(m_listeners.data() + m_listeners.size()))
            return true;
        return std::any_of(m_addedListeners.begin(), m_addedListeners.end(),
                           [pointer](const int &listener) { return pointer == &listener; });
    }
    void takeAddedListeners();
    int held() const { return int(m_all.size()) - m_closing; }
    void count();
    Connection *roomMaker(Clock::time_point turn, bool forCutAddress, bool *stalled) const;
    bool isStalled(Connection &connection, Clock::time_point now) const;
    bool wasCut(uint32_t peer, Clock::time_point now) const
    {
        const auto cut = m_cutAt.find(peer);
        return cut != m_cutAt.end() && now - cut->second < CutMemory;
    }
    void cutOff(Connection &connection);
    void holding(const Connection &connection, int change);
    int workersOf(const Connection &connection) const
    {
        const auto share = m_shares.find(connection.peer);
        return share == m_shares.end() ? 0 : share->second.workers;
    }
    void setListening(bool on);
    void pauseAccepting();
    void acceptFrom(int listener);
    bool makeRoom(Clock::time_point turn, bool forDescriptor, bool forCutAddress = false);
    void moved(Connection &connection);
    void readRequest(Connection &connection);
    void admit();
    Connection *stalledHolder(Clock::time_point now, bool ofCutAddresses) const;
    void startRelay(Connection &connection);
    void releaseSlot(Connection &connection);
    void flushToBack(Connection &connection);
    void readBack(Connection &connection);
    void flushToClient(Connection &connection);
    void discardFromClient(Connection &connection);
    void finish(Connection &connection);
    void watch(Connection &connection);
    void drop(Connection &connection, bool abort = false);
    void expire();
    void endPeriod();

    const std::vector<int> &m_listeners;
    int m_wakeFd;
    std::string m_backPath;
    SyncRequestFront::Limits m_limits;
    int m_bound;
    Counters m_counters;
    AddedListeners m_added;
    // Taken in while running; a list, as each element's address names it in
    // the epoll set.
    std::list<int> m_addedListeners;
    int m_epoll = -1;
    bool m_listening = true;
    Clock::time_point m_resumeAccepting;
    Clock::time_point m_nextIdleCheck;
    Clock::time_point m_periodStart;
    std::unordered_set<Connection *> m_all;
    // Least recently moved first: the first to make room at the bound.
    std::list<Connection *> m_byAge;
    // Connections closing after their reply, oldest first.
    std::list<Connection *> m_closingList;
    // Whole requests waiting for a worker, in arrival order.
    std::list<Connection *> m_queue;
    std::vector<Connection *> m_holders;
    // Per client address: connections held (not closing) and workers held.
    struct Share
    {
        int held = 0;
        int workers = 0;
    };
    std::unordered_map<uint32_t, Share> m_shares;
    // Client addresses by when one of their connections was last cut off for
    // not taking its reply.
    std::unordered_map<uint32_t, Clock::time_point> m_cutAt;
    int m_reading = 0;
    int m_closing = 0;
    std::vector<Connection *> m_dropped;
};

// Keeps each client address's share of the connections held and of the
// workers.
void Loop::holding(const Connection &connection, int change)
{
    Share &share = m_shares[connection.peer];
    share.held += change;
    if (share.held <= 0 && share.workers <= 0)
        m_shares.erase(connection.peer);
}

void Loop::count()
{
    m_counters.connections = held();
    m_counters.waiting = m_reading;
}

void Loop::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    const auto set = [this, on](const int &listener) {
        epoll_event event{};
        event.events = on ? uint32_t(EPOLLIN) : 0u;
        event.data.ptr = const_cast<int *>(&listener);
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, listener, &event);
    };
    std::for_each(m_listeners.begin(), m_listeners.end(), set);
    std::for_each(m_addedListeners.begin(), m_addedListeners.end(), set);
}

void Loop::takeAddedListeners()
{
    uint64_t count = 0;
    if (::read(m_added.wakeFd, &count, sizeof count) < 0 && !wouldBlock(errno))
        logLine(LogLevel::Warning, "sync server: cannot read the wake of an added address: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
    std::vector<int> taken;
    {
        std::lock_guard lock(m_added.lock);
        taken.swap(m_added.waiting);
    }
    for (const int listener : taken) {
        const int &kept = m_addedListeners.emplace_back(listener);
        epoll_event event{};
        event.events = m_listening ? uint32_t(EPOLLIN) : 0u;
        event.data.ptr = const_cast<int *>(&kept);
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, kept, &event);
    }
}

// Brings what the client has taken of its reply up to date.
void noteDelivery(Connection &connection, Clock::time_point now)
{
    int queued = 0;
    if (connection.client < 0 || ::ioctl(connection.client, SIOCOUTQ, &queued) != 0)
        return;
    const std::size_t delivered =
        connection.sentTotal - std::min(connection.sentTotal, std::size_t(std::max(queued, 0)));
    if (delivered > connection.delivered) {
        connection.delivered = delivered;
        connection.lastTaken = now;
    }
}

// Whether a served connection makes no progress at its client's pace: its
// reply waits, for a holder a full window of it, and its client took
// nothing for the idle grace or, once a whole period has judged it, too
// little in the last one. A client that moves its reply at its own pace,
// however slow its link, is never judged stalled for a pause between two
// reads.
bool Loop::isStalled(Connection &connection, Clock::time_point now) const
{
    if (connection.stage != Stage::Relaying || connection.pending() == 0)
        return false;
    if (!connection.backEof && (connection.requestSent < connection.request.size() ||
                                connection.pending() < std::size_t(m_limits.replyWindowBytes)))
        return false;
    noteDelivery(connection, now);
    if (connection.judged)
        return connection.slow;
    return now - connection.lastTaken >= std::chrono::milliseconds(m_limits.idleGraceMs);
}

// Room is made first by a connection already served whose client is not
// taking its reply; then by one of an address that was recently cut off for
// not taking its reply, then by one whose header is still arriving, then by
// a request waiting for a worker. Within each, the client address that
// holds the most connections gives it up, so that one address cannot push
// every other out: of its connections, the one that has moved nothing for
// longest, as long as it was there before this turn's accepts (one accepted
// now may be one of a burst that would otherwise push itself out). A
// cut-off address's connection gives way to a newcomer from elsewhere even
// in the turn it came: its address is known not to read. A newcomer from a
// cut-off address takes only a stalled reply's place. A request waiting its
// turn is therefore never lost while a client that holds its answer unread
// is there; a connection that moves its reply at its client's pace never
// makes room.
Connection *Loop::roomMaker(Clock::time_point turn, bool forCutAddress, bool *stalled) const
{
    const Clock::time_point now = Clock::now();
    Connection *stalledOne = nullptr;
    struct Best
    {
        Connection *connection = nullptr;
        int held = 0;
        void offer(Connection *candidate, int candidateHeld)
        {
            if (!connection || candidateHeld > held) {
                connection = candidate;
                held = candidateHeld;
            }
        }
    } cut, reading, queued;
    for (Connection *connection : m_byAge) {
        if (connection->stage == Stage::Relaying) {
            if (!stalledOne && isStalled(*connection, now))
                stalledOne = connection;
            continue;
        }
        if (forCutAddress)
            continue;
        const auto share = m_shares.find(connection->peer);
        const int held = share == m_shares.end() ? 0 : share->second.held;
        if (wasCut(connection->peer, now))
            cut.offer(connection, held);
        else if (connection->stage == Stage::Reading)
            reading.offer(connection, held);
        else
            queued.offer(connection, held);
    }
    *stalled = stalledOne != nullptr;
    if (stalledOne || forCutAddress)
        return stalledOne;
    if (cut.connection)
        return cut.connection;
    for (const Best *best : {&reading, &queued}) {
        if (!best->connection)
            continue;
        // The age order is the order of last moves: when the first of that
        // address moved in this turn, every later one did too, and room
        // waits for the next turn rather than coming from another address.
        if (best->connection->lastProgress >= turn || best->connection->accepted >= turn)
            return nullptr;
        return best->connection;
    }
    return nullptr;
}

// The address is remembered, so that its next requests take their turns
// after those of clients that read theirs.
void Loop::cutOff(Connection &connection)
{
    if (m_cutAt.size() >= MostCutAddresses && !m_cutAt.count(connection.peer))
        m_cutAt.erase(m_cutAt.begin());
    m_cutAt[connection.peer] = Clock::now();
    drop(connection, true);
}

// For a descriptor, a connection that only closes after its reply goes
// first.
bool Loop::makeRoom(Clock::time_point turn, bool forDescriptor, bool forCutAddress)
{
    if (forDescriptor && !m_closingList.empty()) {
        drop(*m_closingList.front());
        return true;
    }
    bool stalled = false;
    Connection *connection = roomMaker(turn, forCutAddress, &stalled);
    if (!connection)
        return false;
    if (stalled)
        cutOff(*connection);
    else
        drop(*connection, true);
    return true;
}

void Loop::moved(Connection &connection)
{
    connection.lastProgress = Clock::now();
    m_byAge.splice(m_byAge.end(), m_byAge, connection.agePlace);
    if (connection.stage != Stage::Reading && connection.stage != Stage::Closing)
        connection.deadline = connection.lastProgress + std::chrono::milliseconds(m_limits.idleTimeoutMs);
}

// Every connection held moved in this turn or moves its reply: new ones
// wait in the backlog until one ends.
void Loop::pauseAccepting()
{
    setListening(false);
    m_resumeAccepting = Clock::now() + AcceptPause;
}

// At the bound a connection is still taken in, one over it, so that its
// address can be seen: the backlog is a queue that cannot be looked into,
// and one client's connections waiting there cannot be passed by another's.
// One from an address recently cut off for not taking its reply that finds
// no stalled reply to take the place of is turned away at once, so that
// such a crowd asking again and again cannot keep a controller waiting
// behind it in the backlog; one from elsewhere that finds no room stays
// over the bound, and accepting rests until room comes.
void Loop::acceptFrom(int listener)
{
    const Clock::time_point turn = Clock::now();
    // Once a turn has found no stalled reply, the rest of a crowd's
    // connections in it are turned away without looking again.
    bool noStalledReply = false;
    for (int i = 0; i < AcceptsPerTurn; ++i) {
        if (held() > m_bound && !makeRoom(turn, false)) {
            pauseAccepting();
            return;
        }
        // The one over the bound takes a descriptor the closing ones may
        // not then have.
        if (held() >= m_bound && held() + m_closing >= 2 * m_bound && !m_closingList.empty())
            drop(*m_closingList.front());
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        int client =
            ::accept4(listener, reinterpret_cast<sockaddr *>(&from), &fromLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            const int error = errno;
            if (error == EMFILE || error == ENFILE) {
                if (makeRoom(turn, true))
                    continue;
                logLine(LogLevel::Warning, "sync server: cannot accept a connection: %s",
                        qUtf8Printable(FileUtils::systemErrorString(error)));
                pauseAccepting();
            }
            return;
        }
        bool overBound = false;
        if (held() >= m_bound) {
            const bool fromCutAddress = wasCut(from.sin_addr.s_addr, turn);
            if (fromCutAddress && (noStalledReply || !makeRoom(turn, false, true))) {
                noStalledReply = true;
                abortFd(client);
                continue;
            }
            overBound = !fromCutAddress && !makeRoom(turn, false);
        }
        auto *connection = new Connection;
        connection->client = client;
        connection->peer = from.sin_addr.s_addr;
        connection->accepted = turn;
        connection->lastProgress = turn;
        connection->deadline = turn + std::chrono::milliseconds(m_limits.headerTimeoutMs);
        m_all.insert(connection);
        connection->agePlace = m_byAge.insert(m_byAge.end(), connection);
        holding(*connection, 1);
        ++m_reading;
        count();
        // A request that came with the connection is taken now, before a
        // later accept could need the room.
        readRequest(*connection);
        if (!connection->closed)
            watch(*connection);
        if (overBound) {
            pauseAccepting();
            return;
        }
    }
}

// The events each side waits for follow from the connection's stage: the
// back is read only while the window has room, so that a fast worker cannot
// fill the front's memory; the client's further bytes are read to be
// dropped, so that its close is seen and no reset cuts the reply short.
void Loop::watch(Connection &connection)
{
    uint32_t clientEvents = 0;
    uint32_t backEvents = 0;
    switch (connection.stage) {
    case Stage::Reading: clientEvents = EPOLLIN; break;
    case Stage::Queued:
    case Stage::Closing:
        if (!connection.clientEof)
            clientEvents = EPOLLIN;
        break;
    case Stage::Relaying:
        if (!connection.clientEof)
            clientEvents |= EPOLLIN;
        if (connection.pending() > 0)
            clientEvents |= EPOLLOUT;
        if (connection.requestSent < connection.request.size())
            backEvents |= EPOLLOUT;
        if (!connection.backEof && connection.pending() < std::size_t(m_limits.replyWindowBytes))
            backEvents |= EPOLLIN | EPOLLRDHUP;
        break;
    }
    // A side that waits for nothing leaves the set: its hang-up is reported
    // whatever the set asks for, and a worker that has closed behind a full
    // window would otherwise wake the loop again at once until the client
    // reads.
    const auto update = [this](int fd, Side *side, uint32_t wanted, uint32_t &current, bool &watched) {
        if (fd < 0 || (watched && wanted == current) || (!watched && wanted == 0))
            return;
        if (wanted == 0) {
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            watched = false;
            current = 0;
            return;
        }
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

void Loop::drop(Connection &connection, bool abort)
{
    if (connection.closed)
        return;
    connection.closed = true;
    if (connection.stage == Stage::Reading)
        --m_reading;
    if (connection.stage == Stage::Queued)
        m_queue.erase(connection.queuePlace);
    if (connection.stage == Stage::Closing) {
        --m_closing;
        m_closingList.erase(connection.agePlace);
    } else {
        m_byAge.erase(connection.agePlace);
        holding(connection, -1);
    }
    // Taken out of the epoll set by hand: a child process started meanwhile
    // may still share the sockets until it runs its program, and closing
    // alone would leave them registered. The object itself goes after this
    // turn's events, which may still name it.
    if (connection.clientWatched)
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.client, nullptr);
    if (connection.backWatched)
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.back, nullptr);
    if (abort)
        abortFd(connection.client);
    else
        closeFd(connection.client);
    // A back still open has a reply the client will not get: its worker is
    // let go at once.
    abortFd(connection.back);
    releaseSlot(connection);
    m_all.erase(&connection);
    count();
    m_dropped.push_back(&connection);
    if (!m_listening)
        m_resumeAccepting = Clock::now();
}

void Loop::readRequest(Connection &connection)
{
    char buffer[4096];
    for (;;) {
        const std::size_t room = std::size_t(m_limits.maxHeaderBytes) + 1 - connection.request.size();
        const ssize_t got = ::recv(connection.client, buffer, std::min(room, sizeof buffer), 0);
        if (got < 0 && wouldBlock(errno))
            return;
        if (got <= 0) {
            drop(connection);
            return;
        }
        moved(connection);
        const std::size_t before = connection.request.size();
        connection.request.append(buffer, std::size_t(got));
        const std::size_t end = headerEnd(connection.request, before >= 3 ? before - 3 : 0);
        if (end != std::string::npos) {
            // One request per connection: what follows it (a pipelined
            // request, a body the gate refuses anyway) is not passed on.
            connection.request.resize(end);
            connection.stage = Stage::Queued;
            --m_reading;
            connection.deadline = Clock::now() + std::chrono::milliseconds(m_limits.idleTimeoutMs);
            connection.queuePlace = m_queue.insert(m_queue.end(), &connection);
            count();
            admit();
            return;
        }
        if (connection.request.size() > std::size_t(m_limits.maxHeaderBytes)) {
            ::send(connection.client, headerTooLarge, sizeof headerTooLarge - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            finish(connection);
            return;
        }
    }
}

// The holder that gives its worker up to a waiting request: only a stalled
// one, never one whose reply still flows from the worker or whose client
// takes it at its pace; of those, the one that took its last bytes longest
// ago. With ofCutAddresses, only one of an address recently cut off.
Connection *Loop::stalledHolder(Clock::time_point now, bool ofCutAddresses) const
{
    Connection *chosen = nullptr;
    for (Connection *holder : m_holders)
        if ((!ofCutAddresses || wasCut(holder->peer, now)) && isStalled(*holder, now) &&
            (!chosen || holder->lastTaken < chosen->lastTaken))
            chosen = holder;
    return chosen;
}

void Loop::admit()
{
    while (!m_queue.empty()) {
        // The earliest request of an address not recently cut off, of those
        // the address that holds the fewest workers: a crowd from one address,
        // and clients that leave their replies unread from however many, take
        // their turns after everyone else's.
        const Clock::time_point now = Clock::now();
        const auto rank = [&](const Connection &connection) {
            return workersOf(connection) + (wasCut(connection.peer, now) ? m_limits.backSlots + 1 : 0);
        };
        auto next = m_queue.begin();
        int best = rank(**next);
        for (auto place = std::next(next); place != m_queue.end() && best > 0; ++place) {
            const int candidate = rank(**place);
            if (candidate < best) {
                next = place;
                best = candidate;
            }
        }
        // Addresses recently cut off never take the last worker: a
        // controller that comes while they hold the others is served at
        // once, not after one of them has been seen to stall. A request of
        // theirs makes only a stalled holder of such an address give way,
        // so that no client is cut off for them that would not have been
        // otherwise.
        const bool cut = best > m_limits.backSlots;
        const int workers = cut && m_limits.backSlots > 1 ? m_limits.backSlots - 1 : m_limits.backSlots;
        if (int(m_holders.size()) >= workers) {
            Connection *holder = stalledHolder(now, cut);
            if (!holder)
                return;
            logLine(LogLevel::Info, "sync server: a client that does not read its reply makes way for a request");
            cutOff(*holder);
            continue;
        }
        Connection &connection = **next;
        m_queue.erase(next);
        startRelay(connection);
    }
}

void Loop::releaseSlot(Connection &connection)
{
    if (!connection.holdsSlot)
        return;
    connection.holdsSlot = false;
    m_holders.erase(std::find(m_holders.begin(), m_holders.end(), &connection));
    Share &share = m_shares[connection.peer];
    --share.workers;
    if (share.held <= 0 && share.workers <= 0)
        m_shares.erase(connection.peer);
    count();
}

void Loop::startRelay(Connection &connection)
{
    connection.stage = Stage::Relaying;
    connection.holdsSlot = true;
    m_holders.push_back(&connection);
    ++m_shares[connection.peer].workers;
    const Clock::time_point now = Clock::now();
    connection.slotSince = now;
    connection.lastTaken = now;
    connection.sentTotal = 0;
    connection.delivered = 0;
    connection.deliveredAtPeriod = 0;
    connection.judged = false;
    connection.slow = false;
    count();
    connection.back = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    std::strncpy(target.sun_path, m_backPath.c_str(), sizeof target.sun_path - 1);
    if (connection.back < 0 ||
        ::connect(connection.back, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        logLine(LogLevel::Warning, "sync server: cannot pass a request on: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
        drop(connection);
        return;
    }
    flushToBack(connection);
    if (!connection.closed)
        watch(connection);
}

void Loop::flushToBack(Connection &connection)
{
    while (connection.requestSent < connection.request.size()) {
        const ssize_t sent = ::send(connection.back, connection.request.data() + connection.requestSent,
                                    connection.request.size() - connection.requestSent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && wouldBlock(errno))
            return;
        if (sent <= 0) {
            drop(connection);
            return;
        }
        connection.requestSent += std::size_t(sent);
    }
    // The request ends with its header, which is all that is passed on: the
    // web server is told so at once, so that a body the request declares but
    // never sends, or one nothing here reads, holds no worker waiting for it.
    if (!connection.requestEnded) {
        connection.requestEnded = true;
        ::shutdown(connection.back, SHUT_WR);
    }
}

// Takes what the worker wrote, up to the window. The worker's hang-up is
// seen only after every byte before it has been read.
void Loop::readBack(Connection &connection)
{
    const std::size_t window = std::size_t(m_limits.replyWindowBytes);
    while (!connection.backEof && connection.pending() < window) {
        if (connection.replySent > 0) {
            connection.reply.erase(connection.reply.begin(), connection.reply.begin() + long(connection.replySent));
            connection.replySent = 0;
        }
        const std::size_t before = connection.reply.size();
        connection.reply.resize(window);
        const ssize_t got = ::recv(connection.back, connection.reply.data() + before, window - before, 0);
        connection.reply.resize(before + std::size_t(std::max<ssize_t>(got, 0)));
        if (got < 0 && wouldBlock(errno))
            break;
        if (got <= 0) {
            // The worker has answered and closed, or broke off: either way the
            // client gets every byte that came, and the slot is free.
            if (got < 0)
                logLine(LogLevel::Warning, "sync server: a reply broke off: %s",
                        qUtf8Printable(FileUtils::systemErrorString(errno)));
            connection.backEof = true;
            if (connection.backWatched)
                ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.back, nullptr);
            connection.backWatched = false;
            closeFd(connection.back);
            releaseSlot(connection);
            break;
        }
        moved(connection);
    }
    flushToClient(connection);
}

void Loop::flushToClient(Connection &connection)
{
    while (connection.pending() > 0) {
        const ssize_t sent = ::send(connection.client, connection.reply.data() + connection.replySent,
                                    connection.pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && wouldBlock(errno))
            break;
        if (sent <= 0) {
            drop(connection);
            return;
        }
        connection.replySent += std::size_t(sent);
        connection.sentTotal += std::size_t(sent);
        moved(connection);
    }
    if (connection.pending() == 0) {
        connection.reply.clear();
        connection.replySent = 0;
        if (connection.backEof)
            finish(connection);
    }
}

void Loop::discardFromClient(Connection &connection)
{
    char buffer[4096];
    std::size_t total = 0;
    while (total < DiscardBytes) {
        const ssize_t got = ::recv(connection.client, buffer, sizeof buffer, 0);
        if (got < 0 && wouldBlock(errno))
            return;
        if (got < 0) {
            drop(connection);
            return;
        }
        if (got == 0) {
            // The client has said all it will. The reply may still be read;
            // once it is out there is nothing left to wait for.
            connection.clientEof = true;
            if (connection.stage == Stage::Closing)
                drop(connection);
            return;
        }
        total += std::size_t(got);
    }
}

// The reply is out: the client is told so, and the connection stays only
// to take what the client still sends, so that closing does not reset a
// reply still on its way.
void Loop::finish(Connection &connection)
{
    if (connection.stage == Stage::Reading)
        --m_reading;
    if (connection.stage == Stage::Queued)
        m_queue.erase(connection.queuePlace);
    connection.stage = Stage::Closing;
    ++m_closing;
    m_byAge.erase(connection.agePlace);
    holding(connection, -1);
    connection.agePlace = m_closingList.insert(m_closingList.end(), &connection);
    releaseSlot(connection);
    closeFd(connection.back);
    connection.reply = {};
    connection.replySent = 0;
    connection.request = {};
    ::shutdown(connection.client, SHUT_WR);
    connection.deadline = Clock::now() + std::chrono::milliseconds(m_limits.lingerMs);
    count();
    // They do not count as held, but each keeps a descriptor: no more of them
    // than the bound, nor more than the held ones leave of twice the bound.
    if (m_closing > m_bound || held() + m_closing > 2 * m_bound)
        drop(*m_closingList.front());
    if (connection.closed)
        return;
    if (connection.clientEof)
        drop(connection);
    else
        discardFromClient(connection);
}

void Loop::endPeriod()
{
    const Clock::time_point now = Clock::now();
    if (now - m_periodStart < std::chrono::milliseconds(m_limits.slowPeriodMs))
        return;
    for (Connection *connection : m_all) {
        if (connection->stage != Stage::Relaying)
            continue;
        // Only a client that was there the whole period with its reply
        // waiting is judged by it.
        noteDelivery(*connection, now);
        if (connection->slotSince <= m_periodStart && connection->pending() > 0) {
            connection->judged = true;
            connection->slow =
                connection->delivered - connection->deliveredAtPeriod < std::size_t(m_limits.slowPeriodBytes);
        } else if (connection->pending() == 0) {
            // It took all there was.
            connection->slow = false;
        }
        connection->deliveredAtPeriod = connection->delivered;
    }
    m_periodStart = now;
}

void Loop::expire()
{
    const Clock::time_point now = Clock::now();
    if (now < m_nextIdleCheck)
        return;
    m_nextIdleCheck = now + IdleCheckInterval;
    for (auto cut = m_cutAt.begin(); cut != m_cutAt.end();)
        cut = now - cut->second >= CutMemory ? m_cutAt.erase(cut) : std::next(cut);
    std::vector<Connection *> expired;
    for (Connection *connection : m_all)
        if (connection->deadline <= now)
            expired.push_back(connection);
    for (Connection *connection : expired)
        drop(*connection, connection->stage != Stage::Closing);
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
    epoll_event added{};
    added.events = EPOLLIN;
    added.data.ptr = &m_added.wakeFd;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_added.wakeFd, &added);
    m_periodStart = Clock::now();

    std::vector<epoll_event> events(256);
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point until = std::min(m_nextIdleCheck, now + IdleCheckInterval);
        if (!m_listening)
            until = std::min(until, m_resumeAccepting);
        if (!m_queue.empty())
            until = std::min(until, now + ContentionCheckInterval);
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(std::max(until - now, Clock::duration(0)));
        const int ready = ::epoll_wait(m_epoll, events.data(), int(events.size()), int(waitMs.count()));
        if (ready < 0 && errno != EINTR) {
            logLine(LogLevel::Error, "sync server: waiting for connections failed: %s",
                    qUtf8Printable(FileUtils::systemErrorString(errno)));
            return;
        }
        for (int i = 0; i < ready; ++i) {
            void *pointer = events[std::size_t(i)].data.ptr;
            const uint32_t flags = events[std::size_t(i)].events;
            if (pointer == &m_wakeFd)
                return;
            if (pointer == &m_added.wakeFd) {
                takeAddedListeners();
                continue;
            }
            if (isListener(pointer)) {
                if (m_listening)
                    acceptFrom(*static_cast<int *>(pointer));
                continue;
            }
            const Side &side = *static_cast<Side *>(pointer);
            Connection &connection = *side.connection;
            if (connection.closed)
                continue;
            if (side.back) {
                if (connection.stage != Stage::Relaying || connection.backEof)
                    continue;
                if (flags & EPOLLOUT)
                    flushToBack(connection);
                if (!connection.closed && (flags & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
                    readBack(connection);
            } else if (connection.stage == Stage::Reading) {
                readRequest(connection);
            } else {
                if ((flags & EPOLLERR) || ((flags & EPOLLHUP) && connection.stage != Stage::Closing)) {
                    // The client is gone: nothing more can reach it.
                    drop(connection);
                    continue;
                }
                if (flags & EPOLLOUT)
                    flushToClient(connection);
                if (!connection.closed && (flags & (EPOLLIN | EPOLLHUP)) && !connection.clientEof)
                    discardFromClient(connection);
            }
            if (!connection.closed)
                watch(connection);
        }
        endPeriod();
        admit();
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
    return connectionBound(Net::currentPeerDescriptorShares().webFront, limits.backSlots);
}

int SyncRequestFront::connectionBound(int descriptors, int backSlots)
{
    // Each connection held takes one descriptor, and as many again may be
    // closing after their reply; a request handed on takes a second here and
    // a third in the web server, for at most backSlots of them at once.
    const int forConnections = descriptors - 2 * std::max(1, backSlots);
    return std::max(kMinConnectionBound, forConnections / 2);
}

std::optional<quint16> SyncRequestFront::start(const QList<QHostAddress> &addresses, quint16 port,
                                               const std::string &backPath, const Limits &limits, QString *error)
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
    if (backPath.empty() || backPath.size() >= sizeof(sockaddr_un::sun_path))
        return fail(ENAMETOOLONG);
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
    m_addedWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0 || m_addedWakeFd < 0) {
        const int error = errno;
        closeFd(m_wakeFd);
        closeFd(m_addedWakeFd);
        return fail(error);
    }
    m_backPath = backPath;
    m_limits = limits;
    m_limits.backSlots = std::max(1, m_limits.backSlots);
    m_limits.replyWindowBytes = std::max(4096, m_limits.replyWindowBytes);
    const int connectionLimit = connectionBound(m_limits);
    m_bound = connectionLimit;
    m_thread = std::thread([this, connectionLimit] {
        // Named so that its share of the processor can be told apart.
        ::pthread_setname_np(::pthread_self(), "sync front");
        Loop loop(m_listeners, m_wakeFd, m_backPath, m_limits, connectionLimit, Counters{m_connections, m_waiting},
                  AddedListeners{m_addedLock, m_addedListeners, m_addedWakeFd});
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
    closeFd(m_addedWakeFd);
    for (int &listener : m_listeners)
        closeFd(listener);
    m_listeners.clear();
    // Those the loop never took in.
    std::lock_guard lock(m_addedLock);
    for (int &listener : m_addedListeners)
        closeFd(listener);
    m_addedListeners.clear();
}

Talvik::Result<> SyncRequestFront::addListener(const QHostAddress &address, quint16 port)
{
    const auto failed = [](int code) { return Talvik::failure(FileUtils::systemErrorString(code)); };
    if (!isRunning())
        return failed(ENOTCONN);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return failed(errno);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in local = socketAddress(address, port);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
        ::listen(listener, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(listener);
        return failed(error);
    }
    {
        std::lock_guard lock(m_addedLock);
        m_addedListeners.push_back(listener);
    }
    // Connections that come before the loop takes the listener in wait in
    // its backlog.
    const uint64_t one = 1;
    if (::write(m_addedWakeFd, &one, sizeof one) < 0)
        logLine(LogLevel::Error, "sync server: cannot wake its front for an added address: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
    return Talvik::success();
}
