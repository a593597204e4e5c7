// The engine's direct road for the pixels of an indexed source (1, 4 or 8
// bits): what each source value becomes on the target is worked out once
// (its colour, its index, its dither tile), not for every pixel, and a row
// of a 1:1 drawing is written a byte of the target at a time, a 1-bit copy
// by shifting whole source bytes; and the byte-at-a-time bit runs the
// engine's fills share. The per-pixel road stays beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/color_translation.h"
#include "engine/device_colors.h"
#include "engine/raster_ops.h"

namespace host::engine {

// Whether the engine takes the direct roads where they give the same pixels
// (on unless turned off; the tests compare both roads).
bool DirectRoads();
void SetDirectRoads(bool on);

// What each value of an indexed source becomes on a target, found once per value.
class SourceLookup {
 public:
  // Without `tiles` a value becomes its translated index; with them its
  // grey is shown through the grey's dither tile. `keep`: the target's index bits.
  SourceLookup(const SourceColors& colors, int srcBpp, GreyTiles* tiles, ULONG keep)
      : colors_(colors), tiles_(tiles), keep_(keep), count_(1u << srcBpp) {}

  // The target value of source value `raw` at tile position (hx, hy): the
  // pixel's place less the halftone origin.
  ULONG At(ULONG raw, LONG hx, LONG hy) {
    const Entry& e = Of(raw);
    return e.tile ? (e.tile->At(hx, hy) & keep_) : e.index;
  }
  // The one index a value always becomes, or false when it is dithered.
  bool SolidIndex(ULONG raw, ULONG* index) {
    const Entry& e = Of(raw);
    *index = e.index;
    return !e.tile;
  }

 private:
  struct Entry {
    bool known = false;
    const DitherTile* tile = nullptr;  // null: `index` everywhere
    ULONG index = 0;
  };
  const Entry& Of(ULONG raw) {
    Entry& e = entries_[raw & (count_ - 1)];
    if (!e.known) Fill(raw, e);
    return e;
  }
  void Fill(ULONG raw, Entry& e);

  const SourceColors& colors_;
  GreyTiles* tiles_;
  ULONG keep_;
  ULONG count_;
  Entry entries_[256];
};

// The bits of byte `b` of a 1-bit row that lie in pixels [x0, x1).
inline BYTE SpanMask(LONG b, LONG x0, LONG x1) {
  const LONG first = (x0 > b * 8 ? x0 : b * 8) - b * 8, last = (x1 < b * 8 + 8 ? x1 : b * 8 + 8) - b * 8;
  return BYTE((0xFF >> first) & (0xFF << (8 - last)));
}

// Pixels [x0, x1) of a 1-bit row set to bit(x, d), d being the pixel's bit
// before; each byte of the row read and written once.
template <typename Bit>
void RewriteBits(BYTE* row, LONG x0, LONG x1, Bit bit) {
  if (x0 >= x1) return;
  for (LONG b = x0 >> 3, end = (x1 - 1) >> 3; b <= end; ++b) {
    const LONG first = x0 > b * 8 ? x0 : b * 8, last = x1 < b * 8 + 8 ? x1 : b * 8 + 8;
    const BYTE before = row[b];
    BYTE v = 0;
    for (LONG x = first; x < last; ++x) {
      const BYTE m = BYTE(0x80 >> (x & 7));
      if (bit(x, unsigned((before & m) != 0))) v |= m;
    }
    const BYTE mask = SpanMask(b, x0, x1);
    row[b] = BYTE((before & ~mask) | (v & mask));
  }
}

// Pixels [x0, x1) of a 1-bit row each become (bit & keep) ^ flip, where
// `keep` and `flip` are 0x00 or 0xFF: a fill, an inversion or nothing;
// whole bytes at once, the partial bytes at either end bit by bit.
void ApplyToBits(BYTE* row, LONG x0, LONG x1, BYTE keep, BYTE flip);

// `rects` of the target (inside it) drawn 1:1 from `src`, target pixel
// (x, y) from source pixel (x + d.x, y + d.y); pixels whose source lies
// outside the source bitmap are left alone. `ht`: the halftone origin.
void DrawDirect(PixelTarget& t, const PixelSource& src, const std::vector<RECTL>& rects, POINTL d,
                SourceLookup& lookup, POINTL ht);

// Target row `y` from `x0` to `x1` (exclusive, inside the target) from row
// `sy` of `src` (inside it), target pixel x from source column
// columns[x - x0]; pixels whose column lies outside the source are left alone.
void DrawMappedRow(PixelTarget& t, LONG y, LONG x0, LONG x1, const PixelSource& src, LONG sy, const LONG* columns,
                   SourceLookup& lookup, POINTL ht);

}  // namespace host::engine
