// Test support for the drawing hooks: a device block in a chosen pixel
// format with a real engine bitmap as its page surface, one rendered band,
// the fill tables of the default dither, a pass-through buffer, and solid
// brushes that the driver realises.
#pragma once

#include <memory>
#include <vector>

#include "engine/draw_brush.h"
#include "engine/draw_test_bitmap.h"
#include "graphics/core/ddi_entry.h"
#include "graphics/core/halftone.h"
#include "graphics/core/testing/driver_test_support.h"
#include "model/model_tables.h"

namespace gfxtest {

class HookBench {
 public:
  static constexpr DWORD kModelFlags = kPdfDirectFills | kPdfBlackWhiteLines | kPdfKeepColorAdjust | kPdfDrawAreaRects;

  explicit HookBench(LONG cx = 64, LONG cy = 32, LONG pixelFormat = kPixel1Bit, DWORD flags = kModelFlags)
      : bitmap_(cx, cy, pixelFormat == kPixel8Bit ? BMF_8BPP : BMF_1BPP, pixelFormat == kPixel8Bit ? 255 : 1),
        fill7_(0x10000), fill8_(0x10000), passThrough_(0x10000) {
    GraphicsPdev* b = block_.get();
    bitmap_.Object()->dhpdev = reinterpret_cast<DHPDEV>(b);
    PublicDevice& pub = b->PublicDevice;
    pub.PixelFormat = pixelFormat;
    pub.SurfaceKind = kSurfaceEngineBitmap;
    pub.Flags = flags;
    PrivateDevice& pd = b->PrivateDevice;
    pd.Format1Bit = pixelFormat == kPixel1Bit;
    pd.Format8Bit = pixelFormat == kPixel8Bit;
    pd.FormatOther = !pd.Format1Bit && !pd.Format8Bit;
    const LONG stride = bitmap_.Object()->lDelta;
    pd.PageEntry = BandEntry{0, 0, cx, cy, cx, cy, stride, kBandRender};
    pd.BandTable[0] = pd.PageEntry;
    pd.BandCount = 1;
    pd.CurrentBand = 0;
    pd.BandingFormat.RotateCode = kRotatePortrait;
    pd.GraphicsDitherKind = kDitherOrdered8;
    std::copy(g_Dither_So, g_Dither_So + 64, pd.GraphicsDitherPattern);
    pd.SystemBuffers[SystemBufferDitherTable] = fill7_.data();
    pd.SystemBufferSizes[SystemBufferDitherTable] = DWORD(fill7_.size());
    pd.SystemBuffers[SystemBufferFillTable] = fill8_.data();
    pd.SystemBufferSizes[SystemBufferFillTable] = DWORD(fill8_.size());
    InitSystemMemory(b);
    pd.UserBuffers[UserBufferPassThrough] = passThrough_.data();
    pd.UserBufferSizes[UserBufferPassThrough] = DWORD(passThrough_.size());
    pd.ColorAdjustment.caSize = sizeof(COLORADJUSTMENT);
    pd.ColorAdjustment.caContrast = 7;  // tells the device's adjustment from a caller's
  }

  GraphicsPdev* block() { return block_.get(); }
  SURFOBJ* surface() { return bitmap_.Object(); }
  host::engine::TestBitmap& bitmap() { return bitmap_; }
  BandEntry& band() { return block_->PrivateDevice.BandTable[0]; }
  PrivDModeArea& priv() { return block_->SelfDModePtr->PrivDModeArea; }
  RegDModeArea& tail() { return block_->SelfDModePtr->RegDModeArea; }
  const BYTE* passThrough() const { return passThrough_.data(); }

  // A solid brush of the colour on this surface, realised by the driver when asked.
  std::unique_ptr<host::engine::DrawBrush> Brush(ULONG rgb) {
    return host::engine::DrawBrush::Solid(rgb, surface(), DrvRealizeBrush);
  }
  // The pixel the fill tile of `gray` gives at (x, y) of the surface.
  ULONG TilePixel(BYTE gray, LONG x, LONG y) const {
    const BYTE* tile = fill8_.data() + kTileBytes * gray;
    return (tile[2 * (y & 15) + ((x >> 3) & 1)] >> (7 - (x & 7))) & 1;
  }

 private:
  TestBlock block_;
  host::engine::TestBitmap bitmap_;
  std::vector<BYTE> fill7_, fill8_, passThrough_;
};

}  // namespace gfxtest
