#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The pixel buffer handed between the media decoder, thumbnails, previews,
// the frame-array builder and the views.
//
// An Image is a cheap handle: copies share the same internals and the last
// handle frees them. An image either owns one zero-filled buffer in a packed
// format, or is a view on planes that belong to someone else (a decoded
// frame), which it never frees. The pixels are not guarded: a writer must not
// share an image with readers while it writes.
class Image
{
public:
    // Packed formats carry the QImage format numbers, so that views can hand
    // their bytes to QImage unchanged.
    enum Format : int32_t {
        FormatNone = 0,
        FormatRgb32 = 4, // 0xffRRGGBB, the alpha byte read as 255
        FormatArgb32 = 5, // 0xAARRGGBB
        FormatGrayscale8 = 24,
        FormatYuv420 = 25, // three planes Y, U, V; always caller-owned
        FormatYuv422 = 26,
        FormatYuv444 = 27,
    };

    struct Plane
    {
        std::vector<uint8_t> ownBuffer; // empty for a view
        uint8_t *externalData = nullptr; // caller-owned; wins over ownBuffer when set
        int32_t bytesPerLine = 0;
    };

    struct Internals
    {
        int32_t format = 0;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<Plane> planes;
    };

    // A null image.
    Image();
    // An owned, zero-filled buffer; null when the format is not packed or the
    // size would overflow.
    Image(int32_t width, int32_t height, int32_t format);
    // A view on one packed plane; a bytes-per-line value below 1 means rows
    // padded to 4 bytes.
    Image(uint8_t *data, int32_t width, int32_t height, int32_t format);
    Image(uint8_t *data, int32_t width, int32_t height, int32_t bytesPerLine, int32_t format);
    // A view on the planes of a planar YUV frame; null unless the format is
    // planar and both counts agree.
    Image(uint8_t *const *planes, int planeCount, int32_t width, int32_t height, int32_t format,
          const int32_t *bytesPerLine, int bytesPerLineCount);

    bool isNull() const;
    int32_t format() const { return m_d->format; }
    int32_t width() const { return m_d->width; }
    int32_t height() const { return m_d->height; }
    int planeCount() const { return int(m_d->planes.size()); }

    // Plane i's bytes: the outside buffer of a view, else the own buffer;
    // null for a plane that does not exist.
    uint8_t *bits(int plane = 0);
    const uint8_t *bits(int plane = 0) const;
    const uint8_t *constBits(int plane = 0) const { return bits(plane); }
    int32_t bytesPerLine(int plane = 0) const;
    // Height times bytes per line for a packed image; 0 otherwise.
    int64_t byteCount(int plane = 0) const;

    // Fills a packed image with a 32-bit ARGB colour (format 4 forces its
    // alpha to 255; format 24 takes its lowest byte).
    void fill(uint32_t argb);

    static bool isPackedFormat(int32_t format);
    static bool isPlanarFormat(int32_t format);
    static int bitsPerPixel(int32_t format);

    // Two handles on the same internals.
    bool sharesWith(const Image &other) const { return m_d == other.m_d; }

private:
    bool allocate(int32_t width, int32_t height, int32_t format);
    bool wrap(uint8_t *data, int32_t width, int32_t height, int32_t bytesPerLine, int32_t format);
    bool wrapPlanes(uint8_t *const *planes, int planeCount, int32_t width, int32_t height, int32_t format,
                    const int32_t *bytesPerLine, int bytesPerLineCount);
    bool resizePlanes(int count);

    std::shared_ptr<Internals> m_d;
};
