// Inversion of the page bitmap and the halftone conversion of grey pixels.
#include "graphics/transforms/bitmap_kernels.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/transforms/vector_paths.h"
#include "graphics/transforms/packbits.h"

namespace q7::transforms {
namespace {

// Trailing zeros stripped from a row of n bytes shorter than a word.
ULONG InvertBytes(PBYTE out, const BYTE* row, ULONG n) {
  ULONG end = 0;
  for (ULONG i = 0; i < n; ++i) {
    out[i] = static_cast<BYTE>(~row[i]);
    if (out[i] != 0) end = i + 1;
  }
  return end;
}

}  // namespace

namespace detail {

ULONG InvertRowPortable(PBYTE out, const BYTE* row, ULONG n) {
  static_assert(std::endian::native == std::endian::little);
  if (n < 8) return InvertBytes(out, row, n);
  // The last word that holds ink, kept without a branch; the row's last
  // word overlaps the one before it when n is not a multiple of 8.
  ULONG last_at = 0;
  uint64_t last_word = 0;
  for (ULONG k = 0; k < n; k += 8) {
    const ULONG at = k + 8 <= n ? k : n - 8;
    uint64_t v;
    std::memcpy(&v, row + at, 8);
    v = ~v;
    std::memcpy(out + at, &v, 8);
    last_at = v != 0 ? at : last_at;
    last_word = v != 0 ? v : last_word;
  }
  if (last_word == 0) return 0;
  return last_at + 8 - static_cast<ULONG>(std::countl_zero(last_word)) / 8;
}

ULONG InvertRowPlain(PBYTE out, const BYTE* row, ULONG n) {
#if defined(__SSE2__)
  if (n < 16) return detail::InvertRowPortable(out, row, n);
  // 64 bytes a step; only where the last ink lies is remembered (the start
  // of the last piece with any), and the exact byte is looked up in the
  // inverted copy at the end. A row's last 16 bytes overlap the piece before.
  const __m128i ones = _mm_set1_epi8(-1), zero = _mm_setzero_si128();
  auto invert = [&](ULONG at) {
    const __m128i v =
        _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), ones);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
    return v;
  };
  auto blank = [&](__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)) == 0xFFFF; };
  ULONG last = n;  // none yet
  ULONG k = 0;
  for (; k + 64 <= n; k += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(invert(k), invert(k + 16)),
                                     _mm_or_si128(invert(k + 32), invert(k + 48)));
    last = blank(any) ? last : k;
  }
  for (; k + 16 <= n; k += 16) last = blank(invert(k)) ? last : k;
  if (k < n) last = blank(invert(n - 16)) ? last : n - 16;
  if (last == n) return 0;
  return last + RtgStripTrail(out + last, n - last < 64 ? n - last : 64);
#else
  return detail::InvertRowPortable(out, row, n);
#endif
}

RowScan InvertNewRowPortable(PBYTE out, const BYTE* row, const BYTE* before, ULONG n,
                             ULONG before_ink) {
  if (before != nullptr && std::memcmp(row, before, n) == 0) return {before_ink, true};
  return {InvertRowPlain(out, row, n), false};
}

RowScan ScanRowPortable(const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink) {
  if (before != nullptr && std::memcmp(row, before, n) == 0) return {before_ink, true};
  return {RtgStripTrail(row, n), false};
}

void ScanRowsPortable(const BYTE* rows, ULONG count, ULONG n, const BYTE* before, RowScan* out) {
  ULONG ink = 0;
  for (ULONG i = 0; i < count; ++i) {
    const BYTE* row = rows + static_cast<size_t>(i) * n;
    out[i] = ScanRowPortable(row, i > 0 ? row - n : before, n, ink);
    // The first row's repeat has no ink end handed in to copy.
    if (i == 0 && out[i].repeat) out[i].ink_end = RtgStripTrail(row, n);
    ink = out[i].ink_end;
  }
}

uint64_t ScanMarkedRowsPortable(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                                const RowMarks& marks, ULONG* ends) {
  uint64_t repeats = 0;
  for (ULONG i = 0; i < 64; ++i) {
    ends[i] = 0;
    if (i >= count) continue;
    const uint64_t bit = 1ULL << i;
    const BYTE* row = rows + static_cast<size_t>(i) * n;
    const BYTE* prior = i > 0 ? row - n : before;
    bool repeat = prior != nullptr && (marks.repeat & bit) != 0;
    if (!repeat && prior != nullptr && (marks.check & bit) != 0) {
      repeat = std::memcmp(row, prior, n) == 0;
    }
    if (repeat) {
      repeats |= bit;
    } else if ((marks.blank & bit) == 0) {
      ends[i] = RtgStripTrail(row, n);
    }
  }
  return repeats;
}

}  // namespace detail

uint64_t ScanMarkedRows(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                        const RowMarks& marks, ULONG* ends) {
  return VectorPaths().rows.scan_marked_rows(rows, count, n, before, marks, ends);
}

ULONG InvertRow(PBYTE out, const BYTE* row, ULONG n) { return VectorPaths().rows.invert_row(out, row, n); }

RowScan InvertNewRow(PBYTE out, const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink) {
  return VectorPaths().rows.invert_new_row(out, row, before, n, before_ink);
}

RowScan ScanRow(const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink) {
  return VectorPaths().rows.scan_row(row, before, n, before_ink);
}

void ScanRows(const BYTE* rows, ULONG count, ULONG n, const BYTE* before, RowScan* out) {
  VectorPaths().rows.scan_rows(rows, count, n, before, out);
}

bool SameRow(const BYTE* a, const BYTE* b, ULONG n) { return VectorPaths().rows.same_row(a, b, n); }

const RowKernels& CurrentRowKernels() { return VectorPaths().rows; }

void InvertBitmap(LONG pixel_format, PBYTE bits, LONG lines, LONG bytes_per_line) {
  if (bits == nullptr || lines <= 0 || bytes_per_line <= 0) return;
  if (pixel_format == 0) {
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
    const size_t total = static_cast<size_t>(lines) * static_cast<size_t>(bytes_per_line);
    for (size_t i = 0; i < total; ++i) bits[i] = static_cast<BYTE>(255 - bits[i]);
  }
}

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
    ULONG y = static_cast<ULONG>(start_y);
    if (!row_mode) y += (flags & kGreyTopDown) ? k : count - 1 - k;
    const BYTE* tile = table + static_cast<size_t>(src[k]) * 32;
    const BYTE bits = tile[(y & 15) * 2 + ((x >> 3) & 1)];
    acc = (acc << 1) | ((bits & (0x80 >> (x & 7))) ? 1u : 0u);
    if (++filled == 8) {
      *p++ = static_cast<BYTE>(acc) ^ invert;
      acc = 0;
      filled = 0;
    }
  }
  if (filled != 0) {
    // The bits past the last pixel are white, so blank once inverted.
    acc = (acc << (8 - filled)) | ((1u << (8 - filled)) - 1);
    *p++ = static_cast<BYTE>(acc) ^ invert;
  }
  return (count + 7) / 8;
}

}  // namespace q7::transforms
