/*
 * Loads project files into databases of their own and checks what is left in memory and on disk,
 * whether the load succeeds or fails. Most tests describe a file in a ProjectFileSpec, write it,
 * and load it through LoadFixture, which supplies the location folder, the body that registers
 * loaded projects, and the collected messages. A load returns the new database's id, or -1 when it
 * fails. RecordingRepairs, put in place by ScopedRepairs, takes the role of the default objects
 * and repairs, so a test can see what the loader passes on or make that step fail. A loaded
 * project stays registered until removeProject(), so the tests that succeed end with that call.
 */
#include "project_loading/project_file_loader.h"

#include "forvane/colour_tag.h"
#include "forvane/output/controller.h"
#include "orvello_test/collected_messages.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/run_tool.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/small_file_system.h"
#include "orvello_test/temp_dir.h"
#include "project_loading_test_support.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/type_registry.h"
#include "talvik_core/archive/typed_edit.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include <sys/stat.h>

namespace {

using OrvelloTest::CollectedMessages;
using OrvelloTest::TempDir;
using ProjectLoadingTest::registeredDatabases;

// Stands in for the default objects and repairs: records what the loader
// hands over, adds one record inside the load's transaction and fails when
// told to.
class RecordingRepairs : public ForvaneProjectRepairs
{
public:
    // A fixed id, so that a test can look the record up after the load and see that the
    // transaction was committed.
    static constexpr quint32 kMarkerId = 42;

    // Opens no transaction of its own and relies on the one the loader holds open.
    void createDefaultObjects(uint32_t databaseId) override
    {
        calls.append("defaults");
        // addObject can write the id back, so it needs a variable and not the constant itself.
        quint32 id = kMarkerId;
        Archive::addObject(Forvane::ColourTag::arrayId, id, Archive::ObjectPtr::make<Forvane::ColourTag>(0xFF010203u),
                           databaseId);
    }
    // Notes all its arguments before it throws. The exception passes through the loader while its
    // transaction is open, which is the path the failing repair case is about.
    void fixupProject(uint32_t databaseId, uint16_t fileVersion, LegacyStreamedData *legacy,
                      const QString &workingFolder, ProgressHandler *progress) override
    {
        calls.append("repairs");
        repairedDatabase = databaseId;
        version = fileVersion;
        // Only the pointer is kept, to be compared with null after the load and not followed.
        legacyData = legacy;
        folder = workingFolder;
        progressGiven = progress != nullptr;
        if (fail)
            throw std::runtime_error("repair step failed");
    }

    QStringList calls;
    uint32_t repairedDatabase = 0;
    uint16_t version = 0;
    LegacyStreamedData *legacyData = nullptr;
    QString folder;
    // Starts as true although the test expects false, so the expectation cannot hold when the
    // repairs were never called.
    bool progressGiven = true;
    bool fail = false;
};

// Swaps the installed repairs for one test and puts the earlier ones back at the end of the scope.
// It does not own either object. Declare it after the repairs it installs, so that it is destroyed
// first and the loader is not left with a pointer to a dead object.
class ScopedRepairs
{
public:
    // install() returns what was installed before, and the destructor needs exactly that.
    explicit ScopedRepairs(ForvaneProjectRepairs *repairs) : m_previous(ForvaneProjectRepairs::install(repairs)) {}
    ~ScopedRepairs() { ForvaneProjectRepairs::install(m_previous); }

private:
    ForvaneProjectRepairs *m_previous;
};

// Every path below the folder, relative to it.
QStringList treeBelow(const QString &folder)
{
    // Hidden and system entries are included, so that dot files, dangling links and pipes left by
    // a load are listed too.
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and the tests compare whole lists.
    paths.sort();
    return paths;
}

// The record is otherwise empty; its id is what matters, since the loader names the controller's
// folder after it.
void addController(uint32_t databaseId, quint32 id)
{
    OrvelloTest::commitRecord(Forvane::Controller::arrayId, Forvane::Controller(), id, databaseId);
}

// The uuid that files from the builder carry when a spec sets none. The folder paths and the
// lookups in the body depend on it.
const QUuid kProject("{6f1d2c3b-4a59-4e6d-8c7b-0a1b2c3d4e5f}");

// Where an array file's count of slots is: after the magic, the stream
// version and the header byte array, the array's opening tag; -1 when the
// file is not laid out so.
qsizetype arrayCountOffset(const QByteArray &bytes)
{
    // The magic takes 8 bytes and the stream version 2, so the length of the header array is read
    // at byte 10.
    constexpr qsizetype headerLengthAt = 8 + 2;
    if (bytes.size() < headerLengthAt + 4)
        return -1;
    const quint32 headerLength = qFromBigEndian<quint32>(bytes.constData() + headerLengthAt);
    // Qt writes a null byte array as the length 0xFFFFFFFF with no bytes after it, so that counts
    // as 0. With a header of 20 bytes the tag is at 10 + 4 + 20 = 34 and the count at 36.
    const qsizetype tagAt = headerLengthAt + 4 + (headerLength == 0xFFFFFFFFu ? 0 : qsizetype(headerLength));
    // The size is tested first, with room for the 2-byte tag and the 4-byte count, so neither this
    // read nor a later write at the returned offset leaves the array.
    if (bytes.size() < tagAt + 2 + 4 || qFromBigEndian<quint16>(bytes.constData() + tagAt) != TypeCode::ArchiveArray)
        return -1;
    return tagAt + 2;
}

// The bytes after the count of the array file last damaged by a test.
qsizetype bytesAfterDamagedCount = -1;

// A location's working folder with a project file beside it.
struct LoadFixture
{
    // The order of the members matters: the paths are built from dir, and the body from root.
    TempDir dir;
    QString root = dir.filePath("location");
    QString projectFile = dir.filePath("show.fv2");
    ForvaneProjectStore::Data body{root};
    ProgressHandler progress;
    CollectedMessages messages;

    // Only the location's folder is made here; each test writes the project file itself.
    LoadFixture() { QDir().mkpath(root); }

    // Tests that need other settings pass their own loader in place of the standard one.
    qint32 load(ProjectFileLoader &loader = ProjectFileLoader::standard())
    {
        return loader.loadProject(body, projectFile, progress, messages);
    }
    // The tests use these two paths in both directions: to find what a load unpacked, and to see
    // that a failed one left nothing there.
    QString workingFolder() const { return ForvaneProjectStore::projectFolderPath(root, kProject); }
    QString contentFolder() const { return ForvaneProjectStore::controllerFolderPath(root, kProject, -1); }
};

} // namespace

// Reads the builder's output with outside tools, so the tests below do not rest on the builder and
// the loader merely agreeing with each other.
TEST(ProjectFileBuilder, TheFilesAreReadByGnuTarAndBsdtarBehindTheHeader)
{
    TempDir dir;
    const QString path = dir.filePath("show.fv2");
    ASSERT_TRUE(OrvelloTest::writeProjectFile(path));
    EXPECT_EQ(OrvelloTest::TempDir::readFile(path).left(4), QByteArray("Vesk"));

    // The path and the tool reach the shell as $1 and $2, so nothing in them is parsed as part of
    // the script.
    for (const QString tool : {"tar", "bsdtar"}) {
        SCOPED_TRACE(tool.toStdString());
        // The packed tree starts at byte 30, right behind the 29-byte header.
        const OrvelloTest::ToolResult listed =
            OrvelloTest::runTool("sh", {"-c", "tail -c +30 \"$1\" | \"$2\" -tzf -", "sh", path, tool});
        ASSERT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
        const QStringList names = QString::fromUtf8(listed.output).split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(names.contains("archive.vesk/.tamsel_project")) << listed.output.toStdString();
        EXPECT_TRUE(names.contains("archive.vesk/misc.vesk")) << listed.output.toStdString();
    }
}

TEST(ProjectFileLoader, LoadsACurrentProjectWithItsControllerFolders)
{
    LoadFixture fixture;
    OrvelloTest::ProjectFileSpec spec;
    spec.fill = [](uint32_t databaseId) {
        addController(databaseId, 0);
        // The gap between 0 and 3 shows that the folders are named after the ids and not numbered
        // in sequence.
        addController(databaseId, 3);
    };
    ASSERT_TRUE(OrvelloTest::writeProjectFile(fixture.projectFile, spec));
    RecordingRepairs repairs;
    ScopedRepairs installed(&repairs);
    // Noted before the load, which opens another database but must leave the current one as it
    // was.
    const qint32 defaultBefore = Archive::getCurrentDatabaseId();

    const qint32 id = fixture.load();

    ASSERT_GE(id, 0) << fixture.messages.texts.join('\n').toStdString();
    EXPECT_TRUE(fixture.messages.texts.isEmpty());
    EXPECT_EQ(Archive::getCurrentDatabaseId(), defaultBefore) << "an imported database became the default";
    EXPECT_EQ(fixture.body.findByUuid(kProject), (LoadedProject{id, kProject}));
    // Asserted before at() below, which would throw if the id were not watched.
    ASSERT_EQ(fixture.body.watcher().watchedFiles().count(id), 1u);
    EXPECT_EQ(fixture.body.watcher().watchedFiles().at(id).path, fixture.projectFile);

    EXPECT_EQ(Archive::getArrayObjectCount(Forvane::Controller::arrayId, id), 2u);
    EXPECT_TRUE(QFileInfo(fixture.workingFolder() + "/archive.vesk/.tamsel_project").isFile());
    // Compares the full listing, so a folder for a controller that does not exist, such as 1 or 2,
    // would fail it as well.
    EXPECT_EQ(treeBelow(ForvaneProjectStore::contentFolderPath(fixture.root)),
              (QStringList{kProject.toString(), kProject.toString() + "/0", kProject.toString() + "/3"}));

    // Defaults first, then the repairs, in one committed transaction.
    EXPECT_EQ(repairs.calls, (QStringList{"defaults", "repairs"}));
    EXPECT_EQ(repairs.repairedDatabase, uint32_t(id));
    // The spec names no version, and 780 is what the builder then stores.
    EXPECT_EQ(repairs.version, 780);
    EXPECT_NE(repairs.legacyData, nullptr);
    EXPECT_EQ(repairs.folder, fixture.workingFolder());
    EXPECT_FALSE(repairs.progressGiven);
    // The record was added during the load and can be read after it, so the loader did commit.
    EXPECT_TRUE(Archive::getConstObject<Forvane::ColourTag>(RecordingRepairs::kMarkerId, id));
    EXPECT_TRUE(fixture.progress.stages().empty()) << "the loader's stage was left open";

    EXPECT_TRUE(fixture.body.removeProject(id));
}

// The repairs are chosen by the version the records were stored in; the
// header's version says nothing about it.
TEST(ProjectFileLoader, TheRepairsGetTheVersionOfTheArrayFiles)
{
    // Header and file versions vary independently: header 4 goes with 780 and 700, header 3 with
    // 650 and 780. The expected value follows the files in each row, so taking it from the header
    // would fail.
    struct Case
    {
        qint16 headerVersion;
        std::optional<quint16> files;
        uint16_t expected;
    } cases[] = {{4, std::nullopt, 780}, {4, 700, 700}, {3, 650, 650}, {3, 780, 780}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        LoadFixture fixture;
        OrvelloTest::ProjectFileSpec spec;
        spec.header.version = c.headerVersion;
        // Without a value the files keep the builder's own version, 780.
        spec.everyFileVersion = c.files;
        ASSERT_TRUE(OrvelloTest::writeProjectFile(fixture.projectFile, spec));
        RecordingRepairs repairs;
        ScopedRepairs installed(&repairs);

        const qint32 id = fixture.load();
        ASSERT_GE(id, 0) << fixture.messages.texts.join('\n').toStdString();
        EXPECT_EQ(repairs.version, c.expected);
        // Each round loads a project into a new body, so its database is removed before the next
        // round starts.
        fixture.body.removeProject(id);
    }
}

TEST(ProjectFileLoader, ANewerProjectIsRefusedNamingTheVersionThatSavedIt)
{
    LoadFixture fixture;
    OrvelloTest::ProjectFileSpec spec;
    VersionStamp stamp;
    // The load is expected to report this version to the user as the one needed to open the file;
    // the commit id stays out of the message.
    stamp.softwareVersion = SoftwareVersion(9, 2, 1);
    stamp.commitId = "abc123";
    spec.stamp = stamp;
    // Every other array file keeps its version, so one file at 781 decides the refusal.
    spec.fileVersions = {{"misc.vesk", 781}};
    ASSERT_TRUE(OrvelloTest::writeProjectFile(fixture.projectFile, spec));
    const std::set<uint32_t> before = registeredDatabases();

    EXPECT_EQ(fixture.load(), -1);

    EXPECT_EQ(fixture.messages.texts,
              QStringList{"The project " + fixture.projectFile +
                          " was saved in a newer version of Forvane. You must use version 9.2.1 or later to open it."});
    EXPECT_EQ(registeredDatabases(), before);
    // The version is found in an array file, and the working folder must be gone again after the
    // refusal.
    EXPECT_FALSE(QFileInfo::exists(fixture.workingFolder()));
    EXPECT_TRUE(fixture.body.projects().empty());
}

// Whatever fails after the header check, no database, working folder,
// content folder, registration or watch remains.
TEST(ProjectFileLoader, AFailedLoadLeavesNothingBehind)
{
    struct Case
    {
        const char *name;
        // Runs before the project file is written, so it can change the spec as well as put things
        // into the location's folder.
        std::function<void(LoadFixture &, OrvelloTest::ProjectFileSpec &)> arrange;
        // %1 stands for the project file's path and %2 for a byte count that is known only once
        // the file has been built.
        QString message;
        bool failRepairs = false;
    };
    const Case cases[] = {
        {"damaged array file",
         [](LoadFixture &, OrvelloTest::ProjectFileSpec &spec) {
             spec.databaseFiles = {{"group.vesk", "not a stream"}};
         },
         "Failed to load the project %1: File open error: group.vesk: Error file not in valid format"},
        {"an array file cut short",
         [](LoadFixture &, OrvelloTest::ProjectFileSpec &spec) {
             // Only the last three bytes are missing, so the start of the file still reads well
             // and the error comes from the data.
             spec.editedFiles = {{"misc.vesk", [](const QByteArray &bytes) { return bytes.left(bytes.size() - 3); }}};
         },
         "Failed to load the project %1: File open error: misc.vesk: Error reading from file: the file ends before "
         "the data it announces"},
        {"an array file with a corrupt count",
         [](LoadFixture &, OrvelloTest::ProjectFileSpec &spec) {
             // This runs while the builder writes the project, out of reach of the test's own
             // variables, so the byte count goes out through bytesAfterDamagedCount.
             spec.editedFiles = {{"misc.vesk", [](const QByteArray &bytes) {
                                      QByteArray damaged = bytes;
                                      const qsizetype count = arrayCountOffset(bytes);
                                      // For an unexpected layout the offset is -1 and the bytes
                                      // stay undamaged. The load then succeeds and the case fails,
                                      // instead of passing for another reason.
                                      if (count > 0) {
                                          // 0x7FFFFFF0 is the 2147483632 of the expected message,
                                          // a count no file of this size can hold.
                                          qToBigEndian<quint32>(0x7FFFFFF0u, damaged.data() + count);
                                          // The count's own 4 bytes do not belong to what is left:
                                          // in a file of 100 bytes with the count at 36, that is
                                          // 60.
                                          bytesAfterDamagedCount = bytes.size() - count - 4;
                                      }
                                      return damaged;
                                  }}};
         },
         "Failed to load the project %1: File open error: misc.vesk: Error reading from file: a stored count of "
         "2147483632 is more than the %2 bytes left can hold"},
        {"no database in the package",
         [](LoadFixture &, OrvelloTest::ProjectFileSpec &spec) {
             spec.databaseFiles = {{".tamsel_project", ""}};
         },
         "Failed to load the project %1: File open error: .tamsel_project: Error reading file header"},
        {"a repair that throws", [](LoadFixture &, OrvelloTest::ProjectFileSpec &) {},
         "Failed to load the project %1: repair step failed", true},
        {"a controller folder that cannot be made",
         [](LoadFixture &fixture, OrvelloTest::ProjectFileSpec &spec) {
             // The controller makes the loader create a folder below content, which cannot work
             // while a plain file has that name.
             spec.fill = [](uint32_t databaseId) { addController(databaseId, 1); };
             fixture.dir.writeFile("location/content", "a file where the folder belongs");
         },
         "Failed to create the controller folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoadFixture fixture;
        OrvelloTest::ProjectFileSpec spec;
        c.arrange(fixture, spec);
        ASSERT_TRUE(OrvelloTest::writeProjectFile(fixture.projectFile, spec));
        RecordingRepairs repairs;
        repairs.fail = c.failRepairs;
        ScopedRepairs installed(&repairs);
        // Compared after the load, to show that no database stayed registered.
        const std::set<uint32_t> before = registeredDatabases();

        EXPECT_EQ(fixture.load(), -1);

        // arg() fills the lowest marker first, so the path takes %1 and leaves %2 for the second
        // call.
        QString expected = c.message.contains("%1") ? c.message.arg(fixture.projectFile) : c.message;
        // The bytes left after a count are those of the saved file.
        if (expected.contains("%2"))
            expected = expected.arg(bytesAfterDamagedCount);
        // Exactly one message is expected, so a failure that is reported twice on its way up would
        // show here.
        EXPECT_EQ(fixture.messages.texts, QStringList{expected}) << fixture.messages.texts.join('|').toStdString();
        EXPECT_EQ(registeredDatabases(), before);
        EXPECT_FALSE(QFileInfo::exists(fixture.workingFolder()));
        EXPECT_FALSE(QFileInfo::exists(fixture.contentFolder()));
        EXPECT_TRUE(fixture.body.projects().empty());
        EXPECT_TRUE(fixture.body.watcher().watchedFiles().empty());
        EXPECT_TRUE(fixture.progress.stages().empty());
    }
}

// The header check gives the reason and the loader then adds the path. Nothing has been unpacked
// at that point, so there is no working folder either.
TEST(ProjectFileLoader, AFileThatIsNoProjectIsReportedTwice)
{
    LoadFixture fixture;
    fixture.dir.writeFile("show.fv2", "not a project at all");
    EXPECT_EQ(fixture.load(), -1);
    ASSERT_EQ(fixture.messages.texts.size(), 2);
    EXPECT_TRUE(fixture.messages.texts[0].startsWith("The project header is not valid"));
    EXPECT_EQ(fixture.messages.texts[1], "Failed to open " + fixture.projectFile);
    EXPECT_FALSE(QFileInfo::exists(fixture.workingFolder()));
}

// Header version 2 and older stored the static scenes as "scene.vesk", and
// some versions as "palette.vesk"; the load finds them under their current
// name. A current file of that name keeps its place.
TEST(ProjectFileLoader, OlderStaticSceneFilesAreRenamed)
{
    // The name "scene.vesk" counts as old only up to header 2, while "palette.vesk" is renamed
    // under header 4 too. With both present under header 2, the palette file takes the current
    // name and the scene file stays, since the name is then in use.
    struct Case
    {
        int headerVersion;
        QStringList files;
        QStringList after;
        // The file now under the current name, if any.
        QString current;
    } cases[] = {
        {2, {"scene.vesk"}, {"static_scene.vesk"}, "scene.vesk"},
        {0, {"scene.vesk"}, {"static_scene.vesk"}, "scene.vesk"},
        {3, {"scene.vesk"}, {"scene.vesk"}, QString()},
        {4, {"palette.vesk"}, {"static_scene.vesk"}, "palette.vesk"},
        {2, {"palette.vesk", "scene.vesk"}, {"scene.vesk", "static_scene.vesk"}, "palette.vesk"},
        {4, {"palette.vesk", "static_scene.vesk"}, {"palette.vesk", "static_scene.vesk"}, "static_scene.vesk"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.headerVersion << ": " << c.files.join(", ").toStdString());
        TempDir dir;
        // Each file holds its own name as content, so the check below can tell which one ended up
        // as static_scene.vesk.
        for (const QString &name : c.files)
            dir.writeFile("archive.vesk/" + name, name.toUtf8());
        // Called directly on a folder, because a whole load refuses files with header 2 before it
        // gets to the renaming.
        ProjectFileLoader::renameOldDatabaseFiles(dir.filePath("archive.vesk"), c.headerVersion);
        EXPECT_EQ(treeBelow(dir.filePath("archive.vesk")), c.after);
        if (!c.current.isEmpty()) {
            EXPECT_EQ(TempDir::readFile(dir.filePath("archive.vesk/static_scene.vesk")), c.current.toUtf8());
        }
    }
}

// Through a whole load: the static scene array is read from the old file.
// Static scene records are not modelled here; a colour tag in their array
// shows whether the file was read. A header older than version 3 names no
// creator and is refused before anything is unpacked.
TEST(ProjectFileLoader, ALoadReadsTheStaticScenesOfAnOlderFile)
{
    // The array the loader fills from static_scene.vesk; the tag is looked up in its slot 0.
    constexpr quint32 kStaticSceneArray = 6;
    const QByteArray scenes = OrvelloTest::legacyArrayFile(
        780, {{0, TypeCode::ColourTag, [](OutStream &out) { out.writeUInt32(0xFF0000FFu); }}});
    struct Case
    {
        qint16 headerVersion;
        QString file;
        // False for header 3 with "scene.vesk": the file is not renamed, the array stays empty,
        // and the load succeeds all the same.
        bool read;
    } cases[] = {{4, "palette.vesk", true}, {3, "palette.vesk", true}, {3, "scene.vesk", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.headerVersion << " " << c.file.toStdString());
        LoadFixture fixture;
        OrvelloTest::ProjectFileSpec spec;
        spec.header.version = c.headerVersion;
        spec.databaseFiles = {{"static_scene.vesk", scenes}};
        // The array file is made under its current name and packed under the old one, so the
        // loader has to do the renaming to find it.
        spec.renamedFiles = {{"static_scene.vesk", c.file}};
        ASSERT_TRUE(OrvelloTest::writeProjectFile(fixture.projectFile, spec));
        const qint32 id = fixture.load();
        ASSERT_GE(id, 0) << fixture.messages.texts.join('\n').toStdString();
        const Archive::ObjectPtr scene = Archive::getObject(kStaticSceneArray, 0, id);
        // The cast of a null object is null as well, so an empty slot and a record of another type
        // both count as not read.
        const auto *tag = dynamic_cast<const Forvane::ColourTag *>(scene.object());
        EXPECT_EQ(tag != nullptr, c.read);
        fixture.body.removeProject(id);
    }

    LoadFixture fixture;
    OrvelloTest::ProjectFileSpec spec;
    spec.header.version = 2;
    spec.databaseFiles = {{"static_scene.vesk", scenes}};
    spec.renamedFiles = {{"static_scene.vesk", "scene.vesk"}};
    ASSERT_TRUE(OrvelloTest::writeProjectFile(fixture.projectFile, spec));
    EXPECT_EQ(fixture.load(), -1);
    EXPECT_EQ(fixture.messages.texts,
              (QStringList{"The project was not created by Forvane", "Failed to open " + fixture.projectFile}));
    // Not even the parent folder exists, unlike after a failure during unpacking, which leaves
    // forvane_projects behind empty.
    EXPECT_FALSE(QFileInfo::exists(fixture.root + "/forvane_projects"));
}

namespace {

// Copies the members of a packed project (its tar.gz, without the header)
// and adds the hostile entry `kind`; the further arguments are its details.
const char kHostileScript[] = R"PY(
import io, sys, tarfile
source, target, kind = sys.argv[1], sys.argv[2], sys.argv[3]
args = sys.argv[4:]
with tarfile.open(source, 'r:gz') as given, tarfile.open(target, 'w:gz') as tar:
    for member in given.getmembers():
        tar.addfile(member, given.extractfile(member) if member.isfile() else None)
    def add(name, type=tarfile.REGTYPE, data=b'', **fields):
        info = tarfile.TarInfo(name)
        info.type = type
        info.size = len(data) if type == tarfile.REGTYPE else 0
        for key, value in fields.items():
            setattr(info, key, value)
        tar.addfile(info, io.BytesIO(data) if type == tarfile.REGTYPE else None)
    if kind == 'parent':
        add('../../escaped.txt', data=b'out')
    elif kind == 'absolute':
        add(args[0], data=b'out')
    elif kind == 'symlink':
        add('archive.vesk/link', tarfile.SYMTYPE, linkname=args[0])
    elif kind == 'hardlink':
        add('archive.vesk/hard', tarfile.LNKTYPE, linkname=args[0])
    elif kind == 'setuid':
        add('archive.vesk/tool', data=b'#!/bin/sh\n', mode=0o6755)
    elif kind == 'fifo':
        add('archive.vesk/pipe', tarfile.FIFOTYPE)
    elif kind == 'large':
        add('archive.vesk/large.bin', data=bytes(int(args[0])))
)PY";

// Counted from zero, so the packed tree begins at index 29, the same place that tail calls byte
// 30.
constexpr int kHeaderBytes = 29;

// A valid project file with one hostile entry added to its packed tree.
void writeHostileProject(const TempDir &dir, const QString &path, const QString &kind, const QStringList &details)
{
    ASSERT_TRUE(OrvelloTest::writeProjectFile(path));
    const QByteArray bytes = TempDir::readFile(path);
    // The script opens its source as a plain tar.gz, so the project header has to come off first.
    const QString packed = dir.writeFile("packed.tar.gz", bytes.mid(kHeaderBytes));
    const QString hostile = dir.filePath("hostile.tar.gz");
    // The order of the arguments is what the script expects: source, target, kind, then the
    // details of that kind.
    const OrvelloTest::ToolResult made =
        OrvelloTest::runTool("python3", QStringList{"-c", kHostileScript, packed, hostile, kind} + details);
    ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The old header goes back unchanged in front of the longer archive. The kinds that still load
    // show that it does not have to match the packed bytes.
    file.write(bytes.left(kHeaderBytes) + TempDir::readFile(hostile));
}

} // namespace

// Project files come from outside. Entries that would land outside the
// working folder, or unpack past the limit, fail the load and leave nothing
// behind; links and special files are never made and set-id bits never
// reach the disk, while the rest of the project loads.
TEST(ProjectFileLoader, HostileArchivesLeaveNothingBehind)
{
    // 1 << 20 is 1048576 bytes. The "large" entry holds one byte more, so it passes the limit by
    // itself.
    constexpr std::uint64_t kLimit = 1 << 20;
    struct Case
    {
        QString kind;
        // False where the load as a whole must fail, true where only the added entry is left out
        // or stripped of its set-id bits.
        bool loads;
        QString message;
    } cases[] = {
        {"parent", false, "Failed to read the project contents"},
        {"absolute", false, "Failed to read the project contents"},
        {"large", false, "Failed to read the project contents"},
        {"symlink", true, QString()},
        {"hardlink", true, QString()},
        {"setuid", true, QString()},
        {"fifo", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        LoadFixture fixture;
        // Lies beside the location's folder, so anything written through an absolute path or a
        // link would appear in its listing.
        const QString outside = fixture.dir.filePath("outside");
        QDir().mkpath(outside);
        const QString secret = fixture.dir.writeFile("outside/secret.txt", "secret");
        QStringList details;
        // The kinds "parent", "setuid" and "fifo" take no details, since the script holds all they
        // need.
        if (c.kind == "absolute")
            details = {outside + "/planted.txt"};
        else if (c.kind == "symlink")
            details = {outside};
        else if (c.kind == "hardlink")
            details = {secret};
        else if (c.kind == "large")
            details = {QString::number(kLimit + 1)};
        writeHostileProject(fixture.dir, fixture.projectFile, c.kind, details);
        // standard() hands out a reference, so the small limit is set on a loader of this round
        // and does not reach other tests.
        ProjectFileLoader loader;
        loader.setExtractLimit(kLimit);
        const std::set<uint32_t> before = registeredDatabases();

        const qint32 id = fixture.load(loader);
        // What the failed load left is removed beside the loading thread.
        waitForTreeRemovals();

        EXPECT_EQ(treeBelow(outside), QStringList{"secret.txt"});
        // The entry climbs two levels from where it is unpacked, so the location's folder and the
        // one above it are both checked.
        EXPECT_FALSE(QFileInfo::exists(fixture.dir.filePath("escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(fixture.root + "/escaped.txt"));
        if (!c.loads) {
            EXPECT_EQ(id, -1);
            EXPECT_EQ(fixture.messages.texts, QStringList{c.message});
            EXPECT_EQ(registeredDatabases(), before);
            // The project's own folder is gone, and only the emptied parent folder is left.
            EXPECT_EQ(treeBelow(fixture.root), QStringList{"forvane_projects"});
            continue;
        }
        ASSERT_GE(id, 0) << fixture.messages.texts.join('\n').toStdString();
        const QString database = fixture.workingFolder() + "/archive.vesk";
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to
        // notice the link itself.
        for (const QString name : {"link", "hard", "pipe"})
            EXPECT_FALSE(QFileInfo(database + "/" + name).exists() || QFileInfo(database + "/" + name).isSymLink())
                << name.toStdString();
        if (c.kind == "setuid") {
            struct stat status
            {};
            // stat() fails if the file is missing, so this also shows that the entry was unpacked.
            // It was packed with mode 6755, and only the set-user and set-group bits must have
            // gone.
            ASSERT_EQ(::stat(QFile::encodeName(database + "/tool").constData(), &status), 0);
            EXPECT_EQ(status.st_mode & (S_ISUID | S_ISGID), 0u);
        }
        EXPECT_TRUE(fixture.body.removeProject(id));
        // Read after the project is removed, to show that neither the load nor the removal reached
        // the file through a link.
        EXPECT_EQ(OrvelloTest::TempDir::readFile(secret), QByteArray("secret"));
    }
}

// A file may hold records under ids that our arrays cannot take; they are
// dropped with a log line and the rest of the project loads.
TEST(ProjectFileLoader, RecordsPastAnArraysCapacityAreSkippedAndLogged)
{
    LoadFixture fixture;
    OrvelloTest::ProjectFileSpec spec;
    // Builds one stored slot whose data is nothing but the colour, the form in which the tag is
    // read back.
    auto tag = [](quint32 id, quint32 colour) {
        return OrvelloTest::LegacySlot{id, TypeCode::ColourTag, [colour](OutStream &out) { out.writeUInt32(colour); }};
    };
    // The colour tag array holds ids 0 to 99.
    spec.databaseFiles = {
        {"colour_tag.vesk", OrvelloTest::legacyArrayFile(780, {tag(5, 1), tag(100, 2), tag(70000, 3)})}};
    ASSERT_TRUE(OrvelloTest::writeProjectFile(fixture.projectFile, spec));
    // Has to exist before the load, since the skipped records are reported only in the log and not
    // as a message to the user.
    OrvelloTest::LogCapture log;

    const qint32 id = fixture.load();

    ASSERT_GE(id, 0) << fixture.messages.texts.join('\n').toStdString();
    // Id 5 fits. Id 100 is the first one past the end and 70000 lies far beyond it, which leaves
    // one record and two skipped.
    EXPECT_EQ(Archive::getArrayObjectCount(Forvane::ColourTag::arrayId, id), 1u);
    EXPECT_TRUE(Archive::getConstObject<Forvane::ColourTag>(5, id));
    EXPECT_TRUE(log.contains("Skipped 2 records of array \"colour_tag\" at or past its capacity of 100"));
    fixture.body.removeProject(id);
}

// A location on a disk without room for the project: the user reads that the
// disk is full, not that the file is damaged, and nothing is left behind.
TEST(ProjectFileLoader, AFullDiskIsReportedAsSuchAndLeavesNothingBehind)
{
    // The disk holds 2 MiB and the project brings an entry of 4 MiB, so unpacking must run out of
    // room. Where such a disk cannot be mounted, the test is skipped and does not fail.
    OrvelloTest::SmallFileSystem disk(2 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.error().toStdString();
    TempDir dir;
    OrvelloTest::ProjectFileSpec spec;
    QByteArray noise(4 << 20, '\0');
    // A fixed start gives the same bytes on each run.
    quint32 state = 7;
    for (char &byte : noise) {
        // The unsigned product wraps at 32 bits. The top byte is taken because the low bits of
        // such a generator repeat after short periods; the first state is 1025555898, which gives
        // the byte 61.
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    spec.extraEntries["archive.vesk/large.bin"] = noise;
    // The project file sits in an ordinary temporary folder and only the location is on the small
    // disk, so writing the project succeeds and the load is what fails.
    const QString projectFile = dir.filePath("show.fv2");
    ASSERT_TRUE(OrvelloTest::writeProjectFile(projectFile, spec));
    const QString root = disk.filePath("location");
    ASSERT_TRUE(QDir().mkpath(root));
    // Built by hand, since LoadFixture would put the location into its own temporary folder.
    ForvaneProjectStore::Data body{root};
    ProgressHandler progress;
    CollectedMessages messages;
    const std::set<uint32_t> before = registeredDatabases();

    EXPECT_EQ(ProjectFileLoader::standard().loadProject(body, projectFile, progress, messages), -1);

    // The system's reason ends the message, and no complaint about a damaged array file follows
    // it.
    EXPECT_EQ(messages.texts, QStringList{"Failed to extract the project contents: No space left on device"});
    EXPECT_EQ(registeredDatabases(), before);
    EXPECT_FALSE(QFileInfo::exists(ForvaneProjectStore::projectFolderPath(root, kProject)));
}
