// A controller of the location restarts while another device on the show
// network answers to its serial, seen through the sync path itself: the
// node controller and the sync server in one network namespace, the
// simulated controllers in the other, fetching with the real zsync client
// from their own addresses.
#include "media_sync/sync/controller_sync_dialog.h"
#include "media_sync/sync/controller_sync_manager.h"
#include "media_sync/sync/store_content_folders.h"
#include "media_sync/sync/sync_server.h"

#include "../build/build_location.h"
#include "application_framework/settings/preferences.h"
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "talvik_core/core/clock.h"
#include "orvello_test/forged_discovery.h"
#include "orvello_test/login_answer.h"
#include "orvello_test/netns.h"
#include "orvello_test/run_tool.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/serving_responder.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>

using Forvane::NodeKey;
using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;

namespace {

// The dialog of a sync without views: only whether it ended is read.
class QuietDialog : public QObject, public ControllerSyncDialog
{
    Q_OBJECT

public:
    // Holds a reference to the test's optional, not a copy, because the dialog may be deleted
    // before the test reads the count. The optional therefore has to outlive the dialog; here the
    // fixture owns it and TearDown destroys the manager first.
    explicit QuietDialog(std::optional<int> &synced) : m_synced(synced) {}

    QObject *dialogObject() override { return this; }
    void show() override {}
    void setScheduledTime(const QTime &) override {}
    void setStatusText(const QString &) override {}
    // True lets the sync go on to publish and send; false would make it give up the wait for
    // builds and end without asking any controller.
    bool waitForBackgroundTasks() override { return true; }
    void setControllerStatus(const NodeKey &, int) override {}
    void setSyncedCount(int count) override { m_synced = count; }
    void setLostCount(int) override {}
    void setFailedCount(int, const QString &) override {}

signals:
    void cancelClicked();
    void activateClicked();

private:
    std::optional<int> &m_synced;
};

// The buffer can start uninitialized because the loop writes every byte. A failed ASSERT_TRUE
// leaves only this helper, not the test that called it, so a file that could not be written shows
// up as a recorded failure while the caller carries on.
void writeRandom(const QString &path, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The genuine controller is down 2 s or 5 s by the node controller's clock
// while a device at another address answers to its serial with multicast
// key 0 at its own rate: one that holds sessions and grants every login, or
// an address where nothing listens.
struct RebootCase
{
    qint64 downMs;
    bool asksLogin;
    bool forgerListens;
    // Also sets the step of the simulated time: 1 claim a second moves the clock by 1000 ms per
    // claim, 2 claims a second by 500 ms.
    int claimsPerSecond;
};

// The test thread lives in namespace A through inA and visits B only inside short scopes. A socket
// stays in the namespace it was created in, so the controllers made during such a visit keep
// talking from B after the thread has returned to A.
class ServedThroughAReboot : public ::testing::TestWithParam<RebootCase>
{
protected:
    ServedThroughAReboot()
        : location({1}),
          preferences(OrvelloTest::SettingsScope::organisation(), settings.application(), SoftwareVersion())
    {
    }

    void SetUp() override
    {
        installDeviceModelTables();
        QString why;
        // Where no pair of namespaces can be made, the test is skipped with the reason. TearDown
        // still runs after a skip in SetUp, which is why it has to cope with pointers that were
        // never filled.
        pair = NetnsPair::create(&why);
        if (!pair)
            GTEST_SKIP() << why.toStdString();
        // Entered before the node controller is made and the server started, so that their sockets
        // open in A.
        inA = std::make_unique<NetnsScope>(pair->nameA());
        ASSERT_TRUE(inA->isEntered());

        {
            Archive::EditTransaction transaction(location.projectDatabaseId);
            auto *record = Archive::editObject(Forvane::Controller::arrayId, 1, location.projectDatabaseId)
                               .as<Forvane::Controller>();
            record->setKind(1);
            record->setSerialNumber(0, QStringLiteral("0001"));
            transaction.commit();
        }
        QDir().mkpath(location.controllerFolder(1));
        mediaNames = {"{" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "}.mp4",
                      QStringLiteral("{shared}.fa")};
        writeRandom(location.controllerFolder(1) + mediaNames.at(0), 24000);
        writeRandom(location.controllerFolder(1) + mediaNames.at(1), 9000);
        const QString header =
            ForvaneProjectStore::instance().projectFolderPath(location.projectUuid) + "/archive.vesk/.tamsel_project";
        QDir().mkpath(QFileInfo(header).path());
        writeRandom(header, 3000);

        SyncPreference::addPreferences(preferences);
        // Port 0 lets the system pick a free port; fetchManifestFrom reads the real one back from
        // the server.
        preferences.setValue(SyncPreference::WebServerPort, 0);
        server().setContentFolders(&folders);
        server().setPreferences(&preferences);
        server().setListenAddresses({QHostAddress(QString::fromLatin1(NetnsPair::kAddressA))});
        nodeController = std::make_unique<NodeController>();
        // The choice of clock is made at each call, so setting fixedClock in the middle of a test
        // switches the running node controller from real time to the frozen one without rebuilding
        // it.
        nodeController->setClock([this] { return fixedClock ? *fixedClock : millisecondsSinceBoot(); });
        manager = std::make_unique<ControllerSyncManager>(*nodeController, preferences);
        manager->setDialogFactory([this](NodeController &) { return new QuietDialog(syncedCount); });
        // Started only once the folders, preferences and listen address are in place, since the
        // server takes all three from what was set on the singleton.
        const Talvik::Result<> started = server().start();
        ASSERT_TRUE(started) << started.error().toStdString();
    }
    void TearDown() override
    {
        // The order matters: the claimer and responder go first so nothing new arrives, and the
        // manager goes before the node controller it was built on. The server is a singleton that
        // outlives the fixture, so it is stopped and then handed null pointers in place of the
        // members about to die. Leaving the namespace comes last.
        claimer.reset();
        stopResponder();
        manager.reset();
        nodeController.reset();
        genuine.reset();
        forger.reset();
        server().stop();
        server().setContentFolders(nullptr);
        server().setPreferences(nullptr);
        server().setListenAddresses({});
        inA.reset();
    }

    static SyncServer &server() { return SyncServer::instance(); }

    // The genuine controller in B at its address (and, back from its
    // restart, at its old port), with its discovery responder.
    void startGenuine(const SimOptions &options, quint16 port = 0)
    {
        // Lasts until the function returns, which puts the thread back into A. The controller, its
        // datagram socket and the responder are all created within it and so belong to B.
        NetnsScope inB(pair->nameB());
        const QHostAddress address(QString::fromLatin1(NetnsPair::kAddressB));
        genuine = std::make_unique<SimController>(options);
        ASSERT_TRUE(genuine->listen(address, port));
        // Discovery uses the same port number as the session listener, and the text below
        // announces that port, so one number leads to both.
        ASSERT_TRUE(genuine->listenDatagrams(address, genuine->port(), QHostAddress(QStringLiteral("239.192.38.8"))));
        const QString text = QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=24),(port=%1),"
                                            "(multicastKey=%2)")
                                 .arg(genuine->port())
                                 .arg(options.multicastKey);
        responder = std::make_unique<OrvelloTest::ServingResponder>(
            QString(), address.toIPv4Address(), text.toUtf8(),
            QHostAddress(QStringLiteral("10.213.0.0")).toIPv4Address(), 0xFFFFFF00u);
        ASSERT_TRUE(responder->isServing());
    }
    void stopResponder() { responder.reset(); }
    QStringList admitted() const
    {
        QStringList texts;
        for (const QHostAddress &address : server().admittedPeers())
            texts.append(QHostAddress(address.toIPv4Address()).toString());
        texts.sort();
        return texts;
    }
    // The HTTP status a fetch of the controller's manifest from the address
    // in B gets; "000" when the connection is closed before any byte.
    QString fetchManifestFrom(const QHostAddress &source) const
    {
        // curl writes the body and then the status code to the same output. A result of exactly
        // "000" therefore shows two things: no HTTP status came back, and no byte of a body came
        // before it.
        const OrvelloTest::ToolResult result =
            OrvelloTest::runTool("ip", {"netns", "exec", pair->nameB(), "curl", "-s", "--interface", source.toString(),
                                        "-o", "-", "-w", "%{http_code}", "--max-time", "30",
                                        QStringLiteral("http://%1:%2/%3/1/sync_manifest")
                                            .arg(QString::fromLatin1(NetnsPair::kAddressA))
                                            .arg(server().port())
                                            .arg(location.projectUuid.toString())});
        return result.output;
    }

    // What the controller's folder holds.
    QStringList mediaNames;
    OrvelloTest::SettingsScope settings;
    OrvelloTest::ScriptedPrompter prompter;
    BuildTest::BuildLocation location;
    StoreContentFolders folders;
    Preferences preferences;
    std::unique_ptr<NetnsPair> pair;
    std::unique_ptr<NetnsScope> inA;
    // When set, the node controller's monotonic clock stands still there.
    std::optional<qint64> fixedClock;
    std::unique_ptr<NodeController> nodeController;
    std::unique_ptr<ControllerSyncManager> manager;
    std::optional<int> syncedCount;
    std::unique_ptr<SimController> genuine;
    std::unique_ptr<SimController> forger;
    std::unique_ptr<OrvelloTest::DiscoveryClaimer> claimer;
    std::unique_ptr<OrvelloTest::ServingResponder> responder;
};

// The claimer's fetch is closed at accept and it gets no session, no login
// frame and no place in the served set while the genuine controller is
// down; back at its address and port, the genuine controller is served
// within 2 s of listening again and fetches all its files.
TEST_P(ServedThroughAReboot, TheClaimerFetchesNothingAndTheGenuineControllerFetchesOnItsReturn)
{
    const RebootCase c = GetParam();
    const NodeKey key(Forvane::HardwareType(1), QStringLiteral("0001"));
    const QHostAddress genuineAddress(QString::fromLatin1(NetnsPair::kAddressB));
    const QHostAddress forgerAddress(QStringLiteral("10.213.0.66"));
    // Gives the B side a second address on the same interface and subnet, so the genuine
    // controller and the claimer can be reached side by side and differ only in address and port.
    ASSERT_TRUE(pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"), forgerAddress.toString() + "/24",
                             QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceB)}));

    OrvelloTest::TempDir fetchFolder;
    SimOptions options;
    options.projectUuid = location.projectUuid;
    options.statusOnConnect = true;
    options.syncAnswer = SimOptions::SyncAnswer::Fetch;
    options.syncDelayMs = 50;
    options.netns = pair->nameB();
    options.fetchFolder = fetchFolder.path();
    // With a login, the groups come only with the login answer; without one, the session already
    // opens with them. The served set has to take the controller in by either road.
    if (c.asksLogin) {
        options.multicastKey = 0x1234;
        options.grantedGroups = NetMessage::authenticatedGroup;
    } else {
        options.sessionGroups = NetMessage::authenticatedGroup;
    }
    startGenuine(options);
    const quint16 genuinePort = genuine->port();
    quint16 forgerPort = 9; // nothing listens there
    OrvelloTest::TempDir forgerFetch;
    if (c.forgerListens) {
        NetnsScope inB(pair->nameB());
        SimOptions forged;
        forged.projectUuid = location.projectUuid;
        forged.statusOnConnect = true;
        forged.syncAnswer = SimOptions::SyncAnswer::Fetch;
        forged.sessionGroups = NetMessage::authenticatedGroup;
        forged.grantedGroups = NetMessage::authenticatedGroup;
        forged.netns = pair->nameB();
        forged.fetchFolder = forgerFetch.path();
        forger = std::make_unique<SimController>(forged);
        ASSERT_TRUE(forger->listen(forgerAddress));
        forgerPort = forger->port();
    }
    nodeController->start();
    // The tick is called from the waiting condition itself, so looking for controllers goes on for
    // as long as the wait does.
    ASSERT_TRUE(waitUntil(
        [&] {
            nodeController->tick();
            return nodeController->isReady(key);
        },
        10000));
    if (c.asksLogin) {
        ASSERT_EQ(OrvelloTest::loginAnswer(*nodeController, key, QStringLiteral("admin"), QStringLiteral("pw")),
                  NodeController::Authenticated);
    }
    ASSERT_TRUE(waitUntil([&] { return admitted() == QStringList{genuineAddress.toString()}; }, 5000))
        << admitted().join(", ").toStdString();

    const QByteArray claim =
        OrvelloTest::discoveryReply(QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=24),(port=%1),"
                                                   "(multicastKey=0)")
                                        .arg(forgerPort)
                                        .toLatin1());
    claimer = std::make_unique<OrvelloTest::DiscoveryClaimer>(pair->nameB(), genuineAddress.toIPv4Address(),
                                                              forgerAddress.toIPv4Address(), claim, c.claimsPerSecond);
    ASSERT_TRUE(claimer->isRunning());
    // At least two claims go out while the genuine controller is still up, so the check after this
    // covers a claim competing with a live session as well as those made during the outage.
    ASSERT_TRUE(waitUntil([&] { return claimer->sent() >= 2; }, 15000));
    // Against an address where nothing listens, only the served set can be looked at. A listening
    // claimer adds three counters that must stay at zero: sessions accepted, login frames received
    // and files fetched.
    const auto claimerGotNothing = [&] {
        return !admitted().contains(forgerAddress.toString()) &&
               (!forger || (forger->acceptedCount() == 0 && forger->countOf(NetMessage::Authentication) == 0 &&
                            forger->fetchedFiles().isEmpty()));
    };
    const auto claimerState = [&] {
        QString text = QStringLiteral("served: ") + admitted().join(QStringLiteral(", "));
        if (forger)
            text += QStringLiteral("; claimer accepted %1 sessions, %2 login frames, fetched %3 files")
                        .arg(forger->acceptedCount())
                        .arg(forger->countOf(NetMessage::Authentication))
                        .arg(forger->fetchedFiles().size());
        return text.toStdString();
    };
    EXPECT_TRUE(claimerGotNothing()) << claimerState();

    // The restart: its session ends with its process.
    stopResponder();
    genuine.reset();
    ASSERT_TRUE(waitUntil([&] { return admitted().isEmpty(); }, 5000)) << admitted().join(", ").toStdString();
    // Down: the clock stands but for one claim's interval with each claim
    // that arrives, however long the machine takes.
    fixedClock = millisecondsSinceBoot();
    // The number of rounds follows from this: 2000 ms down at 1 claim a second takes two rounds of
    // 1000 ms, 5000 ms at 2 claims a second takes ten rounds of 500 ms.
    const qint64 step = 1000 / c.claimsPerSecond;
    for (qint64 down = 0; down < c.downMs; down += step) {
        const int sent = claimer->sent();
        // The clock moves only after another claim has gone out, so simulated time cannot run
        // ahead of the claims on a slow machine.
        ASSERT_TRUE(waitUntil([&] { return claimer->sent() > sent; }, 10000));
        *fixedClock += step;
        if (!claimerGotNothing()) {
            // Records the moment of the first slip and leaves the loop, so the later checks still
            // run and report.
            ADD_FAILURE() << "after " << down << " ms down: " << claimerState();
            break;
        }
    }
    // One more claim is awaited after the last step, so the check below also covers a claim made
    // once the whole down time has passed.
    const int sentWhileDown = claimer->sent();
    ASSERT_TRUE(waitUntil([&] { return claimer->sent() > sentWhileDown; }, 10000));
    EXPECT_TRUE(claimerGotNothing()) << claimerState();
    // What the claimer fetches from its own address: not a byte.
    const long refusedBefore = server().refusedConnections();
    EXPECT_EQ(fetchManifestFrom(forgerAddress), "000");
    // "000" alone would also come from a curl that never reached the server; the higher count
    // shows that the server itself turned the connection away.
    EXPECT_GT(server().refusedConnections(), refusedBefore);

    // Back at its address and port.
    startGenuine(options, genuinePort);
    // A failed assertion inside startGenuine would not stop this test, so the port is checked here
    // before the timing starts.
    ASSERT_EQ(genuine->port(), genuinePort);
    // fixedClock is never cleared, so the node controller goes on reading the last moment of the
    // outage while it takes the controller back. The time since the return is therefore measured
    // with a real timer of its own.
    QElapsedTimer sinceReturn;
    sinceReturn.start();
    EXPECT_TRUE(waitUntil([&] { return admitted() == QStringList{genuineAddress.toString()}; }, 2000))
        << "not served within 2 s of its return; served " << admitted().join(", ").toStdString();
    if (c.asksLogin) {
        EXPECT_GE(genuine->countOf(NetMessage::Authentication), 1) << "the remembered login was not sent to it";
    }
    const qint64 servedAfterMs = sinceReturn.elapsed();
    ASSERT_TRUE(manager->sync());
    ASSERT_TRUE(waitUntil([&] { return syncedCount.has_value(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(syncedCount, 1) << prompter.summaries().join("\n").toStdString();
    for (const QString &name : mediaNames) {
        QFile source(location.controllerFolder(1) + name);
        // The client stores files under the project's identifier and the controller number, here
        // 1, below its fetch folder.
        QFile fetched(fetchFolder.path() + "/" + location.projectUuid.toString() + "/1/" + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(fetched.open(QIODevice::ReadOnly)) << "not fetched: " << name.toStdString();
        EXPECT_EQ(fetched.readAll(), source.readAll()) << name.toStdString();
    }
    std::cout << "served " << servedAfterMs << " ms and fetched all " << sinceReturn.elapsed()
              << " ms after listening again\n";
    // Asked once more after the whole sync, because the claimer is still sending: the sync must
    // not have opened a way in for it.
    EXPECT_TRUE(claimerGotNothing()) << claimerState();
    EXPECT_EQ(fetchManifestFrom(forgerAddress), "000") << claimerState();
}

// Both down times run with and without a login, against a listening claimer at 1 claim a second
// and a dead address at 2 claims a second.
INSTANTIATE_TEST_SUITE_P(Restarts, ServedThroughAReboot,
                         ::testing::Values(RebootCase{2000, false, true, 1}, RebootCase{5000, false, true, 1},
                                           RebootCase{2000, true, true, 1}, RebootCase{5000, true, true, 1},
                                           RebootCase{2000, false, false, 2}, RebootCase{5000, false, false, 2},
                                           RebootCase{2000, true, false, 2}, RebootCase{5000, true, false, 2}),
                         [](const ::testing::TestParamInfo<RebootCase> &info) {
                             const RebootCase &c = info.param;
                             // RebootCase{5000, true, false, 2} becomes
                             // Down5sWithLoginBesideADeadAddress. Names must be unique and the
                             // claim rate is not part of them, so two cases that differ only in
                             // their rate would clash.
                             return "Down" + std::to_string(c.downMs / 1000) + "s" +
                                    (c.asksLogin ? "WithLogin" : "WithoutLogin") +
                                    (c.forgerListens ? "BesideAListeningClaimer" : "BesideADeadAddress");
                         });

} // namespace

#include "controller_reboot_test.moc"
