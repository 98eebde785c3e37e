// How long a new client waits for a whole reply from the sync web server
// while other connections are open and silent, or half-sent and trickling a
// byte at a time (controllers on a slow show network look like that, and so
// may anyone on it). The target: under a second with 1,000 of them.
//
// Each iteration connects, sends a GET of a 64 KiB file and reads the reply
// to its end, on loopback.

#include "application_framework/settings/preferences.h"
#include "media_sync/sync/sync_content_folders.h"
#include "media_sync/sync/sync_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

// The whole reply's size, or -1.
long fetch(quint16 port)
{
    const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

void BM_NewClientAmongSlowConnections(benchmark::State &state)
{
    const int slowCount = int(state.range(0));
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    // Both ends are here, and the server holds up to a quarter of the limit.
    const rlim_t needed = rlim_t(4 * slowCount + 1024);
    if (limit.rlim_cur < needed) {
        limit.rlim_cur = std::min(needed, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < needed) {
        state.SkipWithError("the descriptor limit is too low");
        return;
    }
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("common")));
    QFile file(dir.filePath(QStringLiteral("common/file.bin")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(64 * 1024, 'x')) != 64 * 1024) {
        state.SkipWithError("cannot write the file");
        return;
    }
    file.close();
    Folders folders(dir.path());
    Preferences preferences(QStringLiteral("OrvelloBench"), QStringLiteral("SyncServerBench"), SoftwareVersion());
    SyncPreference::addPreferences(preferences);
    preferences.setValue(SyncPreference::WebServerPort, 0);
    SyncServer &server = SyncServer::instance();
    server.setContentFolders(&folders);
    server.setPreferences(&preferences);
    server.setListenAddresses({QHostAddress(QHostAddress::LocalHost)});
    if (!server.start()) {
        state.SkipWithError("the server does not start");
        return;
    }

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
    server.stop();
    server.setContentFolders(nullptr);
    server.setPreferences(nullptr);
    server.setListenAddresses({});
}

} // namespace

BENCHMARK(BM_NewClientAmongSlowConnections)->Arg(0)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
