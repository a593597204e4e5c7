// TIFF rows of one or two blocks held in AVX-512 registers, put whole into
// the command stage: the packed length, and so the command, is known from
// the packet masks alone while the packets are still being made. Shared by
// the staged row kernel and the one-pass portrait loop.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "graphics/transforms/packbits.h"
#include "graphics/transforms/avx512/packbits_held.h"
#include "graphics/transforms/avx512/target.h"
#include "plat/types.h"

namespace q7::raster::tiff::wide_rows {

// The most bytes a row of up to two blocks packs into.
constexpr ULONG kShortPacked = PackBitsBound(128);

// "\e*b" and the digits of n, as the low bytes of a word, for every packed
// length of a row of up to two blocks: a load instead of the divisions.
struct CommandWords {
  uint64_t word[kShortPacked + 1];
};
constexpr CommandWords MakeCommandWords() {
  CommandWords t{};
  for (ULONG n = 0; n <= kShortPacked; ++n) {
    uint64_t w = 0x622a1bULL;
    int at = 3;
    for (ULONG d = n >= 100 ? 100 : n >= 10 ? 10 : 1; d != 0; d /= 10) {
      w |= (uint64_t{'0'} + n / d % 10) << (8 * at++);
    }
    t.word[n] = w;
  }
  return t;
}
alignas(64) inline constexpr CommandWords kCommandWords = MakeCommandWords();

// The command of a row of `n` (at most kShortPacked) packed bytes, with the
// 2-byte suffix; `size` gets its length.
inline uint64_t ShortRowCommand(ULONG n, const char* suffix, ULONG& size) {
  const ULONG digits = 1 + (n >= 10 ? 1 : 0) + (n >= 100 ? 1 : 0);
  uint16_t tail;
  std::memcpy(&tail, suffix, 2);
  size = 5 + digits;
  return kCommandWords.word[n] | uint64_t{tail} << (8 * (3 + digits));
}

// Writes the command and the PackBits of the `length` bytes held in v[0..N)
// (more than 64 * (N - 1), at most 64 * N) from `at` on, with 64 bytes of
// room past the packed row; returns the end of the packed bytes. `before`,
// when given, holds each lane's byte before (see FindShort).
template <int N>
Q7_AVX512_TARGET __attribute__((always_inline)) inline PBYTE PutShortHeld(PBYTE at, const __m512i (&v)[N],
                                                                       ULONG length, const char* suffix,
                                                                       const __m512i* before = nullptr) {
  transforms::wide::ShortPackets<N> p;
  transforms::wide::FindShort<N>(v, length, p, before);
  // At most 193 packed bytes: three digits, the command one word.
  if (p.size > kShortPacked) __builtin_unreachable();
  ULONG command_size;
  const uint64_t command = ShortRowCommand(p.size, suffix, command_size);
  std::memcpy(at, &command, sizeof command);
  return transforms::wide::PutShort<N, true>(at + command_size, v, p);
}

}  // namespace q7::raster::tiff::wide_rows

#endif  // __x86_64__
