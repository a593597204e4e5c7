// Adaptive PCL raster and viewer stream senders. Both gather row records in
// area 1; the raster sends each full block behind "\e*b<n>W<two digits>",
// the viewer writes it bare. Every block starts with a first-row record, so
// no record refers to a row of an earlier block.
#include "graphics/raster/adaptive_raster.h"
#include "graphics/raster/raster_paths.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "graphics/transforms/packbits.h"
#include "graphics/raster/adaptive_landscape.h"
#include "graphics/raster/adaptive_portrait.h"
#include "graphics/raster/adaptive_records.h"

namespace q7::raster {
namespace {

struct BlockCommands {
  const char* intermediate;
  const char* final;
};

BlockCommands CommandsFor(Turn turn) {
  switch (turn) {
    case Turn::kPortrait:
      return {"W11", "W12"};
    case Turn::kLandscape90:
      return {"W13", "W14"};
    case Turn::kLandscape270:
      return {"W15", "W16"};
  }
  return {"W11", "W12"};
}

// Gathers the records of the frame's rows; calls flush(bytes, size) for each
// full block and returns the size of the last one, left in area 1.
template <bool kLowFirst, class Flush>
ULONG GatherRecords(const RasterFrame& f, AdaptiveState& state, bool skip_beyond_width,
                    Flush&& flush) {
  using Target = std::remove_reference_t<Flush>;
  const detail::BlockFlush flush_block = [](void* context, const BYTE* bytes, ULONG size) {
    (*static_cast<Target*>(context))(bytes, size);
  };
  void* const flush_context = const_cast<void*>(static_cast<const void*>(&flush));
  if (detail::TakesPortraitLoop(f)) {
    return RasterPaths().adaptive_portrait(f, state, kLowFirst, flush_block, flush_context);
  }
  if (detail::TakesTurnedLoop(f)) {
    return RasterPaths().adaptive_turned(f, state, kLowFirst, skip_beyond_width, flush_block,
                                         flush_context);
  }
  constexpr auto order =
      kLowFirst ? records::CountOrder::kLowFirst : records::CountOrder::kHighFirst;
  const AdaptiveKernels kernels = CurrentAdaptiveKernels();
  const LONG limit = AdaptiveBlockLimit(f.RowBytes());
  PBYTE block = f.areas.packed;
  ULONG fill = 0;
  bool first = true;
  // The row the next delta row is made against. A turned row stays intact in
  // area 2 until its pass's last row: only a row kept past that is copied,
  // into area 0, blank beyond its data as a seed must be.
  const BYTE* previous = nullptr;
  ULONG previous_length = 0;
  ULONG kept = 0;  // bytes of the row last copied into area 0
  const bool turned = f.turn != Turn::kPortrait;
  if (turned) {
    const ULONG groups = f.Groups() < kMaxTurnedRowBytes ? f.Groups() : kMaxTurnedRowBytes;
    std::memset(f.areas.converted, 0, groups);
  }
  auto keep = [&] {
    if (previous == nullptr || previous == f.areas.converted) return;
    std::memcpy(f.areas.converted, previous, previous_length);
    if (kept > previous_length) {
      std::memset(f.areas.converted + previous_length, 0, kept - previous_length);
    }
    kept = previous_length;
    previous = f.areas.converted;
  };
  bool follows = false;  // the row just before was taken, so `previous` holds it
  ForEachPrinterRow(f, [&](const PrinterRow& row) {
    // Padding columns beyond the page's right edge, and in the viewer those
    // past the band's width, are left out.
    if (row.number < 0 || (skip_beyond_width && row.beyond_width)) {
      follows = false;
      if (turned && row.overwritten_next) keep();
      return;
    }
    const ULONG fits = row.length < kMaxAdaptiveRowBytes ? row.length : kMaxAdaptiveRowBytes;
    const ULONG length = InkLength(row, fits);
    // A repeat of the row just taken is its own seed: the records see the
    // same bytes, and the compressors need not compare them.
    const bool repeat = follows && row.repeat;
    follows = true;
    if (first) {
      fill += records::FirstRecord<order>(state, kernels, row.bytes, length, block);
      first = false;
    } else {
      const BYTE* seed = repeat ? row.bytes : previous;
      fill += records::NextRecord<order>(state, kernels, seed, row.bytes, length, block + fill);
    }
    previous = row.bytes;
    previous_length = length;
    if (turned && row.overwritten_next) keep();
    if (static_cast<LONG>(fill) > limit) {
      flush(block, fill);
      fill = 0;
      first = true;
    }
  });
  return fill;
}

void PutDigits(char* out, unsigned value, int width) {
  char text[12];
  std::snprintf(text, sizeof text, "%0*u", width, value % (width == 2 ? 100u : 10000u));
  std::memcpy(out, text, static_cast<size_t>(width));
}

}  // namespace

void SendAdaptiveRaster(const RasterFrame& f, AdaptiveState& state, const RasterSink& sink) {
  if (!f.OneBit()) return;
  const BlockCommands commands = CommandsFor(f.turn);
  const LONG start = VerticalStart(f);
  CommandText().Text("\x1b*b5M").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(0).Text("X").SendTo(sink);
  CommandText().Text("\x1b*p").Signed(start > 0 ? start : 0).Text("Y").SendTo(sink);
  CommandText().Text("\x1b*r1A").SendTo(sink);
  const ULONG last = GatherRecords<false>(f, state, false, [&](const BYTE* block, ULONG size) {
    CommandText().Text("\x1b*b").Unsigned(size).Text(commands.intermediate).SendTo(sink);
    sink.Write(block, size);
  });
  CommandText().Text("\x1b*b").Unsigned(last).Text(commands.final).SendTo(sink);
  sink.Write(f.areas.packed, last);
  CommandText().Text("\x1b*r0B").SendTo(sink);
}

void S_MakeViewerHeader(const RasterSink& sink, WORD driver_version, ULONG width, ULONG height,
                        BOOL one_bit, ULONG bytes_per_row) {
  ViewerHeader h;
  std::memcpy(h.Magic, "RURA", 4);
  std::memcpy(h.Format, "0.01", 4);
  PutDigits(h.Major, driver_version >> 8, 2);
  PutDigits(h.Minor, driver_version & 0xFF, 2);
  PutDigits(h.Kind, 102, 4);
  h.BitsFlag = one_bit ? 1 : 2;
  h.Width = width;
  h.Height = height;
  h.ImageBytes = height * bytes_per_row;
  h.One = 1;
  sink.Write(reinterpret_cast<const BYTE*>(&h), sizeof h);
}

void SendViewerStream(const RasterFrame& f, AdaptiveState& state, WORD driver_version,
                      const RasterSink& sink) {
  if (!f.OneBit()) return;
  if (f.turn == Turn::kPortrait) {
    S_MakeViewerHeader(sink, driver_version, f.width, f.height, TRUE, f.RowBytes());
  } else {
    const ULONG groups = f.Groups() < kMaxTurnedRowBytes ? f.Groups() : kMaxTurnedRowBytes;
    // Turned by 270 degrees, a row starts with the padding dots of a height
    // that is not a multiple of 8: the page's height as the width would cut
    // off as many of the label's dots at the row's end, so the width is then
    // the row data's own.
    const bool padded = f.turn == Turn::kLandscape270 && f.height % 8 != 0;
    S_MakeViewerHeader(sink, driver_version, padded ? 8 * groups : f.height, f.width, TRUE, groups);
  }
  const ULONG last = GatherRecords<true>(f, state, true, [&](const BYTE* block, ULONG size) {
    sink.Write(block, size);
  });
  sink.Write(f.areas.packed, last);
  static constexpr BYTE kEndMark[3] = {0xFF, 0x00, 0x00};
  sink.Write(kEndMark, sizeof kEndMark);
}

}  // namespace q7::raster
