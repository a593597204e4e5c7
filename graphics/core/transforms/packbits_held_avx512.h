// PackBits of a short row held in AVX-512 registers, with no window kept in
// memory: the packets of PackBitsAvx512 (repeat masks by one compare a
// block, the stretch carry on words, headers from the distances between
// compressed packet starts), for rows of a few blocks. Shared by the
// PackBits entry and the TIFF row loops that hold their rows already.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <bit>
#include <cstdint>

#include "graphics/core/transforms/wide_lanes.h"
#include "graphics/core/transforms/wide_target.h"
#include "plat/types.h"

namespace q7::transforms::wide {

// The byte before each lane, across blocks: lane 0 takes the last lane of
// the block before (the second register of a two-register permute).
alignas(64) inline constexpr std::array<BYTE, 64> kBeforeAcross =
    LaneTable([](int i) { return i == 0 ? 127 : i - 1; });

struct PackTables {
  __m512i positions, before, following, low_pairs, high_pairs, one;
};

Q7_WIDE_TARGET inline PackTables LoadPackTables() {
  return PackTables{Load(kPositions), Load(kBeforeAcross), Load(kFollowing),
                    Load(kLowPairs),  Load(kHighPairs),    _mm512_set1_epi8(1)};
}

// Bits of `low` moved down by `n` (1 or 2), the low bits of `high` coming in on top.
inline uint64_t DownAcross(uint64_t low, uint64_t high, int n) {
  return (low >> n) | (high << (64 - n));
}

// The packets of a row held in registers, worked out before any is written.
template <int N>
struct HeldPackets {
  uint64_t starts[N + 2];  // bit k: a packet starts at byte k of the block, or the row ends there
  uint64_t runs[N];        // bit k: the packet starting there is a run
  uint64_t head[N];        // packet starts within the row
  uint64_t keep[N];        // bytes written: packet starts and the bytes of literals
  ULONG reach[N];          // where the block's last packet ends (192: further)
  ULONG size;              // bytes of the packed row
};

// Finds the packets of the `length` bytes (1 to 64 * N; with kFull, more
// than 64 * (N - 1)) held in v[0..N); the lanes past `length` are never
// looked at. False when a packet would be longer than 128 bytes (never so
// for rows of 128 bytes or fewer).
template <int N, bool kFull = false>
Q7_WIDE_TARGET inline bool FindHeld(const __m512i (&v)[N], ULONG length, const PackTables& t,
                                    HeldPackets<N>& p) {
  // Callers that pick N from the length let the checks of it go.
  if (kFull && !(length > 64u * (N - 1) && length <= 64u * N)) __builtin_unreachable();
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
  unsigned char carry = 0;
  uint64_t late_in = 0, late_run_in = 0;
  for (int w = 0; w < N; ++w) {
    const uint64_t c = ~repeats[w] | (w == 0 ? 1u : 0u);
    const uint64_t next = ~repeats[w + 1];
    const uint64_t c1 = DownAcross(c, next, 1);
    const uint64_t c2 = DownAcross(c, next, 2);
    const uint64_t one = c & c1;
    const uint64_t longer = c & ~c1;
    const uint64_t three = longer & ~c2;
    unsigned long long sum;
    carry = _addcarry_u64(carry, ~three, one, &sum);
    const uint64_t open = sum ^ ~three ^ one;
    const uint64_t late = longer & open, late_run = three & open;
    p.starts[w] = (c & ~open) | (late << 1) | (late_in >> 63);
    p.runs[w] = (longer & ~open) | (late_run << 1) | (late_run_in >> 63);
    late_in = late;
    late_run_in = late_run;
  }
  p.starts[N] = p.starts[N + 1] = 0;
  // Nothing starts past the row, and its end counts as a start.
  for (int w = 0; w <= N; ++w) {
    const LONG lim = static_cast<LONG>(length) - 64 * w;
    const uint64_t inside =
        lim >= 64 ? ~0ULL : lim > 0 ? _bzhi_u64(~0ULL, static_cast<unsigned>(lim)) : 0;
    const uint64_t end = lim >= 0 && lim < 64 ? 1ULL << lim : 0;
    p.starts[w] = (p.starts[w] & inside) | end;
  }
  // Only a block's last packet can reach past 128 bytes (when it is a packet
  // of the block, not the row's end).
  uint64_t too_long = 0;
  ULONG size = 0;
  for (int w = 0; w < N; ++w) {
    const uint64_t s1 = p.starts[w + 1], s2 = p.starts[w + 2];
    p.reach[w] = s1 != 0 ? 64 + static_cast<ULONG>(_tzcnt_u64(s1))
                         : 128 + static_cast<ULONG>(_tzcnt_u64(s2));
    p.head[w] = p.starts[w] & live[w];
    p.keep[w] = (p.head[w] | ~repeats[w]) & live[w];
    size += static_cast<ULONG>(std::popcount(p.head[w]) + std::popcount(p.keep[w]));
    if constexpr (N > 2) {
      const ULONG last = 63 - static_cast<ULONG>(_lzcnt_u64(p.starts[w] | 1));
      too_long |= p.head[w] >> last & (p.reach[w] - last > 128 ? 1 : 0);
    }
  }
  p.size = size;
  return too_long == 0;
}

// Writes the packets FindHeld found (p.size bytes at `dst`); returns the end.
// With kSpill the caller has 64 bytes of room past the packed row, and each
// piece is stored whole (the next one over its tail), with no masks to make.
template <int N, bool kSpill = false>
Q7_WIDE_TARGET inline PBYTE PutHeld(PBYTE dst, const __m512i (&v)[N], const HeldPackets<N>& p,
                                    const PackTables& t) {
  constexpr uint64_t kEven = 0x5555555555555555ULL;
  constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAAULL;
  PBYTE out = dst;
  for (int w = 0; w < N; ++w) {
    const uint64_t head = p.head[w], keep = p.keep[w];
    // The kinds of packets a label row has are as good as random, so
    // nothing here branches on them.
    const __m512i at = _mm512_mask_compress_epi8(
        _mm512_set1_epi8(static_cast<char>(p.reach[w])), p.starts[w], t.positions);
    const __m512i next = _mm512_maskz_permutexvar_epi8(~0ULL, t.following, at);
    const __m512i less = _mm512_sub_epi8(next, _mm512_add_epi8(at, t.one));
    const __m512i spread = _mm512_maskz_expand_epi8(head, less);
    const __m512i headers =
        _mm512_mask_sub_epi8(spread, p.runs[w], _mm512_setzero_si512(), spread);
    // Each header just before its byte, the rest of a run left out.
    const __m512i lo = _mm512_permutex2var_epi8(headers, t.low_pairs, v[w]);
    const __m512i hi = _mm512_permutex2var_epi8(headers, t.high_pairs, v[w]);
    const uint64_t lo_mask = _pdep_u64(head, kEven) | _pdep_u64(keep, kOdd);
    const uint64_t hi_mask = _pdep_u64(head >> 32, kEven) | _pdep_u64(keep >> 32, kOdd);
    const int lo_n = std::popcount(lo_mask), hi_n = std::popcount(hi_mask);
    if constexpr (kSpill) {
      _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(lo_mask, lo));
      out += lo_n;
      _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(hi_mask, hi));
      out += hi_n;
    } else {
      _mm512_mask_storeu_epi8(out, _bzhi_u64(~0ULL, static_cast<unsigned>(lo_n)),
                              _mm512_maskz_compress_epi8(lo_mask, lo));
      out += lo_n;
      _mm512_mask_storeu_epi8(out, _bzhi_u64(~0ULL, static_cast<unsigned>(hi_n)),
                              _mm512_maskz_compress_epi8(hi_mask, hi));
      out += hi_n;
    }
  }
  return out;
}

// PackBits of the `length` bytes (1 to 64 * N) held in v[0..N) into `dst`.
// Returns 0, having written nothing, when a packet would be longer than 128
// bytes; otherwise it writes exactly the packed row.
template <int N, bool kFull = false>
Q7_WIDE_TARGET inline ULONG PackHeld(PBYTE dst, const __m512i (&v)[N], ULONG length,
                                     const PackTables& t) {
  HeldPackets<N> p;
  if (!FindHeld<N, kFull>(v, length, t, p)) return 0;
  return static_cast<ULONG>(PutHeld<N>(dst, v, p, t) - dst);
}

}  // namespace q7::transforms::wide

#endif  // __x86_64__
