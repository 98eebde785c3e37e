/*
 * Gives tests a location database with an imported show and, on request, a live canvas over it.
 * The constructor opens the database, creates the root objects and imports the project; tests then
 * add panoramas and place content, and canvas() builds the view at its first call. From then on
 * commits reach the canvas through the transponders in Routes, so edits made by a test and edits
 * made by the canvas arrive by the same path. The project store and the undo stack are shared
 * beyond one fixture, which is why construction and destruction both put them in a known state.
 */
#pragma once

// A location as an opened one has it, with one show imported from a project
// file that the project's own writer made: a media-server controller with
// two replications, a composition with two outputs on it and a pixel
// matrix. The Panorama view's canvas is active on it and takes the
// archive's changes as the application routes them.

#include "edit_commands/content_instance_commands.h"
#include "forvane/output/composition.h"
#include "forvane/output/controller.h"
#include "forvane/pixel_matrix.h"
#include "forvane/project_properties.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/operations/project_revisions.h"
#include "kiv/panorama.h"
#include "kiv/project_revision.h"
#include "kiv/root_objects.h"
#include "kiv/view_states.h"
#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_item.h"
#include "panorama_views/panorama_plan_scene.h"
#include "panorama_views/panorama_scene_manager.h"
#include "project_loading/forvane_project_store.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_command.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/archive/undo_controller.h"

#include "panorama_location.h"

#include "orvello_test/collected_messages.h"
#include "orvello_test/project_file_builder.h"
#include "orvello_test/scoped_database.h"
#include "orvello_test/scripted_prompter.h"
#include "orvello_test/temp_dir.h"

#include <QCoreApplication>
#include <QUndoStack>
#include <QUuid>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>

namespace PanoramaCanvasTest {

using PanoramaViewsTest::commitEdit;
using PanoramaViewsTest::idSet;
using PanoramaViewsTest::undoStack;
static_assert(PanoramaPlanScene::selectionSize == 5000, "idSet's default width is the scene's selection size");

// Answers every query with no metadata, so the commands and the canvas work without media
// information.
class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// Ids inside the imported show.
inline constexpr quint32 serverId = 3;
inline constexpr quint32 lightingDeskId = 4;
inline constexpr quint32 compositionId = 5;
inline constexpr quint32 matrixId = 2;

class ShowLocation : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the database is already open for the first
    // commit. The root objects come first because later edits build on them, and the undo stack is
    // cleared so that a test doesn't start with the setup on it. The store gets its body and root
    // folder before importShow() loads a project through it.
    ShowLocation()
        : m_location(Archive::makeLocationFormat(INT_MAX, INT_MAX), Archive::locationArrayDefinitions(),
                     Archive::kChooseDatabaseId, OrvelloTest::ScopedDatabase::Default::Become)
    {
        commitEdit([] { Kiv::ensureRootObjects(); });
        undoStack().clear();
        m_store.setPendingBody(std::make_unique<ForvaneProjectStore::Data>(m_dir.filePath("work")));
        m_store.setRootFolder(m_messages);
        m_projectId = importShow();
        updateContentStackingRange();
    }
    ~ShowLocation() override
    {
        // The routes go before the canvas because their callbacks hold a reference to it; a change
        // arriving between the two would otherwise call a dead canvas. The undo stack is emptied
        // before the projects are unloaded, so no command is left that refers to them. All this
        // happens while m_location still exists, as members are destroyed only after this body.
        m_routes.reset();
        m_canvas.reset();
        undoStack().clear();
        m_store.unloadAll();
        // Events still queued for the application object would otherwise be delivered during a
        // later test, when this location is gone.
        QCoreApplication::removePostedEvents(QCoreApplication::instance());
        ArchiveCommand::resetHooks();
    }

    // The show's project file, written and loaded as an import does.
    qint32 importShow()
    {
        const QString path = m_dir.filePath("show.fv2");
        OrvelloTest::ProjectFileSpec spec;
        spec.header.uuid = QUuid::createUuid();
        spec.header.revision = 1;
        // The writer passes in the id of the database behind the file. Each record is committed
        // with that id, which keeps the show's records out of the location's own database.
        spec.fill = [](uint32_t databaseId) {
            Forvane::ProjectProperties properties;
            properties.setName(QStringLiteral("Harbour Show"));
            OrvelloTest::commitRecord(Forvane::ProjectProperties::arrayId, properties,
                                      Forvane::ProjectProperties::objectId, databaseId);
            Forvane::Controller server;
            server.setKind(4);
            server.setNumber(1);
            server.setName(QStringLiteral("Server"));
            server.setSerialNumber(0, QStringLiteral("A100"));
            server.setSerialNumber(1, QStringLiteral("A101"));
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, server, serverId, databaseId);
            Forvane::Controller desk;
            desk.setKind(1);
            desk.setNumber(2);
            OrvelloTest::commitRecord(Forvane::Controller::arrayId, desk, lightingDeskId, databaseId);
            Forvane::Composition composition;
            composition.setNumber(1);
            composition.setName(QStringLiteral("Wall"));
            // The link is by record id, so it has to be the id under which the controller was
            // committed above.
            composition.setReferenceId(serverId);
            Forvane::ContentTarget main;
            main.setSize(QSize(1920, 1080));
            // The first argument is the output's index, the number that place() takes as its
            // target: 0 is the 1920x1080 output and 1 the 640x360 one.
            composition.addContentTarget(0, main);
            Forvane::ContentTarget side;
            side.setSize(QSize(640, 360));
            composition.addContentTarget(1, side);
            OrvelloTest::commitRecord(Forvane::Composition::arrayId, composition, compositionId, databaseId);
            Forvane::PixelMatrix matrix;
            matrix.setNumber(1);
            matrix.setName(QStringLiteral("Facade"));
            OrvelloTest::commitRecord(Forvane::PixelMatrix::arrayId, matrix, matrixId, databaseId);
        };
        EXPECT_TRUE(OrvelloTest::writeProjectFile(path, spec));
        // Path, uuid and revision repeat what was written to the file's header, so that the
        // project entry in the location describes the file just loaded.
        KivOperations::ProjectUndoData entry;
        entry.path = path;
        entry.projectUuid = spec.header.uuid;
        entry.revision = 1;
        ProgressHandler progress;
        entry.databaseId = m_store.loadProject(path, progress, m_messages);
        // A database id of -1 means the load failed; the collected messages then say why.
        EXPECT_NE(entry.databaseId, -1) << m_messages.texts.join('\n').toStdString();
        // addProject() changes the location's archive and so runs inside a transaction. The new id
        // comes out through the captured entry.
        commitEdit([&] { entry.projectId = qint32(KivOperations::addProject(entry)); });
        return entry.projectId;
    }

    quint32 addPanorama(QSize size = QSize(1920, 1080), quint32 background = 0xff000000)
    {
        // The number is raised before use, so the first panorama of a test is number 1 and no two
        // made here share a number. No record id is passed; the one given by the commit is
        // returned.
        Kiv::Panorama panorama(++m_panoramaNumber, QString());
        panorama.setSize(size);
        panorama.setBackgroundColour(background);
        return OrvelloTest::commitRecord(Kiv::Panorama::arrayId, panorama);
    }

    void setCurrentPanorama(quint32 panoramaId)
    {
        // Replaces the whole tab list with this one panorama. Both fields change in one
        // transaction, so an observer doesn't see a current tab that is missing from the list.
        commitEdit([&] {
            auto &state = *Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
                               .as<Kiv::PanoramaViewState>();
            state.setTabIds({qint32(panoramaId)});
            state.setCurrentTabId(qint32(panoramaId));
        });
    }

    // The canvas of the Panorama view, active on the location, with the
    // changes of panoramas, content, projects and the view state routed to
    // it.
    PanoramaCanvas &canvas()
    {
        // Made at the first call and kept for the rest of the test. The routes are in place before
        // activate(), so a commit during activation already reaches the canvas. Commits made
        // before the first call aren't routed to it, and the canvas has to read their result from
        // the archive.
        if (!m_canvas) {
            m_canvas = std::make_unique<PanoramaCanvas>(&m_metaData);
            m_routes = std::make_unique<Routes>(*m_canvas);
            m_canvas->activate();
        }
        return *m_canvas;
    }

    // Creates the canvas if there is none yet. The panorama must already have a scene in the
    // manager, because the pointer is dereferenced directly.
    PanoramaPlanScene &scene(quint32 panoramaId) { return *canvas().sceneManager()->sceneFor(panoramaId); }

    // Placed through the create command, as a drop does; the stack is left
    // empty.
    quint32 place(quint32 panoramaId, QPoint position, QSize size, quint8 target = 0, quint32 sourceId = compositionId)
    {
        auto *command = new CreatePanoramaContentInstanceCommand(m_metaData, qint32(panoramaId), m_projectId, sourceId,
                                                                 position, size, target);
        EXPECT_TRUE(command->precheck());
        // The command does its work when it is pushed, so the instance id is read after that. It
        // is also read before clear(), which deletes the commands on the stack.
        UndoController::instance()->push(command);
        const qint32 id = command->instanceId();
        undoStack().clear();
        return quint32(id);
    }

    void setLocked(quint32 instanceId, bool locked)
    {
        commitEdit([&] {
            Archive::editObject(Kiv::PanoramaContentInstance::arrayId, instanceId)
                .as<Kiv::PanoramaContentInstance>()
                ->setLocked(locked);
        });
    }

    static QRect geometryOf(quint32 instanceId)
    {
        // An instance that doesn't exist, for example after an undo of its creation, gives a null
        // rectangle instead of a failure, so tests can compare against QRect().
        const auto stored = Archive::getConstObject<Kiv::PanoramaContentInstance>(instanceId);
        if (!stored)
            return QRect();
        return QRect(stored->getPosition(), QSize(stored->getWidth(), stored->getHeight()));
    }

    static QSize panoramaSize(quint32 panoramaId)
    {
        const auto stored = Archive::getConstObject<Kiv::Panorama>(panoramaId);
        // A missing panorama gives an invalid size, which differs from any size a test would set.
        return stored ? stored->getSize() : QSize();
    }

    qint32 projectId() const { return m_projectId; }
    Kiv::MediaMetaDataSource &metaData() { return m_metaData; }

    OrvelloTest::ScriptedPrompter prompter;

private:
    // Joins the archive's change signals to the canvas for as long as this object lives. The
    // callbacks capture the canvas by reference, so it must outlive this object. Panoramas,
    // contents and projects are followed as whole arrays, the view state as one object.
    struct Routes
    {
        explicit Routes(PanoramaCanvas &canvas)
            : panoramas(Kiv::Panorama::arrayId),
              contents(Kiv::PanoramaContentInstance::arrayId),
              projects(Kiv::Project::arrayId),
              viewState(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
        {
            panoramas.setCallback([&canvas](const Archive::ArrayChangeSignal &change) {
                canvas.onPanoramaArrayChanged(Archive::ArrayChange<Kiv::Panorama>(change));
            });
            contents.setCallback([&canvas](const Archive::ArrayChangeSignal &change) {
                canvas.onContentArrayChanged(Archive::ArrayChange<Kiv::PanoramaContentInstance>(change));
            });
            projects.setCallback([&canvas](const Archive::ArrayChangeSignal &change) {
                canvas.onProjectsArrayChanged(Archive::ArrayChange<Kiv::Project>(change));
            });
            viewState.setCallback(
                [&canvas](const Archive::ObjectChangeSignal &change) { canvas.onViewStateChanged(change); });
        }
        Archive::ArrayTransponder panoramas;
        Archive::ArrayTransponder contents;
        Archive::ArrayTransponder projects;
        Archive::ObjectTransponder viewState;
    };

    // Declared first, so the database is opened before the other members are built and closed
    // after they are gone.
    OrvelloTest::ScopedDatabase m_location;
    OrvelloTest::TempDir m_dir;
    // Refers to the process-wide store, whose loaded projects would survive the fixture if the
    // destructor didn't unload them.
    ForvaneProjectStore &m_store = ForvaneProjectStore::instance();
    OrvelloTest::CollectedMessages m_messages;
    NoMetaData m_metaData;
    qint32 m_projectId = -1;
    quint32 m_panoramaNumber = 0;
    // Declared before the routes, so that the order of destruction would be right even without the
    // explicit resets.
    std::unique_ptr<PanoramaCanvas> m_canvas;
    std::unique_ptr<Routes> m_routes;
};

} // namespace PanoramaCanvasTest
