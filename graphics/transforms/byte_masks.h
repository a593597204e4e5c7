// Rows seen one bit per byte: where a byte repeats the one before it, and
// where two rows differ. The encoders find the end of a packet, a run or a
// delta group with one count of trailing zeros in such a mask instead of
// walking the bytes, which on a label row means one step per packet.
#pragma once

#include <cstdint>

#include "plat/types.h"

namespace q7::transforms {

// Bit k of a mask (word k / 64, bit k % 64) belongs to byte k of the span it
// was made for. A mask of `count` bits takes MaskWords(count) words: the words
// past the last bit are cleared too, so that a window starting anywhere below
// count + 64 reads clear bits past the span instead of stale ones.
constexpr ULONG MaskWords(ULONG count) { return (count + 127) / 64 + 1; }

// Bit k set when row[from + k] equals row[from + k - 1], for k < count. Bit 0
// is clear when `from` is 0 (nothing precedes the row). Reads the bytes
// row[from - 1 (or 0)] to row[from + count - 1] only.
void MarkRepeats(const BYTE* row, ULONG from, ULONG count, uint64_t* mask);

// Bit k set when a[k] differs from b[k], for k < count.
void MarkDifferences(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask);

// How many of row[1 .. count - 1] repeat the byte before them (a row of
// count bytes has count minus this many stretches of equal bytes).
ULONG CountRepeats(const BYTE* row, ULONG count);

// Set bits of x, without the library call that a plain x86-64 build makes
// of std::popcount.
inline ULONG CountBits(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ULL;
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<ULONG>((x * 0x0101010101010101ULL) >> 56);
}

// The 64 bits of the mask from bit `at` on, lowest first.
inline uint64_t MaskWindow(const uint64_t* mask, ULONG at) {
  const ULONG word = at / 64, shift = at % 64;
  // Shifting the upper word in two steps keeps shift 0 free of a branch.
  return (mask[word] >> shift) | ((mask[word + 1] << 1) << (63 - shift));
}

namespace detail {
// The same on plain 64-bit words, used where no vector path is built (and by
// the tests, which hold every path to the same results).
void MarkRepeatsPortable(const BYTE* row, ULONG from, ULONG count, uint64_t* mask);
void MarkDifferencesPortable(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask);
ULONG CountRepeatsPortable(const BYTE* row, ULONG count);

#if defined(__SSE2__)
// Sixteen bytes a compare: the path taken below the AVX-512 level.
void MarkRepeatsSse2(const BYTE* row, ULONG from, ULONG count, uint64_t* mask);
void MarkDifferencesSse2(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask);
ULONG CountRepeatsSse2(const BYTE* row, ULONG count);
#endif
}  // namespace detail

}  // namespace q7::transforms
