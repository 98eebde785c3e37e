/*
 * Builds, resizes, compares and stores the bitmap of an output mask, and holds the geometry of a
 * target that owns one. The setters and read give the mask a bitmap of the owner's size, and fitTo
 * adapts it when that size changes. Writer and reader each work out the byte count from the size
 * they are passed, so both must be given the same size or everything after the mask in the stream
 * is misread. A null bitmap stands for a size that is not positive.
 */
#include "forvane/output/output_mask.h"

#include "talvik_core/archive/stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_VALUE(OutputMask)

namespace {

// Rounds up to a multiple of 4: 10 becomes 13, and clearing the two low bits gives 12, while 8
// stays 8. Widening before the addition keeps a width near the int limit from overflowing.
qint64 maskRowLength(int width)
{
    return (qint64(width) + 3) & ~qint64(3);
}

bool isPositiveMaskSize(const QSize &size)
{
    return size.width() > 0 && size.height() > 0;
}

// A bitmap of the size, or a null image for a size that is not positive.
// Raises when the size is positive but too large to hold.
Image makeMaskBitmap(const QSize &size)
{
    if (!isPositiveMaskSize(size))
        return Image();
    Image bitmap(size.width(), size.height(), Image::FormatGrayscale8);
    if (bitmap.isNull())
        throw std::runtime_error("Output mask too large");
    return bitmap;
}

// Copies the pixels that both bitmaps hold; the rest of the target stays as
// it is.
void copyMaskOverlap(const Image &from, Image &to)
{
    if (from.isNull() || to.isNull())
        return;
    const int rows = std::min(from.height(), to.height());
    const int columns = std::min(from.width(), to.width());
    // A pixel is one byte, so columns is also the byte count of a row. Each side steps by its own
    // bytesPerLine, because bitmaps of different widths have different row lengths and a single
    // memcpy would shift the rows against each other.
    for (int row = 0; row < rows; ++row)
        std::memcpy(to.bits() + qint64(row) * to.bytesPerLine(), from.constBits() + qint64(row) * from.bytesPerLine(),
                    size_t(columns));
}

bool bitmapHasSize(const Image &bitmap, const QSize &size)
{
    return !bitmap.isNull() && bitmap.width() == size.width() && bitmap.height() == size.height();
}

// A fresh bitmap of the size holding the pixels of the given one that still
// lie inside; new pixels are 0.
Image refittedBitmap(const Image &from, const QSize &size)
{
    Image fitted = makeMaskBitmap(size);
    copyMaskOverlap(from, fitted);
    return fitted;
}

bool sameMaskBitmap(const Image &a, const Image &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Must come before the memcmp, which reads a's byte count from both buffers.
    if (a.width() != b.width() || a.height() != b.height() || a.byteCount() != b.byteCount())
        return false;
    return std::memcmp(a.constBits(), b.constBits(), size_t(a.byteCount())) == 0;
}

Image copyMaskBitmap(const Image &bitmap)
{
    if (bitmap.isNull())
        return Image();
    Image copy(bitmap.width(), bitmap.height(), bitmap.format());
    if (!copy.isNull() && copy.byteCount() == bitmap.byteCount())
        std::memcpy(copy.bits(), bitmap.constBits(), size_t(bitmap.byteCount()));
    return copy;
}

} // namespace

OutputMask::OutputMask(const OutputMask &other)
    : kind(other.kind),
      flag(other.flag),
      param1(other.param1),
      param2(other.param2),
      imagePath(other.imagePath),
      resourceKey(other.resourceKey),
      bitmap(copyMaskBitmap(other.bitmap))
{
}

OutputMask &OutputMask::operator=(const OutputMask &other)
{
    if (this != &other) {
        // The copy is finished before this object changes, so an exception while copying leaves it
        // as it was. The next step selects the move assignment, which takes over the copy's
        // bitmap.
        OutputMask copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void OutputMask::clear()
{
    *this = OutputMask();
}

void OutputMask::makeFilledBitmap(const QSize &targetSize)
{
    if (!bitmapHasSize(bitmap, targetSize))
        bitmap = makeMaskBitmap(targetSize);
    if (!bitmap.isNull())
        bitmap.fill(0xFF);
}

void OutputMask::setParameterMask(const QSize &targetSize, quint8 first, quint8 second)
{
    kind = ParameterMask;
    param1 = first;
    param2 = second;
    // A parameter mask has no source image, so what an earlier image mask left is removed.
    // setImageMask, by contrast, leaves path, key and parameters as they stand.
    imagePath.clear();
    resourceKey = QUuid();
    makeFilledBitmap(targetSize);
}

void OutputMask::setImageMask(const QSize &targetSize)
{
    kind = ImageMask;
    makeFilledBitmap(targetSize);
}

void OutputMask::fitTo(const QSize &targetSize)
{
    if (!hasBitmapData())
        return;
    if (bitmapHasSize(bitmap, targetSize))
        return;
    // Pixels cut off here are gone: a 10x4 mask taken to 6x4 and back has lost its right four
    // columns, and a size that is not positive drops the whole bitmap.
    bitmap = refittedBitmap(bitmap, targetSize);
}

// For 10x3 the row length is 12, which makes 36 bytes and not 30.
qint64 OutputMask::bitmapByteCount(const QSize &size)
{
    if (!isPositiveMaskSize(size))
        return 0;
    return qint64(size.height()) * maskRowLength(size.width());
}

void OutputMask::write(OutStream &out, const QSize &ownerSize) const
{
    out.writeUInt8(kind).writeBool(flag);
    if (kind == ImageMask)
        out.writeUuid(resourceKey).writeString(imagePath);
    else if (kind == ParameterMask)
        out.writeUInt8(param1).writeUInt8(param2);
    else
        return;

    const qint64 count = bitmapByteCount(ownerSize);
    if (count == 0)
        return;
    // The bitmap goes out directly only if both its size and its byte count match. Otherwise a
    // refitted copy is written, and the bitmap in memory stays as it is.
    if (bitmapHasSize(bitmap, ownerSize) && bitmap.byteCount() == count) {
        out.writeRaw(reinterpret_cast<const char *>(bitmap.constBits()), count);
        return;
    }
    const Image fitted = refittedBitmap(bitmap, ownerSize);
    out.writeRaw(reinterpret_cast<const char *>(fitted.constBits()), count);
}

void OutputMask::read(InStream &in, const QSize &ownerSize)
{
    kind = in.readUInt8();
    flag = in.readBool();
    if (kind == ImageMask) {
        resourceKey = in.since(178) ? in.readUuid() : QUuid();
        imagePath = in.readString();
    } else if (kind == ParameterMask) {
        param1 = in.readUInt8();
        param2 = in.readUInt8();
    } else {
        // Nothing is stored after the flag for other kinds, as write also stops there.
        bitmap = Image();
        return;
    }

    const qint64 count = bitmapByteCount(ownerSize);
    if (count == 0) {
        bitmap = Image();
        return;
    }
    // The size comes from the file too: refuse it before allocating when the
    // stream cannot hold that many bytes.
    const std::optional<qint64> remaining = in.bytesRemaining();
    if (remaining && count > *remaining) {
        throw stream_read_error("Error reading from file",
                                QStringLiteral("a mask of %1 bytes for a %2x%3 output, with %4 bytes left")
                                    .arg(count)
                                    .arg(ownerSize.width())
                                    .arg(ownerSize.height())
                                    .arg(*remaining));
    }
    // Filled before it is assigned, so a raw read that throws leaves the previous bitmap in place.
    Image fresh = makeMaskBitmap(ownerSize);
    in.readRaw(reinterpret_cast<char *>(fresh.bits()), count);
    bitmap = fresh;
}

void OutputMask::writeFramed(OutStream &out, const QSize &ownerSize) const
{
    out.writeFramed(staticTypeCode(), [&] { write(out, ownerSize); });
}

void OutputMask::readFramed(InStream &in, const QSize &ownerSize)
{
    in.readFramed(staticTypeCode(), [&] { read(in, ownerSize); });
}

bool operator==(const OutputMask &a, const OutputMask &b)
{
    // The pixels come last, so a difference in the short fields spares the memcmp.
    return a.kind == b.kind && a.flag == b.flag && a.param1 == b.param1 && a.param2 == b.param2 &&
           a.imagePath == b.imagePath && a.resourceKey == b.resourceKey && sameMaskBitmap(a.bitmap, b.bitmap);
}

void HdyTargetBase::setSize(const QSize &size)
{
    m_size = size;
    m_mask.fitTo(size);
}

// For a 100x50 area the shift is (-49.5, -24.5), which takes a centre of (200, 100) to (150.5,
// 75.5). The size must be known before the call, and a second call would shift the position again.
void HdyTargetBase::moveFromCentredPosition()
{
    m_position += QPointF(0.5 - double(m_size.width()) / 2.0, 0.5 - double(m_size.height()) / 2.0);
}

} // namespace Forvane
