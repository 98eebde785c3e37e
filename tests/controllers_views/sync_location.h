/*
 * Builds the fixture that sync dialog tests run in, from stored project data up to a dialog being
 * watched. The constructor lends its folders and preferences to the process-wide sync server,
 * gives the manager a factory that records each dialog it makes, and then writes the project's
 * controllers and files. A test calls startSims to bring controllers online, lets the manager open
 * a dialog, and reads the outcome through the row helpers and the recorded progress. The
 * destructor takes back what the shared server was lent, so the next test starts without pointers
 * into a dead fixture.
 */
#pragma once

// A location for the sync dialog: an imported project loaded in the
// imported-project store whose controller 1 has three replications (serials
// 0202 to 0204) and controller 2 one (0205), media in their folders, the
// sync web server on loopback, the real sync procedure making the real
// dialog, and simulated controllers on their own 127.0.0.k that fetch with
// the real zsync client.

#include "controllers_views/controller_sync_widget.h"

#include "../media_sync/build/build_location.h"
#include "application_framework/settings/preferences.h"
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "media_sync/sync/controller_sync_manager.h"
#include "media_sync/sync/store_content_folders.h"
#include "media_sync/sync/sync_server.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/settings_scope.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace SyncTest {

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;
using OrvelloTest::waitUntil;

// The hardware type is fixed at 1, so the lookups below find only controllers known under that
// type.
inline NodeKey keyOf(const QString &serial)
{
    return NodeKey(Forvane::HardwareType(1), serial);
}

// The folder must already exist, since QFile does not create it. ASSERT_TRUE needs a void function
// and leaves only this one, so after a failed open the caller carries on with the test marked as
// failed.
inline void writeRandom(const QString &path, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class SyncDialogTest : public ::testing::Test
{
protected:
    SyncDialogTest()
        : location({1, 2}),
          preferences(OrvelloTest::SettingsScope::organisation(), settings.application(), SoftwareVersion())
    {
        installDeviceModelTables();
        SyncPreference::addPreferences(preferences);
        // Binding to port 0 asks the system for a free port, so no fixed number is claimed.
        preferences.setValue(SyncPreference::WebServerPort, 0);
        server().setContentFolders(&folders);
        server().setPreferences(&preferences);
        server().setListenAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
        // The factory captures this fixture, and current follows the newest dialog.
        manager.setDialogFactory([this](NodeController &controller) {
            auto *dialog = new ControllerSyncWidget(controller, preferences, nullptr);
            current = dialog;
            // The dialog is the context object, so the connection ends with it. Only the top left
            // cell of a changed range is examined.
            QObject::connect(dialog->controllerModel(), &QAbstractItemModel::dataChanged, dialog,
                             [this, dialog](const QModelIndex &topLeft) {
                                 const QVariant value = topLeft.data();
                                 // Other cells change too; an exact type match keeps just the
                                 // progress values, in order of arrival.
                                 if (value.metaType() == QMetaType::fromType<ProgressVariant>())
                                     progressSeen.push_back(value.value<ProgressVariant>());
                                 Q_UNUSED(dialog);
                             });
            return dialog;
        });
        const std::map<quint32, QStringList> serials = {{1, {"0202", "0203", "0204"}}, {2, {"0205"}}};
        for (const auto &[id, list] : serials) {
            Archive::EditTransaction transaction(location.projectDatabaseId);
            auto *controller = Archive::editObject(Forvane::Controller::arrayId, id, location.projectDatabaseId)
                                   .as<Forvane::Controller>();
            controller->setKind(1);
            controller->setName(QStringLiteral("Stage %1").arg(id));
            // The list position is the replication number: for controller 1, 0 gets 0202, 1 gets
            // 0203 and 2 gets 0204.
            for (int replication = 0; replication < list.size(); ++replication)
                controller->setSerialNumber(quint32(replication), list.at(replication));
            transaction.commit();
            QDir().mkpath(location.controllerFolder(id));
            // Sizes differ by controller: 61000 bytes for id 1 and 62000 for id 2.
            writeRandom(location.controllerFolder(id) + "{" + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                            "}.mp4",
                        60000 + int(id) * 1000);
        }
        const QString header =
            ForvaneProjectStore::instance().projectFolderPath(location.projectUuid) + "/archive.vesk/.tamsel_project";
        QDir().mkpath(QFileInfo(header).path());
        writeRandom(header, 3000);
    }
    // The dialog goes first, while the manager and preferences it was made with still exist. The
    // server is stopped before its folders and preferences are withdrawn, so it does not lose them
    // while running.
    ~SyncDialogTest() override
    {
        delete current.data();
        sims.clear();
        server().stop();
        server().setContentFolders(nullptr);
        server().setPreferences(nullptr);
        server().setListenAddresses({});
    }

    static SyncServer &server() { return SyncServer::instance(); }

    // Simulated controllers for the serials, each on its own 127.0.0.k (or
    // where simHosts puts it), running the location's project; waits until
    // the node controller knows their project.
    void startSims(const QStringList &serials, SimOptions::SyncAnswer answer = SimOptions::SyncAnswer::Fetch,
                   const std::function<void(SimOptions &)> &adjust = {})
    {
        QSet<QString> addresses;
        for (const QString &serial : serials) {
            SimOptions options;
            options.serial = serial;
            options.sessionGroups = NetMessage::authenticatedGroup;
            options.projectUuid = location.projectUuid;
            options.syncAnswer = answer;
            options.syncDelayMs = 100;
            fetchFolders.push_back(std::make_unique<OrvelloTest::TempDir>());
            options.fetchFolder = fetchFolders.back()->path();
            // Runs after the defaults are set and before the simulator is built, so a test can
            // override any option.
            if (adjust)
                adjust(options);
            sims.push_back(std::make_unique<SimController>(options));
            const auto host = simHosts.find(serial);
            // Without an entry in simHosts the serial becomes the last address byte: "0202" reads
            // as decimal 202, giving 127.0.0.202. Such a serial must therefore not exceed 255.
            ASSERT_TRUE(sims.back()->listen(host != simHosts.end()
                                                ? host->second
                                                : QHostAddress(QStringLiteral("127.0.0.%1").arg(serial.toInt()))));
            // The port is read after listen.
            addresses.insert(sims.back()->address().toString() + ":" + QString::number(sims.back()->port()));
        }
        nodeController.setDirectAddresses(addresses);
        for (const auto &sim : sims) {
            const NodeKey key = keyOf(sim->options().serial);
            ASSERT_TRUE(waitUntil([&] { return nodeController.getNodeInfo(key).has(NodeInfo::Connected); }, 10000));
            // The status is sent only once the connection is up; the next wait then checks that
            // its project has arrived.
            sim->sendStatus();
            ASSERT_TRUE(waitUntil(
                [&] { return nodeController.getNodeInfo(key).status.statusUuid == location.projectUuid; }, 10000));
        }
    }
    // The reference survives later startSims calls, because the vector holds pointers and growing
    // it does not move the simulators.
    SimController &sim(const QString &serial)
    {
        for (auto &each : sims)
            if (each->options().serial == serial)
                return *each;
        throw std::out_of_range("no such controller");
    }
    // Gives -1 both when no dialog is open and when the dialog has no row for the serial.
    int statusOf(const QString &serial) const
    {
        const ControllerSyncModel::Row *row = current ? current->controllerModel()->rowOf(keyOf(serial)) : nullptr;
        return row ? row->status : -1;
    }
    // The status cell of the controller's row in the dialog shown now.
    QModelIndex statusIndexOf(const QString &serial) const
    {
        if (!current)
            return {};
        const ControllerSyncModel &model = *current->controllerModel();
        // Column 1 holds the serial and column 3 the status. The index is valid only until the
        // model changes, so fetch it again rather than keep it.
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 1).data().toString() == serial)
                return model.index(row, 3);
        return {};
    }
    // Deferred deletions are delivered here explicitly, so a dialog closed with deleteLater is
    // really destroyed before the check.
    bool dialogGone()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return current.isNull() && !manager.dialog();
    }

    // Members are built in this order and destroyed in reverse: preferences needs settings, and
    // manager needs nodeController and preferences.
    OrvelloTest::SettingsScope settings;
    OrvelloTest::ScriptedPrompter prompter;
    BuildTest::BuildLocation location;
    StoreContentFolders folders;
    Preferences preferences;
    NodeController nodeController;
    ControllerSyncManager manager{nodeController, preferences};
    // Becomes null by itself when the dialog is deleted, whoever deletes it.
    QPointer<ControllerSyncWidget> current;
    std::vector<ProgressVariant> progressSeen;
    // Declared before sims so that the folders outlast the simulators fetching into them.
    std::vector<std::unique_ptr<OrvelloTest::TempDir>> fetchFolders;
    std::vector<std::unique_ptr<SimController>> sims;
    // Fill this before calling startSims, which reads it as each simulator starts listening.
    std::map<QString, QHostAddress> simHosts;
};

} // namespace SyncTest
