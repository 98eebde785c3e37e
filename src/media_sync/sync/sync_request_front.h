#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// The sync server's listening side. The web server gives each connection a
// worker thread from a small pool, and a worker waits on its socket until
// the whole request is in: a few hundred clients that connect and send
// nothing, or a byte now and then, would hold every worker and keep the
// controllers out. This front accepts every connection itself and keeps the
// waiting ones in one thread without a worker; only a connection whose
// request header has fully arrived is handed to the web server (on a private
// loopback port), and from then on its bytes are relayed both ways.
//
// Bounds: a header must arrive within the header deadline and fit the
// header size, and a relayed connection that moves no byte for the idle
// deadline is closed. The connections held at once are bounded so that they
// never take the descriptors the rest of the program needs; when the bound
// is reached, the connection that has waited longest for its header makes
// room for the new one, so that a flood of silent connections cannot lock a
// controller out.
class SyncRequestFront
{
public:
    struct Limits
    {
        int headerTimeoutMs = 10000;
        int idleTimeoutMs = 60000;
        int maxHeaderBytes = 16384;
        // 0: a quarter of the process's descriptor limit, at most 4096.
        int maxConnections = 0;
    };

    SyncRequestFront() = default;
    ~SyncRequestFront();
    SyncRequestFront(const SyncRequestFront &) = delete;
    SyncRequestFront &operator=(const SyncRequestFront &) = delete;

    // Listens on every address at the port (0: one free port, the same on
    // every address) and forwards complete requests to the loopback port
    // backPort. Gives the bound port, or nothing with the reason in *error.
    std::optional<quint16> start(const QList<QHostAddress> &addresses, quint16 port, quint16 backPort,
                                 const Limits &limits, QString *error);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

    // Connections held now, and those of them still waiting for their header.
    int connectionCount() const { return m_connections.load(); }
    int waitingCount() const { return m_waiting.load(); }

    // The bound on the connections held at once for the descriptor limit.
    static int connectionBound(const Limits &limits);

private:
    void run();

    std::vector<int> m_listeners;
    int m_wakeFd = -1;
    quint16 m_backPort = 0;
    Limits m_limits;
    std::thread m_thread;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_waiting{0};
};
