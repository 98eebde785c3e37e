// Packing and unpacking a 200 MB folder of mixed files as tar.gz, beside
// GNU tar (`tar czf` / `tar xzf`) on the same folder. The folder mixes many
// small compressible record files with larger incompressible media-like ones.
// GNU tar runs as a child process, so the times are wall-clock times.
//
// Our unpacking syncs every file it writes and GNU tar does not; the
// difference between the two unpack rows is mostly that.

#include "talvik_core/io/file_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr qint64 FolderBytes = 200LL * 1024 * 1024;

class Generator
{
public:
    explicit Generator(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }

    std::uint64_t below(std::uint64_t bound) { return next() % bound; }

    QByteArray randomBytes(qint64 size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(next() >> 56);
        return bytes;
    }

    // Record-like text: a small vocabulary, so it compresses well.
    QByteArray text(qint64 size)
    {
        static const char *const words[] = {"playlist ", "panorama ", "content ", "intensity=0.75 ",
                                            "timeline ", "trigger ",  "42 ",      "<Scene id=\"7\"/>\n"};
        QByteArray bytes;
        bytes.reserve(size + 32);
        while (bytes.size() < size)
            bytes.append(words[below(std::size(words))]);
        bytes.truncate(size);
        return bytes;
    }

private:
    std::uint64_t m_state;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Made once per run in a temporary folder; "source" is the folder packed.
class Workspace
{
public:
    static Workspace &instance()
    {
        static Workspace workspace;
        return workspace;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString source() const { return path(QStringLiteral("source")); }
    QString packedByFileArchive() const { return path(QStringLiteral("file_archive.tar.gz")); }
    QString packedByTar() const { return path(QStringLiteral("gnu_tar.tar.gz")); }
    bool isValid() const { return m_valid; }

private:
    Workspace() { m_valid = m_dir.isValid() && generate() && pack(packedByFileArchive()); }

    bool generate()
    {
        Generator generator(0x5eed);
        qint64 written = 0;
        int index = 0;
        auto add = [&](const QByteArray &bytes) {
            const QString name = QStringLiteral("folder%1/item%2.bin").arg(index / 50).arg(index);
            ++index;
            written += bytes.size();
            return writeFile(source() + u'/' + name, bytes);
        };
        for (int i = 0; i < 2000; ++i) {
            if (!add(generator.text(1024 + qint64(generator.below(15 * 1024)))))
                return false;
        }
        for (int i = 0; i < 200; ++i) {
            const qint64 half = 32 * 1024 + qint64(generator.below(224 * 1024));
            if (!add(generator.text(half) + generator.randomBytes(half)))
                return false;
        }
        while (written < FolderBytes) {
            const qint64 size = std::min<qint64>(FolderBytes - written, 8LL * 1024 * 1024 + qint64(generator.below(8LL * 1024 * 1024)));
            if (!add(generator.randomBytes(size)))
                return false;
        }
        return true;
    }

    bool pack(const QString &archivePath) const
    {
        QFile file(archivePath);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        FileArchive archive;
        return archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat) && archive.addPath(source())
            && archive.close();
    }

    QTemporaryDir m_dir;
    bool m_valid = false;
};

std::string quoted(const QString &path)
{
    QString text = path;
    text.replace(u'\'', QStringLiteral("'\\''"));
    return ('\'' + text + '\'').toStdString();
}

bool runShell(const std::string &command)
{
    return std::system(command.c_str()) == 0;
}

void report(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * FolderBytes);
}

bool prepare(benchmark::State &state)
{
    if (Workspace::instance().isValid())
        return true;
    state.SkipWithError("cannot make the sample folder");
    return false;
}

void BM_PackFileArchive(benchmark::State &state)
{
    if (!prepare(state))
        return;
    const Workspace &workspace = Workspace::instance();
    const QString output = workspace.path(QStringLiteral("pack_output.tar.gz"));
    for (auto _ : state) {
        QFile file(output);
        FileArchive archive;
        const bool packed = file.open(QIODevice::WriteOnly)
            && archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat)
            && archive.addPath(workspace.source()) && archive.close();
        if (!packed) {
            state.SkipWithError(FileArchive::lastErrorString().toStdString().c_str());
            break;
        }
    }
    report(state);
}

void BM_PackTarCzf(benchmark::State &state)
{
    if (!prepare(state))
        return;
    const Workspace &workspace = Workspace::instance();
    const std::string command = "tar czf " + quoted(workspace.packedByTar()) + " -C "
        + quoted(QFileInfo(workspace.source()).absolutePath()) + " source";
    for (auto _ : state) {
        if (!runShell(command)) {
            state.SkipWithError("tar czf failed");
            break;
        }
    }
    report(state);
}

void BM_UnpackFileArchive(benchmark::State &state)
{
    if (!prepare(state))
        return;
    const Workspace &workspace = Workspace::instance();
    const QString target = workspace.path(QStringLiteral("unpacked_by_file_archive"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
        if (!FileArchive::extractArchive(workspace.packedByFileArchive(), target)) {
            state.SkipWithError(FileArchive::lastErrorString().toStdString().c_str());
            break;
        }
    }
    report(state);
}

void BM_UnpackTarXzf(benchmark::State &state)
{
    if (!prepare(state))
        return;
    const Workspace &workspace = Workspace::instance();
    const QString target = workspace.path(QStringLiteral("unpacked_by_tar"));
    const std::string command = "tar xzf " + quoted(workspace.packedByFileArchive()) + " -C " + quoted(target);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        if (!runShell(command)) {
            state.SkipWithError("tar xzf failed");
            break;
        }
    }
    report(state);
}

}  // namespace

BENCHMARK(BM_PackFileArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PackTarCzf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnpackFileArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnpackTarXzf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
