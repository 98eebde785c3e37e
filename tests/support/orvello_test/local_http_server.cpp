/*
 * Serves canned HTTP replies on the loopback interface and records what clients sent, with a
 * parser for multipart bodies beside it. One thread accepts a connection, reads a whole request
 * under a deadline, records it, asks the handler for a reply, sends it and closes, so connections
 * are served strictly one after another. The test's threads share the handler and the request list
 * with that thread under one mutex. A byte in the wake pipe ends the loop when the server is
 * destroyed.
 */
#include "orvello_test/local_http_server.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

namespace OrvelloTest {

namespace {

// Bounds the unread bytes held while a line end is still missing, so it limits a single line and
// not the header block as a whole.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;
// Counts for reading the whole request, not for each read. A client that stays silent holds up the
// connections behind it for this long.
constexpr int kConnectionTimeoutMs = 15000;

// Buffered reads from one connection, each bounded by the connection's deadline.
class ConnectionReader
{
public:
    explicit ConnectionReader(int descriptor) : m_descriptor(descriptor) { m_clock.start(); }

    bool readLine(QByteArray &line)
    {
        for (;;) {
            // The search starts at the first unread byte again after each fill, because fill() may
            // have moved the data. The line is returned without its CRLF.
            const qsizetype end = m_buffer.indexOf("\r\n", m_position);
            if (end >= 0) {
                line = m_buffer.mid(m_position, end - m_position);
                m_position = end + 2;
                return true;
            }
            if (m_buffer.size() - m_position > kMaxHeaderBytes || !fill())
                return false;
        }
    }

    // Appends to bytes instead of replacing them, which lets the chunked reader gather its chunks
    // in one body. On failure bytes is left as it was.
    bool readExact(qsizetype count, QByteArray &bytes)
    {
        while (m_buffer.size() - m_position < count) {
            if (!fill())
                return false;
        }
        bytes.append(m_buffer.mid(m_position, count));
        m_position += count;
        return true;
    }

private:
    bool fill()
    {
        // The time left shrinks with every read, so a client that sends one byte at a time cannot
        // extend the deadline.
        const qint64 remaining = kConnectionTimeoutMs - m_clock.elapsed();
        if (remaining <= 0)
            return false;
        pollfd entry{m_descriptor, POLLIN, 0};
        if (poll(&entry, 1, int(remaining)) <= 0)
            return false;
        char chunk[65536];
        const ssize_t received = recv(m_descriptor, chunk, sizeof chunk, 0);
        // Zero means that the peer has closed its side; with data still awaited, that counts as a
        // failure like an error does.
        if (received <= 0)
            return false;
        // Bytes already read are dropped before new ones come in, so the buffer does not keep the
        // whole request a second time.
        if (m_position > 0) {
            m_buffer.remove(0, m_position);
            m_position = 0;
        }
        m_buffer.append(chunk, received);
        return true;
    }

    int m_descriptor;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    QElapsedTimer m_clock;
};

// Joins the chunks into body: "5", "hello", "0" and an empty line, each ended by CRLF, give
// "hello".
bool readChunkedBody(ConnectionReader &reader, QByteArray &body)
{
    for (;;) {
        QByteArray sizeLine;
        if (!reader.readLine(sizeLine))
            return false;
        bool ok = false;
        // The size is hexadecimal and anything after a semicolon is ignored: "1A;x=y" is 26 bytes.
        const qsizetype size = sizeLine.split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || body.size() + size > kMaxBodyBytes)
            return false;
        // A chunk of size zero ends the body. The trailer lines after it are read and dropped up
        // to the empty one.
        if (size == 0) {
            QByteArray trailer;
            do {
                if (!reader.readLine(trailer))
                    return false;
            } while (!trailer.isEmpty());
            return true;
        }
        QByteArray crlf;
        if (!reader.readExact(size, body) || !reader.readExact(2, crlf))
            return false;
    }
}

bool readRequest(int descriptor, RecordedRequest &request)
{
    ConnectionReader reader(descriptor);
    QByteArray line;
    if (!reader.readLine(line))
        return false;
    const QList<QByteArray> parts = line.split(' ');
    // Method, target and version must be parted by single spaces; a further space makes a fourth
    // part and the request is refused.
    if (parts.size() != 3)
        return false;
    request.method = parts[0];
    request.target = parts[1];
    request.version = parts[2];

    for (;;) {
        if (!reader.readLine(line))
            return false;
        if (line.isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon or with an empty name. Only the first colon splits, so
        // "Host: a:80" keeps "a:80" as its value.
        if (colon <= 0)
            return false;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    // Chunked coding is looked at first, so a Content-Length sent along with it is ignored.
    if (request.header("Transfer-Encoding").toLower().contains("chunked"))
        return readChunkedBody(reader, request.body);
    const QByteArray lengthText = request.header("Content-Length");
    // Without either header the request has no body, which is the normal case for a GET.
    if (lengthText.isEmpty())
        return true;
    bool ok = false;
    const qsizetype length = lengthText.toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxBodyBytes)
        return false;
    return reader.readExact(length, request.body);
}

void sendAll(int descriptor, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error, where SIGPIPE would end the test program.
        const ssize_t count = ::send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (count <= 0)
            return;
        sent += count;
    }
}

QByteArray replyBytes(const CannedReply &reply)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto &[name, value] : reply.headers)
        bytes += name + ": " + value + "\r\n";
    // The length is taken from the body here, so a handler that puts its own Content-Length in the
    // headers would send the header twice.
    bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    bytes += reply.body;
    return bytes;
}

// The value of a header parameter such as name="x"; quotes are not unescaped.
bool headerParameter(const QByteArray &header, const QByteArray &parameter, QByteArray &value)
{
    for (QByteArray piece : header.split(';')) {
        piece = piece.trimmed();
        // The equals sign belongs to the match, so asking for "name" does not find "name*=".
        if (!piece.startsWith(parameter + '='))
            continue;
        value = piece.mid(parameter.size() + 1);
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return true;
    }
    return false;
}

} // namespace

QByteArray headerValue(const HeaderList &headers, const QByteArray &name)
{
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

CannedReply CannedReply::json(int status, const QByteArray &reason, const QByteArray &body)
{
    return CannedReply{status, reason, {{"Content-Type", "application/json"}}, body};
}

CannedReply CannedReply::text(int status, const QByteArray &reason, const QByteArray &body)
{
    return CannedReply{status, reason, {{"Content-Type", "text/plain"}}, body};
}

LocalHttpServer::LocalHttpServer()
{
    // The port in the address stays 0, which makes the system pick a free one; getsockname below
    // reads it back.
    m_listenDescriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listenDescriptor == -1 || ::bind(m_listenDescriptor, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listenDescriptor, 16) != 0 ||
        getsockname(m_listenDescriptor, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "the local HTTP server cannot listen on 127.0.0.1";
        if (m_listenDescriptor != -1)
            ::close(m_listenDescriptor);
        // Makes isListening() false. No thread was started, so the destructor has nothing to join.
        m_listenDescriptor = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started last, when the descriptors it polls are ready. Clients can connect even before it
    // runs, since the socket already listens and queues them.
    m_thread = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    if (m_thread.joinable()) {
        const char stop = 0;
        // The loop polls without a timeout, so this byte is what wakes it. A request being served
        // is finished first.
        [[maybe_unused]] const ssize_t written = ::write(m_wakePipe[1], &stop, 1);
        m_thread.join();
    }
    // Closed only after the join, while no thread can still be polling them.
    for (int descriptor : {m_listenDescriptor, m_wakePipe[0], m_wakePipe[1]}) {
        if (descriptor != -1)
            ::close(descriptor);
    }
}

QString LocalHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QUrl LocalHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://%1%2").arg(hostAndPort(), path));
}

void LocalHttpServer::setHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

QList<RecordedRequest> LocalHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int LocalHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs) const
{
    // Each check takes the lock and releases it again, so the server thread can record requests
    // during the wait.
    return waitUntil([&] { return requestCount() >= count; }, timeoutMs);
}

void LocalHttpServer::run()
{
    for (;;) {
        pollfd entries[2] = {{m_listenDescriptor, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (poll(entries, 2, -1) < 0)
            continue;
        // Looked at before the listening socket, so a stop wins over a connection that is waiting
        // as well.
        if (entries[1].revents)
            return;
        const int descriptor = ::accept4(m_listenDescriptor, nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor == -1)
            continue;
        serve(descriptor);
        ::close(descriptor);
    }
}

void LocalHttpServer::serve(int descriptor)
{
    RecordedRequest request;
    // A request that cannot be read in full is neither recorded nor answered; the client just sees
    // the connection close.
    if (!readRequest(descriptor, request))
        return;
    Handler handler;
    {
        // The request is recorded before the reply goes out, so a client that has its answer finds
        // it in requests(). The handler is copied and called outside the lock, which lets it use
        // requests() or setHandler() without a deadlock.
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        handler = m_handler;
    }
    const CannedReply reply = handler ? handler(request) : CannedReply{};
    sendAll(descriptor, replyBytes(reply));
    ::shutdown(descriptor, SHUT_WR);
}

QList<MultipartPart> parseMultipart(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray boundary;
    if (!headerParameter(contentType, "boundary", boundary) || boundary.isEmpty())
        return {};
    const QByteArray delimiter = "--" + boundary;

    QList<MultipartPart> parts;
    // At the top of each round position is at a delimiter. Any text before the first one is
    // skipped.
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes after the delimiter close the body. This is the only way to a filled result:
        // a body that breaks off earlier loses the parts already found too.
        if (body.mid(position, 2) == "--")
            return parts;
        if (body.mid(position, 2) != "\r\n")
            return {};
        position += 2;

        MultipartPart part;
        qsizetype bodyStart = position + 2; // a part without headers
        if (body.mid(position, 2) != "\r\n") {
            const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
            if (headersEnd < 0)
                return {};
            // Splitting at the line feed leaves a carriage return at the end of the line, which
            // the trim removes.
            for (const QByteArray &line : body.mid(position, headersEnd - position).split('\n')) {
                const QByteArray trimmed = line.trimmed();
                const qsizetype colon = trimmed.indexOf(':');
                if (colon > 0)
                    part.headers.append({trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed()});
            }
            bodyStart = headersEnd + 4;
        }
        // The CRLF before a delimiter belongs to the delimiter, so it is searched for with it and
        // stays out of the part's body.
        const qsizetype next = body.indexOf("\r\n" + delimiter, bodyStart);
        if (next < 0)
            return {};
        const QByteArray disposition = part.header("Content-Disposition");
        headerParameter(disposition, "name", part.name);
        part.hasFileName = headerParameter(disposition, "filename", part.fileName);
        part.body = body.mid(bodyStart, next - bodyStart);
        parts.append(part);
        // Steps over that CRLF only, to stand at the delimiter as the loop expects.
        position = next + 2;
    }
    return {};
}

} // namespace OrvelloTest
