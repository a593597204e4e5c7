// Delta rows with AVX-512: the row and its seed are compared 64 bytes at a
// time into one mask word, the starts of the 8-byte groups are found from it
// with shifts, and a block's commands and bytes go out packed by masks
// (adaptive_delta_avx512.h). The bytes written are those of the word-mask
// encoder in adaptive_rows.cpp.
#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/avx512/kernels.h"

#if defined(__x86_64__)
#include "graphics/raster/avx512/adaptive_delta.h"

namespace q7::raster::detail {

using namespace delta_wide;

Q7_AVX512_TARGET ULONG AdpDeltaRowCompAvx512(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  DeltaCursor c{out, out + (5ULL * length) / 4 + 1, 0, 0, 0, 0};
  // The blocks are compared a window at a time, and only those that differ
  // are walked, from a word with a bit per block.
  uint64_t masks[kWindowBlocks + 1];  // the window's blocks and the one after
  for (ULONG window = 0; window < length; window += 64 * kWindowBlocks) {
    const ULONG left = (length - window + 63) / 64;
    const ULONG blocks = left < kWindowBlocks ? left : kWindowBlocks;
    uint64_t differ = 0;
    for (ULONG b = 0; b < blocks; ++b) {
      masks[b] = Differing(seed, row, window + 64 * b, length);
      differ |= static_cast<uint64_t>(masks[b] != 0) << b;
    }
    masks[blocks] = Differing(seed, row, window + 64 * blocks, length);
    WriteWindow(masks, blocks, window, differ, row, length, c);
  }
  return static_cast<ULONG>(c.p - out);
}

Q7_AVX512_TARGET ULONG AdpDeltaRowFromMasksAvx512(const uint64_t* masks, const BYTE* row, ULONG length,
                                         PBYTE out) {
  return FromMasks(masks, row, length, out);
}

}  // namespace q7::raster::detail

#endif  // __x86_64__
