// Staged TIFF rows with AVX-512: a row of up to six blocks is loaded once,
// its packets found in registers, the command written with the packed
// length already known and the packets stored right behind it (rows of one
// or two blocks by the short rows' packer). Longer rows, and rows with a
// packet past 128 bytes, go through the window packer.
#include "graphics/device/raster/tiff_rows.h"

#include <cstdint>
#include <cstring>

#include "graphics/device/raster/tiff_commands.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/core/transforms/packbits_held_avx512.h"
#include "graphics/core/transforms/wide_lanes.h"
#include "graphics/core/transforms/wide_target.h"

namespace q7::raster::tiff::detail {
namespace {

namespace wide = transforms::wide;

// "\e*b" and the digits of n, as the low bytes of a word, for every packed
// length of a row of up to two blocks: a load instead of the divisions.
constexpr ULONG kShortPacked = PackBitsBound(128);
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
alignas(64) constexpr CommandWords kCommandWords = MakeCommandWords();

// The command of a row of `n` (at most kShortPacked) packed bytes, with the
// 2-byte suffix; `size` gets its length.
inline uint64_t ShortRowCommand(ULONG n, const char* suffix, ULONG& size) {
  const ULONG digits = 1 + (n >= 10 ? 1 : 0) + (n >= 100 ? 1 : 0);
  uint16_t tail;
  std::memcpy(&tail, suffix, 2);
  size = 5 + digits;
  return kCommandWords.word[n] | uint64_t{tail} << (8 * (3 + digits));
}

// Rows of one or two blocks: their packed length, and so the command, is
// known from the packet masks alone, while the packets are still being made.
template <int N>
Q7_WIDE_TARGET __attribute__((always_inline)) inline PBYTE PutShortRow(PBYTE at, const BYTE* row,
                                                                      ULONG length,
                                                                      const char* suffix) {
  __m512i v[N];
  for (int w = 0; w < N; ++w) {
    v[w] = w + 1 < N ? _mm512_loadu_si512(row + 64 * w)
                     : _mm512_maskz_loadu_epi8(wide::Below(length - 64 * w), row + 64 * w);
  }
  // The bytes before each lane, read from the row itself (the load before
  // its first byte leaves that lane out): no permute waits for the row.
  __m512i before[N];
  for (int w = 0; w < N; ++w) {
    before[w] = _mm512_maskz_loadu_epi8(wide::Below(length - 64 * w + 1) & (w == 0 ? ~1ULL : ~0ULL),
                                        reinterpret_cast<const void*>(
                                            reinterpret_cast<uintptr_t>(row) + 64 * w - 1));
  }
  wide::ShortPackets<N> p;
  wide::FindShort<N>(v, length, p, before);
  // At most 193 packed bytes: three digits, the command one word.
  if (p.size > kShortPacked) __builtin_unreachable();
  ULONG command_size;
  const uint64_t command = ShortRowCommand(p.size, suffix, command_size);
  std::memcpy(at, &command, sizeof command);
  return wide::PutShort<N, true>(at + command_size, v, p);
}

// Null when a packet is too long for the held packer (nothing is written).
template <int N>
Q7_WIDE_TARGET __attribute__((always_inline)) inline PBYTE PutHeldRow(PBYTE at, const BYTE* row, ULONG length,
                                       const char* suffix) {
  __m512i v[N];
  for (int w = 0; w < N; ++w) {
    v[w] = w + 1 < N ? _mm512_loadu_si512(row + 64 * w)
                     : _mm512_maskz_loadu_epi8(wide::Below(length - 64 * w), row + 64 * w);
  }
  const wide::PackTables t = wide::LoadPackTables();
  wide::HeldPackets<N> p;
  if (!wide::FindHeld<N, true>(v, length, t, p)) return nullptr;
  return wide::PutHeld<N, true>(PutCommandAt(at, p.size, suffix), v, p, t);
}

// Rows of three blocks and more, out of line so that the short rows' way
// keeps its registers to itself.
Q7_WIDE_TARGET __attribute__((noinline)) PBYTE PutLongRow(PBYTE at, const BYTE* row, ULONG length,
                                                          const char* suffix) {
  PBYTE end = nullptr;
  switch ((length + 63) / 64) {
    case 3: end = PutHeldRow<3>(at, row, length, suffix); break;
    case 4: end = PutHeldRow<4>(at, row, length, suffix); break;
    case 5: end = PutHeldRow<5>(at, row, length, suffix); break;
    case 6: end = PutHeldRow<6>(at, row, length, suffix); break;
    default: break;
  }
  if (end != nullptr) return end;
  const PBYTE packed = at + kCommandLead;
  const ULONG n = transforms::detail::PackBitsAvx512(packed, row, length);
  const PBYTE body = PutCommandAt(at, n, suffix);
  std::memmove(body, packed, n);
  return body + n;
}

}  // namespace

Q7_WIDE_TARGET PBYTE PutRowAvx512(PBYTE at, const BYTE* row, ULONG length, const char* suffix) {
  if (length <= 64) return PutShortRow<1>(at, row, length, suffix);
  if (length <= 128) return PutShortRow<2>(at, row, length, suffix);
  return PutLongRow(at, row, length, suffix);
}

}  // namespace q7::raster::tiff::detail

#else  // not __x86_64__: PutRowKernel never picks this one

namespace q7::raster::tiff::detail {
PBYTE PutRowAvx512(PBYTE at, const BYTE* row, ULONG length, const char* suffix) {
  return PutRowPlain(at, row, length, suffix);
}
}  // namespace q7::raster::tiff::detail

#endif  // __x86_64__
