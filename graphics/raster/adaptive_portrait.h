// The adaptive block gatherer's own loop over an upright 1-bit page that is
// inverted as read (the AVX-512 level's, avx512/adaptive_portrait.cpp): a
// row's compare with the bitmap row above it says both whether it repeats and
// where its delta groups are, so the row is read once for the inversion, the
// ink end and the delta row together. Here: which frames it takes.
#pragma once

#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_paths.h"

namespace q7::raster::detail {

// Widest row the loop takes; wider pages go the general way.
constexpr ULONG kPortraitLoopBlocks = 32;
constexpr ULONG kPortraitLoopRowBytes = 64 * kPortraitLoopBlocks;
// Rows of at most this many bytes take its narrow form.
constexpr ULONG kNarrowLoopRowBytes = 128;

// True when the level's upright loop takes the frame.
inline bool TakesPortraitLoop(const RasterFrame& f) {
  return f.turn == Turn::kPortrait && f.OneBit() && f.invert_bits && f.height > 0 &&
         f.RowBytes() > 0 && f.RowBytes() <= kPortraitLoopRowBytes && VerticalStart(f) >= 0 &&
         RasterPaths().adaptive_portrait != nullptr;
}

}  // namespace q7::raster::detail
