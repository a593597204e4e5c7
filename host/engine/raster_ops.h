// The engine rasteriser's primitives: pixel access to the bitmaps it draws
// in (1 and 8 bits per pixel) and reads from (1 to 32 bits), the ROP3 and
// ROP2 truth tables, and the clip rectangles a call may draw in.
#pragma once

#include <cstddef>
#include <vector>

#include "plat/ddi.h"

namespace host::engine {

// A 1- or 8-bit bitmap the engine draws in.
class PixelTarget {
 public:
  // False for a surface without bits or of another format.
  bool Open(const SURFOBJ* pso);
  int Bpp() const { return bpp_; }
  ULONG IndexMask() const { return bpp_ == 1 ? 1u : 0xFFu; }
  ULONG Black() const { return 0; }
  ULONG White() const { return IndexMask(); }
  RECTL Bounds() const { return RECTL{0, 0, cx_, cy_}; }
  BYTE* Row(LONG y) const { return scan0_ + ptrdiff_t(y) * delta_; }
  ULONG Get(LONG x, LONG y) const {
    const BYTE* row = scan0_ + ptrdiff_t(y) * delta_;
    return bpp_ == 1 ? ULONG((row[x >> 3] >> (7 - (x & 7))) & 1) : row[x];
  }
  void Put(LONG x, LONG y, ULONG v) {
    BYTE* row = scan0_ + ptrdiff_t(y) * delta_;
    if (bpp_ == 8) {
      row[x] = BYTE(v);
      return;
    }
    const BYTE bit = BYTE(0x80 >> (x & 7));
    row[x >> 3] = (v & 1) ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
  }

 private:
  BYTE* scan0_ = nullptr;
  ptrdiff_t delta_ = 0;
  LONG cx_ = 0;
  LONG cy_ = 0;
  int bpp_ = 0;
};

// Any bitmap the engine reads from: palette indices for 1, 4 and 8 bits,
// 0x00BBGGRR colours for 16 (5-5-5), 24 and 32 bits.
class PixelSource {
 public:
  bool Open(const SURFOBJ* pso);
  bool Indexed() const { return bpp_ <= 8; }
  int Bpp() const { return bpp_; }
  RECTL Bounds() const { return RECTL{0, 0, cx_, cy_}; }
  bool Contains(LONG x, LONG y) const { return x >= 0 && y >= 0 && x < cx_ && y < cy_; }
  ULONG Raw(LONG x, LONG y) const;
  const BYTE* Row(LONG y) const { return scan0_ + ptrdiff_t(y) * delta_; }

 private:
  const BYTE* scan0_ = nullptr;
  ptrdiff_t delta_ = 0;
  LONG cx_ = 0;
  LONG cy_ = 0;
  int bpp_ = 0;
};

// Bitwise ROP3 of pattern, source and destination values.
ULONG Rop3(ULONG rop3, ULONG p, ULONG s, ULONG d);
// Bitwise ROP2 (R2_* code 1..16) of pen and destination.
ULONG Rop2(ULONG rop2, ULONG p, ULONG d);
// Which operands a ROP3 reads.
constexpr bool Rop3UsesSource(ULONG rop3) { return ((rop3 ^ (rop3 >> 2)) & 0x33) != 0; }
constexpr bool Rop3UsesPattern(ULONG rop3) { return ((rop3 ^ (rop3 >> 4)) & 0x0F) != 0; }
constexpr bool Rop3UsesDest(ULONG rop3) { return ((rop3 ^ (rop3 >> 1)) & 0x55) != 0; }
constexpr bool Rop2UsesPen(ULONG rop2) {
  const ULONG t = (rop2 - 1) & 0xF;
  return ((t ^ (t >> 2)) & 0x3) != 0;
}

// Grey level of a 0x00BBGGRR colour: (5 R + 9 G + 2 B) >> 4.
constexpr BYTE GreyOf(ULONG rgb) {
  return BYTE((5 * (rgb & 0xFF) + 9 * ((rgb >> 8) & 0xFF) + 2 * ((rgb >> 16) & 0xFF)) >> 4);
}
// The colour of an index of the device palettes the engine draws on (1 bit:
// black and white; 8 bits: 256 greys).
ULONG ColorOfIndex(ULONG index, int bpp);
// The index of the nearest palette colour.
ULONG NearestIndex(ULONG rgb, int bpp);

// The rectangles a call may draw in: its clip region cut to a limit.
class ClipSet {
 public:
  ClipSet(const CLIPOBJ* pco, const RECTL& limit);
  const std::vector<RECTL>& Rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  bool Contains(LONG x, LONG y) const;
  // Calls f(left, right) (right exclusive) for the parts of the row span in the set.
  template <typename F>
  void ForSpan(LONG y, LONG left, LONG right, F&& f) const {
    for (const RECTL& r : rects_) {
      if (y < r.top || y >= r.bottom) continue;
      const LONG l = left > r.left ? left : r.left;
      const LONG rr = right < r.right ? right : r.right;
      if (l < rr) f(l, rr);
    }
  }

 private:
  std::vector<RECTL> rects_;
};

// Sets the thread's last error to 87 and answers FALSE.
BOOL RefuseCall();

}  // namespace host::engine
