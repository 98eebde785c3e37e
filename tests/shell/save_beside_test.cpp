#include "shell_application.h"

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_project.h"

#include "orvello_test/child_process.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace ShellTest;

namespace {

// Syncs a new file at path from this thread: a mark in the trace.
bool syncMarker(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool synced = file >= 0 && ::fsync(file) == 0;
    if (file >= 0)
        ::close(file);
    return synced;
}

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
    QFile pidFile(arguments.value(1));
    if (!pidFile.open(QIODevice::WriteOnly) ||
        pidFile.write(QByteArray::number(qint64(::getpid())) + '\n' +
                      QFile::encodeName(QFileInfo(app().getWorkingFolderPath()).canonicalFilePath())) <= 0)
        return 1;
    pidFile.close();
    app().setProjectModified(false);
    return app().closeProject() ? 0 : 1;
});

} // namespace

// The window's thread never waits for the disk in a Save: every data or
// folder sync of the location's file and of its working folder, in the
// first save into a new file and in a save over it, comes from a thread
// beside it while the window turns.
TEST(SaveBesideTheWindow, NoFlushOfASaveRunsOnTheWindowsThread)
{
    OrvelloTest::TempDir dir;
    const QString pidPath = dir.filePath("pid");
    const QString marker = dir.filePath("saves");
    QString why;
    const std::optional<QStringList> trace = OrvelloTest::traceChild(
        "save-location-twice", {dir.path(), pidPath, marker}, "fsync,fdatasync,sync_file_range,syncfs,sync", &why);
    if (!trace)
        GTEST_SKIP() << why.toStdString();
    QFile pidFile(pidPath);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QStringList facts = QString::fromUtf8(pidFile.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(facts.size(), 2);
    const QString mainThread = facts.at(0);
    const QString workingFolder = facts.at(1);
    ASSERT_FALSE(workingFolder.isEmpty());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString begin = QFileInfo(marker + "-begin").canonicalFilePath();
    const QString end = QFileInfo(marker + "-end").canonicalFilePath();
    const QRegularExpression call(R"(^(\d+)\s+(\w+)\((?:\d+<([^>]*)>)?)");
    bool begun = false;
    bool ended = false;
    int beside = 0;
    QStringList onMain;
    for (const QString &line : *trace) {
        const QRegularExpressionMatch match = call.match(line);
        if (!match.hasMatch())
            continue;
        const QString file = match.captured(3);
        if (file == begin) {
            begun = true;
            continue;
        }
        if (file == end) {
            ended = true;
            break;
        }
        const bool location = file.startsWith(folder + "/") || file == folder || file == workingFolder ||
                              file.startsWith(workingFolder + "/");
        if (!begun || (!file.isEmpty() && !location))
            continue;
        if (match.captured(1) == mainThread)
            onMain.append(line);
        else
            ++beside;
    }
    ASSERT_TRUE(begun && ended) << trace->join('\n').toStdString();
    EXPECT_TRUE(onMain.isEmpty()) << onMain.join('\n').toStdString();
    // Both saves' files and folders: the database's, the file's.
    EXPECT_GE(beside, 8) << trace->join('\n').toStdString();
}
