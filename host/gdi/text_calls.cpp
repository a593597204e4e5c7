// Text of the application side: the string laid out in the selected font
// (glyphs from FreeType along the font's baseline), placed as SetTextAlign
// says, with the opaque background box of OPAQUE mode and the underline and
// strike-out bars, handed to the engine for the driver's DrvTextOut.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/device_context.h"
#include "gdi/gdi_call_log.h"
#include "plat/errors.h"
#include "plat/kernel.h"

namespace host::gdi {
namespace {

struct Layout {
  std::vector<engine::PlacedGlyph> glyphs;  // page coordinates
  double advanceX = 0, advanceY = 0;        // pixels, y down
  // Straight-line distance from first to last pen position, so slanted text measures along its
  // baseline: advances of 30 and -40 give 50.
  double Length() const { return std::hypot(advanceX, advanceY); }
};

// The text's characters, surrogate pairs joined.
std::u32string CodePoints(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

// A coordinate as the engine takes it: far beyond any page either way is as
// good as the edge of the plane the engine's own clip objects use.
LONG ToCoordinate(double v) {
  constexpr double kEdge = 0x40000000;
  return LONG(std::clamp(v, -kEdge, kEdge));
}

// The page the text may land on, widened by how far a glyph's bitmap can
// reach from its pen position (any turn, bold and slanted faces included).
struct PageReach {
  int64_t left, top, right, bottom;
  bool Holds(int64_t x, int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
};

PageReach ReachOf(const DeviceContext& dc, const FaceMetrics& m) {
  const GDIINFO& g = dc.device->GdiInfo();
  const int64_t reach = 2 * (int64_t(m.ascent) + m.descent + m.maxCharWidth) + 16;
  return PageReach{-reach, -reach, int64_t(g.ulHorzRes) + reach, int64_t(g.ulVertRes) + reach};
}

// The pen's travel over the whole text (26.6), from the glyphs' advances
// alone. 64-bit: a long text's sum passes what 32 bits hold.
void Travel(FontFace& face, const std::u32string& chars, int64_t* x, int64_t* y) {
  *x = *y = 0;
  for (char32_t c : chars) {
    const FontFace::Advance a = face.AdvanceOf(c);
    *x += a.x;
    *y += a.y;
  }
}

// What stands for a glyph off the page: no bitmap rows (a blank one-dot
// glyph, as for a space).
engine::GlyphImage BlankGlyph(HGLYPH id) {
  engine::GlyphImage blank;
  blank.id = id;
  blank.size = SIZEL{1, 1};
  return blank;
}

// The glyphs along the baseline from (baseX, baseY). A glyph wholly off the
// page is not rasterised: it stays in the string as a blank glyph at its
// place, since a driver takes the string's length from its glyphs.
Layout LayOut(FontFace& face, const std::u32string& chars, LONG baseX, LONG baseY, const PageReach& page) {
  Layout out;
  out.glyphs.reserve(chars.size());
  int64_t penX = 0, penY = 0;  // 26.6
  for (char32_t c : chars) {
    const int64_t x = baseX + int64_t(std::llround(double(penX) / 64.0));
    const int64_t y = baseY + int64_t(std::llround(double(penY) / 64.0));
    const POINTL at{ToCoordinate(double(x)), ToCoordinate(double(y))};
    if (page.Holds(x, y)) {
      const FontFace::Glyph& g = face.GlyphOf(c);
      out.glyphs.push_back({at, g.image});
      penX += g.advanceX;
      penY += g.advanceY;
    } else {
      const FontFace::Advance a = face.AdvanceOf(c);
      out.glyphs.push_back({at, BlankGlyph(a.id)});
      penX += a.x;
      penY += a.y;
    }
  }
  out.advanceX = double(penX) / 64.0;
  out.advanceY = double(penY) / 64.0;
  return out;
}

std::u16string Ansi(LPCSTR text, INT count) {
  if (!text || count == 0) return {};
  const INT n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
  std::u16string wide(size_t(std::max(n, 0)), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, count, wide.data(), n);
  // With a negative count the conversion includes the terminator, so "AB" yields three units;
  // cutting at the first NUL keeps it from being laid out as a glyph.
  if (count < 0) wide.resize(std::u16string::traits_type::length(wide.c_str()));
  return wide;
}

// The view borrows the caller's characters, so they must outlive its use.
std::u16string_view Wide(LPCWSTR text, INT count) {
  if (!text) return {};
  return count < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(count));
}

BOOL DrawText(HDC hdc, INT x, INT y, std::u16string_view text) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (!dc->inPage) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
  }
  if (text.empty()) return TRUE;
  FontFace* face = dc->Face();
  if (!face) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  const std::u32string chars = CodePoints(text);
  const FaceMetrics& m = face->Metrics();
  const double angle = face->Escapement() / 10.0 * M_PI / 180.0;
  // Along the baseline, and up towards the ascent (y grows downwards).
  const double dx = std::cos(angle), dy = -std::sin(angle);
  const double ux = -std::sin(angle), uy = -std::cos(angle);
  const UINT align = dc->textAlign;
  const bool updateCp = align & TA_UPDATECP;
  const UINT horizontal = align & TA_CENTER;
  // A text placed by its centre or its end needs its length before its glyphs.
  double length = 0;
  if (horizontal == TA_CENTER || horizontal == TA_RIGHT) {
    int64_t travelX, travelY;
    Travel(*face, chars, &travelX, &travelY);
    length = std::hypot(double(travelX) / 64.0, double(travelY) / 64.0);
  }
  const double refX = updateCp ? dc->position.x : x, refY = updateCp ? dc->position.y : y;
  const double along = horizontal == TA_CENTER ? -length / 2 : horizontal == TA_RIGHT ? -length : 0;
  const UINT vertical = align & TA_BASELINE;
  const double up = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? m.descent : -m.ascent;
  const double ox = refX + along * dx + up * ux, oy = refY + along * dy + up * uy;
  const LONG baseX = ToCoordinate(std::round(ox)), baseY = ToCoordinate(std::round(oy));
  Layout l = LayOut(*face, chars, baseX, baseY, ReachOf(*dc, m));
  length = l.Length();
  if (updateCp && horizontal != TA_CENTER) {
    const double moved = horizontal == TA_RIGHT ? -length : length;
    dc->position = POINT{ToCoordinate(std::round(refX + moved * dx)), ToCoordinate(std::round(refY + moved * dy))};
  }

  engine::TextSpec spec;
  spec.text.assign(text.begin(), text.end());
  spec.glyphs = std::move(l.glyphs);
  // The text's box: its cell from the ascent down to the descent.
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (double a : {0.0, length})
    for (double b : {double(m.ascent), -double(m.descent)}) {
      const double px = ox + a * dx + b * ux, py = oy + a * dy + b * uy;
      left = std::min(left, px), right = std::max(right, px), top = std::min(top, py), bottom = std::max(bottom, py);
    }
  spec.background = RECTL{ToCoordinate(std::floor(left)), ToCoordinate(std::floor(top)), ToCoordinate(std::ceil(right)),
                          ToCoordinate(std::ceil(bottom))};
  if (dc->bkMode == OPAQUE) spec.opaque = spec.background;
  spec.fore = LookOf(dc->textColor);
  spec.back = LookOf(dc->bkColor);
  const LOGFONTW lf = dc->LogFont();
  if (face->Escapement() % 3600 == 0 && (lf.lfUnderline || lf.lfStrikeOut)) {
    const LONG end = ToCoordinate(baseX + std::round(length));
    const LONG t = m.underlineThickness;
    if (lf.lfUnderline) spec.bars.push_back(RECTL{baseX, baseY + m.underlinePosition, end, baseY + m.underlinePosition + t});
    if (lf.lfStrikeOut) {
      const LONG at = baseY - m.emHeight * 3 / 10;
      spec.bars.push_back(RECTL{baseX, at, end, at + t});
    }
  }
  return dc->Draw(engine::TextCall(std::move(spec), dc->clip)) ? TRUE : FALSE;
}

BOOL Extent(HDC hdc, std::u16string_view text, SIZE* size) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  FontFace* face = dc->Face();
  if (!face || !size) {
    SetLastError(face ? ERROR_INVALID_PARAMETER : ERROR_GEN_FAILURE);
    return FALSE;
  }
  int64_t travelX, travelY;
  Travel(*face, CodePoints(text), &travelX, &travelY);
  size->cx = ToCoordinate(std::round(std::hypot(double(travelX) / 64.0, double(travelY) / 64.0)));
  size->cy = face->Metrics().ascent + face->Metrics().descent;
  return TRUE;
}

}  // namespace
}  // namespace host::gdi

using namespace host::gdi;

namespace {

BOOL RecordedText(HDC hdc, INT x, INT y, std::u16string_view text) {
  if (GdiCallLogging())
    if (const DeviceContext* dc = FindDC(hdc))
      RecordGdiCall({"TextOut", {x, y, LONG(dc->textAlign)}, std::u16string(text), {}});
  return DrawText(hdc, x, y, text);
}

}  // namespace

BOOL TextOutW(HDC hdc, INT x, INT y, LPCWSTR text, INT count) { return RecordedText(hdc, x, y, Wide(text, count)); }

BOOL TextOutA(HDC hdc, INT x, INT y, LPCSTR text, INT count) { return RecordedText(hdc, x, y, Ansi(text, count)); }

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, INT count, SIZE* size) {
  return Extent(hdc, Wide(text, count), size);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, INT count, SIZE* size) {
  return Extent(hdc, Ansi(text, count), size);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  FontFace* face = dc->Face();
  if (!face || !tm) {
    SetLastError(face ? ERROR_INVALID_PARAMETER : ERROR_GEN_FAILURE);
    return FALSE;
  }
  const FaceMetrics& m = face->Metrics();
  const LOGFONTW lf = dc->LogFont();
  *tm = TEXTMETRICW{};
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmHeight = m.ascent + m.descent;
  // Clamped so that an em taller than the cell gives 0; a height of 50 with an em of 40 gives 10.
  tm->tmInternalLeading = std::max<LONG>(tm->tmHeight - m.emHeight, 0);
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  // A weight of 0 means no preference and is reported as 400.
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = LONG(dc->device->GdiInfo().ulLogPixelsX);
  tm->tmDigitizedAspectY = LONG(dc->device->GdiInfo().ulLogPixelsY);
  tm->tmFirstChar = u' ';
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = u'?';
  tm->tmBreakChar = u' ';
  // Style, pitch and character set are copied from the logical font, not derived from the face's
  // metrics.
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  tm->tmPitchAndFamily = lf.lfPitchAndFamily;
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}
