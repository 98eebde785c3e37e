// Loading an imported project of 60,000 fixtures and 10,500 universes (both
// arrays full) with 40 controllers, phase by phase:
//
// - BM_Unpack: the packed tree behind the header into an empty folder, beside
//   GNU tar reading the same bytes from a pipe (`tail -c +30 | tar -xzf -`,
//   followed by `sync -f` on the target, as our unpack ends on disk);
// - BM_DatabaseLoad: the unpacked database read into a new database;
// - BM_WholeLoad: the loader from the header check to the registration (no
//   default objects or repairs are installed), then the unload, untimed.
//
// Each also reports "peak_mib": the resident memory that one such step adds
// at its peak, measured in a forked child that does the step once (the
// child's peak resident set less what it held at the fork).

#include "forvane/fixtures/fixture.h"
#include "forvane/output/controller.h"
#include "forvane/output/universe.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"
#include "peer_comparison.h"
#include "project_loading/project_file_loader.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/core/log.h"
#include "talvik_core/io/file_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Times the phases of loading one large generated project and measures the memory that each adds.
// The benchmarks take the file from Project, which builds it through fillProject at the first call
// to instance() and keeps it in a temporary directory for the whole run. The unpack is timed
// against tar through PeerComparison, and the load of the database alone starts from a tree
// unpacked beforehand. The memory figure is taken after each timing loop, in a forked child, so it
// never enters the times. Failures end the benchmark or the process instead of yielding a time.
constexpr quint32 kFixtures = 60000;
constexpr quint32 kUniverses = 10500;
constexpr quint32 kControllers = 40;
// Offset of the packed tree in the project file; both unpackers must skip exactly this much or
// they would not start on the same bytes.
constexpr int kHeaderBytes = 29;

// Keeps the latest message text so that a failed load can print it. The using declaration keeps
// the base class's other message overloads visible, which the override would otherwise hide.
class SilentMessages : public MessageHandler
{
public:
    using MessageHandler::message;
    void message(const QString &text) override { last = text; }
    QString last;
};

void fillProject(uint32_t databaseId)
{
    Archive::EditTransaction transaction(databaseId);
    for (quint32 id = 0; id < kControllers; ++id) {
        // A copy is passed so that nothing done to the id in the call can disturb the loop
        // counter.
        quint32 objectId = id;
        Archive::addObject(Forvane::Controller::arrayId, objectId, Archive::ObjectPtr::make<Forvane::Controller>(),
                           databaseId);
    }
    for (quint32 id = 0; id < kFixtures; ++id) {
        auto fixture = std::make_shared<Forvane::Fixture>();
        fixture->setNumber(qint32(id + 1));
        fixture->setName(QStringLiteral("Fixture %1").arg(id + 1));
        fixture->setModelId(id % 200);
        quint32 objectId = id;
        Archive::addObject(Forvane::Fixture::arrayId, objectId, Archive::ObjectPtr(fixture), databaseId);
    }
    for (quint32 id = 0; id < kUniverses; ++id) {
        // Universes go round the controllers: 0 to 39 take one each and 40 returns to controller
        // 0, so each controller ends with 262 or 263.
        auto universe = std::make_shared<Forvane::Universe>(id % kControllers,
                                                            Forvane::Universe::Address(Forvane::Universe::ArtNet, id));
        // A few fixtures patched into each universe.
        for (quint32 k = 0; k < 6; ++k) {
            Forvane::PatchRecord patch;
            // Consecutive universes take consecutive groups of six fixtures: universe 1 patches 6
            // to 11. The modulo wraps from universe 10000 on (10000 * 6 = 60000 becomes 0), so
            // fixtures 0 to 2999 are patched twice.
            patch.targetId = (id * 6 + k) % kFixtures;
            // Spans lie end to end without overlap: the sixth starts at 400 and ends before 480.
            patch.position = k * 80;
            patch.span = 80;
            universe->addPatchRecord(patch);
        }
        quint32 objectId = id;
        Archive::addObject(Forvane::Universe::arrayId, objectId, Archive::ObjectPtr(universe), databaseId);
    }
    transaction.commit();
}

// The project file, made once.
class Project
{
public:
    static Project &instance()
    {
        // Built at the first call, which each benchmark makes before its timing loop, so making
        // the file is not timed.
        static Project project;
        return project;
    }

    QString path() const { return m_dir.filePath("large.fv2"); }
    QString scratch(const QString &name) const { return m_dir.filePath(name); }

private:
    Project()
    {
        // The only registration of the archive types in this program, so a benchmark must call
        // instance() before it loads a database.
        registerArchiveTypes();
        OrvelloTest::ProjectFileSpec spec;
        spec.fill = fillProject;
        if (!OrvelloTest::writeProjectFile(path(), spec))
            std::abort();
    }

    QTemporaryDir m_dir;
};

// Peak resident bytes that fn adds, run once in a forked child.
double peakMiB(const std::function<void()> &fn)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // Resident pages held before the step, the second field of statm; an unreadable file
        // leaves 0, and then nothing is subtracted.
        long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            long size = 0;
            if (std::fscanf(statm, "%ld %ld", &size, &pages) != 2)
                pages = 0;
            std::fclose(statm);
        }
        // Runs on the child's copy of the memory, so what it allocates or changes there never
        // reaches the parent. The child leaves through _exit, which runs no static destructors;
        // otherwise Project's would delete the directory that the parent still uses.
        fn();
        struct rusage usage
        {};
        ::getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is in KiB on Linux and the earlier figure in pages. A peak of 204800 KiB with
        // 12800 pages of 4096 bytes at the start gives 200 - 50 = 150 MiB.
        const double added =
            (double(usage.ru_maxrss) * 1024.0 - double(pages) * double(::sysconf(_SC_PAGESIZE))) / (1 << 20);
        [[maybe_unused]] const auto written = ::write(pipeEnds[1], &added, sizeof added);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    double added = -1;
    // A child that aborts in the step writes nothing. As the parent has closed its own write end,
    // the read then meets end of file instead of blocking, and the result is -1.
    if (::read(pipeEnds[0], &added, sizeof added) != sizeof added)
        added = -1;
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return added;
}

bool unpackOurs(const QString &file, const QString &target)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(kHeaderBytes))
        return false;
    // Declared after the file it reads from, so it is destroyed first.
    FileArchive archive;
    return archive.open(FileArchive::ReadMode, &in, FileArchive::TarGzipFormat) && archive.extractAll(target);
}

bool unpackWithTar(const QString &file, const QString &target)
{
    // tail counts bytes from one, so + 1 makes it start at byte 30, the same byte that seek(29)
    // reaches.
    const std::string command = "tail -c +" + std::to_string(kHeaderBytes + 1) + " '" + file.toStdString() +
                                "' | tar -xzf - -C '" + target.toStdString() + "' && sync -f '" + target.toStdString() +
                                "'";
    // The status is that of tar, the last command of the pipe, or of sync when tar succeeded; a
    // failure of tail alone does not show here.
    return std::system(command.c_str()) == 0;
}

void BM_Unpack(benchmark::State &state)
{
    Project &project = Project::instance();
    OrvelloBench::PeerComparison comparison(state);
    for (auto _ : state) {
        // Fresh directories for each iteration, so neither side finds files of an earlier round.
        // They are made before run() and removed after it, outside both timed calls.
        QTemporaryDir ours(project.scratch("ours-XXXXXX"));
        QTemporaryDir tar(project.scratch("tar-XXXXXX"));
        bool succeeded = true;
        // The unpack stands before && so that it runs even when the other side, which may come
        // first, has already failed.
        comparison.run([&] { succeeded = unpackOurs(project.path(), ours.path()) && succeeded; },
                       [&] { succeeded = unpackWithTar(project.path(), tar.path()) && succeeded; });
        if (!succeeded) {
            state.SkipWithError("unpacking failed");
            return;
        }
    }
    comparison.report();
    state.counters["peak_mib"] = peakMiB([&] {
        QTemporaryDir target(project.scratch("peak-XXXXXX"));
        unpackOurs(project.path(), target.path());
    });
}
// Manual time is required: PeerComparison::run reports our side's seconds through
// SetIterationTime, and wall time would include tar.
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_DatabaseLoad(benchmark::State &state)
{
    Project &project = Project::instance();
    QTemporaryDir unpacked(project.scratch("db-XXXXXX"));
    if (!unpackOurs(project.path(), unpacked.path())) {
        state.SkipWithError("unpacking failed");
        return;
    }
    // The database is created and destroyed within the call, so both count towards the time and
    // each load begins with a new one.
    auto load = [&] {
        OrvelloTest::ScopedDatabase database(Archive::makeFrameworkFormat(INT_MAX, INT_MAX),
                                             Archive::forvaneArrayDefinitions());
        Archive::LoadRequest request;
        request.path = unpacked.filePath("archive.vesk");
        request.formatVersion = ProjectFileLoader::kHighestFormatVersion;
        request.skipSlotsPastCapacity = true;
        Archive::loadDatabase(request, database.id());
        // Stops the run if fixtures are absent, as an incomplete load would pass for a fast one.
        // In the forked child the abort shows as a peak of -1.
        if (Archive::getArrayObjectCount(Forvane::Fixture::arrayId, database.id()) != kFixtures)
            std::abort();
    };
    for (auto _ : state)
        load();
    state.counters["peak_mib"] = peakMiB(load);
}
BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WholeLoad(benchmark::State &state)
{
    Project &project = Project::instance();
    QTemporaryDir root(project.scratch("root-XXXXXX"));
    ProjectFileLoader loader;
    auto loadOnce = [&](ForvaneProjectStore::Data &body) {
        ProgressHandler progress;
        SilentMessages messages;
        const qint32 id = loader.loadProject(body, project.path(), progress, messages);
        if (id < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(messages.last));
            std::abort();
        }
        // The caller needs the id to unload the project again.
        return id;
    };
    for (auto _ : state) {
        ForvaneProjectStore::Data body(root.path());
        const auto start = std::chrono::steady_clock::now();
        const qint32 id = loadOnce(body);
        // The clock is read before removeProject, which keeps the unload out of the time.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        body.removeProject(id);
    }
    // The child loads into a store of its own and drops the id, so no unload is run.
    state.counters["peak_mib"] = peakMiB([&] {
        ForvaneProjectStore::Data body(root.path());
        loadOnce(body);
    });
}
BENCHMARK(BM_WholeLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Adds random interleaving and five repetitions unless the command line sets them; with three
    // iterations each, a benchmark then does 15 timed rounds.
    return OrvelloBench::runWithDefaults(argc, argv);
}
