// The Controllers page's model against 200 simulated controllers on
// loopback, 50 of them secured with stored logins: how long activation
// takes, how long the GUI thread goes without serving its events while the
// stored logins run (target: 50 ms at most), and what one status update of
// every row costs (target: 5 ms at most).
#include "controller_network/devices/device_model_tables.h"
#include "controller_network/messages/session_messages.h"
#include "controller_network/node_controller.h"
#include "controllers_views/controller_model.h"
#include "edit_commands/project_commands.h"
#include "forvane/output/controller.h"
#include "kiv/password_store.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "kiv/root_objects.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/undo_controller.h"
#include "talvik_core/core/password_hash.h"

#include "orvello_test/scoped_database.h"
#include "orvello_test/sim_controller.h"
#include "orvello_test/wait_until.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <vector>

using Forvane::NodeKey;
using OrvelloTest::SimController;
using OrvelloTest::SimOptions;

namespace {

// Has to stay a multiple of kReplications: the set-up turns a number into a controller record and
// a replication by dividing, so number 7 is record 1, replication 2, and 200 numbers fill records
// 0 to 39.
constexpr int kControllers = 200;
// The secured controllers are the numbers below this, 0 to 49. The simulators, the stored
// credentials and the logout loop all go by that rule and must agree on it.
constexpr int kSecured = 50;
constexpr int kReplications = 5;

// Made on the first call and handed out again after that, since a process may hold just one
// application object. QGuiApplication keeps references to argc and argv, so both are static and
// outlive the call.
QGuiApplication &application()
{
    static int argc = 1;
    static char name[] = "controllers_views_bench";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        // Qt picks its platform plugin in the constructor, so the variable has to be set before
        // it. Offscreen lets the benchmark run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// The number is padded to three digits, so 7 gives "B007". Records, simulators, credentials and
// look-ups all take their key or serial from here, which is what makes them match.
NodeKey keyOf(int number)
{
    return NodeKey(Forvane::HardwareType(1), QStringLiteral("B%1").arg(number, 3, 10, QLatin1Char('0')));
}

// A location with one imported project of 200 controllers, each reached at
// the address stored for it, the node controller in session with all.
class Site : public Kiv::ProjectDatabaseSource
{
public:
    // nodeController is declared before the databases and the simulators, so it is built before
    // them and destroyed after them. When the set-up cannot go on, the constructor returns early
    // with whyNot filled instead of throwing; callers check that before they measure.
    Site()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become),
          m_project(Archive::makeFrameworkFormat(INT32_MAX, INT32_MAX), Archive::forvaneArrayDefinitions())
    {
        installDeviceModelTables();
        Kiv::setProjectDatabaseSource(this);
        {
            Archive::EditTransaction transaction;
            Kiv::ensureRootObjects();
            transaction.commit();
        }
        // A project holds 40 controllers at most: five replications each.
        for (int id = 0; id < kControllers / kReplications; ++id) {
            // Record id holds the serials of five consecutive numbers: id 1 takes B005 to B009.
            // The addresses set further down use the same split.
            Forvane::Controller controller;
            controller.setKind(1);
            for (int replication = 0; replication < kReplications; ++replication)
                controller.setSerialNumber(quint32(replication), keyOf(id * kReplications + replication).getSerial());
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, controller, quint32(id), m_project.id());
        }
        // Stored with the uuid that databaseIdForProject answers for, which ties this record to
        // the project database. The simulators report the same uuid and revision 1.
        Kiv::Project project;
        project.setProjectUuid(m_uuid);
        project.setRevision(1);
        project.setName(QStringLiteral("Site"));
        const quint32 projectId = OrvelloTest::commitRecord(Kiv::Project::arrayId, project);

        QSet<QString> addresses;
        for (int number = 0; number < kControllers; ++number) {
            SimOptions options;
            options.serial = keyOf(number).getSerial();
            options.projectUuid = m_uuid;
            options.projectRevision = 1;
            // An unsecured simulator has authenticatedGroup in its session from the start. A
            // secured one begins with no group and has it in grantedGroups instead, which leaves
            // something for a login to gain.
            options.sessionGroups = number < kSecured ? 0 : NetMessage::authenticatedGroup;
            if (number < kSecured)
                options.grantedGroups = NetMessage::authenticatedGroup;
            m_sims.push_back(std::make_unique<SimController>(options));
            // The last part runs from 1 to 200, so each simulator gets a host of its own; the part
            // before it stays 0 until there are more than 200 controllers.
            const QHostAddress host(QStringLiteral("127.1.%1.%2").arg(number / 200).arg(number % 200 + 1));
            if (!m_sims.back()->listen(host)) {
                whyNot = QStringLiteral("cannot listen on ") + host.toString();
                return;
            }
            const QString address = host.toString() + ":" + QString::number(m_sims.back()->port());
            addresses.insert(address);
            // Names the controller as record and replication, {1, 2} for number 7. A command that
            // precheck turns down never reaches the undo controller and is deleted here.
            auto *command = new SetControllerAddressCommand(
                qint32(projectId), {quint32(number / kReplications), quint32(number % kReplications)}, address);
            if (command->precheck())
                UndoController::instance()->push(command);
            else
                delete command;
        }
        Archive::runTransaction([] {
            Archive::ObjectPtr edited = Archive::editObject(Kiv::PasswordStore::arrayId, Kiv::PasswordStore::objectId);
            for (int number = 0; number < kSecured; ++number)
                edited.as<Kiv::PasswordStore>()->setCredentials(keyOf(number), QStringLiteral("admin"),
                                                                QStringLiteral("sesame"));
        });
        // Comes after every simulator listens and the credentials are stored, so the node
        // controller finds all of them ready to answer.
        nodeController.setDirectAddresses(addresses);
        for (int number = 0; number < kControllers; ++number) {
            // Each controller gets up to 30 seconds of its own, and its status is sent once it is
            // connected.
            if (!OrvelloTest::waitUntil(
                    [&] { return nodeController.getNodeInfo(keyOf(number)).has(NodeInfo::Connected); }, 30000)) {
                whyNot = QStringLiteral("controller %1 never answered").arg(number);
                return;
            }
            m_sims[std::size_t(number)]->sendStatus();
        }
        // Statuses went out in number order, so the wait is for the last one, recognised by the
        // project's uuid in it.
        OrvelloTest::waitUntil(
            [&] { return nodeController.getNodeInfo(keyOf(kControllers - 1)).status.statusUuid == m_uuid; }, 30000);
    }
    ~Site() override
    {
        // The destructor body runs before the members go, so the address commands are dropped
        // while both databases still exist, and the source is unset before this object ends.
        UndoController::instance()->clear();
        Kiv::setProjectDatabaseSource(nullptr);
    }

    qint32 databaseIdForProject(const QUuid &uuid) const override
    {
        return uuid == m_uuid ? qint32(m_project.id()) : -1;
    }

    // Empty after a complete set-up, otherwise the reason the benchmarks pass to SkipWithError.
    QString whyNot;
    NodeController nodeController;

private:
    QUuid m_uuid = QUuid::createUuid();
    OrvelloTest::ScopedDatabase m_location;
    OrvelloTest::ScopedDatabase m_project;
    std::vector<std::unique_ptr<SimController>> m_sims;
};

void BM_ActivationWithStoredLogins(benchmark::State &state)
{
    application();
    registerArchiveTypes();
    Site site;
    if (!site.whyNot.isEmpty()) {
        state.SkipWithError(qPrintable(site.whyNot));
        return;
    }
    double longestStallMs = 0;
    double activationMs = 0;
    for (auto _ : state) {
        ControllerModel model(&site.nodeController);
        ProgressHandler progress;
        // The gaps between turns of the event loop while the logins run.
        QElapsedTimer sinceTurn;
        QTimer turns;
        // A timer with interval 0 fires on each turn of the event loop, so the time between two
        // timeouts is how long the thread was kept busy. A login step that holds it for 30 ms
        // shows up as a gap of at least 30 ms.
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestStallMs = std::max(longestStallMs, sinceTurn.nsecsElapsed() / 1e6);
            sinceTurn.restart();
        });
        QElapsedTimer clock;
        clock.start();
        model.activateProject(progress);
        activationMs = clock.nsecsElapsed() / 1e6;
        // The whole activation counts as one stall, because the timer measures gaps only from here
        // on. sinceTurn has to be started before the first timeout reads it.
        longestStallMs = std::max(longestStallMs, activationMs);
        sinceTurn.start();
        turns.start();
        OrvelloTest::waitUntil([&] { return !model.hasPendingLogins(); }, 60000);
        turns.stop();
        // The reported time runs from the start of activateProject until no login is pending.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        state.PauseTiming();
        // Puts the site back for the next iteration: all 50 secured controllers must be logged out
        // yet connected again, or the next activation would have fewer logins to run.
        model.deactivateProject();
        for (int number = 0; number < kSecured; ++number)
            site.nodeController.logout(keyOf(number));
        OrvelloTest::waitUntil(
            [&] {
                for (int number = 0; number < kSecured; ++number)
                    if (!site.nodeController.getNodeInfo(keyOf(number)).has(NodeInfo::Connected) ||
                        site.nodeController.isAuthenticated(keyOf(number)))
                        return false;
                return true;
            },
            30000);
        state.ResumeTiming();
    }
    // activation_ms is that of the last iteration, while longest_stall_ms is the greatest over all
    // of them.
    state.counters["activation_ms"] = activationMs;
    state.counters["longest_stall_ms"] = longestStallMs;
}
BENCHMARK(BM_ActivationWithStoredLogins)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StatusUpdateOfEveryRow(benchmark::State &state)
{
    application();
    registerArchiveTypes();
    Site site;
    if (!site.whyNot.isEmpty()) {
        state.SkipWithError(qPrintable(site.whyNot));
        return;
    }
    ControllerModel model(&site.nodeController);
    ProgressHandler progress;
    model.activateProject(progress);
    // Lets the logins finish first, so that their work does not fall into the measured updates.
    OrvelloTest::waitUntil([&] { return !model.hasPendingLogins(); }, 60000);
    for (auto _ : state) {
        // Calls the model's slot directly, once per controller, so one iteration is one update of
        // all 200 rows. No event loop runs in between: work the model might leave to later events
        // is not in the figure.
        for (int number = 0; number < kControllers; ++number)
            model.nodeConfigChanged(keyOf(number));
    }
    model.deactivateProject();
}
BENCHMARK(BM_StatusUpdateOfEveryRow)->Unit(benchmark::kMillisecond);

} // namespace
