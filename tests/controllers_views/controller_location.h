/*
 * Builds projects and the simulated controllers that belong to them, so that a test can join the
 * two over real sockets. The serial number ties them together: addProject stores it in a
 * controller record, startSim gives it to a simulator, and keyOf turns it into the key by which
 * the node controller is asked. Starting a simulator tells the node controller nothing; the test
 * hands it the address from addressOf, itself or through the model, and then waits for the
 * session.
 */
#pragma once

// The location of the controller views' tests: imported projects whose
// controllers are simulated show controllers on loopback (each its own
// 127.0.0.k), reached at the addresses the tests type into the model, and
// the application's node controller.

#include "project_location.h"

#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "forvane/output/controller.h"
#include "kiv/password_store.h"
#include "talvik_core/core/password_hash.h"

#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"

#include <QHostAddress>

#include <map>
#include <memory>
#include <vector>

namespace ProjectsTest {

// The hardware type is fixed, so two keys made here are equal when their serials are.
inline Forvane::NodeKey keyOf(const QString &serial)
{
    return Forvane::NodeKey(Forvane::HardwareType(1), serial);
}

class ControllerLocation : public ProjectLocation
{
protected:
    ControllerLocation() { installDeviceModelTables(); }
    // Ends the simulators while the node controller still exists, whatever the order in which the
    // members are declared.
    ~ControllerLocation() override { sims.clear(); }

    // An imported project whose controllers (by id) have these serial
    // numbers by replication.
    quint32 addProject(const QString &name, const std::map<quint32, std::map<quint32, QString>> &controllers,
                       quint32 revisionNumber = 1, QUuid uuid = QUuid())
    {
        // Without a given uuid two calls make two different projects. A test whose simulator has
        // to run this project passes its own.
        if (uuid.isNull())
            uuid = QUuid::createUuid();
        const quint32 database = importedDatabase(uuid);
        // A controller with an empty map of serials still gets its record. The records are
        // committed before the revision is added, so they are there once the project appears.
        for (const auto &[id, serials] : controllers) {
            Forvane::Controller controller;
            controller.setKind(1);
            controller.setName(QStringLiteral("C%1").arg(id));
            for (const auto &[replication, serial] : serials)
                controller.setSerialNumber(replication, serial);
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, controller, id, database);
        }
        return addRevision(revision(uuid, name, revisionNumber));
    }

    // A simulated controller on 127.0.0.<host> running the project's given
    // revision.
    OrvelloTest::SimController &startSim(const QString &serial, int host, const QUuid &project, quint32 revisionNumber,
                                         const std::function<void(OrvelloTest::SimOptions &)> &change = {})
    {
        // The change runs after the defaults and before the simulator is built, so it can replace
        // them, as secured() does with the session's groups.
        OrvelloTest::SimOptions options;
        options.serial = serial;
        options.sessionGroups = NetMessage::authenticatedGroup;
        options.projectUuid = project;
        options.projectRevision = revisionNumber;
        if (change)
            change(options);
        sims.push_back(std::make_unique<OrvelloTest::SimController>(options));
        // A failed listen is recorded and the test goes on, since an ASSERT cannot leave a
        // function that returns a value. The reference stays good when more simulators are added:
        // the vector moves the pointers, not the simulators.
        EXPECT_TRUE(sims.back()->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(host))));
        return *sims.back();
    }

    static QString addressOf(const OrvelloTest::SimController &sim)
    {
        return sim.address().toString() + ":" + QString::number(sim.port());
    }

    // A secured controller: it grants a login only with the password.
    static std::function<void(OrvelloTest::SimOptions &)> secured(const QString &password)
    {
        // The session starts without groups and gains them by a login. The response expected for
        // the password and this session's key is looked for in the frame, so the user name is not
        // compared. The password is captured by value because the functions outlive this call.
        return [password](OrvelloTest::SimOptions &options) {
            options.sessionGroups = 0;
            options.grantedGroups = NetMessage::authenticatedGroup;
            options.acceptLogin = [password](const QByteArray &frame, quint32 sessionKey) {
                return frame.contains(makeControllerLoginResponse(password, sessionKey));
            };
        };
    }

    static void storeCredentials(const Forvane::NodeKey &key, const QString &user, const QString &password)
    {
        Archive::EditTransaction transaction;
        Archive::ObjectPtr store = Archive::editObject(Kiv::PasswordStore::arrayId, Kiv::PasswordStore::objectId);
        store.as<Kiv::PasswordStore>()->setCredentials(key, user, password);
        transaction.commit();
    }

    // Connected means that there is a session, not a login: a secured controller can be connected
    // and not authenticated.
    bool waitConnected(const QString &serial)
    {
        return OrvelloTest::waitUntil(
            [&] { return nodeController.getNodeInfo(keyOf(serial)).has(NodeInfo::Connected); }, 10000);
    }

    NodeController nodeController;
    std::vector<std::unique_ptr<OrvelloTest::SimController>> sims;
};

} // namespace ProjectsTest
