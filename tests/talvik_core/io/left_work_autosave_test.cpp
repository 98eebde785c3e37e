// A location whose database is saved into its working folder as the
// autosave saves it, with the instance killed at every step of that save:
// the next open offers the work only once the save has completed, and then
// loads exactly what it wrote.

#include "../archive/database_disk_test_support.h"
#include "working_folder_test_support.h"

#include "talvik_core/archive/archive_api_file.h"

#include "orvello_test/child_process.h"
#include "orvello_test/temp_dir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace DiskTest;
using namespace WorkingFolderSupport;

namespace {

const QUuid kLocationUuid("{10112233-4455-6677-8899-aabbccddeeff}");

Archive::DatabaseFormat locationLikeFormat()
{
    Archive::DatabaseFormat format = testFormat();
    format.manifestFileName = kManifestFile;
    return format;
}

// Every slot of every stored array, one line each.
QStringList slotLines(uint32_t databaseId)
{
    QStringList lines;
    for (const uint32_t arrayId : {kEntries, kChunked, kSingles, kSmall}) {
        for (const SlotImage &slot : slotsOf(databaseId, arrayId))
            lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(arrayId)
                             .arg(slot.id)
                             .arg(slot.sequence)
                             .arg(slot.time)
                             .arg(slot.value));
    }
    return lines;
}

// Opens the location, changes and adds records, prints every slot as the
// database now holds them, saves the database in place as the autosave
// does, says "saved" and dies as a crash would end it: it never closes.
[[maybe_unused]] const OrvelloTest::ChildMode autosaveLocation("autosave-location", [](const QStringList &arguments) {
    TestDocument document(arguments.value(0));
    if (document.open(arguments.value(1), nullptr) != WorkingFolder::Opened || document.hasLeftWork()) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(document.lastError()));
        return 1;
    }
    ScopedDatabase database(locationLikeFormat());
    loadExisting(database.id(), document.databaseFolder());
    setValue(database.id(), kEntries, 0, 77);
    addEntry(database.id(), kChunked, 12, 160);
    addEntry(database.id(), kSingles, 21, 7);
    std::printf("%s\n", qPrintable(slotLines(database.id()).join(QLatin1Char('|'))));
    std::fflush(stdout);
    Archive::saveDatabase(database.id(), 0);
    std::printf("saved\n");
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
    return 1;
});

// A session that ends in a Save of its file: the location opened (or, with
// "first", made new and never saved), a change autosaved, and then the
// Save: another change, the database saved, the file written. A first Save
// is followed by one more change and its autosave. Every state the
// database reached is printed, one a line; the marker file is made just
// before the Save starts, so that a test knows which steps are the Save's.
// It dies as a crash would end it: it never closes.
[[maybe_unused]] const OrvelloTest::ChildMode saveLocationFile("save-location-file", [](const QStringList &arguments) {
    const QString projects = arguments.value(0);
    const QString file = arguments.value(1);
    const bool first = arguments.value(2) == QLatin1String("first");
    TestDocument document(projects);
    ScopedDatabase database(locationLikeFormat());
    if (first) {
        document.documentUuid = kLocationUuid;
        if (!document.createForProject(kLocationUuid, QString())) {
            std::fprintf(stderr, "create failed: %s\n", qPrintable(document.lastError()));
            return 1;
        }
        startNew(database.id(), document.databaseFolder());
        addEntry(database.id(), kEntries, 5);
        addEntry(database.id(), kSingles, 20, 5);
    } else {
        if (document.open(file, nullptr) != WorkingFolder::Opened || document.hasLeftWork()) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(document.lastError()));
            return 1;
        }
        loadExisting(database.id(), document.databaseFolder());
        setValue(database.id(), kEntries, 0, 77);
    }
    const auto saved = [&] {
        Archive::saveDatabase(database.id(), 0);
        std::printf("%s\n", qPrintable(slotLines(database.id()).join(QLatin1Char('|'))));
        std::fflush(stdout);
    };
    saved();
    QFile marker(arguments.value(3));
    if (!marker.open(QIODevice::WriteOnly))
        return 1;
    marker.close();
    addEntry(database.id(), kChunked, 12, 160);
    saved();
    if (!document.save(file, nullptr)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(document.lastError()));
        return 1;
    }
    document.setProjectPath(file);
    if (first) {
        setValue(database.id(), kEntries, 0, 99);
        saved();
    }
    std::printf("done\n");
    std::fflush(stdout);
    ::kill(::getpid(), SIGKILL);
    return 1;
});

// What a database folder holds, slot by slot; empty when it does not load.
QStringList slotLinesOf(const QString &database)
{
    ScopedDatabase loaded(locationLikeFormat());
    try {
        loadExisting(loaded.id(), database);
    } catch (const std::exception &) {
        return {};
    }
    return slotLines(loaded.id());
}

// The working folder the location's sessions left: the one of the file's
// name (or where that name leads), else the one of the bare identity.
QString leftFolder(const QString &projects, const QString &file)
{
    const QString named = projects + QLatin1Char('/') + WorkingFolder::folderName(file, kLocationUuid);
    if (QFileInfo(named).isDir())
        return QFileInfo(named).canonicalFilePath();
    return projects + QLatin1Char('/') + WorkingFolder::folderName(QString(), kLocationUuid);
}

} // namespace

// The instance killed before every step of a Save of the file (each name
// it makes and each rename, the file's own included), and of the first
// Save of a new location followed by an autosave: the next open asks
// exactly when the working folder holds work that the file does not, and
// Recover then gives exactly that work; otherwise the file opens, holding
// what the folder held.
TEST(LeftWorkAutosave, AKillAtEveryStepOfASaveAsksOnlyForWorkTheFileDoesNotHold)
{
    OrvelloTest::TempDir temp;
    const QString original = temp.filePath("saved.ovl");
    {
        TestDocument writer(temp.filePath("writer"));
        writer.documentUuid = kLocationUuid;
        ASSERT_TRUE(writer.createForProject(kLocationUuid, QString()));
        ScopedDatabase database(locationLikeFormat());
        startNew(database.id(), writer.databaseFolder());
        for (int value = 0; value < 3; ++value)
            addEntry(database.id(), kEntries, value);
        Archive::saveDatabase(database.id(), 0);
        ASSERT_TRUE(writer.save(original, nullptr)) << writer.lastError().toStdString();
    }
    const QString preload =
#ifdef ORVELLO_CHILD_PRELOAD
        QStringLiteral(ORVELLO_CHILD_PRELOAD ":") +
#endif
        QStringLiteral(ORVELLO_KILL_AT_CREATE);

    for (const QString mode : {"again", "first"}) {
        SCOPED_TRACE(mode.toStdString());
        // A run to its end: which steps are the Save's.
        int firstStep = 0;
        int lastStep = 0;
        {
            const OrvelloTest::TempDir run;
            const QString root = QFileInfo(run.path()).canonicalFilePath();
            const QString file = root + "/saved.ovl";
            if (mode == "again") {
                ASSERT_TRUE(QFile::copy(original, file));
            }
            const QString log = temp.filePath(mode + "-created.log");
            std::unique_ptr<QProcess> child =
                OrvelloTest::startChild("save-location-file", {root + "/locations", file, mode, root + "/marker"},
                                        {"LD_PRELOAD=" + preload, "ORVELLO_TEST_KILL_UNDER=" + root,
                                         "ORVELLO_TEST_CREATED_LOG=" + log, "ORVELLO_TEST_COUNT_REPLACING=1"});
            ASSERT_TRUE(child->waitForFinished(60000));
            ASSERT_TRUE(child->readAllStandardOutput().contains("done"));
            QFile created(log);
            ASSERT_TRUE(created.open(QIODevice::ReadOnly));
            const QStringList steps = QString::fromUtf8(created.readAll()).split('\n', Qt::SkipEmptyParts);
            firstStep = int(steps.indexOf(root + "/marker")) + 2;
            lastStep = int(steps.size());
            ASSERT_GT(firstStep, 1);
            // The file's own rename is among them.
            ASSERT_TRUE(steps.mid(firstStep - 1).contains(file)) << steps.join('\n').toStdString();
        }
        int asked = 0;
        for (int step = firstStep; step <= lastStep + 1; ++step) {
            SCOPED_TRACE(step);
            const OrvelloTest::TempDir run;
            const QString root = QFileInfo(run.path()).canonicalFilePath();
            const QString projects = root + "/locations";
            const QString file = root + "/saved.ovl";
            if (mode == "again") {
                ASSERT_TRUE(QFile::copy(original, file));
            }
            std::unique_ptr<QProcess> child = OrvelloTest::startChild(
                "save-location-file", {projects, file, mode, root + "/marker"},
                {"LD_PRELOAD=" + preload, "ORVELLO_TEST_KILL_UNDER=" + root,
                 "ORVELLO_TEST_KILL_AT_CREATE=" + QString::number(step), "ORVELLO_TEST_COUNT_REPLACING=1"});
            ASSERT_TRUE(child->waitForFinished(60000));
            ASSERT_EQ(child->exitStatus(), QProcess::CrashExit);

            // What the file holds, opened elsewhere, and what the folder holds.
            QStringList inFile;
            if (QFileInfo::exists(file)) {
                TestDocument reader(root + "/reference");
                ASSERT_EQ(reader.open(file, nullptr), WorkingFolder::Opened) << reader.lastError().toStdString();
                inFile = slotLinesOf(reader.databaseFolder());
                ASSERT_FALSE(inFile.isEmpty());
            }
            const QStringList inFolder = slotLinesOf(leftFolder(projects, file) + "/" + kDatabaseFolder);

            TestDocument next(projects, /*keepOnClose=*/1);
            next.answerRecover = true;
            if (inFile.isEmpty()) {
                // A first Save killed before its file took the name: there is
                // no file to open.
                EXPECT_EQ(next.open(file, nullptr), WorkingFolder::OpenFailed);
                continue;
            }
            ASSERT_EQ(next.open(file, nullptr), WorkingFolder::Opened) << next.lastError().toStdString();
            EXPECT_EQ(next.unrecoverableReports, 0) << next.reportedProblems.join('\n').toStdString();
            EXPECT_EQ(next.hasLeftWork(), inFolder != inFile);
            if (next.hasLeftWork()) {
                ++asked;
                ASSERT_TRUE(next.askAboutLeftWork());
                next.keepLeftWork();
                EXPECT_EQ(slotLinesOf(next.databaseFolder()), inFolder);
            } else {
                EXPECT_EQ(slotLinesOf(next.databaseFolder()), inFile);
            }
        }
        EXPECT_GT(asked, 0);
        std::printf("%s: killed at %d steps of the Save, %d asked\n", qPrintable(mode), lastStep - firstStep + 1,
                    asked);
    }
}

TEST(LeftWorkAutosave, AKillAtEveryStepOfTheAutosaveOffersOnlyACompletedSave)
{
    OrvelloTest::TempDir temp;
    const QString file = temp.filePath("autosaved.ovl");
    {
        TestDocument writer(temp.filePath("writer"));
        writer.documentUuid = kLocationUuid;
        ASSERT_TRUE(writer.createForProject(kLocationUuid, QString()));
        ScopedDatabase database(locationLikeFormat());
        startNew(database.id(), writer.databaseFolder());
        for (int value = 0; value < 3; ++value)
            addEntry(database.id(), kEntries, value);
        addEntry(database.id(), kChunked, 10, 0);
        addEntry(database.id(), kSingles, 20, 5);
        Archive::saveDatabase(database.id(), 0);
        ASSERT_TRUE(writer.save(file, nullptr)) << writer.lastError().toStdString();
    }
    const QStringList inFile = [&] {
        TestDocument reader(temp.filePath("reference"));
        EXPECT_EQ(reader.open(file, nullptr), WorkingFolder::Opened);
        ScopedDatabase database(locationLikeFormat());
        loadExisting(database.id(), reader.databaseFolder());
        return slotLines(database.id());
    }();

    QStringList points{"switch", "switched"};
    for (int flush = 1; flush < 100; ++flush)
        points.append(QStringLiteral("flush:%1").arg(flush));
    int killedInside = 0;
    bool reachedTheEnd = false;
    for (const QString &point : points) {
        SCOPED_TRACE(point.toStdString());
        const OrvelloTest::TempDir run;
        const QString projects = run.filePath("locations");
        std::unique_ptr<QProcess> child =
            OrvelloTest::startChild("autosave-location", {projects, file},
                                    {QStringLiteral("LD_PRELOAD=") +
#ifdef ORVELLO_CHILD_PRELOAD
                                         QStringLiteral(ORVELLO_CHILD_PRELOAD ":") +
#endif
                                         QStringLiteral(ORVELLO_KILL_IN_SAVE),
                                     QStringLiteral("ORVELLO_TEST_KILL_IN_SAVE=") + point});
        ASSERT_TRUE(child->waitForFinished(60000));
        ASSERT_EQ(child->exitStatus(), QProcess::CrashExit);
        const QList<QByteArray> output = child->readAllStandardOutput().split('\n');
        ASSERT_GE(output.size(), 2);
        const QStringList written = QString::fromUtf8(output.at(0)).split(QLatin1Char('|'));
        const bool completed = output.at(1) == "saved";
        if (completed && point == "switch") {
            std::printf("Not killed at the switch: the file system cannot swap two names\n");
            continue;
        }

        TestDocument next(projects, /*keepOnClose=*/1);
        next.answerRecover = true;
        ASSERT_EQ(next.open(file, nullptr), WorkingFolder::Opened) << next.lastError().toStdString();
        EXPECT_EQ(next.unrecoverableReports, 0) << next.reportedProblems.join('\n').toStdString();
        // The switch is the save's completion: from it on, the save is work.
        const bool switched = completed || point == "switched";
        EXPECT_EQ(next.hasLeftWork(), switched);
        if (next.hasLeftWork()) {
            ASSERT_TRUE(next.askAboutLeftWork());
            next.keepLeftWork();
        }
        ScopedDatabase loaded(locationLikeFormat());
        loadExisting(loaded.id(), next.databaseFolder());
        EXPECT_EQ(slotLines(loaded.id()), switched ? written : inFile);
        killedInside += completed ? 0 : 1;
        // Past the last flush of the save the point is never reached.
        if (point.startsWith(QLatin1String("flush:")) && completed) {
            reachedTheEnd = true;
            break;
        }
    }
    EXPECT_TRUE(reachedTheEnd);
    // The save flushes each file it wrote (three arrays, the header, the
    // manifest) and its folders.
    EXPECT_GE(killedInside, 6);
    std::printf("Killed at %d points inside the save\n", killedInside);
}
