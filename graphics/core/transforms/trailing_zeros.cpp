// Trailing-zero strip: a raster row ends at its last printed byte, since the
// printer takes everything after a row's data as blank.
#include "graphics/core/transforms/packbits.h"

#include <cstring>

ULONG RtgStripTrail(const BYTE* row, ULONG length) {
  if (row == nullptr) return 0;
  // Whole zero words first: most of a label row past its ink is blank.
  while (length >= 8) {
    uint64_t word;
    std::memcpy(&word, row + length - 8, sizeof word);
    if (word != 0) break;
    length -= 8;
  }
  while (length > 0 && row[length - 1] == 0) --length;
  return length;
}
