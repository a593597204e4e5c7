// Decoders for the printer's raster, written from the command formats:
//  - TIFF PCL raster: "\e*b2M", "\e*p<n>X", "\e*p<n>Y", "\e*r1A", rows
//    "\e*b<n>W<digit>" + n PackBits bytes or "\e*b0W", "\e*r0B";
//  - adaptive PCL raster: "\e*b5M", the same cursor and start, transfers
//    "\e*b<n>W<two digits>" + n bytes of row records, "\e*r0B";
//  - uncompressed graphics: "\eH<x>", "\eV<y>", then "\eGX<bytes>,<rows>,1,"
//    + (count, byte) pairs ending in a zero pair, or "\eGX<bytes>,1,0," + bytes.
// Any other command runs to the next ESC and is kept as text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/dot_canvas.h"

namespace q7::testing {

using Row = std::vector<uint8_t>;

// One row record of the adaptive raster or the viewer stream.
struct RowRecord {
  int method = 0;
  uint32_t count = 0;  // data bytes (0, 2, 3) or rows (4, 5)
};

// One "\e*bnW" transfer of an adaptive raster block.
struct AdaptiveTransfer {
  std::string suffix;  // the two digits after "W"
  std::vector<RowRecord> records;
};

struct RasterBlock {
  int compression = 0;  // 2 TIFF, 5 adaptive
  long x = 0, y = 0;    // cursor when raster graphics started
  std::vector<Row> rows;
  std::vector<std::string> row_suffixes;       // TIFF: digit after "W" per row ("" for "\e*b0W")
  std::vector<AdaptiveTransfer> transfers;     // adaptive
  bool ended = false;                          // "\e*r0B" seen
};

struct Graphic {
  long h = 0, v = 0;
  bool raw = false;
  long bytes = 0, rows = 0;  // the two numbers of "\eGX"
  std::vector<Row> data;     // rows of bytes / rows bytes each
};

struct PrinterStream {
  std::vector<RasterBlock> rasters;
  std::vector<Graphic> graphics;
  std::vector<std::string> commands;  // every other command, in order
  std::string error;                  // empty when the stream decoded
  bool ok() const { return error.empty(); }
  // The dots of every raster block and graphic, each at its position.
  DotCanvas Paint() const;
};

PrinterStream DecodePrinterStream(std::span<const uint8_t> bytes);

// Decodes adaptive row records (method, 16-bit count, data) against the row
// before; `low_first` for the viewer's byte order. Appends rows to `rows`.
// Returns false (with `error`) on a malformed record.
bool DecodeRowRecords(std::span<const uint8_t> data, bool low_first, std::vector<Row>& rows,
                      std::vector<RowRecord>& records, std::string& error);

}  // namespace q7::testing
