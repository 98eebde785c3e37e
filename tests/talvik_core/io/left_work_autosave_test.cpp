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

} // namespace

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
