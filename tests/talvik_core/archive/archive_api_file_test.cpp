/*
 * Checks how loading and saving whole databases treats an unknown database ID and how the save
 * flags combine. Both tests work in a temporary folder, so a result can be read from the file
 * system as well as from the save UUID and the modified flag.
 */
#include "database_disk_test_support.h"

#include <orvello_test/temp_dir.h>

using namespace DiskTest;
namespace Error = Archive::Error;

namespace {

TEST(ArchiveApiFile, UnknownDatabaseIdsRaiseDatabaseNotPresent)
{
    constexpr uint32_t absent = 4711;
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    Archive::LoadRequest request = newRequest(path);
    const std::vector<std::function<void()>> calls{
        [&] { Archive::loadDatabase(request, absent); },
        [&] { Archive::saveDatabase(absent, Archive::kSaveEvenIfUnmodified); },
        [&] { Archive::saveDatabaseAs(path, kVersion, 0, 0, std::nullopt, absent); },
        [&] { Archive::writeDatabaseCopy(path, kVersion, 0, 0, std::nullopt, absent); },
        [&] { Archive::saveDatabasePacked(path, kVersion, 0, 0, absent); },
        [&] { Archive::saveArrayToFolder(kEntries, path, absent); },
        [&] { Archive::getDatabaseFileTime(absent); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(errorCodeOf(calls[i]), Error::DatabaseNotPresent) << "call " << i;
    // A refused call leaves nothing on disk: the path would exist if a save created its folder
    // before it looked up the database.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ArchiveApiFile, SaveFlags)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath("db");
    ScopedDatabase database;
    Archive::setCurrentDatabaseId(int32_t(database.id()));
    Archive::LoadRequest request = newRequest(path);
    Archive::loadDatabase(request);
    addEntry(database.id(), kEntries, 1);
    Archive::saveDatabase();
    const QUuid saveUuid = Archive::getSaveUuid();
    // With the array's file gone, its return shows that a later save really wrote the array again.
    ASSERT_TRUE(QFile::remove(path + "/entries.vesk"));

    // Unmodified: a new save UUID alone asks for nothing.
    Archive::saveDatabase(0, Archive::kSaveWithNewSaveUuid);
    EXPECT_EQ(Archive::getSaveUuid(), saveUuid);
    EXPECT_FALSE(QFileInfo::exists(path + "/entries.vesk"));

    // The new-UUID flag takes effect once the save is forced; the same flag alone left both UUID
    // and folder untouched above.
    Archive::saveDatabase(0, Archive::kSaveEvenIfUnmodified | Archive::kSaveWithNewSaveUuid);
    EXPECT_NE(Archive::getSaveUuid(), saveUuid);
    EXPECT_TRUE(QFileInfo::exists(path + "/entries.vesk"));
    EXPECT_FALSE(Archive::isDatabaseModified());
}

} // namespace
