// The one-pass portrait row loop of the TIFF PCL raster with AVX-512. A row
// of up to six blocks stays in registers from its load to its packing; the
// packets are those of PackBitsAvx512 (one compare per block for the repeat
// masks, the stretch carry on words, headers from the distances between
// compressed packet starts), worked out with no window kept in memory. A row
// with a packet longer than 128 bytes is left to PackBitsAvx512 whole.
#include "graphics/raster/tiff_portrait.h"
#include "graphics/raster/avx512/kernels.h"

#include "graphics/raster/tiff_commands.h"
#include "graphics/raster/tiff_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/transforms/avx512/kernels.h"
#include "graphics/transforms/avx512/packbits_held.h"
#include "graphics/transforms/avx512/lanes.h"
#include "graphics/transforms/avx512/target.h"
#include "graphics/raster/avx512/tiff_short_rows.h"

#include <cstring>

namespace q7::raster::tiff {
namespace {

using transforms::wide::Below;
using transforms::wide::FindHeld;
using transforms::wide::HeldPackets;
using transforms::wide::LoadPackTables;
using transforms::wide::PackTables;
using transforms::wide::PutHeld;

static_assert(kOnePassRowBytes <= kStagedRowBytes);

template <int N>
Q7_AVX512_TARGET void SendRows(const RasterFrame& f, const RasterSink& sink) {
  const PackTables t = LoadPackTables();
  const __m512i ones = _mm512_set1_epi8(-1);
  const ULONG rb = f.RowBytes();
  const __mmask64 tail = Below(rb - 64 * (N - 1));
  Stage stage(f.areas.packed, kWorkAreaBytes, sink);
  // What the row before gave: nothing to repeat (the first row, or one
  // above the page), a blank row, or the packed row kept in the stage.
  enum class Kind { kNone, kBlank, kPacked } last = Kind::kNone;
  __m512i before[N];
  for (int w = 0; w < N; ++w) before[w] = _mm512_setzero_si512();
  LONG number = VerticalStart(f);
  for (ULONG r = 0; r < f.height; ++r, ++number) {
    const BYTE* row = f.bits + static_cast<size_t>(r) * f.bitmap_stride;
    __m512i x[N];
    __mmask64 differ = 0;
    for (int w = 0; w < N; ++w) {
      x[w] = w + 1 < N ? _mm512_loadu_si512(row + 64 * w) : _mm512_maskz_loadu_epi8(tail, row + 64 * w);
      differ |= _mm512_cmpneq_epi8_mask(x[w], before[w]);
    }
    // Labels repeat rows a lot (strokes, bars, blank lines): a row equal to
    // the one before goes out as it did.
    if (differ == 0 && last != Kind::kNone) {
      stage.Again(last == Kind::kBlank);
      continue;
    }
    for (int w = 0; w < N; ++w) before[w] = x[w];
    if (number < 0) {  // above the page
      last = Kind::kNone;
      continue;
    }
    __m512i v[N];
    ULONG length = 0;
    for (int w = 0; w < N; ++w) {
      v[w] = _mm512_xor_si512(x[w], ones);
      if (w + 1 == N) v[w] = _mm512_maskz_mov_epi8(tail, v[w]);  // zero past the row
      const uint64_t ink = _mm512_test_epi8_mask(v[w], v[w]);
      length = ink != 0 ? 64u * w + 64 - static_cast<ULONG>(_lzcnt_u64(ink)) : length;
    }
    if (length == 0) {
      stage.Blank();
      last = Kind::kBlank;
      continue;
    }
    // The command first, with the packed length known, then the packets.
    const PBYTE at = stage.At(kStagedRowRoom);
    if constexpr (N <= 2) {
      // Rows of up to 128 bytes: no packet is ever cut, the short rows' packer.
      if (N == 1 || length <= 64) {
        const __m512i first[1] = {v[0]};
        stage.Put(wide_rows::PutShortHeld<1>(at, first, length, "W1"));
      } else {
        stage.Put(wide_rows::PutShortHeld<N>(at, v, length, "W1"));
      }
      last = Kind::kPacked;
      continue;
    }
    HeldPackets<N> p;
    if (FindHeld<N>(v, length, t, p)) [[likely]] {
      stage.Put(PutHeld<N, true>(PutCommandAt(at, p.size, "W1"), v, p, t));
    } else {
      // A packet past 128 bytes: the row goes through the general packer.
      for (int w = 0; w < N; ++w) _mm512_storeu_si512(f.areas.converted + 64 * w, v[w]);
      const PBYTE packed = at + kCommandLead;
      const ULONG n = transforms::detail::PackBitsAvx512(packed, f.areas.converted, length);
      const PBYTE body = PutCommandAt(at, n, "W1");
      std::memmove(body, packed, n);
      stage.Put(body + n);
    }
    last = Kind::kPacked;
  }
  stage.Send();
}

}  // namespace

void SendPortraitRowsAvx512(const RasterFrame& f, const RasterSink& sink) {
  switch ((f.RowBytes() + 63) / 64) {
    case 1:
      return SendRows<1>(f, sink);
    case 2:
      return SendRows<2>(f, sink);
    case 3:
      return SendRows<3>(f, sink);
    case 4:
      return SendRows<4>(f, sink);
    case 5:
      return SendRows<5>(f, sink);
    case 6:
      return SendRows<6>(f, sink);
    default:
      return;
  }
}

}  // namespace q7::raster::tiff

#endif  // __x86_64__
