// The engine's block transfers: EngBitBlt (any ROP4 over source, pattern,
// destination and mask), EngCopyBits (a source copy) and EngPaint (the clip
// region filled through a mix), drawn in 1- and 8-bit bitmaps.
#include <algorithm>
#include <vector>

#include "engine/clip_region.h"
#include "engine/color_translation.h"
#include "engine/direct_rows.h"
#include "engine/draw_brush.h"
#include "engine/draw_call_fill.h"
#include "engine/draw_primitives.h"
#include "engine/raster_ops.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// The ROP2 (R2_* code) a ROP3 that reads no source is: bit (P << 1 | D)
// of code - 1 is the ROP3's bit (P << 2 | D).
MIX MixOfRop3(ULONG rop3) {
  const ULONG table = (rop3 & 0x03) | ((rop3 >> 2) & 0x0C);
  return MIX(table + 1);
}

// Combines pattern, source and destination pixel by pixel through a ROP3 taken from the ROP4,
// inside the clip set. EngBitBlt and EngCopyBits share Blit, which opens and checks the operands
// it needs before it writes a pixel. EngPaint goes through PaintRegion, which draws with a Plotter
// instead. Each entry point does the drawing first and then, when logging is on, records its
// arguments with the result, so refused calls are recorded too.
RECTL Ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

BOOL Blit(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
          POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  PixelTarget t;
  if (!t.Open(psoTrg) || !prclTrg) return RefuseCall();
  const ULONG fore = rop4 & 0xFF;
  const ULONG back = (rop4 >> 8) & 0xFF;
  const bool masked = fore != back && psoMask;
  const bool needSource = Rop3UsesSource(fore) || (masked && Rop3UsesSource(back));
  const bool needPattern = Rop3UsesPattern(fore) || (masked && Rop3UsesPattern(back));

  // Without a source the ROP3 is the ROP2 of the same pattern and target
  // bits: the plotter's runs draw it, the same pixels in whole bytes.
  if (DirectRoads() && !needSource && !masked) {
    const MIX mix = MixOfRop3(fore);
    const RECTL trg = Ordered(*prclTrg);
    return PaintRegion(psoTrg, pco, pbo, pptlBrush, MIX(mix | mix << 8), &trg);
  }

  PixelSource src;
  if (needSource && (!src.Open(psoSrc) || !pptlSrc)) return RefuseCall();
  PixelSource mask;
  if (masked && !mask.Open(psoMask)) return RefuseCall();
  BrushPaint paint;
  if (needPattern && !paint.Resolve(pbo, psoTrg, t.Bpp(), pptlBrush)) return RefuseCall();
  const SourceColors colors(pxlo, needSource ? src.Bpp() : 8, t.Bpp());

  const RECTL trg = Ordered(*prclTrg);
  const ClipSet clip(pco, Intersect(trg, t.Bounds()));
  if (clip.Empty()) return TRUE;
  const POINTL sp = pptlSrc ? *pptlSrc : POINTL{0, 0};
  const POINTL mp = pptlMask ? *pptlMask : POINTL{0, 0};
  const ULONG keep = t.IndexMask();

  // A plain copy from another bitmap of palette indices: each source value
  // translated once, rows written whole.
  if (DirectRoads() && fore == ROP3_SRCCOPY && !masked && src.Indexed() && psoSrc->pvScan0 != psoTrg->pvScan0) {
    SourceLookup lookup(colors, src.Bpp(), nullptr, keep);
    DrawDirect(t, src, clip.Rects(), POINTL{sp.x - trg.left, sp.y - trg.top}, lookup, POINTL{0, 0});
    return TRUE;
  }

  // A copy within one bitmap reads the source before any pixel is written.
  std::vector<ULONG> snapshot;
  const bool sameBits = needSource && psoSrc->pvScan0 == psoTrg->pvScan0;
  const LONG w = trg.right - trg.left;
  if (sameBits) {
    snapshot.assign(size_t(w) * size_t(trg.bottom - trg.top), 0xFFFFFFFF);
    for (LONG y = trg.top; y < trg.bottom; ++y)
      for (LONG x = trg.left; x < trg.right; ++x) {
        const LONG sx = sp.x + (x - trg.left), sy = sp.y + (y - trg.top);
        if (src.Contains(sx, sy)) snapshot[size_t(y - trg.top) * size_t(w) + size_t(x - trg.left)] = src.Raw(sx, sy);
      }
  }

  for (const RECTL& r : clip.Rects())
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) {
        ULONG rop = fore;
        if (masked) {
          const LONG mx = mp.x + (x - trg.left), my = mp.y + (y - trg.top);
          if (!mask.Contains(mx, my)) continue;
          if (!mask.Raw(mx, my)) rop = back;
        }
        ULONG s = 0;
        if (needSource) {
          ULONG raw;
          if (sameBits) {
            raw = snapshot[size_t(y - trg.top) * size_t(w) + size_t(x - trg.left)];
            if (raw == 0xFFFFFFFF) continue;
          } else {
            const LONG sx = sp.x + (x - trg.left), sy = sp.y + (y - trg.top);
            // Pixels whose source lies outside the source bitmap are left alone.
            if (!src.Contains(sx, sy)) continue;
            raw = src.Raw(sx, sy);
          }
          s = colors.Index(raw);
        }
        const ULONG p = needPattern ? paint.At(x, y) : 0;
        t.Put(x, y, Rop3(rop, p, s, t.Get(x, y)) & keep);
      }
  return TRUE;
}

}  // namespace

// The target is opened here only for its bounds; the plotter opens the surface again for drawing.
// Each clip rectangle is cut to the limit and painted row by row, and one that lies wholly outside
// it leaves the row loop nothing to do.
BOOL PaintRegion(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix, const RECTL* limit) {
  PixelTarget t;
  if (!t.Open(pso)) return RefuseCall();
  const RECTL area = limit ? Intersect(*limit, t.Bounds()) : t.Bounds();
  Plotter plot;
  if (!plot.Open(pso, pco, pbo, pptlBrushOrg, mix)) return RefuseCall();
  for (const RECTL& r : plot.Clip().Rects()) {
    const RECTL c = Intersect(r, area);
    for (LONG y = c.top; y < c.bottom; ++y) plot.Span(y, c.left, c.right);
  }
  return TRUE;
}

}  // namespace host::engine

using namespace host::engine;

BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  const BOOL ok = Blit(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngBitBlt", psoTrg, pco);
    c.source = psoSrc;
    DescribeBrush(c, pbo);
    c.rect = Given(prclTrg);
    c.sourcePoint = Given(pptlSrc);
    c.brushOrigin = Given(pptlBrush);
    c.rop4 = rop4;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}

BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                 POINTL* pptlSrc) {
  // SRCCOPY reads no pattern, so the null brush and brush origin are accepted.
  const BOOL ok = Blit(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr,
                       Rop4OfRop3(ROP3_SRCCOPY));
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngCopyBits", psoDest, pco);
    c.source = psoSrc;
    c.rect = Given(prclDest);
    c.sourcePoint = Given(pptlSrc);
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}

BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  // Without a clip object there is nothing to say where to paint.
  const BOOL ok = pco ? PaintRegion(pso, pco, pbo, pptlBrushOrg, mix, nullptr) : RefuseCall();
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngPaint", pso, pco);
    DescribeBrush(c, pbo);
    c.brushOrigin = Given(pptlBrushOrg);
    c.mix = mix;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}
