// The drawing state of a device context: selected objects, colours, modes,
// text alignment, and the clip region with the region arithmetic behind it.
#include <algorithm>
#include <utility>

#include "engine/clip_region.h"
#include "gdi/device_context.h"
#include "plat/errors.h"

namespace host::gdi {
namespace {

using engine::Intersect;
using engine::IsEmpty;
using engine::NormalizeRects;

// The parts of `a` outside `b`.
std::vector<RECTL> Subtract(const RECTL& a, const RECTL& b) {
  // What is left of a is up to four pieces that do not overlap: full-width bands above and below
  // the cut, then the parts to its left and right. Taking {2,3,5,7} out of {0,0,10,10} leaves
  // {0,0,10,3}, {0,7,10,10}, {0,3,2,7} and {5,3,10,7}, an area of 88 = 100 - 12.
  const RECTL i = Intersect(a, b);
  if (IsEmpty(i)) return {a};
  std::vector<RECTL> out = {{a.left, a.top, a.right, i.top},
                            {a.left, i.bottom, a.right, a.bottom},
                            {a.left, i.top, i.left, i.bottom},
                            {i.right, i.top, a.right, i.bottom}};
  out.erase(std::remove_if(out.begin(), out.end(), [](const RECTL& r) { return IsEmpty(r); }), out.end());
  return out;
}

// Each rectangle of b is cut from what the earlier ones left, so a point survives when it lies
// outside all of b. An empty b leaves a's area as it is.
std::vector<RECTL> Minus(const std::vector<RECTL>& a, const std::vector<RECTL>& b) {
  std::vector<RECTL> left = a;
  for (const RECTL& cut : b) {
    std::vector<RECTL> next;
    for (const RECTL& r : left)
      for (const RECTL& piece : Subtract(r, cut)) next.push_back(piece);
    left = std::move(next);
  }
  return NormalizeRects(left);
}

// Intersects each rectangle of a with each of b and keeps the overlaps that are not empty; if
// either list is empty, so is the result.
std::vector<RECTL> And(const std::vector<RECTL>& a, const std::vector<RECTL>& b) {
  std::vector<RECTL> out;
  for (const RECTL& x : a)
    for (const RECTL& y : b)
      if (const RECTL i = Intersect(x, y); !IsEmpty(i)) out.push_back(i);
  return NormalizeRects(out);
}

// The lists are simply joined, so rectangles that overlap or touch are left for NormalizeRects to
// deal with.
std::vector<RECTL> Or(std::vector<RECTL> a, const std::vector<RECTL>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return NormalizeRects(a);
}

// Judged by the number of rectangles alone, so the list should be normalized first: one area
// stored as two halves would count as COMPLEXREGION.
INT Kind(const std::vector<RECTL>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Returns a copy of the rectangles. No value means the handle is not a region, which is different
// from a region with an empty list.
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
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return nullptr;
  auto found = FindObject(object);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HGDIOBJ previous = nullptr;
  // The object's value is copied into the context beside its handle; drawing reads the copy and
  // does not look the handle up again.
  if (auto* pen = std::get_if<Pen>(&*found)) {
    // A context with nothing selected yet answers with the stock object matching its initial
    // state, so the application gets a handle it can select back later.
    previous = dc->penHandle ? dc->penHandle : GetStockObject(BLACK_PEN);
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
    // The open face belongs to the old font; dropping it makes Face() open the new one when text
    // next needs it.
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
  // Masking off the top byte means CLR_INVALID can't be stored, so that answer stays reserved for
  // a bad handle.
  return std::exchange(dc->textColor, color & 0x00FFFFFF);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->bkColor, color & 0x00FFFFFF);
}

INT SetBkMode(HDC hdc, INT mode) {
  DeviceContext* dc = FindDC(hdc);
  // Both valid modes are nonzero, which leaves 0 to report failure.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

UINT SetTextAlign(HDC hdc, UINT align) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return GDI_ERROR;
  return std::exchange(dc->textAlign, align);
}

UINT GetTextAlign(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->textAlign : GDI_ERROR;
}

INT SetPolyFillMode(HDC hdc, INT mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
  return std::exchange(dc->polyFillMode, mode);
}

INT SetStretchBltMode(HDC hdc, INT mode) {
  DeviceContext* dc = FindDC(hdc);
  // The accepted modes are the consecutive values from BLACKONWHITE to HALFTONE; one outside that
  // range leaves the current mode in place.
  if (!dc || mode < INT(BLACKONWHITE) || mode > INT(HALFTONE)) return 0;
  return std::exchange(dc->stretchMode, mode);
}

INT CombineRgn(HRGN dest, HRGN a, HRGN b, INT mode) {
  const auto ra = RegionRects(a);
  // RGN_COPY takes no second operand, so b may be anything, null included; ra stands in for it to
  // pass the check below.
  const auto rb = mode == RGN_COPY ? ra : RegionRects(b);
  // The destination must already be a region; its old rectangles are replaced. As ra and rb are
  // copies, dest may be the same handle as a or b.
  if (!ra || !rb || !RegionRects(dest)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_REGION;
  }
  std::vector<RECTL> out;
  switch (mode) {
    case RGN_AND: out = And(*ra, *rb); break;
    case RGN_OR: out = Or(*ra, *rb); break;
    // The two differences cannot overlap. For spans 0 to 10 and 5 to 15 they are 0 to 5 and 10 to
    // 15.
    case RGN_XOR: out = Or(Minus(*ra, *rb), Minus(*rb, *ra)); break;
    case RGN_DIFF: out = Minus(*ra, *rb); break;
    case RGN_COPY: out = *ra; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR_REGION;
  }
  // Taken before the list is moved into the destination.
  const INT kind = Kind(out);
  SetRegion(dest, std::move(out));
  return kind;
}

INT SelectClipRgn(HDC hdc, HRGN region) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR_REGION;
  if (!region) {
    // Without a clip region drawing reaches the whole page, a plain rectangle, hence SIMPLEREGION.
    dc->clip.reset();
    return SIMPLEREGION;
  }
  auto rects = RegionRects(region);
  if (!rects) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_REGION;
  }
  // The new clip replaces the old one instead of intersecting it, and being a copy it does not
  // follow later changes to the region. An empty region leaves a clip that is set but empty, which
  // is not the same as no clip.
  dc->clip = *rects;
  return Kind(*rects);
}

INT IntersectClipRect(HDC hdc, INT left, INT top, INT right, INT bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR_REGION;
  // Starting from the current clip means repeated calls can only narrow it: {0,0,100,100} and then
  // {50,50,200,200} leaves {50,50,100,100}.
  const std::vector<RECTL> current = dc->clip ? *dc->clip : WholePage(*dc);
  dc->clip = And(current, {RECTL{left, top, right, bottom}});
  return Kind(*dc->clip);
}
