// The adaptive block gatherer's own loop over turned 1-bit pages, with
// AVX-512: a label's turned rows mostly repeat the row before, and the others
// differ from it in a block or two, so a run of repeats costs one count and a
// changed row one compare with its seed, its delta commands and its record in
// one go.
#pragma once

#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/adaptive_portrait.h"
#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/raster_frame.h"

namespace q7::raster::detail {

// True when GatherTurnedAvx512 takes the frame.
inline bool TakesTurnedLoop(const RasterFrame& f) {
#if defined(__x86_64__)
  return f.turn != Turn::kPortrait && f.OneBit() &&
         transforms::Vectors() == transforms::VectorLevel::kAvx512;
#else
  (void)f;
  return false;
#endif
}

#if defined(__x86_64__)
// The records of the frame's turned rows, as the general gatherer makes them
// (counts low byte first when `low_first`; the viewer leaves out the padding
// columns past the band's width, `skip_beyond_width`); flushes each full block
// and returns the size of the last one, left in area 1. Only for frames
// TakesTurnedLoop takes.
ULONG GatherTurnedAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                         bool skip_beyond_width, BlockFlush flush, void* context);

// The loop's delta commands (those of S_AdpDeltaRowComp): rows differing
// from their seed in `many` bytes or fewer are written a group at a time,
// others a block at a time. `row` may be read up to `readable` bytes, at
// least `length`. Rows longer than a turned row go to AdpDeltaRowCompAvx512.
ULONG TurnedDeltaRowAvx512(const BYTE* seed, const BYTE* row, ULONG length, ULONG readable,
                           PBYTE out, ULONG many);
#endif

}  // namespace q7::raster::detail
