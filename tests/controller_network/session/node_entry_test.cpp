// The session with one controller, against simulated controllers on their
// own loopback addresses.
#include "controller_network/messages/session_messages.h"
#include "controller_network/session/node_entry.h"

#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"
#include "orvello_test/forged_discovery.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;
using OrvelloTest::openDescriptors;

namespace {

// With the default length the frame is a bare header. A larger length adds bytes whose content
// these tests do not look at; they use such frames only for their type and size.
QByteArray frameOf(quint16 type, quint16 length = NetMessage::headerLength)
{
    NetMessage::Buffer buffer;
    NetMessage::startMessage(buffer, type, length);
    return NetMessage::messageBytes(buffer).toByteArray();
}

// Overwrites the length field, high byte first, while the frame itself stays a bare header. For
// 10001, which is 0x2711, byte 6 becomes 0x27 and byte 7 becomes 0x11.
QByteArray headerClaiming(quint16 length)
{
    QByteArray header = frameOf(60);
    header[6] = char(length >> 8);
    header[7] = char(length & 0xFF);
    return header;
}

// The data must be set before the buffer is opened, because QBuffer ignores setData while open.
// Ownership is shared with the entry, so a test can still read a download's target afterwards.
// Read and write access lets one helper serve both directions.
std::shared_ptr<QBuffer> bufferWith(const QByteArray &bytes)
{
    auto buffer = std::make_shared<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadWrite);
    return buffer;
}

// A loopback port that nothing listens on: connects to it are refused.
quint16 refusingPort(const char *address)
{
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(QHostAddress(QString::fromLatin1(address)).toIPv4Address());
    socklen_t length = sizeof local;
    // The port is still zero here, so the system picks a free one and getsockname reads it back.
    // Closing the socket then leaves a port number without a listener.
    bind(handle, reinterpret_cast<sockaddr *>(&local), sizeof local);
    getsockname(handle, reinterpret_cast<sockaddr *>(&local), &length);
    close(handle);
    return ntohs(local.sin_port);
}

// Gives byte i the value i * 7 + 3 modulo 256, so 3, 10, 17 and so on. The pattern repeats only
// after 256 bytes, so a shift by less than that changes the content.
QByteArray fileBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

// A sim on its own loopback address and an entry connected to it.
class SessionFixture : public ::testing::Test
{
protected:
    // Replaces the sim of an earlier round. In tests that loop, the earlier entry is still there
    // at that moment and goes away only in the connectEntry call that follows.
    void listen(const char *address, SimOptions options = {})
    {
        sim = std::make_unique<SimController>(std::move(options));
        ASSERT_TRUE(sim->listen(QHostAddress(QString::fromLatin1(address))));
    }

    // Needs a listening sim, whose address and port it copies. Type, version and frame handler are
    // set before connecting, so that they are in place when the first frame arrives. Returns once
    // the entry reports a connection, or fails after five seconds.
    void connectEntry(bool handshake = true, int deviceType = 1, SoftwareVersion version = {2, 16, 4})
    {
        entry = std::make_unique<NodeEntry>(nullptr, handshake);
        entry->info.type = Forvane::HardwareType(deviceType);
        entry->info.firmwareVersion = version;
        entry->info.flags |= NodeInfo::Direct;
        entry->info.host = sim->address().toString();
        entry->info.port = sim->port();
        // The view does not own its bytes, so the frame is copied to be compared later.
        entry->setFrameHandler([this](NodeEntry &, QByteArrayView frame) { handled.push_back(frame.toByteArray()); });
        entry->connectTo(entry->info.host, entry->info.port);
        ASSERT_TRUE(waitUntil([&] { return entry->isConnected(); }, 5000));
    }

    // The results the entry reported, with the firmware flag of uploads.
    void recordResults()
    {
        // These connections end with the entry, so a test that calls connectEntry again must call
        // this again too. Results pile up over rounds until the test clears them.
        QObject::connect(entry.get(), &NodeEntry::uploadResult, [this](int result, bool firmware) {
            results.push_back({result, firmware});
        });
        // Downloads have no firmware flag; false fills the place so that both kinds share one
        // list.
        QObject::connect(entry.get(), &NodeEntry::downloadResult, [this](int result) {
            results.push_back({result, false});
        });
    }

    std::vector<quint16> handledTypes() const
    {
        std::vector<quint16> types;
        for (const QByteArray &frame : handled)
            types.push_back(NetMessage::frameType(frame));
        return types;
    }

    // Members are destroyed in reverse order, so the entry goes before the sim it is connected to.
    std::unique_ptr<SimController> sim;
    std::unique_ptr<NodeEntry> entry;
    // Frames the entry passed on to its owner, in order of arrival. The sim's first NODE_INFO
    // lands here too, so a test that counts frames must wait for it and clear the list.
    std::vector<QByteArray> handled;
    std::vector<std::pair<int, bool>> results;
};

} // namespace

TEST_F(SessionFixture, HandshakeMakesTheSessionReadyAndAsksForTheNodeInfo)
{
    SimOptions options;
    options.sessionKey = 0xABCD;
    options.sessionGroups = 8;
    listen("127.0.0.2", options);
    connectEntry();
    EXPECT_FALSE(entry->info.has(NodeInfo::Connecting));
    // Read without a further wait: the key and groups from the session info must already be stored
    // when isConnected turns true.
    EXPECT_EQ(entry->sessionKey, 0xABCDu);
    EXPECT_EQ(entry->groups, 8u);
    ASSERT_TRUE(waitUntil([&] { return sim->countOf(NetMessage::NodeInfoRequest) == 1; }, 3000));
    // Checked without a wait of its own, so the keep-alive must have reached the sim by the time
    // the node info request is counted.
    EXPECT_EQ(sim->countOf(NetMessage::KeepAlive), 1);
    // The sim's NODE_INFO reaches the owner.
    ASSERT_TRUE(waitUntil([&] { return !handled.empty(); }, 3000));
    EXPECT_EQ(NetMessage::frameType(handled[0]), NetMessage::NodeInfo);
}

TEST_F(SessionFixture, WithoutSessionInfoTheConnectionIsResetAfterTwoSeconds)
{
    SimOptions options;
    options.sendSessionInfo = false;
    listen("127.0.0.3", options);
    entry = std::make_unique<NodeEntry>(nullptr, true);
    entry->connectTo(QStringLiteral("127.0.0.3"), sim->port());
    ASSERT_TRUE(waitUntil([&] { return sim->acceptedCount() == 1; }, 3000));
    // The sim has accepted the connection, yet the flag stays set: connecting includes the wait
    // for the session info.
    EXPECT_TRUE(entry->info.has(NodeInfo::Connecting));
    // The limit is looser than the two seconds to allow for a slow machine. Only the upper bound
    // is tested.
    EXPECT_TRUE(waitUntil([&] { return !entry->info.has(NodeInfo::Connecting); }, 4000));
    EXPECT_FALSE(entry->isConnected());
    // Frames sent before the session is ready go nowhere.
    EXPECT_FALSE(entry->sendFrame(frameOf(60)));
}

TEST_F(SessionFixture, ReassemblyFindsFramesInAnyCut)
{
    // The two types differ, so the list of handled types shows both a lost frame and a wrong
    // order.
    const QByteArray a = frameOf(58, 20);
    const QByteArray b = frameOf(60);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // The size of each write; zero sends all the bytes in one write.
        int pieceSize;
        std::vector<quint16> expected;
    } cases[] = {
        {"one byte per write", a + b, 1, {58, 60}},
        {"two frames in one write", a + b, 0, {58, 60}},
        {"junk before the magic", QByteArray("\x00\x93\x81junk", 7) + a, 0, {58}},
        // The second 93 is dropped with the mismatch, so that frame is lost;
        // the search goes on after it.
        {"doubled first magic byte", QByteArray("\x93") + b + a, 0, {58}},
        {"length 10001", headerClaiming(10001) + a, 0, {58}},
        {"length 11", headerClaiming(11) + b, 3, {60}},
    };
    // One session serves all the cases, so bytes rejected in one case must not disturb the frames
    // of the next. The NODE_INFO answer has to arrive first, or it would be counted in the first
    // case.
    listen("127.0.0.4");
    connectEntry();
    ASSERT_TRUE(waitUntil([&] { return !handled.empty(); }, 3000)); // the NODE_INFO answer
    for (const Case &c : cases) {
        handled.clear();
        sim->sendRaw(c.bytes, c.pieceSize);
        waitUntil([&] { return handled.size() >= c.expected.size(); }, 3000);
        // This condition is never true, so the full 50 ms pass. A surplus frame would arrive in
        // that time and make the comparison below fail.
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(handledTypes(), c.expected) << c.name;
    }
}

TEST_F(SessionFixture, FirmwareUploadCarriesTheDigestOnlyWhereTheTypeChecksIt)
{
    struct Case
    {
        int deviceType;
        SoftwareVersion version;
        // Compared only where no digest is sent. With a digest the first chunk is expected to hold
        // all 1016 bytes.
        qsizetype firstChunk;
        bool digest;
    } cases[] = {
        {1, {2, 16, 4}, 1000, true},
        {101, {0, 9, 0}, 256, false},
        {101, {1, 0, 0, SoftwareVersion::Beta | 2}, 512, false},
        {101, {1, 0, 0, SoftwareVersion::Beta | 1}, 256, false},
    };
    int k = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deviceType);
        listen(qPrintable(QStringLiteral("127.0.0.%1").arg(k++)));
        connectEntry(true, c.deviceType, c.version);
        results.clear();
        recordResults();
        const QByteArray file = fileBytes(1000);
        entry->startFirmwareUpload(bufferWith(file));
        ASSERT_TRUE(waitUntil([&] { return int(results.size()) == 1; }, 5000));
        EXPECT_EQ(results[0].first, NodeEntry::Success);
        EXPECT_TRUE(results[0].second);
        const QByteArray first = *sim->lastOf(NetMessage::DataFirst);
        // The first frame announces the total, and an MD5 digest of 16 bytes counts towards it:
        // 1000 + 16 = 1016.
        EXPECT_EQ(NetMessage::readDataNumber(first), quint64(c.digest ? 1016 : 1000));
        EXPECT_EQ(NetMessage::readDataChunk(first).size(), c.digest ? 1016 : c.firstChunk);
        // The digest follows the file as plain extra data, so the sim receives both as one run of
        // bytes.
        const QByteArray expected = c.digest ? file + QCryptographicHash::hash(file, QCryptographicHash::Md5) : file;
        EXPECT_EQ(sim->uploaded(), expected);
        EXPECT_FALSE(entry->info.has(NodeInfo::Uploading));
    }
}

TEST_F(SessionFixture, UploadWindowsAndRefusals)
{
    // A controller that never acknowledges gets one window, then the upload
    // times out.
    struct Window
    {
        int deviceType;
        // How many bytes the entry sends before it must have an acknowledgement.
        qsizetype window;
    } windows[] = {{1, 32768}, {101, 1024}};
    int k = 20;
    for (const Window &w : windows) {
        SimOptions options;
        options.ackOverride = 0;
        listen(qPrintable(QStringLiteral("127.0.0.%1").arg(k++)), options);
        connectEntry(true, w.deviceType);
        results.clear();
        recordResults();
        // 40000 bytes exceed both windows, so it is the window and not the end of the data that
        // stops the upload.
        entry->startResourceUpload(2, bufferWith(fileBytes(40000)));
        ASSERT_TRUE(waitUntil([&] { return sim->uploaded().size() == w.window; }, 3000)) << w.deviceType;
        ASSERT_TRUE(waitUntil([&] { return int(results.size()) == 1; }, 6000));
        // Checked again after the timeout, to show that nothing more was sent while the entry
        // waited.
        EXPECT_EQ(sim->uploaded().size(), w.window);
        EXPECT_EQ(results[0].first, NodeEntry::TimedOut);
        EXPECT_FALSE(results[0].second);
    }

    // A refusal arrives in the acknowledgement field as a number close to the largest qint64, far
    // beyond any real byte count. The entry turns it into a result: top - 1 gives 4, top - 2 gives
    // 6, top - 3 gives 7, and top - 50, which is none of these, gives 3.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    const std::pair<qint64, int> refusals[] = {{top - 1, 4}, {top - 2, 6}, {top - 3, 7}, {top - 50, 3}};
    for (const auto &[ack, result] : refusals) {
        SimOptions options;
        options.ackOverride = ack;
        listen(qPrintable(QStringLiteral("127.0.0.%1").arg(k++)), options);
        connectEntry();
        results.clear();
        recordResults();
        entry->startFirmwareUpload(bufferWith(fileBytes(5000)));
        ASSERT_TRUE(waitUntil([&] { return int(results.size()) == 1; }, 3000));
        EXPECT_EQ(results[0].first, result);
    }
}

TEST_F(SessionFixture, DownloadEndsOnAnEmptyFrameAndASocketErrorGivesTwo)
{
    SimOptions options;
    options.downloadData = fileBytes(2500);
    listen("127.0.0.30", options);
    connectEntry();
    results.clear();
    recordResults();
    // Starts empty, so its content at the end is exactly what the download wrote.
    auto target = bufferWith({});
    NetMessage::Buffer request;
    NetMessage::buildProjectDownload(request, 1);
    entry->startDownload(NetMessage::messageBytes(request), target);
    ASSERT_TRUE(waitUntil([&] { return int(results.size()) == 1; }, 3000));
    EXPECT_EQ(results[0].first, NodeEntry::Success);
    EXPECT_EQ(target->data(), options.downloadData);

    // A request the sim does not answer, then the connection drops.
    entry->startDownload(frameOf(60), bufferWith({}));
    // The flag is set as soon as startDownload returns. The drop below therefore hits a running
    // download, which must still report exactly one more result.
    EXPECT_TRUE(entry->info.has(NodeInfo::Downloading));
    sim->dropConnections();
    ASSERT_TRUE(waitUntil([&] { return int(results.size()) == 2; }, 3000));
    EXPECT_EQ(results[1].first, NodeEntry::SessionReset);
    EXPECT_FALSE(entry->isConnected());
}

TEST_F(SessionFixture, UuidListIsCollectedAndASecondRequestRefused)
{
    listen("127.0.0.31");
    connectEntry();
    std::set<QUuid> uuids;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    // The promise moves into the entry, which fulfils it when the list is complete. The set is
    // filled through the pointer, so it must live until then.
    ASSERT_TRUE(entry->requestUuidList(&uuids, std::move(done)));
    std::set<QUuid> other;
    // Refused because the first request is still open; the sim has not sent any list yet.
    EXPECT_FALSE(entry->requestUuidList(&other, std::promise<void>()));
    ASSERT_TRUE(waitUntil([&] { return sim->countOf(NetMessage::UuidListRequest) == 1; }, 3000));

    std::set<QUuid> sent;
    for (int i = 0; i < 70; ++i)
        sent.insert(QUuid::createUuid());
    NetMessage::Buffer buffer;
    qsizetype position = 0;
    // Each call writes one frame and returns the position to go on from, so the loop sends as many
    // frames as the 70 ids need.
    while (position < qsizetype(sent.size())) {
        position = NetMessage::buildUuidList(buffer, sent, position);
        sim->sendFrame(buffer);
    }
    // The future is polled with a zero timeout, which leaves control with waitUntil between
    // checks. A blocking wait on the future would hold up this thread.
    ASSERT_TRUE(
        waitUntil([&] { return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 3000));
    EXPECT_EQ(uuids, sent);
}

TEST(SessionConnect, AConnectLeftPendingIsResetAfterFiveSeconds)
{
    // A listener that never accepts, its queue filled: further connects get
    // no answer at all, as from a host that drops them.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(QHostAddress(QStringLiteral("127.0.0.150")).toIPv4Address());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // With a backlog of 0 Linux still queues one connection, so the two fillers below are enough
    // to use it up.
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);
    std::vector<int> fillers;
    // The fillers are non-blocking, so connect returns at once even when it gets no answer. Its
    // return value is of no interest here; the sockets only need to stay open until the end.
    for (int i = 0; i < 2; ++i) {
        fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(fillers.back(), reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    // Gives the fillers time to take their places in the queue before the entry tries to connect.
    waitUntil([] { return false; }, 200);

    NodeEntry entry(nullptr, true);
    entry.connectTo(QStringLiteral("127.0.0.150"), ntohs(address.sin_port));
    // The two waits bracket the timeout: still connecting after 3 seconds, given up within 4 more,
    // so the reset falls between about 3 and 7 seconds.
    EXPECT_FALSE(waitUntil([&] { return !entry.info.has(NodeInfo::Connecting); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return !entry.info.has(NodeInfo::Connecting); }, 4000));
    EXPECT_FALSE(entry.isConnected());
    for (int filler : fillers)
        close(filler);
    close(listener);
}

// A refused connect leaves the entry without a socket, so that controllers
// (or forged replies naming controllers) that refuse hold no descriptor; the
// next attempt makes a fresh one and gets its session.
TEST(SessionConnect, ARefusedConnectHoldsNoDescriptorAndTheNextAttemptConnects)
{
    constexpr int kEntries = 32;
    const quint16 refused = refusingPort("127.0.0.151");
    ASSERT_NE(refused, 0);
    // Puts a new entry in each slot and starts all the connects before waiting, so the refusals
    // run side by side. Returns false if an entry is still connecting after five seconds.
    const auto refuseAll = [&](std::vector<std::unique_ptr<NodeEntry>> &entries) {
        for (auto &entry : entries) {
            entry = std::make_unique<NodeEntry>(nullptr, true);
            entry->connectTo(QStringLiteral("127.0.0.151"), refused);
        }
        return waitUntil(
            [&] {
                return std::none_of(entries.begin(), entries.end(),
                                    [](const auto &entry) { return entry->info.has(NodeInfo::Connecting); });
            },
            5000);
    };
    // Counted before the first entry exists and after refusingPort has closed its socket, so any
    // surplus later comes from the entries.
    const int before = openDescriptors();

    std::vector<std::unique_ptr<NodeEntry>> entries(kEntries);
    ASSERT_TRUE(refuseAll(entries));
    for (const auto &entry : entries) {
        EXPECT_FALSE(entry->hasSocket());
        EXPECT_FALSE(entry->isConnected());
    }
    // The count may fall a little after the connecting flags clear, hence the wait. Fewer
    // descriptors than before are accepted as well.
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() <= before; }, 5000))
        << openDescriptors() - before << " descriptors left open by " << kEntries << " refused connects";

    SimController sim;
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.151"))));
    // Uses one of the refused entries again, not a new one, to show that a refusal does not leave
    // it unusable.
    NodeEntry &entry = *entries.front();
    entry.connectTo(QStringLiteral("127.0.0.151"), sim.port());
    ASSERT_TRUE(waitUntil([&] { return entry.isConnected(); }, 5000));
    EXPECT_TRUE(entry.hasSocket());
    EXPECT_EQ(entry.peerPort(), sim.port());
    // The socket and the peer address must be gone as soon as the call returns, so no wait
    // follows.
    entry.resetSession();
    EXPECT_FALSE(entry.hasSocket());
    EXPECT_TRUE(entry.peerAddress().isNull());
}
