// How long a new client waits for a whole reply from the sync web server
// while other connections are open and silent, or half-sent and trickling a
// byte at a time (controllers on a slow show network look like that, and so
// may anyone on it), or have asked for a large file and read its reply
// slowly or not at all, asking again whenever they are cut off. The target:
// under a second with 1,000 of them.
//
// Each iteration connects, sends a GET of a 64 KiB file and reads the reply
// to its end, on loopback. Among clients that do not read, the timed client
// is another device than theirs: it comes from 127.0.0.2.

#include "application_framework/settings/preferences.h"
#include "media_sync/sync/sync_content_folders.h"
#include "media_sync/sync/sync_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <poll.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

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

// The whole reply's size, or -1; from the given loopback address, or any.
long fetch(quint16 port, const char *from = nullptr)
{
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return -1;
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(socketFd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
            ::close(socketFd);
            return -1;
        }
    }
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

// The sync server on loopback serving a temporary folder with the 64 KiB
// file of the timed client and a 16 MiB one for the crowd.
class ServedFolder
{
public:
    ServedFolder()
        : m_folders(m_dir.path()),
          m_preferences(QStringLiteral("OrvelloBench"), QStringLiteral("SyncServerBench"), SoftwareVersion())
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("common")));
        if (!writeFile(m_dir.filePath(QStringLiteral("common/file.bin")), 64 * 1024) ||
            !writeFile(m_dir.filePath(QStringLiteral("common/large.bin")), 16 * 1024 * 1024))
            return;
        SyncPreference::addPreferences(m_preferences);
        m_preferences.setValue(SyncPreference::WebServerPort, 0);
        SyncServer &server = SyncServer::instance();
        server.setContentFolders(&m_folders);
        server.setPreferences(&m_preferences);
        server.setListenAddresses({QHostAddress(QHostAddress::LocalHost)});
        m_running = bool(server.start());
    }
    ~ServedFolder()
    {
        SyncServer &server = SyncServer::instance();
        server.stop();
        server.setContentFolders(nullptr);
        server.setPreferences(nullptr);
        server.setListenAddresses({});
    }
    bool isRunning() const { return m_running; }
    quint16 port() const { return SyncServer::instance().port(); }

private:
    QTemporaryDir m_dir;
    Folders m_folders;
    Preferences m_preferences;
    bool m_running = false;
};

void BM_NewClientAmongSlowConnections(benchmark::State &state)
{
    const int slowCount = int(state.range(0));
    if (!enoughDescriptors(slowCount)) {
        state.SkipWithError("the descriptor limit is too low");
        return;
    }
    ServedFolder served;
    if (!served.isRunning()) {
        state.SkipWithError("the server does not start");
        return;
    }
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

// A client that has asked for the large file, with a small receive buffer
// as one that means to hold the server would use; -1 when it cannot.
int askForTheLargeFile(quint16 port)
{
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketFd < 0)
        return -1;
    const int small = 4096;
    ::setsockopt(socketFd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    const sockaddr_in target = loopback(port);
    const char request[] = "GET /common/large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::connect(socketFd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0 ||
        ::send(socketFd, request, sizeof request - 1, MSG_NOSIGNAL) != ssize_t(sizeof request - 1)) {
        ::close(socketFd);
        return -1;
    }
    return socketFd;
}

enum CrowdReading { NotReading = 0, ReadingSlowly = 1 };

// range(0) clients ask for a 16 MiB file and read nothing of the reply
// (range(1) NotReading) or 256 bytes every 50 ms (ReadingSlowly); a client
// that the server cuts off asks again at once.
void BM_NewClientAmongClientsThatDoNotRead(benchmark::State &state)
{
    const int crowdCount = int(state.range(0));
    const bool slowly = state.range(1) == ReadingSlowly;
    if (!enoughDescriptors(crowdCount)) {
        state.SkipWithError("the descriptor limit is too low");
        return;
    }
    ServedFolder served;
    if (!served.isRunning()) {
        state.SkipWithError("the server does not start");
        return;
    }
    std::vector<int> crowd;
    for (int i = 0; i < crowdCount; ++i)
        crowd.push_back(askForTheLargeFile(served.port()));
    std::atomic<bool> done{false};
    std::thread crowdThread([&] {
        std::vector<pollfd> waits(crowd.size());
        char buffer[256];
        while (!done) {
            for (std::size_t i = 0; i < crowd.size(); ++i)
                waits[i] = {crowd[i], POLLRDHUP, 0};
            ::poll(waits.data(), waits.size(), 0);
            for (std::size_t i = 0; i < crowd.size() && !done; ++i) {
                const bool cut = crowd[i] < 0 || (waits[i].revents & (POLLERR | POLLHUP | POLLRDHUP));
                if (!cut && slowly)
                    ::recv(crowd[i], buffer, sizeof buffer, MSG_DONTWAIT);
                if (!cut)
                    continue;
                if (crowd[i] >= 0)
                    ::close(crowd[i]);
                crowd[i] = askForTheLargeFile(served.port());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // Every client of the crowd has had its reply begun (or been cut off
    // and asked again) before the timing starts.
    for (int rounds = 0; rounds < 600; ++rounds) {
        std::vector<pollfd> waits;
        for (int socketFd : crowd)
            waits.push_back({socketFd, POLLIN, 0});
        if (::poll(waits.data(), waits.size(), 0) == int(waits.size()))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    for (auto _ : state) {
        if (fetch(served.port(), "127.0.0.2") <= 64 * 1024)
            state.SkipWithError("no whole reply");
    }

    done = true;
    crowdThread.join();
    for (int socketFd : crowd)
        if (socketFd >= 0)
            ::close(socketFd);
}

// A location's close stops the server, often soon after its open started
// it: the stop must not wait for the web server's idle poll (2 s).
void BM_StartThenStop(benchmark::State &state)
{
    ServedFolder served;
    if (!served.isRunning()) {
        state.SkipWithError("the server does not start");
        return;
    }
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

BENCHMARK(BM_StartThenStop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewClientAmongSlowConnections)->Arg(0)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewClientAmongClientsThatDoNotRead)
    ->ArgNames({"clients", "slowly"})
    ->ArgsProduct({{8, 64, 1000}, {NotReading, ReadingSlowly}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
