// Saving and loading a database of 100,000 small records in a dozen arrays:
// a full save, a save in place after one change, a load, both forms, and the
// packed copy.

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/database.h"
#include "talvik_core/archive/stream.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

class Sample : public Archive::Record<Sample, 64900>
{
public:
    explicit Sample(int value = 0) : value(value), label(QStringLiteral("sample %1").arg(value)) {}

    qint32 value;
    QString label;

    void read(InStream& in) override { in.read(value).read(label); }
    void write(OutStream& out) const override { out.write(value).write(label); }
};

const bool sampleRegistered = [] {
    TypeRegistry::registerType(Sample::registration("DiskBenchSample"));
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
    BenchDatabase(const BenchDatabase&) = delete;
    BenchDatabase& operator=(const BenchDatabase&) = delete;

    uint32_t id() const { return m_id; }

private:
    uint32_t m_id;
};

Archive::LoadRequest request(const QString& path, bool openExisting)
{
    Archive::LoadRequest request;
    request.path = path;
    request.formatVersion = kVersion;
    request.openExisting = openExisting;
    return request;
}

// A new database at path holding the records, saved once.
std::unique_ptr<BenchDatabase> makeSaved(const QString& path, bool singleFile)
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

QString pathFor(const QTemporaryDir& dir, bool singleFile)
{
    return dir.filePath(singleFile ? QStringLiteral("bench.vesk") : QStringLiteral("bench"));
}

void BM_SaveWhole(benchmark::State& state)
{
    const bool singleFile = state.range(0) != 0;
    QTemporaryDir dir;
    auto database = makeSaved(pathFor(dir, singleFile), singleFile);
    for (auto _ : state)
        Archive::saveDatabase(database->id(), Archive::kSaveEvenIfUnmodified);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SaveWhole)->ArgName("single")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveAfterOneChange(benchmark::State& state)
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

void BM_Load(benchmark::State& state)
{
    const bool singleFile = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = pathFor(dir, singleFile);
    makeSaved(path, singleFile);
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<BenchDatabase>(singleFile);
        state.ResumeTiming();
        Archive::LoadRequest opened = request(path, true);
        Archive::loadDatabase(opened, database->id());
        state.PauseTiming();
        if (Archive::getArrayObjectCount(0, database->id()) != uint32_t(kPerArray))
            state.SkipWithError("the load lost records");
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_Load)->ArgName("single")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SavePacked(benchmark::State& state)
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
