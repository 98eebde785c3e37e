// Converting the images of an old theme into resource files of the project
// folder: one theme whose first image table holds 300 pictures of 1024 by
// 600 pixels, each decoded, fitted to the small screen, encoded again and
// written; the whole theme repair step inside its transaction, the files
// removed between iterations (untimed).

#include "forvane/interface/themes/interface_theme.h"
#include "orvello_test/scoped_database.h"
#include "project_loading/forvane_project_store.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kImages = 300;

// Each picture differs, as the resource store keeps one file per content.
QByteArray legacyPicture(int seed)
{
    QImage image(1024, 600, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + seed) & 0xFF, (y * 3 + seed) & 0xFF, ((x ^ y) + seed * 7) & 0xFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

void BM_LegacyThemeImages(benchmark::State &state)
{
    registerArchiveTypes();
    LegacyStreamedData::LegacyThemeImages images;
    for (int i = 0; i < kImages; ++i)
        images.imageTables[0].emplace(quint32(i), LegacyStreamedData::LegacyImage{legacyPicture(i), 0});

    QTemporaryDir folder;
    const uint32_t databaseId = ForvaneProjectStore::createProjectDatabase(
        Archive::makeFrameworkFormat(INT_MAX, INT_MAX), Archive::forvaneArrayDefinitions());
    OrvelloTest::commitRecord(Forvane::InterfaceTheme::arrayId, Forvane::InterfaceTheme(), 0, databaseId);

    for (auto _ : state) {
        LegacyStreamedData legacy;
        legacy.themeImages[0] = images;
        ProjectRepair::RepairContext context(databaseId, 266, &legacy, folder.path());
        {
            Archive::EditTransaction transaction(databaseId);
            ProjectRepair::repairThemes(context);
            // Rolled back: the next iteration converts the same theme again.
        }
        state.PauseTiming();
        QDir(folder.filePath("resources")).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["images"] = kImages;
    Archive::destroyDatabase(databaseId);
}
BENCHMARK(BM_LegacyThemeImages)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
