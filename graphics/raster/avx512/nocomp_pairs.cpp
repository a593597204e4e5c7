// Run-length pairs 64 bytes a step with AVX-512: the ends of the stretches in
// a block come from one compare of the block with itself a byte on, their
// positions and bytes are packed to the front with vpcompressb, and the
// counts (differences of neighbouring ends) are interleaved with the bytes
// into pairs by two byte permutes.
#include "graphics/raster/nocomp_pairs.h"
#include "graphics/raster/avx512/kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "graphics/transforms/avx512/target.h"
#include "graphics/raster/avx512/nocomp_pair_tables.h"

#include <cstdint>

namespace q7::raster::detail {
using pairs_wide::kTables;
using pairs_wide::Tail;

Q7_AVX512_TARGET RunPairs EncodeRunPairsAvx512(const BYTE* row, ULONG length, BYTE flip, PBYTE out) {
  const __m512i ends = _mm512_load_si512(kTables.ends);
  const __m512i before = _mm512_load_si512(kTables.before);
  const __m512i low = _mm512_load_si512(kTables.low);
  const __m512i high = _mm512_load_si512(kTables.high);
  const __m512i flips = _mm512_set1_epi8(static_cast<char>(flip));
  __m512i any = _mm512_setzero_si512();  // the written bytes ORed
  PBYTE p = out;
  ULONG open = 0;  // start of the stretch not yet written
  for (ULONG base = 0; base < length; base += 64) {
    const ULONG left = length - base;
    const __mmask64 in = Tail(left);
    const __m512i v = _mm512_maskz_loadu_epi8(in, row + base);
    const __m512i next = _mm512_maskz_loadu_epi8(Tail(left - 1), row + base + 1);
    // Bit i: byte base + i ends a stretch (the row's last byte always does).
    uint64_t last = _mm512_cmpneq_epi8_mask(v, next) & in;
    if (left <= 64) last |= 1ULL << (left - 1);
    if (last == 0) continue;  // the block lies inside one stretch
    const ULONG pairs = static_cast<ULONG>(_mm_popcnt_u64(last));
    const __m512i at = _mm512_maskz_compress_epi8(last, ends);
    // Flipped before they are packed, so the lanes past the pairs stay zero.
    const __m512i bytes = _mm512_maskz_compress_epi8(last, _mm512_xor_si512(v, flips));
    any = _mm512_or_si512(any, bytes);
    __m512i counts = _mm512_sub_epi8(at, _mm512_maskz_permutexvar_epi8(~__mmask64{1}, before, at));
    // The first stretch began at `open`, maybe blocks before: its count is
    // made here, cut into 255s first where it is longer.
    ULONG first = base + static_cast<ULONG>(_tzcnt_u64(last)) + 1 - open;
    if (first > 255) {
      const auto b = static_cast<BYTE>(row[open] ^ flip);
      for (; first > 255; first -= 255) {
        p[0] = 255;
        p[1] = b;
        p += 2;
      }
    }
    counts = _mm512_mask_set1_epi8(counts, 1, static_cast<char>(first));
    const __m512i front = _mm512_permutex2var_epi8(counts, low, bytes);
    _mm512_mask_storeu_epi8(p, Tail(2 * pairs), front);
    if (pairs > 32) {
      _mm512_mask_storeu_epi8(p + 64, Tail(2 * pairs - 64),
                              _mm512_permutex2var_epi8(counts, high, bytes));
    }
    p += 2 * pairs;
    open = base + 64 - static_cast<ULONG>(_lzcnt_u64(last));
  }
  return {static_cast<ULONG>(p - out), _mm512_test_epi8_mask(any, any) != 0};
}

}  // namespace q7::raster::detail

#endif  // __x86_64__
