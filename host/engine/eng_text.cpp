// The engine's EngTextOut: the opaque rectangle with the opaque brush, the
// set pixels of every glyph bitmap and the extra rectangles (underline and
// strike-out bars) with the foreground brush, all inside the clip region.
#include "engine/draw_call_fill.h"
#include "engine/draw_primitives.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// A glyph without a definition or bitmap draws nothing and does not fail the call.
void DrawGlyph(Plotter& plot, const GLYPHPOS& pos) {
  if (!pos.pgdf || !pos.pgdf->pgb) return;
  const GLYPHBITS* gb = pos.pgdf->pgb;
  const LONG cx = gb->sizlBitmap.cx, cy = gb->sizlBitmap.cy;
  // Rows are padded to whole bytes with the leftmost pixel in the high bit. A glyph 10 wide takes
  // 2 bytes a row, and its column 9 is bit 0x40 of the second byte.
  const LONG stride = (cx + 7) / 8;
  const LONG x0 = pos.ptl.x + gb->ptlOrigin.x, y0 = pos.ptl.y + gb->ptlOrigin.y;
  for (LONG j = 0; j < cy; ++j)
    for (LONG i = 0; i < cx; ++i)
      if (gb->aj[j * stride + (i >> 3)] & (0x80 >> (i & 7))) plot.Plot(x0 + i, y0 + j);
}

BOOL DrawText(SURFOBJ* pso, STROBJ* pstro, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque, BRUSHOBJ* pboFore,
              BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  if (!pstro) return RefuseCall();
  // The background goes first, since it would otherwise cover the glyphs. It is painted with a
  // plain copy, whatever mix the text uses.
  if (prclOpaque && !PaintRegion(pso, pco, pboOpaque, pptlOrg, kMixCopyPen, prclOpaque)) return FALSE;
  Plotter plot;
  if (!plot.Open(pso, pco, pboFore, pptlOrg, mix)) return RefuseCall();
  // Positions are taken straight from the string when it carries them; otherwise they are fetched
  // in batches.
  if (pstro->pgp) {
    for (ULONG i = 0; i < pstro->cGlyphs; ++i) DrawGlyph(plot, pstro->pgp[i]);
  } else {
    STROBJ_vEnumStart(pstro);
    BOOL more;
    do {
      ULONG count = 0;
      GLYPHPOS* batch = nullptr;
      more = STROBJ_bEnum(pstro, &count, &batch);
      // The batch is drawn before more is tested, because the last batch arrives together with
      // FALSE. A null batch is skipped.
      for (ULONG i = 0; batch && i < count; ++i) DrawGlyph(plot, batch[i]);
    } while (more);
  }
  // The bars have no count: the list ends at the first rectangle with all four coordinates zero,
  // so a caller must supply that terminator.
  for (const RECTL* r = prclExtra; r && (r->left | r->top | r->right | r->bottom) != 0; ++r)
    for (LONG y = r->top; y < r->bottom; ++y) plot.Span(y, r->left, r->right);
  return TRUE;
}

}  // namespace
}  // namespace host::engine

using namespace host::engine;

BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ*, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  const BOOL ok = DrawText(pso, pstro, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngTextOut", pso, pco);
    DescribeBrush(c, pboFore);
    c.brush2 = pboOpaque;
    c.brush2Solid = pboOpaque ? pboOpaque->iSolidColor : 0;
    c.rect = Given(prclOpaque);
    c.brushOrigin = Given(pptlOrg);
    c.mix = mix;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}
