#pragma once

#include <cstddef>

namespace Os {

// Where the C library's allocator can be told, bounds the memory it keeps
// after the program freed it, for the whole process:
// - at most heapArenaLimit arenas. Every thread that allocates while the
//   others hold theirs gets an arena of its own, up to eight per core, and
//   an arena never goes back to the system: each decoder opened with a
//   thread per core left a dozen arenas of about 10 MB behind, mostly free.
// - blocks of fixedMapThreshold bytes or more always mapped on their own, so
//   that freeing a frame or an image returns it. Left alone, the allocator
//   raises this threshold to the largest block freed so far, after which
//   frames and images come from the arenas and stay there as free holes.
// A setting the user gives in the environment (MALLOC_ARENA_MAX,
// MALLOC_MMAP_THRESHOLD_) is kept. Call it first in the program, before
// other threads start. False when the allocator refused a setting (logged).
bool boundHeapRetention();

// Hands the free pages of every arena back to the system (glibc's
// malloc_trim): a decoder's threads free their small buffers into the
// arenas, where they stay resident until something else takes them. For
// the end of a burst of decoding (a preview closed, a build queue empty);
// it walks the whole heap, so not after every allocation.
void returnFreedHeap();

inline constexpr int heapArenaLimit = 2;
inline constexpr std::size_t fixedMapThreshold = 256 * 1024;

} // namespace Os
