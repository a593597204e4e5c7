// Text of the application side: the string laid out in the selected font
// (glyphs from FreeType along the font's baseline), placed as SetTextAlign
// says, with the opaque background box of OPAQUE mode and the underline and
// strike-out bars, handed to the engine for the driver's DrvTextOut.
#include <cmath>
#include <string>
#include <vector>

#include "gdi/device_context.h"
#include "gdi/gdi_call_log.h"
#include "plat/errors.h"
#include "plat/kernel.h"

namespace host::gdi {
namespace {

struct Layout {
  std::vector<engine::PlacedGlyph> glyphs;  // relative to the baseline origin
  double advanceX = 0, advanceY = 0;        // pixels, y down
  double Length() const { return std::hypot(advanceX, advanceY); }
};

Layout LayOut(FontFace& face, std::u16string_view text) {
  Layout out;
  LONG penX = 0, penY = 0;  // 26.6
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    const FontFace::Glyph& g = face.GlyphOf(c);
    out.glyphs.push_back({POINTL{LONG(std::lround(penX / 64.0)), LONG(std::lround(penY / 64.0))}, g.image});
    penX += g.advanceX;
    penY += g.advanceY;
  }
  out.advanceX = penX / 64.0;
  out.advanceY = penY / 64.0;
  return out;
}

std::u16string Ansi(LPCSTR text, INT count) {
  if (!text || count == 0) return {};
  const INT n = MultiByteToWideChar(CP_ACP, 0, text, count, nullptr, 0);
  std::u16string wide(size_t(std::max(n, 0)), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, count, wide.data(), n);
  if (count < 0) wide.resize(std::u16string::traits_type::length(wide.c_str()));
  return wide;
}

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
  const Layout l = LayOut(*face, text);
  const FaceMetrics& m = face->Metrics();
  const double angle = face->Escapement() / 10.0 * M_PI / 180.0;
  // Along the baseline, and up towards the ascent (y grows downwards).
  const double dx = std::cos(angle), dy = -std::sin(angle);
  const double ux = -std::sin(angle), uy = -std::cos(angle);
  const double length = l.Length();
  const UINT align = dc->textAlign;
  const bool updateCp = align & TA_UPDATECP;
  const double refX = updateCp ? dc->position.x : x, refY = updateCp ? dc->position.y : y;
  const UINT horizontal = align & TA_CENTER;
  const double along = horizontal == TA_CENTER ? -length / 2 : horizontal == TA_RIGHT ? -length : 0;
  const UINT vertical = align & TA_BASELINE;
  const double up = vertical == TA_BASELINE ? 0 : vertical == TA_BOTTOM ? m.descent : -m.ascent;
  const double ox = refX + along * dx + up * ux, oy = refY + along * dy + up * uy;
  if (updateCp && horizontal != TA_CENTER) {
    const double moved = horizontal == TA_RIGHT ? -length : length;
    dc->position = POINT{LONG(std::lround(refX + moved * dx)), LONG(std::lround(refY + moved * dy))};
  }

  engine::TextSpec spec;
  spec.text.assign(text.begin(), text.end());
  const LONG baseX = LONG(std::lround(ox)), baseY = LONG(std::lround(oy));
  for (const engine::PlacedGlyph& g : l.glyphs)
    spec.glyphs.push_back({POINTL{baseX + g.position.x, baseY + g.position.y}, g.image});
  // The text's box: its cell from the ascent down to the descent.
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (double a : {0.0, length})
    for (double b : {double(m.ascent), -double(m.descent)}) {
      const double px = ox + a * dx + b * ux, py = oy + a * dy + b * uy;
      left = std::min(left, px), right = std::max(right, px), top = std::min(top, py), bottom = std::max(bottom, py);
    }
  spec.background = RECTL{LONG(std::floor(left)), LONG(std::floor(top)), LONG(std::ceil(right)), LONG(std::ceil(bottom))};
  if (dc->bkMode == OPAQUE) spec.opaque = spec.background;
  spec.fore = LookOf(dc->textColor);
  spec.back = LookOf(dc->bkColor);
  const LOGFONTW lf = dc->LogFont();
  if (face->Escapement() % 3600 == 0 && (lf.lfUnderline || lf.lfStrikeOut)) {
    const LONG end = baseX + LONG(std::lround(length));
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
  size->cx = LONG(std::lround(LayOut(*face, text).Length()));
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
  tm->tmInternalLeading = std::max<LONG>(tm->tmHeight - m.emHeight, 0);
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = LONG(dc->device->GdiInfo().ulLogPixelsX);
  tm->tmDigitizedAspectY = LONG(dc->device->GdiInfo().ulLogPixelsY);
  tm->tmFirstChar = u' ';
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = u'?';
  tm->tmBreakChar = u' ';
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  tm->tmPitchAndFamily = lf.lfPitchAndFamily;
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}
