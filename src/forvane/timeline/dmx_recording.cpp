/*
 * Stores a DMX recording's details, the set of universes it holds and a map from universe number
 * to target, and answers searches over the two. The bit set decides which universes count as
 * recorded; the map may lack entries for some of them and hold entries for others. Reading picks
 * the layout of the map by stream format, while writing uses only the newest one. A free function
 * at the end works out the name to show for a recording from its id.
 */
#include "forvane/timeline/dmx_recording.h"

#include "forvane/output/universe.h"
#include "talvik_core/archive/archive_api.h"

#include <QFileInfo>

#include <algorithm>

ORVELLO_ATTACH_RECORD(Forvane::DmxRecording)

namespace Forvane {

namespace {

// The smallest stored entry of each map form: the key and the value's
// smallest form (a uint16 pair or address inside its frame, a uint32).
constexpr qint64 targetEntryBytes = 6;

template<class ReadValue>
void readDroppedMap(InStream &in, ReadValue &&readValue)
{
    in.readFramed(TypeCode::Map, [&] {
        const quint32 count = in.readCount(targetEntryBytes);
        for (quint32 i = 0; i < count; ++i) {
            in.readUInt16();
            readValue();
        }
    });
}

} // namespace

void DmxRecording::read(InStream &in)
{
    in.read(m_name).read(m_text).read(m_uuid1).read(m_number1).read(m_number2);
    m_universes = in.readBitVector();
    in.read(m_number3).read(m_uuid2).read(m_sourcePath);

    // Cleared before the format checks, because the early returns below would otherwise leave the
    // targets of an earlier read in place.
    m_universeTargets.clear();
    if (in.before(684))
        return;
    // Two earlier forms of the targets, a pair of numbers and then a
    // universe address per universe, could not name the targets of today:
    // they are read past and the targets start empty.
    if (in.until(689)) {
        readDroppedMap(in, [&] {
            in.readFramed(TypeCode::Pair, [&] {
                in.readUInt16();
                in.readUInt16();
            });
        });
        return;
    }
    if (in.until(701)) {
        readDroppedMap(in, [&] { in.read<Universe::Address>(); });
        return;
    }
    in.readFramed(TypeCode::Map, [&] {
        const quint32 count = in.readCount(targetEntryBytes);
        for (quint32 i = 0; i < count; ++i) {
            const quint16 universe = in.readUInt16();
            // The cast brings back the sign that write removed: a stored 0xFFFFFFFF becomes -1,
            // which equals noTarget. If a universe occurs twice, the later entry wins.
            m_universeTargets[universe] = qint32(in.readUInt32());
        }
    });
}

void DmxRecording::write(OutStream &out) const
{
    out.write(m_name).write(m_text).write(m_uuid1).write(m_number1).write(m_number2);
    out.writeBitVector(m_universes);
    out.write(m_number3).write(m_uuid2).write(m_sourcePath);
    out.writeFramed(TypeCode::Map, [&] {
        out.writeUInt32(quint32(m_universeTargets.size()));
        for (const auto &[universe, target] : m_universeTargets)
            out.writeUInt16(universe).writeUInt32(quint32(target));
    });
}

void DmxRecording::setUniverseTarget(quint16 universe, int target)
{
    // A universe outside the recording is ignored silently, so set the universes before their
    // targets.
    if (isUniverseRecorded(universe))
        m_universeTargets[universe] = target;
}

bool DmxRecording::isUniverseRecorded(quint16 universe) const
{
    return BitVector::test(m_universes, universe);
}

void DmxRecording::clearUniverseTarget(quint16 universe)
{
    m_universeTargets.erase(universe);
}

int DmxRecording::universeTarget(quint16 universe) const
{
    const auto found = m_universeTargets.find(universe);
    return found == m_universeTargets.end() ? noTarget : found->second;
}

quint16 DmxRecording::firstUniverseWithTarget(int target) const
{
    for (std::size_t universe : BitVector::setBits(m_universes)) {
        // Number 65535 is the "none" answer and larger ones do not fit the return type: 65536
        // would be cast to 0. The bits come in ascending order, so the search can end here.
        if (universe >= noUniverse)
            break;
        if (universeTarget(quint16(universe)) == target)
            return quint16(universe);
    }
    return noUniverse;
}

bool DmxRecording::hasUniverseTarget(int target) const
{
    return std::ranges::any_of(m_universeTargets, [&](const auto &entry) { return entry.second == target; });
}

void DmxRecording::clearUniversesWithTarget(int target)
{
    // Entries of universes that are not recorded survive, so hasUniverseTarget may still return
    // true for this target afterwards.
    std::erase_if(m_universeTargets,
                  [&](const auto &entry) { return entry.second == target && isUniverseRecorded(entry.first); });
}

QString recordingDisplayName(quint32 recordingId, bool baseName, bool *fromFileName)
{
    // Set before any return, so the caller's flag is defined even when no recording is found.
    if (fromFileName)
        *fromFileName = false;
    if (recordingId == Archive::noObjectId)
        return {};
    const Archive::ConstObjectPtr<DmxRecording> recording = Archive::getConstObject<DmxRecording>(recordingId);
    if (!recording)
        return {};
    if (!recording->getName().isEmpty())
        return recording->getName();
    if (fromFileName)
        *fromFileName = true;
    const QFileInfo file(recording->getSourcePath());
    // For a source file "show.v2.dmx", completeBaseName gives "show.v2" and fileName gives
    // "show.v2.dmx".
    return baseName ? file.completeBaseName() : file.fileName();
}

} // namespace Forvane
