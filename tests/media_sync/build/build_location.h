/*
 * Builds the databases and the project store that a content build reads, and takes them down again
 * when the object goes. The constructor sets up the location database, a project database and the
 * loaded project in that order; the add functions then commit records to one database or the other
 * and return ids or a copy that tests can pass on. BuildQueueFeed separately runs the build queue
 * and passes on changes of media resources. The project store and the queue are shared by the
 * whole process, so two of these objects should not be alive at once.
 */
#pragma once

// A location for content-build tests: the location database as the default,
// one imported project loaded in the imported-project store with the
// controllers given, and helpers that add the records a build reads.

#include "forvane/media_clip.h"
#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "kiv/content_instance.h"
#include "kiv/media_resource.h"
#include "kiv/panorama.h"
#include "kiv/project_revision.h"
#include "kiv/resource_manager.h"
#include "media_sync/build/playlist_builder.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/temp_dir.h"
#include "project_loading/forvane_project_store.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/core/log.h"

#include <QObject>
#include <QRect>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace BuildTest {

// An inline variable is one object for all sources that include this header, so the types are
// registered once, while static data is initialised.
inline const bool typesRegistered = [] {
    registerArchiveTypes();
    return true;
}();

class BuildLocation
{
public:
    // The location database becomes the default in the initialiser list, before the body below
    // creates the project database and commits to either of them.
    explicit BuildLocation(const std::vector<quint32> &controllerIds)
        : m_location(Archive::makeLocationFormat(INT32_MAX, INT32_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become)
    {
        ForvaneProjectStore &store = ForvaneProjectStore::instance();
        auto body = std::make_unique<ForvaneProjectStore::Data>(m_dir.filePath("store"));
        projectDatabaseId = ForvaneProjectStore::createProjectDatabase(
            OrvelloTest::projectDatabaseFormat("Tamsel", 780), Archive::forvaneArrayDefinitions());
        const QString projectFile = m_dir.writeFile("project.fv2", "project");
        EXPECT_TRUE(body->registerProject(LoadedProject{qint32(projectDatabaseId), projectUuid}, projectFile));
        // Hands over ownership, so the project has to be registered in the body before this call;
        // afterwards the pointer is empty.
        store.setPendingBody(std::move(body));
        // From here on, what the store reports through this handler fails the running test.
        store.setRootFolder(m_messages);
        // Controllers are stored under the ids given, so a test can name them later without asking
        // for them.
        for (quint32 id : controllerIds)
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, Forvane::Controller(), id, projectDatabaseId);

        Kiv::Project project;
        project.setProjectUuid(projectUuid);
        projectId = m_location.commit(Kiv::Project::arrayId, project);
        // The manager is a single record with a fixed id, and addClip edits it under that id.
        m_location.commit(Kiv::ResourceManager::arrayId, Kiv::ResourceManager(), Kiv::ResourceManager::objectId);
    }
    // Runs before the members are destroyed, so the store unloads while the directory, the message
    // handler and the database still exist.
    ~BuildLocation() { ForvaneProjectStore::instance().unloadAll(); }
    BuildLocation(const BuildLocation &) = delete;
    BuildLocation &operator=(const BuildLocation &) = delete;

    QString contentFolder() const { return ForvaneProjectStore::instance().contentFolderPath(); }
    QString projectFolder() const { return contentFolder() + "/" + projectUuid.toString(); }
    // Ends with "/".
    QString controllerFolder(quint32 controllerId) const
    {
        return ForvaneProjectStore::instance().controllerFolderPath(projectUuid, qint32(controllerId));
    }

    quint32 addResource(const Kiv::MediaResourceKey &key, const QUuid &uuid, quint32 clipId)
    {
        Kiv::MediaResource resource;
        resource.setKey(key);
        resource.setUuid(uuid);
        resource.setMediaClipId(clipId);
        return m_location.commit(Kiv::MediaResource::arrayId, resource);
    }

    // A content instance on video output 0 of a new composition of the
    // controller, placed on a new panorama of that size.
    Kiv::PanoramaContentInstance addVideoContent(quint32 controllerId, QSize panoramaSize, QRect rectangle)
    {
        Forvane::Composition composition;
        composition.setReferenceId(controllerId);
        // The composition goes into the project's database under an id chosen there, while the
        // panorama and the instance go into the location's. The instance links the two through the
        // project id and the composition id.
        const quint32 compositionId = OrvelloTest::commitRecord(Forvane::Composition::arrayId, composition,
                                                                Archive::noObjectId, projectDatabaseId);
        Kiv::Panorama panorama;
        panorama.setSize(panoramaSize);
        Kiv::PanoramaContentInstance instance;
        instance.setPanoramaId(qint32(m_location.commit(Kiv::Panorama::arrayId, panorama)));
        instance.setProjectId(qint32(projectId));
        instance.setProjectUuid(projectUuid);
        instance.setCompositionId(compositionId);
        instance.setContentTarget(0);
        instance.setPosition(rectangle.topLeft());
        // Width and height are stored in 16 bits, so a side above 65535 would be cut.
        instance.setWidth(quint16(rectangle.width()));
        instance.setHeight(quint16(rectangle.height()));
        const quint32 id = m_location.commit(Kiv::PanoramaContentInstance::arrayId, instance);
        // Reads the record back, so the caller gets a copy of what was stored and not the local
        // object.
        return *Archive::getConstObject<Kiv::PanoramaContentInstance>(id);
    }

    // A media clip of the location whose stored file is the one given.
    quint32 addClip(const QString &path)
    {
        QUuid key;
        {
            // The inner scope ends the transaction before the clip is committed below, and the key
            // is declared outside so that it survives.
            Archive::EditTransaction transaction(0);
            const Archive::ObjectPtr manager =
                Archive::editObject(Kiv::ResourceManager::arrayId, Kiv::ResourceManager::objectId);
            key = manager.as<Kiv::ResourceManager>()->importFile(path);
            transaction.commit();
        }
        // An ASSERT returns without a value and cannot be used in a function that returns an id,
        // so a failed import is recorded and the clip is still added.
        EXPECT_FALSE(key.isNull()) << path.toStdString();
        Forvane::MediaClip clip;
        clip.setSourceResourceKey(key);
        clip.setSourcePath(path);
        return m_location.commit(Forvane::MediaClip::locationArrayId, clip);
    }

    const QUuid projectUuid = QUuid::createUuid();
    quint32 projectDatabaseId = 0;
    quint32 projectId = 0;

private:
    // Overriding one overload hides the others of the base class; the using declaration brings
    // them back.
    class Messages : public MessageHandler
    {
    public:
        using MessageHandler::message;
        void message(const QString &text) override { ADD_FAILURE() << text.toStdString(); }
    };

    // Members go in reverse order: first the database, then the handler, and the directory last.
    OrvelloTest::TempDir m_dir;
    Messages m_messages;
    OrvelloTest::ScopedDatabase m_location;
};

// The build queue, running while this lives, fed with the changes of the
// media-resource array as the application routes them.
class BuildQueueFeed
{
public:
    BuildQueueFeed()
    {
        PlaylistBuilder::start();
        // The lambda captures nothing and so needs no context object; the connection ends when
        // m_resources is destroyed.
        QObject::connect(
            &m_resources, &Archive::ArrayTransponder::arrayChanged,
            [](const Archive::ArrayChangeSignal &change) { PlaylistBuilder::onMediaResourcesChanged(change); });
    }
    ~BuildQueueFeed() { PlaylistBuilder::stop(); }
    // A copy would stop the queue a second time while the other object still relied on it.
    BuildQueueFeed(const BuildQueueFeed &) = delete;
    BuildQueueFeed &operator=(const BuildQueueFeed &) = delete;

private:
    Archive::ArrayTransponder m_resources{Kiv::MediaResource::arrayId};
};

} // namespace BuildTest
