#pragma once

#include "talvik_core/core/result.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <unordered_set>
#include <vector>

class CivetHandler;
class CivetServer;
class Preferences;
class QTemporaryDir;
class SyncContentFolders;
class SyncRequestFront;

// The ids of the preferences the sync reads from the application's table.
namespace SyncPreference {
constexpr quint32 WebServerAddress = 1;
constexpr quint32 WebServerPort = 2;
constexpr quint32 SimultaneousSyncNum = 3;
constexpr quint32 SyncAtTime = 6;
constexpr quint32 SyncScheduleTime = 7;
constexpr quint32 SyncAtSend = 8;

// Registers these ids with the keys and defaults of the application's table,
// for a sync run where the application's table does not exist.
void addPreferences(Preferences &preferences);
} // namespace SyncPreference

// The web server from which the controllers fetch published data: the
// content folder served as static files, and each controller's manifest of
// control files at "/<project>/<controller>/sync_manifest".
//
// It serves the location's controllers and nobody else: a connection is
// answered only when it comes from the address of a session the
// application holds with one of them (setAdmittedPeers); any other is
// closed as it is accepted. It listens only on the addresses it is given
// (the controller network's interfaces), on the loopback, on the configured
// server address when that is one of this machine's and on the addresses a
// sync adds for controllers that reach this machine elsewhere. It answers
// GET and HEAD only, lists no folder, serves no hidden file but the location
// header and its control file, and nothing whose real path lies outside the
// content folder, answers byte ranges as HTTP/1.1 says, and runs nothing it
// serves. A front holds each connection without a worker until its request
// has arrived and passes the reply on at the client's pace, so the workers
// are as many as the controllers that sync at once (and a few for
// manifests). The web server itself listens only on a private local socket.
class SyncServer
{
public:
    static SyncServer &instance();

    // Both must outlive the running server; null stops nothing but makes
    // start fail.
    void setContentFolders(const SyncContentFolders *folders) { m_folders = folders; }
    void setPreferences(const Preferences *preferences) { m_preferences = preferences; }
    // The controller network's interface addresses; the loopback is served
    // besides them. Replaces the addresses a sync added.
    void setListenAddresses(const QList<QHostAddress> &addresses)
    {
        m_listenAddresses = addresses;
        m_addedAddresses.clear();
    }
    // The peer addresses of the controllers' sessions: the only clients
    // served. In force at once, also while the server runs; a connection
    // from an address that leaves the set is closed.
    // Kept as a hash set: a change costs what the set holds, not its square.
    void setAdmittedPeers(const QList<QHostAddress> &addresses);
    // In no particular order.
    QList<QHostAddress> admittedPeers() const;
    // Connections refused since the server started; 0 when stopped.
    long refusedConnections() const;
    // Whether the running server listens on the address.
    bool listensOn(const QHostAddress &address) const;
    // Makes the running server listen on one more address of this machine,
    // on its port, beside the addresses it listens on: no connection or
    // listener is closed. A failure leaves it serving what it served, and
    // says why the address cannot be listened on.
    Talvik::Result<> listenAlsoOn(const QHostAddress &address);

    // Succeeds when the server runs afterwards. A failure stops a running
    // server; its message names the port that may be taken and what to do,
    // for the caller to show.
    Talvik::Result<> start();
    void stop();
    bool isRunning() const { return m_server != nullptr; }
    // The port bound (a port preference of 0 binds any free one); 0 when
    // stopped.
    quint16 port() const { return m_port; }
    // The addresses bound, for the sync to name in its requests.
    QList<QHostAddress> boundAddresses() const { return m_boundAddresses; }
    // The connections the front holds now, waiting or served; 0 when stopped.
    int heldConnections() const;
    // The connections the front may hold at once; 0 when stopped.
    int connectionBound() const;
    // The web server's worker threads for a number of simultaneous syncs.
    static int workerCount(int simultaneousSyncs);

    ~SyncServer();

    // The manifest of one controller: the control files of the common folder,
    // then those of the controller's folder, each folder in name order
    // ignoring case, as paths relative to the content folder.
    static QStringList manifest(const SyncContentFolders &folders, const QUuid &project, int controller);

private:
    SyncServer() = default;
    QList<QHostAddress> listenAddresses() const;
    // error: the errno of the step that failed, 0 when it gave none.
    Talvik::Failure startFailure(const QString &port, const QString &reason, int error = 0);

    const SyncContentFolders *m_folders = nullptr;
    const Preferences *m_preferences = nullptr;
    QList<QHostAddress> m_listenAddresses;
    // IPv4, host order.
    std::unordered_set<quint32> m_admittedPeers;
    // Served as long as they are this machine's: an interface that has
    // gone must not keep the server from starting.
    QList<QHostAddress> m_addedAddresses;
    std::unique_ptr<CivetServer> m_server;
    std::unique_ptr<SyncRequestFront> m_front;
    // The folder of the web server's private socket, and its listening
    // descriptor (the web server's own).
    std::unique_ptr<QTemporaryDir> m_privateFolder;
    int m_privateListener = -1;
    std::vector<std::unique_ptr<CivetHandler>> m_handlers;
    quint16 m_port = 0;
    QList<QHostAddress> m_boundAddresses;
};
