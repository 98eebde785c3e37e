/*
 * Works out which fixture elements each controller of an imported project outputs, and cuts a full
 * frame array down to the cells of one controller. The masks come from one pass over a database
 * and are kept in a mutex-guarded cache, from which callers get shared, read-only tables. The copy
 * step takes such a mask, turns the selected cells into byte ranges of a source frame, and then
 * packs those ranges frame by frame into a new file. The full array has to be complete under its
 * own name before a copy is made, because the copy opens it for reading.
 */
#include "media_sync/build/controller_copies.h"

#include "forvane/fixtures/fixture_element.h"
#include "forvane/output/controller.h"
#include "forvane/output/universe.h"
#include "forvane/pixel_matrix.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/array_iterator.h"
#include "talvik_core/archive/database_registry.h"
#include "talvik_core/core/log.h"

#include <QDir>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

const BitSet *ControllerMaskTable::mask(quint32 controllerId) const
{
    const auto found = masks.find(controllerId);
    return found == masks.end() ? nullptr : &found->second;
}

// Every controller gets its set before any bit is set, so one that outputs nothing still has an
// entry. Pixel-matrix elements go in first, then universe members, which may be redirected from
// one controller to another.
ControllerMaskTable computeControllerMasks(quint32 databaseId)
{
    ControllerMaskTable table;
    // An imported project that is no longer loaded has no controllers.
    if (!Archive::hasDatabase(databaseId))
        return table;
    const std::size_t elementBits = Archive::getArraySlotCount(Forvane::FixtureElement::arrayId, databaseId);

    std::vector<Archive::ConstObjectPtr<Forvane::Controller>> controllers;
    for (Archive::ArrayIterator<Forvane::Controller> it(Archive::getArray(Forvane::Controller::arrayId, databaseId));
         it.advance();) {
        controllers.push_back(it.get());
        table.masks.emplace(it.objectId(), BitVector::make(elementBits));
    }

    std::vector<Archive::ConstObjectPtr<Forvane::Universe>> universes;
    for (Archive::ArrayIterator<Forvane::Universe> it(Archive::getArray(Forvane::Universe::arrayId, databaseId));
         it.advance();)
        universes.push_back(it.get());

    // Universe id to the controller that takes it over. A controller with a linked id takes the
    // first DMX universe of the controller so named. If controller 5 links to 2, and 2 has the DMX
    // universes 10 and 11 in that order, the members of 10 go to the set of 5 and those of 11 stay
    // with 2. When two controllers link to the same id, the later one in the array wins.
    std::map<quint32, quint32> universeTargets;
    for (const auto &controller : controllers) {
        BitSet &bits = table.masks[controller->getObjectId()];
        const quint32 matrixId = controller->getPixelMatrixId();
        if (matrixId != Forvane::Controller::noId) {
            if (const auto matrix = Archive::getConstObject<Forvane::PixelMatrix>(matrixId, databaseId)) {
                for (const FrameArrayCells::Cell &cell : frameArrayCells(*matrix, databaseId).cells) {
                    for (quint32 elementId : cell.elementIds)
                        BitVector::set(bits, elementId, false);
                }
            }
        }
        const quint32 referenced = controller->getLinkedId();
        if (referenced == Forvane::Controller::noId)
            continue;
        for (const auto &universe : universes) {
            if (universe->getControllerId() == referenced && universe->getKind() == Forvane::Universe::Dmx) {
                universeTargets[universe->getObjectId()] = controller->getObjectId();
                break;
            }
        }
    }

    for (const auto &universe : universes) {
        const auto redirected = universeTargets.find(universe->getObjectId());
        const quint32 target = redirected != universeTargets.end() ? redirected->second : universe->getControllerId();
        // Looked up with find, since indexing the map would add a set for a controller id that the
        // database does not have.
        const auto bits = table.masks.find(target);
        if (bits == table.masks.end())
            continue;
        for (quint32 elementId : universe->getMemberIds())
            BitVector::set(bits->second, elementId, false);
    }
    return table;
}

// The returned pointer shares ownership, so a build can go on using its table after clear() has
// emptied the cache.
std::shared_ptr<const ControllerMaskTable> ControllerMaskCache::tableFor(quint32 databaseId)
{
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_tables.find(databaseId);
        if (found != m_tables.end())
            return found->second;
    }
    // Worked out without the lock: other databases need not wait. Two
    // workers may both compute one table; the first stored wins.
    auto table = std::make_shared<const ControllerMaskTable>(computeControllerMasks(databaseId));
    QMutexLocker lock(&m_mutex);
    // If another worker stored its table first, try_emplace keeps that one and this result is
    // dropped, so both callers share the same table.
    return m_tables.try_emplace(databaseId, std::move(table)).first->second;
}

void ControllerMaskCache::clear()
{
    QMutexLocker lock(&m_mutex);
    m_tables.clear();
}

bool ControllerMaskCache::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_tables.empty();
}

ControllerMaskCache &controllerMaskCache()
{
    static ControllerMaskCache cache;
    return cache;
}

int buildControllerCopy(const QString &folder, const QUuid &key, quint32 controllerId, const FrameArrayCells &matrix,
                        const std::vector<FrameArrayWriter::Cell> &layout, const BitSet &mask)
{
    // Byte ranges of a source frame, merged where selected cells follow
    // each other. A cell owns as many slots as it has distinct colour
    // models, so its bytes lie where the writer's layout put them, not at
    // three times its index.
    std::vector<std::pair<quint64, quint64>> ranges;
    quint64 copyFrameSize = 0;
    // The cells and the layout are matched by index. One element in the mask is enough to select a
    // cell, and the cell then brings all its slots.
    for (std::size_t i = 0; i < matrix.cells.size() && i < layout.size(); ++i) {
        bool selected = false;
        for (quint32 elementId : matrix.cells[i].elementIds) {
            if (BitVector::test(mask, elementId)) {
                selected = true;
                break;
            }
        }
        if (!selected)
            continue;
        const quint64 length = 3 * quint64(layout[i].modelIds.size());
        if (length == 0)
            continue;
        const quint64 offset = 3 * quint64(layout[i].firstSlot);
        // Selected cells with first slots 0, 1 and 5 and 1, 2 and 1 models give the ranges (0, 3)
        // and (3, 6), merged to (0, 9), and then (15, 3); the copy's frame size is 12.
        if (!ranges.empty() && ranges.back().first + ranges.back().second == offset)
            ranges.back().second += length;
        else
            ranges.emplace_back(offset, length);
        copyFrameSize += length;
    }

    const QString controllerFolder = folder + QString::number(controllerId) + QLatin1Char('/');
    // Held from the existence check until the file has its final name. As the lock is declared
    // before the file references, it is also released after them, so an unfinished temporary file
    // is gone before another worker can start on the same copy.
    QMutexLocker lock(&frameArrayMutex());
    if (QFile::exists(frameArrayPath(controllerFolder, key)))
        return 1;
    auto source = std::make_shared<MappedFile>();
    if (!source->openRead(folder, key))
        return 0;
    // Made after openRead has succeeded, because its destructor gives back exactly the one reader
    // counted there.
    MappedFileRef sourceRef(source);
    if (!QDir().mkpath(controllerFolder)) {
        logString(LogLevel::Error, QStringLiteral("frame array: cannot make the folder %1").arg(controllerFolder));
        return 0;
    }
    auto copy = std::make_shared<MappedFile>();
    const MappedFile::Created created =
        copy->create(controllerFolder, key, quint32(copyFrameSize), source->frameCount());
    if (created == MappedFile::Created::Failed)
        return 0;
    if (created == MappedFile::Created::Existing)
        return 1;
    MappedFileRef copyRef(copy);

    const quint64 sourceFrameSize = source->frameSize();
    const quint64 sourceSize = quint64(source->dataSize());
    const quint64 frames = std::max<quint64>(1, source->frameCount());
    const uchar *in = source->data();
    uchar *out = copy->writableData();
    const quint64 outSize = quint64(copy->dataSize());
    quint64 written = 0;
    // Stops at the first frame that the source does not hold whole, as happens when the file was
    // cut to the maximum size. The copy keeps the source's frame count, and what is not written
    // stays zero.
    for (quint64 f = 0; f < frames && (f + 1) * sourceFrameSize <= sourceSize; ++f) {
        const uchar *frame = in + f * sourceFrameSize;
        for (const auto &[offset, length] : ranges) {
            // A cell past the frame's slots has nothing to copy and stays 0.
            const quint64 available = offset < sourceFrameSize ? std::min(length, sourceFrameSize - offset) : 0;
            if (written + length > outSize)
                break;
            if (available)
                std::memcpy(out + written, frame + offset, available);
            // Advances by the full length even when fewer bytes were copied, so that the cells
            // after this one keep their place in the frame.
            written += length;
        }
    }
    if (!copy->commit()) {
        logString(LogLevel::Error, QStringLiteral("frame array: cannot complete %1").arg(copy->error()));
        return 0;
    }
    return 1;
}
