// The one-pass portrait row loop of the TIFF PCL raster with AVX-512. A row
// of up to six blocks stays in registers from its load to its packing; the
// packets are those of PackBitsAvx512 (one compare per block for the repeat
// masks, the stretch carry on words, headers from the distances between
// compressed packet starts), worked out with no window kept in memory. A row
// with a packet longer than 128 bytes is left to PackBitsAvx512 whole.
#include "graphics/device/raster/tiff_portrait.h"

#include "graphics/device/raster/tiff_commands.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/core/transforms/packbits_held_avx512.h"
#include "graphics/core/transforms/wide_lanes.h"
#include "graphics/core/transforms/wide_target.h"

#include <cstring>

#define Q7_WIDE Q7_WIDE_TARGET

namespace q7::raster::tiff {
namespace {

using transforms::wide::Below;
using transforms::wide::LoadPackTables;
using transforms::wide::PackHeld;
using transforms::wide::PackTables;

// Writes "\e*b<n>W1" so that it ends at `end` (n below 1000, with 6 bytes
// of room before the command); returns its start. The digits are stored
// whatever their count, since a row's packed length changes its count of
// digits from row to row unpredictably.
inline PBYTE PutShortCommand(PBYTE end, ULONG n) {
  end[-2] = 'W';
  end[-1] = '1';
  end[-3] = static_cast<BYTE>('0' + n % 10);
  end[-4] = static_cast<BYTE>('0' + n / 10 % 10);
  end[-5] = static_cast<BYTE>('0' + n / 100);
  const PBYTE p = end - 2 - 1 - (n >= 10 ? 1 : 0) - (n >= 100 ? 1 : 0) - 3;
  std::memcpy(p, "\x1b*b", 3);
  return p;
}

static_assert(PackBitsBound(kOnePassRowBytes) < 1000 && kCommandRoom >= 8);

template <int N>
Q7_WIDE void SendRows(const RasterFrame& f, const RasterSink& sink) {
  const PackTables t = LoadPackTables();
  const __m512i ones = _mm512_set1_epi8(-1);
  const ULONG rb = f.RowBytes();
  const __mmask64 tail = Below(rb - 64 * (N - 1));
  BlankRows blank(sink);
  // What the row before gave: nothing to repeat (the first row, or one
  // above the page), a blank row, or the packed row still in area 1.
  enum class Kind { kNone, kBlank, kPacked } last = Kind::kNone;
  __m512i before[N];
  for (int w = 0; w < N; ++w) before[w] = _mm512_setzero_si512();
  const PBYTE at = f.areas.packed + kCommandRoom;
  PBYTE command = at;
  ULONG sent = 0;  // bytes of the last packed row with its command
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
      if (last == Kind::kBlank) {
        blank.Add();
      } else {
        sink.Write(command, sent);
      }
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
      blank.Add();
      last = Kind::kBlank;
      continue;
    }
    blank.Send();
    ULONG packed = PackHeld<N>(at, v, length, t);
    if (packed == 0) {
      // A packet past 128 bytes: the row goes through the general packer.
      for (int w = 0; w < N; ++w) _mm512_storeu_si512(f.areas.converted + 64 * w, v[w]);
      packed = transforms::detail::PackBitsAvx512(at, f.areas.converted, length);
    }
    command = PutShortCommand(at, packed);
    sent = static_cast<ULONG>(at + packed - command);
    sink.Write(command, sent);
    last = Kind::kPacked;
  }
  blank.Send();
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

#else  // not __x86_64__: OnePassPortrait never picks this loop

namespace q7::raster::tiff {
void SendPortraitRowsAvx512(const RasterFrame&, const RasterSink&) {}
}  // namespace q7::raster::tiff

#endif  // __x86_64__
