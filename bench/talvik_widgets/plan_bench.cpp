/*
 * Times the plan's repaints and its pointer-driven selection and moves, with no window on screen.
 * Each benchmark builds its scene or layer before the timed loop, and an iteration then does one
 * step's work: a paint into a full-HD image, a new band, or a move with its commit. The painting
 * benchmarks take their case from state.range, so the argument lists at each registration must
 * keep the order in which the function reads them.
 */
#include "orvello_test/rect_plan_scene.h"
#include "talvik_widgets/plan/layer_compositor.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The plan repaints its background on every scroll and zoom step, and the
// band and moves run on every pointer move: each must fit in a frame
// (16 ms) on a 1920 × 1080 plan.

namespace {

constexpr QSize FrameSize(1920, 1080);

// One repaint of a full-HD viewport at the zoom: the exposed scene area is
// what the viewport shows, cut to the plan.
void paintBackground(benchmark::State &state, int gridStyle)
{
    const int spacing = int(state.range(0));
    // Benchmark arguments are integers, so the zoom comes in percent: 10, 100 and 400 become 0.1,
    // 1 and 4.
    const double zoom = state.range(1) / 100.0;
    OrvelloTest::RectPlanScene scene(QRectF(QPointF(0, 0), FrameSize));
    scene.setBackgroundColour(Qt::white);
    scene.setGridStyle(gridStyle);
    scene.setGridSpacing(uint(spacing));
    scene.setGridSubdivisions(5);
    QGraphicsView view(&scene);
    view.setTransform(QTransform::fromScale(zoom, zoom));
    // At zoom 4 the viewport shows 480 × 270 scene units, which fill the frame. At 0.1 it would
    // show 19200 × 10800; cut to a plan of 1920 × 1080, that leaves a target of 192 × 108 pixels.
    const QRectF exposed = QRectF(0, 0, FrameSize.width() / zoom, FrameSize.height() / zoom) & scene.sceneRect();
    QImage frame(FrameSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        scene.render(&painter, QRectF(QPointF(0, 0), exposed.size() * zoom), exposed);
        painter.end();
        benchmark::ClobberMemory();
    }
}

void BM_DrawBackgroundLines(benchmark::State &state)
{
    paintBackground(state, Talvik::PlanScene::LineGrid);
}
void BM_DrawBackgroundDots(benchmark::State &state)
{
    paintBackground(state, Talvik::PlanScene::DotGrid);
}
// Spacing first, then zoom in percent: nine runs, whose spacing on screen goes from 0.1 pixels (1
// at 10 %) to 96 pixels (24 at 400 %).
BENCHMARK(BM_DrawBackgroundLines)->ArgsProduct({{1, 10, 24}, {10, 100, 400}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawBackgroundDots)->ArgsProduct({{1, 10, 24}, {10, 100, 400}})->Unit(benchmark::kMillisecond);

// An 8K background image fitted or filled into the plan, repainted as a
// scroll or zoom step does.
void BM_ImageLayerRepaint(benchmark::State &state)
{
    // Declared before the compositor and so destroyed after it: the image file exists for as long
    // as a layer could read it.
    QTemporaryDir dir;
    QImage image(7680, 4320, QImage::Format_RGB32);
    QPainter imagePainter(&image);
    QLinearGradient gradient(0, 0, 7680, 4320);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    imagePainter.fillRect(image.rect(), gradient);
    imagePainter.end();
    const QString path = dir.filePath("background.bmp");
    if (!image.save(path)) {
        state.SkipWithError("cannot write the image");
        return;
    }
    Talvik::LayerCompositor compositor;
    auto layer = compositor.addLayer<Talvik::ImageLayer>();
    // At 1920 × 1620 the rectangle has another shape than the image: the width asks for a scale of
    // 0.25 and the height for 0.375, so fitting and filling give different work. It also reaches
    // below the frame.
    layer->setRect(QRectF(QPointF(0, 0), QSizeF(FrameSize.width(), FrameSize.height() * 1.5)));
    layer->setImagePath(path);
    layer->setScalingMode(int(state.range(0)));
    QImage frame(FrameSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        compositor.paint(painter, QRectF(QPointF(0, 0), QSizeF(FrameSize)));
        painter.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ImageLayerRepaint)
    ->Arg(Talvik::ImageLayer::Fit)
    ->Arg(Talvik::ImageLayer::Fill)
    ->Unit(benchmark::kMillisecond);

// Boxes of 15 at a pitch of 19, row by row. 5000 of them make 50 rows and end at (1896, 946),
// inside a full-HD scene; 500 make 5 rows.
void addGridOfBoxes(OrvelloTest::RectPlanScene &scene, int count)
{
    const int columns = 100;
    for (int i = 0; i < count; ++i)
        scene.addBox(QRectF((i % columns) * 19, (i / columns) * 19, 15, 15));
}

// A live rubber band over 5000 items: one selection per pointer move.
void BM_RubberBandMove(benchmark::State &state)
{
    OrvelloTest::RectPlanScene scene(QRectF(QPointF(0, 0), FrameSize));
    addGridOfBoxes(scene, 5000);
    int step = 0;
    for (auto _ : state) {
        // The free corner runs diagonally and wraps on each axis by itself: step 899 is at (1099,
        // 999), step 900 at (1100, 100). The band therefore mostly grows a little, and now and
        // then shrinks a lot.
        const QPointF current(200 + (step % 1600), 100 + (step % 900));
        scene.rubberBandSelect(QPointF(5, 5), current, {}, Talvik::PlanScene::SelectionDragging);
        ++step;
    }
}
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMillisecond);

// The caller owns the event. A move carries no button of its own, just the held left one, as Qt
// reports it; the button-down position is fixed at (5, 5) and has to match where the press is
// sent.
QGraphicsSceneMouseEvent *mouseEvent(QEvent::Type type, QPointF scenePos)
{
    auto *event = new QGraphicsSceneMouseEvent(type);
    event->setScenePos(scenePos);
    event->setScreenPos(scenePos.toPoint());
    event->setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event->setButtons(Qt::LeftButton);
    event->setButtonDownScreenPos(Qt::LeftButton, QPoint(5, 5));
    event->setButtonDownScenePos(Qt::LeftButton, QPointF(5, 5));
    return event;
}

// Dragging 500 selected items: every pointer move shifts them, and a commit
// hands the offset to the editor.
void BM_MoveAndCommit500(benchmark::State &state)
{
    OrvelloTest::RectPlanScene scene(QRectF(QPointF(0, 0), FrameSize * 4));
    addGridOfBoxes(scene, 500);
    for (QGraphicsItem *item : scene.items())
        item->setSelected(item != scene.bandItem() && item != scene.lassoItem());
    // The press falls inside the first box, which is selected by now. It is sent once and no
    // release follows, so all the timed moves belong to one drag.
    std::unique_ptr<QGraphicsSceneMouseEvent> press(mouseEvent(QEvent::GraphicsSceneMousePress, QPointF(5, 5)));
    QCoreApplication::sendEvent(&scene, press.get());
    int step = 0;
    for (auto _ : state) {
        // Targets stay at least 20 units from the press on both axes.
        const QPointF to(5 + 20 + (step % 200), 5 + 20 + (step % 100));
        std::unique_ptr<QGraphicsSceneMouseEvent> move(mouseEvent(QEvent::GraphicsSceneMouseMove, to));
        QCoreApplication::sendEvent(&scene, move.get());
        scene.commitMove(false);
        ++step;
    }
    // The total over the run, not a rate: zero would mean that the timed moves committed nothing.
    state.counters["commits"] = double(scene.commits.size());
}
BENCHMARK(BM_MoveAndCommit500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
