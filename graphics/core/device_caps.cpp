// What the device reports to the engine: GDIINFO (page geometry, resolution,
// halftone description), DEVINFO (capabilities, fonts, dither, palette) and
// the standard patterns (none).
#include <algorithm>
#include <cstring>

#include "graphics/core/ddi_entry.h"

namespace {

// Bits that hold for every device; MakeDevInfo adds the ones that depend on the block.
constexpr FLONG kGraphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL | GCAPS_HALFTONE |
                                GCAPS_COLOR_DITHER | GCAPS_OPAQUERECT | GCAPS_MONO_DITHER |
                                GCAPS_DITHERONREALIZE | GCAPS_FORCEDITHER;
static_assert(kGraphicsCaps == 0x00A0053D);

// Clears the caller's buffer, then copies as much of the record as it holds.
void CopyOut(void* out, ULONG size, const void* record, size_t recordSize) {
  std::memset(out, 0, size);
  std::memcpy(out, record, std::min<size_t>(size, recordSize));
}

}  // namespace

// Sets the two fields that follow the pixel format; MakeGdiInfo leaves them zero until this call,
// which must come before its CopyOut.
void CfgAdjustGdiInfo(GDIINFO* info, GraphicsPdev* block) {
  const bool eightBit = block->PublicDevice.PixelFormat == kPixel8Bit;
  info->cBitsPixel = eightBit ? 8 : 1;
  info->ulHTOutputFormat = eightBit ? HT_FORMAT_8BPP : HT_FORMAT_1BPP;
}

// Reads state that SetPrivateDevice fills, the palette count included, so it can only run after
// that has succeeded.
void MakeGdiInfo(GDIINFO* out, ULONG size, GraphicsPdev* block) {
  const PrivateDevice& pd = block->PrivateDevice;
  const PaperFormat& pf = pd.GdiPaperFormat;
  const bool portrait = pd.Orientation == DMORIENT_PORTRAIT;
  // The paper format is already turned, but the resolutions are not: 600 x 300 in landscape
  // reports 300 across and 600 down.
  const ULONG logX = ULONG(portrait ? pd.ResolutionX : pd.ResolutionY);
  const ULONG logY = ULONG(portrait ? pd.ResolutionY : pd.ResolutionX);
  GDIINFO gi{};
  gi.ulVersion = 0x400;
  gi.ulTechnology = DT_RASPRINTER;
  // From 0.1 mm to whole millimetres, rounded down: 2035 becomes 203.
  gi.ulHorzSize = ULONG(pf.PrintableWidth / 10);
  gi.ulVertSize = ULONG(pf.PrintableLength / 10);
  gi.ulHorzRes = ULONG(pf.PrintableWidthDots);
  gi.ulVertRes = ULONG(pf.PrintableLengthDots);
  gi.cPlanes = 1;
  gi.ulNumColors = pd.PaletteCount;
  gi.ulNumPalReg = pd.PaletteCount;
  gi.ulLogPixelsX = gi.ulAspectX = logX;
  gi.ulLogPixelsY = gi.ulAspectY = logY;
  gi.ulAspectXY = ULONG(pd.ResolutionHV);
  gi.xStyleStep = 1;
  gi.yStyleStep = 1;
  // One style unit is 1/50 inch: 600 dpi gives 12 dots.
  gi.denStyleStep = LONG(logX / 50);
  gi.ptlPhysOffset = {pf.OriginX, pf.OriginY};
  gi.szlPhysSize = {pf.PaperWidthDots, pf.PaperLengthDots};
  gi.ciDevice = pd.DevHTInfo.ColorInfo;
  gi.ulDevicePelsDPI = pd.DevHTInfo.DevPelsDPI;
  gi.ulPrimaryOrder = PRIMARY_ORDER_ABC;
  gi.ulHTPatternSize = pd.DevHTInfo.HTPatternSize;
  gi.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  CfgAdjustGdiInfo(&gi, block);
  CopyOut(out, size, &gi, sizeof gi);
}

void CfgAdjustDevInfo(DEVINFO* info, GraphicsPdev* block) {
  const PrivateDevice& pd = block->PrivateDevice;
  const bool eightBit = block->PublicDevice.PixelFormat == kPixel8Bit;
  info->iDitherFormat = eightBit ? BMF_8BPP : BMF_1BPP;
  // The private kind is tested because SetPrivateDevice has already replaced a model kind of 0
  // with the default.
  const bool dithered = pd.GraphicsDitherKind >= 1 && pd.GraphicsDitherKind <= 4;
  // A 1-bit device dithers in 16 x 16 cells, an 8-bit one in single pixels; a kind outside 1 to 4
  // reports 0.
  const USHORT cell = dithered ? (eightBit ? 1 : 16) : 0;
  info->cxDither = cell;
  info->cyDither = cell;
}

void MakeDevInfo(DEVINFO* out, ULONG size, GraphicsPdev* block) {
  const PrivateDevice& pd = block->PrivateDevice;
  DEVINFO di{};
  di.flGraphicsCaps = kGraphicsCaps;
  if (pd.DFontFormat.Flags & 0x1) di.flGraphicsCaps |= GCAPS_HORIZSTRIKE;
  if (block->PublicDevice.Flags & kPdfDontJournal) di.flGraphicsCaps |= GCAPS_DONTJOURNAL;
  di.lfDefaultFont = pd.DefaultFont;
  di.lfAnsiVarFont = pd.AnsiVarFont;
  di.lfAnsiFixFont = pd.AnsiFixFont;
  // Stays 0 without device fonts, as DrvEnablePDEV then skips UdgSetDFontFormat.
  di.cFonts = pd.DFontFormat.Count;
  // The block keeps ownership of the palette; DiscardBlock deletes it.
  di.hpalDefault = pd.Palette;
  CfgAdjustDevInfo(&di, block);
  CopyOut(out, size, &di, sizeof di);
}

void MakeSurfPat(HSURF* patterns, ULONG count, GraphicsPdev*) {
  std::fill(patterns, patterns + count, nullptr);
}
