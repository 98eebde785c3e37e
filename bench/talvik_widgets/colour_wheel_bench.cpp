#include "talvik_widgets/colour_picker/hs_picker.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

// The colour picker's wheel is rebuilt whenever its diameter changes, which
// happens on every step of a window resize: building it must stay well
// inside a frame (16 ms) at the sizes the picker is shown at.

namespace {

// The way most colour wheels are written: one arctangent and one colour
// conversion for every pixel of the square.
QImage naiveWheel(int diameter)
{
    QImage image(diameter, diameter, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const int radius = diameter / 2;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const double dx = x - radius;
            const double dy = y - radius;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance > radius)
                continue;
            double angle = std::atan2(dx, -dy);
            if (angle < 0)
                angle += 2 * std::numbers::pi;
            image.setPixelColor(
                x, y, QColor::fromHsvF(float(angle / (2 * std::numbers::pi)), float(distance / radius), 1.0f));
        }
    }
    return image;
}

// The kit's wheel: an eighth of the disc computed and mirrored, in colour and
// grey, turned into the two pixmaps the widget keeps.
void BM_BuildWheel(benchmark::State &state)
{
    const int diameter = int(state.range(0));
    for (auto _ : state) {
        Talvik::HSPicker::WheelImages images = Talvik::HSPicker::renderWheel(diameter);
        QPixmap colour = QPixmap::fromImage(images.colour);
        QPixmap grey = QPixmap::fromImage(images.grey);
        benchmark::DoNotOptimize(colour);
        benchmark::DoNotOptimize(grey);
    }
}

// The per-pixel peer, colour only, for comparison.
void BM_BuildWheelPerPixel(benchmark::State &state)
{
    const int diameter = int(state.range(0));
    for (auto _ : state) {
        QPixmap colour = QPixmap::fromImage(naiveWheel(diameter));
        benchmark::DoNotOptimize(colour);
    }
}

} // namespace

BENCHMARK(BM_BuildWheel)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildWheelPerPixel)->Arg(200)->Arg(600)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pixmaps need a GUI application.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
