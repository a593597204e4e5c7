// The row reads of the raster senders 64 bytes a step with AVX-512: compare
// with the row before, invert, trailing-zero strip. A row's tail goes through
// masked loads and stores, so no byte past the caller's row is touched.
#include "graphics/transforms/bitmap_kernels.h"
#include "graphics/transforms/avx512/kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "graphics/transforms/avx512/target.h"

namespace q7::transforms::detail {
namespace {

// The low `left` bits (all 64 from 64 on).
Q7_AVX512_TARGET inline __mmask64 Tail(ULONG left) {
  return _bzhi_u64(~0ULL, left < 64 ? left : 64);
}

// Length up to and with the highest byte flagged in `ink` of the block at `at`.
Q7_AVX512_TARGET inline ULONG EndIn(uint64_t ink, ULONG at) {
  return at + 64 - static_cast<ULONG>(_lzcnt_u64(ink));
}

}  // namespace

Q7_AVX512_TARGET bool SameRowAvx512(const BYTE* a, const BYTE* b, ULONG n) {
  ULONG k = 0;
  // Two blocks a step: a label row differs from the one before early or not at all.
  for (; k + 128 <= n; k += 128) {
    const __mmask64 d0 = _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(a + k), _mm512_loadu_si512(b + k));
    const __mmask64 d1 =
        _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(a + k + 64), _mm512_loadu_si512(b + k + 64));
    if ((d0 | d1) != 0) return false;
  }
  for (; k < n; k += 64) {
    const __mmask64 m = Tail(n - k);
    // Lanes past the row load as zero in both.
    if (_mm512_cmpneq_epi8_mask(_mm512_maskz_loadu_epi8(m, a + k),
                                _mm512_maskz_loadu_epi8(m, b + k)) != 0) {
      return false;
    }
  }
  return true;
}

Q7_AVX512_TARGET ULONG InvertRowAvx512(PBYTE out, const BYTE* row, ULONG n) {
  const __m512i ones = _mm512_set1_epi8(-1);
  // The last block with ink and its ink bits, kept without a branch.
  ULONG last_at = 0;
  uint64_t last_ink = 0;
  ULONG k = 0;
  for (; k + 64 <= n; k += 64) {
    const __m512i v = _mm512_xor_si512(_mm512_loadu_si512(row + k), ones);
    _mm512_storeu_si512(out + k, v);
    const uint64_t ink = _mm512_test_epi8_mask(v, v);
    last_at = ink != 0 ? k : last_at;
    last_ink = ink != 0 ? ink : last_ink;
  }
  if (k < n) {
    const __mmask64 m = Tail(n - k);
    const __m512i v = _mm512_xor_si512(_mm512_maskz_loadu_epi8(m, row + k), ones);
    _mm512_mask_storeu_epi8(out + k, m, v);
    const uint64_t ink = _mm512_test_epi8_mask(v, v) & m;  // lanes past the row read 0xFF
    last_at = ink != 0 ? k : last_at;
    last_ink = ink != 0 ? ink : last_ink;
  }
  return last_ink != 0 ? EndIn(last_ink, last_at) : 0;
}

Q7_AVX512_TARGET RowScan InvertNewRowAvx512(PBYTE out, const BYTE* row, const BYTE* before, ULONG n,
                                   ULONG before_ink) {
  // Compared first and written only if new: `out` may hold a row still read.
  if (before != nullptr && SameRowAvx512(row, before, n)) return {before_ink, true};
  return {InvertRowAvx512(out, row, n), false};
}

Q7_AVX512_TARGET ULONG StripTrailAvx512(const BYTE* row, ULONG length) {
  for (; length >= 64; length -= 64) {
    const __m512i v = _mm512_loadu_si512(row + length - 64);
    const uint64_t ink = _mm512_test_epi8_mask(v, v);
    if (ink != 0) return EndIn(ink, length - 64);
  }
  if (length == 0) return 0;
  const __m512i v = _mm512_maskz_loadu_epi8(Tail(length), row);
  const uint64_t ink = _mm512_test_epi8_mask(v, v);
  return ink != 0 ? EndIn(ink, 0) : 0;
}

Q7_AVX512_TARGET RowScan ScanRowAvx512(const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink) {
  // Both walks stop early: a new row mostly differs from the one before near
  // its start, and a row with ink has some near its end.
  if (before != nullptr && SameRowAvx512(row, before, n)) return {before_ink, true};
  return {StripTrailAvx512(row, n), false};
}

namespace {

// Rows of up to kBlocks blocks (the turned rows of labels up to 1536 dots
// across): the row before stays in registers, and each row's compare and ink
// end come without a branch. Lanes past the row load as zero in both rows.
// Kept out of line: clang's address sanitizer build fails on it inlined.
template <int kBlocks>
Q7_AVX512_TARGET __attribute__((noinline)) void ScanHeldRows(const BYTE* rows, ULONG count, ULONG n,
                                                    const BYTE* before, RowScan* out) {
  __mmask64 m[kBlocks];
  __m512i p[kBlocks];
  for (int b = 0; b < kBlocks; ++b) {
    m[b] = n > 64u * b ? Tail(n - 64 * b) : 0;
    p[b] = before != nullptr ? _mm512_maskz_loadu_epi8(m[b], before + 64 * b) : _mm512_setzero_si512();
  }
  bool have = before != nullptr;
  for (ULONG i = 0; i < count; ++i) {
    const BYTE* row = rows + static_cast<size_t>(i) * n;
    __m512i diff = _mm512_setzero_si512();
    ULONG end = 0;
    for (int b = 0; b < kBlocks; ++b) {
      // Every block but the last is whole: only the last load is masked.
      const __m512i v = b + 1 < kBlocks ? _mm512_loadu_si512(row + 64 * b) : _mm512_maskz_loadu_epi8(m[b], row + 64 * b);
      // The differences gathered in a register: one mask a row, not one a block.
      diff = _mm512_or_si512(diff, _mm512_xor_si512(v, p[b]));
      const uint64_t ink = _mm512_test_epi8_mask(v, v);
      // lzcnt of a blank block is 64: it leaves the end where it was.
      end = ink != 0 ? 64 * (b + 1) - static_cast<ULONG>(_lzcnt_u64(ink)) : end;
      p[b] = v;
    }
    out[i] = RowScan{end, have && _mm512_test_epi64_mask(diff, diff) == 0};
    have = true;
  }
}

}  // namespace

Q7_AVX512_TARGET void ScanRowsAvx512(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                            RowScan* out) {
  if (n == 0) {
    for (ULONG i = 0; i < count; ++i) out[i] = RowScan{0, i > 0 || before != nullptr};
    return;
  }
  if (n <= 64) {
    ScanHeldRows<1>(rows, count, n, before, out);
  } else if (n <= 128) {
    ScanHeldRows<2>(rows, count, n, before, out);
  } else if (n <= 192) {
    ScanHeldRows<3>(rows, count, n, before, out);
  } else {
    // Longer rows: a call a row, each walk stopping early.
    ULONG ink = before != nullptr ? StripTrailAvx512(before, n) : 0;
    for (ULONG i = 0; i < count; ++i) {
      const BYTE* row = rows + static_cast<size_t>(i) * n;
      out[i] = ScanRowAvx512(row, i > 0 ? row - n : before, n, ink);
      ink = out[i].ink_end;
    }
  }
}

Q7_AVX512_TARGET uint64_t ScanMarkedRowsAvx512(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                                      const RowMarks& marks, ULONG* ends) {
  if (count > 64) count = 64;
  const uint64_t live = count >= 64 ? ~0ULL : (1ULL << count) - 1;
  // Row 0 repeats nothing when there is no row before.
  const uint64_t known = before != nullptr ? live : live & ~1ULL;
  uint64_t repeat = marks.repeat & known;
  // Only the rows with ink whose repeat is not known are read, in a loop
  // over them alone; blank rows keep the cleared end.
  for (ULONG k = 0; k < 64; k += 16) _mm512_storeu_si512(ends + k, _mm512_setzero_si512());
  for (uint64_t todo = ~(repeat | marks.blank) & live; todo != 0; todo &= todo - 1) {
    const ULONG i = static_cast<ULONG>(_tzcnt_u64(todo));
    ends[i] = StripTrailAvx512(rows + static_cast<size_t>(i) * n, n);
  }
  for (uint64_t check = marks.check & known & ~repeat; check != 0; check &= check - 1) {
    const ULONG i = static_cast<ULONG>(_tzcnt_u64(check));
    const BYTE* row = rows + static_cast<size_t>(i) * n;
    if (SameRowAvx512(row, i > 0 ? row - n : before, n)) repeat |= 1ULL << i;
  }
  return repeat;
}

}  // namespace q7::transforms::detail

#endif  // __x86_64__
