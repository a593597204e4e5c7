// Halftone tiles: the tile each dither kind makes for a grey level, the two
// tables of all 256 tiles built with the system buffers, and the core's
// built-in dither and halftone defaults.
#include <cstring>
#include <initializer_list>

#include "graphics/core/halftone.h"
#include "graphics/core/spool_writer.h"

const LONG s_DefaultDitherMode = kDitherOrdered8;

const BYTE s_DefaultDitherPattern[64] = {
    248, 242, 200, 32,  12,  8,   72,  160,  //
    224, 232, 192, 40,  16,  24,  64,  168,  //
    176, 184, 144, 96,  48,  56,  104, 136,  //
    92,  84,  116, 132, 220, 212, 156, 124,  //
    12,  8,   76,  164, 248, 242, 204, 36,   //
    20,  28,  68,  172, 228, 236, 196, 44,   //
    52,  60,  108, 140, 180, 188, 148, 100,  //
    216, 208, 152, 120, 88,  80,  112, 128,
};

const DEVHTINFO s_DefaultDevHTInfo = {
    HT_FLAG_HAS_BLACK_DYE,
    HT_PATSIZE_8x8_M,
    0,
    {
        {6810, 3050, 0},     // red
        {2260, 6550, 0},     // green
        {1810, 500, 0},      // blue
        {2000, 2450, 0},     // cyan
        {5210, 2100, 0},     // magenta
        {4750, 5100, 0},     // yellow
        {3324, 3474, 10000}, // alignment white
        10000, 10000, 10000, // gammas
        1422, 952,           // magenta and yellow in cyan dye
        787, 495,            // cyan and yellow in magenta dye
        324, 248,            // cyan and magenta in yellow dye
    },
};

const COLORADJUSTMENT s_DefaultHTClrAdj = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};

BYTE CfgGrayOfColor(ULONG rgb) {
  const ULONG r = rgb & 0xFF;
  const ULONG g = (rgb >> 8) & 0xFF;
  const ULONG b = (rgb >> 16) & 0xFF;
  return BYTE((5 * r + 9 * g + 2 * b) >> 4);
}

DWORD RtgGetDitherSize(LONG kind) {
  switch (kind) {
    case kDitherThreshold: return 1;
    case kDitherLineArt: return 256;
    case kDitherOrdered8: return 64;
    case kDitherOrdered16: return 256;
    default: return 0;
  }
}

void CfgMakePhysPat(BYTE* tile, BYTE gray, const BYTE* p, LONG kind) {
  // Row r of the tile is bytes 2r and 2r + 1 (columns 0-7 and 8-15); a set bit is white.
  auto setRow = [tile](int row, BYTE left, BYTE right) {
    tile[2 * row] = left;
    tile[2 * row + 1] = right;
  };
  switch (kind) {
    case kDitherThreshold:
      std::memset(tile, gray >= p[0] ? 0xFF : 0x00, kTileBytes);
      return;
    case kDitherLineArt:
      for (int i = 0; i < 8; ++i) {
        const BYTE b = gray == 255 ? 0xFF : p[(gray & 0xF8) + i];
        setRow(i, b, b);
        setRow(i + 8, b, b);
      }
      return;
    case kDitherOrdered8:
      for (int i = 0; i < 8; ++i) {
        BYTE b = 0xFF;
        for (int c = 0; c < 8; ++c)
          if (gray < p[8 * i + c]) b &= BYTE(~(0x80 >> c));
        setRow(i, b, b);
        setRow(i + 8, b, b);
      }
      return;
    case kDitherOrdered16:
      for (int i = 0; i < 16; ++i) {
        BYTE bytes[2] = {0xFF, 0xFF};
        for (int c = 0; c < 16; ++c)
          if (gray < p[16 * i + c]) bytes[c / 8] &= BYTE(~(0x80 >> (c & 7)));
        setRow(i, bytes[0], bytes[1]);
      }
      return;
    default:
      std::memset(tile, 0x00, kTileBytes);
      return;
  }
}

void InitSystemMemory(GraphicsPdev* block) {
  const PrivateDevice& pd = block->PrivateDevice;
  for (int index : {SystemBufferDitherTable, SystemBufferFillTable}) {
    PBYTE table = CfgGetSysBufferPtr(block, index);
    if (!table || pd.SystemBufferSizes[index] < kHalftoneTableBytes) continue;
    for (int g = 0; g < 256; ++g)
      CfgMakePhysPat(table + kTileBytes * g, BYTE(g), pd.GraphicsDitherPattern, pd.GraphicsDitherKind);
  }
}
