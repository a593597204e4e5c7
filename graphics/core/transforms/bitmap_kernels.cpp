// Inversion of the page bitmap and the halftone conversion of grey pixels.
#include "graphics/core/transforms/bitmap_kernels.h"

#include <cstddef>
#include <cstring>

namespace q7::transforms {

void InvertBitmap(LONG pixel_format, PBYTE bits, LONG lines, LONG bytes_per_line) {
  if (bits == nullptr || lines <= 0 || bytes_per_line <= 0) return;
  if (pixel_format == 0) {
    // Bytes beyond the last whole word stay as they are: a 10-byte line has its first 8 inverted.
    const size_t words = static_cast<size_t>(bytes_per_line) / 4;
    for (LONG r = 0; r < lines; ++r) {
      PBYTE row = bits + static_cast<size_t>(r) * static_cast<size_t>(bytes_per_line);
      for (size_t w = 0; w < words; ++w) {
        uint32_t v;
        std::memcpy(&v, row + 4 * w, 4);
        v = ~v;
        std::memcpy(row + 4 * w, &v, 4);
      }
    }
  } else if (pixel_format >= 1 && pixel_format <= 3) {
    // Widened before multiplying, so a large bitmap does not overflow LONG.
    const size_t total = static_cast<size_t>(lines) * static_cast<size_t>(bytes_per_line);
    for (size_t i = 0; i < total; ++i) bits[i] = static_cast<BYTE>(255 - bits[i]);
  }
}

// Each pixel's grey value picks a tile, its page position picks one bit of that tile, and the bits
// are packed first pixel highest. Polarity is applied only as a byte is written out.
ULONG ConvertGreyToMono(const BYTE* table, PBYTE out, const BYTE* src, ULONG count, LONG start_x,
                        LONG start_y, ULONG flags) {
  const bool row_mode = (flags & kGreyRow) != 0;
  const BYTE invert = (flags & kGreyInvert) ? 0xFF : 0x00;
  unsigned acc = 0;
  int filled = 0;
  PBYTE p = out;
  for (ULONG k = 0; k < count; ++k) {
    // Tile phase from the pixel's page position; a column gathered bottom-up
    // keeps the phase of its rows.
    const ULONG x = static_cast<ULONG>(start_x) + (row_mode ? k : 0);
    // Unsigned arithmetic keeps the phase right for negative positions: -1 wraps and `y & 15`
    // gives 15.
    ULONG y = static_cast<ULONG>(start_y);
    // For three pixels from start_y 10, bottom-up takes rows 12, 11, 10 and top-down 10, 11, 12.
    if (!row_mode) y += (flags & kGreyTopDown) ? k : count - 1 - k;
    const BYTE* tile = table + static_cast<size_t>(src[k]) * 32;
    // At x = 13, y = 18 this is tile row 2, second byte, so index 5; the mask below is then 0x80
    // >> 5 = 0x04.
    const BYTE bits = tile[(y & 15) * 2 + ((x >> 3) & 1)];
    acc = (acc << 1) | ((bits & (0x80 >> (x & 7))) ? 1u : 0u);
    if (++filled == 8) {
      *p++ = static_cast<BYTE>(acc) ^ invert;
      acc = 0;
      filled = 0;
    }
  }
  // Three left-over pixels 1, 0, 1 become 10111111, or 0xBF, and 0x40 when inverted.
  if (filled != 0) {
    // The bits past the last pixel are white, so blank once inverted.
    acc = (acc << (8 - filled)) | ((1u << (8 - filled)) - 1);
    *p++ = static_cast<BYTE>(acc) ^ invert;
  }
  return (count + 7) / 8;
}

}  // namespace q7::transforms
