/*
 * Exercises a project's life cycle on real temporary folders: creating a working folder, loading a
 * database into it, saving it to one packed file and opening that file again. Small subclasses of
 * the project class supply the header and contents hooks or record notifications, so a test can
 * see what the base class calls and when. A working folder has to be set, by creating or opening a
 * project, before a database is loaded. Further tests build files with older headers by hand, to
 * check which packed files are renamed when such a project is opened.
 */
#include "talvik_core/archive/archive_project.h"

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/location_header.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/project_header.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/core/progress_tracker.h"
#include "talvik_core/io/file_archive.h"

#include "orvello_test/temp_dir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileDevice>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using OrvelloTest::TempDir;

namespace {

const QUuid kUuid("{00112233-4455-6677-8899-aabbccddeeff}");

// Records each notification in call order, so a test can compare the whole history and not just
// the final state.
class CountingProject : public ArchiveProject
{
public:
    CountingProject() : ArchiveProject(0, 6) {}

    QUuid uuid() const override { return getUuid(); }
    QString projectsFolder() const override { return {}; }
    void modifiedChanged(bool modified) override { modifiedCalls.push_back(modified); }
    void uuidChanged(const QUuid &uuid) override { uuidCalls.push_back(uuid); }

    std::vector<bool> modifiedCalls;
    std::vector<QUuid> uuidCalls;
};

// Points the application's local data folder into a temporary folder for the
// length of a test.
class DataFolderGuard
{
public:
    // The old value is captured in the initialiser, before the body overwrites the variable. An
    // empty optional means the variable was not set, which differs from being set to an empty
    // string.
    explicit DataFolderGuard(const QString &folder)
        : m_saved(qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::optional(qgetenv("XDG_DATA_HOME")) : std::nullopt)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    // Puts back the earlier state exactly: a variable that did not exist is removed again rather
    // than left behind empty.
    ~DataFolderGuard()
    {
        if (m_saved)
            qputenv("XDG_DATA_HOME", *m_saved);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<QByteArray> m_saved;
};

// A project file as the framework of the given header version wrote it: its
// header, then its packed archive folder.
void writeProjectFile(const QString &path, const ProjectHeader &header, const QString &archiveFolder)
{
    // Header length in bytes, indexed by version, so header.version must lie between 0 and 4. A
    // version 2 header, for example, keeps the first 27 bytes of what write() produces.
    constexpr int kSizeOfVersion[] = {22, 23, 27, 28, 29};
    QBuffer current;
    current.open(QIODevice::WriteOnly);
    ASSERT_TRUE(header.write(&current));
    QByteArray bytes = current.data().left(kSizeOfVersion[header.version]);
    // The version byte has to agree with the length chosen above, since the archive starts right
    // after the shortened header.
    bytes[5] = char(header.version);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    // The archive is written through the file that is still open, so it continues at the position
    // where the header ended.
    FileArchive archive;
    ASSERT_TRUE(archive.open(FileArchive::WriteMode, &file, FileArchive::TarGzipFormat));
    ASSERT_TRUE(archive.addPath(archiveFolder));
    ASSERT_TRUE(archive.close());
}

// Smallest useful record: one string. read and write have to handle the same fields in the same
// order, or a stored cue would not load.
class Cue : public Archive::Record<Cue, 64420>
{
public:
    Cue() = default;
    explicit Cue(QString name) : name(std::move(name)) {}
    QString name;

    void read(InStream &in) override { in.read(name); }
    void write(OutStream &out) const override { out.write(name); }
};

// The variable exists only to run the lambda during static initialisation, which registers the
// type before the first test starts.
const bool cueRegistered = [] {
    TypeRegistry::registerType(Cue::registration("LocationTestCue"));
    return true;
}();

constexpr uint32_t kCues = 5;

// A location document: its identity header in front, its database folder
// packed behind it.
class LocationDocument : public ArchiveProject
{
public:
    explicit LocationDocument(const QString &projects) : ArchiveProject(0, 6), m_projects(projects) {}

    QUuid uuid() const override { return getUuid(); }
    QString projectsFolder() const override { return m_projects; }
    bool writeHeader(QIODevice *device) override { return LocationIdentity::write(getUuid(), device); }
    // Reads into a local first, so a failed read leaves the project's uuid alone. The result is
    // passed on unchanged, and only a positive value counts as success here.
    int readHeader(QIODevice *device, QString &error) override
    {
        QUuid read;
        const int result = LocationIdentity::read(read, device, error);
        if (result > 0)
            setUuid(read);
        return result;
    }
    // packedSize is taken once the folder has been added, and stays untouched if the archive
    // cannot be opened.
    bool writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress) override
    {
        FileArchive archive;
        archive.setProgressTracker(progress);
        if (!archive.open(FileArchive::WriteMode, device, FileArchive::TarGzipFormat))
            return false;
        archive.addPath(databaseFolder());
        packedSize = archive.blockRoundedBytes();
        return archive.close();
    }
    // Stamps the request with the current version and remembers isNew, so that a test can tell
    // which way the load was prepared.
    void prepareLoad(Archive::LoadRequest &request, bool isNew) override
    {
        VersionStamp::writeCurrent(request);
        preparedNew = isNew;
    }

    // Derived from the working folder on each call, so ask for it only after createForProject or
    // open has set that folder.
    QString databaseFolder() const { return workingFolder() + "/archive.dreb"; }
    // Creates the location's database and loads it from the working folder.
    Archive::LoadRequest loadDatabase(bool openExisting)
    {
        // The table is passed on as a bare pointer without a length; the kSchemaEnd row is what
        // ends it.
        const std::vector<Archive::ArraySchema> schema{
            {kCues, Archive::kBinaryFilesFlag, "cue", 100},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        // The id is kept as a signed int because -1 stands for a project without a database.
        setDatabaseId(int(Archive::createDatabase(Archive::makeLocationFormat(20, 100), schema.data())));
        Archive::LoadRequest request;
        request.path = databaseFolder();
        request.formatVersion = Archive::kDataVersion;
        request.openExisting = openExisting;
        // Must come before the load, which has to find the version stamp in the request already.
        // The flag is inverted: opening an existing database means it is not new.
        prepareLoad(request, !openExisting);
        Archive::loadDatabase(request, uint32_t(getDatabaseId()));
        // Handed back so the caller can check the file version and header data that the request
        // holds after loading.
        return request;
    }
    // The sign is tested first, because -1 cast to uint32_t would become 4294967295. The second
    // test covers a database that has been destroyed already.
    ~LocationDocument() override
    {
        if (getDatabaseId() >= 0 && Archive::hasDatabase(uint32_t(getDatabaseId())))
            Archive::destroyDatabase(uint32_t(getDatabaseId()));
    }

    bool preparedNew = false;

private:
    QString m_projects;
};

} // namespace

TEST(LocationDocument, DatabaseLivesInTheWorkingFolderAndTravelsInTheFile)
{
    TempDir temp;
    const QString projects = temp.filePath("locations");
    const QString file = temp.filePath("show.ovl");
    const QUuid uuid = QUuid::createUuid();
    {
        // The inner scope ends this document, and with it its database, before another object
        // opens the same project.
        LocationDocument document(projects);
        document.setUuid(uuid);
        ASSERT_TRUE(document.createForProject(uuid, ""));
        document.loadDatabase(false);
        EXPECT_TRUE(document.preparedNew);
        const uint32_t id = uint32_t(document.getDatabaseId());
        // Each cue gets a transaction of its own. The id starts as noObjectId, so the test picks
        // none itself and later relies on the slots following the order of adding.
        for (const char *name : {"house lights", "walk-in", "show"}) {
            Archive::EditTransaction transaction(id);
            uint32_t objectId = Archive::noObjectId;
            Archive::addObject(kCues, objectId, Archive::ObjectPtr::make<Cue>(name), id);
            transaction.commit();
        }

        // Autosave writes the database into the working folder on its own.
        const QDeadlineTimer deadline(20000);
        // Events are handled in slices of up to 20 ms until the database is unmodified or 20
        // seconds have passed. The assertion after the loop tells the two endings apart.
        while (Archive::isDatabaseModified(id) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Archive::isDatabaseModified(id));
        EXPECT_TRUE(QFileInfo::exists(document.databaseFolder() + "/.kiv_project"));
        EXPECT_TRUE(QFileInfo::exists(document.databaseFolder() + "/cue.vesk"));

        ASSERT_TRUE(document.save(file, nullptr)) << document.lastError().toStdString();
    }

    // Starts with no uuid set, so the value checked below can only have come from opening the
    // file.
    LocationDocument reopened(projects);
    ASSERT_EQ(reopened.open(file, nullptr), WorkingFolder::Opened) << reopened.lastError().toStdString();
    EXPECT_EQ(reopened.getUuid(), uuid);
    EXPECT_TRUE(reopened.isLocked());
    const Archive::LoadRequest request = reopened.loadDatabase(true);
    EXPECT_EQ(request.fileVersion, Archive::kDataVersion);
    EXPECT_EQ(VersionStamp::fromHeaderData(request.headerData), VersionStamp::current());

    const uint32_t id = uint32_t(reopened.getDatabaseId());
    QStringList names;
    // Goes over slots rather than objects, as a slot may be empty; a slot that yields no Cue is
    // skipped.
    for (uint32_t objectId = 0; objectId < Archive::getArraySlotCount(kCues, id); ++objectId) {
        if (const Cue *cue = Archive::getObject(kCues, objectId, id).as<Cue>())
            names << cue->name;
    }
    EXPECT_EQ(names, (QStringList{"house lights", "walk-in", "show"}));
}

// Setting a value that is already held must stay silent. Four setModified calls starting from
// false give two notifications, true and then false.
TEST(ArchiveProject, NotifiesOnlyRealChanges)
{
    CountingProject project;
    EXPECT_TRUE(project.getUuid().isNull());
    EXPECT_EQ(project.getDatabaseId(), -1);
    EXPECT_FALSE(project.isModified());

    project.setModified(false);
    project.setModified(true);
    project.setModified(true);
    project.setModified(false);
    EXPECT_EQ(project.modifiedCalls, (std::vector<bool>{true, false}));

    project.setUuid(QUuid());
    project.setUuid(kUuid);
    // Rebuilt from text, this is a different object with an equal value, so it shows that uuids
    // are compared by value.
    project.setUuid(QUuid(kUuid.toString()));
    EXPECT_EQ(project.uuidCalls, std::vector<QUuid>{kUuid});
    EXPECT_EQ(project.getUuid(), kUuid);
}

TEST(TamselBaseProject, KeepsItsHeaderAndWorksUnderTheLocalDataFolder)
{
    TempDir temp;
    // Has to exist before the project is asked for its folder, or the path would lie in the user's
    // real data folder.
    const DataFolderGuard guard(temp.path());
    TamselBaseProject project(0, 1, 0);
    EXPECT_EQ(project.keepCount(), 6);
    EXPECT_EQ(project.header().creatorKind, 1);

    project.setUuid(kUuid);
    EXPECT_EQ(project.uuid(), kUuid);
    EXPECT_EQ(project.header().uuid, kUuid);

    const QString folder = project.projectsFolder();
    EXPECT_TRUE(folder.startsWith(temp.path() + "/")) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith("/projects/")) << folder.toStdString();

    ASSERT_TRUE(project.createForProject(kUuid, ""));
    // The folder string already ends in a slash, so the braced uuid is appended directly.
    EXPECT_EQ(project.workingFolder(), folder + kUuid.toString(QUuid::WithBraces));
}

TEST(TamselBaseProject, ExpandingRenamesTheSceneFilesOfOlderProjects)
{
    // Each source file holds its own name as content, which lets a renamed file be traced to its
    // origin. The expected lists are in name order, as the folder listing is sorted that way.
    struct Case
    {
        const char *name;
        int16_t version;
        QStringList files;
        QStringList expected;
    };
    // In these cases a palette file becomes static_scene.vesk at versions 1 and 4, while a scene
    // file does so at version 2 but not 3. With both present at version 1 the palette takes the
    // name and the scene file stays. If the target name exists, nothing moves.
    const Case cases[] = {
        {"palette of a current project", 4, {"palette.vesk", "other.vesk"}, {"other.vesk", "static_scene.vesk"}},
        {"scene of version 2", 2, {"scene.vesk"}, {"static_scene.vesk"}},
        {"scene of version 3 stays", 3, {"scene.vesk"}, {"scene.vesk"}},
        {"palette wins over scene", 1, {"palette.vesk", "scene.vesk"}, {"scene.vesk", "static_scene.vesk"}},
        {"never onto an existing file",
         4,
         {"palette.vesk", "static_scene.vesk"},
         {"palette.vesk", "static_scene.vesk"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        // All cases share one uuid, so each needs a fresh data folder; otherwise a case could meet
        // the working folder of the one before.
        const DataFolderGuard guard(temp.filePath("data"));
        for (const QString &name : c.files)
            temp.writeFile("source/archive.vesk/" + name, name.toUtf8());

        ProjectHeader header;
        header.version = c.version;
        header.uuid = kUuid;
        header.revision = 5;
        header.creatorKind = 1;
        const QString file = temp.filePath("show.fv2");
        writeProjectFile(file, header, temp.filePath("source/archive.vesk"));

        TamselBaseProject project(0, 0, 0);
        ASSERT_EQ(project.open(file, nullptr), WorkingFolder::Opened) << project.lastError().toStdString();
        EXPECT_EQ(project.uuid(), kUuid);
        // Renaming the files must not raise the version held in the header.
        EXPECT_EQ(project.header().version, c.version);
        const QDir archive(project.workingFolder() + "/archive.vesk");
        EXPECT_EQ(archive.entryList(QDir::Files, QDir::Name), c.expected);
        // Runs only when static_scene.vesk was not among the source files and so must be the
        // product of a rename. Its content then has to be the name of one of them.
        if (c.expected.contains("static_scene.vesk") && !c.files.contains("static_scene.vesk")) {
            QFile moved(archive.filePath("static_scene.vesk"));
            ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
            EXPECT_TRUE(c.files.contains(QString::fromUtf8(moved.readAll())));
        }
    }
}

TEST(TamselBaseProject, FileOfAnotherKindIsRefused)
{
    TempDir temp;
    const DataFolderGuard guard(temp.filePath("data"));
    // The length 6 is given explicitly because the literal contains zero bytes, at which a plain C
    // string would end. With the 16 filler bytes the file has 22, as many as the shortest header
    // in writeProjectFile.
    const QString file = temp.writeFile("show.ovl", QByteArray("Dreb\x00\x00", 6) + QByteArray(16, '\x01'));
    TamselBaseProject project(0, 0, 0);
    EXPECT_EQ(project.open(file, nullptr), WorkingFolder::OpenFailed);
    EXPECT_EQ(project.lastError(), "Unrecognised file format");
}
