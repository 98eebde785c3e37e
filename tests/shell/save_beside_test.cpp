#include "shell_application.h"
#include "traced_calls.h"

#include "edit_commands/project_commands.h"
#include "kiv/project_revision.h"
#include "media_sync/media/media_metadata_provider.h"
#include "project_loading/forvane_project_store.h"
#include "shell/orvello_project.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/undo_controller.h"

#include "orvello_test/child_process.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

using namespace ShellTest;

namespace {

// A new location saved by the user into the folder named first, changed and
// saved again. The process id (its main thread's) and the location's working
// folder go into the file named second, one a line; the main thread syncs
// the files named third with "-begin" and "-end" just before and after the
// saves, so that what comes before (the new location's folder being made)
// and after (its close) is told apart.
[[maybe_unused]] const OrvelloTest::ChildMode saveTwice("save-location-twice", [](const QStringList &arguments) {
    ensureLaunched();
    OrvelloTest::ScriptedPrompter prompter;
    if (!app().newProject())
        return 1;
    if (!syncMarker(arguments.value(2) + QStringLiteral("-begin")))
        return 1;
    const QString path = arguments.value(0) + QStringLiteral("/Dock.ovl");
    prompter.answerSaveFile(path);
    if (!app().saveProject() || !QFile::exists(path))
        return 1;
    if (addEventPlayingANewPlaylist() == Archive::noObjectId || !app().saveProject() || app().project()->isModified() ||
        !syncMarker(arguments.value(2) + QStringLiteral("-end")))
        return 1;
    if (!writeChildFacts(arguments.value(1), app().getWorkingFolderPath()))
        return 1;
    app().setProjectModified(false);
    return app().closeProject() ? 0 : 1;
});

// Imports a project into the open location and puts a file into its content
// cache: the folders a Save As takes along. False when a step fails.
bool fillCachedFolders(const QString &folder)
{
    const QString projectFile = folder + QStringLiteral("/show.fv2");
    if (!writeOneControllerProject(projectFile))
        return false;
    auto *import = new ImportForvaneProjectsCommand(*app().metaDataProvider(), QStringList{projectFile});
    if (!import->precheck()) {
        delete import;
        return false;
    }
    UndoController::instance()->push(import);
    if (Archive::getArrayObjectCount(Kiv::Project::arrayId) != 1u)
        return false;
    const QString cached = app().getWorkingFolderPath() + QLatin1Char('/') +
                           QLatin1String(ForvaneProjectStore::contentFolderName) + QStringLiteral("/cache/marker");
    QFile file(cached);
    return QDir().mkpath(QFileInfo(cached).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(QByteArray(256 * 1024, 'c')) == 256 * 1024;
}

// Whether the open location's working folder holds the imported project and
// the content cache's file that fillCachedFolders made.
bool holdsCachedFolders()
{
    const QString folder = app().getWorkingFolderPath();
    const QDir projects(folder + QLatin1Char('/') + QLatin1String(ForvaneProjectStore::projectsFolderName));
    return !projects.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty() &&
           QFileInfo(folder + QLatin1Char('/') + QLatin1String(ForvaneProjectStore::contentFolderName) +
                     QStringLiteral("/cache/marker"))
                   .size() == 256 * 1024;
}

// A saved and changed location copied by the user (the first argument
// names how: "as-new", "as-over", "as-imports" for a Save As of a location
// that imports a project and has a content cache, or "archive") into the
// folder named second.
// The main thread's process id and the folder of all working folders go
// into the file named third, one a line; the main thread syncs the files
// named fourth with "-begin" and "-end" just before and after the copy.
[[maybe_unused]] const OrvelloTest::ChildMode copyOnce("copy-location-once", [](const QStringList &arguments) {
    ensureLaunched();
    OrvelloTest::ScriptedPrompter prompter;
    const QString how = arguments.value(0);
    const QString folder = arguments.value(1);
    const QString path = folder + QStringLiteral("/Dock.ovl");
    const QString copy = folder + (how == QLatin1String("archive") ? QStringLiteral("/Dock.archive.ovl")
                                                                   : QStringLiteral("/Dock copy.ovl"));
    if (!saveNewLocation(prompter, path) || addEventPlayingANewPlaylist() == Archive::noObjectId)
        return 1;
    const bool imports = how == QLatin1String("as-imports");
    if (imports && !fillCachedFolders(folder))
        return 1;
    // A file that the copy replaces, as the save dialog let the user choose.
    if (how == QLatin1String("as-over") && !QFile::copy(path, copy))
        return 1;
    prompter.answerSaveFile(copy);
    if (!syncMarker(arguments.value(3) + QStringLiteral("-begin")))
        return 1;
    const Talvik::Result<> copied = how == QLatin1String("archive") ? app().archiveProject() : app().saveProjectAs();
    if (!syncMarker(arguments.value(3) + QStringLiteral("-end")))
        return 1;
    // The location has no way to copy its database into an archive: that
    // fails without a word, and the location stays as it was.
    const bool asExpected =
        how == QLatin1String("archive")
            ? !copied && copied.error().isEmpty() && app().getProjectPath() == path
            : copied && app().getProjectPath() == copy && QFileInfo(copy).size() > 0 && !app().project()->isModified();
    if (!asExpected || (imports && !holdsCachedFolders()))
        return 1;
    if (!writeChildFacts(arguments.value(2), OrvelloProject::cacheRoot()))
        return 1;
    app().setProjectModified(false);
    return app().closeProject() ? 0 : 1;
});

// The traced calls: every sync, and the writes and copies of data that pack
// a location file or fill the folders a Save As takes along.
constexpr char kTracedCalls[] = "fsync,fdatasync,sync_file_range,syncfs,sync,write,sendfile,copy_file_range,ioctl";

// The calls of the trace that concern the location between the child's two
// marks: those of the main thread, and how many came from other threads.
// inside: whether a file named by a call is the location's.

struct LocationCalls
{
    bool begun = false;
    bool ended = false;
    QStringList onMain;
    int beside = 0;
    // Of those beside: the calls on the imported projects or content cache.
    int cachedBeside = 0;
};

// Whether file lies in the imported-project store or the content cache of
// a working folder.
bool isCached(const QString &file)
{
    for (const char *name : {ForvaneProjectStore::projectsFolderName, ForvaneProjectStore::contentFolderName}) {
        const QString folder = QLatin1Char('/') + QLatin1String(name);
        if (file.endsWith(folder) || file.contains(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

LocationCalls locationCalls(const QStringList &trace, const QString &mainThread, const QString &marker,
                            const std::function<bool(const QString &)> &inside)
{
    const MarkedCalls marked = callsBetweenMarks(trace, marker);
    LocationCalls calls{marked.begun, marked.ended, {}, 0, 0};
    // Of the writes and copies, only those of the location file being
    // packed and of the folders a Save As takes along: the database's
    // records are written on the window's thread by design.
    static const QStringList dataCalls{QStringLiteral("write"), QStringLiteral("sendfile"),
                                       QStringLiteral("copy_file_range"), QStringLiteral("ioctl")};
    for (const TracedCall &call : marked.calls) {
        if (!call.file.isEmpty() && !inside(call.file))
            continue;
        const bool cached = isCached(call.file);
        if (dataCalls.contains(call.name) && !call.file.contains(QLatin1String(".ovl.saving-")) && !cached)
            continue;
        if (call.thread == mainThread) {
            calls.onMain.append(call.line);
        } else {
            ++calls.beside;
            calls.cachedBeside += cached ? 1 : 0;
        }
    }
    return calls;
}

} // namespace

// The window's thread never waits for the disk in a Save: every data or
// folder sync of the location's file and of its working folder, and the
// packing of the file, in the first save into a new file and in a save
// over it, come from a thread beside it while the window turns.
TEST(SaveBesideTheWindow, NoFlushOfASaveRunsOnTheWindowsThread)
{
    OrvelloTest::TempDir dir;
    const QString pidPath = dir.filePath("pid");
    const QString marker = dir.filePath("saves");
    QString why;
    const std::optional<QStringList> trace =
        OrvelloTest::traceChild("save-location-twice", {dir.path(), pidPath, marker}, kTracedCalls, &why);
    if (!trace)
        GTEST_SKIP() << why.toStdString();
    const std::optional<ChildFacts> facts = readChildFacts(pidPath);
    ASSERT_TRUE(facts);
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const LocationCalls calls = locationCalls(*trace, facts->mainThread, marker, [&](const QString &file) {
        return isUnder(file, folder) || isUnder(file, facts->folder);
    });
    ASSERT_TRUE(calls.begun && calls.ended) << trace->join('\n').toStdString();
    EXPECT_TRUE(calls.onMain.isEmpty()) << calls.onMain.join('\n').toStdString();
    // Both saves' files and folders: the database's, the file's.
    EXPECT_GE(calls.beside, 8) << trace->join('\n').toStdString();
}

// Nor in a copy of the location: the new working folder made, the database
// copied into it, the new file packed and put in place, and the folder the
// copy leaves, in a Save As into a new file and over one, and in an
// Archive; and the imported projects and the content cache that a Save As
// copies into the new working folder. Every data or folder sync of a
// location file or of a working folder, the packing and the copies of the
// cached folders come from a thread beside the window's while it turns.
TEST(SaveBesideTheWindow, NoFlushOfACopyRunsOnTheWindowsThread)
{
    struct Case
    {
        const char *how;
        // The syncs beside at least: the new folder's name and record, and
        // for a Save As the database's files and folders and the new file.
        int leastBeside;
        // Of those, the writes or copies of the cached folders' files.
        int leastCached;
    };
    const Case cases[] = {{"as-new", 8, 0}, {"as-over", 8, 0}, {"as-imports", 8, 1}, {"archive", 2, 0}};
    for (const Case &copy : cases) {
        SCOPED_TRACE(copy.how);
        OrvelloTest::TempDir dir;
        const QString pidPath = dir.filePath("pid");
        const QString marker = dir.filePath("copy");
        QString why;
        const std::optional<QStringList> trace =
            OrvelloTest::traceChild("copy-location-once", {copy.how, dir.path(), pidPath, marker}, kTracedCalls, &why);
        if (!trace)
            GTEST_SKIP() << why.toStdString();
        const std::optional<ChildFacts> facts = readChildFacts(pidPath);
        ASSERT_TRUE(facts);
        const QString folder = QFileInfo(dir.path()).canonicalFilePath();
        const LocationCalls calls = locationCalls(*trace, facts->mainThread, marker, [&](const QString &file) {
            return isUnder(file, folder) || isUnder(file, facts->folder);
        });
        ASSERT_TRUE(calls.begun && calls.ended) << trace->join('\n').toStdString();
        EXPECT_TRUE(calls.onMain.isEmpty()) << calls.onMain.join('\n').toStdString();
        EXPECT_GE(calls.beside, copy.leastBeside) << trace->join('\n').toStdString();
        EXPECT_GE(calls.cachedBeside, copy.leastCached) << trace->join('\n').toStdString();
    }
}
