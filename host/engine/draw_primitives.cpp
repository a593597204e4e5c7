// The engine rasteriser's shared drawing: the plotter, Bresenham lines that
// leave out their last pixel, the scan fill of closed figures sampled at
// pixel centres (alternate and winding), and the widening of wide lines.
#include "engine/draw_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/clip_region.h"
#include "engine/direct_rows.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Turns lines and figures in 28.4 fixed point into pixels and spans on a Plotter, which must have
// been opened successfully because Open sets up its target, mix, brush and clip. PlotFigures
// rounds points to whole pixels and joins them with PlotLine, while FillFigures keeps the
// fractions and samples the edges at pixel centres. WidenFigures draws nothing; it returns new
// closed figures to be filled.
LONG FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  // C++ division truncates towards zero, so -1 / 16 gives 0; the step down makes it -1, and
  // coordinates round the same way on both sides of zero.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return LONG(q);
}
LONG CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
// The nearest whole pixel of a 28.4 coordinate.
LONG PixelOf(FIX v) { return FloorDiv(int64_t(v) + 8, 16); }

// The ends are in 28.4 units; dir is 1 when y grows from the first end to the second, else -1.
struct Edge {
  int64_t x0, y0, x1, y1;
  int dir;
};

}  // namespace

bool Plotter::Open(SURFOBJ* pso, const CLIPOBJ* pco, const BRUSHOBJ* pbo, const POINTL* origin, MIX mix) {
  if (!target_.Open(pso)) return false;
  rop2_ = MixForeground(mix);
  if (rop2_ < 1 || rop2_ > 16) return false;
  if (Rop2UsesPen(rop2_) && !paint_.Resolve(pbo, pso, target_.Bpp(), origin)) return false;
  clip_.emplace(pco, target_.Bounds());
  // One paint everywhere makes the ROP2 a function of the target pixel alone:
  // on 1 bit, bit d becomes (d & keep) ^ flip with flip = f(0), keep = f(0) ^ f(1).
  if (!DirectRoads()) return true;
  const bool onePaint = !Rop2UsesPen(rop2_) || paint_.IsSolid();
  const ULONG p = paint_.At(0, 0);
  if (onePaint && target_.Bpp() == 1) {
    const ULONG r0 = Rop2(rop2_, p, 0) & 1, r1 = Rop2(rop2_, p, 1) & 1;
    flip_ = r0 ? 0xFF : 0x00;
    keep_ = (r0 ^ r1) ? 0xFF : 0x00;
    direct_ = Direct::kBytes;
  } else if (onePaint && rop2_ == R2_COPYPEN) {
    fill_ = BYTE(p);
    direct_ = Direct::kFill;
  } else if (target_.Bpp() == 1) {
    for (unsigned i = 0; i < 4; ++i) table_ |= (Rop2(rop2_, i >> 1, i & 1) & 1) << i;
    direct_ = Direct::kTable;
  }
  return true;
}

void Plotter::DirectRun(LONG y, LONG l, LONG r) {
  BYTE* row = target_.Row(y);
  switch (direct_) {
    case Direct::kBytes: return ApplyToBits(row, l, r, keep_, flip_);
    case Direct::kFill: std::memset(row + l, fill_, size_t(r - l)); return;
    default: {
      // The table as byte operations on eight pen bits and eight pixel bits.
      auto all = [&](unsigned i) { return BYTE((table_ >> i) & 1 ? 0xFF : 0x00); };
      const BYTE t00 = all(0), t01 = all(1), t10 = all(2), t11 = all(3);
      for (LONG b = l >> 3, end = (r - 1) >> 3; b <= end; ++b) {
        const BYTE pen = paint_.PenBits(b, y), d = row[b];
        const BYTE v = BYTE((t00 & ~pen & ~d) | (t01 & ~pen & d) | (t10 & pen & ~d) | (t11 & pen & d));
        const BYTE mask = SpanMask(b, l, r);
        row[b] = BYTE((d & ~mask) | (v & mask));
      }
    }
  }
}

// Bresenham with dy kept negative, so one error term serves all directions. From (0,0) to (3,1) it
// plots (0,0), (1,0) and (2,1). Leaving out the end means that joined segments touch their common
// point once, which matters for mixes that invert; equal ends plot nothing.
void PlotLine(Plotter& plotter, LONG x1, LONG y1, LONG x2, LONG y2) {
  const LONG dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const LONG dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  LONG err = dx + dy;
  LONG x = x1, y = y1;
  while (x != x2 || y != y2) {
    plotter.Plot(x, y);
    const LONG e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void PlotFigures(Plotter& plotter, const std::vector<PathFigure>& figures) {
  for (const PathFigure& f : figures) {
    const auto& p = f.points;
    for (size_t i = 0; i + 1 < p.size(); ++i)
      PlotLine(plotter, PixelOf(p[i].x), PixelOf(p[i].y), PixelOf(p[i + 1].x), PixelOf(p[i + 1].y));
    if (f.closed && p.size() > 1)
      PlotLine(plotter, PixelOf(p.back().x), PixelOf(p.back().y), PixelOf(p[0].x), PixelOf(p[0].y));
    // PlotLine draws nothing for a line without length, so a lone point is plotted here.
    if (p.size() == 1) plotter.Plot(PixelOf(p[0].x), PixelOf(p[0].y));
  }
}

void FillFigures(Plotter& plotter, const std::vector<PathFigure>& figures, bool winding) {
  std::vector<Edge> edges;
  int64_t ymin = INT64_MAX, ymax = INT64_MIN;
  for (const PathFigure& f : figures) {
    const auto& p = f.points;
    // Fewer than three points enclose nothing. The modulo joins the last point to the first, so a
    // figure is filled as closed whatever its closed flag says.
    for (size_t i = 0; i < p.size() && p.size() > 2; ++i) {
      const POINTFIX a = p[i];
      const POINTFIX b = p[(i + 1) % p.size()];
      ymin = std::min<int64_t>(ymin, a.y);
      ymax = std::max<int64_t>(ymax, a.y);
      // A horizontal edge crosses no row centre and would make the division for x below divide by
      // zero.
      if (a.y == b.y) continue;
      edges.push_back(Edge{a.x, a.y, b.x, b.y, b.y > a.y ? 1 : -1});
    }
  }
  if (edges.empty()) return;
  RECTL area{0, 0, 0, 0};
  // The box around the clip rectangles limits the rows visited. With no rectangles it stays empty
  // and the row loop does not run.
  for (const RECTL& r : plotter.Clip().Rects()) {
    if (IsEmpty(area)) {
      area = r;
      continue;
    }
    area = RECTL{std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
                 std::max(area.bottom, r.bottom)};
  }
  // Rows whose centre (y * 16 + 8) lies in [ymin, ymax).
  const LONG top = std::max(CeilDiv(ymin - 8, 16), area.top);
  const LONG bottom = std::min(CeilDiv(ymax - 8, 16), area.bottom);
  std::vector<std::pair<int64_t, int>> cross;
  for (LONG y = top; y < bottom; ++y) {
    const int64_t yc = int64_t(y) * 16 + 8;
    cross.clear();
    for (const Edge& e : edges) {
      const int64_t lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
      // The lower end is excluded, so where an outline passes through a vertex on a row centre,
      // the two edges there give one crossing, not two.
      if (yc < lo || yc >= hi) continue;
      const int64_t x = e.x0 + FloorDiv((yc - e.y0) * (e.x1 - e.x0), e.y1 - e.y0);
      cross.emplace_back(x, e.dir);
    }
    std::sort(cross.begin(), cross.end());
    int count = 0;
    for (size_t i = 0; i + 1 < cross.size(); ++i) {
      // The count describes the stretch from crossing i to the next. Two nested squares of the
      // same direction count 1, 2, 1 when winding and fill throughout; alternate counts 1, 2, 3
      // and leaves the middle open.
      count += winding ? cross[i].second : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixels whose centre x * 16 + 8 lies in [xa, xb).
      const LONG l = CeilDiv(cross[i].first - 8, 16);
      // The right end is exclusive: crossings at 0 and 32 give l = 0 and r = 2, pixels 0 and 1.
      // Stretches that meet therefore share no pixel.
      const LONG r = CeilDiv(cross[i + 1].first - 8, 16);
      if (l < r) plotter.Span(y, l, r);
    }
  }
}

// Each segment becomes its own rectangle, lengthened by half the width at both ends: width 2 from
// (0,0) to (10,0) in pixels covers x -1 to 11 and y -1 to 1. The rectangles overlap at joints but
// all turn the same way, so a winding fill gives their union, while an alternate fill would leave
// holes.
std::vector<PathFigure> WidenFigures(const std::vector<PathFigure>& figures, double width) {
  std::vector<PathFigure> out;
  const double h = width / 2;
  auto fix = [](double v) { return FIX(std::lround(v * 16)); };
  auto quad = [&](POINTFIX a, POINTFIX b) {
    const double ax = a.x / 16.0, ay = a.y / 16.0, bx = b.x / 16.0, by = b.y / 16.0;
    double dx = bx - ax, dy = by - ay;
    const double len = std::hypot(dx, dy);
    // A segment without length has no direction; taking (1,0) avoids dividing by zero and yields a
    // square as wide as the line.
    if (len == 0) {
      dx = 1;
      dy = 0;
    } else {
      dx /= len;
      dy /= len;
    }
    const double nx = -dy, ny = dx;
    PathFigure f;
    f.closed = true;
    f.points = {POINTFIX{fix(ax - dx * h + nx * h), fix(ay - dy * h + ny * h)},
                POINTFIX{fix(bx + dx * h + nx * h), fix(by + dy * h + ny * h)},
                POINTFIX{fix(bx + dx * h - nx * h), fix(by + dy * h - ny * h)},
                POINTFIX{fix(ax - dx * h - nx * h), fix(ay - dy * h - ny * h)}};
    out.push_back(std::move(f));
  };
  for (const PathFigure& f : figures) {
    const auto& p = f.points;
    if (p.size() == 1) quad(p[0], p[0]);
    for (size_t i = 0; i + 1 < p.size(); ++i) quad(p[i], p[i + 1]);
    // With two points the closing segment would only retrace the first one.
    if (f.closed && p.size() > 2) quad(p.back(), p[0]);
  }
  return out;
}

}  // namespace host::engine
