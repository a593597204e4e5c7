// Reading a device's page or band into the raster frame.
#include "graphics/device/device_frame.h"

#include "graphics/core/spool_writer.h"
#include "graphics/transforms/page_transforms.h"

namespace q7::raster {
namespace {

ULONG Clamp(LONG value, ULONG limit) {
  if (value <= 0) return 0;
  return static_cast<ULONG>(value) < limit ? static_cast<ULONG>(value) : limit;
}

ULONG ConvertThroughDevice(void* context, PBYTE out, const BYTE* src, ULONG count, LONG x, LONG y,
                           ULONG flags) {
  return RtgConv08To01PageBitmap(static_cast<GraphicsPdev*>(context), out, src, count, x, y, flags);
}

void WriteThroughDevice(void* context, const BYTE* data, ULONG length) {
  // A failed write is remembered by the spool writer, which drops the rest of the job.
  RtgWriteSpool(static_cast<GraphicsPdev*>(context), data, length);
}

}  // namespace

const SelfDMode& DeviceSettings(const GraphicsPdev* block) {
  return block->SelfDModePtr != nullptr ? *block->SelfDModePtr : block->SelfDMode;
}

BOOL ReadDeviceFrame(GraphicsPdev* block, RasterFrame& f) {
  const PrivateDevice& dev = block->PrivateDevice;
  const PageBitmapInfo& info = dev.PageBitmapInfo;
  PBYTE areas = RtgGetUserBufferPtr(block, UserBufferRaster);
  if (info.Bits == nullptr || areas == nullptr ||
      RtgGetUserBufferSize(block, UserBufferRaster) < kUserBuffer0Bytes) {
    return FALSE;
  }
  if (dev.CurrentBand < 0 || dev.CurrentBand >= kBandTableEntries) return FALSE;
  const BandEntry& band = dev.BandTable[dev.CurrentBand];
  if (info.BytesPerLine <= 0 || info.Lines < 0 || band.BytesPerLine <= 0) return FALSE;

  f = RasterFrame{};
  f.bits = info.Bits;
  f.bitmap_stride = static_cast<ULONG>(info.BytesPerLine);
  f.bitmap_lines = static_cast<ULONG>(info.Lines);
  f.pixel_format = block->PublicDevice.PixelFormat == kPixel8Bit ? 1 : 0;
  f.invert_bits = f.pixel_format == 0;
  f.band_x = band.X;
  f.band_y = band.Y;
  // A column walk reads byte columns of every row: keep them inside a row.
  const ULONG row_bytes = static_cast<ULONG>(
      band.BytesPerLine < info.BytesPerLine ? band.BytesPerLine : info.BytesPerLine);
  f.width = Clamp(band.ValidWidth, f.pixel_format == 0 ? 8 * row_bytes : row_bytes);
  f.column_stride = static_cast<ULONG>(band.BytesPerLine);
  f.page_width = dev.PageEntry.ValidWidth;
  f.page_height = dev.PageEntry.ValidHeight;
  const PrivDModeArea& settings = DeviceSettings(block).PrivDModeArea;
  if (dev.Orientation == DMORIENT_PORTRAIT) {
    f.turn = Turn::kPortrait;
    // Portrait rows are read in place: none past the bitmap.
    f.height = Clamp(band.ValidHeight, f.bitmap_lines);
  } else {
    f.turn = settings.LandscapeRotate == 0 ? Turn::kLandscape90 : Turn::kLandscape270;
    f.height = Clamp(band.ValidHeight, 0xFFFFFFFFu);
  }
  f.areas = {areas, areas + kWorkAreaBytes, areas + 2 * kWorkAreaBytes};
  f.grey = {block, &ConvertThroughDevice};
  return TRUE;
}

RasterSink DeviceSink(GraphicsPdev* block) { return {block, &WriteThroughDevice}; }

AdaptiveState LoadAdaptiveState(const GraphicsPdev* block) {
  return {block->UserDeviceState.PrevValidData, block->UserDeviceState.PrevCompMethod};
}

void StoreAdaptiveState(GraphicsPdev* block, const AdaptiveState& state) {
  block->UserDeviceState.PrevValidData = state.PrevValidData;
  block->UserDeviceState.PrevCompMethod = state.PrevCompMethod;
}

}  // namespace q7::raster
