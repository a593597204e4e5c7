// The AVX-512 paths of the raster encoders: row kernels, and loops over a
// whole frame that read, compare, invert and compress a row in registers.
// Each sends the same bytes as the general row loop; raster_paths.cpp puts
// them in the table of VectorLevel::kAvx512, and only a processor at that
// level runs them. Built only with Q7_AVX512.
#pragma once

#include <cstdint>

#include "graphics/raster/adaptive_rows.h"
#include "graphics/raster/nocomp_pairs.h"
#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_paths.h"
#include "graphics/raster/raster_sink.h"
#include "plat/types.h"

namespace q7::raster {

namespace detail {

// avx512/adaptive_rows.cpp: the delta commands of S_AdpDeltaRowComp from
// 64-byte compares.
ULONG AdpDeltaRowCompAvx512(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out);
// The same from the rows' compares already made: bit i of masks[i / 64] set
// where byte i differs, clear from `length` on, and masks[(length + 63) / 64]
// readable (and 0). `row` is read below `length` only.
ULONG AdpDeltaRowFromMasksAvx512(const uint64_t* masks, const BYTE* row, ULONG length, PBYTE out);

// avx512/adaptive_portrait.cpp: the records of an upright frame's rows, as
// the general gatherer makes them (counts low byte first when `low_first`);
// flushes each full block and returns the size of the last one, left in
// area 1. Only for frames TakesPortraitLoop takes.
ULONG GatherPortraitAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                           BlockFlush flush, void* context);

// avx512/adaptive_portrait_narrow.cpp: the same for frames of rows of at
// most kNarrowLoopRowBytes, and its delta commands of such a row against its
// seed (the same as AdpDeltaRowCompPlain).
ULONG GatherNarrowPortraitAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                                 BlockFlush flush, void* context);
ULONG AdpDeltaRowNarrowAvx512(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out);

// avx512/adaptive_landscape.cpp: the records of a turned frame's rows (the
// viewer leaves out the padding columns past the band's width,
// `skip_beyond_width`), as GatherPortraitAvx512; only for frames
// TakesTurnedLoop takes. Its delta commands: rows differing from their seed
// in `many` bytes or fewer are written a group at a time, others a block at
// a time; `row` may be read up to `readable` bytes, at least `length`. Rows
// longer than a turned row go to AdpDeltaRowCompAvx512.
ULONG GatherTurnedAvx512(const RasterFrame& f, AdaptiveState& state, bool low_first,
                         bool skip_beyond_width, BlockFlush flush, void* context);
ULONG TurnedDeltaRowAvx512(const BYTE* seed, const BYTE* row, ULONG length, ULONG readable,
                           PBYTE out, ULONG many);

// avx512/nocomp_pairs.cpp: EncodeRunPairs 64 bytes a step.
RunPairs EncodeRunPairsAvx512(const BYTE* row, ULONG length, BYTE flip, PBYTE out);

}  // namespace detail

namespace nocomp {
// avx512/nocomp_portrait.cpp: the blocks of a 1-bit frame read inverted and
// upright, rows of 1 to kOnePassRowBytes bytes (`length`), x0 / v0 the
// position of the band's first row.
void SendPairRowsAvx512(const RasterFrame& f, LONG x0, LONG v0, ULONG length,
                        const RasterSink& sink);
}  // namespace nocomp

namespace tiff {
// avx512/tiff_portrait.cpp: the row commands of a frame OnePassPortrait
// takes (the raster's start and end commands are the caller's).
void SendPortraitRowsAvx512(const RasterFrame& f, const RasterSink& sink);

namespace detail {
// avx512/tiff_rows.cpp: a PutRow for rows of up to six blocks packed from registers.
PBYTE PutRowAvx512(PBYTE at, const BYTE* row, ULONG length, const char* suffix);
}  // namespace detail
}  // namespace tiff

}  // namespace q7::raster
