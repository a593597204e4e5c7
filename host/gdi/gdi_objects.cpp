// The handle table of pens, brushes, fonts and regions, the stock objects,
// and the creation and deletion calls of the application side.
#include "gdi/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/clip_region.h"
#include "plat/errors.h"

namespace host::gdi {
namespace {

// One lock guards both the map and the counter. Handles step by 4 from 0x7000 and are not given
// out again, so a stale handle finds nothing instead of a newer object.
struct ObjectTable {
  std::mutex lock;
  std::map<uintptr_t, GdiObject> objects;
  uintptr_t next = 0x7000;
};

ObjectTable& Table() {
  static auto* table = new ObjectTable;
  return *table;
}

// Stock objects live at fixed handles of their own.
constexpr uintptr_t kStockBase = 0x6000;
// Covers indexes 0 to 17, so stock handles run from 0x6000 to 0x6044 and stay below the table's
// first handle.
constexpr INT kStockCount = 18;
HGDIOBJ StockHandle(INT index) { return reinterpret_cast<HGDIOBJ>(kStockBase + uintptr_t(index) * 4); }

// Builds the object afresh on each call. Stock objects therefore need no lock and are not counted
// by LiveObjectCount. An index without a case gives nullopt, which GetStockObject turns into a
// null handle.
std::optional<GdiObject> Stock(INT index) {
  switch (index) {
    case WHITE_BRUSH: return Brush{false, false, 0, RGB(255, 255, 255)};
    case LTGRAY_BRUSH: return Brush{false, false, 0, RGB(192, 192, 192)};
    case GRAY_BRUSH: return Brush{false, false, 0, RGB(128, 128, 128)};
    case DKGRAY_BRUSH: return Brush{false, false, 0, RGB(64, 64, 64)};
    case BLACK_BRUSH: return Brush{false, false, 0, RGB(0, 0, 0)};
    case NULL_BRUSH: return Brush{true, false, 0, 0};
    case WHITE_PEN: return Pen{PS_SOLID, 1, RGB(255, 255, 255)};
    case BLACK_PEN: return Pen{PS_SOLID, 1, RGB(0, 0, 0)};
    case NULL_PEN: return Pen{PS_NULL, 1, 0};
    case ANSI_FIXED_FONT: return Font{Font::AnsiFixed, {}};
    case ANSI_VAR_FONT: return Font{Font::AnsiVariable, {}};
    case DEVICE_DEFAULT_FONT: return Font{Font::Default, {}};
    default: return std::nullopt;
  }
}

}  // namespace

// The table owns the object from here until DeleteObject is called with the returned handle.
HGDIOBJ AddObject(GdiObject object) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  const uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

// Returns a copy, so the result stays usable after the lock is released, even if another thread
// deletes the object. Changes to the copy don't reach the table; a region is changed through
// SetRegion.
std::optional<GdiObject> FindObject(HGDIOBJ handle) {
  const auto id = reinterpret_cast<uintptr_t>(handle);
  // A value between two stock handles, such as 0x6002, goes on to the table lookup and is not
  // found there.
  if (id >= kStockBase && id < kStockBase + kStockCount * 4 && (id - kStockBase) % 4 == 0)
    return Stock(INT((id - kStockBase) / 4));
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.objects.find(id);
  if (it == t.objects.end()) return std::nullopt;
  return it->second;
}

// Replaces the whole list under the lock. A stock handle, an unknown one or one of another kind
// returns false and changes nothing.
bool SetRegion(HRGN handle, std::vector<RECTL> rects) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.objects.end() || !std::holds_alternative<Region>(it->second)) return false;
  std::get<Region>(it->second).rects = std::move(rects);
  return true;
}

bool IsStockObject(HGDIOBJ handle) {
  const auto id = reinterpret_cast<uintptr_t>(handle);
  return id >= kStockBase && id < kStockBase + kStockCount * 4;
}

size_t LiveObjectCount() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  return t.objects.size();
}

// The look does not say that a brush is null: NULL_BRUSH would come out with colour 0, black, so a
// caller has to deal with it beforehand.
engine::BrushLook LookOf(const Brush& brush) {
  if (!brush.hatched) return LookOf(brush.color);
  engine::BrushLook look;
  look.kind = engine::BrushKind::Hatch;
  look.hatch = ULONG(brush.hatch);
  look.color = brush.color & 0x00FFFFFF;
  look.background = RGB(255, 255, 255);
  return look;
}

engine::BrushLook LookOf(COLORREF color) {
  engine::BrushLook look;
  look.color = color & 0x00FFFFFF;
  return look;
}

}  // namespace host::gdi

using namespace host::gdi;

HPEN CreatePen(INT style, INT width, COLORREF color) {
  if (style != PS_SOLID && style != PS_NULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A width of zero or less becomes one, and the colour's top byte is dropped.
  return AddObject(Pen{style, std::max(width, 1), color & 0x00FFFFFF});
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(Brush{false, false, 0, color & 0x00FFFFFF}); }

HBRUSH CreateHatchBrush(INT hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return AddObject(Brush{false, true, hatch, color & 0x00FFFFFF});
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Font f;
  f.logfont = *font;
  // The caller's array may be filled to the end, so the last element is cleared to guarantee a
  // terminated name.
  f.logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return AddObject(f);
}

HFONT CreateFontW(INT height, INT width, INT escapement, INT orientation, INT weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeOut);
  lf.lfCharSet = BYTE(charSet);
  lf.lfOutPrecision = BYTE(outPrecision);
  lf.lfClipPrecision = BYTE(clipPrecision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitchAndFamily);
  // Stops one short of the array, whose last element is still zero from the initialiser. A null
  // face leaves the name empty.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HGDIOBJ GetStockObject(INT index) { return Stock(index) ? StockHandle(index) : nullptr; }

BOOL DeleteObject(HGDIOBJ object) {
  // Stock objects are not in the table, so deleting one succeeds and has no effect.
  if (IsStockObject(object)) return TRUE;
  auto& t = Table();
  std::lock_guard guard(t.lock);
  // Nothing is erased for a null handle or one already deleted, and the call fails.
  if (t.objects.erase(reinterpret_cast<uintptr_t>(object)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Corners may come in either order: (50, 40, 10, 10) is stored as (10, 10, 50, 40). An empty
// rectangle still yields a valid handle, to a region with no rectangles.
HRGN CreateRectRgn(INT left, INT top, INT right, INT bottom) {
  Region r;
  const RECTL rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (!host::engine::IsEmpty(rect)) r.rects.push_back(rect);
  return AddObject(std::move(r));
}

HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data) {
  // The size test runs before any header field is read. Dividing the remaining bytes avoids an
  // overflow that multiplying nCount could cause: with 24 bytes after the header and 16 per
  // rectangle, one fits and a count of two is refused.
  const RGNDATAHEADER* h = data ? &data->rdh : nullptr;
  // The rectangles must lie inside the `count` bytes the caller gave.
  if (transform || !h || count < sizeof(RGNDATAHEADER) || h->dwSize != sizeof(RGNDATAHEADER) ||
      h->iType != RDH_RECTANGLES || h->nCount > (count - sizeof(RGNDATAHEADER)) / sizeof(RECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECTL> rects(h->nCount);
  for (DWORD i = 0; i < h->nCount; ++i) {
    RECT r;
    // Copied bytewise because the buffer is a char array that need not be aligned for a RECT.
    std::memcpy(&r, reinterpret_cast<const char*>(data) + offsetof(RGNDATA, Buffer) + i * sizeof(RECT), sizeof r);
    rects[i] = RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                     std::max(r.top, r.bottom)};
  }
  // The input rectangles may overlap, so they are combined with an empty list, under the limit on
  // a region's size.
  auto combined = host::engine::CombineRects(rects, {}, host::engine::RegionOp::kOr, kMaxRegionRects);
  if (!combined) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return AddObject(Region{std::move(*combined)});
}
