// The upright adaptive loop with AVX-512 for rows of at most two blocks (see
// adaptive_portrait.h): the bitmap row above stays in registers, and the
// count of a run of repeated or blank rows stays in a register until the run
// ends, so a row that repeats the one above costs two loads and a compare.
#include "graphics/raster/adaptive_portrait.h"
#include "graphics/raster/avx512/kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <bit>

#include "graphics/raster/avx512/adaptive_delta.h"
#include "graphics/raster/avx512/adaptive_delta_narrow.h"
#include "graphics/raster/adaptive_raster.h"
#include "graphics/raster/adaptive_records.h"

namespace q7::raster::detail {
namespace {

// Lane 63 of the first register, then lanes 0-62 of the second: the byte
// before each byte of the second block.
alignas(64) constexpr std::array<BYTE, 64> kAcross =
    transforms::wide::LaneTable([](int i) { return 63 + i; });

// How many of row[1 .. length - 1] repeat the byte before them (length > 0),
// for the inverted row held in two registers.
Q7_AVX512_TARGET inline ULONG RepeatsIn(__m512i low, __m512i high, ULONG length) {
  const __m512i before = _mm512_load_si512(delta_wide::kLanes.before);
  const __m512i across = transforms::wide::Load(kAcross);
  const __m512i low_before = _mm512_maskz_permutexvar_epi8(~1ULL, before, low);
  const uint64_t same_low = _mm512_cmpeq_epi8_mask(low, low_before) & _bzhi_u64(~1ULL, length);
  uint64_t same_high = 0;
  if (length > 64) {
    const __m512i high_before = _mm512_permutex2var_epi8(low, across, high);
    same_high = _mm512_cmpeq_epi8_mask(high, high_before) & _bzhi_u64(~0ULL, length - 64);
  }
  return static_cast<ULONG>(_mm_popcnt_u64(same_low) + _mm_popcnt_u64(same_high));
}

template <records::CountOrder order>
Q7_AVX512_TARGET ULONG GatherNarrow(const RasterFrame& f, AdaptiveState& io, BlockFlush flush, void* context) {
  const ULONG rb = f.RowBytes();
  const __mmask64 live_low = _bzhi_u64(~0ULL, rb);
  const __mmask64 live_high = rb > 64 ? _bzhi_u64(~0ULL, rb - 64) : 0;
  const AdaptiveKernels kernels = CurrentAdaptiveKernels();
  const LONG limit = AdaptiveBlockLimit(rb);
  const PBYTE block = f.areas.packed;
  const PBYTE inverted = f.areas.converted;
  // Held here rather than through the reference, which the record stores
  // could otherwise alias.
  AdaptiveState state = io;
  ULONG fill = 0;
  bool first = true;
  ULONG last_ink = 0;
  // The last record of the block when it counts rows; its count is `count`,
  // stored only when the record is left or the block goes out.
  PBYTE counted = nullptr;
  ULONG count = 0;
  auto settle = [&] {
    if (counted != nullptr) records::PutCount<order>(counted, count);
    counted = nullptr;
  };
  // As records::CountRow, on the count held here.
  auto count_row = [&](BYTE method) Q7_AVX512_TARGET -> ULONG {
    if (counted != nullptr && state.PrevCompMethod == method && count < 0xFFFF) {
      ++count;
      return 0;
    }
    settle();
    state.PrevCompMethod = method;
    counted = block + fill;
    count = 1;
    return records::PutRecord<order>(block + fill, method, 1);
  };
  // The first record of a block, as records::FirstRecord.
  auto first_record = [&](ULONG ink) Q7_AVX512_TARGET -> ULONG {
    const ULONG size = records::FirstRecord<order>(state, kernels, inverted, ink, block + fill);
    if (ink == 0) {
      counted = block + fill;
      count = 1;
    }
    return size;
  };
  __m512i above_low = _mm512_setzero_si512(), above_high = _mm512_setzero_si512();
  __m512i ink_low = _mm512_setzero_si512(), ink_high = _mm512_setzero_si512();
  const __m512i ones = _mm512_set1_epi8(-1);
  // Read once: the record stores could otherwise alias the frame.
  const ULONG height = f.height;
  const size_t stride = f.bitmap_stride;
  const BYTE* row = f.bits;
  for (ULONG r = 0; r < height; ++r, row += stride) {
    const __m512i low = _mm512_maskz_loadu_epi8(live_low, row);
    const __m512i high = _mm512_maskz_loadu_epi8(live_high, row + 64);
    const uint64_t differ_low = _mm512_cmpneq_epi8_mask(low, above_low);
    const uint64_t differ_high = _mm512_cmpneq_epi8_mask(high, above_high);
    above_low = low;
    above_high = high;
    if (r > 0 && (differ_low | differ_high) == 0) {
      // The row repeats the one above.
      if (first) {
        fill += first_record(last_ink);
      } else if (last_ink == 0) {
        state.PrevValidData = 0;
        fill += count_row(kMethodEmptyRows);
      } else if (counted != nullptr && state.PrevCompMethod == kMethodRepeatRows && count < 0xFFFF) {
        // The rows after it that repeat it too, in a loop of their own;
        // nothing is written, so the block cannot have filled.
        ULONG n = count + 1;
        const BYTE* next = row + stride;
        for (; r + 1 < height && n < 0xFFFF; ++r, ++n, row = next, next += stride) {
          const uint64_t differ = _mm512_cmpneq_epi8_mask(_mm512_maskz_loadu_epi8(live_low, next), low) |
                                  _mm512_cmpneq_epi8_mask(_mm512_maskz_loadu_epi8(live_high, next + 64), high);
          if (differ != 0) break;
        }
        count = n;
        continue;
      } else {
        fill += count_row(kMethodRepeatRows);
      }
    } else {
      ink_low = _mm512_maskz_mov_epi8(live_low, _mm512_xor_si512(low, ones));
      ink_high = _mm512_maskz_mov_epi8(live_high, _mm512_xor_si512(high, ones));
      _mm512_mask_storeu_epi8(inverted, live_low, ink_low);
      _mm512_mask_storeu_epi8(inverted + 64, live_high, ink_high);
      const uint64_t set_low = _mm512_test_epi8_mask(ink_low, ink_low);
      const uint64_t set_high = _mm512_test_epi8_mask(ink_high, ink_high);
      const ULONG ink = set_high != 0 ? 128 - static_cast<ULONG>(std::countl_zero(set_high))
                                      : 64 - static_cast<ULONG>(std::countl_zero(set_low));
      last_ink = ink;
      if (first) {
        fill += first_record(ink);
      } else if (ink == 0) {
        state.PrevValidData = 0;
        fill += count_row(kMethodEmptyRows);
      } else {
        // The masks hold the delta row's reach already: past both rows' ink
        // the bitmap rows are both blank.
        state.PrevValidData = ink;
        PBYTE out = block + fill;
        PBYTE data = out + sizeof(AdaptiveRowRecord);
        const ULONG delta = delta_narrow::DeltaOfTwoBlocks(differ_low, differ_high, ink_low, ink_high, data);
        ULONG size = delta;
        BYTE method = kMethodDeltaRow;
        // As records::NextRecordBy: PackBits is tried only where it may win.
        if (delta > 2 && delta > ink - RepeatsIn(ink_low, ink_high, ink)) {
          method = records::PackIfShorter(kernels, inverted, ink, data, delta, size);
        }
        if (delta == 0) {
          // Not met: a differing byte lies inside one of the two rows' ink.
          fill += count_row(kMethodRepeatRows);
        } else {
          settle();
          state.PrevCompMethod = method;
          fill += records::PutRecord<order>(out, method, size) + size;
        }
      }
    }
    if (static_cast<LONG>(fill) > limit) {
      settle();
      flush(context, block, fill);
      fill = 0;
      first = true;
    } else {
      first = false;
    }
  }
  settle();
  io = state;
  return fill;
}

}  // namespace

Q7_AVX512_TARGET ULONG AdpDeltaRowNarrowAvx512(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  const __mmask64 live_low = _bzhi_u64(~0ULL, length);
  const __mmask64 live_high = length > 64 ? _bzhi_u64(~0ULL, length - 64) : 0;
  const __m512i low = _mm512_maskz_loadu_epi8(live_low, row);
  const __m512i high = _mm512_maskz_loadu_epi8(live_high, row + 64);
  const uint64_t differ_low =
      _mm512_cmpneq_epi8_mask(low, _mm512_maskz_loadu_epi8(live_low, seed));
  const uint64_t differ_high =
      _mm512_cmpneq_epi8_mask(high, _mm512_maskz_loadu_epi8(live_high, seed + 64));
  return delta_narrow::DeltaOfTwoBlocks(differ_low, differ_high, low, high, out);
}

ULONG GatherNarrowPortraitAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                                 BlockFlush flush, void* context) {
  return low_first ? GatherNarrow<records::CountOrder::kLowFirst>(f, state, flush, context)
                   : GatherNarrow<records::CountOrder::kHighFirst>(f, state, flush, context);
}

}  // namespace q7::raster::detail

#endif  // __x86_64__
