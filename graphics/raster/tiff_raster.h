// TIFF PCL raster of one page or band: PackBits rows between a raster start
// and end, each row command carrying a digit that says how the row was turned.
#pragma once

#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"

namespace q7::raster {

// Longest row whose PackBits output (at most 3/2 of it, plus one) fits area 1.
constexpr ULONG kMaxTiffRowBytes = (kWorkAreaBytes - 1) * 2 / 3;

// A 1-bit bitmap is read in printer polarity (inverted as read if the frame says so).
void SendTiffRaster(const RasterFrame& frame, const RasterSink& sink);

}  // namespace q7::raster
