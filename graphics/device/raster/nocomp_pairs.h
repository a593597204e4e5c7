// The run-length pairs of the uncompressed raster's blocks: each stretch of
// equal bytes of a row as (count, byte), a stretch longer than 255 cut.
#pragma once

#include "plat/types.h"

namespace q7::raster {

// Appends the row's pairs at out and returns the bytes added (two a pair, so
// at most 2 x length; 0 for an empty row).
ULONG EncodeRunPairs(const BYTE* row, ULONG length, PBYTE out);

// The encoder of the current vector level, picked once for a page.
using PairEncoder = ULONG (*)(const BYTE* row, ULONG length, PBYTE out);
PairEncoder CurrentPairEncoder();

namespace detail {
// On plain words, and with AVX-512 (only called when the processor has it);
// the tests hold both to the same bytes.
ULONG EncodeRunPairsPortable(const BYTE* row, ULONG length, PBYTE out);
#if defined(__x86_64__)
ULONG EncodeRunPairsAvx512(const BYTE* row, ULONG length, PBYTE out);
#endif
}  // namespace detail

}  // namespace q7::raster
