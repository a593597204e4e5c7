// Whole-bitmap inversion and grey-to-1-bit conversion on plain inputs; the
// page-bitmap entry points in page_transforms.h hand their fields to these.
#pragma once

#include <cstdint>

#include "plat/types.h"

namespace q7::transforms {

// Printer polarity: a 1-bit bitmap (format 0) is complemented a 32-bit word
// at a time (BytesPerLine / 4 words a row), a grey one (formats 1 to 3) byte
// by byte; other formats are left alone. Padding bytes are inverted too.
void InvertBitmap(LONG pixel_format, PBYTE bits, LONG lines, LONG bytes_per_line);

// One 1-bit row inverted into `out` (n bytes); returns the inverted row's
// length without its trailing zero bytes, found on the way. The senders read
// the engine's bitmap this way, a row at a time into a work area, instead of
// inverting the whole bitmap first and reading it again.
ULONG InvertRow(PBYTE out, const BYTE* row, ULONG n);

// A row read against the row before it: whether it repeats it byte for byte,
// and its length without trailing zero bytes.
struct RowScan {
  ULONG ink_end;
  bool repeat;
};

// A bitmap row of n bytes read for the printer in one call: unless it equals
// `before` (the bitmap row above it; null for a page's first row), it is
// inverted into `out` and its ink end found on the way. A repeat leaves `out`
// untouched (it may still hold a row someone reads) and reports
// `before_ink`, the ink end the row before was given.
RowScan InvertNewRow(PBYTE out, const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink);

// The same for a row already in printer polarity, read where it stands.
RowScan ScanRow(const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink);

// True when the n bytes at a and b are the same.
bool SameRow(const BYTE* a, const BYTE* b, ULONG n);

// `count` rows of n bytes laid one after another from `rows` (the turned rows
// of a quarter-turn pass) scanned in one call: out[i] is what ScanRow gives
// row i against the row before it, which for row 0 is `before` (null: none).
// One walk over each row in place of a call a row with two walks.
void ScanRows(const BYTE* rows, ULONG count, ULONG n, const BYTE* before, RowScan* out);

// What is known of such a batch of up to 64 rows before it is read (the wide
// quarter turn tells it from the bitmap lines it turns), bit i for row i:
// `repeat` rows have the bytes of the row before, `blank` rows no ink, and
// `check` rows are compared with the row before (their repeat is not known).
struct RowMarks {
  uint64_t repeat;
  uint64_t blank;
  uint64_t check;
};

// ScanRows where the marks tell the repeats and blank rows: only the other
// rows are read, for their ink end, and only `check` rows compared. Row 0's
// row before is `before` (null: none). Returns the rows that repeat the row
// before (bit i for row i); ends[i] (64 of them) is the ink end of every
// other row. A repeat's ink end is that of the row before, which the caller
// carries on as it walks the rows (ScanRows gives the same).
uint64_t ScanMarkedRows(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                        const RowMarks& marks, ULONG* ends);

// The row kernels of the current vector level, picked once for a page or
// band: a sender calling through them does not ask for the level every row.
struct RowKernels {
  RowScan (*invert_new_row)(PBYTE out, const BYTE* row, const BYTE* before, ULONG n,
                            ULONG before_ink);
  RowScan (*scan_row)(const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink);
  bool (*same_row)(const BYTE* a, const BYTE* b, ULONG n);
  ULONG (*invert_row)(PBYTE out, const BYTE* row, ULONG n);
  ULONG (*strip_trail)(const BYTE* row, ULONG length);
  void (*scan_rows)(const BYTE* rows, ULONG count, ULONG n, const BYTE* before, RowScan* out);
  uint64_t (*scan_marked_rows)(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                               const RowMarks& marks, ULONG* ends);
};
const RowKernels& CurrentRowKernels();

namespace detail {
// The same on plain 64-bit words (the tests hold both paths to one result).
ULONG InvertRowPortable(PBYTE out, const BYTE* row, ULONG n);
// InvertRow at the plain level: 64 bytes a step with SSE2, else words.
ULONG InvertRowPlain(PBYTE out, const BYTE* row, ULONG n);
RowScan InvertNewRowPortable(PBYTE out, const BYTE* row, const BYTE* before, ULONG n,
                             ULONG before_ink);
RowScan ScanRowPortable(const BYTE* row, const BYTE* before, ULONG n, ULONG before_ink);
void ScanRowsPortable(const BYTE* rows, ULONG count, ULONG n, const BYTE* before, RowScan* out);
uint64_t ScanMarkedRowsPortable(const BYTE* rows, ULONG count, ULONG n, const BYTE* before,
                                const RowMarks& marks, ULONG* ends);
}  // namespace detail

// Conversion flags: printer polarity, pixels form a row (else a column), a
// column comes top-down (else bottom-up).
constexpr ULONG kGreyInvert = 0x1;
constexpr ULONG kGreyRow = 0x2;
constexpr ULONG kGreyTopDown = 0x4;

// `count` grey pixels to 1-bit through the halftone tiles of `table` (256
// tiles of 16 rows of 2 bytes, a set bit white), with the tile phase of the
// pixels' page position; returns (count + 7) / 8, the bytes written.
ULONG ConvertGreyToMono(const BYTE* table, PBYTE out, const BYTE* src, ULONG count, LONG start_x,
                        LONG start_y, ULONG flags);

}  // namespace q7::transforms
