// The adaptive block gatherer's own loop over turned 1-bit pages (the AVX-512
// level's, avx512/adaptive_landscape.cpp): a label's turned rows mostly
// repeat the row before, and the others differ from it in a block or two, so
// a run of repeats costs one count and a changed row one compare with its
// seed, its delta commands and its record in one go. Here: which frames it takes.
#pragma once

#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_paths.h"

namespace q7::raster::detail {

// True when the level's turned loop takes the frame.
inline bool TakesTurnedLoop(const RasterFrame& f) {
  return f.turn != Turn::kPortrait && f.OneBit() && RasterPaths().adaptive_turned != nullptr;
}

}  // namespace q7::raster::detail
