/*
 * Checks the frame array format byte by byte, with no video involved: how components map to slot
 * bytes, how slots are laid out over cells, and how files are created, read and cut down to
 * controller copies. Most tests feed rowOfCells and modelsByHundreds to FrameArrayWriter::open,
 * write colours, then commit, which makes the file appear under its final name, and reset, which
 * lets go of it. The result is read back as raw bytes, through MappedFile, or as the source of
 * buildControllerCopy. That last call needs the writer's cell layout, so the copy tests save it
 * before the reset.
 */
#include "media_sync/build/controller_copies.h"
#include "media_sync/build/frame_array_file.h"
#include "media_sync/build/frame_array_writer.h"

#include "orvello_test/small_file_system.h"
#include "orvello_test/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cstring>

#include <gtest/gtest.h>

using OrvelloTest::TempDir;

namespace {

// One fixed key will do, because the tests that write files each use a directory of their own.
const QUuid key("{6a1f3c2e-0d4b-4e59-9a77-3b1c2d4e5f60}");

// The path functions take the folder with its trailing slash, and the tests append subfolders such
// as "7/" straight to it.
QString folderOf(const TempDir &temp)
{
    return temp.path() + QLatin1Char('/');
}

QByteArray readAll(const QString &path)
{
    return TempDir::readFile(path);
}

// The range 0 to 255 without inversion passes a component through unchanged, so the bytes written
// are the bytes expected in the file.
FrameArrayColourEntry plainEntry()
{
    return {{0, 0, 0}, {255, 255, 255}, 0};
}

// One element per id; the model of element e is e / 100, and models from
// 900 on cannot show a colour.
FrameArrayElementLookup modelsByHundreds()
{
    // Gives three kinds of answer: 250 is model 2 with a range, 950 is model 9 without one, and
    // 5000 is an element that is not known at all.
    return [](quint32 elementId) -> std::optional<FrameArrayElementColour> {
        if (elementId >= 1000)
            return std::nullopt;
        FrameArrayElementColour colour{elementId / 100, std::nullopt};
        if (elementId < 900)
            colour.entry = plainEntry();
        return colour;
    };
}

// Cell i sits at (i, 0). The lists are taken by value so that they can be moved into the cells.
FrameArrayCells rowOfCells(std::vector<std::vector<quint32>> elements)
{
    FrameArrayCells cells;
    cells.width = qint32(elements.size());
    cells.height = 1;
    for (std::size_t i = 0; i < elements.size(); ++i)
        cells.cells.push_back({qint32(i), 0, std::move(elements[i])});
    return cells;
}

// A component is scaled linearly into its range and cut to a whole number: 128 in 10 to 20 gives
// 10 + 128 * 10 / 255 = 15.02, so 15. Low may be above high, which runs the range backwards just
// as inversion does.
TEST(FrameArraySlot, ComponentsGoThroughTheParameterRange)
{
    struct Case
    {
        quint8 component;
        quint16 low, high;
        bool inverted;
        quint8 expected;
    };
    // In the last case 128 * 65535 / 255 is exactly 32896, 0x8080, but the expected 0x7F is the
    // low byte of 0x807F. The result depends on how the scaling rounds, and exact integer
    // arithmetic would give 0x80.
    const Case cases[] = {
        {0, 0, 255, false, 0},
        {255, 0, 255, false, 255},
        {0, 0, 255, true, 255},
        {255, 0, 255, true, 0},
        {128, 0, 255, false, 128},
        {128, 10, 20, false, 15},
        {255, 10, 20, false, 20},
        {255, 255, 0, false, 0},
        {0, 255, 0, false, 255},
        // A 16-bit range keeps the low byte of the value.
        {255, 0, 0xFFFF, false, 0xFF},
        {128, 0, 0xFFFF, false, 0x7F},
    };
    // The component is cast to int because a quint8 would be printed as a character.
    for (const Case &c : cases)
        EXPECT_EQ(frameArraySlotByte(c.component, c.low, c.high, c.inverted), c.expected)
            << int(c.component) << " " << c.low << "-" << c.high << " " << c.inverted;
}

// Slots follow the cells; a cell gets one per distinct model, and a model
// that cannot show a colour gets none.
TEST(FrameArrayWriter, LaysSlotsOutPerModelInCellOrder)
{
    FrameArrayWriter writer;
    // All three elements share model 0 but sit in different cells; slots are shared only within a
    // cell, so there are three.
    writer.layOut(rowOfCells({{1}, {2}, {3}}), modelsByHundreds());
    EXPECT_EQ(writer.slotCount, 3u);

    writer = {};
    // Cell 0 has models 0, 1 and 2. In cell 1 element 900 has no range and 5000 is unknown, so it
    // gets nothing. Elements 2 and 3 in cell 2 share model 0 and one slot, which follows directly
    // as slot 3.
    writer.layOut(rowOfCells({{1, 150, 201}, {900, 5000}, {2, 3}}), modelsByHundreds());
    ASSERT_EQ(writer.cells.size(), 3u);
    EXPECT_EQ(writer.cells[0].modelIds, (std::vector<quint32>{0, 1, 2}));
    EXPECT_EQ(writer.cells[0].firstSlot, 0u);
    EXPECT_TRUE(writer.cells[1].modelIds.empty());
    EXPECT_EQ(writer.cells[2].modelIds, (std::vector<quint32>{0}));
    EXPECT_EQ(writer.cells[2].firstSlot, 3u);
    EXPECT_EQ(writer.slotCount, 4u);
}

TEST(FrameArrayWriter, WritesTheFileAndItsHeader)
{
    TempDir temp;
    FrameArrayWriter writer;
    // Four slots, two of them for the first cell, make a frame of 12 bytes. open returns 1 for a
    // new file, 0 when a complete one exists and -1 when it cannot start.
    ASSERT_EQ(writer.open(folderOf(temp), key, rowOfCells({{1, 101}, {2}, {3}}), 2, modelsByHundreds()), 1);
    EXPECT_FALSE(QFile::exists(frameArrayPath(folderOf(temp), key))) << "not visible before it is complete";
    // One call fills both slots of cell 0, so the colour appears twice in the expected bytes.
    writer.writeCell(0, 0, 255, 0, 10);
    // Cell 2 owns slot 3, so this lands in the last three bytes of the second frame.
    writer.writeCell(2, 1, 1, 2, 3);
    writer.writeCell(3, 1, 1, 2, 3); // no such cell
    writer.writeCell(1, 2, 1, 2, 3); // no such frame
    ASSERT_TRUE(writer.commit());
    writer.reset();

    const QByteArray bytes = readAll(frameArrayPath(folderOf(temp), key));
    // Header first: magic, frame size 12 and frame count 2, all big-endian. The slots never
    // written must read as zero.
    const QByteArray expected = QByteArray::fromHex("9b668155"
                                                    "0000000c"
                                                    "00000002"
                                                    "ff000a"
                                                    "ff000a"
                                                    "000000"
                                                    "000000"
                                                    "000000"
                                                    "000000"
                                                    "000000"
                                                    "010203");
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    EXPECT_FALSE(QFile::exists(frameArrayTemporaryPath(folderOf(temp), key)));

    // A complete file is never made again.
    FrameArrayWriter again;
    // The request has other cells and another frame count, yet the old file stands: folder and key
    // alone decide. A change of content therefore needs a new key.
    EXPECT_EQ(again.open(folderOf(temp), key, rowOfCells({{1}}), 5, modelsByHundreds()), 0);
    EXPECT_EQ(readAll(frameArrayPath(folderOf(temp), key)), bytes);
}

// A build that stops before its file is complete leaves nothing that a
// later build would take for finished.
TEST(FrameArrayWriter, AnUncommittedFileLeavesNothing)
{
    TempDir temp;
    {
        FrameArrayWriter writer;
        ASSERT_EQ(writer.open(folderOf(temp), key, rowOfCells({{1}}), 10, modelsByHundreds()), 1);
        EXPECT_TRUE(QFile::exists(frameArrayTemporaryPath(folderOf(temp), key)));
        // The refused second open must not disturb the file already held.
        EXPECT_EQ(writer.open(folderOf(temp), key, rowOfCells({{1}}), 10, modelsByHundreds()), -1)
            << "a writer holds one file";
        writer.reset();
    }
    EXPECT_TRUE(QDir(temp.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
    FrameArrayWriter writer;
    // Returns 1 and not 0, so the abandoned attempt was not taken for a complete array.
    EXPECT_EQ(writer.open(folderOf(temp), key, rowOfCells({{1}}), 10, modelsByHundreds()), 1);
}

TEST(FrameArrayFile, SizesAreCutAtTheMaximum)
{
    EXPECT_EQ(FrameArrayFile::fileSizeFor(9, 250), 12 + 2250);
    EXPECT_EQ(FrameArrayFile::fileSizeFor(0, 0), 12);
    // 12288 * 300000 is about 3.7 billion bytes, which is above the limit.
    EXPECT_EQ(FrameArrayFile::fileSizeFor(3 * 4096, 1500 * 200), FrameArrayFile::maximumFileSize);
    // The product of two 32-bit maxima fits an unsigned 64-bit number but not a signed one, so the
    // limit has to be applied without passing through a signed product.
    EXPECT_EQ(FrameArrayFile::fileSizeFor(0xFFFFFFFFu, 0xFFFFFFFFu), FrameArrayFile::maximumFileSize);
}

TEST(FrameArrayFile, ReadsBothMagics)
{
    TempDir temp;
    struct Case
    {
        QByteArray header;
        bool opens;
        quint32 frameSize;
        quint32 frameCount;
    };
    // The two magics count differently: the first header gives the frame size in bytes, the second
    // in slots, so its 4 is reported as 12 bytes. The short header is padded by the data to 26
    // bytes, so it is refused for its first four bytes and not for its length.
    const Case cases[] = {
        {QByteArray::fromHex("9b668155000000090000000a"), true, 9, 10},
        {QByteArray("ZUif") + QByteArray::fromHex("0000000400000002"), true, 12, 2},
        {QByteArray::fromHex("00000000000000090000000a"), false, 0, 0},
        {QByteArray::fromHex("9b66"), false, 0, 0},
    };
    for (const Case &c : cases) {
        QFile::remove(frameArrayPath(folderOf(temp), key));
        temp.writeFile(key.toString() + ".fa", c.header + QByteArray(24, '\x07'));
        MappedFile file;
        ASSERT_EQ(file.openRead(folderOf(temp), key), c.opens) << c.header.toHex().constData();
        if (!c.opens)
            continue;
        EXPECT_EQ(file.frameSize(), c.frameSize);
        EXPECT_EQ(file.frameCount(), c.frameCount);
        // The first header promises 90 bytes but 24 follow it; dataSize reports what the file
        // really holds.
        EXPECT_EQ(file.dataSize(), 24);
        EXPECT_EQ(file.data()[0], 7);
        EXPECT_EQ(file.writableData(), nullptr);
        // Opening an open file adds a user, so it takes two releases to close it.
        EXPECT_TRUE(file.openRead(folderOf(temp), key)) << "a second reader";
        file.release();
        EXPECT_TRUE(file.isOpen());
        file.release();
        EXPECT_FALSE(file.isOpen());
    }
    MappedFile missing;
    EXPECT_FALSE(missing.openRead(folderOf(temp), QUuid::createUuid()));
}

// The mapping would turn a full disk into SIGBUS at the first write to an
// unbacked page; the blocks are reserved first, so the disk refuses the
// file instead and the build goes on.
TEST(FrameArrayFile, AFullDiskFailsTheCreateCleanly)
{
    OrvelloTest::SmallFileSystem disk(4 << 20);
    // Where the small file system cannot be mounted the test is skipped and not failed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.error().toStdString();
    const QString folder = disk.path() + QLatin1Char('/');
    FrameArrayWriter writer;
    // Asks for 12288 * 1000 bytes, about 11.7 MiB, on a disk of 4 MiB.
    EXPECT_EQ(writer.create(folder, key, 3 * 4096, 1000), -1);
    EXPECT_TRUE(QDir(disk.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
    // The blocks reserved before the refusal have to be given back, not just the file name.
    EXPECT_LT(disk.usedBytes(), quint64(1 << 20));

    // The same writer can be used again after a failed create, here for 19200 bytes.
    ASSERT_EQ(writer.create(folder, key, 3 * 64, 100), 1);
    // Touches the whole mapping, which would raise SIGBUS if a page had no block behind it.
    std::memset((*writer.file)->writableData(), 0xAB, size_t((*writer.file)->dataSize()));
    EXPECT_TRUE(writer.commit());
}

// A copy keeps the cells of the elements the controller outputs: selected
// cells 0, 1 and 3 give bytes 0-5 and 9-11 of every frame.
TEST(ControllerCopy, KeepsTheSelectedCellsOfEveryFrame)
{
    TempDir temp;
    const FrameArrayCells cells = rowOfCells({{1}, {2}, {3}, {4}, {5}});
    FrameArrayWriter writer;
    ASSERT_EQ(writer.open(folderOf(temp), key, cells, 3, modelsByHundreds()), 1);
    for (quint32 frame = 0; frame < 3; ++frame) {
        // Bytes within a frame run from 0 to 14 above frame * 50, so no two in the file are equal
        // and the largest is 114. A cell taken from the wrong place or frame cannot go unnoticed.
        for (quint32 cell = 0; cell < 5; ++cell)
            writer.writeCell(cell, frame, quint8(frame * 50 + cell * 3), quint8(frame * 50 + cell * 3 + 1),
                             quint8(frame * 50 + cell * 3 + 2));
    }
    ASSERT_TRUE(writer.commit());
    const std::vector<FrameArrayWriter::Cell> layout = writer.cells;
    writer.reset();
    const QByteArray full = readAll(frameArrayPath(folderOf(temp), key)).mid(12);

    // Cleared bits select. Elements 1, 2 and 4 are in cells 0, 1 and 3; element 9 is in no cell
    // and must change nothing.
    BitSet mask = BitVector::make(10);
    for (quint32 element : {1u, 2u, 4u, 9u})
        BitVector::set(mask, element, false);
    ASSERT_EQ(buildControllerCopy(folderOf(temp), key, 7, cells, layout, mask), 1);
    const QByteArray copy = readAll(frameArrayPath(folderOf(temp) + "7/", key));
    // Three cells of 3 bytes in 3 frames are 27 bytes.
    ASSERT_EQ(copy.size(), 12 + 27);
    EXPECT_EQ(copy.left(12).toHex(), QByteArray::fromHex("9b6681550000000900000003").toHex());
    for (int frame = 0; frame < 3; ++frame) {
        const QByteArray source = full.mid(frame * 15, 15);
        EXPECT_EQ(copy.mid(12 + frame * 9, 9).toHex(), (source.mid(0, 6) + source.mid(9, 3)).toHex());
    }

    // An existing copy stands, whatever the mask says now.
    ASSERT_EQ(buildControllerCopy(folderOf(temp), key, 7, cells, layout, BitVector::make(10)), 1);
    EXPECT_EQ(readAll(frameArrayPath(folderOf(temp) + "7/", key)), copy);
    // Without the full array there is nothing to copy from.
    EXPECT_EQ(buildControllerCopy(folderOf(temp), QUuid::createUuid(), 7, cells, layout, mask), 0);
    // Only the first copy is there, so the attempt without a source left no file behind.
    EXPECT_EQ(QDir(temp.filePath("7")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A cell owns one slot per distinct colour model among its elements: none,
// one or several. The copy takes each selected cell's slots from where the
// writer put them.
TEST(ControllerCopy, TakesEachCellsSlotsFromTheWritersLayout)
{
    struct Range
    {
        int offset, length;
    };
    struct Case
    {
        const char *name;
        std::vector<std::vector<quint32>> cells;
        std::vector<quint32> selected;
        int fullFrameSize;
        // In the second case the slots per cell are 1, 0, 2 and 1, so the last two cells own bytes
        // 3 to 11, one range of 9. In the third, 250 and 260 share model 2, so cell 0 has 6 bytes
        // and the unselected cell leaves a gap at 6 to 8.
        std::vector<Range> expected; // byte ranges of the full frame, in order
    } cases[] = {
        // 950 shows no colour: cell 0 has no slot and cell 1 owns bytes 0-2.
        {"after a cell of no slot", {{950}, {1}}, {1}, 3, {{0, 3}}},
        {"no slot, two slots, one slot", {{1}, {950}, {101, 250}, {2}}, {950, 250, 2}, 12, {{3, 9}}},
        {"two slots then a gap", {{101, 250, 260}, {3}, {4}}, {101, 4}, 12, {{0, 6}, {9, 3}}},
        {"only cells of no slot", {{950}, {960}}, {950, 960}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const FrameArrayCells cells = rowOfCells(c.cells);
        FrameArrayWriter writer;
        ASSERT_EQ(writer.open(folderOf(temp), key, cells, 2, modelsByHundreds()), 1);
        ASSERT_EQ(int((*writer.file)->frameSize()), c.fullFrameSize);
        // Every byte of the full array different: 10, 20, 30, ...
        uchar *data = (*writer.file)->writableData();
        // The longest array here has 24 data bytes, so the values stop at 240 and do not wrap
        // round.
        for (qint64 i = 0; i < (*writer.file)->dataSize(); ++i)
            data[i] = uchar(10 * (i + 1));
        ASSERT_TRUE(writer.commit());
        const std::vector<FrameArrayWriter::Cell> layout = writer.cells;
        writer.reset();
        const QByteArray full = readAll(frameArrayPath(folderOf(temp), key)).mid(12);

        // The mask must reach past the largest element number used, 960.
        BitSet mask = BitVector::make(1000);
        for (quint32 element : c.selected)
            BitVector::set(mask, element, false);
        ASSERT_EQ(buildControllerCopy(folderOf(temp), key, 3, cells, layout, mask), 1);
        const QByteArray copy = readAll(frameArrayPath(folderOf(temp) + "3/", key));
        QByteArray expected;
        for (int frame = 0; frame < 2; ++frame) {
            for (const Range &range : c.expected)
                expected += full.mid(frame * c.fullFrameSize + range.offset, range.length);
        }
        ASSERT_GE(copy.size(), 12);
        // The expected bytes cover two frames, so half of them is the frame size. With no slots
        // selected it is 0, and the copy consists of its header.
        EXPECT_EQ(qFromBigEndian<quint32>(copy.constData() + 4), quint32(expected.size() / 2));
        EXPECT_EQ(copy.mid(12).toHex(), expected.toHex());
    }
}

// Spans go in only where the whole span fits its frame; a byte is read from
// the frame nearest to a time fraction.
TEST(FrameArrayFile, SpansAndBytesAtATime)
{
    TempDir temp;
    FrameArrayWriter writer;
    ASSERT_EQ(writer.create(folderOf(temp), key, 6, 5), 1);
    MappedFile &file = **writer.file;
    // Frame f is filled with 0x10 * (f + 1), so a byte read back names its frame: 0x10 for the
    // first and 0x50 for the last.
    for (quint32 frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(file.writeSpan(frame, 0, QByteArray(6, char(0x10 * (frame + 1)))));
    // Bytes 4 and 5 are the last of a 6-byte frame, so this span just fits; one byte further on it
    // is refused whole and not cut short.
    EXPECT_TRUE(file.writeSpan(2, 4, QByteArray("\x01\x02", 2)));
    EXPECT_FALSE(file.writeSpan(2, 5, QByteArray("\x09\x09", 2))) << "past the frame";
    EXPECT_FALSE(file.writeSpan(5, 0, QByteArray("\x09", 1))) << "past the last frame";
    EXPECT_FALSE(file.writeSpan(0, 6, QByteArray("\x09", 1)));
    ASSERT_TRUE(writer.commit());
    writer.reset();

    MappedFile reader;
    ASSERT_TRUE(reader.openRead(folderOf(temp), key));
    EXPECT_FALSE(reader.writeSpan(0, 0, QByteArray("\x09", 1))) << "read-only";
    // The fraction runs from 0 to 0x10000 over the first to the last frame, and a half rounds up:
    // 0x2000 * 4 / 0x10000 is 0.5 and gives frame 1, while 0x1FFF gives frame 0. An offset past
    // the frame or a fraction above 0x10000 reads as 0.
    struct Case
    {
        quint64 offset;
        quint32 fraction;
        quint8 expected;
    } cases[] = {
        {0, 0, 0x10},      {0, 0x10000, 0x50}, {0, 0x8000, 0x30}, {0, 0x2000, 0x20}, {0, 0x1FFF, 0x10},
        {4, 0x8000, 0x01}, {5, 0x8000, 0x02},  {6, 0, 0},         {0, 0x10001, 0},   {0, 0xFFFFFFFF, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reader.byteAt(c.offset, c.fraction), c.expected) << c.offset << " " << c.fraction;
    reader.release();
    EXPECT_EQ(reader.byteAt(0, 0), 0) << "closed";
}

TEST(ControllerMaskCache, HoldsOneTablePerDatabaseUntilCleared)
{
    ControllerMaskCache cache;
    // No such database: an empty table, still kept.
    const auto first = cache.tableFor(0xFFFFFF0u);
    // An unknown database gives an empty table and not null, so callers can look into it without a
    // check.
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->masks.empty());
    EXPECT_EQ(cache.tableFor(0xFFFFFF0u), first);
    cache.clear();
    EXPECT_TRUE(cache.isEmpty());
    // A new table is made only after clear, so records changed in between do not show until the
    // cache is cleared.
    EXPECT_NE(cache.tableFor(0xFFFFFF0u), first);
}

} // namespace
