/*
 * Times the clip model, its folder filter and the painted grid on one library, which library()
 * builds on first use and the cases then share. Clips go from an archive database into
 * MediaClipModel, from there through a filter model and, for painting, into a MediaLibraryWidget.
 * The model and the metadata provider outlive each case, so what one case leaves in them is there
 * for the next. main() must create the QApplication before the cases run, because they build the
 * library and the widgets.
 */
#include "forvane/object_folder.h"
#include "kiv/operations/folder_operations.h"
#include "kiv/operations/media_clip_operations.h"
#include "kiv/root_objects.h"
#include "media_library_views/kiv_media_library.h"
#include "media_library_views/media_clip_model.h"
#include "media_library_views/media_clip_model_kiv_project_strategy.h"
#include "media_library_views/media_library_widget.h"
#include "media_sync/media/media_metadata_provider.h"
#include "record_kit/stored_types.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/archive_schema.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/archive/edit_transaction.h"
#include "talvik_core/archive/format_descriptor.h"
#include "talvik_widgets/input/segmented_control.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>

// A library of 5,000 clips in 100 folders, one of them holding 2,000 (far
// beyond a location's 200 clips, so the arrays are made larger here): the
// model's reset when a location opens (target 100 ms), showing the big
// folder (30 ms), one keystroke of a recursive search (30 ms), and painting
// the view with the metadata cache cold and warm (no stall over 50 ms).

namespace {

constexpr int clipCount = 5000;
constexpr int folderCount = 100;
constexpr int bigFolderClips = 2000;

// An edit that throws leaves before the commit. The transaction names no database, so BenchLibrary
// makes its own the current one before the first call.
template<class Edit>
void commitEdit(Edit edit)
{
    Archive::EditTransaction transaction;
    edit();
    transaction.commit();
}

class BenchLibrary
{
public:
    BenchLibrary()
    {
        registerArchiveTypes();
        // Copies the rows up to and including the kSchemaEnd one, since createDatabase() is handed
        // a pointer without a count.
        for (const Archive::ArraySchema *row = Archive::locationArrayDefinitions();; ++row) {
            m_schema.push_back(*row);
            if (row->arrayId == Archive::kSchemaEnd)
                break;
            // Raises these three arrays to 3 * 5,000 = 15,000 entries. Only the copy is changed;
            // the location's own definitions keep their limits.
            if (row->arrayId == 3 || row->arrayId == 4 || row->arrayId == 9)
                m_schema.back().capacity = 3 * clipCount;
        }
        m_id = Archive::createDatabase(Archive::makeLocationFormat(INT_MAX, INT_MAX), m_schema.data());
        Archive::setCurrentDatabaseId(qint32(m_id));
        commitEdit([] { Kiv::ensureRootObjects(); });
        fill();
        model = std::make_unique<MediaClipModel>(
            &provider, std::make_unique<MediaClipModelKivProjectStrategy>([] { return QUuid(); }));
        // Comes after fill(), so that the model loads the full library. This is the model's own
        // reset(); model.reset() in the destructor is the pointer's and destroys the model.
        model->reset();
    }
    ~BenchLibrary()
    {
        // The model was given a pointer to the provider and shows what the database holds, so it
        // is destroyed while both still exist.
        provider.reset();
        model.reset();
        Archive::destroyDatabase(m_id);
    }

    quint32 bigFolder = 0;
    MediaMetaDataProvider provider;
    std::unique_ptr<MediaClipModel> model;

private:
    void fill()
    {
        std::vector<quint32> folders;
        commitEdit([&] {
            for (int i = 0; i < folderCount; ++i) {
                KivOperations::FolderUndoData folder(0);
                KivOperations::createObjectFolder(QStringLiteral("Folder %1").arg(i), folder);
                folders.push_back(folder.getFolderId());
            }
        });
        bigFolder = folders.front();
        commitEdit([&] {
            for (int i = 0; i < clipCount; ++i) {
                const QString path = m_files.filePath(QStringLiteral("clip %1.mp4").arg(i));
                QFile file(path);
                // Each file holds just its own path as text: there is a file at every path, its
                // contents differ from the others, and there is no video in it to decode.
                if (file.open(QIODevice::WriteOnly))
                    file.write(path.toUtf8());
                // The first 2,000 clips fill the big folder; the other 3,000 go in turn to the
                // remaining 99, 30 or 31 to each. Clip 2000 gets index 1 + 2000 % 99 = 21. The
                // added 1 skips the big folder at index 0.
                const quint32 folder =
                    i < bigFolderClips ? bigFolder : folders[1 + std::size_t(i) % (folders.size() - 1)];
                KivOperations::MediaClipUndoData clip(folder, -1);
                KivOperations::createMediaClip(path, QString(), clip);
            }
        });
    }

    // As a member, the changed schema outlasts the database, which the destructor's body destroys
    // before the members go.
    std::vector<Archive::ArraySchema> m_schema;
    quint32 m_id = 0;
    QTemporaryDir m_files;
};

// The static is built once, on the first call, and kept when a benchmark function is run again to
// settle its iteration count. The cases call this ahead of their loops, so building is not timed.
BenchLibrary &library()
{
    static BenchLibrary instance;
    return instance;
}

void BM_ModelReset(benchmark::State &state)
{
    BenchLibrary &bench = library();
    for (auto _ : state)
        bench.model->reset();
    state.counters["rows"] = bench.model->rowCount();
}
BENCHMARK(BM_ModelReset)->Unit(benchmark::kMillisecond);

void BM_ShowFolderOf2000(benchmark::State &state)
{
    BenchLibrary &bench = library();
    ObjectFolderFilterModel filter;
    filter.setSourceModel(bench.model.get());
    for (auto _ : state) {
        state.PauseTiming();
        // Goes back to folder 0 outside the timed part; without it, every round after the first
        // would set the folder already shown.
        filter.setFolder(0);
        state.ResumeTiming();
        filter.setFolder(qint32(bench.bigFolder));
        // Asking for the row count is timed too, since a sort and filter proxy may put off mapping
        // its rows until it is asked.
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_ShowFolderOf2000)->Unit(benchmark::kMillisecond);

void BM_RecursiveSearchKeystroke(benchmark::State &state)
{
    BenchLibrary &bench = library();
    ObjectFolderFilterModel filter;
    filter.setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter.setSourceModel(bench.model.get());
    filter.setFolder(0);
    filter.setRecursive(true);
    filter.setFilterFixedString(QStringLiteral("clip 1"));
    bool longer = true;
    for (auto _ : state) {
        // Switches between the longer and the shorter text, so every round changes the filter:
        // half of them type a letter, half delete one. The filter starts on the shorter text, so
        // the first round is a change as well.
        filter.setFilterFixedString(longer ? QStringLiteral("clip 12") : QStringLiteral("clip 1"));
        longer = !longer;
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_RecursiveSearchKeystroke)->Unit(benchmark::kMillisecond);

// One paint of the grid showing the big folder; cold starts each paint with
// the metadata provider emptied, so every visible clip is asked about anew.
void paintViewport(benchmark::State &state, bool cold)
{
    BenchLibrary &bench = library();
    MediaLibraryWidget widget(std::make_unique<KivMediaLibrary::ObjectFolderStrategy>());
    widget.addTab(MediaLibraryWidget::MediaClipTab,
                  std::make_unique<KivMediaLibrary::MediaClipType>(bench.model.get()));
    widget.selectFirstTab();
    widget.resize(400, 800);
    widget.findChild<Talvik::SegmentedControl *>(QStringLiteral("viewEdit"))->clickSegment(1);
    widget.show();
    QCoreApplication::processEvents();
    // Shown as going down into it would show it.
    static_cast<ObjectFolderFilterModel *>(widget.currentFilterModel())->setFolder(qint32(bench.bigFolder));
    // Lets the layout and the folder change settle before the loop, and before the viewport's size
    // is taken for the image.
    QCoreApplication::processEvents();
    QWidget *viewport = widget.itemView()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Emptied with the clock stopped, so a cold paint is charged for asking about its
            // clips but not for clearing the cache.
            bench.provider.reset();
            state.ResumeTiming();
        }
        QPainter painter(&image);
        viewport->render(&painter);
    }
    state.counters["items"] = widget.currentFilterModel()->rowCount();
    // Requests the paints have started are waited for after the loop, so they neither count in the
    // time nor run on into the next case.
    bench.provider.waitForRequests();
}

void BM_PaintViewportColdCache(benchmark::State &state)
{
    paintViewport(state, true);
}
BENCHMARK(BM_PaintViewportColdCache)->Unit(benchmark::kMillisecond);

void BM_PaintViewportWarmCache(benchmark::State &state)
{
    paintViewport(state, false);
}
BENCHMARK(BM_PaintViewportWarmCache)->Unit(benchmark::kMillisecond);

} // namespace

// The platform is set first because QApplication reads it when constructed; offscreen needs no
// display. QApplication and then Initialize() each take their own options out of argc and argv.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
