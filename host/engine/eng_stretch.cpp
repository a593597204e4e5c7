// The engine's EngStretchBlt: the source rectangle scaled onto the
// destination by nearest pixel (either rectangle inverted mirrors it), and
// with HALFTONE each source pixel's grey shown through the device's dither
// tile for that grey, anchored at the halftone origin.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/clip_region.h"
#include "engine/color_translation.h"
#include "engine/device_colors.h"
#include "engine/direct_rows.h"
#include "engine/draw_call_fill.h"
#include "engine/raster_ops.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Maps destination offsets 0..dn-1 onto source offsets 0..sn-1 by pixel centres.
LONG MapOffset(LONG i, LONG dn, LONG sn) { return LONG((int64_t(2 * i + 1) * sn) / (2 * int64_t(dn))); }

// Where the destination rectangle's pixels come from in the source rectangle.
struct StretchMap {
  LONG dl, dt, dw, dh;
  LONG sl, st, sw, sh;
  bool flipX, flipY;
  LONG SourceX(LONG x) const {
    const LONG ox = MapOffset(x - dl, dw, sw);
    return sl + (flipX ? sw - 1 - ox : ox);
  }
  LONG SourceY(LONG y) const {
    const LONG oy = MapOffset(y - dt, dh, sh);
    return st + (flipY ? sh - 1 - oy : oy);
  }
};

// An indexed source scaled or mirrored: the source column of each target
// column worked out once a rectangle, each value's pixel from the lookup,
// a target byte at a time.
void DirectScaled(PixelTarget& t, const PixelSource& src, const ClipSet& clip, const StretchMap& m,
                  SourceLookup& lookup, POINTL ht) {
  std::vector<LONG> columns;
  const RECTL sb = src.Bounds();
  for (const RECTL& r : clip.Rects()) {
    columns.resize(size_t(r.right - r.left));
    for (LONG x = r.left; x < r.right; ++x) columns[size_t(x - r.left)] = m.SourceX(x);
    for (LONG y = r.top; y < r.bottom; ++y) {
      const LONG sy = m.SourceY(y);
      if (sy >= sb.top && sy < sb.bottom) DrawMappedRow(t, y, r.left, r.right, src, sy, columns.data(), lookup, ht);
    }
  }
}

BOOL Stretch(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, POINTL* pptlHTOrg,
             RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode) {
  PixelTarget t;
  PixelSource src;
  if (!t.Open(psoDest) || !src.Open(psoSrc) || !prclDest || !prclSrc) return RefuseCall();
  PixelSource mask;
  if (psoMask && !mask.Open(psoMask)) return RefuseCall();
  const RECTL d = *prclDest;
  const RECTL s = *prclSrc;
  const LONG dw = std::abs(d.right - d.left), dh = std::abs(d.bottom - d.top);
  const LONG sw = std::abs(s.right - s.left), sh = std::abs(s.bottom - s.top);
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return TRUE;
  // Mirroring: an inverted rectangle on one side only turns the image.
  const bool flipX = (d.right < d.left) != (s.right < s.left);
  const bool flipY = (d.bottom < d.top) != (s.bottom < s.top);
  const LONG dl = std::min(d.left, d.right), dt = std::min(d.top, d.bottom);
  const LONG sl = std::min(s.left, s.right), st = std::min(s.top, s.bottom);
  const RECTL area{dl, dt, dl + dw, dt + dh};
  const ClipSet clip(pco, Intersect(area, t.Bounds()));
  const SourceColors colors(pxlo, src.Bpp(), t.Bpp());
  const bool halftone = iMode == HALFTONE;
  GreyTiles tiles(psoDest, t.Bpp());
  const POINTL ht = pptlHTOrg ? *pptlHTOrg : POINTL{0, 0};
  const POINTL mp = pptlMask ? *pptlMask : POINTL{0, 0};
  const ULONG keep = t.IndexMask();
  const StretchMap m{dl, dt, dw, dh, sl, st, sw, sh, flipX, flipY};
  if (DirectRoads() && src.Indexed() && !psoMask) {
    SourceLookup lookup(colors, src.Bpp(), halftone ? &tiles : nullptr, keep);
    if (dw == sw && dh == sh && !flipX && !flipY)
      DrawDirect(t, src, clip.Rects(), POINTL{sl - dl, st - dt}, lookup, ht);
    else
      DirectScaled(t, src, clip, m, lookup, ht);
    return TRUE;
  }
  for (const RECTL& r : clip.Rects())
    for (LONG y = r.top; y < r.bottom; ++y) {
      const LONG sy = m.SourceY(y);
      for (LONG x = r.left; x < r.right; ++x) {
        const LONG sx = m.SourceX(x);
        if (!src.Contains(sx, sy)) continue;
        const LONG mx = mp.x + (sx - sl), my = mp.y + (sy - st);
        if (psoMask && (!mask.Contains(mx, my) || !mask.Raw(mx, my))) continue;
        const ULONG raw = src.Raw(sx, sy);
        const ULONG v = halftone ? tiles.Of(GreyOf(colors.Color(raw))).At(x - ht.x, y - ht.y) : colors.Index(raw);
        t.Put(x, y, v & keep);
      }
    }
  return TRUE;
}

}  // namespace
}  // namespace host::engine

using namespace host::engine;

BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  const BOOL ok = Stretch(psoDest, psoSrc, psoMask, pco, pxlo, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  // The record is made after the drawing so that it can carry the result; refused calls are logged
  // too.
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngStretchBlt", psoDest, pco);
    c.source = psoSrc;
    c.rect = Given(prclDest);
    c.sourceRect = Given(prclSrc);
    c.brushOrigin = Given(pptlHTOrg);
    c.colorAdjust = Given(pca);
    c.colorAdjustPtr = pca;
    c.mode = iMode;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}
