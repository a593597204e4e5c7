// Row compression for the printer's TIFF raster: PackBits of one row, and the
// trailing-zero strip that every raster row goes through before it.
#pragma once

#include "plat/types.h"

// Length of the row without its trailing zero bytes (blank dots); 0 for a
// null row or a zero length.
ULONG RtgStripTrail(const BYTE* row, ULONG length);

// PackBits of `length` bytes of `src` into `dst`; returns the bytes written,
// 0 for a null pointer or a zero length. `dst` must hold PackBitsBound(length).
// Two equal bytes always close a literal, and the last byte of a literal is
// never moved into the run that follows, so 01 02 02 02 gives 01 01 02 FF 02.
ULONG RtgTiffComp(PBYTE dst, const BYTE* src, ULONG length);

// The most RtgTiffComp writes for a row of `length` bytes: literals of two
// bytes in a row (00 01 01 02 02 ...) cost three bytes for every two.
constexpr ULONG PackBitsBound(ULONG length) {
  return static_cast<ULONG>((static_cast<ULONGLONG>(length) * 3) / 2 + 1);
}

namespace q7::transforms {

// The same packets as RtgTiffComp, for buffers whose bytes past the packed
// row do not matter: between the returned length and PackBitsBound(length)
// it may leave bytes of its own, which lets it copy short packets whole.
ULONG PackBitsScratch(PBYTE dst, const BYTE* src, ULONG length);

// PackBitsScratch's packing for this processor, chosen once, for a sender
// that packs a page of rows. It takes no null pointer and no zero length.
using PackRow = ULONG (*)(PBYTE dst, const BYTE* src, ULONG length);
PackRow PackBitsScratchKernel();

namespace detail {
// RtgStripTrail on plain words, where the vector path is built (the tests
// hold both paths to one result).
ULONG StripTrailPortable(const BYTE* row, ULONG length);
// RtgStripTrail at the plain level: 16 bytes a step with SSE2, else words.
ULONG StripTrailPlain(const BYTE* row, ULONG length);

// The two ways of packing a row that RtgTiffComp and PackBitsScratch choose
// from at the plain level, packet by packet on plain words (the AVX-512 path
// beside it makes the same bytes). It writes nothing past the packed row;
// `length` must not be 0.
ULONG PackBitsPlain(PBYTE dst, const BYTE* src, ULONG length, bool scratch);
}  // namespace detail

}  // namespace q7::transforms
