// Saving and loading a database of 100,000 small records in a dozen arrays:
// a full save, a save in place after one change, a load, both forms, and the
// packed copy. The load runs beside SQLite (its C API) reading the same rows
// from a dozen tables into vectors, in the same iterations in random order;
// "ratio" is our time over SQLite's.

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/shared_object_factory.h"
#include "talvik_core/archive/stream.h"

#include "peer_comparison.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class Sample : public Archive::Record<Sample, 64900>
{
public:
    // Loading makes records through this one and overwrites both fields, so
    // it must cost no more than a real record's would.
    Sample() = default;
    explicit Sample(int value) : value(value), label(labelOf(value)) {}

    static QString labelOf(int value) { return QStringLiteral("sample %1").arg(value); }

    qint32 value = 0;
    QString label;

    void read(InStream &in) override { in.read(value).read(label); }
    void write(OutStream &out) const override { out.write(value).write(label); }
};

const bool sampleRegistered = [] {
    TypeRegistry::registerType(Sample::registration("DiskBenchSample"));
    // As the stored record classes are: object and control block in one
    // allocation when a load makes them.
    Archive::setSharedObjectFactory(
        Sample::staticTypeCode(), []() -> std::shared_ptr<Archive::ObjectBase> { return std::make_shared<Sample>(); });
    return true;
}();

constexpr uint16_t kVersion = 780;
constexpr uint32_t kArrays = 12;
constexpr int kRecords = 100000;
constexpr int kPerArray = (kRecords + int(kArrays) - 1) / int(kArrays);

Archive::DatabaseFormat benchFormat(bool singleFile)
{
    Archive::DatabaseFormat format;
    format.name = "bench";
    format.singleFile = singleFile;
    format.binaryExtension = "vesk";
    format.textExtension = "veskt";
    format.headerFileName = ".bench_project";
    format.formatVersion = kVersion;
    return format;
}

std::vector<Archive::ArraySchema> benchSchema()
{
    std::vector<Archive::ArraySchema> schema;
    for (uint32_t arrayId = 0; arrayId < kArrays; ++arrayId)
        schema.push_back({arrayId, Archive::kBinaryFilesFlag, QStringLiteral("array_%1").arg(arrayId), 20000});
    schema.push_back({Archive::kSchemaEnd, 0, QString(), 0});
    return schema;
}

// A registered database, destroyed with the object.
class BenchDatabase
{
public:
    explicit BenchDatabase(bool singleFile)
    {
        const auto schema = benchSchema();
        m_id = Archive::createDatabase(benchFormat(singleFile), schema.data());
    }
    ~BenchDatabase() { Archive::destroyDatabase(m_id); }
    BenchDatabase(const BenchDatabase &) = delete;
    BenchDatabase &operator=(const BenchDatabase &) = delete;

    uint32_t id() const { return m_id; }

private:
    uint32_t m_id;
};

Archive::LoadRequest request(const QString &path, bool openExisting)
{
    Archive::LoadRequest request;
    request.path = path;
    request.formatVersion = kVersion;
    request.openExisting = openExisting;
    return request;
}

// A new database at path holding the records, saved once.
std::unique_ptr<BenchDatabase> makeSaved(const QString &path, bool singleFile)
{
    auto database = std::make_unique<BenchDatabase>(singleFile);
    Archive::LoadRequest created = request(path, false);
    Archive::loadDatabase(created, database->id());
    Archive::EditTransaction transaction(database->id());
    for (int i = 0; i < kRecords; ++i) {
        uint32_t objectId = Archive::noObjectId;
        Archive::addObject(uint32_t(i / kPerArray), objectId, Archive::ObjectPtr::make<Sample>(i), database->id());
    }
    transaction.commit();
    Archive::saveDatabase(database->id());
    return database;
}

QString pathFor(const QTemporaryDir &dir, bool singleFile)
{
    return dir.filePath(singleFile ? QStringLiteral("bench.vesk") : QStringLiteral("bench"));
}

void BM_SaveWhole(benchmark::State &state)
{
    const bool singleFile = state.range(0) != 0;
    QTemporaryDir dir;
    auto database = makeSaved(pathFor(dir, singleFile), singleFile);
    for (auto _ : state)
        Archive::saveDatabase(database->id(), Archive::kSaveEvenIfUnmodified);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SaveWhole)->ArgName("single")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveAfterOneChange(benchmark::State &state)
{
    QTemporaryDir dir;
    auto database = makeSaved(pathFor(dir, false), false);
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Archive::EditTransaction transaction(database->id());
            Archive::editObject(3, 0, database->id()).as<Sample>()->value = ++value;
            transaction.commit();
        }
        state.ResumeTiming();
        Archive::saveDatabase(database->id());
    }
}
BENCHMARK(BM_SaveAfterOneChange)->Unit(benchmark::kMillisecond);

// The same rows in SQLite: one table per array, read back whole into a
// vector per table, as a program that kept its records there would. The
// connection is used by one thread only, so it is opened without SQLite's
// own mutexes, as such a program would open it; our load takes its locks.
struct SampleRow
{
    qint32 id = 0;
    qint32 value = 0;
    QString label;
};

void checkSqlite(int result, sqlite3 *db, int expected = SQLITE_OK)
{
    if (result != expected)
        throw std::runtime_error(std::string("SQLite: ") + (db ? sqlite3_errmsg(db) : sqlite3_errstr(result)));
}

void writeSqlite(const QString &path)
{
    sqlite3 *db = nullptr;
    checkSqlite(sqlite3_open(path.toUtf8().constData(), &db), db);
    auto exec = [&](const QString &sql) {
        checkSqlite(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db);
    };
    exec(QStringLiteral("BEGIN"));
    for (uint32_t arrayId = 0; arrayId < kArrays; ++arrayId)
        exec(QStringLiteral("CREATE TABLE array_%1 (id INTEGER PRIMARY KEY, value INTEGER, label TEXT)").arg(arrayId));
    for (int i = 0; i < kRecords; ++i) {
        const QByteArray sql = QStringLiteral("INSERT INTO array_%1 VALUES (?, ?, ?)").arg(i / kPerArray).toUtf8();
        sqlite3_stmt *insert = nullptr;
        checkSqlite(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), db);
        const QByteArray label = Sample::labelOf(i).toUtf8();
        sqlite3_bind_int(insert, 1, i % kPerArray);
        sqlite3_bind_int(insert, 2, i);
        sqlite3_bind_text(insert, 3, label.constData(), int(label.size()), SQLITE_TRANSIENT);
        checkSqlite(sqlite3_step(insert), db, SQLITE_DONE);
        sqlite3_finalize(insert);
    }
    exec(QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

std::vector<std::vector<SampleRow>> readSqlite(const QString &path)
{
    std::vector<std::vector<SampleRow>> tables(kArrays);
    sqlite3 *db = nullptr;
    checkSqlite(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
                db);
    for (uint32_t arrayId = 0; arrayId < kArrays; ++arrayId) {
        const QByteArray sql = QStringLiteral("SELECT id, value, label FROM array_%1").arg(arrayId).toUtf8();
        sqlite3_stmt *select = nullptr;
        checkSqlite(sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr), db);
        std::vector<SampleRow> &rows = tables[arrayId];
        int result = SQLITE_ROW;
        while ((result = sqlite3_step(select)) == SQLITE_ROW) {
            SampleRow row;
            row.id = sqlite3_column_int(select, 0);
            row.value = sqlite3_column_int(select, 1);
            row.label = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, 2)),
                                          sqlite3_column_bytes(select, 2));
            rows.push_back(std::move(row));
        }
        checkSqlite(result, db, SQLITE_DONE);
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return tables;
}

void BM_Load(benchmark::State &state)
{
    const bool singleFile = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = pathFor(dir, singleFile);
    makeSaved(path, singleFile);
    const QString sqlitePath = dir.filePath(QStringLiteral("bench.sqlite"));
    writeSqlite(sqlitePath);
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        auto database = std::make_unique<BenchDatabase>(singleFile);
        std::vector<std::vector<SampleRow>> tables;
        comparison.run(
            [&] {
                Archive::LoadRequest opened = request(path, true);
                Archive::loadDatabase(opened, database->id());
            },
            [&] { tables = readSqlite(sqlitePath); });
        if (Archive::getArrayObjectCount(0, database->id()) != uint32_t(kPerArray) ||
            tables[0].size() != std::size_t(kPerArray))
            state.SkipWithError("a load lost records");
        // Freeing both results stays outside the timing.
    }
    comparison.report();
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Load)->ArgName("single")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SavePacked(benchmark::State &state)
{
    QTemporaryDir dir;
    auto database = makeSaved(pathFor(dir, false), false);
    const QString packed = dir.filePath(QStringLiteral("bench.tgz"));
    for (auto _ : state) {
        if (!Archive::saveDatabasePacked(packed, kVersion, 0, 0, database->id()))
            state.SkipWithError("packing failed");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SavePacked)->Unit(benchmark::kMillisecond);

} // namespace

ORVELLO_BENCHMARK_MAIN()
