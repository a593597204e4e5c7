// The drawing state of a device context: selected objects, colours, modes,
// text alignment, and the clip region with the region arithmetic behind it.
#include <algorithm>
#include <utility>

#include "engine/clip_region.h"
#include "gdi/device_context.h"
#include "gdi/memory_dcs.h"
#include "plat/errors.h"

namespace host::gdi {
namespace {

using engine::CombineRects;
using engine::RegionOp;

// Rests on the rectangle count alone: none, one, or more than one.
INT Kind(const std::vector<RECTL>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Gives a copy of the rectangles. No value means an unknown handle or an object of another type,
// while an empty region is a value with no rectangles; callers depend on that difference.
std::optional<std::vector<RECTL>> RegionRects(HRGN handle) {
  auto object = FindObject(handle);
  if (!object || !std::holds_alternative<Region>(*object)) return std::nullopt;
  return std::get<Region>(*object).rects;
}

// The page the clip region lives on (a context without a clip region clips to it).
std::vector<RECTL> WholePage(DeviceContext& dc) {
  const GDIINFO& g = dc.device->GdiInfo();
  return {RECTL{0, 0, LONG(g.ulHorzRes), LONG(g.ulVertRes)}};
}

}  // namespace
}  // namespace host::gdi

using namespace host::gdi;

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  // Memory contexts keep their own selections, so they are passed on before FindDC can reject the
  // handle.
  if (IsMemoryDC(hdc)) return SelectIntoMemoryDC(hdc, object);
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return nullptr;
  auto found = FindObject(object);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ previous = nullptr;
  if (auto* pen = std::get_if<Pen>(&*found)) {
    // A context that has had nothing selected holds a null handle; the stock object is named
    // instead, so the caller can always select it back.
    previous = dc->penHandle ? dc->penHandle : GetStockObject(BLACK_PEN);
    // The pen is kept by value next to its handle, so drawing reads this copy and not the object
    // table.
    dc->pen = *pen;
    dc->penHandle = object;
  } else if (auto* brush = std::get_if<Brush>(&*found)) {
    previous = dc->brushHandle ? dc->brushHandle : GetStockObject(WHITE_BRUSH);
    dc->brush = *brush;
    dc->brushHandle = object;
  } else if (auto* font = std::get_if<Font>(&*found)) {
    previous = dc->fontHandle ? dc->fontHandle : GetStockObject(DEVICE_DEFAULT_FONT);
    dc->font = *font;
    dc->fontHandle = object;
    // The open face belongs to the previous font. Without this reset Face() would go on returning
    // it.
    dc->face.reset();
  } else {
    // Selecting a region sets the clip region; the answer is its kind.
    const INT kind = SelectClipRgn(hdc, object);
    return kind == ERROR_REGION ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
  }
  return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  // The top byte is dropped, so 0x02FF0000 is stored as 0x00FF0000 and a stored colour can never
  // equal CLR_INVALID.
  return std::exchange(dc->textColor, color & 0x00FFFFFF);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->bkColor, color & 0x00FFFFFF);
}

INT SetBkMode(HDC hdc, INT mode) {
  DeviceContext* dc = FindDC(hdc);
  // Both valid modes are nonzero, which leaves 0 free to mean failure; the old mode stays in place
  // then.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

UINT SetTextAlign(HDC hdc, UINT align) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return GDI_ERROR;
  // The flags are stored unchecked.
  return std::exchange(dc->textAlign, align);
}

UINT GetTextAlign(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->textAlign : GDI_ERROR;
}

INT SetPolyFillMode(HDC hdc, INT mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  // Polygon reads this mode when it fills; wide outlines use their own.
  return std::exchange(dc->polyFillMode, mode);
}

INT SetStretchBltMode(HDC hdc, INT mode) {
  DeviceContext* dc = FindDC(hdc);
  // The modes are consecutive numbers, so a range check covers them.
  if (!dc || mode < INT(BLACKONWHITE) || mode > INT(HALFTONE)) return 0;
  return std::exchange(dc->stretchMode, mode);
}

INT CombineRgn(HRGN dest, HRGN a, HRGN b, INT mode) {
  const auto ra = RegionRects(a);
  // A copy does not use `b`, which may then be null or invalid.
  const auto rb = mode == RGN_COPY ? ra : RegionRects(b);
  // The target must already be a region. Since `ra` and `rb` are copies, it may also be one of the
  // sources.
  if (!ra || !rb || !RegionRects(dest)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_REGION;
  }
  RegionOp op = RegionOp::kOr;
  switch (mode) {
    case RGN_AND: op = RegionOp::kAnd; break;
    case RGN_OR: op = RegionOp::kOr; break;
    case RGN_XOR: op = RegionOp::kXor; break;
    case RGN_DIFF: op = RegionOp::kDiff; break;
    case RGN_COPY: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR_REGION;
  }
  std::optional<std::vector<RECTL>> combined =
      mode == RGN_COPY ? std::optional(*ra) : CombineRects(*ra, *rb, op, kMaxRegionRects);
  // No value means that the result would need more than kMaxRegionRects rectangles; the target
  // keeps its old contents.
  if (!combined) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return ERROR_REGION;
  }
  std::vector<RECTL> out = std::move(*combined);
  // Taken before the rectangles are moved away.
  const INT kind = Kind(out);
  SetRegion(dest, std::move(out));
  return kind;
}

INT SelectClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR_REGION;
  if (!region) {
    // No clip region means the whole page, a single rectangle, hence SIMPLEREGION.
    dc->clip.reset();
    return SIMPLEREGION;
  }
  auto rects = RegionRects(region);
  if (!rects) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_REGION;
  }
  // Stored as a copy, so later changes to the region do not reach the context. An empty region is
  // stored too: it is not the same as having no clip.
  dc->clip = *rects;
  return Kind(*rects);
}

INT IntersectClipRect(HDC hdc, INT left, INT top, INT right, INT bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR_REGION;
  // Without a clip region the cut starts from the page rectangle, so the result cannot reach
  // beyond the page.
  const std::vector<RECTL> current = dc->clip ? *dc->clip : WholePage(*dc);
  const RECTL cut{left, top, right, bottom};
  // An intersection never has more rectangles than the clip region it cuts.
  dc->clip = *CombineRects(current, std::span(&cut, 1), RegionOp::kAnd);
  // A cut that misses the current clip leaves an empty clip and answers NULLREGION, not a return
  // to the whole page.
  return Kind(*dc->clip);
}
