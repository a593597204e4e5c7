// Colours as the engine asks for them: DrvDitherColor (the 16 x 16 tile of a
// colour's grey), DrvRealizeBrush (a solid colour's grey level kept with the
// brush), and the grey of a brush for the drawing code.
#include <cstring>

#include "graphics/core/ddi_entry.h"
#include "graphics/core/halftone.h"
#include "graphics/core/spool_writer.h"
#include "plat/errors.h"

namespace {

constexpr ULONG kNotSolid = 0xFFFFFFFF;

bool KnownPixelFormat(const GraphicsPdev* block) {
  return block->PublicDevice.PixelFormat == kPixel1Bit || block->PublicDevice.PixelFormat == kPixel8Bit;
}

}  // namespace

// DrvDitherColor: DCR_DRIVER with the colour's tile (1-bit: 16 rows of 4
// bytes; 8-bit: the grey level as palette index), or DCR_SOLID (with error
// 87 for a bad device) when the engine should use a solid colour.
ULONG DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG rgb, ULONG* pul) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return DCR_SOLID;
  }
  const PrivateDevice& pd = block->PrivateDevice;
  if (!KnownPixelFormat(block) || !pul) return DCR_SOLID;
  const BYTE gray = CfgGrayOfColor(rgb);
  if (pd.GraphicsDitherKind < kDitherThreshold || pd.GraphicsDitherKind > kDitherOrdered16) return DCR_SOLID;
  if (block->PublicDevice.PixelFormat == kPixel8Bit) {
    pul[0] = gray;
    return DCR_DRIVER;
  }
  BYTE computed[kTileBytes];
  const BYTE* tile;
  if (const PBYTE table = CfgGetSysBufferPtr(block, SystemBufferDitherTable)) {
    tile = table + kTileBytes * gray;
  } else {
    CfgMakePhysPat(computed, gray, pd.GraphicsDitherPattern, pd.GraphicsDitherKind);
    tile = computed;
  }
  // The engine's 16 x 16 dither bitmap has 4-byte rows: the tile row's two
  // bytes, then two zero bytes.
  for (int row = 0; row < 16; ++row) {
    BYTE scan[4] = {tile[2 * row], tile[2 * row + 1], 0, 0};
    std::memcpy(&pul[row], scan, sizeof scan);
  }
  return DCR_DRIVER;
}

// DrvRealizeBrush: only the engine's dither-colour requests are realised, as
// the colour's grey level. FALSE otherwise: 87 for a bad device or any other
// request, 122 when the engine has no memory for the realisation.
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG iHatch) {
  GraphicsPdev* block = DeviceOfSurface(psoTarget);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!KnownPixelFormat(block)) return FALSE;
  if (!(iHatch & RB_DITHERCOLOR) || iHatch == kNotSolid || !pbo) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* rb = static_cast<RealizedBrush*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(RealizedBrush)));
  if (!rb) {
    EngSetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(rb, 0, sizeof *rb);
  rb->Color = iHatch;
  rb->Gray = CfgGrayOfColor(iHatch & 0x00FFFFFF);
  rb->Valid = 1;
  return TRUE;
}

BOOL CfgQueryResolvedBrush(GraphicsPdev*, BRUSHOBJ* brush) { return brush && brush->iSolidColor != kNotSolid; }

BOOL CfgQueryValidBrush(GraphicsPdev* block, BRUSHOBJ* brush) {
  const ULONG colors = block->PublicDevice.PixelFormat == kPixel8Bit ? 256 : 2;
  return brush && brush->iSolidColor < colors;
}

BOOL CfgGetBrushValue(GraphicsPdev* block, BRUSHOBJ* brush, BYTE* gray, ULONG* color) {
  if (!brush) return FALSE;
  const RealizedBrush* rb = static_cast<const RealizedBrush*>(brush->pvRbrush);
  if (CfgQueryResolvedBrush(block, brush)) {
    if (!rb && CfgQueryValidBrush(block, brush)) rb = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
  } else if (KnownPixelFormat(block)) {
    if (!rb) rb = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
  }
  if (!rb || !rb->Valid) return FALSE;
  if (gray) *gray = BYTE(rb->Gray);
  if (color) *color = rb->Color;
  return TRUE;
}

void CfgShiftPatternOrigin(GraphicsPdev* block, POINTL* out, const POINTL* in) {
  if (in->x >= 0 && in->y >= 0)
    *out = {in->x - block->PrivateDevice.BandOriginX, in->y - block->PrivateDevice.BandOriginY};
  else
    *out = *in;
}
