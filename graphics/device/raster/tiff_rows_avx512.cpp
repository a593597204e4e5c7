// Staged TIFF rows with AVX-512: a row of up to six blocks is loaded once,
// its packets found in registers, the command written with the packed
// length already known and the packets stored right behind it. Longer rows,
// and rows with a packet past 128 bytes, go through the window packer.
#include "graphics/device/raster/tiff_rows.h"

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
  if constexpr (N <= 2) {
    // At most 130 packed bytes: three digits, the command one word.
    ULONG command_size;
    const uint64_t command = ShortCommand(p.size, suffix, command_size);
    std::memcpy(at, &command, sizeof command);
    return wide::PutHeld<N, true>(at + command_size, v, p, t);
  }
  return wide::PutHeld<N, true>(PutCommandAt(at, p.size, suffix), v, p, t);
}

}  // namespace

Q7_WIDE_TARGET PBYTE PutRowAvx512(PBYTE at, const BYTE* row, ULONG length, const char* suffix) {
  PBYTE end = nullptr;
  switch ((length + 63) / 64) {
    case 1: end = PutHeldRow<1>(at, row, length, suffix); break;
    case 2: end = PutHeldRow<2>(at, row, length, suffix); break;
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

}  // namespace q7::raster::tiff::detail

#else  // not __x86_64__: PutRowKernel never picks this one

namespace q7::raster::tiff::detail {
PBYTE PutRowAvx512(PBYTE at, const BYTE* row, ULONG length, const char* suffix) {
  return PutRowPlain(at, row, length, suffix);
}
}  // namespace q7::raster::tiff::detail

#endif  // __x86_64__
