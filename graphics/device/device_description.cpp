// The model layer's description of the device: the public device values,
// the paper geometry, the banding format and the default fonts, all from
// the device's settings block and the model's tables.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/core/halftone.h"
#include "graphics/core/page_memory.h"
#include "graphics/core/user_device_hooks.h"
#include "model/model_tables.h"

namespace {

constexpr DWORD kSpoolBufferSize = 1024;
constexpr DWORD kPublicFlags = kPdfBlackWhiteLines | kPdfKeepColorAdjust | kPdfDrawAreaRects;
// Pins the combined flag value, so a change to one of the three flags breaks the build here
// instead of silently changing what the core is told.
static_assert(kPublicFlags == 0x450);
constexpr DWORD kRasterWorkBytes = 0x30000;   // three 64 KB raster work areas
constexpr DWORD kPassThroughBytes = 0x10000;  // PassThroughBuffer

// UdgSetPublicDevice indexes g_DitherList with the result unchecked, so a stored row outside the
// list is replaced by the model's default here.
LONG DitherRow(const SelfDMode* settings) {
  const LONG row = settings->PrivDModeArea.GraphicsDither;
  return row >= 0 && row < kDitherListRows ? row : g_GraphicsDitherDefault;
}

// The public device, the paper geometry and the fonts all take their row from here, so they agree
// on one resolution even when the stored index is out of range.
LONG ResolutionRow(const SelfDMode* settings) {
  const LONG row = settings->PrivDModeArea.ResolutionIndex;
  return row >= 0 && row < kResolutionListRows ? row : g_ResolutionDefault;
}

// Dots of a length in 0.1 mm at `dpi`. Done in 64 bits: a custom paper of
// absurd size gives -1 (a geometry the surface allocator refuses) instead of
// a wrapped value.
LONG Dots(LONG tenthsMm, LONG dpi) {
  // 254 tenths of a millimetre make an inch, and the division drops the fraction: 800 at 203 dpi
  // is 162400 / 254 = 639 dots. A negative length, as when the margins exceed the paper, also ends
  // as -1, unless it is under one dot and truncates to 0.
  const int64_t dots = int64_t(tenthsMm) * dpi / 254;
  return dots < 0 || dots > INT32_MAX ? -1 : LONG(dots);
}

// Stops after LF_FACESIZE - 1 characters, which keeps the last slot for the terminator; a longer
// name is cut.
void CopyFace(WCHAR* out, const char16_t* face) {
  size_t n = 0;
  while (face[n] && n < LF_FACESIZE - 1) {
    out[n] = face[n];
    ++n;
  }
  out[n] = 0;
}

}  // namespace

BOOL UdgSetPublicDevice(GraphicsPdev* block, SelfDMode* settings, LPCWSTR, LPCWSTR) {
  PublicDevice& pub = block->PublicDevice;
  const PrivDModeArea& priv = settings->PrivDModeArea;
  // Has to come before the assignments: whatever is not set below, including the tail of a short
  // dither pattern, stays zero.
  std::memset(&pub, 0, sizeof pub);
  pub.Orientation = priv.Orientation;
  const LONG res = ResolutionRow(settings);
  pub.ResolutionX = UduGetDevResoListHorz(settings, res);
  pub.ResolutionY = UduGetDevResoListVert(settings, res);
  pub.ResolutionHV = UduGetDevResoListHV(settings, res);
  const DitherListEntry& dither = g_DitherList[DitherRow(settings)];
  pub.GraphicsDitherKind = dither.Kind;
  std::memcpy(pub.GraphicsDitherPattern, dither.Pattern, RtgGetDitherSize(dither.Kind));
  pub.DevHTInfo = settings->RegDModeArea.DevHTInfo;
  pub.ColorAdjustment = priv.HTColorAdj;
  // The starting quantity. UdgEscapeSetCopyCount may replace it later, and UdgSendStartPage sends
  // whatever stands here.
  pub.Copies = priv.Copies;
  pub.SpoolBufferSize = kSpoolBufferSize;
  pub.SurfaceKind = kSurfaceEngineBitmap;
  pub.PixelFormat = kPixel1Bit;
  pub.Flags = kPublicFlags | (priv.ColorText ? kPdfDirectFills : 0);
  pub.UserBufferSize[UserBufferRaster] = kRasterWorkBytes;
  pub.UserBufferSize[UserBufferPassThrough] = kPassThroughBytes;
  return TRUE;
}

void UdgSetPaperFormat(PaperFormat* pf, LONG* aux, SelfDMode* settings, LONG orientation) {
  const PrivDModeArea& priv = settings->PrivDModeArea;
  LONG row = UduGetPaperListIndex(settings, priv.PaperSize);
  // A paper the list does not know is laid out as the model's default paper.
  if (row < 0) row = UduGetPaperListIndex(settings, g_PaperResDefault);
  PaperSizePair size{};
  UduGetPaperListSize(settings, row, &size);
  const RECTL& m = g_MarginSize;
  const LONG w = size.Width, l = size.Length;
  const LONG w0 = w - m.left - m.right;
  const LONG l0 = l - m.top - m.bottom;
  const LONG res = ResolutionRow(settings);
  const LONG horz = UduGetDevResoListHorz(settings, res);
  const LONG vert = UduGetDevResoListVert(settings, res);
  LONG hx, vy;
  POINTL origin;
  // Landscape swaps width with length and also the two resolutions, since the page's X then runs
  // along the paper's length: an 800 x 1120 paper becomes 1120 x 800, with X measured at the
  // vertical resolution. The six zeros are the dot fields filled in below.
  if (orientation == DMORIENT_PORTRAIT) {
    *pf = {w, l, w0, l0, 0, 0, 0, 0, 0, 0};
    hx = horz;
    vy = vert;
    origin = {m.left, m.top};
  } else {
    *pf = {l, w, l0, w0, 0, 0, 0, 0, 0, 0};
    hx = vert;
    vy = horz;
    // The margins turn with the page. With LandscapeRotate 0 the paper's bottom edge becomes the
    // page's left and its left edge the top; otherwise the paper's top becomes the left and its
    // right edge the top.
    origin = priv.LandscapeRotate == 0 ? POINTL{m.bottom, m.left} : POINTL{m.top, m.right};
  }
  pf->PaperWidthDots = Dots(pf->PaperWidth, hx);
  pf->PaperLengthDots = Dots(pf->PaperLength, vy);
  pf->PrintableWidthDots = Dots(pf->PrintableWidth, hx);
  pf->PrintableLengthDots = Dots(pf->PrintableLength, vy);
  pf->OriginX = Dots(origin.x, hx);
  pf->OriginY = Dots(origin.y, vy);
  // A caller may pass null; otherwise the array needs room for four values.
  if (aux) std::fill(aux, aux + 4, 0);
}

void UdgSetBandingFormat(BandingFormat* bf, SelfDMode* settings, LONG orientation) {
  PaperFormat pf;
  LONG aux[4];
  UdgSetPaperFormat(&pf, aux, settings, orientation);
  const PrivDModeArea& priv = settings->PrivDModeArea;
  if (orientation == DMORIENT_PORTRAIT)
    bf->RotateCode = kRotatePortrait;
  else
    bf->RotateCode = priv.LandscapeRotate == 1 ? kRotateLandscape270 : kRotateLandscape90;
  // A value outside 0 to 3 leaves the band counts and alignments as the caller had them; only
  // RotateCode is set by then.
  switch (priv.SurfaceToPrint) {
    case 0:  // "Mono -> Mono": one whole-page bitmap
      bf->MinBands = 1;
      bf->MaxBands = 1;
      bf->WidthAlign = 4;
      bf->HeightAlign = 8;
      break;
    case 1:  // "Gray -> Mono": as many bands as an 8-bit page needs
    case 2:  // "Color -> Mono" and "Color -> Color": as a 24-bit page needs
    case 3:
      // The minimum follows from the printable dots, which is why the paper format is worked out
      // first.
      bf->MinBands = RtgCalcBandingNumber(pf.PrintableWidthDots, pf.PrintableLengthDots, 4, 1,
                                          priv.SurfaceToPrint == 1 ? 1 : 2, g_PageMemSize);
      bf->MaxBands = kMaxBands;
      bf->WidthAlign = 4;
      bf->HeightAlign = 1;
      break;
    default:
      break;
  }
}

void UdgSetFontMetrics(LOGFONTW* defaultFont, LOGFONTW* ansiVarFont, LOGFONTW* ansiFixFont, SelfDMode* settings) {
  // At 203 dpi the height below is (2030 + 71) / 72 = 29, stored as -29; GDI reads a negative
  // lfHeight as character height.
  const LONG hdpi = UduGetDevResoListHorz(settings, ResolutionRow(settings));
  // A 10-point cell, rounded up.
  const LONG height = -((hdpi * 10 + 71) / 72);
  struct Face {
    LOGFONTW* font;
    BYTE charSet;
    BYTE pitchAndFamily;
    const char16_t* name;
  };
  const Face faces[] = {
      {defaultFont, SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN, u"\uFF2D\uFF33 \u660E\u671D"},
      {ansiVarFont, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"Helvetica"},
      {ansiFixFont, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Courier"},
  };
  for (const Face& f : faces) {
    // Null skips a font, so a caller can ask for just some of the three.
    if (!f.font) continue;
    *f.font = LOGFONTW{};
    f.font->lfHeight = height;
    f.font->lfWeight = FW_NORMAL;
    f.font->lfOutPrecision = OUT_CHARACTER_PRECIS;
    f.font->lfClipPrecision = CLIP_CHARACTER_PRECIS;
    f.font->lfQuality = DEFAULT_QUALITY;
    f.font->lfCharSet = f.charSet;
    f.font->lfPitchAndFamily = f.pitchAndFamily;
    CopyFace(f.font->lfFaceName, f.name);
  }
}
