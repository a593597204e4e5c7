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

#include "graphics/transforms/avx512/lanes.h"
#include "graphics/transforms/avx512/target.h"
#include "plat/types.h"

namespace q7::transforms::wide {

// The byte before each lane, across blocks: lane 0 takes the last lane of
// the block before (the second register of a two-register permute).
alignas(64) inline constexpr std::array<BYTE, 64> kBeforeAcross =
    LaneTable([](int i) { return i == 0 ? 127 : i - 1; });

struct PackTables {
  __m512i positions, before, following, low_pairs, high_pairs, one;
};

Q7_AVX512_TARGET inline PackTables LoadPackTables() {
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
Q7_AVX512_TARGET inline bool FindHeld(const __m512i (&v)[N], ULONG length, const PackTables& t,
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
Q7_AVX512_TARGET inline PBYTE PutHeld(PBYTE dst, const __m512i (&v)[N], const HeldPackets<N>& p,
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

// Rows of one or two blocks (up to 128 bytes: no packet is ever cut) take
// a shorter way, with no checks of packet lengths and the packed size known
// early; and when the row packs into one register, as a label row nearly
// always does, the packets are made there: the kept bytes and the headers,
// each in order, spread into their places by two expands, then one store.
template <int N>
struct ShortPackets {
  static_assert(N == 1 || N == 2);
  uint64_t head[N];          // packet starts
  uint64_t keep[N];          // bytes written: packet starts and the bytes of literals
  uint64_t next_repeats[N];  // bit k: byte k + 1 repeats byte k (at a start: a run)
  ULONG length;              // bytes of the row
  ULONG size;                // bytes of the packed row
};

// Lanes 64 to 127: the places of the second block's bytes in the row.
alignas(64) inline constexpr std::array<BYTE, 64> kPositionsAbove =
    LaneTable([](int i) { return i + 64; });

// The packets of the `length` bytes (more than 64 * (N - 1), at most 64 * N)
// held in v[0..N); the lanes past `length` are never looked at.
// `before`, when given, holds each lane's byte before (lane 0 of the row's
// first block: anything), so no permute is needed to make it.
template <int N>
Q7_AVX512_TARGET inline void FindShort(const __m512i (&v)[N], ULONG length, ShortPackets<N>& p,
                                     const __m512i* before = nullptr) {
  if (!(length > 64u * (N - 1) && length <= 64u * N)) __builtin_unreachable();
  const uint64_t last_live = Below(length - 64u * (N - 1));
  // Left to itself the compiler keeps some of these words in mask registers
  // and moves them back and forth, each move slower than all the logic.
  const auto in_gpr = [](uint64_t& x) { asm("" : "+r"(x)); };
  uint64_t r[N];  // bit k: byte k repeats the byte before
  r[0] = _mm512_mask_cmpeq_epi8_mask(
      (N == 1 ? last_live : ~0ULL) & ~1ULL, v[0],
      before != nullptr ? before[0] : _mm512_maskz_permutexvar_epi8(~0ULL, Load(kBeforeAcross), v[0]));
  if constexpr (N == 2) {
    r[1] = _mm512_mask_cmpeq_epi8_mask(
        last_live, v[1],
        before != nullptr ? before[1] : _mm512_permutex2var_epi8(v[1], Load(kBeforeAcross), v[0]));
  }
  for (int w = 0; w < N; ++w) in_gpr(r[w]);
  // The plain encoder's stretches (see FindHeld), on words, from the
  // repeat masks moved down by one and two bytes; past the row every byte is
  // a stretch of its own (repeats nothing).
  unsigned char carry = 0;
  uint64_t late_in = 0;
  ULONG size = 0;
  for (int w = 0; w < N; ++w) {
    const uint64_t r_next = w + 1 < N ? r[w + 1] : 0;
    const uint64_t r1 = DownAcross(r[w], r_next, 1);  // the byte after repeats this one
    const uint64_t r2 = DownAcross(r[w], r_next, 2);
    const uint64_t inside = w + 1 < N ? ~0ULL : last_live;
    // Stretch starts (~r) of one byte, of two or more, of three or more.
    const uint64_t one = ~(r[w] | r1), longer = r1 & ~r[w], three = longer & r2;
    unsigned long long sum;
    carry = _addcarry_u64(carry, ~three, one, &sum);
    const uint64_t open = sum ^ ~(three | one);
    // Starts at a stretch outside a literal (bytes that are kept anyway),
    // and one byte into a longer stretch inside one (a repeat kept as well).
    const uint64_t early = ~(r[w] | open) & inside;
    const uint64_t late = (longer & open) << 1 | late_in >> 63;
    late_in = longer & open;
    uint64_t head = (early | late) & inside;
    uint64_t keep = (~r[w] | late) & inside;
    in_gpr(head);
    in_gpr(keep);
    p.head[w] = head;
    p.keep[w] = keep;
    p.next_repeats[w] = r1;
    size += static_cast<ULONG>(std::popcount(~r[w] & inside) + std::popcount(early) +
                               2 * std::popcount(late & inside));
  }
  p.length = length;
  p.size = size;
}

// Where the kept bytes go among the packed bytes (bit k: byte k of the
// packed row is a row byte, not a header), from `heads` (bit i: the i-th
// kept byte starts a packet, its header just before it). Right for the
// first 64 packed bytes.
Q7_AVX512_TARGET inline uint64_t KeptSlots(uint64_t heads) {
  constexpr uint64_t kEven = 0x5555555555555555ULL;
  constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAAULL;
  // Each kept byte as a pair (header?, byte), the pairs squeezed: a pair
  // without a header leaves just its byte.
  const uint64_t low = _pext_u64(kOdd, _pdep_u64(heads, kEven) | kOdd);
  const uint64_t high = _pext_u64(kOdd, _pdep_u64(heads >> 32, kEven) | kOdd);
  const ULONG low_n = 32 + static_cast<ULONG>(std::popcount(static_cast<uint32_t>(heads)));
  return low | (low_n < 64 ? high << low_n : 0);
}

// Writes the packets FindShort found (p.size bytes at `dst`); returns the
// end. With kSpill the caller has 64 bytes of room past the packed row.
template <int N, bool kSpill = false>
Q7_AVX512_TARGET inline PBYTE PutShort(PBYTE dst, const __m512i (&v)[N], const ShortPackets<N>& p) {
  if (p.size <= 64) [[likely]] {
    const __m512i positions = Load(kPositions);
    // `at`: the packet starts in order, the row's end in the lanes past
    // them, so each packet's length is the distance to the lane after it;
    // `kept`: the kept bytes in order. Compresses and expands cost several
    // times a permute, so the row takes as few as it can.
    const uint64_t head0 = p.head[0], keep0 = p.keep[0];
    const __m512i end = _mm512_set1_epi8(static_cast<char>(p.length));
    __m512i at, kept;
    uint64_t runs, heads;
    if constexpr (N == 1) {
      at = _mm512_mask_compress_epi8(end, head0, positions);
      kept = _mm512_maskz_compress_epi8(keep0, v[0]);
      runs = _pext_u64(p.next_repeats[0], head0);
      heads = _pext_u64(head0, keep0);
    } else {
      // The places of the kept bytes in order, the second block's moved up
      // behind the first's: the kept bytes are then one permute of the row,
      // and the packet starts among them one compress. Block 0 keeps fewer
      // than 64 bytes (a packet packs to two bytes at least), so the shifts
      // stay inside the word.
      const ULONG kept0 = static_cast<ULONG>(std::popcount(keep0));
      const __m512i places0 = _mm512_maskz_compress_epi8(keep0, positions);
      const __m512i places1 = _mm512_maskz_compress_epi8(p.keep[1], Load(kPositionsAbove));
      const __m512i places = _mm512_mask_permutexvar_epi8(
          places0, ~Below(kept0), _mm512_sub_epi8(positions, _mm512_set1_epi8(static_cast<char>(kept0))),
          places1);
      kept = _mm512_permutex2var_epi8(v[0], places, v[1]);
      heads = _pext_u64(head0, keep0) | _pext_u64(p.head[1], p.keep[1]) << kept0;
      at = _mm512_mask_compress_epi8(end, heads, places);
      runs = _pext_u64(p.next_repeats[0], head0) |
             _pext_u64(p.next_repeats[1], p.head[1]) << std::popcount(head0);
    }
    const __m512i next = _mm512_maskz_permutexvar_epi8(~0ULL, Load(kFollowing), at);
    const __m512i less = _mm512_sub_epi8(next, _mm512_add_epi8(at, _mm512_set1_epi8(1)));
    const __m512i headers = _mm512_mask_sub_epi8(less, runs, _mm512_setzero_si512(), less);
    const uint64_t slots = KeptSlots(heads);
    const __m512i out =
        _mm512_mask_expand_epi8(_mm512_maskz_expand_epi8(slots, kept), ~slots, headers);
    if constexpr (kSpill) {
      _mm512_storeu_si512(dst, out);
    } else {
      _mm512_mask_storeu_epi8(dst, Below(p.size), out);
    }
    return dst + p.size;
  }
  // Longer packed rows (noise) by the blocks' interleaves.
  HeldPackets<N> h;
  const ULONG length = p.length;
  for (int w = 0; w < N; ++w) {
    const LONG lim = static_cast<LONG>(length) - 64 * w;
    h.starts[w] = p.head[w] | (lim < 64 ? 1ULL << lim : 0);
    h.runs[w] = p.next_repeats[w] & p.head[w];
    h.head[w] = p.head[w];
    h.keep[w] = p.keep[w];
    h.reach[w] = 64;
  }
  if constexpr (N == 2) {
    // Where block 0's last packet ends: the first start of block 1, or the
    // row's end.
    h.reach[0] = h.starts[1] != 0 ? 64 + static_cast<ULONG>(_tzcnt_u64(h.starts[1])) : 128;
  }
  h.size = p.size;
  return PutHeld<N, kSpill>(dst, v, h, LoadPackTables());
}

// PackBits of the `length` bytes (1 to 64 * N) held in v[0..N) into `dst`.
// Returns 0, having written nothing, when a packet would be longer than 128
// bytes; otherwise it writes exactly the packed row.
template <int N, bool kFull = false>
Q7_AVX512_TARGET inline ULONG PackHeld(PBYTE dst, const __m512i (&v)[N], ULONG length,
                                     const PackTables& t) {
  HeldPackets<N> p;
  if (!FindHeld<N, kFull>(v, length, t, p)) return 0;
  return static_cast<ULONG>(PutHeld<N>(dst, v, p, t) - dst);
}

}  // namespace q7::transforms::wide

#endif  // __x86_64__
