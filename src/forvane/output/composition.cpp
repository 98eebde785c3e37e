/*
 * Stores a composition's content targets with their instances and lets callers step through the
 * instances by a one-byte key. Such a key joins a target index and an instance index, both below
 * 16. The maps can hold higher indices, but the key functions pass over them. Stepping uses the
 * sorted order of both maps: first within a target, then on to the neighbouring one. Reading copes
 * with older layouts, while writing puts out the full one.
 */
#include "forvane/output/composition.h"

#include "forvane/record_header.h"
#include "talvik_core/archive/stream.h"

namespace Forvane {

ORVELLO_ATTACH_RECORD(Composition)
ORVELLO_ATTACH_VALUE(ContentTarget)
ORVELLO_ATTACH_VALUE(ContentTargetInstance)

namespace {

// Key and instance indices that fit in the low nibble of an instance key.
constexpr int instanceKeyLimit = 16;

} // namespace

// ---- ContentTargetInstance ----

void ContentTargetInstance::read(InStream &in)
{
    position = in.readPointF();
    value = in.readUInt8();
}

void ContentTargetInstance::write(OutStream &out) const
{
    out.writePointF(position).writeUInt8(value);
}

// ---- ContentTarget ----

int ContentTarget::allocateInstance()
{
    // Takes the lowest free index, so one given up earlier is used again: with 0 and 2 held, the
    // new instance gets 1. The result is -1 when all indices below maxInstances are taken.
    for (int index = 0; index < maxInstances; ++index) {
        if (!hasInstance(quint8(index))) {
            instances.emplace(quint8(index), ContentTargetInstance());
            return index;
        }
    }
    return -1;
}

bool ContentTarget::addInstance(quint8 index, const ContentTargetInstance &instance)
{
    // An instance already at this index stays unchanged and the result is false. Unlike
    // allocateInstance(), this does not test the index against maxInstances.
    return instances.emplace(index, instance).second;
}

void ContentTarget::removeInstance(quint8 index)
{
    instances.erase(index);
}

const ContentTargetInstance *ContentTarget::findInstance(quint8 index) const
{
    const auto it = instances.find(index);
    return it == instances.end() ? nullptr : &it->second;
}

ContentTargetInstance *ContentTarget::findInstance(quint8 index)
{
    const auto it = instances.find(index);
    return it == instances.end() ? nullptr : &it->second;
}

int ContentTarget::firstInstanceIndex() const
{
    return instances.empty() ? -1 : instances.begin()->first;
}

int ContentTarget::lastInstanceIndex() const
{
    return instances.empty() ? -1 : instances.rbegin()->first;
}

int ContentTarget::nextInstanceIndex(int index) const
{
    // A negative index starts the walk, so a loop can begin with -1.
    if (index < 0)
        return firstInstanceIndex();
    // Nothing can follow 255, and the cast below would turn 256 into 0 and start the walk again.
    if (index >= 255)
        return -1;
    // The given index need not be held: with instances 1 and 4, both 1 and 2 lead to 4, and 4
    // leads to -1.
    const auto it = instances.upper_bound(quint8(index));
    return it == instances.end() ? -1 : it->first;
}

int ContentTarget::previousInstanceIndex(int index) const
{
    if (index > 255)
        return lastInstanceIndex();
    if (index <= 0)
        return -1;
    // Finds the first entry not below the index; the one before it is the greatest smaller one.
    // With instances 1 and 4, starting from 16 gives 4, then 1, then -1.
    auto it = instances.lower_bound(quint8(index));
    if (it == instances.begin())
        return -1;
    return std::prev(it)->first;
}

void ContentTarget::write(OutStream &out) const
{
    // The size must precede the mask, because reading the mask back needs it.
    out.writeSize(m_size).writeInt32(m_rotation).writePointF(m_position);
    out.writeBool(flagA).writeBool(flagB).writeUInt32(number).writeUInt8(level);
    m_mask.writeFramed(out, m_size);
    out.write(instances);
}

void ContentTarget::read(InStream &in)
{
    m_size = in.readSize();
    m_rotation = in.readInt32();
    // Old files stored whole turns.
    if (in.until(149))
        m_rotation *= 360;
    m_position = in.readPointF();
    // Both until(174) and since(174) include 174 itself, so a target of that version has its
    // position moved and also reads a framed mask.
    if (in.until(174))
        moveFromCentredPosition();
    // Before version 120 the instances follow the position directly; the flags, number, level and
    // mask then keep the values the object had.
    if (in.since(120)) {
        flagA = in.readBool();
        flagB = in.readBool();
        in.readSince(176, number);
        in.readSince(300, level);
        if (in.since(174))
            m_mask.readFramed(in, m_size);
    }
    in.read(instances);
}

// ---- Composition ----

void Composition::write(OutStream &out) const
{
    RecordHeader::write(out, m_header);
    out.writeUInt32(m_referenceId).write(m_contentTargets);
}

void Composition::read(InStream &in)
{
    RecordHeader::read(in, m_header, RecordHeader::NameFirst);
    m_referenceId = in.readUInt32();
    // Streams this old end the record here, and the targets already in the object are left alone.
    if (in.before(62))
        return;
    in.readFramed(TypeCode::Map, [&] {
        // Reading replaces the targets instead of adding to those from before.
        m_contentTargets.clear();
        const quint32 count = in.readCount();
        for (quint32 i = 0; i < count; ++i) {
            const quint8 index = in.readUInt8();
            // A repeated index is read again into the same target.
            in.read(m_contentTargets[index]);
        }
    });
}

const ContentTarget *Composition::findContentTarget(quint8 index) const
{
    const auto it = m_contentTargets.find(index);
    return it == m_contentTargets.end() ? nullptr : &it->second;
}

ContentTarget *Composition::findContentTarget(quint8 index)
{
    const auto it = m_contentTargets.find(index);
    return it == m_contentTargets.end() ? nullptr : &it->second;
}

bool Composition::addContentTarget(quint8 index, const ContentTarget &target)
{
    // Does not replace a target already there. An index of 16 or more is accepted, but its
    // instances cannot be reached by key.
    return m_contentTargets.emplace(index, target).second;
}

void Composition::removeContentTarget(quint8 index)
{
    m_contentTargets.erase(index);
}

quint8 Composition::addContentTargetInstance(quint8 targetIndex, const QSize &size, const QPointF &position)
{
    // A target above 15 has no instance key that could name its instances.
    if (targetIndex >= instanceKeyLimit)
        return noInstanceKey;
    auto [it, added] = m_contentTargets.try_emplace(targetIndex);
    // The size applies only to a target made by this call; an existing one keeps its own and the
    // argument is ignored.
    if (added)
        it->second.setSize(size);
    const int instanceIndex = it->second.allocateInstance();
    if (instanceIndex < 0)
        return noInstanceKey;
    // allocateInstance() has already put the entry in the map, so the subscript finds it and only
    // the position is set.
    it->second.instances[quint8(instanceIndex)].position = position;
    return instanceKey(targetIndex, quint8(instanceIndex));
}

void Composition::removeContentTargetInstance(quint8 key)
{
    // The marker for no key has to be caught first, or it would be split into two indices like a
    // real key.
    if (key == noInstanceKey)
        return;
    const auto it = m_contentTargets.find(targetIndexOf(key));
    if (it == m_contentTargets.end())
        return;
    it->second.removeInstance(instanceIndexOf(key));
    // A target goes with its last instance, taking its size, mask and flags along. Calling
    // removeInstance() on the target directly leaves the empty target in place.
    if (it->second.instances.empty())
        m_contentTargets.erase(it);
}

const ContentTargetInstance *Composition::findContentTargetInstance(quint8 key) const
{
    if (key == noInstanceKey)
        return nullptr;
    const ContentTarget *target = findContentTarget(targetIndexOf(key));
    return target ? target->findInstance(instanceIndexOf(key)) : nullptr;
}

quint8 Composition::firstInstanceKey() const
{
    for (const auto &[index, target] : m_contentTargets) {
        // Targets come in ascending order, so no later one can have a key either.
        if (index >= instanceKeyLimit)
            break;
        const int first = target.firstInstanceIndex();
        if (first >= 0 && first < instanceKeyLimit)
            return instanceKey(index, quint8(first));
    }
    return noInstanceKey;
}

quint8 Composition::lastInstanceKey() const
{
    for (auto it = m_contentTargets.rbegin(); it != m_contentTargets.rend(); ++it) {
        // Walking downwards meets the high targets first, so they are skipped rather than ending
        // the loop.
        if (it->first >= instanceKeyLimit)
            continue;
        // Starting from 16 finds the highest instance that fits a key: with 3 and 20 held it gives
        // 3, where lastInstanceIndex() would give 20.
        const int last = it->second.previousInstanceIndex(instanceKeyLimit);
        if (last >= 0)
            return instanceKey(it->first, quint8(last));
    }
    return noInstanceKey;
}

quint8 Composition::nextInstanceKey(quint8 key) const
{
    if (key == noInstanceKey)
        return noInstanceKey;
    // The target must still exist, though the key's instance may be gone. Since removing the last
    // instance drops the target, a loop that removes as it goes should fetch the next key first.
    auto it = m_contentTargets.find(targetIndexOf(key));
    if (it == m_contentTargets.end())
        return noInstanceKey;
    const int next = it->second.nextInstanceIndex(instanceIndexOf(key));
    if (next >= 0 && next < instanceKeyLimit)
        return instanceKey(it->first, quint8(next));
    // Targets without a usable instance are passed over. With instances 0 and 1 in target 0 and
    // instance 5 in target 2, the step after target 0, instance 1 is target 2, instance 5, and
    // then noInstanceKey.
    for (++it; it != m_contentTargets.end() && it->first < instanceKeyLimit; ++it) {
        const int first = it->second.firstInstanceIndex();
        if (first >= 0 && first < instanceKeyLimit)
            return instanceKey(it->first, quint8(first));
    }
    return noInstanceKey;
}

quint8 Composition::previousInstanceKey(quint8 key) const
{
    if (key == noInstanceKey)
        return noInstanceKey;
    auto it = m_contentTargets.find(targetIndexOf(key));
    if (it == m_contentTargets.end())
        return noInstanceKey;
    // The result lies below the key's own instance index, so unlike in nextInstanceKey() it needs
    // no test against the limit.
    const int previous = it->second.previousInstanceIndex(instanceIndexOf(key));
    if (previous >= 0)
        return instanceKey(it->first, quint8(previous));
    while (it != m_contentTargets.begin()) {
        // Steps back before looking, because the key's own target has just been dealt with.
        --it;
        const int last = it->second.previousInstanceIndex(instanceKeyLimit);
        if (last >= 0)
            return instanceKey(it->first, quint8(last));
    }
    return noInstanceKey;
}

int Composition::instanceCount() const
{
    // Counts instances with indices of 16 and above too, so the total can exceed the number of
    // steps a walk by key takes.
    int count = 0;
    for (const auto &[index, target] : m_contentTargets)
        count += int(target.instances.size());
    return count;
}

} // namespace Forvane
