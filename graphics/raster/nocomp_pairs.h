// The run-length pairs of the uncompressed raster's blocks: each stretch of
// equal bytes of a row as (count, byte), a stretch longer than 255 cut.
#pragma once

#include "plat/types.h"

namespace q7::raster {

// What a row's pairs took: the bytes appended, and whether any of the
// row's bytes (after the flip) is non-zero, which a sender needs to leave
// out a blank row.
struct RunPairs {
  ULONG bytes;
  bool ink;
};

// Appends the pairs of the row's bytes, each XORed with `flip` (0xFF reads a
// bitmap in the engine's polarity straight into printer polarity), at out:
// two bytes a pair, so at most 2 x length; nothing for an empty row.
RunPairs EncodeRunPairs(const BYTE* row, ULONG length, BYTE flip, PBYTE out);

// The encoder of the current vector level, picked once for a page.
using PairEncoder = RunPairs (*)(const BYTE* row, ULONG length, BYTE flip, PBYTE out);
PairEncoder CurrentPairEncoder();

namespace detail {
// On plain words (the plain level's; avx512/ has the wide one, and the tests
// hold both to the same bytes).
RunPairs EncodeRunPairsPortable(const BYTE* row, ULONG length, BYTE flip, PBYTE out);
}  // namespace detail

}  // namespace q7::raster
