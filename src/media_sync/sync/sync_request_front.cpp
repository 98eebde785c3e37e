#include "media_sync/sync/sync_request_front.h"

#include "net/peer_descriptor_budget.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <list>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// Accepts taken in one turn of the loop, so that a burst of connections
// cannot starve those already held.
constexpr int AcceptsPerTurn = 256;
// How long accepting rests when no descriptor is left and nothing can make
// room.
constexpr auto AcceptPause = std::chrono::milliseconds(100);
constexpr auto IdleCheckInterval = std::chrono::seconds(1);
// Refused connections are summed up in the log at most this often, naming
// at most this many addresses.
constexpr auto RefusalSummaryInterval = std::chrono::seconds(60);
constexpr std::size_t RefusalAddressesNamed = 16;
// Refusing costs an accept and a close each, and a crowd that asks again at
// once can keep the front at that as fast as it goes. Past a number of them
// in a second (Limits) the system is given the admitted addresses, and drops
// every other address's connection attempts before they are connections,
// for a while; then the front counts again.
// Bytes a client may send after its request that are read and dropped in
// one turn.
constexpr std::size_t DiscardBytes = 16 * 1024;
// A reply whose client has taken nothing for this long gives its worker up
// to a request that waits for one.
constexpr auto StallTime = std::chrono::milliseconds(250);
// The most of a reply's header that is looked for before its body.
constexpr std::size_t MaxReplyHeaderBytes = 16 * 1024;

const char headerTooLarge[] =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
const char badHeader[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// A tab in a header is white space as a space is, and goes on as one: the
// web server refuses it with a reply of no length. Any other control byte
// (but the line ends) makes the header one that is refused here, with its
// length; false then.
bool cleanHeader(std::string &header)
{
    for (char &c : header) {
        if (c == '\t')
            c = ' ';
        else if ((static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n') || c == 0x7f)
            return false;
    }
    return true;
}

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
    // The reply gave its worker up while its client took nothing; it waits
    // for the client to take what the window holds, then for a worker to
    // send the rest of the file.
    Parked,
    // The reply is out; what the client still sends is dropped until it
    // closes.
    Closing,
};

// Where a reply's body lies in the file it comes from, and what names the
// file's version, so that the rest can be asked for and known as the same.
struct ReplyBody
{
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t total = 0;
    // The web server's tag, and the file's own version as the front looked
    // it up (fileVersion).
    std::string version;
    std::string file;
    friend bool operator==(const ReplyBody &, const ReplyBody &) = default;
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
    // The worker has written its reply and closed: it is free, though the
    // end of its reply may still wait behind the window.
    bool backHungUp = false;
    // The request has gone on whole and the back was told that nothing
    // follows it.
    bool requestEnded = false;
    bool clientEof = false;
    bool closed = false;
    bool holdsSlot = false;
    // The client's address, in network order.
    uint32_t peer = 0;
    // Since when a reply's bytes wait for a client that takes none; unset
    // while it takes them.
    std::optional<Clock::time_point> blockedSince;
    // The reply's header has been read (and, for the rest of a reply, taken
    // off); before that nothing of it goes out.
    bool headRead = false;
    // The reply now coming is the rest of one that gave its worker up.
    bool resumed = false;
    // Where the body lies when the rest of it can be asked for; the body's
    // bytes read so far.
    std::optional<ReplyBody> body;
    std::uint64_t bodyRead = 0;
    // The version of the file the request names, looked up before the
    // request went on to the web server.
    std::string fileVersion;
    // The header deadline while reading, the idle or closing deadline after.
    Clock::time_point deadline;
    // Its place in the order of last moves, and while queued in its
    // address's queue.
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
// write is freed, and a refused client learns at once that it is not served.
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

// The header's lines without their line ends, the empty last one left out.
std::vector<std::string_view> headerLines(std::string_view header)
{
    std::vector<std::string_view> lines;
    while (!header.empty()) {
        const std::size_t end = header.find('\n');
        std::string_view line = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The value of a header line named so (in any case), trimmed; nothing when
// the line has another name.
std::optional<std::string_view> fieldValue(std::string_view line, std::string_view name)
{
    if (line.size() <= name.size() || line[name.size()] != ':')
        return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return std::nullopt;
    std::string_view value = line.substr(name.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return value;
}

std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
}

// Where the body of a file's reply lies, from its header: a whole file (200)
// or one range of it (206) of a known length, not chunked; nothing for any
// other reply, whose rest cannot be asked for.
std::optional<ReplyBody> replyBody(std::string_view header)
{
    const std::vector<std::string_view> lines = headerLines(header);
    if (lines.empty())
        return std::nullopt;
    const std::string_view status = lines.front();
    const bool whole = status.rfind("HTTP/1.1 200 ", 0) == 0 || status.rfind("HTTP/1.0 200 ", 0) == 0;
    const bool part = status.rfind("HTTP/1.1 206 ", 0) == 0 || status.rfind("HTTP/1.0 206 ", 0) == 0;
    if (!whole && !part)
        return std::nullopt;
    std::optional<std::uint64_t> length;
    std::optional<std::string_view> range;
    std::string_view lastModified;
    ReplyBody body;
    for (const std::string_view line : lines) {
        if (const auto value = fieldValue(line, "Content-Length"))
            length = number(*value);
        else if (const auto value = fieldValue(line, "Content-Range"))
            range = value;
        else if (fieldValue(line, "Transfer-Encoding") || fieldValue(line, "Content-Encoding"))
            return std::nullopt;
        else if (const auto value = fieldValue(line, "ETag"))
            body.version = *value;
        else if (const auto value = fieldValue(line, "Last-Modified"); value && lastModified.empty())
            lastModified = *value;
    }
    // The tag names the file's version; the web server's Last-Modified of a
    // file written within the last seconds can be the time of the reply, so
    // it counts only without a tag.
    if (body.version.empty() && !lastModified.empty())
        body.version = "Last-Modified: " + std::string(lastModified);
    if (!length || *length == 0)
        return std::nullopt;
    if (whole) {
        body.last = *length - 1;
        body.total = *length;
        return body;
    }
    // "bytes first-last/total"
    if (!range || range->rfind("bytes ", 0) != 0)
        return std::nullopt;
    const std::string_view numbers = range->substr(6);
    const std::size_t dash = numbers.find('-');
    const std::size_t slash = numbers.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash)
        return std::nullopt;
    const auto first = number(numbers.substr(0, dash));
    const auto last = number(numbers.substr(dash + 1, slash - dash - 1));
    const auto total = number(numbers.substr(slash + 1));
    if (!first || !last || !total || *first > *last || *last >= *total || *last - *first + 1 != *length)
        return std::nullopt;
    body.first = *first;
    body.last = *last;
    body.total = *total;
    return body;
}

// The path of the file a request names below the served folder, decoded
// as the web server decodes it; nothing for a path the front does not read
// as the web server would (dot segments, empty segments, a byte the decoding
// cannot give), for which no version is known.
std::optional<std::string> requestedPath(std::string_view request)
{
    const std::size_t start = request.find(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = request.find_first_of(" \r\n", start + 1);
    std::string_view target = request.substr(start + 1, end == std::string_view::npos ? end : end - start - 1);
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/')
        return std::nullopt;
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        c = char(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string path;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            path += target[i];
            continue;
        }
        if (i + 2 >= target.size() || hex(target[i + 1]) < 0 || hex(target[i + 2]) < 0)
            return std::nullopt;
        path += char(hex(target[i + 1]) * 16 + hex(target[i + 2]));
        i += 2;
    }
    for (std::size_t from = 1; from <= path.size();) {
        const std::size_t next = std::min(path.find('/', from), path.size());
        const std::string_view segment(path.data() + from, next - from);
        if (segment.empty() || segment == "." || segment == ".." || segment.find('\0') != std::string_view::npos)
            return std::nullopt;
        from = next + 1;
    }
    return path;
}

// What names one version of the file a request names in the folder: no
// rewrite, in place or by a new file, leaves the device, inode, size and
// both times to the nanosecond as they were, whatever time is put back
// afterwards (the change time cannot be). Empty when it is no regular file
// there.
std::string fileVersion(const std::string &folder, std::string_view request)
{
    const std::optional<std::string> path = folder.empty() ? std::nullopt : requestedPath(request);
    struct stat file
    {};
    if (!path || ::stat((folder + *path).c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return {};
    return std::to_string(file.st_dev) + ':' + std::to_string(file.st_ino) + ':' + std::to_string(file.st_size) + ':' +
           std::to_string(file.st_mtim.tv_sec) + '.' + std::to_string(file.st_mtim.tv_nsec) + ':' +
           std::to_string(file.st_ctim.tv_sec) + '.' + std::to_string(file.st_ctim.tv_nsec);
}

// The request again, asking for the given bytes of its file: its own range
// headers give way to that one.
std::string requestForRange(const std::string &request, std::uint64_t first, std::uint64_t last)
{
    std::string again;
    bool skipping = false;
    for (const std::string_view line : headerLines(request)) {
        // A line that goes on the one before goes with it.
        if (line.front() == ' ' || line.front() == '\t') {
            if (!skipping)
                again.append(line).append("\r\n");
            continue;
        }
        skipping = fieldValue(line, "Range") || fieldValue(line, "If-Range");
        if (!skipping)
            again.append(line).append("\r\n");
    }
    again += "Range: bytes=" + std::to_string(first) + "-" + std::to_string(last) + "\r\n\r\n";
    return again;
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

// A socket filter for the listeners that lets the connection attempts of
// the admitted addresses through and drops every other; nothing when the
// set is too large for one.
std::optional<std::vector<sock_filter>> admissionFilter(const std::unordered_set<quint32> &admitted)
{
    // Each block compares the source with up to this many addresses and
    // ends in the acceptance its jumps reach (8-bit offsets).
    constexpr std::size_t perBlock = 200;
    std::vector<quint32> addresses;
    for (const quint32 address : admitted)
        addresses.push_back(ntohl(address));
    std::vector<sock_filter> program;
    // The IPv4 source address, in host order.
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, uint32_t(SKF_NET_OFF) + 12));
    for (std::size_t first = 0; first < addresses.size(); first += perBlock) {
        const std::size_t count = std::min(perBlock, addresses.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, addresses[first + i], uint8_t(count - i), 0));
        program.push_back(BPF_STMT(BPF_JMP | BPF_JA, 1));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, 0xffffffffu));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, 0));
    if (program.size() > BPF_MAXINSNS)
        return std::nullopt;
    return program;
}

QString addressText(uint32_t peer)
{
    return QHostAddress(ntohl(peer)).toString();
}

struct Counters
{
    std::atomic<int> &connections;
    std::atomic<int> &waiting;
    std::atomic<long> &refused;
    std::atomic<bool> &filtering;
    std::atomic<long> &filterChanges;
};

// What one admitted address holds: its connections (not those closing), the
// workers its requests have, and its requests that wait for one.
struct Peer
{
    int held = 0;
    int workers = 0;
    std::list<Connection *> queue;
    // It is in the round of addresses whose requests wait.
    bool inTurn = false;
};

// Whether the system holds a filter on the socket.
bool hasFilter(int socket)
{
    socklen_t instructions = 0;
    return ::getsockopt(socket, SOL_SOCKET, SO_GET_FILTER, nullptr, &instructions) == 0 && instructions > 0;
}

class Loop
{
public:
    Loop(const std::vector<int> &listeners, int wakeFd, int changeWakeFd, SyncRequestFront::Changes &changes,
         const std::string &backPath, const std::string &servedFolder, const SyncRequestFront::Limits &limits,
         int bound, Counters counters)
        : m_listeners(listeners),
          m_wakeFd(wakeFd),
          m_changeWakeFd(changeWakeFd),
          m_changes(changes),
          m_backPath(backPath),
          m_servedFolder(servedFolder),
          m_limits(limits),
          m_bound(bound),
          m_counters(counters)
    {
    }
    ~Loop()
    {
        for (Connection *connection : m_byAge) {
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
    void watchListener(const int &listener);
    void takeChanges();
    int held() const { return int(m_byAge.size()) - m_closing; }
    void count();
    void setListening(bool on);
    void acceptFrom(int listener);
    void refuse(int &client, uint32_t peer, Clock::time_point now);
    void summariseRefusals(Clock::time_point now);
    // Hands the admitted addresses to the system for every listener, or
    // takes them back.
    void setFiltering(bool on);
    // True when the listener carries what m_filtering says, with the
    // admitted set of now.
    bool filterListener(int listener);
    // The fair share of each admitted address.
    int connectionShare() const;
    int workerShare() const;
    Peer &peerOf(uint32_t address) { return m_peers[address]; }
    void forgetIfIdle(uint32_t address);
    // Its connection that has moved nothing for longest, of those holding
    // no worker if any; null when it holds none.
    Connection *oldestOf(uint32_t address) const;
    // At the bound: the connection that has moved nothing for longest of
    // the address holding most gives its place up (of any address, closing
    // ones too, when those closing fill the rest); false when there is none.
    bool makeRoom();
    void moved(Connection &connection);
    void readRequest(Connection &connection);
    void admit();
    void admitInTurn();
    // While a request waits for a worker, every reply whose client has taken
    // nothing for the stall time gives its worker up; true when any did.
    bool yieldStalled();
    // The reply lets its worker go and waits for its client; one whose rest
    // cannot be asked for is closed.
    void park(Connection &connection);
    // Its client has taken the window: the rest waits for a worker.
    void resumeLater(Connection &connection);
    // Looks for the end of the reply's header in what came; false when the
    // connection was closed for it.
    bool takeReplyHead(Connection &connection);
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

    const std::vector<int> &m_listeners;
    int m_wakeFd;
    int m_changeWakeFd;
    SyncRequestFront::Changes &m_changes;
    std::string m_backPath;
    std::string m_servedFolder;
    SyncRequestFront::Limits m_limits;
    int m_bound;
    Counters m_counters;
    std::shared_ptr<const std::unordered_set<quint32>> m_admitted;
    unsigned m_seenGeneration = 0;
    // Taken in while running; a list, as each element's address names it in
    // the epoll set.
    std::list<int> m_addedListeners;
    int m_epoll = -1;
    bool m_listening = true;
    Clock::time_point m_resumeAccepting;
    Clock::time_point m_nextIdleCheck;
    // Every connection, least recently moved first: the first to make room
    // at the bound.
    std::list<Connection *> m_byAge;
    // The addresses held, and those whose whole requests wait for a worker,
    // in their turn.
    std::unordered_map<uint32_t, Peer> m_peers;
    std::deque<uint32_t> m_turns;
    int m_holders = 0;
    // The connections whose replies hold a worker, and when the first of
    // them that waits for its client will have waited the stall time.
    std::vector<Connection *> m_slotHolders;
    Clock::time_point m_nextYield = Clock::time_point::max();
    int m_reading = 0;
    int m_closing = 0;
    std::vector<Connection *> m_dropped;
    // Connections refused since the last summary, by address, and when the
    // next summary may be written.
    std::map<uint32_t, long> m_refusals;
    long m_refusedSinceSummary = 0;
    Clock::time_point m_nextSummary;
    // Refusals in the second that began at m_refusalSecond, and until when
    // the system drops the other addresses' attempts.
    long m_refusalsThisSecond = 0;
    Clock::time_point m_refusalSecond;
    bool m_filtering = false;
    bool m_filteredSinceSummary = false;
    Clock::time_point m_filterUntil;
};

bool Loop::filterListener(int listener)
{
    if (m_filtering) {
        if (std::optional<std::vector<sock_filter>> program = admissionFilter(*m_admitted)) {
            const sock_fprog filter{uint16_t(program->size()), program->data()};
            if (::setsockopt(listener, SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter) == 0)
                return true;
            logLine(LogLevel::Warning, "sync server: cannot hand the served addresses to the system: %s",
                    qUtf8Printable(FileUtils::systemErrorString(errno)));
        }
        // A filter that does not hold the whole set must not stay: an older
        // one would drop an address admitted since.
    }
    // The option is read as a number, though its value is not used.
    const int none = 0;
    if (::setsockopt(listener, SOL_SOCKET, SO_DETACH_FILTER, &none, sizeof none) == 0 || errno == ENOENT)
        return !m_filtering;
    logLine(LogLevel::Error, "sync server: cannot take the served addresses back from the system: %s",
            qUtf8Printable(FileUtils::systemErrorString(errno)));
    return false;
}

void Loop::setFiltering(bool on)
{
    const Clock::time_point now = Clock::now();
    if (on && !m_filtering) {
        m_filteredSinceSummary = true;
        m_filterUntil = now + std::chrono::milliseconds(m_limits.filterPeriodMs);
    }
    m_filtering = on;
    const auto apply = [this] {
        bool done = true;
        for (const int listener : m_listeners)
            done = filterListener(listener) && done;
        for (const int listener : m_addedListeners)
            done = filterListener(listener) && done;
        return done;
    };
    if (!apply() && !on) {
        // A filter that cannot be taken off is kept on with the set of now,
        // and taken off at the next check.
        m_filtering = true;
        m_filterUntil = now;
        apply();
    }
    bool filtered = false;
    for (const int listener : m_listeners)
        filtered = filtered || hasFilter(listener);
    for (const int listener : m_addedListeners)
        filtered = filtered || hasFilter(listener);
    m_counters.filtering = filtered;
    ++m_counters.filterChanges;
}

int Loop::connectionShare() const
{
    return std::max(1, m_bound / std::max(1, int(m_admitted->size())));
}

int Loop::workerShare() const
{
    return std::max(1, m_limits.backSlots / std::max(1, int(m_admitted->size())));
}

void Loop::forgetIfIdle(uint32_t address)
{
    const auto found = m_peers.find(address);
    if (found != m_peers.end() && found->second.held == 0 && found->second.workers == 0 && !found->second.inTurn)
        m_peers.erase(found);
}

Connection *Loop::oldestOf(uint32_t address) const
{
    Connection *holder = nullptr;
    for (Connection *connection : m_byAge) {
        if (connection->peer != address || connection->stage == Stage::Closing)
            continue;
        // One that holds no worker goes first: the address's replies under
        // way are not cut for its own newcomers.
        if (!connection->holdsSlot)
            return connection;
        if (!holder)
            holder = connection;
    }
    return holder;
}

void Loop::count()
{
    m_counters.connections = held();
    m_counters.waiting = m_reading;
}

void Loop::watchListener(const int &listener)
{
    epoll_event event{};
    event.events = m_listening ? uint32_t(EPOLLIN) : 0u;
    event.data.ptr = const_cast<int *>(&listener);
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, listener, &event);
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

void Loop::takeChanges()
{
    uint64_t wakes = 0;
    if (::read(m_changeWakeFd, &wakes, sizeof wakes) < 0 && !wouldBlock(errno))
        logLine(LogLevel::Warning, "sync server: cannot read the wake of its front: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
    std::vector<int> taken;
    bool admittedChanged = false;
    {
        std::lock_guard lock(m_changes.lock);
        taken.swap(m_changes.addedListeners);
        m_admitted = m_changes.admitted;
        m_seenGeneration = m_changes.generation.load();
        admittedChanged = std::exchange(m_changes.admittedChanged, false);
    }
    for (const int listener : taken) {
        watchListener(m_addedListeners.emplace_back(listener));
        if (m_filtering)
            setFiltering(true);
    }
    if (!admittedChanged)
        return;
    if (m_filtering)
        setFiltering(true);
    // A controller whose session has ended is no longer served, also on a
    // connection it opened before.
    std::vector<Connection *> gone;
    for (Connection *connection : m_byAge)
        if (!m_admitted->count(connection->peer))
            gone.push_back(connection);
    for (Connection *connection : gone)
        drop(*connection, true);
}

void Loop::refuse(int &client, uint32_t peer, Clock::time_point now)
{
    abortFd(client);
    ++m_counters.refused;
    ++m_refusedSinceSummary;
    if (m_refusals.size() < RefusalAddressesNamed || m_refusals.count(peer))
        ++m_refusals[peer];
    if (now - m_refusalSecond >= std::chrono::seconds(1)) {
        m_refusalSecond = now;
        m_refusalsThisSecond = 0;
    }
    if (++m_refusalsThisSecond >= m_limits.refusalsBeforeFiltering && !m_filtering)
        setFiltering(true);
    summariseRefusals(now);
}

// A controller that fetches from an address its session does not have is
// refused like anyone else: the summary names the addresses, so that it
// can be found, without a line per connection for a crowd to fill the log
// with.
void Loop::summariseRefusals(Clock::time_point now)
{
    if (m_refusedSinceSummary == 0 || now < m_nextSummary)
        return;
    QStringList named;
    long namedCount = 0;
    for (const auto &[peer, refused] : m_refusals) {
        named.append(QStringLiteral("%1 (%2)").arg(addressText(peer)).arg(refused));
        namedCount += refused;
    }
    if (namedCount < m_refusedSinceSummary)
        named.append(QStringLiteral("%1 from other addresses").arg(m_refusedSinceSummary - namedCount));
    logLine(LogLevel::Notice,
            "sync server: refused %ld connections from addresses that hold no controller session: %s%s",
            m_refusedSinceSummary, qUtf8Printable(named.join(QStringLiteral(", "))),
            m_filteredSinceSummary ? "; more were dropped before they connected while they came faster than "
                                     "the front counts them"
                                   : "");
    m_refusals.clear();
    m_refusedSinceSummary = 0;
    m_filteredSinceSummary = m_filtering;
    m_nextSummary = now + RefusalSummaryInterval;
}

bool Loop::makeRoom()
{
    if (m_byAge.empty())
        return false;
    Connection *victim = m_byAge.front();
    if (held() >= m_bound) {
        const auto most = std::max_element(m_peers.begin(), m_peers.end(),
                                           [](const auto &a, const auto &b) { return a.second.held < b.second.held; });
        if (most != m_peers.end() && most->second.held > 0)
            victim = oldestOf(most->first);
    }
    if (!victim)
        victim = m_byAge.front();
    drop(*victim, victim->stage != Stage::Closing);
    return true;
}

void Loop::acceptFrom(int listener)
{
    for (int i = 0; i < AcceptsPerTurn; ++i) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        int client =
            ::accept4(listener, reinterpret_cast<sockaddr *>(&from), &fromLength, SOCK_NONBLOCK | SOCK_CLOEXEC);
        const Clock::time_point now = Clock::now();
        if (client < 0) {
            const int error = errno;
            if (error == EMFILE || error == ENFILE) {
                if (makeRoom())
                    continue;
                logLine(LogLevel::Warning, "sync server: cannot accept a connection: %s",
                        qUtf8Printable(FileUtils::systemErrorString(error)));
                setListening(false);
                m_resumeAccepting = now + AcceptPause;
            }
            return;
        }
        // A change of the set made before this accept is in force for it,
        // though its wake may come later in this turn.
        if (from.sin_family == AF_INET && !m_admitted->count(from.sin_addr.s_addr) &&
            m_changes.generation.load() != m_seenGeneration)
            takeChanges();
        if (from.sin_family != AF_INET || !m_admitted->count(from.sin_addr.s_addr)) {
            refuse(client, from.sin_addr.s_addr, now);
            continue;
        }
        // Past its share an address makes room of its own; those closing
        // after their reply hold a descriptor each too.
        const uint32_t peer = from.sin_addr.s_addr;
        if (peerOf(peer).held >= connectionShare())
            if (Connection *own = oldestOf(peer))
                drop(*own, true);
        if (held() >= m_bound || int(m_byAge.size()) >= 2 * m_bound)
            makeRoom();
        auto *connection = new Connection;
        connection->client = client;
        connection->peer = peer;
        ++peerOf(peer).held;
        connection->deadline = now + std::chrono::milliseconds(m_limits.headerTimeoutMs);
        connection->agePlace = m_byAge.insert(m_byAge.end(), connection);
        ++m_reading;
        count();
        // A request that came with the connection is taken now.
        readRequest(*connection);
        if (!connection->closed)
            watch(*connection);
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
    case Stage::Parked:
        if (!connection.clientEof)
            clientEvents = EPOLLIN;
        if (connection.pending() > 0)
            clientEvents |= EPOLLOUT;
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
        else if (!connection.backEof && !connection.backHungUp)
            backEvents |= EPOLLRDHUP;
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
        peerOf(connection.peer).queue.erase(connection.queuePlace);
    if (connection.stage == Stage::Closing)
        --m_closing;
    else
        --peerOf(connection.peer).held;
    m_byAge.erase(connection.agePlace);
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
    forgetIfIdle(connection.peer);
    count();
    m_dropped.push_back(&connection);
    if (!m_listening)
        m_resumeAccepting = Clock::now();
}

void Loop::moved(Connection &connection)
{
    m_byAge.splice(m_byAge.end(), m_byAge, connection.agePlace);
    if (connection.stage == Stage::Queued || connection.stage == Stage::Relaying || connection.stage == Stage::Parked)
        connection.deadline = Clock::now() + std::chrono::milliseconds(m_limits.idleTimeoutMs);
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
            if (!cleanHeader(connection.request)) {
                ::send(connection.client, badHeader, sizeof badHeader - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                finish(connection);
                return;
            }
            connection.stage = Stage::Queued;
            --m_reading;
            connection.deadline = Clock::now() + std::chrono::milliseconds(m_limits.idleTimeoutMs);
            Peer &peer = peerOf(connection.peer);
            connection.queuePlace = peer.queue.insert(peer.queue.end(), &connection);
            if (!std::exchange(peer.inTurn, true))
                m_turns.push_back(connection.peer);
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

// The workers go round the addresses whose requests wait, one request per
// address in turn; an address at its share of the workers lets its turn
// pass.
void Loop::admit()
{
    do
        admitInTurn();
    while (yieldStalled());
}

void Loop::admitInTurn()
{
    std::size_t passed = 0;
    while (m_holders < m_limits.backSlots && passed < m_turns.size()) {
        const uint32_t address = m_turns.front();
        m_turns.pop_front();
        Peer &peer = peerOf(address);
        if (peer.queue.empty()) {
            peer.inTurn = false;
            forgetIfIdle(address);
            continue;
        }
        if (peer.workers >= workerShare()) {
            m_turns.push_back(address);
            ++passed;
            continue;
        }
        passed = 0;
        Connection &connection = *peer.queue.front();
        peer.queue.pop_front();
        if (peer.queue.empty())
            peer.inTurn = false;
        else
            m_turns.push_back(address);
        startRelay(connection);
    }
}

bool Loop::yieldStalled()
{
    m_nextYield = Clock::time_point::max();
    const bool waiting = std::any_of(m_turns.begin(), m_turns.end(), [this](uint32_t address) {
        const auto found = m_peers.find(address);
        return found != m_peers.end() && !found->second.queue.empty();
    });
    if (!waiting)
        return false;
    const Clock::time_point now = Clock::now();
    std::vector<Connection *> stalled;
    for (Connection *holder : m_slotHolders) {
        if (!holder->blockedSince)
            continue;
        const Clock::time_point at = *holder->blockedSince + StallTime;
        if (at <= now)
            stalled.push_back(holder);
        else
            m_nextYield = std::min(m_nextYield, at);
    }
    for (Connection *holder : stalled)
        park(*holder);
    return !stalled.empty();
}

void Loop::park(Connection &connection)
{
    if (!connection.body) {
        drop(connection, true);
        return;
    }
    if (connection.backWatched)
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, connection.back, nullptr);
    connection.backWatched = false;
    connection.backEvents = 0;
    // The reset ends the worker's write at once.
    abortFd(connection.back);
    releaseSlot(connection);
    connection.stage = Stage::Parked;
    watch(connection);
}

void Loop::resumeLater(Connection &connection)
{
    const ReplyBody &body = *connection.body;
    const std::uint64_t next = body.first + connection.bodyRead;
    if (next > body.last) {
        finish(connection);
        return;
    }
    connection.request = requestForRange(connection.request, next, body.last);
    connection.requestSent = 0;
    connection.requestEnded = false;
    connection.backEof = false;
    connection.backHungUp = false;
    connection.headRead = false;
    connection.resumed = true;
    connection.stage = Stage::Queued;
    Peer &peer = peerOf(connection.peer);
    connection.queuePlace = peer.queue.insert(peer.queue.end(), &connection);
    if (!std::exchange(peer.inTurn, true))
        m_turns.push_back(connection.peer);
    watch(connection);
}

void Loop::releaseSlot(Connection &connection)
{
    if (!connection.holdsSlot)
        return;
    connection.holdsSlot = false;
    m_slotHolders.erase(std::find(m_slotHolders.begin(), m_slotHolders.end(), &connection));
    --m_holders;
    --peerOf(connection.peer).workers;
}

void Loop::startRelay(Connection &connection)
{
    // Before the web server opens the file; the rest's look comes after.
    if (!connection.resumed)
        connection.fileVersion = fileVersion(m_servedFolder, connection.request);
    connection.stage = Stage::Relaying;
    connection.holdsSlot = true;
    m_slotHolders.push_back(&connection);
    ++m_holders;
    ++peerOf(connection.peer).workers;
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
    // never sends holds no worker waiting for it.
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
            // client gets every byte that came, and the worker is free.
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
        if (connection.headRead)
            connection.bodyRead += std::size_t(got);
        else if (!takeReplyHead(connection))
            return;
    }
    if (!connection.headRead && !takeReplyHead(connection))
        return;
    flushToClient(connection);
}

bool Loop::takeReplyHead(Connection &connection)
{
    const std::string_view came(connection.reply.data(), connection.reply.size());
    const std::size_t end = headerEnd(std::string(came.substr(0, MaxReplyHeaderBytes)), 0);
    if (end == std::string::npos) {
        const bool noMore = connection.backEof || came.size() >= MaxReplyHeaderBytes ||
                            came.size() >= std::size_t(m_limits.replyWindowBytes);
        if (!noMore)
            return true;
        if (connection.resumed) {
            logLine(LogLevel::Warning, "sync server: the rest of a reply came without its header");
            drop(connection, true);
            return false;
        }
        // Passed on as it is; its rest could not be asked for.
        connection.headRead = true;
        connection.body.reset();
        connection.bodyRead = 0;
        return true;
    }
    std::optional<ReplyBody> body = replyBody(came.substr(0, end));
    connection.headRead = true;
    if (!connection.resumed) {
        // Only a fetch's body is the file's: a HEAD reply has none. Nor is
        // the rest of one asked for whose file has no version to tell it by.
        const bool resumable = connection.request.rfind("GET ", 0) == 0 && !connection.fileVersion.empty();
        connection.body = resumable ? body : std::nullopt;
        if (connection.body)
            connection.body->file = connection.fileVersion;
        connection.bodyRead = came.size() - end;
        return true;
    }
    // The rest must be that of the same file, from where the client's bytes
    // stopped; the client hears nothing of its header. The web server has
    // opened the file by the time its header comes: what it serves is this
    // version or an older one, never a newer.
    if (body)
        body->file = fileVersion(m_servedFolder, connection.request);
    // A reply that named no tag (one the gate made itself) is taken as the
    // same file when its range and the file's version are the ones asked for.
    ReplyBody expected = *connection.body;
    expected.first += connection.bodyRead;
    if (body && expected.version.empty())
        expected.version = body->version;
    if (!body || *body != expected) {
        logLine(LogLevel::Warning, "sync server: a file changed while it was served; its reply is cut");
        drop(connection, true);
        return false;
    }
    connection.reply.erase(connection.reply.begin(), connection.reply.begin() + long(end));
    connection.bodyRead += connection.reply.size();
    return true;
}

void Loop::flushToClient(Connection &connection)
{
    // A reply's header goes out whole, so that its body can be counted.
    if (!connection.headRead)
        return;
    while (connection.pending() > 0) {
        const ssize_t sent = ::send(connection.client, connection.reply.data() + connection.replySent,
                                    connection.pending(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && wouldBlock(errno)) {
            if (!connection.blockedSince)
                connection.blockedSince = Clock::now();
            break;
        }
        if (sent <= 0) {
            drop(connection);
            return;
        }
        connection.blockedSince.reset();
        connection.replySent += std::size_t(sent);
        moved(connection);
    }
    if (connection.pending() == 0) {
        connection.blockedSince.reset();
        connection.reply.clear();
        connection.replySent = 0;
        if (connection.backEof)
            finish(connection);
        else if (connection.stage == Stage::Parked)
            resumeLater(connection);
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
    if (connection.stage == Stage::Closing)
        return;
    if (connection.stage == Stage::Reading)
        --m_reading;
    if (connection.stage == Stage::Queued)
        peerOf(connection.peer).queue.erase(connection.queuePlace);
    connection.stage = Stage::Closing;
    ++m_closing;
    --peerOf(connection.peer).held;
    releaseSlot(connection);
    forgetIfIdle(connection.peer);
    closeFd(connection.back);
    connection.reply = {};
    connection.replySent = 0;
    connection.request = {};
    ::shutdown(connection.client, SHUT_WR);
    connection.deadline = Clock::now() + std::chrono::milliseconds(m_limits.lingerMs);
    count();
    if (connection.clientEof)
        drop(connection);
    else
        discardFromClient(connection);
}

void Loop::expire()
{
    const Clock::time_point now = Clock::now();
    if (now < m_nextIdleCheck)
        return;
    m_nextIdleCheck = now + IdleCheckInterval;
    if (m_filtering && now >= m_filterUntil)
        setFiltering(false);
    summariseRefusals(now);
    std::vector<Connection *> expired;
    for (Connection *connection : m_byAge)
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
    {
        std::lock_guard lock(m_changes.lock);
        m_admitted = m_changes.admitted;
        m_seenGeneration = m_changes.generation.load();
        m_changes.admittedChanged = false;
    }
    for (const int &listener : m_listeners)
        watchListener(listener);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = &m_wakeFd;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeFd, &wake);
    epoll_event changed{};
    changed.events = EPOLLIN;
    changed.data.ptr = &m_changeWakeFd;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_changeWakeFd, &changed);

    std::vector<epoll_event> events(256);
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point until = std::min({m_nextIdleCheck, now + IdleCheckInterval, m_nextYield});
        if (!m_listening)
            until = std::min(until, m_resumeAccepting);
        // With nothing held, nothing can expire: the loop sleeps until
        // something connects.
        const bool idle = m_byAge.empty() && m_listening && m_refusedSinceSummary == 0 && !m_filtering;
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(std::max(until - now, Clock::duration(0)));
        const int ready = ::epoll_wait(m_epoll, events.data(), int(events.size()), idle ? -1 : int(waitMs.count()));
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
            if (pointer == &m_changeWakeFd) {
                takeChanges();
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
                if (flags & (EPOLLRDHUP | EPOLLHUP)) {
                    connection.backHungUp = true;
                    releaseSlot(connection);
                }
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

void SyncRequestFront::setAdmitted(const QList<QHostAddress> &addresses)
{
    std::unordered_set<quint32> plain;
    for (const QHostAddress &address : addresses) {
        bool isIpv4 = false;
        const quint32 ipv4 = address.toIPv4Address(&isIpv4);
        if (isIpv4)
            plain.insert(ipv4);
    }
    setAdmittedIpv4(plain);
}

void SyncRequestFront::setAdmittedIpv4(const std::unordered_set<quint32> &addresses)
{
    auto admitted = std::make_shared<std::unordered_set<quint32>>();
    admitted->reserve(addresses.size());
    for (const quint32 address : addresses)
        admitted->insert(htonl(address));
    {
        std::lock_guard lock(m_changes.lock);
        m_changes.admitted = std::move(admitted);
        m_changes.admittedChanged = true;
        ++m_changes.generation;
    }
    if (isRunning())
        wakeForChanges("a change of the addresses served");
}

void SyncRequestFront::wakeForChanges(const char *what)
{
    const uint64_t one = 1;
    if (::write(m_changeWakeFd, &one, sizeof one) < 0)
        logLine(LogLevel::Error, "sync server: cannot wake its front for %s: %s", what,
                qUtf8Printable(FileUtils::systemErrorString(errno)));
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
        // The caller tells a shortage of descriptors from a port in use.
        errno = code;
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
    m_changeWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0 || m_changeWakeFd < 0) {
        const int error = errno;
        closeFd(m_wakeFd);
        closeFd(m_changeWakeFd);
        return fail(error);
    }
    m_backPath = backPath;
    m_limits = limits;
    m_limits.backSlots = std::max(1, m_limits.backSlots);
    m_limits.replyWindowBytes = std::max(4096, m_limits.replyWindowBytes);
    m_bound = connectionBound(m_limits);
    m_limits.refusalsBeforeFiltering = std::max(1L, m_limits.refusalsBeforeFiltering);
    m_refused = 0;
    m_filtering = false;
    m_thread = std::thread([this] {
        // Named so that its share of the processor can be told apart.
        ::pthread_setname_np(::pthread_self(), "sync front");
        Loop loop(m_listeners, m_wakeFd, m_changeWakeFd, m_changes, m_backPath, m_servedFolder, m_limits, m_bound,
                  Counters{m_connections, m_waiting, m_refused, m_filtering, m_filterChanges});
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
    closeFd(m_changeWakeFd);
    for (int &listener : m_listeners)
        closeFd(listener);
    m_listeners.clear();
    // Those the loop never took in.
    std::lock_guard lock(m_changes.lock);
    for (int &listener : m_changes.addedListeners)
        closeFd(listener);
    m_changes.addedListeners.clear();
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
        std::lock_guard lock(m_changes.lock);
        m_changes.addedListeners.push_back(listener);
    }
    // Connections that come before the loop takes the listener in wait in
    // its backlog.
    wakeForChanges("an added address");
    return Talvik::success();
}
