/*
 * Exercises FileArchive from both ends: folders, files and memory are packed to devices or write
 * functions, then listed and unpacked again, with snapshots of the folder trees compared. An
 * archive goes through open, then adding, listing or extracting, then close; the result of close
 * tells whether the whole archive is good, even when an earlier call failed and its result was
 * ignored. Failures are read from the static last error, which is kept per thread and must be read
 * before a later call replaces it. Archives made by GNU tar and gzip supply the entries that the
 * packer itself would not produce.
 */
#include "talvik_core/io/file_archive.h"

#include "folder_snapshot.h"

#include "talvik_core/core/progress_tracker.h"
#include "os/open_files_limit.h"
#include "os/system_log.h"
#include "orvello_test/temp_dir.h"
#include "orvello_test/run_tool.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <langinfo.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using OrvelloTest::TempDir;

namespace {

constexpr qint64 HeaderSize = 22;

// Stands in for the location's identity header in front of the archive.
QByteArray locationHeader()
{
    QByteArray header("Dreb");
    // Four letters plus 18 filler bytes make 22. The length has to be exact, since readers find
    // the archive by seeking to HeaderSize.
    header.append(HeaderSize - header.size(), '\x7f');
    return header;
}

// The fixed seed gives the same bytes on each run. Random bytes hardly compress, so an archive
// holding them stays about as large as its input; tests that fail a write late in the stream
// depend on that.
QByteArray randomBytes(qsizetype size, quint32 seed = 7)
{
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

using OrvelloTest::ToolResult;
using OrvelloTest::runTool;

QStringList outputLines(const QByteArray &output)
{
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

// lstat() looks at the path itself, so a symbolic link whose target is gone still counts as
// existing, where QFileInfo::exists() would follow the link and say no.
bool exists(const QString &path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    // The mask keeps the permission bits along with set-user-ID, set-group-ID and sticky, and
    // drops the file type. If lstat() fails, the zeroed structure makes the result 0.
    return status.st_mode & 07777;
}

bool makeSymLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

using IoTest::Tree;
using IoTest::snapshot;

// The kinds of entry a location's database folder holds, and a few awkward ones.
QString makeSampleFolder(const TempDir &temp, const QString &name = QStringLiteral("archive.dreb"))
{
    temp.writeFile(name + "/.kiv_project", "header");
    temp.writeFile(name + "/playlists.vesk", QByteArray(10000, 'p'));
    // 300000 incompressible bytes push the packed archive well past 200000 bytes, which the write
    // function test needs for its latest failure point.
    temp.writeFile(name + "/random.bin", randomBytes(300000));
    temp.writeFile(name + "/nested/deeper/Café ☕.vesk", "unicode");
    temp.writeFile(name + "/nested/empty.vesk", QByteArray());
    // No file lies below this folder, so it comes back after unpacking only if it has an entry of
    // its own.
    QDir().mkpath(temp.filePath(name + "/empty folder"));
    return temp.filePath(name);
}

// Writes the header straight to the file and lets the archive start at the position behind it. The
// && chain stops at the first failing step, so true means that the folder was added and the
// archive finished as well. Entry names begin with the folder's own name, as in
// "archive.dreb/nested/".
bool packFolder(const QString &folder, const QString &archivePath, const QByteArray &header = QByteArray(),
                int format = FileArchive::TarGzipFormat, int compression = FileArchive::DefaultCompression)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
        return false;
    FileArchive archive;
    return archive.open(FileArchive::WriteMode, &file, format, compression) && archive.addPath(folder) &&
           archive.close();
}

// Asks the locale the process has set at this moment, so the answer changes with setlocale() and
// not with the environment alone.
bool isUtf8Locale()
{
    return std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
}

// Reads the error of the calling thread at the time of the call, so it has to run before another
// archive operation can replace that error.
QString errorText()
{
    return QStringLiteral("last error %1: %2").arg(FileArchive::lastError()).arg(FileArchive::lastErrorString());
}

} // namespace

TEST(FileArchive, PackedLocationUnpacksIdenticallyFromBehindItsHeader)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    const QString location = temp.filePath("show.location");
    ASSERT_TRUE(packFolder(folder, location, locationHeader())) << errorText().toStdString();

    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The reader takes the device's current position as the start of the archive; skipping the
    // header is the caller's part.
    ASSERT_TRUE(file.seek(HeaderSize));
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat));
    ASSERT_TRUE(archive.extractAll(temp.filePath("expanded"))) << errorText().toStdString();
    EXPECT_TRUE(archive.close());
    EXPECT_EQ(FileArchive::lastError(), 0);
    EXPECT_EQ(snapshot(temp.filePath("expanded/archive.dreb")), snapshot(folder));

    // Extracting has moved the device forward, so it must go back to byte 22 before the second
    // opening. The same FileArchive object can be opened again once it is closed.
    ASSERT_TRUE(file.seek(HeaderSize));
    QStringList names;
    ASSERT_TRUE(archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat));
    ASSERT_TRUE(archive.listEntries(names));
    // The folder itself is the first entry, and folder names end in a slash. value(0) gives an
    // empty string for an empty list, so a failed listing shows up as a mismatch and not as a
    // crash.
    EXPECT_EQ(names.value(0), "archive.dreb/");
    EXPECT_TRUE(names.contains("archive.dreb/empty folder/"));
    EXPECT_TRUE(names.contains("archive.dreb/nested/deeper/Café ☕.vesk"));
    EXPECT_TRUE(names.contains("archive.dreb/.kiv_project"));
}

// libarchive's own UTF-8 name handling goes through the locale; under the C
// locale (a service started without LANG) it wrote such names empty.
TEST(FileArchive, NamesBeyondAsciiSurviveTheCLocale)
{
    struct LocaleScope
    {
        // With a null pointer setlocale() only reports the current locale. Its result may be
        // overwritten by the next call, hence the copy, and this initialiser runs before the
        // constructor body switches to "C". The destructor restores the locale also when an ASSERT
        // leaves the test early; without it the rest of the process would stay in the C locale.
        std::string saved = std::setlocale(LC_ALL, nullptr);
        LocaleScope() { std::setlocale(LC_ALL, "C"); }
        ~LocaleScope() { std::setlocale(LC_ALL, saved.c_str()); }
    } cLocale;

    TempDir temp;
    const QString name = QStringLiteral("Ünïcödé ☕ 名前.vesk");
    temp.writeFile("folder/" + name, "named");
    const QString archivePath = temp.filePath("a.tgz");
    ASSERT_TRUE(packFolder(temp.filePath("folder"), archivePath)) << errorText().toStdString();
    EXPECT_EQ(FileArchive::listArchiveEntries(archivePath), (QStringList{"folder/", "folder/" + name}));
    ASSERT_TRUE(FileArchive::extractArchive(archivePath, temp.filePath("out"))) << errorText().toStdString();
    EXPECT_EQ(TempDir::readFile(temp.filePath("out/folder/" + name)), "named");
}

// Compares our own listing and tree with what two separate tar programs make of the same bytes, so
// that a mistake shared by our writer and reader would still show.
TEST(FileArchive, GnuTarAndBsdtarReadThePackedBody)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    const QString location = temp.filePath("show.location");
    ASSERT_TRUE(packFolder(folder, location, locationHeader()));
    // The tools expect the gzip stream at byte 0, so the 22 header bytes are cut off first.
    const QString body = temp.writeFile("body.tar.gz", TempDir::readFile(location).mid(HeaderSize));

    QStringList ourNames;
    ASSERT_TRUE(FileArchive::listArchiveEntries(body).has_value());
    ourNames = *FileArchive::listArchiveEntries(body);

    for (const QString &tool : {QStringLiteral("tar"), QStringLiteral("bsdtar")}) {
        SCOPED_TRACE(tool.toStdString());
        const ToolResult names = runTool(tool, {"-tzf", body});
        ASSERT_EQ(names.exitCode, 0) << names.errors.toStdString();
        const QStringList toolNames = outputLines(names.output);
        // Compared as sets, so the order of the names plays no part; a name that is missing, added
        // or spelt differently still fails.
        EXPECT_EQ(QSet<QString>(toolNames.begin(), toolNames.end()), QSet<QString>(ourNames.begin(), ourNames.end()));

        const ToolResult verbose = runTool(tool, {"-tvzf", body});
        ASSERT_EQ(verbose.exitCode, 0) << verbose.errors.toStdString();
        // The trailing slash tells folders from files in the listing: folders must carry mode 0755
        // and files 0644.
        for (const QString &line : outputLines(verbose.output))
            EXPECT_TRUE(line.startsWith(line.endsWith(u'/') ? "drwxr-xr-x" : "-rw-r--r--")) << line.toStdString();

        const QString out = temp.filePath("by-" + tool);
        ASSERT_TRUE(QDir().mkpath(out));
        const ToolResult extracted = runTool(tool, {"-xzf", body, "-C", out});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.errors.toStdString();
        EXPECT_EQ(snapshot(out + "/archive.dreb"), snapshot(folder));
    }
}

// One row of the format table. The compression matters to the writer alone, as the reader is
// opened with just the format.
struct FormatCase
{
    const char *name;
    int format;
    int compression;
};

class FileArchiveFormatTest : public testing::TestWithParam<FormatCase>
{};

// Every format goes through a file device from byte 22 on, which also takes
// the seeking readers (zip, 7-Zip, and tar skipping over data while listing)
// through the translation of positions.
TEST_P(FileArchiveFormatTest, RoundTripBehindAHeader)
{
    const FormatCase &format = GetParam();
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    const QString packed = temp.filePath("packed");
    {
        // The inner scope ends before the file is read back, so the QFile is closed and its
        // buffered bytes are on disk by then.
        QFile file(packed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(locationHeader());
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::WriteMode, &file, format.format, format.compression))
            << errorText().toStdString();
        if (format.format == FileArchive::SevenZipFormat && !isUtf8Locale()) {
            // 7-Zip names are UTF-16, which libarchive reaches only through
            // the locale: the name beyond ASCII must be refused, not lost.
            EXPECT_FALSE(archive.addPath(folder, "data"));
            EXPECT_NE(FileArchive::lastError(), 0);
            // A refused entry marks the archive as failed, so close() reports it too, and a caller
            // that looks only at close() still learns of the loss.
            EXPECT_FALSE(archive.close());
            GTEST_SKIP() << "7-Zip names beyond ASCII need a UTF-8 locale";
        }
        // The second argument replaces the folder's own name: what lay in "archive.dreb/" is
        // stored under "data/", and the snapshot below is taken from there.
        EXPECT_TRUE(archive.addPath(folder, "data")) << errorText().toStdString();
        EXPECT_TRUE(archive.addData("from memory", "notes/readme.txt")) << errorText().toStdString();
        EXPECT_TRUE(archive.addEmptyFile("marker")) << errorText().toStdString();
        ASSERT_TRUE(archive.close()) << errorText().toStdString();
    }

    QFile file(packed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(HeaderSize));
    FileArchive archive;
    QStringList names;
    ASSERT_TRUE(archive.open(FileArchive::ReadMode, &file, format.format)) << errorText().toStdString();
    ASSERT_TRUE(archive.listEntries(names)) << errorText().toStdString();
    EXPECT_TRUE(archive.close());
    EXPECT_TRUE(names.contains("marker"));
    EXPECT_TRUE(names.contains("data/random.bin"));

    // Listing has consumed the stream, so extraction needs a fresh opening from byte 22.
    ASSERT_TRUE(file.seek(HeaderSize));
    ASSERT_TRUE(archive.open(FileArchive::ReadMode, &file, format.format));
    const QString out = temp.filePath("out");
    ASSERT_TRUE(archive.extractAll(out)) << errorText().toStdString();
    EXPECT_TRUE(archive.close());
    EXPECT_EQ(snapshot(out + "/data"), snapshot(folder));
    EXPECT_EQ(TempDir::readFile(out + "/notes/readme.txt"), "from memory");
    EXPECT_EQ(QFileInfo(out + "/marker").size(), 0);
}

// The stored variant is a separate case for the writer but uses the same format value for reading.
// The last argument turns the row's name into the end of the test name, as in
// "RoundTripBehindAHeader/Zip"; GoogleTest accepts letters, digits and underscores there, and the
// names must differ.
INSTANTIATE_TEST_SUITE_P(
    Formats, FileArchiveFormatTest,
    testing::Values(FormatCase{"TarGzip", FileArchive::TarGzipFormat, 0},
                    FormatCase{"StoredTarGzip", FileArchive::TarGzipFormat, FileArchive::StoredGzipCompression},
                    FormatCase{"Tar", FileArchive::TarFormat, 0}, FormatCase{"Zip", FileArchive::ZipFormat, 0},
                    FormatCase{"SevenZip", FileArchive::SevenZipFormat, 0}),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

TEST(FileArchive, StoredGzipLeavesDataUncompressed)
{
    const QByteArray data(1000000, 'a');
    // Packs the same million bytes with the given compression and returns the size. The size is
    // taken after close(), because the end of the stream may not reach the buffer before that.
    auto packedSize = [&data](int compression) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        FileArchive archive;
        EXPECT_TRUE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarGzipFormat, compression));
        EXPECT_TRUE(archive.addData(data, "a.txt"));
        EXPECT_TRUE(archive.close());
        return buffer.size();
    };
    // Stored blocks keep the data as it is and add framing, and the tar header comes on top, so
    // the result must exceed 1000000 bytes. Compressed, the one repeated letter has to fit in less
    // than 1000000 / 20 = 50000 bytes.
    EXPECT_GT(packedSize(FileArchive::StoredGzipCompression), data.size());
    EXPECT_LT(packedSize(FileArchive::DefaultCompression), data.size() / 20);
}

// Calls that do not fit the archive's state must fail with WrongStateError and leave that state
// alone. The test goes through an archive not yet opened, one open for writing and one open for
// reading.
TEST(FileArchive, WrongStateIsRefusedWithErrorOne)
{
    TempDir temp;
    const QString file = temp.writeFile("a.txt", "a");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);

    FileArchive archive;
    EXPECT_FALSE(archive.addPath(file));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::WrongStateError);

    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarGzipFormat));
    // Without this the error left by the refused addPath() above would satisfy the next check even
    // if the second open() set none.
    FileArchive::clearLastError();
    EXPECT_FALSE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarGzipFormat));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::WrongStateError);
    QStringList names;
    EXPECT_FALSE(archive.listEntries(names));
    EXPECT_FALSE(archive.extractAll(temp.filePath("out")));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::WrongStateError);
    // The first opening is untouched: it still takes entries and finishes.
    EXPECT_TRUE(archive.isOpen());
    EXPECT_TRUE(archive.addPath(file));
    EXPECT_TRUE(archive.close());
    // Closing an archive that is already closed succeeds and does nothing harmful, so callers need
    // not keep track of it.
    EXPECT_TRUE(archive.close());

    // Writing left the buffer at its end; the reader starts at the current position and would find
    // nothing there.
    buffer.seek(0);
    FileArchive reader;
    ASSERT_TRUE(reader.open(FileArchive::ReadMode, &buffer, FileArchive::TarGzipFormat));
    EXPECT_FALSE(reader.addPath(file));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::WrongStateError);
    EXPECT_FALSE(reader.addEmptyFile("x"));
    // The two refused additions have not spoiled the reader, which still lists the one entry that
    // was packed.
    EXPECT_TRUE(reader.listEntries(names));
    EXPECT_EQ(names, QStringList{"a.txt"});
}

TEST(FileArchive, UnknownModesFormatsAndCompressionsAreErrorThree)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // Claims to have taken the whole block, so a failed opening in the table below cannot come
    // from the output.
    const FileArchive::WriteFunction sink = [](const void *, std::size_t size) { return std::int64_t(size); };
    // Some rows are wrong in one value, others in the pairing of format and compression. Stored
    // compression with zip is tried through a write function here, where it is an ordinary error;
    // the same pair through a device ends the program, as the death test below shows.
    const std::vector<std::pair<const char *, std::function<bool(FileArchive &)>>> cases{
        {"mode 2", [&](FileArchive &a) { return a.open(2, &buffer, FileArchive::TarGzipFormat); }},
        {"write format 9", [&](FileArchive &a) { return a.open(FileArchive::WriteMode, &buffer, 9); }},
        {"read format -1", [&](FileArchive &a) { return a.open(FileArchive::ReadMode, &buffer, -1); }},
        {"function format 4", [&](FileArchive &a) { return a.open(sink, 4); }},
        {"stored zip",
         [&](FileArchive &a) { return a.open(sink, FileArchive::ZipFormat, FileArchive::StoredGzipCompression); }},
        {"compression 2", [&](FileArchive &a) { return a.open(sink, FileArchive::TarGzipFormat, 2); }},
    };
    for (const auto &[name, openArchive] : cases) {
        SCOPED_TRACE(name);
        FileArchive archive;
        EXPECT_FALSE(openArchive(archive));
        EXPECT_EQ(FileArchive::lastError(), FileArchive::UnsupportedFormatError);
        EXPECT_FALSE(archive.isOpen());
    }
    // Mode 0 is accepted for 7-Zip and mode 1 for gzipped tar, while plain tar, which has no
    // compression to choose, refuses mode 1.
    EXPECT_TRUE(FileArchive::formatSupportsCompressionMode(FileArchive::SevenZipFormat, 0));
    EXPECT_TRUE(FileArchive::formatSupportsCompressionMode(FileArchive::TarGzipFormat, 1));
    EXPECT_FALSE(FileArchive::formatSupportsCompressionMode(FileArchive::TarFormat, 1));
}

class FileArchiveDeathTest : public testing::Test
{
protected:
    // In this style GoogleTest starts the test program anew for the child and runs it up to the
    // death statement, instead of going on in a bare fork, which could hang if other threads held
    // locks. The setting is applied before each test of the fixture.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FileArchiveDeathTest, DeviceWriterWithUnsupportedCompressionIsAProgrammingError)
{
    // The block runs in a child process, so neither the abort nor the changed log setting reaches
    // the other tests. EXPECT_DEATH matches the pattern against the child's standard error, so the
    // log has to be copied there for the message to be found. The parentheses are escaped because
    // the pattern is a regular expression.
    EXPECT_DEATH(
        {
            Os::SystemLog::setStderrCopy(Os::SystemLog::StderrCopy::Always);
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            FileArchive archive;
            archive.open(FileArchive::WriteMode, &buffer, FileArchive::ZipFormat, FileArchive::StoredGzipCompression);
        },
        "Assert: 'formatSupportsCompressionMode\\(format, compression\\)' is FALSE");
}

TEST(FileArchive, CountsFileDataInBytesAndWholeBlocks)
{
    TempDir temp;
    const QString file = temp.writeFile("f.bin", randomBytes(10000));
    // Keeps the highest count reported, so the check does not depend on which report came last.
    std::uint64_t mostDone = 0;
    ProgressTracker tracker(
        [](std::uint64_t done, std::uint64_t, void *data) {
            auto *most = static_cast<std::uint64_t *>(data);
            *most = std::max(*most, done);
        },
        nullptr, &mostDone);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;
    archive.setProgressTracker(&tracker);
    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarGzipFormat));
    ASSERT_TRUE(archive.addPath(file));
    EXPECT_EQ(archive.totalBytes(), 10000u);
    // Each file is rounded up to whole blocks of 4096 bytes: 10000 bytes need three, which is
    // 12288.
    EXPECT_EQ(archive.blockRoundedBytes(), 12288u);
    EXPECT_EQ(mostDone, 2u); // two blocks of at most 8192 bytes

    ASSERT_TRUE(archive.addData(QByteArray(4096, 'x'), "exact.bin"));
    // A size that is already a multiple gains nothing: 10000 + 4096 = 14096 bytes of data, and
    // 12288 + 4096 = 16384 after rounding.
    EXPECT_EQ(archive.totalBytes(), 14096u);
    EXPECT_EQ(archive.blockRoundedBytes(), 16384u);
    EXPECT_TRUE(archive.close());
}

// A cancel raised while a file is packed stops within a block, and the
// stream is given up where it stands: the rest of the file is not padded
// out with zeros, nor is a trailer written.
TEST(FileArchive, ACancelStopsPackingWithinABlockAndGivesTheStreamUp)
{
    TempDir temp;
    // 40 blocks of 8192 bytes make 327680, so a cancel on the third report leaves by far the
    // larger part of the file unread.
    const QString file = temp.writeFile("large.bin", randomBytes(40 * 8192));
    struct Seen
    {
        ProgressTracker *tracker = nullptr;
        std::uint64_t reports = 0;
    } seen;
    ProgressTracker tracker(
        [](std::uint64_t, std::uint64_t, void *data) {
            auto *seen = static_cast<Seen *>(data);
            // The user's Cancel, on the third report.
            if (++seen->reports == 3)
                seen->tracker->cancel();
        },
        nullptr, &seen);
    // The tracker needs the address of seen when it is built, and the callback needs the tracker,
    // so the pointer is filled in afterwards. It must be set before packing starts, since the
    // third report calls cancel() through it.
    seen.tracker = &tracker;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;
    archive.setProgressTracker(&tracker);
    tracker.pushDefaultStage();
    // Plain tar puts no compressor between the file and the buffer, so the buffer's size shows how
    // far the packer got: at most 512 + 24576 = 25088 bytes here.
    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarFormat));
    EXPECT_FALSE(archive.addPath(file));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::CancelledError) << FileArchive::lastErrorString().toStdString();
    // Three reports and no fourth: after the cancel no further block was read and counted.
    EXPECT_EQ(seen.reports, 3u);
    EXPECT_FALSE(archive.close());
    // The header and the three blocks that went out before the cancel.
    EXPECT_LE(buffer.size(), 512 + 3 * 8192);
    tracker.popStage();
}

// Every one of these leaves an archive that is not a full copy of the folder;
// the packer must say so, so that the save is abandoned.
TEST(FileArchivePackFailure, FolderThatCannotBePackedFailsTheArchive)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &folder)> spoil; // false: cannot run here
        // Holds either one of FileArchive's own codes or a plain errno value such as ELOOP, since
        // lastError() can return both.
        int error;
    };
    const std::vector<Case> cases{
        {"fifo",
         [](const QString &folder) { return ::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0644) == 0; },
         FileArchive::UnsupportedPathError},
        {"dangling link", [](const QString &folder) { return makeSymLink(folder + "/gone", folder + "/link"); },
         FileArchive::UnsupportedPathError},
        {"link to an ancestor", [](const QString &folder) { return makeSymLink(folder, folder + "/nested/loop"); },
         ELOOP},
        {"unreadable folder",
         [](const QString &folder) {
             // root reads every folder whatever its mode
             return ::geteuid() != 0 && ::chmod(QFile::encodeName(folder + "/nested").constData(), 0) == 0;
         },
         FileArchive::CannotOpenError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const QString folder = makeSampleFolder(temp);
        // A case that cannot be set up here is skipped. On both ways out the mode of "nested" is
        // set back to 0755, because a folder without permissions could not be emptied when the
        // temporary folder is removed.
        if (!c.spoil(folder)) {
            ::chmod(QFile::encodeName(folder + "/nested").constData(), 0755);
            continue;
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarGzipFormat));
        EXPECT_FALSE(archive.addPath(folder));
        EXPECT_EQ(FileArchive::lastError(), c.error) << errorText().toStdString();
        // An archive that has failed still takes further entries, but they do not mend it: close()
        // fails, and the last error is still that of the first failure and not hidden by the later
        // success.
        EXPECT_TRUE(archive.addEmptyFile("later"));
        EXPECT_FALSE(archive.close());
        EXPECT_EQ(FileArchive::lastError(), c.error);
        ::chmod(QFile::encodeName(folder + "/nested").constData(), 0755);
    }
}

// A path that does not exist and a plain file given as a directory are both refused, and either
// way the archive cannot be closed successfully.
TEST(FileArchivePackFailure, MissingPathAddsNothingAndFailsTheArchive)
{
    TempDir temp;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &buffer, FileArchive::TarGzipFormat));
    EXPECT_FALSE(archive.addPath(temp.filePath("missing")));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::UnsupportedPathError);
    EXPECT_FALSE(archive.addDirectory(temp.writeFile("file.txt", "x"), "prefix"));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::UnsupportedPathError);
    EXPECT_FALSE(archive.close());
}

TEST(FileArchivePackFailure, DeviceThatRefusesWritesFailsThePacking)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    // On Linux this device opens normally and fails writes with "no space left", so the failure
    // comes while packing and not at the opening.
    QFile full("/dev/full");
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "/dev/full is not available";
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &full, FileArchive::TarGzipFormat));
    // The result is left unchecked, because buffering decides whether the failed write is noticed
    // here or later. close() has to report it in both cases.
    archive.addPath(folder);
    EXPECT_FALSE(archive.close());
    EXPECT_NE(FileArchive::lastError(), 0);
}

TEST(FileArchivePackFailure, SmallArchiveOnAFullDeviceFailsAtClose)
{
    // Small enough to sit in buffers until the end.
    QFile full("/dev/full");
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "/dev/full is not available";
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &full, FileArchive::TarGzipFormat));
    // Succeeds although the device takes nothing: the few bytes are still in a buffer, and the
    // write is first tried during close(). Ignoring the result of close() would therefore lose
    // this failure.
    EXPECT_TRUE(archive.addData("tiny", "tiny.txt"));
    EXPECT_FALSE(archive.close());
    EXPECT_NE(FileArchive::lastError(), 0);
}

TEST(FileArchivePackFailure, WriteFunctionThatFailsPartWayFailsThePacking)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    // The output fails at its very first block, early in the stream and late in it. The sample
    // folder packs to more than 200000 bytes, so the last limit is reached as well.
    for (const std::int64_t failAfter : {std::int64_t(0), std::int64_t(20000), std::int64_t(200000)}) {
        SCOPED_TRACE(failAfter);
        std::int64_t taken = 0;
        FileArchive archive;
        ASSERT_TRUE(archive.open(
            [&](const void *, std::size_t size) -> std::int64_t {
                // The limit is tested before the block is counted, so the block that crosses it is
                // still taken and the following one is refused. With a limit of 0 the first call
                // already returns -1.
                if (taken >= failAfter)
                    return -1;
                taken += std::int64_t(size);
                return std::int64_t(size);
            },
            FileArchive::TarGzipFormat));
        archive.addPath(folder);
        EXPECT_FALSE(archive.close());
        EXPECT_NE(FileArchive::lastError(), 0);
    }
}

// Alters the source files from within the write function, which the packer calls while it is still
// reading them. That gives a fixed moment for the change without a second thread.
TEST(FileArchivePackFailure, FilesChangedDuringPackingFailThePacking)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> change;
        int error;
    };
    // A removed file stays readable to whoever has it open, so the error comes from a file that
    // the packer has yet to reach. A shrunk file can no longer supply the size that its tar header
    // has already promised, and that cannot be taken back.
    const std::vector<Case> cases{
        {"removed", [](const QString &path) { QFile::remove(path); }, FileArchive::UnsupportedPathError},
        {"shrunk", [](const QString &path) { QFile::resize(path, 100); }, FileArchive::FileChangedError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        QStringList files;
        // Eight files of 256 KiB of random data give output long before the packer has reached the
        // last one. The index is the seed, so their contents differ.
        for (int i = 0; i < 8; ++i)
            files << temp.writeFile(QString("folder/file%1.bin").arg(i), randomBytes(256 * 1024, quint32(i)));
        bool changed = false;
        FileArchive archive;
        // The first output goes out while the first file is being read:
        // every file changes under the packer, read or not yet reached.
        ASSERT_TRUE(archive.open(
            [&](const void *, std::size_t size) {
                // std::exchange() returns the old value while setting the flag, so the files are
                // changed on the first call and later calls only accept their block.
                if (!std::exchange(changed, true)) {
                    for (const QString &file : files)
                        c.change(file);
                }
                return std::int64_t(size);
            },
            FileArchive::TarGzipFormat));
        EXPECT_FALSE(archive.addPath(temp.filePath("folder")));
        EXPECT_TRUE(changed);
        EXPECT_EQ(FileArchive::lastError(), c.error) << errorText().toStdString();
        EXPECT_FALSE(archive.close());
    }
}

namespace {

// An archive made by GNU tar from inside source; -P keeps "../" and
// absolute names as given.
QString gnuTarArchive(const TempDir &temp, const QString &name, const QString &source, const QStringList &members,
                      const QStringList &options = {})
{
    const QString path = temp.filePath(name);
    // With -C the member names are looked up relative to source, and the archive path has to
    // follow the f of the bundled options directly. A failing tar marks the test as failed but
    // still returns the path, so the caller's own checks run as well.
    const ToolResult result = runTool("tar", QStringList{"-czPf", path, "-C", source} + options + members);
    if (result.exitCode != 0)
        ADD_FAILURE() << "tar failed: " << result.errors.toStdString();
    return path;
}

} // namespace

TEST(FileArchiveUnpack, NamesThatLeaveTheTargetStopTheExtraction)
{
    TempDir temp;
    const QString source = temp.filePath("source/inner");
    temp.writeFile("source/inner/ok.txt", "ok");
    temp.writeFile("source/escape.txt", "escaped");
    const QString absolute = temp.writeFile("absolute/victim.txt", "absolute");
    struct Case
    {
        const char *name;
        QString member;
        QString outside; // where the entry would land
    };
    const QString target = temp.filePath("out/target");
    // The target is out/target. From there "../escape.txt" leads to out/escape.txt, and so does
    // "ok.txt/../../escape.txt": the first ".." undoes ok.txt and the second leaves the target.
    // The third member names its place in full and ignores the target.
    const std::vector<Case> cases{
        {"parent", "../escape.txt", temp.filePath("out/escape.txt")},
        {"climbing", "ok.txt/../../escape.txt", temp.filePath("out/escape.txt")},
        {"absolute", absolute, absolute},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The member with ".." inside it has to exist for tar to read it:
        // "ok.txt/.." cannot, so that archive is renamed on the way in.
        const bool climbing = c.member.startsWith("ok.txt/");
        const QString archivePath = gnuTarArchive(
            temp, QString("%1.tgz").arg(c.name), source, {"ok.txt", climbing ? "../escape.txt" : c.member},
            climbing ? QStringList{"--transform", "s,^\\.\\./escape,ok.txt/../../escape,"} : QStringList{});
        // The packed file itself lies at the absolute path. It is removed after packing, so that
        // finding it again would mean the extraction had written it.
        if (c.member == absolute)
            QFile::remove(absolute);

        EXPECT_FALSE(FileArchive::extractArchive(archivePath, target));
        EXPECT_EQ(FileArchive::lastError(), FileArchive::UnsafeEntryError) << errorText().toStdString();
        EXPECT_FALSE(exists(c.outside));
        // The good entry comes first in the archive and stays in place: extraction stops at the
        // refused name and does not take back what it has already written.
        EXPECT_EQ(TempDir::readFile(target + "/ok.txt"), "ok");
        // Listing writes nothing, so it does not refuse such names, and both entries are returned.
        const std::optional<QStringList> names = FileArchive::listArchiveEntries(archivePath);
        ASSERT_TRUE(names.has_value());
        EXPECT_EQ(names->size(), 2) << names->join(", ").toStdString();
    }
}

TEST(FileArchiveUnpack, LinksInTheArchiveAreNotMadeAndNotFollowed)
{
    TempDir temp;
    const QString outside = temp.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString source = temp.filePath("source");
    temp.writeFile("source/linkdir/evil.txt", "evil");
    ASSERT_TRUE(makeSymLink(outside, source + "/link"));
    // "link" comes in as a link to the outside folder, then "link/evil.txt"
    // as a file below it.
    const QString archivePath =
        gnuTarArchive(temp, "links.tgz", source, {"link", "linkdir"}, {"--transform", "s,^linkdir,link,"});
    // The list shows the trap in order: the link, a folder of the same name, then a file below it.
    // Had the link been made, the file would land in the outside folder.
    const std::optional<QStringList> names = FileArchive::listArchiveEntries(archivePath);
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, (QStringList{"link", "link/", "link/evil.txt"}));

    const QString target = temp.filePath("target");
    // A link in the archive is passed over and the unpack still succeeds, unlike a name that
    // leaves the target, which ends it with an error.
    EXPECT_TRUE(FileArchive::extractArchive(archivePath, target)) << errorText().toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
    // The name "link" now belongs to a real folder, made from the archive's folder entry, and the
    // file lies inside it.
    EXPECT_FALSE(QFileInfo(target + "/link").isSymLink());
    EXPECT_EQ(TempDir::readFile(target + "/link/evil.txt"), "evil");
}

TEST(FileArchiveUnpack, LinksAlreadyInTheTargetAreNotWrittenThrough)
{
    TempDir temp;
    const QString outside = temp.filePath("outside");
    const QString victim = temp.writeFile("outside/victim.txt", "keep");
    temp.writeFile("source/pack/folder/evil.txt", "evil");
    temp.writeFile("source/pack/victim.txt", "evil");
    const QString archivePath = temp.filePath("pack.tgz");
    ASSERT_TRUE(packFolder(temp.filePath("source/pack"), archivePath));

    struct Case
    {
        const char *name;
        QString linkName;
        QString linkTarget;
    };
    // The link sits in three places along the path of an entry: a folder part way down, the file
    // at the end, and the first folder below the target. A check of the last part alone would miss
    // the other two.
    const std::vector<Case> cases{
        {"folder on the way", "pack/folder", outside},
        {"the file itself", "pack/victim.txt", victim},
        {"the top folder", "pack", outside},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString target = temp.filePath(QString("target%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(target + "/pack"));
        // symlink() does not replace an existing path, so when the link itself is to be called
        // "pack", the folder just made has to go. It is still empty, which rmdir() requires.
        if (c.linkName == "pack") {
            ASSERT_TRUE(QDir(target).rmdir("pack"));
        }
        ASSERT_TRUE(makeSymLink(c.linkTarget, target + "/" + c.linkName));

        EXPECT_FALSE(FileArchive::extractArchive(archivePath, target));
        EXPECT_EQ(FileArchive::lastError(), FileArchive::UnsafeEntryError) << errorText().toStdString();
        // One comparison covers both kinds of damage: a new evil.txt in the outside folder and a
        // victim.txt whose "keep" was overwritten.
        EXPECT_EQ(snapshot(outside), (Tree{{"victim.txt", "keep"}}));
    }
}

TEST(FileArchiveUnpack, DropsSetIdStickyAndWorldWritableBits)
{
    TempDir temp;
    const QString source = temp.filePath("source");
    // Each pair holds the mode packed and the mode expected after unpacking. 04755 loses its
    // set-user-ID bit and becomes 0755, and 0666 loses just the write bit for others and becomes
    // 0664. 0600 and 0444 contain none of the dropped bits and come through unchanged.
    const std::vector<std::pair<const char *, std::pair<mode_t, mode_t>>> modes{
        {"setuid", {04755, 0755}},        {"setgid", {02775, 0775}}, {"sticky", {01644, 0644}},
        {"world-writable", {0666, 0664}}, {"private", {0600, 0600}}, {"read-only", {0444, 0444}},
    };
    QStringList members;
    for (const auto &[name, mode] : modes) {
        const QString path = temp.writeFile(QString("source/%1").arg(name), name);
        // chmod() sets the exact bits, whereas the mode given when a file is created is reduced by
        // the umask.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode.first), 0);
        members << name;
    }
    const QString archivePath = gnuTarArchive(temp, "modes.tgz", source, members);
    const QString target = temp.filePath("target");
    ASSERT_TRUE(FileArchive::extractArchive(archivePath, target)) << errorText().toStdString();
    for (const auto &[name, mode] : modes) {
        EXPECT_EQ(modeOf(target + "/" + name), mode.second) << name;
        EXPECT_EQ(TempDir::readFile(target + "/" + name), name);
    }
}

TEST(FileArchiveUnpack, StopsAtTheExtractLimitWithAClearError)
{
    TempDir temp;
    const QString archivePath = temp.filePath("big.tgz");
    {
        QFile file(archivePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
        ASSERT_TRUE(archive.addData(QByteArray(600 * 1024, 'a'), "first.bin"));
        ASSERT_TRUE(archive.addData(QByteArray(600 * 1024, 'b'), "second.bin"));
        ASSERT_TRUE(archive.close());
    }
    // The archive is far smaller than either limit below, so a limit that counted packed bytes
    // would not trigger.
    ASSERT_LT(QFileInfo(archivePath).size(), 20 * 1024);

    // Each file has 614400 bytes, together 1228800. The first limit, 1048576, leaves room for
    // first.bin but not for both; the second, 614399, is one byte short of first.bin alone. In
    // neither case may second.bin appear, not even in part.
    for (const std::uint64_t limit : {std::uint64_t(1024 * 1024), std::uint64_t(600 * 1024 - 1)}) {
        SCOPED_TRACE(limit);
        QFile file(archivePath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        FileArchive archive;
        archive.setExtractLimit(limit);
        ASSERT_TRUE(archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat));
        EXPECT_FALSE(archive.extractAll(temp.filePath(QString("out%1").arg(limit))));
        EXPECT_EQ(FileArchive::lastError(), FileArchive::SizeLimitError);
        EXPECT_TRUE(FileArchive::lastErrorString().contains("unpacks to more than")) << errorText().toStdString();
        EXPECT_FALSE(exists(temp.filePath(QString("out%1/second.bin").arg(limit))));
    }

    QFile file(archivePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    FileArchive archive;
    // 1200 KiB is exactly the sum of the two files: reaching the limit is allowed, and only going
    // past it is an error.
    archive.setExtractLimit(1200 * 1024);
    ASSERT_TRUE(archive.open(FileArchive::ReadMode, &file, FileArchive::TarGzipFormat));
    EXPECT_TRUE(archive.extractAll(temp.filePath("whole")));
}

TEST(FileArchiveUnpack, DamagedArchivesFail)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    const QString archivePath = temp.filePath("good.tgz");
    ASSERT_TRUE(packFolder(folder, archivePath));
    const QByteArray good = TempDir::readFile(archivePath);

    QByteArray corrupt = good;
    // Inverts 64 bytes in the middle of the stream, leaving the gzip header at the front as it
    // was, so the damage is met while unpacking and not at the first bytes.
    for (qsizetype i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i)
        corrupt[i] = char(~corrupt[i]);
    const std::vector<std::pair<const char *, QByteArray>> cases{
        {"truncated", good.left(good.size() / 2)},
        {"corrupt", corrupt},
        {"not an archive", QByteArray(4096, 'z')},
    };
    for (const auto &[name, bytes] : cases) {
        SCOPED_TRACE(name);
        const QString path = temp.writeFile(QString("%1.tgz").arg(name), bytes);
        EXPECT_FALSE(FileArchive::extractArchive(path, temp.filePath(QString("out-%1").arg(name))));
        EXPECT_NE(FileArchive::lastError(), 0);
        EXPECT_FALSE(FileArchive::lastErrorString().isEmpty());
    }
}

// The gzip checksum and length of every member are checked, also when a
// member's trailer is split across the blocks a read function hands out:
// stored data with one letter changed is still valid deflate, so only the
// checksum tells it from the original. gzip's own members end the file with
// their trailers (libarchive pads its output after the trailer).
TEST(FileArchiveUnpack, GzipTrailersAreCheckedAcrossBlocksAndMembers)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    const QByteArray markerText("the original content of the marker");
    temp.writeFile("archive.dreb/marker.txt", markerText);
    const QString storedPath = temp.filePath("stored.tgz");
    ASSERT_TRUE(
        packFolder(folder, storedPath, QByteArray(), FileArchive::TarGzipFormat, FileArchive::StoredGzipCompression));
    QByteArray stored = TempDir::readFile(storedPath);
    // Stored compression leaves the text readable in the packed bytes, so it can be searched for.
    // If it is not found, indexOf() returns -1 and the check below stops the test before a wrong
    // byte is changed.
    const qsizetype marker = stored.indexOf(markerText);
    ASSERT_GE(marker, 0);
    // Index 4 is the "o" of "original"; flipping its lowest bit makes it "n". The length stays the
    // same, so the length in the trailer still matches.
    stored[marker + 4] = char(stored[marker + 4] ^ 0x01);

    const QString gzipPath = temp.filePath("gzip.tgz");
    const ToolResult tar = runTool("tar", {"-czf", gzipPath, "-C", temp.path(), "archive.dreb"});
    ASSERT_EQ(tar.exitCode, 0) << tar.errors.toStdString();
    const QByteArray good = TempDir::readFile(gzipPath);
    temp.writeFile("more.txt", "one more member");
    const ToolResult gzip = runTool("gzip", {"-c", temp.filePath("more.txt")});
    ASSERT_EQ(gzip.exitCode, 0) << gzip.errors.toStdString();
    const QByteArray member = gzip.output;
    ASSERT_GT(member.size(), 8);

    // Bit 0 of the byte that many bytes before the end.
    auto changed = [](QByteArray bytes, qsizetype fromEnd) {
        // A gzip trailer is eight bytes: the checksum is 8 to 5 bytes from the end, the length 4
        // to 1. So 8 and 6 hit the checksum and 2 hits the length.
        bytes[bytes.size() - fromEnd] = char(bytes[bytes.size() - fromEnd] ^ 0x01);
        return bytes;
    };
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool unpacks;
    };
    // In the last two rows a second gzip member follows the one that holds the complete tar. The
    // tar data has ended by then, so its checksum is verified only if the reader goes on to the
    // end of the stream.
    const std::vector<Case> cases{
        {"good", good, true},
        {"stored data changed", stored, false},
        {"checksum changed", changed(good, 8), false},
        {"length changed", changed(good, 2), false},
        {"second member", good + member, true},
        {"second member's checksum changed", good + changed(member, 6), false},
    };
    for (const Case &c : cases) {
        // Blocks of three bytes spread the eight-byte trailer over at least three calls, while the
        // large size hands over a megabyte at a time, so the trailer can arrive in one piece.
        for (const qsizetype blockSize : {qsizetype(3), qsizetype(1) << 20}) {
            SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(blockSize));
            qsizetype offset = 0;
            const auto read = [&](const void **block) -> std::int64_t {
                // At the end nothing is left, the size becomes 0, and that return value tells the
                // reader that the stream is over. The block points into c.bytes, which outlives
                // the call.
                const qsizetype size = std::min(blockSize, c.bytes.size() - offset);
                *block = c.bytes.constData() + offset;
                offset += size;
                return size;
            };
            const QString target = temp.filePath(QString("out-%1-%2").arg(c.name).arg(blockSize));
            EXPECT_EQ(FileArchive::extractArchive(read, target), c.unpacks) << errorText().toStdString();
            if (c.unpacks)
                EXPECT_EQ(TempDir::readFile(target + "/archive.dreb/marker.txt"), markerText);
            else
                EXPECT_NE(FileArchive::lastError(), 0);
        }
    }
}

// Files come straight from the archive's blocks into place: a sparse entry
// keeps its holes as zeros, a hole at its end included, and files of
// folders that take turns in the archive each land in their own folder.
TEST(FileArchiveUnpack, SparseEntriesAndInterleavedFoldersRestoreEveryByte)
{
    TempDir temp;
    const QByteArray head = randomBytes(5000, 11);
    const QByteArray middle = randomBytes(70000, 12);
    // The file holds 5000 bytes at the start, a hole up to 1 MiB, 70000 bytes there, and a second
    // hole up to 3 MiB.
    constexpr qint64 middleAt = qint64(1) << 20;
    constexpr qint64 sparseSize = qint64(3) << 20;
    {
        QFile file(temp.filePath("source/holes.bin"));
        QDir().mkpath(temp.filePath("source"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(head), head.size());
        ASSERT_TRUE(file.seek(middleAt));
        ASSERT_EQ(file.write(middle), middle.size());
        // Lengthens the file without writing, which makes the hole at its end. No data follows it,
        // so the unpack must restore the length from the entry's recorded size.
        ASSERT_TRUE(file.resize(sparseSize));
    }
    // Larger than the blocks the stream is decoded in, so that one file
    // takes many blocks.
    temp.writeFile("source/a/big.bin", randomBytes(3 << 20, 13));
    temp.writeFile("source/a/one.txt", "a one");
    temp.writeFile("source/b/one.txt", "b one");
    temp.writeFile("source/a/two.txt", "a two");
    temp.writeFile("source/a/b/deep.txt", "a b deep");
    temp.writeFile("source/b/two.txt", QByteArray());
    // Folder a is left for b, taken up again, left for a/b and taken up once more, so a folder
    // kept from the previous file must not be used for the next one.
    const QStringList order{"holes.bin",    "a/one.txt", "b/one.txt", "a/big.bin",
                            "a/b/deep.txt", "a/two.txt", "b/two.txt"};
    const QString archivePath = temp.filePath("mixed.tgz");
    // Just files are named and recursion is off, so the archive has no entries for the folders and
    // the unpack must make them from the file names.
    QStringList arguments{"--sparse", "--format=posix",       "--no-recursion", "-czf", archivePath,
                          "-C",       temp.filePath("source")};
    arguments += order;
    const ToolResult tar = runTool("tar", arguments);
    ASSERT_EQ(tar.exitCode, 0) << tar.errors.toStdString();

    const QString target = temp.filePath("out");
    ASSERT_TRUE(FileArchive::extractArchive(archivePath, target)) << errorText().toStdString();
    for (const QString &name : order) {
        QFile original(temp.filePath("source/" + name));
        QFile unpacked(target + "/" + name);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(unpacked.size(), original.size()) << name.toStdString();
        // Compares inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of bytes on a
        // mismatch.
        EXPECT_TRUE(unpacked.readAll() == original.readAll()) << name.toStdString();
    }
    EXPECT_EQ(QFileInfo(target + "/holes.bin").size(), sparseSize);
}

// At a limit of 256 open files the network peers may hold all but the 128
// kept back for everything else: an unpack of a large tree into many
// folders, whose syncs fall behind the writing on any real disk, still
// finds its descriptors there.
TEST(FileArchiveUnpack, ALargeTreeUnpacksWithinTheDescriptorsKeptBackFromPeers)
{
    TempDir temp;
    // 300 folders of eight files make 2400 files, far more than the 256 descriptors allowed below,
    // so descriptors have to be given back during the unpack.
    constexpr int kFolders = 300;
    constexpr int kFilesPerFolder = 8;
    const QByteArray data = randomBytes(2048, 21);
    for (int folder = 0; folder < kFolders; ++folder) {
        for (int file = 0; file < kFilesPerFolder; ++file)
            temp.writeFile(QStringLiteral("source/tree/%1/%2.bin").arg(folder).arg(file), data);
    }
    const QString archivePath = temp.filePath("tree.tgz");
    {
        QFile file(archivePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        FileArchive archive;
        ASSERT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
        ASSERT_TRUE(archive.addPath(temp.filePath("source/tree")));
        ASSERT_TRUE(archive.close());
    }

    constexpr long long kLimit = 256;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max < rlim_t(kLimit))
        GTEST_SKIP() << "the hard limit of open files is below " << kLimit;
    // Starting from a copy keeps the hard limit as it was. An unprivileged process may raise its
    // soft limit again only up to the hard one, so lowering both could not be undone.
    rlimit lowered = saved;
    lowered.rlim_cur = rlim_t(kLimit);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> peers;
    // What the reserve leaves over: with 128 of the 256 kept back, the peers get 128.
    const long long peerShare = kLimit - *Os::descriptorReserve(kLimit);
    for (long long i = 0; i < peerShare; ++i) {
        // A duplicate of standard error takes up a descriptor just as a socket would, with no
        // network needed.
        const int fd = ::dup(STDERR_FILENO);
        if (fd < 0)
            break;
        peers.push_back(fd);
    }
    const bool unpacked = FileArchive::extractArchive(archivePath, temp.filePath("out"));
    // The error text is saved first, and the descriptors and the limit are put back before the
    // assertions. An ASSERT leaves the test at once, and the rest of the process would otherwise
    // go on with 256 files.
    const QString error = errorText();
    for (const int fd : peers)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(qsizetype(peers.size()), qsizetype(peerShare));
    ASSERT_TRUE(unpacked) << error.toStdString();
    EXPECT_EQ(TempDir::readFile(temp.filePath("out/tree/299/7.bin")), data);
}

TEST(FileArchiveUnpack, ExtractsOneEntryByItsExactName)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    const QString archivePath = temp.filePath("a.tgz");
    ASSERT_TRUE(packFolder(folder, archivePath));

    const QString target = temp.filePath("one");
    EXPECT_TRUE(FileArchive::extractArchiveEntry(archivePath, "archive.dreb/nested/deeper/Café ☕.vesk", target))
        << errorText().toStdString();
    // The parent folders are made because the file needs them, and nothing else from the archive
    // appears.
    EXPECT_EQ(snapshot(target), (Tree{{"archive.dreb", "<folder>"},
                                      {"archive.dreb/nested", "<folder>"},
                                      {"archive.dreb/nested/deeper", "<folder>"},
                                      {"archive.dreb/nested/deeper/Café ☕.vesk", "unicode"}}));

    // The names must match in full: the folder's entry is "archive.dreb/nested/" with its slash,
    // and the second name lacks the top folder.
    for (const QString &missing : {QStringLiteral("archive.dreb/nested"), QStringLiteral("nested/empty.vesk")}) {
        EXPECT_FALSE(FileArchive::extractArchiveEntry(archivePath, missing, temp.filePath("none")));
        EXPECT_EQ(FileArchive::lastError(), FileArchive::EntryNotFoundError);
    }
}

TEST(FileArchiveUnpack, StaticHelpersReadFilesDevicesAndReadFunctions)
{
    TempDir temp;
    const QString folder = makeSampleFolder(temp);
    const QString archivePath = temp.filePath("a.tgz");
    ASSERT_TRUE(packFolder(folder, archivePath));
    const QByteArray bytes = TempDir::readFile(archivePath);

    // A missing file gives no list at all, which differs from an archive with an empty list. It
    // shares its error code with a file that exists but is no archive.
    EXPECT_FALSE(FileArchive::listArchiveEntries(temp.filePath("missing.tgz")).has_value());
    EXPECT_EQ(FileArchive::lastError(), FileArchive::CannotOpenError);
    EXPECT_FALSE(FileArchive::extractArchive(temp.writeFile("junk.tgz", "junk"), temp.filePath("junk")));
    EXPECT_EQ(FileArchive::lastError(), FileArchive::CannotOpenError);

    EXPECT_TRUE(FileArchive::extractArchive(archivePath, temp.filePath("from-file")));
    EXPECT_EQ(snapshot(temp.filePath("from-file/archive.dreb")), snapshot(folder));

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(FileArchive::extractArchive(&buffer, temp.filePath("from-device")));
    EXPECT_EQ(snapshot(temp.filePath("from-device/archive.dreb")), snapshot(folder));

    // Odd-sized blocks, as from a network stream.
    qsizetype offset = 0;
    // Follows the read function's contract: point block at the data and return its size, 0 at the
    // end, and a negative value on failure, as the last case does. The data must stay valid after
    // the return, which holds here because it lies in bytes.
    const auto read = [&](const void **block) -> std::int64_t {
        const qsizetype size = std::min<qsizetype>(777, bytes.size() - offset);
        *block = bytes.constData() + offset;
        offset += size;
        return size;
    };
    EXPECT_TRUE(FileArchive::extractArchive(read, temp.filePath("from-function"))) << errorText().toStdString();
    EXPECT_EQ(snapshot(temp.filePath("from-function/archive.dreb")), snapshot(folder));

    EXPECT_FALSE(
        FileArchive::extractArchive([](const void **) -> std::int64_t { return -1; }, temp.filePath("failing")));
    EXPECT_NE(FileArchive::lastError(), 0);
}

TEST(FileArchive, LastErrorBelongsToItsThread)
{
    // Clears what earlier tests left on this thread, so that the 0 expected at the end shows that
    // the worker's error did not cross over.
    FileArchive::clearLastError();
    int otherThreadError = 0;
    std::thread worker([&otherThreadError] {
        FileArchive archive;
        // The archive was not opened, so this fails and sets the worker's own last error. That
        // value has to be read on the worker and is handed over in a variable, which is compared
        // after join().
        archive.addEmptyFile("x");
        otherThreadError = FileArchive::lastError();
    });
    worker.join();
    EXPECT_EQ(otherThreadError, FileArchive::WrongStateError);
    EXPECT_EQ(FileArchive::lastError(), 0);
}
