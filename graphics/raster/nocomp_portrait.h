// One pass over each row of an inverted 1-bit page for the run-length pairs
// of the uncompressed raster: a row is read once into registers, compared
// there with the row before, and its pairs are made from those registers.
#pragma once

#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"

namespace q7::raster::nocomp {

// Widest row the one-pass loop holds in registers (three 64-byte blocks: a
// label across the widest paper at 12 dots/mm).
constexpr ULONG kOnePassRowBytes = 192;

// Sends a block of `rows` rows of `length` bytes whose pairs are the first
// `fill` bytes of `packed`, the first row at vertical position v; the end
// pair is put at packed + fill, so the buffer has two bytes of room there.
void SendPairBlock(const RasterSink& sink, LONG x, LONG v, ULONG length, ULONG rows,
                   PBYTE packed, ULONG fill);


}  // namespace q7::raster::nocomp
