#include "Global/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>

namespace largeblocks
{
namespace
{
size_t MappedBytes(size_t bytes) { return (bytes + cxAlignment - 1) / cxAlignment * cxAlignment; }

// Freed blocks of one alignment's size (the world polygons' store cuts its
// records from such blocks, a level build takes many and frees them with the
// level) are kept for the next to ask, up to cxKeptBlocks: a kept block's
// memory is not faulted in and cleared by the system again. The rest go
// back to it.
constexpr size_t cxKeptBlocks = 16;
struct KeptBlocks
{
    std::mutex lock;
    void* blocks[cxKeptBlocks] = {};
    size_t count = 0;
};
// Never destroyed: a block may be freed by a destructor run at exit.
KeptBlocks& Kept()
{
    static KeptBlocks* kept = new KeptBlocks();
    return *kept;
}
}

void* Allocate(size_t bytes)
{
    if(bytes < cxMappedFrom) return malloc(bytes > 0 ? bytes : 1);
    if(bytes > static_cast<size_t>(-1) / 2 - cxAlignment) return nullptr;
    const size_t size = MappedBytes(bytes);
    if(size == cxAlignment)
    {
        KeptBlocks& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        if(kept.count > 0) return kept.blocks[--kept.count];
    }
    // The size and one alignment more is mapped, and what lies outside an
    // aligned run of the size is given back.
    void* mapped = mmap(nullptr, size + cxAlignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if(mapped == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + cxAlignment - 1) & ~(cxAlignment - 1);
    if(aligned > start) munmap(mapped, aligned - start);
    if(start + cxAlignment > aligned) munmap(reinterpret_cast<void*>(aligned + size), start + cxAlignment - aligned);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void Free(void* block, size_t bytes)
{
    if(!block) return;
    if(bytes < cxMappedFrom)
    {
        free(block);
        return;
    }
    const size_t size = MappedBytes(bytes);
    if(size == cxAlignment)
    {
        KeptBlocks& kept = Kept();
        std::lock_guard<std::mutex> hold(kept.lock);
        if(kept.count < cxKeptBlocks)
        {
            kept.blocks[kept.count++] = block;
            return;
        }
    }
    munmap(block, size);
}
}
