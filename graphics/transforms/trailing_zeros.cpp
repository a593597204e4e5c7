// Trailing-zero strip: a raster row ends at its last printed byte, since the
// printer takes everything after a row's data as blank.
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/transforms/bitmap_kernels.h"
#include "graphics/transforms/vector_paths.h"
#include "graphics/transforms/packbits.h"

namespace {

uint64_t Load64(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Length up to and with the highest non-zero byte of the word at end - 8.
ULONG EndInWord(uint64_t word, ULONG end) {
  static_assert(std::endian::native == std::endian::little);
  return end - static_cast<ULONG>(std::countl_zero(word)) / 8;
}

}  // namespace

namespace q7::transforms::detail {

ULONG StripTrailPortable(const BYTE* row, ULONG length) {
  // Most of a label row past its ink is blank, and blank rows are common:
  // two words a step, and the last byte with ink found inside its word.
  while (length >= 16) {
    const uint64_t high = Load64(row + length - 8), low = Load64(row + length - 16);
    if (high != 0) return EndInWord(high, length);
    if (low != 0) return EndInWord(low, length - 8);
    length -= 16;
  }
  if (length >= 8) {
    const uint64_t word = Load64(row + length - 8);
    if (word != 0) return EndInWord(word, length);
    length -= 8;
  }
  while (length > 0 && row[length - 1] == 0) --length;
  return length;
}

ULONG StripTrailPlain(const BYTE* row, ULONG length) {
#if defined(__SSE2__)
  // Sixteen bytes a step; the last one with ink is the highest clear bit of
  // the zero-byte mask.
  const __m128i zero = _mm_setzero_si128();
  while (length >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + length - 16));
    const unsigned ink = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) & 0xFFFF;
    if (ink != 0) return length - 16 + 32 - static_cast<ULONG>(std::countl_zero(ink));
    length -= 16;
  }
#endif
  return StripTrailPortable(row, length);
}

}  // namespace q7::transforms::detail

ULONG RtgStripTrail(const BYTE* row, ULONG length) {
  if (row == nullptr) return 0;
  return q7::transforms::VectorPaths().rows.strip_trail(row, length);
}
