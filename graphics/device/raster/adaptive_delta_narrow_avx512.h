// The AVX-512 delta-row writer for rows of at most two blocks (128 bytes),
// without a branch on the row's groups: the whole row's commands and bytes go
// out in four packed stores. Only for x86-64 files compiled for it; callers
// run it only when transforms::Vectors() is VectorLevel::kAvx512.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#include "graphics/device/raster/adaptive_delta_avx512.h"
#include "plat/types.h"

namespace q7::raster::detail::delta_narrow {

#define Q7_WIDE Q7_ADAPTIVE_WIDE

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

// Each lane's next lane (lane 63's is lane 0 of the second register).
struct NextLanes {
  alignas(64) BYTE after[64];
};

constexpr NextLanes MakeNextLanes() {
  NextLanes t{};
  for (int i = 0; i < 64; ++i) t.after[i] = static_cast<BYTE>(i + 1);
  return t;
}

inline constexpr NextLanes kNext = MakeNextLanes();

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
Q7_WIDE __attribute__((always_inline)) inline ULONG DeltaOfTwoBlocks(uint64_t differ_low,
                                                                     uint64_t differ_high,
                                                                     __m512i low, __m512i high,
                                                                     PBYTE out) {
  const Bits128 h{differ_low, differ_high};
  // Group starts: where a run starts, and 8 bytes after a start while the
  // run goes on (r<n> has bit i set when bytes i - n + 1 .. i all differ).
  Bits128 s = h & ~Later<1>(h);
  const Bits128 r2 = h & Later<1>(h), r4 = r2 & Later<2>(r2), r8 = r4 & Later<4>(r4);
  const Bits128 r9 = r8 & Later<1>(r8), r17 = r9 & Later<8>(r9), r33 = r17 & Later<16>(r17);
  s = s | (Later<8>(s) & r9);
  s = s | (Later<16>(s) & r17);
  s = s | (Later<32>(s) & r33);
  // Runs of 65 or more: the second block's starts 64 bytes after the first's.
  s.hi |= s.lo & r33.hi & (r33.lo >> 32 | r33.hi << 32);
  // Group ends: a differing byte before a same one or a group start.
  const Bits128 e = h & (~Earlier<1>(h) | Earlier<1>(s));
  const uint64_t s0 = s.lo, s1 = s.hi, e0 = e.lo, e1 = e.hi;
  const ULONG g0 = static_cast<ULONG>(_mm_popcnt_u64(s0));
  const ULONG groups = g0 + static_cast<ULONG>(_mm_popcnt_u64(s1));
  const ULONG ends0 = static_cast<ULONG>(_mm_popcnt_u64(e0));

  const __m512i iota = _mm512_load_si512(delta_wide::kLanes.iota);
  const __m512i iota_high = _mm512_add_epi8(iota, _mm512_set1_epi8(64));
  const __m512i before = _mm512_load_si512(delta_wide::kLanes.before);
  const __m512i after = _mm512_load_si512(kNext.after);
  const __m512i thirty_one = _mm512_set1_epi8(31);
  // Starts and ends of the groups in lanes, one group a lane.
  const __m512i start_at =
      _mm512_mask_expand_epi8(_mm512_maskz_compress_epi8(s0, iota), ~_bzhi_u64(~0ULL, g0),
                              _mm512_maskz_compress_epi8(s1, iota_high));
  const __m512i end_at =
      _mm512_mask_expand_epi8(_mm512_maskz_compress_epi8(e0, iota), ~_bzhi_u64(~0ULL, ends0),
                              _mm512_maskz_compress_epi8(e1, iota_high));
  // Offsets from the previous group's end; the first group's from the row's start.
  const __m512i offset = _mm512_sub_epi8(
      start_at,
      _mm512_maskz_permutexvar_epi8(~1ULL, before, _mm512_add_epi8(end_at, _mm512_set1_epi8(1))));
  const uint64_t longer = _mm512_cmpge_epu8_mask(offset, thirty_one) & _bzhi_u64(~0ULL, groups);
  const __m512i command = _mm512_add_epi8(_mm512_slli_epi16(_mm512_sub_epi8(end_at, start_at), 5),
                                          _mm512_min_epu8(offset, thirty_one));
  const __m512i extra = _mm512_sub_epi8(offset, thirty_one);
  // Back to the start bytes; the second block's groups from lane g0 on.
  const __m512i from_g0 = _mm512_add_epi8(iota, _mm512_set1_epi8(static_cast<char>(g0)));
  const __m512i command_low = _mm512_maskz_expand_epi8(s0, command);
  const __m512i command_high = _mm512_maskz_expand_epi8(s1, _mm512_maskz_permutexvar_epi8(~0ULL, from_g0, command));
  const __m512i extra_low = _mm512_maskz_expand_epi8(s0, extra);
  const __m512i extra_high = _mm512_maskz_expand_epi8(s1, _mm512_maskz_permutexvar_epi8(~0ULL, from_g0, extra));
  const uint64_t long_low = _pdep_u64(longer, s0);
  const uint64_t long_high = _pdep_u64(g0 < 64 ? longer >> g0 : 0, s1);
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
  const __m512i pairs_low = _mm512_load_si512(delta_wide::kLanes.pairs_low);
  const __m512i pairs_high = _mm512_load_si512(delta_wide::kLanes.pairs_high);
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

#undef Q7_WIDE

}  // namespace q7::raster::detail::delta_narrow

#endif  // __x86_64__
