// The AVX-512 delta-row writer shared by the delta-row kernel and the upright
// adaptive loop, inline so that a loop over rows keeps its tables at hand.
// Only for x86-64 files compiled for it; callers run it only when
// transforms::Vectors() is VectorLevel::kAvx512.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "graphics/transforms/avx512/lanes.h"
#include "graphics/transforms/avx512/target.h"
#include "plat/types.h"

namespace q7::raster::detail::delta_wide {

// Bits b .. b + 7 of x for every set bit b (those past bit 63 drop out).
inline uint64_t Spread8(uint64_t x) {
  x |= x << 1;
  x |= x << 2;
  return x | x << 4;
}

// Bits b .. b + 6 for every set bit b.
inline uint64_t Spread7(uint64_t x) {
  x |= x << 1;
  x |= x << 2;
  return x | x << 3;
}

// Differing bytes of the 64-byte block at `at`; bits past `length` clear.
Q7_AVX512_TARGET inline uint64_t Differing(const BYTE* seed, const BYTE* row, ULONG at, ULONG length) {
  if (at >= length) return 0;
  const ULONG left = length - at;
  const __mmask64 live = left >= 64 ? ~0ULL : _bzhi_u64(~0ULL, left);
  return _mm512_mask_cmpneq_epi8_mask(live, _mm512_maskz_loadu_epi8(live, seed + at),
                                      _mm512_maskz_loadu_epi8(live, row + at));
}

// The lane before each lane (lane 0 its own); the lane numbers and the
// command / byte pairs of a row's two halves are the packers' (wide_lanes.h).
struct LaneTables {
  alignas(64) BYTE before[64];
};

constexpr LaneTables MakeLaneTables() {
  LaneTables t{};
  for (int i = 0; i < 64; ++i) t.before[i] = static_cast<BYTE>(i == 0 ? 0 : i - 1);
  return t;
}

inline constexpr LaneTables kLanes = MakeLaneTables();

// Blocks with this many groups or fewer are written a group at a time: the
// packing below costs as much as a few groups.
constexpr ULONG kFewGroups = 3;

// Blocks compared before the differing ones among them are written.
constexpr ULONG kWindowBlocks = 64;

// The 255 bytes of a long offset, most often none or one.
Q7_AVX512_TARGET inline PBYTE PutFills(PBYTE p, ULONG fills) {
  const __m512i ones = _mm512_set1_epi8(-1);
  for (; fills >= 64; fills -= 64, p += 64) _mm512_storeu_si512(p, ones);
  _mm512_mask_storeu_epi8(p, _bzhi_u64(~0ULL, fills), ones);
  return p + fills;
}

// Up to 8 bytes of the row at `at`; eight are copied where the row and the
// room allow, whatever k is: those past k are the next bytes' to overwrite.
Q7_AVX512_TARGET inline PBYTE PutBytes(PBYTE p, PBYTE end, const BYTE* row, ULONG length, ULONG at,
                              ULONG k) {
  if (at + 8 <= length && p + 8 <= end) {
    std::memcpy(p, row + at, 8);
  } else {
    const __mmask16 bytes = static_cast<__mmask16>(_bzhi_u32(0xFF, k));
    _mm_mask_storeu_epi8(p, bytes, _mm_maskz_loadu_epi8(bytes, row + at));
  }
  return p + k;
}

// Writes the bytes of the block at `base` one group at a time (`here` and
// `after` are the block's and the next block's differing bytes): first those
// that end a group of the block before, then each group's command and its
// bytes inside the block; a group's bytes in the next block go out with it.
Q7_AVX512_TARGET inline PBYTE PutGroups(PBYTE p, PBYTE end, const BYTE* row, ULONG length, ULONG base,
                               uint64_t starts, uint64_t here, uint64_t after, ULONG& next) {
  const uint64_t carried = here & ((starts & (0 - starts)) - 1);
  if (carried != 0)
    p = PutBytes(p, end, row, length, base, static_cast<ULONG>(_mm_popcnt_u64(carried)));
  for (; starts != 0; starts &= starts - 1) {
    const ULONG g = static_cast<ULONG>(std::countr_zero(starts));
    const uint64_t ahead = (here >> g) | (g == 0 ? 0 : after << (64 - g));
    const ULONG k = static_cast<ULONG>(std::countr_zero(~ahead | 0x100));
    const ULONG at = base + g;
    const ULONG offset = at - next;
    const ULONG head = (k - 1) * 32;
    if (offset < 31) {
      *p++ = static_cast<BYTE>(head + offset);
    } else {
      *p++ = static_cast<BYTE>(head + 31);
      p = PutFills(p, (offset - 31) / 255);
      *p++ = static_cast<BYTE>((offset - 31) % 255);
    }
    p = PutBytes(p, end, row, length, at, k < 64 - g ? k : 64 - g);
    next = at + k;
  }
  return p;
}

// Where the commands of a row stand between two windows of blocks.
struct DeltaCursor {
  PBYTE p;             // the next command byte
  PBYTE end;           // the room the caller gives
  ULONG next;          // just after the previous group
  uint64_t last_before;  // the block just before the window
  uint64_t spill;        // bytes of block `spill_into` a group before it covers
  ULONG spill_into;
};

// Writes the commands of the differing blocks (bits of `differ`) among the
// `blocks` of the window at `window`; masks[blocks] is the block after them.
Q7_AVX512_TARGET __attribute__((always_inline)) inline void WriteWindow(const uint64_t* masks, ULONG blocks,
                                                               ULONG window, uint64_t differ,
                                                               const BYTE* row, ULONG length,
                                                               DeltaCursor& c) {
  // A group starts where a run of differing bytes starts, and 8 bytes after
  // a group start while the run goes on. The run starts of a block are the
  // set bits after clear ones. A group near the block's end covers bytes of
  // the next block (`spill`): a run that goes on there starts its next group
  // after them.
  //
  // The block's output is its bytes in order, each differing byte preceded
  // by its group's command where a group starts: the commands are made in
  // lanes (one per group, from the packed start and end positions), spread
  // back to their start bytes, interleaved with the row's bytes as command /
  // byte pairs and packed by the two masks of what is kept. A command longer
  // than a byte (an offset of 31 or more) has its further bytes put in by
  // hand: the block's first group after a gap from an earlier block, and at
  // most one group after a gap inside the block.
  const __m512i iota = transforms::wide::Load(transforms::wide::kPositions);
  const __m512i before_lane = _mm512_load_si512(kLanes.before);
  const __m512i pairs_low = transforms::wide::Load(transforms::wide::kLowPairs);
  const __m512i pairs_high = transforms::wide::Load(transforms::wide::kHighPairs);
  constexpr uint64_t kEven = 0x5555555555555555ULL, kOdd = 0xAAAAAAAAAAAAAAAAULL;
  PBYTE& p = c.p;
  const PBYTE end = c.end;
  ULONG& next = c.next;
  uint64_t& spill = c.spill;
  ULONG& spill_into = c.spill_into;
  const uint64_t last_before = c.last_before;
  for (; differ != 0; differ &= differ - 1) {
    const ULONG b = static_cast<ULONG>(std::countr_zero(differ));
    const ULONG base = window + 64 * b;
    const uint64_t here = masks[b], after = masks[b + 1];
    const uint64_t before = b == 0 ? last_before : masks[b - 1];
    if (spill_into != base) spill = 0;
    spill_into = base + 64;
    uint64_t starts = here & ~((here << 1) | (before >> 63));
    // The first differing bytes that no group of 8 covers yet start the
    // next groups of their runs (also of a run from the block before,
    // after the bytes its last group there covers). Runs as long as that
    // are seldom on a label: their further starts come from shifting the
    // starts by 8, 16 and 32 where the run holds all the bytes in between
    // (in_run<n> has bit i set when bytes i - n + 1 .. i all differ).
    const uint64_t open = here & ~(Spread8(starts) | spill);
    if (open != 0) {
      starts |= open & ~(open << 1);
      const uint64_t in_run2 = here & (here << 1), in_run4 = in_run2 & (in_run2 << 2);
      const uint64_t in_run8 = in_run4 & (in_run4 << 4), in_run9 = in_run8 & (in_run8 << 1);
      const uint64_t in_run17 = in_run9 & (in_run9 << 8), in_run33 = in_run17 & (in_run17 << 16);
      starts |= (starts << 8) & in_run9;
      starts |= (starts << 16) & in_run17;
      starts |= (starts << 32) & in_run33;
    }
    spill = Spread7(starts >> 57) >> 6;
    const __mmask64 live = base + 64 <= length ? ~0ULL : _bzhi_u64(~0ULL, length - base);
    if (starts == 0) {
      // Only the last bytes of a group from the block before.
      const ULONG n = static_cast<ULONG>(_mm_popcnt_u64(here));
      _mm512_mask_storeu_epi8(
          p, _bzhi_u64(~0ULL, n),
          _mm512_maskz_compress_epi8(here, _mm512_maskz_loadu_epi8(live, row + base)));
      p += n;
      continue;
    }

    const ULONG groups = static_cast<ULONG>(_mm_popcnt_u64(starts));
    if (groups <= kFewGroups) {
      p = PutGroups(p, end, row, length, base, starts, here, after, next);
      continue;
    }
    const __m512i bytes = _mm512_maskz_loadu_epi8(live, row + base);
    const ULONG first = static_cast<ULONG>(std::countr_zero(starts));
    const ULONG last = 63 - static_cast<ULONG>(std::countl_zero(starts));
    // The last group's end, read across into the next block.
    const uint64_t ahead = (here >> last) | (last == 0 ? 0 : after << (64 - last));
    const ULONG last_end = last + static_cast<ULONG>(std::countr_zero(~ahead | 0x100)) - 1;
    // Ends of the other groups: a differing byte followed by a same one or
    // by a group start.
    const uint64_t below_first = (starts & (0 - starts)) - 1;
    const uint64_t ends =
        here & (~(here >> 1) | (starts >> 1)) & ~below_first & _bzhi_u64(~0ULL, last);
    const ULONG offset = base + first - next;

    const __m512i start_at = _mm512_maskz_compress_epi8(starts, iota);
    const __m512i end_at =
        _mm512_mask_set1_epi8(_mm512_maskz_compress_epi8(ends, iota), 1ULL << (groups - 1),
                              static_cast<char>(last_end));
    // Offsets from the previous group's end; the first group's comes from
    // the blocks before.
    __m512i gap = _mm512_sub_epi8(
        _mm512_sub_epi8(start_at, _mm512_maskz_permutexvar_epi8(~1ULL, before_lane, end_at)),
        _mm512_set1_epi8(1));
    gap = _mm512_mask_set1_epi8(gap, 1, static_cast<char>(offset < 255 ? offset : 255));
    const __m512i command =
        _mm512_add_epi8(_mm512_slli_epi16(_mm512_sub_epi8(end_at, start_at), 5),
                        _mm512_min_epu8(gap, _mm512_set1_epi8(31)));
    const __m512i spread = _mm512_maskz_expand_epi8(starts, command);

    uint64_t commands = starts;  // the starts whose command goes in the pairs
    uint64_t longer =
        _mm512_cmpge_epu8_mask(gap, _mm512_set1_epi8(31)) & _bzhi_u64(~0ULL, groups);
    if (offset >= 31 && (here & below_first) == 0) {
      // The first group follows a gap from an earlier block: its command
      // goes out whole in front of the block's pairs.
      const ULONG first_end = groups > 1 ? static_cast<ULONG>(std::countr_zero(ends)) : last_end;
      *p++ = static_cast<BYTE>((first_end - first) * 32 + 31);
      p = PutFills(p, (offset - 31) / 255);
      *p++ = static_cast<BYTE>((offset - 31) % 255);
      commands &= commands - 1;
      longer &= ~1ULL;
    }
    const uint64_t keep_low = _pdep_u64(commands, kEven) | _pdep_u64(here, kOdd);
    const uint64_t keep_high = _pdep_u64(commands >> 32, kEven) | _pdep_u64(here >> 32, kOdd);
    const __m512i low =
        _mm512_maskz_compress_epi8(keep_low, _mm512_permutex2var_epi8(spread, pairs_low, bytes));
    const __m512i high = _mm512_maskz_compress_epi8(
        keep_high, _mm512_permutex2var_epi8(spread, pairs_high, bytes));
    const ULONG n_low = static_cast<ULONG>(_mm_popcnt_u64(keep_low));
    const ULONG n_high = static_cast<ULONG>(_mm_popcnt_u64(keep_high));
    if (longer == 0) {
      _mm512_mask_storeu_epi8(p, _bzhi_u64(~0ULL, n_low), low);
      _mm512_mask_storeu_epi8(p + n_low, _bzhi_u64(~0ULL, n_high), high);
      p += n_low + n_high;
    } else {
      // One group after a gap of 31 or more inside the block: its second
      // command byte goes in just after its first, the pairs after it move up.
      const ULONG j = static_cast<ULONG>(std::countr_zero(longer));
      const ULONG at = static_cast<ULONG>(std::countr_zero(_pdep_u64(1ULL << j, starts)));
      const ULONG previous_end =
          j == 0 ? next - base - 1
                 : 63 - static_cast<ULONG>(std::countl_zero(ends & _bzhi_u64(~0ULL, at)));
      const BYTE extra = static_cast<BYTE>(at - previous_end - 1 - 31);
      const ULONG q =
          at < 32 ? static_cast<ULONG>(_mm_popcnt_u64(keep_low & _bzhi_u64(~0ULL, 2 * at + 1)))
                  : n_low + static_cast<ULONG>(
                                _mm_popcnt_u64(keep_high & _bzhi_u64(~0ULL, 2 * (at - 32) + 1)));
      const uint64_t all_low = _bzhi_u64(~0ULL, n_low), all_high = _bzhi_u64(~0ULL, n_high);
      if (q <= n_low) {
        const uint64_t head = _bzhi_u64(~0ULL, q);
        _mm512_mask_storeu_epi8(p, head, low);
        _mm512_mask_storeu_epi8(p + 1, all_low & ~head, low);
        _mm512_mask_storeu_epi8(p + 1 + n_low, all_high, high);
      } else {
        const uint64_t head = _bzhi_u64(~0ULL, q - n_low);
        _mm512_mask_storeu_epi8(p, all_low, low);
        _mm512_mask_storeu_epi8(p + n_low, head, high);
        _mm512_mask_storeu_epi8(p + n_low + 1, all_high & ~head, high);
      }
      p[q] = extra;
      p += n_low + n_high + 1;
    }
    next = base + last_end + 1;
  }
  c.last_before = masks[blocks - 1];
}

// The commands of a row of `length` bytes from its masks (see
// AdpDeltaRowFromMasksAvx512); returns their size.
Q7_AVX512_TARGET __attribute__((always_inline)) inline ULONG FromMasks(const uint64_t* masks, const BYTE* row, ULONG length, PBYTE out) {
  DeltaCursor c{out, out + (5ULL * length) / 4 + 1, 0, 0, 0, 0};
  const ULONG blocks = (length + 63) / 64;
  uint64_t differ = 0;
  for (ULONG b = 0; b < blocks; ++b) differ |= static_cast<uint64_t>(masks[b] != 0) << b;
  WriteWindow(masks, blocks, 0, differ, row, length, c);
  return static_cast<ULONG>(c.p - out);
}

}  // namespace q7::raster::detail::delta_wide

#endif  // __x86_64__
