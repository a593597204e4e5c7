// Delta rows with AVX-512: the row and its seed are compared 64 bytes at a
// time into one mask word, the starts of the 8-byte groups are found from it
// with shifts, and each group's bytes go out with one masked load and store.
// The bytes written are those of the word-mask encoder in adaptive_rows.cpp.
#include "graphics/device/raster/adaptive_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>
#include <cstring>

#define Q7_WIDE __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2")))

namespace q7::raster::detail {
namespace {

// Bits b .. b + 7 of x for every set bit b (those past bit 63 drop out).
inline uint64_t Spread8(uint64_t x) {
  x |= x << 1;
  x |= x << 2;
  return x | x << 4;
}

// Bits b .. b + 6 for every set bit b.
inline uint64_t Spread7(uint64_t x) {
  x |= x << 1;
  x |= x << 2;
  return x | x << 3;
}

// Differing bytes of the 64-byte block at `at`; bits past `length` clear.
Q7_WIDE inline uint64_t Differing(const BYTE* seed, const BYTE* row, ULONG at, ULONG length) {
  if (at >= length) return 0;
  const ULONG left = length - at;
  const __mmask64 live = left >= 64 ? ~0ULL : _bzhi_u64(~0ULL, left);
  return _mm512_mask_cmpneq_epi8_mask(live, _mm512_maskz_loadu_epi8(live, seed + at),
                                      _mm512_maskz_loadu_epi8(live, row + at));
}

}  // namespace

Q7_WIDE ULONG AdpDeltaRowCompAvx512(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  // A group starts where a run of differing bytes starts, and 8 bytes after
  // a group start while the run goes on. The run starts of a block are the
  // set bits after clear ones; each further pass starts a group at the first
  // differing byte that no group of 8 covers yet. A group near the block's
  // end covers bytes of the next block (`spill`): a run that goes on there
  // starts its next group after them.
  PBYTE p = out;
  const PBYTE end = out + (5ULL * length) / 4 + 1;  // the room the caller gives
  ULONG next = 0;  // just after the previous group
  uint64_t here = Differing(seed, row, 0, length);
  uint64_t before = 0;  // the previous block's differing bytes
  uint64_t spill = 0;
  for (ULONG base = 0; base < length; base += 64) {
    const uint64_t after = Differing(seed, row, base + 64, length);
    if (here == 0) {
      before = 0;
      spill = 0;
      here = after;
      continue;
    }
    uint64_t starts = here & ~((here << 1) | (before >> 63));
    for (;;) {
      const uint64_t open = here & ~(Spread8(starts) | spill);
      if (open == 0) break;
      starts |= open & ~(open << 1);
    }
    spill = Spread7(starts >> 57) >> 6;
    for (uint64_t s = starts; s != 0; s &= s - 1) {
      const ULONG g = static_cast<ULONG>(std::countr_zero(s));
      // The differing bytes from the group start on, across into the next block.
      const uint64_t ahead = (here >> g) | (g == 0 ? 0 : after << (64 - g));
      const ULONG k = static_cast<ULONG>(std::countr_zero(~ahead | 0x100));
      const ULONG at = base + g;
      const ULONG offset = at - next;
      const ULONG head = (k - 1) * 32;
      if (offset < 31) {
        *p++ = static_cast<BYTE>(head + offset);
      } else {
        *p++ = static_cast<BYTE>(head + 31);
        const ULONG fills = (offset - 31) / 255;
        std::memset(p, 255, fills);
        p += fills;
        *p++ = static_cast<BYTE>((offset - 31) % 255);
      }
      if (at + 8 <= length && p + 8 <= end) {
        // Eight bytes whatever k is: those past the group are the next
        // group's to overwrite.
        std::memcpy(p, row + at, 8);
      } else {
        const __mmask16 bytes = static_cast<__mmask16>(_bzhi_u32(0xFF, k));
        _mm_mask_storeu_epi8(p, bytes, _mm_maskz_loadu_epi8(bytes, row + at));
      }
      p += k;
      next = at + k;
    }
    before = here;
    here = after;
  }
  return static_cast<ULONG>(p - out);
}

}  // namespace q7::raster::detail

#endif  // __x86_64__
