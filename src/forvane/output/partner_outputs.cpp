/*
 * Keeps, queries and stores what is given to the partner system's outputs. ZephraOutputs holds a
 * flat list of entries, each joining an output to a reference, and its queries are linear searches
 * over that list; ZephraScenes maps a scene id to one output and takes its scenes as bit sets. In
 * both, assigning moves an object, so it leaves the output it had before.
 */
#include "forvane/output/partner_outputs.h"

#include "talvik_core/archive/stream.h"
#include "talvik_core/archive/type_registry.h"

#include <algorithm>
#include <tuple>

namespace Forvane {

ORVELLO_ATTACH_RECORD(ZephraOutputs)
ORVELLO_ATTACH_RECORD(ZephraScenes)
ORVELLO_ATTACH_RECORD(ZephraScene)
ORVELLO_ATTACH_VALUE(ZephraOutputs::Reference)

namespace {

// Up to this format the record held one reference per output.
constexpr quint16 lastFormatWithOutputArray = 600;

// Entry has no ordering of its own; this tuple defines the one assign inserts by: output, then
// kind, then id.
auto entryKey(const ZephraOutputs::Entry &entry)
{
    return std::make_tuple(entry.output, entry.reference.kind, entry.reference.id);
}

// An index past the end counts as not set, so a scene id may be larger than the bit set.
bool isSet(const BitSet &bits, quint32 index)
{
    return index < bits.size() && bits.test(index);
}

} // namespace

void ZephraOutputs::Reference::read(InStream &in)
{
    in.read(kind);
    in.read(id);
}

void ZephraOutputs::Reference::write(OutStream &out) const
{
    out.writeUInt8(kind).writeUInt32(id);
}

void ZephraOutputs::read(InStream &in)
{
    m_entries.clear();
    if (in.until(lastFormatWithOutputArray)) {
        in.readFramed(TypeCode::Array, [&] {
            const quint32 count = in.readCount();
            // The position in the array is the output number, and kind 0 marks a place without an
            // object. If of 20 references only 3, 5 and 17 have a kind, entries arise for outputs
            // 3 and 5.
            for (quint32 output = 0; output < count; ++output) {
                Reference reference;
                in.readRecord(reference);
                // There are 16 outputs: references past them are read and
                // dropped.
                if (reference.kind != 0 && output < quint32(outputCount))
                    m_entries.push_back({quint8(output), reference});
            }
        });
        return;
    }
    in.readFramed(TypeCode::Vector, [&] {
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            Entry entry;
            in.readFramed(TypeCode::Pair, [&] {
                in.read(entry.output);
                in.readRecord(entry.reference);
            });
            m_entries.push_back(entry);
        }
    });
}

// Writes the Vector form even when the record was read from the older array, so saving converts
// it.
void ZephraOutputs::write(OutStream &out) const
{
    out.writeSequence(TypeCode::Vector, m_entries, [](OutStream &stream, const Entry &entry) {
        stream.writeFramed(TypeCode::Pair, [&] {
            stream.writeUInt8(entry.output);
            stream.writeRecord(entry.reference);
        });
    });
}

std::vector<ZephraOutputs::Entry> ZephraOutputs::getEntries(quint8 output) const
{
    std::vector<Entry> entries;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(entries),
                 [output](const Entry &entry) { return entry.output == output; });
    return entries;
}

int ZephraOutputs::count(quint8 output) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [output](const Entry &entry) { return entry.output == output; }));
}

void ZephraOutputs::assign(quint8 output, const Reference &reference)
{
    if (reference.kind == 0)
        return;
    // Takes the reference away from whichever output held it. This has to precede the search,
    // since erasing afterwards would invalidate place; the search itself relies on the entries
    // being sorted by entryKey.
    remove(reference);
    const Entry entry{output, reference};
    const auto place = std::lower_bound(m_entries.begin(), m_entries.end(), entry,
                                        [](const Entry &a, const Entry &b) { return entryKey(a) < entryKey(b); });
    m_entries.insert(place, entry);
}

void ZephraOutputs::remove(const Reference &reference)
{
    std::erase_if(m_entries, [&](const Entry &entry) { return entry.reference == reference; });
}

void ZephraOutputs::removeIf(const Predicate &predicate)
{
    // With no entries std::erase_if would never call the predicate, so without this test an empty
    // one would go unnoticed there.
    if (!predicate)
        throw std::bad_function_call();
    std::erase_if(m_entries, [&](const Entry &entry) { return predicate(entry.reference); });
}

bool ZephraOutputs::anyOf(const Predicate &predicate) const
{
    if (!predicate)
        throw std::bad_function_call();
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry &entry) { return predicate(entry.reference); });
}

std::pair<quint8, bool> ZephraOutputs::findOutput(const Reference &reference) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry &entry) { return entry.reference == reference; });
    // Output 0 is a real output too, so callers must look at the bool before using the number.
    if (found == m_entries.end())
        return {0, false};
    return {found->output, true};
}

std::pair<int, bool> ZephraOutputs::indexInOutput(const Reference &reference, quint8 output) const
{
    const auto entry =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.reference == reference; });
    const auto first =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.output == output; });
    if (entry == m_entries.end() || first == m_entries.end())
        return {0, false};
    // The entry need not lie in the given output, so the distance can be negative. With entries
    // for outputs 1, 1 and 4, the last reference gives 2 against output 1, and the first gives -2
    // against output 4.
    return {int(entry - first), true};
}

void ZephraScenes::read(InStream &in)
{
    in.readFramed(TypeCode::Map, [&] {
        m_scenes.clear();
        // Each stored pair takes five bytes, four for the scene id and one for the output.
        const quint32 count = in.readCount(5);
        for (quint32 i = 0; i < count; ++i) {
            // Read in a statement of its own because the evaluation order of a call's arguments is
            // not fixed. For a scene stored twice the later output wins.
            const quint32 scene = in.readUInt32();
            m_scenes.insert_or_assign(scene, in.readUInt8());
        }
    });
}

void ZephraScenes::write(OutStream &out) const
{
    out.writeMap(TypeCode::Map, m_scenes);
}

quint8 ZephraScenes::getOutput(quint32 sceneId) const
{
    const auto found = m_scenes.find(sceneId);
    return found == m_scenes.end() ? noOutput : found->second;
}

void ZephraScenes::assign(const BitSet &sceneIds, quint8 output)
{
    // Turned into a removal, so assigning never puts noOutput into the map; a scene without an
    // output simply has no entry.
    if (output == noOutput) {
        remove(sceneIds);
        return;
    }
    if (output > noOutput)
        return;
    for (auto id = sceneIds.find_first(); id != BitSet::npos; id = sceneIds.find_next(id))
        m_scenes.insert_or_assign(quint32(id), output);
}

void ZephraScenes::remove(const BitSet &sceneIds)
{
    // Walks the stored scenes and not the bits, so set bits without a scene have no effect.
    std::erase_if(m_scenes, [&](const auto &scene) { return isSet(sceneIds, scene.first); });
}

bool ZephraScenes::containsAny(const BitSet &sceneIds) const
{
    return std::any_of(m_scenes.begin(), m_scenes.end(),
                       [&](const auto &scene) { return isSet(sceneIds, scene.first); });
}

} // namespace Forvane
