// Row records of the adaptive raster (PCL compression method 5) and of the
// viewer stream: each row becomes a PackBits row, an unencoded row, a delta
// row against the row before, or one more count of empty or repeated rows.
#pragma once

#include <cstdint>

#include "plat/types.h"

namespace q7::raster {

// Record methods.
constexpr BYTE kMethodUnencoded = 0;
constexpr BYTE kMethodPackBits = 2;
constexpr BYTE kMethodDeltaRow = 3;
constexpr BYTE kMethodEmptyRows = 4;
constexpr BYTE kMethodRepeatRows = 5;

// Header of one record: method, then a 16-bit count (data bytes for methods
// 0, 2, 3; rows for 4, 5), high byte first in the printer's raster, low byte
// first in the viewer stream. The data follow directly.
#pragma pack(push, 1)
struct AdaptiveRowRecord {
  BYTE Method;
  BYTE Count[2];
};
#pragma pack(pop)
static_assert(sizeof(AdaptiveRowRecord) == 3);

// The previous row as the compressors remember it; one per device, both 0
// when the device is created, set again by the first record of every block.
struct AdaptiveState {
  ULONG PrevValidData;  // previous row's length without trailing zero bytes
  LONG PrevCompMethod;  // method of the last record written
};

// Room a record of a row of `length` bytes may need at its output: header,
// delta commands (at most 5 bytes for 4 row bytes, plus one), one byte, and a
// PackBits row after them.
constexpr ULONG AdaptiveRecordRoom(ULONG length) {
  return static_cast<ULONG>(3 + (static_cast<ULONGLONG>(length) * 5) / 4 + 1 + 1 +
                            (static_cast<ULONGLONG>(length) * 3) / 2 + 1 + 2);
}

// Rows longer than this are clipped, so that a row's record with its scratch
// room fits area 1 on its own (and delta offsets stay within 16 bits).
constexpr ULONG kMaxAdaptiveRowBytes = 23800;

// PCL delta-row commands for `row` against `seed` over `length` bytes; returns
// their size, 0 when the rows are equal over that length. `out` must hold
// (5 * length) / 4 + 1 bytes; those past the returned size may be overwritten.
ULONG S_AdpDeltaRowComp(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out);
namespace detail {
// The same commands from word masks; the reference of the wide path.
ULONG AdpDeltaRowCompPlain(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out);
}  // namespace detail

// Copies the bytes; returns `length`.
ULONG S_AdpUnComp(const BYTE* row, ULONG length, PBYTE out);

// The first record of a block for a row of `length` bytes (its length without
// trailing zeros); returns the record's size.
ULONG S_Adaptive1stlineComp_BE(AdaptiveState& state, const BYTE* row, ULONG length, PBYTE out);
ULONG S_Adaptive1stlineComp_LE(AdaptiveState& state, const BYTE* row, ULONG length, PBYTE out);

// The record of a later row; `out` directly follows the block's last record.
// Returns the bytes added to the block, 0 when the row was counted into the
// last record.
ULONG S_AdaptiveComp_BE(AdaptiveState& state, const BYTE* previous, const BYTE* row,
                        ULONG length, PBYTE out);
ULONG S_AdaptiveComp_LE(AdaptiveState& state, const BYTE* previous, const BYTE* row,
                        ULONG length, PBYTE out);

}  // namespace q7::raster
