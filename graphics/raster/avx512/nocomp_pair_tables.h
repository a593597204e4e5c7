// Lane tables of the AVX-512 run-length pair makers (the row encoder and the
// one-pass upright loop): stretch ends, the lane before, and the count / byte
// interleave of two-register permutes; and the mask of a block's live lanes.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/transforms/avx512/target.h"
#include "plat/types.h"

namespace q7::raster::pairs_wide {

Q7_AVX512_TARGET inline __mmask64 Tail(ULONG left) {
  return left >= 64 ? ~__mmask64{0} : _bzhi_u64(~0ULL, left);
}

struct PairTables {
  alignas(64) BYTE ends[64];   // lane i: i + 1, the end of a stretch whose last byte is i
  alignas(64) BYTE before[64]; // lane i: i - 1 (lane 0 is made apart)
  alignas(64) BYTE low[64];    // pairs 0..31: count j, then byte j (from the second source)
  alignas(64) BYTE high[64];   // pairs 32..63
};

inline constexpr PairTables kTables = [] {
  PairTables t{};
  for (int i = 0; i < 64; ++i) {
    t.ends[i] = static_cast<BYTE>(i + 1);
    t.before[i] = static_cast<BYTE>(i == 0 ? 0 : i - 1);
  }
  for (int j = 0; j < 32; ++j) {
    t.low[2 * j] = static_cast<BYTE>(j);
    t.low[2 * j + 1] = static_cast<BYTE>(64 + j);
    t.high[2 * j] = static_cast<BYTE>(32 + j);
    t.high[2 * j + 1] = static_cast<BYTE>(96 + j);
  }
  return t;
}();

}  // namespace q7::raster::pairs_wide

#endif  // __x86_64__
