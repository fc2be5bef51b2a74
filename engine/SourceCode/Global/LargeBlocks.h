// Room for a level build's largest arrays: a block of a megabyte or more is
// mapped on its own, aligned to 2 MiB and marked for huge pages where the
// system has them, so its memory faults in 2 MiB at a time rather than one
// small page at a time; smaller blocks come from the heap.
#pragma once

#include <cstddef>
#include <new>

namespace largeblocks
{
// Blocks of this many bytes or more are mapped; each is aligned to cxAlignment.
constexpr size_t cxMappedFrom = size_t(1) << 20;
constexpr size_t cxAlignment = size_t(2) << 20;

// A block of the given bytes (uninitialised), or null when none could be had.
void* Allocate(size_t bytes);
// Gives back a block from Allocate; bytes is what was asked for.
void Free(void* block, size_t bytes);

// For containers of the large arrays.
template <typename T>
struct Allocator
{
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        if(count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* block = Allocate(count * sizeof(T));
        if(!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t count) { Free(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const
    {
        return true;
    }
    template <typename U>
    bool operator!=(const Allocator<U>&) const
    {
        return false;
    }
};
}
