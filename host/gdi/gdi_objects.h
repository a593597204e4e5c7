// The application's graphics objects behind HGDIOBJ: pens, brushes, fonts,
// regions and bitmaps in one handle table, with the stock objects that are
// never deleted.
#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/draw_brush.h"
#include "plat/gdi.h"

namespace host::gdi {

struct Pen {
  INT style = PS_SOLID;
  INT width = 1;  // pixels; 0 means 1
  COLORREF color = 0;
};
struct Brush {
  bool null = false;
  bool hatched = false;
  INT hatch = 0;
  COLORREF color = 0;
};
// A font: the application's LOGFONT, or one of the device's own fonts.
struct Font {
  enum Device { None, Default, AnsiVariable, AnsiFixed };
  Device device = None;
  LOGFONTW logfont{};
};
struct Region {
  std::vector<RECTL> rects;  // disjoint
};
// The most rectangles a region holds (16 bytes each): far beyond any label,
// and a bound on what a hostile caller's regions can make the process hold.
inline constexpr size_t kMaxRegionRects = size_t(1) << 18;
// A bitmap of a module's resources: its size and format (the host keeps no pixels).
struct Bitmap {
  LONG width = 0;
  LONG height = 0;
  WORD planes = 1;
  WORD bitsPixel = 1;
};
using GdiObject = std::variant<Pen, Brush, Font, Region, Bitmap>;

HGDIOBJ AddObject(GdiObject object);
// A copy of the object behind a handle (stock objects included).
std::optional<GdiObject> FindObject(HGDIOBJ handle);
// Replaces a region's rectangles; false for a handle that is not a region.
bool SetRegion(HRGN handle, std::vector<RECTL> rects);
bool IsStockObject(HGDIOBJ handle);
// Live objects the application created and has not deleted (stock ones not counted).
size_t LiveObjectCount();

// How the engine draws with a brush or pen colour.
engine::BrushLook LookOf(const Brush& brush);
engine::BrushLook LookOf(COLORREF color);

}  // namespace host::gdi
