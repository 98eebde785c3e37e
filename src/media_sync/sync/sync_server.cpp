#include "media_sync/sync/sync_server.h"

#include "application_framework/settings/preferences.h"
#include "media_sync/sync/sync_content_folders.h"
#include "media_sync/sync/sync_manifest_handler.h"
#include "media_sync/sync/sync_request_front.h"
#include "net/http_reply.h"
#include "net/socket.h"
#include "os/file_descriptor.h"
#include "os/open_files_limit.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QTime>

#include <fmt/format.h>

#include <CivetServer.h>
#include <civetweb.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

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

const QString manifestName = QStringLiteral("sync_manifest");

int normaliseRange(mg_connection *connection, const QString &contentFolder, const QString &localUri);
void dropHeader(mg_connection *connection, const char *name);

void sendNotFound(mg_connection *connection)
{
    Net::sendReply(Net::HttpReply(Net::HttpStatus::NotFound, "Not found", "text/plain"), connection);
}

// The controller number of "/<project>/<controller>/sync_manifest", split at
// every "/"; none for any other path.
std::optional<int> manifestController(const QStringList &parts)
{
    if (parts.size() != 4 || !parts.at(0).isEmpty() || parts.at(3) != manifestName)
        return std::nullopt;
    if (QUuid::fromString(parts.at(1)).isNull())
        return std::nullopt;
    const QString &text = parts.at(2);
    // Decimal digits only; an index past the largest int would name
    // another folder (-1 is the project's own).
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    if (!ok || number > qulonglong(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(number);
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
    const std::optional<int> controller = manifestController(parts);
    if (!controller) {
        // The pattern matches as a prefix: a longer name is an ordinary file,
        // already let through by the gate.
        if (parts.last() != manifestName)
            return false;
        sendNotFound(connection);
        return true;
    }
    const QUuid project = QUuid::fromString(parts.at(1));
    const QByteArray body = SyncServer::manifest(m_folders, project, *controller).join(QLatin1Char('\n')).toUtf8();
    Net::sendReply(Net::HttpReply(Net::HttpStatus::OK, body, "text/plain"), connection);
    return true;
}

bool SyncRequestGate::isServable(const QString &contentFolder, const QString &rawUri, const QString &localUri)
{
    if (!rawUri.startsWith(QLatin1Char('/')) || !localUri.startsWith(QLatin1Char('/')))
        return false;
    // Both forms: the server serves the cleaned one, and a traversal in what
    // was sent is refused rather than trusted to the cleaning.
    for (const QString &uri : {rawUri, localUri}) {
        if (uri.contains(QLatin1Char('\\')) || uri.contains(QChar(0)))
            return false;
        const QStringList parts = uri.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString &part = parts.at(i);
            if (part == QLatin1String("..") || part == QLatin1String("."))
                return false;
            const bool last = i == parts.size() - 1;
            if (part.startsWith(QLatin1Char('.')) &&
                !(last && (part == headerFileName || part == headerControlFileName)))
                return false;
        }
    }
    const QString root = QFileInfo(contentFolder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The deepest part of the path that exists must lie inside the folder:
    // a link out would otherwise lend the server a whole other tree, also for
    // the names it tries beside a missing file.
    QString path =
        root + QLatin1Char('/') + localUri.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    while (!QFileInfo::exists(path) && path.size() > root.size())
        path = QFileInfo(path).path();
    const QString real = QFileInfo(path).canonicalFilePath();
    return real == root || real.startsWith(root + QLatin1Char('/'));
}

int SyncRequestGate::beginRequest(mg_connection *connection)
{
    const mg_request_info *info = mg_get_request_info(connection);
    const auto *server = static_cast<CivetServer *>(mg_get_user_data(mg_get_context(connection)));
    const auto *folders = server ? static_cast<const SyncContentFolders *>(server->getUserContext()) : nullptr;
    if (!info || !folders) {
        sendNotFound(connection);
        return 404;
    }
    const QByteArray method = info->request_method ? QByteArray(info->request_method) : QByteArray();
    if (method != "GET" && method != "HEAD") {
        // Nothing but fetching: the server's own WebDAV and upload handling
        // would otherwise answer about, or change, the files.
        Net::HttpReply reply(Net::HttpStatus::MethodNotAllowed, "Method not allowed", "text/plain");
        reply.withHeaders({{"Allow", "GET, HEAD"}});
        Net::sendReply(reply, connection);
        return 405;
    }
    const QString raw = info->local_uri_raw ? QString::fromUtf8(info->local_uri_raw) : QString();
    if (!isServable(folders->contentFolderPath(), raw, localUri(connection))) {
        sendNotFound(connection);
        return 404;
    }
    // Nothing is served but files: a request to switch protocols is
    // refused here with a status line, never handed to the server's
    // WebSocket handling, which answers it without one.
    if (mg_get_header(connection, "Upgrade")) {
        Net::HttpReply reply(Net::HttpStatus::BadRequest, "Only files are served here", "text/plain");
        reply.withHeaders({{"Connection", "close"}});
        Net::sendReply(reply, connection);
        return 400;
    }
    return normaliseRange(connection, folders->contentFolderPath(), localUri(connection));
}

namespace {

// A decimal number of a byte range; one past the largest file saturates,
// as it lies past any file.
std::optional<qint64> rangeNumber(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value > (most - 9) / 10 ? most : value * 10 + (c - '0');
    }
    return value;
}

} // namespace

SyncRequestGate::RangeCheck SyncRequestGate::checkRange(QByteArrayView header, qint64 size)
{
    const QByteArray text = header.trimmed().toByteArray();
    const RangeCheck ignored{RangeCheck::Ignore, {}};
    // Other units are not ranges the server knows: the whole file.
    if (!text.toLower().startsWith("bytes="))
        return ignored;
    const QList<QByteArray> specs = text.mid(6).split(',');
    // The first range the file can answer, as its first and last byte.
    std::optional<std::pair<qint64, qint64>> first;
    for (const QByteArray &part : specs) {
        const QByteArray spec = part.trimmed();
        const qsizetype dash = spec.indexOf('-');
        if (dash < 0)
            return ignored;
        const QByteArray startText = spec.left(dash).trimmed();
        const QByteArray endText = spec.mid(dash + 1).trimmed();
        if (startText.isEmpty()) {
            // The last n bytes, or the whole file when it has fewer.
            const std::optional<qint64> count = rangeNumber(endText);
            if (!count)
                return ignored;
            if (*count > 0 && size > 0 && !first)
                first = {size - std::min(*count, size), size - 1};
            continue;
        }
        const std::optional<qint64> start = rangeNumber(startText);
        std::optional<qint64> end;
        if (!endText.isEmpty())
            end = rangeNumber(endText);
        if (!start || (!endText.isEmpty() && (!end || *end < *start)))
            return ignored;
        if (*start >= size || first)
            continue;
        first = {*start, end ? std::min(*end, size - 1) : size - 1};
    }
    if (!first)
        return {RangeCheck::Unsatisfiable, {}};
    // What the server reads as it should: the first byte and the last, or
    // the first alone when the range runs to the file's end.
    const QByteArray closed = "bytes=" + QByteArray::number(first->first) + '-' + QByteArray::number(first->second);
    const QByteArray open = "bytes=" + QByteArray::number(first->first) + '-';
    const bool toTheEnd = first->second == size - 1;
    const QByteArray sent = header.toByteArray();
    if (sent == closed || (toTheEnd && sent == open))
        return {};
    if (closed.size() <= sent.size())
        return {RangeCheck::Rewrite, closed};
    if (toTheEnd && open.size() <= sent.size())
        return {RangeCheck::Rewrite, open};
    // Longer than the text it would replace (a suffix range's numbers grow
    // so): the gate answers it.
    return {RangeCheck::Tail, closed};
}

namespace {

// The header of the request by its name, to be changed in place; null when
// there is none.
mg_header *requestHeader(mg_connection *connection, const char *name)
{
    auto *info = const_cast<mg_request_info *>(mg_get_request_info(connection));
    for (int i = 0; info && i < info->num_headers && i < MG_MAX_HEADERS; ++i)
        if (info->http_headers[i].name && ::strcasecmp(info->http_headers[i].name, name) == 0)
            return &info->http_headers[i];
    return nullptr;
}

// The request goes on as if it had no such header: its name is changed in
// the request's own buffer, to one of the same length that no one reads.
void dropHeader(mg_connection *connection, const char *name)
{
    while (mg_header *header = requestHeader(connection, name))
        const_cast<char *>(header->name)[0] = 'X';
}

// A suffix range: the server would answer the whole file, so its bytes
// are sent here. 206, or 404 when the file cannot be read.
int sendTail(mg_connection *connection, const QString &path, qint64 size, qint64 first, qint64 last)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(first)) {
        sendNotFound(connection);
        return 404;
    }
    const mg_request_info *info = mg_get_request_info(connection);
    const bool head = info && info->request_method && std::strcmp(info->request_method, "HEAD") == 0;
    const qint64 length = last - first + 1;
    const std::string header =
        fmt::format("HTTP/1.1 206 Partial Content\r\nContent-Type: {}\r\nContent-Length: {}\r\n"
                    "Content-Range: bytes {}-{}/{}\r\nAccept-Ranges: bytes\r\nConnection: close\r\n\r\n",
                    mg_get_builtin_mime_type(QFile::encodeName(path).constData()), length, first, last, size);
    if (mg_write(connection, header.data(), header.size()) <= 0 || head)
        return 206;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (qint64 left = length; left > 0;) {
        const qint64 got = file.read(chunk.data(), std::min<qint64>(left, chunk.size()));
        if (got <= 0 || mg_write(connection, chunk.constData(), std::size_t(got)) <= 0)
            break;
        left -= got;
    }
    return 206;
}

// Gives the web server's file handling a Range header it answers as
// HTTP/1.1 says, or answers the request itself (a suffix range, or one the
// file cannot satisfy); the status when the request is answered, else 0.
int normaliseRange(mg_connection *connection, const QString &contentFolder, const QString &localUri)
{
    const char *range = mg_get_header(connection, "Range");
    const QFileInfo file(contentFolder + localUri);
    if (!range || !file.isFile())
        return 0;
    const SyncRequestGate::RangeCheck check = SyncRequestGate::checkRange(range, file.size());
    switch (check.kind) {
    case SyncRequestGate::RangeCheck::Keep: return 0;
    case SyncRequestGate::RangeCheck::Rewrite:
        // The header's text lies in the request's own buffer, and what
        // replaces it is never longer.
        if (std::size_t(check.header.size()) <= std::strlen(range)) {
            std::memcpy(const_cast<char *>(range), check.header.constData(), std::size_t(check.header.size()) + 1);
            return 0;
        }
        dropHeader(connection, "Range");
        return 0;
    case SyncRequestGate::RangeCheck::Ignore: dropHeader(connection, "Range"); return 0;
    case SyncRequestGate::RangeCheck::Tail: {
        const QByteArray numbers = check.header.mid(6);
        const qsizetype dash = numbers.indexOf('-');
        return sendTail(connection, file.filePath(), file.size(), numbers.left(dash).toLongLong(),
                        numbers.mid(dash + 1).toLongLong());
    }
    case SyncRequestGate::RangeCheck::Unsatisfiable: break;
    }
    Net::HttpReply reply(Net::HttpStatus::RangeNotSatisfiable, std::string(), "text/plain");
    reply.withHeaders({{"Content-Range", "bytes */" + std::to_string(file.size())}});
    Net::sendReply(reply, connection);
    return 416;
}

} // namespace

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
    if (!m_addedAddresses.isEmpty()) {
        const QList<QHostAddress> own = QNetworkInterface::allAddresses();
        for (const QHostAddress &address : m_addedAddresses)
            if (!addresses.contains(address) && (address.isLoopback() || own.contains(address)))
                addresses.append(address);
    }
    // A controller whose session reaches this machine over the loopback
    // (a simulator, a bridge on this machine) is told no server address and
    // fetches from there too; nothing off this machine reaches it there.
    if (const QHostAddress loopback(QHostAddress::LocalHost); !addresses.contains(loopback))
        addresses.append(loopback);
    return addresses;
}

namespace {

// The address as IPv4, also when the session gave it IPv4-mapped.
std::optional<QHostAddress> ipv4Of(const QHostAddress &address)
{
    const QHostAddress plain = Net::plainAddress(address);
    return plain.protocol() == QAbstractSocket::IPv4Protocol ? std::optional<QHostAddress>(plain) : std::nullopt;
}

} // namespace

bool SyncServer::listensOn(const QHostAddress &address) const
{
    const std::optional<QHostAddress> ipv4 = ipv4Of(address);
    return isRunning() && ipv4 && m_boundAddresses.contains(*ipv4);
}

Talvik::Result<> SyncServer::listenAlsoOn(const QHostAddress &address)
{
    if (listensOn(address))
        return Talvik::success();
    if (!isRunning() || !m_front)
        return Talvik::failure(QCoreApplication::translate("SyncServer", "The sync server is not running."));
    const std::optional<QHostAddress> ipv4 = ipv4Of(address);
    if (!ipv4)
        return Talvik::failure(QCoreApplication::translate("SyncServer", "Only IPv4 addresses can be served."));
    // Beside the running listeners: a restart would cut every fetch in
    // flight and free the port, for anything on this machine to take, in
    // the gap.
    if (const Talvik::Result<> added = m_front->addListener(*ipv4, m_port); !added) {
        logLine(LogLevel::Warning, "sync server: cannot listen on %s port %u: %s", qUtf8Printable(ipv4->toString()),
                unsigned(m_port), qUtf8Printable(added.error()));
        return added;
    }
    // Served again whenever the server starts anew, while it is this
    // machine's.
    if (!m_addedAddresses.contains(*ipv4))
        m_addedAddresses.append(*ipv4);
    m_boundAddresses.append(*ipv4);
    logLine(LogLevel::Info, "sync server: now also listening on %s", qUtf8Printable(ipv4->toString()));
    return Talvik::success();
}

Talvik::Failure SyncServer::startFailure(const QString &port, const QString &reason, int error)
{
    // Asked before the half-started server gives its descriptors back. At
    // the limit of open files every step fails, whatever the port: the port
    // is then no one's fault.
    const int shortage = error == EMFILE || error == ENFILE ? error : FileUtils::descriptorShortage();
    stop();
    QString text = QCoreApplication::translate("SyncServer", "Failed to start the sync server.");
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    text += QLatin1Char('\n');
    if (shortage == ENFILE) {
        text += QCoreApplication::translate("SyncServer",
                                            "%1: the system has as many files open as its limit allows. Close "
                                            "other programs or raise the system's limit of open files, then "
                                            "start the sync server again.")
                    .arg(FileUtils::systemErrorString(shortage));
        return Talvik::failure(text);
    }
    if (shortage == EMFILE) {
        const std::optional<long long> limit = Os::openFilesLimit();
        text += limit ? QCoreApplication::translate("SyncServer",
                                                    "%1: the program has as many files and connections open as "
                                                    "its limit of %2 open files allows. Raise the limit (ulimit "
                                                    "-n) or close some of them, then start the sync server again.")
                            .arg(FileUtils::systemErrorString(shortage))
                            .arg(*limit)
                      : QCoreApplication::translate("SyncServer",
                                                    "%1: the program has as many files and connections open as "
                                                    "its limit of open files allows. Raise the limit (ulimit -n) "
                                                    "or close some of them, then start the sync server again.")
                            .arg(FileUtils::systemErrorString(shortage));
        return Talvik::failure(text);
    }
    text += QCoreApplication::translate("SyncServer", "Please check if any other applications are using port "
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

// The web server's options. It starts on a free loopback port, which is
// then traded for the private socket; the front passes it complete
// requests only.
std::vector<std::string> serverOptions(const QString &root, int threads)
{
    return {"document_root", root.toStdString(), "listening_ports", "127.0.0.1:0", "num_threads",
            std::to_string(threads), "enable_directory_listing", "no",
            // Nothing in the served folder is ever run, whatever its name:
            // the content is what the controllers fetch, and a program run
            // from it would also fork this process.
            "cgi_pattern", "", "cgi2_pattern", "", "ssi_pattern", "",
            // Controllers send short GETs; nothing larger is needed.
            "max_request_size", "16384",
            // A worker writes into the front's window, which drains at the
            // client's pace: a slow controller's reply may take longer than
            // any fixed time, and the front closes a connection that moves
            // nothing for its idle deadline, letting the worker go at once.
            // This only bounds a worker whose front has gone.
            "request_timeout_ms", std::to_string(2 * SyncRequestFront::Limits().idleTimeoutMs)};
}

// The descriptor of this process's socket listening on the address and
// port, or -1. CivetWeb does not hand its listening sockets out.
int listeningDescriptor(const QHostAddress &address, quint16 port)
{
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    const int own = ::dirfd(folder);
    int found = -1;
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || descriptor == own)
            continue;
        int listening = 0;
        socklen_t listeningSize = sizeof listening;
        sockaddr_in bound{};
        socklen_t boundSize = sizeof bound;
        if (::getsockopt(int(descriptor), SOL_SOCKET, SO_ACCEPTCONN, &listening, &listeningSize) == 0 &&
            listening != 0 && ::getsockname(int(descriptor), reinterpret_cast<sockaddr *>(&bound), &boundSize) == 0 &&
            bound.sin_family == AF_INET && ntohs(bound.sin_port) == port &&
            ntohl(bound.sin_addr.s_addr) == address.toIPv4Address()) {
            found = int(descriptor);
            break;
        }
    }
    ::closedir(folder);
    return found;
}

// CivetWeb as Debian builds it listens on TCP only, and a loopback port can
// be reached by anything on the machine, past the front and its bounds. Its
// listening descriptor is therefore made a local stream socket in a folder
// only this user can enter, before any request is passed on: the web server
// accepts from it as it did from the port, and the port closes. A listener
// that does not block keeps an accept that finds nothing from holding the
// web server's master thread.
bool moveToLocalSocket(int descriptor, const std::string &path)
{
    const int local = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (local < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        ::close(local);
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int old = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (::bind(local, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(local, SOMAXCONN) != 0 || old < 0 || ::dup3(local, descriptor, O_CLOEXEC) < 0) {
        const int error = errno;
        ::close(local);
        if (old >= 0)
            ::close(old);
        errno = error;
        return false;
    }
    ::close(local);
    // The master thread may be waiting on the port itself. A wait keeps
    // listening to what it began with, so the port's shutdown wakes it, and
    // it then looks at the local socket in its place: a connection waiting
    // there makes it take that one and wait anew on the local socket, where
    // its stop can wake it. Without one it would sleep on until its poll
    // timed out, and a stop in those two seconds would wait for that.
    const int nudge = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (nudge >= 0 && ::connect(nudge, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        logLine(LogLevel::Notice, "sync server: cannot wake the web server on its private socket: %s",
                qUtf8Printable(FileUtils::systemErrorString(errno)));
    ::shutdown(old, SHUT_RDWR);
    ::close(old);
    if (nudge >= 0)
        ::close(nudge);
    return true;
}

// The web server's private folders are named after the process that made
// them, so that one left by a run that was killed can be told from one in
// use by another instance.
const QString kPrivateFolderPrefix = QStringLiteral("orvello-sync-");
constexpr char kPrivateSocketName[] = "web";

QString privateFolderTemplate()
{
    return QDir::tempPath() + QLatin1Char('/') + kPrivateFolderPrefix + QString::number(qint64(::getpid())) +
           QStringLiteral("-XXXXXX");
}

// The process that made a private folder, from its name: the prefix, the
// pid, '-' and the six characters QTemporaryDir adds; nothing for any other
// name.
std::optional<pid_t> privateFolderOwner(const QString &name)
{
    if (!name.startsWith(kPrivateFolderPrefix))
        return std::nullopt;
    const QStringView rest = QStringView(name).mid(kPrivateFolderPrefix.size());
    const qsizetype dash = rest.indexOf(u'-');
    if (dash <= 0 || rest.size() - dash - 1 != 6)
        return std::nullopt;
    const QStringView digits = rest.left(dash);
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 pid = digits.toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return std::nullopt;
    return pid_t(pid);
}

bool processRuns(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether a web server still listens on the socket at path: the pid in a
// folder's name cannot tell an owner in another pid namespace that shares
// the temporary folder. Only a refused connection counts as nobody there.
bool socketAnswers(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= qsizetype(sizeof address.sun_path))
        return true;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    const Os::FileDescriptor probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!probe.isValid())
        return true;
    return ::connect(probe.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ||
           errno != ECONNREFUSED;
}

// Whether the open folder holds nothing, or nothing but the entry of the
// web server's socket.
bool holdsOnlyTheSocket(int folder)
{
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!entries) {
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    bool onlySocket = true;
    while (const dirent *entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != ".." && name != kPrivateSocketName)
            onlySocket = false;
    }
    ::closedir(entries);
    return onlySocket;
}

// Removes the private folders that runs of this user killed before they could
// remove their own: real folders only (a link of that name is left alone and
// never followed), whose owner no longer runs, holding nothing but the
// socket the web server listened on. Anything else there is left as found.
void sweepLeftoverPrivateFolders()
{
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    const Os::FileDescriptor tempFolder(::open(temp.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!tempFolder.isValid())
        return;
    const QStringList names = QDir(QDir::tempPath())
                                  .entryList(QStringList{kPrivateFolderPrefix + QLatin1Char('*')},
                                             QDir::AllEntries | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        const std::optional<pid_t> owner = privateFolderOwner(name);
        if (!owner || *owner == ::getpid() || processRuns(*owner))
            continue;
        const QByteArray encoded = QFile::encodeName(name);
        const Os::FileDescriptor folder(
            ::openat(tempFolder.get(), encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status
        {};
        if (!folder.isValid() || ::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid())
            continue;
        if (!holdsOnlyTheSocket(folder.get()))
            continue;
        struct stat socketStatus
        {};
        if (::fstatat(folder.get(), kPrivateSocketName, &socketStatus, AT_SYMLINK_NOFOLLOW) == 0 &&
            (!S_ISSOCK(socketStatus.st_mode) ||
             socketAnswers(QDir::tempPath() + QLatin1Char('/') + name + QLatin1Char('/') +
                           QLatin1String(kPrivateSocketName)) ||
             ::unlinkat(folder.get(), kPrivateSocketName, 0) != 0))
            continue;
        if (::unlinkat(tempFolder.get(), encoded.constData(), AT_REMOVEDIR) == 0)
            logLine(LogLevel::Info, "sync server: removed %s, left by a run that ended without removing it",
                    qUtf8Printable(name));
    }
}

} // namespace

int SyncServer::workerCount(int simultaneousSyncs)
{
    // One worker per simultaneous sync, and a few for the manifests and
    // headers that controllers waiting for their turn fetch. Slow and idle
    // connections wait in the front, not on a worker.
    constexpr int manifestWorkers = 4;
    constexpr int mostSyncs = 64;
    return std::clamp(simultaneousSyncs, 1, mostSyncs) + manifestWorkers;
}

void SyncServer::setAdmittedPeers(const QList<QHostAddress> &addresses)
{
    std::unordered_set<quint32> admitted;
    admitted.reserve(std::size_t(addresses.size()));
    for (const QHostAddress &address : addresses)
        if (const std::optional<QHostAddress> ipv4 = ipv4Of(address))
            admitted.insert(ipv4->toIPv4Address());
    if (admitted == m_admittedPeers)
        return;
    // The log names the change, a few addresses of each side at most, so
    // that a large site's every change is not a line of all its addresses.
    constexpr int named = 16;
    const auto difference = [named](const std::unordered_set<quint32> &from,
                                    const std::unordered_set<quint32> &without) {
        QStringList texts;
        int count = 0;
        for (const quint32 address : from) {
            if (without.count(address))
                continue;
            if (++count <= named)
                texts.append(QHostAddress(address).toString());
        }
        if (count > named)
            texts.append(QStringLiteral("%1 more").arg(count - named));
        return texts.isEmpty() ? QStringLiteral("none") : texts.join(QStringLiteral(", "));
    };
    logLine(LogLevel::Info, "sync server: serving the controllers at %zu addresses; added: %s; gone: %s",
            admitted.size(), qUtf8Printable(difference(admitted, m_admittedPeers)),
            qUtf8Printable(difference(m_admittedPeers, admitted)));
    m_admittedPeers = std::move(admitted);
    if (m_front)
        m_front->setAdmittedIpv4(m_admittedPeers);
}

QList<QHostAddress> SyncServer::admittedPeers() const
{
    QList<QHostAddress> addresses;
    addresses.reserve(qsizetype(m_admittedPeers.size()));
    for (const quint32 address : m_admittedPeers)
        addresses.append(QHostAddress(address));
    return addresses;
}

long SyncServer::refusedConnections() const
{
    return m_front ? m_front->refusedCount() : 0;
}

int SyncServer::heldConnections() const
{
    return m_front ? m_front->connectionCount() : 0;
}

int SyncServer::connectionBound() const
{
    return m_front && m_front->isRunning() ? m_front->bound() : 0;
}

Talvik::Result<> SyncServer::start()
{
    const int configuredPort = m_preferences ? m_preferences->value(SyncPreference::WebServerPort).toInt() : 20080;
    const QString portText = QString::number(configuredPort);
    if (!m_folders) {
        logLine(LogLevel::Error, "sync server: no content folder to serve");
        return startFailure(portText, QCoreApplication::translate("SyncServer", "No location is open to serve."));
    }
    const int threads =
        workerCount(m_preferences ? m_preferences->value(SyncPreference::SimultaneousSyncNum).toInt() : 4);
    const QList<QHostAddress> addresses = listenAddresses();
    const QString root = QDir(m_folders->contentFolderPath()).absolutePath();
    QDir().mkpath(root);
    const auto portFailure = [&](int error = 0) {
        return startFailure(portText,
                            QCoreApplication::translate("SyncServer", "Port %1 could not be opened on %2.")
                                .arg(portText, addressList(addresses)),
                            error);
    };

    // A running server holds the port the new one wants.
    stop();
    if (configuredPort < 0 || configuredPort > 65535)
        return portFailure();
    std::unique_ptr<CivetServer> server;
    try {
        // The gate sees every request before the handlers and the server's
        // own handling.
        CivetCallbacks callbacks;
        callbacks.begin_request = &SyncRequestGate::beginRequest;
        callbacks.log_message = [](const mg_connection *, const char *message) {
            logLine(LogLevel::Warning, "sync server: %s", message);
            return 1;
        };
        server = std::make_unique<CivetServer>(serverOptions(root, threads), &callbacks,
                                               static_cast<const void *>(m_folders));
    } catch (const CivetException &error) {
        const int cause = errno;
        logLine(LogLevel::Error, "sync server: %s", error.what());
        return portFailure(cause);
    }
    if (!server->getContext() || server->getListeningPorts().empty())
        return portFailure(errno);
    m_server = std::move(server);
    try {
        auto manifest = std::make_unique<SyncManifestHandler>(*m_folders);
        m_server->addHandler("**/sync_manifest", manifest.get());
        m_handlers.push_back(std::move(manifest));
    } catch (const CivetException &error) {
        logLine(LogLevel::Error, "sync server: %s", error.what());
        return startFailure(portText,
                            QCoreApplication::translate("SyncServer", "Its request handlers could not be installed."));
    }
    sweepLeftoverPrivateFolders();
    auto privateFolder = std::make_unique<QTemporaryDir>(privateFolderTemplate());
    const std::string backPath =
        QFile::encodeName(privateFolder->filePath(QLatin1String(kPrivateSocketName))).toStdString();
    const int listening =
        listeningDescriptor(QHostAddress(QHostAddress::LocalHost), quint16(m_server->getListeningPorts().front()));
    if (!privateFolder->isValid() || listening < 0 || !moveToLocalSocket(listening, backPath)) {
        const int cause = errno;
        logLine(LogLevel::Error, "sync server: cannot give the web server a private socket: %s",
                qUtf8Printable(FileUtils::systemErrorString(cause)));
        return startFailure(portText,
                            QCoreApplication::translate("SyncServer", "Its private socket could not be made."), cause);
    }
    m_privateFolder = std::move(privateFolder);
    m_privateListener = listening;
    auto front = std::make_unique<SyncRequestFront>();
    front->setAdmittedIpv4(m_admittedPeers);
    front->setServedFolder(QFile::encodeName(root).toStdString());
    SyncRequestFront::Limits limits;
    limits.backSlots = threads;
    QString reason;
    const std::optional<quint16> bound = front->start(addresses, quint16(configuredPort), backPath, limits, &reason);
    if (!bound) {
        const int cause = errno;
        logLine(LogLevel::Error, "sync server: cannot listen on port %s: %s", qUtf8Printable(portText),
                qUtf8Printable(reason));
        return portFailure(cause);
    }
    m_front = std::move(front);
    m_boundAddresses = addresses;
    m_port = *bound;
    logLine(LogLevel::Info, "sync server: serving %s on port %u with %d workers, holding at most %d connections",
            qUtf8Printable(root), unsigned(m_port), threads, m_front->bound());
    return Talvik::success();
}

void SyncServer::stop()
{
    // No new request reaches the web server once the front has gone.
    m_front.reset();
    if (m_server) {
        // CivetWeb's master thread looks at its stop flag only between waits
        // on its listener, seconds apart while nobody connects: shutting the
        // listener down wakes it at once. It still owns and closes the
        // descriptor.
        if (m_privateListener >= 0)
            ::shutdown(m_privateListener, SHUT_RDWR);
        m_server->close();
        m_server.reset();
    }
    m_privateListener = -1;
    m_privateFolder.reset();
    while (!m_handlers.empty())
        m_handlers.pop_back();
    m_port = 0;
    m_boundAddresses.clear();
}
