// The page transforms' kernels that have more than one path, one table a
// vector level: the only place where a path is chosen. The entry points
// (InvertRow, MarkRepeats, PackBitsScratch, Rotate1BitColumns90, ...) call
// through VectorPaths(); a sender that works a page takes the table once.
#pragma once

#include <cstdint>

#include "graphics/transforms/bit_rotation.h"
#include "graphics/transforms/bitmap_kernels.h"
#include "graphics/transforms/cpu_features.h"
#include "graphics/transforms/packbits.h"
#include "plat/types.h"

namespace q7::transforms {

struct TransformPaths {
  RowKernels rows;
  // RtgTiffComp's packing, and PackBitsScratch's (no null, no zero length).
  PackRow pack_bits;
  PackRow pack_bits_scratch;
  void (*mark_repeats)(const BYTE* row, ULONG from, ULONG count, uint64_t* mask);
  void (*mark_differences)(const BYTE* a, const BYTE* b, ULONG count, uint64_t* mask);
  ULONG (*count_repeats)(const BYTE* row, ULONG count);
  // Rotate1BitColumns90 / 270; true when `marks` were filled.
  bool (*turn90)(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                 ULONG groups, PBYTE out, bool invert, TurnedMarks* marks);
  bool (*turn270)(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                  ULONG groups, PBYTE out, bool invert, TurnedMarks* marks);
};

// The table of a level (a build without the AVX-512 paths gives the plain
// table for every level); tests hold the tables to the same bytes.
const TransformPaths& TransformPathsAt(VectorLevel level);

// The table of the level in force (Vectors()).
inline const TransformPaths& VectorPaths() { return TransformPathsAt(Vectors()); }

}  // namespace q7::transforms
