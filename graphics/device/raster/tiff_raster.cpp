// TIFF PCL raster: "\e*b2M", the cursor at (0, start), "\e*r1A", one
// "\e*b<n>W<digit>" and its PackBits bytes per row ("\e*b0W" for a blank
// row), "\e*r0B". The digit follows "W" directly and is not counted in n.
#include "graphics/device/raster/tiff_raster.h"

#include <cstring>

#include "graphics/core/transforms/packbits.h"

namespace q7::raster {
namespace {

const char* RowSuffix(const RasterFrame& f) {
  switch (f.turn) {
    case Turn::kPortrait:
      return "W1";
    case Turn::kLandscape90:
      return f.OneBit() ? "W2" : "W3";
    case Turn::kLandscape270:
      return f.OneBit() ? "W4" : "W5";
  }
  return "W1";
}

}  // namespace

void SendTiffRaster(const RasterFrame& f, const RasterSink& sink) {
  const LONG start = VerticalStart(f);
  CommandText().Text("\x1b*b2M").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(0).Text("X").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(start > 0 ? start : 0).Text("Y").SendTo(sink);
  CommandText().Text("\x1b*r1A").SendTo(sink);
  const char* suffix = RowSuffix(f);
  ULONG last_length = 0, last_packed = 0;  // the row before and its PackBits, still in area 1
  ForEachPrinterRow(f, [&](const PrinterRow& row) {
    if (row.number < 0) {  // padding columns beyond the page's right edge
      last_length = 0;
      return;
    }
    const ULONG fits = row.length < kMaxTiffRowBytes ? row.length : kMaxTiffRowBytes;
    const ULONG length = InkLength(row, fits);
    if (length == 0) {
      last_length = 0;
      CommandText().Text("\x1b*b0W").SendTo(sink);
      return;
    }
    // Labels repeat rows a lot (strokes, bars): a row equal to the one before
    // packs the same, so its packed bytes are sent again.
    const bool repeat = row.previous != nullptr && length == last_length &&
                        (row.repeat || std::memcmp(row.bytes, row.previous, length) == 0);
    const ULONG packed =
        repeat ? last_packed : transforms::PackBitsScratch(f.areas.packed, row.bytes, length);
    last_length = length;
    last_packed = packed;
    CommandText().Text("\x1b*b").Unsigned(packed).Text(suffix).SendTo(sink);
    sink.Write(f.areas.packed, packed);
  });
  CommandText().Text("\x1b*r0B").SendTo(sink);
}

}  // namespace q7::raster
