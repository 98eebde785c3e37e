// The node controller against simulated controllers: discovered ones in a
// network namespace of the test's own, direct ones on their own loopback
// addresses.
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/catalogue_messages.h"
#include "controller_network/messages/further_messages.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "net/peer_descriptor_budget.h"
#include "message_bytes.h"
#include "talvik_core/core/clock.h"
#include "talvik_core/core/password_hash.h"

#include "orvello_test/forged_discovery.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/login_answer.h"
#include "orvello_test/netns.h"
#include "orvello_test/serving_responder.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/wait_until.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <iostream>
#include <limits>
#include <thread>

using Forvane::NodeKey;
using MessageBytes::Golden;
using OrvelloTest::NetnsPair;
using OrvelloTest::NetnsScope;
using OrvelloTest::ServingResponder;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;

namespace {

NodeKey keyOf(const QString &serial, quint8 type = 1)
{
    return NodeKey(Forvane::HardwareType(type), serial);
}

// The monotonic clock the controller reads, moved by the test.
struct TestClock
{
    qint64 offset = 0;
    // When set, the clock stands still there.
    std::optional<qint64> fixed;
    std::function<qint64()> function()
    {
        return [this] { return fixed ? *fixed : millisecondsSinceBoot() + offset; };
    }
};

// Collects the keys of the controller's found, lost and authenticated signals.
struct Signals
{
    std::vector<NodeKey> found, lost, authenticated, connected;
    void attach(NodeController &controller)
    {
        QObject::connect(&controller, &NodeController::nodeFound, [this](const NodeKey &k) { found.push_back(k); });
        QObject::connect(&controller, &NodeController::nodeLost, [this](const NodeKey &k) { lost.push_back(k); });
        QObject::connect(&controller, &NodeController::nodeConnected,
                         [this](const NodeKey &k) { connected.push_back(k); });
        QObject::connect(&controller, &NodeController::nodeAuthenticated,
                         [this](const NodeKey &k) { authenticated.push_back(k); });
    }
};

// ---- direct controllers on loopback ----

class DirectControllers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installDeviceModelTables();
        controller.setClock(clock.function());
        events.attach(controller);
    }

    SimController &addSim(int host, SimOptions options = {})
    {
        options.serial = QStringLiteral("%1").arg(host, 4, 10, QLatin1Char('0'));
        sims.push_back(std::make_unique<SimController>(options));
        EXPECT_TRUE(sims.back()->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(host))));
        return *sims.back();
    }
    static QString textOf(const SimController &sim)
    {
        return sim.address().toString() + QLatin1Char(':') + QString::number(sim.port());
    }
    // Points the controller at this simulator alone; returns its key.
    NodeKey useOnly(SimController &sim)
    {
        controller.setDirectAddresses({textOf(sim)});
        return keyOf(sim.options().serial);
    }
    // Closes the simulator's sessions and waits until the controller sees it.
    bool dropAndWaitLost(SimController &sim, const NodeKey &key)
    {
        sim.dropConnections();
        return waitUntil([&] { return !controller.getNodeInfo(key).has(NodeInfo::Connected); }, 3000);
    }
    bool waitReady(const NodeKey &key)
    {
        return waitUntil(
            [&] { return controller.hasNode(key) && controller.getNodeInfo(key).has(NodeInfo::Connected); }, 5000);
    }

    TestClock clock;
    NodeController controller;
    Signals events;
    std::vector<std::unique_ptr<SimController>> sims;
};

TEST_F(DirectControllers, FoundKeptAndReplaced)
{
    SimController &first = addSim(60);
    SimController &second = addSim(61);
    controller.setDirectAddresses({textOf(first), QStringLiteral("10.0.0.7:abc"), QStringLiteral("fe80::1:2:3")});
    const NodeKey firstKey = keyOf(QStringLiteral("0060"));
    ASSERT_TRUE(waitReady(firstKey));
    NodeInfo info = controller.getNodeInfo(firstKey);
    EXPECT_TRUE(info.has(NodeInfo::Direct));
    EXPECT_FALSE(info.has(NodeInfo::VersionMismatch));
    EXPECT_EQ(info.host, QStringLiteral("127.0.0.60"));
    EXPECT_EQ(events.found, std::vector<NodeKey>{firstKey});
    EXPECT_TRUE(controller.isReady(firstKey));

    // The same texts again keep the session.
    controller.setDirectAddresses({textOf(first)});
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(first.acceptedCount(), 1);

    // Replaced: the new address gets a session; the found one stays in the
    // table until it falls silent.
    controller.setDirectAddresses({textOf(second)});
    const NodeKey secondKey = keyOf(QStringLiteral("0061"));
    ASSERT_TRUE(waitReady(secondKey));
    EXPECT_TRUE(controller.hasNode(firstKey));
    EXPECT_EQ(second.acceptedCount(), 1);
}

TEST_F(DirectControllers, APromptControllerIsAskedOncePerTick)
{
    SimController &sim = addSim(62);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    waitUntil([] { return false; }, 300);
    const int settled = sim.countOf(NetMessage::NodeInfoRequest);
    EXPECT_LE(settled, 2);
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(sim.countOf(NetMessage::NodeInfoRequest), settled);
    for (int tick = 1; tick <= 3; ++tick) {
        controller.tick();
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(sim.countOf(NetMessage::NodeInfoRequest), settled + tick);
    }
    EXPECT_EQ(sim.countOf(NetMessage::KeepAlive), 1 + 3);
}

TEST_F(DirectControllers, AttemptsBackOffByTheMinute)
{
    SimOptions options;
    options.refuseSessions = true;
    SimController &sim = addSim(63, options);
    controller.setDirectAddresses({textOf(sim)});
    ASSERT_TRUE(waitUntil([&] { return sim.acceptedCount() == 1; }, 3000));
    waitUntil([] { return false; }, 200);
    // Waits of 1, 2, 3, 4 and then always 5 minutes after each attempt.
    struct Step
    {
        qint64 offset;
        int attempts;
    } steps[] = {{30000, 1}, {60100, 2}, {60100 + 60000, 2}, {60100 + 120100, 3}};
    for (const Step &step : steps) {
        clock.offset = step.offset;
        controller.tick();
        waitUntil([&] { return sim.acceptedCount() == step.attempts; }, 1000);
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(sim.acceptedCount(), step.attempts) << step.offset;
    }
}

// A device at the address that says it is no playback controller is let go
// and tried again after a minute, as a failed attempt is, not after five.
TEST_F(DirectControllers, AnAddressOfAnotherKindOfDeviceIsTriedAgainWithinTheMinute)
{
    SimOptions options;
    options.deviceType = 7;
    SimController &sim = addSim(65, options);
    controller.setDirectAddresses({textOf(sim)});
    ASSERT_TRUE(waitUntil([&] { return sim.nodeInfoAnswers() == 1 && sim.connectionCount() == 0; }, 5000));
    EXPECT_TRUE(controller.getAllNodeInfo().empty());
    struct Step
    {
        qint64 offset;
        int accepted;
    } steps[] = {{30000, 1}, {NodeController::kDirectRetryMs + 100, 2}};
    for (const Step &step : steps) {
        clock.offset = step.offset;
        controller.tick();
        waitUntil([&] { return sim.acceptedCount() == step.accepted; }, 1000);
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(sim.acceptedCount(), step.accepted) << step.offset;
    }
    EXPECT_LE(NodeController::kDirectRetryMs, 60000);
}

// Typed addresses past their share of the descriptors wait, and take the
// sockets that sessions give up in the order they began to wait.
TEST_F(DirectControllers, AddressesPastTheirShareWaitTheirTurn)
{
    Net::PeerDescriptorShares shares = Net::currentPeerDescriptorShares();
    shares.typedAddresses = 2;
    controller.setPeerDescriptorShares(shares);
    std::vector<SimController *> four;
    QSet<QString> texts;
    for (int host = 66; host < 70; ++host) {
        four.push_back(&addSim(host));
        texts.insert(textOf(*four.back()));
    }
    std::vector<int> waitingSignals;
    QObject::connect(&controller, &NodeController::directAddressesWaitingChanged, [&] { waitingSignals.push_back(1); });
    controller.setDirectAddresses(texts);
    const auto waiting = [&] {
        std::vector<SimController *> list;
        for (SimController *sim : four)
            if (controller.isDirectAddressWaiting(textOf(*sim)))
                list.push_back(sim);
        return list;
    };
    ASSERT_EQ(waiting().size(), 2u);
    EXPECT_EQ(waitingSignals.size(), 1u);
    EXPECT_EQ(controller.typedAddressSocketsInUse(), 2);
    for (SimController *sim : four) {
        const bool waits = controller.isDirectAddressWaiting(textOf(*sim));
        EXPECT_TRUE(waitUntil([&] { return sim->acceptedCount() == (waits ? 0 : 1); }, 3000));
    }
    // Ticks change nothing while the share is taken.
    controller.tick();
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(waiting().size(), 2u);

    // One session ends: one that waited takes its socket at the next tick,
    // before the ended one is tried again.
    const std::vector<SimController *> waitedBefore = waiting();
    const auto ending = std::find_if(
        four.begin(), four.end(), [&](SimController *sim) { return !controller.isDirectAddressWaiting(textOf(*sim)); });
    ASSERT_NE(ending, four.end());
    ASSERT_TRUE(waitReady(keyOf((*ending)->options().serial)));
    (*ending)->options().refuseSessions = true;
    ASSERT_TRUE(dropAndWaitLost(**ending, keyOf((*ending)->options().serial)));
    ASSERT_TRUE(waitUntil(
        [&] {
            controller.tick();
            return waiting().size() == 1;
        },
        5000));
    const int served = std::count_if(waitedBefore.begin(), waitedBefore.end(),
                                     [](SimController *sim) { return sim->acceptedCount() == 1; });
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::count_if(waitedBefore.begin(), waitedBefore.end(),
                                 [](SimController *sim) { return sim->acceptedCount() == 1; }) == 1;
        },
        3000))
        << served;
    EXPECT_LE(controller.typedAddressSocketsInUse(), 2);
}

TEST_F(DirectControllers, SilentControllersAreLostAtTheFirstTickPastTenSeconds)
{
    SimController &sim = addSim(64);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    controller.setSelectedNode(key);
    const qint64 heard = controller.getNodeInfo(key).lastHeard;
    sim.options().refuseSessions = true;
    ASSERT_TRUE(dropAndWaitLost(sim, key));

    clock.fixed = heard + 10000;
    controller.tick();
    EXPECT_TRUE(controller.hasNode(key));
    clock.fixed = heard + 10001;
    controller.tick();
    EXPECT_FALSE(controller.hasNode(key));
    EXPECT_EQ(events.lost, std::vector<NodeKey>{key});
    EXPECT_TRUE(controller.selectedNode().isNull());
}

TEST_F(DirectControllers, LoginResultsFollowTheGrantedGroups)
{
    struct Case
    {
        std::optional<quint32> granted;
        int result;
    } cases[] = {{4, 4}, {1, 3}, {0, 2}, {8, 2}, {std::nullopt, 1}};
    int host = 70;
    for (const Case &c : cases) {
        SimOptions options;
        options.grantedGroups = c.granted;
        SimController &sim = addSim(host);
        sim.options() = options;
        sim.options().serial = QStringLiteral("%1").arg(host, 4, 10, QLatin1Char('0'));
        const NodeKey key = keyOf(sim.options().serial);
        ++host;
        controller.setDirectAddresses({textOf(sim)});
        ASSERT_TRUE(waitReady(key));
        const qint64 started = millisecondsSinceBoot();
        EXPECT_EQ(OrvelloTest::loginAnswer(controller, key, QStringLiteral("admin"), QStringLiteral("secret")),
                  c.result);
        const auto login = sim.lastOf(NetMessage::Authentication);
        ASSERT_TRUE(login);
        EXPECT_EQ(NetMessage::frameLength(*login), 73);
        EXPECT_EQ(NetMessage::readAuthUserName(*login), QStringLiteral("admin"));
        EXPECT_EQ(controller.getStoredCredentials(key).has_value(), c.result == 4);
        if (!c.granted) {
            const qint64 waited = millisecondsSinceBoot() - started;
            EXPECT_GE(waited, 1900);
            EXPECT_LT(waited, 3000);
            EXPECT_EQ(controller.sessionGroups(key), 0u);
        }
        if (c.result == 4) {
            EXPECT_EQ(events.authenticated.back(), key);
            // Remembered as the digest, never as the password.
            EXPECT_EQ(controller.getStoredCredentials(key)->passwordHash.size(), 32);
        }
    }
}

// Logins to many controllers go out at once and each answer is taken as it
// comes: every controller ends with the result (and the same rows: stored
// credentials, authenticated signals) that one login at a time gave it.
TEST_F(DirectControllers, LoginsSideBySideEndAsOneByOneDid)
{
    const auto rightPassword = [](const QByteArray &frame, quint32 sessionKey) {
        return NetMessage::readAuthResponse(frame) ==
               makeControllerLoginResponseFromHash(hashControllerPassword(QStringLiteral("secret")), sessionKey);
    };
    struct Case
    {
        const char *what;
        std::optional<quint32> granted;
        bool wrongPassword;
        bool closeOnLogin;
        int loginDelayMs;
        int result;
    } const cases[] = {
        {"answers", NetMessage::authenticatedGroup, false, false, 0, NodeController::Authenticated},
        {"answers late", NetMessage::authenticatedGroup, false, false, 400, NodeController::Authenticated},
        {"wrong password", NetMessage::authenticatedGroup, true, false, 0, NodeController::LoginRefused},
        {"other groups", 1, false, false, 0, NodeController::NotAuthenticated},
        {"no answer", std::nullopt, false, false, 0, NodeController::NoAnswer},
        {"session ends mid-login", std::nullopt, false, true, 0, NodeController::NoAnswer},
    };
    constexpr int kCases = int(std::size(cases));
    // Two like sets: the first logged in one at a time, each answer waited
    // for before the next login, the second all at once.
    std::vector<NodeKey> keys;
    QSet<QString> addresses;
    for (int set = 0; set < 2; ++set)
        for (const Case &c : cases) {
            SimOptions options;
            options.grantedGroups = c.granted;
            if (c.wrongPassword)
                options.acceptLogin = [](const QByteArray &, quint32) { return false; };
            else
                options.acceptLogin = rightPassword;
            options.closeOnLogin = c.closeOnLogin;
            options.loginDelayMs = c.loginDelayMs;
            SimController &sim = addSim(100 + set * 20 + int(keys.size()) % kCases, options);
            keys.push_back(keyOf(sim.options().serial));
            addresses.insert(textOf(sim));
        }
    controller.setDirectAddresses(addresses);
    for (const NodeKey &key : keys)
        ASSERT_TRUE(waitReady(key)) << qPrintable(key.getSerial());

    std::vector<int> oneByOne;
    for (int index = 0; index < kCases; ++index)
        oneByOne.push_back(OrvelloTest::loginAnswer(controller, keys[std::size_t(index)], QStringLiteral("admin"),
                                                    QStringLiteral("secret")));

    std::vector<int> sideBySide(kCases, -1);
    std::vector<NodeKey> answerOrder;
    for (int index = 0; index < kCases; ++index) {
        const NodeKey key = keys[std::size_t(kCases + index)];
        ASSERT_TRUE(controller.login(key, QStringLiteral("admin"), QStringLiteral("secret"), nullptr,
                                     [&, index, key](int result) {
                                         sideBySide[std::size_t(index)] = result;
                                         answerOrder.push_back(key);
                                     }))
            << cases[index].what;
        // One login to a controller at a time.
        EXPECT_TRUE(controller.isLoginUnderWay(key));
        EXPECT_FALSE(controller.login(key, QStringLiteral("admin"), QStringLiteral("secret"), nullptr,
                                      [](int) { ADD_FAILURE() << "a login that was not sent was answered"; }));
    }
    // Every controller has its login while the silent one's still waits:
    // none waited for another's answer.
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(sims.begin() + kCases, sims.end(),
                           [](const auto &sim) { return sim->countOf(NetMessage::Authentication) == 1; });
    }));
    EXPECT_EQ(sideBySide[4], -1);
    ASSERT_TRUE(waitUntil([&] { return std::count(sideBySide.begin(), sideBySide.end(), -1) == 0; },
                          4 * NodeController::kLoginWaitMs));

    for (int index = 0; index < kCases; ++index) {
        const Case &c = cases[index];
        const NodeKey &first = keys[std::size_t(index)];
        const NodeKey &second = keys[std::size_t(kCases + index)];
        EXPECT_EQ(oneByOne[std::size_t(index)], c.result) << c.what;
        EXPECT_EQ(sideBySide[std::size_t(index)], oneByOne[std::size_t(index)]) << c.what;
        EXPECT_EQ(controller.getStoredCredentials(second).has_value(),
                  controller.getStoredCredentials(first).has_value())
            << c.what;
        EXPECT_EQ(controller.isAuthenticated(second), controller.isAuthenticated(first)) << c.what;
        EXPECT_EQ(std::count(events.authenticated.begin(), events.authenticated.end(), second),
                  std::count(events.authenticated.begin(), events.authenticated.end(), first))
            << c.what;
        EXPECT_FALSE(controller.isLoginUnderWay(second)) << c.what;
    }
    // The answers came as they came: the prompt ones before the late one,
    // and that one before the silent controller's wait ran out.
    const auto position = [&](int index) {
        return std::find(answerOrder.begin(), answerOrder.end(), keys[std::size_t(kCases + index)]) -
               answerOrder.begin();
    };
    EXPECT_LT(position(0), position(1));
    EXPECT_LT(position(2), position(1));
    EXPECT_LT(position(1), position(4));
}

// Whether a controller asks for a login is learned from its session and
// held for the run: a session with no groups teaches it, and a later
// session that claims to need none is not counted as logged in until it
// logs in.
TEST_F(DirectControllers, ALoginOnceAskedIsRememberedAndAskedAgain)
{
    SimOptions asks;
    asks.grantedGroups = NetMessage::authenticatedGroup;
    SimController &asking = addSim(80, asks);
    const NodeKey askingKey = useOnly(asking);
    ASSERT_TRUE(waitReady(askingKey));
    EXPECT_TRUE(controller.isLoginRequired(askingKey));
    ASSERT_TRUE(dropAndWaitLost(asking, askingKey));
    clock.offset += 60100;
    controller.tick();
    ASSERT_TRUE(waitReady(askingKey));

    // The controller's next session comes from a device that says it needs
    // no login: it is not counted as logged in, and is logged in again.
    SimOptions free;
    free.sessionGroups = NetMessage::authenticatedGroup;
    free.grantedGroups = NetMessage::authenticatedGroup;
    SimController &claimsNone = addSim(80, free);
    useOnly(claimsNone);
    ASSERT_TRUE(dropAndWaitLost(asking, askingKey));
    clock.offset += 60100;
    controller.tick();
    ASSERT_TRUE(waitUntil([&] { return claimsNone.acceptedCount() > 0; }, 5000));
    ASSERT_TRUE(waitReady(askingKey));
    EXPECT_TRUE(controller.isLoginRequired(askingKey));
    EXPECT_FALSE(controller.isAuthenticated(askingKey));
    EXPECT_FALSE(controller.isLoginFree(askingKey));
    EXPECT_EQ(OrvelloTest::loginAnswer(controller, askingKey, QStringLiteral("admin"), QStringLiteral("pw")),
              NodeController::Authenticated);
    EXPECT_TRUE(controller.isAuthenticated(askingKey));
}

TEST_F(DirectControllers, ReconnectReauthenticatesWithTheRememberedDigest)
{
    SimOptions options;
    options.grantedGroups = 4;
    SimController &sim = addSim(80, options);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    ASSERT_EQ(OrvelloTest::loginAnswer(controller, key, QStringLiteral("op"), QStringLiteral("pw")), 4);
    const int logins = sim.countOf(NetMessage::Authentication);

    ASSERT_TRUE(dropAndWaitLost(sim, key));
    clock.offset = 60100;
    controller.tick();
    ASSERT_TRUE(waitReady(key));
    ASSERT_TRUE(waitUntil([&] { return sim.countOf(NetMessage::Authentication) == logins + 1; }, 3000));
    const QByteArray again = *sim.lastOf(NetMessage::Authentication);
    EXPECT_EQ(NetMessage::readAuthUserName(again), QStringLiteral("op"));
    EXPECT_EQ(NetMessage::readAuthResponse(again),
              makeControllerLoginResponseFromHash(hashControllerPassword(QStringLiteral("pw")), options.sessionKey));
    EXPECT_TRUE(waitUntil([&] { return controller.sessionGroups(key) == 4u; }, 3000));

    // Authenticated already: a further login sends nothing.
    EXPECT_EQ(OrvelloTest::loginWithHashAnswer(controller, key, QStringLiteral("op"),
                                               hashControllerPassword(QStringLiteral("pw"))),
              0);
}

TEST_F(DirectControllers, LegacyFirmwareIsReauthenticatedWithoutTheName)
{
    SimOptions options;
    options.grantedGroups = 4;
    SimController &sim = addSim(86, options);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    ASSERT_EQ(OrvelloTest::loginAnswer(controller, key, QStringLiteral("op"), QStringLiteral("pw")), 4);

    // The controller comes back with firmware that knows only "admin": once
    // lost, it is found again and the remembered login goes in the old form.
    sim.options().version = SoftwareVersion::fromString(QStringLiteral("2.9.0 BETA2"));
    ASSERT_TRUE(dropAndWaitLost(sim, key));
    clock.offset = 20000;
    controller.tick();
    ASSERT_FALSE(controller.hasNode(key));
    ASSERT_TRUE(waitUntil([&] { return controller.hasNode(key) && sim.acceptedCount() == 2; }, 5000));
    EXPECT_TRUE(controller.getNodeInfo(key).has(NodeInfo::VersionMismatch));
    ASSERT_TRUE(
        waitUntil([&] { return NetMessage::frameLength(*sim.lastOf(NetMessage::Authentication)) == 45; }, 3000));
}

TEST_F(DirectControllers, SetCredentialsNeedsASession)
{
    SimController &sim = addSim(81);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    sim.options().refuseSessions = true;
    ASSERT_TRUE(dropAndWaitLost(sim, key));
    const size_t before = sim.received().size();
    EXPECT_EQ(controller.setCredentials(key, QStringLiteral("op"), QStringLiteral("pw")), 1);
    EXPECT_FALSE(controller.getStoredCredentials(key));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(sim.received().size(), before);
    EXPECT_EQ(controller.setCredentials(keyOf(QStringLiteral("nope")), QString(), QString()), 1);
}

// A session that names itself another controller while it fetches is
// still the one the sync was asked of: its address and its login are the
// asked key's while the fetch runs. Once it has reported, or the sync was
// cancelled, it is the session of the name it gives, whatever it was asked
// before; the sync's later commands (activate, cancel) still reach it.
TEST_F(DirectControllers, ASessionNamedOtherwiseHoldsTheAskedNameOnlyWhileItsSyncRuns)
{
    using Answer = SimOptions::SyncAnswer;
    for (const Answer answer : {Answer::Delay, Answer::Silence}) {
        const bool reports = answer == Answer::Delay;
        SCOPED_TRACE(reports ? "ended by its report" : "ended by a cancel");
        SimOptions options;
        options.syncAnswer = answer;
        options.syncDelayMs = 3000;
        options.sessionGroups = NetMessage::authenticatedGroup;
        options.hostile.deviceTypeWhileSyncing = 2;
        // Named otherwise until well after its report.
        options.hostile.renameMs = 60000;
        SimController &sim = addSim(reports ? 95 : 96, options);
        const NodeKey key = useOnly(sim);
        const NodeKey renamed(Forvane::HardwareType(2), key.getSerial());
        ASSERT_TRUE(waitReady(key));
        const QHostAddress peer = sim.address();
        const auto peerOf = [&](const NodeKey &k) {
            return QHostAddress(controller.sessionPeerAddress(k).toIPv4Address());
        };
        bool reported = false;
        const auto connection = QObject::connect(&controller, &NodeController::nodeOrvelloSyncComplete,
                                                 [&](const NodeKey &k, int, int) { reported = reported || k == key; });
        ASSERT_TRUE(controller.requestSync(key, QStringLiteral("http://10.0.0.1:8080/"),
                                           QStringLiteral("manifest.json"), 8080));
        ASSERT_TRUE(waitUntil([&] { return controller.hasNode(renamed); }, 5000));
        ASSERT_FALSE(reported);
        EXPECT_FALSE(controller.hasNode(key));
        EXPECT_TRUE(controller.hasSyncSession(key));
        EXPECT_EQ(peerOf(key), peer);
        EXPECT_TRUE(controller.isAuthenticated(key));
        // The session restarts its state and asks a login: it is not logged
        // in under the asked name either.
        sim.sendFrame(OrvelloTest::SimFrames::authSession(0, 0x4321));
        ASSERT_TRUE(waitUntil([&] { return controller.sessionGroups(renamed) == 0u; }, 3000));
        ASSERT_FALSE(reported);
        EXPECT_FALSE(controller.isAuthenticated(key));

        int commands = int(sim.syncCommands().size());
        if (reports) {
            ASSERT_TRUE(waitUntil([&] { return reported; }, 10000));
        } else {
            EXPECT_TRUE(controller.cancelSync(key));
            ++commands;
        }
        ASSERT_TRUE(controller.hasNode(renamed));
        EXPECT_FALSE(controller.hasSyncSession(key));
        EXPECT_TRUE(controller.sessionPeerAddress(key).isNull()) << "still served under the name it was asked by";
        EXPECT_EQ(peerOf(renamed), peer);
        EXPECT_TRUE(controller.startNewProgramming(key));
        EXPECT_TRUE(controller.cancelSync(key));
        ASSERT_TRUE(waitUntil([&] { return int(sim.syncCommands().size()) == commands + 2; }, 3000));
        QObject::disconnect(connection);
    }
}

TEST_F(DirectControllers, SyncControlOverridesAndFeedbackGoOnTheSession)
{
    using Answer = SimOptions::SyncAnswer;
    struct Case
    {
        Answer answer;
        bool complete;
        std::pair<int, int> counts;
    } cases[] = {{Answer::Succeed, true, {10, 10}},
                 {Answer::Fail, true, {0, 1}},
                 {Answer::UnequalCounts, true, {7, 10}},
                 {Answer::Silence, false, {}},
                 {Answer::Delay, true, {10, 10}}};
    int host = 90;
    for (const Case &c : cases) {
        SimOptions options;
        options.syncAnswer = c.answer;
        options.syncDelayMs = 300;
        SimController &sim = addSim(host++, options);
        const NodeKey key = keyOf(sim.options().serial);
        controller.setDirectAddresses({textOf(sim)});
        ASSERT_TRUE(waitReady(key));
        std::vector<std::pair<int, int>> completions;
        const auto connection = QObject::connect(&controller, &NodeController::nodeOrvelloSyncComplete,
                                                 [&](const NodeKey &k, int progress, int total) {
                                                     if (k == key)
                                                         completions.emplace_back(progress, total);
                                                 });
        EXPECT_TRUE(controller.requestSync(key, QStringLiteral("http://10.0.0.1:8080/"),
                                           QStringLiteral("manifest.json"), 8080));
        EXPECT_EQ(waitUntil([&] { return !completions.empty(); }, c.complete ? 3000 : 600), c.complete);
        if (c.complete) {
            EXPECT_EQ(completions[0], c.counts);
        }
        QObject::disconnect(connection);
    }

    SimController &sim = addSim(99);
    const NodeKey key = keyOf(QStringLiteral("0099"));
    controller.setDirectAddresses({textOf(sim)});
    ASSERT_TRUE(waitReady(key));
    const QUuid project = QUuid::createUuid();
    EXPECT_TRUE(controller.startNewProgramming(key));
    EXPECT_TRUE(controller.cancelSync(key));
    EXPECT_TRUE(controller.sendPlaylistOverride(key, project, 12, true, 5000));
    EXPECT_TRUE(controller.setPlaylistFeedback(key, project, true));
    EXPECT_FALSE(controller.setPlaylistFeedback(keyOf(QStringLiteral("nope")), project, true));
    ASSERT_TRUE(waitUntil([&] { return sim.lastOf(NetMessage::PlaylistFeedback).has_value(); }, 3000));
    EXPECT_TRUE(NetMessage::readPlaylistFeedback(*sim.lastOf(NetMessage::PlaylistFeedback)));
    const auto override = NetMessage::readPlaylistOverride(*sim.lastOf(NetMessage::PlaylistOverride));
    ASSERT_TRUE(override);
    EXPECT_EQ(override->project, project);
    EXPECT_EQ(override->playlist, 12u);
    EXPECT_EQ(sim.countOf(NetMessage::SyncControl), 2);

    // Playlist states come back through the controller's signal.
    std::vector<NetMessage::PlaylistChangeData> states;
    QObject::connect(
        &controller, &NodeController::nodePlaylistStateChanged,
        [&](const NodeKey &, const std::vector<NetMessage::PlaylistChangeData> &entries) { states = entries; });
    NetMessage::Buffer buffer;
    NetMessage::buildPlaylistState(buffer, {{3, 2, 77}});
    sim.sendFrame(buffer);
    ASSERT_TRUE(waitUntil([&] { return !states.empty(); }, 3000));
    EXPECT_EQ(states[0].value, 77u);
}

// ---- requests that set, edit and forward ----

TEST_F(DirectControllers, SetClockSendsTheLocalFieldsAndReportsTheAnswer)
{
    SimOptions options;
    options.resultCodes[NetMessage::SetClock] = 0;
    SimController &sim = addSim(100, options);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));

    const QDateTime time(QDate(2024, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
    EXPECT_TRUE(controller.setClock(key, time));
    const auto sent = sim.lastOf(NetMessage::SetClock);
    ASSERT_TRUE(sent);
    EXPECT_EQ(NetMessage::readSetClock(*sent), (NetMessage::ClockFields{58, 59, 23, 2, 30, 11, 24}));

    sim.options().resultCodes[NetMessage::SetClock] = 6;
    EXPECT_FALSE(controller.setClock(key, time));
    EXPECT_FALSE(controller.setClock(keyOf(QStringLiteral("nope")), time));
    EXPECT_EQ(sim.countOf(NetMessage::SetClock), 2);
}

// The controller's local time is its clock plus its offset; a clock at the
// ends of its 64-bit range is bounded to the years a date can hold rather
// than overflowing when the offset is added.
TEST_F(DirectControllers, StatusClocksAreReportedAsLocalTimeWithinTheYearsADateHolds)
{
    SimController &sim = addSim(107);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    std::vector<QDateTime> reported;
    QObject::connect(&controller, &NodeController::nodeClockChanged, [&](const NodeKey &k, const QDateTime &time) {
        if (k == key)
            reported.push_back(time);
    });
    const struct
    {
        qint64 clock;
        qint16 offsetMinutes;
        QDateTime expected;
    } cases[] = {
        {1735689598, 60, QDateTime(QDate(2025, 1, 1), QTime(0, 59, 58), Qt::LocalTime)},
        {std::numeric_limits<qint64>::max(), 32767,
         QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).addSecs(32767 * 60)},
        {std::numeric_limits<qint64>::min(), -32768,
         QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC).addSecs(-32768 * 60)},
    };
    for (const auto &c : cases) {
        reported.clear();
        NetMessage::NodeStatusRecord status;
        status.clock = c.clock;
        status.utcOffsetMinutes = c.offsetMinutes;
        NetMessage::Buffer buffer;
        NetMessage::buildNodeStatus(buffer, status);
        sim.sendFrame(buffer);
        ASSERT_TRUE(waitUntil([&] { return !reported.empty(); }, 3000)) << c.clock;
        const QDateTime &time = reported.front();
        EXPECT_TRUE(time.isValid()) << c.clock;
        EXPECT_EQ(time.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(time.date(), c.expected.date()) << c.clock;
        EXPECT_EQ(time.time(), c.expected.time()) << c.clock;
    }
}

TEST_F(DirectControllers, SettingsGoOnTheSessionOfAReadyController)
{
    SimOptions options;
    options.resultCodes[NetMessage::NodeSettings] = 7;
    SimController &sim = addSim(101, options);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));

    NetMessage::NodeSettingsRecord settings;
    settings.words = {1, 0x40000, 3, 4};
    settings.number8 = 99;
    settings.settingsByte = 5;
    // Over the session the datagram-only restriction does not apply.
    EXPECT_EQ(controller.setSettings(key, settings), 7);
    const auto sent = sim.lastOf(NetMessage::NodeSettings);
    ASSERT_TRUE(sent);
    EXPECT_EQ(NetMessage::readNodeSettings(*sent), settings);

    EXPECT_EQ(controller.setSettings(keyOf(QStringLiteral("nope")), settings), 1);
    // A playback controller has no model setting: nothing is sent.
    EXPECT_EQ(controller.setModelSetting(key, {1, 2, 3, 4, 5, 6, 7}), 1);
    EXPECT_EQ(sim.countOf(NetMessage::ModelSetting), 0);
    EXPECT_EQ(controller.getNodeInfo(key).modelSetting, (NetMessage::ModelSettingBytes{}));
}

TEST_F(DirectControllers, UserAccountsAreEditedAndAGoodAddIsRemembered)
{
    SimOptions options;
    options.resultCodes[NetMessage::UserAccount] = 0;
    SimController &sim = addSim(102, options);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));

    EXPECT_EQ(controller.addControllerUser(key, QStringLiteral("op"), 4, QStringLiteral("pw")), 0);
    auto sent = NetMessage::readUserAccount(*sim.lastOf(NetMessage::UserAccount));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->subCommand, NetMessage::UserAdd);
    EXPECT_EQ(sent->name, QStringLiteral("op"));
    EXPECT_EQ(sent->groups, 4u);
    EXPECT_EQ(sent->passwordHash, hashControllerPassword(QStringLiteral("pw")));
    const auto remembered = controller.getStoredCredentials(key);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->userName, QStringLiteral("op"));
    EXPECT_EQ(remembered->passwordHash, hashControllerPassword(QStringLiteral("pw")));

    // A refused add leaves the earlier login in place.
    sim.options().resultCodes[NetMessage::UserAccount] = 9;
    EXPECT_EQ(controller.addControllerUser(key, QStringLiteral("other"), 4, QStringLiteral("x")), 9);
    EXPECT_EQ(controller.getStoredCredentials(key)->userName, QStringLiteral("op"));

    sim.options().resultCodes[NetMessage::UserAccount] = 0;
    EXPECT_EQ(controller.removeControllerUser(key, QStringLiteral("old")), 0);
    sent = NetMessage::readUserAccount(*sim.lastOf(NetMessage::UserAccount));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->subCommand, NetMessage::UserRemove);
    EXPECT_EQ(sent->name, QStringLiteral("old"));

    EXPECT_EQ(
        controller.changeControllerUser(key, QStringLiteral("op"), QStringLiteral("op2"), std::nullopt, std::nullopt),
        0);
    sent = NetMessage::readUserAccount(*sim.lastOf(NetMessage::UserAccount));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->subCommand, NetMessage::UserChange);
    EXPECT_EQ(sent->newName, QStringLiteral("op2"));
    EXPECT_FALSE(sent->groups);
    EXPECT_FALSE(sent->passwordHash);

    EXPECT_EQ(controller.setControllerGroups(key, 0x30), 0);
    sent = NetMessage::readUserAccount(*sim.lastOf(NetMessage::UserAccount));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->subCommand, NetMessage::UserGroups);
    EXPECT_EQ(sent->groups, 0x30u);

    const int before = sim.countOf(NetMessage::UserAccount);
    const NodeKey unknown = keyOf(QStringLiteral("nope"));
    EXPECT_EQ(controller.addControllerUser(unknown, QStringLiteral("a"), 4, QStringLiteral("b")), 2);
    EXPECT_EQ(controller.removeControllerUser(unknown, QStringLiteral("a")), 1);
    EXPECT_EQ(controller.setControllerGroups(unknown, 1), 1);
    EXPECT_EQ(sim.countOf(NetMessage::UserAccount), before);
}

TEST_F(DirectControllers, RdmRequestsGoOutAndTheAnswersAreSignalled)
{
    SimController &sim = addSim(103);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));

    const Rdm::UniverseKey universe(4, 12);
    const Rdm::DeviceId device = Rdm::DeviceId::make(0x4d41, 17, 0xabcdef);
    EXPECT_TRUE(controller.sendRdmRequest0(key, universe, 3));
    EXPECT_TRUE(controller.sendRdmRequest2(key, universe, device, 9));
    EXPECT_TRUE(controller.sendRdmRequest3(key, universe, device, 0x120));
    EXPECT_TRUE(controller.sendRdmRequest4(key, universe, device, 0x121));
    EXPECT_FALSE(controller.sendRdmRequest0(keyOf(QStringLiteral("nope")), universe, 3));
    ASSERT_TRUE(waitUntil([&] { return sim.countOf(NetMessage::RdmMessage) == 4; }, 3000));
    std::vector<int> subCommands;
    for (const QByteArray &frame : sim.received()) {
        if (NetMessage::frameType(frame) != NetMessage::RdmMessage)
            continue;
        subCommands.push_back(NetMessage::readRdmSubCommand(frame));
        EXPECT_EQ(NetMessage::readRdmUniverse(frame), universe);
        if (subCommands.back() != NetMessage::RdmDiscover) {
            EXPECT_EQ(NetMessage::readRdmDevice(frame), device);
        }
    }
    EXPECT_EQ(subCommands, (std::vector<int>{0, 2, 3, 4}));

    std::vector<std::tuple<NodeKey, Rdm::UniverseKey, Rdm::DeviceInfo>> devices;
    std::vector<std::pair<Rdm::DescriptionKey, QByteArray>> descriptions;
    std::vector<QByteArray> logs;
    QObject::connect(
        &controller, &NodeController::rdmDeviceFound,
        [&](const NodeKey &k, const Rdm::UniverseKey &u, const Rdm::DeviceInfo &i) { devices.emplace_back(k, u, i); });
    QObject::connect(&controller, &NodeController::rdmParamDescriptionUpdated,
                     [&](const Rdm::DescriptionKey &k, const QByteArray &d) { descriptions.emplace_back(k, d); });
    QObject::connect(&controller, &NodeController::nodeLogMessage,
                     [&](const NodeKey &, const QByteArray &text) { logs.push_back(text); });

    // Cut short: the length field says 20 bytes, too few for a device.
    NetMessage::Buffer buffer;
    Rdm::DeviceInfo info;
    info.id = device;
    info.field1 = 0x0102;
    info.field7 = 77;
    NetMessage::buildRdmDeviceFound(buffer, universe, info);
    NetMessage::writeHeader(buffer, NetMessage::RdmMessage, 20);
    sim.sendFrame(buffer);
    NetMessage::buildLogText(buffer, QStringLiteral("fence"));
    sim.sendFrame(buffer);
    ASSERT_TRUE(waitUntil([&] { return !logs.empty(); }, 3000));
    EXPECT_TRUE(devices.empty());

    NetMessage::buildRdmDeviceFound(buffer, universe, info);
    sim.sendFrame(buffer);
    const auto descriptionKey = Rdm::DescriptionKey::make(device, 0x8001, 2);
    NetMessage::buildRdmDescription(buffer, descriptionKey, QByteArrayView("Dimmer curve"));
    sim.sendFrame(buffer);
    ASSERT_TRUE(waitUntil([&] { return !devices.empty() && !descriptions.empty(); }, 3000));
    EXPECT_EQ(std::get<0>(devices[0]), key);
    EXPECT_EQ(std::get<1>(devices[0]), universe);
    EXPECT_EQ(std::get<2>(devices[0]), info);
    EXPECT_EQ(descriptions[0].first, descriptionKey);
    EXPECT_TRUE(descriptions[0].second.startsWith("Dimmer curve"));
}

TEST_F(DirectControllers, LogForwardingMovesBetweenControllers)
{
    SimController &first = addSim(104);
    SimController &second = addSim(105);
    controller.setDirectAddresses({textOf(first), textOf(second)});
    const NodeKey firstKey = keyOf(first.options().serial);
    const NodeKey secondKey = keyOf(second.options().serial);
    ASSERT_TRUE(waitReady(firstKey));
    ASSERT_TRUE(waitReady(secondKey));
    const auto selectors = [](const SimController &sim) {
        std::vector<int> values;
        for (const QByteArray &frame : sim.received()) {
            if (NetMessage::frameType(frame) == NetMessage::Log)
                values.push_back(NetMessage::readLogSelector(frame));
        }
        return values;
    };

    controller.setLogNode(firstKey, true);
    EXPECT_EQ(controller.logNode(), firstKey);
    controller.setLogNode(secondKey, true);
    EXPECT_EQ(controller.logNode(), secondKey);
    EXPECT_TRUE(controller.sendLogRequest(secondKey));
    controller.setLogNode(secondKey, false);
    EXPECT_TRUE(controller.logNode().isNull());
    // An unknown controller never becomes the log source.
    controller.setLogNode(keyOf(QStringLiteral("nope")), true);
    EXPECT_TRUE(controller.logNode().isNull());
    EXPECT_FALSE(controller.sendLogRequest(keyOf(QStringLiteral("nope"))));

    EXPECT_TRUE(waitUntil([&] { return selectors(second).size() == 3; }, 3000));
    EXPECT_EQ(selectors(first), (std::vector<int>{5, 2}));
    EXPECT_EQ(selectors(second), (std::vector<int>{5, 8, 2}));

    std::vector<std::pair<NodeKey, QByteArray>> logs;
    QObject::connect(&controller, &NodeController::nodeLogMessage,
                     [&](const NodeKey &k, const QByteArray &text) { logs.emplace_back(k, text); });
    NetMessage::Buffer buffer;
    // Other selectors carry nothing to show.
    NetMessage::buildLogSelector(buffer, 5);
    second.sendFrame(buffer);
    NetMessage::buildLogText(buffer, QStringLiteral("disk almost full"));
    second.sendFrame(buffer);
    ASSERT_TRUE(waitUntil([&] { return !logs.empty(); }, 3000));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].first, secondKey);
    EXPECT_EQ(logs[0].second, QByteArray("disk almost full"));
}

TEST_F(DirectControllers, FurtherMessageTypesAndTheirAnswers)
{
    SimOptions options;
    options.resultCodes[NetMessage::Type58] = 4;
    options.resultCodes[NetMessage::Type60] = 0;
    SimController &sim = addSim(106, options);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));

    EXPECT_TRUE(controller.sendType48(key));
    EXPECT_EQ(controller.sendType58(key, QByteArray("reboot now")), 4);
    EXPECT_EQ(controller.sendType60(key), 0);
    ASSERT_TRUE(waitUntil([&] { return sim.countOf(NetMessage::Type48) == 1; }, 3000));
    EXPECT_EQ(sim.lastOf(NetMessage::Type48)->size(), 12);
    EXPECT_EQ(NetMessage::readType58(*sim.lastOf(NetMessage::Type58)), QByteArray("reboot now"));

    const NodeKey unknown = keyOf(QStringLiteral("nope"));
    EXPECT_FALSE(controller.sendType48(unknown));
    EXPECT_EQ(controller.sendType58(unknown, QByteArray("x")), 1);
    EXPECT_EQ(controller.sendType60(unknown), 1);
    EXPECT_EQ(sim.countOf(NetMessage::Type58), 1);
    EXPECT_EQ(sim.countOf(NetMessage::Type60), 1);
}

// Hand-written frames from the controller: its link state to the online
// service and a remote device's model setting, each kept and announced.
TEST_F(DirectControllers, AerwynStateAndModelSettingFromTheSession)
{
    SimController &sim = addSim(67);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    int polls = 0;
    int changes = 0;
    QObject::connect(&controller, &NodeController::requestAerwynPoll, [&] { ++polls; });
    QObject::connect(&controller, &NodeController::nodeConfigChanged, [&](const NodeKey &k) {
        if (k == key)
            ++changes;
    });

    struct StateCase
    {
        const char *frame;
        quint8 linkState;
        int polls;
    } states[] = {
        {"93817f5d 0000 000d 003b 0000 03", 3, 1},
        {"93817f5d 0000 000d 003b 0000 01", 1, 1},
        {"93817f5d 0000 000d 003b 0000 00", 0, 2},
    };
    int expectedChanges = 0;
    for (const StateCase &c : states) {
        SCOPED_TRACE(c.frame);
        sim.sendRaw(MessageBytes::hex(c.frame));
        ++expectedChanges;
        ASSERT_TRUE(waitUntil([&] { return changes == expectedChanges; }, 3000));
        EXPECT_EQ(controller.getNodeInfo(key).aerwynState.linkState, c.linkState);
        EXPECT_EQ(polls, c.polls);
    }

    // A setting of device type 111: three bytes and two 16-bit numbers.
    const NetMessage::ModelSettingBytes setting{1, 2, 3, 4, 5, 6, 7};
    const QByteArray modelSetting = MessageBytes::hex("93817f5d 0000 0014 003f 0000 6f 010203 0405 0607");
    sim.sendRaw(modelSetting);
    ++expectedChanges;
    ASSERT_TRUE(waitUntil([&] { return changes == expectedChanges; }, 3000));
    EXPECT_EQ(controller.getNodeInfo(key).modelSetting, setting);
    // The same setting again, a type without a setting and a frame cut short
    // change nothing; a marker status afterwards shows they were read.
    sim.sendRaw(modelSetting);
    sim.sendRaw(MessageBytes::hex("93817f5d 0000 000d 003f 0000 01"));
    sim.sendRaw(MessageBytes::hex("93817f5d 0000 0013 003f 0000 6f 090909 0909 09"));
    sim.options().projectRevision = 5;
    sim.sendStatus();
    ASSERT_TRUE(waitUntil([&] { return controller.getNodeInfo(key).status.statusNumber7 == 5; }, 3000));
    EXPECT_EQ(changes, expectedChanges + 1);
    EXPECT_EQ(controller.getNodeInfo(key).modelSetting, setting);
    EXPECT_EQ(polls, 2);
}

TEST_F(DirectControllers, StatusQueriesReadTheLastStatus)
{
    SimOptions options;
    options.sessionGroups = 4;
    SimController &sim = addSim(68, options);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    EXPECT_TRUE(controller.isAuthenticatedAndStatusClear(key));

    NetMessage::NodeStatusRecord status;
    status.statusByte1 = 2;
    status.statusNumber7 = 11;
    status.bytePairs = {{1, 2}, {7, 9}};
    status.namedValues = {{QStringLiteral("fan"), 3}};
    NetMessage::Buffer buffer;
    const quint16 length = NetMessage::buildNodeStatus(buffer, status);
    sim.sendRaw(QByteArray(reinterpret_cast<const char *>(buffer.data()), length));
    ASSERT_TRUE(waitUntil([&] { return controller.getNodeInfo(key).status.statusNumber7 == 11; }, 3000));

    EXPECT_TRUE(controller.statusHasValue(key, 7, 9));
    EXPECT_TRUE(controller.statusHasValue(key, 1, 2));
    EXPECT_FALSE(controller.statusHasValue(key, 2, 1));
    EXPECT_TRUE(controller.statusHasNamedValue(key, QStringLiteral("fan")));
    EXPECT_FALSE(controller.statusHasNamedValue(key, QStringLiteral("Fan")));
    EXPECT_FALSE(controller.isAuthenticatedAndStatusClear(key));
    EXPECT_TRUE(controller.isAuthenticated(key));

    const NodeKey unknown = keyOf(QStringLiteral("nope"));
    EXPECT_FALSE(controller.statusHasValue(unknown, 7, 9));
    EXPECT_FALSE(controller.statusHasNamedValue(unknown, QStringLiteral("fan")));
    EXPECT_FALSE(controller.isAuthenticatedAndStatusClear(unknown));
}

// UUID_LIST written by hand: a count, a more-follows flag and 64 slots.
QByteArray uuidListFrame(const std::vector<QUuid> &uuids, bool more)
{
    Golden frame(NetMessage::UuidList, 1038);
    frame.u8(12, quint8(uuids.size())).u8(13, more ? 1 : 0);
    for (std::size_t i = 0; i < uuids.size(); ++i)
        frame.raw(14 + int(i) * 16, uuids[i].toRfc4122());
    return frame;
}

TEST_F(DirectControllers, UuidListIsCollectedUntilTheLastMessage)
{
    SimController &sim = addSim(69);
    const NodeKey key = useOnly(sim);
    ASSERT_TRUE(waitReady(key));
    EXPECT_FALSE(controller.uuidList(key));
    EXPECT_FALSE(controller.requestUuidList(keyOf(QStringLiteral("nope"))));

    ASSERT_TRUE(controller.requestUuidList(key));
    EXPECT_FALSE(controller.requestUuidList(key)) << "one request at a time";
    ASSERT_TRUE(waitUntil([&] { return sim.countOf(NetMessage::UuidListRequest) == 1; }, 3000));
    EXPECT_EQ(sim.lastOf(NetMessage::UuidListRequest)->size(), 12);

    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    sim.sendRaw(uuidListFrame({a, b}, true));
    sim.sendRaw(uuidListFrame({c}, false));
    ASSERT_TRUE(waitUntil([&] { return controller.uuidList(key).has_value(); }, 3000));
    EXPECT_EQ(*controller.uuidList(key), (std::set<QUuid>{a, b, c}));

    // A new request starts from nothing.
    ASSERT_TRUE(controller.requestUuidList(key));
    EXPECT_FALSE(controller.uuidList(key));
    sim.sendRaw(uuidListFrame({}, false));
    ASSERT_TRUE(waitUntil([&] { return controller.uuidList(key).has_value(); }, 3000));
    EXPECT_TRUE(controller.uuidList(key)->empty());
}

// ---- controllers the online service reports ----

TEST(AerwynNodes, AddedUpdatedAndRemoved)
{
    installDeviceModelTables();
    TestClock clock;
    clock.fixed = 1000000;
    NodeController controller;
    controller.setClock(clock.function());
    Signals events;
    events.attach(controller);
    std::vector<NodeKey> changes;
    QObject::connect(&controller, &NodeController::nodeConfigChanged, [&](const NodeKey &k) { changes.push_back(k); });

    const NodeKey key = keyOf(QStringLiteral("0042"));
    AerwynRecord record{{QStringLiteral("aer-42"), QStringLiteral("Hall"), QString()}, 2, QByteArray("\x01\x02")};
    controller.addAerwynNode(key, 1, SoftwareVersion(2, 16, 3), 512, record);
    EXPECT_EQ(events.found, std::vector<NodeKey>{key});
    NodeInfo info = controller.getNodeInfo(key);
    EXPECT_EQ(info.revision, -1);
    EXPECT_EQ(info.variant, 1);
    EXPECT_EQ(info.status.patchCapacity, 512u);
    EXPECT_EQ(info.flags, quint32(NodeInfo::VersionMismatch));
    EXPECT_EQ(info.aerwynTexts, record.texts);
    EXPECT_EQ(info.aerwynState.state, 2);
    EXPECT_EQ(info.aerwynState.further, QByteArray("\x01\x02"));
    EXPECT_EQ(info.aerwynStatus, -1);
    EXPECT_EQ(info.aerwynSeen, 1000000);
    EXPECT_TRUE(info.sourceAddress.ip().isNull());
    EXPECT_FALSE(info.has(NodeInfo::Connecting));

    // The same report later only renews the sighting.
    clock.fixed = 1100000;
    controller.addAerwynNode(key, 1, SoftwareVersion(2, 16, 3), 512, record);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(controller.getNodeInfo(key).aerwynSeen, 1100000);
    // New firmware, a new text, a new state: each is a change.
    controller.addAerwynNode(key, 1, SoftwareVersion(2, 16, 4), 512, record);
    EXPECT_FALSE(controller.getNodeInfo(key).has(NodeInfo::VersionMismatch));
    record.texts[2] = QStringLiteral("note");
    controller.addAerwynNode(key, 1, SoftwareVersion(2, 16, 4), 512, record);
    record.state = 4;
    controller.addAerwynNode(key, 1, SoftwareVersion(2, 16, 4), 512, record);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(controller.getNodeInfo(key).aerwynTexts[2], QStringLiteral("note"));
    EXPECT_EQ(controller.getNodeInfo(key).aerwynState.state, 4);

    controller.setAerwynStatus(key, 5);
    controller.setAerwynStatus(key, 5);
    controller.setAerwynStatus(keyOf(QStringLiteral("nope")), 5);
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_EQ(controller.getNodeInfo(key).aerwynStatus, 5);

    // Within two minutes of the last sighting an unaddressed node stays.
    clock.fixed = 1100000 + NodeController::kAerwynMemoryMs;
    controller.tick();
    EXPECT_TRUE(controller.hasNode(key));
    EXPECT_EQ(changes.size(), 4u);

    controller.removeAerwynNode(QStringLiteral("aer-other"));
    EXPECT_TRUE(controller.hasNode(key));
    controller.setSelectedNode(key);
    controller.removeAerwynNode(QStringLiteral("aer-42"));
    EXPECT_FALSE(controller.hasNode(key));
    EXPECT_EQ(events.lost, std::vector<NodeKey>{key});
    EXPECT_TRUE(controller.selectedNode().isNull());
}

// A node without an address is never lost at a tick; two minutes after the
// service last saw it, it forgets the service's data.
TEST(AerwynNodes, StaleServiceDataIsForgotten)
{
    installDeviceModelTables();
    TestClock clock;
    clock.fixed = 500000;
    NodeController controller;
    controller.setClock(clock.function());
    const NodeKey key = keyOf(QStringLiteral("0043"));
    controller.addAerwynNode(key, 0, SoftwareVersion(2, 16, 4), 0,
                             {{QStringLiteral("aer-43"), QStringLiteral("x"), QString()}, 1, {}});
    int changes = 0;
    QObject::connect(&controller, &NodeController::nodeConfigChanged, [&] { ++changes; });
    clock.fixed = 500000 + NodeController::kAerwynMemoryMs + 1;
    controller.tick();
    ASSERT_TRUE(controller.hasNode(key));
    EXPECT_EQ(changes, 1);
    const NodeInfo info = controller.getNodeInfo(key);
    EXPECT_FALSE(info.hasAerwynData());
    EXPECT_EQ(info.aerwynStatus, 0);
    EXPECT_EQ(info.aerwynSeen, 0);
    controller.tick();
    EXPECT_EQ(changes, 1);
    // Without the service's data the id no longer matches.
    controller.removeAerwynNode(QStringLiteral("aer-43"));
    EXPECT_TRUE(controller.hasNode(key));
}

// ---- discovered controllers in a network namespace ----

class DiscoveredControllers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installDeviceModelTables();
        QString why;
        pair = NetnsPair::create(&why);
        if (!pair)
            GTEST_SKIP() << why.toStdString();
        inA = std::make_unique<NetnsScope>(pair->nameA());
        ASSERT_TRUE(inA->isEntered());
        controller = std::make_unique<NodeController>();
        controller->setClock(clock.function());
        events.attach(*controller);
    }
    void TearDown() override
    {
        stopResponder();
        controller.reset();
        sim.reset();
        inA.reset();
    }

    // A sim in B whose discovery replies carry the text.
    void startSim(const QString &version, int subnet, SimOptions options = {},
                  const QString &model = QStringLiteral("KMQ"), const QString &extraKeys = {}, quint16 port = 0)
    {
        NetnsScope inB(pair->nameB());
        const QHostAddress address(QString::fromLatin1(NetnsPair::kAddressB));
        options.version = SoftwareVersion::fromString(version);
        sim = std::make_unique<SimController>(options);
        ASSERT_TRUE(sim->listen(address, port));
        ASSERT_TRUE(sim->listenDatagrams(address, sim->port(), QHostAddress(QStringLiteral("239.192.38.8"))));
        const QString text = QStringLiteral("(type=%6),(serial=%1),(version=%2),(subnet=%3),(port=%4),"
                                            "(multicastKey=%5)")
                                 .arg(options.serial, version)
                                 .arg(subnet)
                                 .arg(sim->port())
                                 .arg(options.multicastKey)
                                 .arg(model) +
                             extraKeys;
        responder =
            std::make_unique<ServingResponder>(QString(), address.toIPv4Address(), text.toUtf8(),
                                               QHostAddress(QStringLiteral("10.213.0.0")).toIPv4Address(), 0xFFFFFF00u);
        ASSERT_TRUE(responder->isServing());
    }
    void stopResponder() { responder.reset(); }
    // The sim's discovery replies from now on name this multicast key.
    void answerWithKey(quint32 multicastKey)
    {
        NetnsScope inB(pair->nameB());
        const QHostAddress address(QString::fromLatin1(NetnsPair::kAddressB));
        responder.reset();
        const QString text = QStringLiteral("(type=KMQ),(serial=%1),(version=2.16.4),(subnet=24),(port=%2),"
                                            "(multicastKey=%3)")
                                 .arg(sim->options().serial)
                                 .arg(sim->port())
                                 .arg(multicastKey);
        responder =
            std::make_unique<ServingResponder>(QString(), address.toIPv4Address(), text.toUtf8(),
                                               QHostAddress(QStringLiteral("10.213.0.0")).toIPv4Address(), 0xFFFFFF00u);
        ASSERT_TRUE(responder->isServing());
    }
    // A reply that names the serial with this port and key, as a forger
    // sends it.
    static QByteArray claimText(quint16 port, quint32 multicastKey)
    {
        return OrvelloTest::discoveryReply(
            QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=24),(port=%1),(multicastKey=%2)")
                .arg(port)
                .arg(multicastKey)
                .toLatin1());
    }
    // The genuine controller asking a login, found, its session ready and
    // logged in by the user.
    void startLoggedInController()
    {
        startSim(QStringLiteral("2.16.4"), 24, genuineOptions(true));
        controller->start();
        const NodeKey key = keyOf(QStringLiteral("0001"));
        ASSERT_TRUE(waitFound(key));
        ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
        ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")),
                  NodeController::Authenticated);
    }
    static bool logHas(const OrvelloTest::LogCapture &log, const std::string &part)
    {
        const std::vector<std::string> lines = log.texts();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &text) { return text.find(part) != std::string::npos; });
    }
    // A second address in B: where a device claims the controllers'
    // serials, or where a controller comes back.
    void addAddressInB(const QHostAddress &address)
    {
        ASSERT_TRUE(pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"), address.toString() + "/24",
                                 QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceB)}));
    }
    // A controller that asks a login and takes settings, on a subnet of its
    // own (so the login and the settings go to it as datagrams), found.
    void startUnreachableControllerAskingLogin()
    {
        SimOptions options;
        options.multicastKey = 0x1234;
        options.grantedGroups = 4;
        options.resultCodes[NetMessage::NodeSettings] = 0;
        startSim(QStringLiteral("2.16.4"), 32, options);
        controller->start();
        ASSERT_TRUE(waitFound(keyOf(QStringLiteral("0001"))));
    }
    // The genuine controller: asking a login (its multicast key, its
    // groups granted at the login) or logged in from its session's start.
    static SimOptions genuineOptions(bool asksLogin)
    {
        SimOptions genuine;
        if (asksLogin) {
            genuine.multicastKey = 0x1234;
            genuine.grantedGroups = NetMessage::authenticatedGroup;
        } else {
            genuine.sessionGroups = NetMessage::authenticatedGroup;
        }
        return genuine;
    }
    QString groupsOnVethA() const
    {
        QProcess ip;
        ip.start(QStringLiteral("ip"),
                 {QStringLiteral("-n"), pair->nameA(), QStringLiteral("maddr"), QStringLiteral("show"),
                  QStringLiteral("dev"), QString::fromLatin1(NetnsPair::kInterfaceA)});
        ip.waitForFinished();
        return QString::fromUtf8(ip.readAllStandardOutput());
    }
    bool waitFound(const NodeKey &key)
    {
        return waitUntil(
            [&] {
                controller->tick();
                return controller->hasNode(key);
            },
            5000);
    }

    std::unique_ptr<NetnsPair> pair;
    std::unique_ptr<NetnsScope> inA;
    TestClock clock;
    std::unique_ptr<NodeController> controller;
    Signals events;
    std::unique_ptr<SimController> sim;
    std::unique_ptr<ServingResponder> responder;
};

TEST_F(DiscoveredControllers, FoundConnectedKeptAndLost)
{
    startSim(QStringLiteral("2.16.4"), 24);
    controller->start();
    const QString groups = groupsOnVethA();
    EXPECT_TRUE(groups.contains(QStringLiteral("239.192.38.7"))) << groups.toStdString();
    EXPECT_TRUE(groups.contains(QStringLiteral("239.192.38.8"))) << groups.toStdString();

    const NodeKey key = keyOf(QStringLiteral("0001"));
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
    EXPECT_EQ(events.connected, std::vector<NodeKey>{key});
    EXPECT_EQ(controller->getNodeInfo(key).sourceAddress.ip(), QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)));

    // Status kept.
    sim->options().projectUuid = QUuid::createUuid();
    sim->options().projectRevision = 42;
    sim->sendStatus();
    ASSERT_TRUE(waitUntil([&] { return controller->getNodeInfo(key).status.statusNumber7 == 42; }, 3000));
    EXPECT_EQ(controller->getNodeInfo(key).status.statusUuid, sim->options().projectUuid);
    EXPECT_NE(controller->getNodeInfo(key).statusTime, 0);

    // Silent: lost at the first tick past 10 000 ms.
    stopResponder();
    const qint64 heard = controller->getNodeInfo(key).lastHeard;
    clock.fixed = heard + 10000;
    controller->tick();
    EXPECT_TRUE(controller->hasNode(key));
    clock.fixed = heard + 10001;
    controller->tick();
    EXPECT_FALSE(controller->hasNode(key));
    EXPECT_EQ(events.lost, std::vector<NodeKey>{key});
}

TEST_F(DiscoveredControllers, OtherFirmwareOrSubnetGetsNoSession)
{
    struct Case
    {
        const char *version;
        int subnet;
        quint32 flag;
    } cases[] = {{"2.16.3", 24, NodeInfo::VersionMismatch},
                 {"2.16.4 BETA1", 24, NodeInfo::VersionMismatch},
                 {"2.16.4", 32, NodeInfo::Unreachable}};
    controller->start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        startSim(QString::fromLatin1(c.version), c.subnet);
        const NodeKey key = keyOf(QStringLiteral("0001"));
        ASSERT_TRUE(waitFound(key));
        waitUntil([] { return false; }, 300);
        EXPECT_TRUE(controller->getNodeInfo(key).has(c.flag));
        EXPECT_FALSE(controller->getNodeInfo(key).has(NodeInfo::Connected | NodeInfo::Connecting));
        EXPECT_EQ(sim->acceptedCount(), 0);
        stopResponder();
        clock.offset += 20000;
        controller->tick();
        ASSERT_FALSE(controller->hasNode(key));
    }
}

// A device at another address sends discovery replies that name a
// controller whose session answers, with multicast key 0, and answers as a
// controller that asks no login. It gets no session and takes no login off:
// its claim is logged once and shown. Once the genuine controller has gone
// and its entry is lost, the claimer gets the session, but not the login the
// controller asked for before (when it asked for one).
struct ClaimCase
{
    bool genuineAsksLogin;
    int repliesPerSecond;
};

class ForgedClaims : public DiscoveredControllers, public ::testing::WithParamInterface<ClaimCase>
{};

TEST_P(ForgedClaims, ALiveSessionIsNotTakenAndALoginOnceAskedIsAskedAgain)
{
    const ClaimCase c = GetParam();
    const QHostAddress forgerAddress(QStringLiteral("10.213.0.66"));
    ASSERT_NO_FATAL_FAILURE(addAddressInB(forgerAddress));
    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(c.genuineAsksLogin));
    std::unique_ptr<SimController> forger;
    {
        NetnsScope inB(pair->nameB());
        SimOptions options;
        options.sessionGroups = NetMessage::authenticatedGroup;
        forger = std::make_unique<SimController>(options);
        ASSERT_TRUE(forger->listen(forgerAddress));
    }
    OrvelloTest::LogCapture log;
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const QHostAddress genuineAddress(QString::fromLatin1(NetnsPair::kAddressB));
    // The session's peer as an IPv4 address (the socket gives it mapped).
    const auto sessionPeer = [&] { return QHostAddress(controller->sessionPeerAddress(key).toIPv4Address()); };
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
    if (c.genuineAsksLogin) {
        EXPECT_TRUE(controller->isLoginRequired(key));
        EXPECT_FALSE(controller->isAuthenticated(key));
    } else {
        EXPECT_FALSE(controller->isLoginRequired(key));
        EXPECT_TRUE(controller->isAuthenticated(key));
    }

    const QByteArray claim =
        OrvelloTest::discoveryReply(QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=24),(port=%1),"
                                                   "(multicastKey=0)")
                                        .arg(forger->port())
                                        .toLatin1());
    auto claimer = std::make_unique<OrvelloTest::DiscoveryClaimer>(
        pair->nameB(), genuineAddress.toIPv4Address(), forgerAddress.toIPv4Address(), claim, c.repliesPerSecond);
    ASSERT_TRUE(claimer->isRunning());
    // Requests go out at every tick; the claimer answers them and keeps on
    // at its rate. The claim is seen, and many more arrive after it.
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return controller->conflictingClaimAddress(key) == forgerAddress;
        },
        10000));
    const int seen = claimer->sent();
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return claimer->sent() >= seen + 6;
        },
        15000));
    EXPECT_TRUE(controller->getNodeInfo(key).has(NodeInfo::ConflictingClaim));
    EXPECT_EQ(forger->acceptedCount(), 0) << "the claimer was given a session";
    EXPECT_TRUE(controller->isReady(key));
    EXPECT_EQ(sessionPeer().toString(), genuineAddress.toString());
    EXPECT_EQ(controller->getNodeInfo(key).sourceAddress.ip().toString(), genuineAddress.toString());
    EXPECT_EQ(controller->isAuthenticated(key), !c.genuineAsksLogin) << "the claim's key 0 lifted the login";
    EXPECT_EQ(controller->isLoginFree(key), !c.genuineAsksLogin);
    const auto claimLines = [&] {
        int lines = 0;
        for (const std::string &text : log.texts())
            lines += text.find("claims its serial while its session") != std::string::npos ? 1 : 0;
        return lines;
    };
    EXPECT_EQ(claimLines(), 1) << "a conflicting claim is logged at most once a minute";
    if (c.genuineAsksLogin) {
        ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")),
                  NodeController::Authenticated);
        EXPECT_TRUE(controller->isAuthenticated(key));
    }

    // The genuine controller goes: its session ends, its replies stop, and
    // its entry is lost at the table's ageing, the claimer's replies
    // notwithstanding.
    stopResponder();
    sim.reset();
    ASSERT_TRUE(waitUntil([&] { return !controller->getNodeInfo(key).has(NodeInfo::Connected); }));
    EXPECT_EQ(forger->acceptedCount(), 0);
    clock.offset += 2 * NodeController::kSilenceMs;
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return std::count(events.lost.begin(), events.lost.end(), key) > 0;
        },
        10000));
    // Now the claimer is the controller as far as the network tells, and it
    // gets a session, but a login asked for before is asked again.
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return controller->isReady(key) && sessionPeer() == forgerAddress;
        },
        10000));
    EXPECT_EQ(controller->isLoginRequired(key), c.genuineAsksLogin);
    EXPECT_EQ(controller->isAuthenticated(key), !c.genuineAsksLogin)
        << "a session that says it needs no login lifted the login the controller asked for";
    claimer.reset();
}

INSTANTIATE_TEST_SUITE_P(Claims, ForgedClaims,
                         ::testing::Values(ClaimCase{false, 2}, ClaimCase{true, 2}, ClaimCase{false, 1000},
                                           ClaimCase{true, 1000}),
                         [](const ::testing::TestParamInfo<ClaimCase> &info) {
                             return std::string(info.param.genuineAsksLogin ? "WithLogin" : "WithoutLogin") + "At" +
                                    std::to_string(info.param.repliesPerSecond) + "PerSecond";
                         });

// The genuine controller restarts, down for 2 s or 5 s by the controller's
// clock, while a device at another address answers to its serial with
// multicast key 0 at every request and at its own rate: one that holds
// sessions and grants every login, or an address where nothing listens.
// The entry's place has not been silent for the silence window, so the
// claimer gets no session, no login and no address to be served at; the
// genuine controller has its session (and its remembered login) back as
// soon as it listens again.
struct RebootCase
{
    qint64 downMs;
    bool asksLogin;
    bool forgerListens;
    int claimsPerSecond;
};

class Reboots : public DiscoveredControllers, public ::testing::WithParamInterface<RebootCase>
{};

TEST_P(Reboots, TheClaimerGetsNothingAndTheGenuineControllerIsServedOnItsReturn)
{
    const RebootCase c = GetParam();
    const QHostAddress genuineAddress(QString::fromLatin1(NetnsPair::kAddressB));
    const QHostAddress forgerAddress(QStringLiteral("10.213.0.66"));
    ASSERT_NO_FATAL_FAILURE(addAddressInB(forgerAddress));
    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(c.asksLogin));
    const quint16 genuinePort = sim->port();
    std::unique_ptr<SimController> forger;
    quint16 forgerPort = 9; // nothing listens there
    if (c.forgerListens) {
        NetnsScope inB(pair->nameB());
        SimOptions options;
        options.sessionGroups = NetMessage::authenticatedGroup;
        options.grantedGroups = NetMessage::authenticatedGroup;
        forger = std::make_unique<SimController>(options);
        ASSERT_TRUE(forger->listen(forgerAddress));
        forgerPort = forger->port();
    }
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const auto sessionPeer = [&] { return QHostAddress(controller->sessionPeerAddress(key).toIPv4Address()); };
    // What the sync server's set is made of: a session, logged in where
    // the controller asks a login.
    const auto servedAt = [&](const QHostAddress &address) {
        return controller->isAuthenticated(key) && sessionPeer() == address;
    };
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
    if (c.asksLogin) {
        ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")),
                  NodeController::Authenticated);
    }
    ASSERT_TRUE(servedAt(genuineAddress));

    const QByteArray claim =
        OrvelloTest::discoveryReply(QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=24),(port=%1),"
                                                   "(multicastKey=0)")
                                        .arg(forgerPort)
                                        .toLatin1());
    auto claimer = std::make_unique<OrvelloTest::DiscoveryClaimer>(
        pair->nameB(), genuineAddress.toIPv4Address(), forgerAddress.toIPv4Address(), claim, c.claimsPerSecond);
    ASSERT_TRUE(claimer->isRunning());
    ASSERT_TRUE(waitUntil([&] { return claimer->sent() >= 2; }, 15000));
    const auto claimerGotNothing = [&] {
        return sessionPeer() != forgerAddress && controller->getNodeInfo(key).sourceAddress.ip() != forgerAddress &&
               (!forger || (forger->acceptedCount() == 0 && forger->countOf(NetMessage::Authentication) == 0));
    };
    EXPECT_TRUE(claimerGotNothing());

    stopResponder();
    sim.reset();
    ASSERT_TRUE(waitUntil([&] { return !controller->getNodeInfo(key).has(NodeInfo::Connected); }, 5000));
    // Down: the controller's clock stands but for one claim's interval with
    // each claim that arrives.
    clock.fixed = millisecondsSinceBoot() + clock.offset;
    const qint64 step = 1000 / c.claimsPerSecond;
    for (qint64 down = 0; down < c.downMs; down += step) {
        const int sent = claimer->sent();
        ASSERT_TRUE(waitUntil([&] { return claimer->sent() > sent; }, 10000));
        *clock.fixed += step;
        ASSERT_TRUE(claimerGotNothing()) << "after " << down << " ms down";
    }
    const int sentWhileDown = claimer->sent();
    ASSERT_TRUE(waitUntil([&] { return claimer->sent() > sentWhileDown; }, 10000));
    ASSERT_TRUE(claimerGotNothing());

    // Back at its address and port.
    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(c.asksLogin), QStringLiteral("KMQ"), {}, genuinePort);
    ASSERT_EQ(sim->port(), genuinePort);
    EXPECT_TRUE(waitUntil([&] { return servedAt(genuineAddress); }, 2000))
        << "not served within 2 s of its return; session peer " << sessionPeer().toString().toStdString();
    if (c.asksLogin) {
        EXPECT_GE(sim->countOf(NetMessage::Authentication), 1) << "the remembered login was not sent to it";
    }
    const int sentAfterReturn = claimer->sent();
    ASSERT_TRUE(waitUntil([&] { return claimer->sent() >= sentAfterReturn + 2; }, 10000));
    EXPECT_TRUE(servedAt(genuineAddress));
    EXPECT_TRUE(claimerGotNothing());
    claimer.reset();
}

INSTANTIATE_TEST_SUITE_P(Restarts, Reboots,
                         ::testing::Values(RebootCase{2000, false, true, 1}, RebootCase{5000, false, true, 1},
                                           RebootCase{2000, true, true, 1}, RebootCase{5000, true, true, 1},
                                           RebootCase{2000, false, false, 2}, RebootCase{5000, false, false, 2},
                                           RebootCase{2000, true, false, 2}, RebootCase{5000, true, false, 2}),
                         [](const ::testing::TestParamInfo<RebootCase> &info) {
                             const RebootCase &c = info.param;
                             return "Down" + std::to_string(c.downMs / 1000) + "s" +
                                    (c.asksLogin ? "WithLogin" : "WithoutLogin") +
                                    (c.forgerListens ? "BesideAListeningClaimer" : "BesideADeadAddress");
                         });

// A controller that the network finds, and whose address the user may
// also have typed, restarts: its session drops, it is silent for a while by
// the controller's clock, and it answers again at the same address, at its
// port or at another one. It is back in session (what the Controllers
// page shows as Online) within a few ticks of its return, at its place or
// as found at another port of its address; held by its typed address at
// another port, within a few ticks of the end of the silence window. Not
// when its entry is given up and the typed address's backoff has run out.
struct ComebackCase
{
    qint64 downMs;
    bool samePort;
    // The typed address's session holds the entry, not the found one.
    bool typedFirst;
};

class Comebacks : public DiscoveredControllers, public ::testing::WithParamInterface<ComebackCase>
{};

TEST_P(Comebacks, ARestartedControllerIsBackInSessionSoonAfterItAnswers)
{
    const ComebackCase c = GetParam();
    const QHostAddress address(QString::fromLatin1(NetnsPair::kAddressB));
    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(false));
    const quint16 port = sim->port();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const QString typed = QStringLiteral("%1:%2").arg(address.toString()).arg(port);
    if (c.typedFirst) {
        controller->setDirectAddresses({typed});
        ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
        ASSERT_TRUE(controller->getNodeInfo(key).has(NodeInfo::Direct));
        controller->start();
    } else {
        controller->start();
        ASSERT_TRUE(waitFound(key));
        ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
        controller->setDirectAddresses({typed});
        ASSERT_TRUE(waitUntil([&] { return sim->acceptedCount() >= 2; }, 5000)) << "the typed address got no session";
    }

    stopResponder();
    sim.reset();
    ASSERT_TRUE(waitUntil([&] { return !controller->getNodeInfo(key).has(NodeInfo::Connected); }, 5000));
    // Silent for the time it is down: the ticks of that time see it so,
    // and any attempt made then fails.
    const qint64 tickMs = NodeController::kTickMs;
    for (qint64 down = 0; down < c.downMs; down += tickMs) {
        clock.offset += std::min(tickMs, c.downMs - down);
        controller->tick();
    }

    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(false), QStringLiteral("KMQ"), {}, c.samePort ? port : 0);
    ASSERT_EQ(sim->port() == port, c.samePort);
    // The typed address names its old port: the found answer at another
    // port is a claim until the old place has been silent for the silence
    // window. As found, a session at the new port of its address is asked
    // for at its first answer.
    if (!c.samePort && c.typedFirst)
        clock.offset += NodeController::kSilenceMs;
    QElapsedTimer back;
    back.start();
    // Its next answer comes at the next tick's request. As found at another
    // port, the answer starts the move also where it lands while the home's
    // retry still tries the old port: the retries come every half second
    // and the requests every tick, so that the two meet again and again once
    // their timers fall into step.
    const int ticks = 2;
    EXPECT_TRUE(waitUntil([&] { return controller->isReady(key); }, ticks * NodeController::kTickMs))
        << "not in session within " << ticks << " ticks of its return";
    std::cout << "back in session " << back.elapsed() << " ms after its return\n";
}

INSTANTIATE_TEST_SUITE_P(Restarts, Comebacks,
                         ::testing::Values(ComebackCase{2000, true, false}, ComebackCase{12000, true, false},
                                           ComebackCase{2000, false, false}, ComebackCase{12000, false, false},
                                           ComebackCase{2000, true, true}, ComebackCase{12000, true, true},
                                           ComebackCase{2000, false, true}, ComebackCase{12000, false, true}),
                         [](const ::testing::TestParamInfo<ComebackCase> &info) {
                             return "Down" + std::to_string(info.param.downMs / 1000) + "s" +
                                    (info.param.samePort ? "AtItsPort" : "AtAnotherPort") +
                                    (info.param.typedFirst ? "HeldByItsTypedAddress" : "HeldAsFound");
                         });

// Away for longer than the silence window, a controller that asks a login
// leaves its entry to a claimer that holds sessions: the claimer gets a
// session, but no login and so no place in the served set. Back at the
// address where its login was proved, the controller takes the entry back
// at its first reply, with the remembered login.
TEST_F(DiscoveredControllers, TheAddressOfAProvedLoginTakesTheEntryBackFromAClaimer)
{
    const QHostAddress genuineAddress(QString::fromLatin1(NetnsPair::kAddressB));
    const QHostAddress forgerAddress(QStringLiteral("10.213.0.66"));
    ASSERT_NO_FATAL_FAILURE(addAddressInB(forgerAddress));
    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(true));
    const quint16 genuinePort = sim->port();
    std::unique_ptr<SimController> forger;
    {
        NetnsScope inB(pair->nameB());
        SimOptions options;
        options.grantedGroups = NetMessage::authenticatedGroup;
        forger = std::make_unique<SimController>(options);
        ASSERT_TRUE(forger->listen(forgerAddress));
    }
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const auto sessionPeer = [&] { return QHostAddress(controller->sessionPeerAddress(key).toIPv4Address()); };
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
    ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")),
              NodeController::Authenticated);

    stopResponder();
    sim.reset();
    ASSERT_TRUE(waitUntil([&] { return !controller->getNodeInfo(key).has(NodeInfo::Connected); }, 5000));
    clock.offset += 2 * NodeController::kSilenceMs;
    auto claimer = std::make_unique<OrvelloTest::DiscoveryClaimer>(
        pair->nameB(), genuineAddress.toIPv4Address(), forgerAddress.toIPv4Address(),
        OrvelloTest::discoveryReply(QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=24),(port=%1),"
                                                   "(multicastKey=0)")
                                        .arg(forger->port())
                                        .toLatin1()),
        2);
    ASSERT_TRUE(claimer->isRunning());
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return controller->isReady(key) && sessionPeer() == forgerAddress;
        },
        15000));
    EXPECT_FALSE(controller->isAuthenticated(key));
    EXPECT_EQ(forger->countOf(NetMessage::Authentication), 0) << "the claimer was sent the remembered login";

    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(true), QStringLiteral("KMQ"), {}, genuinePort);
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return controller->isAuthenticated(key) && sessionPeer() == genuineAddress;
        },
        10000))
        << "session peer " << sessionPeer().toString().toStdString();
    EXPECT_GE(sim->countOf(NetMessage::Authentication), 1);
    EXPECT_EQ(forger->countOf(NetMessage::Authentication), 0);
    // The claimer's replies go on and take nothing.
    const int sent = claimer->sent();
    ASSERT_TRUE(waitUntil([&] { return claimer->sent() >= sent + 3; }, 10000));
    EXPECT_EQ(sessionPeer(), genuineAddress);
    EXPECT_TRUE(controller->isAuthenticated(key));
    claimer.reset();
}

// A device on the network forges replies from the controller's own address
// and port that name another multicast key. The controller's session says
// nothing of a reset, so it stays logged in, and a sync asked of it goes
// through; the claim is logged.
TEST_F(DiscoveredControllers, AForgedKeyFromTheControllersOwnPlaceLeavesItLoggedInAndSyncing)
{
    ASSERT_NO_FATAL_FAILURE(startLoggedInController());
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const QHostAddress genuineAddress(QString::fromLatin1(NetnsPair::kAddressB));
    OrvelloTest::LogCapture log;
    OrvelloTest::DiscoveryClaimer forger(pair->nameB(), genuineAddress.toIPv4Address(), genuineAddress.toIPv4Address(),
                                         claimText(sim->port(), 0x9999), 5);
    ASSERT_TRUE(forger.isRunning());
    // Heard as a claim, or (as it was) taken as the controller's word.
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return forger.sent() >= 4 && (logHas(log, "names multicast key 9999") || !controller->isAuthenticated(key));
        },
        15000));
    EXPECT_TRUE(controller->isAuthenticated(key)) << "one forged reply logged the controller out";
    EXPECT_EQ(controller->sessionGroups(key).value_or(0) & NetMessage::authenticatedGroup,
              NetMessage::authenticatedGroup);
    EXPECT_EQ(sim->acceptedCount(), 1);

    std::vector<std::pair<int, int>> completions;
    QObject::connect(controller.get(), &NodeController::nodeOrvelloSyncComplete,
                     [&](const NodeKey &, int progress, int total) { completions.emplace_back(progress, total); });
    sim->options().syncDelayMs = 0;
    ASSERT_TRUE(controller->requestSync(key, QStringLiteral("http://10.213.0.1:20080/"),
                                        QStringLiteral("/{x}/1/sync_manifest"), 20080));
    ASSERT_TRUE(waitUntil([&] { return !completions.empty(); }, 5000));
    EXPECT_EQ(completions.front().first, completions.front().second);
    EXPECT_TRUE(controller->isAuthenticated(key));
}

// The controller itself resets its keys: its session says so (an
// AUTHENTICATION with a new session key and no groups) and its replies name
// a new multicast key. The remembered login goes to it at once, and the
// replies with the new key take nothing off again.
TEST_F(DiscoveredControllers, AGenuineKeyChangeOverTheSessionIsFollowedByTheRememberedLogin)
{
    ASSERT_NO_FATAL_FAILURE(startLoggedInController());
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const int loginsBefore = sim->countOf(NetMessage::Authentication);
    std::vector<NodeKey> unauthenticated;
    QObject::connect(controller.get(), &NodeController::nodeUnauthenticated,
                     [&](const NodeKey &k) { unauthenticated.push_back(k); });
    sim->sendFrame(OrvelloTest::SimFrames::authSession(0, 0x7777));
    EXPECT_TRUE(waitUntil(
        [&] { return sim->countOf(NetMessage::Authentication) > loginsBefore && controller->isAuthenticated(key); },
        1000))
        << "the remembered login was not sent again within a second";
    EXPECT_FALSE(unauthenticated.empty()) << "the lost login was not told";
    OrvelloTest::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(answerWithKey(0x5678));
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return logHas(log, "5678") || !controller->isAuthenticated(key);
        },
        5000));
    EXPECT_TRUE(controller->isAuthenticated(key)) << "the new key's reply logged it out";
    // A few more of its replies take nothing off either.
    waitUntil(
        [&] {
            controller->tick();
            return !controller->isAuthenticated(key);
        },
        1000);
    EXPECT_TRUE(controller->isAuthenticated(key));
    EXPECT_TRUE(controller->isReady(key));
    EXPECT_EQ(sim->acceptedCount(), 1);
}

// Replies from the address where the login was proved, naming another
// port, five a second for a minute of the controller's clock: the session
// stays up and logged in the whole time. The clock moves 200 ms with each
// forged reply, so the minute passes in half a minute.
TEST_F(DiscoveredControllers, ForgedRepliesFromTheProvedAddressWithAnotherPortLeaveTheSessionUp)
{
    ASSERT_NO_FATAL_FAILURE(startLoggedInController());
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const QHostAddress genuineAddress(QString::fromLatin1(NetnsPair::kAddressB));
    ASSERT_EQ(controller->loginFacts(key).provedAt, genuineAddress);
    // Ten a second by the wall clock, under the rate at which discovery
    // drops an address's replies (which would silence the genuine ones).
    OrvelloTest::DiscoveryClaimer forger(pair->nameB(), genuineAddress.toIPv4Address(), genuineAddress.toIPv4Address(),
                                         claimText(quint16(sim->port() + 1), 0), 10);
    ASSERT_TRUE(forger.isRunning());
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return forger.sent() >= 2;
        },
        15000));
    clock.fixed = millisecondsSinceBoot() + clock.offset;
    const qint64 start = *clock.fixed;
    qint64 lastTick = start;
    int counted = forger.sent();
    while (*clock.fixed - start < 60000) {
        ASSERT_TRUE(waitUntil([&] { return forger.sent() > counted; }, 5000));
        const int sent = forger.sent();
        *clock.fixed += 200 * qint64(sent - counted);
        counted = sent;
        if (*clock.fixed - lastTick >= NodeController::kTickMs) {
            lastTick = *clock.fixed;
            controller->tick();
        }
        ASSERT_TRUE(controller->isReady(key)) << "session down after " << *clock.fixed - start << " ms";
        ASSERT_TRUE(controller->isAuthenticated(key)) << "logged out after " << *clock.fixed - start << " ms";
    }
    EXPECT_EQ(sim->acceptedCount(), 1) << "the session was reset and opened again";
    EXPECT_EQ(controller->getNodeInfo(key).port, sim->port());
}

// A controller that asks no login is away for 12 s while a device at
// another address answers for it once a second; the claimer has the entry
// by then. When the controller answers again at its own place, nothing
// tells which of the two is the controller: both are shown, neither gets a
// session or a login, until the user picks the genuine one, which is then
// served.
// The user picks with the row's action, or by typing the genuine one's
// address.
class Contests : public DiscoveredControllers, public ::testing::WithParamInterface<bool>
{};

TEST_P(Contests, TwoClaimantsWithoutProofAreShownUntilTheUserPicks)
{
    const bool typed = GetParam();
    const QHostAddress genuineAddress(QString::fromLatin1(NetnsPair::kAddressB));
    const QHostAddress forgerAddress(QStringLiteral("10.213.0.66"));
    ASSERT_NO_FATAL_FAILURE(addAddressInB(forgerAddress));
    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(false));
    const quint16 genuinePort = sim->port();
    std::unique_ptr<SimController> forger;
    {
        NetnsScope inB(pair->nameB());
        SimOptions options;
        options.sessionGroups = NetMessage::authenticatedGroup;
        forger = std::make_unique<SimController>(options);
        ASSERT_TRUE(forger->listen(forgerAddress));
    }
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const auto sessionPeer = [&] { return QHostAddress(controller->sessionPeerAddress(key).toIPv4Address()); };
    const auto servedAt = [&](const QHostAddress &address) {
        return controller->isAuthenticated(key) && sessionPeer() == address;
    };
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(waitUntil([&] { return servedAt(genuineAddress); }, 5000));

    stopResponder();
    sim.reset();
    ASSERT_TRUE(waitUntil([&] { return !controller->getNodeInfo(key).has(NodeInfo::Connected); }, 5000));
    auto claimer = std::make_unique<OrvelloTest::DiscoveryClaimer>(
        pair->nameB(), genuineAddress.toIPv4Address(), forgerAddress.toIPv4Address(), claimText(forger->port(), 0), 1);
    ASSERT_TRUE(claimer->isRunning());
    // Away for 12 s by the controller's clock, a second with each claim.
    clock.fixed = millisecondsSinceBoot() + clock.offset;
    for (int second = 0; second < 12; ++second) {
        const int sent = claimer->sent();
        ASSERT_TRUE(waitUntil([&] { return claimer->sent() > sent; }, 10000));
        *clock.fixed += 1000;
        if (second % 2 == 0)
            controller->tick();
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return servedAt(forgerAddress);
        },
        10000))
        << "the claimer did not take the entry of the silent controller";

    // Back at its place.
    const int acceptedByForger = forger->acceptedCount();
    startSim(QStringLiteral("2.16.4"), 24, genuineOptions(false), QStringLiteral("KMQ"), {}, genuinePort);
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return controller->contestedClaimants(key).has_value();
        },
        10000));
    const NodeController::Claimants claimants = *controller->contestedClaimants(key);
    EXPECT_EQ(claimants.first, forgerAddress);
    EXPECT_EQ(claimants.second, genuineAddress);
    EXPECT_EQ(claimants.secondPort, genuinePort);
    EXPECT_TRUE(controller->getNodeInfo(key).has(NodeInfo::Contested));
    // Neither is served, over further replies of both and ticks.
    for (int round = 0; round < 3; ++round) {
        const int sent = claimer->sent();
        ASSERT_TRUE(waitUntil(
            [&] {
                controller->tick();
                return claimer->sent() > sent;
            },
            10000));
        EXPECT_FALSE(controller->isAuthenticated(key));
        EXPECT_TRUE(controller->sessionPeerAddress(key).isNull())
            << "session with " << sessionPeer().toString().toStdString();
        EXPECT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")),
                  NodeController::NothingSent);
        EXPECT_FALSE(controller->sendPlaylistOverride(key, QUuid::createUuid(), 1, true, 0));
    }
    EXPECT_EQ(sim->acceptedCount(), 0) << "the returning controller was given a session before the pick";
    EXPECT_EQ(forger->acceptedCount(), acceptedByForger) << "the claimer was given a session again";
    EXPECT_FALSE(controller->pickClaimant(key, QHostAddress(QStringLiteral("10.213.0.99"))));

    if (typed)
        controller->setDirectAddresses({genuineAddress.toString() + QLatin1Char(':') + QString::number(genuinePort)});
    else
        ASSERT_TRUE(controller->pickClaimant(key, genuineAddress));
    ASSERT_TRUE(waitUntil([&] { return !controller->contestedClaimants(key); }, 5000));
    ASSERT_TRUE(waitUntil([&] { return servedAt(genuineAddress); }, 5000));
    const int sent = claimer->sent();
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return claimer->sent() >= sent + 2;
        },
        10000));
    EXPECT_TRUE(servedAt(genuineAddress));
    EXPECT_FALSE(controller->contestedClaimants(key));
    EXPECT_EQ(forger->acceptedCount(), acceptedByForger);
    claimer.reset();
}

INSTANTIATE_TEST_SUITE_P(Picks, Contests, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
    return info.param ? "ByTypingTheAddress" : "ByTheAction";
});

// A controller that takes a new address (DHCP, say) after its old one has
// fallen silent is found there, but the login proved at the old address is
// not sent to the new one, neither remembered nor stored: the user logs in,
// which proves the new address.
TEST_F(DiscoveredControllers, AControllerAtANewAddressIsLoggedInOnlyByTheUser)
{
    const QHostAddress oldAddress(QString::fromLatin1(NetnsPair::kAddressB));
    const QHostAddress newAddress(QStringLiteral("10.213.0.77"));
    ASSERT_NO_FATAL_FAILURE(addAddressInB(newAddress));
    SimOptions options;
    options.multicastKey = 0x1234;
    options.grantedGroups = NetMessage::authenticatedGroup;
    startSim(QStringLiteral("2.16.4"), 24, options);
    std::vector<NodeKey> factsChanged;
    QObject::connect(controller.get(), &NodeController::loginFactsChanged,
                     [&](const NodeKey &k) { factsChanged.push_back(k); });
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    const auto sessionPeer = [&] { return QHostAddress(controller->sessionPeerAddress(key).toIPv4Address()); };
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
    ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")),
              NodeController::Authenticated);
    EXPECT_EQ(controller->loginFacts(key), (NodeController::LoginFacts{true, oldAddress}));
    EXPECT_FALSE(factsChanged.empty());

    OrvelloTest::LogCapture log;
    stopResponder();
    sim.reset();
    ASSERT_TRUE(waitUntil([&] { return !controller->getNodeInfo(key).has(NodeInfo::Connected); }, 5000));
    clock.offset += 2 * NodeController::kSilenceMs;
    {
        NetnsScope inB(pair->nameB());
        sim = std::make_unique<SimController>(options);
        ASSERT_TRUE(sim->listen(newAddress));
    }
    // Its replies come from the new address.
    OrvelloTest::DiscoveryClaimer moved(
        pair->nameB(), oldAddress.toIPv4Address(), newAddress.toIPv4Address(),
        OrvelloTest::discoveryReply(QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=24),(port=%1),"
                                                   "(multicastKey=4660)")
                                        .arg(sim->port())
                                        .toLatin1()),
        2);
    ASSERT_TRUE(moved.isRunning());
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return controller->isReady(key) && sessionPeer() == newAddress;
        },
        15000))
        << "at " << controller->getNodeInfo(key).sourceAddress.ip().toString().toStdString() << " flags "
        << controller->getNodeInfo(key).flags << " in table " << controller->hasNode(key) << " lost "
        << events.lost.size() << " accepted " << sim->acceptedCount();
    // The remembered login and the stored one (the application's own,
    // from the digest) stay with the old address.
    EXPECT_EQ(OrvelloTest::loginWithHashAnswer(*controller, key, QStringLiteral("admin"),
                                               hashControllerPassword(QStringLiteral("pw"))),
              NodeController::NothingSent);
    EXPECT_EQ(sim->countOf(NetMessage::Authentication), 0) << "the login went to the new address unasked";
    EXPECT_FALSE(controller->isAuthenticated(key));
    const std::vector<std::string> lines = log.texts();
    const bool logged = std::any_of(lines.begin(), lines.end(), [&](const std::string &text) {
        return text.find(newAddress.toString().toStdString()) != std::string::npos &&
               text.find(oldAddress.toString().toStdString()) != std::string::npos;
    });
    EXPECT_TRUE(logged) << "the new address was not logged with the old one";

    ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")),
              NodeController::Authenticated);
    EXPECT_EQ(sim->countOf(NetMessage::Authentication), 1);
    EXPECT_TRUE(controller->isAuthenticated(key));
    EXPECT_EQ(sessionPeer(), newAddress);
    EXPECT_EQ(controller->loginFacts(key), (NodeController::LoginFacts{true, newAddress}));
    EXPECT_EQ(factsChanged.back(), key);
}

// What the location remembers of a controller's login counts from the
// start of a run: a device heard first after it, claiming that the
// controller needs no login, is not counted as logged in, with a session
// (which says it needs none) or without one (multicast key 0).
TEST_F(DiscoveredControllers, ARememberedLoginRequirementHoldsAgainstADeviceClaimingNone)
{
    struct Case
    {
        const char *what;
        int subnet;
    } cases[] = {{"without a session", 32}, {"with a session", 24}};
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    controller->restoreLoginFacts(key, {true, QHostAddress(QStringLiteral("10.213.0.5"))});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SimOptions options;
        options.sessionGroups = NetMessage::authenticatedGroup;
        startSim(QStringLiteral("2.16.4"), c.subnet, options);
        ASSERT_TRUE(waitFound(key));
        if (c.subnet == 24) {
            ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
        }
        EXPECT_TRUE(controller->isLoginRequired(key));
        EXPECT_FALSE(controller->isLoginFree(key));
        EXPECT_FALSE(controller->isAuthenticated(key));
        stopResponder();
        sim.reset();
        clock.offset += 2 * NodeController::kSilenceMs;
        controller->tick();
        ASSERT_FALSE(controller->hasNode(key));
    }
}

TEST_F(DiscoveredControllers, DatagramLoginCarriesTheKeyAndTheName)
{
    SimOptions options;
    options.multicastKey = 0x1234;
    options.grantedGroups = 4;
    // Unreachable, so the login goes as a datagram to the group.
    startSim(QStringLiteral("2.16.4"), 32, options);
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    ASSERT_TRUE(waitFound(key));
    EXPECT_FALSE(controller->isLoginFree(key));
    EXPECT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("admin"), QStringLiteral("pw")), 4);
    ASSERT_FALSE(sim->datagrams().empty());
    const QByteArray login = sim->datagrams().back();
    EXPECT_EQ(login.size(), 91);
    EXPECT_EQ(NetMessage::readAuthDeviceKey(login), key);
    EXPECT_EQ(NetMessage::readAuthResponse(login),
              makeControllerLoginResponseFromHash(hashControllerPassword(QStringLiteral("pw")), 0x1234));
}

TEST_F(DiscoveredControllers, SettingsByDatagramNeedTheRememberedLogin)
{
    ASSERT_NO_FATAL_FAILURE(startUnreachableControllerAskingLogin());
    const NodeKey key = keyOf(QStringLiteral("0001"));

    NetMessage::NodeSettingsRecord settings;
    settings.words = {1, 2, 3, 4};
    EXPECT_EQ(controller->setSettings(key, settings), 3);
    // Bit 18 restricts only in settings word 1, the record's first word.
    struct Case
    {
        std::size_t word;
        int result;
    } cases[] = {{0, 2}, {1, 3}, {2, 3}, {3, 3}};
    for (const Case &c : cases) {
        NetMessage::NodeSettingsRecord restricted = settings;
        restricted.words[c.word] |= 0x40000;
        EXPECT_EQ(controller->setSettings(key, restricted), c.result) << "word index " << c.word;
    }
    for (const QByteArray &datagram : sim->datagrams())
        EXPECT_NE(NetMessage::frameType(datagram), NetMessage::NodeSettingsByKey);

    ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("op"), QStringLiteral("pw")), 4);
    EXPECT_EQ(controller->setSettings(key, settings), 0);
    const QByteArray sent = sim->datagrams().back();
    EXPECT_EQ(NetMessage::frameType(sent), NetMessage::NodeSettingsByKey);
    EXPECT_EQ(NetMessage::readNodeSettingsKey(sent), key);
    EXPECT_EQ(NetMessage::readNodeSettingsWords(sent), settings.words);
    EXPECT_EQ(NetMessage::readNodeSettingsUserName(sent), QStringLiteral("op"));
    EXPECT_EQ(NetMessage::readNodeSettingsResponse(sent),
              makeControllerLoginResponseFromHash(hashControllerPassword(QStringLiteral("pw")), 0x1234));
}

// Settings by datagram carry the remembered login only while the controller
// answers at the address where that login was proved.
TEST_F(DiscoveredControllers, SettingsByDatagramCarryTheLoginOnlyWhereItWasProved)
{
    ASSERT_NO_FATAL_FAILURE(startUnreachableControllerAskingLogin());
    const NodeKey key = keyOf(QStringLiteral("0001"));
    ASSERT_EQ(OrvelloTest::loginAnswer(*controller, key, QStringLiteral("op"), QStringLiteral("pw")), 4);
    NetMessage::NodeSettingsRecord settings;
    settings.words = {1, 2, 3, 4};
    ASSERT_EQ(controller->setSettings(key, settings), 0);

    // Now named by a device at another address, where no session can prove
    // anything: the entry follows it, the login does not.
    const QHostAddress other(QStringLiteral("10.213.0.66"));
    ASSERT_NO_FATAL_FAILURE(addAddressInB(other));
    stopResponder();
    OrvelloTest::DiscoveryClaimer claimer(
        pair->nameB(), QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)).toIPv4Address(), other.toIPv4Address(),
        OrvelloTest::discoveryReply(QStringLiteral("(type=KMQ),(serial=0001),(version=2.16.4),(subnet=32),(port=%1),"
                                                   "(multicastKey=4660)")
                                        .arg(sim->port())
                                        .toLatin1()),
        2);
    ASSERT_TRUE(claimer.isRunning());
    ASSERT_TRUE(waitUntil(
        [&] {
            controller->tick();
            return controller->getNodeInfo(key).sourceAddress.ip() == other;
        },
        15000));
    const std::size_t sent = sim->datagrams().size();
    EXPECT_EQ(controller->setSettings(key, settings), 3);
    for (std::size_t i = sent; i < sim->datagrams().size(); ++i)
        EXPECT_NE(NetMessage::frameType(sim->datagrams()[i]), NetMessage::NodeSettingsByKey);
}

TEST_F(DiscoveredControllers, RemoteDevicesTakeSettingsAndModelSettingByDatagram)
{
    SimOptions options;
    options.resultCodes[NetMessage::NodeSettings] = 0;
    options.resultCodes[NetMessage::ModelSetting] = 0;
    startSim(QStringLiteral("2.16.4"), 24, options, QStringLiteral("DVW5"));
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"), 111);
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(controller->getNodeInfo(key).has(NodeInfo::RemoteDevice));
    int changes = 0;
    QObject::connect(controller.get(), &NodeController::nodeConfigChanged, [&](const NodeKey &k) {
        if (k == key)
            ++changes;
    });

    const NetMessage::ModelSettingBytes setting{1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(controller->setModelSetting(key, setting), 0);
    EXPECT_EQ(controller->getNodeInfo(key).modelSetting, setting);
    EXPECT_EQ(changes, 1);
    ASSERT_FALSE(sim->datagrams().empty());
    EXPECT_EQ(NetMessage::readModelSetting(sim->datagrams().back()), setting);

    // A refused setting is not kept.
    sim->options().resultCodes[NetMessage::ModelSetting] = 3;
    EXPECT_EQ(controller->setModelSetting(key, {9, 9, 9, 9, 9, 9, 9}), 3);
    EXPECT_EQ(controller->getNodeInfo(key).modelSetting, setting);
    EXPECT_EQ(changes, 1);

    NetMessage::NodeSettingsRecord settings;
    settings.words = {5, 6, 7, 8};
    EXPECT_EQ(controller->setSettings(key, settings), 0);
    EXPECT_EQ(NetMessage::readNodeSettingsKey(sim->datagrams().back()), key);
}

TEST_F(DiscoveredControllers, OlderFirmwareGetsTheReplacedModelCode)
{
    SimOptions options;
    options.resultCodes[NetMessage::NodeSettings] = 0;
    startSim(QStringLiteral("2.13.5"), 32, options, QStringLiteral("JNU"));
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"), 116);
    ASSERT_TRUE(waitFound(key));
    NetMessage::NodeSettingsRecord settings;
    settings.words = {5, 6, 7, 8};
    EXPECT_EQ(controller->setSettings(key, settings), 0);
    ASSERT_FALSE(sim->datagrams().empty());
    EXPECT_EQ(NetMessage::readNodeSettingsKey(sim->datagrams().back()), keyOf(QStringLiteral("0001"), 6));
}

TEST_F(DiscoveredControllers, EveryOptionalKeyOfAReplyIsRead)
{
    controller->start();
    startSim(QStringLiteral("2.16.4"), 24, {}, QStringLiteral("KMQ"),
             QStringLiteral(",(ipv4=10.213.0.9),(gwv4=10.213.0.254),(revision=7),(dhcp=yes),(patchCapacity=512),"
                            "(variant=Tessary),(web=8080/8443),(uninitialised=yes)"));
    const NodeKey key = keyOf(QStringLiteral("0001"));
    ASSERT_TRUE(waitFound(key));
    NodeInfo info = controller->getNodeInfo(key);
    EXPECT_EQ(info.configuredAddress.ip(), QHostAddress(QStringLiteral("10.213.0.9")));
    EXPECT_EQ(info.sourceAddress.ip(), QHostAddress(QString::fromLatin1(NetnsPair::kAddressB)));
    EXPECT_EQ(info.sourceAddress.prefixLength(), 24);
    EXPECT_EQ(info.status.gateway, QHostAddress(QStringLiteral("10.213.0.254")).toIPv4Address());
    EXPECT_EQ(info.revision, 7);
    EXPECT_EQ(info.status.optionFlags & 1u, 1u);
    EXPECT_EQ(info.status.patchCapacity, 512u);
    EXPECT_EQ(info.variant, 1);
    EXPECT_EQ(info.webPort, 8080);
    EXPECT_EQ(info.secureWebPort, 8443);
    EXPECT_TRUE(info.has(NodeInfo::Uninitialised));
    EXPECT_TRUE(controller->isUninitialised(key));
    EXPECT_EQ(info.wheel, 0);
    EXPECT_EQ(info.status.testModeFlags, 0);
    stopResponder();

    // A remote device reads its own keys; the gateway may come as a number.
    startSim(QStringLiteral("2.16.4"), 24, {}, QStringLiteral("DVW5"),
             QStringLiteral(",(gwv4=3232235777),(revision=x),(dhcp=no),(wheel=3),(test_mode=1),(watchdog=yes),"
                            "(web=8080/8443),(variant=Tessary)"));
    const NodeKey remote = keyOf(QStringLiteral("0001"), 111);
    ASSERT_TRUE(waitFound(remote));
    info = controller->getNodeInfo(remote);
    EXPECT_TRUE(info.has(NodeInfo::RemoteDevice));
    EXPECT_EQ(info.status.gateway, QHostAddress(QStringLiteral("192.168.1.1")).toIPv4Address());
    EXPECT_EQ(info.revision, 0);
    EXPECT_EQ(info.status.optionFlags, 2u) << "DHCP off, watchdog on";
    EXPECT_EQ(info.wheel, 3);
    EXPECT_EQ(info.status.testModeFlags, 128);
    EXPECT_EQ(info.webPort, 0);
    EXPECT_EQ(info.secureWebPort, 0);
    EXPECT_EQ(info.variant, 0);
    EXPECT_EQ(info.configuredAddress, info.sourceAddress);
    ASSERT_EQ(controller->getNodesOfType(111, 3).size(), 1u);
    EXPECT_TRUE(controller->getNodesOfType(111, 0).empty());
}

// A controller that the online service saw in the last two minutes goes
// offline when it falls silent on the network: it stays listed without its
// address. Two minutes after the service's last word that is forgotten too.
TEST_F(DiscoveredControllers, ASilentControllerTheServiceVouchesForGoesOffline)
{
    startSim(QStringLiteral("2.16.4"), 24);
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    ASSERT_TRUE(waitFound(key));
    ASSERT_TRUE(waitUntil([&] { return controller->isReady(key); }, 5000));
    controller->addAerwynNode(key, 0, SoftwareVersion(2, 16, 4), 0,
                              {{QStringLiteral("aer-1"), QStringLiteral("Hall"), QString()}, 1, {}});
    ASSERT_TRUE(controller->getNodeInfo(key).hasAerwynData());
    std::vector<NodeKey> changes;
    QObject::connect(controller.get(), &NodeController::nodeConfigChanged,
                     [&](const NodeKey &k) { changes.push_back(k); });

    stopResponder();
    const NodeInfo before = controller->getNodeInfo(key);
    const qint64 silentSince = std::max(before.lastHeard, before.aerwynSeen);
    clock.fixed = silentSince + NodeController::kSilenceMs + 1;
    controller->tick();
    ASSERT_TRUE(controller->hasNode(key));
    EXPECT_TRUE(events.lost.empty());
    EXPECT_EQ(changes, std::vector<NodeKey>{key});
    NodeInfo info = controller->getNodeInfo(key);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_FALSE(controller->isReady(key));
    EXPECT_TRUE(info.sourceAddress.ip().isNull());
    EXPECT_TRUE(info.configuredAddress.ip().isNull());
    EXPECT_EQ(info.port, 0);
    EXPECT_EQ(info.webPort, 0);
    EXPECT_EQ(info.secureWebPort, 0);
    EXPECT_EQ(info.interfaceIndex, -1);
    EXPECT_EQ(info.statusTime, 0);
    EXPECT_TRUE(info.hasAerwynData());

    // Offline is kept while the service's word is fresh, then the word goes.
    // (No event loop runs until the end: replies to earlier requests may
    // still wait in the socket and would bring the controller back.)
    clock.fixed = before.aerwynSeen + NodeController::kAerwynMemoryMs;
    controller->tick();
    EXPECT_EQ(changes.size(), 1u);
    clock.fixed = before.aerwynSeen + NodeController::kAerwynMemoryMs + 1;
    controller->tick();
    ASSERT_TRUE(controller->hasNode(key));
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_FALSE(controller->getNodeInfo(key).hasAerwynData());
    EXPECT_TRUE(events.lost.empty());
    // Stopped first, so that replies to the earlier requests that still wait
    // unread cannot bring the controller back and connect it again while the
    // event loop runs; stopping leaves the sessions as they are.
    controller->stop();
    EXPECT_TRUE(waitUntil([&] { return sim->connectionCount() == 0; }, 3000)) << "the session went with it";
}

TEST_F(DiscoveredControllers, MalformedDatagramsChangeNothing)
{
    startSim(QStringLiteral("2.16.4"), 24);
    controller->start();
    const NodeKey key = keyOf(QStringLiteral("0001"));
    ASSERT_TRUE(waitFound(key));
    const QHostAddress us(QString::fromLatin1(NetnsPair::kAddressA));

    NetMessage::NodeStatusRecord status;
    status.statusNumber7 = 666;
    NetMessage::Buffer buffer;
    const quint16 length = NetMessage::buildNodeStatus(buffer, status);
    const QByteArray forgedStatus = NetMessage::messageBytes(buffer).toByteArray();
    ASSERT_EQ(forgedStatus.size(), length);
    QByteArray longer = forgedStatus;
    longer[6] = char((length + 4) >> 8);
    longer[7] = char((length + 4) & 0xFF);
    QByteArray shorter = forgedStatus;
    shorter[7] = char(shorter[7] - 4);
    const QByteArray forged[] = {
        forgedStatus.first(11),   forgedStatus.chopped(1), forgedStatus + QByteArray(4, '\0'), longer, shorter,
        QByteArray(2000, '\x93'),
    };
    for (const QByteArray &bytes : forged)
        ASSERT_TRUE(sim->sendDatagram(bytes, us, NodeController::kFirstPort));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(controller->getNodeInfo(key).statusTime, 0);

    // The well-formed one is taken: the path was open all along.
    status.statusNumber7 = 7;
    NetMessage::buildNodeStatus(buffer, status);
    const QByteArray good = NetMessage::messageBytes(buffer).toByteArray();
    ASSERT_TRUE(sim->sendDatagram(good, us, NodeController::kFirstPort));
    ASSERT_TRUE(waitUntil([&] { return controller->getNodeInfo(key).statusTime != 0; }, 3000));
    EXPECT_EQ(controller->getNodeInfo(key).status, status);
}

} // namespace
