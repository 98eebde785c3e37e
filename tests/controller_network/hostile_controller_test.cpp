// The node controller against a simulated controller in its hostile mode: one
// that names itself another device after its login, one whose type flaps
// from answer to answer, one that floods its session with frames, and the
// node controller closed during such a flood or after it. These are memory
// faults when they go wrong; the programs run under AddressSanitizer in the
// sanitizer builds.
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/node_controller.h"
#include "talvik_core/core/clock.h"

#include "orvello_test/forged_discovery.h"
#include "orvello_test/login_answer.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/sim_frames.h"
#include "orvello_test/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;
namespace SimFrames = OrvelloTest::SimFrames;

using OrvelloTest::openDescriptors;

namespace {

// Lets the event loop delete what was scheduled for deletion.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QString textOf(const SimController &sim)
{
    return sim.address().toString() + QLatin1Char(':') + QString::number(sim.port());
}

struct Identities
{
    std::vector<NodeKey> found, lost;
    void attach(NodeController &controller)
    {
        QObject::connect(&controller, &NodeController::nodeFound, [this](const NodeKey &k) { found.push_back(k); });
        QObject::connect(&controller, &NodeController::nodeLost, [this](const NodeKey &k) { lost.push_back(k); });
    }
};

// A controller that answers NODE_INFO as another device: after a login
// (another device type, one that gets no session) or from one answer to the
// next (type flapping). The table follows the identity the device last gave:
// an old identity is lost, never left in the table with its entry gone, and
// one entry never stands under two keys. Ticks go on reading the table, and
// the node controller is destroyed at the end.
TEST(HostileController, AnEntryThatChangesIdentityIsReplacedSafely)
{
    installDeviceModelTables();
    struct Case
    {
        const char *name;
        std::vector<quint8> types;
        bool afterLogin;
        // Whether the device stays in the table under its last identity.
        bool staysInTable;
    } cases[] = {
        {"another device type after the login", {101}, true, false},
        {"another playback type after the login", {2}, true, true},
        {"type flapping", {2, 1}, false, true},
        {"flapping between a playback type and another device", {101, 1}, false, false},
    };
    int host = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimOptions options;
        options.serial = QStringLiteral("0%1").arg(host);
        options.grantedGroups = 4;
        options.hostile.nodeInfoTypes = c.types;
        options.hostile.afterLogin = c.afterLogin;
        SimController sim(options);
        ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(host++))));

        auto controller = std::make_unique<NodeController>();
        Identities identities;
        identities.attach(*controller);
        const NodeKey first(Forvane::HardwareType(1), options.serial);
        controller->setDirectAddresses({textOf(sim)});
        ASSERT_TRUE(waitUntil([&] { return !identities.found.empty(); }, 10000));
        EXPECT_EQ(identities.found.front(), first);
        if (c.afterLogin) {
            ASSERT_TRUE(waitUntil([&] { return controller->isReady(first); }, 10000));
            controller->setSelectedNode(first);
            ASSERT_EQ(OrvelloTest::loginAnswer(*controller, first, QStringLiteral("admin"), QStringLiteral("secret")),
                      NodeController::Authenticated);
        } else if (!controller->getAllNodeInfo().empty()) {
            // A flapping device may have named itself otherwise already.
            controller->setSelectedNode(controller->getAllNodeInfo().begin()->first);
        }

        // Each tick asks a connected direct controller for its NODE_INFO.
        for (int round = 0; round < 6; ++round) {
            const int answers = sim.nodeInfoAnswers();
            controller->tick();
            runDeferredDeletes();
            // After a type that gets no session the address waits a minute.
            if (!waitUntil([&] { return sim.nodeInfoAnswers() > answers; }, 3000))
                break;
            ASSERT_TRUE(waitUntil([&] { return identities.found.size() + identities.lost.size() > 0; }, 3000));
            runDeferredDeletes();
            // At most one key per entry: the table holds one identity or none.
            EXPECT_LE(controller->getAllNodeInfo().size(), 1u);
        }
        controller->tick();
        runDeferredDeletes();
        controller->tick();

        const auto table = controller->getAllNodeInfo();
        EXPECT_FALSE(identities.lost.empty()) << "the old identity was never lost";
        EXPECT_EQ(table.empty(), !c.staysInTable);
        if (c.staysInTable && !table.empty()) {
            EXPECT_EQ(table.begin()->first, identities.found.back());
            EXPECT_TRUE(controller->hasNode(identities.found.back()));
        }
        // Every identity found and not lost again is in the table, and only
        // those.
        std::multiset<NodeKey> held(identities.found.begin(), identities.found.end());
        for (const NodeKey &gone : identities.lost) {
            const auto it = held.find(gone);
            ASSERT_NE(it, held.end()) << "lost without being found";
            held.erase(it);
        }
        EXPECT_EQ(held.size(), table.size());
        // Losing the selected identity clears the selection.
        const NodeKey selected = controller->selectedNode();
        EXPECT_TRUE(selected.isNull() || controller->hasNode(selected));
        controller.reset();
        runDeferredDeletes();
    }
}

// The frames a controller floods its session with: frames of no known type,
// status reports, session information (each one a restart of the session's
// state), data acknowledgements without a transfer, and NODE_INFO naming
// another device.
struct FloodCase
{
    const char *name;
    QByteArray frame;
};

std::vector<FloodCase> floodCases()
{
    return {
        {"unknown frames", SimFrames::frame(0x7FF0, QByteArray(100, 'x'))},
        {"status reports", SimFrames::nodeStatus(QUuid::createUuid(), 7)},
        {"session information", SimFrames::authSession(4, 0x1234)},
        {"acknowledgements", SimFrames::dataAck(3, 1000)},
        {"node information of another device",
         SimFrames::nodeInfo(2, 0, QStringLiteral("9999"), SoftwareVersion(2, 16, 4), 24)},
    };
}

class HostileFlood : public ::testing::TestWithParam<int>
{};

// The node controller closed while the flood runs, and closed after the
// controller ended the flood by closing mid-frame: both clean, and no socket
// left open.
TEST_P(HostileFlood, ClosingDuringOrAfterAFloodIsClean)
{
    installDeviceModelTables();
    const FloodCase flood = floodCases()[std::size_t(GetParam())];
    for (const bool closeDuring : {true, false}) {
        SCOPED_TRACE(closeDuring ? "closed during the flood" : "closed after the flood");
        SimOptions options;
        options.serial = QStringLiteral("0%1").arg(100 + GetParam());
        options.grantedGroups = 4;
        options.hostile.floodFrame = flood.frame;
        options.hostile.floodMs = closeDuring ? 60000 : 1000;
        options.hostile.closeAfterFlood = !closeDuring;
        SimController sim(options);
        ASSERT_TRUE(sim.listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(100 + GetParam()))));

        const int descriptorsBefore = openDescriptors();
        auto controller = std::make_unique<NodeController>();
        const NodeKey key(Forvane::HardwareType(1), options.serial);
        controller->setDirectAddresses({textOf(sim)});
        ASSERT_TRUE(waitUntil([&] { return sim.floodBytes() > 256 * 1024; }, 10000)) << flood.name;
        // The node controller keeps working through the flood.
        controller->tick();
        if (closeDuring) {
            ASSERT_TRUE(sim.isFlooding());
            controller.reset();
        } else {
            ASSERT_TRUE(waitUntil([&] { return !sim.isFlooding(); }, 10000));
            ASSERT_TRUE(waitUntil([&] { return sim.connectionCount() == 0; }, 10000));
            controller->tick();
            runDeferredDeletes();
            controller.reset();
        }
        runDeferredDeletes();
        sim.dropConnections();
        runDeferredDeletes();
        EXPECT_TRUE(waitUntil([&] { return openDescriptors() <= descriptorsBefore; }, 5000))
            << openDescriptors() - descriptorsBefore << " descriptors left open";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, HostileFlood, ::testing::Range(0, int(floodCases().size())), [](const auto &info) {
    std::string name = floodCases()[std::size_t(info.param)].name;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

} // namespace
