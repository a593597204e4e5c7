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
