// 1-bit quarter turns in 8 x 8 blocks (a 64-bit bit-matrix transpose) and
// 8-bit column gathers. A block of eight blank bytes costs no transpose.
#include "graphics/transforms/bit_rotation.h"

#include "graphics/transforms/vector_paths.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Rows 8i..8i+7 of byte columns [first, first + n) (n up to 8), one word a
// row (byte k of a word is column first + k), complemented by `flip`; rows
// past the bitmap are blank. Returns false when all of them are blank.
bool LoadBlock(const BYTE* bits, ULONG lines, ULONG first, ULONG n, ULONG stride, ULONG i,
               uint64_t flip, uint64_t (&w)[8]) {
  uint64_t any = 0;
  for (ULONG r = 0; r < 8; ++r) {
    const ULONG row = 8 * i + r;
    w[r] = 0;
    if (row < lines) {
      const BYTE* p = bits + static_cast<size_t>(row) * stride + first;
      if (n == 8) {
        std::memcpy(&w[r], p, 8);
      } else {
        for (ULONG k = 0; k < n; ++k) w[r] |= static_cast<uint64_t>(p[k]) << (8 * k);
      }
      w[r] ^= flip >> (8 * (8 - n));
    }
    any |= w[r];
  }
  return any != 0;
}

// The 8 x 8 bit matrix of column k of the block, row 0 in the top byte
// (bottom-up order when reversed).
uint64_t ColumnMatrix(const uint64_t (&w)[8], ULONG k, bool reversed) {
  uint64_t x = 0;
  for (int r = 0; r < 8; ++r) {
    const uint64_t b = (w[r] >> (8 * k)) & 0xFF;
    x |= b << (reversed ? 8 * r : 56 - 8 * r);
  }
  return x;
}

// Where a block's turned bytes go: column k's output row j is col[k][j * step].
struct BlockOut {
  PBYTE col[8];
  size_t step;
};

// A block of n byte columns turned on plain words. 270 (kReversed) loads the
// rows bottom-up, so each transposed column reads bottom-up too.
template <bool kReversed>
void TurnBlockPortable(const uint64_t (&w)[8], ULONG n, const BlockOut& o) {
  for (ULONG k = 0; k < n; ++k) {
    const uint64_t x = Transpose8x8(ColumnMatrix(w, k, kReversed));
    for (int j = 0; j < 8; ++j) {
      o.col[k][static_cast<size_t>(j) * o.step] = static_cast<BYTE>(x >> (kReversed ? 56 - 8 * j : 8 * j));
    }
  }
}

#if defined(__SSE2__)
// With SSE2 a block is turned with byte interleaves and sign-bit masks: after
// the interleaves each 64-bit lane holds one column's eight row bytes, and
// each movemask then collects one pixel of two columns. 270 puts row 0 in
// the lowest byte of a lane, so that it lands in the low bit.
// The interleaves: lane k of c[q] is column 2q + k of the block, its byte i
// row i (270) or row 7 - i (90).
template <bool kReversed>
void InterleaveSse2(const uint64_t (&w)[8], __m128i (&c)[4]) {
  __m128i r[8];
  for (int i = 0; i < 8; ++i) {
    // Row 0 must end in the lane's top byte for 90, in its bottom byte for 270.
    r[i] = _mm_cvtsi64_si128(static_cast<long long>(w[kReversed ? i : 7 - i]));
  }
  const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
  const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
  const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
  c[0] = _mm_unpacklo_epi32(b0, b2);
  c[1] = _mm_unpackhi_epi32(b0, b2);
  c[2] = _mm_unpacklo_epi32(b1, b3);
  c[3] = _mm_unpackhi_epi32(b1, b3);
}

// Pixel p of each byte of v, output row 7 - p of a 90-degree turn and row p
// of a 270-degree one, through put(row, 16 sign bits).
template <bool kReversed, class Put>
void EachPixelSse2(__m128i v, Put&& put) {
  for (int p = 0; p < 8; ++p) {
    put(kReversed ? p : 7 - p, static_cast<unsigned>(_mm_movemask_epi8(v)));
    v = _mm_add_epi8(v, v);  // the next pixel's bit to the sign
  }
}

template <bool kReversed>
void TurnBlockSse2(const uint64_t (&w)[8], ULONG n, const BlockOut& o) {
  __m128i c[4];
  InterleaveSse2<kReversed>(w, c);
  for (ULONG q = 0; 2 * q < n; ++q) {
    // One movemask holds one pixel of two columns.
    PBYTE even = o.col[2 * q], odd = o.col[2 * q + 1];
    const bool pair = 2 * q + 1 < n;
    EachPixelSse2<kReversed>(c[q], [&](int j, unsigned mask) {
      even[static_cast<size_t>(j) * o.step] = static_cast<BYTE>(mask);
      if (pair) odd[static_cast<size_t>(j) * o.step] = static_cast<BYTE>(mask >> 8);
    });
  }
}

// Two blocks of successive 8-row groups at once: the lanes are regrouped so
// that one movemask holds one pixel of one column in both groups, whose
// bytes sit side by side in the output row (group `low` first in memory).
template <bool kReversed>
void TurnPairSse2(const uint64_t (&low)[8], const uint64_t (&high)[8], ULONG n, const BlockOut& o) {
  __m128i a[4], b[4];
  InterleaveSse2<kReversed>(low, a);
  InterleaveSse2<kReversed>(high, b);
  auto store = [&](PBYTE column, int j, unsigned mask) {
    const auto v = static_cast<uint16_t>(mask);
    std::memcpy(column + static_cast<size_t>(j) * o.step, &v, sizeof v);
  };
  for (ULONG q = 0; 2 * q < n; ++q) {
    PBYTE even = o.col[2 * q], odd = o.col[2 * q + 1];
    EachPixelSse2<kReversed>(_mm_unpacklo_epi64(a[q], b[q]),
                             [&](int j, unsigned mask) { store(even, j, mask); });
    if (2 * q + 1 < n) {
      EachPixelSse2<kReversed>(_mm_unpackhi_epi64(a[q], b[q]),
                               [&](int j, unsigned mask) { store(odd, j, mask); });
    }
  }
}
#endif

// The bitmap is walked a band of 8 rows at a time across all the columns, so
// that each row's bytes are read together (a column-at-a-time walk would
// fetch every cache line of the column's rows once per 8 columns). The output
// is cleared first and only blocks with ink are turned: on a label most are
// blank.
template <bool kReversed, bool kVector>
void RotateColumns(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                   ULONG groups, PBYTE out, bool invert) {
  std::memset(out, 0, static_cast<size_t>(8) * columns * groups);
  const uint64_t flip = invert ? ~0ULL : 0;
  // Rows 8i.. of the strip's n columns into w; false when they are blank.
  auto take = [&](ULONG i, ULONG strip, ULONG n, uint64_t (&w)[8]) {
    if (8 * i + 8 > lines || n != 8) return LoadBlock(bits, lines, first + strip, n, stride, i, flip, w);
    // The common block: eight whole rows of eight columns. Most are blank,
    // so they are looked at before anything is kept of them.
    const BYTE* p = bits + static_cast<size_t>(8 * i) * stride + first + strip;
    uint64_t any = 0;
    for (int r = 0; r < 8; ++r) {
      uint64_t v;
      std::memcpy(&v, p + static_cast<size_t>(r) * stride, 8);
      any |= v ^ flip;
    }
    if (any == 0) return false;
    for (int r = 0; r < 8; ++r) {
      std::memcpy(&w[r], p + static_cast<size_t>(r) * stride, 8);
      w[r] ^= flip;
    }
    return true;
  };
  // Row j of column k goes to output row 8 * m + j, m counting the columns
  // right to left for 90 and left to right for 270; `at` is the byte of the
  // row where the block goes (90 stores group i at byte i, 270 from the end).
  auto place = [&](ULONG strip, ULONG n, ULONG at) {
    BlockOut o;
    o.step = groups;
    for (ULONG k = 0; k < n; ++k) {
      const ULONG m = kReversed ? strip + k : columns - 1 - (strip + k);
      o.col[k] = out + static_cast<size_t>(8 * m) * groups + at;
    }
    return o;
  };
  uint64_t w[8], next[8];
  ULONG i = 0;
#if defined(__SSE2__)
  if constexpr (kVector) {
    for (; i + 1 < groups; i += 2) {
      for (ULONG strip = 0; strip < columns; strip += 8) {
        const ULONG n = columns - strip < 8 ? columns - strip : 8;
        const bool ink = take(i, strip, n, w);
        const bool ink_next = take(i + 1, strip, n, next);
        if (!ink && !ink_next) continue;
        if (!ink) std::memset(w, 0, sizeof w);
        if (!ink_next) std::memset(next, 0, sizeof next);
        // 90: group i, then i + 1; 270: group i + 1 sits before group i.
        if (kReversed) {
          TurnPairSse2<kReversed>(next, w, n, place(strip, n, groups - 2 - i));
        } else {
          TurnPairSse2<kReversed>(w, next, n, place(strip, n, i));
        }
      }
    }
  }
#endif
  for (; i < groups; ++i) {
    const ULONG at = kReversed ? groups - 1 - i : i;
    for (ULONG strip = 0; strip < columns; strip += 8) {
      const ULONG n = columns - strip < 8 ? columns - strip : 8;
      if (!take(i, strip, n, w)) continue;
#if defined(__SSE2__)
      if constexpr (kVector) {
        TurnBlockSse2<kReversed>(w, n, place(strip, n, at));
        continue;
      }
#endif
      TurnBlockPortable<kReversed>(w, n, place(strip, n, at));
    }
  }
}

}  // namespace

bool Rotate1BitColumns90(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                         ULONG groups, PBYTE out, bool invert, TurnedMarks* marks) {
  return VectorPaths().turn90(bits, lines, first, columns, stride, groups, out, invert, marks);
}

bool Rotate1BitColumns270(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                          ULONG groups, PBYTE out, bool invert, TurnedMarks* marks) {
  return VectorPaths().turn270(bits, lines, first, columns, stride, groups, out, invert, marks);
}

namespace detail {

bool Rotate1BitColumns90Plain(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                              ULONG groups, PBYTE out, bool invert, TurnedMarks*) {
  RotateColumns<false, true>(bits, lines, first, columns, stride, groups, out, invert);
  return false;
}

bool Rotate1BitColumns270Plain(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                               ULONG groups, PBYTE out, bool invert, TurnedMarks*) {
  RotateColumns<true, true>(bits, lines, first, columns, stride, groups, out, invert);
  return false;
}


void Rotate1BitColumns90Portable(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                 ULONG stride, ULONG groups, PBYTE out, bool invert) {
  RotateColumns<false, false>(bits, lines, first, columns, stride, groups, out, invert);
}

void Rotate1BitColumns270Portable(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                  ULONG stride, ULONG groups, PBYTE out, bool invert) {
  RotateColumns<true, false>(bits, lines, first, columns, stride, groups, out, invert);
}

}  // namespace detail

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
