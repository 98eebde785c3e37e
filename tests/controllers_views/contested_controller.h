#pragma once

// A controller that asks no login, claimed by a second device, in a network
// namespace pair of the test's own: the genuine controller at B's address
// holds its session; it goes away for 12 s by the node controller's clock
// while a device at a second address of B answers for it once a second and
// takes the entry; then it answers again at its own place, and the node
// controller is left with two claimants and no proof between them.

#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"

#include "orvello_test/forged_discovery.h"
#include "orvello_test/netns.h"
#include "orvello_test/serving_responder.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"
#include "talvik_core/core/clock.h"

#include <QHostAddress>

#include <memory>
#include <optional>

namespace ProjectsTest {

class ContestedController
{
public:
    static constexpr const char *kClaimerAddress = "10.213.0.66";

    // Nothing when the namespaces cannot be made (the test then skips).
    static std::unique_ptr<ContestedController> create(const QString &serial, QString *whyNot)
    {
        auto pair = OrvelloTest::NetnsPair::create(whyNot);
        if (!pair)
            return nullptr;
        return std::unique_ptr<ContestedController>(new ContestedController(std::move(pair), serial));
    }

    QHostAddress genuineAddress() const { return QHostAddress(QString::fromLatin1(OrvelloTest::NetnsPair::kAddressB)); }
    QHostAddress claimerAddress() const { return QHostAddress(QString::fromLatin1(kClaimerAddress)); }
    OrvelloTest::SimController &genuine() { return *m_genuine; }
    OrvelloTest::SimController &claimer() { return *m_claimerSim; }

    // Runs the story up to the contest with the node controller, which this
    // starts in side A and whose clock this takes; false with the step that
    // failed in *failed.
    bool contest(NodeController &controller, std::string *failed)
    {
        const auto fail = [&](const char *what) {
            *failed = what;
            return false;
        };
        if (!m_pair->ipInB({QStringLiteral("addr"), QStringLiteral("add"), claimerAddress().toString() + "/24",
                            QStringLiteral("dev"), QString::fromLatin1(OrvelloTest::NetnsPair::kInterfaceB)}))
            return fail("the claimer's address");
        {
            OrvelloTest::NetnsScope inB(m_pair->nameB());
            OrvelloTest::SimOptions options;
            options.serial = m_serial;
            options.sessionGroups = NetMessage::authenticatedGroup;
            m_claimerSim = std::make_unique<OrvelloTest::SimController>(options);
            if (!m_claimerSim->listen(claimerAddress()))
                return fail("the claimer's listener");
        }
        if (!startGenuine(0))
            return fail("the genuine controller");
        m_inA = std::make_unique<OrvelloTest::NetnsScope>(m_pair->nameA());
        if (!m_inA->isEntered())
            return fail("side A");
        controller.setClock([this] { return m_fixed ? *m_fixed : millisecondsSinceBoot(); });
        controller.start();
        const Forvane::NodeKey key(Forvane::HardwareType(1), m_serial);
        const auto peer = [&] { return QHostAddress(controller.sessionPeerAddress(key).toIPv4Address()); };
        if (!OrvelloTest::waitUntil(
                [&] {
                    controller.tick();
                    return controller.isReady(key) && peer() == genuineAddress();
                },
                15000))
            return fail("the genuine session");

        const quint16 genuinePort = m_genuine->port();
        m_responder.reset();
        m_genuine.reset();
        if (!OrvelloTest::waitUntil([&] { return !controller.getNodeInfo(key).has(NodeInfo::Connected); }, 5000))
            return fail("the genuine session's end");
        m_claims = std::make_unique<OrvelloTest::DiscoveryClaimer>(
            m_pair->nameB(), genuineAddress().toIPv4Address(), claimerAddress().toIPv4Address(),
            OrvelloTest::discoveryReply(
                QStringLiteral("(type=KMQ),(serial=%1),(version=2.16.4),(subnet=24),(port=%2),(multicastKey=0)")
                    .arg(m_serial)
                    .arg(m_claimerSim->port())
                    .toLatin1()),
            1);
        if (!m_claims->isRunning())
            return fail("the claims");
        m_fixed = millisecondsSinceBoot();
        for (int second = 0; second < 12; ++second) {
            const int sent = m_claims->sent();
            if (!OrvelloTest::waitUntil([&] { return m_claims->sent() > sent; }, 10000))
                return fail("a claim");
            *m_fixed += 1000;
            if (second % 2 == 0)
                controller.tick();
        }
        if (!OrvelloTest::waitUntil(
                [&] {
                    controller.tick();
                    return controller.isReady(key) && peer() == claimerAddress();
                },
                10000))
            return fail("the claimer's session");
        if (!startGenuine(genuinePort))
            return fail("the genuine controller's return");
        if (!OrvelloTest::waitUntil(
                [&] {
                    controller.tick();
                    return controller.contestedClaimants(key).has_value();
                },
                10000))
            return fail("the contest");
        return true;
    }

    // Stops the claims and the node controller, and gives it its clock
    // back: before this goes.
    void release(NodeController &controller)
    {
        m_claims.reset();
        controller.stop();
        controller.setClock(&millisecondsSinceBoot);
    }

private:
    ContestedController(std::unique_ptr<OrvelloTest::NetnsPair> pair, QString serial)
        : m_pair(std::move(pair)), m_serial(std::move(serial))
    {
    }

    bool startGenuine(quint16 port)
    {
        OrvelloTest::NetnsScope inB(m_pair->nameB());
        OrvelloTest::SimOptions options;
        options.serial = m_serial;
        options.sessionGroups = NetMessage::authenticatedGroup;
        m_genuine = std::make_unique<OrvelloTest::SimController>(options);
        if (!m_genuine->listen(genuineAddress(), port))
            return false;
        const QString text = QStringLiteral("(type=KMQ),(serial=%1),(version=2.16.4),(subnet=24),(port=%2),"
                                            "(multicastKey=0)")
                                 .arg(m_serial)
                                 .arg(m_genuine->port());
        m_responder = std::make_unique<OrvelloTest::ServingResponder>(
            QString(), genuineAddress().toIPv4Address(), text.toUtf8(),
            QHostAddress(QStringLiteral("10.213.0.0")).toIPv4Address(), 0xFFFFFF00u);
        return m_responder->isServing();
    }

    std::unique_ptr<OrvelloTest::NetnsPair> m_pair;
    QString m_serial;
    std::unique_ptr<OrvelloTest::SimController> m_claimerSim;
    std::unique_ptr<OrvelloTest::SimController> m_genuine;
    std::unique_ptr<OrvelloTest::ServingResponder> m_responder;
    std::unique_ptr<OrvelloTest::DiscoveryClaimer> m_claims;
    std::unique_ptr<OrvelloTest::NetnsScope> m_inA;
    std::optional<qint64> m_fixed;
};

} // namespace ProjectsTest
