#pragma once

// The frame-array target the media benchmarks build: a square grid of cells,
// one element each, all of one white RGB model.

#include "media_sync/build/frame_array_build.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace Bench {

inline FrameArrayTarget frameArrayGrid(const QString &folder, int cells, int frameCount)
{
    FrameArrayTarget target;
    target.folder = folder;
    target.key = QUuid::createUuid();
    target.cells.width = cells;
    target.cells.height = cells;
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x)
            target.cells.cells.push_back({x, y, {quint32(y * cells + x)}});
    }
    target.lookup = [](quint32) {
        return std::optional<FrameArrayElementColour>(
            FrameArrayElementColour{1, FrameArrayColourEntry{{0, 0, 0}, {255, 255, 255}, 0}});
    };
    target.frameCount = frameCount;
    return target;
}

} // namespace Bench
