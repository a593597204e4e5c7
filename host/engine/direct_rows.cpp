// The direct road's rows: source values looked up once, target bytes
// written whole, and 1-bit copies shifted a source byte at a time.
#include "engine/direct_rows.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace host::engine {
namespace {

std::atomic<bool> g_direct{true};

template <int Bpp>
ULONG RawAt(const BYTE* row, LONG x) {
  if constexpr (Bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  if constexpr (Bpp == 4) return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
  return row[x];
}

// Pixels [x0, x1) of a 1-bit row set from bit(x), a target byte at a time.
template <typename Bit>
void WriteBits(BYTE* row, LONG x0, LONG x1, Bit bit) {
  RewriteBits(row, x0, x1, [&](LONG x, unsigned) { return bit(x); });
}

// A 1-bit row copied from a 1-bit source row of `srcBytes` bytes, target
// pixel x from source pixel x + dx, each bit exclusive-ored with `flip`:
// two source bytes shifted into each target byte.
void CopyBits(BYTE* row, LONG x0, LONG x1, const BYTE* src, LONG srcBytes, LONG dx, BYTE flip) {
  auto at = [&](LONG k) -> unsigned { return k >= 0 && k < srcBytes ? src[k] : 0u; };
  for (LONG b = x0 >> 3, end = (x1 - 1) >> 3; b <= end; ++b) {
    const LONG s = b * 8 + dx;  // the source pixel under the byte's first pixel
    const LONG k = s >> 3;
    const unsigned shift = unsigned(s & 7);
    const BYTE v = BYTE((((at(k) << 8) | at(k + 1)) << shift) >> 8) ^ flip;
    const BYTE mask = SpanMask(b, x0, x1);
    row[b] = BYTE((row[b] & ~mask) | (v & mask));
  }
}

template <int Bpp>
void LookedUpRow(PixelTarget& t, LONG y, LONG x0, LONG x1, const BYTE* srow, LONG dx, SourceLookup& lookup,
                 POINTL ht) {
  BYTE* row = t.Row(y);
  const LONG hy = y - ht.y;
  if (t.Bpp() == 8) {
    for (LONG x = x0; x < x1; ++x) row[x] = BYTE(lookup.At(RawAt<Bpp>(srow, x + dx), x - ht.x, hy));
    return;
  }
  WriteBits(row, x0, x1, [&](LONG x) { return lookup.At(RawAt<Bpp>(srow, x + dx), x - ht.x, hy) & 1; });
}

// Target row `y` from `x0` to `x1` (exclusive), target pixel x from source
// pixel x + dx of row `sy`; both spans lie inside their bitmaps.
void DrawRow(PixelTarget& t, LONG y, LONG x0, LONG x1, const PixelSource& src, LONG sy, LONG dx,
                   SourceLookup& lookup, POINTL ht) {
  const BYTE* srow = src.Row(sy);
  ULONG black = 0, white = 0;
  if (src.Bpp() == 1 && t.Bpp() == 1 && lookup.SolidIndex(0, &black) && lookup.SolidIndex(1, &white)) {
    BYTE* row = t.Row(y);
    if (black == white) {
      // Both values print alike: the span is one colour.
      ApplyToBits(row, x0, x1, 0x00, black ? 0xFF : 0x00);
      return;
    }
    CopyBits(row, x0, x1, srow, (src.Bounds().right + 7) / 8, dx, black ? 0xFF : 0x00);
    return;
  }
  switch (src.Bpp()) {
    case 1: return LookedUpRow<1>(t, y, x0, x1, srow, dx, lookup, ht);
    case 4: return LookedUpRow<4>(t, y, x0, x1, srow, dx, lookup, ht);
    default: return LookedUpRow<8>(t, y, x0, x1, srow, dx, lookup, ht);
  }
}

template <int Bpp>
void MappedRow(PixelTarget& t, LONG y, LONG x0, LONG x1, const BYTE* srow, LONG width, const LONG* columns,
               SourceLookup& lookup, POINTL ht) {
  BYTE* row = t.Row(y);
  const LONG hy = y - ht.y;
  auto inside = [&](LONG sx) { return sx >= 0 && sx < width; };
  if (t.Bpp() == 8) {
    for (LONG x = x0; x < x1; ++x) {
      const LONG sx = columns[x - x0];
      if (inside(sx)) row[x] = BYTE(lookup.At(RawAt<Bpp>(srow, sx), x - ht.x, hy));
    }
    return;
  }
  RewriteBits(row, x0, x1, [&](LONG x, unsigned d) {
    const LONG sx = columns[x - x0];
    return inside(sx) ? (lookup.At(RawAt<Bpp>(srow, sx), x - ht.x, hy) & 1) : d;
  });
}

}  // namespace

bool DirectRoads() { return g_direct.load(std::memory_order_relaxed); }
void SetDirectRoads(bool on) { g_direct.store(on, std::memory_order_relaxed); }

void SourceLookup::Fill(ULONG raw, Entry& e) {
  e.known = true;
  if (!tiles_) {
    e.index = colors_.Index(raw) & keep_;
    return;
  }
  const DitherTile& tile = tiles_->Of(GreyOf(colors_.Color(raw)));
  if (tile.IsSolid())
    e.index = tile.At(0, 0) & keep_;
  else
    e.tile = &tile;
}

void ApplyToBits(BYTE* row, LONG x0, LONG x1, BYTE keep, BYTE flip) {
  if (x0 >= x1) return;
  const LONG first = x0 >> 3, last = (x1 - 1) >> 3;
  auto apply = [&](LONG b, BYTE mask) { row[b] = BYTE((row[b] & ~mask) | (((row[b] & keep) ^ flip) & mask)); };
  if (first == last) return apply(first, SpanMask(first, x0, x1));
  apply(first, SpanMask(first, x0, x1));
  if (keep == 0)
    std::memset(row + first + 1, flip, size_t(last - first - 1));
  else
    for (LONG b = first + 1; b < last; ++b) row[b] = BYTE((row[b] & keep) ^ flip);
  apply(last, SpanMask(last, x0, x1));
}

void DrawDirect(PixelTarget& t, const PixelSource& src, const std::vector<RECTL>& rects, POINTL d,
                SourceLookup& lookup, POINTL ht) {
  const RECTL sb = src.Bounds();
  for (const RECTL& r : rects) {
    const LONG x0 = std::max(r.left, sb.left - d.x), x1 = std::min(r.right, sb.right - d.x);
    const LONG y0 = std::max(r.top, sb.top - d.y), y1 = std::min(r.bottom, sb.bottom - d.y);
    if (x0 >= x1) continue;
    for (LONG y = y0; y < y1; ++y) DrawRow(t, y, x0, x1, src, y + d.y, d.x, lookup, ht);
  }
}

void DrawMappedRow(PixelTarget& t, LONG y, LONG x0, LONG x1, const PixelSource& src, LONG sy, const LONG* columns,
                   SourceLookup& lookup, POINTL ht) {
  const BYTE* srow = src.Row(sy);
  const LONG width = src.Bounds().right;
  switch (src.Bpp()) {
    case 1: return MappedRow<1>(t, y, x0, x1, srow, width, columns, lookup, ht);
    case 4: return MappedRow<4>(t, y, x0, x1, srow, width, columns, lookup, ht);
    default: return MappedRow<8>(t, y, x0, x1, srow, width, columns, lookup, ht);
  }
}

}  // namespace host::engine
