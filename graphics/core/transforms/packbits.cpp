// PackBits of one raster row. A packet covers at most 128 source bytes; runs
// and the search for the end of a literal compare eight bytes at a time,
// because label rows are mostly long runs of blank bytes.
#include "graphics/core/transforms/packbits.h"

#include <bit>
#include <cstring>

namespace {

constexpr ULONG kMaxPacket = 128;
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

uint64_t Load64(const BYTE* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Index (0..7) of the lowest zero byte of v in memory order, or 8 when none.
// The borrow trick can misreport bytes above a true zero byte only, so the
// lowest hit is exact.
unsigned FirstZeroByte(uint64_t v) {
  static_assert(std::endian::native == std::endian::little);
  const uint64_t hits = (v - kOnes) & ~v & kHighs;
  return hits ? static_cast<unsigned>(std::countr_zero(hits)) / 8 : 8;
}

// End (exclusive) of the run of `b` that starts at q, not beyond limit.
ULONG RunEnd(const BYTE* src, ULONG q, ULONG limit, BYTE b) {
  const uint64_t pattern = kOnes * b;
  while (q + 8 <= limit) {
    const uint64_t diff = Load64(src + q) ^ pattern;
    if (diff != 0) return q + static_cast<ULONG>(std::countr_zero(diff)) / 8;
    q += 8;
  }
  while (q < limit && src[q] == b) ++q;
  return q;
}

// End (exclusive) of a literal whose last taken byte is at q - 1: the first
// position q' in [q, limit) whose byte equals the one before it, or limit.
ULONG LiteralEnd(const BYTE* src, ULONG q, ULONG limit) {
  while (q + 8 <= limit) {
    const unsigned k = FirstZeroByte(Load64(src + q - 1) ^ Load64(src + q));
    if (k < 8) return q + k;
    q += 8;
  }
  while (q < limit && src[q] != src[q - 1]) ++q;
  return q;
}

// Literals are mostly a few bytes long: copy them without a library call.
void CopyLiteral(PBYTE out, const BYTE* in, ULONG n) {
  ULONG i = 0;
  for (; i + 8 <= n; i += 8) std::memcpy(out + i, in + i, 8);
  for (; i < n; ++i) out[i] = in[i];
}

}  // namespace

ULONG RtgTiffComp(PBYTE dst, const BYTE* src, ULONG length) {
  if (dst == nullptr || src == nullptr || length == 0) return 0;
  PBYTE out = dst;
  ULONG p = 0;
  while (p + 1 < length) {
    const ULONG limit = (length - p > kMaxPacket) ? p + kMaxPacket : length;
    const BYTE b = src[p];
    if (src[p + 1] == b) {
      const ULONG end = RunEnd(src, p + 2, limit, b);
      *out++ = static_cast<BYTE>(257 - (end - p));
      *out++ = b;
      p = end;
    } else {
      const ULONG end = LiteralEnd(src, p + 2, limit);
      const ULONG n = end - p;
      *out++ = static_cast<BYTE>(n - 1);
      CopyLiteral(out, src + p, n);
      out += n;
      p = end;
    }
  }
  if (p + 1 == length) {
    *out++ = 0;
    *out++ = src[p];
  }
  return static_cast<ULONG>(out - dst);
}
