// Work that an instance which ended with the location open left in its
// working folder, through the real application's open: what is offered,
// what the user is told, and what opens.

#include "damaged_database.h"
#include "shell_application.h"

#include "application_framework/gui/widgets/progress_overlay_widget.h"
#include "kiv/playlist.h"
#include "shell/gui/kiv_window.h"
#include "shell/gui/orvello_gui.h"
#include "shell/orvello_project.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/core/file_utils.h"
#include "talvik_core/io/folder_manifest.h"

#include "orvello_test/thread_cpu.h"
#include "orvello_test/child_process.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ShellTest;
using Talvik::PromptButton;
using Talvik::PromptSeverity;

namespace {

// Every file below a folder by relative path, with a digest of its bytes; the lock is
// the holder's, not the work's.
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String(".lock"))
            continue;
        QFile file(path);
        files[QDir(folder).relativeFilePath(path)] =
            file.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex().left(16)
                : "<unreadable>";
    }
    return files;
}

// The application opening a file as the user does, in a process of its own
// that a preloaded module makes fail one call: "set-aside" answers the
// question about an unreadable working copy with Open as Saved, anything
// else leaves every question at its default. Each prompt is written to the
// file named third, then the number of playlists the open loaded, and the
// process ends as a killed instance does.
[[maybe_unused]] const OrvelloTest::ChildMode
    openUnderFault("open-location-under-fault", [](const QStringList &arguments) -> int {
        ensureLaunched();
        OrvelloTest::ScriptedPrompter prompter;
        if (arguments.value(1) == QLatin1String("set-aside"))
            prompter.answer(PromptButton::Yes);
        // What the open came to is read from the folder and the prompts below.
        static_cast<void>(app().openProjectFile(arguments.value(0)));
        QFile out(arguments.value(2));
        if (!out.open(QIODevice::WriteOnly))
            return 2;
        for (const auto &prompt : prompter.prompts())
            out.write((prompt.message.title + QStringLiteral(": ") + prompt.message.text + QLatin1Char(' ') +
                       prompt.message.informativeText)
                          .toUtf8() +
                      '\n');
        if (app().hasOpenProject())
            out.write("Playlists loaded: " +
                      QByteArray::number(Archive::getArrayObjectCount(Kiv::Playlist::arrayId,
                                                                      uint32_t(app().project()->getDatabaseId()))) +
                      '\n');
        out.close();
        ::kill(::getpid(), SIGKILL);
        return 1;
    });

// The same under a fault, then a playlist added and the location saved into
// its file, as the user goes on working in a location opened as saved.
[[maybe_unused]] const OrvelloTest::ChildMode
    editAndSaveUnderFault("edit-and-save-location-under-fault", [](const QStringList &arguments) -> int {
        ensureLaunched();
        OrvelloTest::ScriptedPrompter prompter;
        if (!app().openProjectFile(arguments.value(0)))
            return 2;
        // Two, where the work set aside has one: the two are told apart.
        if (addEventPlayingANewPlaylist() == Archive::archive_exception::noId ||
            addEventPlayingANewPlaylist(QDate(2026, 6, 16)) == Archive::archive_exception::noId || !app().saveProject())
            return 3;
        closeLocation();
        return 0;
    });

class LeftWork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLaunched();
        m_path = m_temp.filePath(QStringLiteral("left.ovl"));
        ASSERT_TRUE(saveNewLocation(m_prompter, m_path));
        m_filePlaylists = playlists();
        closeLocation();
        m_prompter.clear();
    }
    void TearDown() override { closeLocation(); }

    static quint32 playlists()
    {
        return Archive::getArrayObjectCount(Kiv::Playlist::arrayId, uint32_t(app().project()->getDatabaseId()));
    }

    // Opens the file, adds a playlist and saves the database into the folder
    // as the autosave does, and ends as a killed instance would: the working
    // folder is as it was before the closing tidied it. Empty on failure.
    // A file of size bytes at large (relative to the folder), when given,
    // comes into the folder before the save and stays out of the copy.
    QString leaveAutosavedWork(const QString &large = QString(), qint64 size = 0)
    {
        if (!app().openProjectFile(m_path)) {
            ADD_FAILURE() << m_prompter.summaries().join('\n').toStdString();
            return QString();
        }
        const QString folder = app().project()->workingFolder();
        // Beside the folder, on its file system, where no clean-up looks.
        const QString largeAside = QFileInfo(folder).absolutePath() + QStringLiteral("/large-aside.bin");
        if (!large.isEmpty()) {
            EXPECT_TRUE(writeLargeFile(folder + QLatin1Char('/') + large, size));
        }
        EXPECT_NE(addEventPlayingANewPlaylist(), Archive::archive_exception::noId);
        m_workPlaylists = playlists();
        Archive::saveDatabase(uint32_t(app().project()->getDatabaseId()), 0);
        if (!large.isEmpty()) {
            EXPECT_TRUE(QFile::rename(folder + QLatin1Char('/') + large, largeAside));
        }
        const QString copy = m_temp.filePath(QStringLiteral("left-copy"));
        FileUtils::removePath(copy);
        EXPECT_TRUE(FileUtils::copyPath(folder, copy));
        closeLocation();
        EXPECT_TRUE(FileUtils::removePath(folder));
        EXPECT_TRUE(FileUtils::copyPath(copy, folder));
        if (!large.isEmpty()) {
            EXPECT_TRUE(QFile::rename(largeAside, folder + QLatin1Char('/') + large));
        }
        QFile::remove(folder + QStringLiteral("/.lock"));
        m_prompter.clear();
        return folder;
    }

    // Noise in every 64 KiB, the rest a hole: little disk, all of it read.
    static bool writeLargeFile(const QString &path, qint64 size)
    {
        QFile large(path);
        if (!large.open(QIODevice::WriteOnly) || !large.resize(size))
            return false;
        QRandomGenerator noise(11);
        QByteArray bytes(256, Qt::Uninitialized);
        for (qint64 at = 0; at < size; at += 64 * 1024) {
            noise.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            if (!large.seek(at) || large.write(bytes) != bytes.size())
                return false;
        }
        return large.flush();
    }

    // A killed instance leaves its lock, which the open reads to see that
    // its holder is gone: the lock of a process that has ended.
    static bool leaveStaleLock(const QString &folder)
    {
        static const QByteArray staleLock = [] {
            QProcess ended;
            ended.start(QStringLiteral("true"), {});
            ended.waitForStarted();
            const qint64 pid = ended.processId();
            ended.waitForFinished();
            return QByteArray::number(pid) + "\norvello\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        }();
        QFile lock(folder + QStringLiteral("/.lock"));
        return lock.open(QIODevice::WriteOnly | QIODevice::Truncate) && lock.write(staleLock) == staleLock.size();
    }

    // The next run of a fault table starts from the work as it was left: the
    // location closed, what a run set aside beside the folder gone, and the
    // copy of the left work in the folder with its killed holder's lock (the
    // copy was taken while this process held the folder).
    bool startAgainFromTheLeftWork(const QString &folder, const QString &copy)
    {
        closeLocation();
        for (const QString &aside : setAsideOf(folder))
            FileUtils::removePath(aside);
        FileUtils::removePath(folder);
        return FileUtils::copyPath(copy, folder) && leaveStaleLock(folder);
    }

    int recoverQuestions() const
    {
        int asked = 0;
        for (const auto &prompt : m_prompter.prompts(PromptSeverity::Question))
            asked += prompt.message.title == QLatin1String("Recover Changes") ? 1 : 0;
        return asked;
    }

    // The module a child preloads to fail its calls, after the build's own
    // preload where it has one.
    static QString faultPreload()
    {
        QString preload = QStringLiteral(ORVELLO_KILL_AT_CREATE);
#ifdef ORVELLO_CHILD_PRELOAD
        preload.prepend(QStringLiteral(ORVELLO_CHILD_PRELOAD ":"));
#endif
        return preload;
    }

    // What a child's open under a fault left: whether a fault was met (its
    // log holds a line), and what its prompts said, of which nothing calls
    // the lock live or the work lost or damaged.
    struct FaultedOpen
    {
        bool faulted = false;
        QString said;
    };
    static FaultedOpen faultedOpenOf(const QString &failedLog, const QString &prompts)
    {
        FaultedOpen open;
        QFile log(failedLog);
        open.faulted = log.open(QIODevice::ReadOnly) && !log.readAll().isEmpty();
        QFile said(prompts);
        EXPECT_TRUE(said.open(QIODevice::ReadOnly)) << "the program ended before its open returned";
        open.said = QString::fromUtf8(said.readAll());
        for (const char *never : {"Location is locked", "can't be recovered", "damaged"})
            EXPECT_FALSE(open.said.contains(QLatin1String(never))) << open.said.toStdString();
        return open;
    }

    // The work that a child's open under a fault left is whole where the
    // open left it (the working folder, or the last folder set aside from
    // it), and the next normal open offers it and opens it: whether it was
    // set aside.
    bool theWorkIsOfferedAgain(const QString &folder, const std::map<QString, QByteArray> &left, const QString &said)
    {
        const QStringList asides = setAsideOf(folder);
        const QString holder = asides.isEmpty() ? folder : asides.last();
        EXPECT_EQ(snapshot(holder), left) << holder.toStdString() << "\n" << said.toStdString();
        m_prompter.clear();
        m_prompter.answer(PromptButton::Yes);
        EXPECT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
        EXPECT_EQ(recoverQuestions(), 1) << m_prompter.summaries().join('\n').toStdString();
        EXPECT_EQ(playlists(), m_workPlaylists);
        return !asides.isEmpty();
    }

    // A folder set aside while it could not be read, then the location
    // opened as saved while the error lasts, changed and saved: the folder
    // is an older copy of the location.
    struct OlderCopy
    {
        QString working;
        QString folder;
        std::map<QString, QByteArray> files;
        quint32 savedPlaylists = 0;
    };
    // The environment of a program whose every read of the folder's
    // playlist table fails with EIO, as a bad sector makes it.
    static void lastingReadError(const QString &folder, QStringList &environment)
    {
        const QString bad = folder + QStringLiteral("/archive.dreb/playlist.vesk");
        struct stat status
        {};
        ASSERT_EQ(::stat(QFile::encodeName(bad).constData(), &status), 0);
        environment = {
            QStringLiteral("LD_PRELOAD=") + faultPreload(), QStringLiteral("ORVELLO_TEST_SHARED_DATA=1"),
            QStringLiteral("ORVELLO_TEST_KILL_UNDER=/"),
            QStringLiteral("ORVELLO_TEST_FAIL_INODE=%1:%2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino)),
            QStringLiteral("ORVELLO_TEST_FAIL_ERRNO=EIO")};
    }
    void leaveOlderCopy(OlderCopy &older)
    {
        const QString folder = leaveAutosavedWork();
        ASSERT_FALSE(folder.isEmpty());
        older.files = snapshot(folder);
        QStringList environment;
        ASSERT_NO_FATAL_FAILURE(lastingReadError(folder, environment));
        const QString prompts = m_temp.filePath(QStringLiteral("prompts.txt"));
        const auto setAside = [&] { return setAsideOf(folder); };
        std::unique_ptr<QProcess> child = OrvelloTest::startChild(
            QStringLiteral("open-location-under-fault"), {m_path, QStringLiteral("set-aside"), prompts}, environment);
        ASSERT_TRUE(child->waitForFinished(120000));
        ASSERT_EQ(setAside().size(), 1);
        older.working = folder;
        older.folder = setAside().first();
        const QString &aside = older.folder;
        EXPECT_EQ(snapshot(aside), older.files);

        // Opened as saved while the error lasts, changed and saved.
        child = OrvelloTest::startChild(QStringLiteral("edit-and-save-location-under-fault"), {m_path}, environment);
        ASSERT_TRUE(child->waitForFinished(120000));
        ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        older.savedPlaylists = m_filePlaylists + 2 * (m_workPlaylists - m_filePlaylists);
        ASSERT_NE(older.savedPlaylists, m_workPlaylists);
    }
    // The folders that opens set aside from the working folder, oldest first.
    static QStringList setAsideOf(const QString &folder)
    {
        const QDir locations(QFileInfo(folder).absolutePath());
        QStringList paths;
        for (const QString &aside : locations.entryList({QFileInfo(folder).fileName() + QStringLiteral(".unread-*")},
                                                        QDir::Dirs | QDir::Hidden))
            paths.append(locations.filePath(aside));
        return paths;
    }

    OrvelloTest::TempDir m_temp;
    OrvelloTest::ScriptedPrompter m_prompter;
    QString m_path;
    quint32 m_filePlaylists = 0;
    quint32 m_workPlaylists = 0;
};

} // namespace

// Recover opens exactly what the autosave wrote, marked modified; Save puts
// it into the file, and nothing is offered after a normal close.
TEST_F(LeftWork, RecoverOpensWhatTheAutosaveWroteAndSaveKeepsIt)
{
    ASSERT_FALSE(leaveAutosavedWork().isEmpty());
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(app().openProjectFile(m_path));
    EXPECT_EQ(recoverQuestions(), 1);
    EXPECT_EQ(playlists(), m_workPlaylists);
    EXPECT_TRUE(app().project()->isModified());
    ASSERT_TRUE(app().saveProject());
    closeLocation();
    m_prompter.clear();
    ASSERT_TRUE(app().openProjectFile(m_path));
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(playlists(), m_workPlaylists);
}

// The check of left work reads every file of the folder, a large one
// included, off the window's thread: the process reads the whole file, the
// window's thread none of it, so that its event loop stays free (the
// benchmark measures the gaps it leaves).
TEST_F(LeftWork, TheCheckOfLargeLeftWorkReadsItOffTheWindowsThread)
{
    constexpr qint64 size = qint64(1) << 30;
    ASSERT_FALSE(leaveAutosavedWork(QStringLiteral("archive.dreb/large.bin"), size).isEmpty());
    ASSERT_EQ(QThread::currentThread(), qApp->thread());
    const std::optional<qint64> processBefore = OrvelloTest::bytesRead(QStringLiteral("/proc/self/io"));
    const std::optional<qint64> windowBefore = OrvelloTest::bytesRead(QStringLiteral("/proc/thread-self/io"));
    ASSERT_TRUE(processBefore && windowBefore);
    // "Recover"
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
    const std::optional<qint64> processAfter = OrvelloTest::bytesRead(QStringLiteral("/proc/self/io"));
    const std::optional<qint64> windowAfter = OrvelloTest::bytesRead(QStringLiteral("/proc/thread-self/io"));
    ASSERT_TRUE(processAfter && windowAfter);
    EXPECT_EQ(recoverQuestions(), 1);
    EXPECT_EQ(playlists(), m_workPlaylists);
    // The process's count holds the threads that have ended too.
    EXPECT_GE(*processAfter - *processBefore, size) << "the check did not read the large file";
    EXPECT_LT(*windowAfter - *windowBefore, size / 2) << "the window's thread read the large file";
}

// The overlay's Cancel during that check stops the open: nothing is asked
// or said, the location that was open stays, and the work stays as it was
// left for the next open, which offers it.
TEST_F(LeftWork, ACancelDuringTheCheckStopsTheOpenAndKeepsTheWork)
{
    const QString folder = leaveAutosavedWork(QStringLiteral("archive.dreb/large.bin"), qint64(300) << 20);
    ASSERT_FALSE(folder.isEmpty());
    const std::map<QString, QByteArray> before = snapshot(folder);
    const QString other = m_temp.filePath(QStringLiteral("other.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, other));
    const QString otherFolder = app().getWorkingFolderPath();
    OrvelloGui *gui = OrvelloGui::instance();
    ASSERT_TRUE(gui && !gui->windows().empty());
    KivWindow *window = gui->windows().front();
    ProgressOverlayWidget *overlay = window->progressOverlay();
    bool clicked = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (!clicked && overlay->isVisible()) {
            QTest::mouseClick(overlay->cancelButton(), Qt::LeftButton);
            clicked = true;
        }
    });
    clicker.start(10);
    m_prompter.clear();
    const Talvik::Result<> opened = app().openProjectFile(m_path);
    clicker.stop();

    EXPECT_TRUE(clicked);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(opened.error().isEmpty()) << opened.error().toStdString();
    EXPECT_EQ(m_prompter.count(), 0u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(app().getProjectPath().toStdString(), other.toStdString());
    EXPECT_EQ(app().getWorkingFolderPath().toStdString(), otherFolder.toStdString());
    EXPECT_EQ(snapshot(folder), before);

    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(recoverQuestions(), 1);
    EXPECT_EQ(playlists(), m_workPlaylists);
}

// Reverting to the saved file after an autosave: the autosaved changes are
// what the user chose to lose, and nothing is offered.
TEST_F(LeftWork, RevertAfterAnAutosaveOffersNothing)
{
    ASSERT_TRUE(app().openProjectFile(m_path));
    ASSERT_NE(addEventPlayingANewPlaylist(), Archive::archive_exception::noId);
    Archive::saveDatabase(uint32_t(app().project()->getDatabaseId()), 0);
    m_prompter.clear();
    // "Lose Changes"
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(app().openProjectFile(m_path));
    EXPECT_EQ(m_prompter.count(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(recoverQuestions(), 0);
    EXPECT_EQ(playlists(), m_filePlaylists);
}

// Each file of the autosaved database removed, cut in half or zeroed: not
// offered, the user is told which file and what befell it, and the file
// opens as it was saved.
TEST_F(LeftWork, AFolderThatIsNoLongerAsTheAutosaveLeftItIsNotOffered)
{
    const QString folder = leaveAutosavedWork();
    ASSERT_FALSE(folder.isEmpty());
    const QString database = folder + QStringLiteral("/archive.dreb");
    QStringList files;
    QDirIterator it(database, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String("/.kiv_saved")))
            files.append(QDir(database).relativeFilePath(path));
    }
    ASSERT_GE(files.size(), 3);
    const QString copy = m_temp.filePath(QStringLiteral("left-copy"));
    enum class Damage { Removed, CutInHalf, Zeroed };
    for (const Damage damage : {Damage::Removed, Damage::CutInHalf, Damage::Zeroed}) {
        for (const QString &file : files) {
            SCOPED_TRACE(file.toStdString() + " " + std::to_string(int(damage)));
            ASSERT_TRUE(FileUtils::removePath(folder));
            ASSERT_TRUE(FileUtils::copyPath(copy, folder));
            QFile::remove(folder + QStringLiteral("/.lock"));
            const QString path = database + QLatin1Char('/') + file;
            const qint64 size = QFileInfo(path).size();
            if (damage == Damage::Removed) {
                ASSERT_TRUE(QFile::remove(path));
            } else {
                QFile target(path);
                ASSERT_TRUE(target.open(QIODevice::ReadWrite));
                if (damage == Damage::CutInHalf)
                    ASSERT_TRUE(target.resize(size / 2));
                else
                    ASSERT_EQ(target.write(QByteArray(size, '\0')), size);
            }
            m_prompter.clear();
            ASSERT_TRUE(app().openProjectFile(m_path));
            EXPECT_EQ(recoverQuestions(), 0);
            const auto warnings = m_prompter.prompts(PromptSeverity::Warning);
            ASSERT_EQ(warnings.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
            EXPECT_EQ(warnings.front().message.title, QStringLiteral("Recover Changes"));
            EXPECT_TRUE(warnings.front().message.informativeText.contains(QStringLiteral("archive.dreb/") + file))
                << warnings.front().message.informativeText.toStdString();
            EXPECT_EQ(playlists(), m_filePlaylists);
            EXPECT_FALSE(app().project()->isModified());
            closeLocation();
        }
    }
}

// Work whose files are as its save left them but that does not load (here
// a file cut, and the manifest made anew over it): the user hears why, and
// the file opens as it was saved, so that the location never stays shut.
TEST_F(LeftWork, WorkThatDoesNotLoadIsToldAndTheFileOpens)
{
    const QString folder = leaveAutosavedWork();
    ASSERT_FALSE(folder.isEmpty());
    const QString database = folder + QStringLiteral("/archive.dreb");
    const QString largest = halveLargestDatabaseFile(database);
    ASSERT_FALSE(largest.isEmpty());
    const std::optional<FolderManifest> remade =
        FolderManifest::ofFolder(database, {QStringLiteral(".kiv_saved")}, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(remade && remade->write(database + QStringLiteral("/.kiv_saved")));

    // Loaded before anything is asked: no question about work that cannot be.
    ASSERT_TRUE(app().openProjectFile(m_path));
    EXPECT_EQ(recoverQuestions(), 0);
    const auto warnings = m_prompter.prompts(PromptSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_TRUE(warnings.front().message.informativeText.contains(QDir(database).relativeFilePath(largest)))
        << warnings.front().message.informativeText.toStdString();
    EXPECT_EQ(playlists(), m_filePlaylists);
    EXPECT_FALSE(app().project()->isModified());
}

// An array file of the location file itself cut or zeroed is refused with
// its name and cause, never read as an empty array.
TEST_F(LeftWork, ACutOrZeroedArrayFileIsRefusedWithItsCause)
{
    for (const bool zeroed : {false, true}) {
        SCOPED_TRACE(zeroed ? "zeroed" : "cut");
        ASSERT_TRUE(app().openProjectFile(m_path));
        const QString database = app().project()->workingFolder() + QStringLiteral("/archive.dreb");
        QString damaged;
        QDirIterator it(database, {QStringLiteral("*.vesk")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && damaged.isEmpty()) {
            const QString path = it.next();
            if (QFileInfo(path).size() > 64)
                damaged = path;
        }
        ASSERT_FALSE(damaged.isEmpty());
        const QString relative = QDir(database).relativeFilePath(damaged);
        const qint64 size = QFileInfo(damaged).size();
        {
            QFile target(damaged);
            ASSERT_TRUE(target.open(QIODevice::ReadWrite));
            if (zeroed)
                ASSERT_EQ(target.write(QByteArray(size, '\0')), size);
            else
                ASSERT_TRUE(target.resize(size / 2));
        }
        // Packed as the folder is now.
        ASSERT_TRUE(app().project()->save(m_path, nullptr));
        closeLocation();
        m_prompter.clear();
        EXPECT_FALSE(app().openProjectFile(m_path));
        const auto errors = m_prompter.prompts(PromptSeverity::Error);
        ASSERT_EQ(errors.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
        const QString said = errors.front().message.text + errors.front().message.informativeText;
        EXPECT_TRUE(said.contains(relative)) << said.toStdString();
        EXPECT_FALSE(app().hasOpenProject());
        // A good file for the next case.
        ASSERT_TRUE(saveNewLocation(m_prompter, m_path));
        closeLocation();
        m_prompter.clear();
    }
}

namespace {

// One file that the open reads: a row of the fault table below, which runs
// as a test of its own (each row starts the program a dozen times or more).
struct ReadFile
{
    // Empty: the location file itself.
    const char *name;
    // The test's own name for the row.
    const char *label;
    // A file of the work: a read of it that fails with EIO asks, and the
    // answer Open as Saved sets the folder aside. The lock and the location
    // file are no part of the work.
    bool ofTheWork;
};

const ReadFile kFilesTheOpenReads[] = {
    {".opened", "FolderRecord", true},    {".lock", "Lock", false},
    {".kiv_saved", "Manifest", true},     {".kiv_project", "DatabaseHeader", true},
    {"playlist.vesk", "Playlists", true}, {"object_folder.vesk", "ObjectFolders", true},
    {"panorama.vesk", "Panoramas", true}, {"", "LocationFile", false},
};

void PrintTo(const ReadFile &file, std::ostream *out)
{
    *out << (*file.name ? file.name : "the location file");
}

class LeftWorkReads : public LeftWork, public ::testing::WithParamInterface<ReadFile>
{};

} // namespace

// One call of the open that fails as the system can make it fail: the n-th
// open of each file the open reads (the folder's record, its lock, the
// manifest, the header and the tables of the database, the location file)
// with EMFILE, EIO or ENOMEM, and the first allocation of each large read.
// Whatever the answer, no run discards the work, calls the lock live or the
// data damaged; the next normal open offers the work, byte for byte as the
// autosave left it.
TEST_P(LeftWorkReads, AReadThatFailsAnywhereInTheOpenKeepsTheWorkForTheNextOpen)
{
    const QString folder = leaveAutosavedWork();
    ASSERT_FALSE(folder.isEmpty());
    const QString copy = m_temp.filePath(QStringLiteral("left-copy"));
    const auto left = snapshot(copy);
    const QString database = folder + QStringLiteral("/archive.dreb");
    const QString preload = faultPreload();
#ifdef ORVELLO_CHILD_PRELOAD
    const bool allocationFaults = false;
#else
    const bool allocationFaults = true;
#endif
    // The working folders are in the data folder of the test program, the
    // file in the test's own: only the names tell the files apart.
    const QString root = QStringLiteral("/");
    struct Fault
    {
        QString name;
        QString code;
        bool allocation;
    };
    std::vector<Fault> faults;
    const QString name = *GetParam().name ? QString::fromLatin1(GetParam().name) : QFileInfo(m_path).fileName();
    for (const QString &code : {QStringLiteral("EMFILE"), QStringLiteral("EIO"), QStringLiteral("ENOMEM")})
        faults.push_back({name, code, false});
    if (allocationFaults && name != QLatin1String(".lock"))
        faults.push_back({name, QString(), true});
    ASSERT_TRUE(leaveStaleLock(folder));
    int faultedRuns = 0;
    int setAsideRuns = 0;
    for (const Fault &fault : faults) {
        for (int n = 1;; ++n) {
            const QString what = fault.allocation
                                     ? QStringLiteral("allocation after opening %1").arg(fault.name)
                                     : QStringLiteral("open %1 of %2 fails with %3").arg(n).arg(fault.name, fault.code);
            SCOPED_TRACE(what.toStdString());
            // The file's size bounds its read: the buffer of the read is
            // at least that large.
            QString path;
            if (fault.name == QFileInfo(m_path).fileName())
                path = m_path;
            else if (QFileInfo::exists(folder + QLatin1Char('/') + fault.name))
                path = folder + QLatin1Char('/') + fault.name;
            else
                path = database + QLatin1Char('/') + fault.name;
            const QString failedLog = m_temp.filePath(QStringLiteral("failed.log"));
            const QString prompts = m_temp.filePath(QStringLiteral("prompts.txt"));
            QFile::remove(failedLog);
            QFile::remove(prompts);
            const bool setAside = fault.code == QLatin1String("EIO");
            QStringList environment{QStringLiteral("LD_PRELOAD=") + preload,
                                    QStringLiteral("ORVELLO_TEST_SHARED_DATA=1"),
                                    QStringLiteral("ORVELLO_TEST_KILL_UNDER=") + root,
                                    QStringLiteral("ORVELLO_TEST_FAILED_LOG=") + failedLog};
            if (fault.allocation)
                environment << QStringLiteral("ORVELLO_TEST_FAIL_ALLOC_AFTER=") + fault.name
                            << QStringLiteral("ORVELLO_TEST_FAIL_ALLOC_OVER=%1")
                                   .arg(std::max<qint64>(QFileInfo(path).size(), 1));
            else
                environment << QStringLiteral("ORVELLO_TEST_EMFILE_OPENING=") + fault.name
                            << QStringLiteral("ORVELLO_TEST_EMFILE_FROM=%1").arg(n)
                            << QStringLiteral("ORVELLO_TEST_FAIL_COUNT=1")
                            << QStringLiteral("ORVELLO_TEST_FAIL_ERRNO=") + fault.code;
            std::unique_ptr<QProcess> child = OrvelloTest::startChild(
                QStringLiteral("open-location-under-fault"),
                {m_path, setAside ? QStringLiteral("set-aside") : QStringLiteral("keep"), prompts}, environment);
            ASSERT_TRUE(child->waitForFinished(120000));
            const auto [faulted, text] = faultedOpenOf(failedLog, prompts);
            faultedRuns += faulted ? 1 : 0;
            if (fault.allocation) {
                EXPECT_TRUE(faulted) << "no allocation failed";
            }
            setAsideRuns += theWorkIsOfferedAgain(folder, left, text) ? 1 : 0;
            if (app().hasOpenProject()) {
                EXPECT_EQ(snapshot(app().project()->workingFolder()), left);
            }
            ASSERT_TRUE(startAgainFromTheLeftWork(folder, copy));
            m_prompter.clear();
            if (!faulted || fault.allocation)
                break;
            ASSERT_LT(n, 20) << "the open never got past its faults";
        }
    }
    std::printf("%d runs with a fault, %d of them set the folder aside\n", faultedRuns, setAsideRuns);
    // Every file is read at least once by each open.
    EXPECT_GE(faultedRuns, int(faults.size()));
    if (GetParam().ofTheWork) {
        EXPECT_GT(setAsideRuns, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LeftWorkReads, ::testing::ValuesIn(kFilesTheOpenReads),
                         [](const ::testing::TestParamInfo<ReadFile> &row) { return std::string(row.param.label); });

// A bad sector under one file of the working folder: every read of it fails
// with EIO. The user is asked, with the file named and the cause; Open as
// Saved opens the file as it was saved and sets the folder aside whole,
// and opens while the error lasts ask nothing more. Once the file reads
// again, the next open offers the work.
TEST_F(LeftWork, ALastingReadErrorSetsTheFolderAsideUntilItReads)
{
    const QString folder = leaveAutosavedWork();
    ASSERT_FALSE(folder.isEmpty());
    const auto left = snapshot(folder);
    QStringList environment;
    ASSERT_NO_FATAL_FAILURE(lastingReadError(folder, environment));
    const QString prompts = m_temp.filePath(QStringLiteral("prompts.txt"));
    const auto setAside = [&] { return setAsideOf(folder); };
    const auto openUnderTheError = [&](const QString &answer) {
        QFile::remove(prompts);
        std::unique_ptr<QProcess> child = OrvelloTest::startChild(QStringLiteral("open-location-under-fault"),
                                                                  {m_path, answer, prompts}, environment);
        EXPECT_TRUE(child->waitForFinished(120000));
        QFile said(prompts);
        EXPECT_TRUE(said.open(QIODevice::ReadOnly));
        return QString::fromUtf8(said.readAll());
    };

    // Cancel keeps everything as it is.
    QString text = openUnderTheError(QStringLiteral("keep"));
    EXPECT_TRUE(text.contains(QStringLiteral("Open location: The working copy of the location \"left.ovl\" can't "
                                             "be read now")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Input/output error"))) << text.toStdString();
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(snapshot(folder), left);

    text = openUnderTheError(QStringLiteral("set-aside"));
    ASSERT_EQ(setAside().size(), 1) << text.toStdString();
    const QString aside = setAside().first();
    EXPECT_TRUE(text.contains(aside)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Recover Changes"))) << text.toStdString();
    EXPECT_EQ(snapshot(aside), left);
    // The file opened as saved, in a folder of its own.
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/archive.dreb")).isDir());
    EXPECT_NE(snapshot(folder), left);

    // While the error lasts the file opens as saved without a question.
    text = openUnderTheError(QStringLiteral("keep"));
    EXPECT_FALSE(text.contains(QStringLiteral("Open location"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Recover Changes"))) << text.toStdString();
    EXPECT_EQ(snapshot(aside), left);

    // The error gone: the work is offered, as the autosave left it.
    m_prompter.clear();
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(recoverQuestions(), 1) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(playlists(), m_workPlaylists);
    EXPECT_EQ(snapshot(app().project()->workingFolder()), left);
    EXPECT_TRUE(setAside().isEmpty());
}

namespace {

// A name whose look fails, and whose open runs with the fault.
struct LookedAt
{
    // Null: the working folder itself; empty: the location file.
    const char *name;
    // The test's own name for the row.
    const char *label;
    // In the clean-up that the open of another location runs, not in the
    // open of the location with the work.
    bool cleanUp;
    // The row's part looks at the name today, so that its runs fail. The
    // others run all the same: a look that comes later is safe from its
    // first day.
    bool looks = true;
};

const LookedAt kNamesTheOpenLooksAt[] = {
    {nullptr, "Open_Folder", false},
    {".opened", "Open_FolderRecord", false, false},
    {".lock", "Open_Lock", false},
    {".kiv_saved", "Open_Manifest", false},
    {".kiv_project", "Open_DatabaseHeader", false},
    {"archive.dreb", "Open_Database", false},
    {"playlist.vesk", "Open_Playlists", false},
    {"object_folder.vesk", "Open_ObjectFolders", false},
    {"panorama.vesk", "Open_Panoramas", false},
    {"", "Open_LocationFile", false},
    {nullptr, "CleanUp_Folder", true, false},
    {".opened", "CleanUp_FolderRecord", true},
    {".lock", "CleanUp_Lock", true},
    {".kiv_saved", "CleanUp_Manifest", true},
    {".kiv_project", "CleanUp_DatabaseHeader", true},
    {"archive.dreb", "CleanUp_Database", true},
};

void PrintTo(const LookedAt &looked, std::ostream *out)
{
    *out << looked.label;
}

class LeftWorkLooks : public LeftWork, public ::testing::WithParamInterface<LookedAt>
{};

} // namespace

// One look at a file that fails as the system can make it fail (stat, lstat,
// statx, access: EIO, ENOMEM or EACCES once, at the n-th look of the row's
// name) in the open of a location with autosaved work, or in the clean-up
// that the open of another location runs. No table loads empty, nothing says
// "damaged" or asks about another instance, the work stays byte for byte,
// and the next normal open offers it.
TEST_P(LeftWorkLooks, ALookThatFailsAnywhereInTheOpenOrTheCleanUpKeepsTheWork)
{
    const QString other = m_temp.filePath(QStringLiteral("other.ovl"));
    ASSERT_TRUE(saveNewLocation(m_prompter, other));
    // Its folder goes before each of its opens, which then cleans up.
    const QString otherFolder = app().project()->workingFolder();
    closeLocation();
    m_prompter.clear();
    const QString folder = leaveAutosavedWork();
    ASSERT_FALSE(folder.isEmpty());
    const QString copy = m_temp.filePath(QStringLiteral("left-copy"));
    const auto left = snapshot(copy);
    const QString preload = faultPreload();
    ASSERT_TRUE(leaveStaleLock(folder));
    struct Fault
    {
        QString name;
        bool cleanUp;
    };
    const LookedAt &looked = GetParam();
    const Fault fault{!looked.name   ? QFileInfo(folder).fileName()
                      : *looked.name ? QString::fromLatin1(looked.name)
                                     : QFileInfo(m_path).fileName(),
                      looked.cleanUp};
    int faultedRuns = 0;
    for (const QString &code : {QStringLiteral("EIO"), QStringLiteral("ENOMEM"), QStringLiteral("EACCES")}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(QStringLiteral("look %1 at %2 fails with %3 in the %4")
                             .arg(n)
                             .arg(fault.name, code, fault.cleanUp ? QStringLiteral("clean-up") : "open")
                             .toStdString());
            const QString failedLog = m_temp.filePath(QStringLiteral("failed.log"));
            const QString prompts = m_temp.filePath(QStringLiteral("prompts.txt"));
            QFile::remove(failedLog);
            QFile::remove(prompts);
            const bool setAside = code == QLatin1String("EIO");
            if (fault.cleanUp)
                FileUtils::removePath(otherFolder);
            const QStringList environment{QStringLiteral("LD_PRELOAD=") + preload,
                                          QStringLiteral("ORVELLO_TEST_SHARED_DATA=1"),
                                          QStringLiteral("ORVELLO_TEST_KILL_UNDER=/"),
                                          QStringLiteral("ORVELLO_TEST_FAILED_LOG=") + failedLog,
                                          QStringLiteral("ORVELLO_TEST_FAIL_LOOKING_AT=") + fault.name,
                                          QStringLiteral("ORVELLO_TEST_LOOK_FROM=%1").arg(n),
                                          QStringLiteral("ORVELLO_TEST_FAIL_COUNT=1"),
                                          QStringLiteral("ORVELLO_TEST_FAIL_ERRNO=") + code};
            std::unique_ptr<QProcess> child =
                OrvelloTest::startChild(QStringLiteral("open-location-under-fault"),
                                        {fault.cleanUp ? other : m_path,
                                         setAside ? QStringLiteral("set-aside") : QStringLiteral("keep"), prompts},
                                        environment);
            ASSERT_TRUE(child->waitForFinished(120000));
            const auto [faulted, text] = faultedOpenOf(failedLog, prompts);
            faultedRuns += faulted ? 1 : 0;
            // What opened is whole: the work when it was recovered, the
            // file as saved otherwise; never a table loaded empty.
            if (!fault.cleanUp && text.contains(QStringLiteral("Playlists loaded: "))) {
                const quint32 expected =
                    text.contains(QStringLiteral("Recover Changes")) ? m_workPlaylists : m_filePlaylists;
                EXPECT_TRUE(text.contains(QStringLiteral("Playlists loaded: %1\n").arg(expected)))
                    << text.toStdString();
            }

            theWorkIsOfferedAgain(folder, left, text);
            ASSERT_TRUE(startAgainFromTheLeftWork(folder, copy));
            m_prompter.clear();
            if (!faulted)
                break;
            ASSERT_LT(n, 40) << "the open never got past its faults";
        }
    }
    std::printf("%d runs with a failed look\n", faultedRuns);
    if (looked.looks) {
        EXPECT_GE(faultedRuns, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, LeftWorkLooks, ::testing::ValuesIn(kNamesTheOpenLooksAt),
                         [](const ::testing::TestParamInfo<LookedAt> &row) { return std::string(row.param.label); });

// The clean-up's keep count is for copies of files and nothing more: seven
// locations, each with autosaved work that no open took up yet, opened in
// turn, each offer their work; with plain caches only, the oldest beyond the
// count go.
TEST_F(LeftWork, EveryLocationsWorkOutlivesTheCleanUpAndPlainCachesKeepTheirCount)
{
    const auto workingFolders = [&] {
        return QDir(OrvelloProject::cacheRoot())
            .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    };
    // The folders of earlier tests go first: only this test's are counted.
    for (const QString &name : workingFolders())
        ASSERT_TRUE(FileUtils::removePath(OrvelloProject::cacheRoot() + name));
    const int count = OrvelloProject::kCachedWorkingFolders;
    // Plain caches: each location saved and closed.
    for (int i = 0; i < count + 2; ++i) {
        ASSERT_TRUE(saveNewLocation(m_prompter, m_temp.filePath(QStringLiteral("plain-%1.ovl").arg(i))));
        closeLocation();
        m_prompter.clear();
    }
    EXPECT_EQ(workingFolders().size(), count) << workingFolders().join('\n').toStdString();

    std::vector<QString> paths;
    for (int i = 0; i < count + 1; ++i) {
        paths.push_back(m_temp.filePath(QStringLiteral("work-%1.ovl").arg(i)));
        ASSERT_TRUE(saveNewLocation(m_prompter, paths.back()));
        closeLocation();
        m_prompter.clear();
    }
    const QString own = m_path;
    for (const QString &path : paths) {
        m_path = path;
        ASSERT_FALSE(leaveAutosavedWork().isEmpty()) << path.toStdString();
    }
    m_path = own;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        m_prompter.clear();
        m_prompter.answer(PromptButton::Yes);
        ASSERT_TRUE(app().openProjectFile(path)) << m_prompter.summaries().join('\n').toStdString();
        EXPECT_EQ(recoverQuestions(), 1) << m_prompter.summaries().join('\n').toStdString();
        EXPECT_EQ(playlists(), m_workPlaylists);
        closeLocation();
    }
}

// A folder set aside while it could not be read is the newest work only
// until its file is saved again: after the location was opened as saved,
// changed and saved, the folder that reads again is never recovered over
// the file.
TEST_F(LeftWork, AFolderSetAsideBeforeALaterSaveIsNeverRecoveredOverIt)
{
    OlderCopy older;
    ASSERT_NO_FATAL_FAILURE(leaveOlderCopy(older));
    const QString &aside = older.folder;
    const auto &left = older.files;
    const quint32 savedPlaylists = older.savedPlaylists;
    const auto setAside = [&] { return setAsideOf(older.working); };

    // The error gone: the file opens with its own latest work. The older
    // copy is named as what it is, and the default keeps it whole.
    const auto olderCopyQuestions = [&] {
        int asked = 0;
        for (const auto &prompt : m_prompter.prompts(PromptSeverity::Question)) {
            EXPECT_FALSE(prompt.message.text.contains(QStringLiteral("changes made after it was last saved")))
                << prompt.message.text.toStdString();
            asked += prompt.message.title == QLatin1String("Older Working Copy") &&
                             prompt.message.informativeText.contains(aside)
                         ? 1
                         : 0;
        }
        return asked;
    };
    m_prompter.clear();
    ASSERT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(recoverQuestions(), 0) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(olderCopyQuestions(), 1) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(playlists(), savedPlaylists);
    closeLocation();
    ASSERT_EQ(setAside().size(), 1);
    EXPECT_EQ(snapshot(aside), left);

    // Remove takes it away; the file is as its last save left it.
    m_prompter.clear();
    m_prompter.answer(PromptButton::Yes);
    ASSERT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(olderCopyQuestions(), 1) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(recoverQuestions(), 0);
    EXPECT_EQ(playlists(), savedPlaylists);
    closeLocation();
    EXPECT_TRUE(setAside().isEmpty());
}

// Open as Copy writes the older copy to a location file of its own and
// opens that one: its work is there, while the location's own file stays
// as its last save left it, byte for byte. A save choice cancelled goes
// back to the question, and the location's own file is refused as the
// copy's.
TEST_F(LeftWork, AnOlderCopyOpensAsALocationOfItsOwnAndNeverGoesOverTheFile)
{
    OlderCopy older;
    ASSERT_NO_FATAL_FAILURE(leaveOlderCopy(older));
    const auto bytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    const QByteArray saved = bytes(m_path);
    const QString copy = m_temp.filePath(QStringLiteral("left older.ovl"));

    m_prompter.clear();
    m_prompter.answer(PromptButton::Open);
    m_prompter.answerSaveFile(QString());
    m_prompter.answer(PromptButton::Open);
    m_prompter.answerSaveFile(m_path);
    m_prompter.answer(PromptButton::Open);
    m_prompter.answerSaveFile(copy);
    ASSERT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(m_prompter.pendingAnswers(), 0u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_FALSE(m_prompter.hasUnscriptedPrompts()) << m_prompter.summaries().join('\n').toStdString();
    int olderCopyQuestions = 0;
    for (const auto &prompt : m_prompter.prompts(PromptSeverity::Question)) {
        if (prompt.message.title != QLatin1String("Older Working Copy"))
            continue;
        ++olderCopyQuestions;
        EXPECT_TRUE(prompt.buttons.testFlag(PromptButton::Open));
        EXPECT_EQ(prompt.message.openButtonText, QStringLiteral("Open as Copy..."));
    }
    EXPECT_EQ(olderCopyQuestions, 3);
    const auto refusals = m_prompter.prompts(PromptSeverity::Error);
    ASSERT_EQ(refusals.size(), 1u) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_TRUE(refusals.front().message.text.contains(QStringLiteral("left.ovl")));
    EXPECT_EQ(recoverQuestions(), 0);
    ASSERT_EQ(QFileInfo(app().project()->projectPath()), QFileInfo(copy));
    EXPECT_EQ(playlists(), m_workPlaylists);
    EXPECT_EQ(bytes(m_path), saved);
    closeLocation();
    // Its work is in the new file now: the copy set aside is gone.
    EXPECT_TRUE(setAsideOf(older.working).isEmpty());

    // The location opens as its last save left it, with nothing to ask.
    m_prompter.clear();
    ASSERT_TRUE(app().openProjectFile(m_path)) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_TRUE(m_prompter.prompts(PromptSeverity::Question).empty())
        << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(playlists(), older.savedPlaylists);
    closeLocation();
    // And the copy again, with the older work.
    ASSERT_TRUE(app().openProjectFile(copy)) << m_prompter.summaries().join('\n').toStdString();
    EXPECT_EQ(playlists(), m_workPlaylists);
    closeLocation();
    EXPECT_EQ(bytes(m_path), saved);
}
