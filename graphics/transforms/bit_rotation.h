// Quarter turns of one column of a page bitmap, on the plain bitmap layout
// (top-down rows `stride` bytes apart). Rows at or beyond `lines` are never
// read; they count as blank (0 bits in 1-bit columns, white 255 in grey ones).
#pragma once

#include <cstdint>

#include "plat/types.h"

namespace q7::transforms {

// Byte column `byte_column` of 8 x `groups` rows turned counter-clockwise:
// out row j (groups bytes, at out + j * groups) is pixel column
// 8 * byte_column + 7 - j read top-down, the top row in bit 0x80.
void Rotate1BitColumn90(const BYTE* bits, ULONG lines, ULONG byte_column, ULONG stride,
                        ULONG groups, PBYTE out);

// The same column turned clockwise: out row j is pixel column
// 8 * byte_column + j read bottom-up from row 8 * groups - 1.
void Rotate1BitColumn270(const BYTE* bits, ULONG lines, ULONG byte_column, ULONG stride,
                         ULONG groups, PBYTE out);

// What a turn of at most 64 byte columns (512 out rows) learns of its out
// rows from the bitmap lines it reads: out row t repeats row t - 1 exactly
// when their two pixel columns are equal on every line, and is blank when its
// pixel column has no ink. Bit t % 64 of word t / 64: `repeat` (row t has the
// bytes of row t - 1; never row 0), `blank` (row t has no ink), `check` (rows
// whose repeat the turn could not tell: compare them). Bits past the pass's
// rows are clear.
struct TurnedMarks {
  static constexpr ULONG kMaxColumns = 64;
  uint64_t repeat[8];
  uint64_t blank[8];
  uint64_t check[8];
};

// Byte columns [first, first + columns) turned at once (fewer passes over
// the bitmap): out row 8 * m + j is row j of the single-column turn of byte
// column first + columns - 1 - m (90, right to left) or first + m (270, left
// to right). Writes 8 * columns * groups bytes. With `invert` the bitmap's
// bytes are complemented as they are read (rows past the bitmap stay blank).
// Given `marks`, the wide turn of at most kMaxColumns columns fills them and
// returns true; else (and always on the plain path) they are left alone.
bool Rotate1BitColumns90(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                         ULONG groups, PBYTE out, bool invert = false, TurnedMarks* marks = nullptr);
bool Rotate1BitColumns270(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                          ULONG groups, PBYTE out, bool invert = false, TurnedMarks* marks = nullptr);

namespace detail {
// The same on plain words where the vector path is built (the tests hold
// both paths to one result).
void Rotate1BitColumns90Portable(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                 ULONG stride, ULONG groups, PBYTE out, bool invert);
void Rotate1BitColumns270Portable(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                                  ULONG stride, ULONG groups, PBYTE out, bool invert);
// The plain level's turns (64-bit words, SSE2 where built for it), which
// leave `marks` alone and return false.
bool Rotate1BitColumns90Plain(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                              ULONG groups, PBYTE out, bool invert, TurnedMarks* marks);
bool Rotate1BitColumns270Plain(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                               ULONG groups, PBYTE out, bool invert, TurnedMarks* marks);
}  // namespace detail

// Grey pixel column at byte `offset` of row 0, `count` rows, top-down (90)
// or bottom-up (270).
void GatherGreyColumn90(const BYTE* bits, ULONG lines, ULONG offset, ULONG stride, ULONG count,
                        PBYTE out);
void GatherGreyColumn270(const BYTE* bits, ULONG lines, ULONG offset, ULONG stride, ULONG count,
                         PBYTE out);

}  // namespace q7::transforms
