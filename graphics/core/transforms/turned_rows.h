// Landscape turn passes that keep track of what they store: the wide turn
// gives each turned row's ink end and whether it differs from the row before
// from the words it holds in registers, so no second walk over the rows is
// needed, and it clears only the tiles the pass before left ink in instead
// of the whole area.
#pragma once

#include <cstdint>

#include "plat/types.h"

namespace q7::transforms {

// What a tracked pass knows of the rows in its area; one per page or band,
// kept from pass to pass (it stands for what the area holds).
struct TurnedTiles {
  static constexpr ULONG kMaxColumns = 64;            // byte columns a pass
  static constexpr ULONG kMaxRows = 8 * kMaxColumns;  // turned rows a pass
  static constexpr ULONG kMaxGroups = 64 * 8;         // 64 tiles of 8 groups a row
  // Ink end of each turned row of the last pass.
  uint64_t ends[kMaxRows];
  // Bit j of differs[m]: row 8m + j differs from row 8m + j - 1 (j >= 1; the
  // rows of one byte column). Row 8m against 8m - 1 is not known here.
  uint8_t differs[kMaxColumns];
  // Bit m of stored[k]: tile k (groups 8k..8k+7) of rows 8m..8m+7 may hold ink.
  uint64_t stored[kMaxGroups / 8];
  bool fresh = true;  // the area holds anything at all: cleared whole at the first pass
};

// True when the tracked turn takes passes of rows `groups` bytes long (a
// pass is then at most kMaxColumns byte columns): the processor has the wide
// turn, and a row has at most 64 tiles.
bool TracksTurns(ULONG groups);

#if defined(__x86_64__)
// Rotate1BitColumns90 / 270 into an area that held the pass before (`tiles`
// tells what of it may still be there), for columns <= kMaxColumns and
// groups <= kMaxGroups (else nothing is done): the same bytes in the pass's
// 8 * columns rows, with their ink ends and differences in `tiles`.
void TurnTrackedColumns90(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                          ULONG stride, ULONG groups, PBYTE out, bool invert, TurnedTiles& tiles);
void TurnTrackedColumns270(const BYTE* bits, ULONG lines, ULONG first, ULONG columns,
                           ULONG stride, ULONG groups, PBYTE out, bool invert, TurnedTiles& tiles);
#endif

}  // namespace q7::transforms
