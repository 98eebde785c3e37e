#include "database_disk_test_support.h"

#include <orvello_test/child_process.h>
#include <orvello_test/log_capture.h>
#include <orvello_test/small_file_system.h>
#include <orvello_test/temp_dir.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <thread>

#include <unistd.h>

using namespace DiskTest;

namespace {

// Runs the event loop until the condition holds. The guard only keeps a
// broken build from hanging; nothing here measures time.
bool waitFor(const std::function<bool()> &condition)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    poll.start(2);
    loop.exec();
    return condition();
}

// A database with short autosave delays and a count of finished saves.
class AutoSavedDatabase
{
public:
    AutoSavedDatabase(const QString &path, int32_t delay, int32_t maxDelay, const QString &manifest = QString())
        : m_database(withManifest(testFormat(delay, maxDelay), manifest))
    {
        m_hooks.saveNotification = [this](uint32_t, bool starting) {
            if (!starting) {
                ++m_saves;
                m_saveThread = std::this_thread::get_id();
            }
        };
        Archive::LoadRequest request = newRequest(path);
        request.hooks = &m_hooks;
        Archive::loadDatabase(request, m_database.id());
    }

    uint32_t id() const { return m_database.id(); }
    Archive::Database &database() const { return *m_database; }
    int saves() const { return m_saves; }
    std::thread::id saveThread() const { return m_saveThread; }

private:
    static Archive::DatabaseFormat withManifest(Archive::DatabaseFormat format, const QString &manifest)
    {
        format.manifestFileName = manifest;
        return format;
    }

    Archive::DatabaseHooks m_hooks;
    int m_saves = 0;
    std::thread::id m_saveThread;
    ScopedDatabase m_database;
};

TEST(AutoSave, AChangeIsSavedAfterTheQuietTime)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    // A new database asks for its first save at once.
    AutoSavedDatabase database(path, 20, 10000);
    EXPECT_TRUE(database.database().isAutoSavePending());
    ASSERT_TRUE(waitFor([&] { return database.saves() == 1; }));
    EXPECT_TRUE(QFileInfo(path + "/.test_project").isFile());
    // Both timers stop with the save.
    EXPECT_FALSE(database.database().isAutoSavePending());
    EXPECT_FALSE(database.database().isModified());

    addEntry(database.id(), kEntries, 5);
    EXPECT_TRUE(database.database().isAutoSavePending());
    ASSERT_TRUE(waitFor([&] { return database.saves() == 2; }));
    EXPECT_FALSE(database.database().isAutoSavePending());
    EXPECT_TRUE(QFileInfo(path + "/entries.vesk").isFile());
}

TEST(AutoSave, SteadyChangesAreSavedAtTheMaximumDelay)
{
    OrvelloTest::TempDir dir;
    // Changes come far more often than the quiet time, so only the maximum
    // delay can end the wait.
    AutoSavedDatabase database(dir.filePath("db"), 400, 1600);
    ASSERT_TRUE(waitFor([&] { return database.saves() == 1; }));

    addEntry(database.id(), kSingles, 0, 0);
    bool guardPassed = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { guardPassed = true; });
    guard.start(30000);
    int changes = 0;
    while (database.saves() == 1 && !guardPassed) {
        setValue(database.id(), kSingles, 0, ++changes);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(database.saves(), 2);
    EXPECT_GT(changes, 1);
    // The save completes beside the database's thread.
    EXPECT_TRUE(waitFor([&] { return !database.database().isAutoSavePending(); }));

    // The next change starts the cycle again.
    setValue(database.id(), kSingles, 0, -1);
    EXPECT_TRUE(database.database().isAutoSavePending());
}

TEST(AutoSave, OffMeansNoTimerWhateverChanges)
{
    OrvelloTest::TempDir dir;
    AutoSavedDatabase database(dir.filePath("db"), INT32_MAX, INT32_MAX);
    addEntry(database.id(), kEntries, 1);
    database.database().setModified();
    EXPECT_FALSE(database.database().isAutoSavePending());
    QCoreApplication::processEvents();
    EXPECT_EQ(database.saves(), 0);
    EXPECT_TRUE(database.database().isModified());
}

TEST(AutoSave, ASaveByHandMeanwhileLeavesNothingToWrite)
{
    OrvelloTest::TempDir dir;
    AutoSavedDatabase database(dir.filePath("db"), 30, 10000);
    Archive::saveDatabase(database.id());
    EXPECT_EQ(database.saves(), 1);
    EXPECT_TRUE(database.database().isAutoSavePending());
    ASSERT_TRUE(waitFor([&] { return !database.database().isAutoSavePending(); }));
    EXPECT_EQ(database.saves(), 1);
    EXPECT_FALSE(database.database().isModified());
}

TEST(AutoSave, AFailedAutosaveIsLoggedAndLeavesTheDatabaseModified)
{
    OrvelloTest::TempDir dir;
    // A file where the database's folder should be made.
    const QString blocker = dir.writeFile("blocker", "x");
    OrvelloTest::LogCapture log;
    AutoSavedDatabase database(blocker + "/db", 20, 10000);
    ASSERT_TRUE(waitFor([&] { return !database.database().isAutoSavePending(); }));
    EXPECT_EQ(log.textsAtLevel(114), std::vector<std::string>{"Error autosaving database\n"});
    EXPECT_TRUE(database.database().isModified());
    EXPECT_EQ(database.saves(), 0);
}

TEST(AutoSave, CommitsOnAWorkerThreadAreSavedOnTheDatabasesThread)
{
    OrvelloTest::TempDir dir;
    AutoSavedDatabase database(dir.filePath("db"), 20, 10000);
    ASSERT_TRUE(waitFor([&] { return database.saves() == 1; }));

    std::thread worker([&] { addEntry(database.id(), kEntries, 1); });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return database.saves() == 2; }));
    EXPECT_EQ(database.saveThread(), std::this_thread::get_id());
    EXPECT_EQ(valueOf(Archive::getObject(kEntries, 0, database.id())), 1);
}

// A new database autosaved, then changes in every stored array autosaved
// again (the second save carries the first one's files over); the process
// id, which is its main thread's, goes into the file named second.
[[maybe_unused]] const OrvelloTest::ChildMode autosaveTwice("autosave-twice", [](const QStringList &arguments) {
    QFile pidFile(arguments.value(1));
    if (!pidFile.open(QIODevice::WriteOnly) || pidFile.write(QByteArray::number(qint64(::getpid()))) <= 0)
        return 1;
    pidFile.close();
    AutoSavedDatabase database(arguments.value(0), 10, 10000);
    if (!waitFor([&] { return database.saves() == 1 && !database.database().isAutoSavePending(); }))
        return 1;
    addEntry(database.id(), kEntries, 5);
    addEntry(database.id(), kChunked, 12, 160);
    addEntry(database.id(), kSingles, 21, 7);
    if (!waitFor([&] { return database.saves() == 2 && !database.database().isAutoSavePending(); }))
        return 1;
    return database.database().isModified() ? 1 : 0;
});

// The database's thread is a window's: no flush of an autosave may wait for
// the disk there. Every data or folder sync of the database's files comes
// from the thread that completes the save.
TEST(AutoSave, NoFlushOfTheAutosaveRunsOnTheDatabasesThread)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    const QString pidPath = dir.filePath("pid");
    QString why;
    const std::optional<QStringList> trace =
        OrvelloTest::traceChild("autosave-twice", {path, pidPath}, "fsync,fdatasync,sync_file_range,syncfs,sync", &why);
    if (!trace)
        GTEST_SKIP() << why.toStdString();
    QFile pidFile(pidPath);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString mainThread = QString::fromLatin1(pidFile.readAll());
    ASSERT_FALSE(mainThread.isEmpty());
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QRegularExpression call(R"(^(\d+)\s+(\w+)\((?:\d+<([^>]*)>)?)");
    int beside = 0;
    QStringList onMain;
    for (const QString &line : *trace) {
        const QRegularExpressionMatch match = call.match(line);
        if (!match.hasMatch())
            continue;
        const QString file = match.captured(3);
        if (!file.isEmpty() && !file.startsWith(folder + "/"))
            continue;
        if (match.captured(1) == mainThread)
            onMain.append(line);
        else
            ++beside;
    }
    EXPECT_TRUE(onMain.isEmpty()) << onMain.join('\n').toStdString();
    // The saves' files, their folders and the database's parent.
    EXPECT_GE(beside, 8) << trace->join('\n').toStdString();
}

} // namespace

// A change that a failed autosave (the disk full) did not write stays to be
// written: the next save, once the disk has room, puts it into the files
// though the record was not touched again.
TEST(AutoSave, AChangeThatAFailedAutosaveMissedReachesTheDiskAtTheNextSave)
{
    OrvelloTest::SmallFileSystem disk(4 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.error().toStdString();
    const QString path = disk.filePath("db");
    uint32_t changed = Archive::noObjectId;
    int value = 5;
    {
        // With a manifest, written last, as the location's database has.
        AutoSavedDatabase database(path, 20, 10000, QStringLiteral(".test_saved"));
        ASSERT_TRUE(waitFor([&] { return database.saves() == 1; }));
        changed = addEntry(database.id(), kEntries, value);
        ASSERT_TRUE(waitFor([&] { return database.saves() == 2; }));

        // The disk filled but for a few pages: room for what the save writes
        // first (the changed array's file, the header), not for the manifest
        // that completes it, so that the marks of the change are with the
        // save that fails. The pages each file takes are the file system's
        // business: fewer and fewer are left until a save fails, which is
        // then the one that lacked only the last page, the manifest's.
        bool failedToComplete = false;
        for (int freePages = 4; freePages >= 0 && !failedToComplete; --freePages) {
            OrvelloTest::LogCapture log;
            QFile filler(disk.filePath("filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            for (qint64 block = 64 * 1024; block >= 1; block /= 2) {
                const QByteArray bytes(block, 'f');
                while (filler.write(bytes) == block) {}
            }
            constexpr qint64 kPage = 4096;
            ASSERT_TRUE(filler.resize(std::max<qint64>(0, (filler.size() + kPage - 1) / kPage - freePages) * kPage));
            filler.close();
            setValue(database.id(), kEntries, changed, ++value);
            ASSERT_TRUE(waitFor([&] { return !database.database().isAutoSavePending(); }));
            failedToComplete = !log.textsAtLevel(114).empty();
            ASSERT_TRUE(QFile::remove(disk.filePath("filler")));
        }
        ASSERT_TRUE(failedToComplete) << "no autosave failed after its first files";
        EXPECT_TRUE(database.database().isModified());

        // Another array changes; the record changed before is left alone.
        addEntry(database.id(), kChunked, 9);
        Archive::saveDatabase(database.id());
        ASSERT_TRUE(waitFor([&] { return !database.database().isAutoSavePending(); }));
    }
    ScopedDatabase reader;
    loadExisting(reader.id(), path);
    EXPECT_EQ(valueOf(Archive::getObject(kEntries, changed, reader.id())), value);
}
