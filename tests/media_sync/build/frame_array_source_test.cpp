// Frame arrays made from a colour source instead of a clip, and previews of
// a source.
#include "media_sync/build/frame_array_source.h"

#include "orvello_test/temp_dir.h"

#include <gtest/gtest.h>

using OrvelloTest::TempDir;

namespace {

const QUuid key("{0b5e8d2c-41a7-4f0e-b3c9-6d2e1f4a7c80}");

// The model id is the element id divided by 100: elements 1, 101 and 250 belong to models 0, 1 and
// 2. Each colour uses the full range, not reversed.
FrameArrayElementLookup plainModels()
{
    return [](quint32 elementId) -> std::optional<FrameArrayElementColour> {
        return FrameArrayElementColour{elementId / 100, FrameArrayColourEntry{{0, 0, 0}, {255, 255, 255}, 0}};
    };
}

// Red from the cell's column, green from the time, blue fixed.
quint64 gradient(qint32 x, qint32, quint32 fraction)
{
    // The shift keeps green within a byte: 0x4000 gives 16 and 0xC000 gives 48.
    return frameArrayColour(quint8(40 * x + 1), quint8(fraction >> 10), 7);
}

class FrameArraySource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two cells in a row; the second has elements of two models.
        cells.width = 2;
        cells.height = 1;
        cells.cells = {{0, 0, {1}}, {1, 0, {101, 250}}};
        ASSERT_EQ(writer.open(temp.path() + QLatin1Char('/'), key, cells, 4, plainModels()), 1);
        // Three elements with three colour bytes each make 9 bytes, the stride that frame() relies
        // on.
        ASSERT_EQ((*writer.file)->frameSize(), 9u);
    }
    QByteArray frame(quint32 index) const
    {
        const MappedFile &file = **writer.file;
        return QByteArray(reinterpret_cast<const char *>(file.data()) + index * 9, 9);
    }
    // Gives the bytes expected for one element: the colour is taken apart from its lowest byte up,
    // and each byte is inverted before it is mapped. Red 41 goes in as 214.
    static QByteArray slotBytes(quint64 colour)
    {
        QByteArray bytes;
        for (int c = 0; c < 3; ++c)
            bytes += char(frameArraySlotByte(quint8(255 - ((colour >> (8 * c)) & 0xFF)), 0, 255, false));
        return bytes;
    }

    TempDir temp;
    FrameArrayCells cells;
    FrameArrayWriter writer;
};

TEST_F(FrameArraySource, EveryFrameGetsTheColourAtItsTime)
{
    std::atomic<bool> cancel{false};
    ASSERT_TRUE(renderFrameArraySource(writer, cells, &gradient, cancel));
    for (quint32 f = 0; f < 4; ++f) {
        const quint32 fraction = f * 0x4000; // f / 4
        // The second cell's colour appears twice, once for each of its elements.
        const QByteArray expected =
            slotBytes(gradient(0, 0, fraction)) + slotBytes(gradient(1, 0, fraction)).repeated(2);
        EXPECT_EQ(frame(f).toHex(), expected.toHex()) << f;
    }
}

TEST_F(FrameArraySource, TheCancelFlagIsReadBeforeEachFrame)
{
    std::atomic<bool> cancel{false};
    const auto stopping = [&](qint32 x, qint32 y, quint32 fraction) {
        // 0x8000 is the time of frame 2, so the flag is set while that frame is being made. Frames
        // 0 and 1 are complete by then, and frame 3 must keep its zero bytes.
        if (fraction >= 0x8000)
            cancel = true;
        return gradient(x, y, fraction);
    };
    EXPECT_FALSE(renderFrameArraySource(writer, cells, stopping, cancel));
    EXPECT_NE(frame(2), QByteArray(9, '\0')) << "the frame under way is finished";
    EXPECT_EQ(frame(3), QByteArray(9, '\0'));

    FrameArrayWriter empty;
    EXPECT_FALSE(renderFrameArraySource(empty, cells, &gradient, cancel));
}

TEST(FrameArraySourceImage, OnePixelPerCellPosition)
{
    // On the diagonal the bits above the colour are 0x7, elsewhere they come from the 255 passed
    // last. The diagonal must therefore turn out black although its colour bytes are all 0xFF.
    const auto source = [](qint32 x, qint32 y, quint32 fraction) -> quint64 {
        if (x == y)
            return quint64(0x7) << 40 | 0xFFFFFFFF; // not all four bits: no colour
        return frameArrayColour(quint8(100 * x), quint8(100 * y), quint8(fraction >> 8), 255);
    };
    // The source shifts the time right by 8, so 0x1200 shows as blue 0x12.
    const QImage image = drawFrameArraySource(source, 3, 2, 0x1200);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(1, 0), qRgb(100, 0, 0x12));
    EXPECT_EQ(image.pixel(2, 1), qRgb(200, 100, 0x12));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(drawFrameArraySource(source, 1, 1).pixel(0, 0), qRgb(0, 0, 0)) << "time 0 by default; (0,0) no colour";
    EXPECT_TRUE(drawFrameArraySource(source, 0, 4).isNull());
}

} // namespace
