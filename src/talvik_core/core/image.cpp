/*
 * Builds, describes and fills pixel buffers that are either owned or borrowed. The constructors
 * start from empty internals and hand over to allocate, wrap or wrapPlanes, which check their
 * arguments first and set width, height and format last. A refused size or format therefore leaves
 * no planes and shows up as a null image, not as an error. Pixel access goes through the plane
 * list, where an outside pointer wins over the own buffer.
 */
#include "talvik_core/core/image.h"

#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

constexpr int32_t kMaxHeight = 0x0FFFFFFF;

// Rows of an owned buffer are padded to a multiple of 4 bytes. Computed in 64
// bits so that a width near the limit gives a value the callers can refuse
// rather than a wrapped one.
int64_t paddedBytesPerLine(int32_t width, int bitsPerPixel)
{
    // Adding 31 bits and clearing the low two bits of the byte count rounds up to whole 4-byte
    // groups: 5 pixels of 8 bits give 71 / 8 = 8 bytes, and 3 pixels give 55 / 8 = 6, cut to 4.
    return ((int64_t(width) * bitsPerPixel + 31) / 8) & ~int64_t(3);
}

} // namespace

Image::Image() : m_d(std::make_shared<Internals>())
{
}

Image::Image(int32_t width, int32_t height, int32_t format) : Image()
{
    allocate(width, height, format);
}

Image::Image(uint8_t *data, int32_t width, int32_t height, int32_t format) : Image(data, width, height, 0, format)
{
}

Image::Image(uint8_t *data, int32_t width, int32_t height, int32_t bytesPerLine, int32_t format) : Image()
{
    wrap(data, width, height, bytesPerLine, format);
}

Image::Image(uint8_t *const *planes, int planeCount, int32_t width, int32_t height, int32_t format,
             const int32_t *bytesPerLine, int bytesPerLineCount)
    : Image()
{
    wrapPlanes(planes, planeCount, width, height, format, bytesPerLine, bytesPerLineCount);
}

bool Image::isPackedFormat(int32_t format)
{
    return format == FormatRgb32 || format == FormatArgb32 || format == FormatGrayscale8;
}

bool Image::isPlanarFormat(int32_t format)
{
    return format == FormatYuv420 || format == FormatYuv422 || format == FormatYuv444;
}

int Image::bitsPerPixel(int32_t format)
{
    switch (format) {
    case FormatRgb32:
    case FormatArgb32: return 32;
    case FormatGrayscale8: return 8;
    default: return 0;
    }
}

bool Image::isNull() const
{
    // A planar view made with a plane count of 0 has its size and format set but is still null
    // through the empty plane list.
    return m_d->planes.empty() || m_d->width == 0 || m_d->height == 0 || m_d->format == 0;
}

uint8_t *Image::bits(int plane)
{
    if (plane < 0 || plane >= planeCount())
        return nullptr;
    Plane &p = m_d->planes[size_t(plane)];
    return p.externalData ? p.externalData : p.ownBuffer.data();
}

const uint8_t *Image::bits(int plane) const
{
    if (plane < 0 || plane >= planeCount())
        return nullptr;
    const Plane &p = m_d->planes[size_t(plane)];
    return p.externalData ? p.externalData : p.ownBuffer.data();
}

int32_t Image::bytesPerLine(int plane) const
{
    if (plane < 0 || plane >= planeCount())
        return 0;
    return m_d->planes[size_t(plane)].bytesPerLine;
}

int64_t Image::byteCount(int plane) const
{
    // Planar formats give 0, as one height does not fit all their planes: the chroma planes of a
    // 4:2:0 frame have half the rows.
    if (!isPackedFormat(m_d->format) || m_d->width == 0 || m_d->height == 0)
        return 0;
    if (plane < 0 || plane >= planeCount())
        return 0;
    return int64_t(m_d->height) * m_d->planes[size_t(plane)].bytesPerLine;
}

bool Image::resizePlanes(int count)
{
    try {
        m_d->planes.resize(size_t(count));
        return true;
    } catch (const std::bad_alloc &) {
        // Out of memory leaves a null image; the callers test isNull.
        m_d->planes.clear();
        return false;
    }
}

bool Image::allocate(int32_t width, int32_t height, int32_t format)
{
    if (width <= 0 || height <= 0 || !isPackedFormat(format) || height > kMaxHeight)
        return false;
    const int bpp = bitsPerPixel(format);
    // The division tests the width without overflowing, and the second test leaves room for the
    // padding. At 32 bits the widest row is 67108863 pixels, whose bits plus 31 are exactly
    // INT32_MAX. At 8 bits, 268435455 pixels pass the first test and fail the second.
    if (width > INT32_MAX / bpp || int64_t(width) * bpp + 31 > INT32_MAX)
        return false;
    const int64_t bytesPerLine = paddedBytesPerLine(width, bpp);
    // Keeps the whole buffer within INT32_MAX bytes, again by dividing so that nothing can wrap.
    if (height > INT32_MAX / bytesPerLine)
        return false;
    if (!resizePlanes(1))
        return false;
    Plane &plane = m_d->planes.front();
    try {
        // resize value-initialises the new bytes, which is where the zero fill comes from.
        plane.ownBuffer.resize(size_t(height * bytesPerLine));
    } catch (const std::bad_alloc &) {
        // Takes back the plane added above, so that a failed allocation reads as a null image with
        // no planes.
        m_d->planes.clear();
        return false;
    } catch (const std::length_error &) {
        m_d->planes.clear();
        return false;
    }
    plane.externalData = nullptr;
    plane.bytesPerLine = int32_t(bytesPerLine);
    m_d->width = width;
    m_d->height = height;
    m_d->format = format;
    return true;
}

bool Image::wrap(uint8_t *data, int32_t width, int32_t height, int32_t bytesPerLine, int32_t format)
{
    if (!isPackedFormat(format) || height > kMaxHeight || !data || width < 1 || height < 1)
        return false;
    const int bpp = bitsPerPixel(format);
    if (width > INT32_MAX / bpp)
        return false;
    const int64_t lineBytes = bytesPerLine < 1 ? paddedBytesPerLine(width, bpp) : bytesPerLine;
    // A row must hold all its pixels, or rows would overlap: 4 pixels of 32 bits need 16 bytes, so
    // a value of 12 is refused.
    if (lineBytes <= 0 || lineBytes > INT32_MAX || lineBytes < int64_t(width) * bpp / 8)
        return false;
    if (height > INT32_MAX / lineBytes)
        return false;
    if (!resizePlanes(1))
        return false;
    Plane &plane = m_d->planes.front();
    plane.ownBuffer.clear();
    plane.externalData = data;
    plane.bytesPerLine = int32_t(lineBytes);
    m_d->width = width;
    m_d->height = height;
    m_d->format = format;
    return true;
}

bool Image::wrapPlanes(uint8_t *const *planes, int planeCount, int32_t width, int32_t height, int32_t format,
                       const int32_t *bytesPerLine, int bytesPerLineCount)
{
    if (!isPlanarFormat(format) || planeCount != bytesPerLineCount || planeCount < 0)
        return false;
    // With zero planes the loop below reads neither array, so both may be null.
    if (planeCount > 0 && (!planes || !bytesPerLine))
        return false;
    if (!resizePlanes(planeCount))
        return false;
    for (int i = 0; i < planeCount; ++i) {
        Plane &plane = m_d->planes[size_t(i)];
        plane.ownBuffer.clear();
        // Just the pointer is stored. The caller's two arrays may go after the call, but the pixel
        // memory must outlive every handle that reads it.
        plane.externalData = planes[i];
        plane.bytesPerLine = bytesPerLine[i];
    }
    m_d->width = width;
    m_d->height = height;
    m_d->format = format;
    return true;
}

void Image::fill(uint32_t argb)
{
    const int32_t format = m_d->format;
    if (!isPackedFormat(format) || m_d->planes.empty() || m_d->width == 0 || m_d->height == 0)
        return;
    // This comes before the zero test below, so black in format 4 becomes 0xFF000000 and takes the
    // row loop.
    if (format == FormatRgb32)
        argb |= 0xFF000000u;
    uint8_t *data = bits(0);
    const int32_t lineBytes = m_d->planes.front().bytesPerLine;
    if (!data)
        return;
    // memset can do the work when all bytes of a pixel are equal. It also writes the row padding,
    // so a view's memory must span the full height times bytes per line, whereas the loop below
    // stays within width times 4 in each row.
    if (argb == 0 || format == FormatGrayscale8) {
        std::memset(data, int(argb & 0xFF), size_t(int64_t(m_d->height) * lineBytes));
        return;
    }
    for (int32_t y = 0; y < m_d->height; ++y) {
        uint8_t *row = data + int64_t(y) * lineBytes;
        // memcpy: a view's rows need not be 4-byte aligned.
        for (int32_t x = 0; x < m_d->width; ++x)
            std::memcpy(row + int64_t(x) * 4, &argb, 4);
    }
}
