// The simulated controller writes and reads its frames with its own small
// codec from the byte tables. Here each side reads what the other wrote, so
// that the two codecs must agree field by field.

#include "controller_network/messages/catalogue_messages.h"
#include "controller_network/messages/session_messages.h"
#include "orvello_test/sim_frames.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace Sim = OrvelloTest::SimFrames;

// Copies only the message out of the buffer, by the length its builder returned. The copy stays
// valid when the next message is built in the same buffer.
QByteArray bytesOf(const NetMessage::Buffer &buffer, quint16 length)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), length);
}

TEST(SimFramesAgreement, TheApplicationReadsTheControllersFrames)
{
    // Type and code differ, so a reader that swaps the two fields fails.
    const QByteArray result = Sim::result(34, 7);
    EXPECT_EQ(result.size(), 20);
    EXPECT_EQ(NetMessage::frameType(result), 1);
    EXPECT_EQ(NetMessage::frameLength(result), 20);
    EXPECT_EQ(NetMessage::readResultType(result), 34u);
    EXPECT_EQ(NetMessage::readResultCode(result), 7u);

    // The four bytes of each number are all different, so a wrong byte order in either codec shows
    // up.
    const QByteArray session = Sim::authSession(0x01020304, 0xA0B0C0D0);
    EXPECT_EQ(session.size(), 21);
    EXPECT_EQ(NetMessage::readAuthSubCommand(session), 0);
    EXPECT_EQ(NetMessage::readAuthGroups(session), 0x01020304u);
    EXPECT_EQ(NetMessage::readAuthSessionKey(session), 0xA0B0C0D0u);

    const QByteArray login = Sim::authLoginResult(4);
    EXPECT_EQ(login.size(), 17);
    EXPECT_EQ(NetMessage::readAuthSubCommand(login), 2);
    // The login result is read through the groups reader: both kinds of frame carry a number in
    // that field, and the sub command, 0 or 2, tells them apart.
    EXPECT_EQ(NetMessage::readAuthGroups(login), 4u);

    const SoftwareVersion beta(2, 9, 0, 0x80 | 3);
    const NetMessage::NodeInfoFrame info = NetMessage::readNodeInfo(Sim::nodeInfo(7, 2, "SER-123", beta, 24));
    EXPECT_EQ(info.deviceType, 7);
    EXPECT_EQ(info.variant, 2);
    EXPECT_EQ(info.serial, "SER-123");
    EXPECT_EQ(info.version, beta);
    EXPECT_EQ(info.prefixLength, 24);
    // The revision and the initialised state are not passed in above; these are the values the sim
    // fills in itself.
    EXPECT_EQ(info.revision, 1);
    EXPECT_FALSE(info.uninitialised);

    // No two bytes of this id are equal, so any reordering of its parts between the codecs would
    // be noticed.
    const QUuid project = QUuid::fromString(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    const QByteArray statusFrame = Sim::nodeStatus(project, 0x01020304);
    EXPECT_EQ(statusFrame.size(), 232);
    const std::optional<NetMessage::NodeStatusRecord> status = NetMessage::readNodeStatus(statusFrame);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->statusUuid, project);
    EXPECT_EQ(status->statusNumber7, 0x01020304u);
    EXPECT_EQ(status->statusByte1, 0);

    // A value this close to the largest qint64 is how a controller refuses an upload. It must
    // survive exactly, since the last few numbers tell the reasons apart.
    const QByteArray ack = Sim::dataAck(3, std::numeric_limits<qint64>::max() - 3);
    EXPECT_EQ(ack.size(), 24);
    EXPECT_EQ(NetMessage::readTransferKind(ack), 3);
    EXPECT_EQ(NetMessage::readDataAck(ack), std::numeric_limits<qint64>::max() - 3);

    // In a first frame the number is the total size, here 5000, and not the size of the chunk that
    // follows.
    const QByteArray first = Sim::data(Sim::DataFirst, 0, 5000, "chunk");
    EXPECT_EQ(NetMessage::frameType(first), 7);
    EXPECT_EQ(NetMessage::readDataNumber(first), 5000u);
    EXPECT_EQ(NetMessage::readDataChunk(first), "chunk");
    // With an empty chunk the frame consists of its 24 fixed bytes only. A frame like this ends a
    // download, so the reader must return an empty chunk for it.
    const QByteArray last = Sim::data(Sim::DataNext, 0, 5000, {});
    EXPECT_EQ(last.size(), 24);
    EXPECT_EQ(NetMessage::frameType(last), 8);
    EXPECT_TRUE(NetMessage::readDataChunk(last).isEmpty());

    struct Progress
    {
        Sim::SyncReport report;
        quint32 fileProgress, fileTotal, progress, total;
    };
    // The first row uses four different counters, so swapped fields cannot go unnoticed. The other
    // rows cover the remaining reports, with zeros among their counters.
    for (const Progress &p : {Progress{Sim::SyncInProgress, 1, 2, 3, 4}, Progress{Sim::SyncComplete, 0, 0, 10, 10},
                              Progress{Sim::SyncFailed, 0, 0, 0, 0}}) {
        const QByteArray frame = Sim::syncProgress(p.report, p.fileProgress, p.fileTotal, p.progress, p.total);
        EXPECT_EQ(frame.size(), 29);
        const std::optional<NetMessage::SyncProgressFields> read = NetMessage::readSyncProgress(frame);
        ASSERT_TRUE(read);
        // Compares the whole record at once, the report byte included.
        EXPECT_EQ(*read,
                  (NetMessage::SyncProgressFields{quint8(p.report), p.fileProgress, p.fileTotal, p.progress, p.total}));
    }
}

// The opposite direction: the application builds each request and the sim's codec takes it apart.
// One buffer is reused throughout, so each message is copied out before the next is built.
TEST(SimFramesAgreement, TheControllerReadsTheApplicationsRequests)
{
    NetMessage::Buffer buffer;
    // The braces in the path are already percent-encoded and must arrive as they are, without
    // being decoded or encoded a second time. The two texts differ in length, so each one's end
    // has to be found correctly.
    const NetMessage::SyncRequestFields request{"http://127.0.0.1:20080/",
                                                "/%7B00112233-4455-6677-8899-aabbccddeeff%7D/3/sync_manifest", 20080};
    quint16 length = NetMessage::buildSyncRequest(buffer, request);
    const QByteArray frame = bytesOf(buffer, length);
    EXPECT_EQ(Sim::typeOf(frame), Sim::SyncControl);
    EXPECT_EQ(Sim::lengthOf(frame), length);
    EXPECT_EQ(Sim::subCommandOf(frame), Sim::SyncRequest);
    const std::optional<Sim::SyncRequestFields> read = Sim::syncRequestOf(frame);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->serverUrl, request.serverUrl.toUtf8());
    EXPECT_EQ(read->manifestUrl, request.manifestUrl.toUtf8());
    EXPECT_EQ(read->port, 20080);

    // Start and cancel differ only in the sub command and carry no addresses, so reading either of
    // them as a sync request must give nothing.
    for (quint8 command : {quint8(Sim::SyncStart), quint8(Sim::SyncCancel)}) {
        length = NetMessage::buildSyncControl(buffer, command);
        const QByteArray control = bytesOf(buffer, length);
        EXPECT_EQ(control.size(), 23);
        EXPECT_EQ(Sim::subCommandOf(control), command);
        EXPECT_FALSE(Sim::syncRequestOf(control));
    }

    const QByteArray chunk("0123456789");
    // The announced total of 26 is larger than the ten bytes sent. The reader must therefore take
    // the chunk's size from the frame and not from the total.
    length = NetMessage::buildDataFirst(buffer, 4, 26, chunk);
    const QByteArray upload = bytesOf(buffer, length);
    EXPECT_EQ(Sim::typeOf(upload), Sim::DataFirst);
    EXPECT_EQ(Sim::transferKindOf(upload), 4);
    EXPECT_EQ(Sim::dataChunkOf(upload), chunk);

    // Only the type and sub command of the login are compared; the version, name and the 32 filler
    // bytes are not read back.
    length = NetMessage::buildAuthLogin(buffer, SoftwareVersion(2, 16, 4), "admin", QByteArray(32, 'r'));
    const QByteArray login = bytesOf(buffer, length);
    EXPECT_EQ(Sim::typeOf(login), Sim::Authentication);
    EXPECT_EQ(Sim::subCommandOf(login), Sim::AuthLogin);

    length = NetMessage::buildNodeInfoRequest(buffer);
    EXPECT_EQ(Sim::typeOf(bytesOf(buffer, length)), Sim::NodeInfoRequest);
    // The request has no payload, so its length also shows that both codecs use the same header
    // size.
    EXPECT_EQ(length, Sim::headerLength);
    length = NetMessage::buildProjectDownload(buffer, 3);
    EXPECT_EQ(Sim::typeOf(bytesOf(buffer, length)), Sim::ProjectDownload);
    length = NetMessage::buildOverrideDownload(buffer);
    EXPECT_EQ(Sim::typeOf(bytesOf(buffer, length)), Sim::OverrideDownload);
}

} // namespace
