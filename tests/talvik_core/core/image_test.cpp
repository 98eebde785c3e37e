/*
 * Checks an image type that either allocates its pixels or views memory owned by the caller. A
 * constructor that refuses its arguments leaves a null image behind, so the tests ask isNull
 * before they read rows or planes. Copies are handles to the same pixels, and a fill writes
 * straight through them.
 */
#include "talvik_core/core/image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

uint32_t pixelAt(const Image &image, int x, int y)
{
    uint32_t pixel;
    // The row offset uses bytesPerLine, so padded rows are read correctly, and memcpy avoids
    // reading bytes through a pointer of another type. It fits only formats with 4 bytes per
    // pixel.
    std::memcpy(&pixel, image.bits(0) + y * image.bytesPerLine(0) + x * 4, 4);
    return pixel;
}

} // namespace

TEST(Image, DefaultImageIsNull)
{
    const Image image;
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(image.bits(0), nullptr);
    EXPECT_EQ(image.byteCount(0), 0);
    EXPECT_EQ(image.format(), 0);
}

TEST(Image, OwnedBuffersPadRowsToFourBytes)
{
    const Image grey(3, 2, Image::FormatGrayscale8);
    ASSERT_FALSE(grey.isNull());
    // Three one-byte pixels are rounded up to 4 bytes, so two rows take 8.
    EXPECT_EQ(grey.bytesPerLine(0), 4);
    EXPECT_EQ(grey.byteCount(0), 8);
    const Image rgb(3, 2, Image::FormatRgb32);
    EXPECT_EQ(rgb.bytesPerLine(0), 12);
    EXPECT_EQ(rgb.byteCount(0), 24);
    for (int i = 0; i < rgb.byteCount(0); ++i)
        ASSERT_EQ(rgb.bits(0)[i], 0);
    EXPECT_EQ(rgb.bits(1), nullptr);
    EXPECT_EQ(rgb.bytesPerLine(5), 0);
    EXPECT_EQ(rgb.byteCount(1), 0);
}

TEST(Image, RefusedAllocationsLeaveANullImage)
{
    struct Case
    {
        int32_t width, height, format;
    };
    // Planar formats cannot be allocated this way. The column one pixel wide still needs 4 bytes
    // per row after padding, so its 268435456 rows come to 1 GiB.
    const Case cases[] = {
        {0, 10, Image::FormatRgb32},
        {10, -1, Image::FormatRgb32},
        {10, 10, 7},
        {10, 10, Image::FormatYuv420},
        {1, 268435456, Image::FormatGrayscale8},
        {67108864, 1, Image::FormatRgb32}, // a row of 2^31 bytes
        {65536, 65536, Image::FormatArgb32}, // 16 GiB in all
    };
    for (const Case &c : cases) {
        const Image image(c.width, c.height, c.format);
        EXPECT_TRUE(image.isNull()) << c.width << "x" << c.height << " format " << c.format;
    }
}

TEST(Image, CopiesShareThePixels)
{
    Image a(4, 4, Image::FormatArgb32);
    Image b = a;
    EXPECT_TRUE(a.sharesWith(b));
    EXPECT_EQ(a.bits(0), b.bits(0));
    // The fill goes through b and is read back through a: writing does not separate the copies.
    b.fill(0x11223344);
    EXPECT_EQ(pixelAt(a, 3, 3), 0x11223344u);
}

TEST(Image, WrapComputesOrChecksTheRowLength)
{
    std::array<uint8_t, 64> data{};
    const Image padded(data.data(), 3, 2, Image::FormatGrayscale8);
    ASSERT_FALSE(padded.isNull());
    EXPECT_EQ(padded.bytesPerLine(0), 4);
    EXPECT_EQ(padded.bits(0), data.data());

    // A row needs only 12 bytes; the given 16 is kept, and the byte count follows it, 2 * 16 = 32.
    const Image explicitRows(data.data(), 3, 2, 16, Image::FormatRgb32);
    ASSERT_FALSE(explicitRows.isNull());
    EXPECT_EQ(explicitRows.bytesPerLine(0), 16);
    EXPECT_EQ(explicitRows.byteCount(0), 32);

    EXPECT_TRUE(Image(data.data(), 3, 2, 11, Image::FormatRgb32).isNull()); // shorter than a row
    EXPECT_TRUE(Image(nullptr, 3, 2, 12, Image::FormatRgb32).isNull());
    EXPECT_TRUE(Image(data.data(), 3, 2, 12, Image::FormatYuv444).isNull());
}

TEST(Image, PlanarViewsNeedMatchingCounts)
{
    std::array<uint8_t, 16> y{}, u{}, v{};
    uint8_t *planes[] = {y.data(), u.data(), v.data()};
    const int32_t lines[] = {4, 2, 2};
    // The plane count and the count of row lengths are passed separately and have to agree with
    // each other and with the format.
    const Image frame(planes, 3, 4, 4, Image::FormatYuv420, lines, 3);
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.planeCount(), 3);
    EXPECT_EQ(frame.bits(2), v.data());
    EXPECT_EQ(frame.bytesPerLine(1), 2);
    EXPECT_EQ(frame.byteCount(0), 0); // only packed images count bytes

    EXPECT_TRUE(Image(planes, 3, 4, 4, Image::FormatYuv420, lines, 2).isNull());
    EXPECT_TRUE(Image(planes, 3, 4, 4, Image::FormatArgb32, lines, 3).isNull());
}

TEST(Image, FillByFormat)
{
    Image rgb(3, 2, Image::FormatRgb32);
    // This format carries no transparency, so a fill with 0 still sets the top byte to 0xFF. The
    // Argb32 fill below keeps it at 0.
    rgb.fill(0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixelAt(rgb, x, y), 0xFF000000u);

    Image argb(3, 2, Image::FormatArgb32);
    argb.fill(0x80402010);
    EXPECT_EQ(pixelAt(argb, 2, 1), 0x80402010u);
    argb.fill(0);
    for (int i = 0; i < argb.byteCount(0); ++i)
        ASSERT_EQ(argb.bits(0)[i], 0);

    Image grey(3, 2, Image::FormatGrayscale8);
    // Only the lowest byte of the colour is used for grey.
    grey.fill(0x12345678);
    for (int i = 0; i < grey.byteCount(0); ++i)
        ASSERT_EQ(grey.bits(0)[i], 0x78);
}

TEST(Image, FillOfAViewKeepsTheRowPadding)
{
    // Each 12-byte row holds two pixels in 8 bytes and 4 bytes of padding.
    std::array<uint8_t, 2 * 12> data;
    data.fill(0xAA);
    Image view(data.data(), 2, 2, 12, Image::FormatArgb32);
    view.fill(0x01020304);
    EXPECT_EQ(pixelAt(view, 1, 1), 0x01020304u);
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(data[size_t(i)], 0xAA); // padding past the last pixel is left alone
}

TEST(Image, FormatQueries)
{
    // Plain numbers pin the edges of the ranges: 24 is still packed, 25 is not.
    EXPECT_TRUE(Image::isPackedFormat(4));
    EXPECT_TRUE(Image::isPackedFormat(24));
    EXPECT_FALSE(Image::isPackedFormat(25));
    EXPECT_TRUE(Image::isPlanarFormat(27));
    EXPECT_FALSE(Image::isPlanarFormat(5));
    EXPECT_EQ(Image::bitsPerPixel(5), 32);
    EXPECT_EQ(Image::bitsPerPixel(24), 8);
    EXPECT_EQ(Image::bitsPerPixel(26), 0);
}
