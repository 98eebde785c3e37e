#include "media_sync/sync/sync_content_folders.h"
#include "media_sync/sync/sync_manifest_handler.h"
#include "media_sync/sync/sync_request_front.h"
#include "media_sync/sync/sync_server.h"
#include "media_sync/zsync/zsync_maker.h"

#include "application_framework/settings/preferences.h"
#include "net/peer_descriptor_budget.h"
#include "orvello_test/descriptors_used_up.h"
#include "orvello_test/child_process.h"
#include "orvello_test/non_reading_crowd.h"
#include "orvello_test/run_tool.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/thread_cpu.h"
#include "orvello_test/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>

#include <optional>
#include <utility>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QUuid project = QUuid::fromString(QStringLiteral("{6f1c2a34-5b7d-4e8f-9a01-23456789abcd}"));

// Bytes that no compression or coincidence makes look alike.
QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = seed;
    for (char &c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return bytes;
}

// A raw connection to the server, from the given loopback address or any,
// closed at the end of its scope.
class RawClient
{
public:
    explicit RawClient(quint16 port, const QByteArray &from = {}, int receiveBuffer = 0)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            m_error = errno;
        if (m_fd >= 0 && receiveBuffer > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (m_fd >= 0 && !from.isEmpty()) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            if (::inet_pton(AF_INET, from.constData(), &local.sin_addr) != 1 ||
                ::bind(m_fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
                m_error = errno;
                ::close(m_fd);
                m_fd = -1;
            }
        }
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(port);
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
            m_error = errno;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;
    RawClient(RawClient &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    RawClient &operator=(RawClient &&other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }

    bool isOpen() const { return m_fd >= 0; }
    // Why it is not open: the failed call's errno.
    int error() const { return m_error; }
    int fd() const { return m_fd; }
    bool send(const QByteArray &bytes) const
    {
        return m_fd >= 0 && ::send(m_fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Up to `most` bytes, waiting at most the deadline for the first; empty
    // at the end, on an error or when nothing came in time. *reset tells an
    // error from the end.
    QByteArray read(qsizetype most, int deadlineMs, bool *reset = nullptr) const
    {
        pollfd wait{m_fd, POLLIN, 0};
        if (::poll(&wait, 1, deadlineMs) <= 0)
            return {};
        QByteArray bytes(most, Qt::Uninitialized);
        const ssize_t got = ::recv(m_fd, bytes.data(), std::size_t(most), 0);
        if (reset)
            *reset = got < 0;
        bytes.resize(std::max<ssize_t>(got, 0));
        return bytes;
    }
    // Everything until the server closes; *reset when it ended in an error.
    QByteArray readToEnd(bool *reset) const
    {
        QByteArray all;
        *reset = false;
        for (;;) {
            bool broke = false;
            const QByteArray part = read(1 << 16, 60000, &broke);
            if (part.isEmpty()) {
                *reset = broke;
                return all;
            }
            all += part;
        }
    }

private:
    int m_fd = -1;
    int m_error = 0;
};

// The body of a raw HTTP reply with a Content-Length, or nothing when the
// reply is not whole.
std::optional<QByteArray> wholeBody(const QByteArray &reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    const QRegularExpressionMatch length =
        QRegularExpression(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"), QRegularExpression::CaseInsensitiveOption)
            .match(QString::fromLatin1(reply.left(end + 2)));
    if (end < 0 || !length.hasMatch() || reply.size() < end + 4 + length.captured(1).toLongLong())
        return std::nullopt;
    return reply.mid(end + 4, length.captured(1).toLongLong());
}

QByteArray getRequest(const QString &path)
{
    return "GET " + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// The i-th address of a crowd spread over many devices: the whole of
// 127.0.0.0/8 reaches the loopback, and none of these is 127.0.0.1.
QByteArray crowdAddress(int i)
{
    return "127.1." + QByteArray::number(i / 250) + "." + QByteArray::number(i % 250 + 1);
}

// The store's layout in a temporary folder: <root>/content with common/ and
// one folder per project and controller, <root>/forvane_projects beside it.
class StoreFolders : public SyncContentFolders
{
public:
    explicit StoreFolders(QString root) : m_root(std::move(root)) {}
    QString contentFolderPath() const override { return m_root + "/content"; }
    QString commonFolderPath() const override { return m_root + "/content/common"; }
    QString controllerFolderPath(const QUuid &uuid, int index) const override
    {
        QString path = m_root + "/content/" + uuid.toString(QUuid::WithBraces) + "/";
        if (index >= 0)
            path += QString::number(index) + "/";
        return path;
    }

private:
    QString m_root;
};

struct Reply
{
    int status = 0;
    QByteArray body;
};

class SyncServerTest : public ::testing::Test
{
protected:
    SyncServerTest() : folders(dir.path()), preferences("OrvelloTest", "SyncServerTest", SoftwareVersion())
    {
        preferences.addPreference(SyncPreference::WebServerAddress, "Preference/Network/WebServerAddress", QString());
        preferences.addPreference(SyncPreference::WebServerPort, "Preference/Network/WebServerPort", 0);
        preferences.addPreference(SyncPreference::SimultaneousSyncNum, "Preference/Network/SimultaneousSyncNum", 4);
        server().setContentFolders(&folders);
        server().setPreferences(&preferences);
        server().setListenAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
        // The addresses of the controllers this test's clients stand for.
        server().setAdmittedPeers(controllerAddresses);
    }
    ~SyncServerTest() override
    {
        server().stop();
        server().setAdmittedPeers({});
        server().setContentFolders(nullptr);
        server().setPreferences(nullptr);
        server().setListenAddresses({});
    }

    static SyncServer &server() { return SyncServer::instance(); }

    // Serves the first count crowd addresses as controllers too.
    static void admitCrowd(int count, int first = 0)
    {
        QList<QHostAddress> addresses = server().admittedPeers();
        for (int i = first; i < first + count; ++i)
            addresses.append(QHostAddress(QString::fromLatin1(crowdAddress(i))));
        server().setAdmittedPeers(addresses);
    }

    const QList<QHostAddress> controllerAddresses{QHostAddress(QStringLiteral("127.0.0.1")),
                                                  QHostAddress(QStringLiteral("127.0.0.2"))};

    QString content(const QString &relative, const QByteArray &bytes = "x")
    {
        return dir.writeFile("content/" + relative, bytes);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server().port()).arg(path);
    }

    Reply get(const QString &path, const QStringList &extra = {}) const
    {
        const OrvelloTest::ToolResult result = OrvelloTest::runTool(
            "curl", QStringList{"-s", "-g", "-o", "-", "-w", "\n%{http_code}"} + extra + QStringList{url(path)});
        Reply reply;
        const qsizetype cut = result.output.lastIndexOf('\n');
        reply.status = result.output.mid(cut + 1).toInt();
        reply.body = result.output.left(cut);
        return reply;
    }

    // Publishes a 300 KiB clip of the seed's noise at "common/media/clip.mp4"
    // with its zsync control file, and a listed "common/a.zsync", as a sync
    // leaves them; zsyncMade says whether the control file was written.
    struct PublishedClip
    {
        QString relative;
        QByteArray published;
        bool zsyncMade = false;
    };
    PublishedClip publishClip(quint32 seed)
    {
        PublishedClip clip{QStringLiteral("common/media/clip.mp4"), noise(300 * 1024, seed)};
        const QString path = content(clip.relative, clip.published);
        clip.zsyncMade = makeZsyncFile(path, QFileInfo(path).fileName(), {clip.relative.toUtf8()});
        content("common/a.zsync", "control");
        return clip;
    }

    // Serves an 8 MiB "common/large.bin" and "common/small.bin" (whose bytes
    // are "small-bytes"); gives the front's connection bound, or -1 when the
    // server does not start.
    int startServingLargeAndSmall()
    {
        content("common/large.bin", noise(8 * 1024 * 1024, 9));
        content("common/small.bin", "small-bytes");
        if (!server().start())
            return -1;
        return server().connectionBound();
    }

    // The manifest, then the published clip fetched by the real zsync client
    // from a seed with 4 KiB changed, each request within maxSeconds.
    void expectManifestAndZsyncFetch(const QString &relative, const QByteArray &published, int maxSeconds) const
    {
        const QStringList bounded{"--max-time", QString::number(maxSeconds)};
        const Reply manifest = get("/" + project.toString() + "/1/sync_manifest", bounded);
        EXPECT_EQ(manifest.status, 200);
        EXPECT_EQ(manifest.body, "common/a.zsync");

        OrvelloTest::TempDir client;
        QByteArray seed = published;
        for (int i = 0; i < 4096; ++i)
            seed[50'000 + i] = char(~seed[50'000 + i]);
        const QString seedPath = client.writeFile("seed", seed);
        const QString out = client.filePath("out");
        const Reply control = get("/" + relative + ".zsync", bounded);
        ASSERT_EQ(control.status, 200);
        const QString controlPath = client.writeFile("clip.mp4.zsync", control.body);
        const OrvelloTest::ToolResult result = OrvelloTest::runTool(
            "zsync", {"-i", seedPath, "-o", out, "-u", url("/"), controlPath}, 2 * maxSeconds * 1000);
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString() << result.errors.toStdString();
        EXPECT_EQ(OrvelloTest::TempDir::readFile(out), published);
    }

    OrvelloTest::SettingsScope settings;
    OrvelloTest::TempDir dir;
    StoreFolders folders;
    Preferences preferences;
};

TEST_F(SyncServerTest, TheManifestListsCommonThenControllerControlFilesInNameOrder)
{
    const QString controller = project.toString(QUuid::WithBraces) + "/3/";
    content("common/archive.vesk.zsync");
    content("common/Beta.bin.zsync");
    content("common/alpha.bin.zsync");
    content("common/alpha.bin");
    content("common/deeper/hidden.zsync");
    content(controller + "{clip}.mp4.zsync");
    content(controller + ".kiv_project.zsync");
    content(project.toString(QUuid::WithBraces) + "/4/other.zsync");
    ASSERT_TRUE(server().start());
    ASSERT_NE(server().port(), 0);

    const QByteArray expected = "common/alpha.bin.zsync\ncommon/archive.vesk.zsync\ncommon/Beta.bin.zsync\n" +
                                controller.toUtf8() + ".kiv_project.zsync\n" + controller.toUtf8() + "{clip}.mp4.zsync";
    for (const QString &uuid : {project.toString(QUuid::WithBraces), project.toString(QUuid::WithoutBraces)}) {
        const Reply reply = get("/" + uuid + "/3/sync_manifest");
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, expected);
    }
    // A controller without a folder still gets the common files.
    EXPECT_EQ(get("/" + project.toString() + "/9/sync_manifest").body,
              "common/alpha.bin.zsync\ncommon/archive.vesk.zsync\ncommon/Beta.bin.zsync");
}

TEST_F(SyncServerTest, MalformedManifestRequestsAreDeclined)
{
    content("common/a.zsync");
    ASSERT_TRUE(server().start());
    const QString uuid = project.toString();
    for (const QString &path :
         QStringList{"/not-a-uuid/3/sync_manifest", "/" + uuid + "/-3/sync_manifest",
                     "/" + uuid + "/three/sync_manifest", "/" + uuid + "/4294967295/sync_manifest",
                     "/" + QUuid().toString() + "/3/sync_manifest", "/x/" + uuid + "/3/sync_manifest"}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(get(path).status, 404);
    }
}

TEST_F(SyncServerTest, ServesFilesWithRangesAndNothingElse)
{
    content("common/clip.bin", "0123456789abcdef");
    content("common/.secret", "secret");
    content(project.toString() + "/2/.kiv_project", "header");
    dir.writeFile("forvane_projects/" + project.toString() + "/archive.vesk/.tamsel_project", "imported");
    dir.writeFile("outside.txt", "outside");
    ASSERT_TRUE(QFile::link(dir.filePath("outside.txt"), dir.filePath("content/common/link.txt")));
    ASSERT_TRUE(server().start());

    EXPECT_EQ(get("/common/clip.bin").body, "0123456789abcdef");
    const Reply range = get("/common/clip.bin", {"-r", "2-5"});
    EXPECT_EQ(range.status, 206);
    EXPECT_EQ(range.body, "2345");
    EXPECT_EQ(get("/" + project.toString() + "/2/.kiv_project").body, "header");

    for (const QString &path : QStringList{
             "/common/", "/", "/common/.secret", "/common/link.txt", "/../outside.txt", "/common/../../outside.txt",
             "/%2e%2e/outside.txt", "/../forvane_projects/" + project.toString() + "/archive.vesk/.tamsel_project"}) {
        SCOPED_TRACE(path.toStdString());
        const Reply reply = get(path, {"--path-as-is"});
        EXPECT_NE(reply.status, 200);
        EXPECT_FALSE(reply.body.contains("secret") || reply.body.contains("outside") ||
                     reply.body.contains("imported") || reply.body.contains("clip.bin"));
    }
    // HEAD is guarded as GET is.
    EXPECT_EQ(get("/common/.secret", {"-I"}).status, 404);
}

// What someone on the network might try: every route, the manifest's
// included, passes the same confinement, and nothing but fetching is
// answered.
// Ranges as HTTP/1.1 reads them: the first range the file can answer,
// clamped to it, or none when every range starts past the end. The web
// server reads only the first range and trusts its numbers, and answers a
// suffix range with the whole file: what it is given is never longer than
// what was sent, and is what it reads right; a suffix range whose numbers
// do not fit is answered by the gate, and what cannot be read is no range.
TEST(SyncRequestGateRange, ARangePastTheEndIsClampedOrUnsatisfiable)
{
    using Check = SyncRequestGate::RangeCheck;
    constexpr qint64 size = 16;
    const struct
    {
        const char *header;
        Check expected;
    } cases[] = {
        {"bytes=2-5", {Check::Keep, {}}},
        {"bytes=0-", {Check::Keep, {}}},
        {"bytes=0-15", {Check::Keep, {}}},
        {"bytes=-4", {Check::Tail, "bytes=12-15"}},
        {"bytes=-16", {Check::Rewrite, "bytes=0-"}},
        {"bytes=-400", {Check::Rewrite, "bytes=0-15"}},
        {"bytes=\t0-5", {Check::Rewrite, "bytes=0-5"}},
        {"bytes=007-", {Check::Rewrite, "bytes=7-15"}},
        {"bytes=0-16", {Check::Rewrite, "bytes=0-15"}},
        {"bytes=3-99999999999999999999999", {Check::Rewrite, "bytes=3-15"}},
        {"bytes=0-9223372036854775807", {Check::Rewrite, "bytes=0-15"}},
        {"bytes=16-20,4-99", {Check::Rewrite, "bytes=4-15"}},
        {"bytes=99-,-3", {Check::Rewrite, "bytes=13-15"}},
        {"bytes=16-", {Check::Unsatisfiable, {}}},
        {"bytes=9223372036854775807-", {Check::Unsatisfiable, {}}},
        {"bytes=99999999999999999999999-", {Check::Unsatisfiable, {}}},
        {"bytes=-0", {Check::Unsatisfiable, {}}},
        {"bytes=20-30,40-", {Check::Unsatisfiable, {}}},
        {"items=0-5", {Check::Ignore, {}}},
        {"bytes=5-2", {Check::Ignore, {}}},
        {"bytes=x-2", {Check::Ignore, {}}},
        {"bytes=2", {Check::Ignore, {}}},
        {"bytes=-", {Check::Ignore, {}}},
        {"bytes=0-5\x01", {Check::Ignore, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        const Check check = SyncRequestGate::checkRange(c.header, size);
        EXPECT_EQ(check.kind, c.expected.kind);
        EXPECT_EQ(check.header, c.expected.header);
        if (check.kind == Check::Rewrite) {
            EXPECT_LE(check.header.size(), qsizetype(std::strlen(c.header)));
        }
    }
    EXPECT_EQ(SyncRequestGate::checkRange("bytes=0-", 0).kind, Check::Unsatisfiable);
}

// Through the web server: a range's length is the bytes its body has.
TEST_F(SyncServerTest, ARangePastTheEndIsAnsweredAsHttpSays)
{
    content("common/clip.bin", "0123456789abcdef");
    ASSERT_TRUE(server().start());
    const auto ask = [&](const QByteArray &range) {
        RawClient client(server().port());
        EXPECT_TRUE(client.send("GET /common/clip.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + range +
                                "\r\nConnection: close\r\n\r\n"));
        bool reset = false;
        return client.readToEnd(&reset);
    };
    for (const QByteArray &range : {QByteArray("bytes=0-99999999999999999999999"), QByteArray("bytes=3-16")}) {
        SCOPED_TRACE(range.toStdString());
        const QByteArray reply = ask(range);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 206 ")) << reply.toStdString();
        const qsizetype start = range.mid(6, range.indexOf('-') - 6).toLongLong();
        EXPECT_TRUE(reply.contains("Content-Range: bytes " + QByteArray::number(start) + "-15/16\r\n"))
            << reply.toStdString();
        EXPECT_EQ(wholeBody(reply), QByteArray("0123456789abcdef").mid(start)) << reply.toStdString();
        EXPECT_TRUE(reply.endsWith("f"));
    }
    for (const QByteArray &range : {QByteArray("bytes=9223372036854775807-"), QByteArray("bytes=16-")}) {
        SCOPED_TRACE(range.toStdString());
        const QByteArray reply = ask(range);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 416 ")) << reply.toStdString();
        EXPECT_TRUE(reply.contains("Content-Range: bytes */16\r\n")) << reply.toStdString();
        EXPECT_EQ(wholeBody(reply), QByteArray());
    }
}

// A suffix range is answered with the last bytes, a range with a tab in it
// as the range it is, one that cannot be read as if there were none (the
// whole file, with its length); a request to switch protocols gets a
// status line, or nothing at all.
TEST_F(SyncServerTest, EveryRangeAndUpgradeIsAnsweredWithAStatusAndALength)
{
    content("common/clip.bin", "0123456789abcdef");
    ASSERT_TRUE(server().start());
    const auto ask = [&](const QByteArray &method, const QByteArray &headers) {
        RawClient client(server().port());
        EXPECT_TRUE(client.send(method + " /common/clip.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
                                "Connection: close\r\n\r\n"));
        bool reset = false;
        return client.readToEnd(&reset);
    };
    const struct
    {
        const char *range;
        const char *status;
        const char *contentRange;
        const char *body;
    } cases[] = {
        {"bytes=-4", "206", "bytes 12-15/16", "cdef"},
        {"bytes=-16", "206", "bytes 0-15/16", "0123456789abcdef"},
        {"bytes=-400", "206", "bytes 0-15/16", "0123456789abcdef"},
        {"bytes=\t0-5", "206", "bytes 0-5/16", "012345"},
        {"bytes=x-2", "200", nullptr, "0123456789abcdef"},
        {"bytes=5-2", "200", nullptr, "0123456789abcdef"},
        {"pages=1-2", "200", nullptr, "0123456789abcdef"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.range);
        const QByteArray reply = ask("GET", "Range: " + QByteArray(c.range) + "\r\n");
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 " + QByteArray(c.status) + ' ')) << reply.toStdString();
        if (c.contentRange) {
            EXPECT_TRUE(reply.contains("Content-Range: " + QByteArray(c.contentRange) + "\r\n")) << reply.toStdString();
        }
        EXPECT_EQ(wholeBody(reply), QByteArray(c.body)) << reply.toStdString();
    }
    // A header with another control byte in it is refused, with a length.
    const QByteArray control = ask("GET", "Range: bytes=0-5\x01\r\n");
    EXPECT_TRUE(control.startsWith("HTTP/1.1 400 ")) << control.toStdString();
    EXPECT_EQ(wholeBody(control), QByteArray()) << control.toStdString();
    const QByteArray head = ask("HEAD", "Range: bytes=-4\r\n");
    EXPECT_TRUE(head.startsWith("HTTP/1.1 206 ")) << head.toStdString();
    EXPECT_TRUE(head.contains("Content-Length: 4\r\n")) << head.toStdString();
    EXPECT_TRUE(head.endsWith("\r\n\r\n")) << head.toStdString();

    RawClient switching(server().port());
    ASSERT_TRUE(switching.send("GET /common/clip.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\n"
                               "Upgrade: websocket\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                               "Sec-WebSocket-Version: 13\r\n\r\n"));
    bool reset = false;
    const QByteArray upgrade = switching.readToEnd(&reset);
    EXPECT_TRUE(upgrade.isEmpty() || upgrade.startsWith("HTTP/1.1 400 ")) << upgrade.toStdString();
    if (!upgrade.isEmpty()) {
        EXPECT_TRUE(wholeBody(upgrade).has_value()) << upgrade.toStdString();
    }
}

// curl from an address that holds no controller session gets no reply at
// all; once the address is a session's it is served, and once that session
// has ended it is refused again.
TEST_F(SyncServerTest, OnlyTheAddressesOfSessionsAreServed)
{
    content("common/small.bin", "small-bytes");
    ASSERT_TRUE(server().start());
    const QStringList from{"--interface", "127.0.0.9", "--max-time", "30"};
    const Reply refused = get("/common/small.bin", from);
    EXPECT_EQ(refused.status, 0);
    EXPECT_TRUE(refused.body.isEmpty());
    EXPECT_GE(server().refusedConnections(), 1);

    server().setAdmittedPeers(controllerAddresses + QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.9"))});
    const Reply served = get("/common/small.bin", from);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, "small-bytes");

    server().setAdmittedPeers(controllerAddresses);
    EXPECT_EQ(get("/common/small.bin", from).status, 0);
    // A restart keeps the sessions' addresses.
    server().stop();
    ASSERT_TRUE(server().start());
    EXPECT_EQ(get("/common/small.bin", from).status, 0);
    EXPECT_EQ(get("/common/small.bin").status, 200);
}

// A controller that stops taking its reply for longer than the web server
// waits on a write, and then takes the rest, gets its file whole: what ends
// a reply is the front's idle deadline, not the web server's.
TEST_F(SyncServerTest, AControllerThatPausesLongerThanAWriteMayWaitGetsItsWholeFile)
{
    const QByteArray large = noise(8 * 1024 * 1024, 9);
    ASSERT_GT(startServingLargeAndSmall(), 0);
    RawClient client(server().port(), "127.0.0.2", 4096);
    ASSERT_TRUE(client.send(getRequest("/common/large.bin")));
    QByteArray reply = client.read(1 << 16, 30000);
    ASSERT_FALSE(reply.isEmpty());
    // The pause is the controller's, longer than the 10 s of a write that
    // the web server would wait before.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    bool reset = false;
    reply += client.readToEnd(&reset);
    EXPECT_FALSE(reset);
    EXPECT_EQ(reply.size() - reply.indexOf("\r\n\r\n") - 4, large.size());
    EXPECT_TRUE(wholeBody(reply) == large);
}

TEST_F(SyncServerTest, RefusesEveryPathOutOfTheFolderAndEveryMethodButFetching)
{
    const QString linkedProject = QUuid::createUuid().toString();
    content("common/clip.bin", "clip-bytes");
    content("common/a.zsync", "control");
    content("common/.secret", "secret-hidden");
    content(".hiddendir/a/sync_manifest", "secret-hidden-manifest");
    content(".hiddendir/clip.bin", "secret-hidden-dir");
    dir.writeFile("outside.txt", "outside-file");
    dir.writeFile("outside/secret.txt", "outside-secret");
    dir.writeFile("outside/a/sync_manifest", "outside-manifest");
    dir.writeFile("outside/sync_manifest.txt", "outside-manifest-txt");
    dir.writeFile("outside/sync_manifest/secret.txt", "outside-manifest-folder");
    dir.writeFile("outside/3/x.zsync", "outside-control");
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("content/linkdir")));
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("content/" + linkedProject)));
    ASSERT_TRUE(QFile::link(dir.filePath("outside.txt"), dir.filePath("content/common/link.txt")));
    ASSERT_TRUE(server().start());

    struct Probe
    {
        QString method;
        QString path;
        int status;
    };
    const QString manifest = "/" + project.toString() + "/3/sync_manifest";
    const Probe probes[] = {
        {"GET", "/common/clip.bin", 200},
        {"HEAD", "/common/clip.bin", 200},
        {"GET", manifest, 200},
        // Links out, under the manifest's route and the files'.
        {"GET", "/linkdir/a/sync_manifest", 404},
        {"GET", "/linkdir/sync_manifest.txt", 404},
        {"GET", "/linkdir/sync_manifest/secret.txt", 404},
        {"GET", "/linkdir/secret.txt", 404},
        {"GET", "/linkdir/", 404},
        {"GET", "/" + linkedProject + "/3/sync_manifest", 404},
        {"GET", "/" + linkedProject + "/3/x.zsync", 404},
        {"GET", "/common/link.txt", 404},
        {"HEAD", "/linkdir/secret.txt", 404},
        // Hidden parts anywhere.
        {"GET", "/.hiddendir/a/sync_manifest", 404},
        {"GET", "/.hiddendir/clip.bin", 404},
        {"GET", "/common/.secret", 404},
        {"HEAD", "/common/.secret", 404},
        // Traversals, plain and encoded.
        {"GET", "/../outside.txt", 404},
        {"GET", "/common/../../outside.txt", 404},
        {"GET", "/%2e%2e/outside.txt", 404},
        {"GET", "/common/%2E%2E/%2e%2e/outside.txt", 404},
        {"GET", "/common/..%2f..%2foutside.txt", 404},
        {"GET", "/common/..%5c..%5coutside.txt", 404},
        {"GET", "/common/./clip.bin", 404},
        {"GET", "/common/../common/clip.bin", 404},
        {"GET", "/common/../../outside/a/sync_manifest", 404},
        {"GET", "/x/../../outside/a/sync_manifest", 404},
        // A declined manifest path is not found, never a file.
        {"GET", "/common/sync_manifest", 404},
        // Nothing but fetching.
        {"PROPFIND", "/common/.secret", 405},
        {"PROPFIND", "/common/", 405},
        {"PROPFIND", "/linkdir/secret.txt", 405},
        {"PROPFIND", "/", 405},
        {"MKCOL", "/common/made", 405},
        {"PUT", "/common/put.txt", 405},
        {"DELETE", "/common/clip.bin", 405},
        {"POST", manifest, 405},
        {"OPTIONS", "/common/clip.bin", 405},
        {"PATCH", "/common/clip.bin", 405},
        {"TRACE", "/common/clip.bin", 405},
        {"LOCK", "/common/clip.bin", 405},
        {"COPY", "/common/clip.bin", 405},
        {"MOVE", "/common/clip.bin", 405},
    };
    content("common/sync_manifest", "secret-plain-file");
    for (const Probe &probe : probes) {
        SCOPED_TRACE((probe.method + " " + probe.path).toStdString());
        QStringList options{"--path-as-is"};
        if (probe.method == "HEAD")
            options << "-I";
        else if (probe.method != "GET")
            options << "-X" << probe.method;
        if (probe.method == "PUT" || probe.method == "POST" || probe.method == "PATCH")
            options << "--data-binary"
                    << "written";
        const Reply reply = get(probe.path, options);
        // CivetWeb itself turns some methods away as malformed (TRACE, COPY
        // and MOVE without their headers) before the gate sees them.
        if (probe.status == 405 && reply.status == 400)
            EXPECT_TRUE(probe.method == "TRACE" || probe.method == "COPY" || probe.method == "MOVE");
        else
            EXPECT_EQ(reply.status, probe.status);
        EXPECT_FALSE(reply.body.contains("secret") || reply.body.contains("outside"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("content/common/made")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("content/common/put.txt")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("content/common/clip.bin")));
    EXPECT_EQ(get("/common/clip.bin").body, "clip-bytes");
}

// A connection that sends nothing, or a request a byte at a time, must not
// keep the controllers of a large site waiting for a worker.
TEST_F(SyncServerTest, ANewClientIsServedWhileManyConnectionsHangIdleOrHalfSent)
{
    content("common/clip.bin", "clip-bytes");
    content("common/a.zsync", "control");
    ASSERT_TRUE(server().start());

    std::vector<int> hanging;
    const auto closeAll = qScopeGuard([&] {
        for (int socketFd : hanging)
            ::close(socketFd);
    });
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(server().port());
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 200; ++i) {
        const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(socketFd, 0);
        hanging.push_back(socketFd);
        ASSERT_EQ(::connect(socketFd, reinterpret_cast<const sockaddr *>(&target), sizeof target), 0) << i;
        // Every other one starts a request and never ends it.
        if (i % 2) {
            const char partial[] = "GET /common/clip.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
            ASSERT_EQ(::send(socketFd, partial, sizeof partial - 1, MSG_NOSIGNAL), ssize_t(sizeof partial - 1));
        }
    }
    // Well below the time after which the server gives a silent connection
    // up: an answer within it came from a free worker.
    const QStringList inTime{"--max-time", "5"};
    const Reply file = get("/common/clip.bin", inTime);
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, "clip-bytes");
    const Reply manifest = get("/" + project.toString() + "/1/sync_manifest", inTime);
    EXPECT_EQ(manifest.status, 200);
    EXPECT_EQ(manifest.body, "common/a.zsync");
}

// Raises the open-files limit to at least a number for the length of a
// scope, as far as the hard limit lets it.
class RaiseOpenFiles
{
public:
    explicit RaiseOpenFiles(rlim_t needed)
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0)
            return;
        if (m_saved.rlim_max != RLIM_INFINITY && m_saved.rlim_max < needed) {
            m_beyond = true;
            return;
        }
        rlimit raised = m_saved;
        raised.rlim_cur = std::max<rlim_t>(m_saved.rlim_cur, needed);
        m_set = ::setrlimit(RLIMIT_NOFILE, &raised) == 0;
    }
    ~RaiseOpenFiles()
    {
        if (m_set)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    RaiseOpenFiles(const RaiseOpenFiles &) = delete;
    RaiseOpenFiles &operator=(const RaiseOpenFiles &) = delete;
    bool isSet() const { return m_set; }
    bool beyondTheHardLimit() const { return m_beyond; }
    rlim_t hardLimit() const { return m_saved.rlim_max; }

private:
    rlimit m_saved{};
    bool m_set = false;
    bool m_beyond = false;
};

// A thousand connections that send nothing or a byte now and then (what
// controllers on a slow show network look like, or anyone on it) wait in the
// front without a worker: the real zsync client fetches a file through the
// few workers alongside them, and a manifest is answered meanwhile.
TEST_F(SyncServerTest, TheZsyncClientFetchesAlongsideAThousandSlowConnections)
{
    constexpr int slowCount = 1000;
    // Both ends of every connection are in this process, and the server
    // holds connections up to its share of the limit (half of a third of
    // three quarters, less the workers').
    constexpr rlim_t needed = 12 * 1024;
    const RaiseOpenFiles raised(needed);
    if (raised.beyondTheHardLimit())
        GTEST_SKIP() << "needs " << needed << " descriptors; the hard limit is " << raised.hardLimit();
    ASSERT_TRUE(raised.isSet());

    QByteArray published(300 * 1024, Qt::Uninitialized);
    quint32 x = 11;
    for (char &c : published) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    const QString relative = QStringLiteral("common/media/clip.mp4");
    const QString path = content(relative, published);
    ASSERT_TRUE(makeZsyncFile(path, QFileInfo(path).fileName(), {relative.toUtf8()}));
    content("common/a.zsync", "control");
    ASSERT_TRUE(server().start());
    ASSERT_GE(server().connectionBound(), slowCount);

    std::vector<int> slow;
    std::atomic<bool> done{false};
    std::thread trickler;
    const auto closeAll = qScopeGuard([&] {
        done = true;
        if (trickler.joinable())
            trickler.join();
        for (int socketFd : slow)
            ::close(socketFd);
    });
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(server().port());
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < slowCount; ++i) {
        const int socketFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(socketFd, 0) << i;
        slow.push_back(socketFd);
        ASSERT_EQ(::connect(socketFd, reinterpret_cast<const sockaddr *>(&target), sizeof target), 0) << i;
        if (i % 2) {
            const char start[] = "GET /common/media/clip.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
            ASSERT_EQ(::send(socketFd, start, sizeof start - 1, MSG_NOSIGNAL), ssize_t(sizeof start - 1));
        }
    }
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return server().heldConnections() >= slowCount; }, 60000))
        << server().heldConnections();
    // Every other connection goes on sending a byte at a time and never
    // ends its header.
    trickler = std::thread([&] {
        while (!done) {
            for (std::size_t i = 1; i < slow.size() && !done; i += 2)
                ::send(slow[i], "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });

    // A generous bound only: the time is measured in bench/media_sync.
    expectManifestAndZsyncFetch(relative, published, 60);
}

// An open location's server runs as many workers as syncs may run at once
// and a few for manifests, not hundreds kept for idle connections.
TEST_F(SyncServerTest, ItsThreadsFollowTheSimultaneousSyncs)
{
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = threads();
    ASSERT_TRUE(server().start());
    // Eight workers for four syncs; the web server's own threads and the
    // front's.
    EXPECT_LE(threads() - before, 8 + 4);
}

// The addresses the running server listens on, as the system lists them,
// in order. Only this process's: a port chosen by the system for one address
// may be another test program's at another address.
QStringList listeningAt(quint16 port)
{
    const OrvelloTest::ToolResult sockets = OrvelloTest::runTool("ss", {"-ltnpH"});
    EXPECT_EQ(sockets.exitCode, 0);
    const QString suffix = ":" + QString::number(port);
    const QByteArray owner = "pid=" + QByteArray::number(QCoreApplication::applicationPid()) + ",";
    QStringList binds;
    for (const QByteArray &line : sockets.output.split('\n'))
        if (line.contains(suffix.toUtf8() + " ") && line.contains(owner))
            binds.append(QString::fromUtf8(line).simplified().section(' ', 3, 3).chopped(suffix.size()));
    binds.sort();
    return binds;
}

// The given addresses and the loopback, which a controller whose session
// comes from this machine's loopback fetches from; nothing else.
TEST_F(SyncServerTest, ListensOnlyOnTheGivenAddressesAndTheLoopback)
{
    const struct
    {
        QStringList given;
        QStringList expected;
    } cases[] = {
        {{"127.0.0.1"}, {"127.0.0.1"}},
        {{}, {"127.0.0.1"}},
        {{"127.0.0.3"}, {"127.0.0.1", "127.0.0.3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.join(' ').toStdString());
        QList<QHostAddress> given;
        for (const QString &address : c.given)
            given.append(QHostAddress(address));
        server().setListenAddresses(given);
        ASSERT_TRUE(server().start());
        EXPECT_EQ(listeningAt(server().port()), c.expected);
        for (const QString &address : c.expected)
            EXPECT_TRUE(server().listensOn(QHostAddress(address)));
        EXPECT_FALSE(server().listensOn(QHostAddress("127.0.0.4")));
        server().stop();
    }
}

// An address the server is to serve as well: one of this machine's is
// added (once), one that is not, or not IPv4, is refused with the reason,
// and the server serves on as it did, on the same port.
TEST_F(SyncServerTest, AnAddressAddedIsServedAndOneNotThisMachinesIsRefused)
{
    content("common/a.txt", "served");
    ASSERT_TRUE(server().start());
    const quint16 port = server().port();
    for (const char *address : {"203.0.113.7", "::1"}) {
        SCOPED_TRACE(address);
        const Talvik::Result<> added = server().listenAlsoOn(QHostAddress(QString::fromLatin1(address)));
        EXPECT_FALSE(added);
        EXPECT_FALSE(added.error().isEmpty());
        EXPECT_TRUE(server().isRunning());
        EXPECT_EQ(server().port(), port);
        EXPECT_EQ(listeningAt(port), QStringList{"127.0.0.1"});
        EXPECT_EQ(get("/common/a.txt").body, "served");
    }

    ASSERT_TRUE(server().listenAlsoOn(QHostAddress("::ffff:127.0.0.6")));
    EXPECT_EQ(server().port(), port);
    EXPECT_TRUE(server().listensOn(QHostAddress("127.0.0.6")));
    EXPECT_EQ(listeningAt(port), QStringList({"127.0.0.1", "127.0.0.6"}));
    EXPECT_EQ(get("/common/a.txt",
                  {"--connect-to", "127.0.0.1:" + QString::number(port) + ":127.0.0.6:" + QString::number(port)})
                  .body,
              "served");
    ASSERT_TRUE(server().listenAlsoOn(QHostAddress("127.0.0.6")));
    EXPECT_EQ(listeningAt(port), QStringList({"127.0.0.1", "127.0.0.6"})) << "served already: added once";

    // Given the interfaces anew (a location opened again), the server
    // forgets what a sync added.
    server().setListenAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
    ASSERT_TRUE(server().start());
    EXPECT_EQ(listeningAt(server().port()), QStringList{"127.0.0.1"});
}

// Each listening socket of the port by its address, as the system's socket
// number: the same number is the same socket, never closed in between.
std::map<QString, QString> listenersAt(quint16 port)
{
    const OrvelloTest::ToolResult sockets = OrvelloTest::runTool("ss", {"-ltnHe"});
    EXPECT_EQ(sockets.exitCode, 0);
    const QString suffix = ":" + QString::number(port);
    std::map<QString, QString> listeners;
    for (const QByteArray &line : sockets.output.split('\n')) {
        if (!line.contains(suffix.toUtf8() + " "))
            continue;
        const QString text = QString::fromUtf8(line).simplified();
        const QString inode = QRegularExpression(QStringLiteral("ino:(\\d+)")).match(text).captured(1);
        listeners[text.section(' ', 3, 3).chopped(suffix.size())] = inode;
    }
    return listeners;
}

// Addresses added while a controller downloads a large file: the download
// goes on to its last byte, the listeners the server had stay the same
// sockets, so that nothing on this machine can take the port meanwhile,
// and the new addresses are served on that port.
TEST_F(SyncServerTest, AnAddressAddedCutsNoDownloadAndNeverFreesThePort)
{
    const QByteArray large = noise(32 * 1024 * 1024, 17);
    content("common/large.bin", large);
    ASSERT_TRUE(server().start());
    const quint16 port = server().port();
    const std::map<QString, QString> before = listenersAt(port);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_FALSE(before.begin()->second.isEmpty());

    OrvelloTest::TempDir client;
    const QString out = client.filePath("large.bin");
    QProcess download;
    download.start("curl",
                   {"-s", "-f", "--limit-rate", "4M", "--max-time", "120", "-o", out, url("/common/large.bin")});
    ASSERT_TRUE(download.waitForStarted());
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return QFileInfo(out).size() > 1024 * 1024; }, 30000))
        << "the download runs";

    // Another program on this machine that wants the port while the
    // addresses are added.
    std::atomic<bool> adding{true};
    std::atomic<int> taken{0};
    std::thread rival([&] {
        while (adding) {
            const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(port);
            local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(socket, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0)
                ++taken;
            ::close(socket);
        }
    });
    const auto stopRival = qScopeGuard([&] {
        adding = false;
        rival.join();
    });
    for (const char *address : {"127.0.0.7", "127.0.0.8"})
        EXPECT_TRUE(server().listenAlsoOn(QHostAddress(QString::fromLatin1(address)))) << address;
    adding = false;
    EXPECT_EQ(taken, 0) << "the port was free for another program";
    EXPECT_LT(QFileInfo(out).size(), large.size()) << "the download was still under way";

    ASSERT_TRUE(OrvelloTest::waitForExit(download, 150000));
    EXPECT_EQ(download.exitCode(), 0) << download.readAllStandardError().toStdString();
    EXPECT_TRUE(OrvelloTest::TempDir::readFile(out) == large) << "got " << QFileInfo(out).size() << " bytes";

    EXPECT_EQ(server().port(), port);
    const std::map<QString, QString> after = listenersAt(port);
    EXPECT_EQ(after.at("127.0.0.1"), before.at("127.0.0.1")) << "the listener was closed and made anew";
    EXPECT_EQ(listeningAt(port), QStringList({"127.0.0.1", "127.0.0.7", "127.0.0.8"}));
    for (const char *address : {"127.0.0.7", "127.0.0.8"}) {
        EXPECT_TRUE(server().listensOn(QHostAddress(QString::fromLatin1(address))));
        const QString number = QString::number(port);
        const QString to = "127.0.0.1:" + number + ":" + address + ":" + number;
        EXPECT_EQ(get("/common/large.bin", {"--connect-to", to, "-r", "0-9"}).body, large.left(10)) << address;
    }
}

TEST_F(SyncServerTest, APortInUseIsReportedWithThePort)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    preferences.setValue(SyncPreference::WebServerPort, int(taken.serverPort()));
    OrvelloTest::ScriptedPrompter prompter;
    const Talvik::Result<> started = server().start();
    EXPECT_FALSE(started);
    EXPECT_FALSE(server().isRunning());
    // The caller shows it, once.
    EXPECT_EQ(prompter.count(), 0u);
    const QString port = QString::number(taken.serverPort());
    EXPECT_TRUE(started.error().startsWith("Failed to start the sync server. Port " + port +
                                           " could not be opened on 127.0.0.1.\n"))
        << qPrintable(started.error());
    EXPECT_TRUE(started.error().contains("using port " + port));
}

// Without a descriptor left every step of the start fails, whatever the
// port: the message names the limit of open files and blames no other
// program. A port in use still says so (above).
TEST_F(SyncServerTest, AStartWithoutDescriptorsLeftNamesTheLimitOfOpenFiles)
{
    if (const char *reason = OrvelloTest::DescriptorsUsedUp::unusableReason(); *reason)
        GTEST_SKIP() << reason;
    Talvik::Result<> started = Talvik::success();
    long long limit = 0;
    {
        const OrvelloTest::DescriptorsUsedUp usedUp;
        ASSERT_TRUE(usedUp.lowered());
        rlimit lowered{};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lowered), 0);
        limit = (long long)lowered.rlim_cur;
        started = server().start();
    }
    ASSERT_FALSE(started);
    EXPECT_FALSE(server().isRunning());
    EXPECT_TRUE(started.error().startsWith("Failed to start the sync server. ")) << qPrintable(started.error());
    EXPECT_FALSE(started.error().contains("other applications")) << qPrintable(started.error());
    EXPECT_TRUE(started.error().contains("\nToo many open files: the program has as many files and connections "
                                         "open as its limit of " +
                                         QString::number(limit) + " open files allows. Raise the limit (ulimit -n)"))
        << qPrintable(started.error());
    // With descriptors back, the server starts.
    ASSERT_TRUE(server().start());
}

TEST_F(SyncServerTest, NoSimultaneousSyncsStillServesOne)
{
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 0);
    content("common/a.bin", "data");
    ASSERT_TRUE(server().start());
    EXPECT_EQ(get("/common/a.bin").body, "data");
}

// The real client fetches a published file through the server from a seed
// that holds most of it, and takes only what changed.
TEST_F(SyncServerTest, TheZsyncClientFetchesOnlyWhatChanged)
{
    QByteArray published(300 * 1024, Qt::Uninitialized);
    quint32 x = 7;
    for (char &c : published) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    QByteArray seed = published;
    for (int i = 0; i < 2048; ++i)
        seed[100'000 + i] = char(~seed[100'000 + i]);

    for (const QString &relative :
         QStringList{"common/archive.vesk", "common/media/clip.mp4", project.toString() + "/1/.kiv_project"}) {
        SCOPED_TRACE(relative.toStdString());
        const QString path = content(relative, published);
        ASSERT_TRUE(makeZsyncFile(path, QFileInfo(path).fileName(), {relative.toUtf8()}));
    }
    ASSERT_TRUE(server().start());

    for (const QString &relative :
         QStringList{"common/archive.vesk", "common/media/clip.mp4", project.toString() + "/1/.kiv_project"}) {
        SCOPED_TRACE(relative.toStdString());
        OrvelloTest::TempDir client;
        const QString seedPath = client.writeFile("seed", seed);
        const QString out = client.filePath("out");
        // As a controller does: fetch the control file, then hand the client
        // the server's root for the relative URL inside it.
        const Reply control = get("/" + relative + ".zsync");
        ASSERT_EQ(control.status, 200);
        const QString controlPath = client.writeFile("file.zsync", control.body);
        const OrvelloTest::ToolResult result =
            OrvelloTest::runTool("zsync", {"-i", seedPath, "-o", out, "-u", url("/"), controlPath});
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString() << result.errors.toStdString();
        EXPECT_EQ(OrvelloTest::TempDir::readFile(out), published);
        // "used <n> local, fetched <m>"
        const QRegularExpressionMatch fetched = QRegularExpression(QStringLiteral("fetched (\\d+)"))
                                                    .match(QString::fromUtf8(result.output + result.errors));
        ASSERT_TRUE(fetched.hasMatch()) << result.errors.toStdString();
        EXPECT_GT(fetched.captured(1).toInt(), 0);
        EXPECT_LT(fetched.captured(1).toInt(), published.size() / 10);
    }
}

// Whatever the names of the files in the served folder, each is served as
// it is or refused: nothing is run, and the server goes on serving. (A
// script it tried to run would also fork this process.)
TEST_F(SyncServerTest, NothingInTheServedFolderIsRun)
{
    const QString marker = dir.filePath("ran");
    const QByteArray script =
        "#!/bin/sh\ntouch " + marker.toUtf8() + "\nprintf 'Content-Type: text/plain\\r\\n\\r\\nran'\n";
    const QByteArray include =
        "<html><!--#exec cmd=\"touch " + marker.toUtf8() + "\" --><!--#include file=\"a.txt\" --></html>";
    const QByteArray lua = "<? mg.write('ran') ?>";
    struct Served
    {
        QString path;
        QByteArray bytes;
        bool executable;
    };
    const Served files[] = {
        {"common/x.cgi", script, true},
        {"common/x.pl", script, true},
        {"common/x.php", "<?php echo 'ran'; ?>", false},
        {"common/y.php", script, true},
        {"common/x.shtml", include, false},
        {"common/x.shtm", include, false},
        {"common/x.lp", lua, false},
        {"common/x.lsp", lua, false},
        {"common/x.lua", "mg.write('ran')", false},
        {"common/x.ssjs", "conn.write('ran')", false},
        {"common/x.inl", script, true},
        {"common/a.txt", "plain", false},
        {"index/cgi/index.cgi", script, true},
        {"index/shtml/index.shtml", include, false},
        {"index/php/index.php", script, true},
    };
    for (const Served &file : files) {
        const QString path = content(file.path, file.bytes);
        if (file.executable) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser));
        }
    }
    content("common/clip.bin", "clip-bytes");
    ASSERT_TRUE(server().start());

    const QStringList bounded{"--max-time", "30"};
    for (const Served &file : files) {
        for (const QString &path : {"/" + file.path, "/" + file.path.section('/', 0, -2) + "/"}) {
            SCOPED_TRACE(path.toStdString());
            const Reply reply = get(path, bounded);
            if (reply.status == 200 && path.endsWith('/'))
                EXPECT_TRUE(reply.body.isEmpty() || reply.body == file.bytes || file.path.startsWith("common/"));
            else if (reply.status == 200)
                EXPECT_EQ(reply.body, file.bytes);
            else
                EXPECT_TRUE(reply.status == 403 || reply.status == 404) << reply.status;
            EXPECT_FALSE(reply.body.contains("ran") && !file.bytes.contains("ran"));
            EXPECT_FALSE(QFileInfo::exists(marker));
        }
    }
    EXPECT_EQ(get("/common/clip.bin", bounded).body, "clip-bytes");
}

// A client may send more after its request: a pipelined second request,
// or one sent once the reply has begun. The first reply still reaches it
// whole, also when the web server hangs up while it is on its way.
TEST_F(SyncServerTest, AClientThatSendsMoreAfterItsRequestGetsTheWholeReply)
{
    const QByteArray large = noise(4 * 1024 * 1024, 3);
    content("common/large.bin", large);
    content("common/small.bin", "small-bytes");
    ASSERT_TRUE(server().start());

    struct Case
    {
        const char *name;
        QString path;
        QByteArray expected;
        bool sendMoreLater;
    };
    const Case cases[] = {
        {"pipelined, large", "/common/large.bin", large, false},
        {"pipelined, small", "/common/small.bin", "small-bytes", false},
        {"second request during the reply", "/common/large.bin", large, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(server().port());
        ASSERT_TRUE(client.isOpen());
        const QByteArray more = getRequest("/common/small.bin") + "X-Trailing: bytes\r\n\r\n";
        if (c.sendMoreLater) {
            ASSERT_TRUE(client.send(getRequest(c.path)));
            QByteArray start = client.read(1024, 30000);
            ASSERT_FALSE(start.isEmpty());
            ASSERT_TRUE(client.send(more));
            bool reset = false;
            const QByteArray all = start + client.readToEnd(&reset);
            EXPECT_FALSE(reset);
            EXPECT_EQ(wholeBody(all), c.expected);
        } else {
            ASSERT_TRUE(client.send(getRequest(c.path) + more));
            bool reset = false;
            const QByteArray all = client.readToEnd(&reset);
            EXPECT_FALSE(reset);
            EXPECT_EQ(wholeBody(all), c.expected);
        }
    }
}

// A header too large for the server is refused with its status, which
// reaches the client whole although the client has sent more than was read.
TEST_F(SyncServerTest, AnOversizedHeaderIsRefusedWithItsStatus)
{
    ASSERT_TRUE(server().start());
    RawClient client(server().port());
    ASSERT_TRUE(client.isOpen());
    const QByteArray header =
        "GET /common/a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Large: " + QByteArray(64 * 1024, 'x') + "\r\n\r\n";
    client.send(header);
    bool reset = false;
    const QByteArray reply = client.readToEnd(&reset);
    EXPECT_FALSE(reset);
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 431 ")) << reply.left(200).toStdString();
}

// curl reusing its connection for a second transfer, and the real zsync
// client, which sends range requests one after another on one connection
// when many parts of a file changed.
TEST_F(SyncServerTest, ClientsThatReuseTheirConnectionGetEveryReply)
{
    const QByteArray published = noise(2 * 1024 * 1024, 17);
    const QString relative = QStringLiteral("common/media/scattered.mp4");
    const QString path = content(relative, published);
    ASSERT_TRUE(makeZsyncFile(path, QFileInfo(path).fileName(), {relative.toUtf8()}));
    content("common/a.txt", "first");
    content("common/b.txt", "second");
    ASSERT_TRUE(server().start());

    const OrvelloTest::ToolResult both =
        OrvelloTest::runTool("curl", {"-s", "-f", "--max-time", "30", url("/common/a.txt"), url("/common/b.txt")});
    EXPECT_EQ(both.exitCode, 0) << both.errors.toStdString();
    EXPECT_EQ(both.output, "firstsecond");

    OrvelloTest::TempDir client;
    QByteArray seed = published;
    // A changed stretch every 40 KiB: dozens of ranges, more than one request.
    for (qsizetype at = 1000; at < seed.size(); at += 40 * 1024)
        for (int i = 0; i < 3000 && at + i < seed.size(); ++i)
            seed[at + i] = char(~seed[at + i]);
    const QString seedPath = client.writeFile("seed", seed);
    const Reply control = get("/" + relative + ".zsync");
    ASSERT_EQ(control.status, 200);
    const QString controlPath = client.writeFile("scattered.mp4.zsync", control.body);
    const QString out = client.filePath("out");
    const OrvelloTest::ToolResult result =
        OrvelloTest::runTool("zsync", {"-i", seedPath, "-o", out, "-u", url("/"), controlPath}, 120000);
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString() << result.errors.toStdString();
    EXPECT_EQ(OrvelloTest::TempDir::readFile(out), published);
}

// The listening sockets of this process that take TCP connections.
QList<quint16> listeningTcpPorts()
{
    QList<quint16> ports;
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return ports;
    while (const dirent *entry = ::readdir(folder)) {
        char *end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        int listening = 0;
        socklen_t listeningSize = sizeof listening;
        sockaddr_storage bound{};
        socklen_t boundSize = sizeof bound;
        if (::getsockopt(int(descriptor), SOL_SOCKET, SO_ACCEPTCONN, &listening, &listeningSize) != 0 ||
            listening == 0 || ::getsockname(int(descriptor), reinterpret_cast<sockaddr *>(&bound), &boundSize) != 0)
            continue;
        if (bound.ss_family == AF_INET)
            ports.append(ntohs(reinterpret_cast<const sockaddr_in &>(bound).sin_port));
        else if (bound.ss_family == AF_INET6)
            ports.append(ntohs(reinterpret_cast<const sockaddr_in6 &>(bound).sin6_port));
    }
    ::closedir(folder);
    return ports;
}

// The web server's workers can be reached only through the front: no port
// of its own is left listening, not even on the loopback.
TEST_F(SyncServerTest, TheWebServerHasNoPortOfItsOwn)
{
    content("common/a.txt", "reached");
    const QList<quint16> before = listeningTcpPorts();
    ASSERT_TRUE(server().start());
    QList<quint16> added = listeningTcpPorts();
    for (quint16 port : before)
        added.removeOne(port);
    EXPECT_EQ(added, QList<quint16>{server().port()});
    EXPECT_EQ(get("/common/a.txt").body, "reached");
}

// Whether the server has sent each client something, or closed it.
bool everyOneAnswered(const std::vector<RawClient> &clients)
{
    std::vector<pollfd> waits;
    for (const RawClient &client : clients)
        waits.push_back({client.fd(), POLLIN, 0});
    return ::poll(waits.data(), waits.size(), 0) == int(waits.size());
}

// The soft limit of open files lowered for the scope (never raised), given
// back at its end.
class LowerOpenFiles
{
public:
    explicit LowerOpenFiles(rlim_t most)
    {
        m_saved.rlim_cur = RLIM_INFINITY;
        if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0)
            return;
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(m_saved.rlim_cur, most);
        m_set = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        m_limit = lowered.rlim_cur;
    }
    ~LowerOpenFiles()
    {
        if (m_set)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    LowerOpenFiles(const LowerOpenFiles &) = delete;
    LowerOpenFiles &operator=(const LowerOpenFiles &) = delete;
    bool isSet() const { return m_set; }
    rlim_t limit() const { return m_limit; }

private:
    rlimit m_saved{};
    rlim_t m_limit = 0;
    bool m_set = false;
};

enum class Reading { Never, Slowly };

struct Crowd
{
    int count;
    Reading reading;
};

class SyncServerCrowdTest : public SyncServerTest, public ::testing::WithParamInterface<Crowd>
{};

// Clients from addresses that hold no controller session, asking for a
// large file and then reading nothing, or a trickle, are closed as they
// connect: none of them is answered or holds a worker, the controllers'
// requests are answered and the real zsync client completes beside them.
TEST_P(SyncServerCrowdTest, ClientsWithoutASessionAreClosedAtAcceptAndHoldNoWorker)
{
    const Crowd crowd = GetParam();
    const QByteArray large = noise(16 * 1024 * 1024, 5);
    content("common/large.bin", large);
    const auto [relative, published, zsyncMade] = publishClip(23);
    ASSERT_TRUE(zsyncMade);
    ASSERT_TRUE(server().start());

    std::vector<RawClient> crowdClients;
    for (int i = 0; i < crowd.count; ++i) {
        RawClient client(server().port(), crowdAddress(i));
        // The server's reset at accept may be taken in before a loaded
        // client's connect returns, which then fails with ECONNRESET: that
        // is the close asked for here, seen early.
        if (!client.isOpen() && client.error() == ECONNRESET)
            continue;
        ASSERT_TRUE(client.isOpen()) << i << ": " << std::strerror(client.error());
        // Each with a small receive buffer, as a client that reads nothing
        // does best.
        const int small = 4096;
        ::setsockopt(client.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        // Closed perhaps before the request is sent.
        client.send(getRequest("/common/large.bin"));
        crowdClients.push_back(std::move(client));
    }
    std::atomic<bool> done{false};
    std::thread trickler;
    const auto stopTrickling = qScopeGuard([&] {
        done = true;
        if (trickler.joinable())
            trickler.join();
    });
    if (crowd.reading == Reading::Slowly) {
        trickler = std::thread([&] {
            char buffer[256];
            while (!done) {
                for (const RawClient &client : crowdClients)
                    ::recv(client.fd(), buffer, sizeof buffer, MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    // Every client of the crowd has been closed, none of them answered.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return server().refusedConnections() >= crowd.count; }, 60000));
    for (const RawClient &client : crowdClients) {
        bool reset = false;
        EXPECT_TRUE(client.readToEnd(&reset).isEmpty());
    }
    EXPECT_EQ(server().heldConnections(), 0);

    // A generous bound only: the time is measured in bench/media_sync.
    expectManifestAndZsyncFetch(relative, published, 30);
    if (HasFatalFailure())
        return;
    const QStringList bounded{"--max-time", "30"};
    const Reply whole = get("/common/large.bin", bounded);
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.body == large);
}

INSTANTIATE_TEST_SUITE_P(Crowds, SyncServerCrowdTest,
                         ::testing::Values(Crowd{8, Reading::Never}, Crowd{64, Reading::Never},
                                           Crowd{64, Reading::Slowly}),
                         [](const ::testing::TestParamInfo<Crowd> &info) {
                             return std::to_string(info.param.count) +
                                    (info.param.reading == Reading::Never ? "NotReading" : "ReadingSlowly");
                         });

// With the front's connection bound reached by a controller's connections
// that send nothing or half a header, a new request is still let in: the
// connection idle longest makes room, and once a reply is out its
// connection no longer counts.
TEST_F(SyncServerTest, AtTheConnectionBoundTheLongestIdleMakesRoom)
{
    // A low limit: the bound is what the front's share of it holds.
    const LowerOpenFiles lowered(512);
    ASSERT_TRUE(lowered.isSet());
    const int bound = startServingLargeAndSmall();
    ASSERT_GT(bound, 0);
    EXPECT_EQ(bound, SyncRequestFront::connectionBound(
                         Net::peerDescriptorShares((long long)lowered.limit()).webFront,
                         SyncServer::workerCount(preferences.value(SyncPreference::SimultaneousSyncNum).toInt())));
    EXPECT_LE(bound, int(lowered.limit() / 8));

    // Each of the two controllers' addresses holds its share, half the bound.
    std::vector<RawClient> held;
    for (int i = 0; i < bound; ++i) {
        RawClient client(server().port(), i < bound / 2 ? "127.0.0.1" : "127.0.0.2");
        ASSERT_TRUE(client.isOpen()) << i;
        const int small = 4096;
        ::setsockopt(client.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        // Half send half a header, half send nothing.
        if (i % 2) {
            ASSERT_TRUE(client.send("GET /common/large.bin HTTP/1.1\r\nX-Slow: "));
        }
        held.push_back(std::move(client));
    }
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return server().heldConnections() >= 2 * (bound / 2); }, 60000))
        << server().heldConnections();

    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const Reply reply = get("/common/small.bin", {"--max-time", "30"});
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "small-bytes");
    }
}

// One device without a session that connects twice the bound, asking again
// as soon as it is closed, never holds a connection: a controller is
// served beside it at once.
TEST_F(SyncServerTest, ADeviceWithoutASessionHoldsNothingAtTheBound)
{
    const LowerOpenFiles lowered(640);
    ASSERT_TRUE(lowered.isSet());
    const int bound = startServingLargeAndSmall();
    ASSERT_GT(bound, 0);

    const OrvelloTest::NonReadingCrowd crowd(server().port(), bound * 2, "/common/large.bin",
                                             [](int) { return std::string("127.0.0.3"); }, {});
    // The device has been closed, again and again.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return server().refusedConnections() >= 2 * bound; }, 60000));
    EXPECT_EQ(crowd.begun(), 0);
    EXPECT_EQ(server().heldConnections(), 0);

    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const Reply reply = get("/common/small.bin", {"--interface", "127.0.0.2", "--max-time", "30"});
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "small-bytes");
    }
}

// The connections the web server holds open on its private socket, whether
// it has taken them or not yet: the sockets of this process's server that
// carry the private socket's path and are connected.
int webServerConnections()
{
    QSet<QByteArray> own;
    for (const QFileInfo &entry : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System)) {
        const QByteArray target = QFile::encodeName(entry.symLinkTarget());
        if (target.contains("socket:["))
            own.insert(target.mid(target.indexOf('[') + 1).chopped(1));
    }
    QFile table(QStringLiteral("/proc/self/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // Num RefCount Protocol Flags Type St Inode Path
    QList<QList<QByteArray>> rows;
    QByteArray path;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8 || !fields.at(7).contains("/orvello-sync-"))
            continue;
        rows.append(fields);
        if (fields.at(5) == "01" && own.contains(fields.at(6)))
            path = fields.at(7);
    }
    int connected = 0;
    for (const QList<QByteArray> &fields : rows)
        if (fields.at(7) == path && fields.at(5) == "03")
            ++connected;
    return path.isEmpty() ? -1 : connected;
}

struct IdleCrowd
{
    const char *name;
    bool manyAddresses;
};

class SyncServerIdleCrowdTest : public SyncServerTest, public ::testing::WithParamInterface<IdleCrowd>
{};

// The server's end of a client's connection: this process's socket whose
// peer is the client; -1 when there is none.
int serverEndOf(const RawClient &client)
{
    sockaddr_in own{};
    socklen_t length = sizeof own;
    if (::getsockname(client.fd(), reinterpret_cast<sockaddr *>(&own), &length) != 0)
        return -1;
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const int fd = name.toInt();
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        if (fd != client.fd() && ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) == 0 &&
            peerLength == sizeof peer && peer.sin_family == AF_INET && peer.sin_port == own.sin_port &&
            peer.sin_addr.s_addr == own.sin_addr.s_addr)
            return fd;
    }
    return -1;
}

// Clients that asked for a large file and stopped reading once only its
// last 160 to 192 KiB were left on the server's side (not yet in the
// sockets between them, whose buffers are kept small so that they take in
// little more): the web server has written everything and closed, and the
// rest waits behind full windows. From one address or many, the
// front then has nothing to do and takes no processor time; a controller is
// still served beside them. (Its share of a core beside 64 clients that
// never read is measured in bench/media_sync.)
TEST_P(SyncServerIdleCrowdTest, TheFrontRestsWhileItsClientsDoNotRead)
{
    // The large file startServingLargeAndSmall serves.
    constexpr qsizetype size = 8 * 1024 * 1024;
    ASSERT_GT(startServingLargeAndSmall(), 0);
    const int workers = SyncServer::workerCount(preferences.value(SyncPreference::SimultaneousSyncNum).toInt());
    struct Reader
    {
        RawClient client;
        int serverEnd = -1;
        qint64 received = 0;
        qint64 headerLength = -1;
        bool stopped = false;
    };
    std::vector<Reader> readers;
    admitCrowd(workers);
    for (int i = 0; i < workers; ++i) {
        RawClient client(server().port(), GetParam().manyAddresses ? crowdAddress(i) : QByteArray("127.0.0.1"), 4096);
        ASSERT_TRUE(client.isOpen()) << i;
        readers.push_back(Reader{std::move(client)});
    }
    for (Reader &reader : readers) {
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return (reader.serverEnd = serverEndOf(reader.client)) >= 0; }));
        const int small = 16 * 1024;
        ::setsockopt(reader.serverEnd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        ASSERT_TRUE(reader.client.send(getRequest("/common/large.bin")));
    }
    std::atomic<int> stopped{0};
    std::atomic<bool> done{false};
    std::thread readerThread([&] {
        QByteArray buffer(16 * 1024, Qt::Uninitialized);
        while (!done && stopped.load() < int(readers.size())) {
            for (Reader &reader : readers) {
                if (reader.stopped)
                    continue;
                const ssize_t got = ::recv(reader.client.fd(), buffer.data(), std::size_t(buffer.size()), MSG_DONTWAIT);
                if (got > 0 && reader.headerLength < 0) {
                    const qsizetype end = QByteArray::fromRawData(buffer.constData(), got).indexOf("\r\n\r\n");
                    reader.headerLength = end < 0 ? 0 : reader.received + end + 4;
                }
                if (got > 0)
                    reader.received += got;
                // What has left the front: taken, waiting at the client, or
                // in the front's socket.
                int atClient = 0;
                int inSocket = 0;
                ::ioctl(reader.client.fd(), FIONREAD, &atClient);
                ::ioctl(reader.serverEnd, SIOCOUTQ, &inSocket);
                const qint64 left = reader.headerLength + size - reader.received - atClient - inSocket;
                if (reader.headerLength >= 0 && left <= 192 * 1024) {
                    reader.stopped = true;
                    ++stopped;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const auto stopReading = qScopeGuard([&] {
        done = true;
        readerThread.join();
    });
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return stopped.load() == int(readers.size()); }, 60000));
    ASSERT_TRUE(OrvelloTest::waitUntil([] { return webServerConnections() == 0; }, 60000)) << webServerConnections();
    ASSERT_EQ(server().heldConnections(), workers);

    const std::optional<double> before = OrvelloTest::threadCpuSeconds("sync front");
    ASSERT_TRUE(before);
    // A window to measure over, not a wait for something to happen.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::optional<double> after = OrvelloTest::threadCpuSeconds("sync front");
    ASSERT_TRUE(after);
    EXPECT_LT(*after - *before, 0.4) << "processor seconds in 2 s";

    const Reply reply = get("/common/small.bin", {"--interface", "127.0.0.2", "--max-time", "30"});
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "small-bytes");
}

INSTANTIATE_TEST_SUITE_P(Crowds, SyncServerIdleCrowdTest,
                         ::testing::Values(IdleCrowd{"OneAddress", false}, IdleCrowd{"ManyAddresses", true}),
                         [](const ::testing::TestParamInfo<IdleCrowd> &info) { return std::string(info.param.name); });

struct Holders
{
    const char *name;
    int count;
    bool manyAddresses;
};

class SyncServerBodyHoldersTest : public SyncServerTest, public ::testing::WithParamInterface<Holders>
{};

// Requests that declare a body and never send it, of each kind the server
// answers itself without reading it (refused methods, hidden and traversing
// paths, the manifest), asked again as soon as each connection ends: each is
// answered and its connection ended at once, no worker waits for the body,
// and a controller's manifest and zsync fetch go through beside them, each
// request well within the web server's 10 s wait for a body.
TEST_P(SyncServerBodyHoldersTest, ARequestsDeclaredBodyHoldsNoWorker)
{
    const Holders holders = GetParam();
    const auto [relative, published, zsyncMade] = publishClip(29);
    ASSERT_TRUE(zsyncMade);
    content("common/.secret", "secret");
    ASSERT_TRUE(server().start());
    admitCrowd(holders.count);

    const QByteArray manifest = "/" + project.toString().toUtf8() + "/1/sync_manifest";
    const QByteArray declared = "Host: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n";
    struct Kind
    {
        QByteArray request;
        QByteArray status;
    };
    const Kind kinds[] = {
        {"POST " + manifest + " HTTP/1.1\r\n" + declared, " 405 "},
        {"PUT /common/put.txt HTTP/1.1\r\n" + declared, " 405 "},
        {"DELETE /common/a.zsync HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n", " 405 "},
        {"GET /common/.secret HTTP/1.1\r\n" + declared, " 404 "},
        {"GET /../outside.txt HTTP/1.1\r\n" + declared, " 404 "},
        {"GET " + manifest + " HTTP/1.1\r\n" + declared, " 200 "},
    };
    const auto ask = [&](int i) {
        RawClient client(server().port(), holders.manyAddresses ? crowdAddress(i) : QByteArray("127.0.0.1"));
        client.send(kinds[std::size_t(i) % std::size(kinds)].request);
        return client;
    };
    std::vector<RawClient> held;
    std::vector<QByteArray> replies(std::size_t(holders.count));
    for (int i = 0; i < holders.count; ++i)
        held.push_back(ask(i));
    std::vector<bool> answeredOnce(held.size(), false);
    std::atomic<bool> done{false};
    std::atomic<int> answered{0};
    std::atomic<int> wrong{0};
    std::thread holderThread([&] {
        std::vector<pollfd> waits(held.size());
        while (!done) {
            for (std::size_t i = 0; i < held.size(); ++i)
                waits[i] = {held[i].fd(), POLLIN, 0};
            ::poll(waits.data(), waits.size(), 10);
            for (std::size_t i = 0; i < held.size() && !done; ++i) {
                if (!held[i].isOpen()) {
                    held[i] = ask(int(i));
                    continue;
                }
                if (!(waits[i].revents & (POLLIN | POLLERR | POLLHUP)))
                    continue;
                char buffer[4096];
                const ssize_t got = ::recv(held[i].fd(), buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0) {
                    replies[i].append(buffer, got);
                    continue;
                }
                // The server ended the connection after its answer.
                const QByteArray &status = kinds[i % std::size(kinds)].status;
                if (!replies[i].left(replies[i].indexOf("\r\n")).contains(status))
                    ++wrong;
                else if (!answeredOnce[i]) {
                    answeredOnce[i] = true;
                    ++answered;
                }
                replies[i].clear();
                held[i] = ask(int(i));
            }
        }
    });
    const auto stopHolders = qScopeGuard([&] {
        done = true;
        holderThread.join();
    });
    // Each holder has had its answer and its connection's end, and asks again.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return answered.load() == holders.count; }, 60000)) << answered.load();

    expectManifestAndZsyncFetch(relative, published, 5);
    EXPECT_EQ(wrong.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Holders, SyncServerBodyHoldersTest,
                         ::testing::Values(Holders{"EightFromOneAddress", 8, false},
                                           Holders{"SixtyFourOverSixtyFourAddresses", 64, true}),
                         [](const ::testing::TestParamInfo<Holders> &info) { return std::string(info.param.name); });

// At a limit of 1,024 open files, a thousand clients over a thousand
// addresses without a session ask for a large file, read nothing and ask
// again whenever they are closed. None is answered or held, and a
// controller's manifest and the real zsync client go through. (Its time
// beside them is measured in bench/media_sync.)
TEST_F(SyncServerTest, AThousandAddressesWithoutASessionKeepNoControllerOut)
{
    constexpr int crowdCount = 1000;
    // The crowd's ends are in this process too: its limit is raised, and
    // lowered only while the server starts, which sizes its bound by it.
    constexpr rlim_t needed = 4096;
    const RaiseOpenFiles raised(needed);
    if (raised.beyondTheHardLimit())
        GTEST_SKIP() << "needs " << needed << " descriptors; the hard limit is " << raised.hardLimit();
    ASSERT_TRUE(raised.isSet());

    const auto [relative, published, zsyncMade] = publishClip(31);
    ASSERT_TRUE(zsyncMade);
    int bound = 0;
    {
        const LowerOpenFiles lowered(1024);
        ASSERT_TRUE(lowered.isSet());
        bound = startServingLargeAndSmall();
    }
    ASSERT_GT(bound, 0);

    const OrvelloTest::NonReadingCrowd crowd(server().port(), crowdCount, "/common/large.bin",
                                             [](int i) { return crowdAddress(i).toStdString(); }, {});
    // Every client of the crowd has been closed; asking again, they find
    // the same.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return server().refusedConnections() >= crowdCount; }, 60000))
        << server().refusedConnections();
    EXPECT_EQ(crowd.begun(), 0);
    EXPECT_EQ(server().heldConnections(), 0);

    expectManifestAndZsyncFetch(relative, published, 30);
}

// A crowd from one controller's own address (16, or a thousand, clients
// that ask for a large file, read nothing of it and ask again when cut)
// holds at most that address's share of the workers and of the
// connections: the other controller's manifest and its zsync fetch are
// served beside it.
class SyncServerOwnCrowdTest : public SyncServerTest, public ::testing::WithParamInterface<int>
{};

TEST_P(SyncServerOwnCrowdTest, OneControllersConnectionsKeepNoOtherControllerOut)
{
    const int crowdCount = GetParam();
    constexpr rlim_t needed = 4096;
    const RaiseOpenFiles raised(needed);
    if (raised.beyondTheHardLimit())
        GTEST_SKIP() << "needs " << needed << " descriptors; the hard limit is " << raised.hardLimit();
    ASSERT_TRUE(raised.isSet());

    const auto [relative, published, zsyncMade] = publishClip(37);
    ASSERT_TRUE(zsyncMade);
    int bound = 0;
    {
        const LowerOpenFiles lowered(1024);
        ASSERT_TRUE(lowered.isSet());
        bound = startServingLargeAndSmall();
    }
    ASSERT_GT(bound, 0);

    // The crowd comes from 127.0.0.2, the test's other controller.
    const OrvelloTest::NonReadingCrowd crowd(server().port(), crowdCount, "/common/large.bin",
                                             [](int) { return std::string("127.0.0.2"); }, {});
    const int workers = SyncServer::workerCount(preferences.value(SyncPreference::SimultaneousSyncNum).toInt());
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return crowd.begun() >= workers / 2; }, 60000)) << crowd.begun();
    EXPECT_LE(server().heldConnections(), bound);

    expectManifestAndZsyncFetch(relative, published, 30);
}

INSTANTIATE_TEST_SUITE_P(Crowds, SyncServerOwnCrowdTest, ::testing::Values(16, 1000),
                         [](const ::testing::TestParamInfo<int> &info) { return "Of" + std::to_string(info.param); });

// Clients that take their replies steadily hold every worker while requests
// wait: none of them is cut off for the waiting ones, which are served as
// workers come free; and each reply arrives whole.
TEST_F(SyncServerTest, AClientTakingItsReplyAtItsPaceKeepsItsWorker)
{
    const QByteArray large = noise(8 * 1024 * 1024, 9);
    ASSERT_GT(startServingLargeAndSmall(), 0);
    const int workers = SyncServer::workerCount(preferences.value(SyncPreference::SimultaneousSyncNum).toInt());
    admitCrowd(workers);
    admitCrowd(4, 100);

    std::vector<RawClient> readers;
    for (int i = 0; i < workers; ++i) {
        RawClient client(server().port(), crowdAddress(i));
        ASSERT_TRUE(client.isOpen()) << i << ": " << std::strerror(client.error());
        ASSERT_TRUE(client.send(getRequest("/common/large.bin")));
        readers.push_back(std::move(client));
    }
    std::vector<QByteArray> replies(readers.size());
    std::vector<bool> ended(readers.size(), false);
    std::atomic<int> endedCount{0};
    std::atomic<int> resets{0};
    std::atomic<qint64> leastTaken{0};
    std::atomic<bool> done{false};
    // About 3 MB/s each: a client on a good show network, far slower than
    // the web server writes.
    std::thread readerThread([&] {
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        while (!done && endedCount.load() < int(readers.size())) {
            qint64 least = std::numeric_limits<qint64>::max();
            for (std::size_t i = 0; i < readers.size(); ++i) {
                if (!ended[i]) {
                    const ssize_t got =
                        ::recv(readers[i].fd(), buffer.data(), std::size_t(buffer.size()), MSG_DONTWAIT);
                    if (got > 0)
                        replies[i].append(buffer.constData(), got);
                    else if (got == 0 || !(errno == EAGAIN || errno == EWOULDBLOCK)) {
                        ended[i] = true;
                        ++endedCount;
                        if (got < 0)
                            ++resets;
                    }
                }
                least = std::min(least, qint64(replies[i].size()));
            }
            leastTaken = least;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto stopReaders = qScopeGuard([&] {
        done = true;
        readerThread.join();
    });
    // Every reader has taken a good part of its reply.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return leastTaken.load() >= 2 * 1024 * 1024; }, 60000));

    // Requests that wait for a worker, from clients that will not read.
    std::vector<RawClient> waiting;
    for (int i = 0; i < 4; ++i) {
        RawClient client(server().port(), crowdAddress(100 + i));
        ASSERT_TRUE(client.send(getRequest("/common/large.bin")));
        waiting.push_back(std::move(client));
    }
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return endedCount.load() == int(readers.size()); }, 60000));
    EXPECT_EQ(resets.load(), 0);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(wholeBody(replies[i]) == large);
    }
    // The waiting ones were served once the readers were done.
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return everyOneAnswered(waiting); }, 60000));
}

// The whole reply to a request from the address: what came until the server
// closed; nothing when it broke off or took longer than the deadline.
std::optional<QByteArray> fetchFrom(quint16 port, const QByteArray &from, const QString &path, int deadlineMs)
{
    const RawClient client(port, from);
    if (!client.send(getRequest(path)))
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    QByteArray all;
    while (clock.elapsed() < deadlineMs) {
        bool reset = false;
        const QByteArray part = client.read(1 << 16, int(std::max<qint64>(1, deadlineMs - clock.elapsed())), &reset);
        if (part.isEmpty())
            return reset ? std::nullopt : wholeBody(all);
        all += part;
    }
    return std::nullopt;
}

// Controllers that each hold a worker with a reply they stopped reading
// (as many as the workers) keep no other controller waiting: their replies
// give the workers up while others' requests wait, and a paused reply that
// is read again later arrives whole, its rest asked for where it stopped.
struct Paused
{
    int paused;
    int controllers;
};

class SyncServerPausedTest : public SyncServerTest, public ::testing::WithParamInterface<Paused>
{};

TEST_P(SyncServerPausedTest, PausedRepliesKeepNoOtherControllerWaiting)
{
    const auto [pausedCount, controllers] = GetParam();
    // The front's bound must hold every controller's connections.
    constexpr rlim_t needed = 4096;
    const RaiseOpenFiles raised(needed);
    if (raised.beyondTheHardLimit())
        GTEST_SKIP() << "needs " << needed << " descriptors; the hard limit is " << raised.hardLimit();
    ASSERT_TRUE(raised.isSet());
    // As many workers as paused replies.
    preferences.setValue(SyncPreference::SimultaneousSyncNum, pausedCount - 4);
    ASSERT_EQ(SyncServer::workerCount(pausedCount - 4), pausedCount);
    const QByteArray huge = noise(64 * 1024 * 1024, 21);
    const QByteArray file = noise(1024 * 1024, 22);
    content("common/huge.bin", huge);
    content("common/file.bin", file);
    admitCrowd(controllers);
    ASSERT_TRUE(server().start());
    const quint16 port = server().port();

    // The others' fetch alone, for the record.
    QElapsedTimer clock;
    clock.start();
    for (int i = pausedCount; i < controllers; ++i)
        ASSERT_EQ(fetchFrom(port, crowdAddress(i), "/common/file.bin", 60000), file) << i;
    const qint64 aloneMs = clock.elapsed();

    // Each paused controller's reply has begun, so it holds a worker, and
    // its client takes nothing more.
    std::vector<RawClient> paused;
    for (int i = 0; i < pausedCount; ++i) {
        paused.emplace_back(port, crowdAddress(i), 4096);
        ASSERT_TRUE(paused.back().isOpen()) << i << ": " << std::strerror(paused.back().error());
        // The second asks for a range of it, as zsync does.
        ASSERT_TRUE(paused.back().send(i == 1 ? QByteArray("GET /common/huge.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                           "Range: bytes=1000-\r\n\r\n")
                                              : getRequest("/common/huge.bin")));
    }
    std::vector<QByteArray> pausedReplies(paused.size());
    for (std::size_t i = 0; i < paused.size(); ++i) {
        pausedReplies[i] = paused[i].read(1024, 60000);
        ASSERT_FALSE(pausedReplies[i].isEmpty()) << i;
    }

    // Before, the others waited for the paused replies' idle deadline (60 s).
    clock.restart();
    for (int i = pausedCount; i < controllers; ++i)
        EXPECT_EQ(fetchFrom(port, crowdAddress(i), "/common/file.bin", 20000), file) << i;
    const qint64 besideMs = clock.elapsed();
    std::cout << "alone " << aloneMs << " ms, beside " << pausedCount << " paused replies " << besideMs << " ms\n";

    // Once every paused reply has let its worker go (a request that waits,
    // here one past its address's share, makes those that have stalled by
    // then give theirs up), two of the paused clients read on: each reply is
    // the whole file.
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            std::vector<RawClient> two;
            for (int i = 0; i < 2; ++i) {
                two.emplace_back(port, crowdAddress(controllers - 1));
                two.back().send(getRequest("/common/file.bin"));
            }
            for (const RawClient &client : two) {
                bool reset = false;
                if (wholeBody(client.readToEnd(&reset)) != file)
                    return false;
            }
            return webServerConnections() == 0;
        },
        60000));
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        bool reset = false;
        pausedReplies[i] += paused[i].readToEnd(&reset);
        EXPECT_FALSE(reset);
        EXPECT_TRUE(wholeBody(pausedReplies[i]) == (i == 1 ? huge.mid(1000) : huge));
    }
    // A file that changed meanwhile is not spliced onto its old bytes: that
    // reply is cut.
    {
        const QString path = content("common/huge.bin", noise(huge.size(), 23));
        QFile changed(path);
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        ASSERT_TRUE(changed.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        bool reset = false;
        pausedReplies[2] += paused[2].readToEnd(&reset);
        EXPECT_EQ(wholeBody(pausedReplies[2]), std::nullopt);
        EXPECT_LT(pausedReplies[2].size(), huge.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Paused, SyncServerPausedTest, ::testing::Values(Paused{8, 10}, Paused{64, 65}),
                         [](const ::testing::TestParamInfo<Paused> &info) {
                             return std::to_string(info.param.paused) + "Of" + std::to_string(info.param.controllers);
                         });

// A file replaced while its reply is paused, by one of the same size whose
// modification time is put back (the web server's tag names only that
// time's second and the size), is not spliced onto the old bytes: the reply
// is cut where the old bytes stop, and the client's next fetch gets the new
// file whole. Replaced in place and by a new file, the time put back to its
// second or to the nanosecond.
TEST_F(SyncServerTest, APausedReplyIsNotResumedFromAFileReplacedWithItsSizeAndTime)
{
    const struct
    {
        const char *name;
        bool byANewFile;
        bool toTheNanosecond;
    } replacements[] = {
        {"in place, the time put back to its second", false, false},
        {"in place, the time put back to the nanosecond", false, true},
        {"by a new file, the time put back to the nanosecond", true, true},
    };
    constexpr int fileSize = 16 * 1024 * 1024;
    // Eight workers: four for each controller's address.
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 4);
    content("common/small.bin", "small-bytes");
    std::vector<QByteArray> before;
    std::vector<QString> paths;
    for (std::size_t i = 0; i < std::size(replacements); ++i) {
        before.push_back(noise(fileSize, quint32(40 + i)));
        paths.push_back(content(QStringLiteral("common/file%1.bin").arg(i), before.back()));
    }
    ASSERT_TRUE(server().start());
    const quint16 port = server().port();

    // Each reply has begun, so it holds a worker, and its client takes
    // nothing more.
    std::vector<RawClient> paused;
    std::vector<QByteArray> replies;
    for (std::size_t i = 0; i < std::size(replacements); ++i) {
        paused.emplace_back(port, "127.0.0.1", 4096);
        ASSERT_TRUE(paused.back().send(getRequest(QStringLiteral("/common/file%1.bin").arg(i))));
        replies.push_back(paused.back().read(1024, 60000));
        ASSERT_FALSE(replies.back().isEmpty()) << i;
    }
    // Requests of the other controller that wait for a worker (one past its
    // share) make the stalled replies give theirs up.
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            std::vector<RawClient> others;
            for (int i = 0; i < 5; ++i) {
                others.emplace_back(port, "127.0.0.2");
                others.back().send(getRequest(QStringLiteral("/common/small.bin")));
            }
            for (const RawClient &client : others) {
                bool reset = false;
                if (wholeBody(client.readToEnd(&reset)) != QByteArray("small-bytes"))
                    return false;
            }
            return webServerConnections() == 0;
        },
        60000));

    std::vector<QByteArray> after;
    for (std::size_t i = 0; i < std::size(replacements); ++i) {
        SCOPED_TRACE(replacements[i].name);
        const QByteArray path = QFile::encodeName(paths[i]);
        struct stat old
        {};
        ASSERT_EQ(::stat(path.constData(), &old), 0);
        after.push_back(noise(fileSize, quint32(50 + i)));
        if (replacements[i].byANewFile) {
            content(QStringLiteral("common/file%1.bin.new").arg(i), after.back());
            ASSERT_EQ(::rename((path + ".new").constData(), path.constData()), 0);
        } else {
            content(QStringLiteral("common/file%1.bin").arg(i), after.back());
        }
        timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
        if (!replacements[i].toTheNanosecond)
            times[1].tv_nsec = old.st_mtim.tv_nsec == 0 ? 500'000'000 : 0;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
        struct stat now
        {};
        ASSERT_EQ(::stat(path.constData(), &now), 0);
        ASSERT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
        ASSERT_EQ(now.st_size, old.st_size);
        ASSERT_EQ(now.st_ino == old.st_ino, !replacements[i].byANewFile);
    }
    for (std::size_t i = 0; i < std::size(replacements); ++i) {
        SCOPED_TRACE(replacements[i].name);
        bool reset = false;
        replies[i] += paused[i].readToEnd(&reset);
        EXPECT_FALSE(wholeBody(replies[i]).has_value()) << "the new file's bytes were spliced onto the old ones";
        const QByteArray body = replies[i].mid(replies[i].indexOf("\r\n\r\n") + 4);
        EXPECT_LT(body.size(), fileSize);
        EXPECT_TRUE(body == before[i].left(body.size())) << "the reply holds bytes of the new file";
        EXPECT_TRUE(fetchFrom(port, "127.0.0.1", QStringLiteral("/common/file%1.bin").arg(i), 60000) == after[i]);
    }
}

// The front's connections, with a second descriptor for each that closes
// after its reply and two for each request handed on, stay within the web
// front's share of the descriptors.
TEST(SyncRequestFrontBound, TheConnectionsFitTheFrontsShareOfTheDescriptors)
{
    struct Case
    {
        int descriptors;
        int backSlots;
        int bound;
    } cases[] = {
        // The share at a limit of 1,024, with the default and the most workers.
        {256, 8, 120},
        {256, 68, 60},
        // At 512 with two simultaneous syncs.
        {85, 6, 36},
        // Never below the minimum, however small the share.
        {10, 8, SyncRequestFront::kMinConnectionBound},
        {8192, 8, 4088},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.descriptors) + " descriptors, " + std::to_string(c.backSlots) + " workers");
        const int bound = SyncRequestFront::connectionBound(c.descriptors, c.backSlots);
        EXPECT_EQ(bound, c.bound);
        if (bound > SyncRequestFront::kMinConnectionBound) {
            EXPECT_LE(2 * bound + 2 * c.backSlots, c.descriptors);
        }
    }
    SyncRequestFront::Limits limits;
    EXPECT_EQ(SyncRequestFront::connectionBound(limits),
              SyncRequestFront::connectionBound(Net::currentPeerDescriptorShares().webFront, limits.backSlots));
    limits.maxConnections = 5;
    EXPECT_EQ(SyncRequestFront::connectionBound(limits), 5);
}

// A stand-in for the web server behind the front, on a local socket: it
// reads a request to its end (the front says when) and answers "/small"
// with "small-bytes", "/large" with 16 MiB written as fast as the front
// takes it, and "/hold" only once released.
class BackServer
{
public:
    explicit BackServer(const QString &path) : m_path(QFile::encodeName(path).toStdString())
    {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.c_str(), sizeof address.sun_path - 1);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 64) != 0)
            return;
        m_acceptor = std::thread([this] {
            for (;;) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    return;
                ++m_accepted;
                std::lock_guard lock(m_lock);
                m_workers.emplace_back([this, fd] { serve(fd); });
            }
        });
    }
    ~BackServer()
    {
        m_released = true;
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (std::thread &worker : m_workers)
            worker.join();
        ::close(m_listener);
    }
    BackServer(const BackServer &) = delete;
    BackServer &operator=(const BackServer &) = delete;

    bool isListening() const { return m_acceptor.joinable(); }
    const std::string &path() const { return m_path; }
    // Connections taken, and those of them not yet ended.
    int accepted() const { return m_accepted.load(); }
    int open() const { return m_open.load(); }
    void release() { m_released = true; }

private:
    void serve(int fd)
    {
        ++m_open;
        std::string request;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            request.append(buffer, std::size_t(got));
        const auto answer = [fd](const std::string &head, std::size_t size, const char *body) {
            const std::string header =
                head + "Content-Length: " + std::to_string(size) + "\r\nConnection: close\r\n\r\n";
            if (::send(fd, header.data(), header.size(), MSG_NOSIGNAL) != ssize_t(header.size()))
                return;
            if (body) {
                ::send(fd, body, size, MSG_NOSIGNAL);
                return;
            }
            const std::string chunk(64 * 1024, 'x');
            for (std::size_t sent = 0; sent < size; sent += chunk.size())
                if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0)
                    return;
        };
        const std::string ok = "HTTP/1.1 200 OK\r\n";
        if (request.rfind("GET /large ", 0) == 0) {
            answer(ok, 16u << 20, nullptr);
        } else if (request.rfind("GET /hold ", 0) == 0) {
            // Waits for the word, or for the front to let the worker go (the
            // front has shut its side for sending already).
            for (pollfd wait{fd, 0, 0}; !m_released && ::poll(&wait, 1, 10) == 0;)
                wait.revents = 0;
            answer(ok, 10, "held-bytes");
        } else {
            answer(ok, 11, "small-bytes");
        }
        ::close(fd);
        --m_open;
    }

    std::string m_path;
    int m_listener = -1;
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::thread> m_workers;
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_open{0};
    std::atomic<bool> m_released{false};
};

// The front alone before a stand-in for the web server.
class SyncRequestFrontTest : public ::testing::Test
{
protected:
    SyncRequestFrontTest() : back(dir.filePath("back")) {}

    quint16 start(int backSlots, int maxConnections, const QList<QHostAddress> &admitted,
                  SyncRequestFront::Limits limits = {})
    {
        limits.backSlots = backSlots;
        limits.maxConnections = maxConnections;
        front.setAdmitted(admitted);
        QString error;
        return front.start({QHostAddress(QStringLiteral("127.0.0.1"))}, 0, back.path(), limits, &error).value_or(0);
    }
    // The client's whole reply body, or nothing.
    static std::optional<QByteArray> bodyOf(const RawClient &client)
    {
        bool reset = false;
        const QByteArray reply = client.readToEnd(&reset);
        return reset ? std::nullopt : wholeBody(reply);
    }
    // Whether anything came to the client: a byte, its end or a reset.
    static bool heardFrom(const RawClient &client)
    {
        pollfd wait{client.fd(), POLLIN | POLLRDHUP, 0};
        return ::poll(&wait, 1, 0) != 0;
    }

    OrvelloTest::TempDir dir;
    BackServer back;
    SyncRequestFront front;
};

// A connection from an address that holds no session is closed as it is
// accepted: its request never reaches the web server and it hears nothing
// but the close, from one address or many, while a controller is served.
TEST_F(SyncRequestFrontTest, AConnectionFromAnAddressWithoutASessionIsClosedAtAccept)
{
    ASSERT_TRUE(back.isListening());
    const quint16 port = start(2, 0, {QHostAddress(QStringLiteral("127.0.0.3"))});
    ASSERT_NE(port, 0);
    for (const QByteArray &from : {QByteArray("127.0.0.2"), QByteArray("127.0.0.4"), QByteArray("127.0.0.1")}) {
        SCOPED_TRACE(from.toStdString());
        const long before = front.refusedCount();
        const RawClient stranger(port, from);
        ASSERT_TRUE(stranger.isOpen());
        stranger.send(getRequest("/small"));
        bool reset = false;
        EXPECT_TRUE(stranger.readToEnd(&reset).isEmpty());
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return front.refusedCount() > before; }, 30000));
    }
    EXPECT_EQ(back.accepted(), 0);
    EXPECT_EQ(front.connectionCount(), 0);

    const RawClient controller(port, "127.0.0.3");
    ASSERT_TRUE(controller.send(getRequest("/small")));
    EXPECT_EQ(bodyOf(controller), QByteArray("small-bytes"));
}

// The addresses served follow the sessions: one whose session opens is
// served at once, one whose session ends is refused, and its connection
// still being answered is closed.
TEST_F(SyncRequestFrontTest, TheServedAddressesFollowTheSessions)
{
    ASSERT_TRUE(back.isListening());
    const quint16 port = start(2, 0, {});
    ASSERT_NE(port, 0);
    const auto asks = [&](const char *path) {
        RawClient client(port, "127.0.0.3");
        client.send(getRequest(QString::fromLatin1(path)));
        return client;
    };
    EXPECT_EQ(bodyOf(asks("/small")), std::nullopt);

    front.setAdmitted({QHostAddress(QStringLiteral("127.0.0.3"))});
    EXPECT_EQ(bodyOf(asks("/small")), QByteArray("small-bytes"));
    const RawClient held = asks("/hold");
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return back.open() == 1; }, 30000));

    front.setAdmitted({QHostAddress(QStringLiteral("127.0.0.4"))});
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return heardFrom(held); }, 30000));
    EXPECT_EQ(bodyOf(held), std::nullopt);
    EXPECT_TRUE(OrvelloTest::waitUntil([&] { return back.open() == 0; }, 30000)) << "its worker was let go";
    EXPECT_EQ(bodyOf(asks("/small")), std::nullopt);
}

// At the bound the connection that has moved nothing for longest makes
// room, and only that one; requests beyond the workers wait for one in the
// order they came and are all served.
TEST_F(SyncRequestFrontTest, AtTheBoundTheConnectionIdleLongestMakesRoom)
{
    ASSERT_TRUE(back.isListening());
    const QHostAddress controller(QStringLiteral("127.0.0.3"));
    const quint16 port = start(1, 4, {controller});
    ASSERT_NE(port, 0);
    std::vector<RawClient> slow;
    for (int i = 0; i < 4; ++i) {
        slow.emplace_back(port, "127.0.0.3");
        ASSERT_TRUE(slow.back().send("GET /small HTTP/1.1\r\nX-Slow: "));
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return front.waitingCount() == i + 1; }, 30000));
    }
    // The later ones move again; the first stays idle longest.
    for (std::size_t i = 1; i < slow.size(); ++i)
        ASSERT_TRUE(slow[i].send("x"));
    const RawClient newcomer(port, "127.0.0.3");
    ASSERT_TRUE(newcomer.send(getRequest("/small")));
    EXPECT_EQ(bodyOf(newcomer), QByteArray("small-bytes"));
    EXPECT_TRUE(heardFrom(slow.front()));
    for (std::size_t i = 1; i < slow.size(); ++i)
        EXPECT_FALSE(heardFrom(slow[i])) << i;

    // One worker, three requests: each waits its turn and none is lost.
    const RawClient holder(port, "127.0.0.3");
    ASSERT_TRUE(holder.send(getRequest("/hold")));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return back.open() == 1; }, 30000));
    for (std::size_t i = 1; i < slow.size(); ++i)
        ASSERT_TRUE(slow[i].send("\r\n\r\n"));
    back.release();
    EXPECT_EQ(bodyOf(holder), QByteArray("held-bytes"));
    for (std::size_t i = 1; i < slow.size(); ++i)
        EXPECT_EQ(bodyOf(slow[i]), QByteArray("small-bytes")) << i;
}

// A connection attempt from the loopback address that does not wait for
// its answer (the system may drop it unanswered); -1 when no socket.
int connectWithoutWaiting(quint16 port, const char *from)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
        (::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0 && errno != EINPROGRESS)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the attempt was answered within the time: a dropped one is tried
// again by the system only after a second.
bool connectedWithin(int fd, int milliseconds)
{
    pollfd wait{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    return ::poll(&wait, 1, milliseconds) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
           error == 0;
}

// A request from the address, connected within the second that a dropped
// attempt waits for its next try; the reply's body, or nothing.
std::optional<QByteArray> servedWithinASecond(quint16 port, const char *from)
{
    const int fd = connectWithoutWaiting(port, from);
    const auto closing = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    if (fd < 0 || !connectedWithin(fd, 900))
        return std::nullopt;
    const QByteArray request = getRequest(QStringLiteral("/small"));
    if (::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL) != request.size())
        return std::nullopt;
    QByteArray reply;
    char buffer[4096];
    for (pollfd wait{fd, POLLIN, 0}; ::poll(&wait, 1, 30000) == 1;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reply.append(buffer, got);
    }
    return wholeBody(reply);
}

// Past the refusals a second that the front counts, the listeners carry the
// served set as a socket filter: a stranger's attempt is dropped before it
// is a connection, so it is neither accepted nor counted. The filter is
// given again at every change of the set, so an address admitted while it is
// on is served at once, and it really comes off after its time, so that an
// address admitted after that is served too (the hold time stands for the
// ten seconds the front keeps it).
TEST_F(SyncRequestFrontTest, TheSystemsFilterFollowsTheServedSetAndComesOff)
{
    ASSERT_TRUE(back.isListening());
    SyncRequestFront::Limits limits;
    limits.refusalsBeforeFiltering = 20;
    // Long enough for the steps below to see it on, however loaded the
    // machine; short beside the ten seconds the server keeps it.
    limits.filterPeriodMs = 4000;
    const QHostAddress controller(QStringLiteral("127.0.0.3"));
    const quint16 port = start(2, 0, {controller}, limits);
    ASSERT_NE(port, 0);
    EXPECT_FALSE(front.isFiltering());

    // A burst of strangers, until the system is given the set.
    std::vector<int> burst;
    const auto closeBurst = qScopeGuard([&] {
        for (const int fd : burst)
            ::close(fd);
    });
    ASSERT_TRUE(OrvelloTest::waitUntil(
        [&] {
            for (int i = 0; i < 10 && burst.size() < 2000; ++i)
                burst.push_back(connectWithoutWaiting(port, "127.0.0.9"));
            return front.isFiltering();
        },
        30000));
    const long changes = front.filterChanges();
    // The set's controller is served; a stranger's attempt made before its
    // request is never answered, nor counted.
    const int stranger = connectWithoutWaiting(port, "127.0.0.9");
    ASSERT_GE(stranger, 0);
    const auto closeStranger = qScopeGuard([stranger] { ::close(stranger); });
    EXPECT_EQ(servedWithinASecond(port, "127.0.0.3"), QByteArray("small-bytes"));
    const long refused = front.refusedCount();
    EXPECT_EQ(servedWithinASecond(port, "127.0.0.3"), QByteArray("small-bytes"));
    EXPECT_FALSE(connectedWithin(stranger, 0)) << "the stranger's attempt got through the filter";
    EXPECT_EQ(front.refusedCount(), refused);

    // A session that opens while the filter is on is served at once.
    front.setAdmitted({controller, QHostAddress(QStringLiteral("127.0.0.4"))});
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return front.filterChanges() > changes; }, 30000));
    EXPECT_TRUE(front.isFiltering());
    EXPECT_EQ(servedWithinASecond(port, "127.0.0.4"), QByteArray("small-bytes"));

    // The filter's time runs out: the system no longer holds it, and a
    // session that opens after that is served at once as well.
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return !front.isFiltering(); }, 30000))
        << "the filter stayed on the listeners";
    front.setAdmitted({controller, QHostAddress(QStringLiteral("127.0.0.5"))});
    EXPECT_EQ(servedWithinASecond(port, "127.0.0.5"), QByteArray("small-bytes"));
    EXPECT_EQ(servedWithinASecond(port, "127.0.0.4"), std::nullopt) << "an address that left the set was served";
}

// One controller's requests hold at most its share of the workers (here
// half, of two controllers): however many of them wait for replies that
// are held, the other controller's request is served meanwhile, and every
// held one is answered in its turn.
TEST_F(SyncRequestFrontTest, OneAddressHoldsAtMostItsShareOfTheWorkers)
{
    ASSERT_TRUE(back.isListening());
    const quint16 port =
        start(4, 0, {QHostAddress(QStringLiteral("127.0.0.3")), QHostAddress(QStringLiteral("127.0.0.4"))});
    ASSERT_NE(port, 0);
    std::vector<RawClient> held;
    for (int i = 0; i < 16; ++i) {
        held.emplace_back(port, "127.0.0.3");
        ASSERT_TRUE(held.back().send(getRequest(QStringLiteral("/hold"))));
    }
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return back.open() == 2; }, 30000)) << back.open();
    const RawClient other(port, "127.0.0.4");
    ASSERT_TRUE(other.send(getRequest(QStringLiteral("/small"))));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return heardFrom(other); }, 30000)) << "the other controller waited";
    EXPECT_EQ(bodyOf(other), QByteArray("small-bytes"));
    EXPECT_EQ(back.open(), 2) << "one address held more than its share of the workers";
    back.release();
    for (const RawClient &client : held)
        EXPECT_EQ(bodyOf(client), QByteArray("held-bytes"));
}

// One controller's connections hold at most its share of the bound:
// a thousand of them, each with a header that never ends, make room among
// themselves, and the other controller's connection, older than all of
// them and as idle, stays and is served.
TEST_F(SyncRequestFrontTest, OneAddressHoldsAtMostItsShareOfTheConnections)
{
    ASSERT_TRUE(back.isListening());
    const quint16 port =
        start(2, 16, {QHostAddress(QStringLiteral("127.0.0.3")), QHostAddress(QStringLiteral("127.0.0.4"))});
    ASSERT_NE(port, 0);
    const RawClient other(port, "127.0.0.4");
    ASSERT_TRUE(other.send("GET /small HTTP/1.1\r\nX-Slow: "));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return front.waitingCount() == 1; }, 30000));
    std::deque<RawClient> crowd;
    for (int i = 0; i < 1000; ++i) {
        crowd.emplace_back(port, "127.0.0.3");
        crowd.back().send("GET /small HTTP/1.1\r\nX-Slow: ");
        if (crowd.size() > 32)
            crowd.pop_front();
    }
    // The crowd's last request is whole: every one before it was taken in
    // by then.
    const RawClient last(port, "127.0.0.3");
    ASSERT_TRUE(last.send(getRequest(QStringLiteral("/small"))));
    EXPECT_EQ(bodyOf(last), QByteArray("small-bytes"));
    EXPECT_LE(front.connectionCount(), 16);
    EXPECT_FALSE(heardFrom(other)) << "the other controller's connection made room for the crowd";
    ASSERT_TRUE(other.send("x\r\n\r\n"));
    EXPECT_EQ(bodyOf(other), QByteArray("small-bytes"));
}

// Past its share of the connections (the bound divided by the admitted
// addresses) an address makes room of its own before the bound is near: its
// connection idle longest goes, the other address's is kept, and the
// address never holds more than its share.
TEST_F(SyncRequestFrontTest, PastItsShareAnAddressMakesRoomOfItsOwn)
{
    ASSERT_TRUE(back.isListening());
    // A bound of 32 over two addresses: 16 each.
    const quint16 port =
        start(2, 32, {QHostAddress(QStringLiteral("127.0.0.3")), QHostAddress(QStringLiteral("127.0.0.4"))});
    ASSERT_NE(port, 0);
    const RawClient other(port, "127.0.0.4");
    ASSERT_TRUE(other.send("GET /small HTTP/1.1\r\nX-Slow: "));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return front.waitingCount() == 1; }, 30000));
    std::vector<RawClient> own;
    for (int i = 0; i < 16; ++i) {
        own.emplace_back(port, "127.0.0.3");
        ASSERT_TRUE(own.back().send("GET /small HTTP/1.1\r\nX-Slow: "));
        ASSERT_TRUE(OrvelloTest::waitUntil([&] { return front.waitingCount() == i + 2; }, 30000));
    }
    // The later ones move again; the first stays idle longest.
    for (std::size_t i = 1; i < own.size(); ++i)
        ASSERT_TRUE(own[i].send("x"));
    own.emplace_back(port, "127.0.0.3");
    ASSERT_TRUE(own.back().send("GET /small HTTP/1.1\r\nX-Slow: "));
    ASSERT_TRUE(OrvelloTest::waitUntil([&] { return heardFrom(own.front()); }, 30000))
        << "the address held more than its share";
    EXPECT_EQ(front.connectionCount(), 17);
    for (std::size_t i = 1; i < own.size(); ++i)
        EXPECT_FALSE(heardFrom(own[i])) << i;
    EXPECT_FALSE(heardFrom(other));
    ASSERT_TRUE(other.send("x\r\n\r\n"));
    EXPECT_EQ(bodyOf(other), QByteArray("small-bytes"));
}

} // namespace

namespace {

// A process id that no process has any more: a child that has ended and
// been waited for.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A socket listening at path; -1 when it cannot be made.
int listenAt(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    if (fd < 0 || encoded.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A socket file at path that nobody listens on any more, as the web
// server's private socket is left by a run that was killed.
bool leaveSocket(const QString &path)
{
    const int fd = listenAt(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

// Runs that were killed left their private folders in the temporary folder:
// the next start removes those whose owner has ended, and leaves alone
// whatever it cannot be sure of: a running owner's folder, one holding more
// than the socket, one whose socket still answers (an owner the pid cannot
// tell, in another pid namespace), another user's, a link of such a name
// (never followed), and names that carry no owner.
TEST_F(SyncServerTest, AStartRemovesThePrivateFoldersOfEndedRunsAndNothingElse)
{
    OrvelloTest::TempDir temp;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    const bool hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const auto restore = qScopeGuard([&] {
        if (hadTemp)
            qputenv("TMPDIR", savedTemp);
        else
            qunsetenv("TMPDIR");
    });
    ASSERT_EQ(QDir::tempPath(), QDir(temp.path()).absolutePath());
    const QString ended = QString::number(endedProcess());
    const QString running = QString::number(::getppid());

    const QString gone = "orvello-sync-" + ended + "-a1B2c3";
    const QString goneEmpty = "orvello-sync-" + ended + "-d4E5f6";
    const QString goneWithMore = "orvello-sync-" + ended + "-g7H8i9";
    const QString ofRunning = "orvello-sync-" + running + "-j0K1l2";
    const QString link = "orvello-sync-" + ended + "-m3N4o5";
    const QString noOwner = "orvello-sync-p6Q7r8";
    for (const QString &name : {gone, goneEmpty, goneWithMore, ofRunning, noOwner})
        ASSERT_TRUE(QDir(temp.path()).mkdir(name));
    for (const QString &name : {gone, goneWithMore, ofRunning, noOwner})
        ASSERT_TRUE(leaveSocket(temp.filePath(name + "/web"))) << name.toStdString();
    temp.writeFile(goneWithMore + "/notes.txt", "kept");
    const QString stillServed = "orvello-sync-" + ended + "-v2W3x4";
    ASSERT_TRUE(QDir(temp.path()).mkdir(stillServed));
    const int listening = listenAt(temp.filePath(stillServed + "/web"));
    ASSERT_GE(listening, 0);
    const auto closeListening = qScopeGuard([listening] { ::close(listening); });
    ASSERT_TRUE(QDir(temp.path()).mkdir("elsewhere"));
    ASSERT_TRUE(leaveSocket(temp.filePath("elsewhere/web")));
    ASSERT_TRUE(QFile::link(temp.filePath("elsewhere"), temp.filePath(link)));
    QString ofOtherUser;
    if (::geteuid() == 0) {
        ofOtherUser = "orvello-sync-" + ended + "-s9T0u1";
        ASSERT_TRUE(QDir(temp.path()).mkdir(ofOtherUser));
        ASSERT_EQ(::chown(QFile::encodeName(temp.filePath(ofOtherUser)).constData(), 4321, 4321), 0);
    }

    ASSERT_TRUE(server().start());
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(gone)));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(goneEmpty)));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(goneWithMore + "/web")));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(goneWithMore + "/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(ofRunning + "/web")));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(stillServed + "/web")));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(noOwner + "/web")));
    EXPECT_TRUE(QFileInfo(temp.filePath(link)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(temp.filePath("elsewhere/web")));
    if (!ofOtherUser.isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(temp.filePath(ofOtherUser)));
    }
    // The server's own folder is named after this process.
    const QStringList own =
        QDir(temp.path())
            .entryList({"orvello-sync-" + QString::number(::getpid()) + "-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(own.size(), 1) << own.join(' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(own.front() + "/web")));
    server().stop();
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(own.front())));
}
