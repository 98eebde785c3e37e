/*
 * Drives the TalvikApp base through its virtual hooks, so a test can check which hooks ran, in
 * what order and with what outcome. Most hooks append a string to `calls`, and `failures` picks
 * the ones that throw or return something other than the default. `writtenFormat` feeds the load
 * request, the reported format version and the saved database alike, so one assignment changes
 * them together. app() hands out one shared instance, so its state and the static failPacking flag
 * outlive a test until reset() clears them.
 */
#pragma once
// The application object of this test program: the application base with a
// tiny location (one array of cues, packed behind the location identity
// header) whose hooks record their calls and can be told to fail.
#include "application_framework/gui/app/talvik_app.h"

#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_api_file.h"
#include "talvik_core/archive/archive_exception.h"
#include "talvik_core/archive/archive_project.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/location_header.h"
#include "talvik_core/archive/object_base.h"
#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"
#include "talvik_core/archive/version_stamp.h"
#include "talvik_core/io/file_archive.h"

#include <QFileDevice>
#include <QStringList>
#include <QThread>

#include <climits>
#include <optional>
#include <vector>

namespace AppTest {

class Cue : public Archive::Record<Cue, 64436>
{
public:
    Cue() = default;
    explicit Cue(QString name) : name(std::move(name)) {}
    QString name;

    void read(InStream &in) override { in.read(name); }
    void write(OutStream &out) const override { out.write(name); }
};

// Runs during static initialisation, before a test can open an archive. As an inline variable it
// is one object for the whole program, so the type is registered once however many sources include
// this header.
inline const bool cueRegistered = [] {
    TypeRegistry::registerType(Cue::registration("ApplicationTestCue"));
    return true;
}();

// Array ids of the schema in createDatabase(). New projects get an object in kCues; the hooks here
// leave kSettings empty.
constexpr uint32_t kCues = 5;
constexpr uint32_t kSettings = 6;

class Location : public ArchiveProject
{
public:
    Location(const QString &projects, bool keep) : ArchiveProject(keep ? 1 : 0, 6), m_projects(projects) {}

    QUuid uuid() const override { return getUuid(); }
    QString projectsFolder() const override { return m_projects; }
    bool writeHeader(QIODevice *device) override { return LocationIdentity::write(getUuid(), device); }
    // Adopts the stored identity when the result is positive. On zero or a negative result the
    // project keeps the uuid it had, and the caller gets result and error text unchanged.
    int readHeader(QIODevice *device, QString &error) override
    {
        QUuid read;
        const int result = LocationIdentity::read(read, device, error);
        if (result > 0)
            setUuid(read);
        return result;
    }
    // Packs the single database file as a gzipped tar. The file name must match the one in
    // databaseParameters() and saveDatabaseInto(), or the archive would be packed without the
    // data. When packing is told to fail or the archive can't be opened, packedSize is left
    // untouched.
    bool writeContents(QFileDevice *device, quint64 &packedSize, ProgressTracker *progress) override
    {
        if (failPacking)
            return false;
        FileArchive archive;
        archive.setProgressTracker(progress);
        if (!archive.open(FileArchive::WriteMode, device, FileArchive::TarGzipFormat))
            return false;
        archive.addPath(workingFolder() + QStringLiteral("/archive.dreb"));
        packedSize = archive.blockRoundedBytes();
        return archive.close();
    }
    void prepareLoad(Archive::LoadRequest &request, bool) override { VersionStamp::writeCurrent(request); }

    // Static because the application creates its Location objects itself through createProject(),
    // where a test has no object to set a flag on.
    static inline bool failPacking = false;

private:
    QString m_projects;
};

// Which hook fails, and how.
struct Failures
{
    // The defaults let each hook succeed, so assigning a fresh Failures() switches every failure
    // off.
    bool rootObjectsThrow = false;
    int checkResult = 0;
    bool activationThrows = false;
    // Has no effect while activationThrows is set, because projectActivated() throws before it
    // gets to this value.
    bool activationChanges = false;
};

class TestApplication : public TalvikApp
{
    Q_OBJECT

public:
    using TalvikApp::TalvikApp;

    const QString &projectFileExtension() override
    {
        // The hook returns a reference, so the string has to outlive the call.
        static const QString extension = QStringLiteral("ovtest");
        return extension;
    }
    std::unique_ptr<ArchiveProject> createProject(bool keepWorkingFolder) override
    {
        record(QStringLiteral("createProject"));
        return std::make_unique<Location>(projectsFolder, keepWorkingFolder);
    }
    Archive::LoadRequest databaseParameters(const QString &workingFolder, bool loadExisting) override
    {
        record(QStringLiteral("databaseParameters"));
        Archive::LoadRequest request;
        request.path = workingFolder + QStringLiteral("/archive.dreb");
        request.formatVersion = writtenFormat;
        request.openExisting = loadExisting;
        return request;
    }
    uint32_t createDatabase() override
    {
        record(QStringLiteral("createDatabase"));
        // The schema is passed as a bare pointer without a length, so the kSchemaEnd row marks its
        // end. New arrays go before that row.
        static const std::vector<Archive::ArraySchema> schema{
            {kCues, Archive::kBinaryFilesFlag, QStringLiteral("cue"), 100},
            {kSettings, Archive::kBinaryFilesFlag, QStringLiteral("setting"), 10},
            {Archive::kSchemaEnd, 0, QString(), 0},
        };
        return Archive::createDatabase(Archive::makeLocationFormat(INT_MAX, INT_MAX), schema.data());
    }
    // Header data without a stamp gives a default SoftwareVersion rather than an error.
    SoftwareVersion readSavedVersion(const Archive::LoadRequest &parameters) override
    {
        record(QStringLiteral("readSavedVersion"));
        const std::optional<VersionStamp> stamp = VersionStamp::fromHeaderData(parameters.headerData);
        return stamp ? stamp->softwareVersion : SoftwareVersion();
    }
    uint16_t formatVersion() override
    {
        record(QStringLiteral("formatVersion"));
        return writtenFormat;
    }
    // This hook and saveDatabaseInto() leave no entry in `calls`, so expected call lists must not
    // name them.
    unsigned backupsToKeep() override { return keep; }
    void saveDatabaseInto(const QString &workingFolder, const QUuid &, uint32_t databaseId,
                          const std::function<void()> &turn) override
    {
        Archive::saveDatabaseAs(workingFolder + QStringLiteral("/archive.dreb"), writtenFormat, 0, 0, std::nullopt,
                                databaseId, turn);
    }
    const QList<ArchiveListener> &archiveListeners() override
    {
        record(QStringLiteral("archiveListeners"));
        return listeners;
    }
    void ensureRootObjects(uint32_t databaseId) override
    {
        // Recorded before the throw, so a failing hook still shows up in `calls`.
        // projectActivated() keeps the same order.
        record(QStringLiteral("ensureRootObjects"));
        if (failures.rootObjectsThrow)
            throw Archive::archive_exception(Archive::Error::InternalError, 7, kCues, databaseId);
    }
    // Gives a new project exactly one cue. The object's id stays local, so a test has to find the
    // cue through the array.
    void initialiseNewProject(uint32_t databaseId, ArchiveProjectInitialiser &) override
    {
        record(QStringLiteral("initialiseNewProject"));
        uint32_t id = Archive::noObjectId;
        Archive::addObject(kCues, id, Archive::ObjectPtr::make<Cue>(QStringLiteral("house lights")), databaseId);
    }
    int afterProjectLoaded(ArchiveProject &, uint16_t, ProgressHandler &, MessageHandler &) override
    {
        record(QStringLiteral("afterProjectLoaded"));
        return failures.checkResult;
    }
    void projectIdentityChanged(const QString &workingFolder, const QUuid &uuid) override
    {
        // The "(empty)" form needs both arguments empty. An empty folder with a valid uuid is
        // recorded as an ordinary change.
        record(workingFolder.isEmpty() && uuid.isNull() ? QStringLiteral("projectIdentityChanged(empty)")
                                                        : QStringLiteral("projectIdentityChanged"));
    }
    bool projectActivated(uint32_t, ProgressHandler &) override
    {
        record(QStringLiteral("projectActivated"));
        if (failures.activationThrows)
            throw Archive::archive_exception(Archive::Error::InternalError);
        return failures.activationChanges;
    }
    void projectDeactivated(uint32_t, ProgressHandler &) override { record(QStringLiteral("projectDeactivated")); }
    // Ids other than -1 are folded into 1, so id 37 is recorded as "showProject(1)". Expected
    // lists then don't depend on the database id a test happens to get.
    void showProject(int32_t id) override { record(QStringLiteral("showProject(%1)").arg(id == -1 ? -1 : 1)); }
    void updateModifiedIndicator(bool modified) override
    {
        record(QStringLiteral("updateModifiedIndicator(%1)").arg(modified ? "true" : "false"));
    }
    // Counted apart from `calls`, with the thread of each call kept, so a test can check where the
    // edit arrived. The thread pointers are not owned.
    void onArchiveEdit() override
    {
        ++archiveEdits;
        editThreads.push_back(QThread::currentThread());
    }
    // Records just the two closing texts. Other ids go to the base unrecorded, so asking for them
    // doesn't disturb the expected call lists.
    QString projectText(unsigned id) override
    {
        if (id == TextClosingPrevious || id == TextClose)
            record(QStringLiteral("projectText(%1)").arg(id));
        return TalvikApp::projectText(id);
    }
    std::unique_ptr<ArchiveProjectInitialiser> createProjectInitialiser() override
    {
        record(QStringLiteral("createProjectInitialiser"));
        return TalvikApp::createProjectInitialiser();
    }
    ProgressHandler createProgressHandler() override
    {
        record(QStringLiteral("createProgressHandler"));
        return ProgressHandler();
    }

    // Puts everything back as a fresh start would have it.
    void reset(const QString &projects)
    {
        // Unloading has to come first: hooks it runs still append to `calls` and read `failures`,
        // so clearing those earlier would let the old project leave traces in the next test.
        if (hasOpenProject()) {
            ProgressHandler progress;
            unloadProject(progress);
            updateProjectActions(-1);
        }
        projectsFolder = projects;
        writtenFormat = Archive::kDataVersion;
        keep = 0;
        failures = Failures();
        listeners.clear();
        archiveEdits = 0;
        editThreads.clear();
        calls.clear();
        Location::failPacking = false;
    }

    void record(const QString &call) { calls.append(call); }

    QString projectsFolder;
    uint16_t writtenFormat = Archive::kDataVersion;
    unsigned keep = 0;
    Failures failures;
    QList<ArchiveListener> listeners;
    int archiveEdits = 0;
    std::vector<QThread *> editThreads;
    QStringList calls;
};

// The cast is unchecked and the pointer is dereferenced at once, so the TalvikApp instance must
// already exist and be a TestApplication.
inline TestApplication &app()
{
    return *static_cast<TestApplication *>(TalvikApp::instance());
}

} // namespace AppTest
