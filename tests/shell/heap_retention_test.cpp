// The application object bounds what the allocator keeps of freed memory
// for the whole process: decoder and worker threads share a few arenas
// instead of leaving one each behind, and a freed frame goes back to the
// system instead of staying as a hole in an arena.
#include "shell_application.h"

#include "media_sync/media/video_reader.h"
#include "os/heap_retention.h"
#include "talvik_core/core/image.h"

#include "orvello_test/media_clips.h"
#include "orvello_test/temp_dir.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace ShellTest;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ownAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool ownAllocator = false;
#else
constexpr bool ownAllocator = true;
#endif
#else
constexpr bool ownAllocator = true;
#endif

#if defined(__GLIBC__)
// The arenas the allocator has made so far, as it reports them.
int arenaCount()
{
    char *text = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&text, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    const std::string report(text, size);
    std::free(text);
    int count = 0;
    for (size_t at = report.find("<heap nr="); at != std::string::npos; at = report.find("<heap nr=", at + 1))
        ++count;
    return count;
}

// Keeps the compiler from leaving out an allocation nobody reads.
void keep(void *pointer)
{
    asm volatile("" : : "r"(pointer) : "memory");
}
#endif

class HeapRetention : public ::testing::Test
{
protected:
    void SetUp() override
    {
#if !defined(__GLIBC__)
        GTEST_SKIP() << "only the GNU C library's allocator is bounded";
#endif
        if (!ownAllocator)
            GTEST_SKIP() << "a sanitizer's allocator stands in for the C library's";
        if (!qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX") || !qEnvironmentVariableIsEmpty("MALLOC_MMAP_THRESHOLD_"))
            GTEST_SKIP() << "the environment sets the allocator itself";
        ensureLaunched();
    }
};

#if defined(__GLIBC__)

// Previews and thumbnails decode with a thread per core while other workers
// allocate: all of them together stay within the bound.
TEST_F(HeapRetention, DecodersAndWorkersAllocatingAtOnceShareTheBoundedArenas)
{
    OrvelloTest::TempDir dir;
    OrvelloTest::VideoClipOptions options;
    options.width = 1280;
    options.height = 720;
    const QString clip = OrvelloTest::makeVideoClip(dir.path(), QStringLiteral("wide.mp4"), options);
    ASSERT_FALSE(clip.isEmpty());

    constexpr int decoders = 3;
    constexpr int workers = 16;
    // Everyone holds a block until all have one, so that no thread can take
    // over an arena another has given up.
    std::barrier holding(decoders + workers);
    std::vector<std::thread> threads;
    std::vector<int> decoded(decoders, 0);
    for (int d = 0; d < decoders; ++d) {
        threads.emplace_back([&, d] {
            VideoReader reader;
            if (reader.open(clip)) {
                Image frame;
                decoded[d] = reader.decodeAt(500, QSize(640, 360), frame) ? 1 : 0;
            }
            holding.arrive_and_wait();
        });
    }
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            void *block = std::malloc(64 * 1024);
            keep(block);
            holding.arrive_and_wait();
            std::free(block);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(decoded, std::vector<int>(decoders, 1));
    EXPECT_LE(arenaCount(), Os::heapArenaLimit);
}

// A block of a decoded frame's size freed and asked for again is mapped on
// its own both times, so that freeing it returns it to the system: the
// allocator does not start keeping frames once it has seen one freed.
TEST_F(HeapRetention, AFreedFrameIsMappedAgainNotKeptInAnArena)
{
    constexpr size_t frameBytes = 1920 * 1080 * 4;
    void *first = std::malloc(frameBytes);
    keep(first);
    ASSERT_GE(mallinfo2().hblkhd, frameBytes);
    std::free(first);
    const size_t mappedBefore = mallinfo2().hblkhd;
    void *second = std::malloc(frameBytes);
    keep(second);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + frameBytes);
    std::free(second);
    // Half the threshold still comes from an arena: small blocks are not
    // mapped one by one.
    const size_t mappedSmall = mallinfo2().hblkhd;
    void *small = std::malloc(Os::fixedMapThreshold / 2);
    keep(small);
    EXPECT_EQ(mallinfo2().hblkhd, mappedSmall);
    std::free(small);
}

#endif

} // namespace
