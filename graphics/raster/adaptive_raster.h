// Adaptive PCL raster (compression method 5) and the viewer stream: the rows
// of a page or band as row records gathered into blocks of about 32 KB.
#pragma once

#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"

namespace q7::raster {

// A block is sent once it holds more than this many bytes; kept signed, so a
// row too wide for a positive limit sends every row as a block of its own.
constexpr LONG AdaptiveBlockLimit(ULONG row_bytes) {
  return 32768 - 5 * static_cast<LONG>(row_bytes < 0x10000 ? row_bytes : 0x10000);
}

// A 1-bit bitmap is read in printer polarity (inverted as read if the frame
// says so); 8-bit frames send nothing.
void SendAdaptiveRaster(const RasterFrame& frame, AdaptiveState& state, const RasterSink& sink);

// The viewer stream's 36-byte header.
#pragma pack(push, 1)
struct ViewerHeader {
  char Magic[4];       // "RURA"
  char Format[4];      // "0.01"
  char Major[2];       // driver version, high byte, two digits
  char Minor[2];       // driver version, low byte, two digits
  char Kind[4];        // "0102"
  DWORD BitsFlag;      // 1 for 1-bit rows, else 2
  DWORD Width;         // pixels
  DWORD Height;        // rows
  DWORD ImageBytes;    // height x bytes per row
  DWORD One;           // 1
};
#pragma pack(pop)
static_assert(sizeof(ViewerHeader) == 36);
static_assert(offsetof(ViewerHeader, BitsFlag) == 16 && offsetof(ViewerHeader, Width) == 20 &&
              offsetof(ViewerHeader, Height) == 24 && offsetof(ViewerHeader, ImageBytes) == 28 &&
              offsetof(ViewerHeader, One) == 32);

// Formats and writes the viewer header (all numbers little-endian).
void S_MakeViewerHeader(const RasterSink& sink, WORD driver_version, ULONG width, ULONG height,
                        BOOL one_bit, ULONG bytes_per_row);

// The viewer stream of one page or band: header, records with low-byte-first
// counts in pieces of about 32 KB, end mark FF 00 00. Turned pages carry
// exactly as many rows as the header's height.
void SendViewerStream(const RasterFrame& frame, AdaptiveState& state, WORD driver_version,
                      const RasterSink& sink);

}  // namespace q7::raster
