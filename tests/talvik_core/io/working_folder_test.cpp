#include "talvik_core/io/working_folder.h"

#include "folder_snapshot.h"
#include "working_folder_test_support.h"

#include "talvik_core/archive/location_header.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/io/folder_manifest.h"

#include "orvello_test/child_process.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/wait_until.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <thread>

#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using OrvelloTest::TempDir;
using namespace WorkingFolderSupport;

namespace {

const QUuid kUuid("{00112233-4455-6677-8899-aabbccddeeff}");

using IoTest::Tree;

// The lock file and the record of the open are left out: they come and go
// with the lock and the open.
Tree snapshot(const QString &root)
{
    Tree tree = IoTest::snapshot(root, QStringLiteral(".lock"));
    tree.erase(QString::fromLatin1(WorkingFolder::kRecordFileName));
    return tree;
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(contents), contents.size());
}

// A database folder with hidden, nested, empty and binary entries.
void fillDatabase(const QString &database)
{
    writeFile(database + "/" + kHeaderFile, QByteArray("header\0data", 11));
    writeFile(database + "/playlist.vesk", QByteArray(10000, '\x5a'));
    writeFile(database + "/schedule/0-99.vesk", "chunk");
    QDir().mkpath(database + "/empty");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another instance holding the folder's lock.
std::unique_ptr<QLockFile> holdLock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(folder + "/.lock");
    EXPECT_TRUE(lock->tryLock(0));
    return lock;
}

// A lock file as an instance leaves it, naming the given process, but held by
// nobody.
void writeAbandonedLock(const QString &folder, qint64 pid)
{
    const QString path = folder + "/.lock";
    QByteArray contents;
    {
        QLockFile lock(path);
        ASSERT_TRUE(lock.tryLock(0));
        contents = readAll(path);
    }
    const qsizetype lineEnd = contents.indexOf('\n');
    writeFile(path, QByteArray::number(pid) + contents.mid(lineEnd));
}

qint64 deadProcessId()
{
    QProcess process;
    process.start("true", {});
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}

// The body of a hostile location: the sample database and a lock file that
// names a process long gone, as another instance's would.
QString makeLocationWithLockEntry(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(LocationIdentity::write(kUuid, &file));
    TempDir source;
    fillDatabase(source.filePath(kDatabaseFolder));
    FileArchive archive;
    EXPECT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
    EXPECT_TRUE(archive.addData("999999\n\n\n", ".lock"));
    EXPECT_TRUE(archive.addPath(source.filePath(kDatabaseFolder)));
    EXPECT_TRUE(archive.close());
    return path;
}

// Another instance that has the location open: it opens the file given, says
// "holding" and keeps the document open until its standard input closes.
[[maybe_unused]] const OrvelloTest::ChildMode holdLocation("hold-location", [](const QStringList &arguments) {
    TestDocument document(arguments.value(0));
    if (document.open(arguments.value(1), nullptr) != WorkingFolder::Opened) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(document.lastError()));
        return 1;
    }
    std::printf("holding\n");
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {}
    return 0;
});

// Saves the location again and again, each save with a new generation in
// the database, saying "saved <n>" after each, until it is killed.
[[maybe_unused]] const OrvelloTest::ChildMode
    saveLocationLoop("save-location-loop", [](const QStringList &arguments) -> int {
        TestDocument document(arguments.value(0));
        if (document.open(arguments.value(1), nullptr) != WorkingFolder::Opened) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(document.lastError()));
            return 1;
        }
        for (int generation = 1;; ++generation) {
            QFile file(document.databaseFolder() + "/generation.vesk");
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(generation)) <= 0)
                return 1;
            file.close();
            if (!document.save(arguments.value(1), nullptr)) {
                std::fprintf(stderr, "save failed: %s\n", qPrintable(document.lastError()));
                return 1;
            }
            std::printf("saved %d\n", generation);
            std::fflush(stdout);
        }
    });

// Another instance's clean-up: the rounds given, one after the other, over
// the folders of the projects folder given, the first announced on standard
// output.
[[maybe_unused]] const OrvelloTest::ChildMode cleanUpRounds("clean-up-rounds", [](const QStringList &arguments) {
    TestDocument document(arguments.value(0), 0, 1000);
    std::printf("cleaning up\n");
    std::fflush(stdout);
    for (int round = 0; round < arguments.value(1).toInt(); ++round)
        document.runCleanUp();
    return 0;
});

// Opens the location given and closes it again at once.
[[maybe_unused]] const OrvelloTest::ChildMode openLocation("open-location", [](const QStringList &arguments) {
    TestDocument document(arguments.value(0));
    if (document.open(arguments.value(1), nullptr) != WorkingFolder::Opened) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(document.lastError()));
        return 1;
    }
    return 0;
});

class WorkingFolderTest : public ::testing::Test
{
protected:
    QString projects() const { return temp.filePath("locations"); }
    QString locationFile(const QString &name = "show.ovl") const { return temp.filePath(name); }

    // A saved location with the sample database; the document that wrote it
    // is gone, its working folder deleted.
    QString makeLocationFile(const QString &name = "show.ovl")
    {
        TestDocument writer(projects());
        writer.documentUuid = kUuid;
        EXPECT_TRUE(writer.createForProject(kUuid, QString()));
        fillDatabase(writer.databaseFolder());
        EXPECT_TRUE(writer.save(locationFile(name), nullptr)) << writer.lastError().toStdString();
        return locationFile(name);
    }

    TempDir temp;
};

} // namespace

TEST(WorkingFolderName, NamedByUuidAndTheDigestOfThePath)
{
    struct Case
    {
        QString path;
        QString name;
    };
    const Case cases[] = {
        {"", "{00112233-4455-6677-8899-aabbccddeeff}"},
        {"/home/user/Shows/Main Hall.ovl", "{00112233-4455-6677-8899-aabbccddeeff}-5b55797a27bd8f55db4bec76fd326316"},
        {"C:\\Shows\\Main Hall.ovl", "{00112233-4455-6677-8899-aabbccddeeff}-ecf2b3d4190bee62e088bbd59713780e"},
        {"C:/Shows/Main Hall.ovl", "{00112233-4455-6677-8899-aabbccddeeff}-ecf2b3d4190bee62e088bbd59713780e"},
        {QString::fromUtf8("/home/user/Shows/Zürich.ovl"),
         "{00112233-4455-6677-8899-aabbccddeeff}-30a77be31239508c1d18e61e84564afe"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorkingFolder::folderName(c.path, kUuid), c.name) << c.path.toStdString();
}

TEST_F(WorkingFolderTest, NewDocumentGetsALockedFolderOfItsOwn)
{
    TestDocument first(projects());
    TestDocument second(projects());
    ASSERT_TRUE(first.createForProject(kUuid, "/shows/a.ovl"));
    ASSERT_TRUE(second.createForProject(kUuid, "/shows/b.ovl"));
    EXPECT_NE(first.workingFolder(), second.workingFolder());
    EXPECT_EQ(first.workingFolder(), projects() + "/" + WorkingFolder::folderName("/shows/a.ovl", kUuid));
    EXPECT_EQ(first.projectPath(), "/shows/a.ovl");
    EXPECT_TRUE(QFileInfo(first.workingFolder()).isDir());
    EXPECT_TRUE(first.isLocked());

    QLockFile intruder(first.workingFolder() + "/.lock");
    EXPECT_FALSE(intruder.tryLock(0));
}

TEST_F(WorkingFolderTest, CreatingWithoutAPlaceFails)
{
    TestDocument nowhere("");
    EXPECT_FALSE(nowhere.createForProject(kUuid, ""));
    EXPECT_TRUE(nowhere.workingFolder().isEmpty());

    // The projects folder is a file: no folder can be made inside it.
    writeFile(projects(), "not a folder");
    TestDocument blocked(projects());
    EXPECT_FALSE(blocked.createForProject(kUuid, ""));
    EXPECT_EQ(blocked.lastError(), QString("Unable to create the working folder \u201C%1/%2\u201D: Not a directory")
                                       .arg(projects(), WorkingFolder::folderName("", kUuid)));
    EXPECT_FALSE(blocked.isLocked());
}

TEST_F(WorkingFolderTest, LockHeldByALiveInstanceIsWaitedForOnlySoLong)
{
    const QString folder = projects() + "/" + WorkingFolder::folderName("", kUuid);
    QDir().mkpath(folder);
    const auto holder = holdLock(folder);

    TestDocument document(projects());
    document.setLockWait(std::chrono::milliseconds(200));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(document.createForProject(kUuid, ""));
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_EQ(document.lastError(),
              QString("Failed to lock the working folder \u201C%1\u201D: another instance holds it, "
                      "or left it behind where it cannot be removed")
                  .arg(folder));
    EXPECT_FALSE(document.isLocked());
    // It was not made by this attempt, so it stays.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(holder->isLocked());
}

TEST_F(WorkingFolderTest, SavedLocationIsTheIdentityHeaderFollowedByATarGz)
{
    const QString file = makeLocationFile();
    const QByteArray bytes = readAll(file);

    const QByteArray header = QByteArray("Dreb\x00\x00", 6) + QByteArray::fromHex("00112233445566778899aabbccddeeff");
    ASSERT_GT(bytes.size(), 22);
    EXPECT_EQ(bytes.left(22), header);
    EXPECT_EQ(bytes.mid(22, 2), QByteArray("\x1f\x8b"));

    const QString body = temp.filePath("body.tar.gz");
    writeFile(body, bytes.mid(22));
    TempDir reference;
    fillDatabase(reference.filePath(kDatabaseFolder));
    const Tree expected = snapshot(reference.path());

    for (const QString tool : {"tar", "bsdtar"}) {
        SCOPED_TRACE(tool.toStdString());
        const ToolResult listed = runTool(tool, {"-tzf", body});
        ASSERT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
        const QStringList names = QString::fromUtf8(listed.output).split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(names.contains("archive.dreb/.kiv_project")) << listed.output.toStdString();
        EXPECT_TRUE(names.contains("archive.dreb/schedule/0-99.vesk"));

        TempDir out;
        const ToolResult extracted = runTool(tool, {"-xzf", body, "-C", out.path()});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.errors.toStdString();
        EXPECT_EQ(snapshot(out.path()), expected);
    }
}

TEST_F(WorkingFolderTest, OpeningExpandsUnderTheLockAndTakesTheIdentity)
{
    const QString file = makeLocationFile();

    TestDocument document(projects());
    ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
    EXPECT_EQ(document.documentUuid, kUuid);
    EXPECT_EQ(document.projectPath(), file);
    EXPECT_EQ(document.workingFolder(), projects() + "/" + WorkingFolder::folderName(file, kUuid));
    EXPECT_TRUE(document.isLocked());
    EXPECT_EQ(document.expandedFolders, 1);
    EXPECT_EQ(document.preparedFolders, 0);

    TempDir reference;
    fillDatabase(reference.filePath(kDatabaseFolder));
    EXPECT_EQ(snapshot(document.workingFolder()), snapshot(reference.path()));
}

TEST_F(WorkingFolderTest, FilesThatAreNoLocationAreRefusedBeforeAnyFolderIsMade)
{
    struct Case
    {
        const char *name;
        QByteArray contents;
        QString error;
    };
    const Case cases[] = {
        {"other format", QByteArray("PK\x03\x04") + QByteArray(40, '\0'), "Unrecognised file format"},
        {"newer version", QByteArray("Dreb\x00\x01", 6) + QByteArray(40, '\0'), "File format is too new"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(locationFile(), c.contents);
        TestDocument document(projects());
        EXPECT_EQ(document.open(locationFile(), nullptr), WorkingFolder::OpenFailed);
        EXPECT_EQ(document.lastError(), c.error);
        EXPECT_FALSE(document.isLocked());
        EXPECT_TRUE(QDir(projects()).isEmpty());
    }

    TestDocument missing(projects());
    EXPECT_EQ(missing.open(temp.filePath("missing.ovl"), nullptr), WorkingFolder::OpenFailed);
    EXPECT_EQ(missing.lastError(), "File doesn't exist");
}

TEST_F(WorkingFolderTest, DamagedBodyFailsTheOpenAndReleasesTheLock)
{
    const QByteArray good = readAll(makeLocationFile());
    // The compressed data is a few hundred bytes; the packer pads the file
    // behind it with zeros.
    QByteArray flipped = good;
    flipped[22 + 80] = char(flipped[22 + 80] ^ 0x10);
    struct Case
    {
        const char *name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"cut in the compressed data", good.left(22 + 120)},
        {"damaged compressed data", flipped},
        {"not gzip", good.left(22) + QByteArray(200, 'x')},
        {"header only", good.left(22)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(locationFile("damaged.ovl"), c.contents);
        QString folder;
        std::unique_ptr<QLockFile> other;
        {
            TestDocument document(projects());
            EXPECT_EQ(document.open(locationFile("damaged.ovl"), nullptr), WorkingFolder::OpenFailed);
            EXPECT_FALSE(document.lastError().isEmpty());
            EXPECT_FALSE(document.isLocked());
            folder = document.workingFolder();
            other = holdLock(folder);
        }
        // Closing the failed document leaves the folder to the instance
        // that has taken it since.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_TRUE(other->isLocked());
        other.reset();
        QDir(folder).removeRecursively();
    }
}

// The unpack runs beside the caller, whose tracker hears of it on the
// caller's own thread; a raised cancel stops it, and the open fails without
// its lock. The next open unpacks everything.
TEST_F(WorkingFolderTest, TheUnpackReportsOnTheCallersThreadAndStopsAtItsCancel)
{
    const QString file = makeLocationFile();
    struct Reports
    {
        std::thread::id caller = std::this_thread::get_id();
        int count = 0;
        int elsewhere = 0;
    };
    const auto count = [](std::uint64_t, std::uint64_t, void *data) {
        auto *reports = static_cast<Reports *>(data);
        ++reports->count;
        if (std::this_thread::get_id() != reports->caller)
            ++reports->elsewhere;
    };

    QString folder;
    {
        Reports reports;
        ProgressTracker cancelled(count, nullptr, &reports);
        cancelled.cancel();
        TestDocument document(projects());
        EXPECT_EQ(document.open(file, &cancelled), WorkingFolder::OpenFailed);
        EXPECT_TRUE(document.lastError().contains("cancelled")) << document.lastError().toStdString();
        EXPECT_FALSE(document.isLocked());
        EXPECT_EQ(reports.elsewhere, 0);
        folder = document.workingFolder();
    }

    Reports reports;
    ProgressTracker progress(count, nullptr, &reports);
    TestDocument document(projects());
    ASSERT_EQ(document.open(file, &progress), WorkingFolder::Opened) << document.lastError().toStdString();
    EXPECT_EQ(document.workingFolder(), folder);
    EXPECT_GT(reports.count, 0);
    EXPECT_EQ(reports.elsewhere, 0);
    TempDir reference;
    fillDatabase(reference.filePath(kDatabaseFolder));
    EXPECT_EQ(snapshot(document.workingFolder()), snapshot(reference.path()));
}

TEST_F(WorkingFolderTest, ReopeningReusesTheFolderAfterTidyingIt)
{
    const QString file = makeLocationFile();
    QString folder;
    {
        TestDocument first(projects(), /*keepOnClose=*/1);
        ASSERT_EQ(first.open(file, nullptr), WorkingFolder::Opened);
        folder = first.workingFolder();
        writeFile(first.databaseFolder() + "/stale.vesk", "from the last session");
        writeFile(folder + "/content/clip.bin", "cache");
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/.lock"));

    TestDocument second(projects());
    ASSERT_EQ(second.open(file, nullptr), WorkingFolder::Opened) << second.lastError().toStdString();
    EXPECT_EQ(second.workingFolder(), folder);
    EXPECT_EQ(second.breakLockQuestions, 0);
    EXPECT_EQ(second.preparedFolders, 1);
    EXPECT_FALSE(QFileInfo::exists(second.databaseFolder() + "/stale.vesk"));
    EXPECT_TRUE(QFileInfo::exists(second.databaseFolder() + "/playlist.vesk"));
    EXPECT_EQ(readAll(folder + "/content/clip.bin"), "cache");
}

TEST_F(WorkingFolderTest, FolderLockedByAnotherInstanceAsksBeforeBreaking)
{
    const QString file = makeLocationFile();
    const QString folder = projects() + "/" + WorkingFolder::folderName(file, kUuid);
    QDir().mkpath(folder);

    struct Case
    {
        const char *name;
        bool liveHolder;
        bool answer;
        int result;
        QString error;
    };
    const Case cases[] = {
        {"declined", true, false, WorkingFolder::OpenDeclined, ""},
        {"live holder cannot be broken", true, true, WorkingFolder::OpenFailed,
         "The lock couldn't be broken: the instance that holds it still runs (process "},
        {"declined, abandoned lock", false, false, WorkingFolder::OpenDeclined, ""},
        {"abandoned lock broken", false, true, WorkingFolder::Opened, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QLockFile> holder;
        if (c.liveHolder)
            holder = holdLock(folder);
        else
            writeAbandonedLock(folder, QCoreApplication::applicationPid());
        writeFile(folder + "/" + kDatabaseFolder + "/old.vesk", "old");
        {
            TestDocument document(projects(), /*keepOnClose=*/1);
            document.answerBreakLock = c.answer;
            EXPECT_EQ(document.open(file, nullptr), c.result);
            EXPECT_EQ(document.breakLockQuestions, 1);
            EXPECT_TRUE(c.error.isEmpty() ? document.lastError().isEmpty() : document.lastError().startsWith(c.error))
                << document.lastError().toStdString();
            if (c.result == WorkingFolder::Opened) {
                EXPECT_TRUE(document.isLocked());
                EXPECT_EQ(document.preparedFolders, 1);
                EXPECT_FALSE(QFileInfo::exists(folder + "/" + kDatabaseFolder + "/old.vesk"));
                EXPECT_TRUE(QFileInfo::exists(folder + "/" + kDatabaseFolder + "/playlist.vesk"));
            } else {
                EXPECT_FALSE(document.isLocked());
                EXPECT_EQ(document.preparedFolders, 0);
                EXPECT_EQ(document.expandedFolders, 0);
                EXPECT_TRUE(QFileInfo::exists(folder + "/" + kDatabaseFolder + "/old.vesk"));
            }
        }
        if (holder) {
            EXPECT_TRUE(holder->isLocked());
        }
        holder.reset();
        QFile::remove(folder + "/.lock");
    }
}

TEST_F(WorkingFolderTest, LockOfAFinishedInstanceIsTakenWithoutAsking)
{
    const QString file = makeLocationFile();
    const QString folder = projects() + "/" + WorkingFolder::folderName(file, kUuid);
    QDir().mkpath(folder);
    writeAbandonedLock(folder, deadProcessId());

    TestDocument document(projects());
    EXPECT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
    EXPECT_EQ(document.breakLockQuestions, 0);
    EXPECT_TRUE(document.isLocked());
}

namespace {

// What the database's own save does at its end: the manifest of the folder,
// written last.
void recordSave(const QString &database, const QDateTime &time = QDateTime::currentDateTimeUtc())
{
    const std::optional<FolderManifest> manifest = FolderManifest::ofFolder(database, {kManifestFile}, time);
    ASSERT_TRUE(manifest);
    ASSERT_TRUE(manifest->write(database + "/" + kManifestFile));
}

// A session that ends as a killed instance does: what its closing removes
// (the record that its open completed) is put back afterwards.
struct EndedSession : TestDocument
{
    using TestDocument::TestDocument;
    std::optional<QByteArray> *left = nullptr;
    ~EndedSession() override
    {
        const QString record = workingFolder() + "/" + WorkingFolder::kRecordFileName;
        if (left && QFileInfo::exists(record))
            *left = readAll(record);
    }
};

void runEndedSession(const QString &projects, const QString &file, const std::function<void(TestDocument &)> &body)
{
    std::optional<QByteArray> left;
    QString folder;
    {
        EndedSession session(projects, /*keepOnClose=*/1);
        session.left = &left;
        ASSERT_EQ(session.open(file, nullptr), WorkingFolder::Opened) << session.lastError().toStdString();
        ASSERT_FALSE(session.hasLeftWork());
        body(session);
        folder = session.workingFolder();
    }
    if (left)
        writeFile(folder + "/" + WorkingFolder::kRecordFileName, *left);
}

void truncateFile(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.resize(size));
}

void zeroFile(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(QByteArray(size, '\0')), size);
}

} // namespace

// Work is only what a save that completed after a completed open left, that
// the file does not hold, and that is still whole: each case is a session
// that ended one way, then an open that asks or not, and keeps the folder or
// expands the file over it.
namespace {

// A new document given its file by its first save, then changed and saved
// into its folder as the autosave does, ended by a kill. With "unnamed" the
// name the save gave the folder is taken away again first, as an earlier
// version left such a folder: under its bare UUID.
[[maybe_unused]] const OrvelloTest::ChildMode
    firstSaveThenAutosave("first-save-then-autosave", [](const QStringList &arguments) -> int {
        TestDocument document(arguments.value(0));
        document.documentUuid = kUuid;
        if (!document.createForProject(kUuid, QString()))
            return 1;
        fillDatabase(document.databaseFolder());
        recordSave(document.databaseFolder());
        const QString file = arguments.value(1);
        if (!document.save(file, nullptr)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(document.lastError()));
            return 1;
        }
        document.setProjectPath(file);
        if (arguments.value(2) == QLatin1String("unnamed"))
            QFile::remove(document.projectsFolder() + "/" + WorkingFolder::folderName(file, kUuid));
        writeFile(document.databaseFolder() + "/panorama.vesk", "work after the first save");
        recordSave(document.databaseFolder());
        std::printf("saved\n");
        std::fflush(stdout);
        ::kill(::getpid(), SIGKILL);
        return 1;
    });

} // namespace

TEST_F(WorkingFolderTest, OnlyAWholeSaveMadeAfterACompletedOpenIsOfferedForRecovery)
{
    enum class Lock { Ended, LiveBroken };
    struct Case
    {
        const char *name;
        // What the ended session did after its open (and what befell the
        // folder since).
        std::function<void(TestDocument &session)> session;
        Lock lock;
        bool answer;
        bool asked;
        bool recovered;
        // The user is told that the work cannot be recovered, with this
        // among the reasons.
        const char *problem;
    };
    const QString added = "added after the save";
    const auto autosave = [&](TestDocument &session) {
        writeFile(session.databaseFolder() + "/panorama.vesk", added.toUtf8());
        recordSave(session.databaseFolder());
    };
    const Case cases[] = {
        {"autosaved, then killed: recover", autosave, Lock::Ended, true, true, true, nullptr},
        {"autosaved, then killed: discard", autosave, Lock::Ended, false, true, false, nullptr},
        {"killed right after the open: nothing to recover", [](TestDocument &) {}, Lock::Ended, true, false, false,
         nullptr},
        {"changed but never saved: nothing to recover",
         [&](TestDocument &session) { writeFile(session.databaseFolder() + "/panorama.vesk", "unsaved"); }, Lock::Ended,
         true, false, false, nullptr},
        {"autosaved, then saved into the file: nothing to recover",
         [&](TestDocument &session) {
             recordSave(session.databaseFolder());
             ASSERT_TRUE(session.save(session.projectPath(), nullptr));
         },
         Lock::Ended, true, false, false, nullptr},
        {"saved into the file, autosaved again: recover",
         [&](TestDocument &session) {
             recordSave(session.databaseFolder());
             ASSERT_TRUE(session.save(session.projectPath(), nullptr));
             autosave(session);
         },
         Lock::Ended, true, true, true, nullptr},
        {"the open never completed (its record is gone)",
         [&](TestDocument &session) {
             autosave(session);
             QFile::remove(session.workingFolder() + "/" + WorkingFolder::kRecordFileName);
         },
         Lock::Ended, true, false, false, nullptr},
        // A record that is there but does not parse says nothing of which
        // save the file holds: the autosaved work is offered.
        {"the open's record cut by a power loss: recover",
         [&](TestDocument &session) {
             autosave(session);
             truncateFile(session.workingFolder() + "/" + WorkingFolder::kRecordFileName, 0);
         },
         Lock::Ended, true, true, true, nullptr},
        {"the open's record with one byte flipped: recover",
         [&](TestDocument &session) {
             autosave(session);
             const QString record = session.workingFolder() + "/" + WorkingFolder::kRecordFileName;
             QByteArray bytes = readAll(record);
             bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
             writeFile(record, bytes);
         },
         Lock::Ended, true, true, true, nullptr},
        {"the open's record grown past any record: recover",
         [&](TestDocument &session) {
             autosave(session);
             const QString record = session.workingFolder() + "/" + WorkingFolder::kRecordFileName;
             writeFile(record, readAll(record) + QByteArray(8192, '\n'));
         },
         Lock::Ended, true, true, true, nullptr},
        // Breaking the lock never skips the check of the work under it.
        {"held by a live instance, lock broken: recover", autosave, Lock::LiveBroken, true, true, true, nullptr},
        {"a saved file removed",
         [&](TestDocument &session) {
             autosave(session);
             QFile::remove(session.databaseFolder() + "/playlist.vesk");
         },
         Lock::Ended, true, false, false, "archive.dreb/playlist.vesk is missing."},
        {"a saved file cut in half",
         [&](TestDocument &session) {
             autosave(session);
             truncateFile(session.databaseFolder() + "/playlist.vesk", 5000);
         },
         Lock::Ended, true, false, false, "archive.dreb/playlist.vesk holds 5000 bytes; the save left 10000."},
        {"a saved file zeroed",
         [&](TestDocument &session) {
             autosave(session);
             zeroFile(session.databaseFolder() + "/schedule/0-99.vesk");
         },
         Lock::Ended, true, false, false, "archive.dreb/schedule/0-99.vesk is not what the save left."},
        {"a file the save did not leave",
         [&](TestDocument &session) {
             autosave(session);
             writeFile(session.databaseFolder() + "/stranger.vesk", "?");
         },
         Lock::Ended, true, false, false, "archive.dreb/stranger.vesk was not left by the save."},
        {"the manifest cut",
         [&](TestDocument &session) {
             autosave(session);
             const QString manifest = session.databaseFolder() + "/" + kManifestFile;
             truncateFile(manifest, QFileInfo(manifest).size() / 2);
         },
         Lock::Ended, true, false, false,
         "The record of the last automatic save, archive.dreb/.kiv_saved, cannot be read."},
    };
    const QString file = makeLocationFile();
    const QString folder = projects() + "/" + WorkingFolder::folderName(file, kUuid);
    const Tree saved = [&] {
        TestDocument reader(temp.filePath("reference"));
        EXPECT_EQ(reader.open(file, nullptr), WorkingFolder::Opened);
        return snapshot(reader.databaseFolder());
    }();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runEndedSession(projects(), file, c.session);
        writeAbandonedLock(folder, c.lock == Lock::Ended ? deadProcessId() : QCoreApplication::applicationPid());
        {
            TestDocument document(projects(), /*keepOnClose=*/1);
            document.answerRecover = c.answer;
            document.answerBreakLock = true;
            ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
            EXPECT_TRUE(document.isLocked());
            EXPECT_EQ(document.breakLockQuestions, c.lock == Lock::LiveBroken ? 1 : 0);
            EXPECT_EQ(document.hasLeftWork(), c.asked);
            if (document.hasLeftWork()) {
                // The folder is as the session left it until the answer.
                EXPECT_EQ(readAll(folder + "/" + kDatabaseFolder + "/panorama.vesk"), added.toUtf8());
                if (document.askAboutLeftWork())
                    document.keepLeftWork();
                else
                    ASSERT_EQ(document.discardLeftWork(nullptr), WorkingFolder::Opened);
            }
            EXPECT_EQ(document.recoverQuestions, c.asked ? 1 : 0);
            if (c.asked) {
                EXPECT_EQ(document.askedSavedTime, QFileInfo(file).lastModified());
                EXPECT_TRUE(document.askedChangedTime.isValid());
            }
            EXPECT_EQ(document.unrecoverableReports, c.problem ? 1 : 0);
            if (c.problem) {
                EXPECT_TRUE(document.reportedProblems.contains(QString::fromUtf8(c.problem)))
                    << document.reportedProblems.join("\n").toStdString();
            }
            EXPECT_EQ(document.openedRecoveredWork(), c.recovered);
            EXPECT_EQ(document.workingFolder(), folder);
            EXPECT_EQ(document.projectPath(), file);
            if (c.recovered) {
                EXPECT_EQ(readAll(document.databaseFolder() + "/panorama.vesk"), added.toUtf8());
                EXPECT_EQ(document.expandedFolders, 0);
            } else {
                // Opened from the file, whole.
                Tree opened = snapshot(document.databaseFolder());
                opened.erase(kManifestFile);
                EXPECT_EQ(opened, saved);
                EXPECT_EQ(document.expandedFolders, 1);
            }
        }
        // Closed: nothing is offered at the next open.
        TestDocument next(projects(), /*keepOnClose=*/1);
        next.answerRecover = true;
        ASSERT_EQ(next.open(file, nullptr), WorkingFolder::Opened);
        EXPECT_FALSE(next.hasLeftWork());
        EXPECT_EQ(snapshot(next.databaseFolder()), saved);
    }
}

// Work that has not been decided on (the login was cancelled, the load
// failed) stays as it was left, and is offered again at the next open.
TEST_F(WorkingFolderTest, UndecidedWorkIsLeftAsItWasForTheNextOpen)
{
    const QString file = makeLocationFile();
    const QString folder = projects() + "/" + WorkingFolder::folderName(file, kUuid);
    runEndedSession(projects(), file, [](TestDocument &session) {
        writeFile(session.databaseFolder() + "/panorama.vesk", "work");
        recordSave(session.databaseFolder());
    });
    const Tree left = snapshot(folder);
    for (int open = 0; open < 2; ++open) {
        writeAbandonedLock(folder, deadProcessId());
        // Even a document that deletes its folder on closing leaves this one.
        TestDocument document(projects(), /*keepOnClose=*/0);
        ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened);
        EXPECT_TRUE(document.hasLeftWork());
        EXPECT_EQ(document.recoverQuestions, 0);
    }
    EXPECT_EQ(snapshot(folder), left);
}

// A new document's first save gives its folder the name that the next open
// of the file looks for at once, while the folder stays open under its own:
// work autosaved after that save and then left by a kill is offered at the
// next open, and the folder takes the name at the close. A folder that an
// earlier version left under the bare UUID with such work is offered at the
// next open of a file of that UUID, or, no longer whole, kept and named in
// the log.
TEST_F(WorkingFolderTest, WorkAfterTheFirstSaveIsOfferedAtTheNextOpenOfTheFile)
{
    struct Case
    {
        const char *name;
        const char *variant;
        bool damaged;
        bool offered;
    };
    const Case cases[] = {
        {"named by the save", "named", false, true},
        {"left unnamed by an earlier version", "unnamed", false, true},
        {"left unnamed, no longer whole", "unnamed", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = temp.filePath(QString::fromLatin1(c.variant) + (c.damaged ? "-damaged" : ""));
        const QString folders = root + "/locations";
        const QString file = root + "/Dock.ovl";
        QDir().mkpath(root);
        std::unique_ptr<QProcess> child =
            OrvelloTest::startChild("first-save-then-autosave", {folders, file, QString::fromLatin1(c.variant)});
        ASSERT_TRUE(child->waitForFinished(30000));
        ASSERT_TRUE(child->readAllStandardOutput().contains("saved"));
        const QString named = folders + "/" + WorkingFolder::folderName(file, kUuid);
        const QString unnamed = folders + "/" + WorkingFolder::folderName(QString(), kUuid);
        EXPECT_EQ(QFileInfo(named).isSymLink(), QLatin1String(c.variant) == QLatin1String("named"));
        if (c.damaged)
            truncateFile(unnamed + "/" + kDatabaseFolder + "/playlist.vesk", 100);

        OrvelloTest::LogCapture log;
        {
            TestDocument document(folders, /*keepOnClose=*/1);
            document.answerRecover = true;
            ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
            EXPECT_EQ(document.hasLeftWork(), c.offered);
            EXPECT_EQ(document.unrecoverableReports, 0);
            if (document.hasLeftWork()) {
                EXPECT_EQ(document.workingFolder(), unnamed);
                ASSERT_TRUE(document.askAboutLeftWork());
                document.keepLeftWork();
                EXPECT_EQ(readAll(document.databaseFolder() + "/panorama.vesk"), "work after the first save");
            } else {
                EXPECT_EQ(document.workingFolder(), named);
                EXPECT_FALSE(QFileInfo::exists(document.databaseFolder() + "/panorama.vesk"));
            }
        }
        // Closed (the work not saved into the file): the folder has the
        // file's name, and nothing is offered.
        EXPECT_TRUE(QFileInfo(named).isDir() && !QFileInfo(named).isSymLink());
        EXPECT_EQ(QFileInfo::exists(unnamed), c.damaged);
        if (c.damaged) {
            EXPECT_TRUE(log.contains(unnamed.toStdString() + " is not offered"));
        }
        TestDocument next(folders, /*keepOnClose=*/1);
        ASSERT_EQ(next.open(file, nullptr), WorkingFolder::Opened);
        EXPECT_FALSE(next.hasLeftWork());
        EXPECT_EQ(next.workingFolder(), named);
        EXPECT_FALSE(QFileInfo::exists(next.databaseFolder() + "/panorama.vesk"));
    }
}

// Work whose check against its manifest cannot read a file because the
// process has no descriptor left (a preloaded module makes the opens of
// that file fail so) is not given up: the open fails with the system's
// reason, the folder stays as it was, and the next open offers the work.
TEST_F(WorkingFolderTest, WorkThatCannotBeCheckedForWantOfDescriptorsIsLeftAsItWas)
{
    const QString file = makeLocationFile();
    const QString folder = projects() + "/" + WorkingFolder::folderName(file, kUuid);
    runEndedSession(projects(), file, [](TestDocument &session) {
        writeFile(session.databaseFolder() + "/panorama.vesk", "work");
        recordSave(session.databaseFolder());
    });
    writeAbandonedLock(folder, deadProcessId());
    const Tree left = snapshot(folder);
    std::unique_ptr<QProcess> child =
        OrvelloTest::startChild("open-location", {projects(), file},
                                {QStringLiteral("LD_PRELOAD=") +
#ifdef ORVELLO_CHILD_PRELOAD
                                     QStringLiteral(ORVELLO_CHILD_PRELOAD ":") +
#endif
                                     QStringLiteral(ORVELLO_KILL_AT_CREATE),
                                 "ORVELLO_TEST_KILL_UNDER=" + QFileInfo(projects()).canonicalFilePath(),
                                 "ORVELLO_TEST_EMFILE_OPENING=playlist.vesk"});
    ASSERT_TRUE(child->waitForFinished(30000));
    // The child says why on the test's standard error.
    EXPECT_EQ(child->exitCode(), 1);
    EXPECT_EQ(snapshot(folder), left);

    TestDocument document(projects(), /*keepOnClose=*/1);
    ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
    EXPECT_TRUE(document.hasLeftWork());
    EXPECT_FALSE(document.leftWorkKept());
    EXPECT_EQ(document.unrecoverableReports, 0);
}

// Whatever stands at the lock's name without being a lock file no instance
// holds: it is removed, the log says so, and the location opens without a
// question, for an open, a new document and the clean-up alike.
TEST_F(WorkingFolderTest, ALockThatIsNoLockFileIsStaleAndRemoved)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &lockPath)> make;
        const char *logged;
    };
    const Case cases[] = {
        {"a folder",
         [](const QString &lock) {
             QDir().mkpath(lock + "/inside");
             writeFile(lock + "/inside/file", "x");
         },
         "it was a folder"},
        {"a dangling link", [](const QString &lock) { QFile::link("/nonexistent/lock", lock); },
         "it was a symbolic link"},
        {"a link to a lock file",
         [this](const QString &lock) {
             writeFile(temp.filePath("elsewhere.lock"), "1\napp\nhost\n");
             QFile::link(temp.filePath("elsewhere.lock"), lock);
         },
         "it was a symbolic link"},
        {"garbage", [](const QString &lock) { writeFile(lock, QByteArray("\x01\x02garbage", 9)); },
         "it was a file that holds no lock"},
        {"an empty file (a power loss)", [](const QString &lock) { writeFile(lock, ""); }, "it was an empty file"},
    };
    const QString file = makeLocationFile();
    const QString folder = projects() + "/" + WorkingFolder::folderName(file, kUuid);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(folder);
        c.make(folder + "/.lock");
        OrvelloTest::LogCapture log;
        {
            TestDocument document(projects());
            ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
            EXPECT_EQ(document.breakLockQuestions, 0);
            EXPECT_TRUE(document.isLocked());
            EXPECT_TRUE(QFileInfo(folder + "/.lock").isFile());
        }
        EXPECT_TRUE(log.contains(
            QString("Removed the stale lock %1/.lock: %2, not a lock file").arg(folder, c.logged).toStdString()));
        // The clean-up takes such a folder for free, and so does a new
        // document's lock.
        QDir().mkpath(folder);
        c.make(folder + "/.lock");
        TestDocument other(projects(), 0, /*keepCount=*/1);
        ASSERT_TRUE(other.createForProject(QUuid::createUuid(), QString()));
        // Its removal ends beside the clean-up.
        EXPECT_TRUE(OrvelloTest::waitUntil([&] { return !QFileInfo::exists(folder); })) << "kept by its odd lock";
    }
    // A lock file held by a live instance is left alone whatever it holds.
    QDir().mkpath(folder);
    writeFile(folder + "/.lock", "garbage");
    QFile held(folder + "/.lock");
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    TestDocument document(projects());
    EXPECT_EQ(document.open(file, nullptr), WorkingFolder::OpenDeclined);
    EXPECT_EQ(document.breakLockQuestions, 1);
}

// The open is killed before each name its unpack creates in turn, over a
// location of many entries, into a new folder and over an earlier one; and
// the same with its flushes doing nothing and a power loss played after
// the kill (every file it wrote comes back empty). Each time the next open
// asks nothing, tells nothing, and holds the file's contents whole.
TEST_F(WorkingFolderTest, AnOpenKilledAtAnyEntryIsNoWorkAndTheNextOpenIsWhole)
{
    const QString file = [&] {
        TestDocument writer(temp.filePath("writer"));
        writer.documentUuid = kUuid;
        EXPECT_TRUE(writer.createForProject(kUuid, QString()));
        fillDatabase(writer.databaseFolder());
        for (int i = 0; i < 12; ++i)
            writeFile(writer.databaseFolder() + QString("/array%1.vesk").arg(i), QByteArray(3000 + i, char('a' + i)));
        EXPECT_TRUE(writer.save(locationFile("many.ovl"), nullptr)) << writer.lastError().toStdString();
        return locationFile("many.ovl");
    }();
    const Tree whole = [&] {
        TestDocument reader(temp.filePath("reference"));
        EXPECT_EQ(reader.open(file, nullptr), WorkingFolder::Opened);
        return snapshot(reader.databaseFolder());
    }();
    ASSERT_GE(whole.size(), 10u + 1u);
    QStringList preload{QStringLiteral(ORVELLO_KILL_AT_CREATE)};
#ifdef ORVELLO_CHILD_PRELOAD
    preload.prepend(QStringLiteral(ORVELLO_CHILD_PRELOAD));
#endif

    struct Case
    {
        const char *name;
        bool earlierFolder;
        bool powerLoss;
    };
    for (const Case &c : {Case{"into a new folder", false, false}, Case{"over an earlier folder", true, false},
                          Case{"flushes dropped, then a power loss", false, true},
                          Case{"over an earlier folder, flushes dropped, then a power loss", true, true}}) {
        SCOPED_TRACE(c.name);
        int kills = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            const TempDir run;
            const QString runProjects = QFileInfo(run.path()).canonicalFilePath() + "/locations";
            if (c.earlierFolder) {
                TestDocument earlier(runProjects, /*keepOnClose=*/1);
                ASSERT_EQ(earlier.open(file, nullptr), WorkingFolder::Opened);
            }
            const QString created = run.filePath("created.log");
            std::unique_ptr<QProcess> child = OrvelloTest::startChild(
                "open-location", {runProjects, file},
                {"LD_PRELOAD=" + preload.join(':'), "ORVELLO_TEST_KILL_UNDER=" + runProjects,
                 "ORVELLO_TEST_KILL_AT_CREATE=" + QString::number(n), "ORVELLO_TEST_CREATED_LOG=" + created,
                 QString("ORVELLO_TEST_DROP_FLUSHES=") + (c.powerLoss ? "1" : "0")});
            ASSERT_TRUE(child->waitForFinished(60000));
            const bool killed = child->exitStatus() == QProcess::CrashExit;
            if (!killed) {
                ASSERT_EQ(child->exitCode(), 0);
            }
            if (c.powerLoss) {
                // Nothing the open wrote was flushed: every file it made
                // comes back empty.
                for (const QByteArray &path : readAll(created).split('\n')) {
                    if (QFileInfo(QString::fromUtf8(path)).isFile() && !QFileInfo(QString::fromUtf8(path)).isSymLink())
                        truncateFile(QString::fromUtf8(path), 0);
                }
            }
            TestDocument next(runProjects, /*keepOnClose=*/1);
            next.answerRecover = true;
            ASSERT_EQ(next.open(file, nullptr), WorkingFolder::Opened) << next.lastError().toStdString();
            EXPECT_FALSE(next.hasLeftWork());
            EXPECT_EQ(next.recoverQuestions, 0);
            EXPECT_EQ(next.unrecoverableReports, 0);
            EXPECT_EQ(snapshot(next.databaseFolder()), whole);
            if (!killed)
                break;
            ++kills;
            ASSERT_LT(n, 200) << "the open never got through";
        }
        // One kill before each entry of the body at least.
        EXPECT_GE(kills, int(whole.size()));
    }
}

// Earlier versions unpacked the whole file into a temporary folder to
// compare it with a left working folder, and a kill left that copy behind:
// an open removes such copies once they are a day old, and nothing else of
// the temporary folder.
TEST_F(WorkingFolderTest, AnOpenRemovesTheCopiesThatKilledComparisonsLeft)
{
    const QString file = makeLocationFile();
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = "qt_temp";
    const QString left = QDir::tempPath() + "/" + application + "-Kil7ed";
    const QString other = QDir::tempPath() + "/" + application + "-0ther1";
    const QString named = QDir::tempPath() + "/" + application + "-longer-name";
    const QString recent = QDir::tempPath() + "/" + application + "-Rec3nt";
    writeFile(left + "/" + kDatabaseFolder + "/playlist.vesk", "copy");
    writeFile(other + "/something-else", "kept");
    writeFile(named + "/" + kDatabaseFolder + "/playlist.vesk", "kept");
    // Another process may be using one made moments ago.
    writeFile(recent + "/" + kDatabaseFolder + "/playlist.vesk", "kept");
    for (const QString &path : {left, other, named}) {
        std::error_code error;
        std::filesystem::last_write_time(QFile::encodeName(path).toStdString(),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(48), error);
        ASSERT_FALSE(error) << error.message();
    }
    const auto removeAll = qScopeGuard([&] {
        for (const QString &path : {left, other, named, recent})
            QDir(path).removeRecursively();
    });
    TestDocument document(projects());
    ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(other + "/something-else"));
    EXPECT_TRUE(QFileInfo::exists(named + "/" + kDatabaseFolder + "/playlist.vesk"));
    EXPECT_TRUE(QFileInfo::exists(recent + "/" + kDatabaseFolder + "/playlist.vesk"));
}

TEST_F(WorkingFolderTest, FailingToTidyAReusedFolderAbortsWithItsCode)
{
    struct RefusingDocument : TestDocument
    {
        using TestDocument::TestDocument;
        int prepareExisting(const QString &, QString &error) override
        {
            error = "Failed to remove old cached data";
            return 1;
        }
    };
    const QString file = makeLocationFile();
    QDir().mkpath(projects() + "/" + WorkingFolder::folderName(file, kUuid));
    RefusingDocument document(projects());
    EXPECT_EQ(document.open(file, nullptr), 1);
    EXPECT_EQ(document.lastError(), "Failed to remove old cached data");
    EXPECT_EQ(document.expandedFolders, 0);
}

// A packed file is only ever replaced by a complete one.
TEST_F(WorkingFolderTest, FailedSaveLeavesThePreviousFileUntouched)
{
    struct Case
    {
        const char *name;
        std::function<void(TestDocument &, ProgressTracker &)> spoil;
    };
    const std::vector<Case> cases{
        {"unpackable entry",
         [](TestDocument &document, ProgressTracker &) {
             const QByteArray pipe = QFile::encodeName(document.databaseFolder() + "/pipe");
             ASSERT_EQ(::mkfifo(pipe.constData(), 0644), 0);
         }},
        {"header not written", [](TestDocument &document, ProgressTracker &) { document.failHeader = true; }},
        {"cancelled", [](TestDocument &, ProgressTracker &progress) { progress.cancel(); }},
        {"database folder gone",
         [](TestDocument &document, ProgressTracker &) { QDir(document.databaseFolder()).removeRecursively(); }},
    };
    const QString file = makeLocationFile();
    const QByteArray previous = readAll(file);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDocument document(projects());
        ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened);
        writeFile(document.databaseFolder() + "/new.vesk", "newer work");
        ProgressTracker progress;
        c.spoil(document, progress);

        EXPECT_FALSE(document.save(file, &progress));
        EXPECT_EQ(readAll(file), previous);
        // No half-written file is left beside it either.
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"show.ovl"});
    }
}

TEST_F(WorkingFolderTest, SaveThatCannotWriteSaysWhy)
{
    TestDocument document(projects());
    document.documentUuid = kUuid;
    ASSERT_TRUE(document.createForProject(kUuid, ""));
    fillDatabase(document.databaseFolder());

    EXPECT_FALSE(document.save(temp.filePath("missing/show.ovl"), nullptr));
    EXPECT_EQ(document.lastError(), "No such file or directory");
}

TEST_F(WorkingFolderTest, SaveIntoAFolderWithoutWriteAccessSaysWhy)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    TestDocument document(projects());
    document.documentUuid = kUuid;
    ASSERT_TRUE(document.createForProject(kUuid, ""));
    fillDatabase(document.databaseFolder());
    const QString locked = temp.filePath("locked");
    QDir().mkpath(locked);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    EXPECT_FALSE(document.save(locked + "/show.ovl", nullptr));
    EXPECT_EQ(document.lastError(), "Permission denied");
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST_F(WorkingFolderTest, SaveReplacesTheFileWithTheNewContents)
{
    const QString file = makeLocationFile();
    TestDocument document(projects());
    ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened);
    writeFile(document.databaseFolder() + "/playlist.vesk", "edited");
    ASSERT_TRUE(document.save(file, nullptr)) << document.lastError().toStdString();
    EXPECT_TRUE(document.lastError().isEmpty());

    TestDocument reader(temp.filePath("elsewhere"));
    ASSERT_EQ(reader.open(file, nullptr), WorkingFolder::Opened);
    EXPECT_EQ(readAll(reader.databaseFolder() + "/playlist.vesk"), "edited");
}

TEST_F(WorkingFolderTest, ClosingDeletesMovesOrKeepsTheFolder)
{
    const QString file = makeLocationFile();
    QString folder;
    {
        TestDocument document(projects(), /*keepOnClose=*/0);
        ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened);
        folder = document.workingFolder();
    }
    EXPECT_FALSE(QFileInfo::exists(folder));

    {
        TestDocument document(projects(), /*keepOnClose=*/1);
        ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened);
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "/" + kDatabaseFolder + "/playlist.vesk"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/.lock"));
}

TEST_F(WorkingFolderTest, SaveAsMovesTheFolderToTheNameOfTheNewPath)
{
    const QString newPath = locationFile("renamed.ovl");
    QString oldFolder;
    {
        TestDocument document(projects(), /*keepOnClose=*/0);
        document.documentUuid = kUuid;
        ASSERT_TRUE(document.createForProject(kUuid, ""));
        oldFolder = document.workingFolder();
        EXPECT_EQ(QFileInfo(oldFolder).fileName(), kUuid.toString(QUuid::WithBraces));
        fillDatabase(document.databaseFolder());
        ASSERT_TRUE(document.save(newPath, nullptr));
        document.setProjectPath(newPath);
        EXPECT_EQ(document.projectPath(), newPath);
        EXPECT_EQ(document.renameTarget(), projects() + "/" + WorkingFolder::folderName(newPath, kUuid));
    }
    const QString newFolder = projects() + "/" + WorkingFolder::folderName(newPath, kUuid);
    EXPECT_FALSE(QFileInfo::exists(oldFolder));
    EXPECT_TRUE(QFileInfo::exists(newFolder + "/" + kDatabaseFolder + "/playlist.vesk"));

    // Opening the new file finds its folder ready and free.
    TestDocument reopened(projects());
    ASSERT_EQ(reopened.open(newPath, nullptr), WorkingFolder::Opened);
    EXPECT_EQ(reopened.workingFolder(), newFolder);
    EXPECT_EQ(reopened.preparedFolders, 1);
}

TEST_F(WorkingFolderTest, MoveOntoAnExistingFolderLeavesBothAlone)
{
    const QString newPath = locationFile("renamed.ovl");
    const QString occupied = projects() + "/" + WorkingFolder::folderName(newPath, kUuid);
    QString folder;
    {
        TestDocument document(projects(), /*keepOnClose=*/0);
        document.documentUuid = kUuid;
        ASSERT_TRUE(document.createForProject(kUuid, ""));
        folder = document.workingFolder();
        writeFile(occupied + "/keep.me", "other");
        writeFile(document.databaseFolder() + "/work.vesk", "work");
        document.setProjectPath(newPath);
    }
    EXPECT_EQ(readAll(occupied + "/keep.me"), "other");
    EXPECT_FALSE(QFileInfo::exists(occupied + "/" + kDatabaseFolder));
    EXPECT_EQ(readAll(folder + "/" + kDatabaseFolder + "/work.vesk"), "work");
}

TEST_F(WorkingFolderTest, CleanUpKeepsTheNewestFreeFoldersAndEveryHeldOne)
{
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<QString> dated;
    for (int age = 1; age <= 8; ++age) {
        const QString folder = projects() + QString("/dated%1").arg(age);
        const QString header = folder + "/" + kDatabaseFolder + "/" + kHeaderFile;
        writeFile(header, "h");
        QFile file(header);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addDays(-age), QFileDevice::FileModificationTime));
        dated.push_back(folder);
    }
    // The oldest of all, but a running instance holds it.
    const QString held = projects() + "/held";
    writeFile(held + "/" + kDatabaseFolder + "/" + kHeaderFile, "h");
    {
        QFile file(held + "/" + kDatabaseFolder + "/" + kHeaderFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addYears(-1), QFileDevice::FileModificationTime));
    }
    const auto holder = holdLock(held);
    // Undated: no database header file.
    writeFile(projects() + "/undated/content/x", "x");
    // Left by an instance that has ended.
    writeFile(projects() + "/abandoned/whatever", "x");
    writeAbandonedLock(projects() + "/abandoned", deadProcessId());

    TestDocument document(projects(), 0, 6);
    ASSERT_TRUE(document.createForProject(kUuid, ""));

    QStringList expected{
        "dated1", "dated2", "dated3", "dated4", "dated5", "held", QFileInfo(document.workingFolder()).fileName()};
    expected.sort();
    // The folders given up are removed beside the open.
    const auto left = [this] { return QDir(projects()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); };
    OrvelloTest::waitUntil([&] { return left() == expected; });
    EXPECT_EQ(left(), expected);
    EXPECT_TRUE(holder->isLocked());
    // The folders kept are free again.
    for (int age = 1; age <= 5; ++age)
        EXPECT_FALSE(QFileInfo::exists(dated[age - 1] + "/.lock"));
}

// A packed body may hold a lock file of its own. Unpacking it must leave the
// lock of the instance that has the location open alone; otherwise a second
// instance reads the planted lock, takes it for stale and deletes the first
// one's working folder when it closes.
TEST_F(WorkingFolderTest, LockEntryInThePackedBodyNeverReplacesTheLiveLock)
{
    const QString file = makeLocationWithLockEntry(locationFile("hostile.ovl"));
    const QString folder = projects() + "/" + WorkingFolder::folderName(file, kUuid);
    std::unique_ptr<QProcess> holder = OrvelloTest::startChild("hold-location", {projects(), file});
    ASSERT_TRUE(OrvelloTest::waitForChildLine(*holder, "holding")) << "the first instance did not open the file";

    EXPECT_TRUE(readAll(folder + "/.lock").startsWith(QByteArray::number(holder->processId()) + "\n"))
        << readAll(folder + "/.lock").toStdString();
    const Tree held = snapshot(folder);
    EXPECT_TRUE(held.count(kDatabaseFolder + "/playlist.vesk"));

    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "asked to break the lock" : "declines to break the lock");
        OrvelloTest::LogCapture log;
        {
            TestDocument second(projects());
            second.answerBreakLock = answer;
            EXPECT_EQ(second.open(file, nullptr), answer ? WorkingFolder::OpenFailed : WorkingFolder::OpenDeclined);
            EXPECT_EQ(second.breakLockQuestions, 1);
            EXPECT_FALSE(second.isLocked());
        }
        EXPECT_EQ(snapshot(folder), held);
        EXPECT_TRUE(readAll(folder + "/.lock").startsWith(QByteArray::number(holder->processId()) + "\n"));
    }

    // The packer leaves the lock out as well: a save of the holder's folder
    // by this process carries no lock file.
    {
        OrvelloTest::LogCapture log;
        FileArchive archive;
        archive.setReservedNames(WorkingFolder::reservedNames());
        QBuffer packed;
        packed.open(QIODevice::WriteOnly);
        ASSERT_TRUE(archive.open(FileArchive::WriteMode, &packed, FileArchive::TarGzipFormat));
        EXPECT_TRUE(archive.addPath(folder + "/.lock", ".lock"));
        EXPECT_TRUE(archive.addPath(folder + "/" + kDatabaseFolder));
        ASSERT_TRUE(archive.close());
        EXPECT_TRUE(log.contains("Not packing .lock"));
        packed.close();
        packed.open(QIODevice::ReadOnly);
        FileArchive reader;
        ASSERT_TRUE(reader.open(FileArchive::ReadMode, &packed, FileArchive::TarGzipFormat));
        QStringList names;
        ASSERT_TRUE(reader.listEntries(names));
        EXPECT_FALSE(names.contains(".lock"));
        EXPECT_TRUE(names.contains(kDatabaseFolder + "/playlist.vesk"));
    }

    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(30000));
    EXPECT_EQ(holder->exitCode(), 0);
    // The first instance closed its document as usual, deleting its folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(WorkingFolderTest, LockEntryIsSkippedAndLoggedByName)
{
    const QString file = makeLocationWithLockEntry(locationFile("hostile.ovl"));
    OrvelloTest::LogCapture log;
    TestDocument document(projects());
    ASSERT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
    EXPECT_TRUE(log.contains("Skipped the entry .lock")) << "the skipped entry is named in the log";
    EXPECT_FALSE(readAll(document.workingFolder() + "/.lock").startsWith("999999"));
    EXPECT_TRUE(QFileInfo::exists(document.databaseFolder() + "/playlist.vesk"));
}

// Saves killed at random points: the packed file opens every time, holds the
// last save reported done or a later one, and the staged file a killed save
// left beside it is gone with the next open.
TEST_F(WorkingFolderTest, SaveKilledPartWayLeavesTheLastCompleteFile)
{
    const QString file = makeLocationFile();
    QRandomGenerator random(18);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<QProcess> writer = OrvelloTest::startChild("save-location-loop", {projects(), file});
        ASSERT_TRUE(OrvelloTest::waitForChildLine(*writer, "saved")) << "the writer never saved";
        QThread::usleep(random.bounded(30000));
        ::kill(pid_t(writer->processId()), SIGKILL);
        ASSERT_TRUE(writer->waitForFinished(30000));
        const QByteArray output = writer->readAllStandardOutput();
        const qsizetype at = output.lastIndexOf("saved ");
        const int reported = at < 0 ? 0 : output.mid(at + 6, output.indexOf('\n', at) - at - 6).toInt();

        TestDocument reader(temp.filePath("reader"));
        ASSERT_EQ(reader.open(file, nullptr), WorkingFolder::Opened) << reader.lastError().toStdString();
        EXPECT_GE(readAll(reader.databaseFolder() + "/generation.vesk").toInt(), reported);
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"show.ovl"});
    }
}

// What an open leaves is on the disk once it reports success, whatever
// happens to the machine next: the working folder's own name in the folder
// of working folders, and each unpacked file's mode, which is set before its
// data so that the file's data sync takes it along.
namespace {

// The manifest of a folder's files, written as a save writes it last.
[[maybe_unused]] const OrvelloTest::ChildMode writeManifest("write-manifest", [](const QStringList &arguments) {
    const std::optional<FolderManifest> manifest =
        FolderManifest::ofFolder(arguments.value(0), {kManifestFile}, QDateTime::currentDateTimeUtc());
    return manifest && manifest->write(arguments.value(0) + "/" + kManifestFile) ? 0 : 1;
});

} // namespace

// The manifest says which save the folder holds: its own data is synced
// after its last write, before the write returns, so that a power loss
// never leaves the folder's flush naming a manifest without its text.
TEST_F(WorkingFolderTest, TheManifestsOwnDataIsSyncedAfterItsLastWrite)
{
    const QString folder = QFileInfo(temp.path()).canonicalFilePath() + "/saved";
    fillDatabase(folder);
    QString why;
    const std::optional<QStringList> trace =
        OrvelloTest::traceChild("write-manifest", {folder}, "fsync,fdatasync,write", &why);
    if (!trace)
        GTEST_SKIP() << why.toStdString();
    const QString manifest = folder + "/" + kManifestFile;
    ASSERT_TRUE(FolderManifest::read(manifest));
    const QRegularExpression call(R"(^(?:\d+\s+)?(\w+)\(\d+<([^>]*)>)");
    qsizetype lastWrite = -1;
    qsizetype synced = -1;
    for (qsizetype i = 0; i < trace->size(); ++i) {
        const QRegularExpressionMatch match = call.match(trace->at(i));
        if (!match.hasMatch() || match.captured(2) != manifest)
            continue;
        if (match.captured(1) == "write")
            lastWrite = i;
        else
            synced = i;
    }
    ASSERT_GE(lastWrite, 0) << trace->join('\n').toStdString();
    EXPECT_GT(synced, lastWrite) << trace->join('\n').toStdString();
}

// The file reached through a link to its folder, or by its real path, is
// one file: the work left under either is offered at the other.
TEST_F(WorkingFolderTest, WorkLeftUnderOnePathIsOfferedThroughAnother)
{
    const QString real = temp.filePath("shows");
    const QString linked = temp.filePath("linked-shows");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, linked));
    const QString file = makeLocationFile();
    ASSERT_TRUE(QFile::rename(file, real + "/show.ovl"));
    struct Case
    {
        const char *name;
        QString left;
        QString opened;
    };
    for (const Case &c :
         {Case{"left by its real path, opened through the link", real + "/show.ovl", linked + "/show.ovl"},
          Case{"left through the link, opened by its real path", linked + "/show.ovl", real + "/show.ovl"}}) {
        SCOPED_TRACE(c.name);
        runEndedSession(projects(), c.left, [](TestDocument &session) {
            writeFile(session.databaseFolder() + "/panorama.vesk", "work");
            recordSave(session.databaseFolder());
        });
        TestDocument document(projects(), /*keepOnClose=*/1);
        document.answerRecover = true;
        ASSERT_EQ(document.open(c.opened, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
        ASSERT_TRUE(document.hasLeftWork());
        ASSERT_TRUE(document.askAboutLeftWork());
        document.keepLeftWork();
        EXPECT_EQ(readAll(document.databaseFolder() + "/panorama.vesk"), "work");
        // Saved into the file, through the path it was opened by: nothing
        // is left for the next open by the other.
        ASSERT_TRUE(document.save(c.opened, nullptr)) << document.lastError().toStdString();
    }
}

TEST_F(WorkingFolderTest, AnOpenFlushesTheNewFoldersNameAndSetsEachModeBeforeTheData)
{
    const QString file = makeLocationFile();
    ASSERT_FALSE(QFileInfo::exists(projects() + "/" + WorkingFolder::folderName(file, kUuid)));
    QString why;
    const std::optional<QStringList> trace =
        OrvelloTest::traceChild("open-location", {projects(), file}, "fsync,fdatasync,fchmod,write", &why);
    if (!trace)
        GTEST_SKIP() << why.toStdString();
    const QString folders = QFileInfo(projects()).canonicalFilePath();
    const QString working = folders + "/" + WorkingFolder::folderName(file, kUuid);

    const QRegularExpression call(R"(^(?:\d+\s+)?(\w+)\(\d+<([^>]*)>)");
    bool parentSynced = false;
    std::map<QString, qsizetype> modeSet;
    std::map<QString, qsizetype> firstWrite;
    for (qsizetype i = 0; i < trace->size(); ++i) {
        const QRegularExpressionMatch match = call.match(trace->at(i));
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        const QString path = match.captured(2);
        if (name == "fsync" && path == folders)
            parentSynced = true;
        if (!path.startsWith(working + "/"))
            continue;
        if (name == "fchmod")
            modeSet.emplace(path, i);
        else if (name == "write")
            firstWrite.emplace(path, i);
    }
    EXPECT_TRUE(parentSynced) << trace->join('\n').toStdString();
    const QString playlist = working + "/" + kDatabaseFolder + "/playlist.vesk";
    ASSERT_EQ(modeSet.count(playlist), 1u) << trace->join('\n').toStdString();
    ASSERT_EQ(firstWrite.count(playlist), 1u) << trace->join('\n').toStdString();
    for (const auto &[path, index] : modeSet) {
        SCOPED_TRACE(path.toStdString());
        if (const auto written = firstWrite.find(path); written != firstWrite.end()) {
            EXPECT_LT(index, written->second);
        }
    }
}

// Another instance's clean-up holds each folder's lock while it looks at it:
// an open meanwhile waits for it, and asks nothing about another instance.
TEST_F(WorkingFolderTest, AnotherInstancesCleanUpIsNoInstanceHoldingTheLocation)
{
    const QString file = makeLocationFile();
    {
        TestDocument first(projects(), /*keepOnClose=*/1);
        ASSERT_EQ(first.open(file, nullptr), WorkingFolder::Opened) << first.lastError().toStdString();
    }
    // Plain caches of other locations, which the clean-up keeps.
    for (int i = 0; i < 40; ++i)
        writeFile(projects() + "/" + WorkingFolder::folderName(QString(), QUuid::createUuid()) + "/" + kDatabaseFolder +
                      "/" + kHeaderFile,
                  "header");
    for (int repeat = 0; repeat < 50; ++repeat) {
        SCOPED_TRACE(repeat);
        std::unique_ptr<QProcess> cleaner = OrvelloTest::startChild("clean-up-rounds", {projects(), "20"});
        ASSERT_TRUE(cleaner->waitForReadyRead(30000));
        {
            TestDocument document(projects(), /*keepOnClose=*/1);
            document.setLockWait(WorkingFolder::kDefaultLockWait);
            EXPECT_EQ(document.open(file, nullptr), WorkingFolder::Opened) << document.lastError().toStdString();
            EXPECT_EQ(document.breakLockQuestions, 0);
        }
        ASSERT_TRUE(cleaner->waitForFinished(60000));
        EXPECT_EQ(cleaner->exitCode(), 0);
    }
}

// What a save killed between its two renames left beside the file is put
// back only when the system says there is no file: a look at the file that
// fails (each look in turn, once) never puts the older bytes over it.
TEST_F(WorkingFolderTest, ALeftoverOfASaveNeverReplacesAFileThatCouldNotBeLookedAt)
{
    const QString file = makeLocationFile();
    const QByteArray saved = readAll(file);
    const QString leftover = file + ".retired-a1B2c3";
    QStringList preload{QStringLiteral(ORVELLO_KILL_AT_CREATE)};
#ifdef ORVELLO_CHILD_PRELOAD
    preload.prepend(QStringLiteral(ORVELLO_CHILD_PRELOAD));
#endif
    const QString root = QFileInfo(temp.path()).canonicalFilePath();
    int faulted = 0;
    for (const QString &code : {QStringLiteral("EIO"), QStringLiteral("ENOMEM"), QStringLiteral("EACCES")}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(QString("look %1 at the file fails with %2").arg(n).arg(code).toStdString());
            writeFile(leftover, "older bytes of an unfinished save");
            const QString failedLog = temp.filePath("failed.log");
            QFile::remove(failedLog);
            std::unique_ptr<QProcess> child =
                OrvelloTest::startChild("open-location", {projects(), file},
                                        {"LD_PRELOAD=" + preload.join(':'), "ORVELLO_TEST_KILL_UNDER=" + root,
                                         "ORVELLO_TEST_FAIL_LOOKING_AT=" + QFileInfo(file).fileName(),
                                         "ORVELLO_TEST_LOOK_FROM=" + QString::number(n), "ORVELLO_TEST_FAIL_COUNT=1",
                                         "ORVELLO_TEST_FAIL_ERRNO=" + code, "ORVELLO_TEST_FAILED_LOG=" + failedLog});
            ASSERT_TRUE(child->waitForFinished(60000));
            EXPECT_EQ(readAll(file), saved);
            const bool hit = QFileInfo::exists(failedLog);
            faulted += hit ? 1 : 0;
            if (!hit)
                break;
            ASSERT_LT(n, 40);
        }
    }
    EXPECT_GE(faulted, 3);
}
