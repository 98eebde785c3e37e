/*
 * Turns a pixel matrix into a file of output bytes, three per slot and one block of slots per
 * frame. The matrix is first reduced to its occupied cells, and a lookup tells for each element
 * its fixture model and colour ranges. From these the writer assigns slots, which fixes the frame
 * size before the file is created. After that writeCell may fill cells in whatever order, commit
 * publishes the file, and reset readies the writer for another one.
 */
#include "media_sync/build/frame_array_writer.h"

#include "forvane/fixtures/fixture.h"
#include "forvane/fixtures/fixture_element.h"
#include "forvane/fixtures/fixture_model.h"
#include "forvane/fixtures/parameter_function.h"
#include "forvane/pixel_matrix.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/core/log.h"

#include <QMutexLocker>

#include <algorithm>

quint8 frameArraySlotByte(quint8 component, quint16 low, quint16 high, bool inverted)
{
    // Scales 0-255 to 0-65536, so that a full component reaches the high value exactly. Component
    // 128 becomes 32896, and with a range of 0 to 255 the result is 128.
    quint32 v = quint32(component) * 65536u / 255u;
    if (inverted)
        v = 65536u - v;
    // 32-bit arithmetic on purpose: a falling range (high below low) wraps
    // the same way the controllers expect.
    const quint32 out = quint32(low) + ((quint32(qint32(high) - qint32(low)) * v + 0x8000u) >> 16);
    // The mask drops the carry a falling range leaves: from 255 down to 0, component 255 gives
    // 65536 here and so byte 0. Of a range wider than a byte the low byte remains.
    return quint8(out & 0xFF);
}

FrameArrayCells frameArrayCells(const Forvane::PixelMatrix &matrix, quint32 databaseId)
{
    FrameArrayCells result;
    result.width = matrix.getSize().width();
    result.height = matrix.getSize().height();
    // The placements' cached cells may have been worked out against another
    // database (the default one) by whoever looked first; private copies
    // marked stale are worked out again against this one.
    std::map<Forvane::PixelCell, std::vector<quint32>> cells;
    for (const auto &[key, placement] : matrix.getPlacements()) {
        Forvane::PixmatFixtureInfo info = placement;
        info.markStale();
        const std::vector<Forvane::PixelCell> &pixels = info.pixels(databaseId);
        const std::vector<quint32> &elements = info.pixelElements(databaseId);
        // Pixels and elements are paired by index; if the lists differ in length, the surplus of
        // the longer one is ignored.
        for (std::size_t i = 0; i < pixels.size() && i < elements.size(); ++i) {
            const Forvane::PixelCell &cell = pixels[i];
            // Cells outside the grid are dropped. Placements that share a cell add their elements
            // to the same list.
            if (cell.x >= 0 && cell.y >= 0 && cell.x < result.width && cell.y < result.height)
                cells[cell].push_back(elements[i]);
        }
    }
    result.cells.reserve(cells.size());
    for (auto &[cell, elements] : cells)
        result.cells.push_back({cell.x, cell.y, std::move(elements)});
    return result;
}

// The result has three levels: nothing when a record is missing, a model without an entry when the
// element cannot show a colour, and a full entry otherwise. The database id is captured by value,
// so the lookup may outlive this call.
FrameArrayElementLookup frameArrayElementLookup(quint32 databaseId)
{
    return [databaseId](quint32 elementId) -> std::optional<FrameArrayElementColour> {
        const auto element = Archive::getConstObject<Forvane::FixtureElement>(elementId, databaseId);
        if (!element)
            return std::nullopt;
        const auto fixture = Archive::getConstObject<Forvane::Fixture>(element->getFixtureId(), databaseId);
        if (!fixture)
            return std::nullopt;
        const auto model = Archive::getConstObject<Forvane::FixtureModel>(fixture->getModelId(), databaseId);
        if (!model || element->getModelElementIndex() >= model->elements.size())
            return std::nullopt;
        FrameArrayElementColour colour{fixture->getModelId(), std::nullopt};
        const Forvane::FixtureModelElement &type = model->elements[element->getModelElementIndex()];
        if (!(type.flags &
              (Forvane::FixtureModelElement::ColourMixFlag | Forvane::FixtureModelElement::DimmableRealIntensityFlag)))
            return colour;
        FrameArrayColourEntry entry;
        const std::array<qint32, 3> functions{Forvane::FunctionCode::Red, Forvane::FunctionCode::Green,
                                              Forvane::FunctionCode::Blue};
        for (std::size_t c = 0; c < functions.size(); ++c) {
            const Forvane::Parameter *parameter = type.parameter(functions[c]);
            // Red, green and blue must all be present; a partly filled entry is not handed out.
            if (!parameter)
                return colour;
            // The default range is the one a plain level drives; a
            // parameter without ranges spans its whole scale.
            if (const Forvane::ParamRange *range = parameter->defaultRange()) {
                entry.low[c] = range->low;
                entry.high[c] = range->high;
                // One bit per component: a model with only green reversed gets the value 2.
                if (range->isReversed())
                    entry.invertFlags |= quint8(1u << c);
            } else {
                entry.low[c] = 0;
                entry.high[c] = parameter->fullScale();
            }
        }
        colour.entry = entry;
        return colour;
    };
}

// Numbers the slots consecutively across the cells. If the first cell holds elements of models 7,
// 7 and 9, it takes slots 0 and 1, and the next cell with a usable model starts at 2.
void FrameArrayWriter::layOut(const FrameArrayCells &matrix, const FrameArrayElementLookup &lookup)
{
    cells.assign(matrix.cells.size(), {});
    slotCount = 0;
    for (std::size_t i = 0; i < matrix.cells.size(); ++i) {
        Cell &cell = cells[i];
        for (quint32 elementId : matrix.cells[i].elementIds) {
            const std::optional<FrameArrayElementColour> colour = lookup(elementId);
            if (!colour)
                continue;
            // The first colour entry found for a model serves its later elements as well.
            if (!parameters.count(colour->modelId)) {
                if (!colour->entry)
                    continue;
                parameters.emplace(colour->modelId, *colour->entry);
            }
            if (std::find(cell.modelIds.begin(), cell.modelIds.end(), colour->modelId) != cell.modelIds.end())
                continue;
            // A cell's slots are contiguous, so the first number is enough: writeCell finds the
            // slot of model j at firstSlot + j.
            if (cell.modelIds.empty())
                cell.firstSlot = slotCount;
            cell.modelIds.push_back(colour->modelId);
            ++slotCount;
        }
    }
}

int FrameArrayWriter::open(const QString &folder, const QUuid &key, const FrameArrayCells &matrix, quint32 frameCount,
                           const FrameArrayElementLookup &lookup)
{
    // Tested before layOut, which would otherwise replace the cells that belong to the file
    // already held.
    if (file)
        return -1;
    layOut(matrix, lookup);
    return create(folder, key, 3 * slotCount, frameCount);
}

int FrameArrayWriter::create(const QString &folder, const QUuid &key, quint32 frameSize, quint32 frameCount)
{
    if (file)
        return -1;
    // The lock spans both the test for the file and its creation. On a return of 0 the writer
    // holds no file, so writeCell does nothing and commit returns false.
    QMutexLocker lock(&frameArrayMutex());
    if (QFile::exists(frameArrayPath(folder, key)))
        return 0;
    auto mapped = std::make_shared<MappedFile>();
    switch (mapped->create(folder, key, frameSize, frameCount)) {
    case MappedFile::Created::Failed: return -1;
    case MappedFile::Created::Existing: return 0;
    case MappedFile::Created::Mapped: break;
    }
    file = std::make_shared<MappedFileRef>(std::move(mapped));
    return 1;
}

void FrameArrayWriter::writeCell(quint32 cellIndex, quint32 frame, quint8 red, quint8 green, quint8 blue)
{
    if (!file || cellIndex >= cells.size())
        return;
    MappedFile &mapped = **file;
    const quint32 frameSize = mapped.frameSize();
    if (frame >= mapped.frameCount())
        return;
    uchar *data = mapped.writableData();
    const Cell &cell = cells[cellIndex];
    const std::array<quint8, 3> components{red, green, blue};
    for (std::size_t j = 0; j < cell.modelIds.size(); ++j) {
        const auto found = parameters.find(cell.modelIds[j]);
        if (found == parameters.end())
            continue;
        // With a frame size of 12, slot 2 of frame 5 starts at 6 + 5 * 12 = 66 and fills bytes 66
        // to 68. The 64-bit products keep large arrays from overflowing.
        const quint64 slotOffset = 3 * quint64(cell.firstSlot + j);
        const quint64 offset = slotOffset + quint64(frame) * frameSize;
        // A slot beyond the frame size would land in the next frame's bytes, so it is tested apart
        // from the end of the data.
        if (slotOffset >= frameSize || offset + 3 > quint64(mapped.dataSize()))
            continue;
        const FrameArrayColourEntry &entry = found->second;
        for (std::size_t c = 0; c < 3; ++c)
            data[offset + c] =
                frameArraySlotByte(components[c], entry.low[c], entry.high[c], entry.invertFlags & (1u << c));
    }
}

// The file stays held whether this succeeds or not; open refuses to start another until reset is
// called.
bool FrameArrayWriter::commit()
{
    if (!file)
        return false;
    if ((*file)->commit())
        return true;
    logString(LogLevel::Error, QStringLiteral("frame array: cannot complete %1").arg((*file)->error()));
    return false;
}

void FrameArrayWriter::reset()
{
    cells.clear();
    // layOut adds to the parameters without clearing them, so entries from an earlier matrix would
    // otherwise carry over.
    parameters.clear();
    slotCount = 0;
    file.reset();
}
