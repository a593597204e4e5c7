// The raster frame of a device's current page or band, read from its device
// block, and the sink that writes through the device's spool writer.
#pragma once

#include "graphics/core/device_block.h"
#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"

namespace q7::raster {

// Fills the frame from the current band, the page entry, the settings and user
// buffer 0. FALSE (send nothing) when the bitmap, the work areas or the band
// are missing; band sizes that reach past the bitmap are cut to it. A 1-bit
// bitmap is left as the engine drew it: the senders invert what they read.
BOOL ReadDeviceFrame(GraphicsPdev* block, RasterFrame& frame);

RasterSink DeviceSink(GraphicsPdev* block);

const SelfDMode& DeviceSettings(const GraphicsPdev* block);

// The device's adaptive compressor state, copied out and back.
AdaptiveState LoadAdaptiveState(const GraphicsPdev* block);
void StoreAdaptiveState(GraphicsPdev* block, const AdaptiveState& state);

}  // namespace q7::raster
