#pragma once

#include "record_kit/record_base.h"
#include "talvik_core/containers/bit_vector.h"

#include <QtGlobal>

namespace Forvane {

// Hands out the user-visible numbers 1 to capacity - 1 (timeline flags,
// playlist numbers) in rotation: the search for a free number starts after
// the last one handed out, so a number given back is not reused until the
// search has wrapped round. Number 0 is reserved and counts as used.
//
// The owners do not store their allocators; they rebuild them on load by
// marking the numbers their records carry. Only the pixel container of old
// files reads one from a stream.
class IdAllocator : public StoredValue<TypeCode::FreeUserNumbers>
{
public:
    static constexpr quint32 defaultCapacity = 100000;

    // The capacity must be at least 1.
    explicit IdAllocator(quint32 capacity = defaultCapacity);

    // Every number free again except 0; the search hint stays.
    void reset();

    // False for 0 once taken and for any number at or beyond the capacity.
    bool isFree(quint32 id) const;
    // The number taken, or 0 when none is free.
    quint32 allocate();
    // What allocate would take now; 0 when none is free.
    quint32 peek() const;
    // Takes the number without asking whether it was free, so marking a
    // taken number counts it twice. Numbers beyond the capacity are no
    // numbers of this allocator and are ignored.
    void markUsed(quint32 id, bool moveHint);
    // Nothing for a number that is free already, for 0 and for numbers
    // beyond the capacity.
    void release(quint32 id);
    void setSearchHint(quint32 id);

    quint32 getSearchHint() const { return m_searchHint; }
    quint32 getUsedCount() const { return m_usedCount; }
    quint32 getCapacity() const { return m_capacity; }
    const BitSet &getFreeIds() const { return m_freeIds; }

    // The four fields; the caller frames them. A stored bit count that is
    // not the stored capacity is refused (std::runtime_error).
    void read(InStream &in);
    void write(OutStream &out) const;

    friend bool operator==(const IdAllocator &, const IdAllocator &) = default;

private:
    quint32 nextFree() const;
    quint32 hintAfter(quint32 id) const { return id == m_capacity - 1 ? 0 : id; }

    BitSet m_freeIds;
    quint32 m_searchHint = 0;
    quint32 m_usedCount = 1;
    quint32 m_capacity = 0;
};

} // namespace Forvane
