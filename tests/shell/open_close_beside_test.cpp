#include "shell_application.h"
#include "traced_calls.h"

#include "edit_commands/project_commands.h"
#include "controllers_views/login_dialog.h"
#include "kiv/project_revision.h"
#include "kiv/user.h"
#include "media_sync/media/media_metadata_provider.h"
#include "shell/orvello_project.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/child_process.h"
#include "orvello_test/modal_driver.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

// A new location that imports a project (when given) and guards itself by
// a login (withUser), saved as the file and closed.
bool saveClosedLocation(OrvelloTest::ScriptedPrompter &prompter, const QString &path, const QString &projectFile,
                        bool withUser = false)
{
    if (!app().newProject())
        return false;
    if (withUser) {
        Kiv::User user;
        user.setName(QStringLiteral("Ana"));
        user.setAccessLevel(0);
        user.setNumber(1);
        OrvelloTest::commitRecord(Kiv::User::arrayId, user);
    }
    if (!projectFile.isEmpty()) {
        auto *command = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
        if (!command->precheck()) {
            delete command;
            return false;
        }
        UndoController::instance()->push(command);
        if (Archive::getArrayObjectCount(Kiv::Project::arrayId) != 1)
            return false;
    }
    prompter.answerSaveFile(path);
    return app().saveProject() && app().closeProject();
}

// Three locations saved into the folder named first, the first importing a
// project, the third guarded by a login. Between syncs of the files named
// third with "-begin" and "-end", the main thread opens the first, opens
// the second in its place (which closes the first), closes it, opens the
// first again, opens the third in its place but cancels its login (the
// first stays open), and closes the first. The process id (its main
// thread's) and the folder of the working folders go into the file named
// second, one a line.
int openAndCloseLocations(const QStringList &arguments)
{
    ensureLaunched();
    OrvelloTest::ScriptedPrompter prompter;
    const QString folder = arguments.value(0);
    const QString first = folder + QStringLiteral("/North.ovl");
    const QString second = folder + QStringLiteral("/South.ovl");
    const QString guarded = folder + QStringLiteral("/Quay.ovl");
    const QString projectFile = folder + QStringLiteral("/show.fvp");
    if (!writeOneControllerProject(projectFile) || !saveClosedLocation(prompter, first, projectFile) ||
        !saveClosedLocation(prompter, second, QString()) || !saveClosedLocation(prompter, guarded, QString(), true))
        return 1;
    if (!syncMarker(arguments.value(2) + QStringLiteral("-begin")))
        return 1;
    if (!app().openProjectFile(first) || !app().openProjectFile(second) || !app().closeProject() ||
        !app().openProjectFile(first))
        return 1;
    {
        bool loginCancelled = false;
        OrvelloTest::ModalDriver driver;
        driver.then([&loginCancelled](QWidget *modal) {
            loginCancelled = qobject_cast<LoginUsersDialog *>(modal) != nullptr;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        if (app().openProjectFile(guarded) || !loginCancelled || QFileInfo(app().getProjectPath()) != QFileInfo(first))
            return 1;
    }
    if (!app().closeProject() || !syncMarker(arguments.value(2) + QStringLiteral("-end")))
        return 1;
    return writeChildFacts(arguments.value(1), OrvelloProject::cacheRoot()) ? 0 : 1;
}

[[maybe_unused]] const OrvelloTest::ChildMode openAndClose("open-close-locations", openAndCloseLocations);

} // namespace

// The window's thread never waits for the disk while a location opens or
// closes: every data or folder sync and every removal of a folder's tree
// in an open, in the open of another location in its place, in an open
// whose login is cancelled, and in a close, comes from a thread beside it
// while the window turns.
TEST(OpenCloseBesideTheWindow, NoFlushOrTreeRemovalOfAnOpenOrACloseRunsOnTheWindowsThread)
{
    OrvelloTest::TempDir dir;
    const QString pidPath = dir.filePath("pid");
    const QString marker = dir.filePath("opens");
    QString why;
    const std::optional<QStringList> trace =
        OrvelloTest::traceChild("open-close-locations", {dir.path(), pidPath, marker},
                                "fsync,fdatasync,sync_file_range,syncfs,sync,rmdir,unlinkat", &why);
    if (!trace)
        GTEST_SKIP() << why.toStdString();
    const std::optional<ChildFacts> facts = readChildFacts(pidPath);
    ASSERT_TRUE(facts);
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const MarkedCalls marked = callsBetweenMarks(*trace, marker);
    int syncsBeside = 0;
    int removalsBeside = 0;
    QStringList onMain;
    for (const TracedCall &call : marked.calls) {
        // Single files unlinked (a lock, a leftover) are no tree; a folder
        // removed is the end of one.
        const bool removal = call.name == QLatin1String("rmdir") || call.line.contains(QLatin1String("AT_REMOVEDIR"));
        if (call.name == QLatin1String("unlinkat") && !removal)
            continue;
        if (!call.file.isEmpty() && !isUnder(call.file, folder) && !isUnder(call.file, facts->folder))
            continue;
        if (call.thread == facts->mainThread)
            onMain.append(call.line);
        else if (removal)
            ++removalsBeside;
        else
            ++syncsBeside;
    }
    ASSERT_TRUE(marked.begun && marked.ended) << trace->join('\n').toStdString();
    EXPECT_TRUE(onMain.isEmpty()) << onMain.join('\n').toStdString();
    // The opens' unpacks and records, the closes' records.
    EXPECT_GE(syncsBeside, 6) << trace->join('\n').toStdString();
    // The imported project's folder at each close of the first location.
    EXPECT_GE(removalsBeside, 2) << trace->join('\n').toStdString();
}
