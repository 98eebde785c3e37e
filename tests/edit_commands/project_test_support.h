/*
 * Supplies the fixture behind the project command tests, from writing a project file to checking
 * which databases are open. A test describes a file with ProjectFile; write() puts it on disk,
 * addProject() loads and records it, and place() adds content that uses it. The store is one
 * shared instance, so the constructor points it at the test's own folder and the destructor
 * unloads what is left in it.
 */
#pragma once

// A location with the imported-project store rooted in its working folder,
// as the location's activation leaves them, sibling project files made by
// the project's own writers, and the check that the store holds exactly
// the databases that the location's project records name.

#include "edit_commands_test_support.h"

#include "forvane/output/controller.h"
#include "forvane/project_properties.h"
#include "kiv/usage_tracker.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/media_resource.h"
#include "kiv/operations/content_instance_operations.h"
#include "kiv/operations/project_revisions.h"
#include "kiv/panorama.h"
#include "kiv/play_action.h"
#include "kiv/playlist.h"
#include "kiv/project_database_source.h"
#include "kiv/project_revision.h"
#include "project_loading/forvane_project_store.h"
#include "talvik_core/archive/database_registry.h"

#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/temp_dir.h"

#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace EditCommandsTest {

// Has no metadata for any media, so placing content in a test does not depend on real media files.
class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// What one project file holds.
struct ProjectFile
{
    // Each default-made ProjectFile gets a fresh uuid, so two of them are different projects even
    // with the same name. A copy keeps the uuid and stands for the same project.
    QUuid uuid = QUuid::createUuid();
    qint32 revision = 1;
    quint8 creator = 1;
    QString name = "Show";
    // These numbers become the record ids of the Controller objects in the file.
    std::set<quint32> controllers = {3};
    // Degrees north of the project's site; none leaves the site unset.
    std::optional<quint8> latitude;
};

class ProjectLocationTest : public LocationTest
{
protected:
    ProjectLocationTest()
    {
        store.setPendingBody(std::make_unique<ForvaneProjectStore::Data>(dir.filePath("work")));
        store.setRootFolder(loadMessages);
    }
    ~ProjectLocationTest() override
    {
        // The commands are destroyed first, while the databases that they may refer to are still
        // loaded.
        undoStack().clear();
        store.unloadAll();
    }

    // Writes the file into the temporary folder and returns its path. The same name gives the same
    // path, which lets a test write a damaged file anew. A failed write is reported, but the path
    // is returned all the same.
    QString write(const QString &fileName, const ProjectFile &file)
    {
        const QString path = dir.filePath(fileName);
        OrvelloTest::ProjectFileSpec spec;
        spec.header.uuid = file.uuid;
        spec.header.revision = file.revision;
        spec.header.creatorKind = file.creator;
        // The description is captured by value, so the callback does not depend on the caller's
        // object. Its records go into the database whose id it is given, not into the location.
        spec.fill = [file](uint32_t databaseId) {
            Forvane::ProjectProperties properties;
            properties.setName(file.name);
            if (file.latitude) {
                LocationData site;
                // Only the latitude varies between files; the longitude is always 1 degree, so
                // that the site has both coordinates.
                site.latitude = GeoCoord{0, *file.latitude, 0, 0};
                site.longitude = GeoCoord{0, 1, 0, 0};
                properties.setSiteLocation(site);
            }
            OrvelloTest::commitRecord(Forvane::ProjectProperties::arrayId, properties,
                                      Forvane::ProjectProperties::objectId, databaseId);
            for (quint32 controller : file.controllers)
                OrvelloTest::commitRecord(Forvane::Controller::arrayId, Forvane::Controller(), controller, databaseId);
        };
        EXPECT_TRUE(OrvelloTest::writeProjectFile(path, spec));
        return path;
    }

    // Loads and records a project as an import's first run does.
    qint32 addProject(const QString &path, const ProjectFile &file)
    {
        KivOperations::ProjectUndoData entry;
        entry.path = path;
        entry.projectUuid = file.uuid;
        entry.revision = quint32(file.revision);
        ProgressHandler progress;
        // Loading comes before the edit because the record needs the database id. A result of -1
        // fails the test with the collected load messages as its text, but does not stop it.
        entry.databaseId = store.loadProject(path, progress, loadMessages);
        EXPECT_NE(entry.databaseId, -1) << loadMessages.texts.join('\n').toStdString();
        commitEdit([&] { entry.projectId = qint32(KivOperations::addProject(entry)); });
        return entry.projectId;
    }

    // A panorama with a playlist that plays a clip, so that content placed
    // on it gets a media resource.
    quint32 addPanoramaWithPlaylist()
    {
        const quint32 panorama = OrvelloTest::commitRecord(Kiv::Panorama::arrayId, Kiv::Panorama(1, QString()));
        Kiv::Playlist playlist(1, QString());
        playlist.setPanoramaId(qint32(panorama));
        playlist.insertPlayAction(Kiv::MediaPlayAction(7), Kiv::Playlist::Main, 0xFFFFFFFFu);
        OrvelloTest::commitRecord(Kiv::Playlist::arrayId, playlist);
        return panorama;
    }

    // Adds a content instance together with its media resources in a single edit, so both are
    // committed at once. It needs a panorama with a playlist if a resource is expected.
    quint32 place(quint32 panoramaId, qint32 projectId)
    {
        Kiv::PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(panoramaId));
        instance.setProjectId(projectId);
        instance.setContentTarget(0);
        // Starts as no object; addObject() fills in the id, which the lookup below and the caller
        // then use.
        quint32 id = Archive::noObjectId;
        commitEdit([&] {
            Archive::addObject(Kiv::PanoramaContentInstance::arrayId, id, Archive::ObjectPtr(instance.clone()));
            KivOperations::updateContentInstanceResources(
                metaData,
                *Archive::getCurrentObject(Kiv::PanoramaContentInstance::arrayId, id)
                     .as<Kiv::PanoramaContentInstance>(),
                KivOperations::ContentResourceUpdate::Add);
        });
        return id;
    }

    // Every database of the process but the location's.
    std::set<qint32> openedDatabases() const
    {
        std::set<qint32> ids;
        // Probes the ids from 1 to 4095 one by one. A database with a higher id would go
        // unnoticed.
        for (uint32_t id = 1; id < 4096; ++id) {
            if (id != locationId() && Archive::hasDatabase(id))
                ids.insert(qint32(id));
        }
        return ids;
    }

    // The store's database of each project record, which the location's own
    // project-to-database index must name too.
    std::set<qint32> recordedDatabases() const
    {
        std::set<qint32> ids;
        for (quint32 id : idsIn(Kiv::Project::arrayId)) {
            const qint32 database = Kiv::databaseIdForProject(committed<Kiv::Project>(id)->getProjectUuid());
            EXPECT_NE(database, -1) << "project " << id << " has no database";
            EXPECT_EQ(Kiv::UsageTracker::getProjectForDatabase(database), id)
                << "the location names another database for project " << id;
            // A project without a database adds -1 here, so the comparisons of the sets fail too.
            ids.insert(database);
        }
        return ids;
    }

    // Compares the records with two other views. The first check covers what the store lists; the
    // second covers what is open in the process, and so finds a database that the store has
    // dropped from its list but left open.
    void expectDatabasesAsRecorded()
    {
        std::set<qint32> registered;
        for (const auto &entry : store.current()->projects())
            registered.insert(entry.first);
        EXPECT_EQ(registered, recordedDatabases());
        EXPECT_EQ(openedDatabases(), recordedDatabases());
    }

    // Members are destroyed after the destructor's body has run, so the folder still exists while
    // the store unloads its projects.
    OrvelloTest::TempDir dir;
    ForvaneProjectStore &store = ForvaneProjectStore::instance();
    OrvelloTest::CollectedMessages loadMessages;
    NoMetaData metaData;
};

} // namespace EditCommandsTest
