/*
 * Checks that decoded video turns into the expected frame array files, first through
 * writeFrameArrays with targets built by hand, then through PlaylistBuilder::buildFrameArray on
 * records committed to a project database. Expected bytes come from ffmpeg's own output for the
 * same crop and scale, or from the full array when a controller's copy is compared with it. The
 * clip is encoded once per test suite and shared through static pointers, while output goes to a
 * folder belonging to the test. Laying the cells out again with the same lookup tells the
 * comparison where each cell's slots lie.
 */
#include "media_sync/build/frame_array_build.h"
#include "media_sync/build/frame_array_file.h"
#include "media_sync/build/playlist_builder.h"
#include "media_sync/media/video_reader.h"

#include "build_location.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/fixture_pixmat_source.h"
#include "forvane/output/universe.h"
#include "forvane/pixel_matrix.h"
#include "orvello_test/log_capture.h"
#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

using OrvelloTest::TempDir;

namespace {

QByteArray readAll(const QString &path)
{
    return TempDir::readFile(path);
}

// What ffmpeg's own crop and scale give for a clip, as 32-bit BGRA pixels.
struct Reference
{
    QByteArray pixels;
    int width = 0;
    int height = 0;

    // A frame takes width * height * 4 bytes, 768 for 16 x 12. Width and height must be set first,
    // as the default zeros would divide by zero.
    int frames() const { return pixels.size() / (width * height * 4); }
    // Red, green, blue of a pixel; black outside the picture.
    std::array<quint8, 3> at(int frame, int x, int y) const
    {
        // Without this check x = 20 in a picture 16 wide would read pixel 4 of the next row. The
        // frame number is not checked here, so callers compare the frame counts first.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {0, 0, 0};
        // The first factor is widened to qint64, so the offset of a late frame in a long clip does
        // not overflow int. Blue comes first in memory, hence the reversed indices in the return
        // below.
        const char *bgra = pixels.constData() + (qint64(frame) * width * height + qint64(y) * width + x) * 4;
        return {quint8(bgra[2]), quint8(bgra[1]), quint8(bgra[0])};
    }
};

// The slot bytes a cell's colour becomes through a model's entry.
std::array<quint8, 3> slotBytes(const std::array<quint8, 3> &rgb, const FrameArrayColourEntry &entry)
{
    // The slot holds the complement of the colour: white (255) goes in as component 0 and black as
    // 255. Bit c of invertFlags then decides whether component c runs backwards through its low to
    // high range.
    std::array<quint8, 3> out{};
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = frameArraySlotByte(quint8(255 - rgb[c]), entry.low[c], entry.high[c], entry.invertFlags & (1u << c));
    return out;
}

// Every slot of every frame within 2 of what the reference gives.
void expectFramesMatch(const QByteArray &file, const FrameArrayWriter &layout, const FrameArrayCells &cells,
                       const Reference &reference)
{
    // A slot is three bytes. The asserts that follow compare size, header and frame count before
    // the loops index into the file, so a short or misdescribed file fails here and is not read
    // past its end.
    const quint32 frameSize = 3 * layout.slotCount;
    ASSERT_GE(file.size(), 12);
    ASSERT_EQ(qFromBigEndian<quint32>(file.constData() + 4), frameSize);
    const quint32 frameCount = qFromBigEndian<quint32>(file.constData() + 8);
    ASSERT_EQ(qint64(file.size()), 12 + qint64(frameSize) * frameCount);
    ASSERT_EQ(int(frameCount), reference.frames());
    // Collects the largest deviation over the whole array, so a wrong layout gives one failure and
    // not thousands.
    int worst = 0;
    for (quint32 f = 0; f < frameCount; ++f) {
        for (std::size_t i = 0; i < cells.cells.size(); ++i) {
            const auto rgb = reference.at(int(f), cells.cells[i].x, cells.cells[i].y);
            // layout.cells runs parallel to cells.cells: the same index gives the position in the
            // picture and the slots in the file.
            const FrameArrayWriter::Cell &cell = layout.cells[i];
            for (std::size_t j = 0; j < cell.modelIds.size(); ++j) {
                const auto expected = slotBytes(rgb, layout.parameters.at(cell.modelIds[j]));
                // The address is the 12-byte header, then whole frames, then 3 bytes per slot.
                // With firstSlot 5 and j = 1 the colour starts at byte 18 of its frame.
                const char *slot = file.constData() + 12 + f * frameSize + 3 * (cell.firstSlot + j);
                for (std::size_t c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(quint8(slot[c])) - int(expected[c])));
            }
        }
    }
    EXPECT_LE(worst, 2);
}

FrameArrayColourEntry plainEntry()
{
    return {{0, 0, 0}, {255, 255, 255}, 0};
}

// Has a different range for each component, so mixed-up components show. Flag value 4 is bit 2,
// which inverts the third component alone.
FrameArrayColourEntry rangedEntry()
{
    return {{0, 40, 10}, {255, 200, 20}, 4};
}

class FrameArrayBuildTest : public ::testing::Test
{
protected:
    // Runs once for each suite that uses the fixture, so FrameArrayJobTest, which inherits it,
    // gets a clip of its own after the first suite's teardown has deleted the previous one.
    static void SetUpTestSuite()
    {
        clips = new TempDir;
        OrvelloTest::VideoClipOptions options;
        // The crops and expected sizes in the tests are worked out from a 320 x 240 clip that
        // yields 25 frames in its one second; change these values and those numbers go with them.
        options.width = 320;
        options.height = 240;
        options.seconds = 1;
        clip = new QString(OrvelloTest::makeVideoClip(clips->path(), QStringLiteral("clip.mp4"), options));
    }
    static void TearDownTestSuite()
    {
        delete clip;
        delete clips;
    }

    static TempDir *clips;
    static QString *clip;
};

TempDir *FrameArrayBuildTest::clips = nullptr;
QString *FrameArrayBuildTest::clip = nullptr;

// The decoded, cut and scaled frames give the cells' colours as ffmpeg's own
// crop and scale do, through each model's parameters; cells outside the
// picture are black, cells of two models get two slots.
TEST_F(FrameArrayBuildTest, FramesMatchFfmpegsCropAndScale)
{
    ASSERT_FALSE(clip->isEmpty());
    // Cuts 160 x 120 pixels at (40, 60) and shrinks them tenfold to 16 x 12, one pixel per cell.
    // The same string goes to the reader below, so both sides apply the same filter.
    const QString filter = QStringLiteral("crop=160:120:40:60,scale=16:12");
    Reference reference{OrvelloTest::decodeRawVideo(*clip, filter, QStringLiteral("bgra")), 16, 12};
    ASSERT_EQ(reference.frames(), 25);

    TempDir temp;
    FrameArrayTarget target;
    target.folder = temp.path() + QLatin1Char('/');
    target.key = QUuid::createUuid();
    target.cells.width = 16;
    target.cells.height = 12;
    // Elements are numbered row by row, y * 16 + x, from 0 to 191.
    quint32 element = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x, ++element)
            target.cells.cells.push_back({x, y, {element}});
    }
    // Element 5 is on model 1 and 999, a multiple of 3, on model 2, so cell 5 needs two slots and
    // all later cells move up by one.
    target.cells.cells[5].elementIds.push_back(999);
    // Column 20 lies outside the 16 columns of the picture. The cell still gets a slot, and its
    // black becomes component 255 in the file.
    target.cells.cells.push_back({20, 3, {1001}});
    target.lookup = [](quint32 id) -> std::optional<FrameArrayElementColour> {
        if (id % 3 == 0)
            return FrameArrayElementColour{2, rangedEntry()};
        return FrameArrayElementColour{1, plainEntry()};
    };
    target.frameCount = frameArrayFrameCount(25, 1000);
    ASSERT_EQ(target.frameCount, 25u);

    VideoReader reader;
    ASSERT_TRUE(reader.open(*clip));
    // Stays 0, so the decode runs to its end; what decodeAll returns is handed on as the verdict
    // on whether the frames are complete.
    const DecodeCancelFlag never{0};
    ASSERT_EQ(writeFrameArrays(target,
                               [&](const std::function<void(const Image &)> &sink) {
                                   return reader.decodeAll(
                                       filter, [&](int64_t, const Image &image) { sink(image); }, never);
                               }),
              FrameArrayOutcome::Built);

    // Repeats the layout without opening a file, just to learn where the slots are.
    FrameArrayWriter layout;
    layout.layOut(target.cells, target.lookup);
    // 192 cells with a slot each, one more for the second model of cell 5 and one for the cell
    // outside the picture.
    EXPECT_EQ(layout.slotCount, 16u * 12u + 2u);
    expectFramesMatch(readAll(frameArrayPath(target.folder, target.key)), layout, target.cells, reference);
}

// The duration is in milliseconds: 25 * 10000 / 1000 = 250. A missing rate or duration gives 1 and
// not 0. NaN needs its own case because it compares false with every number, so a check for rate
// <= 0 would let it pass.
TEST(FrameArrayFrameCount, RateTimesDuration)
{
    EXPECT_EQ(frameArrayFrameCount(25, 10000), 250u);
    EXPECT_EQ(frameArrayFrameCount(29.97, 1001), 29u) << "29.99997 frames, truncated";
    EXPECT_EQ(frameArrayFrameCount(0, 10000), 1u) << "no rate: one frame";
    EXPECT_EQ(frameArrayFrameCount(25, 0), 1u);
    EXPECT_EQ(frameArrayFrameCount(std::nan(""), 1000), 1u);
}

// A decode that stops early leaves nothing behind; the next build makes the
// array from the start.
TEST_F(FrameArrayBuildTest, AStoppedDecodeLeavesNoArray)
{
    TempDir temp;
    FrameArrayTarget target;
    target.folder = temp.path() + QLatin1Char('/');
    target.key = QUuid::createUuid();
    target.cells.width = 1;
    target.cells.height = 1;
    target.cells.cells.push_back({0, 0, {1}});
    target.lookup = [](quint32) { return std::optional<FrameArrayElementColour>({1, plainEntry()}); };
    target.frameCount = 25;
    target.copyControllers = {3};
    // No mask for the controller means that no cell is selected; its copy is still made, with a
    // header and no slots.
    target.maskOf = [](quint32) { return nullptr; };
    // Makes a frame source that delivers the given number of white 1 x 1 images and reports
    // success only for 25, the target's frame count.
    const auto stopAfter = [](int frames) {
        return [frames](const std::function<void(const Image &)> &sink) {
            Image white(1, 1, Image::FormatRgb32);
            white.fill(0xFFFFFFFF);
            for (int i = 0; i < frames; ++i)
                sink(white);
            return frames == 25;
        };
    };
    EXPECT_EQ(writeFrameArrays(target, stopAfter(10)), FrameArrayOutcome::Stopped);
    // Hidden files are listed too, so a leftover temporary file would be found whatever its name.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QDir(temp.filePath("3")).exists()) << "no copy of a stopped array";

    EXPECT_EQ(writeFrameArrays(target, stopAfter(25)), FrameArrayOutcome::Built);
    const QByteArray full = readAll(frameArrayPath(target.folder, target.key));
    // One slot in 25 frames is 75 bytes.
    EXPECT_EQ(full.mid(12), QByteArray(75, '\0')) << "white shows as 0 through a plain parameter";
    EXPECT_EQ(readAll(frameArrayPath(target.folder + "3/", target.key)).size(), 12) << "an empty copy";
    // This source delivers nothing and reports a stop, so running it would give Stopped. Reused
    // therefore has to come from the array already on disk.
    EXPECT_EQ(writeFrameArrays(target, stopAfter(0)), FrameArrayOutcome::Reused);
}

// A controller's copy takes a cell's slots from where the build put them:
// here the selected cell follows a cell of two slots and has two itself.
TEST_F(FrameArrayBuildTest, CopiesFollowTheSlotsOfTheBuild)
{
    TempDir temp;
    FrameArrayTarget target;
    target.folder = temp.path() + QLatin1Char('/');
    target.key = QUuid::createUuid();
    target.cells.width = 4;
    target.cells.height = 1;
    // Elements 1-3 show colour through model 1, 4-6 through model 2; 9
    // shows none.
    target.cells.cells = {{0, 0, {9}}, {1, 0, {1, 4}}, {2, 0, {2, 5}}, {3, 0, {3}}};
    target.lookup = [](quint32 id) -> std::optional<FrameArrayElementColour> {
        if (id == 9)
            return FrameArrayElementColour{3, std::nullopt};
        return FrameArrayElementColour{id <= 3 ? 1u : 2u, plainEntry()};
    };
    target.frameCount = 2;
    target.copyControllers = {3};
    // A cleared bit marks an element the controller outputs. Only 5 is cleared, yet cell 2 = {2,
    // 5} goes into the copy with both its slots: one selected element is enough for the whole
    // cell.
    BitSet mask = BitVector::make(10);
    BitVector::set(mask, 5, false);
    target.maskOf = [&](quint32) { return &mask; };
    const auto decode = [](const std::function<void(const Image &)> &sink) {
        for (quint32 frame = 0; frame < 2; ++frame) {
            Image image(4, 1, Image::FormatRgb32);
            // Each pixel is a different multiple, 1 to 8, of red 10, green 20, blue 30. The
            // largest blue is 240, so nothing carries into the next component. Cell 2 of frame 0
            // has factor 3, colour (30, 60, 90), stored as 225, 195, 165.
            for (int x = 0; x < 4; ++x)
                qToUnaligned<quint32>(0xFF000000u | (0x0A141Eu * quint32(x + 1 + 4 * frame)), image.bits() + x * 4);
            sink(image);
        }
        return true;
    };
    ASSERT_EQ(writeFrameArrays(target, decode), FrameArrayOutcome::Built);
    const QByteArray full = readAll(frameArrayPath(target.folder, target.key)).mid(12);
    // Slots per cell are 0, 2, 2 and 1, which makes 5 slots or 15 bytes a frame. Cell 2 starts at
    // slot 2, so its bytes are 6 to 11.
    ASSERT_EQ(full.size(), 2 * 15);
    const QByteArray copy = readAll(frameArrayPath(target.folder + "3/", target.key));
    ASSERT_EQ(copy.size(), 12 + 2 * 6);
    EXPECT_EQ(copy.mid(12).toHex(), (full.mid(6, 6) + full.mid(15 + 6, 6)).toHex());
    // Two blank arrays would also compare equal, so this makes sure that real colour was copied.
    EXPECT_NE(copy.mid(12, 6), QByteArray(6, '\0'));
}

// The whole step as the queue runs it, on a location with an imported
// project: a 4 x 2 matrix of four RGB strips, controller 1 driving the
// matrix, controller 2 outputting one strip through a universe, controller 5
// of a kind that gets no copy.
class FrameArrayJobTest : public FrameArrayBuildTest
{
protected:
    // Records refer to each other by number: the fixtures use model 9, matrix 3 holds fixtures 1
    // to 4, controller 1 shows matrix 3 and the universe lists elements of fixture 2. An id
    // changed here must change in the places that refer to it and in the tests.
    void SetUp() override
    {
        Forvane::installFixturePixmatSource();
        const quint32 db = location.projectDatabaseId;
        Forvane::FixtureModel strip;
        strip.spec.geometry = {{0, 0}, {65536, 0}};
        // Two elements per strip and four strips make the 8 cells that the byte offsets in the
        // tests rely on.
        for (quint16 i = 0; i < 2; ++i) {
            Forvane::FixtureModelElement element;
            element.wordA = i;
            element.flags = Forvane::FixtureModelElement::ColourMixFlag;
            for (qint32 function : {1, 2, 3}) {
                Forvane::Parameter parameter;
                parameter.type = 0;
                parameter.ranges.push_back(Forvane::ParamRange(0, 255));
                element.parameters[function] = parameter;
            }
            strip.elements.push_back(element);
        }
        OrvelloTest::commitRecord(Forvane::FixtureModel::arrayId, strip, 9, db);
        Forvane::PixelMatrix matrix;
        matrix.setSize(QSize(4, 2));
        for (quint32 fixture = 1; fixture <= 4; ++fixture) {
            Archive::EditTransaction edit(db);
            quint32 id = fixture;
            Archive::addObject(Forvane::Fixture::arrayId, id, Archive::ObjectPtr::make<Forvane::Fixture>(), db);
            ASSERT_TRUE(
                Archive::editObject(Forvane::Fixture::arrayId, id, db).as<Forvane::Fixture>()->assignModel(9, db));
            edit.commit();
            // Fixtures 1 to 4 land at (0, 0), (2, 0), (0, 1) and (2, 1), so fixture 2 covers cells
            // 2 and 3 of the matrix.
            matrix.addFixture(Forvane::PixmatFixtureInfo({fixture, Archive::noObjectId},
                                                         QPoint(int((fixture - 1) % 2) * 2, int((fixture - 1) / 2))));
        }
        OrvelloTest::commitRecord(Forvane::PixelMatrix::arrayId, matrix, 3, db);

        Forvane::Controller matrixController;
        matrixController.setKind(2);
        matrixController.setPixelMatrixId(3);
        Forvane::Controller universeController;
        universeController.setKind(3);
        Forvane::Controller other;
        OrvelloTest::commitRecord(Forvane::Controller::arrayId, matrixController, 1, db);
        OrvelloTest::commitRecord(Forvane::Controller::arrayId, universeController, 2, db);
        OrvelloTest::commitRecord(Forvane::Controller::arrayId, other, 5, db);
        Forvane::Universe universe(2, Forvane::Universe::Address(Forvane::Universe::ArtNet, 0));
        universe.memberIds() = {Archive::getConstObject<Forvane::Fixture>(2, db)->getElementIds()[0],
                                Archive::getConstObject<Forvane::Fixture>(2, db)->getElementIds()[1]};
        OrvelloTest::commitRecord(Forvane::Universe::arrayId, universe, 1, db);

        // The panorama and its content are committed without a database argument, unlike the
        // records above, so the content has to name its project by id and UUID.
        Kiv::Panorama panorama;
        panorama.setSize(QSize(640, 480));
        Kiv::PanoramaContentInstance content;
        content.setPanoramaId(qint32(OrvelloTest::commitRecord(Kiv::Panorama::arrayId, panorama)));
        content.setProjectId(qint32(location.projectId));
        content.setProjectUuid(location.projectUuid);
        content.setPixelMatrixId(3);
        content.setContentTarget(Kiv::PanoramaContentInstance::pixelMatrixTarget);
        content.setPosition(QPoint(80, 0));
        content.setWidth(320);
        content.setHeight(480);
        instance = *Archive::getConstObject<Kiv::PanoramaContentInstance>(
            OrvelloTest::commitRecord(Kiv::PanoramaContentInstance::arrayId, content));
        clipId = location.addClip(*clip);
        // The masks outlive a single build, so tables from an earlier test are dropped before this
        // one's records are used.
        PlaylistBuilder::clearControllerMasks();
    }
    void TearDown() override { PlaylistBuilder::clearControllerMasks(); }

    // The full array lives in the folder for controller number -1, next to those of the real
    // controllers.
    QString folder() const { return location.controllerFolder(quint32(-1)); }

    // Every line the build logs; a build that goes right logs nothing.
    OrvelloTest::LogCapture log;
    BuildTest::BuildLocation location{{}};
    Kiv::PanoramaContentInstance instance;
    quint32 clipId = 0;
    // Carries state from one call to the next: builtKey names the key last handled, and restart
    // makes a build stop.
    PlaylistBuilder::MediaResourceData job{Kiv::MediaResourceKey(1, 1, 1)};
};

TEST_F(FrameArrayJobTest, BuildsTheArrayAndTheControllersCopies)
{
    ASSERT_FALSE(clip->isEmpty());
    const QUuid key = QUuid::createUuid();
    PlaylistBuilder::buildFrameArray({key, clipId}, instance, job);
    EXPECT_EQ(job.builtKey, key);
    for (const std::string &line : log.texts())
        ADD_FAILURE() << line;

    // 320 x 480 at (80, 0) of a 640 x 480 panorama is 160 x 240 at (40, 0)
    // of the clip, scaled to the matrix's 4 x 2 cells.
    Reference reference{
        OrvelloTest::decodeRawVideo(*clip, QStringLiteral("crop=160:240:40:0,scale=4:2"), QStringLiteral("bgra")), 4,
        2};
    const quint32 db = location.projectDatabaseId;
    const auto matrix = Archive::getConstObject<Forvane::PixelMatrix>(3, db);
    const FrameArrayCells cells = frameArrayCells(*matrix, db);
    FrameArrayWriter layout;
    layout.layOut(cells, frameArrayElementLookup(db));
    ASSERT_EQ(cells.cells.size(), 8u);
    // The offsets below take a frame of 8 slots, 24 bytes, for granted.
    ASSERT_EQ(layout.slotCount, 8u);
    const QByteArray full = readAll(frameArrayPath(folder(), key));
    expectFramesMatch(full, layout, cells, reference);

    // Controller 1 outputs every cell; controller 2 the strip at (2, 0),
    // cells 2 and 3; controller 5 gets nothing.
    const QByteArray all = readAll(frameArrayPath(location.controllerFolder(1), key));
    // With all cells selected the copy equals the full array byte for byte, header included.
    EXPECT_EQ(all, full);
    const QByteArray strip = readAll(frameArrayPath(location.controllerFolder(2), key));
    ASSERT_EQ(strip.size(), 12 + 25 * 6);
    EXPECT_EQ(qFromBigEndian<quint32>(strip.constData() + 4), 6u);
    // Two cells take 6 of the 24 bytes of a frame, starting at byte 6.
    for (int f = 0; f < 25; ++f)
        EXPECT_EQ(strip.mid(12 + f * 6, 6), full.mid(12 + f * 24 + 6, 6)) << "frame " << f;
    EXPECT_FALSE(QFile::exists(frameArrayPath(location.controllerFolder(5), key)));

    // A new key replaces the old arrays; a stopped build leaves nothing.
    const QUuid next = QUuid::createUuid();
    // Set before the call, so the build is stopped from the outset. The arrays of the old key are
    // removed all the same, and builtKey moves on to the new one.
    job.restart = true;
    PlaylistBuilder::buildFrameArray({next, clipId}, instance, job);
    job.restart = false;
    EXPECT_EQ(job.builtKey, next);
    for (const QString &where : {folder(), location.controllerFolder(1), location.controllerFolder(2)}) {
        EXPECT_FALSE(QFile::exists(frameArrayPath(where, key))) << where.toStdString();
        EXPECT_FALSE(QFile::exists(frameArrayPath(where, next))) << where.toStdString();
        EXPECT_FALSE(QFile::exists(frameArrayTemporaryPath(where, next))) << where.toStdString();
    }
    // builtKey already equals next, yet the array is made: the recorded key alone does not count
    // as a finished build. The same clip and content must give the same bytes under the new key.
    PlaylistBuilder::buildFrameArray({next, clipId}, instance, job);
    EXPECT_EQ(readAll(frameArrayPath(folder(), next)), full);
}

// Missing records make the step do nothing and keep the old outputs.
TEST_F(FrameArrayJobTest, MissingRecordsBuildNothing)
{
    const QUuid key = QUuid::createUuid();
    job.builtKey = key;
    // No build has run yet, so the folder may be missing, and QFile does not create directories.
    QDir().mkpath(folder());
    const QString old = frameArrayPath(folder(), key);
    {
        // The inner block closes the file before the builder runs. It can stay empty, as only its
        // existence is checked.
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // First the clip is unknown while the matrix exists, then the clip exists and matrix 99 does
    // not, so each lookup fails on its own.
    PlaylistBuilder::buildFrameArray({QUuid::createUuid(), 4711}, instance, job);
    Kiv::PanoramaContentInstance elsewhere = instance;
    elsewhere.setPixelMatrixId(99);
    PlaylistBuilder::buildFrameArray({QUuid::createUuid(), clipId}, elsewhere, job);
    EXPECT_EQ(job.builtKey, key);
    EXPECT_TRUE(QFile::exists(old));
}

} // namespace
