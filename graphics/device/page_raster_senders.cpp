// UdgSendPageMemory and the four output-mode senders: each reads the frame of
// the device's current page or band and hands it to its encoder, which reads
// a 1-bit bitmap in printer polarity by inverting the bytes it takes.
#include "graphics/core/user_device_hooks.h"
#include "graphics/raster/adaptive_raster.h"
#include "graphics/device/device_frame.h"
#include "graphics/raster/nocomp_raster.h"
#include "graphics/device/page_raster.h"
#include "graphics/raster/tiff_raster.h"
#include "model/model_tables.h"

using namespace q7::raster;

void DFGSendNoCompMono(GraphicsPdev* block) {
  RasterFrame frame;
  if (!ReadDeviceFrame(block, frame)) return;
  const PrivDModeArea& settings = DeviceSettings(block).PrivDModeArea;
  NoCompOptions options;
  options.raw_rows = settings.NoCompress != 0;
  options.y_start_offset = settings.YStartOffset;
  options.half_turn = frame.turn == Turn::kLandscape270;
  SendNoCompRaster(frame, options, DeviceSink(block));
}

void DFGSendTiffMono(GraphicsPdev* block) {
  RasterFrame frame;
  if (!ReadDeviceFrame(block, frame)) return;
  SendTiffRaster(frame, DeviceSink(block));
}

void DFGSendAdaptMono(GraphicsPdev* block) {
  if (block->PublicDevice.PixelFormat == kPixel8Bit) return;
  RasterFrame frame;
  if (!ReadDeviceFrame(block, frame)) return;
  AdaptiveState state = LoadAdaptiveState(block);
  SendAdaptiveRaster(frame, state, DeviceSink(block));
  StoreAdaptiveState(block, state);
}

void DFGSendAdaptViewMono(GraphicsPdev* block) {
  // Only the document's first page is shown.
  if (block->PrivateDevice.PageCount != 1) return;
  if (block->PublicDevice.PixelFormat == kPixel8Bit) return;
  RasterFrame frame;
  if (!ReadDeviceFrame(block, frame)) return;
  AdaptiveState state = LoadAdaptiveState(block);
  SendViewerStream(frame, state, UdcGetDriverVersion(), DeviceSink(block));
  StoreAdaptiveState(block, state);
}

void UdgSendPageMemory(GraphicsPdev* block) {
  if (!CfgQueryMyDevice(block)) return;
  switch (DeviceSettings(block).PrivDModeArea.SendForm) {
    case kSendNoComp:
      DFGSendNoCompMono(block);
      break;
    case kSendAdaptive:
      DFGSendAdaptMono(block);
      break;
    case kSendViewer:
      DFGSendAdaptViewMono(block);
      break;
    default:  // "Tiff PCL(Standard)" and any value the settings should not hold
      DFGSendTiffMono(block);
      break;
  }
}
