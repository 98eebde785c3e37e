/*
 * Gives every DALI line a universe, moves the patch entries of old files into universes, and
 * removes entries that overlap or run past the end. addDaliUniverses and convertElementPatches
 * feed on the legacy data and check the channel bounds themselves, because validateUniversePatches
 * judges only the entries the file held. That last step collects its verdicts from the loaded
 * universe first and then applies them to the edited one, so additions made by the other two
 * survive.
 */
#include "forvane/dali/dali_interface.h"
#include "forvane/fixtures/fixture.h"
#include "forvane/output/controller.h"
#include "forvane/output/universe.h"
#include "forvane/project/remote_device.h"
#include "project_loading/repair/output_repair_helpers.h"
#include "project_loading/repair/repair_context.h"
#include "project_loading/repair/repair_steps.h"
#include "record_kit/legacy_streamed_data.h"
#include "talvik_core/archive/typed_edit.h"

#include <QtDebug>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ProjectRepair {

namespace {

using Forvane::PatchRecord;
using Forvane::Universe;

constexpr quint32 remoteDaliType = 106;

// The controller that drives each DALI line: a kind-3 controller names its
// line itself, a DALI remote device names it for the controller it hangs on.
std::map<quint32, quint32> daliOwners(quint32 databaseId)
{
    std::map<quint32, quint32> owners;
    for (auto controllers = Archive::openArray<Forvane::Controller>(databaseId); controllers.advance();) {
        if (controllers->getKind() != 3)
            continue;
        const quint32 line = controllers->getAttachedId();
        if (line != Forvane::Controller::noId)
            owners[line] = controllers.objectId();
    }
    // Devices come after controllers on purpose of the result: where both name one line, the
    // device's controller replaces the kind-3 one.
    for (auto devices = Archive::openArray<Forvane::RemoteDevice>(databaseId); devices.advance();) {
        if (devices->getType() != remoteDaliType)
            continue;
        const qint32 line = devices->value(0);
        if (line != -1)
            owners[quint32(line)] = devices->getReference();
    }
    return owners;
}

// The universes that already carry a DALI line, by the line's id.
std::map<quint32, quint32> daliUniverses(quint32 databaseId)
{
    std::map<quint32, quint32> universes;
    for (auto walk = Archive::openArray<Universe>(databaseId, true); walk.advance();) {
        // If two universes carry the same line, the one walked later is the one that receives the
        // line's old patch entries.
        if (walk->getKind() == Universe::Dali)
            universes[walk->getAddress().getNumber()] = walk.objectId();
    }
    return universes;
}

quint32 addDaliUniverse(quint32 databaseId, quint32 line, const std::map<quint32, quint32> &owners)
{
    // A line that nothing drives still gets its universe, with noObjectId as the controller.
    const auto owner = owners.find(line);
    auto universe = std::make_shared<Universe>(owner == owners.end() ? Archive::noObjectId : owner->second,
                                               Universe::Address(Universe::Dali, line));
    quint32 id = Archive::noObjectId;
    Archive::addObject(Universe::arrayId, id, Archive::ObjectPtr(std::shared_ptr<Archive::ObjectBase>(universe)),
                       databaseId);
    return id;
}

// The element a DALI address of an old file patched: the first element of
// the fixture it named, when that fixture still has one.
std::optional<quint32> firstElementOf(quint32 fixtureId, quint32 databaseId)
{
    const auto fixture = Archive::getConstObject<Forvane::Fixture>(fixtureId, databaseId);
    if (!fixture || fixture->getElementIds().empty())
        return std::nullopt;
    return fixture->getElementIds().front();
}

bool fitsUniverse(const Universe &universe, quint32 start, quint32 count)
{
    // The end may touch the channel count but not pass it: with 64 channels, start 63 and count 1
    // fits, start 64 does not.
    return start + count <= quint32(universe.getAddress().channelCount());
}

// Old files kept 64-bit patch points; a universe's patch holds 32 bits.
PatchRecord patchEntry(quint32 elementId, quint64 patchPoint, quint16 start, quint16 count)
{
    PatchRecord record;
    record.targetId = elementId;
    // Only the low 32 bits are kept, so 0x100000005 becomes 5.
    record.position = quint32(patchPoint);
    record.index = start;
    record.span = count;
    return record;
}

} // namespace

void addDaliUniverses(RepairContext &context)
{
    const quint32 databaseId = context.databaseId;
    // Owners matter only for universes added here; one that already carries the line keeps the
    // controller it has.
    const std::map<quint32, quint32> owners = daliOwners(databaseId);
    std::map<quint32, quint32> universes = daliUniverses(databaseId);

    for (auto lines = Archive::openArray<Forvane::DaliInterface>(databaseId); lines.advance();) {
        const quint32 line = lines.objectId();
        auto found = universes.find(line);
        if (found == universes.end())
            found = universes.emplace(line, addDaliUniverse(databaseId, line, owners)).first;

        const auto patch = context.legacy->daliPatches.find(line);
        if (patch == context.legacy->daliPatches.end())
            continue;
        // The id may be one that addDaliUniverse handed out just above, so the universe is read in
        // its current state.
        const auto universe = Archive::getCurrentConstObject<Universe>(found->second, databaseId);
        if (!universe)
            continue;
        Archive::DeferredEdit<Universe> edit(found->second, databaseId);
        // One old record per DALI address; a line has fewer addresses than
        // a file can list, and the patch check after this step never sees
        // what this step adds, so addresses past the line are dropped here.
        const std::vector<LegacyStreamedData::Value400> &addresses = patch->second;
        std::size_t dropped = 0;
        // The index in the list is the DALI address itself: the record at index 5 is patched at
        // channel 5 with a span of 1. Unused addresses are therefore skipped in place and not
        // counted as dropped.
        for (std::size_t address = 0; address < addresses.size(); ++address) {
            const LegacyStreamedData::Value400 &record = addresses[address];
            if (record.fixtureId == Archive::noObjectId)
                continue;
            const std::optional<quint32> element = firstElementOf(record.fixtureId, databaseId);
            if (!element || !fitsUniverse(*universe, quint32(address), 1)) {
                ++dropped;
                continue;
            }
            edit.get()->addPatchRecord(patchEntry(*element, record.patchPoint, quint16(address), 1));
        }
        if (dropped != 0)
            qWarning("DALI line %u: %zu old patch entries name no fixture element or lie past the line's addresses "
                     "and were dropped",
                     line, dropped);
    }
}

void convertElementPatches(RepairContext &context)
{
    const quint32 databaseId = context.databaseId;
    std::size_t dropped = 0;
    for (const auto &[elementId, records] : context.legacy->elementPatches) {
        for (const LegacyStreamedData::Value129 &record : records) {
            const auto universe = Archive::getCurrentConstObject<Universe>(record.universeId, databaseId);
            // An entry whose universe is gone is passed over silently; the warning below counts
            // only those that do not fit.
            if (!universe)
                continue;
            // Tested before the universe is opened for editing, so a refused entry causes no edit.
            if (!fitsUniverse(*universe, record.startChannel, record.channelCount)) {
                ++dropped;
                continue;
            }
            Archive::editObject<Universe>(record.universeId, databaseId)
                ->addPatchRecord(patchEntry(elementId, record.patchPoint, record.startChannel, record.channelCount));
        }
    }
    if (dropped != 0)
        qWarning("%zu old element patch entries run past the end of their universe and were dropped", dropped);
}

namespace {

// Files of these formats could give a DALI address more than one channel.
bool hadWideDaliEntries(quint16 version)
{
    // True up to 389 and for 400 and 401; formats 390 to 399 and those from 402 on give false.
    return version == 400 || version == 401 || version <= 389;
}

// Works on its own copy, because callers still need the unchanged record to find and remove the
// wide entry.
PatchRecord singleChannel(PatchRecord record)
{
    record.span = 1;
    return record;
}

// What the universe sends from start on, cut at its last channel.
std::pair<quint32, quint32> withinUniverse(quint32 start, quint32 count, quint32 channels)
{
    // Also keeps the subtraction below from wrapping. With 512 channels, start 510 and count 4
    // gives {510, 2}, and start 600 gives {600, 0}.
    if (start >= channels)
        return {start, 0};
    return {start, std::min(count, channels - start)};
}

} // namespace

void validateUniversePatches(RepairContext &context)
{
    const quint32 databaseId = context.databaseId;
    for (auto walk = Archive::openArray<Universe>(databaseId); walk.advance();) {
        const Universe &loaded = *walk;
        const Universe::PatchRecords &patch = loaded.getPatchRecords();
        const quint32 channels = quint32(loaded.getAddress().channelCount());

        std::vector<PatchRecord> narrowed;
        if (hadWideDaliEntries(context.version) && loaded.getKind() == Universe::Dali) {
            // Keeps the order of the patch, which the binary_search further down depends on.
            std::ranges::copy_if(patch, std::back_inserter(narrowed),
                                 [](const PatchRecord &record) { return record.span != 1; });
        }

        // The entries are checked as the file held them, before narrowing.
        BitSet taken;
        // The first entry to claim a channel wins. One that runs over the end is refused but still
        // claims its channels inside: with 512 channels, 510 with span 4 marks 510 and 511 and is
        // removed, and a later entry at 511 is removed too.
        const auto keep = [&](quint32 start, quint32 count) {
            const auto [first, inside] = withinUniverse(start, count, channels);
            if (rangeInUse(taken, first, inside))
                return false;
            markRange(taken, first, inside);
            return start + count <= channels;
        };
        std::vector<PatchRecord> removed;
        // The test changes the taken channels with each call, so entries have to be judged once
        // each and in patch order.
        std::ranges::copy_if(patch, std::back_inserter(removed),
                             [&](const PatchRecord &record) { return !keep(record.index, record.span); });
        std::vector<Forvane::HdyPatchRecord> removedRanges;
        // Ranges share the taken channels with the single entries checked before them, so a range
        // loses wherever the two overlap.
        std::ranges::copy_if(loaded.getHdyPatchRecords(), std::back_inserter(removedRanges),
                             [&](const Forvane::HdyPatchRecord &record) { return !keep(record.index, record.span); });
        // A universe with nothing to correct is not opened for editing.
        if (narrowed.empty() && removed.empty() && removedRanges.empty())
            continue;

        // The copy keeps what the patch steps of this load added.
        auto universe = Archive::editObject<Universe>(walk.objectId(), databaseId);
        // An earlier step may have taken out a universe that the walk still shows.
        if (!universe)
            continue;
        for (const PatchRecord &record : narrowed) {
            universe->removePatchRecord(record);
            universe->addPatchRecord(singleChannel(record));
        }
        // Runs after narrowing, when a wide entry may already stand in its single-channel form. If
        // span 2 at channel 5 is refused, span 1 at channel 5 goes as well, unless the file itself
        // held that entry, which then has its own verdict.
        for (const PatchRecord &record : removed) {
            universe->removePatchRecord(record);
            // A removed entry takes its narrowed form with it.
            if (std::ranges::binary_search(narrowed, record) && !patch.contains(singleChannel(record)))
                universe->removePatchRecord(singleChannel(record));
        }
        for (const Forvane::HdyPatchRecord &record : removedRanges)
            universe->removeHdyPatchRecord(record);
    }
}

} // namespace ProjectRepair
