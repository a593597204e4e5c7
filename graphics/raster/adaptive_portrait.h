// The adaptive block gatherer's own loop over an upright 1-bit page that is
// inverted as read, with AVX-512: a row's compare with the bitmap row above
// it says both whether it repeats and where its delta groups are, so the row
// is read once for the inversion, the ink end and the delta row together.
#pragma once

#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/raster_frame.h"

namespace q7::raster::detail {

// Widest row the loop takes; wider pages go the general way.
constexpr ULONG kPortraitLoopBlocks = 32;
constexpr ULONG kPortraitLoopRowBytes = 64 * kPortraitLoopBlocks;

// Called with each full block of records.
using BlockFlush = void (*)(void* context, const BYTE* block, ULONG size);

// True when GatherPortraitAvx512 takes the frame.
inline bool TakesPortraitLoop(const RasterFrame& f) {
#if defined(__x86_64__)
  return f.turn == Turn::kPortrait && f.OneBit() && f.invert_bits && f.height > 0 &&
         f.RowBytes() > 0 && f.RowBytes() <= kPortraitLoopRowBytes && VerticalStart(f) >= 0 &&
         transforms::Vectors() == transforms::VectorLevel::kAvx512;
#else
  (void)f;
  return false;
#endif
}

#if defined(__x86_64__)
// The records of the frame's rows, as the general gatherer makes them (counts
// low byte first when `low_first`); flushes each full block and returns the
// size of the last one, left in area 1. Only for frames TakesPortraitLoop takes.
ULONG GatherPortraitAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                           BlockFlush flush, void* context);

// The same for frames of rows of at most kNarrowLoopRowBytes.
constexpr ULONG kNarrowLoopRowBytes = 128;
ULONG GatherNarrowPortraitAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                                 BlockFlush flush, void* context);

// The delta commands of a row of at most kNarrowLoopRowBytes against its
// seed, as the narrow loop writes them (the same as AdpDeltaRowCompPlain).
ULONG AdpDeltaRowNarrowAvx512(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out);
#endif

}  // namespace q7::raster::detail
