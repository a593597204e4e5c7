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

#include "graphics/core/transforms/wide_lanes.h"
#include "graphics/core/transforms/wide_target.h"

#include <array>
#include <bit>
#include <cstring>

#define Q7_WIDE Q7_WIDE_TARGET

namespace q7::raster::tiff {
namespace {

constexpr ULONG kMaxPacket = 128;

using transforms::wide::Below;
using transforms::wide::kFollowing;
using transforms::wide::kHighPairs;
using transforms::wide::kLowPairs;
using transforms::wide::kPositions;
using transforms::wide::Load;

// The byte before each lane, across blocks: lane 0 takes the last lane of
// the block before (the second register of a two-register permute).
alignas(64) constexpr std::array<BYTE, 64> kBefore =
    transforms::wide::LaneTable([](int i) { return i == 0 ? 127 : i - 1; });

// Bits of `low` moved down by `n`, with the low bits of `high` coming in on top.
inline uint64_t Down(uint64_t low, uint64_t high, int n) { return (low >> n) | (high << (64 - n)); }

struct Tables {
  __m512i positions, before, following, low_pairs, high_pairs, one;
};

// PackBits of the `length` bytes held in v[0..N) (every lane from `length`
// on zero) into `dst`; 0 when a packet would be longer than 128 bytes.
template <int N>
Q7_WIDE inline ULONG PackHeld(PBYTE dst, const __m512i (&v)[N], ULONG length, const Tables& t) {
  uint64_t live[N], repeats[N + 1];
  for (int w = 0; w < N; ++w) {
    live[w] = length > 64u * w ? Below(length - 64u * w) : 0;
    const __m512i before = w == 0 ? _mm512_maskz_permutexvar_epi8(~0ULL, t.before, v[0])
                                  : _mm512_permutex2var_epi8(v[w], t.before, v[w - 1]);
    repeats[w] = _mm512_mask_cmpeq_epi8_mask(live[w] & (w == 0 ? ~1ULL : ~0ULL), v[w], before);
  }
  repeats[N] = 0;
  // Packet starts and runs, as the plain encoder finds them from the
  // stretches of equal bytes; past the row every byte counts as one.
  uint64_t starts[N + 2], runs[N];
  unsigned char carry = 0;
  uint64_t late_in = 0, late_run_in = 0;
  for (int w = 0; w < N; ++w) {
    const uint64_t c = ~repeats[w] | (w == 0 ? 1u : 0u);
    const uint64_t next = ~repeats[w + 1];
    const uint64_t c1 = Down(c, next, 1);
    const uint64_t c2 = Down(c, next, 2);
    const uint64_t one = c & c1;
    const uint64_t longer = c & ~c1;
    const uint64_t three = longer & ~c2;
    unsigned long long sum;
    carry = _addcarry_u64(carry, ~three, one, &sum);
    const uint64_t open = sum ^ ~three ^ one;
    const uint64_t late = longer & open, late_run = three & open;
    starts[w] = (c & ~open) | (late << 1) | (late_in >> 63);
    runs[w] = (longer & ~open) | (late_run << 1) | (late_run_in >> 63);
    late_in = late;
    late_run_in = late_run;
  }
  starts[N] = starts[N + 1] = 0;
  // Nothing starts past the row, and its end counts as a start.
  for (int w = 0; w <= N; ++w) {
    const LONG lim = static_cast<LONG>(length) - 64 * w;
    const uint64_t inside = lim >= 64 ? ~0ULL : lim > 0 ? _bzhi_u64(~0ULL, static_cast<unsigned>(lim)) : 0;
    const uint64_t end = lim >= 0 && lim < 64 ? 1ULL << lim : 0;
    starts[w] = (starts[w] & inside) | end;
  }
  constexpr uint64_t kEven = 0x5555555555555555ULL;
  constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAAULL;
  PBYTE out = dst;
  uint64_t too_long = 0;
  for (int w = 0; w < N; ++w) {
    const uint64_t ends = starts[w];
    const uint64_t head = ends & live[w];
    // Where the block's last packet ends, when within 128 bytes of the
    // block (192: further). The kinds of packets a label row has are as good
    // as random, so nothing here branches on them.
    const uint64_t s1 = starts[w + 1], s2 = starts[w + 2];
    const ULONG nb = s1 != 0 ? 64 + static_cast<ULONG>(_tzcnt_u64(s1))
                             : 128 + static_cast<ULONG>(_tzcnt_u64(s2));
    // Only the block's last packet can reach past 128 bytes (when it is a
    // packet of the block, not the row's end).
    const ULONG last = 63 - static_cast<ULONG>(_lzcnt_u64(ends | 1));
    too_long |= (head >> last) & (nb - last > kMaxPacket ? 1 : 0);
    const __m512i at =
        _mm512_mask_compress_epi8(_mm512_set1_epi8(static_cast<char>(nb)), ends, t.positions);
    const __m512i next = _mm512_maskz_permutexvar_epi8(~0ULL, t.following, at);
    const __m512i less = _mm512_sub_epi8(next, _mm512_add_epi8(at, t.one));
    const __m512i spread = _mm512_maskz_expand_epi8(head, less);
    const __m512i headers = _mm512_mask_sub_epi8(spread, runs[w], _mm512_setzero_si512(), spread);
    const uint64_t keep = (head | ~repeats[w]) & live[w];
    // Each header just before its byte, the rest of a run left out.
    const __m512i lo = _mm512_permutex2var_epi8(headers, t.low_pairs, v[w]);
    const __m512i hi = _mm512_permutex2var_epi8(headers, t.high_pairs, v[w]);
    const uint64_t lo_mask = _pdep_u64(head, kEven) | _pdep_u64(keep, kOdd);
    const uint64_t hi_mask = _pdep_u64(head >> 32, kEven) | _pdep_u64(keep >> 32, kOdd);
    const int lo_n = std::popcount(lo_mask), hi_n = std::popcount(hi_mask);
    _mm512_mask_storeu_epi8(out, _bzhi_u64(~0ULL, static_cast<unsigned>(lo_n)),
                            _mm512_maskz_compress_epi8(lo_mask, lo));
    out += lo_n;
    _mm512_mask_storeu_epi8(out, _bzhi_u64(~0ULL, static_cast<unsigned>(hi_n)),
                            _mm512_maskz_compress_epi8(hi_mask, hi));
    out += hi_n;
  }
  return too_long != 0 ? 0 : static_cast<ULONG>(out - dst);
}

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
  const Tables t{Load(kPositions), Load(kBefore),  Load(kFollowing),
                 Load(kLowPairs),  Load(kHighPairs), _mm512_set1_epi8(1)};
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
