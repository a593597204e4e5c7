// Grey levels, dither kinds and the halftone tiles that show a grey level on
// a 1-bit page; the brush realisation the engine asks for.
#pragma once

#include "graphics/core/device_block.h"

constexpr LONG kDitherThreshold = 1;
constexpr LONG kDitherLineArt = 2;
constexpr LONG kDitherOrdered8 = 3;
constexpr LONG kDitherOrdered16 = 4;

// 256 tiles of 16 rows of 16 bits (a set bit is white), one per grey level.
constexpr DWORD kTileBytes = 32;
constexpr DWORD kHalftoneTableBytes = 256 * kTileBytes;
using HalftoneTile = BYTE[kTileBytes];
struct HalftonePatternTable {
  BYTE Tiles[256][kTileBytes];
};
static_assert(sizeof(HalftonePatternTable) == 8192);

// The driver's realisation of a solid colour brush.
struct RealizedBrush {
  ULONG Color;  // the engine's request: RB_DITHERCOLOR | RGB
  USHORT Gray;
  ULONG Valid;
};

// (5 R + 9 G + 2 B) >> 4 of a 0x00BBGGRR colour.
BYTE CfgGrayOfColor(ULONG rgb);
// Pattern bytes of a dither kind (1, 256, 64, 256; 0 for any other kind).
DWORD RtgGetDitherSize(LONG kind);
// The tile of grey level `gray` for a dither kind and its pattern.
void CfgMakePhysPat(BYTE* tile, BYTE gray, const BYTE* pattern, LONG kind);
// Builds the tables of system buffers 7 and 8 from the graphics dither.
void InitSystemMemory(GraphicsPdev* block);

BOOL CfgGetBrushValue(GraphicsPdev* block, BRUSHOBJ* brush, BYTE* gray, ULONG* color);
BOOL CfgQueryResolvedBrush(GraphicsPdev* block, BRUSHOBJ* brush);
BOOL CfgQueryValidBrush(GraphicsPdev* block, BRUSHOBJ* brush);
// A brush or halftone origin moved into the current band (negative points stay).
void CfgShiftPatternOrigin(GraphicsPdev* block, POINTL* out, const POINTL* in);

// The core's built-in halftone defaults.
extern const LONG s_DefaultDitherMode;
extern const BYTE s_DefaultDitherPattern[64];
extern const DEVHTINFO s_DefaultDevHTInfo;
extern const COLORADJUSTMENT s_DefaultHTClrAdj;
