// One pass over each row of an inverted 1-bit portrait page for the TIFF PCL
// raster: the bitmap row is read once into registers, compared there with the
// row before, inverted, and packed from the registers into the command
// stage, with no work area between the steps and no call a row.
#pragma once

#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"

namespace q7::raster::tiff {

// Widest row the one-pass loop holds in registers (six 64-byte blocks: a
// label across the widest paper at 24 dots/mm).
constexpr ULONG kOnePassRowBytes = 384;

// True when the level's one-pass loop may send the frame's rows: a 1-bit
// portrait frame read inverted, rows of 1 to kOnePassRowBytes bytes, on a
// processor at the AVX-512 level.
bool OnePassPortrait(const RasterFrame& f);


}  // namespace q7::raster::tiff
