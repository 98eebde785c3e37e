#pragma once

#include "talvik_core/core/result.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The sync server's listening side. The web server gives each connection a
// worker thread from a small pool, and a worker waits on its socket while
// the request arrives and again while the reply leaves: clients that send
// nothing, a byte now and then, or a whole request whose reply they never
// read would hold every worker and keep the controllers out. This front
// accepts every connection itself and keeps it in one thread without a
// worker until its request header has fully arrived. Then it hands that one
// request to the web server over a private local socket, reads the reply off
// the worker as fast as the worker writes it, into a window of its own, and
// passes it on at the pace the client reads.
//
// Bounds: a header must arrive within the header deadline and fit the
// header size; a connection that moves no byte for the idle deadline is
// closed. Only the header is passed on, and the web server is told at once
// that nothing follows it, so that a declared body never keeps a worker
// waiting. At most `backSlots` requests (the web server's workers) are
// handed on at once; the others wait here, and a worker that comes free
// goes to the earliest request of the client address that holds the fewest
// workers, addresses recently cut off for not taking a reply last and never
// to the last worker free, so that many connections from one device, or
// clients that leave their replies unread from many, cannot keep the
// controllers out. A reply whose client
// takes it at its pace keeps its worker, however long; one that is stalled
// (a full window, and its client took nothing for the idle grace or, once a
// whole period has judged it, too little in the last one) loses its worker
// and its connection to a waiting request. What a client has taken is what
// left the connection's socket, not what was written to it. One request is
// served per connection: once its reply has been handed on, the connection
// shuts its sending side, reads and drops what the client still sends until
// the client closes, and no longer counts as held. The connections held at
// once are bounded so that they never take the descriptors the rest of the
// program needs; when the bound is reached, a stalled reply makes room
// first, then a connection of a recently cut-off address, then one whose
// header is still arriving, then a waiting request; within each, the
// connection that has moved nothing for longest of the address that holds
// the most, never one accepted in the same turn unless its address was cut
// off. A newcomer at the bound from such an address takes only a stalled
// reply's place and is otherwise turned away at once, so that the backlog
// such a crowd keeps full never holds a controller back.
class SyncRequestFront
{
public:
    struct Limits
    {
        int headerTimeoutMs = 10000;
        int idleTimeoutMs = 60000;
        int maxHeaderBytes = 16384;
        // 0: what the web front's share of the process's descriptors
        // (net/peer_descriptor_budget.h) holds with the back slots' own.
        int maxConnections = 0;
        // Requests handed to the web server at once.
        int backSlots = 8;
        // Reply bytes held per connection beyond what its socket holds.
        int replyWindowBytes = 64 * 1024;
        // A reply's client that takes nothing for this long, or fewer bytes
        // than slowPeriodBytes in a period, goes first when a request waits
        // for a worker.
        int idleGraceMs = 200;
        int slowPeriodMs = 500;
        int slowPeriodBytes = 32 * 1024;
        // How long a served connection is given to close after its reply.
        int lingerMs = 2000;
    };

    SyncRequestFront() = default;
    ~SyncRequestFront();
    SyncRequestFront(const SyncRequestFront &) = delete;
    SyncRequestFront &operator=(const SyncRequestFront &) = delete;

    // Listens on every address at the port (0: one free port, the same on
    // every address) and hands complete requests to the local stream socket
    // at backPath. Gives the bound port, or nothing with the reason in
    // *error.
    std::optional<quint16> start(const QList<QHostAddress> &addresses, quint16 port, const std::string &backPath,
                                 const Limits &limits, QString *error);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }
    // Listens on one more address at the port (the running front's) beside
    // the listeners it has: no connection or listener held is closed, so
    // that no fetch is cut and the port is never free for another program.
    // The address is served once this returns; the reason when it cannot.
    Talvik::Result<> addListener(const QHostAddress &address, quint16 port);

    // Connections held now (those being served or waiting, not those
    // closing after their reply), and those of them still waiting for their
    // header.
    int connectionCount() const { return m_connections.load(); }
    int waitingCount() const { return m_waiting.load(); }

    // The bound on the connections held at once for the descriptor limit,
    // and for a number of descriptors; never below kMinConnectionBound.
    static constexpr int kMinConnectionBound = 8;
    static int connectionBound(const Limits &limits);
    static int connectionBound(int descriptors, int backSlots);
    // The bound of the running front.
    int bound() const { return m_bound; }

private:
    std::vector<int> m_listeners;
    int m_wakeFd = -1;
    // Listeners added while the loop runs wait here until it takes them in
    // (it is woken on m_addedWakeFd) and then belong to the loop.
    std::mutex m_addedLock;
    std::vector<int> m_addedListeners;
    int m_addedWakeFd = -1;
    std::string m_backPath;
    Limits m_limits;
    std::thread m_thread;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_waiting{0};
    int m_bound = 0;
};
