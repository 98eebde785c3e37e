/*
 * Keeps one bit per number, set while the number is free, beside a used count and a search hint.
 * Allocation takes the first set bit after the hint, clears it and moves the hint there; releasing
 * sets the bit again but leaves the hint alone. The used count starts at 1 for number 0, and
 * nextFree compares it with the capacity to recognise a full table without searching.
 */
#include "forvane/programming/id_allocator.h"

#include "talvik_core/archive/stream.h"

#include <stdexcept>

namespace Forvane {

ORVELLO_ATTACH_VALUE(IdAllocator)

IdAllocator::IdAllocator(quint32 capacity) : m_freeIds(capacity), m_capacity(capacity)
{
    m_freeIds.set();
    m_freeIds.reset(0);
}

void IdAllocator::reset()
{
    m_freeIds.set();
    m_freeIds.reset(0);
    m_usedCount = 1;
}

bool IdAllocator::isFree(quint32 id) const
{
    return id < m_capacity && m_freeIds.test(id);
}

quint32 IdAllocator::nextFree() const
{
    if (m_usedCount == m_capacity)
        return 0;
    // find_next looks strictly after its argument, so a hint on the last number has nothing ahead
    // of it. With capacity 5 and hint 3 this tries 4, and if that is taken the search below starts
    // again at 1.
    if (m_searchHint < m_capacity - 1) {
        const BitSet::size_type after = m_freeIds.find_next(m_searchHint);
        if (after != BitSet::npos)
            return quint32(after);
    }
    // Number 0 never counts as found: it is the answer for "none".
    const BitSet::size_type fromStart = m_freeIds.find_next(0);
    return fromStart == BitSet::npos ? 0 : quint32(fromStart);
}

quint32 IdAllocator::allocate()
{
    const quint32 id = nextFree();
    if (id == 0)
        return 0;
    m_freeIds.reset(id);
    ++m_usedCount;
    m_searchHint = hintAfter(id);
    return id;
}

quint32 IdAllocator::peek() const
{
    return nextFree();
}

void IdAllocator::markUsed(quint32 id, bool moveHint)
{
    // A number read from a record may lie beyond the range (a damaged or
    // foreign file); it has no bit to clear.
    if (id >= m_capacity)
        return;
    m_freeIds.reset(id);
    ++m_usedCount;
    if (moveHint)
        m_searchHint = hintAfter(id);
}

void IdAllocator::release(quint32 id)
{
    // The range test has to come before the bit test, which needs an index inside the table.
    if (id == 0 || id >= m_capacity || m_freeIds.test(id))
        return;
    m_freeIds.set(id);
    --m_usedCount;
}

void IdAllocator::setSearchHint(quint32 id)
{
    m_searchHint = hintAfter(id);
}

void IdAllocator::read(InStream &in)
{
    // Everything goes into locals first, so a refused table leaves the allocator as it was.
    BitSet freeIds = in.readBitVector();
    const quint32 searchHint = in.read<quint32>();
    const quint32 usedCount = in.read<quint32>();
    const quint32 capacity = in.read<quint32>();
    // Every operation indexes the bits by numbers below the capacity.
    if (capacity == 0 || freeIds.size() != capacity) {
        throw stream_read_error(
            "Error reading from file",
            QStringLiteral("a number table of %1 bits for a capacity of %2").arg(freeIds.size()).arg(capacity));
    }
    m_freeIds = std::move(freeIds);
    m_searchHint = searchHint;
    m_usedCount = usedCount;
    m_capacity = capacity;
}

void IdAllocator::write(OutStream &out) const
{
    out.writeBitVector(m_freeIds);
    out.write(m_searchHint).write(m_usedCount).write(m_capacity);
}

} // namespace Forvane
