#pragma once

#include "media_sync/build/frame_array_file.h"

#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Forvane {
class PixelMatrix;
}

// How a fixture model turns a colour into output values: for red, green
// and blue the low and high output value and whether the parameter runs
// backwards (bit 0 red, bit 1 green, bit 2 blue).
struct FrameArrayColourEntry
{
    std::array<quint16, 3> low{};
    std::array<quint16, 3> high{};
    quint8 invertFlags = 0;

    friend bool operator==(const FrameArrayColourEntry &, const FrameArrayColourEntry &) = default;
};

// The output byte of one colour component (0-255) through a parameter.
quint8 frameArraySlotByte(quint8 component, quint16 low, quint16 high, bool inverted);

// What the writer needs to know of one fixture element: its fixture model
// and, when the model's element can show a colour, how.
struct FrameArrayElementColour
{
    quint32 modelId = 0;
    std::optional<FrameArrayColourEntry> entry;
};
// None for an element, fixture or model that is missing.
using FrameArrayElementLookup = std::function<std::optional<FrameArrayElementColour>(quint32 elementId)>;

// A pixel matrix as the frame-array build reads it: its size in cells and
// the cells inside the grid that hold fixture elements, by row, then column.
struct FrameArrayCells
{
    struct Cell
    {
        qint32 x = 0;
        qint32 y = 0;
        std::vector<quint32> elementIds;
    };
    qint32 width = 0;
    qint32 height = 0;
    std::vector<Cell> cells;
};

// The cells of a committed pixel matrix of an imported-project database,
// worked out on a private copy (the committed record is shared by every
// thread and its cell map is not built on load).
FrameArrayCells frameArrayCells(const Forvane::PixelMatrix &matrix, quint32 databaseId);
// The lookup over the fixture records of an imported-project database.
FrameArrayElementLookup frameArrayElementLookup(quint32 databaseId);

// Writes the full frame array of a pixel matrix: every cell gets one slot
// per distinct fixture model among its elements, in cell order.
struct FrameArrayWriter
{
    struct Cell
    {
        quint32 firstSlot = 0;
        std::vector<quint32> modelIds;
    };

    std::shared_ptr<MappedFileRef> file;
    std::map<quint32, FrameArrayColourEntry> parameters;
    quint32 slotCount = 0;
    std::vector<Cell> cells;

    // Lays the slots out without touching any file.
    void layOut(const FrameArrayCells &matrix, const FrameArrayElementLookup &lookup);
    // -1 when the writer already holds a file or the file cannot be made, 0
    // when the key's file already exists in the folder, 1 when the writer
    // now holds the new file.
    int open(const QString &folder, const QUuid &key, const FrameArrayCells &matrix, quint32 frameCount,
             const FrameArrayElementLookup &lookup);
    // The file alone, of a given frame size, with no cells.
    int create(const QString &folder, const QUuid &key, quint32 frameSize, quint32 frameCount);
    void writeCell(quint32 cellIndex, quint32 frame, quint8 red, quint8 green, quint8 blue);
    // Makes the file visible under its own name; false (and logged) when
    // that fails.
    bool commit();
    // Drops cells, parameters and the file; an uncommitted file goes.
    void reset();
};
