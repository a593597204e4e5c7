// What the engine's drawing routines share: a plotter that puts pixels of a
// brush through a ROP2 inside a clip set, cosmetic lines, and the scan fill
// of closed figures with the widening of geometric lines into figures.
#pragma once

#include <vector>

#include "engine/draw_brush.h"
#include "engine/path_shape.h"
#include "engine/raster_ops.h"

namespace host::engine {

class Plotter {
 public:
  // False when the surface cannot be drawn in or the brush is needed and cannot be drawn with.
  bool Open(SURFOBJ* pso, const CLIPOBJ* pco, const BRUSHOBJ* pbo, const POINTL* origin, MIX mix);
  void Plot(LONG x, LONG y) {
    if (clip_->Contains(x, y)) Put(x, y);
  }
  // The row span left..right (right exclusive), cut by the clip set.
  void Span(LONG y, LONG left, LONG right) {
    clip_->ForSpan(y, left, right, [&](LONG l, LONG r) {
      if (direct_ != Direct::kNone)
        DirectRun(y, l, r);
      else
        for (LONG x = l; x < r; ++x) Put(x, y);
    });
  }
  const ClipSet& Clip() const { return *clip_; }

 private:
  void Put(LONG x, LONG y) { target_.Put(x, y, Rop2(rop2_, paint_.At(x, y), target_.Get(x, y)) & target_.IndexMask()); }
  // A run with the ROP2 worked out once: in one paint a byte operation (1
  // bit) or a fill (8 bits); in a pattern on 1 bit a table of pen and pixel.
  void DirectRun(LONG y, LONG l, LONG r);
  enum class Direct { kNone, kBytes, kFill, kTable };
  PixelTarget target_;
  Direct direct_ = Direct::kNone;
  BYTE keep_ = 0xFF, flip_ = 0;  // kBytes: each pixel becomes (pixel & keep_) ^ flip_
  BYTE fill_ = 0;                // kFill: the copied pen
  unsigned table_ = 0;           // kTable: bit (pen << 1 | pixel) is the result
  BrushPaint paint_;
  ULONG rop2_ = 13;
  std::optional<ClipSet> clip_;
};

// A one-pixel line from (x1, y1) up to but not including (x2, y2).
void PlotLine(Plotter& plotter, LONG x1, LONG y1, LONG x2, LONG y2);
// Every segment of the figures (closed ones back to their start) as one-pixel lines.
void PlotFigures(Plotter& plotter, const std::vector<PathFigure>& figures);
// The inside of the figures, each taken as closed: a pixel is inside when its
// centre is (alternate: crossed an odd number of times; winding: non-zero).
void FillFigures(Plotter& plotter, const std::vector<PathFigure>& figures, bool winding);
// The outline of the figures' segments drawn with a pen `width` pixels wide
// (square ends), as closed figures to be filled with the winding rule.
std::vector<PathFigure> WidenFigures(const std::vector<PathFigure>& figures, double width);

// The path's figures as lines of the line attributes (geometric lines wider
// than a pixel filled as their outline).
BOOL StrokeFigures(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix);

// The clip region (cut to `limit` when given) filled through the mix's foreground ROP2.
BOOL PaintRegion(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix, const RECTL* limit);

}  // namespace host::engine
