// The engine's lines: EngLineTo (one cosmetic segment) and EngStrokePath
// (every figure of a path; geometric lines wider than a pixel are filled as
// their outline).
#include "engine/draw_call_fill.h"
#include "engine/draw_primitives.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// The width of a line in pixels: cosmetic lines are one pixel wide.
double LineWidth(const LINEATTRS* la) {
  if (!la || !(la->fl & LA_GEOMETRIC)) return 1;
  return la->elWidth.e;
}

}  // namespace

BOOL StrokeFigures(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  Plotter plot;
  if (!ppo || !plot.Open(pso, pco, pbo, pptlBrushOrg, mix)) return RefuseCall();
  const std::vector<PathFigure> figures = ReadFigures(ppo);
  const double width = LineWidth(plineattrs);
  if (width > 1.5)
    FillFigures(plot, WidenFigures(figures, width), true);
  else
    PlotFigures(plot, figures);
  return TRUE;
}

}  // namespace host::engine

using namespace host::engine;

BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
               MIX mix) {
  Plotter plot;
  const BOOL ok = plot.Open(pso, pco, pbo, nullptr, mix) ? TRUE : RefuseCall();
  if (ok) PlotLine(plot, x1, y1, x2, y2);
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngLineTo", pso, pco);
    DescribeBrush(c, pbo);
    c.rect = Given(prclBounds);
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.mix = mix;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}

BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  const BOOL ok = StrokeFigures(pso, ppo, pco, pbo, pptlBrushOrg, plineattrs, mix);
  if (DrawCallLogging()) {
    DrawCall c = DescribeCall("EngStrokePath", pso, pco);
    DescribeBrush(c, pbo);
    c.brushOrigin = Given(pptlBrushOrg);
    c.mix = mix;
    c.result = ok;
    RecordDrawCall(std::move(c));
  }
  return ok;
}
