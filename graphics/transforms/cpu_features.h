// Which vector level the page kernels run at, chosen once per process: the
// processor's own, unless Q7_VECTORS=plain is in the environment at start-up.
// vector_paths.h and graphics/raster/raster_paths.h hold a table of kernels a
// level; tests and benchmarks lower the level to hold every path to the same
// bytes.
#pragma once

namespace q7::transforms {

enum class VectorLevel {
  kPlain = 0,   // 64-bit words only (SSE2 where the compiler targets it)
  kAvx512 = 1,  // AVX-512 F, BW, VL, VBMI, VBMI2 with GFNI, BMI, BMI2, LZCNT and POPCNT,
                // the OS saving the registers (what avx512/target.h compiles for)
};

// The level the kernels use: the processor's, or lower if asked.
VectorLevel Vectors();

// The processor's own level as far as this process may use it (kPlain in a
// build without the AVX-512 paths or under Q7_VECTORS=plain), whatever a cap.
VectorLevel ProcessorVectors();

// Caps the level for the whole process (tests and benchmarks); a level the
// processor lacks is never used. Returns the cap it replaces.
VectorLevel LimitVectors(VectorLevel cap);

}  // namespace q7::transforms
