/*
 * Feeds playlist reports to the playlist feedback manager and checks which state it then gives for
 * a playlist number. The first two tests emit the reports straight from the node controller's own
 * signal, so they need no session; the last opens a real session with a simulated controller and
 * follows the subscription frame out and a state frame back in. Each test works on the singleton
 * that SetUp creates and TearDown destroys, and a feedback request has to come before the reports
 * it should let through.
 */
#include "media_sync/playlist_feedback_manager.h"

#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"

#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"

#include <QScopeGuard>
#include <gtest/gtest.h>

using Forvane::NodeKey;
using NetMessage::PlaylistChangeData;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;

namespace {

NodeKey keyOf(const char *serial)
{
    return NodeKey(Forvane::HardwareType(1), QString::fromLatin1(serial));
}

// A manager on a node controller with no controllers: reports are fed to it
// as the controller's signal would deliver them.
class FeedbackFixture : public ::testing::Test
{
protected:
    void SetUp() override { PlaylistFeedbackManager::create(&controller); }
    void TearDown() override { PlaylistFeedbackManager::destroy(); }

    PlaylistFeedbackManager &manager() { return *PlaylistFeedbackManager::instance(); }
    void report(const NodeKey &key, std::vector<PlaylistChangeData> entries)
    {
        // The tests read the manager's state straight after this without waiting, so they rely on
        // the signal being handled before emit returns.
        emit controller.nodePlaylistStateChanged(key, entries);
    }

    NodeController controller;
    // Sorts before second by its leading 1 against 2, although its middle number is the larger (10
    // against 5), so a comparison by the middle number alone would pick the wrong winner.
    const ControllerRef first{1, 10, 0};
    const ControllerRef second{2, 5, 0};
    const QUuid project = QUuid::createUuid();
};

} // namespace

TEST_F(FeedbackFixture, SubscribedStatesAreKeptAndOthersIgnored)
{
    const NodeKey a = keyOf("A"), b = keyOf("B"), stranger = keyOf("C");
    // The larger reference subscribes first, so the order of the requests cannot explain why the
    // smaller one wins.
    manager().requestFeedback(second, b, project, true);
    manager().requestFeedback(first, a, project, true);
    EXPECT_EQ(manager().playlistState(5), PlaylistState());

    report(stranger, {{5, 9, 99}});
    EXPECT_EQ(manager().playlistState(5), PlaylistState());

    // The smaller reference wins, whichever reported last.
    report(a, {{5, 1, 11}, {199, 3, 33}});
    report(b, {{5, 2, 22}});
    EXPECT_EQ(manager().playlistState(5).value, 11u);
    EXPECT_EQ(manager().playlistState(199).state, 3u);
    EXPECT_EQ(manager().playlistState(5).state, 1u);

    // Switched off: its records go, the playlist numbers stay.
    manager().requestFeedback(first, a, project, false);
    // The record of b was kept behind that of a, so 22 shows up without b reporting again.
    EXPECT_EQ(manager().playlistState(5).value, 22u);
    EXPECT_EQ(manager().playlistState(199), PlaylistState());
    report(a, {{5, 1, 11}});
    EXPECT_EQ(manager().playlistState(5).value, 22u);
}

TEST_F(FeedbackFixture, PlaylistTwoHundredClearsEverything)
{
    const NodeKey a = keyOf("A"), b = keyOf("B");
    manager().requestFeedback(first, a, project, true);
    manager().requestFeedback(second, b, project, true);
    report(a, {{1, 1, 1}});
    // The entries of one report are taken in order: 200 wipes playlist 2 before it and playlist 1
    // of the other controller, while playlist 3 comes after the wipe and stays.
    report(b, {{2, 2, 2}, {200, 0, 0}, {3, 3, 3}});
    EXPECT_EQ(manager().playlistState(1), PlaylistState());
    EXPECT_EQ(manager().playlistState(2), PlaylistState());
    EXPECT_EQ(manager().playlistState(3).value, 3u);
}

TEST_F(FeedbackFixture, OnlyTheFirstReplicationIsAskedAndTheSwitchGoesOnTheSession)
{
    installDeviceModelTables();
    // Later tests of the same program expect no tables installed.
    const auto uninstall = qScopeGuard([] { Forvane::setDeviceModelNames(nullptr); });
    SimOptions options;
    options.serial = QStringLiteral("0120");
    SimController sim(options);
    ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.120"))));
    controller.setDirectAddresses({QStringLiteral("127.0.0.120:%1").arg(sim.port())});
    const NodeKey key = keyOf("0120");
    ASSERT_TRUE(waitUntil([&] { return controller.isReady(key); }, 5000));

    // A reference with replication 1 sends nothing and returns 0; the count of exactly one frame
    // below confirms it.
    EXPECT_EQ(manager().requestFeedback({1, 10, 1}, key, project, true), 0);
    EXPECT_EQ(manager().requestFeedback(first, key, project, true), 1);
    ASSERT_TRUE(waitUntil([&] { return sim.countOf(NetMessage::PlaylistFeedback) == 1; }, 3000));
    EXPECT_TRUE(NetMessage::readPlaylistFeedback(*sim.lastOf(NetMessage::PlaylistFeedback)));

    NetMessage::Buffer buffer;
    NetMessage::buildPlaylistState(buffer, {{7, 4, 70}});
    sim.sendFrame(buffer);
    EXPECT_TRUE(waitUntil([&] { return manager().playlistState(7).value == 70u; }, 3000));
}
