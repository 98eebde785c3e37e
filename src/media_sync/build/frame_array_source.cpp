/*
 * Evaluates a colour function over cell positions and time, either into the frames of an open
 * FrameArrayWriter or into a preview image. The writer must have been laid out from the same
 * cells, because they are matched by index.
 */
#include "media_sync/build/frame_array_source.h"

#include <QColor>

bool renderFrameArraySource(FrameArrayWriter &writer, const FrameArrayCells &matrix,
                            const FrameArrayColourSource &source, const std::atomic<bool> &cancel)
{
    if (!writer.file || !source)
        return false;
    const quint32 frameCount = (*writer.file)->frameCount();
    for (quint32 frame = 0; frame < frameCount; ++frame) {
        if (cancel.load(std::memory_order_relaxed))
            return false;
        // Widened to 64 bits because the shift would overflow 32 bits from frame 65536 on. Frame 1
        // of 4 gives 16384, a quarter; the last frame stays below 65536.
        const quint32 fraction = quint32((quint64(frame) << 16) / frameCount);
        for (std::size_t i = 0; i < matrix.cells.size(); ++i) {
            const FrameArrayCells::Cell &cell = matrix.cells[i];
            const quint64 colour = source(cell.x, cell.y, fraction);
            writer.writeCell(quint32(i), frame, quint8(255 - (colour & 0xFF)), quint8(255 - ((colour >> 8) & 0xFF)),
                             quint8(255 - ((colour >> 16) & 0xFF)));
        }
    }
    return true;
}

QImage drawFrameArraySource(const FrameArrayColourSource &source, int width, int height, quint32 fraction)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    if (!source)
        return image;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const quint64 value = source(x, y, fraction);
            if ((value & frameArrayColourValid) != frameArrayColourValid)
                continue;
            // Multiplying by 257 spreads a byte over the full 16-bit range: 255 becomes 65535 and
            // 128 becomes 32896.
            const auto widen = [value](int byte) { return quint16(((value >> (8 * byte)) & 0xFF) * 257); };
            image.setPixelColor(x, y, QColor::fromRgba64(widen(0), widen(1), widen(2), widen(3)));
        }
    }
    return image;
}
