// Byte-lane tables the AVX-512 packers and delta-row writers share (PackBits,
// the TIFF rows packed straight from registers, the adaptive delta rows): lane
// positions, the lane after, and the two halves of a header/byte (command /
// byte) interleave for two-register permutes.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <array>
#include <cstdint>

#include "graphics/transforms/avx512/target.h"
#include "plat/types.h"

namespace q7::transforms::wide {

constexpr std::array<BYTE, 64> LaneTable(int (*lane)(int)) {
  std::array<BYTE, 64> t{};
  for (int i = 0; i < 64; ++i) t[i] = static_cast<BYTE>(lane(i));
  return t;
}

alignas(64) inline constexpr std::array<BYTE, 64> kPositions = LaneTable([](int i) { return i; });
alignas(64) inline constexpr std::array<BYTE, 64> kFollowing =
    LaneTable([](int i) { return (i + 1) % 64; });
// Lanes 0, 64, 1, 65, ...: the first 32 lanes of two registers interleaved;
// then the second 32.
alignas(64) inline constexpr std::array<BYTE, 64> kLowPairs =
    LaneTable([](int i) { return i / 2 + (i % 2) * 64; });
alignas(64) inline constexpr std::array<BYTE, 64> kHighPairs =
    LaneTable([](int i) { return 32 + i / 2 + (i % 2) * 64; });

Q7_AVX512_TARGET inline __m512i Load(const std::array<BYTE, 64>& t) {
  return _mm512_load_si512(static_cast<const void*>(t.data()));
}

// Lanes below n (all of them from 64 on).
Q7_AVX512_TARGET inline uint64_t Below(ULONG n) { return _bzhi_u64(~0ULL, n < 64 ? n : 64); }

}  // namespace q7::transforms::wide

#endif
