// PackBits of a row with AVX-512, with no loop over packets: per 64 bytes,
// each byte puts out its packet's header if a packet starts there, then
// itself unless it repeats the byte before inside a run. Those 128 candidate
// bytes are interleaved and squeezed under one mask; a header is the
// distance to the next packet start, found by compressing the start
// positions. Packets longer than 128 bytes are cut one at a time.
#include "graphics/transforms/packbits.h"
#include "graphics/transforms/avx512/kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/transforms/avx512/packbits_held.h"
#include "graphics/transforms/avx512/lanes.h"
#include "graphics/transforms/avx512/target.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace q7::transforms::detail {
namespace {

constexpr ULONG kMaxPacket = 128;
// Bytes whose packet starts are worked out at once. Outside the row's last
// window the last packet's end is not known, so packing starts a new window
// at it; a large window keeps that rare.
constexpr ULONG kWindow = 1024;
constexpr ULONG kWords = kWindow / 64;

struct Window {
  uint64_t repeats[kWords + 1];  // bit k: byte k equals byte k - 1 (never at byte 0)
  // bit k: a packet starts at byte k. In the row's last window the row's end
  // counts as one; elsewhere the starts not yet certain are left out. Two
  // words past the window's blocks are kept clear.
  uint64_t starts[kWords + 2];
  uint64_t runs[kWords];         // bit k: the packet starting at k is a run
  ULONG count;                   // bytes of the window
  ULONG words;                   // its 64-byte blocks
  ULONG known;                   // starts are certain below this offset
};

using wide::Below;
using wide::kFollowing;
using wide::kHighPairs;
using wide::kLowPairs;
using wide::kPositions;
using wide::Load;

// The byte before each lane, within the block.
alignas(64) constexpr std::array<BYTE, 64> kBefore =
    wide::LaneTable([](int i) { return (i + 63) % 64; });

Q7_AVX512_TARGET inline uint64_t BelowUpTo64(ULONG n) { return _bzhi_u64(~0ULL, n); }

// Bits of `low` moved down by `n`, with the low bits of `high` coming in on top.
inline uint64_t Down(uint64_t low, uint64_t high, int n) {
  return static_cast<uint64_t>(((static_cast<unsigned __int128>(high) << 64) | low) >> n);
}

// Packet starts and run flags of `count` bytes at `src`, packed as a row of
// their own. The stretch logic (runs of one value; a literal open across
// them as the carry of an addition) is the plain encoder's, on repeat masks
// made here by one compare per 64 bytes.
Q7_AVX512_TARGET void MarkWindow(const BYTE* src, ULONG count, bool last, Window& m) {
  const ULONG words = (count + 63) / 64;
  const __m512i before = Load(kBefore);
  for (ULONG w = 0; w < words; ++w) {
    const ULONG q = w * 64;
    const __mmask64 live = Below(count - q);
    const __m512i x = _mm512_maskz_loadu_epi8(live, src + q);
    uint64_t r;
    if (w == 0) {
      r = _mm512_mask_cmpeq_epi8_mask(live & ~1ULL, x, _mm512_maskz_permutexvar_epi8(~1ULL, before, x));
    } else {
      r = _mm512_mask_cmpeq_epi8_mask(live, x, _mm512_maskz_loadu_epi8(live, src + q - 1));
    }
    m.repeats[w] = r;
  }
  m.repeats[words] = 0;
  unsigned char carry = 0;            // a literal is open at the next word's first byte
  uint64_t late_in = 0, late_run_in = 0;  // the previous word's late starts, moved up
  for (ULONG w = 0; w < words; ++w) {
    // Stretch starts; past the window every byte counts as one, and the
    // window's first byte starts one whatever precedes it.
    const uint64_t c = ~m.repeats[w] | (w == 0 ? 1u : 0u);
    const uint64_t next = ~m.repeats[w + 1];
    const uint64_t c1 = Down(c, next, 1);  // a stretch starts one byte later
    const uint64_t c2 = Down(c, next, 2);  // two bytes later
    const uint64_t one = c & c1;           // stretches of one byte
    const uint64_t longer = c & ~c1;       // of two or more
    const uint64_t three = longer & ~c2;   // of three or more
    // One-byte stretches generate a carry, those of three or more kill it:
    // the carry into a byte tells whether a literal is open there.
    unsigned long long sum;
    carry = _addcarry_u64(carry, ~three, one, &sum);
    const uint64_t open = sum ^ ~three ^ one;
    // Outside a literal a packet starts at each stretch; inside one, one
    // byte into each stretch of two or more (a run when three or more).
    const uint64_t late = longer & open, late_run = three & open;
    m.starts[w] = (c & ~open) | (late << 1) | (late_in >> 63);
    m.runs[w] = (longer & ~open) | (late_run << 1) | (late_run_in >> 63);
    late_in = late;
    late_run_in = late_run;
  }
  m.starts[words] = m.starts[words + 1] = 0;
  // A start depends on the two bytes after it: past the row's end every byte
  // counts as one stretch, so only the last window's starts are all certain.
  m.count = count;
  m.words = words;
  m.known = last ? count + 1 : count - 2;
  const ULONG cut = last ? count : count - 2;
  m.starts[cut / 64] &= Below(cut % 64);
  for (ULONG w = cut / 64 + 1; w < words; ++w) m.starts[w] = 0;
  if (last) m.starts[count / 64] |= 1ULL << (count % 64);
}

// The first start after `from`, or ~0u if none is certain.
Q7_AVX512_TARGET inline ULONG NextStart(const Window& m, ULONG from) {
  ULONG w = from / 64;
  uint64_t bits = m.starts[w] & ~Below(from % 64);
  while (bits == 0) {
    if (++w > m.words + 1) return ~0u;
    bits = m.starts[w];
  }
  return w * 64 + static_cast<ULONG>(std::countr_zero(bits));
}

Q7_AVX512_TARGET inline PBYTE PutPacket(PBYTE out, const BYTE* in, ULONG n, bool run) {
  if (run) {
    out[0] = static_cast<BYTE>(257 - n);
    out[1] = in[0];
    return out + 2;
  }
  out[0] = static_cast<BYTE>(n - 1);
  std::memcpy(out + 1, in, n);
  return out + 1 + n;
}

// Packs the packet at `s` (window offset), longer than 128 bytes or with its
// end not yet known. Returns where vector packing goes on, with `restart`
// set when the next window has to begin there instead (after a cut the
// rest may pack differently, or the end lies beyond the certain starts).
Q7_AVX512_TARGET inline ULONG PackLong(const Window& m, const BYTE* in, ULONG s, bool run, PBYTE& out,
                              bool& restart) {
  const ULONG b = NextStart(m, s + 1);
  const ULONG end = b == ~0u ? m.known : b;
  while (end - s > kMaxPacket) {
    out = PutPacket(out, in + s, kMaxPacket, run);
    s += kMaxPacket;
  }
  // One byte left before the next start opens a packet of the other kind,
  // unless it ends the row.
  if (b == ~0u || (end - s == 1 && b != m.count)) {
    restart = true;
    return s;
  }
  out = PutPacket(out, in + s, end - s, run && end - s > 1);
  restart = false;
  return end;
}

// Writes the block's headers (at `head`) and bytes (at `keep`) in order:
// each header goes just before its byte.
Q7_AVX512_TARGET inline PBYTE Squeeze(PBYTE out, __m512i headers, __m512i bytes, uint64_t head,
                             uint64_t keep, __m512i low_pairs, __m512i high_pairs) {
  constexpr uint64_t kEven = 0x5555555555555555ULL;
  constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAAULL;
  const __m512i lo = _mm512_permutex2var_epi8(headers, low_pairs, bytes);
  const __m512i hi = _mm512_permutex2var_epi8(headers, high_pairs, bytes);
  const uint64_t lo_mask = _pdep_u64(head, kEven) | _pdep_u64(keep, kOdd);
  const uint64_t hi_mask = _pdep_u64(head >> 32, kEven) | _pdep_u64(keep >> 32, kOdd);
  const int lo_n = std::popcount(lo_mask), hi_n = std::popcount(hi_mask);
  _mm512_mask_storeu_epi8(out, BelowUpTo64(static_cast<ULONG>(lo_n)),
                          _mm512_maskz_compress_epi8(lo_mask, lo));
  out += lo_n;
  _mm512_mask_storeu_epi8(out, BelowUpTo64(static_cast<ULONG>(hi_n)),
                          _mm512_maskz_compress_epi8(hi_mask, hi));
  return out + hi_n;
}

// Writes the packets of one window from offset 0; returns the offset the
// next window starts at (`count` when the window is done).
Q7_AVX512_TARGET ULONG PackWindow(const Window& m, const BYTE* in, PBYTE& out_ref) {
  const __m512i positions = Load(kPositions);
  const __m512i following = Load(kFollowing);
  const __m512i low_pairs = Load(kLowPairs);
  const __m512i high_pairs = Load(kHighPairs);
  const __m512i one = _mm512_set1_epi8(1);
  const ULONG count = m.count;
  PBYTE out = out_ref;
  ULONG from = 0;  // bytes before it are written
  while (from < count) {
    const ULONG w = from / 64;
    const ULONG base = w * 64;
    const uint64_t live = Below(count - base) & ~Below(from - base);
    // Starts of the block, and with the row's end when it lies in the block.
    const uint64_t ends = m.starts[w] & ~Below(from - base);
    const uint64_t starts = ends & live;
    if (starts == 0) {
      // Inside one packet: the bytes of a literal go out as they are, those
      // of a run not at all (blank or solid stretches of a row).
      const uint64_t keep = ~m.repeats[w] & live;
      if (keep != 0) {
        const __m512i bytes = _mm512_maskz_loadu_epi8(live, in + base);
        _mm512_mask_storeu_epi8(out, Below(static_cast<ULONG>(std::popcount(keep))),
                                _mm512_maskz_compress_epi8(keep, bytes));
        out += std::popcount(keep);
      }
      from = base + 64;
      continue;
    }
    // Where the block's last packet ends, when it is within 128 bytes of
    // the block (255: further, or not certain).
    const uint64_t s1 = m.starts[w + 1], s2 = m.starts[w + 2];
    ULONG nb = 255;
    if (s2 != 0) nb = 128 + static_cast<ULONG>(_tzcnt_u64(s2));
    if (s1 != 0) nb = 64 + static_cast<ULONG>(_tzcnt_u64(s1));
    // Start positions in order (the row's end last, if here), then nb in
    // the lanes past them: each one's next is the lane after it.
    const __m512i at =
        _mm512_mask_compress_epi8(_mm512_set1_epi8(static_cast<char>(nb)), ends, positions);
    const __m512i next = _mm512_maskz_permutexvar_epi8(~0ULL, following, at);
    // n - 1 for each packet in order; a run's header is its negation.
    const __m512i less = _mm512_sub_epi8(next, _mm512_add_epi8(at, one));
    // Packets are shorter than a block but for the block's last one, which
    // may reach past 128 bytes only when it ends beyond the block.
    const ULONG last = 63 - static_cast<ULONG>(_lzcnt_u64(ends));
    const bool too_long = ((starts >> last) & 1) != 0 && nb - last > kMaxPacket;
    const __m512i spread = _mm512_maskz_expand_epi8(starts, less);
    const __m512i headers =
        _mm512_mask_sub_epi8(spread, m.runs[w], _mm512_setzero_si512(), spread);
    const __m512i bytes = _mm512_maskz_loadu_epi8(Below(count - base), in + base);
    const uint64_t keep = (starts | ~m.repeats[w]) & live;
    // Nothing written depends on the packet lengths unless one is too long,
    // so blocks do not wait on each other.
    if (!too_long) [[likely]] {
      out = Squeeze(out, headers, bytes, starts, keep, low_pairs, high_pairs);
      from = base + 64;
      continue;
    }
    const ULONG stop = last;
    out = Squeeze(out, headers, bytes, starts & Below(stop), keep & Below(stop), low_pairs,
                  high_pairs);
    bool restart = false;
    from = PackLong(m, in, base + stop, ((m.runs[w] >> stop) & 1) != 0, out, restart);
    if (restart) break;
  }
  out_ref = out;
  return from < count ? from : count;
}

// Rows of up to two blocks are packed from registers by the short-row
// packer: they hold no packet longer than 128 bytes, so that never has to
// give way to the windows. On longer label rows the windows measure as fast.
constexpr ULONG kHeldBytes = 128;

template <int N>
Q7_AVX512_TARGET inline ULONG PackShort(PBYTE dst, const BYTE* src, ULONG length) {
  __m512i v[N];
  for (int w = 0; w < N; ++w) {
    v[w] = w + 1 < N ? _mm512_loadu_si512(src + 64 * w)
                     : _mm512_maskz_loadu_epi8(Below(length - 64 * w), src + 64 * w);
  }
  // Each lane's byte before, read from the row (the lane before its first
  // byte left out).
  __m512i before[N];
  for (int w = 0; w < N; ++w) {
    before[w] = _mm512_maskz_loadu_epi8(Below(length - 64 * w + 1) & (w == 0 ? ~1ULL : ~0ULL),
                                        reinterpret_cast<const void*>(
                                            reinterpret_cast<uintptr_t>(src) + 64 * w - 1));
  }
  wide::ShortPackets<N> p;
  wide::FindShort<N>(v, length, p, before);
  return static_cast<ULONG>(wide::PutShort<N>(dst, v, p) - dst);
}

}  // namespace

Q7_AVX512_TARGET ULONG PackBitsAvx512(PBYTE dst, const BYTE* src, ULONG length) {
  if (length <= kHeldBytes) {
    return length > 64 ? PackShort<2>(dst, src, length) : PackShort<1>(dst, src, length);
  }
  PBYTE out = dst;
  ULONG p = 0;  // a packet start: the rest of the row packs as a row of its own
  Window m;
  while (p < length) {
    const ULONG count = length - p < kWindow ? length - p : kWindow;
    MarkWindow(src + p, count, p + count == length, m);
    p += PackWindow(m, src + p, out);
  }
  return static_cast<ULONG>(out - dst);
}

}  // namespace q7::transforms::detail

#endif  // __x86_64__
