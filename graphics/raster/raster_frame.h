// The raster frame every sender shares: what it reads of one page or band,
// the three work areas, and the printer rows the page bitmap turns into
// (portrait rows as they stand, landscape columns turned a quarter turn).
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/transforms/bit_rotation.h"
#include "graphics/transforms/bitmap_kernels.h"
#include "graphics/transforms/packbits.h"
#include "plat/types.h"

namespace q7::raster {

// User buffer 0 is cut into three areas of 64 KB (converted or previous row,
// compressed row or record block, rotation output); no sender writes past one.
constexpr ULONG kWorkAreaBytes = 65536;
constexpr ULONG kUserBuffer0Bytes = 3 * kWorkAreaBytes;

struct WorkAreas {
  PBYTE converted;  // area 0: 1-bit row made from grey pixels; previous turned row
  PBYTE packed;     // area 1: compressed row, run-length pairs, block of row records
  PBYTE turned;     // area 2: eight turned 1-bit rows, or one gathered grey column
};

enum class Turn { kPortrait, kLandscape90, kLandscape270 };

// Grey pixels to printer 1-bit (the halftone conversion of the core).
struct GreyConverter {
  void* context;
  ULONG (*convert)(void* context, PBYTE out, const BYTE* src, ULONG count, LONG start_x,
                   LONG start_y, ULONG flags);
};

// Flags of the grey conversion: printer polarity, a row (else a column), a
// column read top-down (else bottom-up).
constexpr ULONG kConvInvert = 0x1;
constexpr ULONG kConvRow = 0x2;
constexpr ULONG kConvTopDown = 0x4;

struct RasterFrame {
  PBYTE bits = nullptr;     // first row of the page or band
  ULONG bitmap_stride = 0;  // bytes from one bitmap row to the next
  ULONG bitmap_lines = 0;   // rows of the bitmap; rows past it are never read
  ULONG pixel_format = 0;   // 0 one bit, 1 eight bits a pixel
  LONG band_x = 0, band_y = 0;
  ULONG width = 0, height = 0;  // valid pixels and rows of the band
  ULONG column_stride = 0;      // band bytes per line, used walking columns
  LONG page_width = 0;          // valid width of the whole page
  LONG page_height = 0;         // valid height of the whole page
  Turn turn = Turn::kPortrait;
  // A 1-bit bitmap as the engine leaves it (a set bit white): the senders
  // invert what they read of it into the work areas, which costs a pass over
  // the page less than inverting it in place first. Else already inverted.
  bool invert_bits = false;
  WorkAreas areas{};
  GreyConverter grey{};

  bool OneBit() const { return pixel_format == 0; }
  // Bytes of a portrait row (1-bit) or pixels of it (8-bit).
  ULONG RowBytes() const { return OneBit() ? (width + 7) / 8 : width; }
  // Bytes of a turned 1-bit row (groups of 8 rows) or rows of a grey column.
  ULONG Groups() const { return OneBit() ? (height + 7) / 8 : height; }
};

// Page row of the first printer row (frame step 6). Landscape 90 starts the
// count at the page's right edge, so padding columns past it come out negative.
LONG VerticalStart(const RasterFrame& f);

// One printer row: 1 = dot, leftmost pixel in bit 0x80.
struct PrinterRow {
  const BYTE* bytes;
  ULONG length;
  ULONG ink_end;        // length without the trailing zero bytes
  LONG number;          // running page row number
  bool beyond_width;    // a turned padding column past the band's valid width
  const BYTE* previous; // the row before, when its bytes are still intact (else null)
  bool repeat = false;  // the same bytes as the row before (never without `previous`)
  // The next row is written over these bytes (a quarter-turn pass's last row,
  // a converted grey row): a reader keeping them for longer copies them first.
  bool overwritten_next = false;
};

// The row's length without trailing zero bytes within its first `fits` bytes.
inline ULONG InkLength(const PrinterRow& row, ULONG fits) {
  return row.ink_end <= fits ? row.ink_end : RtgStripTrail(row.bytes, fits);
}

// Longest turned 1-bit row and grey column the rotation area holds; taller
// bands are clipped to them (only an unclamped custom paper gets there).
constexpr ULONG kMaxTurnedRowBytes = kWorkAreaBytes / 8;
constexpr ULONG kMaxGatheredRows = kWorkAreaBytes;
// Widest grey row the conversion area holds.
constexpr ULONG kMaxGreyRowPixels = kWorkAreaBytes * 8;

// Byte columns of a quarter-turn pass for turned rows of `groups` bytes:
// as many as area 2 holds, in whole 64-column chunks where it holds one
// (the turn reads a group's rows 64 columns a load, and a pass ending past a
// chunk boundary pays a second, nearly empty chunk for every group).
inline ULONG TurnedColumnsPerPass(ULONG groups) {
  const ULONG fits = kMaxTurnedRowBytes / (groups > 0 ? groups : 1);
  return fits >= 64 ? fits / 64 * 64 : fits;
}

// Columns of the next pass with `left` byte columns still to turn. 90 walks
// from the rightmost byte column, 270 from the leftmost; 90's first pass
// takes the odd columns, so that both start their other passes on a
// multiple of the pass width.
inline ULONG TurnPassColumns(ULONG left, ULONG per_pass, bool ccw) {
  return ccw ? (left % per_pass != 0 ? left % per_pass : per_pass) : (left < per_pass ? left : per_pass);
}

namespace detail {

// The one walk behind ForEachPrinterRow and ForEachPrinterRun: with kRuns,
// emit(row, again) gets a turned 1-bit row and the count of rows right after
// it that repeat it; without, emit(row, 0) gets every row on its own.
template <bool kRuns, class Emit>
void WalkPrinterRows(const RasterFrame& f, Emit&& emit) {
  LONG number = VerticalStart(f);
  const ULONG rb = f.RowBytes();
  const transforms::RowKernels& kernels = transforms::CurrentRowKernels();
  if (f.turn == Turn::kPortrait) {
    const ULONG pixels = f.width < kMaxGreyRowPixels ? f.width : kMaxGreyRowPixels;
    // Inverted rows go to areas 0 and 2 in turn, so the row before stays
    // intact. A row that repeats the one before in the bitmap (labels repeat
    // rows a lot: strokes, bars, blank lines) is compared there, which is
    // cheaper than inverting it, and handed on as the copy already made; the
    // compare, the inversion and the ink end are one call a row.
    const ULONG copied = rb < kWorkAreaBytes ? rb : kWorkAreaBytes;
    const PBYTE inverted[2] = {f.areas.converted, f.areas.turned};
    ULONG last = 0, last_ink = 0;  // the area holding the row before, and its ink
    for (ULONG r = 0; r < f.height; ++r) {
      const BYTE* row = f.bits + static_cast<size_t>(r) * f.bitmap_stride;
      const BYTE* before = r > 0 ? row - f.bitmap_stride : nullptr;
      if (f.OneBit() && f.invert_bits) {
        const ULONG into = r > 0 ? last ^ 1 : 0;
        const transforms::RowScan read =
            kernels.invert_new_row(inverted[into], row, before, copied, last_ink);
        if (read.repeat) {
          emit(PrinterRow{inverted[last], copied, last_ink, number++, false, inverted[last], true},
               ULONG{0});
          continue;
        }
        last_ink = read.ink_end;
        emit(PrinterRow{inverted[into], copied, last_ink, number++, false,
                        r > 0 ? inverted[last] : nullptr},
             ULONG{0});
        last = into;
      } else if (f.OneBit()) {
        const transforms::RowScan read = kernels.scan_row(row, before, rb, last_ink);
        last_ink = read.ink_end;
        emit(PrinterRow{row, rb, read.ink_end, number++, false, before, read.repeat}, ULONG{0});
      } else {
        const ULONG n = f.grey.convert(f.grey.context, f.areas.converted, row, pixels, f.band_x,
                                       f.band_y + static_cast<LONG>(r), kConvInvert | kConvRow);
        emit(PrinterRow{f.areas.converted, n, kernels.strip_trail(f.areas.converted, n), number++,
                        false, nullptr, false, true},
             ULONG{0});
      }
    }
    return;
  }
  const bool ccw = f.turn == Turn::kLandscape90;
  if (f.OneBit()) {
    const ULONG groups = f.Groups() < kMaxTurnedRowBytes ? f.Groups() : kMaxTurnedRowBytes;
    const ULONG per_pass = TurnedColumnsPerPass(groups);
    // The turned rows of a pass are scanned (ink end, repeat of the row
    // before) a batch at a time, one call and one walk a row, then handed on.
    // Where the turn tells the pass's repeats and blank rows (the wide turn
    // of up to 64 columns: three vector steps a bitmap line with ink), only
    // the other rows are read, and a repeat takes the ink end of the row
    // before here.
    constexpr ULONG kBatch = 64;
    transforms::RowScan scans[kBatch];
    transforms::TurnedMarks marks;
    ULONG ends[kBatch];
    for (ULONG done = 0; done < rb;) {
      const ULONG n = TurnPassColumns(rb - done, per_pass, ccw);
      const ULONG first = ccw ? rb - done - n : done;
      const bool marked =
          ccw ? transforms::Rotate1BitColumns90(f.bits, f.bitmap_lines, first, n, f.column_stride,
                                                groups, f.areas.turned, f.invert_bits, &marks)
              : transforms::Rotate1BitColumns270(f.bits, f.bitmap_lines, first, n, f.column_stride,
                                                 groups, f.areas.turned, f.invert_bits, &marks);
      const ULONG rows = 8 * n;
      // Turned row t is pixel 8 * (first + n) - 1 - t of the band (90) or
      // 8 * first + t (270): rows [0, split) lie past the band's width (90),
      // or rows [split, rows) do (270). A run never spans the split.
      const LONG far = ccw ? static_cast<LONG>(8 * (first + n)) - static_cast<LONG>(f.width)
                           : static_cast<LONG>(f.width) - static_cast<LONG>(8 * first);
      const ULONG split = far <= 0 ? 0 : static_cast<ULONG>(far) < rows ? static_cast<ULONG>(far) : rows;
      ULONG ink = 0;
      for (ULONG at = 0; at < rows; at += kBatch) {
        const ULONG count = rows - at < kBatch ? rows - at : kBatch;
        const BYTE* batch = f.areas.turned + static_cast<size_t>(at) * groups;
        // The row before a pass's first is gone (the area was turned anew).
        const BYTE* before = at > 0 ? batch - groups : nullptr;
        uint64_t repeats = 0;
        if (marked) {
          const ULONG w = at / kBatch;
          repeats = kernels.scan_marked_rows(
              batch, count, groups, before,
              transforms::RowMarks{marks.repeat[w], marks.blank[w], marks.check[w]}, ends);
        } else {
          kernels.scan_rows(batch, count, groups, before, scans);
        }
        if constexpr (kRuns) {
          if (!marked) {
            repeats = 0;
            for (ULONG i = 0; i < count; ++i) repeats |= uint64_t{scans[i].repeat} << i;
          }
          // Rows that may join the run of the row before them: the repeats,
          // but for the row at the split.
          uint64_t joins = count < kBatch ? repeats & ((uint64_t{1} << count) - 1) : repeats;
          if (split > at && split - at < count) joins &= ~(uint64_t{1} << (split - at));
          for (ULONG i = 0; i < count;) {
            const ULONG t = at + i;
            // The repeats right after row i, counted by one bit scan.
            const ULONG again = static_cast<ULONG>(__builtin_ctzll(~((joins >> i) >> 1)));
            const ULONG last = i + again;  // the run's last row
            const BYTE* turned = batch + static_cast<size_t>(i) * groups;
            const bool repeat = ((repeats >> i) & 1) != 0;
            ink = marked ? (repeat ? ink : ends[i]) : scans[i].ink_end;
            const bool beyond = ccw ? t < split : t >= split;
            emit(PrinterRow{turned, groups, ink, number, beyond, t > 0 ? turned - groups : nullptr,
                            repeat, at + last + 1 == rows},
                 again);
            number += static_cast<LONG>(again + 1);
            i = last + 1;
          }
        } else {
          for (ULONG i = 0; i < count; ++i) {
            const ULONG t = at + i;
            const ULONG m = t / 8, j = t % 8;
            const ULONG column = ccw ? first + n - 1 - m : first + m;
            const ULONG pixel = ccw ? 8 * column + 7 - j : 8 * column + j;
            const BYTE* turned = batch + static_cast<size_t>(i) * groups;
            const bool again = marked ? ((repeats >> i) & 1) != 0 : scans[i].repeat;
            ink = marked ? (again ? ink : ends[i]) : scans[i].ink_end;
            emit(PrinterRow{turned, groups, ink, number++, pixel >= f.width,
                            t > 0 ? turned - groups : nullptr, again, t + 1 == rows},
                 ULONG{0});
          }
        }
      }
      done += n;
    }
    return;
  }
  const ULONG rows = f.height < kMaxGatheredRows ? f.height : kMaxGatheredRows;
  for (ULONG k = 0; k < f.width; ++k) {
    const ULONG column = ccw ? f.width - 1 - k : k;
    if (ccw) {
      transforms::GatherGreyColumn90(f.bits, f.bitmap_lines, column, f.column_stride, rows,
                                     f.areas.turned);
    } else {
      transforms::GatherGreyColumn270(f.bits, f.bitmap_lines, column, f.column_stride, rows,
                                      f.areas.turned);
    }
    const ULONG n = f.grey.convert(f.grey.context, f.areas.converted, f.areas.turned, rows,
                                   f.band_x + static_cast<LONG>(column), f.band_y,
                                   ccw ? (kConvInvert | kConvTopDown) : kConvInvert);
    emit(PrinterRow{f.areas.converted, n, kernels.strip_trail(f.areas.converted, n), number++, false,
                    nullptr, false, true},
         ULONG{0});
  }
}

}  // namespace detail

// Calls emit(const PrinterRow&) for every printer row of the frame in order.
template <class Emit>
void ForEachPrinterRow(const RasterFrame& f, Emit&& emit) {
  detail::WalkPrinterRows<false>(f, [&](const PrinterRow& row, ULONG) { emit(row); });
}

// The printer rows of the frame in order, a run at a time: calls
// emit(const PrinterRow& row, ULONG again), where the `again` rows right
// after `row` repeat it. Expanding each run gives exactly ForEachPrinterRow's
// rows: `row` is the run's first row as ForEachPrinterRow hands it on (it may
// itself repeat the row before: a run stops at each batch of 64 turned rows
// and at each turn pass), and its k-th follower (k = 1..again) has the same
// bytes, length, ink_end and beyond_width, number row.number + k, repeat
// true, previous = the row before it, and lies at row.bytes + k * row.length
// in the pass's area. The next run's first row is number row.number + again
// + 1. A run never spans a change of beyond_width. overwritten_next says that
// the row after the run's LAST row is written over the bytes of the whole
// run (the run ends on a pass's last row; a converted grey row): a reader
// keeping any of them copies them first. Only turned 1-bit rows come in runs
// (again = 0 for every other row).
template <class Emit>
void ForEachPrinterRun(const RasterFrame& f, Emit&& emit) {
  detail::WalkPrinterRows<true>(f, emit);
}

}  // namespace q7::raster
