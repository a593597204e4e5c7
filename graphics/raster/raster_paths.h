// The raster encoders' kernels and whole-frame loops that have more than one
// path, one table a vector level: the only place where a path is chosen. A
// sender takes RasterPaths() once a page.
#pragma once

#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/nocomp_pairs.h"
#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"
#include "graphics/raster/tiff_rows.h"
#include "graphics/transforms/cpu_features.h"
#include "plat/types.h"

namespace q7::raster {

namespace detail {
// Called by an adaptive gatherer with each full block of records.
using BlockFlush = void (*)(void* context, const BYTE* block, ULONG size);
}  // namespace detail

struct RasterPathTable {
  tiff::PutRow put_row;
  PairEncoder encode_run_pairs;
  // S_AdpDeltaRowComp's commands.
  ULONG (*delta_row)(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out);

  // Loops over a whole frame, null where the level has none (the general row
  // loops then send the frame): TIFF rows of an upright inverted frame,
  // uncompressed pairs of one, and the adaptive records of an upright or a
  // turned one.
  void (*tiff_portrait_rows)(const RasterFrame& f, const RasterSink& sink);
  void (*nocomp_pair_rows)(const RasterFrame& f, LONG x0, LONG v0, ULONG length,
                           const RasterSink& sink);
  ULONG (*adaptive_portrait)(const RasterFrame& f, AdaptiveState& state, bool low_first,
                             detail::BlockFlush flush, void* context);
  ULONG (*adaptive_turned)(const RasterFrame& f, AdaptiveState& state, bool low_first,
                           bool skip_beyond_width, detail::BlockFlush flush, void* context);
};

// The table of a level (a build without the AVX-512 paths gives the plain
// table for every level); tests hold the tables to the same bytes.
const RasterPathTable& RasterPathsAt(transforms::VectorLevel level);

// The table of the level in force.
inline const RasterPathTable& RasterPaths() { return RasterPathsAt(transforms::Vectors()); }

}  // namespace q7::raster
