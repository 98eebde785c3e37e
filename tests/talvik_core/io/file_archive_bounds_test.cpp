// Hostile archives: bodies that unpack to far more than they are, floods of
// entries, claims of sizes no data backs, entries that must not be made.
// Each fixture is made here, by Python's tarfile, zipfile and gzip or by GNU
// tar, as small as the attack it carries.

#include "talvik_core/io/file_archive.h"

#include "orvello_test/log_capture.h"
#include "orvello_test/run_tool.h"
#include "orvello_test/small_file_system.h"
#include "orvello_test/temp_dir.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdint>

#include <sys/resource.h>
#include <sys/stat.h>

using OrvelloTest::TempDir;

namespace {

// Writes the fixture `kind` to the path; the further arguments are its sizes.
const char kFixtureScript[] = R"PY(
import gzip, io, sys, tarfile, zipfile
kind, path = sys.argv[1], sys.argv[2]
args = [int(a) for a in sys.argv[3:]]
MiB = 1 << 20

class Zeros(io.RawIOBase):
    def __init__(self, size): self.left = size
    def readable(self): return True
    def readinto(self, buffer):
        n = min(len(buffer), self.left)
        buffer[:n] = bytes(n)
        self.left -= n
        return n

def zeros_entry(tar, name, size):
    info = tarfile.TarInfo(name)
    info.size = size
    tar.addfile(info, io.BufferedReader(Zeros(size), 1 << 20))

if kind == 'gzip-zeros':
    with tarfile.open(path, 'w:gz', compresslevel=9) as tar:
        zeros_entry(tar, 'zeros.bin', args[0] * MiB)
elif kind == 'zip-zeros':
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        with z.open('zeros.bin', 'w', force_zip64=True) as f:
            block = bytes(MiB)
            for _ in range(args[0]):
                f.write(block)
elif kind == 'flood':
    with tarfile.open(path, 'w:gz') as tar:
        for i in range(args[0]):
            tar.addfile(tarfile.TarInfo('f/%d' % i), io.BytesIO())
elif kind == 'huge-claim':
    # A header that promises args[0] MiB, followed by a few bytes of data.
    info = tarfile.TarInfo('huge.bin')
    info.size = args[0] * MiB
    raw = info.tobuf(tarfile.GNU_FORMAT) + b'x' * 241
    with gzip.open(path, 'wb') as f:
        f.write(raw)
elif kind == 'incompressible':
    import random
    rng = random.Random(7)
    with tarfile.open(path, 'w:gz', compresslevel=1) as tar:
        for i in range(args[0]):
            data = rng.randbytes(args[1] * MiB)
            info = tarfile.TarInfo('part%d.bin' % i)
            info.size = len(data)
            tar.addfile(info, io.BytesIO(data))
elif kind == 'deep':
    # One file args[0] levels down (the file's name the last level), in the
    # pax form that carries names of any length.
    with tarfile.open(path, 'w:gz', format=tarfile.PAX_FORMAT) as tar:
        info = tarfile.TarInfo('d/' * (args[0] - 1) + 'x.bin')
        info.size = 4
        tar.addfile(info, io.BytesIO(b'data'))
elif kind == 'special':
    with tarfile.open(path, 'w:gz') as tar:
        def add(name, type, **fields):
            info = tarfile.TarInfo(name)
            info.type = type
            for key, value in fields.items():
                setattr(info, key, value)
            tar.addfile(info, io.BytesIO(b'data') if type == tarfile.REGTYPE else None)
        add('regular.txt', tarfile.REGTYPE, size=4)
        add('symbolic', tarfile.SYMTYPE, linkname='/etc/passwd')
        add('hard', tarfile.LNKTYPE, linkname='regular.txt')
        add('device', tarfile.CHRTYPE, devmajor=1, devminor=3)
        add('pipe', tarfile.FIFOTYPE)
)PY";

QString makeFixture(const TempDir &temp, const QString &name, const QString &kind, const QStringList &sizes = {})
{
    const QString path = temp.filePath(name);
    const OrvelloTest::ToolResult result =
        OrvelloTest::runTool("python3", QStringList{"-c", kFixtureScript, kind, path} + sizes);
    if (result.exitCode != 0)
        ADD_FAILURE() << "making the fixture " << kind.toStdString() << " failed: " << result.errors.toStdString();
    return path;
}

std::uint64_t peakMemoryBytes()
{
    struct rusage usage
    {};
    ::getrusage(RUSAGE_SELF, &usage);
    return std::uint64_t(usage.ru_maxrss) * 1024;
}

// The bytes of every file below the folder.
std::uint64_t bytesBelow(const QString &folder)
{
    std::uint64_t total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += std::uint64_t(it.fileInfo().size());
    }
    return total;
}

bool unpack(const QString &archivePath, const QString &target, int format,
            const std::function<void(FileArchive &)> &setUp = {})
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    FileArchive archive;
    if (setUp)
        setUp(archive);
    return archive.open(FileArchive::ReadMode, &file, format) && archive.extractAll(target) && archive.close();
}

QString errorText()
{
    return QStringLiteral("last error %1: %2").arg(FileArchive::lastError()).arg(FileArchive::lastErrorString());
}

} // namespace

// Bodies that expand far beyond their size stop at the ratio ceiling soon
// after the grace bytes, with little on disk and little memory used, and say
// which limit stopped them.
TEST(FileArchiveBounds, BombsStopAtTheRatioCeiling)
{
    TempDir temp;
    struct Case
    {
        const char *name;
        QString archive;
        int format;
    };
    // 96 MiB of zeros each, in about a hundred kilobytes: past the grace
    // bytes, far past the ceiling.
    const Case cases[] = {
        {"tar.gz", makeFixture(temp, "zeros.tgz", "gzip-zeros", {"96"}), FileArchive::TarGzipFormat},
        {"zip", makeFixture(temp, "zeros.zip", "zip-zeros", {"96"}), FileArchive::ZipFormat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(QFileInfo(c.archive).size(), 2 << 20);
        const std::uint64_t memoryBefore = peakMemoryBytes();
        const QString target = temp.filePath(QString("out-%1").arg(c.name));
        EXPECT_FALSE(unpack(c.archive, target, c.format));
        EXPECT_EQ(FileArchive::lastError(), FileArchive::RatioLimitError) << errorText().toStdString();
        EXPECT_TRUE(FileArchive::lastErrorString().contains("ratio ceiling")) << errorText().toStdString();
        const std::uint64_t written = bytesBelow(target);
        EXPECT_LE(written, FileArchive::RatioGraceBytes + (1 << 20));
        EXPECT_LT(peakMemoryBytes() - memoryBefore, std::uint64_t(32) << 20);
    }

    // The same body with the ceiling lifted unpacks whole: the ceiling, not
    // the reader, stopped it.
    EXPECT_TRUE(unpack(cases[0].archive, temp.filePath("lifted"), FileArchive::TarGzipFormat, [](FileArchive &archive) {
        archive.setRatioLimit(0);
    })) << errorText().toStdString();
    EXPECT_EQ(QFileInfo(temp.filePath("lifted/zeros.bin")).size(), qint64(96) << 20);
}

// A sparse entry claims 10 GiB from a few bytes of data: refused before
// anything of it is written.
TEST(FileArchiveBounds, SparseEntryClaimingGigabytesIsRefusedBeforeWriting)
{
    TempDir temp;
    const QString source = temp.filePath("source/holes.bin");
    QDir().mkpath(temp.filePath("source"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("241 bytes of data"), 17);
        ASSERT_TRUE(file.resize(qint64(10) << 30));
    }
    const QString archivePath = temp.filePath("sparse.tgz");
    const OrvelloTest::ToolResult tar = OrvelloTest::runTool(
        "tar", {"--sparse", "--format=posix", "-czf", archivePath, "-C", temp.filePath("source"), "holes.bin"});
    ASSERT_EQ(tar.exitCode, 0) << tar.errors.toStdString();
    ASSERT_LT(QFileInfo(archivePath).size(), 64 * 1024);

    const QString target = temp.filePath("out");
    EXPECT_FALSE(unpack(archivePath, target, FileArchive::TarGzipFormat));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::RatioLimitError) << errorText().toStdString();
    EXPECT_TRUE(FileArchive::lastErrorString().contains("holes.bin")) << errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(target + "/holes.bin"));
}

TEST(FileArchiveBounds, FloodOfEntriesStopsAtTheEntryLimit)
{
    TempDir temp;
    const QString archivePath = makeFixture(temp, "flood.tgz", "flood", {"3000"});
    const QString target = temp.filePath("out");
    EXPECT_FALSE(unpack(archivePath, target, FileArchive::TarGzipFormat,
                        [](FileArchive &archive) { archive.setEntryLimit(1000); }));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::EntryLimitError) << errorText().toStdString();
    EXPECT_TRUE(FileArchive::lastErrorString().contains("more than 1000 entries")) << errorText().toStdString();
    EXPECT_LE(QDir(target + "/f").entryList(QDir::Files).size(), 1000);

    EXPECT_TRUE(unpack(archivePath, temp.filePath("whole"), FileArchive::TarGzipFormat)) << errorText().toStdString();
    EXPECT_EQ(QDir(temp.filePath("whole/f")).entryList(QDir::Files).size(), 3000);
}

// Trees nested deeper than anything the programs pack are refused with the
// depth, before a folder of them is made; the name in the message is cut
// short. Walking or removing such a tree later would cost a descriptor and a
// stack frame per level.
TEST(FileArchiveBounds, EntriesNestedTooDeepAreRefused)
{
    TempDir temp;
    struct Case
    {
        int levels;
        bool unpacks;
    };
    const Case cases[] = {{64, true}, {65, false}, {20000, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.levels);
        const QString levels = QString::number(c.levels);
        const QString archivePath = makeFixture(temp, "deep" + levels + ".tgz", "deep", {levels});
        const QString target = temp.filePath("out" + levels);
        EXPECT_EQ(unpack(archivePath, target, FileArchive::TarGzipFormat), c.unpacks) << errorText().toStdString();
        if (c.unpacks) {
            EXPECT_EQ(QFileInfo(target + "/" + QString("d/").repeated(c.levels - 1) + "x.bin").size(), 4);
            continue;
        }
        EXPECT_EQ(FileArchive::lastError(), FileArchive::UnsafeEntryError) << errorText().toStdString();
        EXPECT_TRUE(FileArchive::lastErrorString().contains(
            QStringLiteral("is %1 levels deep; at most 64 can be unpacked").arg(c.levels)))
            << errorText().toStdString();
        EXPECT_LT(FileArchive::lastErrorString().size(), 400);
        EXPECT_FALSE(QFileInfo::exists(target + "/d"));
    }
}

// On a small disk the unpack stops before it eats the reserve: a claim the
// disk cannot hold is refused before a byte is written, and data that runs
// past the free space stops where the reserve begins.
TEST(FileArchiveBounds, FreeSpaceAndItsReserveBoundTheUnpack)
{
    OrvelloTest::SmallFileSystem disk(32 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.error().toStdString();
    TempDir temp;
    const QString claim = makeFixture(temp, "claim.tgz", "huge-claim", {"10240"});
    const QString data = makeFixture(temp, "data.tgz", "incompressible", {"4", "10"});

    EXPECT_FALSE(unpack(claim, disk.filePath("claim"), FileArchive::TarGzipFormat));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::FreeSpaceError) << errorText().toStdString();
    EXPECT_TRUE(FileArchive::lastErrorString().contains("reserve of free space")) << errorText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(disk.filePath("claim/huge.bin")));

    EXPECT_FALSE(unpack(data, disk.filePath("data"), FileArchive::TarGzipFormat));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::FreeSpaceError) << errorText().toStdString();
    // The reserve of a 32 MiB disk is a twentieth of it, at least 1 MiB.
    EXPECT_LE(disk.usedBytes(), std::uint64_t(32 << 20) - (1 << 20));
    EXPECT_GE(bytesBelow(disk.filePath("data")), std::uint64_t(20) << 20) << "the parts that fit are written";
}

// Links, devices and pipes are never made, and never dropped without a word.
TEST(FileArchiveBounds, SkippedEntriesAreLoggedByName)
{
    TempDir temp;
    const QString archivePath = makeFixture(temp, "special.tgz", "special");
    OrvelloTest::LogCapture log;
    const QString target = temp.filePath("out");
    ASSERT_TRUE(unpack(archivePath, target, FileArchive::TarGzipFormat)) << errorText().toStdString();
    EXPECT_EQ(TempDir::readFile(target + "/regular.txt"), "data");
    const struct
    {
        const char *name;
        const char *reason;
    } skipped[] = {
        {"symbolic", "symbolic links"},
        {"hard", "hard links"},
        {"device", "devices"},
        {"pipe", "devices, pipes"},
    };
    for (const auto &entry : skipped) {
        SCOPED_TRACE(entry.name);
        EXPECT_FALSE(QFileInfo::exists(target + "/" + entry.name) || QFileInfo(target + "/" + entry.name).isSymLink());
        EXPECT_TRUE(log.contains(std::string("Skipped the entry ") + entry.name + ": " + entry.reason));
    }
}

// A reserved name is neither written by the unpack nor packed, also when it
// is spelt another way or names a folder.
TEST(FileArchiveBounds, ReservedNamesAreNeitherUnpackedNorPacked)
{
    TempDir temp;
    const QString archivePath = temp.filePath("reserved.tgz");
    {
        QFile file(archivePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
        for (const char *name : {".lock", "./.lock", ".lock/inside", "kept.txt", ".lockless"})
            ASSERT_TRUE(archive.addData(name, name));
        ASSERT_TRUE(archive.close());
    }
    const QString target = temp.filePath("out");
    temp.writeFile("out/.lock", "mine");
    OrvelloTest::LogCapture log;
    ASSERT_TRUE(unpack(archivePath, target, FileArchive::TarGzipFormat, [](FileArchive &archive) {
        archive.setReservedNames({".lock"});
    })) << errorText().toStdString();
    EXPECT_EQ(TempDir::readFile(target + "/.lock"), "mine");
    EXPECT_EQ(TempDir::readFile(target + "/kept.txt"), "kept.txt");
    EXPECT_EQ(TempDir::readFile(target + "/.lockless"), ".lockless");
    EXPECT_TRUE(log.contains("Skipped the entry ./.lock"));
    EXPECT_TRUE(log.contains("Skipped the entry .lock/inside"));

    QFile packedFile(temp.filePath("packed.tgz"));
    ASSERT_TRUE(packedFile.open(QIODevice::WriteOnly));
    FileArchive packer;
    packer.setReservedNames({".lock"});
    ASSERT_TRUE(packer.open(FileArchive::WriteMode, &packedFile, FileArchive::TarGzipFormat));
    EXPECT_TRUE(packer.addPath(target + "/.lock", ".lock"));
    EXPECT_TRUE(packer.addData("x", ".lock"));
    EXPECT_TRUE(packer.addPath(target + "/kept.txt"));
    ASSERT_TRUE(packer.close());
    packedFile.close();
    EXPECT_EQ(FileArchive::listArchiveEntries(temp.filePath("packed.tgz")), QStringList{"kept.txt"});
}
