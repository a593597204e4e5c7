// The engine's path fills: EngFillPath (alternate or winding) and
// EngStrokeAndFillPath (the fill, then the outline over it).
#include "engine/draw_call_fill.h"
#include "engine/draw_primitives.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Fills the inside of a path by the alternate or winding rule and can draw its outline on top.
// FillPath does the fill for both entry points: it refuses a null path or a plotter that cannot
// open before any pixel is touched, then hands the path's figures to FillFigures. Each entry point
// logs its arguments and result after drawing.
BOOL FillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
              FLONG flOptions) {
  Plotter plot;
  if (!ppo || !plot.Open(pso, pco, pbo, pptlBrushOrg, mix)) return RefuseCall();
  FillFigures(plot, ReadFigures(ppo), (flOptions & FP_WINDINGMODE) != 0);
  return TRUE;
}

}  // namespace
}  // namespace host::engine

using namespace host::engine;

BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  const BOOL ok = FillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngFillPath", pso, pco);
    DescribeBrush(c, pbo);
    c.brushOrigin = Given(pptlBrushOrg);
    c.mix = mix;
    c.options = flOptions;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}

BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  BOOL ok = FillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions);
  // The outline comes second, or the fill would cover the pixels they share. It is skipped when
  // the fill was refused; if the stroke itself is refused, the fill stays in the bitmap and the
  // call returns its failure. mixFill applies to the fill alone.
  if (ok) ok = StrokeFigures(pso, ppo, pco, pboStroke, pptlBrushOrg, plineattrs, kMixCopyPen);
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngStrokeAndFillPath", pso, pco);
    DescribeBrush(c, pboFill);
    c.brush2 = pboStroke;
    // A null stroke brush is logged with colour 0, so brush2 has to be read along with it to tell
    // that from index 0.
    c.brush2Solid = pboStroke ? pboStroke->iSolidColor : 0;
    c.brushOrigin = Given(pptlBrushOrg);
    c.mix = mixFill;
    c.options = flOptions;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}
