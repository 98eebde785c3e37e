#pragma once

#include "net/socket.h"

#include <CivetServer.h>

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A CivetWeb server on 127.0.0.1 with a system-chosen port whose handler
// answers every GET and POST; the handler runs on a server worker thread.
//
// Stopping a CivetWeb server takes about two seconds once it has served a
// connection, so the tests of a process share one server that is never
// stopped, each test putting in its own handler. A test that needs many
// connections served at once makes its own with more worker threads.
class CivetTestServer
{
public:
    using Handler = std::function<void(mg_connection *)>;

    explicit CivetTestServer(int threads)
        : m_server(std::vector<std::string>{"listening_ports", "127.0.0.1:0", "num_threads", std::to_string(threads)})
    {
        m_server.addHandler("/", m_civetHandler);
        const std::vector<int> ports = m_server.getListeningPorts();
        EXPECT_EQ(ports.size(), 1u);
        m_port = ports.empty() ? 0 : uint16_t(ports.front());
    }

    static CivetTestServer &withHandler(Handler handler)
    {
        static CivetTestServer *server = new CivetTestServer;
        server->setHandler(std::move(handler));
        return *server;
    }

    void setHandler(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }

    uint16_t port() const { return m_port; }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

    // Sends the bytes on a fresh connection and reads until the server
    // closes it (requests should say "Connection: close").
    QByteArray exchange(const QByteArray &request, bool closeWriting = false) const
    {
        Net::Socket socket = connectAndSend(request);
        if (closeWriting)
            socket.shutdown(1);
        return receiveAll(socket);
    }

    // A fresh connection that has sent the bytes and stays open, as a client
    // that is still to send the rest of its request.
    Net::Socket connectAndSend(const QByteArray &bytes) const
    {
        sentRequests().fetch_add(1, std::memory_order_release);
        Net::Socket socket;
        EXPECT_TRUE(socket.open(Net::Socket::Stream));
        socket.setOptions(Net::Socket::ReceiveTimeout | Net::Socket::SendTimeout, 15000);
        EXPECT_EQ(socket.connect(Net::SocketAddress(0x7F000001, m_port)), 1);
        sendAll(socket, bytes);
        return socket;
    }

    static void sendAll(Net::Socket &socket, const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t count = socket.send(bytes.constData() + sent, size_t(bytes.size() - sent));
            if (count <= 0)
                break;
            sent += count;
        }
    }

    // Reads until the server closes the connection, then closes it too.
    static QByteArray receiveAll(Net::Socket &socket)
    {
        QByteArray response;
        char buffer[8192];
        for (;;) {
            const ssize_t count = socket.receive(buffer, sizeof buffer);
            if (count <= 0)
                break;
            response.append(buffer, count);
        }
        socket.close();
        handledRequests().load(std::memory_order_acquire);
        return response;
    }

    // What a client did before sending a request happens before the
    // handler runs, and what the handler did happens before the client reads
    // the reply: the socket orders them. ThreadSanitizer does not see order
    // through sockets, so both sides also pass through these counters.
    static std::atomic<int> &sentRequests()
    {
        static std::atomic<int> count{0};
        return count;
    }
    static std::atomic<int> &handledRequests()
    {
        static std::atomic<int> count{0};
        return count;
    }

    // A request with a body, closing the connection after the reply.
    QByteArray post(const QByteArray &contentType, const QByteArray &body) const
    {
        QByteArray request = "POST /body HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (!contentType.isEmpty())
            request += "Content-Type: " + contentType + "\r\n";
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        return exchange(request);
    }

    QByteArray get(const QByteArray &path = "/") const
    {
        return exchange("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    }

    // Runs curl with the arguments; its standard output.
    static QByteArray curl(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("curl"),
                      QStringList{QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("20")} +
                          arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

private:
    CivetTestServer() : CivetTestServer(2) {}

    class Dispatch : public CivetHandler
    {
    public:
        explicit Dispatch(CivetTestServer &owner) : m_owner(owner) {}
        bool handleGet(CivetServer *, mg_connection *connection) override { return handle(connection); }
        bool handlePost(CivetServer *, mg_connection *connection) override { return handle(connection); }

    private:
        bool handle(mg_connection *connection)
        {
            sentRequests().load(std::memory_order_acquire);
            Handler handler;
            {
                std::lock_guard lock(m_owner.m_mutex);
                handler = m_owner.m_handler;
            }
            if (handler)
                handler(connection);
            handledRequests().fetch_add(1, std::memory_order_release);
            return true;
        }
        CivetTestServer &m_owner;
    };

    std::mutex m_mutex;
    Handler m_handler;
    Dispatch m_civetHandler{*this};
    CivetServer m_server;
    uint16_t m_port = 0;
};
