// Uncompressed graphics raster ("\eGX"): printed rows as blocks of byte-run
// pairs, or each printed row on its own as raw bytes; blank rows cost nothing.
#pragma once

#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"

namespace q7::raster {

struct NoCompOptions {
  bool raw_rows = false;   // each printed row raw, else run-length blocks
  LONG y_start_offset = 0; // vertical start offset of the settings, in dots
  bool half_turn = false;  // landscape under the 270-degree selector
};

// A block is sent once its uncompressed size reaches this many bytes.
constexpr ULONG kNoCompBlockBytes = 8000;
// Widest row whose pairs (two bytes a byte at most) fit area 1 behind a block
// just under the size limit.
constexpr ULONG kMaxNoCompRowBytes = (kWorkAreaBytes - 2 * kNoCompBlockBytes) / 2;

// TRUE if any of the bytes is non-zero (FALSE for length 0).
BOOL CheckLineData(const BYTE* row, ULONG length);

// A 1-bit bitmap is read in printer polarity (inverted as read if the frame says so).
void SendNoCompRaster(const RasterFrame& frame, const NoCompOptions& options,
                      const RasterSink& sink);

}  // namespace q7::raster
