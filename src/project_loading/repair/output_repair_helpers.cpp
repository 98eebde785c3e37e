/*
 * Fits pixture containers to their controllers, gives old frame arrays a source, and supplies the
 * universe, channel range and cursor helpers that repair steps build on. For containers,
 * repairPixtureContainers leads to resizeOldPixtureContainers, which gathers capacities from the
 * controllers, sets each container's limit and then copies in its legacy table. The format checks
 * sit inside the functions, so callers can pass the file version as it is. The cursor keeps the
 * last fixture and model between calls, so it pays to visit elements grouped by fixture.
 */
#include "project_loading/repair/output_repair_helpers.h"

#include "forvane/fixtures/pixture.h"
#include "forvane/output/controller.h"
#include "forvane/output/frame_array.h"
#include "forvane/output/output_mask.h"
#include "forvane/output/universe.h"
#include "forvane/programming/timeline_element.h"
#include "forvane/timeline/timeline.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/archive_api.h"
#include "talvik_core/archive/typed_edit.h"

#include <algorithm>
#include <map>
#include <memory>

namespace ProjectRepair {

namespace {

using Forvane::PixtureContainer;

// Capacity by container id; when two controllers name one container the
// later one wins.
std::map<quint32, quint32> pixtureCapacities(uint32_t databaseId)
{
    std::map<quint32, quint32> capacities;
    for (auto controllers = Archive::openArray<Forvane::Controller>(databaseId, true); controllers.advance();) {
        const quint8 kind = controllers->getKind();
        if (kind != 4 && kind != 5)
            continue;
        // A container that no controller of kind 4 or 5 names gets no entry here;
        // resizeOldPixtureContainers then falls back to the legacy table size.
        capacities[controllers->getPixtureContainerId()] = kind == 4 ? kLegacyPixtureTableSize : kLargePixtureCapacity;
    }
    return capacities;
}

void fillFromLegacyTable(uint16_t version, uint32_t databaseId, const std::vector<Forvane::Pixture> &table,
                         PixtureContainer &container)
{
    // A full table names few models many times over; looking each up once
    // keeps the walk linear in the entries.
    std::map<quint16, Archive::ConstObjectPtr<Forvane::FixtureModel>> models;
    // Table entries past the fixed capacity of a container have no slot to go to, so the walk
    // stops there.
    const auto count = quint32(std::min<std::size_t>(table.size(), PixtureContainer::capacity));
    for (quint32 i = 0; i < count; ++i) {
        Forvane::Pixture pixture = table[i];
        // Skipped entries still use up their index, so each later pixture keeps the slot it had in
        // the table.
        if (pixture.modelId == Forvane::Pixture::noModel)
            continue;
        auto found = models.find(pixture.modelId);
        // Looked up before emplace, since the arguments of emplace are evaluated even when the key
        // exists and would load the model for every entry.
        if (found == models.end())
            found = models
                        .emplace(pixture.modelId,
                                 Archive::getCurrentConstObject<Forvane::FixtureModel>(pixture.modelId, databaseId))
                        .first;
        // The top byte stays and the low 24 bits become the place counted from 1: at i = 9,
        // 0x05001234 turns into 0x0500000A.
        if (version <= kLastFormatWithUnnumberedPixtures)
            pixture.number = (pixture.number & 0xFF000000u) | ((i + 1) & 0xFFFFFFu);
        // The legacy table wins over whatever the container already holds in this slot.
        if (container.isUsed(i))
            container.removePixture(i);
        container.addPixture(qint32(i), pixture, found->second.get());
    }
}

} // namespace

void resizeOldPixtureContainers(uint16_t version, uint32_t databaseId, const LegacyStreamedData &legacy)
{
    if (version > kLastFormatWithFlatPixtureTables)
        return;
    const std::map<quint32, quint32> capacities = pixtureCapacities(databaseId);
    for (Archive::EditArrayIterator<PixtureContainer> containers(databaseId); containers.advance();) {
        const quint32 id = containers.objectId();
        const auto container = containers.edit();
        if (!container)
            continue;
        const auto capacity = capacities.find(id);
        // Set ahead of the fill, so that entries go into a container that already has its final
        // limit.
        container->setLimit(capacity == capacities.end() ? kLegacyPixtureTableSize : capacity->second);
        // A container without a legacy table, or with a null one, gets its new limit and keeps its
        // contents.
        const auto table = legacy.pixtureTables.find(id);
        if (table != legacy.pixtureTables.end() && table->second)
            fillFromLegacyTable(version, databaseId, *table->second, *container);
    }
}

bool frameArraysLackReferences(uint16_t version)
{
    // Two separate spans of formats: 111 and 122 give true, while 112, 119 and 125 give false.
    return version < 112 || (version >= 120 && version <= 124);
}

void setOldFrameArrayReferences(uint16_t version, uint32_t databaseId)
{
    if (!frameArraysLackReferences(version))
        return;
    for (auto timelines = Archive::openArray<Forvane::Timeline>(databaseId); timelines.advance();) {
        for (const Forvane::TimelineFragment &fragment : timelines->elements()) {
            if (fragment.getFrameArrayId() == Forvane::TimelineFragment::noFrameArray)
                continue;
            const std::pair<qint32, qint32> source = oldFrameArraySource(fragment.getTimelineEl(), databaseId);
            // Several fragments may play the same frame array; each writes its source, so the last
            // one walked stays.
            if (const auto frames = Archive::editObject<Forvane::FrameArray>(fragment.getFrameArrayId(), databaseId))
                frames->setSource(source.first, source.second);
        }
    }
}

std::pair<qint32, qint32> oldFrameArraySource(const Forvane::TimelineEl &element, uint32_t databaseId)
{
    // The element answers from what it plays and where; an element whose
    // preset names no source still drew its frames on its pixel matrix.
    const std::pair<qint32, qint32> source = element.frameSource(databaseId);
    // Only the array number decides here; -1 in it means that the element named no source.
    if (source.first != -1)
        return source;
    return {Forvane::FrameArray::pixelMatrixArray, element.pixelMatrixOfRows(databaseId)};
}

quint32 addControllerUniverse(uint32_t databaseId, quint32 controllerId, quint16 outputIndex)
{
    auto universe = std::make_unique<Forvane::Universe>(
        controllerId, Forvane::Universe::Address(Forvane::Universe::Dvi, outputIndex));
    quint32 id = Archive::noObjectId;
    Archive::addObject(Forvane::Universe::arrayId, id,
                       Archive::ObjectPtr(std::unique_ptr<Archive::ObjectBase>(std::move(universe))), databaseId);
    return id;
}

bool rangeInUse(const BitSet &channels, quint32 first, quint32 count)
{
    // The sum is taken in 64 bits so that it cannot wrap. With a set of 100 channels, first 90 and
    // count 20 tests only 90 to 99, and a first of 100 or more tests nothing.
    const quint64 end = std::min<quint64>(quint64(first) + count, channels.size());
    for (quint64 channel = first; channel < end; ++channel) {
        if (channels.test(std::size_t(channel)))
            return true;
    }
    return false;
}

void markRange(BitSet &channels, quint32 first, quint32 count)
{
    // Without this, an empty range far out would still grow the set: first 700 with count 0 would
    // stretch 512 channels to 700.
    if (count == 0)
        return;
    const quint64 end = quint64(first) + count;
    // The set must reach the end of the range before its bits are set; first 510 with count 4
    // needs 514 channels.
    if (channels.size() < end)
        channels.resize(std::size_t(end));
    channels.set(first, count, true);
}

bool FixtureElementCursor::moveTo(quint32 elementId)
{
    element = Archive::getConstObject<Forvane::FixtureElement>(elementId, databaseId);
    if (!element) {
        // Nothing to answer for a missing element; the next element of any
        // fixture reloads what it needs.
        fixture = {};
        model = {};
        heldFixtureId = -1;
        return true;
    }
    const quint32 fixtureId = element->getFixtureId();
    // Compared in 64 bits, so that the -1 for "nothing held" cannot equal any 32-bit fixture id.
    if (qint64(fixtureId) == heldFixtureId)
        return false;
    fixture = Archive::getCurrentConstObject<Forvane::Fixture>(fixtureId, databaseId);
    model = fixture ? Archive::getCurrentConstObject<Forvane::FixtureModel>(fixture->getModelId(), databaseId)
                    : Archive::ConstObjectPtr<Forvane::FixtureModel>();
    // Remembered even when the fixture was not found, so further elements naming that fixture do
    // not look it up again.
    heldFixtureId = fixtureId;
    return true;
}

const Forvane::FixtureModelElement *FixtureElementCursor::elementDefinition() const
{
    if (!element || !model)
        return nullptr;
    const quint16 index = element->getModelElementIndex();
    if (index >= model->elements.size())
        return nullptr;
    // The pointer leads into the model the cursor holds. Use it before the next moveTo, which may
    // replace that model.
    return &model->elements[index];
}

void setUniformTargetImage(Forvane::HdyTargetBase &target, const QSize &size, quint8 first, quint8 second)
{
    target.mask().setParameterMask(size, first, second);
}

// Needs a legacy object in the context; both fixupProject functions put an empty one in place of
// null.
void repairPixtureContainers(RepairContext &context)
{
    resizeOldPixtureContainers(context.version, context.databaseId, *context.legacy);
}

} // namespace ProjectRepair
