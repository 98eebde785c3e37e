/*
 * Checks the commands that change a panorama's size, grid, colours and background: the limits they
 * apply, when they are refused, when they merge, and what undo restores. Most tests set up records
 * directly, push commands through the fixture and compare committed values, and several walk a
 * table of cases. PNG files are assembled by hand from chunks, so an image can announce a size
 * without carrying pixels. Content instances matter throughout, because a requested size may not
 * cut them off and moving them renews their stored resources.
 */
#include "panorama_test_support.h"

#include "edit_commands/panorama_size_commands.h"
#include "kiv/resource_manager.h"

#include "orvello_test/temp_dir.h"

#include <QImage>
#include <QtEndian>

namespace {

using namespace PanoramaTest;
using Kiv::Panorama;
using Kiv::PanoramaContentInstance;

// Bitwise CRC-32 as PNG uses it, lowest bit first, starting from all ones and inverted at the end.
// Empty input gives 0, and the four bytes IEND give 0xAE426082, the checksum that ends ordinary
// PNG files.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast keeps a byte of 0x80 or above from being sign-extended where char is signed,
        // which would disturb the upper 24 bits.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out length, type, data and checksum, numbers in big-endian order. The length counts the
// data alone while the checksum covers type and data, so a 13 byte header makes a chunk of 25
// bytes and an empty one takes 12.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray body = type + data;
    chunk += body;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(body), crc.data());
    return chunk + crc;
}

// A PNG file whose header announces the size but whose pixel data is
// empty: its size can be read, its pixels cannot be decoded.
QByteArray pngHeaderOnly(QSize size)
{
    // Width and height fill the first eight of the 13 bytes. The last three keep their zeros:
    // standard compression, standard filtering and no interlacing. The whole file is 8 + 25 + 12 +
    // 12 = 57 bytes, whatever size it announces.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(size.width()), header.data());
    qToBigEndian(quint32(size.height()), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // truecolour
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", QByteArray()) +
           pngChunk("IEND", QByteArray());
}

class PanoramaSizeCommandsTest : public PanoramaLocationTest
{
protected:
    // A panorama 3000 by 1000 whose content reaches x = 2000 and y = 700.
    quint32 panoramaWithContent()
    {
        const quint32 id = addPanorama(QSize(3000, 1000));
        // This instance sets the extent: 1500 + 500 = 2000 and 100 + 600 = 700. The next one ends
        // at x = -30, left of the panorama, and adds nothing to the right or lower edge.
        addInstance(id, {1500, 100}, {500, 600});
        addInstance(id, {-40, 0}, {10, 10});
        return id;
    }

    // The stack is cleared afterwards, so the background step cannot be undone by a test and one
    // undo takes back just the command that follows.
    void setBackground(quint32 panoramaId, const QString &path)
    {
        ASSERT_TRUE(pushChecked(new SetPanoramaBackgroundImagePathCommand(idSet({panoramaId}), path)));
        undoStack().clear();
    }

    static QSize sizeOf(quint32 id) { return panorama(id)->getSize(); }

    // A key without an entry counts as 0, so callers need not tell a dropped entry from one that
    // is no longer used.
    static quint32 backgroundCount(const QUuid &key)
    {
        const auto entry = committedSingleton<Kiv::ResourceManager>()->getEntry(key);
        return entry ? entry->referenceCounts[2] : 0;
    }

    OrvelloTest::TempDir m_folder;
};

TEST_F(PanoramaSizeCommandsTest, APanoramaIsNeverSmallerThanItsContentNorLargerThanTheMaximum)
{
    struct Case
    {
        bool width;
        int value;
        QSize start;
        std::optional<QSize> result; // none: refused
        bool message;
    };
    // Content reaches 2000 by 700, so width 1000 or -5 becomes 2000 and height 100 becomes 700. If
    // the adjusted value equals the present one, as with 1000 on a width of 2000, the push is
    // refused quietly. 16384 is still accepted; 16385 is refused with a message.
    const Case cases[] = {
        {true, 1000, {3000, 1000}, QSize(2000, 1000), false}, {true, 1000, {2000, 1000}, std::nullopt, false},
        {true, 2500, {3000, 1000}, QSize(2500, 1000), false}, {true, 16384, {3000, 1000}, QSize(16384, 1000), false},
        {true, 16385, {3000, 1000}, std::nullopt, true},      {true, 3000, {3000, 1000}, std::nullopt, false},
        {true, -5, {3000, 1000}, QSize(2000, 1000), false},   {false, 100, {3000, 1000}, QSize(3000, 700), false},
        {false, 16385, {3000, 1000}, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.width ? "width " : "height ") << c.value);
        prompter.clear();
        const quint32 id = addPanorama(c.start);
        addInstance(id, {1500, 100}, {500, 600});
        // The two command types convert to each other in neither direction, so one branch is cast
        // to the base class to give the conditional a common type.
        ArchiveCommand *command = c.width
                                      ? static_cast<ArchiveCommand *>(new SetPanoramaWidthCommand(idSet({id}), c.value))
                                      : new SetPanoramaHeightCommand(idSet({id}), c.value);
        // Taken before the push, because the command is not read again once it has been handed
        // over and possibly refused.
        const QString title = command->text();
        EXPECT_EQ(pushChecked(command), c.result.has_value());
        EXPECT_EQ(sizeOf(id), c.result.value_or(c.start));
        ASSERT_EQ(prompter.prompts().size(), c.message ? 1u : 0u);
        if (c.message) {
            // A copy: prompts() returns its list by value.
            const auto message = prompter.prompts()[0].message;
            EXPECT_EQ(message.title, c.width ? "Set Panorama Width" : "Set Panorama Height");
            EXPECT_EQ(message.title, title);
            EXPECT_EQ(message.text, "The new panorama dimensions are too large.");
            EXPECT_EQ(message.informativeText, "The maximum panorama dimensions are 16384 x 16384");
        }
        if (c.result) {
            undoStack().undo();
            EXPECT_EQ(sizeOf(id), c.start);
        }
    }
}

TEST_F(PanoramaSizeCommandsTest, SizeStepsOnTheSameSelectionMerge)
{
    const quint32 a = panoramaWithContent();
    const quint32 b = addPanorama();
    // Both widths lie beyond the content edge at 2000, so they are used as given. The second push
    // joins the first because kind and selection match. Width 2300 for a alone and the height step
    // each start a new entry, giving three.
    ASSERT_TRUE(pushChecked(new SetPanoramaWidthCommand(idSet({a, b}), 2100)));
    ASSERT_TRUE(pushChecked(new SetPanoramaWidthCommand(idSet({a, b}), 2200)));
    EXPECT_EQ(undoStack().count(), 1);
    ASSERT_TRUE(pushChecked(new SetPanoramaWidthCommand(idSet({a}), 2300)));
    ASSERT_TRUE(pushChecked(new SetPanoramaHeightCommand(idSet({a}), 900)));
    EXPECT_EQ(undoStack().count(), 3);
    // Two undos remove the height step and the width of a alone, leaving 2200. The third takes
    // back both merged steps at once, returning a to 3000 and b to 1920 without stopping at 2100.
    undoStack().undo();
    undoStack().undo();
    EXPECT_EQ(sizeOf(a), QSize(2200, 1000));
    undoStack().undo();
    EXPECT_EQ(sizeOf(a), QSize(3000, 1000));
    EXPECT_EQ(sizeOf(b), QSize(1920, 1080));
    EXPECT_FALSE(pushChecked(new SetPanoramaWidthCommand(idSet({a, 20}), 2000))) << "a panorama that is gone";
}

TEST_F(PanoramaSizeCommandsTest, TheBackgroundSizeComesFromTheImageHeader)
{
    struct Case
    {
        QString file;
        QByteArray contents;
        std::optional<QSize> result;
        bool message;
    };
    QImage picture(2400, 800, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString pictureFile = m_folder.filePath("picture.png");
    ASSERT_TRUE(picture.save(pictureFile));
    const QByteArray pictureBytes = OrvelloTest::TempDir::readFile(pictureFile);
    // The result is the image size raised to the content's extent, so 100 by 50 becomes 2000 by
    // 700. A width of 16385 is over the limit and prompts, while a file that is no image is
    // refused without a prompt.
    const Case cases[] = {
        {"picture.png", pictureBytes, QSize(2400, 800), false},
        // Far too large to decode whole, which the size never needs.
        {"header.png", pngHeaderOnly(QSize(12000, 9000)), QSize(12000, 9000), false},
        {"small.png", pngHeaderOnly(QSize(100, 50)), QSize(2000, 700), false},
        {"wide.png", pngHeaderOnly(QSize(16385, 10)), std::nullopt, true},
        {"text.png", "no picture at all", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        prompter.clear();
        const quint32 id = panoramaWithContent();
        // Even the text file is accepted as a background here; its lack of a readable size matters
        // only to the size command pushed next.
        setBackground(id, m_folder.writeFile(c.file, c.contents));
        auto *command = new SetPanoramaToBackgroundSizeCommand(idSet({id}));
        EXPECT_EQ(pushChecked(command), c.result.has_value());
        EXPECT_EQ(sizeOf(id), c.result.value_or(QSize(3000, 1000)));
        ASSERT_EQ(prompter.prompts().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompter.prompts()[0].message.title, "Set Panorama Size To Background Image");
        }
        if (c.result) {
            undoStack().undo();
            EXPECT_EQ(sizeOf(id), QSize(3000, 1000));
        }
    }
    EXPECT_FALSE(pushChecked(new SetPanoramaToBackgroundSizeCommand(idSet({addPanorama()}))))
        << "a panorama without a background";
}

TEST_F(PanoramaSizeCommandsTest, FittingToContentAtNegativeCoordinatesMovesEverythingInOneStep)
{
    const quint32 id = addPanorama();
    addPlaylist(qint32(id), {4});
    const quint32 a = addInstance(id, {-100, -50}, {100, 100});
    const quint32 b = addInstance(id, {200, 300}, {100, 100});
    // One medium on two instances gives two resources. Their uuids are kept by what each resource
    // shows, so the same one can be compared before and after the step.
    const auto keysBefore = resourceUuids();
    ASSERT_EQ(keysBefore.size(), 2u);

    // The offset (100, 50) brings the first instance from (-100, -50) to the origin and the second
    // to (300, 350). With sizes of 100 by 100 the content then ends at 400 and 450, the requested
    // panorama size.
    auto *command =
        new ResizePanoramaToContentsCommand(metaData, qint32(id), 400, 450, idSet({a, b}, 5000), QPoint(100, 50));
    EXPECT_EQ(command->text(), "Set Panorama size to contents");
    ASSERT_TRUE(pushChecked(command));
    EXPECT_EQ(sizeOf(id), QSize(400, 450));
    EXPECT_EQ(instance(a)->getPosition(), QPoint(0, 0));
    EXPECT_EQ(instance(b)->getPosition(), QPoint(300, 350));
    const auto keysFitted = resourceUuids();
    for (const auto &[what, uuid] : keysFitted)
        EXPECT_NE(uuid, keysBefore.at(what));

    undoStack().undo();
    EXPECT_EQ(sizeOf(id), QSize(1920, 1080));
    EXPECT_EQ(instance(a)->getPosition(), QPoint(-100, -50));
    EXPECT_EQ(instance(b)->getPosition(), QPoint(200, 300));
    // Undo puts the positions back but not the old uuids. Each resource gets a third one, so a
    // uuid never stands for two different states of its content.
    for (const auto &[what, uuid] : resourceUuids()) {
        EXPECT_NE(uuid, keysBefore.at(what));
        EXPECT_NE(uuid, keysFitted.at(what));
    }
    EXPECT_EQ(storedResources(), expectedResources());

    // The undo has restored 1920 by 1080, so this size with a zero offset changes nothing and is
    // refused. The missing instance is refused quietly as well; the width of 20000 is over the
    // limit and accounts for the single prompt.
    EXPECT_FALSE(pushChecked(
        new ResizePanoramaToContentsCommand(metaData, qint32(id), 1920, 1080, idSet({a, b}, 5000), QPoint())))
        << "already fitted";
    EXPECT_FALSE(pushChecked(
        new ResizePanoramaToContentsCommand(metaData, qint32(id), 400, 450, idSet({a, 999}, 5000), QPoint(1, 1))))
        << "an instance that is gone";
    EXPECT_FALSE(pushChecked(
        new ResizePanoramaToContentsCommand(metaData, qint32(id), 20000, 450, idSet({a}, 5000), QPoint(1, 1))));
    EXPECT_EQ(prompter.prompts().size(), 1u);
}

TEST_F(PanoramaSizeCommandsTest, PropertyStepsMergeOnlyWithTheSameKindAndSelection)
{
    const quint32 a = addPanorama();
    const quint32 b = addPanorama();
    // Commands come from factories so that each is built in its turn, after the previous step has
    // run. The expected stack count shows whether a step merged: it stays the same after an
    // accepted push that did.
    struct Step
    {
        std::function<ArchiveCommand *()> make;
        bool pushed;
        int stackCount;
    };
    // Spacing, subdivisions and grid colour merge with a preceding step of their own kind. The
    // colour for a alone does not join the one for a and b, as the selections differ. Visibility
    // and scale mode steps stay separate even on the same panorama. A spacing of 0, an unchanged
    // value and a missing id are refused.
    const Step steps[] = {
        {[&] { return new SetPanoramaGridSpacingCommand(qint32(a), 30); }, true, 1},
        {[&] { return new SetPanoramaGridSpacingCommand(qint32(a), 40); }, true, 1},
        {[&] { return new SetPanoramaGridSpacingCommand(qint32(a), 0); }, false, 1},
        {[&] { return new SetPanoramaGridSubdivisionsCommand(qint32(a), 5); }, true, 2},
        {[&] { return new SetPanoramaGridSubdivisionsCommand(qint32(a), 6); }, true, 2},
        {[&] {
             return new SetPanoramaBackgroundColourCommand(idSet({a, b}), 0xFF000000u);
         },
         true, 3},
        {[&] { return new SetPanoramaBackgroundColourCommand(qint32(a), 0xFF111111u); }, true, 4},
        {[&] { return new SetPanoramaGridColourCommand(qint32(a), 0xFF222222u); }, true, 5},
        {[&] { return new SetPanoramaGridColourCommand(qint32(a), 0xFF333333u); }, true, 5},
        {[&] { return new SetPanoramaGridVisibleCommand(qint32(a), false); }, true, 6},
        {[&] { return new SetPanoramaGridVisibleCommand(qint32(a), true); }, true, 7},
        {[&] { return new SetPanoramaGridVisibleCommand(qint32(a), true); }, false, 7},
        {[&] { return new SetPanoramaBackgroundImageScaleModeCommand(qint32(a), Panorama::Fit); }, true, 8},
        {[&] { return new SetPanoramaBackgroundImageScaleModeCommand(qint32(a), Panorama::Fill); }, true, 9},
        {[&] {
             return new SetPanoramaGridColourCommand(idSet({a, 40}), 0xFF444444u);
         },
         false, 9},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pushChecked(steps[i].make()), steps[i].pushed);
        EXPECT_EQ(undoStack().count(), steps[i].stackCount);
    }
    EXPECT_EQ(panorama(a)->getGridSpacing(), 40u);
    EXPECT_EQ(panorama(a)->getGridColour(), 0xFF333333u);
    EXPECT_EQ(panorama(b)->getBackgroundColour(), 0xFF000000u);
    while (undoStack().canUndo())
        undoStack().undo();
    // A default-constructed panorama supplies the expected values, since addPanorama() leaves
    // these properties at their defaults and unwinding the stack must lead back to them.
    const Panorama fresh;
    EXPECT_EQ(panorama(a)->getGridSpacing(), fresh.getGridSpacing());
    EXPECT_EQ(panorama(a)->getGridSubdivisions(), fresh.getGridSubdivisions());
    EXPECT_EQ(panorama(a)->getGridColour(), fresh.getGridColour());
    EXPECT_EQ(panorama(a)->getBackgroundColour(), fresh.getBackgroundColour());
    EXPECT_EQ(panorama(a)->getScaleMode(), fresh.getScaleMode());
    EXPECT_TRUE(panorama(a)->getGridVisible());
}

TEST_F(PanoramaSizeCommandsTest, ClearingABackgroundGivesItsReferenceBack)
{
    const quint32 plain = addPanorama();
    const quint32 shown = addPanorama();
    // Clearing a background that is not set changes nothing and is refused. In the mixed selection
    // further down, the same panorama does no harm, because the other one does change.
    EXPECT_FALSE(pushChecked(new SetPanoramaBackgroundImagePathCommand(idSet({plain}), QString())));
    const QString image = m_folder.writeFile("wall.png", pngHeaderOnly(QSize(10, 10)));
    auto *command = new SetPanoramaBackgroundImagePathCommand(idSet({shown}), image);
    EXPECT_EQ(command->text(), "Set Panorama Background Image");
    ASSERT_TRUE(pushChecked(command));
    const QUuid key = panorama(shown)->getBackgroundImageResourceKey();
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(backgroundCount(key), 1u);
    // Setting the same path again is accepted, but the new reference replaces the old one and the
    // count stays at 1 instead of rising to 2.
    EXPECT_TRUE(pushChecked(new SetPanoramaBackgroundImagePathCommand(idSet({shown}), image)))
        << "the same image again is still a step";
    EXPECT_EQ(backgroundCount(key), 1u);

    ASSERT_TRUE(pushChecked(new SetPanoramaBackgroundImagePathCommand(idSet({plain, shown}), QString())));
    EXPECT_EQ(backgroundCount(key), 0u);
    EXPECT_TRUE(panorama(shown)->getBackgroundImagePath().isEmpty());
    // Undo restores the path and the original key together with the reference, so the panorama
    // points at the same resource entry as before.
    undoStack().undo();
    EXPECT_EQ(backgroundCount(key), 1u);
    EXPECT_EQ(panorama(shown)->getBackgroundImagePath(), image);
    EXPECT_EQ(panorama(shown)->getBackgroundImageResourceKey(), key);
    EXPECT_FALSE(pushChecked(new SetPanoramaBackgroundImagePathCommand(idSet({shown, 30}), QString())));
}

} // namespace
