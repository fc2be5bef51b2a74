#include "ZBoot/HeapSetup.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// Runs the body in a child process, so the heap settings it makes stay out
// of this test program; the child's exit status is the number of the first
// check that failed (0 when all held).
int InChild(int (*body)())
{
    fflush(nullptr);
    pid_t pid = fork();
    if(pid == 0) _exit(body());
    int status = 0;
    if(pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 100;
    return WEXITSTATUS(status);
}

uint8_t Pattern(size_t block, size_t i) { return static_cast<uint8_t>(block * 31 + i * 7 + (i >> 12)); }

// Blocks of each size the image path makes, before and after the heap is
// set up: what was written stays, fresh blocks are usable and zeroed ones
// read zero, including blocks that reuse memory freed with data in it.
int BlocksKeepTheirBytes()
{
    const size_t sizes[] = {64, 4096, 300 * 1024, 3 << 20, 20 << 20, 40 << 20};
    std::vector<uint8_t*> before;
    for(size_t b = 0; b < sizeof(sizes) / sizeof(sizes[0]); b++)
    {
        auto* block = static_cast<uint8_t*>(malloc(sizes[b]));
        if(!block) return 1;
        for(size_t i = 0; i < sizes[b]; i++) block[i] = Pattern(b, i);
        before.push_back(block);
    }
    PrepareHeap();
    for(size_t b = 0; b < before.size(); b++)
    {
        for(size_t i = 0; i < sizes[b]; i++)
            if(before[b][i] != Pattern(b, i)) return 2;
        free(before[b]);
    }
    for(int round = 0; round < 2; round++)
        for(size_t size : sizes)
        {
            auto* dirty = static_cast<uint8_t*>(malloc(size));
            if(!dirty) return 3;
            memset(dirty, 0xA5, size);
            free(dirty);
            auto* zeroed = static_cast<uint8_t*>(calloc(size, 1));
            if(!zeroed) return 4;
            for(size_t i = 0; i < size; i++)
                if(zeroed[i] != 0) return 5;
            free(zeroed);
        }
    return 0;
}

// The heap grows by the reserve once; a second call changes nothing, and the
// images' blocks come out of the reserve instead of growing the heap again.
int GrowsOnceAndServesFromTheReserve()
{
    char* start = static_cast<char*>(sbrk(0));
    // Whether the reserve could be marked for huge pages rests on the
    // kernel; the growth and the reuse do not.
    const bool marked = PrepareHeap();
    char* grown = static_cast<char*>(sbrk(0));
    if(static_cast<size_t>(grown - start) < kBootHeapReserve) return 2;
    if(PrepareHeap() != marked || sbrk(0) != grown) return 3;
    std::vector<void*> blocks;
    size_t total = 0;
    for(size_t size = 4096; total + size < kBootHeapReserve / 2; size *= 2)
    {
        blocks.push_back(malloc(size));
        if(!blocks.back()) return 4;
        memset(blocks.back(), 1, size);
        total += size;
    }
    if(sbrk(0) != grown) return 5;
    for(void* block : blocks) free(block);
    // What was freed stays with the heap for the next images.
    if(sbrk(0) != grown) return 6;
    return 0;
}
}

TEST(HeapSetup, BlocksKeepTheirBytesAndZeroedBlocksReadZero) { EXPECT_EQ(InChild(&BlocksKeepTheirBytes), 0); }

TEST(HeapSetup, GrowsTheHeapOnceAndServesBlocksFromIt)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the heap is set up on the GNU C library only";
#endif
    if(kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    EXPECT_EQ(InChild(&GrowsOnceAndServesFromTheReserve), 0);
}
