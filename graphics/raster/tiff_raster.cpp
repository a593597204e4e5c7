// TIFF PCL raster: "\e*b2M", the cursor at (0, start), "\e*r1A", one
// "\e*b<n>W<digit>" and its PackBits bytes per row ("\e*b0W" for a blank
// row), "\e*r0B". The digit follows "W" directly and is not counted in n.
#include "graphics/raster/tiff_raster.h"
#include "graphics/raster/raster_paths.h"

#include <array>
#include <cstring>
#include <string_view>

#include "graphics/transforms/cpu_features.h"
#include "graphics/transforms/packbits.h"
#include "graphics/raster/tiff_commands.h"
#include "graphics/raster/tiff_portrait.h"
#include "graphics/raster/tiff_rows.h"

namespace q7::raster {
namespace {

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

// Rows too long for the stage: each packed into area 1 behind room for its
// command and written with it (on its own where the packing fills the area);
// a repeat finds both still there.
struct LongRows {
  PBYTE area;
  const char* suffix;
  const RasterSink& sink;
  ULONG packed = 0;
  PBYTE at = nullptr;
  PBYTE command = nullptr;

  __attribute__((noinline)) void Send(const BYTE* row, ULONG length, bool repeat) {
    if (!repeat) {
      // Only a row near the largest one the area takes leaves no room for its command.
      const bool joined = PackBitsBound(length) + kCommandRoom <= kWorkAreaBytes;
      at = area + (joined ? kCommandRoom : 0);
      packed = transforms::PackBitsScratchKernel()(at, row, length);
      command = joined ? PutRowCommand(at, packed, suffix) : nullptr;
    }
    if (command != nullptr) {
      sink.Write(command, static_cast<ULONG>(at + packed - command));
    } else {
      BYTE text[kCommandRoom];
      const PBYTE first = PutRowCommand(text + kCommandRoom, packed, suffix);
      sink.Write(first, static_cast<ULONG>(text + kCommandRoom - first));
      sink.Write(at, packed);
    }
  }
};

}  // namespace

namespace tiff {

bool OnePassPortrait(const RasterFrame& f) {
  const ULONG rb = f.RowBytes();
  return f.turn == Turn::kPortrait && f.OneBit() && f.invert_bits && rb > 0 &&
         rb <= kOnePassRowBytes && RasterPaths().tiff_portrait_rows != nullptr;
}

}  // namespace tiff

void SendTiffRaster(const RasterFrame& f, const RasterSink& sink) {
  const LONG start = VerticalStart(f);
  CommandText().Text("\x1b*b2M").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(0).Text("X").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(start > 0 ? start : 0).Text("Y").SendTo(sink);
  CommandText().Text("\x1b*r1A").SendTo(sink);
  if (tiff::OnePassPortrait(f)) {
    RasterPaths().tiff_portrait_rows(f, sink);
    CommandText().Text("\x1b*r0B").SendTo(sink);
    return;
  }
  const char* suffix = RowSuffix(f);
  const tiff::PutRow put_row = tiff::PutRowKernel();
  tiff::Stage stage(f.areas.packed, kWorkAreaBytes, sink);
  LongRows long_rows{f.areas.packed, suffix, sink};
  ULONG last_length = 0;  // ink of the row before (0: nothing it could repeat)
  // A run is a row and the `again` rows after it that repeat it (3 of 4
  // turned label rows repeat the row before): they go out at once.
  ForEachPrinterRun(f, [&](const PrinterRow& row, ULONG again) {
    bool repeats_before = row.repeat;
    if (row.number < 0) [[unlikely]] {  // padding columns beyond the page's right edge
      last_length = 0;
      const ULONG past = static_cast<ULONG>(-static_cast<LONGLONG>(row.number));
      if (past > again) return;
      // The rest of the run lies on the page, led by a row with nothing
      // before it to repeat.
      again -= past;
      repeats_before = false;
    }
    const ULONG fits = row.length < kMaxTiffRowBytes ? row.length : kMaxTiffRowBytes;
    const ULONG length = InkLength(row, fits);
    // Labels repeat rows a lot (strokes, bars): a row equal to the one before
    // packs the same, so its packed bytes are sent again.
    const bool repeat = repeats_before && length == last_length;
    last_length = length;
    if (length > tiff::kStagedRowBytes) [[unlikely]] {
      stage.Send();
      long_rows.Send(row.bytes, length, repeat);
      for (ULONG k = 0; k < again; ++k) long_rows.Send(row.bytes, length, true);
    } else if ((length == 0) | repeat) {
      // Blank rows and repeats come mixed: one branch and one copy for both.
      stage.Again(length == 0, again + 1);
    } else {
      stage.Put(put_row(stage.At(tiff::kStagedRowRoom), row.bytes, length, suffix));
      if (again != 0) stage.RepeatsLater(again);
    }
  });
  stage.Send();
  CommandText().Text("\x1b*r0B").SendTo(sink);
}

}  // namespace q7::raster
