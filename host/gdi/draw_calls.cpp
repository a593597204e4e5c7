// Lines, shapes and fills of the application side, turned into the calls
// the engine replays through the driver's hooks: fills become pattern blits
// or region paints, one-pixel outlines strokes, polygons fills (or stroke
// and fill), and wide pens the filled outline of their width, since the
// driver does not take wide lines itself.
#include <algorithm>
#include <vector>

#include "engine/draw_primitives.h"
#include "gdi/device_context.h"
#include "gdi/gdi_call_log.h"
#include "plat/engine_drawing.h"
#include "plat/errors.h"

namespace host::gdi {
namespace {

using engine::FixOf;
using engine::PathFigure;
using engine::PathSpec;
using engine::PathUse;

// Has to be asked along with WidePen, which looks at the width alone and would also accept a null
// pen.
bool HasPen(const DeviceContext& dc) { return dc.pen.style != PS_NULL; }
// Widths 0 and 1 both count as thin and are stroked by the driver.
bool WidePen(const DeviceContext& dc) { return dc.pen.width > 1; }

FLONG FillMode(const DeviceContext& dc) { return dc.polyFillMode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE; }

// `half` is added to both coordinates in FIX units, sixteen to a pixel. With 8, pixel 10 becomes
// 168, that is 10.5, the centre of the pixel; with 0 it stays at 160.
PathFigure Figure(const POINT* points, INT count, bool closed, FIX half = 0) {
  PathFigure f;
  f.closed = closed;
  for (INT i = 0; i < count; ++i) f.points.push_back(POINTFIX{FixOf(points[i].x) + half, FixOf(points[i].y) + half});
  return f;
}

// The outline of a wide pen, centred on the pixels the outline passes through.
bool WideOutline(DeviceContext& dc, const POINT* points, INT count, bool closed) {
  PathSpec spec;
  spec.figures = engine::WidenFigures({Figure(points, count, closed, 8)}, dc.pen.width);
  spec.use = PathUse::Fill;
  // The outline is filled as an area, so the pen's colour goes in as the brush.
  spec.brush = LookOf(dc.pen.color);
  // With the winding rule, parts of the outline that overlap in the same direction stay filled;
  // the alternate rule would leave holes there. The context's own fill mode is not used.
  spec.fillMode = FP_WINDINGMODE;
  return dc.Draw(engine::PathCall(std::move(spec), dc.clip));
}

bool Outline(DeviceContext& dc, const POINT* points, INT count, bool closed) {
  // Nothing to draw is a success, so a shape with a null pen does not fail after its fill.
  if (!HasPen(dc)) return true;
  if (WidePen(dc)) return WideOutline(dc, points, count, closed);
  PathSpec spec;
  spec.figures = {Figure(points, count, closed)};
  spec.use = PathUse::Stroke;
  spec.pen = LookOf(dc.pen.color);
  return dc.Draw(engine::PathCall(std::move(spec), dc.clip));
}

// Gives the context only while a page is open. The last error tells the two refusals apart:
// ERROR_INVALID_HANDLE from FindDC, ERROR_INVALID_FUNCTION for no page.
DeviceContext* DrawingDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (dc && !dc->inPage) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  return dc;
}

// No value means that the handle is no brush; a null brush is a value with `null` set, which
// callers treat as success without drawing.
std::optional<Brush> BrushOf(HBRUSH handle) {
  auto object = FindObject(handle);
  if (!object || !std::holds_alternative<Brush>(*object)) return std::nullopt;
  return std::get<Brush>(*object);
}

std::optional<std::vector<RECTL>> RegionOf(HRGN handle) {
  auto object = FindObject(handle);
  if (!object || !std::holds_alternative<Region>(*object)) return std::nullopt;
  return std::get<Region>(*object).rects;
}

}  // namespace
}  // namespace host::gdi

using namespace host::gdi;

// Uses FindDC and not DrawingDC, so the position can be set before a page is started.
BOOL MoveToEx(HDC hdc, INT x, INT y, POINT* previous) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, INT x, INT y) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  const POINT ends[2] = {dc->position, POINT{x, y}};
  // The position moves before the pen is looked at, so it advances with a null pen and also when
  // the drawing fails.
  dc->position = ends[1];
  if (!HasPen(*dc)) return TRUE;
  if (WidePen(*dc)) return WideOutline(*dc, ends, 2, false);
  return dc->Draw(host::engine::LineCall(POINTL{ends[0].x, ends[0].y}, POINTL{x, y}, LookOf(dc->pen.color), kMixCopyPen,
                                   dc->clip));
}

BOOL Rectangle(HDC hdc, INT left, INT top, INT right, INT bottom) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  // Records the coordinates as given, before they are put in order, and also for rectangles that
  // turn out empty.
  if (GdiCallLogging()) RecordGdiCall({"Rectangle", {left, top, right, bottom, dc->pen.style, dc->pen.width}, {}, {}});
  const RECTL r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  // The fill goes first so that the outline lies on top of it. It covers all of `r`, including the
  // pixels the outline then overdraws.
  if (!dc->brush.null && !dc->Draw(host::engine::FillCall(r, LookOf(dc->brush), ROP4_PATCOPY, dc->clip))) return FALSE;
  // The outline runs on the rectangle's edge pixels (right and bottom excluded).
  const POINT corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  return Outline(*dc, corners, 4, true) ? TRUE : FALSE;
}

BOOL Polygon(HDC hdc, const POINT* points, INT count) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const bool fill = !dc->brush.null;
  const bool thinPen = HasPen(*dc) && !WidePen(*dc);
  // With a null brush only the outline is left, thin or wide.
  if (!fill) return Outline(*dc, points, count, true) ? TRUE : FALSE;
  PathSpec spec;
  spec.figures = {Figure(points, count, true)};
  // A thin pen is stroked in the same call as the fill. A wide one cannot be, so the shape is
  // filled here and its outline follows as a second call.
  spec.use = thinPen ? PathUse::StrokeAndFill : PathUse::Fill;
  spec.brush = LookOf(dc->brush);
  spec.pen = LookOf(dc->pen.color);
  spec.fillMode = FillMode(*dc);
  if (!dc->Draw(host::engine::PathCall(std::move(spec), dc->clip))) return FALSE;
  // Drawn after the fill, which would otherwise cover the inner half of the wide outline.
  if (HasPen(*dc) && WidePen(*dc)) return WideOutline(*dc, points, count, true) ? TRUE : FALSE;
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, INT count) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Left open: the last point is not joined to the first. The current position is neither used nor
  // moved.
  return Outline(*dc, points, count, false) ? TRUE : FALSE;
}

BOOL PatBlt(HDC hdc, INT x, INT y, INT width, INT height, DWORD rop) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  // The operation's index is in bits 16 to 23: PATCOPY, 0x00F00021, gives 0xF0.
  const ULONG rop3 = (rop >> 16) & 0xFF;
  // A negative size extends to the left or upwards: x 100 with width -20 covers 80 to 100.
  const RECTL r{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  // A pattern operation with no brush has nothing to draw with.
  if (dc->brush.null && ((rop3 ^ (rop3 >> 4)) & 0x0F)) return TRUE;
  return dc->Draw(host::engine::FillCall(r, LookOf(dc->brush), Rop4OfRop3(rop3), dc->clip)) ? TRUE : FALSE;
}

INT FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return 0;
  const auto b = BrushOf(brush);
  if (!rect || !b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Uses the brush passed in, not the selected one. Unlike Rectangle, it does not put the edges in
  // order: a reversed rectangle draws nothing and still answers 1.
  if (b->null || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  const RECTL r{rect->left, rect->top, rect->right, rect->bottom};
  return dc->Draw(host::engine::FillCall(r, LookOf(*b), ROP4_PATCOPY, dc->clip)) ? 1 : 0;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  const auto rects = RegionOf(region);
  const auto b = BrushOf(brush);
  if (!rects || !b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Both handles have been checked by now, so an empty region or a null brush is a success with
  // nothing to draw.
  if (b->null || rects->empty()) return TRUE;
  return dc->Draw(host::engine::PaintCall(*rects, LookOf(*b), kMixCopyPen, dc->clip)) ? TRUE : FALSE;
}

BOOL PaintRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  const auto rects = RegionOf(region);
  if (!rects) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Same path as FillRgn, but with the brush selected in the context, so only the region handle
  // can be invalid.
  if (dc->brush.null || rects->empty()) return TRUE;
  return dc->Draw(host::engine::PaintCall(*rects, LookOf(dc->brush), kMixCopyPen, dc->clip)) ? TRUE : FALSE;
}
