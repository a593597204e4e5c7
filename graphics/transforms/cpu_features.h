// Which vector extensions the processor offers, asked once per process. The
// kernels with a wide path check Vectors() and keep their plain path beside
// it; tests lower the level to hold every path to the same bytes.
#pragma once

namespace q7::transforms {

enum class VectorLevel {
  kPlain = 0,   // 64-bit words only (SSE2 where the compiler targets it)
  kAvx512 = 1,  // AVX-512 F, BW, VL, VBMI, VBMI2, BMI, BMI2, LZCNT and POPCNT, with the
                // OS saving the registers (what wide_target.h compiles for)
};

// The level the kernels use: the processor's, or lower if a test said so.
VectorLevel Vectors();

// True when this binary has the wide paths (x86-64) and the level allows them.
inline bool WideVectors() {
#if defined(__x86_64__)
  return Vectors() == VectorLevel::kAvx512;
#else
  return false;
#endif
}

// True when the processor also has GFNI (bit-matrix multiplies on bytes)
// next to the AVX-512 level; only meaningful while Vectors() is kAvx512.
bool HasGfni();

// The processor's own level, whatever a test asked for.
VectorLevel ProcessorVectors();

// Caps the level for the whole process (tests and benchmarks); a level the
// processor lacks is never used. Returns the cap it replaces.
VectorLevel LimitVectors(VectorLevel cap);

}  // namespace q7::transforms
