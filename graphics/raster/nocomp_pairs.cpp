// Run-length pairs on plain words: the stretch ends read from a mask of the
// bytes that do not repeat the byte before them.
#include "graphics/raster/nocomp_pairs.h"
#include "graphics/raster/raster_paths.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "graphics/transforms/byte_masks.h"
#include "graphics/transforms/cpu_features.h"

namespace q7::raster {
namespace {

// Bytes whose repeat bits are made at once; longer rows go by windows.
constexpr ULONG kMaskWindow = 2048;

}  // namespace

namespace detail {

RunPairs EncodeRunPairsPortable(const BYTE* row, ULONG length, BYTE flip, PBYTE out) {
  uint64_t repeats[transforms::MaskWords(kMaskWindow)];
  PBYTE p = out;
  ULONG open = 0;  // start of the stretch not yet written
  unsigned any = 0;  // the written bytes ORed
  static_assert(std::endian::native == std::endian::little);
  auto put = [&](ULONG n, BYTE b) {
    const auto pair = static_cast<uint16_t>(n | (ULONG{b} << 8));  // count first in memory
    std::memcpy(p, &pair, sizeof pair);
    p += 2;
  };
  auto close = [&](ULONG end) {
    const auto b = static_cast<BYTE>(row[open] ^ flip);
    any |= b;
    ULONG n = end - open;
    for (; n > 255; n -= 255) put(255, b);
    put(n, b);
    open = end;
  };
  for (ULONG base = 0; base < length; base += kMaskWindow) {
    const ULONG count = length - base < kMaskWindow ? length - base : kMaskWindow;
    transforms::MarkRepeats(row, base, count, repeats);
    const ULONG words = (count + 63) / 64;
    for (ULONG w = 0; w < words; ++w) {
      uint64_t starts = ~repeats[w];
      if (w + 1 == words && count % 64 != 0) starts &= (1ULL << (count % 64)) - 1;
      if (base == 0 && w == 0) starts &= ~1ULL;  // the first stretch is the open one
      for (; starts != 0; starts &= starts - 1) {
        close(base + w * 64 + static_cast<ULONG>(std::countr_zero(starts)));
      }
    }
  }
  if (length > 0) close(length);
  return {static_cast<ULONG>(p - out), any != 0};
}

}  // namespace detail

PairEncoder CurrentPairEncoder() { return RasterPaths().encode_run_pairs; }

RunPairs EncodeRunPairs(const BYTE* row, ULONG length, BYTE flip, PBYTE out) {
  return CurrentPairEncoder()(row, length, flip, out);
}

}  // namespace q7::raster
