#include "shell_application.h"

#include "shell/application_events.h"
#include "shell/kiv_preferences.h"

#include "edit_commands/edit_hooks.h"
#include "edit_commands/playlist_commands.h"
#include "forvane/output/controller.h"
#include "kiv/user.h"
#include "scheduling/event/scheduled_event.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/application_factory.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

#include <gtest/gtest.h>

namespace ShellTest {

namespace {

// Every test case runs in its own process, several at once: each gets its
// own runtime, settings and data folders, so that neither the single-instance
// key nor the settings are shared.
void useOwnFolders()
{
    static QTemporaryDir root;
    // A child that a test starts on the test's own locations keeps its data
    // folder, and has the rest of its own (the single-instance key).
    const bool sharedData = qEnvironmentVariableIsSet("ORVELLO_TEST_SHARED_DATA");
    for (const char *variable : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        if (sharedData && std::strcmp(variable, "XDG_DATA_HOME") == 0)
            continue;
        const QString folder = root.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, folder.toLocal8Bit());
    }
}

const OrvelloTest::ApplicationFactory factory([](int &, char **argv) -> std::unique_ptr<QApplication> {
    useOwnFolders();
    OrvelloApp::options().startControllerNetwork = false;
    // The test program's own options are not the application's.
    static int argc = 1;
    static char *arguments[] = {argv[0], nullptr};
    std::unique_ptr<QApplication> made(OrvelloApp::create(argc, arguments));
    // Any free port for the sync web server: test programs run side by side.
    KivPreferences::instance().setValue(KivPreferences::WebServerPort, 0);
    return made;
});

// The program ends as orvello's own entry ends it: the location closes before
// the test main deletes the application object, whose end takes the windows
// first.
class LocationClosesFirst : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (OrvelloApp::instance())
            closeLocation();
    }
};

[[maybe_unused]] ::testing::Environment *const locationClosesFirst =
    ::testing::AddGlobalTestEnvironment(new LocationClosesFirst);

} // namespace

void ensureLaunched()
{
    if (app().isLaunched())
        return;
    // The constructor posted the launch event, which asks for the dialog;
    // tests that want the dialog post their own.
    ApplicationLaunchedEvent launched(false);
    QCoreApplication::sendEvent(&app(), &launched);
    QCoreApplication::removePostedEvents(&app(), ApplicationLaunchedEvent::type());
}

bool takeExitRequest()
{
    if (!app().exitRequested())
        return false;
    // Ending a loop marks every later one of the thread to end at once;
    // running the application's loop briefly clears that mark.
    QTimer::singleShot(0, &app(), [] { QCoreApplication::exit(0); });
    app().exec();
    app().clearExitRequest();
    return true;
}

void closeLocation()
{
    if (!app().hasOpenProject())
        return;
    app().setProjectModified(false);
    EXPECT_TRUE(app().closeProject());
    QCoreApplication::removePostedEvents(&app(), ShowLaunchDialogEvent::type());
}

void logInWithNewAccount(int level)
{
    if (level == Kiv::noUsersLevel) {
        app().setCurrentUser(-1, level);
        return;
    }
    Kiv::User user;
    user.setName(QStringLiteral("Level %1").arg(level));
    user.setAccessLevel(quint8(level));
    const quint32 id = OrvelloTest::commitRecord(Kiv::User::arrayId, user);
    app().setCurrentUser(qint32(id), level);
}

bool saveNewLocation(OrvelloTest::ScriptedPrompter &prompter, const QString &path)
{
    if (!app().newProject())
        return false;
    prompter.answerSaveFile(path);
    return app().saveProject() && QFile::exists(path);
}

quint32 addEventPlayingANewPlaylist(QDate date, QTime start)
{
    return addEventPlayingANewPlaylist(date, start, [](Scheduling::Event &) {});
}

quint32 addEventPlayingANewPlaylist(QDate date, QTime start, const std::function<void(Scheduling::Event &)> &shape)
{
    Kiv::MediaMetaDataSource *metaData = EditCommands::mediaMetaDataSource();
    if (metaData == nullptr)
        return Archive::noObjectId;
    auto *create = new CreatePlaylistCommand(*metaData);
    UndoController::instance()->push(create);
    if (create->playlistId() < 0)
        return Archive::noObjectId;
    quint32 eventId = Archive::noObjectId;
    const int database = Archive::getCurrentDatabaseId();
    Archive::EditTransaction transaction(database);
    auto event = std::make_shared<Scheduling::Event>();
    Scheduling::Extent extent;
    extent.setStartDate(date);
    extent.setStartTime(start);
    extent.setDuration(3600);
    event->setExtent(extent);
    event->setDataObjectId(create->playlistId());
    shape(*event);
    Archive::addObject(Scheduling::Event::arrayId, eventId, Archive::ObjectPtr(event), database);
    transaction.commit();
    return eventId;
}

bool writeOneControllerProject(const QString &path)
{
    OrvelloTest::ProjectFileSpec spec;
    spec.header.revision = 1;
    spec.fill = [](uint32_t databaseId) {
        Forvane::Controller controller;
        controller.setKind(1);
        controller.setSerialNumber(0, QStringLiteral("0301"));
        OrvelloTest::commitRecord(Forvane::Controller::arrayId, controller, 3, databaseId);
    };
    return OrvelloTest::writeProjectFile(path, spec);
}

} // namespace ShellTest
