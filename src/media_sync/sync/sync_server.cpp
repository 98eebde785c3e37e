#include "media_sync/sync/sync_server.h"

#include "application_framework/settings/preferences.h"
#include "media_sync/sync/sync_content_folders.h"
#include "media_sync/sync/sync_manifest_handler.h"
#include "net/http_reply.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QTime>

#include <CivetServer.h>
#include <civetweb.h>

#include <algorithm>
#include <limits>

namespace {

// Texts of the kept files that a controller fetches although they are
// hidden: the location header and its control file.
const QString headerFileName = QStringLiteral(".kiv_project");
const QString headerControlFileName = QStringLiteral(".kiv_project.zsync");

QString localUri(mg_connection *connection)
{
    const mg_request_info *info = mg_get_request_info(connection);
    return info && info->local_uri ? QString::fromUtf8(info->local_uri) : QString();
}

QStringList controlFilesIn(const QString &folder, const QDir &content)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names = dir.entryList({QStringLiteral("*.zsync")}, QDir::Files | QDir::Hidden | QDir::System);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    QStringList paths;
    for (const QString &name : names)
        paths.append(content.relativeFilePath(dir.absoluteFilePath(name)));
    return paths;
}

} // namespace

bool SyncManifestHandler::handleGet(CivetServer *, mg_connection *connection)
{
    const QStringList parts = localUri(connection).split(QLatin1Char('/'));
    if (parts.size() != 4)
        return false;
    const QUuid project = QUuid::fromString(parts.at(1));
    if (project.isNull())
        return false;
    bool ok = false;
    const qulonglong number = parts.at(2).toULongLong(&ok);
    // Decimal digits only; an index past the largest int would name
    // another folder (-1 is the project's own).
    if (!ok || parts.at(2).isEmpty() ||
        !std::all_of(parts.at(2).begin(), parts.at(2).end(), [](QChar c) { return c.isDigit(); }) ||
        number > qulonglong(std::numeric_limits<int>::max()))
        return false;

    const QByteArray body = SyncServer::manifest(m_folders, project, int(number)).join(QLatin1Char('\n')).toUtf8();
    Net::sendReply(Net::HttpReply(Net::HttpStatus::OK, body, "text/plain"), connection);
    return true;
}

bool SyncFileGuard::isServable(const QString &contentFolder, const QString &localUri)
{
    const QStringList parts = localUri.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return false;
        const bool last = i == parts.size() - 1;
        if (part.startsWith(QLatin1Char('.')) && !(last && (part == headerFileName || part == headerControlFileName)))
            return false;
    }
    const QString root = QFileInfo(contentFolder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QFileInfo target(contentFolder + QLatin1Char('/') + parts.join(QLatin1Char('/')));
    if (!target.exists())
        return true; // the server answers not found
    const QString real = target.canonicalFilePath();
    return real == root || real.startsWith(root + QLatin1Char('/'));
}

bool SyncFileGuard::guard(mg_connection *connection) const
{
    if (isServable(m_folders.contentFolderPath(), localUri(connection)))
        return false; // the server's file handling goes on
    Net::sendReply(Net::HttpReply(Net::HttpStatus::NotFound, "Not found", "text/plain"), connection);
    return true;
}

bool SyncFileGuard::handleGet(CivetServer *, mg_connection *connection)
{
    return guard(connection);
}
bool SyncFileGuard::handleHead(CivetServer *, mg_connection *connection)
{
    return guard(connection);
}
bool SyncFileGuard::handlePost(CivetServer *, mg_connection *connection)
{
    return guard(connection);
}
bool SyncFileGuard::handlePut(CivetServer *, mg_connection *connection)
{
    return guard(connection);
}
bool SyncFileGuard::handleDelete(CivetServer *, mg_connection *connection)
{
    return guard(connection);
}
bool SyncFileGuard::handleOptions(CivetServer *, mg_connection *connection)
{
    return guard(connection);
}
bool SyncFileGuard::handlePatch(CivetServer *, mg_connection *connection)
{
    return guard(connection);
}

void SyncPreference::addPreferences(Preferences &preferences)
{
    preferences.addPreference(WebServerAddress, QStringLiteral("Preference/Network/WebServerAddress"), QString());
    preferences.addPreference(WebServerPort, QStringLiteral("Preference/Network/WebServerPort"), 20080);
    preferences.addPreference(SimultaneousSyncNum, QStringLiteral("Preference/Network/SimultaneousSyncNum"), 4);
    preferences.addPreference(SyncAtTime, QStringLiteral("Preference/Sync/AtTime"), false);
    preferences.addPreference(SyncScheduleTime, QStringLiteral("Preference/Sync/ScheduleTime"), QTime(0, 0));
    preferences.addPreference(SyncAtSend, QStringLiteral("Preferences/Sync/AtSend"), false);
}

SyncServer &SyncServer::instance()
{
    static SyncServer server;
    return server;
}

SyncServer::~SyncServer()
{
    stop();
}

QStringList SyncServer::manifest(const SyncContentFolders &folders, const QUuid &project, int controller)
{
    const QDir content(folders.contentFolderPath());
    return controlFilesIn(folders.commonFolderPath(), content) +
           controlFilesIn(folders.controllerFolderPath(project, controller), content);
}

QList<QHostAddress> SyncServer::listenAddresses() const
{
    QList<QHostAddress> addresses;
    for (const QHostAddress &address : m_listenAddresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !addresses.contains(address))
            addresses.append(address);
    // The configured server address, when it is one of this machine's.
    if (m_preferences) {
        const QHostAddress configured(m_preferences->value(SyncPreference::WebServerAddress).toString());
        if (configured.protocol() == QAbstractSocket::IPv4Protocol && !addresses.contains(configured) &&
            (configured.isLoopback() || QNetworkInterface::allAddresses().contains(configured)))
            addresses.append(configured);
    }
    if (addresses.isEmpty())
        addresses.append(QHostAddress(QHostAddress::LocalHost));
    return addresses;
}

Talvik::Failure SyncServer::startFailure(const QString &port, const QString &reason)
{
    stop();
    QString text = QCoreApplication::translate("SyncServer", "Failed to start the sync server.");
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    text += QLatin1Char('\n') + QCoreApplication::translate("SyncServer",
                                                            "Please check if any other applications are using port "
                                                            "%1 or\nchange the port configured for the sync server "
                                                            "in Preferences.")
                                    .arg(port);
    return Talvik::failure(text);
}

namespace {

QString addressList(const QList<QHostAddress> &addresses)
{
    QStringList texts;
    for (const QHostAddress &address : addresses)
        texts.append(address.toString());
    return texts.join(QStringLiteral(", "));
}

std::vector<std::string> serverOptions(const QString &root, const QList<QHostAddress> &addresses, int port, int threads)
{
    QStringList ports;
    for (const QHostAddress &address : addresses)
        ports.append(address.toString() + QLatin1Char(':') + QString::number(port));
    return {"document_root", root.toStdString(), "listening_ports", ports.join(QLatin1Char(',')).toStdString(),
            "num_threads", std::to_string(threads), "enable_directory_listing", "no",
            // Controllers send short GETs; nothing larger is needed.
            "max_request_size", "16384", "request_timeout_ms", "30000"};
}

} // namespace

Talvik::Result<> SyncServer::start()
{
    const int configuredPort = m_preferences ? m_preferences->value(SyncPreference::WebServerPort).toInt() : 20080;
    const QString portText = QString::number(configuredPort);
    if (!m_folders) {
        logLine(LogLevel::Error, "sync server: no content folder to serve");
        return startFailure(portText, QCoreApplication::translate("SyncServer", "No location is open to serve."));
    }
    // At least one worker, or no controller could fetch anything.
    const int threads =
        std::max(1, m_preferences ? m_preferences->value(SyncPreference::SimultaneousSyncNum).toInt() : 4);
    const QList<QHostAddress> addresses = listenAddresses();
    const QString root = QDir(m_folders->contentFolderPath()).absolutePath();
    QDir().mkpath(root);

    // A running server holds the port the new one wants.
    stop();
    std::unique_ptr<CivetServer> server;
    int port = configuredPort;
    try {
        if (port == 0 && addresses.size() > 1) {
            // One free port for every address: learn it on the first one.
            CivetServer probe(serverOptions(root, addresses.mid(0, 1), 0, 1));
            const std::vector<int> ports = probe.getListeningPorts();
            port = ports.empty() ? 0 : ports.front();
        }
        server = std::make_unique<CivetServer>(serverOptions(root, addresses, port, threads));
    } catch (const CivetException &error) {
        logLine(LogLevel::Error, "sync server: %s", error.what());
        return startFailure(portText, QCoreApplication::translate("SyncServer", "Port %1 could not be opened on %2.")
                                          .arg(portText, addressList(addresses)));
    }
    if (!server->getContext())
        return startFailure(portText, QCoreApplication::translate("SyncServer", "Port %1 could not be opened on %2.")
                                          .arg(portText, addressList(addresses)));
    m_server = std::move(server);
    try {
        // The manifest first: the guard's pattern takes every path after it.
        auto manifest = std::make_unique<SyncManifestHandler>(*m_folders);
        m_server->addHandler("**/sync_manifest", manifest.get());
        m_handlers.push_back(std::move(manifest));
        auto guard = std::make_unique<SyncFileGuard>(*m_folders);
        m_server->addHandler("**", guard.get());
        m_handlers.push_back(std::move(guard));
    } catch (const CivetException &error) {
        logLine(LogLevel::Error, "sync server: %s", error.what());
        return startFailure(portText,
                            QCoreApplication::translate("SyncServer", "Its request handlers could not be installed."));
    }
    const std::vector<int> ports = m_server->getListeningPorts();
    m_port = ports.empty() ? quint16(port) : quint16(ports.front());
    m_boundAddresses = addresses;
    logLine(LogLevel::Info, "sync server: serving %s on port %u", qUtf8Printable(root), unsigned(m_port));
    return Talvik::success();
}

void SyncServer::stop()
{
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    while (!m_handlers.empty())
        m_handlers.pop_back();
    m_port = 0;
    m_boundAddresses.clear();
}
