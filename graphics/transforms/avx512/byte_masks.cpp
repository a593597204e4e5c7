// Repeat and difference masks with AVX-512: one byte compare of 64 bytes is
// one mask word. A span's last partial block is read with a masked load, so
// no byte outside the span is touched and its bits past the span stay clear.
#include "graphics/transforms/byte_masks.h"
#include "graphics/transforms/avx512/kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/transforms/avx512/target.h"

namespace q7::transforms::detail {
namespace {

// Lanes of the bytes of a block that are inside a span of `left` more bytes.
Q7_AVX512_TARGET inline __mmask64 Live(ULONG left) {
  return left >= 64 ? ~0ULL : _bzhi_u64(~0ULL, left);
}

// Bit k set when block[k] equals block[k - 1], for the lanes in `live`; the
// first block of a row has nothing before its byte 0, so its byte before is
// taken from its own lanes moved up by one and lane 0 left out.
Q7_AVX512_TARGET inline uint64_t SameAsBefore(const BYTE* block, __mmask64 live, bool row_start) {
  const __m512i here = _mm512_maskz_loadu_epi8(live, block);
  __m512i before;
  if (row_start) {
    const __m512i up = _mm512_set_epi8(62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48,
                                       47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33,
                                       32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
                                       17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1,
                                       0, 0);
    before = _mm512_maskz_permutexvar_epi8(~1ULL, up, here);
    live &= ~1ULL;
  } else {
    before = _mm512_maskz_loadu_epi8(live, block - 1);
  }
  return _mm512_mask_cmpeq_epi8_mask(live, here, before);
}

}  // namespace

Q7_AVX512_TARGET void MarkRepeatsAvx512(const BYTE* row, ULONG from, ULONG count, uint64_t* mask) {
  const BYTE* p = row + from;
  ULONG w = 0;
  for (ULONG k = 0; k < count; k += 64, ++w) {
    mask[w] = SameAsBefore(p + k, Live(count - k), from == 0 && k == 0);
  }
  for (; w < MaskWords(count); ++w) mask[w] = 0;
}

Q7_AVX512_TARGET void MarkDifferencesAvx512(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask) {
  ULONG w = 0;
  for (ULONG k = 0; k < count; k += 64, ++w) {
    const __mmask64 live = Live(count - k);
    mask[w] = _mm512_mask_cmpneq_epi8_mask(live, _mm512_maskz_loadu_epi8(live, a + k),
                                           _mm512_maskz_loadu_epi8(live, b + k));
  }
  for (; w < MaskWords(count); ++w) mask[w] = 0;
}

Q7_AVX512_TARGET ULONG CountRepeatsAvx512(const BYTE* row, ULONG count) {
  ULONG total = 0;
  for (ULONG k = 0; k < count; k += 64) {
    total += static_cast<ULONG>(_mm_popcnt_u64(SameAsBefore(row + k, Live(count - k), k == 0)));
  }
  return total;
}

}  // namespace q7::transforms::detail

#endif  // __x86_64__
