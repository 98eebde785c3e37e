/*
 * Turns a decoded clip into a full frame array and then into one copy for each listed controller.
 * The decoder pushes images into a sink, which samples one pixel per cell and hands it to the
 * writer under a running frame number. The writer's cell layout outlives the writer, because the
 * copies need it to find each cell's bytes. When the full array is already there, decoding is
 * skipped and the copies alone are made.
 */
#include "media_sync/build/frame_array_build.h"

#include "media_sync/build/controller_copies.h"
#include "talvik_core/core/image.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QtEndian>

#include <cmath>

quint32 frameArrayFrameCount(double framesPerSecond, qint64 durationMs)
{
    const double frames = framesPerSecond * double(durationMs) / 1000.0;
    // Written as a negated test so that NaN also gives one frame. Fractions are dropped: 29.97
    // frames per second over 10000 ms is 299.7 and gives 299.
    if (!(frames >= 1.0))
        return 1;
    // Converting a double beyond the range of quint32 is undefined, so it is capped first.
    if (frames >= 4294967295.0)
        return 0xFFFFFFFFu;
    return quint32(frames);
}

void writeFrameArrayFrame(FrameArrayWriter &writer, const FrameArrayCells &matrix, const Image &image, quint32 frame)
{
    const bool packed =
        !image.isNull() && Image::isPackedFormat(image.format()) && Image::bitsPerPixel(image.format()) == 32;
    const uchar *bits = packed ? image.constBits() : nullptr;
    const qint64 stride = packed ? image.bytesPerLine() : 0;
    for (std::size_t i = 0; i < matrix.cells.size(); ++i) {
        const FrameArrayCells::Cell &cell = matrix.cells[i];
        quint32 pixel = 0;
        if (bits && cell.x >= 0 && cell.y >= 0 && cell.x < image.width() && cell.y < image.height()) {
            const uchar *at = bits + cell.y * stride + qint64(cell.x) * 4;
            pixel = qFromUnaligned<quint32>(at);
        }
        // Channels are passed on inverted: 0xFF804020 gives 127, 191 and 223. A pixel left at 0
        // gives 255 three times, the same as black in the image.
        writer.writeCell(quint32(i), frame, quint8(255 - ((pixel >> 16) & 0xFF)), quint8(255 - ((pixel >> 8) & 0xFF)),
                         quint8(255 - (pixel & 0xFF)));
    }
}

FrameArrayOutcome writeFrameArrays(const FrameArrayTarget &target, const FrameArrayDecoder &decode)
{
    if (!QDir().mkpath(target.folder)) {
        logString(LogLevel::Error, QStringLiteral("frame array: cannot make the folder %1").arg(target.folder));
        return FrameArrayOutcome::Failed;
    }
    FrameArrayWriter writer;
    const int opened = writer.open(target.folder, target.key, target.cells, target.frameCount, target.lookup);
    if (opened < 0)
        return FrameArrayOutcome::Failed;
    if (opened == 1) {
        quint32 frame = 0;
        // The sink refers to local variables and counts without a lock, so the decoder must call
        // it from one thread at a time and not keep it after returning.
        const bool complete = decode([&](const Image &image) {
            if (frame >= target.frameCount)
                return;
            writeFrameArrayFrame(writer, target.cells, image, frame);
            ++frame;
        });
        // A clip a few frames shorter than its stated duration is still a
        // whole clip; only a decode that did not reach the end is dropped.
        if (!complete) {
            writer.reset();
            return FrameArrayOutcome::Stopped;
        }
        if (!writer.commit()) {
            writer.reset();
            return FrameArrayOutcome::Failed;
        }
    }
    // The copies take each cell's bytes from where this layout put them.
    const std::vector<FrameArrayWriter::Cell> layout = writer.cells;
    writer.reset();

    bool copiesMade = true;
    for (quint32 controllerId : target.copyControllers) {
        const BitSet *mask = target.maskOf ? target.maskOf(controllerId) : nullptr;
        static const BitSet empty;
        // Without a mask function, or when it returns null, the copy is still attempted, with an
        // empty set. A failed copy does not keep the remaining controllers from getting theirs.
        if (!buildControllerCopy(target.folder, target.key, controllerId, target.cells, layout, mask ? *mask : empty))
            copiesMade = false;
    }
    if (!copiesMade)
        return FrameArrayOutcome::Failed;
    return opened == 1 ? FrameArrayOutcome::Built : FrameArrayOutcome::Reused;
}
