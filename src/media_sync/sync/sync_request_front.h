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
#include <utility>
#include <unordered_set>
#include <vector>

// The sync server's listening side. It serves the controllers and nobody
// else: a connection is kept only when its source address is one of the
// admitted addresses (the peers of the sessions the application holds with
// the location's controllers); every other one is closed as it is accepted,
// before a byte of it is read, and the log says at most once a minute how
// many were refused and from where; while refusals come faster than the
// front should spend its time on, the system is given the set and drops the
// other addresses' attempts itself for a while, and is given it again at
// every change of the set, so that whoever the set admits is never dropped.
// A connection whose address leaves the set is closed. The web server's
// workers are as many as the controllers that fetch at once, and each would
// wait on its socket while a request arrives and while its reply leaves, so
// an admitted connection is held here in one thread without a worker until
// its request header has arrived, within the header deadline and the header
// size. Then that header alone goes on to the web server over a private
// local socket, which is told at once that nothing follows it, and the reply
// is passed on through a window of its own at the pace the client takes it,
// however slow, as long as some byte moves within the idle deadline. One
// request is served per connection.
//
// Each admitted address has an equal share, and the rule is one: an address
// holds at most its share of the connections and of the workers (the bound
// and the workers divided by the admitted addresses, at least one each);
// past its share of connections, its own connection that has moved nothing
// for longest makes room (one that holds no worker before one that does),
// and at the bound that of the address holding most;
// the workers go round the addresses whose requests wait, one request per
// address in turn; and while a request waits for a worker, a reply whose
// client has taken nothing for a quarter second gives its worker up, to ask
// for the rest of its file (a range from where its body stopped) once the
// client has taken what the window holds. The rest is passed on only when
// it comes from the same version of the file: the web server's tag names no
// more than the second of the modification and the size, so the version is
// the file as the front sees it in the served folder (its device, inode and
// size, and its modification and change times to the nanosecond, which no
// rewrite leaves as they were), looked at just before the first request
// goes on and again once the rest's header has come back, so that both of
// the web server's opens of the file lie between the two looks, and the web
// server's tag besides; any other rest cuts the reply. A reply whose rest cannot be asked for (it
// is no file of the served folder) is closed instead. So one controller's
// connections, however many, and its stalls never keep
// another's out. The connections held at once are bounded so that
// they never take the descriptors the rest of the program needs.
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
        // How long a served connection is given to close after its reply.
        int lingerMs = 2000;
        // Refusals in a second past which the system is given the admitted
        // addresses, and for how long it keeps them.
        long refusalsBeforeFiltering = 2000;
        int filterPeriodMs = 10000;
    };

    SyncRequestFront() = default;
    ~SyncRequestFront();
    SyncRequestFront(const SyncRequestFront &) = delete;
    SyncRequestFront &operator=(const SyncRequestFront &) = delete;

    // The folder the web server serves its files from, in whose files the
    // front reads the versions of the replies it resumes; without it no
    // reply is resumed. Before start.
    void setServedFolder(std::string folder) { m_servedFolder = std::move(folder); }

    // Listens on every address at the port (0: one free port, the same on
    // every address) and hands complete requests of the admitted addresses
    // to the local stream socket at backPath. Gives the bound port, or
    // nothing with the reason in *error.
    std::optional<quint16> start(const QList<QHostAddress> &addresses, quint16 port, const std::string &backPath,
                                 const Limits &limits, QString *error);
    void stop();
    bool isRunning() const { return m_thread.joinable(); }
    // Listens on one more address at the port (the running front's) beside
    // the listeners it has: no connection or listener held is closed, so
    // that no fetch is cut and the port is never free for another program.
    // The address is served once this returns; the reason when it cannot.
    Talvik::Result<> addListener(const QHostAddress &address, quint16 port);

    // The client addresses served (IPv4; others are never served), in
    // force for the next connection accepted, also before start.
    void setAdmitted(const QList<QHostAddress> &addresses);
    // The same as IPv4 addresses in host order.
    void setAdmittedIpv4(const std::unordered_set<quint32> &addresses);

    // Connections held now (those being served or waiting, not those
    // closing after their reply), and those of them still waiting for their
    // header.
    int connectionCount() const { return m_connections.load(); }
    int waitingCount() const { return m_waiting.load(); }
    // Connections closed at accept since the start.
    long refusedCount() const { return m_refused.load(); }
    // Whether the listeners carry the admitted addresses as a socket filter
    // now, as the system says; and how many times the filter was given or
    // taken back since the start.
    bool isFiltering() const { return m_filtering.load(); }
    long filterChanges() const { return m_filterChanges.load(); }

    // The bound on the connections held at once for the descriptor limit,
    // and for a number of descriptors; never below kMinConnectionBound.
    static constexpr int kMinConnectionBound = 8;
    static int connectionBound(const Limits &limits);
    static int connectionBound(int descriptors, int backSlots);
    // The bound of the running front.
    int bound() const { return m_bound; }

    // What the loop takes in when it is woken on m_changeWakeFd.
    struct Changes
    {
        std::mutex lock;
        std::vector<int> addedListeners;
        std::shared_ptr<const std::unordered_set<quint32>> admitted =
            std::make_shared<const std::unordered_set<quint32>>();
        bool admittedChanged = false;
        // Counts the changes of the admitted set, so that an accept can tell
        // that one waits to be taken in.
        std::atomic<unsigned> generation{0};
    };

private:
    void wakeForChanges(const char *what);

    std::vector<int> m_listeners;
    int m_wakeFd = -1;
    int m_changeWakeFd = -1;
    Changes m_changes;
    std::string m_backPath;
    std::string m_servedFolder;
    Limits m_limits;
    std::thread m_thread;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_waiting{0};
    std::atomic<long> m_refused{0};
    std::atomic<bool> m_filtering{false};
    std::atomic<long> m_filterChanges{0};
    int m_bound = 0;
};
