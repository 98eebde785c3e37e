/*
 * Checks the built-in array tables in two ways: row by row against a tab-separated data file, and
 * by creating databases from them and observing the result. The second part looks at which array
 * ids exist, how many entries an array accepts and which arrays reach the disk. Databases are
 * destroyed explicitly by each test that creates them.
 */
#include "database_disk_test_support.h"

#include "talvik_core/archive/archive_schema.h"

#include <orvello_test/temp_dir.h>

#include <QTextStream>

#include <map>

using namespace DiskTest;
namespace Error = Archive::Error;

namespace {

struct Row
{
    uint32_t arrayId;
    uint32_t flags;
    QString name;
    int64_t capacity;
    friend bool operator==(const Row &, const Row &) = default;
};

// Found by the test framework when a comparison fails. Flags are printed in hex as in the data
// file, and std::dec is needed afterwards because the setting would otherwise stick and affect the
// capacity.
void PrintTo(const Row &row, std::ostream *os)
{
    *os << row.arrayId << " " << std::hex << row.flags << std::dec << " " << row.name.toStdString() << " "
        << row.capacity;
}

// The expected tables, kept as test data: table name, then its rows in order.
std::map<QString, std::vector<Row>> expectedTables()
{
    QFile file(QStringLiteral(ORVELLO_TEST_DATA_DIR "/archive_schemas.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QString, std::vector<Row>> tables;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = line.split('\t');
        // A function that returns a value cannot use the ASSERT macros, so a malformed line is
        // reported here and then skipped before its fields are indexed.
        EXPECT_EQ(fields.size(), 5) << line.toStdString();
        if (fields.size() != 5)
            continue;
        // The first field names the table, which is created on its first row. Flags are parsed as
        // base 16, so "10" means 16, while id and capacity are decimal.
        tables[fields[0]].push_back(
            {fields[1].toUInt(), fields[2].toUInt(nullptr, 16), fields[3], fields[4].toLongLong()});
    }
    return tables;
}

// Walks up to the kSchemaEnd row, so the table must contain one. After the loop the pointer rests
// on that row, whose other fields have to be empty or zero.
std::vector<Row> rowsOf(const Archive::ArrayDefinition *table)
{
    std::vector<Row> rows;
    for (; table->arrayId != Archive::kSchemaEnd; ++table)
        rows.push_back({table->arrayId, table->storageFlags, table->name, table->capacity});
    EXPECT_EQ(table->storageFlags, 0u);
    EXPECT_TRUE(table->name.isEmpty());
    EXPECT_EQ(table->capacity, 0);
    return rows;
}

// Differs from the test format only in its header file name, which the disk checks below look for.
Archive::DatabaseFormat locationFormat()
{
    Archive::DatabaseFormat format = testFormat();
    format.headerFileName = Archive::kLocationHeaderFileName;
    return format;
}

TEST(ArchiveSchema, TablesMatchTheExpectedTables)
{
    const auto expected = expectedTables();
    // Asserted first, since at() would throw for a missing table.
    ASSERT_EQ(expected.count("forvane"), 1u);
    ASSERT_EQ(expected.count("location"), 1u);
    EXPECT_EQ(rowsOf(Archive::forvaneArrayDefinitions()), expected.at("forvane"));
    EXPECT_EQ(rowsOf(Archive::locationArrayDefinitions()), expected.at("location"));
    // Compares addresses, not rows: repeated calls must hand out the same table.
    EXPECT_EQ(Archive::forvaneArrayDefinitions(), Archive::forvaneArrayDefinitions());
    EXPECT_STREQ(Archive::kLocationDatabaseName, "archive.dreb");
    EXPECT_STREQ(Archive::kLocationHeaderFileName, ".kiv_project");
}

TEST(ArchiveSchema, ImportedProjectDatabaseHasNoArrays37And56)
{
    const uint32_t id = Archive::createDatabase(testFormat(), Archive::forvaneArrayDefinitions());
    // Runs one past the last defined id, 59, so the upper end of the table is checked as well as
    // the two gaps.
    for (uint32_t arrayId = 0; arrayId <= 60; ++arrayId) {
        const bool defined = arrayId <= 59 && arrayId != 37 && arrayId != 56;
        EXPECT_EQ(Archive::findArray(arrayId, id) != nullptr, defined) << arrayId;
    }
    EXPECT_EQ(errorCodeOf([&] { Archive::getArray(37, id); }), Error::ArrayNotPresent);
    EXPECT_EQ(errorCodeOf([&] { Archive::getObject(56, 0, id); }), Error::ArrayNotPresent);
    EXPECT_EQ(Archive::getArrayCapacity(26, id), 163840u);
    Archive::destroyDatabase(id);
}

TEST(ArchiveSchema, LocationMemoryOnlyArrayIsNeverSaved)
{
    OrvelloTest::TempDir dir;
    const QString path = dir.filePath(Archive::kLocationDatabaseName);
    constexpr uint32_t kMisc = 0;
    constexpr uint32_t kUsageTracker = 10;
    constexpr uint32_t kViewStates = 7;
    {
        const uint32_t id = Archive::createDatabase(locationFormat(), Archive::locationArrayDefinitions());
        Archive::LoadRequest created = newRequest(path);
        Archive::loadDatabase(created, id);
        EXPECT_EQ(Archive::getArrayCapacity(kMisc, id), 4u);
        EXPECT_EQ(Archive::getArrayCapacity(kViewStates, id), 3u);
        // Values 0 to 3 fill the capacity of four, so the fifth add must fail with an error.
        for (int i = 0; i < 4; ++i)
            addEntry(id, kMisc, i);
        EXPECT_EQ(errorCodeOf([&] { addEntry(id, kMisc, 4); }), Error::IdAllocationFailedOnAdd);
        // This entry is present in memory when the database is saved, so the absence of its file
        // shows that the array was left out and was not simply empty.
        addEntry(id, kUsageTracker, 1);
        Archive::saveDatabase(id);
        Archive::destroyDatabase(id);
    }
    EXPECT_TRUE(QFileInfo(path + "/.kiv_project").isFile());
    EXPECT_TRUE(QFileInfo(path + "/misc.vesk").isFile());
    EXPECT_FALSE(QFileInfo::exists(path + "/usage_tracker.vesk"));

    const uint32_t id = Archive::createDatabase(locationFormat(), Archive::locationArrayDefinitions());
    Archive::LoadRequest request = openRequest(path);
    Archive::loadDatabase(request, id);
    EXPECT_EQ(Archive::getArrayObjectCount(kMisc, id), 4u);
    // The array exists again after loading but starts empty, while the four saved entries came
    // back.
    EXPECT_EQ(Archive::getArrayObjectCount(kUsageTracker, id), 0u);
    Archive::destroyDatabase(id);
}

} // namespace
