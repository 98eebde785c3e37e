// The plan of a panorama holding 5,000 content instances, driven as the
// pointer drives it: a rubber band over all of them, one move step of all
// of them, and the commit of a move with its undo.

#include "edit_commands/content_instance_commands.h"
#include "kiv/content_instance.h"
#include "kiv/media_metadata_source.h"
#include "kiv/panorama.h"
#include "kiv/root_objects.h"
#include "panorama_views/panorama_plan_scene.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/archive/undo_controller.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using Kiv::PanoramaContentInstance;

QApplication &application()
{
    static int argc = 1;
    static char name[] = "panorama_scene_bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        registerArchiveTypes();
        return new QApplication(argc, argv);
    }();
    return *app;
}

class NoMetaData : public Kiv::MediaMetaDataSource
{
public:
    std::optional<Kiv::MediaMetaData> getMetaData(quint32, bool) override { return std::nullopt; }
};

// The scene with its rubber-band hook in reach.
class BenchScene : public PanoramaPlanScene
{
public:
    using PanoramaPlanScene::PanoramaPlanScene;
    void band(const QPointF &from, const QPointF &to, int phase) { rubberBandSelect(from, to, {}, phase); }
};

// A location with one 2400 by 1400 panorama, most of it covered by 5,000
// instances of 18 by 20 pixels, and its scene following the content array.
class BenchPanorama
{
public:
    BenchPanorama()
    {
        Archive::DatabaseFormat format;
        format.name = "panorama scene bench";
        m_id = Archive::createDatabase(format, Archive::locationArrayDefinitions());
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        Kiv::ensureRootObjects(m_id);
        quint32 panoramaId = Archive::noObjectId;
        auto panorama = Archive::ObjectPtr::make<Kiv::Panorama>(1, "Wall");
        panorama.as<Kiv::Panorama>()->setSize(QSize(2400, 1400));
        Archive::addObject(Kiv::Panorama::arrayId, panoramaId, panorama);
        for (quint32 i = 0; i < 5000; ++i) {
            PanoramaContentInstance instance;
            instance.setPanoramaId(qint32(panoramaId));
            instance.setContentTarget(quint8(i % 8));
            instance.setPosition(QPoint(int(i % 100) * 19, int(i / 100) * 21));
            instance.setWidth(18);
            instance.setHeight(20);
            instance.setZOrder(qint32(i));
            quint32 id = Archive::noObjectId;
            Archive::addObject(PanoramaContentInstance::arrayId, id,
                               Archive::ObjectPtr::make<PanoramaContentInstance>(instance));
        }
        transaction.commit();
        updateContentStackingRange();
        scene.setPanorama(*Archive::getConstObject<Kiv::Panorama>(panoramaId));
        m_contents.emplace(PanoramaContentInstance::arrayId);
        m_contents->setCallback([this](const Archive::ArrayChangeSignal &change) {
            scene.onContentArrayChanged(Archive::ArrayChange<PanoramaContentInstance>(change));
        });
    }
    ~BenchPanorama()
    {
        m_contents.reset();
        UndoController::instance()->stack()->clear();
        Archive::setCurrentDatabaseId(-1);
        Archive::destroyDatabase(m_id);
    }

    void mouse(QEvent::Type type, const QPointF &at)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setScreenPos(at.toPoint());
        event.setLastScenePos(at);
        event.setLastScreenPos(at.toPoint());
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setButtonDownScenePos(Qt::LeftButton, m_press);
        event.setButtonDownScreenPos(Qt::LeftButton, m_press.toPoint());
        if (type == QEvent::GraphicsSceneMousePress)
            m_press = at;
        QApplication::sendEvent(&scene, &event);
    }

    // Before the scene: a scene needs the application.
    QApplication &app = application();
    NoMetaData metaData;
    BenchScene scene{metaData};

private:
    quint32 m_id = 0;
    QPointF m_press;
    // Made once the database is there.
    std::optional<Archive::ArrayTransponder> m_contents;
};

void BM_RubberBandOverFiveThousand(benchmark::State &state)
{
    BenchPanorama panorama;
    for (auto _ : state) {
        panorama.scene.band(QPointF(-1, -1), QPointF(2401, 1401), PanoramaPlanScene::SelectionDragging);
        panorama.scene.band(QPointF(-1, -1), QPointF(2401, 1401), PanoramaPlanScene::SelectionFinished);
        state.PauseTiming();
        panorama.scene.setSelectedContents(BitSet());
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RubberBandOverFiveThousand)->Unit(benchmark::kMillisecond);

// All selected, the last pressed: each pointer step moves every item.
void BM_MoveStepOfFiveThousand(benchmark::State &state)
{
    BenchPanorama panorama;
    panorama.scene.band(QPointF(-1, -1), QPointF(2401, 1401), PanoramaPlanScene::SelectionFinished);
    // The last instance, under the pointer, then far enough for a drag.
    panorama.mouse(QEvent::GraphicsSceneMousePress, QPointF(1885, 1040));
    double x = 1910;
    panorama.mouse(QEvent::GraphicsSceneMouseMove, QPointF(x, 1040));
    double direction = 1;
    for (auto _ : state) {
        if (x < 1900 || x > 2100)
            direction = -direction;
        x += direction * 3;
        panorama.mouse(QEvent::GraphicsSceneMouseMove, QPointF(x, 1040));
    }
    panorama.mouse(QEvent::GraphicsSceneMouseRelease, QPointF(x, 1040));
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_MoveStepOfFiveThousand)->Unit(benchmark::kMillisecond);

// A whole drag of everything released into one command, and its undo.
void BM_CommitAndUndoAMoveOfFiveThousand(benchmark::State &state)
{
    BenchPanorama panorama;
    panorama.scene.band(QPointF(-1, -1), QPointF(2401, 1401), PanoramaPlanScene::SelectionFinished);
    QUndoStack &stack = *UndoController::instance()->stack();
    for (auto _ : state) {
        state.PauseTiming();
        panorama.mouse(QEvent::GraphicsSceneMousePress, QPointF(1885, 1040));
        panorama.mouse(QEvent::GraphicsSceneMouseMove, QPointF(1905, 1045));
        panorama.mouse(QEvent::GraphicsSceneMouseMove, QPointF(1915, 1045));
        state.ResumeTiming();
        panorama.mouse(QEvent::GraphicsSceneMouseRelease, QPointF(1915, 1045));
        stack.undo();
    }
    if (stack.count() == 0)
        state.SkipWithError("no command was pushed");
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_CommitAndUndoAMoveOfFiveThousand)->Unit(benchmark::kMillisecond);

} // namespace
