// How long a new client waits for a whole reply from the sync web server
// while other connections are open and silent, or half-sent and trickling a
// byte at a time (controllers on a slow show network look like that, and so
// may anyone on it), or have asked for a large file and read its reply
// slowly or not at all, asking again whenever they are cut off. The target:
// under a second with 1,000 of them.
//
// Each iteration connects, sends a GET of a 64 KiB file and reads the reply
// to its end, on loopback. Among clients that do not read, the timed client
// is another device than theirs: it comes from 127.0.0.2 (or 127.0.0.1 when
// the crowd is spread over many addresses of 127.1.0.0/16). Beside the
// time, "front_cpu" gives the share of a core the front's thread used while
// the crowd was there. BM_ControllerSyncAmongCrowds times what a controller's
// sync asks of the server beside each kind of crowd: its manifest, a clip's
// control file and the real zsync client fetching what changed.

#include "application_framework/settings/preferences.h"
#include "media_sync/sync/sync_content_folders.h"
#include "media_sync/sync/sync_request_front.h"
#include "media_sync/sync/sync_server.h"
#include "media_sync/zsync/zsync_maker.h"
#include "orvello_test/non_reading_crowd.h"
#include "orvello_test/thread_cpu.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Bytes no compression or block match shortens, the same for a seed.
QByteArray pseudoRandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed;
    for (char &c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return bytes;
}

// The controller's older copy of a clip: 4 KiB of it changed, so that a
// fetch takes that range and matches the rest.
QByteArray olderCopyOf(const QByteArray &clip)
{
    QByteArray seed = clip;
    for (int i = 0; i < 4096; ++i)
        seed[300'000 + i] = char(~seed[300'000 + i]);
    return seed;
}

class Folders : public SyncContentFolders
{
public:
    explicit Folders(QString root) : m_root(std::move(root)) {}
    QString contentFolderPath() const override { return m_root; }
    QString commonFolderPath() const override { return m_root + QStringLiteral("/common"); }
    QString controllerFolderPath(const QUuid &uuid, int index) const override
    {
        return m_root + QLatin1Char('/') + uuid.toString(QUuid::WithBraces) + QLatin1Char('/') +
               QString::number(index) + QLatin1Char('/');
    }

private:
    QString m_root;
};

sockaddr_in loopback(quint16 port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return target;
}

// A socket bound to the given loopback address (any when empty); -1 when
// it cannot be.
int socketFrom(const std::string &from)
{
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A crowd's attempt the system drops is given up and made again.
    const timeval patience{0, 200 * 1000};
    if (socketFd >= 0)
        ::setsockopt(socketFd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    if (socketFd < 0 || from.empty())
        return socketFd;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    if (::bind(socketFd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        ::close(socketFd);
        return -1;
    }
    return socketFd;
}

// The i-th address of a crowd spread over many devices.
std::string crowdAddress(int i)
{
    return "127.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
}

// The whole reply's size, or -1; from the given loopback address, or any.
long fetch(quint16 port, const char *from = nullptr)
{
    const int socketFd = socketFrom(from ? from : "");
    if (socketFd < 0)
        return -1;
    const sockaddr_in target = loopback(port);
    long total = -1;
    const char request[] = "GET /common/file.bin HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (::connect(socketFd, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0 &&
        ::send(socketFd, request, sizeof request - 1, MSG_NOSIGNAL) == ssize_t(sizeof request - 1)) {
        total = 0;
        char buffer[16384];
        for (ssize_t got; (got = ::recv(socketFd, buffer, sizeof buffer, 0)) > 0;)
            total += got;
    }
    ::close(socketFd);
    return total;
}

// The body of a GET of path from the given loopback address (any when
// empty), or nothing when the reply is not a whole 200.
std::optional<std::string> bodyOf(quint16 port, const std::string &path, const std::string &from)
{
    const int socketFd = socketFrom(from);
    if (socketFd < 0)
        return std::nullopt;
    const sockaddr_in target = loopback(port);
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    std::string reply;
    if (::connect(socketFd, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0 &&
        ::send(socketFd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buffer[16384];
        for (ssize_t got; (got = ::recv(socketFd, buffer, sizeof buffer, 0)) > 0;)
            reply.append(buffer, std::size_t(got));
    }
    ::close(socketFd);
    const std::size_t end = reply.find("\r\n\r\n");
    // "HTTP/1.x 200 ", as the web server answers in the request's version.
    if (reply.rfind("HTTP/1.", 0) != 0 || reply.compare(8, 5, " 200 ") != 0 || end == std::string::npos)
        return std::nullopt;
    return reply.substr(end + 4);
}

// Raises the descriptor limit for both ends of `count` connections here;
// false when it cannot be.
bool enoughDescriptors(int count)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Both ends are here, and the server holds up to a quarter of the limit.
    const rlim_t needed = rlim_t(4 * count + 1024);
    if (limit.rlim_cur < needed) {
        limit.rlim_cur = std::min(needed, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur >= needed;
}

bool writeFile(const QString &path, qsizetype size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
}

// The front thread's processor time so far, in seconds (0 when not found).
double frontCpu()
{
    return OrvelloTest::threadCpuSeconds("sync front").value_or(0.0);
}

// Sets "front_cpu" to the front thread's share of a core since the start.
class FrontCpuCounter
{
public:
    FrontCpuCounter() : m_cpu(frontCpu()), m_start(std::chrono::steady_clock::now()) {}
    void report(benchmark::State &state) const
    {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        state.counters["front_cpu"] = wall > 0 ? (frontCpu() - m_cpu) / wall : 0.0;
    }

private:
    double m_cpu;
    std::chrono::steady_clock::time_point m_start;
};

// The sync server on loopback serving a temporary folder with the 64 KiB
// file of the timed client and a 16 MiB one for the crowd; the descriptor
// limit is raised first for `connections` connections here, and the server
// started with the soft open-files limit at openFilesAtStart when given,
// which sizes the front's connection bound.
class ServedFolder
{
public:
    explicit ServedFolder(int connections = 0, rlim_t openFilesAtStart = 0, int simultaneousSyncs = 0)
        : m_enoughDescriptors(enoughDescriptors(connections)),
          m_folders(m_dir.path()),
          m_preferences(QStringLiteral("OrvelloBench"), QStringLiteral("SyncServerBench"), SoftwareVersion())
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("common")));
        if (!m_enoughDescriptors || !writeFile(m_dir.filePath(QStringLiteral("common/file.bin")), 64 * 1024) ||
            !writeFile(m_dir.filePath(QStringLiteral("common/large.bin")), 16 * 1024 * 1024))
            return;
        SyncPreference::addPreferences(m_preferences);
        m_preferences.setValue(SyncPreference::WebServerPort, 0);
        if (simultaneousSyncs > 0)
            m_preferences.setValue(SyncPreference::SimultaneousSyncNum, simultaneousSyncs);
        SyncServer &server = SyncServer::instance();
        server.setContentFolders(&m_folders);
        server.setPreferences(&m_preferences);
        server.setListenAddresses({QHostAddress(QHostAddress::LocalHost)});
        // The timed client stands for a controller; crowds hold no session.
        server.setAdmittedPeers({QHostAddress(QHostAddress::LocalHost)});
        rlimit saved{};
        ::getrlimit(RLIMIT_NOFILE, &saved);
        if (openFilesAtStart > 0) {
            rlimit lowered = saved;
            lowered.rlim_cur = std::min(saved.rlim_cur, openFilesAtStart);
            ::setrlimit(RLIMIT_NOFILE, &lowered);
        }
        m_running = bool(server.start());
        ::setrlimit(RLIMIT_NOFILE, &saved);
    }
    ~ServedFolder()
    {
        SyncServer &server = SyncServer::instance();
        server.stop();
        server.setContentFolders(nullptr);
        server.setPreferences(nullptr);
        server.setListenAddresses({});
        server.setAdmittedPeers({});
    }
    // Serves the addresses as controllers too.
    static void admit(const std::vector<std::string> &addresses)
    {
        QList<QHostAddress> admitted = SyncServer::instance().admittedPeers();
        for (const std::string &address : addresses)
            admitted.append(QHostAddress(QString::fromStdString(address)));
        SyncServer::instance().setAdmittedPeers(admitted);
    }
    // True when the server runs; otherwise the benchmark is skipped with the
    // reason.
    bool ready(benchmark::State &state) const
    {
        if (!m_enoughDescriptors)
            state.SkipWithError("the descriptor limit is too low");
        else if (!m_running)
            state.SkipWithError("the server does not start");
        return m_running;
    }
    quint16 port() const { return SyncServer::instance().port(); }
    // Writes a file at the path under the served folder; its full path, or
    // empty when it cannot.
    QString write(const QString &relative, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(relative);
        QFile file(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private:
    bool m_enoughDescriptors;
    QTemporaryDir m_dir;
    Folders m_folders;
    Preferences m_preferences;
    bool m_running = false;
};

void BM_NewClientAmongSlowConnections(benchmark::State &state)
{
    const int slowCount = int(state.range(0));
    const ServedFolder served{slowCount};
    if (!served.ready(state))
        return;
    SyncServer &server = SyncServer::instance();

    const sockaddr_in target = loopback(server.port());
    std::vector<int> slow;
    for (int i = 0; i < slowCount; ++i) {
        const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socketFd < 0 || ::connect(socketFd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0)
            break;
        slow.push_back(socketFd);
        if (i % 2) {
            const char start[] = "GET /common/file.bin HTTP/1.1\r\nX-Slow: ";
            ::send(socketFd, start, sizeof start - 1, MSG_NOSIGNAL);
        }
    }
    while (server.heldConnections() < int(slow.size()))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::atomic<bool> done{false};
    std::thread trickler([&] {
        while (!done) {
            for (std::size_t i = 1; i < slow.size() && !done; i += 2)
                ::send(slow[i], "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    for (auto _ : state) {
        if (fetch(server.port()) <= 64 * 1024)
            state.SkipWithError("no whole reply");
    }

    done = true;
    trickler.join();
    for (int socketFd : slow)
        ::close(socketFd);
}

enum CrowdReading { NotReading = 0, ReadingSlowly = 1 };

using OrvelloTest::NonReadingCrowd;

// A crowd that asks for the 16 MiB file, passing over its clients every
// 50 ms.
NonReadingCrowd::Options crowdPace(bool slowly)
{
    return {slowly, 50};
}

// Until every client has had its reply begun (a crowd over many addresses
// is told from the others once each of its addresses has been cut off for
// not reading), or two minutes.
// Until each client of the crowd has had a reply begun, or has been closed
// and asked again; a crowd without a session is never answered.
void waitUntilEachIsServed(const NonReadingCrowd &crowd)
{
    for (int rounds = 0; rounds < 1200 && crowd.begun() < crowd.count() && crowd.askedAgain() < crowd.count(); ++rounds)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// range(0) clients ask for a 16 MiB file and read nothing of the reply
// (range(1) NotReading) or 256 bytes every 50 ms (ReadingSlowly); a client
// that the server cuts off asks again at once. With range(2) the crowd
// comes from as many addresses as it has clients, and with range(3) the
// server starts at that open-files limit (1,024: a bound of 120).
void BM_NewClientAmongClientsThatDoNotRead(benchmark::State &state)
{
    const int crowdCount = int(state.range(0));
    const bool slowly = state.range(1) == ReadingSlowly;
    const bool spread = state.range(2) != 0;
    const ServedFolder served{crowdCount, rlim_t(state.range(3))};
    if (!served.ready(state))
        return;
    const NonReadingCrowd crowd(
        served.port(), crowdCount, "/common/large.bin",
        [spread](int i) { return spread ? crowdAddress(i) : std::string("127.0.0.2"); }, crowdPace(slowly));
    // Every client of the crowd has had its reply begun before the timing
    // starts.
    waitUntilEachIsServed(crowd);

    const FrontCpuCounter cpu;
    for (auto _ : state) {
        if (fetch(served.port(), "127.0.0.1") <= 64 * 1024)
            state.SkipWithError("no whole reply");
    }
    cpu.report(state);
}

// The server's end of a client's connection: this process's socket whose
// peer is the client; -1 when there is none.
int serverEndOf(int client)
{
    sockaddr_in own{};
    socklen_t length = sizeof own;
    if (::getsockname(client, reinterpret_cast<sockaddr *>(&own), &length) != 0)
        return -1;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const int fd = name.toInt();
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        if (fd != client && ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) == 0 &&
            peerLength == sizeof peer && peer.sin_port == own.sin_port && peer.sin_addr.s_addr == own.sin_addr.s_addr)
            return fd;
    }
    return -1;
}

// range(0) clients ask for the large file and stop reading once its last
// 160 to 192 KiB are left on the server's side (the sockets between kept
// small): the web server has written everything and closed, and the rest
// waits behind full windows, as at the end of every reply to a slow reader
// or of a range a client chose to fit. From one address, or with range(1)
// from as many. "front_cpu" is the front's share of a core over the 10 s
// after, and the timed client fetches beside them.
void BM_FrontWhileClientsDoNotRead(benchmark::State &state)
{
    const int crowdCount = int(state.range(0));
    const bool spread = state.range(1) != 0;
    const ServedFolder served{crowdCount};
    if (!served.ready(state))
        return;
    struct Reader
    {
        int client = -1;
        int serverEnd = -1;
        long long received = 0;
        long long headerLength = -1;
        bool stopped = false;
    };
    std::vector<Reader> readers;
    const sockaddr_in target = loopback(served.port());
    const char request[] = "GET /common/large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Controllers whose replies wait behind full windows.
    std::vector<std::string> addresses;
    for (int i = 0; i < crowdCount; ++i)
        addresses.push_back(crowdAddress(i));
    ServedFolder::admit(addresses);
    for (int i = 0; i < crowdCount; ++i) {
        Reader reader;
        reader.client = socketFrom(spread ? crowdAddress(i) : std::string());
        const int small = 4096;
        ::setsockopt(reader.client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (::connect(reader.client, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0)
            break;
        for (int tries = 0; tries < 1000 && (reader.serverEnd = serverEndOf(reader.client)) < 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int sendBuffer = 16 * 1024;
        ::setsockopt(reader.serverEnd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::send(reader.client, request, sizeof request - 1, MSG_NOSIGNAL);
        readers.push_back(reader);
    }
    constexpr long long size = 16 * 1024 * 1024;
    char buffer[16 * 1024];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (int stopped = 0; stopped < int(readers.size()) && std::chrono::steady_clock::now() < deadline;) {
        for (Reader &reader : readers) {
            if (reader.stopped)
                continue;
            const ssize_t got = ::recv(reader.client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                // Cut off for a waiting request: it has left the front.
                reader.stopped = true;
                ++stopped;
                continue;
            }
            if (got > 0 && reader.headerLength < 0) {
                const std::string_view start(buffer, std::size_t(got));
                const std::size_t end = start.find("\r\n\r\n");
                reader.headerLength = end == std::string_view::npos ? 0 : reader.received + (long long)end + 4;
            }
            reader.received += std::max<ssize_t>(got, 0);
            int atClient = 0;
            int inSocket = 0;
            ::ioctl(reader.client, FIONREAD, &atClient);
            ::ioctl(reader.serverEnd, SIOCOUTQ, &inSocket);
            if (reader.headerLength >= 0 &&
                reader.headerLength + size - reader.received - atClient - inSocket <= 192 * 1024) {
                reader.stopped = true;
                ++stopped;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The web server's side has closed behind them.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    {
        const FrontCpuCounter cpu;
        std::this_thread::sleep_for(std::chrono::seconds(10));
        cpu.report(state);
    }
    state.counters["held"] = SyncServer::instance().heldConnections();
    for (auto _ : state) {
        if (fetch(served.port(), "127.0.0.1") <= 64 * 1024)
            state.SkipWithError("no whole reply");
    }
    for (const Reader &reader : readers)
        ::close(reader.client);
}

// Clients that send requests that declare a body and never send it (a
// refused POST, a hidden file, a manifest), asking again whenever the
// server ends the connection; each from the address addressOf gives it.
class BodylessHolders
{
public:
    BodylessHolders(quint16 port, int count, std::function<std::string(int)> addressOf)
        : m_target(loopback(port)), m_addressOf(std::move(addressOf))
    {
        for (int i = 0; i < count; ++i)
            m_holders.push_back(hold(std::size_t(i)));
        m_thread = std::thread([this] { run(); });
        // Every holder has had its answer.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ~BodylessHolders()
    {
        m_done = true;
        m_thread.join();
        for (int socketFd : m_holders)
            if (socketFd >= 0)
                ::close(socketFd);
    }
    BodylessHolders(const BodylessHolders &) = delete;
    BodylessHolders &operator=(const BodylessHolders &) = delete;

private:
    int hold(std::size_t i) const
    {
        static const std::string declared = " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n";
        static const std::string requests[] = {"POST /common/file.bin" + declared, "GET /common/.hidden" + declared,
                                               "GET /{6f1c2a34-5b7d-4e8f-9a01-23456789abcd}/1/sync_manifest" +
                                                   declared};
        const int socketFd = socketFrom(m_addressOf(int(i)));
        const std::string &request = requests[i % std::size(requests)];
        if (socketFd >= 0 &&
            (::connect(socketFd, reinterpret_cast<const sockaddr *>(&m_target), sizeof m_target) != 0 ||
             ::send(socketFd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))) {
            ::close(socketFd);
            return -1;
        }
        return socketFd;
    }
    void run()
    {
        std::vector<pollfd> waits(m_holders.size());
        char buffer[4096];
        while (!m_done) {
            for (std::size_t i = 0; i < m_holders.size(); ++i)
                waits[i] = {m_holders[i], POLLIN, 0};
            ::poll(waits.data(), waits.size(), 10);
            for (std::size_t i = 0; i < m_holders.size() && !m_done; ++i) {
                int &holder = m_holders[i];
                if (holder >= 0 && !(waits[i].revents & (POLLIN | POLLERR | POLLHUP)))
                    continue;
                if (holder >= 0 && ::recv(holder, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
                    continue;
                if (holder >= 0)
                    ::close(holder);
                holder = hold(i);
            }
        }
    }

    sockaddr_in m_target;
    std::function<std::string(int)> m_addressOf;
    std::vector<int> m_holders;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// range(0) clients send requests that declare a body and never send it,
// asking again whenever the server ends the connection; from one address,
// or with range(1) from as many.
void BM_NewClientAmongBodylessHolders(benchmark::State &state)
{
    const int holderCount = int(state.range(0));
    const bool spread = state.range(1) != 0;
    const ServedFolder served{holderCount};
    if (!served.ready(state))
        return;
    const BodylessHolders holders(served.port(), holderCount,
                                  [spread](int i) { return spread ? crowdAddress(i) : std::string("127.0.0.2"); });

    for (auto _ : state) {
        if (fetch(served.port(), "127.0.0.1") <= 64 * 1024)
            state.SkipWithError("no whole reply");
    }
}

enum CrowdKind { NoCrowd = 0, NotReadingCrowd = 1, BodylessCrowd = 2, SlowReaders = 3, Slowloris = 4 };

// Clients that each hold a connection and send a header a byte at a time,
// never ending it, reconnecting when closed.
class SlowlorisCrowd
{
public:
    SlowlorisCrowd(quint16 port, int count, std::function<std::string(int)> addressOf)
        : m_target(loopback(port)), m_addressOf(std::move(addressOf)), m_clients(std::size_t(count), -1)
    {
        m_thread = std::thread([this] {
            while (!m_done) {
                for (std::size_t i = 0; i < m_clients.size() && !m_done; ++i) {
                    int &client = m_clients[i];
                    if (client >= 0 && ::send(client, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                        continue;
                    if (client >= 0)
                        ::close(client);
                    client = socketFrom(m_addressOf(int(i)));
                    if (client >= 0 &&
                        ::connect(client, reinterpret_cast<const sockaddr *>(&m_target), sizeof m_target) != 0) {
                        ::close(client);
                        client = -1;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~SlowlorisCrowd()
    {
        m_done = true;
        m_thread.join();
        for (int client : m_clients)
            if (client >= 0)
                ::close(client);
    }

private:
    sockaddr_in m_target;
    std::function<std::string(int)> m_addressOf;
    std::vector<int> m_clients;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// Clients that ask for the 16 MiB file and take it at about 100 KB/s each,
// asking again when it is whole or they are closed.
class PacedReaders
{
public:
    PacedReaders(quint16 port, int count, std::function<std::string(int)> addressOf, int bytesPerSecond)
        : m_target(loopback(port)), m_addressOf(std::move(addressOf)), m_clients(std::size_t(count), -1)
    {
        m_thread = std::thread([this, bytesPerSecond] {
            constexpr int passMs = 10;
            std::vector<char> buffer(std::size_t(std::max(1, bytesPerSecond * passMs / 1000)));
            const std::string request = "GET /common/large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            while (!m_done) {
                for (std::size_t i = 0; i < m_clients.size() && !m_done; ++i) {
                    int &client = m_clients[i];
                    if (client >= 0) {
                        const ssize_t got = ::recv(client, buffer.data(), buffer.size(), MSG_DONTWAIT);
                        if (got > 0)
                            m_taken += got;
                        if (got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)))
                            continue;
                        ::close(client);
                    }
                    client = socketFrom(m_addressOf(int(i)));
                    const int small = 16 * 1024;
                    ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
                    if (client >= 0 &&
                        (::connect(client, reinterpret_cast<const sockaddr *>(&m_target), sizeof m_target) != 0 ||
                         ::send(client, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))) {
                        ::close(client);
                        client = -1;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(passMs));
            }
        });
    }
    ~PacedReaders()
    {
        m_done = true;
        m_thread.join();
        for (int client : m_clients)
            if (client >= 0)
                ::close(client);
    }
    long long taken() const { return m_taken.load(); }

private:
    sockaddr_in m_target;
    std::function<std::string(int)> m_addressOf;
    std::vector<int> m_clients;
    std::atomic<long long> m_taken{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A controller's sync beside a crowd: range(0) the kind (none, clients that
// do not read as in BM_NewClientAmongClientsThatDoNotRead, or body-less
// holders), range(1) its clients, range(2) whether they come from as many
// addresses (else all from 127.0.0.2) and range(3) the open-files limit at
// the start (0: as raised); slow readers take the large file at 100 KB/s,
// slowloris clients send a header a byte at a time. None of the crowd holds
// a session. Two controllers, from 127.0.0.1 and 127.0.0.3, each fetch
// their manifest and a 1 MiB clip's control file, and then the real zsync
// client of each fetches the clip from a copy with 4 KiB changed, at once.
// Timed from the crowd's first second; "front_cpu" is the front's share of
// a core over the run (at least 10 s). With crowdHoldsASession the crowd's
// address is a controller's own (all from 127.0.0.2): it holds its share.
void controllerSyncAmongCrowds(benchmark::State &state, bool crowdHoldsASession)
{
    const auto kind = CrowdKind(state.range(0));
    const int crowdCount = int(state.range(1));
    const bool spread = state.range(2) != 0;
    QTemporaryDir client;
    const ServedFolder served{crowdCount, rlim_t(state.range(3))};
    if (!served.ready(state))
        return;
    const std::string relative = "common/media/clip.bin";
    const QByteArray clip = pseudoRandomBytes(1024 * 1024, 7);
    const QString clipPath = served.write(QString::fromStdString(relative), clip);
    const QByteArray seed = olderCopyOf(clip);
    const QString seedPath = client.filePath(QStringLiteral("seed"));
    const QString controlPath = client.filePath(QStringLiteral("clip.bin.zsync"));
    const QString out = client.filePath(QStringLiteral("clip.bin"));
    QFile seedFile(seedPath);
    if (clipPath.isEmpty() || !seedFile.open(QIODevice::WriteOnly) || seedFile.write(seed) != seed.size() ||
        !makeZsyncFile(clipPath, QStringLiteral("clip.bin"), {QByteArray::fromStdString(relative)})) {
        state.SkipWithError("the clip cannot be set up");
        return;
    }
    seedFile.close();
    const auto addressOf = [spread](int i) { return spread ? crowdAddress(i) : std::string("127.0.0.2"); };
    if (crowdHoldsASession)
        ServedFolder::admit({"127.0.0.2"});
    std::optional<NonReadingCrowd> crowd;
    std::optional<BodylessHolders> holders;
    std::optional<SlowlorisCrowd> slowloris;
    std::optional<PacedReaders> readers;
    // Timed from the crowd's first second on.
    if (kind == NotReadingCrowd)
        crowd.emplace(served.port(), crowdCount, "/common/large.bin", addressOf, crowdPace(false));
    else if (kind == BodylessCrowd)
        holders.emplace(served.port(), crowdCount, addressOf);
    else if (kind == Slowloris)
        slowloris.emplace(served.port(), crowdCount, addressOf);
    else if (kind == SlowReaders)
        readers.emplace(served.port(), crowdCount, addressOf, 100 * 1000);
    if (kind != NoCrowd && kind != BodylessCrowd)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    const FrontCpuCounter cpu;

    const std::string manifest = "/{6f1c2a34-5b7d-4e8f-9a01-23456789abcd}/1/sync_manifest";
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(served.port());
    // Two controllers sync at once, each from its own address; the zsync
    // client of the second is made to leave from there.
    const std::string controllers[] = {"127.0.0.1", "127.0.0.3"};
    ServedFolder::admit({controllers[1]});
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &suffix : {QString(), QStringLiteral(".2")}) {
            QFile::remove(out + suffix);
            QFile::remove(controlPath + suffix);
        }
        state.ResumeTiming();
        std::vector<std::unique_ptr<QProcess>> clients;
        bool asked = true;
        for (std::size_t i = 0; i < std::size(controllers) && asked; ++i) {
            const QString suffix = i == 0 ? QString() : QStringLiteral(".2");
            const std::optional<std::string> control = bodyOf(served.port(), "/" + relative + ".zsync", controllers[i]);
            QFile controlFile(controlPath + suffix);
            asked = bodyOf(served.port(), manifest, controllers[i]) && control &&
                    controlFile.open(QIODevice::WriteOnly) &&
                    controlFile.write(control->data(), qint64(control->size())) == qint64(control->size());
            controlFile.close();
            auto process = std::make_unique<QProcess>();
            if (i > 0) {
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORVELLO_TEST_BIND_SOURCE));
                environment.insert(QStringLiteral("ORVELLO_TEST_SOURCE_ADDRESS"),
                                   QString::fromStdString(controllers[i]));
                process->setProcessEnvironment(environment);
            }
            process->start(QStringLiteral("zsync"),
                           {QStringLiteral("-q"), QStringLiteral("-i"), seedPath, QStringLiteral("-o"), out + suffix,
                            QStringLiteral("-u"), base, controlPath + suffix});
            clients.push_back(std::move(process));
        }
        if (!asked) {
            state.SkipWithError("no manifest or control file");
            break;
        }
        bool fetched = true;
        for (std::size_t i = 0; i < clients.size(); ++i)
            fetched = clients[i]->waitForFinished(120000) && clients[i]->exitCode() == 0 &&
                      QFileInfo(out + (i == 0 ? QString() : QStringLiteral(".2"))).size() == clip.size() && fetched;
        if (!fetched) {
            state.SkipWithError("the zsync client did not fetch the clip");
            break;
        }
    }
    cpu.report(state);
    state.counters["refused"] = double(SyncServer::instance().refusedConnections());
}

void BM_ControllerSyncAmongCrowds(benchmark::State &state)
{
    controllerSyncAmongCrowds(state, false);
}

// The same beside another controller's own crowd: 16 or 1,000 clients
// from 127.0.0.2, which holds a session, that ask for the large file and
// read nothing (or body-less holders). The time is to be within twice the
// time beside nothing.
void BM_ControllerSyncBesideAnotherControllersCrowd(benchmark::State &state)
{
    controllerSyncAmongCrowds(state, true);
}

// Connection attempts from range(1) addresses without a session, each
// closed as soon as it is made, as fast as four threads make them, for 5 s:
// the front's share of a core with the socket filter allowed (range(0) 1:
// past 2,000 refusals a second, as the server runs it) or never given.
// "attempts" are those made, "refused" those the front accepted and closed,
// "filtered" whether the filter was on at the end.
void BM_FrontUnderARefusalBurst(benchmark::State &state)
{
    const bool filterAllowed = state.range(0) != 0;
    const int addresses = int(state.range(1));
    if (!enoughDescriptors(1024)) {
        state.SkipWithError("the descriptor limit is too low");
        return;
    }
    QTemporaryDir dir;
    SyncRequestFront front;
    SyncRequestFront::Limits limits;
    if (!filterAllowed)
        limits.refusalsBeforeFiltering = std::numeric_limits<long>::max();
    front.setAdmitted({QHostAddress(QHostAddress::LocalHost)});
    QString error;
    const std::optional<quint16> port =
        front.start({QHostAddress(QHostAddress::LocalHost)}, 0,
                    QFile::encodeName(dir.filePath(QStringLiteral("back"))).toStdString(), limits, &error);
    if (!port) {
        state.SkipWithError("the front does not start");
        return;
    }
    std::atomic<long> attempts{0};
    for (auto _ : state) {
        const FrontCpuCounter cpu;
        std::atomic<bool> done{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                const sockaddr_in target = loopback(*port);
                for (int i = t; !done; i += 4) {
                    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                    sockaddr_in local{};
                    local.sin_family = AF_INET;
                    ::inet_pton(AF_INET, crowdAddress(i % addresses).c_str(), &local.sin_addr);
                    if (socketFd >= 0 &&
                        ::bind(socketFd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0)
                        ::connect(socketFd, reinterpret_cast<const sockaddr *>(&target), sizeof target);
                    ++attempts;
                    // Closed with a reset: no port waits out its time here.
                    const linger now{1, 0};
                    if (socketFd >= 0) {
                        ::setsockopt(socketFd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
                        ::close(socketFd);
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        done = true;
        for (std::thread &thread : threads)
            thread.join();
        cpu.report(state);
    }
    state.counters["attempts"] = double(attempts.load());
    state.counters["refused"] = double(front.refusedCount());
    state.counters["filtered"] = front.isFiltering() ? 1 : 0;
    front.stop();
}

// The served set given again with one of range(0) addresses changed, as the
// sync manager does at every change of a session and every second.
void BM_ServedSetChange(benchmark::State &state)
{
    const int count = int(state.range(0));
    QList<QHostAddress> addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(QHostAddress(QString::fromStdString(crowdAddress(i))));
    SyncServer &server = SyncServer::instance();
    server.setAdmittedPeers(addresses);
    int turn = 0;
    for (auto _ : state) {
        addresses[turn % count] = QHostAddress(QString::fromStdString(crowdAddress(count + (turn & 1))));
        server.setAdmittedPeers(addresses);
        ++turn;
    }
    server.setAdmittedPeers({});
}

// The front's share of a core over 10 s with nothing connected.
void BM_FrontWithNothingConnected(benchmark::State &state)
{
    const ServedFolder served;
    if (!served.ready(state))
        return;
    const FrontCpuCounter cpu;
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(10));
    cpu.report(state);
}

// Four controllers each take a file of range(0) MiB at about 100 KB/s; the
// time is a fifth controller's manifest beside them, and at the end each
// slow controller's file must have arrived whole ("whole": how many did,
// byte for byte, compared by SHA-256).
void BM_FifthControllerBesideFourSlowOnes(benchmark::State &state)
{
    const ServedFolder served;
    if (!served.ready(state))
        return;
    const qsizetype size = qsizetype(state.range(0)) * 1024 * 1024;
    const QByteArray large = pseudoRandomBytes(size, 3);
    if (served.write(QStringLiteral("common/slow.bin"), large).isEmpty()) {
        state.SkipWithError("the file cannot be written");
        return;
    }
    const QByteArray expected = QCryptographicHash::hash(large, QCryptographicHash::Sha256);
    ServedFolder::admit({"127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14", "127.0.0.15"});
    std::vector<int> slow;
    std::vector<std::unique_ptr<QCryptographicHash>> hashes;
    std::vector<long long> received(4, 0);
    std::vector<long long> headerLeft(4, -1);
    const sockaddr_in target = loopback(served.port());
    const std::string request = "GET /common/slow.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (int i = 0; i < 4; ++i) {
        const int client = socketFrom("127.0.0." + std::to_string(11 + i));
        const int small = 16 * 1024;
        ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (client < 0 || ::connect(client, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0 ||
            ::send(client, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
            state.SkipWithError("a slow controller cannot connect");
            return;
        }
        slow.push_back(client);
        hashes.push_back(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256));
    }
    std::atomic<bool> done{false};
    std::atomic<int> ended{0};
    std::thread reader([&] {
        std::vector<char> buffer(1000);
        std::vector<std::string> headers(4);
        std::vector<bool> over(4, false);
        while (!done && ended < 4) {
            for (std::size_t i = 0; i < slow.size(); ++i) {
                if (over[i])
                    continue;
                const ssize_t got = ::recv(slow[i], buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    over[i] = true;
                    ++ended;
                    continue;
                }
                if (got <= 0)
                    continue;
                std::string_view part(buffer.data(), std::size_t(got));
                if (headerLeft[i] < 0) {
                    headers[i].append(part);
                    const std::size_t end = headers[i].find("\r\n\r\n");
                    if (end == std::string::npos)
                        continue;
                    headerLeft[i] = 0;
                    part = std::string_view(headers[i]).substr(end + 4);
                }
                hashes[i]->addData(QByteArrayView(part.data(), qsizetype(part.size())));
                received[i] += qint64(part.size());
            }
            // 1,000 bytes a pass every 10 ms: about 100 KB/s each.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::string manifest = "/{6f1c2a34-5b7d-4e8f-9a01-23456789abcd}/1/sync_manifest";
    for (auto _ : state) {
        if (!bodyOf(served.port(), manifest, "127.0.0.15")) {
            state.SkipWithError("the fifth controller's manifest did not come");
            break;
        }
    }
    const auto started = std::chrono::steady_clock::now();
    while (ended < 4 && std::chrono::steady_clock::now() - started < std::chrono::hours(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    reader.join();
    int whole = 0;
    for (std::size_t i = 0; i < slow.size(); ++i) {
        whole += received[i] == size && hashes[i]->result() == expected ? 1 : 0;
        ::close(slow[i]);
    }
    state.counters["whole"] = whole;
    state.counters["slow_seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// Of range(1) controllers, those past the first range(0) sync while each of
// the first holds a worker with a 64 MiB reply it has stopped reading (one
// request each, as many as the range(2) workers: "SimultaneousSyncNum" is
// set so), or alone with range(3) 0: each of them, from its own address, fetches its manifest and a 1 MiB
// clip's control file, and then the real zsync client of each fetches the
// clip from a copy with 4 KiB changed, all at once. Timed from the pauses'
// first second; the target is twice the time beside no pause (range(0) 0)
// at most. "paused_whole" says how many paused replies were still open at
// the end (none is cut for the others).
void BM_ControllersBesidePausedReplies(benchmark::State &state)
{
    const int pausers = int(state.range(0));
    const int controllers = int(state.range(1));
    const int unpaused = controllers - pausers;
    const int pausedCount = state.range(3) != 0 ? pausers : 0;
    QTemporaryDir client;
    // As many workers as paused replies; four of them are the manifests'.
    const int syncs = std::max(1, int(state.range(2)) - 4);
    const ServedFolder served{4 * controllers, 0, syncs};
    if (!served.ready(state))
        return;
    const std::string relative = "common/media/clip.bin";
    const QByteArray clip = pseudoRandomBytes(1024 * 1024, 11);
    const QString clipPath = served.write(QString::fromStdString(relative), clip);
    const QByteArray seed = olderCopyOf(clip);
    const QString seedPath = client.filePath(QStringLiteral("seed"));
    QFile seedFile(seedPath);
    if (clipPath.isEmpty() || served.write(QStringLiteral("common/huge.bin"), QByteArray(64 << 20, 'h')).isEmpty() ||
        !seedFile.open(QIODevice::WriteOnly) || seedFile.write(seed) != seed.size() ||
        !makeZsyncFile(clipPath, QStringLiteral("clip.bin"), {QByteArray::fromStdString(relative)})) {
        state.SkipWithError("the files cannot be set up");
        return;
    }
    seedFile.close();
    std::vector<std::string> addresses;
    for (int i = 0; i < controllers; ++i)
        addresses.push_back(crowdAddress(i));
    ServedFolder::admit(addresses);

    // Each paused reply has begun (so it holds a worker) and is read no more.
    const sockaddr_in target = loopback(served.port());
    const std::string request = "GET /common/huge.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<int> paused;
    const auto closePaused = [&paused] {
        for (const int fd : paused)
            ::close(fd);
    };
    for (int i = 0; i < pausedCount; ++i) {
        const int fd = socketFrom(addresses[std::size_t(i)]);
        const int small = 4096;
        if (fd >= 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0 ||
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
            if (fd >= 0)
                ::close(fd);
            closePaused();
            state.SkipWithError("a paused controller cannot connect");
            return;
        }
        paused.push_back(fd);
    }
    for (const int fd : paused) {
        pollfd wait{fd, POLLIN, 0};
        char first[512];
        if (::poll(&wait, 1, 60000) != 1 || ::recv(fd, first, sizeof first, 0) <= 0) {
            closePaused();
            state.SkipWithError("a paused reply did not begin");
            return;
        }
    }
    if (pausedCount > 0)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    const FrontCpuCounter cpu;

    const std::string manifest = "/{6f1c2a34-5b7d-4e8f-9a01-23456789abcd}/1/sync_manifest";
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(served.port());
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        for (int j = 0; j < unpaused; ++j) {
            QFile::remove(client.filePath(QStringLiteral("clip.%1").arg(j)));
            QFile::remove(client.filePath(QStringLiteral("clip.%1.zsync").arg(j)));
        }
        state.ResumeTiming();
        std::vector<std::unique_ptr<QProcess>> fetches;
        for (int j = 0; j < unpaused && !failed; ++j) {
            const std::string &from = addresses[std::size_t(pausers + j)];
            const QString controlPath = client.filePath(QStringLiteral("clip.%1.zsync").arg(j));
            const std::optional<std::string> control = bodyOf(served.port(), "/" + relative + ".zsync", from);
            QFile controlFile(controlPath);
            failed = !bodyOf(served.port(), manifest, from) || !control || !controlFile.open(QIODevice::WriteOnly) ||
                     controlFile.write(control->data(), qint64(control->size())) != qint64(control->size());
            controlFile.close();
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ORVELLO_TEST_BIND_SOURCE));
            environment.insert(QStringLiteral("ORVELLO_TEST_SOURCE_ADDRESS"), QString::fromStdString(from));
            process->setProcessEnvironment(environment);
            process->start(QStringLiteral("zsync"),
                           {QStringLiteral("-q"), QStringLiteral("-i"), seedPath, QStringLiteral("-o"),
                            client.filePath(QStringLiteral("clip.%1").arg(j)), QStringLiteral("-u"), base,
                            controlPath});
            fetches.push_back(std::move(process));
        }
        for (std::size_t j = 0; j < fetches.size(); ++j)
            failed = !fetches[j]->waitForFinished(120000) || fetches[j]->exitCode() != 0 ||
                     QFileInfo(client.filePath(QStringLiteral("clip.%1").arg(j))).size() != clip.size() || failed;
        if (failed) {
            state.SkipWithError("a controller's sync did not fetch its clip");
            break;
        }
    }
    cpu.report(state);
    int open = 0;
    for (const int fd : paused) {
        pollfd wait{fd, POLLRDHUP, 0};
        open += ::poll(&wait, 1, 0) == 0 ? 1 : 0;
    }
    state.counters["paused_whole"] = open;
    closePaused();
}

// A location's close stops the server, often soon after its open started
// it: the stop must not wait for the web server's idle poll (2 s).
void BM_StartThenStop(benchmark::State &state)
{
    const ServedFolder served;
    if (!served.ready(state))
        return;
    SyncServer &server = SyncServer::instance();
    server.stop();
    for (auto _ : state) {
        if (!server.start()) {
            state.SkipWithError("the server does not start again");
            break;
        }
        server.stop();
    }
}

} // namespace

BENCHMARK(BM_ControllerSyncAmongCrowds)
    ->ArgNames({"crowd", "clients", "spread", "limit"})
    ->Args({NoCrowd, 0, 0, 0})
    ->Args({NoCrowd, 0, 0, 1024})
    ->Args({NotReadingCrowd, 1000, 0, 0})
    ->Args({NotReadingCrowd, 1000, 1, 0})
    ->Args({NotReadingCrowd, 1000, 1, 1024})
    ->Args({BodylessCrowd, 8, 0, 0})
    ->Args({BodylessCrowd, 64, 1, 0})
    ->Args({SlowReaders, 64, 1, 0})
    ->Args({Slowloris, 1000, 1, 1024})
    ->MinTime(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ControllerSyncBesideAnotherControllersCrowd)
    ->ArgNames({"crowd", "clients", "spread", "limit"})
    ->Args({NotReadingCrowd, 16, 0, 0})
    ->Args({NotReadingCrowd, 1000, 0, 0})
    ->Args({NotReadingCrowd, 1000, 0, 1024})
    ->Args({BodylessCrowd, 16, 0, 0})
    ->MinTime(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FrontUnderARefusalBurst)
    ->ArgNames({"filter", "addresses"})
    ->ArgsProduct({{0, 1}, {1, 1000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ServedSetChange)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrontWithNothingConnected)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FifthControllerBesideFourSlowOnes)
    ->ArgNames({"MiB"})
    ->Arg(64)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ControllersBesidePausedReplies)
    ->ArgNames({"pausers", "controllers", "workers", "paused"})
    ->ArgsProduct({{8}, {10}, {8}, {0, 1}})
    ->Args({64, 65, 64, 0})
    ->Args({64, 65, 64, 1})
    ->MinTime(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StartThenStop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewClientAmongSlowConnections)->Arg(0)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewClientAmongClientsThatDoNotRead)
    ->ArgNames({"clients", "slowly", "spread", "limit"})
    ->ArgsProduct({{8, 64, 1000}, {NotReading, ReadingSlowly}, {0}, {0}})
    // A thousand addresses as the limit is raised and at a limit of 1,024,
    // and the client alone there.
    ->Args({1000, NotReading, 1, 0})
    ->Args({0, NotReading, 1, 1024})
    ->Args({1000, NotReading, 1, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FrontWhileClientsDoNotRead)
    ->ArgNames({"clients", "spread"})
    ->ArgsProduct({{64}, {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_NewClientAmongBodylessHolders)
    ->ArgNames({"holders", "spread"})
    ->Args({0, 0})
    ->Args({8, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
