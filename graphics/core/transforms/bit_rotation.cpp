// 1-bit quarter turns in 8 x 8 blocks (a 64-bit bit-matrix transpose) and
// 8-bit column gathers. A block of eight blank bytes costs no transpose.
#include "graphics/core/transforms/bit_rotation.h"

#include <cstddef>

namespace q7::transforms {
namespace {

// Transposes the 8 x 8 bit matrix held row-major in x (row 0 in the top byte,
// column 0 in each byte's bit 0x80): afterwards byte 7 - k (from the bottom)
// holds column k, row 0 in its bit 0x80.
uint64_t Transpose8x8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
  return x ^ t ^ (t << 28);
}

// The byte of source row `row` in the column, 0 beyond the bitmap.
BYTE ColumnByte(const BYTE* column, ULONG lines, ULONG row, ULONG stride) {
  return row < lines ? column[static_cast<size_t>(row) * stride] : 0;
}

// Eight rows of group i, the first row in the top byte (or the bottom byte when reversed).
uint64_t LoadGroup(const BYTE* column, ULONG lines, ULONG group, ULONG stride, bool reversed) {
  uint64_t x = 0;
  const ULONG first = group * 8;
  if (first + 8 <= lines) {
    const BYTE* p = column + static_cast<size_t>(first) * stride;
    for (int r = 0; r < 8; ++r, p += stride) {
      x |= static_cast<uint64_t>(*p) << (reversed ? 8 * r : 56 - 8 * r);
    }
  } else {
    for (int r = 0; r < 8; ++r) {
      x |= static_cast<uint64_t>(ColumnByte(column, lines, first + r, stride))
           << (reversed ? 8 * r : 56 - 8 * r);
    }
  }
  return x;
}

}  // namespace

void Rotate1BitColumn90(const BYTE* bits, ULONG lines, ULONG byte_column, ULONG stride,
                        ULONG groups, PBYTE out) {
  const BYTE* column = bits + byte_column;
  for (ULONG i = 0; i < groups; ++i) {
    uint64_t x = LoadGroup(column, lines, i, stride, false);
    if (x != 0) x = Transpose8x8(x);
    // Output row j is source pixel column 7 - j: byte j from the bottom.
    for (int j = 0; j < 8; ++j) {
      out[static_cast<size_t>(j) * groups + i] = static_cast<BYTE>(x >> (8 * j));
    }
  }
}

void Rotate1BitColumn270(const BYTE* bits, ULONG lines, ULONG byte_column, ULONG stride,
                         ULONG groups, PBYTE out) {
  const BYTE* column = bits + byte_column;
  for (ULONG i = 0; i < groups; ++i) {
    // Rows loaded bottom-up, so each transposed column reads bottom-up too.
    uint64_t x = LoadGroup(column, lines, i, stride, true);
    if (x != 0) x = Transpose8x8(x);
    const ULONG at = groups - 1 - i;
    for (int j = 0; j < 8; ++j) {
      out[static_cast<size_t>(j) * groups + at] = static_cast<BYTE>(x >> (56 - 8 * j));
    }
  }
}

void GatherGreyColumn90(const BYTE* bits, ULONG lines, ULONG offset, ULONG stride, ULONG count,
                        PBYTE out) {
  const BYTE* column = bits + offset;
  for (ULONG k = 0; k < count; ++k) {
    out[k] = k < lines ? column[static_cast<size_t>(k) * stride] : 255;
  }
}

void GatherGreyColumn270(const BYTE* bits, ULONG lines, ULONG offset, ULONG stride, ULONG count,
                         PBYTE out) {
  const BYTE* column = bits + offset;
  for (ULONG k = 0; k < count; ++k) {
    const ULONG row = count - 1 - k;
    out[k] = row < lines ? column[static_cast<size_t>(row) * stride] : 255;
  }
}

}  // namespace q7::transforms
