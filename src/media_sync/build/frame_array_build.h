#pragma once

#include "media_sync/build/frame_array_writer.h"
#include "talvik_core/containers/bit_vector.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <functional>
#include <vector>

class Image;

// The frames a frame array holds for a clip: rate × duration, at least 1
// (a still image, or a clip whose rate is unknown, gives one frame).
quint32 frameArrayFrameCount(double framesPerSecond, qint64 durationMs);

// Samples one frame of the crop-and-scale filter's output, one pixel per
// cell (32-bit pixels read as 0xAARRGGBB), into frame `frame` of the
// writer's file. A cell outside the image is black.
void writeFrameArrayFrame(FrameArrayWriter &writer, const FrameArrayCells &matrix, const Image &image, quint32 frame);

// Everything the build writes for one pixel-matrix content instance.
struct FrameArrayTarget
{
    QString folder; // the imported project's content folder, ending in '/'
    QUuid key;
    FrameArrayCells cells;
    FrameArrayElementLookup lookup;
    quint32 frameCount = 1;
    // The controllers that get a copy, and the table of their masks.
    std::vector<quint32> copyControllers;
    std::function<const BitSet *(quint32 controllerId)> maskOf;
};

// Runs the decoder, handing every frame to the sink; false when the decode
// failed or was stopped before the end of the clip.
using FrameArrayDecoder = std::function<bool(const std::function<void(const Image &)> &sink)>;

enum class FrameArrayOutcome {
    Built, // full array and copies are in place
    Reused, // the full array was there already; copies are in place
    Stopped, // the decode failed or was stopped: nothing new is left
    Failed, // a file could not be made; the reason is in the log
};

// Writes the full frame array of the target (unless it exists) and then the
// copy of every listed controller. A decode that does not reach the end
// leaves no full array behind, and no copies are made from it.
FrameArrayOutcome writeFrameArrays(const FrameArrayTarget &target, const FrameArrayDecoder &decode);
