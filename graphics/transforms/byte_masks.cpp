// Repeat and difference masks: sixty-four bytes a compare where the processor
// has AVX-512 (byte_masks_avx512.cpp), sixteen with SSE2 where the compiler
// targets it, eight bytes a word elsewhere. A span's last partial
// group is read as the group that ends with the span (overlapping the one
// before it), so no byte outside the span is touched.
#include "graphics/transforms/byte_masks.h"

#include "graphics/transforms/vector_paths.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace q7::transforms {
namespace {

static_assert(std::endian::native == std::endian::little);

uint64_t Load64(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// One bit per non-zero byte of x, byte k (in memory order) in bit k.
uint64_t NonZeroBytes(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  // Adding 0x7F to a byte's low seven bits carries into its top bit exactly
  // when they are not all zero, and never into the next byte.
  const uint64_t tops = (((x & kLow7) + kLow7) | x) & kTops;
  // The multiply moves top bit k to bit 56 + k; no two partial products
  // share a bit, so nothing carries into the top byte.
  return ((tops >> 7) * 0x0102040810204080ULL) >> 56;
}

// Fills the mask a word (64 bytes) at a time from group(k, at), the bits of
// the `width` bytes at `at` placed for byte k: groups start at multiples of
// their width, except the span's last partial one, which is read as the group
// ending with the span and shifted past the bytes the group before it had.
// The words past the span are cleared.
template <ULONG width, class Group>
void Fill(ULONG count, uint64_t* mask, Group&& group) {
  ULONG w = 0, k = 0;
  for (; k + 64 <= count; k += 64, ++w) {
    uint64_t word = 0;
    for (ULONG i = 0; i < 64; i += width) word |= group(k + i) << i;
    mask[w] = word;
  }
  if (k < count) {
    uint64_t word = 0;
    for (ULONG i = 0; k + i < count; i += width) {
      const ULONG at = k + i + width <= count ? k + i : count - width;
      word |= (group(at) >> (k + i - at)) << i;
    }
    mask[w++] = word;
  }
  for (; w < MaskWords(count); ++w) mask[w] = 0;
}

// Spans shorter than a group, byte by byte.
void RepeatsByBytes(const BYTE* p, ULONG count, uint64_t* mask) {
  for (ULONG w = 0; w < MaskWords(count); ++w) mask[w] = 0;
  for (ULONG k = 0; k < count; ++k) {
    if (p[k] == p[static_cast<LONG>(k) - 1]) mask[0] |= 1ULL << k;
  }
}

void DifferencesByBytes(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask) {
  for (ULONG w = 0; w < MaskWords(count); ++w) mask[w] = 0;
  for (ULONG k = 0; k < count; ++k) {
    if (a[k] != b[k]) mask[0] |= 1ULL << k;
  }
}

// A row's first byte has nothing before it: its mask is that of the bytes
// from the second on (all of which have a byte before them), moved up a bit.
template <void (*Mark)(const BYTE*, ULONG, ULONG, uint64_t*)>
void FromRowStart(const BYTE* row, ULONG count, uint64_t* mask) {
  if (count <= 1) {
    for (ULONG w = 0; w < MaskWords(count); ++w) mask[w] = 0;
    return;
  }
  Mark(row, 1, count - 1, mask);
  const ULONG words = MaskWords(count);
  if (words > MaskWords(count - 1)) mask[words - 1] = 0;
  for (ULONG w = words - 1; w > 0; --w) mask[w] = (mask[w] << 1) | (mask[w - 1] >> 63);
  mask[0] <<= 1;
}

#if defined(__SSE2__)
__m128i Load128(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

uint64_t Same16(__m128i x, __m128i y) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
}

void RepeatsSse2(const BYTE* row, ULONG from, ULONG count, uint64_t* mask) {
  const BYTE* p = row + from;
  if (count < 16) return RepeatsByBytes(p, count, mask);
  Fill<16>(count, mask, [&](ULONG at) { return Same16(Load128(p + at), Load128(p + at - 1)); });
}
#endif

}  // namespace

namespace detail {

#if defined(__SSE2__)
void MarkRepeatsSse2(const BYTE* row, ULONG from, ULONG count, uint64_t* mask) {
  if (from == 0) return FromRowStart<RepeatsSse2>(row, count, mask);
  RepeatsSse2(row, from, count, mask);
}

void MarkDifferencesSse2(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask) {
  if (count < 16) return DifferencesByBytes(a, b, count, mask);
  Fill<16>(count, mask, [&](ULONG at) { return ~Same16(Load128(a + at), Load128(b + at)) & 0xFFFF; });
}

ULONG CountRepeatsSse2(const BYTE* row, ULONG count) {
  if (count < 17) return CountRepeatsPortable(row, count);
  // Byte k against byte k - 1 from k = 1 on; the last bytes are read as the
  // group ending with the row, shifted past the bytes already counted.
  auto same = [&](ULONG k) { return Same16(Load128(row + k), Load128(row + k - 1)); };
  ULONG total = 0, k = 1;
  for (; k + 64 <= count; k += 64) {
    total += CountBits(same(k) | same(k + 16) << 16 | same(k + 32) << 32 | same(k + 48) << 48);
  }
  for (; k + 16 <= count; k += 16) total += CountBits(same(k));
  if (k < count) total += CountBits(same(count - 16) >> (16 - (count - k)));
  return total;
}
#endif

ULONG CountRepeatsPortable(const BYTE* row, ULONG count) {
  ULONG total = 0, k = 1;
  if (count < 9) {
    for (; k < count; ++k) total += row[k] == row[k - 1] ? 1 : 0;
    return total;
  }
  auto same = [&](ULONG at) { return ~NonZeroBytes(Load64(row + at) ^ Load64(row + at - 1)) & 0xFF; };
  for (; k + 8 <= count; k += 8) total += CountBits(same(k));
  if (k < count) total += CountBits(same(count - 8) >> (8 - (count - k)));
  return total;
}

void MarkRepeatsPortable(const BYTE* row, ULONG from, ULONG count, uint64_t* mask) {
  if (from == 0) return FromRowStart<MarkRepeatsPortable>(row, count, mask);
  const BYTE* p = row + from;
  if (count < 8) return RepeatsByBytes(p, count, mask);
  Fill<8>(count, mask, [&](ULONG at) { return ~NonZeroBytes(Load64(p + at) ^ Load64(p + at - 1)) & 0xFF; });
}

void MarkDifferencesPortable(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask) {
  if (count < 8) return DifferencesByBytes(a, b, count, mask);
  Fill<8>(count, mask, [&](ULONG at) { return NonZeroBytes(Load64(a + at) ^ Load64(b + at)); });
}

}  // namespace detail

void MarkRepeats(const BYTE* row, ULONG from, ULONG count, uint64_t* mask) {
  VectorPaths().mark_repeats(row, from, count, mask);
}

void MarkDifferences(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask) {
  VectorPaths().mark_differences(a, b, count, mask);
}

ULONG CountRepeats(const BYTE* row, ULONG count) { return VectorPaths().count_repeats(row, count); }

}  // namespace q7::transforms
