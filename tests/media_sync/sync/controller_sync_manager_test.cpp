// A sync end to end: a real location with an imported project, the sync web
// server on loopback and simulated controllers on their own loopback
// addresses that fetch with the real zsync client. The dialog is scripted.
#include "media_sync/build/playlist_builder.h"
#include "media_sync/sync/controller_sync_dialog.h"
#include "media_sync/sync/controller_sync_manager.h"
#include "media_sync/sync/headless_sync_dialog.h"
#include "media_sync/sync/store_content_folders.h"
#include "media_sync/sync/sync_server.h"

#include "../build/build_location.h"
#include "application_framework/settings/preferences.h"
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/catalogue_messages.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "orvello_test/login_answer.h"
#include "orvello_test/media_clips.h"
#include "orvello_test/run_tool.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;
using Answer = SimOptions::SyncAnswer;
using ::testing::UnorderedElementsAre;

namespace {

NodeKey keyOf(const QString &serial)
{
    return NodeKey(Forvane::HardwareType(1), serial);
}

// What the scripted dialog was told; outlives the dialog, which the sync
// deletes.
struct DialogLog
{
    // Counts the dialogs constructed, so a test can show that a refused sync never got as far as
    // making one.
    int made = 0;
    bool shown = false;
    QTime scheduledTime;
    QStringList statusTexts;
    // Keeps each controller's statuses in the order they were told, not just the last. A test can
    // then tell a controller that went from Syncing to Failed from one that failed without ever
    // being asked.
    std::map<NodeKey, std::vector<int>> statuses;
    // Empty until the sync reports its end, so waiting for a value is how the tests wait for a
    // sync to finish. Zero is a real result and differs from empty.
    std::optional<int> syncedCount;
    int failedCount = 0;
    QString failedFrom;
    int lostCount = 0;
    int waits = 0;

    // Gives -1 for a controller the dialog has heard nothing about; find is used so that asking
    // does not add an empty entry, which would change the size some tests compare.
    int lastStatus(const NodeKey &key) const
    {
        const auto found = statuses.find(key);
        return found == statuses.end() || found->second.empty() ? -1 : found->second.back();
    }
};

// Stands in for the real dialog: everything the manager tells it goes into a log that belongs to
// the test, and the two press methods emit the signals that the Stop and Activate buttons would.
// The wait result is copied when the dialog is made, so a test has to choose it before calling
// sync().
class ScriptedDialog : public QObject, public ControllerSyncDialog
{
    Q_OBJECT

public:
    ScriptedDialog(DialogLog &log, bool waitResult) : m_log(log), m_waitResult(waitResult) { ++m_log.made; }

    QObject *dialogObject() override { return this; }
    void show() override { m_log.shown = true; }
    void setScheduledTime(const QTime &time) override { m_log.scheduledTime = time; }
    void setStatusText(const QString &text) override { m_log.statusTexts.append(text); }
    bool waitForBackgroundTasks() override
    {
        ++m_log.waits;
        return m_waitResult;
    }
    void setControllerStatus(const NodeKey &key, int status) override { m_log.statuses[key].push_back(status); }
    // Clears the failed and lost counts, so these have to be told after the synced count to be
    // seen. A failure count told earlier would read as 0 in the log.
    void setSyncedCount(int count) override
    {
        m_log.syncedCount = count;
        m_log.failedCount = 0;
        m_log.lostCount = 0;
    }
    void setLostCount(int lost) override { m_log.lostCount = lost; }
    void setFailedCount(int failed, const QString &fetchAddress) override
    {
        m_log.failedCount = failed;
        m_log.failedFrom = fetchAddress;
    }

    void pressStop() { emit cancelClicked(); }
    void pressActivate() { emit activateClicked(); }

signals:
    void cancelClicked();
    void activateClicked();

private:
    DialogLog &m_log;
    bool m_waitResult;
};

// Controller 1 runs three replications (serials 0002 to 0004), controllers 2
// and 3 one each (0005, 0006); the simulated controller with serial n
// listens on 127.0.0.n.
const std::vector<std::pair<quint32, QStringList>> controllerSerials = {
    {1, {"0002", "0003", "0004"}}, {2, {"0005"}}, {3, {"0006"}}};

// Holds one location with three controllers and five serials, the server singleton pointed at it,
// and a manager whose dialogs write to log. Simulated controllers join later through startSims.
// The server outlives every test, so the constructor sets all that it uses and the destructor
// takes it away again.
class SyncProcedure : public ::testing::Test
{
protected:
    SyncProcedure()
        : location({1, 2, 3}),
          preferences(OrvelloTest::SettingsScope::organisation(), settings.application(), SoftwareVersion())
    {
        installDeviceModelTables();
        SyncPreference::addPreferences(preferences);
        // Any free port, read back from the server.
        preferences.setValue(SyncPreference::WebServerPort, 0);
        server().setContentFolders(&folders);
        server().setPreferences(&preferences);
        server().setListenAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
        // log and waitResult are read when a dialog is made, not when the factory is set, so a
        // test can change both between syncs. current is a guarded pointer and becomes null by
        // itself when the dialog is deleted.
        manager.setDialogFactory([this](NodeController &) {
            auto *dialog = new ScriptedDialog(log, waitResult);
            current = dialog;
            return dialog;
        });

        for (const auto &[id, serials] : controllerSerials) {
            Archive::EditTransaction transaction(location.projectDatabaseId);
            auto *controller = Archive::editObject(Forvane::Controller::arrayId, id, location.projectDatabaseId)
                                   .as<Forvane::Controller>();
            controller->setKind(1);
            // The position in the list is the replication number: for controller 1, serial 0002 is
            // replication 0 and 0004 is replication 2.
            for (int replication = 0; replication < serials.size(); ++replication)
                controller->setSerialNumber(quint32(replication), serials.at(replication));
            transaction.commit();
            // Two media files per controller, the second shared by all.
            QDir().mkpath(location.controllerFolder(id));
            // The size depends on the controller, 21000, 22000 and 23000 bytes for ids 1 to 3, and
            // is large enough for the later test that changes a few bytes at offset 10000.
            writeRandom(location.controllerFolder(id) + "{" + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                            "}.mp4",
                        20000 + int(id) * 1000);
            writeRandom(location.controllerFolder(id) + "{shared}.fa", 9000);
        }
        const QString header =
            ForvaneProjectStore::instance().projectFolderPath(location.projectUuid) + "/archive.vesk/.tamsel_project";
        QDir().mkpath(QFileInfo(header).path());
        writeRandom(header, 3000);
    }
    ~SyncProcedure() override
    {
        // Build failures are kept outside the fixture and would otherwise carry over into the next
        // test's sync.
        PlaylistBuilder::forgetAllBuildFailures();
        sims.clear();
        server().stop();
        // The folders and preferences are members of this fixture, so the singleton must let go of
        // them before they are destroyed.
        server().setContentFolders(nullptr);
        server().setPreferences(nullptr);
        server().setListenAddresses({});
    }

    static SyncServer &server() { return SyncServer::instance(); }
    // A separate function because a fatal assertion returns from its function and needs a void
    // return type, which the constructor that calls this does not have. A failure is recorded, and
    // the constructor carries on.
    static void writeRandom(const QString &path, int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(QRandomGenerator::global()->bounded(256));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    // One simulated controller per serial 0002 to 0006, answering sync
    // requests as given, each running the location's project; waits until
    // the node controller knows them all as eligible.
    // The change, when given, applies to every one of them; the first
    // takes serial and address number firstHost.
    void startSims(const std::vector<Answer> &answers, const std::function<void(SimOptions &)> &change = {},
                   int firstHost = 2)
    {
        // Marks where this call's controllers begin, so a second call waits only for those it
        // added. After two controllers, a call with firstHost 4 has first = 2 and adds serial
        // 0004.
        const std::size_t first = sims.size();
        for (std::size_t i = 0; i < answers.size(); ++i) {
            SimOptions options;
            options.serial = QStringLiteral("%1").arg(int(i) + firstHost, 4, 10, QLatin1Char('0'));
            options.sessionGroups = NetMessage::authenticatedGroup;
            options.projectUuid = location.projectUuid;
            options.syncAnswer = answers[i];
            options.syncDelayMs = 200;
            // One folder is added per controller, so fetchFolders and sims share their indexes;
            // tests rely on this when they read fetchFolders[3] for serial 0005.
            fetchFolders.push_back(std::make_unique<OrvelloTest::TempDir>());
            options.fetchFolder = fetchFolders.back()->path();
            // Applied after the defaults are set, so a test can override any of them, the project
            // and the sync answer included.
            if (change)
                change(options);
            sims.push_back(std::make_unique<SimController>(options));
            ASSERT_TRUE(sims.back()->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(int(i) + firstHost))));
            addresses.append(sims.back()->address().toString() + ":" + QString::number(sims.back()->port()));
        }
        // addresses keeps the entries of earlier calls, so the set handed over names every
        // controller started so far and not just the new ones.
        nodeController.setDirectAddresses(QSet<QString>(addresses.begin(), addresses.end()));
        for (auto sim = sims.begin() + std::ptrdiff_t(first); sim != sims.end(); ++sim) {
            const NodeKey key = keyOf((*sim)->options().serial);
            // The status is sent only once the session stands, and the wait after it lasts until
            // the node controller has taken in the project. A sync started before that would leave
            // the controller out as not running the project.
            ASSERT_TRUE(waitUntil([&] { return nodeController.getNodeInfo(key).has(NodeInfo::Connected); }, 5000));
            (*sim)->sendStatus();
            ASSERT_TRUE(waitUntil(
                [&] { return nodeController.getNodeInfo(key).status.statusUuid == (*sim)->options().projectUuid; },
                3000));
        }
    }
    // Looks the controller up by serial and throws for an unknown one, so a mistyped serial in a
    // test ends it with a message rather than returning a reference to nothing.
    SimController &sim(const QString &serial)
    {
        for (auto &sim : sims)
            if (sim->options().serial == serial)
                return *sim;
        throw std::out_of_range("no such controller");
    }
    std::vector<int> commandsOf(const QString &serial) { return sim(serial).syncCommands(); }
    std::vector<NetMessage::SyncRequestFields> requestsOf(const QString &serial)
    {
        std::vector<NetMessage::SyncRequestFields> requests;
        // The frame type is checked first, since the sub-command is only meaningful in a sync
        // control frame. Starts and cancels are passed over, which leaves the requests in the
        // order they arrived.
        for (const QByteArray &frame : sim(serial).received())
            if (NetMessage::frameType(frame) == NetMessage::SyncControl &&
                NetMessage::readSyncSubCommand(frame) == NetMessage::SyncRequest)
                requests.push_back(*NetMessage::readSyncRequest(frame));
        return requests;
    }
    static std::vector<NodeKey> keysOf(const std::vector<ControllerSyncManager::SyncTarget> &targets)
    {
        std::vector<NodeKey> keys;
        for (const auto &target : targets)
            keys.push_back(target.key);
        return keys;
    }
    // The rendition of the clip for a content instance of the whole panorama
    // on the controller's output, made by the real transcoder; its name in
    // the controller folder.
    QString buildRendition(quint32 controllerId, const QString &clipPath)
    {
        const auto instance = location.addVideoContent(controllerId, {160, 120}, {0, 0, 160, 120});
        PlaylistBuilder::MediaResourceData job(Kiv::MediaResourceKey(1, 1, instance.getObjectId()));
        const PlaylistBuilder::BuildRequest request{QUuid::createUuid(), location.addClip(clipPath)};
        PlaylistBuilder::buildRendition(request, instance, job);
        // The name is the request's key with the suffix of the source clip. It is returned even
        // when no file came of the build, so the caller has to check that the file exists.
        return request.key.toString() + "." + QFileInfo(clipPath).suffix();
    }
    // Deleted as the dialog's own event loop would delete it.
    bool dialogClosed()
    {
        // deleteLater only posts an event, so it is delivered here on the spot; the call thus
        // completes a pending deletion as well as asking about it. Closed means both that the
        // object is gone and that the manager no longer names a dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return current.isNull() && !manager.dialog();
    }

    OrvelloTest::SettingsScope settings;
    OrvelloTest::ScriptedPrompter prompter;
    BuildTest::BuildLocation location;
    StoreContentFolders folders;
    Preferences preferences;
    NodeController nodeController;
    // Declared after the node controller and the preferences it is built from, so it is destroyed
    // before them.
    ControllerSyncManager manager{nodeController, preferences};
    DialogLog log;
    bool waitResult = true;
    QPointer<ScriptedDialog> current;
    std::vector<std::unique_ptr<OrvelloTest::TempDir>> fetchFolders;
    std::vector<std::unique_ptr<SimController>> sims;
    QStringList addresses;
};

// The serials that startSims gives to five controllers with its default first host.
const QStringList allSerials = {"0002", "0003", "0004", "0005", "0006"};

// The server serves the peers of the sessions with the location's
// controllers and nobody else, following the sessions as they come and go:
// a controller that asks for a login is served once logged in, and a
// connection from any other address is closed at accept.
TEST_F(SyncProcedure, TheServerServesTheSessionsOfTheLocationsControllers)
{
    const auto admitted = [&] {
        QStringList texts;
        for (const QHostAddress &address : server().admittedPeers())
            texts.append(address.toString());
        texts.sort();
        return texts;
    };
    startSims({Answer::Fetch, Answer::Fetch});
    EXPECT_TRUE(waitUntil(
        [&] {
            return admitted() == QStringList({"127.0.0.2", "127.0.0.3"});
        },
        5000))
        << admitted().join(", ").toStdString();
    // A controller of the location that asks for a login: not before it.
    startSims(
        {Answer::Fetch},
        [](SimOptions &options) {
            options.multicastKey = 0x1234;
            options.sessionGroups = 0;
            options.grantedGroups = NetMessage::authenticatedGroup;
        },
        4);
    // The condition can never hold, so this simply lets events run for 300 ms: enough time for a
    // controller that is admitted too early to show up in the set.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(admitted(), QStringList({"127.0.0.2", "127.0.0.3"}));
    ASSERT_EQ(OrvelloTest::loginAnswer(nodeController, keyOf("0004"), "admin", "secret"),
              NodeController::Authenticated);
    EXPECT_TRUE(waitUntil(
        [&] {
            return admitted() == QStringList({"127.0.0.2", "127.0.0.3", "127.0.0.4"});
        },
        5000))
        << admitted().join(", ").toStdString();

    // A session that ends takes its address with it.
    sim("0003").options().refuseSessions = true;
    // New sessions are refused before the old one is dropped; in the other order, a quick
    // reconnect could bring the address back before the set is looked at.
    sim("0003").dropConnections();
    EXPECT_TRUE(waitUntil(
        [&] {
            return admitted() == QStringList({"127.0.0.2", "127.0.0.4"});
        },
        5000))
        << admitted().join(", ").toStdString();

    // Controllers fetch from their own addresses, and are served.
    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    // In the order they finished, which two controllers fetching at once
    // do not keep.
    EXPECT_THAT(keysOf(manager.syncedControllers()), UnorderedElementsAre(keyOf("0002"), keyOf("0004")));
    EXPECT_FALSE(sim("0002").fetchedFiles().isEmpty());
    const long refusedBefore = server().refusedConnections();
    const OrvelloTest::ToolResult stranger = OrvelloTest::runTool(
        "curl", {"-s", "--interface", "127.0.0.3", "-o", "-", "-w", "%{http_code}", "--max-time", "30",
                 QStringLiteral("http://127.0.0.1:%1/%2/1/sync_manifest")
                     .arg(server().port())
                     .arg(location.projectUuid.toString())});
    EXPECT_EQ(stranger.output, "000");
    EXPECT_GT(server().refusedConnections(), refusedBefore);
}

// Puts addresses into one comparable form: an IPv4 address held as mapped IPv6 is written in
// dotted form, a true IPv6 address is left as it is, and sorting removes any dependence on the
// order of the set.
QStringList sortedTexts(const QList<QHostAddress> &addresses)
{
    QStringList texts;
    for (const QHostAddress &address : addresses) {
        bool isIpv4 = false;
        const quint32 ipv4 = address.toIPv4Address(&isIpv4);
        texts.append(isIpv4 ? QHostAddress(ipv4).toString() : address.toString());
    }
    texts.sort();
    return texts;
}

// A controller that names itself another device type three times while it
// fetches (and its own type in between) is served under the name it was
// asked by all the while: the set is never without it, never holds more,
// and is what a fresh look at every controller gives.
TEST_F(SyncProcedure, AControllerNamingItselfAnotherTypeWhileFetchingLeavesTheServedSetAsItWas)
{
    const QStringList both{"127.0.0.2", "127.0.0.3"};
    startSims({Answer::Silence, Answer::Silence});
    ASSERT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()) == both; }, 5000))
        << sortedTexts(server().admittedPeers()).join(", ").toStdString();
    ASSERT_TRUE(manager.sync());
    // Both must be under way before the renaming starts, since an active controller keeps its
    // place under the name it was asked by. As they answer with silence, neither finishes during
    // the test.
    ASSERT_TRUE(waitUntil([&] { return manager.activeControllers().size() == 2; }, 30000));

    const NodeKey otherType(Forvane::HardwareType(2), QStringLiteral("0002"));
    int namedOtherwise = 0;
    QStringList seenWithout;
    // Collects every deviating set instead of failing at once, so the message at the end shows all
    // the states that were seen. It looks at the manager's own set, which must hold at each
    // signal; the server's is waited for separately below.
    const auto check = [&] {
        if (sortedTexts(manager.admittedPeers()) != both)
            seenWithout.append(sortedTexts(manager.admittedPeers()).join(", "));
    };
    for (const auto signal : {&NodeController::nodeFound, &NodeController::nodeLost, &NodeController::nodeConfigChanged,
                              &NodeController::nodeConnected, &NodeController::nodeDisconnected})
        QObject::connect(&nodeController, signal, &manager, [&, signal](const NodeKey &key) {
            // Counts only the discoveries under type 2, so reaching three means that the name has
            // switched away and back several times.
            if (signal == &NodeController::nodeFound && key == otherType)
                ++namedOtherwise;
            check();
        });
    QObject::connect(&nodeController, &NodeController::sessionsChanged, &manager, check);
    // Each NODE_INFO answer from now on names type 2, then 1, in turn; each
    // tick asks for one.
    sim("0002").options().hostile.nodeInfoTypes = {2, 1};
    sim("0002").options().hostile.afterLogin = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            nodeController.tick();
            return namedOtherwise >= 3;
        },
        30000))
        << namedOtherwise;
    EXPECT_TRUE(seenWithout.isEmpty()) << seenWithout.join(" | ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()) == both; }, 5000))
        << sortedTexts(server().admittedPeers()).join(", ").toStdString();
    EXPECT_EQ(manager.activeControllers().size(), 2u);
    // Builds the set afresh from all controllers. An equal result shows that the set kept up to
    // date change by change has not drifted from what a full look gives.
    manager.relistControllers();
    EXPECT_EQ(sortedTexts(manager.admittedPeers()), both);
}

// Not fetching, a controller that names itself another device type is no
// controller of the location while it does: its address leaves the set, and
// comes back when it names itself as before; the set is each time what a
// fresh look at every controller gives.
TEST_F(SyncProcedure, AControllerNamingItselfAnotherTypeLeavesTheServedSetUntilItNamesItselfAgain)
{
    startSims({Answer::Silence, Answer::Silence});
    ASSERT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()).size() == 2; }, 5000));
    const NodeKey own = keyOf(QStringLiteral("0003"));
    const NodeKey otherType(Forvane::HardwareType(2), QStringLiteral("0003"));
    sim("0003").options().hostile.afterLogin = false;
    // The foreign name comes first and the controller's own second, so the second round starts
    // from the reduced set and has to bring the address back.
    for (const auto &[named, served] :
         {std::pair{otherType, QStringList{"127.0.0.2"}}, std::pair{own, QStringList{"127.0.0.2", "127.0.0.3"}}}) {
        SCOPED_TRACE(served.join(", ").toStdString());
        // Every answer from now on names the type.
        sim("0003").options().hostile.nodeInfoTypes = {named == own ? quint8(1) : quint8(2)};
        // Waits until the node controller knows the new name; before that, the served set would
        // still be right for the old one and the check would prove nothing.
        ASSERT_TRUE(waitUntil(
            [&] {
                nodeController.tick();
                return nodeController.hasNode(named);
            },
            30000));
        EXPECT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()) == served; }, 5000))
            << sortedTexts(server().admittedPeers()).join(", ").toStdString();
        // The set kept by the manager is compared both before and after a full relisting, so a set
        // that only becomes right by relisting would fail the first of the two.
        EXPECT_EQ(sortedTexts(manager.admittedPeers()), served);
        manager.relistControllers();
        EXPECT_EQ(sortedTexts(manager.admittedPeers()), served);
    }
}

// A sync of 400 controllers looks at each a few times for the served set:
// the work grows with the controllers, where looking at every controller
// at every change made it grow with their square.
// The location's close takes its controllers out of the served set at
// once, and its open lists them again.
TEST_F(SyncProcedure, ALocationsCloseAndOpenTakeItsControllersOutAndIn)
{
    const QStringList both{"127.0.0.2", "127.0.0.3"};
    startSims({Answer::Silence, Answer::Silence});
    ASSERT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()) == both; }, 5000));
    // Stands for the location's close. The manager's own set must be empty as soon as this
    // returns, while the server may take a moment to follow and is waited for.
    manager.stopScheduleTimer();
    EXPECT_TRUE(manager.admittedPeers().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return server().admittedPeers().isEmpty(); }, 5000));
    manager.startScheduleTimer();
    EXPECT_EQ(sortedTexts(manager.admittedPeers()), both);
    EXPECT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()) == both; }, 5000));
}

// A session whose login lapses (its controller says it holds no groups now)
// leaves the served set, though no signal names it: the set's controllers
// are looked at again once a second while the location is open.
TEST_F(SyncProcedure, ASessionWhoseLoginLapsesLeavesTheServedSet)
{
    const QStringList both{"127.0.0.2", "127.0.0.3"};
    startSims({Answer::Silence, Answer::Silence});
    ASSERT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()) == both; }, 5000));
    // The look that happens once a second belongs to this timer, so without it the lapsed login
    // would go unnoticed by the set.
    manager.startScheduleTimer();
    ASSERT_TRUE(nodeController.isAuthenticated(keyOf("0003")));
    // Group value 0 takes away what the session held. The connection itself stays open, so this is
    // not the case of a session that ends.
    sim("0003").sendFrame(OrvelloTest::SimFrames::authSession(0, 0x5e55));
    ASSERT_TRUE(waitUntil([&] { return !nodeController.isAuthenticated(keyOf("0003")); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return sortedTexts(server().admittedPeers()) == QStringList{"127.0.0.2"}; }, 10000))
        << sortedTexts(server().admittedPeers()).join(", ").toStdString();
    manager.stopScheduleTimer();
}

// The same fixture with room for many more open files. Both ends of each of the 400 sessions live
// in this process, so the sessions alone take about 800 descriptors, before files and the sync
// server's own connections.
class SyncProcedureOf400 : public SyncProcedure
{
public:
    // The node controller shares out the descriptors it finds as it is
    // made: 400 sessions need more than the usual 1,024.
    static void SetUpTestSuite()
    {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 8192) {
            // Only the soft limit is raised, up to the hard limit at most, which needs no
            // privileges. It holds for the whole process, so suites that run later keep it too.
            limit.rlim_cur = std::min<rlim_t>(8192, limit.rlim_max);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    }
};

TEST_F(SyncProcedureOf400, TheServedSetsUpkeepInASyncOf400IsLinear)
{
    constexpr int count = 400;
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_cur < 4096)
        GTEST_SKIP() << "needs 4,096 descriptors; the hard limit is " << limit.rlim_max;
    {
        Archive::EditTransaction transaction(location.projectDatabaseId);
        auto *controller =
            Archive::editObject(Forvane::Controller::arrayId, 1, location.projectDatabaseId).as<Forvane::Controller>();
        // Serials 1000 to 1399 become 400 replications of controller 1, replacing its three from
        // the fixture; controllers 2 and 3 keep theirs but have no simulated counterpart here.
        for (int i = 0; i < count; ++i)
            controller->setSerialNumber(quint32(i), QString::number(1000 + i));
        transaction.commit();
    }
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 64);
    const long before = manager.servedSetLookups();
    QSet<QString> direct;
    for (int i = 0; i < count; ++i) {
        SimOptions options;
        options.serial = QString::number(1000 + i);
        options.sessionGroups = NetMessage::authenticatedGroup;
        options.projectUuid = location.projectUuid;
        options.syncAnswer = Answer::Succeed;
        sims.push_back(std::make_unique<SimController>(options));
        ASSERT_TRUE(sims.back()->listen(QHostAddress(QStringLiteral("127.2.%1.%2").arg(i / 250).arg(i % 250 + 1))));
        direct.insert(sims.back()->address().toString() + ":" + QString::number(sims.back()->port()));
    }
    nodeController.setDirectAddresses(direct);
    const auto connected = [&] {
        return std::all_of(sims.begin(), sims.end(), [&](const auto &sim) {
            return nodeController.getNodeInfo(keyOf(sim->options().serial)).has(NodeInfo::Connected);
        });
    };
    ASSERT_TRUE(waitUntil(connected, 120000));
    for (const auto &sim : sims)
        sim->sendStatus();
    ASSERT_TRUE(waitUntil(
        [&] {
            return std::all_of(sims.begin(), sims.end(), [&](const auto &sim) {
                return nodeController.getNodeInfo(keyOf(sim->options().serial)).status.statusUuid ==
                       location.projectUuid;
            });
        },
        60000));
    ASSERT_TRUE(waitUntil([&] { return server().admittedPeers().size() == count; }, 30000))
        << server().admittedPeers().size();
    // The counter only grows, so each phase is a difference: first the lookups while the sessions
    // opened, and further down those of the sync alone.
    const long sessions = manager.servedSetLookups() - before;

    ASSERT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 300000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(manager.syncedControllers().size(), std::size_t(count));
    const long syncing = manager.servedSetLookups() - before - sessions;
    std::cout << "controllers looked at: " << sessions << " while " << count << " sessions opened, " << syncing
              << " in their sync\n";
    // A few looks per controller; a look at every controller at each change
    // would be some hundreds each.
    EXPECT_LE(sessions, 20 * count);
    EXPECT_LE(syncing, 20 * count);
}

TEST_F(SyncProcedure, FiveControllersFetchTwoAtATimeWithTheZsyncClient)
{
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 2);
    startSims(std::vector<Answer>(5, Answer::Fetch));
    std::size_t mostActive = 0, mostFetching = 0;
    // Samples at each progress report how many controllers hold a place and how many really run a
    // fetch. The first must reach exactly 2; the second is only bounded by 2, because two fetches
    // need not overlap at the moment of a sample.
    const auto observe = [&] {
        mostActive = std::max(mostActive, manager.activeControllers().size());
        mostFetching = std::max<std::size_t>(
            mostFetching, std::count_if(sims.begin(), sims.end(), [](auto &sim) { return sim->isFetching(); }));
    };
    QObject::connect(&nodeController, &NodeController::nodeOrvelloSyncProgress, observe);

    EXPECT_TRUE(manager.sync());
    EXPECT_EQ(log.statusTexts, QStringList({"Preparing...", "Syncing..."}));
    // Checked straight after sync() returns with no events run in between: the first two are asked
    // within the call, and the other three wait for a place.
    EXPECT_EQ(manager.activeControllers().size(), 2u);
    EXPECT_EQ(manager.pendingControllers().size(), 3u);
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(*log.syncedCount, 5);
    EXPECT_EQ(mostActive, 2u);
    EXPECT_LE(mostFetching, 2u);
    EXPECT_EQ(keysOf(manager.syncedControllers()).size(), 5u);
    EXPECT_TRUE(prompter.prompts().empty()) << prompter.summaries().join("\n").toStdString();

    // Every controller holds what its manifest names, byte for byte: the
    // location's arrays, its header copy and its media.
    for (std::size_t i = 0; i < sims.size(); ++i) {
        SimController &controller = *sims[i];
        const QString serial = controller.options().serial;
        SCOPED_TRACE(serial.toStdString());
        EXPECT_EQ(log.statuses[keyOf(serial)], std::vector<int>({SyncStatus::Syncing, SyncStatus::Complete}));
        // Comparing the serials as text works because all have four digits: 0002 to 0004 belong to
        // controller 1, 0005 to controller 2 and 0006 to controller 3.
        const quint32 id = serial <= "0004" ? 1 : serial == "0005" ? 2 : 3;
        const QStringList manifest = SyncServer::manifest(folders, location.projectUuid, int(id));
        EXPECT_EQ(controller.fetchedFiles(), manifest);
        EXPECT_TRUE(manifest.contains(location.controllerFolder(id).mid(location.contentFolder().size() + 1) +
                                      ".kiv_project.zsync"));
        EXPECT_GT(manifest.filter(QStringLiteral("common/")).size(), 3);
        for (QString path : manifest) {
            // Drops the six characters of ".zsync", which leaves the path of the file that the
            // manifest entry describes.
            path.chop(6);
            EXPECT_EQ(OrvelloTest::TempDir::readFile(fetchFolders[i]->filePath(path)),
                      OrvelloTest::TempDir::readFile(location.contentFolder() + "/" + path))
                << path.toStdString();
        }
        // The request names the bound port and no server address.
        const auto request = NetMessage::readSyncRequest(*controller.lastOf(NetMessage::SyncControl));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->port, server().port());
        EXPECT_EQ(request->serverUrl, QString());
        // The braces around the project identifier appear percent-encoded, %7B and %7D, since they
        // may not stand in a URL as they are.
        EXPECT_EQ(request->manifestUrl, "/%7B" + location.projectUuid.toString(QUuid::WithoutBraces) + "%7D/" +
                                            QString::number(id) + "/sync_manifest");
        EXPECT_EQ(commandsOf(serial), std::vector<int>({NetMessage::SyncRequest}));
    }

    ASSERT_TRUE(current);
    current->pressActivate();
    EXPECT_TRUE(dialogClosed());
    // Waits for each controller's second command before the full lists are compared, as the starts
    // arrive over five separate sessions.
    for (const QString &serial : allSerials)
        EXPECT_TRUE(waitUntil([&] { return commandsOf(serial).size() == 2; }, 3000));
    for (const QString &serial : allSerials)
        EXPECT_EQ(commandsOf(serial), std::vector<int>({NetMessage::SyncRequest, NetMessage::SyncStart}));

    // Synced again after a few bytes of one file changed, the controllers
    // fetch only the blocks around them.
    QDir controller2(location.controllerFolder(2));
    const QString changed = controller2.entryList({"*.mp4"}).value(0);
    ASSERT_FALSE(changed.isEmpty());
    QFile media(controller2.filePath(changed));
    ASSERT_TRUE(media.open(QIODevice::ReadWrite));
    // Overwrites seven bytes in the middle of a 22000-byte file without changing its length, so
    // only the blocks around offset 10000 differ.
    media.seek(10000);
    media.write("changed");
    media.close();
    // The old count would satisfy the wait at once, so the log is emptied before the second sync.
    log = DialogLog();
    EXPECT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 60000));
    EXPECT_EQ(*log.syncedCount, 5);
    SimController &resynced = sim("0005");
    const QStringList manifest = SyncServer::manifest(folders, location.projectUuid, 2);
    // The list of fetched files grows over both syncs; skipping one manifest's length leaves what
    // the second sync fetched.
    EXPECT_EQ(resynced.fetchedFiles().mid(manifest.size()), manifest);
    const QString changedPath = manifest.filter(changed).value(0);
    ASSERT_FALSE(changedPath.isEmpty());
    for (const QString &path : manifest) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<qint64> fetched = resynced.fetchedBytes(path);
        ASSERT_TRUE(fetched);
        if (path == changedPath) {
            EXPECT_GT(*fetched, 0);
            // A quarter of 22000 bytes is 5500: above what the touched blocks need and far below
            // fetching the whole file again.
            EXPECT_LT(*fetched, media.size() / 4);
        } else if (!path.startsWith("common/")) {
            // The exported arrays are written anew; the rest is as it was.
            EXPECT_EQ(*fetched, 0);
        }
    }
    QString localCopy = changedPath;
    localCopy.chop(6);
    EXPECT_EQ(OrvelloTest::TempDir::readFile(fetchFolders[3]->filePath(localCopy)),
              OrvelloTest::TempDir::readFile(controller2.filePath(changed)));
}

// A failure ends a controller's part; one fallen silent may still be
// fetching and keeps the sync open.
TEST_F(SyncProcedure, FailureUnequalCountsAndSilenceEachFreeTheirPlaceButSilenceKeepsTheSyncOpen)
{
    // With a single place the controllers go strictly one after another, so the last two can only
    // succeed if the failure, the unequal counts and the silence have each given the place on.
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 1);
    manager.setSilenceTimeout(300);
    startSims({Answer::Fail, Answer::UnequalCounts, Answer::Silence, Answer::Succeed, Answer::Succeed});
    EXPECT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return manager.syncedControllers().size() == 2; }, 10000));
    // Longer than the 300 ms silence limit, so a timeout wrongly left running for a finished
    // controller, or a late end of the sync, would show before the checks.
    waitUntil([] { return false; }, 400);

    const std::vector<std::pair<QString, int>> expected = {{"0002", SyncStatus::Failed},
                                                           {"0003", SyncStatus::Failed},
                                                           {"0004", SyncStatus::TimedOut},
                                                           {"0005", SyncStatus::Complete},
                                                           {"0006", SyncStatus::Complete}};
    for (const auto &[serial, status] : expected) {
        SCOPED_TRACE(serial.toStdString());
        EXPECT_EQ(log.statuses[keyOf(serial)], std::vector<int>({SyncStatus::Syncing, status}));
    }
    // A controller that timed out gives its place away but stays among the active ones, which is
    // what keeps the sync open.
    EXPECT_EQ(keysOf(manager.activeControllers()), std::vector<NodeKey>({keyOf("0004")}));
    EXPECT_EQ(keysOf(manager.failedControllers()), std::vector<NodeKey>({keyOf("0002"), keyOf("0003")}));
    EXPECT_FALSE(log.syncedCount) << "a silent controller may still be fetching";

    // Reports of controllers that are not fetching change nothing.
    emit nodeController.nodeOrvelloSyncComplete(keyOf("0005"), 0, 1);
    // Three reports that must not count: one from a controller that is already synced, one for a
    // serial that no controller of the location has, and a full 3 of 3 from a controller that has
    // already failed.
    emit nodeController.nodeOrvelloSyncComplete(keyOf("9999"), 3, 3);
    emit nodeController.nodeOrvelloSyncComplete(keyOf("0002"), 3, 3);
    EXPECT_EQ(manager.syncedControllers().size(), 2u);
    EXPECT_EQ(manager.activeControllers().size(), 1u);
    EXPECT_EQ(manager.failedControllers().size(), 2u);

    ASSERT_TRUE(current);
    current->pressActivate();
    // Activate has no effect while a controller is still open, so the dialog stays; Stop is what
    // ends such a sync.
    EXPECT_FALSE(dialogClosed());
    current->pressStop();
    EXPECT_TRUE(dialogClosed());
    for (const QString serial : {"0002", "0003", "0004"})
        EXPECT_TRUE(waitUntil([&] { return commandsOf(serial).size() == 2; }, 3000));
    waitUntil([] { return false; }, 200);
    // Stop cancels the two failed controllers and the silent one. The two that completed get
    // nothing beyond their original request.
    for (const auto &[serial, status] : expected)
        EXPECT_EQ(commandsOf(serial), status == SyncStatus::Complete
                                          ? std::vector<int>({NetMessage::SyncRequest})
                                          : std::vector<int>({NetMessage::SyncRequest, NetMessage::SyncCancel}))
            << serial.toStdString();
}

// Once every controller asked has reported, the sync ends even when some
// failed: it says how many and where they were to fetch from, and neither
// the start when all is sent nor the scheduled time starts anything; the
// user's Activate starts the synced ones only. A late report of a failed
// controller is not heard.
TEST_F(SyncProcedure, AfterAFailureTheSyncEndsAndOnlyActivateStartsTheSyncedOnes)
{
    struct Case
    {
        const char *name;
        Answer first;
        Answer second;
        QString address;
        int synced;
        QString failedFrom;
    } cases[] = {
        {"every controller fails", Answer::Fail, Answer::UnequalCounts, "", 0, "127.0.0.1"},
        {"one of two fails", Answer::Succeed, Answer::Fail, "", 1, "127.0.0.1"},
        {"one of two fails, an address set", Answer::Fail, Answer::Succeed, "127.0.0.1", 1, "http://127.0.0.1"},
    };
    const QDate today(2026, 12, 16);
    QDateTime now;
    manager.setClock([&] { return now; });
    // Both automatic starts are switched on, so a start that is held back can only be due to the
    // failure.
    preferences.setValue(SyncPreference::SyncAtSend, true);
    preferences.setValue(SyncPreference::SyncScheduleTime, QTime(14, 30));
    preferences.setValue(SyncPreference::SyncAtTime, true);
    startSims({Answer::Fail, Answer::Fail});
    const QStringList serials = {"0002", "0003"};
    const auto starts = [&](const QString &serial) {
        const std::vector<int> commands = commandsOf(serial);
        return std::count(commands.begin(), commands.end(), int(NetMessage::SyncStart));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same two sessions serve all the cases; only the answer to the next request changes.
        sim("0002").options().syncAnswer = c.first;
        sim("0003").options().syncAnswer = c.second;
        preferences.setValue(SyncPreference::WebServerAddress, c.address);
        // Commands pile up over the cases, so each case compares with the number of starts that
        // were there before it.
        std::map<QString, std::ptrdiff_t> before;
        for (const QString &serial : serials)
            before[serial] = starts(serial);
        // Set before sync() so that 14:30 still lies ahead when the sync begins; moving on to
        // 14:30:01 further down would then normally set off the scheduled start.
        now = QDateTime(today, QTime(14, 29, 50));
        log = DialogLog();
        ASSERT_TRUE(manager.sync());
        ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 10000))
            << "every controller has reported: the sync ends";
        EXPECT_EQ(*log.syncedCount, c.synced);
        EXPECT_EQ(log.failedCount, 2 - c.synced);
        EXPECT_EQ(log.failedFrom, c.failedFrom);
        EXPECT_TRUE(manager.activeControllers().empty());
        EXPECT_EQ(manager.failedControllers().size(), std::size_t(2 - c.synced));

        now = QDateTime(today, QTime(14, 30, 1));
        manager.checkSchedule();
        EXPECT_FALSE(dialogClosed()) << "the scheduled time starts nothing after a failure";
        const NodeKey failed = manager.failedControllers().front().key;
        // Reports 4 of 4, which would be a success from a controller still fetching. The synced
        // count must not move, or Activate would start a controller already reported as failed.
        emit nodeController.nodeOrvelloSyncComplete(failed, 4, 4);
        EXPECT_EQ(manager.syncedControllers().size(), std::size_t(c.synced));
        waitUntil([] { return false; }, 200);
        for (const QString &serial : serials)
            EXPECT_EQ(starts(serial), before[serial]) << serial.toStdString();

        // The serials are copied before Activate closes the sync, so the checks after it do not
        // depend on what the manager keeps.
        std::vector<QString> synced;
        for (const auto &target : manager.syncedControllers())
            synced.push_back(target.key.getSerial());
        current->pressActivate();
        EXPECT_TRUE(dialogClosed());
        for (const QString &serial : synced)
            EXPECT_TRUE(waitUntil([&] { return starts(serial) == before[serial] + 1; }, 3000)) << serial.toStdString();
        waitUntil([] { return false; }, 200);
        // A synced controller must show exactly one start more than before, the failed one none;
        // the 200 ms before this give a surplus start time to arrive.
        for (const QString &serial : serials)
            EXPECT_EQ(starts(serial), before[serial] + std::count(synced.begin(), synced.end(), serial))
                << serial.toStdString();
    }
}

TEST_F(SyncProcedure, StartWhenAllIsSentGoesOutWithTheLastSuccessOnly)
{
    preferences.setValue(SyncPreference::SyncAtSend, true);
    startSims({Answer::Succeed, Answer::Succeed, Answer::Succeed, Answer::Succeed, Answer::Delay});
    // The first four answer after 200 ms and the last only after 600, which opens a window in
    // which four of five are done and no start may have gone out.
    sims.back()->options().syncDelayMs = 600;
    EXPECT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return manager.syncedControllers().size() == 4; }, 5000));
    for (const QString &serial : allSerials)
        EXPECT_EQ(commandsOf(serial), std::vector<int>({NetMessage::SyncRequest})) << serial.toStdString();
    ASSERT_TRUE(waitUntil([&] { return manager.syncedControllers().size() == 5; }, 5000));
    EXPECT_TRUE(dialogClosed());
    // The dialog closes with the start itself and is never told a count, unlike a sync that ends
    // and waits for Activate.
    EXPECT_FALSE(log.syncedCount);
    for (const QString &serial : allSerials) {
        EXPECT_TRUE(waitUntil([&] { return commandsOf(serial).size() == 2; }, 3000));
        EXPECT_EQ(commandsOf(serial), std::vector<int>({NetMessage::SyncRequest, NetMessage::SyncStart}));
    }
}

TEST_F(SyncProcedure, TheScheduledTimeFiresOnceItHasComeEvenBetweenTicks)
{
    const QDate today(2026, 12, 16);
    struct Case
    {
        const char *name;
        bool atTime;
        QTime start;
        // Each entry is one look at the clock. In the third case the sync begins at 14:35, after
        // the time of day has passed, so the looks at 14:36 and at 14:29:59 the next day start
        // nothing, and the one at index 2, 14:30:01, does.
        std::vector<QDateTime> ticks;
        // The first tick that starts the new programming, -1 for none.
        int fires;
    } cases[] = {
        {"on a tick in that second", true, QTime(14, 29, 50), {{today, QTime(14, 29, 59)}, {today, QTime(14, 30)}}, 1},
        {"the second skipped", true, QTime(14, 29, 50), {{today, QTime(14, 29, 59)}, {today, QTime(14, 30, 2)}}, 1},
        {"passed before the sync: tomorrow",
         true,
         QTime(14, 35),
         {{today, QTime(14, 36)}, {today.addDays(1), QTime(14, 29, 59)}, {today.addDays(1), QTime(14, 30, 1)}},
         2},
        {"not wanted", false, QTime(14, 29, 50), {{today, QTime(14, 30)}, {today, QTime(14, 31)}}, -1},
    };
    QDateTime now;
    manager.setClock([&] { return now; });
    preferences.setValue(SyncPreference::SyncScheduleTime, QTime(14, 30));
    startSims(std::vector<Answer>(5, Answer::Succeed));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        preferences.setValue(SyncPreference::SyncAtTime, c.atTime);
        // When the scheduled start is switched off, the manager gives a null time even though
        // 14:30 stays stored.
        EXPECT_EQ(manager.scheduledTime(), c.atTime ? QTime(14, 30) : QTime());
        now = QDateTime(today, c.start);
        log = DialogLog();
        EXPECT_TRUE(manager.sync());
        EXPECT_EQ(log.scheduledTime, manager.scheduledTime());
        ASSERT_TRUE(waitUntil([&] { return log.syncedCount == 5; }, 5000));
        // Earlier cases have already added commands to each controller, so only the growth within
        // this case is compared.
        std::map<QString, std::size_t> before;
        for (const QString &serial : allSerials)
            before[serial] = commandsOf(serial).size();
        for (int i = 0; i < int(c.ticks.size()); ++i) {
            now = c.ticks[i];
            manager.checkSchedule();
            // Once the dialog has closed it stays closed, so each tick from the firing one on must
            // see it gone, and each tick before must still see it open.
            EXPECT_EQ(dialogClosed(), c.fires >= 0 && i >= c.fires) << i;
        }
        waitUntil([] { return false; }, 100);
        for (const QString &serial : allSerials) {
            EXPECT_EQ(commandsOf(serial).size(), before[serial] + (c.fires >= 0 ? 1 : 0));
            EXPECT_EQ(commandsOf(serial).back(), c.fires >= 0 ? NetMessage::SyncStart : NetMessage::SyncRequest);
        }
        // A case in which nothing fires leaves its dialog open; it is removed here so that the
        // next case starts without one.
        if (current)
            current->deleteLater();
        dialogClosed();
    }

    // The application's one-second timer runs the same check.
    preferences.setValue(SyncPreference::SyncAtTime, true);
    now = QDateTime(today, QTime(14, 29, 50));
    EXPECT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount == 5; }, 5000));
    manager.startScheduleTimer();
    EXPECT_TRUE(manager.isScheduleTimerRunning());
    now = QDateTime(today, QTime(14, 30, 1));
    // Nobody calls checkSchedule here. The timer looks once a second, so 3 s leave room for more
    // than one look at the changed clock.
    EXPECT_TRUE(waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return current.isNull();
        },
        3000));
    manager.stopScheduleTimer();
    EXPECT_FALSE(manager.isScheduleTimerRunning());
}

// After a restart the stored choice holds: the dialog shows it ticked and
// the new programming starts at the stored time without the box being
// touched again (ticking it again would store nothing new and tell nobody).
TEST_F(SyncProcedure, ATimeStoredBeforeARestartIsArmedByTheNextManager)
{
    preferences.setValue(SyncPreference::SyncScheduleTime, QTime(14, 30));
    preferences.setValue(SyncPreference::SyncAtTime, true);
    startSims(std::vector<Answer>(5, Answer::Succeed));

    // The application as it starts again: a table read from the stored
    // settings and a manager made after it.
    Preferences stored(OrvelloTest::SettingsScope::organisation(), settings.application(), SoftwareVersion());
    // Registering the preferences on a second table over the same settings is what lets it read
    // back the stored choice, as a newly started program would.
    SyncPreference::addPreferences(stored);
    ASSERT_TRUE(stored.value(SyncPreference::SyncAtTime).toBool());
    ControllerSyncManager restarted(nodeController, stored);
    EXPECT_EQ(restarted.scheduledTime(), QTime(14, 30));
    restarted.setDialogFactory([this](NodeController &) {
        auto *dialog = new ScriptedDialog(log, waitResult);
        current = dialog;
        return dialog;
    });
    const QDate today(2026, 12, 16);
    QDateTime now(today, QTime(14, 29, 50));
    restarted.setClock([&] { return now; });

    ASSERT_TRUE(restarted.sync());
    EXPECT_EQ(log.scheduledTime, QTime(14, 30)) << "the dialog shows the box ticked at the stored time";
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount == 5; }, 5000));
    now = QDateTime(today, QTime(14, 30, 1));
    restarted.checkSchedule();
    // dialogClosed() is not used here because it also asks the fixture's own manager, while this
    // dialog belongs to the restarted one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(current.isNull()) << "the new programming started at the stored time";
    for (const QString &serial : allSerials)
        EXPECT_TRUE(waitUntil([&] { return commandsOf(serial).back() == NetMessage::SyncStart; }, 5000))
            << serial.toStdString();

    // Turned off before the restart: nothing is armed.
    stored.setValue(SyncPreference::SyncAtTime, false);
    Preferences storedOff(OrvelloTest::SettingsScope::organisation(), settings.application(), SoftwareVersion());
    SyncPreference::addPreferences(storedOff);
    // A null time means that nothing is armed, although the time of day itself is still stored.
    EXPECT_EQ(ControllerSyncManager(nodeController, storedOff).scheduledTime(), QTime());
}

TEST_F(SyncProcedure, ControllersNotReadyForTheProjectAreLeftOut)
{
    struct Case
    {
        const char *name;
        std::function<void(SimOptions &)> change;
    } cases[] = {
        {"another project", [](SimOptions &o) { o.projectUuid = QUuid::createUuid(); }},
        {"another revision", [](SimOptions &o) { o.projectRevision = 3; }},
        {"not logged in", [](SimOptions &o) { o.sessionGroups = 0; }},
    };
    // Each case adds a controller of its own; those of the cases before stay
    // as unready as they were.
    int host = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The host number goes up with each case, so the cases use serials 0002, 0003 and 0004,
        // all replications of controller 1.
        startSims({Answer::Succeed}, c.change, host++);
        SimController &only = *sims.back();
        log = DialogLog();
        EXPECT_TRUE(manager.sync());
        // Zero is told before sync() returns: with no controller to ask, the sync ends at once and
        // the status text never gets as far as "Syncing...".
        EXPECT_EQ(log.syncedCount, 0);
        EXPECT_TRUE(manager.pendingControllers().empty());
        EXPECT_TRUE(manager.activeControllers().empty());
        EXPECT_TRUE(only.syncCommands().empty());
        EXPECT_EQ(log.statusTexts, QStringList({"Preparing..."}));
        current->deleteLater();
        dialogClosed();
    }
}

TEST_F(SyncProcedure, TheServerAddressIsCheckedBeforeAnythingIsShown)
{
    struct Case
    {
        QString address;
        bool usable;
        QString sent;
    } cases[] = {
        {"", true, ""},
        {"192.168.1.5", true, "http://192.168.1.5"},
        {"http://sync.example:8080/", true, "http://sync.example:8080/"},
        {"http://", false, ""},
    };
    startSims({Answer::Silence});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        prompter.clear();
        preferences.setValue(SyncPreference::WebServerAddress, c.address);
        // The check runs while the user edits the address, too.
        EXPECT_EQ(prompter.count(), c.usable ? 0u : 1u);
        prompter.clear();
        // The log is not reset between the cases, so the dialogs and requests already counted
        // serve as the starting point.
        const int made = log.made;
        const std::size_t requests = requestsOf("0002").size();
        const Talvik::Result<> started = manager.sync();
        // A refused address must be noticed before a dialog is made; an accepted one makes exactly
        // one.
        EXPECT_EQ(log.made, made + (c.usable ? 1 : 0));
        EXPECT_EQ(started.ok(), c.usable);
        if (!c.usable) {
            // Said once, by whoever started the sync.
            EXPECT_TRUE(prompter.prompts().empty());
            EXPECT_TRUE(started.error().startsWith("Invalid server address specified.")) << qPrintable(started.error());
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return requestsOf("0002").size() == requests + 1; }, 3000));
        EXPECT_EQ(requestsOf("0002").back().serverUrl, c.sent);
        // The controller answers with silence and would keep the sync open, so it is stopped
        // before the next case starts another.
        current->pressStop();
        EXPECT_TRUE(dialogClosed());
    }
}

// A sync that cannot serve its files does not start: no dialog, nothing
// sent, and the reason names the port that is taken.
TEST_F(SyncProcedure, WithItsPortTakenTheSyncDoesNotStartAndSaysWhy)
{
    startSims({Answer::Succeed});
    QTcpServer taken;
    // Holds a free port for the length of the test, so the server's attempt to listen on the same
    // address and port has to fail.
    ASSERT_TRUE(taken.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    preferences.setValue(SyncPreference::WebServerPort, int(taken.serverPort()));
    // Makes sure the server is not running when sync() is called, so that the sync has to start it
    // and meets the taken port itself.
    server().stop();
    prompter.clear();
    const Talvik::Result<> started = manager.sync();
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().startsWith("Failed to start the sync server.")) << qPrintable(started.error());
    EXPECT_TRUE(started.error().contains(QString::number(taken.serverPort())));
    EXPECT_TRUE(started.error().contains("Preferences"));
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_EQ(log.made, 0);
    EXPECT_FALSE(server().isRunning());
    EXPECT_TRUE(requestsOf("0002").empty());
}

TEST_F(SyncProcedure, AnAbandonedBuildWaitPublishesAndSendsNothing)
{
    // Has to be set before sync(), because the dialog copies it when it is made.
    waitResult = false;
    startSims({Answer::Succeed});
    EXPECT_TRUE(manager.sync());
    EXPECT_EQ(log.waits, 1);
    EXPECT_TRUE(dialogClosed());
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(commandsOf("0002").empty());
    // Some of the published descriptions have names that begin with a dot, such as
    // .kiv_project.zsync, and would be passed over without QDir::Hidden.
    QDirIterator files(location.contentFolder(), {"*.zsync"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(files.hasNext());
}

// The server stopped during a sync and could not start again (its port is
// another program's now, as when a change of the port preference restarts
// it): no further controller is asked to fetch from what holds the port.
// Those waiting fail at once, and the sync ends as after a failure.
TEST_F(SyncProcedure, WithTheServerGoneNoFurtherControllerIsAsked)
{
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 1);
    preferences.setValue(SyncPreference::SyncAtSend, true);
    startSims({Answer::Delay, Answer::Succeed, Answer::Succeed});
    EXPECT_TRUE(manager.sync());
    // The delayed controller holds the only place, which leaves the other two waiting while the
    // server goes away.
    ASSERT_EQ(keysOf(manager.activeControllers()), std::vector<NodeKey>({keyOf("0002")}));
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    server().stop();
    preferences.setValue(SyncPreference::WebServerPort, int(other.serverPort()));
    // Must fail for the test to mean anything: the port in the preferences now belongs to the
    // other listener.
    ASSERT_FALSE(server().start());

    ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 10000));
    // The controller that was already asked still counts as synced when it reports; only the two
    // that were waiting fail.
    EXPECT_EQ(*log.syncedCount, 1);
    EXPECT_EQ(log.failedCount, 2);
    EXPECT_EQ(manager.unreachableControllers(), std::vector<NodeKey>({keyOf("0003"), keyOf("0004")}));
    for (const QString serial : {"0003", "0004"}) {
        // Failed stands alone, without Syncing before it, because neither controller was ever
        // asked.
        EXPECT_EQ(log.statuses[keyOf(serial)], std::vector<int>({SyncStatus::Failed})) << serial.toStdString();
        EXPECT_TRUE(commandsOf(serial).empty()) << serial.toStdString();
    }
    EXPECT_FALSE(dialogClosed()) << "nothing starts by itself after a failure";
}

TEST_F(SyncProcedure, EachControllerGivesItsPlaceAwayOnceAndStopAsksNoFurtherOne)
{
    // No place at all still syncs one at a time.
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 0);
    startSims(std::vector<Answer>(5, Answer::Silence));
    // Neither -1 nor 0 may leave the sync with no place, as it would then wait for ever: one
    // controller is asked all the same.
    for (const int places : {-1, 0}) {
        preferences.setValue(SyncPreference::SimultaneousSyncNum, places);
        EXPECT_TRUE(manager.sync());
        EXPECT_EQ(keysOf(manager.activeControllers()), std::vector<NodeKey>({keyOf("0002")})) << places;
        current->pressStop();
        ASSERT_TRUE(dialogClosed());
    }
    log = DialogLog();
    manager.setSilenceTimeout(300);
    EXPECT_TRUE(manager.sync());
    EXPECT_EQ(keysOf(manager.activeControllers()), std::vector<NodeKey>({keyOf("0002")}));
    EXPECT_EQ(manager.pendingControllers().size(), 4u);

    ASSERT_TRUE(waitUntil([&] { return log.lastStatus(keyOf("0002")) == SyncStatus::TimedOut; }, 3000));
    // Two are active with a single place: the silent one stays listed after giving its place to
    // the next.
    EXPECT_EQ(keysOf(manager.activeControllers()), std::vector<NodeKey>({keyOf("0002"), keyOf("0003")}));
    // Its late failure report starts nobody else: its place is taken.
    emit nodeController.nodeOrvelloSyncComplete(keyOf("0002"), 0, 1);
    // Reporting 0 of 1 turns the timeout into a failure. The three still waiting stay where they
    // are, since the place was already passed on when the timeout came.
    EXPECT_EQ(log.lastStatus(keyOf("0002")), SyncStatus::Failed);
    EXPECT_EQ(manager.pendingControllers().size(), 3u);

    current->pressStop();
    EXPECT_TRUE(dialogClosed());
    EXPECT_TRUE(manager.pendingControllers().empty());
    emit nodeController.nodeOrvelloSyncComplete(keyOf("0003"), 0, 1);
    // 0002 was asked and stopped by each sync.
    const std::vector<int> askedAndStopped = {NetMessage::SyncRequest, NetMessage::SyncCancel};
    std::map<QString, std::vector<int>> expected = {{"0002", {}}, {"0003", askedAndStopped}};
    // Three syncs ran, for -1, for 0 and the last one, and each asked and stopped 0002, so six
    // commands are expected there. 0003 was reached only in the last sync and has two.
    for (int sync = 0; sync < 3; ++sync)
        expected["0002"].insert(expected["0002"].end(), askedAndStopped.begin(), askedAndStopped.end());
    // Named in the capture: clang before 16 cannot capture a structured binding.
    for (const auto &[serial, commands] : expected)
        EXPECT_TRUE(waitUntil(
            [&, &serial = serial, &commands = commands] { return commandsOf(serial).size() == commands.size(); },
            3000));
    waitUntil([] { return false; }, 200);
    for (const auto &[serial, commands] : expected)
        EXPECT_EQ(commandsOf(serial), commands) << serial.toStdString();
    for (const QString serial : {"0004", "0005", "0006"})
        EXPECT_TRUE(commandsOf(serial).empty()) << serial.toStdString();
}

TEST_F(SyncProcedure, ClosedWhileSyncingTheRestStillFetchButNothingStarts)
{
    preferences.setValue(SyncPreference::SimultaneousSyncNum, 1);
    preferences.setValue(SyncPreference::SyncAtSend, true);
    startSims(std::vector<Answer>(5, Answer::Delay));
    EXPECT_TRUE(manager.sync());
    ASSERT_EQ(manager.activeControllers().size(), 1u);
    // The dialog's own Close button deletes it without a word.
    current->deleteLater();
    ASSERT_TRUE(dialogClosed());
    // All five finish one after another without a dialog, so the queue must not depend on it. The
    // start that SyncAtSend would send at the end must still not go out.
    ASSERT_TRUE(waitUntil([&] { return manager.syncedControllers().size() == 5; }, 10000));
    waitUntil([] { return false; }, 200);
    for (const QString &serial : allSerials)
        EXPECT_EQ(commandsOf(serial), std::vector<int>({NetMessage::SyncRequest})) << serial.toStdString();
    // A closed dialog is told nothing more.
    EXPECT_EQ(log.statuses.size(), 1u);
    // Only the status told before the dialog closed is in the log. A later one would mean that the
    // manager still talks to a deleted object.
    EXPECT_EQ(log.statuses[keyOf("0002")], std::vector<int>({SyncStatus::Syncing}));
}

TEST_F(SyncProcedure, ProgressKeepsAControllerFromTimingOut)
{
    manager.setSilenceTimeout(300);
    startSims({Answer::Silence});
    EXPECT_TRUE(manager.sync());
    ASSERT_EQ(manager.activeControllers().size(), 1u);
    const NodeKey key = keyOf("0002");
    // Eight reports 100 ms apart cover 800 ms, well beyond the 300 ms limit, so the controller can
    // only stay in Syncing if each report starts the silence anew.
    for (int i = 0; i < 8; ++i) {
        waitUntil([] { return false; }, 100);
        emit nodeController.nodeOrvelloSyncProgress(key, i, 10, 1, 1);
    }
    EXPECT_EQ(log.statuses[key], std::vector<int>({SyncStatus::Syncing}));
    EXPECT_TRUE(waitUntil([&] { return log.lastStatus(key) == SyncStatus::TimedOut; }, 2000));
    // A success that still comes ends the sync as any other.
    emit nodeController.nodeOrvelloSyncComplete(key, 10, 10);
    // A controller that timed out is still open for a result, so 10 of 10 turns it into a success
    // and, as it was the only one, ends the sync with a count of 1.
    EXPECT_EQ(log.lastStatus(key), SyncStatus::Complete);
    EXPECT_EQ(log.syncedCount, 1);
}

TEST_F(SyncProcedure, AFileThatCannotBeDescribedStopsThePreparationButNotWhatWasQueued)
{
    struct Case
    {
        const char *name;
        QString brokenFile; // relative to the content folder
        // Controllers are prepared in order. With the break in controller 2's folder, the three
        // serials of controller 1 are already queued and go on, while 0005 and also 0006, whose
        // own folder is in order, are left out.
        std::vector<QString> synced;
    } cases[] = {
        {"in the common folder", "common/broken.vesk", {}},
        {"in the second controller's folder", "", {"0002", "0003", "0004"}},
    };
    startSims(std::vector<Answer>(5, Answer::Succeed));
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString broken = c.brokenFile.isEmpty() ? location.controllerFolder(2) + "{broken}.mp4"
                                                : location.contentFolder() + "/" + c.brokenFile;
        // A link to a file that does not exist is listed in the folder but cannot be opened, which
        // makes its description fail.
        ASSERT_TRUE(QFile::link(location.contentFolder() + "/nowhere", broken));
        log = DialogLog();
        prompter.clear();
        EXPECT_TRUE(manager.sync());
        ASSERT_EQ(prompter.prompts().size(), 1u);
        EXPECT_EQ(prompter.prompts()[0].message.text, "Failed to create required files.");
        EXPECT_EQ(prompter.prompts()[0].message.informativeText,
                  QString("If this message appears again, please restart %1 and retry.")
                      .arg(QCoreApplication::applicationName()));
        // Nothing was queued when the common folder failed, so the count is there as soon as
        // sync() returns; in the other case the queued controllers must report first.
        if (c.synced.empty()) {
            EXPECT_EQ(log.syncedCount, 0);
        } else {
            ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 5000));
            EXPECT_EQ(*log.syncedCount, int(c.synced.size()));
        }
        std::vector<NodeKey> expected;
        for (const QString &serial : c.synced)
            expected.push_back(keyOf(serial));
        // In the order they reported.
        std::vector<NodeKey> synced = keysOf(manager.syncedControllers());
        // The controllers report in no fixed order, so the keys are sorted before they are
        // compared with the ascending list.
        std::sort(synced.begin(), synced.end());
        EXPECT_EQ(synced, expected);
        // Takes the broken link away again, or the next case would stop at it instead of at its
        // own.
        QFile::remove(broken);
        current->deleteLater();
        dialogClosed();
    }
}

TEST(SyncPreferences, KeysAndDefaultsAreTheApplicationsOwn)
{
    OrvelloTest::SettingsScope scope;
    Preferences table(OrvelloTest::SettingsScope::organisation(), scope.application(), SoftwareVersion());
    SyncPreference::addPreferences(table);
    // Writes the same value that the table lists as its default, and the entry must still appear
    // in the stored settings.
    table.setValue(SyncPreference::SimultaneousSyncNum, 2);
    table.setValue(SyncPreference::SyncScheduleTime, QTime(14, 30));
    const QStringList expected = {"Preference/Network/SimultaneousSyncNum=2",
                                  "Preference/Sync/ScheduleTime=14:30:00.000"};
    const QStringList stored = scope.rawEntries();
    ASSERT_EQ(stored.size(), expected.size()) << stored.join(' ').toStdString();
    // Only the end of each entry is compared, because what comes before it depends on the settings
    // scope of this run.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(stored[i].endsWith(expected[i])) << stored[i].toStdString();
    const std::pair<quint32, QVariant> defaults[] = {
        {SyncPreference::WebServerAddress, QString()},     {SyncPreference::WebServerPort, 20080},
        {SyncPreference::SimultaneousSyncNum, 2},          {SyncPreference::SyncAtTime, false},
        {SyncPreference::SyncScheduleTime, QTime(14, 30)}, {SyncPreference::SyncAtSend, false}};
    for (const auto &[id, value] : defaults)
        EXPECT_EQ(table.value(id), value) << id;
}

TEST_F(SyncProcedure, WithoutViewsTheHeadlessDialogFollowsTheSync)
{
    manager.setDialogFactory(ControllerSyncManager::DialogFactory());
    // This manager is given no factory at all, and so makes the headless dialog on its own.
    ControllerSyncManager viewless(nodeController, preferences);
    startSims({Answer::Succeed});
    EXPECT_TRUE(viewless.sync());
    // Gives null if the manager made any other kind of dialog, and the assertion after it then
    // ends the test.
    auto *headless = dynamic_cast<HeadlessSyncDialog *>(viewless.dialog());
    ASSERT_TRUE(headless);
    ASSERT_TRUE(waitUntil([&] { return headless->syncedCount().has_value(); }, 5000));
    EXPECT_EQ(headless->syncedCount(), 1);
    EXPECT_EQ(headless->controllerStatus(keyOf("0002")), SyncStatus::Complete);
    EXPECT_EQ(headless->statusText(), "Syncing...");
    // The plain pointer would dangle once the dialog is deleted; the guarded one turns null and
    // can be tested.
    const QPointer<QObject> guard(headless);
    headless->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(waitUntil([&] { return commandsOf("0002").size() == 2; }, 3000));
    EXPECT_EQ(commandsOf("0002").back(), NetMessage::SyncStart);
}

// A finished sync's dialog waits for Activate; a manager that goes first
// takes it along rather than leaving it to watch a node controller that may
// go next.
TEST_F(SyncProcedure, TheManagerTakesAnOpenDialogWithIt)
{
    {
        ControllerSyncManager other(nodeController, preferences);
        other.setDialogFactory([this](NodeController &) {
            auto *dialog = new ScriptedDialog(log, waitResult);
            current = dialog;
            return dialog;
        });
        EXPECT_TRUE(other.sync());
        // No simulated controller was started, so the sync ends inside the call with a count of 0
        // and leaves its dialog waiting for Activate.
        EXPECT_EQ(log.syncedCount, 0);
        ASSERT_FALSE(current.isNull());
    }
    // No posted events are delivered between the end of the block and this check, so the manager
    // has to delete the dialog directly; a deleteLater would still leave it alive here.
    EXPECT_TRUE(current.isNull());
}

// A still and a clip of one frame are played as MPEG-2 video under the
// clip's own suffix: what a controller fetches is that file, byte for byte.
TEST_F(SyncProcedure, StillsAndAOneFrameClipReachTheControllerAsMpeg2UnderTheClipsNames)
{
    OrvelloTest::TempDir clips;
    const QStringList sources = {
        OrvelloTest::makeStillImage(clips.path(), "still.png"),
        OrvelloTest::makeStillImage(clips.path(), "still.jpg"),
        OrvelloTest::makeVideoClip(clips.path(), "one.mp4", {.width = 160, .height = 120, .seconds = 0.04}),
    };
    QStringList built;
    for (const QString &source : sources) {
        // An empty path means that the source clip could not be made, which would make every later
        // check pointless.
        ASSERT_FALSE(source.isEmpty());
        // Built for controller 2, whose only serial is 0005; that is why the controller and fetch
        // folder looked at below are those of 0005.
        built.append(buildRendition(2, source));
        ASSERT_TRUE(QFileInfo::exists(location.controllerFolder(2) + built.back())) << built.back().toStdString();
    }

    startSims(std::vector<Answer>(5, Answer::Fetch));
    EXPECT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(*log.syncedCount, 5);
    EXPECT_TRUE(prompter.prompts().empty()) << prompter.summaries().join("\n").toStdString();
    EXPECT_TRUE(manager.unbuiltControllers().empty());

    // Cuts off the content folder and the slash behind it, which leaves the path as the manifest
    // and the fetch folder use it.
    const QString relative = location.controllerFolder(2).mid(location.contentFolder().size() + 1);
    SimController &controller = sim("0005");
    for (const QString &name : built) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(controller.fetchedFiles().contains(relative + name + ".zsync"));
        const QString fetched = fetchFolders[3]->filePath(relative + name);
        EXPECT_EQ(OrvelloTest::TempDir::readFile(fetched),
                  OrvelloTest::TempDir::readFile(location.controllerFolder(2) + name));
        // The files named .png and .jpg are probed with the format stated as mpegvideo, because
        // their names do not match their contents; the .mp4 is left to be recognized.
        const QJsonObject probe = OrvelloTest::probeMedia(fetched, name.endsWith(".mp4") ? QString() : "mpegvideo");
        const QJsonArray streams = probe["streams"].toArray();
        ASSERT_EQ(streams.size(), 1);
        EXPECT_EQ(streams[0]["codec_name"].toString(), "mpeg2video");
        EXPECT_EQ(streams[0]["width"].toInt(), 160);
    }
}

// Deleting the content whose media could not be made is the user's remedy:
// the next sync takes its controller again and names no media.
TEST_F(SyncProcedure, DeletingTheContentOfAFailedOutputSyncsItsControllerAgain)
{
    OrvelloTest::TempDir clips;
    BuildTest::BuildQueueFeed feed;
    const auto instance = location.addVideoContent(3, {160, 120}, {0, 0, 160, 120});
    const quint32 resourceId =
        location.addResource(Kiv::MediaResourceKey(1, 1, instance.getObjectId()), QUuid::createUuid(),
                             location.addClip(clips.writeFile("broken.mov", "no video")));
    // Lets the build of the unreadable clip run to its end, so the failure is already known when
    // the first sync starts.
    PlaylistBuilder::wait();

    startSims(std::vector<Answer>(5, Answer::Fetch));
    // Runs one sync through to its closed dialog and returns the synced count. It uses EXPECT
    // throughout because a fatal assertion cannot be used in a lambda that returns a value, and
    // gives -1 when the sync never ended, which no expected count matches.
    const auto syncOnce = [&] {
        log = DialogLog();
        prompter.clear();
        EXPECT_TRUE(manager.sync());
        EXPECT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 60000))
            << prompter.summaries().join("\n").toStdString();
        const int synced = log.syncedCount.value_or(-1);
        if (current)
            current->pressActivate();
        EXPECT_TRUE(waitUntil([&] { return dialogClosed(); }, 10000));
        return synced;
    };
    // The four controllers that do not play the clip; 0006, the only serial of controller 3, is
    // left out.
    EXPECT_EQ(syncOnce(), 4);
    const auto errors = prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u) << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(errors[0].message.informativeText, "broken.mov: the media file cannot be read.");

    // As deleting the content instance does: its media resources go with it.
    {
        Archive::EditTransaction transaction(0);
        Archive::removeObject(Kiv::PanoramaContentInstance::arrayId,
                              Archive::getCurrentObject(Kiv::PanoramaContentInstance::arrayId, instance.getObjectId()));
        Archive::removeObject(Kiv::MediaResource::arrayId,
                              Archive::getCurrentObject(Kiv::MediaResource::arrayId, resourceId));
        transaction.commit();
    }
    // Waits for the builder to take in the removal before the next sync asks what is still
    // unbuilt.
    PlaylistBuilder::wait();
    EXPECT_EQ(syncOnce(), 5);
    EXPECT_TRUE(prompter.prompts().empty()) << prompter.summaries().join("\n").toStdString();
    EXPECT_TRUE(manager.unbuiltControllers().empty());
}

// A clip cut short behind its header gives no rendition: the controller that
// would play it is not asked to fetch, its row says it failed, the user is
// told which media failed, and the others sync. As after a failure, neither
// the start when all is sent nor the scheduled time starts them: only
// Activate does.
TEST_F(SyncProcedure, AnOutputThatCannotBeBuiltIsAnIssueAndItsControllerIsNotSynced)
{
    const QDate today(2026, 12, 16);
    QDateTime now(today, QTime(14, 29, 50));
    manager.setClock([&] { return now; });
    preferences.setValue(SyncPreference::SyncAtSend, true);
    preferences.setValue(SyncPreference::SyncScheduleTime, QTime(14, 30));
    preferences.setValue(SyncPreference::SyncAtTime, true);
    OrvelloTest::TempDir clips;
    const QString source =
        OrvelloTest::makeVideoClip(clips.path(), "long.mkv", {.width = 160, .height = 120, .seconds = 10});
    ASSERT_FALSE(source.isEmpty());
    QFile file(source);
    // Keeps the first tenth of the file: the header at the front survives, so the clip can still
    // be opened, but most of its ten seconds are missing.
    ASSERT_TRUE(file.resize(file.size() / 10));
    const QString name = buildRendition(3, source);
    // Confirms the starting point of the test: the failed build has left no file behind that could
    // be published by mistake.
    ASSERT_FALSE(QFileInfo::exists(location.controllerFolder(3) + name));

    startSims(std::vector<Answer>(5, Answer::Fetch));
    EXPECT_TRUE(manager.sync());
    ASSERT_TRUE(waitUntil([&] { return log.syncedCount.has_value(); }, 60000))
        << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(*log.syncedCount, 4);
    // Failed without Syncing before it, as the controller was never asked to fetch.
    EXPECT_EQ(log.statuses[keyOf("0006")], std::vector<int>({SyncStatus::Failed}));
    EXPECT_EQ(manager.unbuiltControllers(), std::vector<NodeKey>({keyOf("0006")}));
    EXPECT_TRUE(commandsOf("0006").empty());
    EXPECT_TRUE(sim("0006").fetchedFiles().isEmpty());
    const std::vector<NodeKey> synced = keysOf(manager.syncedControllers());
    EXPECT_EQ(synced.size(), 4u);
    EXPECT_EQ(std::count(synced.begin(), synced.end(), keyOf("0006")), 0);

    const auto errors = prompter.prompts(Talvik::PromptSeverity::Error);
    ASSERT_EQ(errors.size(), 1u) << prompter.summaries().join("\n").toStdString();
    EXPECT_EQ(errors[0].message.text, "Some media could not be prepared for the controllers. The controllers that "
                                      "play it are not synced.");
    EXPECT_TRUE(errors[0].message.informativeText.startsWith("long.mkv: the video for the controller could not be "
                                                             "made ("))
        << errors[0].message.informativeText.toStdString();

    // Past the scheduled time, with the start on sending switched on as well; neither may start
    // the four that synced.
    now = QDateTime(today, QTime(14, 30, 1));
    manager.checkSchedule();
    EXPECT_FALSE(dialogClosed()) << "nothing starts by itself once a controller is left out";
    waitUntil([] { return false; }, 200);
    for (const char *serial : {"0002", "0003", "0004", "0005"})
        EXPECT_EQ(commandsOf(serial), std::vector<int>({NetMessage::SyncRequest})) << serial;
    ASSERT_TRUE(current);
    current->pressActivate();
    for (const char *serial : {"0002", "0003", "0004", "0005"})
        EXPECT_TRUE(waitUntil([&] { return commandsOf(serial).size() == 2; }, 3000)) << serial;
    // Activate reaches only the synced controllers, so the one that was left out has received no
    // sync command from beginning to end.
    EXPECT_TRUE(commandsOf("0006").empty());
}

} // namespace

#include "controller_sync_manager_test.moc"
