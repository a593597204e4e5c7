// The upright adaptive loop with AVX-512 (see adaptive_portrait.h). Rows
// alternate between areas 0 and 2 as in the general reader, so the row before
// stays intact as the seed; the records are those of adaptive_records.h.
#include "graphics/raster/adaptive_portrait.h"
#include "graphics/raster/avx512/kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>

#include "graphics/raster/avx512/adaptive_delta.h"
#include "graphics/raster/adaptive_raster.h"
#include "graphics/raster/adaptive_records.h"

namespace q7::raster::detail {
namespace {

// Live bytes of block b of a row of rb bytes.
Q7_AVX512_TARGET inline __mmask64 LiveBytes(ULONG b, ULONG rb) {
  const ULONG at = 64 * b;
  return rb - at >= 64 ? ~0ULL : _bzhi_u64(~0ULL, rb - at);
}

// Bit per byte where the bitmap row differs from the one above; returns
// whether any does.
Q7_AVX512_TARGET inline bool Compare(const BYTE* row, const BYTE* above, ULONG rb, ULONG blocks,
                            uint64_t* masks) {
  uint64_t any = 0;
  for (ULONG b = 0; b < blocks; ++b) {
    const __mmask64 live = LiveBytes(b, rb);
    const uint64_t m = _mm512_mask_cmpneq_epi8_mask(live, _mm512_maskz_loadu_epi8(live, row + 64 * b),
                                                    _mm512_maskz_loadu_epi8(live, above + 64 * b));
    masks[b] = m;
    any |= m;
  }
  return any != 0;
}

// Inverts the row into `out`; returns its length without trailing zeros.
Q7_AVX512_TARGET inline ULONG Invert(PBYTE out, const BYTE* row, ULONG rb, ULONG blocks) {
  ULONG ink = 0;
  for (ULONG b = 0; b < blocks; ++b) {
    const __mmask64 live = LiveBytes(b, rb);
    const __m512i v = _mm512_maskz_loadu_epi8(live, row + 64 * b);
    const __m512i inv = _mm512_xor_si512(v, _mm512_set1_epi8(-1));
    _mm512_mask_storeu_epi8(out + 64 * b, live, inv);
    const uint64_t set = _mm512_mask_test_epi8_mask(live, inv, inv);
    if (set != 0) ink = 64 * b + 64 - static_cast<ULONG>(std::countl_zero(set));
  }
  return ink;
}

// How many of row[1 .. length - 1] repeat the byte before them (length > 0),
// from the inverted row just stored.
Q7_AVX512_TARGET __attribute__((always_inline)) inline ULONG RepeatsOf(const BYTE* row, ULONG length) {
  const __m512i before = _mm512_load_si512(delta_wide::kLanes.before);
  ULONG n = 0;
  for (ULONG at = 0; at < length; at += 64) {
    const __mmask64 live = length - at >= 64 ? ~0ULL : _bzhi_u64(~0ULL, length - at);
    const __m512i v = _mm512_maskz_loadu_epi8(live, row + at);
    // The first block's bytes before them come from within the block.
    const __m512i prev = at == 0 ? _mm512_maskz_permutexvar_epi8(~1ULL, before, v)
                                 : _mm512_maskz_loadu_epi8(live, row + at - 1);
    const uint64_t same = _mm512_cmpeq_epi8_mask(v, prev) & live & (at == 0 ? ~1ULL : ~0ULL);
    n += static_cast<ULONG>(_mm_popcnt_u64(same));
  }
  return n;
}

template <records::CountOrder order>
Q7_AVX512_TARGET ULONG Gather(const RasterFrame& f, AdaptiveState& io, BlockFlush flush, void* context) {
  // Held here rather than through references, which the record stores could
  // otherwise alias: the state and the frame's rows.
  AdaptiveState state = io;
  const ULONG height = f.height;
  const size_t stride = f.bitmap_stride;
  const ULONG rb = f.RowBytes();
  const ULONG blocks = (rb + 63) / 64;
  const AdaptiveKernels kernels = CurrentAdaptiveKernels();
  const LONG limit = AdaptiveBlockLimit(rb);
  const PBYTE block = f.areas.packed;
  const PBYTE inverted[2] = {f.areas.converted, f.areas.turned};
  uint64_t masks[kPortraitLoopBlocks + 1];
  masks[blocks] = 0;  // the block after the row, read by the delta commands
  ULONG fill = 0;
  bool first = true;
  ULONG last = 0, last_ink = 0;  // the area holding the row before, and its ink
  auto delta = [&masks](const BYTE*, const BYTE* row, ULONG span, PBYTE data) Q7_AVX512_TARGET {
    // Past both rows' ink the bitmap rows are both blank, so the masks are
    // clear from the span on.
    return delta_wide::FromMasks(masks, row, span, data);
  };
  auto repeats = [](const BYTE* row, ULONG length) Q7_AVX512_TARGET { return RepeatsOf(row, length); };
  const BYTE* row = f.bits;
  for (ULONG r = 0; r < height; ++r, row += stride) {
    const BYTE* here = inverted[last];
    if (r == 0 || Compare(row, row - stride, rb, blocks, masks)) {
      const ULONG into = r > 0 ? last ^ 1 : 0;
      const ULONG ink = Invert(inverted[into], row, rb, blocks);
      if (first) {
        fill += records::FirstRecord<order>(state, kernels, inverted[into], ink, block + fill);
      } else {
        fill += records::NextRecordBy<order>(state, kernels, here, inverted[into], ink,
                                             block + fill, delta, repeats);
      }
      last = into;
      last_ink = ink;
    } else if (first) {
      fill += records::FirstRecord<order>(state, kernels, here, last_ink, block + fill);
    } else if (last_ink != 0 && state.PrevCompMethod == kMethodRepeatRows &&
               records::GetCount<order>(block + fill - sizeof(AdaptiveRowRecord)) < 0xFFFF) {
      // The row repeats a counted one: it and the rows after it that repeat
      // it too go into the last record's count at once, found in a loop of
      // their own; nothing is written, so the block cannot have filled.
      const PBYTE counted = block + fill - sizeof(AdaptiveRowRecord);
      ULONG count = records::GetCount<order>(counted) + 1;
      for (; r + 1 < height && count < 0xFFFF && !Compare(row + stride, row, rb, blocks, masks);
           ++r, row += stride) {
        ++count;
      }
      records::PutCount<order>(counted, count);
      continue;
    } else {
      fill += records::NextRecordBy<order>(state, kernels, here, here, last_ink, block + fill,
                                           delta, repeats);
    }
    if (static_cast<LONG>(fill) > limit) {
      flush(context, block, fill);
      fill = 0;
      first = true;
    } else {
      first = false;
    }
  }
  io = state;
  return fill;
}

}  // namespace

ULONG GatherPortraitAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                           BlockFlush flush, void* context) {
  if (f.RowBytes() <= kNarrowLoopRowBytes)
    return GatherNarrowPortraitAvx512(f, state, low_first, flush, context);
  return low_first ? Gather<records::CountOrder::kLowFirst>(f, state, flush, context)
                   : Gather<records::CountOrder::kHighFirst>(f, state, flush, context);
}

}  // namespace q7::raster::detail

#endif  // __x86_64__
