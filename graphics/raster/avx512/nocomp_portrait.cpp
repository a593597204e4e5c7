// The one-pass row loop of the run-length pairs with AVX-512. A row of up to
// three blocks stays in registers from its load to its pairs; a row equal to
// the one before copies the pairs held in registers since it was first
// repeated, so labels' long runs of equal rows cost a compare and a store.
#include "graphics/raster/nocomp_portrait.h"
#include "graphics/raster/avx512/kernels.h"

#include "graphics/raster/nocomp_raster.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "graphics/transforms/avx512/target.h"
#include "graphics/raster/avx512/nocomp_pair_tables.h"

namespace q7::raster::nocomp {
namespace {

using pairs_wide::kTables;
using pairs_wide::Tail;

template <int N>
Q7_AVX512_TARGET void SendRows(const RasterFrame& f, LONG x0, LONG v0, ULONG length,
                      const RasterSink& sink) {
  constexpr int kHeld = 2 * N;  // registers of a row's pairs, two bytes a byte at most
  const __m512i ends = _mm512_load_si512(kTables.ends);
  const __m512i before = _mm512_load_si512(kTables.before);
  const __m512i low = _mm512_load_si512(kTables.low);
  const __m512i high = _mm512_load_si512(kTables.high);
  const __m512i ones = _mm512_set1_epi8(-1);
  const ULONG left = length - 64 * (N - 1);  // bytes of the last block, 1..64
  const __mmask64 tail = Tail(left);
  const __mmask64 next_tail = Tail(left - 1);
  // A block is sent once rows x length reaches its limit.
  const ULONG block_rows = (kNoCompBlockBytes + length - 1) / length;
  const PBYTE packed = f.areas.packed;
  ULONG fill = 0, rows = 0, first = 0;
  ULONG last_at = 0, last_pairs = 0;  // pairs of the row before, in area 1
  bool last_ink = false;
  bool held_ready = false;  // held[] holds the row before's pairs
  __m512i held[kHeld];
  for (int k = 0; k < kHeld; ++k) held[k] = _mm512_setzero_si512();
  __m512i prior[N];
  for (int w = 0; w < N; ++w) prior[w] = _mm512_setzero_si512();
  auto flush = [&] {
    if (rows == 0) return;
    SendPairBlock(sink, x0, v0 + static_cast<LONG>(first), length, rows, packed, fill);
    fill = 0;
    rows = 0;
  };
  // Rows past the bitmap (a band may reach past it) are blank and not read.
  const ULONG lines = f.height < f.bitmap_lines ? f.height : f.bitmap_lines;
  for (ULONG r = 0; r < lines; ++r) {
    const BYTE* row = f.bits + static_cast<size_t>(r) * f.bitmap_stride;
    __m512i x[N];
    __mmask64 differ = 0;
    for (int w = 0; w < N; ++w) {
      x[w] = w + 1 < N ? _mm512_loadu_si512(row + 64 * w)
                       : _mm512_maskz_loadu_epi8(tail, row + 64 * w);
      differ |= _mm512_cmpneq_epi8_mask(x[w], prior[w]);
    }
    if (differ == 0 && r > 0) {
      // A repeat of a blank row: the block was sent at the first of them.
      if (!last_ink) continue;
      if (rows == 0) first = r;
      if (!held_ready) {
        for (int k = 0; k < kHeld; ++k) {
          if (64u * k < last_pairs) held[k] = _mm512_loadu_si512(packed + last_at + 64 * k);
        }
        held_ready = true;
      }
      // Whole registers: the bytes past the pairs are the next row's room.
      _mm512_storeu_si512(packed + fill, held[0]);
      for (int k = 1; k < kHeld; ++k) {
        if (64u * k < last_pairs) _mm512_storeu_si512(packed + fill + 64 * k, held[k]);
      }
      fill += last_pairs;
      if (++rows >= block_rows) flush();
      continue;
    }
    for (int w = 0; w < N; ++w) prior[w] = x[w];
    __m512i v[N];
    __mmask64 ink = 0;
    for (int w = 0; w < N; ++w) {
      v[w] = _mm512_xor_si512(x[w], ones);
      if (w + 1 == N) v[w] = _mm512_maskz_mov_epi8(tail, v[w]);  // zero past the row
      ink |= _mm512_test_epi8_mask(v[w], v[w]);
    }
    if (ink == 0) {  // a blank row closes the block
      last_ink = false;
      last_pairs = 0;
      flush();
      continue;
    }
    if (rows == 0) first = r;
    PBYTE p = packed + fill;
    ULONG open = 0;  // start of the stretch not yet written
    for (int w = 0; w < N; ++w) {
      const ULONG base = 64u * w;
      // Bit i: byte base + i ends a stretch (the row's last byte always does).
      const __m512i next = w + 1 < N ? _mm512_loadu_si512(row + base + 1)
                                     : _mm512_maskz_loadu_epi8(next_tail, row + base + 1);
      uint64_t last = _mm512_cmpneq_epi8_mask(x[w], next);
      if (w + 1 == N) last = (last & tail) | (1ULL << (left - 1));
      if (last == 0) continue;  // the block lies inside one stretch
      const ULONG pairs = static_cast<ULONG>(_mm_popcnt_u64(last));
      const __m512i at = _mm512_maskz_compress_epi8(last, ends);
      const __m512i bytes = _mm512_maskz_compress_epi8(last, v[w]);
      __m512i counts =
          _mm512_sub_epi8(at, _mm512_maskz_permutexvar_epi8(~__mmask64{1}, before, at));
      // The first stretch began at `open`, maybe a block before: its count
      // is made here, cut into 255s first where it is longer.
      ULONG head = base + static_cast<ULONG>(_tzcnt_u64(last)) + 1 - open;
      if (head > 255) {
        const auto b = static_cast<BYTE>(~row[open]);
        for (; head > 255; head -= 255) {
          p[0] = 255;
          p[1] = b;
          p += 2;
        }
      }
      counts = _mm512_mask_set1_epi8(counts, 1, static_cast<char>(head));
      _mm512_mask_storeu_epi8(p, Tail(2 * pairs), _mm512_permutex2var_epi8(counts, low, bytes));
      if (pairs > 32) {
        _mm512_mask_storeu_epi8(p + 64, Tail(2 * pairs - 64),
                                _mm512_permutex2var_epi8(counts, high, bytes));
      }
      p += 2 * pairs;
      open = base + 64 - static_cast<ULONG>(_lzcnt_u64(last));
    }
    last_at = fill;
    last_pairs = static_cast<ULONG>(p - (packed + fill));
    fill += last_pairs;
    last_ink = true;
    held_ready = false;
    if (++rows >= block_rows) flush();
  }
  flush();
}

}  // namespace

void SendPairRowsAvx512(const RasterFrame& f, LONG x0, LONG v0, ULONG length,
                        const RasterSink& sink) {
  if (length == 0) return;
  if (length <= 64) return SendRows<1>(f, x0, v0, length, sink);
  if (length <= 128) return SendRows<2>(f, x0, v0, length, sink);
  if (length <= kOnePassRowBytes) return SendRows<3>(f, x0, v0, length, sink);
}

}  // namespace q7::raster::nocomp

#endif  // __x86_64__
