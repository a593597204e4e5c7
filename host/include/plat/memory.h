// User-mode memory of the platform: fixed global and local memory blocks, as
// the printer interface driver and the monitors allocate them. The blocks are
// counted by the host like the engine's pool memory, so tests see leaks.
#pragma once

#include "plat/types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// A fixed block (the handle is the block's address); NULL when memory is short
// (last error 8). Movable memory is not offered: nothing here asks for it.
Q7_PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// NULL on success, the block itself when it is not a block of GlobalAlloc.
Q7_PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);
Q7_PLATFORM_API HANDLE LocalAlloc(UINT flags, SIZE_T bytes);
Q7_PLATFORM_API HANDLE LocalFree(HANDLE block);

// Private heaps: a heap holds blocks until they are freed or the heap is
// destroyed, which frees all of them at once. The host counts heaps and their
// blocks like the other memory, and lets their allocations fail on purpose.
constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
// NULL when memory is short (last error 8).
Q7_PLATFORM_API HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);
Q7_PLATFORM_API BOOL HeapDestroy(HANDLE heap);
// NULL when memory is short or the heap is not one (no exception is raised).
Q7_PLATFORM_API LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
// FALSE for a block that is not one of the heap's.
Q7_PLATFORM_API BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);
