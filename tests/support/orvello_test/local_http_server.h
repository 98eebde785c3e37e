#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include "orvello_test/wait_until.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace OrvelloTest {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The first value of a header, by its name in any case; empty when absent.
QByteArray headerValue(const HeaderList &headers, const QByteArray &name);

struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // as sent: path and query
    QByteArray version;
    HeaderList headers;
    QByteArray body; // after any chunked transfer coding is removed

    QByteArray header(const QByteArray &name) const { return headerValue(headers, name); }
};

struct CannedReply
{
    int status = 200;
    QByteArray reason = "OK";
    HeaderList headers;
    QByteArray body;

    static CannedReply json(int status, const QByteArray &reason, const QByteArray &body);
    static CannedReply text(int status, const QByteArray &reason, const QByteArray &body);
};

// A small HTTP/1.1 server on 127.0.0.1 with a port chosen by the system, for
// tests that stand in for an outside web service. It runs on its own thread,
// records every request and answers each through the handler (200 with an
// empty body by default); every connection carries one request and is closed
// after the reply.
class LocalHttpServer
{
public:
    using Handler = std::function<CannedReply(const RecordedRequest &)>;

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    bool isListening() const { return m_listenDescriptor != -1; }
    quint16 port() const { return m_port; }
    QString hostAndPort() const; // "127.0.0.1:port"
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Called on the server's thread.
    void setHandler(Handler handler);

    QList<RecordedRequest> requests() const;
    int requestCount() const;
    // Runs the calling thread's Qt events while it waits, so that a client on
    // the same thread makes progress.
    bool waitForRequests(int count, int timeoutMs = 15000) const;

private:
    void run();
    void serve(int descriptor);

    int m_listenDescriptor = -1;
    int m_wakePipe[2] = {-1, -1};
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
};

// One part of a multipart/form-data body.
struct MultipartPart
{
    HeaderList headers;
    QByteArray name; // of the Content-Disposition header
    QByteArray fileName; // as written between the quotes
    bool hasFileName = false;
    QByteArray body;

    QByteArray header(const QByteArray &headerName) const { return headerValue(headers, headerName); }
};

// Splits a multipart body by the boundary of its Content-Type header; an
// empty list when the body does not follow the format.
QList<MultipartPart> parseMultipart(const QByteArray &body, const QByteArray &contentType);

} // namespace OrvelloTest
