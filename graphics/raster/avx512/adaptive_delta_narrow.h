// The AVX-512 delta-row writer for rows of at most two blocks (128 bytes),
// without a branch on the row's groups: the whole row's commands and bytes go
// out in four packed stores. Only for x86-64 files compiled for it; callers
// run it only when transforms::Vectors() is VectorLevel::kAvx512.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "graphics/raster/avx512/adaptive_delta.h"
#include "plat/types.h"

namespace q7::raster::detail::delta_narrow {

// A row's 128 bits as two words, low block first.
struct Bits128 {
  uint64_t lo, hi;
};

inline Bits128 operator&(Bits128 a, Bits128 b) { return {a.lo & b.lo, a.hi & b.hi}; }
inline Bits128 operator|(Bits128 a, Bits128 b) { return {a.lo | b.lo, a.hi | b.hi}; }
inline Bits128 operator~(Bits128 a) { return {~a.lo, ~a.hi}; }

// Shifted towards the row's end by n (0 < n < 64) bytes, or back by n.
template <int n>
inline Bits128 Later(Bits128 a) {
  return {a.lo << n, (a.hi << n) | (a.lo >> (64 - n))};
}
template <int n>
inline Bits128 Earlier(Bits128 a) {
  return {(a.lo >> n) | (a.hi << (64 - n)), a.hi >> n};
}

// Each lane's next lane (lane 63's is lane 0 of the second register), and
// each lane's number in the second block.
alignas(64) inline constexpr std::array<BYTE, 64> kAfter =
    transforms::wide::LaneTable([](int i) { return i + 1; });
alignas(64) inline constexpr std::array<BYTE, 64> kHighPositions =
    transforms::wide::LaneTable([](int i) { return 64 + i; });

// What a row's groups are, from where its bytes differ: bit masks over the
// row's byte positions (low block first) and counts.
struct NarrowGroups {
  uint64_t starts[2];  // group starts
  uint64_t ends[2];    // last bytes of groups
  ULONG groups_low;    // groups that start in the first block
  ULONG groups;
  ULONG ends_low;      // groups that end in the first block
  ULONG bytes;         // differing bytes
  uint64_t longer_at[2];  // starts of groups after an offset of 31 or more
  ULONG size;             // bytes of the commands
};

Q7_AVX512_TARGET __attribute__((always_inline)) inline NarrowGroups GroupsOf(uint64_t differ_low,
                                                                    uint64_t differ_high) {
  const Bits128 h{differ_low, differ_high};
  // Group starts: where a run starts, and 8 bytes after a start while the
  // run goes on (r<n> has bit i set when bytes i - n + 1 .. i all differ),
  // which few rows of a label have.
  Bits128 s = h & ~Later<1>(h);
  const Bits128 r2 = h & Later<1>(h), r4 = r2 & Later<2>(r2), r8 = r4 & Later<4>(r4);
  const Bits128 r9 = r8 & Later<1>(r8);
  if ((r9.lo | r9.hi) != 0) [[unlikely]] {
    const Bits128 r17 = r9 & Later<8>(r9), r33 = r17 & Later<16>(r17);
    s = s | (Later<8>(s) & r9);
    s = s | (Later<16>(s) & r17);
    s = s | (Later<32>(s) & r33);
    // Runs of 65 or more: the second block's starts 64 bytes after the first's.
    s.hi |= s.lo & r33.hi & (r33.lo >> 32 | r33.hi << 32);
  }
  // Group ends: a differing byte before a same one or a group start.
  const Bits128 e = h & (~Earlier<1>(h) | Earlier<1>(s));
  // An offset of 31 or more: none of the 31 bytes before a differing byte
  // differs, nor are they before the row (w has bit i set when one of bytes
  // i - 31 .. i - 1 differs).
  Bits128 w = Later<1>(h);
  w = w | Later<1>(w);
  w = w | Later<2>(w);
  w = w | Later<4>(w);
  w = w | Later<8>(w);
  w = w | Later<15>(w);
  const Bits128 l = h & ~w & Bits128{~0ULL << 31, ~0ULL};
  NarrowGroups g;
  g.longer_at[0] = l.lo;
  g.longer_at[1] = l.hi;
  g.starts[0] = s.lo;
  g.starts[1] = s.hi;
  g.ends[0] = e.lo;
  g.ends[1] = e.hi;
  g.groups_low = static_cast<ULONG>(_mm_popcnt_u64(s.lo));
  g.groups = g.groups_low + static_cast<ULONG>(_mm_popcnt_u64(s.hi));
  g.ends_low = static_cast<ULONG>(_mm_popcnt_u64(e.lo));
  g.bytes = static_cast<ULONG>(_mm_popcnt_u64(h.lo) + _mm_popcnt_u64(h.hi));
  g.size = g.bytes + g.groups + static_cast<ULONG>(_mm_popcnt_u64(l.lo) + _mm_popcnt_u64(l.hi));
  return g;
}

// The groups' first command bytes, one group a lane, and the second byte of
// those after a long offset (in a row this short a long offset is 31 + the
// second byte).
struct GroupCommands {
  __m512i command, extra;
};

Q7_AVX512_TARGET __attribute__((always_inline)) inline GroupCommands CommandsOf(const NarrowGroups& g) {
  const __m512i iota = transforms::wide::Load(transforms::wide::kPositions);
  const __m512i iota_high = transforms::wide::Load(kHighPositions);
  const __m512i before = _mm512_load_si512(delta_wide::kLanes.before);
  const __m512i thirty_one = _mm512_set1_epi8(31);
  const __m512i ones = _mm512_set1_epi8(-1);
  // Starts and ends of the groups in lanes.
  const __m512i start_at = _mm512_mask_expand_epi8(_mm512_maskz_compress_epi8(g.starts[0], iota),
                                                   ~_bzhi_u64(~0ULL, g.groups_low),
                                                   _mm512_maskz_compress_epi8(g.starts[1], iota_high));
  const __m512i end_at = _mm512_mask_expand_epi8(_mm512_maskz_compress_epi8(g.ends[0], iota),
                                                 ~_bzhi_u64(~0ULL, g.ends_low),
                                                 _mm512_maskz_compress_epi8(g.ends[1], iota_high));
  // Offsets from the previous group's end (the first group's from the row's
  // start: its "end before" is -1).
  const __m512i end_before = _mm512_mask_permutexvar_epi8(ones, ~1ULL, before, end_at);
  const __m512i offset = _mm512_add_epi8(_mm512_sub_epi8(start_at, end_before), ones);
  GroupCommands c;
  c.command = _mm512_add_epi8(_mm512_slli_epi16(_mm512_sub_epi8(end_at, start_at), 5),
                              _mm512_min_epu8(offset, thirty_one));
  c.extra = _mm512_sub_epi8(offset, thirty_one);
  return c;
}

// Rows whose commands fit one register: the row's differing bytes, packed,
// and the command bytes, packed, are spread into it by where each goes. The
// row's byte positions have two slots each, as in DeltaOfTwoBlocks below;
// which kept slots hold row bytes says where the bytes go.
Q7_AVX512_TARGET __attribute__((always_inline)) inline ULONG WriteShortDelta(const NarrowGroups& g,
                                                                    const GroupCommands& c,
                                                                   uint64_t differ_low,
                                                                   uint64_t differ_high,
                                                                   __m512i low, __m512i high,
                                                                   PBYTE out) {
  constexpr uint64_t kEven = 0x5555555555555555ULL, kOdd = 0xAAAAAAAAAAAAAAAAULL;
  // Command bytes in order: each group's first, then its second if long.
  const uint64_t long_lanes = _pext_u64(g.longer_at[0], g.starts[0]) |
                              (_pext_u64(g.longer_at[1], g.starts[1]) << g.groups_low);
  const uint64_t command_slots = _pdep_u64(_bzhi_u64(~0ULL, g.groups), kEven) | _pdep_u64(long_lanes, kOdd);
  const __m512i commands = _mm512_maskz_compress_epi8(
      command_slots,
      _mm512_permutex2var_epi8(c.command, transforms::wide::Load(transforms::wide::kLowPairs), c.extra));
  // Slots kept: a group start's, and a differing byte's or, before a long
  // offset's group, that of its first command byte.
  const uint64_t byte_slots_low = differ_low | (g.longer_at[0] >> 1) | (g.longer_at[1] << 63);
  const uint64_t byte_slots_high = differ_high | (g.longer_at[1] >> 1);
  // Each 32 byte positions' slots, in turn.
  const uint64_t kept0 = _pdep_u64(g.starts[0], kEven) | _pdep_u64(byte_slots_low, kOdd);
  const uint64_t kept1 = _pdep_u64(g.starts[0] >> 32, kEven) | _pdep_u64(byte_slots_low >> 32, kOdd);
  const uint64_t kept2 = _pdep_u64(g.starts[1], kEven) | _pdep_u64(byte_slots_high, kOdd);
  const uint64_t kept3 = _pdep_u64(g.starts[1] >> 32, kEven) | _pdep_u64(byte_slots_high >> 32, kOdd);
  const ULONG at1 = static_cast<ULONG>(_mm_popcnt_u64(kept0));
  const ULONG at2 = at1 + static_cast<ULONG>(_mm_popcnt_u64(kept1));
  const ULONG at3 = at2 + static_cast<ULONG>(_mm_popcnt_u64(kept2));
  // Past 63 only when nothing is left to place.
  const uint64_t bytes_at = _pext_u64(_pdep_u64(differ_low, kOdd), kept0) |
                            (_pext_u64(_pdep_u64(differ_low >> 32, kOdd), kept1) << (at1 & 63)) |
                            (_pext_u64(_pdep_u64(differ_high, kOdd), kept2) << (at2 & 63)) |
                            (_pext_u64(_pdep_u64(differ_high >> 32, kOdd), kept3) << (at3 & 63));
  const uint64_t bytes_low_at = _pdep_u64(_bzhi_u64(~0ULL, static_cast<ULONG>(_mm_popcnt_u64(differ_low))), bytes_at);
  const uint64_t all = _bzhi_u64(~0ULL, g.size);
  const __m512i spread = _mm512_or_si512(
      _mm512_or_si512(_mm512_maskz_expand_epi8(bytes_low_at, _mm512_maskz_compress_epi8(differ_low, low)),
                      _mm512_maskz_expand_epi8(bytes_at & ~bytes_low_at,
                                               _mm512_maskz_compress_epi8(differ_high, high))),
      _mm512_maskz_expand_epi8(all & ~bytes_at, commands));
  _mm512_mask_storeu_epi8(out, all, spread);
  return g.size;
}

// The delta commands of a row of at most 128 bytes whose bytes differ from
// the seed's where `differ_low` / `differ_high` (its two blocks) have bits;
// `low` / `high` hold the row's bytes. Returns their size.
//
// Every byte position i of the row has two slots in the output: the command
// of a group starting at i, then the byte itself if it differs. A command
// longer than a byte (an offset of 31 or more; in a row this short the
// second byte is the last) uses the slot pair of the byte before it, which
// no group covers: its first byte in the slot of that byte, its second in
// the command slot. The slots are filled in lanes and packed by what is kept.
Q7_AVX512_TARGET __attribute__((always_inline)) inline ULONG DeltaOfTwoBlocks(uint64_t differ_low,
                                                                     uint64_t differ_high,
                                                                     __m512i low, __m512i high,
                                                                     PBYTE out) {
  const NarrowGroups g = GroupsOf(differ_low, differ_high);
  const GroupCommands c = CommandsOf(g);
  if (g.size <= 64) return WriteShortDelta(g, c, differ_low, differ_high, low, high, out);
  const uint64_t s0 = g.starts[0], s1 = g.starts[1];
  const ULONG g0 = g.groups_low;
  const __m512i iota = transforms::wide::Load(transforms::wide::kPositions);
  const __m512i after = transforms::wide::Load(kAfter);
  // Back to the start bytes; the second block's groups from lane g0 on.
  const __m512i from_g0 = _mm512_add_epi8(iota, _mm512_set1_epi8(static_cast<char>(g0)));
  const __m512i command_high_lanes = _mm512_maskz_permutexvar_epi8(~0ULL, from_g0, c.command);
  const __m512i command_low = _mm512_maskz_expand_epi8(s0, c.command);
  const __m512i command_high = _mm512_maskz_expand_epi8(s1, command_high_lanes);
  const __m512i extra_low = _mm512_maskz_expand_epi8(s0, c.extra);
  const __m512i extra_high =
      _mm512_maskz_expand_epi8(s1, _mm512_maskz_permutexvar_epi8(~0ULL, from_g0, c.extra));
  const uint64_t long_low = g.longer_at[0], long_high = g.longer_at[1];
  // Command slots, and byte slots (a differing byte, or the command of a
  // long one that starts just after).
  const __m512i slot_a_low = _mm512_mask_blend_epi8(long_low, command_low, extra_low);
  const __m512i slot_a_high = _mm512_mask_blend_epi8(long_high, command_high, extra_high);
  const __m512i slot_b_low = _mm512_mask_blend_epi8(
      differ_low, _mm512_permutex2var_epi8(command_low, after, command_high), low);
  const __m512i slot_b_high =
      _mm512_mask_blend_epi8(differ_high, _mm512_maskz_permutexvar_epi8(~0ULL, after, command_high), high);
  const uint64_t keep_b_low = differ_low | (long_low >> 1) | (long_high << 63);
  const uint64_t keep_b_high = differ_high | (long_high >> 1);
  constexpr uint64_t kEven = 0x5555555555555555ULL, kOdd = 0xAAAAAAAAAAAAAAAAULL;
  const uint64_t keep0 = _pdep_u64(s0, kEven) | _pdep_u64(keep_b_low, kOdd);
  const uint64_t keep1 = _pdep_u64(s0 >> 32, kEven) | _pdep_u64(keep_b_low >> 32, kOdd);
  const uint64_t keep2 = _pdep_u64(s1, kEven) | _pdep_u64(keep_b_high, kOdd);
  const uint64_t keep3 = _pdep_u64(s1 >> 32, kEven) | _pdep_u64(keep_b_high >> 32, kOdd);
  const __m512i pairs_low = transforms::wide::Load(transforms::wide::kLowPairs);
  const __m512i pairs_high = transforms::wide::Load(transforms::wide::kHighPairs);
  const __m512i packed0 =
      _mm512_maskz_compress_epi8(keep0, _mm512_permutex2var_epi8(slot_a_low, pairs_low, slot_b_low));
  const __m512i packed1 =
      _mm512_maskz_compress_epi8(keep1, _mm512_permutex2var_epi8(slot_a_low, pairs_high, slot_b_low));
  const __m512i packed2 =
      _mm512_maskz_compress_epi8(keep2, _mm512_permutex2var_epi8(slot_a_high, pairs_low, slot_b_high));
  const __m512i packed3 =
      _mm512_maskz_compress_epi8(keep3, _mm512_permutex2var_epi8(slot_a_high, pairs_high, slot_b_high));
  const ULONG n0 = static_cast<ULONG>(_mm_popcnt_u64(keep0));
  const ULONG n1 = static_cast<ULONG>(_mm_popcnt_u64(keep1));
  const ULONG n2 = static_cast<ULONG>(_mm_popcnt_u64(keep2));
  const ULONG n3 = static_cast<ULONG>(_mm_popcnt_u64(keep3));
  PBYTE p = out;
  _mm512_mask_storeu_epi8(p, _bzhi_u64(~0ULL, n0), packed0);
  p += n0;
  _mm512_mask_storeu_epi8(p, _bzhi_u64(~0ULL, n1), packed1);
  p += n1;
  _mm512_mask_storeu_epi8(p, _bzhi_u64(~0ULL, n2), packed2);
  p += n2;
  _mm512_mask_storeu_epi8(p, _bzhi_u64(~0ULL, n3), packed3);
  p += n3;
  return static_cast<ULONG>(p - out);
}

}  // namespace q7::raster::detail::delta_narrow

#endif  // __x86_64__
