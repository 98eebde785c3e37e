// The Panorama view's canvas on a panorama holding 5,000 content instances,
// its plan 1920 by 1080 pixels and zoomed to fit, driven as the pointer
// drives it: a drag step of one instance and of all of them, a repaint with
// nothing moved, a rubber band over all of them, and the release of a move
// with its undo. Each time is the user's: the event, then the event loop run
// until idle with the paint of the plan into the window's backing store.
//
// The canvas runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.

#include "../bench_application.h"
#include "view_action.h"

#include "edit_commands/content_instance_commands.h"
#include "kiv/content_instance.h"
#include "kiv/panorama.h"
#include "kiv/root_objects.h"
#include "kiv/view_states.h"
#include "panorama_views/panorama_canvas.h"
#include "panorama_views/panorama_plan_scene.h"
#include "panorama_views/panorama_plan_view.h"
#include "panorama_views/panorama_scene_manager.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/transponder.h"
#include "talvik_core/archive/undo_controller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using Kiv::PanoramaContentInstance;

constexpr int kInstances = 5000;

QApplication &application()
{
    // The record types before the application, as the program registers them.
    static const bool registered = [] {
        registerArchiveTypes();
        return true;
    }();
    Q_UNUSED(registered)
    return benchApplication("panorama_scene_bench");
}

// A location with one 2400 by 1400 panorama, most of it covered by 5,000
// instances of 18 by 20 pixels, and the canvas active on it with the
// archive's changes routed to it as the application routes them.
class BenchCanvas
{
public:
    BenchCanvas()
    {
        Archive::DatabaseFormat format;
        format.name = "panorama scene bench";
        m_id = Archive::createDatabase(format, Archive::locationArrayDefinitions());
        Archive::setCurrentDatabaseId(qint32(m_id));
        Archive::EditTransaction transaction(m_id);
        Kiv::ensureRootObjects(m_id);
        auto panorama = Archive::ObjectPtr::make<Kiv::Panorama>(1, "Wall");
        panorama.as<Kiv::Panorama>()->setSize(QSize(2400, 1400));
        Archive::addObject(Kiv::Panorama::arrayId, m_panoramaId, panorama);
        for (quint32 i = 0; i < kInstances; ++i) {
            PanoramaContentInstance instance;
            instance.setPanoramaId(qint32(m_panoramaId));
            instance.setContentTarget(quint8(i % 8));
            instance.setPosition(QPoint(int(i % 100) * 19, int(i / 100) * 21));
            instance.setWidth(18);
            instance.setHeight(20);
            instance.setZOrder(qint32(i));
            quint32 id = Archive::noObjectId;
            Archive::addObject(PanoramaContentInstance::arrayId, id,
                               Archive::ObjectPtr::make<PanoramaContentInstance>(instance));
        }
        auto &state = *Archive::editObject(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId)
                           .as<Kiv::PanoramaViewState>();
        state.setTabIds({qint32(m_panoramaId)});
        state.setCurrentTabId(qint32(m_panoramaId));
        transaction.commit();
        updateContentStackingRange();

        canvas = std::make_unique<PanoramaCanvas>(nullptr);
        m_panoramas.emplace(Kiv::Panorama::arrayId);
        m_panoramas->setCallback([this](const Archive::ArrayChangeSignal &change) {
            canvas->onPanoramaArrayChanged(Archive::ArrayChange<Kiv::Panorama>(change));
        });
        m_contents.emplace(PanoramaContentInstance::arrayId);
        m_contents->setCallback([this](const Archive::ArrayChangeSignal &change) {
            canvas->onContentArrayChanged(Archive::ArrayChange<PanoramaContentInstance>(change));
        });
        m_viewState.emplace(Kiv::PanoramaViewState::arrayId, Kiv::PanoramaViewState::objectId);
        m_viewState->setCallback(
            [this](const Archive::ObjectChangeSignal &change) { canvas->onViewStateChanged(change); });
        canvas->activate();
        // The plan takes 1920 by 1080 beside the project contents panel.
        auto *splitter = canvas->findChild<QSplitter *>(QStringLiteral("panoramaLeftSplitter"));
        canvas->resize(260 + splitter->handleWidth() + 1920, 1080);
        canvas->show();
        splitter->setSizes({260, 1920});
        OrvelloBench::runUntilIdle();
        plan().zoomToFit();
        m_paints.emplace(plan().viewport());
        OrvelloBench::runUntilIdle();
    }
    ~BenchCanvas()
    {
        m_paints.reset();
        m_viewState.reset();
        m_contents.reset();
        m_panoramas.reset();
        canvas.reset();
        UndoController::instance()->stack()->clear();
        Archive::setCurrentDatabaseId(-1);
        Archive::destroyDatabase(m_id);
    }

    PanoramaPlanView &plan() { return *canvas->planView(); }
    PanoramaPlanScene &scene() { return *canvas->sceneManager()->sceneFor(m_panoramaId); }
    QSize planSize() { return plan().viewport()->size(); }

    // The pointer at a scene point, the left button as given.
    void mouse(QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local = plan().mapFromScene(at);
        const QPointF global = plan().viewport()->mapToGlobal(local);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, local, global, button, buttons, modifiers);
        QApplication::sendEvent(plan().viewport(), &event);
    }
    void press(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    }
    void drag(const QPointF &at) { mouse(QEvent::MouseMove, at, Qt::LeftButton); }
    void release(const QPointF &at) { mouse(QEvent::MouseButtonRelease, at, Qt::NoButton); }

    // The event loop until idle; a step that should have painted and did
    // not would time nothing worth knowing.
    void settle(benchmark::State &state)
    {
        OrvelloBench::runUntilIdle();
        if (!m_paints->takePainted())
            state.SkipWithError("the plan was not painted");
    }

    void selectAll()
    {
        BitSet all(PanoramaPlanScene::selectionSize);
        for (const auto &[id, item] : scene().contentItems())
            all.set(id);
        scene().setSelectedContents(all);
        OrvelloBench::runUntilIdle();
    }

    // Before the canvas: widgets need the application.
    QApplication &app = application();
    std::unique_ptr<PanoramaCanvas> canvas;

private:
    quint32 m_id = 0;
    quint32 m_panoramaId = Archive::noObjectId;
    std::optional<Archive::ArrayTransponder> m_panoramas;
    std::optional<Archive::ArrayTransponder> m_contents;
    std::optional<Archive::ObjectTransponder> m_viewState;
    std::optional<OrvelloBench::PaintCount> m_paints;
};

// The last instance sits at 1881,1029 (18 by 20); the steps go right of it
// and back, over the panorama's free part.
constexpr double kGrabX = 1890;
constexpr double kGrabY = 1040;

// Presses on the last instance and drags it far enough to be moving.
void startDrag(BenchCanvas &canvas)
{
    canvas.press(QPointF(kGrabX, kGrabY));
    canvas.drag(QPointF(kGrabX + 10, kGrabY));
    canvas.drag(QPointF(kGrabX + 20, kGrabY));
    OrvelloBench::runUntilIdle();
}

void dragSteps(benchmark::State &state, BenchCanvas &canvas)
{
    double x = kGrabX + 20;
    double direction = 1;
    for (auto _ : state) {
        if (x < kGrabX + 10 || x > kGrabX + 300)
            direction = -direction;
        x += direction * 3;
        canvas.drag(QPointF(x, kGrabY));
        canvas.settle(state);
    }
    canvas.release(QPointF(x, kGrabY));
    OrvelloBench::runUntilIdle();
}

// One instance selected and dragged: the other 4,999 stay where they are.
void BM_DragStepOfOne(benchmark::State &state)
{
    BenchCanvas canvas;
    startDrag(canvas);
    dragSteps(state, canvas);
    state.counters["plan_width"] = canvas.planSize().width();
}
BENCHMARK(BM_DragStepOfOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// All selected, the last pressed: each pointer step moves every item.
void BM_DragStepOfFiveThousand(benchmark::State &state)
{
    BenchCanvas canvas;
    canvas.selectAll();
    startDrag(canvas);
    dragSteps(state, canvas);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_DragStepOfFiveThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole plan painted again with nothing moved (the window uncovered, a
// preview frame), one instance selected.
void BM_RepaintUnmoved(benchmark::State &state)
{
    BenchCanvas canvas;
    canvas.press(QPointF(kGrabX, kGrabY));
    canvas.release(QPointF(kGrabX, kGrabY));
    OrvelloBench::runUntilIdle();
    for (auto _ : state) {
        canvas.plan().viewport()->update();
        canvas.settle(state);
    }
}
BENCHMARK(BM_RepaintUnmoved)->Unit(benchmark::kMillisecond)->UseRealTime();

// A rubber band from the panorama's free corner over every instance,
// released.
void BM_RubberBandOverFiveThousand(benchmark::State &state)
{
    BenchCanvas canvas;
    for (auto _ : state) {
        canvas.press(QPointF(2390, 1390));
        canvas.drag(QPointF(2000, 1200));
        canvas.drag(QPointF(-2, -2));
        canvas.release(QPointF(-2, -2));
        canvas.settle(state);
        state.PauseTiming();
        if (canvas.scene().selection().count() != std::size_t(kInstances))
            state.SkipWithError("the band did not select every instance");
        canvas.scene().setSelectedContents(BitSet());
        OrvelloBench::runUntilIdle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_RubberBandOverFiveThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drag of everything released into one command, and its undo, each with
// the repaint it causes.
void BM_CommitAndUndoAMoveOfFiveThousand(benchmark::State &state)
{
    BenchCanvas canvas;
    canvas.selectAll();
    QUndoStack &stack = *UndoController::instance()->stack();
    for (auto _ : state) {
        state.PauseTiming();
        startDrag(canvas);
        state.ResumeTiming();
        canvas.release(QPointF(kGrabX + 20, kGrabY));
        canvas.settle(state);
        stack.undo();
        canvas.settle(state);
    }
    if (stack.count() == 0)
        state.SkipWithError("no command was pushed");
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CommitAndUndoAMoveOfFiveThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
