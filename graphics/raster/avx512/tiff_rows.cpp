// Staged TIFF rows with AVX-512: a row of up to six blocks is loaded once,
// its packets found in registers, the command written with the packed
// length already known and the packets stored right behind it (rows of one
// or two blocks by the short rows' packer). Longer rows, and rows with a
// packet past 128 bytes, go through the window packer.
#include "graphics/raster/tiff_rows.h"
#include "graphics/raster/avx512/kernels.h"

#include <cstdint>
#include <cstring>

#include "graphics/raster/tiff_commands.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "graphics/transforms/avx512/kernels.h"
#include "graphics/transforms/avx512/packbits_held.h"
#include "graphics/transforms/avx512/lanes.h"
#include "graphics/transforms/avx512/target.h"
#include "graphics/raster/avx512/tiff_short_rows.h"

namespace q7::raster::tiff::detail {
namespace {

namespace wide = transforms::wide;

// Rows of one or two blocks: their packed length, and so the command, is
// known from the packet masks alone, while the packets are still being made.
template <int N>
Q7_AVX512_TARGET __attribute__((always_inline)) inline PBYTE PutShortRow(PBYTE at, const BYTE* row,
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
  return wide_rows::PutShortHeld<N>(at, v, length, suffix, before);
}

// Null when a packet is too long for the held packer (nothing is written).
template <int N>
Q7_AVX512_TARGET __attribute__((always_inline)) inline PBYTE PutHeldRow(PBYTE at, const BYTE* row, ULONG length,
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
Q7_AVX512_TARGET __attribute__((noinline)) PBYTE PutLongRow(PBYTE at, const BYTE* row, ULONG length,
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

Q7_AVX512_TARGET PBYTE PutRowAvx512(PBYTE at, const BYTE* row, ULONG length, const char* suffix) {
  if (length <= 64) return PutShortRow<1>(at, row, length, suffix);
  if (length <= 128) return PutShortRow<2>(at, row, length, suffix);
  return PutLongRow(at, row, length, suffix);
}

}  // namespace q7::raster::tiff::detail

#endif  // __x86_64__
