#pragma once

#include "media_sync/build/frame_array_writer.h"

#include <QImage>
#include <QtGlobal>

#include <atomic>
#include <functional>

// A colour per cell position and time, for frame arrays made without a clip
// and for their previews. The value holds red, green, blue and alpha in its
// bytes 0 to 3; it is a colour only when its bits 40 to 43 are all set.
// The time is a fraction of the whole in 16.16 fixed point (0x10000 = 1).
using FrameArrayColourSource = std::function<quint64(qint32 x, qint32 y, quint32 fraction)>;

inline constexpr quint64 frameArrayColourValid = quint64(0xF) << 40;

// A valid source value of the colour.
constexpr quint64 frameArrayColour(quint8 red, quint8 green, quint8 blue, quint8 alpha = 255)
{
    return frameArrayColourValid | quint64(red) | quint64(green) << 8 | quint64(blue) << 16 | quint64(alpha) << 24;
}

// Feeds every frame of the writer's file with the source's colour of each
// cell at the frame's time (frame index / frame count), inverted as the
// clip build writes it. The cancel flag is read before each frame; false
// when it stopped the rendering or the writer holds no file.
bool renderFrameArraySource(FrameArrayWriter &writer, const FrameArrayCells &matrix,
                            const FrameArrayColourSource &source, const std::atomic<bool> &cancel);

// The source at one time as an image of one pixel per cell position. A
// position without a colour is black, as an invalid colour reads.
QImage drawFrameArraySource(const FrameArrayColourSource &source, int width, int height, quint32 fraction = 0);
