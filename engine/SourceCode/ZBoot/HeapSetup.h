// How the program's heap is set up before boot.
#pragma once

#include <cstddef>

// Boot turns a few hundred images into textures: each one a decode buffer
// freed again and a texture store the GL driver keeps, mostly between a few
// KiB and a few MiB. Left alone, the C library hands blocks that large out
// as mappings of their own or trims them off the heap when freed, so every
// image faults its pages in afresh, one 4 KiB page at a time.
//
// PrepareHeap keeps blocks under 32 MiB on the main heap and what is freed
// there, and grows the heap once by kBootHeapReserve, marked for huge pages,
// so the images that follow fault their memory in 2 MiB at a time and reuse
// what the images before them freed. It only changes where memory comes from,
// never what is allocated; it does nothing where the C library has no such
// settings, and a second call does nothing. Returns whether the reserve was
// marked for huge pages.
constexpr size_t kBootHeapReserve = size_t(128) << 20;
bool PrepareHeap();
