#include "ZBoot/HeapSetup.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

bool PrepareHeap()
{
#if defined(__GLIBC__)
    static bool xDone = false;
    static bool xMarked = false;
    if(xDone) return xMarked;
    xDone = true;

    constexpr size_t kMiB = size_t(1) << 20;
    constexpr uintptr_t kHugePage = 2 * kMiB;
    // Fixed values also stop the library from moving the mapping threshold
    // up and down by itself as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(32 * kMiB));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kBootHeapReserve));

    // One block larger than the heap's free top makes it grow by the pad in a
    // single step; the block is freed again at once and the grown top stays.
    mallopt(M_TOP_PAD, static_cast<int>(kBootHeapReserve));
    void* probe = malloc(kMiB);
    mallopt(M_TOP_PAD, static_cast<int>(128 * 1024));
    if(!probe) return false;
    auto start = reinterpret_cast<uintptr_t>(probe);
    void* brk = sbrk(0);
    auto end = reinterpret_cast<uintptr_t>(brk);
    // Marked only when the block came from the heap's contiguous top, never
    // from a mapping of its own or a heap that could not grow in one piece.
    if(brk != reinterpret_cast<void*>(-1) && end > start && end - start <= kBootHeapReserve + 4 * kMiB)
    {
        uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
        uintptr_t to = end & ~(kHugePage - 1);
        if(to > from) xMarked = madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
    }
    free(probe);
    return xMarked;
#else
    return false;
#endif
}
