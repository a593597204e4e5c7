// Pixel access, ROP truth tables, palette colours and clip sets of the
// engine's rasteriser.
#include "engine/raster_ops.h"

#include "engine/bitmap_formats.h"
#include "engine/clip_region.h"
#include "plat/errors.h"

namespace host::engine {

// Gives drawing code per-pixel access to a surface's bits and the bitwise and colour arithmetic to
// combine what it reads. Open must succeed before pixels are touched, because the accessors index
// from the copied first row and signed stride without checking coordinates. The ROP functions work
// on whole ULONGs, so complemented operands also set bits above the pixel depth; Put drops these
// by storing one bit or one byte.
bool PixelTarget::Open(const SURFOBJ* pso) {
  if (!pso || !pso->pvScan0 || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0) return false;
  const int bpp = BitsPerPixel(pso->iBitmapFormat);
  if (bpp != 1 && bpp != 8) return false;
  scan0_ = static_cast<BYTE*>(pso->pvScan0);
  delta_ = pso->lDelta;
  cx_ = pso->sizlBitmap.cx;
  cy_ = pso->sizlBitmap.cy;
  bpp_ = bpp;
  return true;
}

bool PixelSource::Open(const SURFOBJ* pso) {
  if (!pso || !pso->pvScan0 || pso->sizlBitmap.cx <= 0 || pso->sizlBitmap.cy <= 0) return false;
  bpp_ = BitsPerPixel(pso->iBitmapFormat);
  if (bpp_ == 0) return false;
  scan0_ = static_cast<const BYTE*>(pso->pvScan0);
  delta_ = pso->lDelta;
  cx_ = pso->sizlBitmap.cx;
  cy_ = pso->sizlBitmap.cy;
  return true;
}

ULONG PixelSource::Raw(LONG x, LONG y) const {
  const BYTE* row = scan0_ + ptrdiff_t(y) * delta_;
  switch (bpp_) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // The even pixel sits in the high nibble, so x = 3 reads the low nibble of byte 1.
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 16: {
      const ULONG v = ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
      // Scaling by 255/31 maps 31 to 255 and 16 to 131, so full intensity stays full. Red goes to
      // the low byte.
      const ULONG r = ((v >> 10) & 0x1F) * 255 / 31;
      const ULONG g = ((v >> 5) & 0x1F) * 255 / 31;
      const ULONG b = (v & 0x1F) * 255 / 31;
      return r | g << 8 | b << 16;
    }
    case 24: return ULONG(row[3 * x + 2]) | ULONG(row[3 * x + 1]) << 8 | ULONG(row[3 * x]) << 16;
    default: return ULONG(row[4 * x + 2]) | ULONG(row[4 * x + 1]) << 8 | ULONG(row[4 * x]) << 16;
  }
}

ULONG Rop3(ULONG rop3, ULONG p, ULONG s, ULONG d) {
  // Bit (P << 2 | S << 1 | D) of the code is the result for those inputs.
  ULONG out = 0;
  // For 0xCC, bits 2, 3, 6 and 7 are set, the four with S = 1, so the terms add up to s.
  for (int i = 0; i < 8; ++i) {
    if (!((rop3 >> i) & 1)) continue;
    out |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return out;
}

// Code 13 gives table 12, whose bits 2 and 3 are the cases with P = 1, so the result is p.
ULONG Rop2(ULONG rop2, ULONG p, ULONG d) {
  // R2 code - 1 holds the results, bit (P << 1 | D).
  const ULONG table = (rop2 - 1) & 0xF;
  ULONG out = 0;
  for (int i = 0; i < 4; ++i) {
    if (!((table >> i) & 1)) continue;
    out |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return out;
}

ULONG ColorOfIndex(ULONG index, int bpp) {
  if (bpp == 1) return (index & 1) ? 0x00FFFFFF : 0;
  const ULONG g = index & 0xFF;
  return g | g << 8 | g << 16;
}

ULONG NearestIndex(ULONG rgb, int bpp) {
  const BYTE g = GreyOf(rgb);
  // Pure green has grey 143 and becomes white; pure red has 79 and becomes black.
  return bpp == 1 ? (g >= 128 ? 1u : 0u) : g;
}

ClipSet::ClipSet(const CLIPOBJ* pco, const RECTL& limit) : rects_(ClipRects(pco, limit)) {}

bool ClipSet::Contains(LONG x, LONG y) const {
  for (const RECTL& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

BOOL RefuseCall() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace host::engine
