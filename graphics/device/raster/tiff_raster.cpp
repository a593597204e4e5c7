// TIFF PCL raster: "\e*b2M", the cursor at (0, start), "\e*r1A", one
// "\e*b<n>W<digit>" and its PackBits bytes per row ("\e*b0W" for a blank
// row), "\e*r0B". The digit follows "W" directly and is not counted in n.
#include "graphics/device/raster/tiff_raster.h"

#include <array>
#include <cstring>
#include <string_view>

#include "graphics/core/transforms/cpu_features.h"
#include "graphics/core/transforms/packbits.h"
#include "graphics/device/raster/tiff_commands.h"
#include "graphics/device/raster/tiff_portrait.h"

namespace q7::raster {
namespace {

using tiff::BlankRows;
using tiff::kCommandRoom;
using tiff::PutRowCommand;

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

namespace tiff {

bool OnePassPortrait(const RasterFrame& f) {
  const ULONG rb = f.RowBytes();
  return f.turn == Turn::kPortrait && f.OneBit() && f.invert_bits && rb > 0 &&
         rb <= kOnePassRowBytes && transforms::Vectors() == transforms::VectorLevel::kAvx512;
}

}  // namespace tiff

void SendTiffRaster(const RasterFrame& f, const RasterSink& sink) {
  const LONG start = VerticalStart(f);
  CommandText().Text("\x1b*b2M").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(0).Text("X").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(start > 0 ? start : 0).Text("Y").SendTo(sink);
  CommandText().Text("\x1b*r1A").SendTo(sink);
  if (tiff::OnePassPortrait(f)) {
    tiff::SendPortraitRowsAvx512(f, sink);
    CommandText().Text("\x1b*r0B").SendTo(sink);
    return;
  }
  const std::string_view suffix = RowSuffix(f);
  const transforms::PackRow pack = transforms::PackBitsScratchKernel();
  BlankRows blank(sink);
  ULONG last_length = 0, last_packed = 0;  // the row before and its PackBits, still in area 1
  PBYTE last_at = nullptr;
  PBYTE last_command = nullptr;  // its command, just before it (if it has room there)
  ForEachPrinterRow(f, [&](const PrinterRow& row) {
    if (row.number < 0) {  // padding columns beyond the page's right edge
      last_length = 0;
      return;
    }
    const ULONG fits = row.length < kMaxTiffRowBytes ? row.length : kMaxTiffRowBytes;
    const ULONG length = InkLength(row, fits);
    if (length == 0) {
      last_length = 0;
      blank.Add();
      return;
    }
    blank.Send();
    // Labels repeat rows a lot (strokes, bars): a row equal to the one before
    // packs the same, so its packed bytes are sent again.
    const bool repeat = row.repeat && length == last_length;
    if (!repeat) {
      // Only a row near the largest one the area takes leaves no room for its command.
      const bool joined = PackBitsBound(length) + kCommandRoom <= kWorkAreaBytes;
      last_at = f.areas.packed + (joined ? kCommandRoom : 0);
      last_packed = pack(last_at, row.bytes, length);
      last_length = length;
      if (joined) {
        last_command = PutRowCommand(last_at, last_packed, suffix);
      } else {
        last_command = nullptr;
      }
    }
    // A repeat finds its command still in front of the packed bytes.
    if (last_command != nullptr) {
      sink.Write(last_command, static_cast<ULONG>(last_at + last_packed - last_command));
    } else {
      BYTE command[kCommandRoom];
      const PBYTE first = PutRowCommand(command + kCommandRoom, last_packed, suffix);
      sink.Write(first, static_cast<ULONG>(command + kCommandRoom - first));
      sink.Write(last_at, last_packed);
    }
  });
  blank.Send();
  CommandText().Text("\x1b*r0B").SendTo(sink);
}

}  // namespace q7::raster
